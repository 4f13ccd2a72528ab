// Ellipses and elliptical arcs.
#include <cmath>

#include "drawex_internal.h"
#include "engine/drawex.h"
#include "engine/drawsettings.h"

namespace {
constexpr double kTwoPi = 6.283185307179586;
}  // namespace

int LuaDrawEx::put_ellipse(LuaPoint centre, LuaPoint axis, double ratio) {
  return put_ellipse_ang_layer(centre, axis, ratio, 0.0, kTwoPi, -1);
}

int LuaDrawEx::put_ellipse_layer(LuaPoint centre, LuaPoint axis, double ratio, int kind) {
  return put_ellipse_ang_layer(centre, axis, ratio, 0.0, kTwoPi, kind);
}

int LuaDrawEx::put_ellipse_ang(LuaPoint centre, LuaPoint axis, double ratio, double p1, double p2) {
  return put_ellipse_ang_layer(centre, axis, ratio, p1, p2, -1);
}

int LuaDrawEx::put_ellipse_ang_layer(LuaPoint centre, LuaPoint axis, double ratio, double p1, double p2,
                                     int kind) {
  LuaPoint c = centre;
  c.bp_mirror(centre);
  c.z = 0.0;
  axis.z = 0.0;
  if (DrawOptions.mirror != 0) {
    // The mirror image keeps its ratio: the major axis is reflected, and a
    // point at parameter t lands at parameter -t, so the arc from p1 to p2
    // becomes the arc from -p2 to -p1.
    axis.x = -axis.x;
    const double span = p2 - p1;
    double start = -p2;
    if (std::isfinite(start)) {
      start = std::fmod(start, kTwoPi);
      if (start < 0.0) start += kTwoPi;
    }
    if (std::fabs(span) >= kTwoPi) {
      p1 = 0.0;
      p2 = kTwoPi;
    } else {
      p1 = start;
      p2 = start + span;
      // The end may lie before the start: the arc then passes parameter 0.
      if (p2 > kTwoPi) p2 -= kTwoPi;
      if (p2 < 0.0) p2 += kTwoPi;
    }
  }
  ads_point wc, wa;
  WcsRoute(c, wc);
  WcsRoute(axis, wa);
  drawex::GroupList list;
  list.Str(0, L"ELLIPSE").Str(100, L"AcDbEntity").Layer(ConvLayerName(kind)).Str(100, L"AcDbEllipse");
  list.Point(10, wc).Point(11, wa).Point(210, ucs_zdir.AsAdsPoint()).Real(40, ratio).Real(41, p1).Real(42, p2);
  return drawex::MakeEntity(list, L"ELLIPSE") == RTNORM ? 1 : 0;
}
