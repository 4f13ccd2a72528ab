// The scripts' point value (script class "Point"): a plain value in the
// part's own frame, with the per-point number r (the bulge of the segment
// that starts at the point in a point list).
#pragma once
#include "cad/ads.h"

struct LuaPoint {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  double r = 0.0;
  // Scratch copy of x, y, z handed to host calls; not visible to scripts.
  ads_point pt = {0.0, 0.0, 0.0};

  LuaPoint() = default;
  LuaPoint(double x_, double y_, double z_, double r_) : x(x_), y(y_), z(z_), r(r_) {}

  // --- script methods ---------------------------------------------------
  void rota_xy(double a, double b);
  // This point := P + (dx, dy) turned counter-clockwise by angle; z := 0.
  void rota(LuaPoint p, double angle, double dx, double dy);
  // Also bound under the script name set_xyzr.
  void set(double x_, double y_, double z_, double r_);
  void set_pt(LuaPoint p);
  void set_r(double r_);
  void set_xy(double a, double b);
  void set_xyz(double a, double b, double c);
  // Bulge of an arc of radius n on the chord from this point to P (n < 0:
  // the major arc). A radius shorter than half the chord, or an empty chord,
  // has no arc: that is a script error, never a non-finite result.
  double ratio(double n, LuaPoint p);
  // This point := Q mirrored in the line through P at angle a + pi/2.
  void get_ymirror(LuaPoint p, double a, LuaPoint q);
  // The mirror rule: Q reflected in the part's y axis when the drawing
  // option mirror is on, else Q's x and y (z and r of this point kept).
  void bp_mirror(LuaPoint q);
  // x, y, z := P converted from the current UCS to world coordinates.
  void ucs2wcs(LuaPoint p);
  void ext(double dx, double dy, double dz);
  double distance(LuaPoint p);

  // --- engine operations -------------------------------------------------
  void Clear() { x = y = z = r = 0.0; }
  double* AsAdsPoint() {
    pt[0] = x;
    pt[1] = y;
    pt[2] = z;
    return pt;
  }
  void SetFromAdsPoint(const ads_point p) {
    x = p[0];
    y = p[1];
    z = p[2];
    r = 0.0;
  }
  void CopyXyzTo(ads_point out) {
    out[0] = x;
    out[1] = y;
    out[2] = z;
    r = 0.0;
  }
};
