/*
 * Gives a point with x, y, z and a further value r the plane operations the drawing code needs:
 * setting, moving, turning about a point, mirroring, a bulge from a radius, a UCS to WCS
 * conversion and distances. Each operation writes its result into the point itself. Most plane
 * operations leave z at 0. The setters other than set and set_r clear r.
 */
#include "engine/luapoint.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "cad/acdb.h"
#include "engine/drawsettings.h"
#include "win/codepage.h"
#include "win/usertext.h"

// Only x and y are taken and z is zeroed; r keeps its value, unlike set_xy, which clears it.
void LuaPoint::rota_xy(double a, double b) {
  x = a;
  y = b;
  z = 0.0;
}

void LuaPoint::rota(LuaPoint p, double angle, double dx, double dy) {
  // Written with the negated angle as the drawing code has always done; it
  // is the counter-clockwise turn by angle.
  const double c = std::cos(-angle);
  const double s = std::sin(-angle);
  // The offset (dx, dy) is turned about p and added to it: angle π/2 with offset (1, 0) about the
  // origin gives c = 0 and s = −1, so x = 0 and y = 1.
  x = c * dx + s * dy + p.x;
  y = c * dy - s * dx + p.y;
  z = 0.0;
}

void LuaPoint::set(double x_, double y_, double z_, double r_) {
  x = x_;
  y = y_;
  z = z_;
  r = r_;
}

void LuaPoint::set_pt(LuaPoint p) { set(p.x, p.y, p.z, 0.0); }

void LuaPoint::set_r(double r_) { r = r_; }

void LuaPoint::set_xy(double a, double b) { set(a, b, 0.0, 0.0); }

void LuaPoint::set_xyz(double a, double b, double c) { set(a, b, c, 0.0); }

double LuaPoint::ratio(double n, LuaPoint p) {
  // Both points are flattened before measuring, so the chord is the plane distance; this point
  // keeps z = 0 afterwards.
  z = 0.0;
  p.z = 0.0;
  const double h = acutDistance(p.AsAdsPoint(), AsAdsPoint()) / 2.0;
  const double root = std::sqrt(n * n - h * h);
  // A negative n takes the larger arc: with half chord h = 1, n = 2 gives 2 − √3 ≈ 0.268 and n =
  // −2 gives 2 + √3 ≈ 3.732, while n = ±1 gives 1.
  const double bulge = n >= 0.0 ? (n - root) / h : (std::fabs(n) + root) / h;
  // An |n| below half the chord makes the root NaN, and a zero chord divides by zero; both end
  // here as a domain_error whose code-page text names the call, the radius and the chord.
  if (!std::isfinite(bulge)) {
    throw std::domain_error(win::WideToCp949(
        win::Text(win::UserText::kNoArcOfRadius, {L"Point:ratio()", std::to_wstring(n), std::to_wstring(2.0 * h)})));
  }
  return bulge;
}

void LuaPoint::get_ymirror(LuaPoint p, double a, LuaPoint q) {
  const double c1 = std::cos(2.0 * a);
  const double s1 = std::sin(2.0 * a);
  // The result is p + M(p − q), with M the reflection about direction a, so q is mirrored across
  // the line through p at angle a + 90°: with a = 0 and p at the origin, q = (3, 4) becomes (−3,
  // 4).
  x = (1.0 + c1) * p.x + s1 * p.y - c1 * q.x - s1 * q.y;
  y = s1 * p.x + (1.0 - c1) * p.y - s1 * q.x + c1 * q.y;
  z = 0.0;
}

void LuaPoint::bp_mirror(LuaPoint q) {
  // With the option off, q is copied and z is left as it was; otherwise x is negated and z becomes
  // 0.
  if (DrawOptions.mirror == 0) {
    x = q.x;
    y = q.y;
    return;
  }
  get_ymirror(LuaPoint(), 0.0, q);
}

void LuaPoint::ucs2wcs(LuaPoint p) {
  resbuf from{};
  from.restype = RTSHORT;
  from.resval.rint = 1;
  resbuf to{};
  to.restype = RTSHORT;
  to.resval.rint = 0;
  ads_point out = {p.x, p.y, p.z};
  // Codes 1 and 0 select UCS and WCS, and displacement 0 transforms p as a point, not a direction.
  acedTrans(p.AsAdsPoint(), &from, &to, 0, out);
  x = out[0];
  y = out[1];
  z = out[2];
}

void LuaPoint::ext(double dx, double dy, double dz) {
  x += dx;
  y += dy;
  z += dz;
  r = 0.0;
}

double LuaPoint::distance(LuaPoint p) { return acutDistance(AsAdsPoint(), p.AsAdsPoint()); }
