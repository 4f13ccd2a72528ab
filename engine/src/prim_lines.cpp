// Lines, circles, arcs and centre lines.
#include <cmath>
#include <stdexcept>
#include <string>

#include "cad/acdb.h"
#include "drawex_internal.h"
#include "engine/drawex.h"
#include "engine/drawsettings.h"
#include "settings/angles.h"
#include "win/codepage.h"
#include "win/usertext.h"

using drawex::GroupList;
using drawex::MakeEntity;

namespace {


// The centre of a circle or arc: only x and y of the script's point, after
// the mirror rule.
LuaPoint MirroredCentre(LuaPoint centre) {
  LuaPoint c;
  c.bp_mirror(centre);
  return c;
}

}  // namespace

// The plain form hands on kind -1, the value every wrapper in these files without a layer argument
// passes, and ConvLayerName turns it into the layer name.
int LuaDrawEx::put_line(LuaPoint from, LuaPoint to) { return put_line_layer(from, to, -1); }

// Unlike MirroredCentre, each end starts as a copy of the script's point, so z and any other field
// bp_mirror leaves alone come from the script. Both ends then go through WcsRoute, because a
// LINE's group 10 and 11 ends are world coordinates. The result of MakeEntity is returned as it
// is, not mapped to 1 or 0.
int LuaDrawEx::put_line_layer(LuaPoint from, LuaPoint to, int kind) {
  LuaPoint a = from;
  a.bp_mirror(from);
  LuaPoint b = to;
  b.bp_mirror(to);
  ads_point wa, wb;
  WcsRoute(a, wa);
  WcsRoute(b, wb);
  GroupList list;
  list.Str(0, L"LINE").Layer(ConvLayerName(kind)).Point(10, wa).Point(11, wb).Point(210, ucs_zdir.AsAdsPoint());
  return MakeEntity(list, L"LINE");
}

int LuaDrawEx::put_circle(LuaPoint centre, double radius) { return put_circle_layer(centre, radius, -1); }

// A CIRCLE's centre is in its entity coordinate system, set by the 210 extrusion. That is why the
// centre goes through EcsRoute, where put_line_layer uses WcsRoute.
int LuaDrawEx::put_circle_layer(LuaPoint centre, double radius, int kind) {
  ads_point c;
  EcsRoute(MirroredCentre(centre), c);
  GroupList list;
  list.Str(0, L"CIRCLE").Layer(ConvLayerName(kind)).Point(10, c).Real(40, radius).Point(210, ucs_zdir.AsAdsPoint());
  return MakeEntity(list, L"CIRCLE");
}

// Colour 256 (ByLayer) and -1 leave out group 62, so the circle takes its layer's colour. Any
// other value is written as the entity's colour. This form also writes the AcDbEntity and
// AcDbCircle subclass markers, which put_circle_layer leaves out.
int LuaDrawEx::PutCircleColour(LuaPoint centre, double radius, int colour, int kind) {
  ads_point c;
  EcsRoute(MirroredCentre(centre), c);
  GroupList list;
  list.Str(0, L"CIRCLE").Str(100, L"AcDbEntity").Layer(ConvLayerName(kind));
  if (colour != 256 && colour != -1) list.Short(62, colour);
  list.Str(100, L"AcDbCircle").Point(10, c).Real(40, radius).Point(210, ucs_zdir.AsAdsPoint());
  return MakeEntity(list, L"CIRCLE");
}

int LuaDrawEx::put_arc(LuaPoint centre, double radius, double a1, double a2) {
  return put_arc_layer(centre, radius, a1, a2, -1);
}

int LuaDrawEx::put_arc_layer(LuaPoint centre, double radius, double a1, double a2, int kind) {
  ads_point c;
  EcsRoute(MirroredCentre(centre), c);
  // The mirror image of a counter-clockwise arc from a1 to a2 about the y
  // axis runs counter-clockwise from pi - a2 to pi - a1.
  double start = a1;
  double end = a2;
  // Example: a quarter arc from 0 to pi/2 in the first quadrant becomes pi/2 to pi, the second
  // quadrant.
  if (DrawOptions.mirror != 0) {
    start = kPi - a2;
    end = kPi - a1;
  }
  // The angles are given in the UCS; the ARC measures them from the x axis
  // of its entity coordinates, which a rotated or tilted UCS turns.
  ads_point o, x;
  UcsToEcs(LuaPoint(), o, 0);
  UcsToEcs(LuaPoint(1.0, 0.0, 0.0, 0.0), x, 0);
  // Example: if the UCS x axis maps to straight up in entity coordinates, x - o is (0, 1) and turn
  // is pi/2. An arc given from 0 to pi/2 is then stored from pi/2 to pi.
  const double turn = std::atan2(x[1] - o[1], x[0] - o[0]);
  start += turn;
  end += turn;
  GroupList list;
  list.Str(0, L"ARC").Layer(ConvLayerName(kind)).Point(10, c).Real(40, radius).Real(50, start).Real(51, end).Point(
      210, ucs_zdir.AsAdsPoint());
  return MakeEntity(list, L"ARC");
}

int LuaDrawEx::put_arc_pt(LuaPoint centre, double radius, LuaPoint p1, LuaPoint p2) {
  return put_arc_pt_layer(centre, radius, p1, p2, -1);
}

// Only the directions from the centre to p1 and p2 are used. The arc's size is the radius
// argument, which is not checked against the points' distances.
int LuaDrawEx::put_arc_pt_layer(LuaPoint centre, double radius, LuaPoint p1, LuaPoint p2, int kind) {
  LuaPoint c = MirroredCentre(centre);
  LuaPoint start = p1;
  LuaPoint end = p2;
  if (DrawOptions.mirror != 0) {
    // Mirroring reverses the sense of turning: swap the ends.
    start.bp_mirror(p2);
    end.bp_mirror(p1);
  }
  // The ends take the script centre's z before the conversion, so they share the centre's plane.
  start.z = centre.z;
  end.z = centre.z;
  ads_point ec, es, ee;
  UcsToEcs(c, ec, 0);
  UcsToEcs(start, es, 0);
  UcsToEcs(end, ee, 0);
  const double a1 = ::acutAngle(ec, es);
  const double a2 = ::acutAngle(ec, ee);
  // The origin is taken off only after both angles are measured, so the centre and the ends are
  // still in one frame when acutAngle compares them.
  SubtractEcsOrigin(ec);
  GroupList list;
  list.Str(0, L"ARC").Layer(ConvLayerName(kind)).Point(10, ec).Real(40, radius).Real(50, a1).Real(51, a2).Point(
      210, ucs_zdir.AsAdsPoint());
  return MakeEntity(list, L"ARC");
}

// Bulge is the tangent of a quarter of the arc's angle. h is the half chord, g = |bulge|·h is the
// arc's height over the chord, and r = (h² + g²) / 2g. Example: a = (0,0), b = (2,0), bulge 1
// gives h = 1, g = 1 and r = 1. Then d = 16, k = -4, q = 0, and the centre is the chord's midpoint
// (1,0).
double LuaDrawEx::radius(double bulge, LuaPoint a, LuaPoint b, LuaPoint& centre) {
  double s = bulge >= 0.0 ? 1.0 : -1.0;
  // A bulge above 1 is an arc longer than a half circle, so its centre lies on the other side of
  // the chord.
  if (std::fabs(bulge) > 1.0) s = -s;
  a.z = 0.0;
  b.z = 0.0;
  const double h = ::acutDistance(a.AsAdsPoint(), b.AsAdsPoint()) / 2.0;
  const double g = std::fabs(bulge) * h;
  const double r = (h * h + g * g) / (2.0 * g);
  const double dx = 2.0 * (b.x - a.x);
  const double dy = 2.0 * (b.y - a.y);
  const double d = dx * dx + dy * dy;
  const double k = -d / 4.0;
  const double q = d * r * r - k * k;
  double cx = 0.0;
  double cy = 0.0;
  double result = 0.0;
  // Since r ≥ h, q is never negative except through rounding near a half circle. In that case the
  // midpoint and the half chord are used.
  if (q < 0.0) {
    cx = (a.x + b.x) / 2.0;
    cy = (a.y + b.y) / 2.0;
    result = h;
  } else {
    const double t = std::sqrt(q);
    cx = (-dx * k - s * dy * t) / d + a.x;
    cy = (-dy * k + s * dx * t) / d + a.y;
    result = r;
  }
  // A straight segment (bulge 0), an empty chord or a bulge that is not a
  // number has no arc: say so instead of handing on a non-finite centre.
  if (!std::isfinite(result) || !std::isfinite(cx) || !std::isfinite(cy)) {
    throw std::domain_error(win::WideToCp949(win::Text(
        win::UserText::kNoArcOfBulge, {L"PdvDraw:radius()", std::to_wstring(bulge), std::to_wstring(2.0 * h)})));
  }
  centre.x = cx;
  centre.y = cy;
  centre.z = 0.0;
  return result;
}

// DIMCEN is read for its size only, so its sign is dropped. rb is filled with RTREAL 0 beforehand,
// so a failed read and a DIMCEN of 0 both end up at the default of 3.0.
double LuaDrawEx::CenterMarkExtension() {
  resbuf rb{};
  rb.restype = RTREAL;
  rb.resval.rreal = 0.0;
  acedGetVar(L"DIMCEN", &rb);
  const double e = rb.restype == RTREAL ? std::fabs(rb.resval.rreal) : 0.0;
  return e == 0.0 ? 3.0 : e;
}

// Draws a centre line through the UCS origin on layer kind 0, stretched by the centre-mark
// extension at both ends. Example: e = 3, a = b = 5 and direction 0 give a line from (-8,0) to
// (8,0). A nonzero direction gives a vertical line from +a down to -b. Returns 0 without drawing
// while centre lines are off.
int LuaDrawEx::put_cenline_zero(int direction, double a, double b) {
  if (DrawOptions.centerLine == 0) return 0;
  const double e = CenterMarkExtension();
  a += e;
  b += e;
  if (direction != 0) return put_line_layer(LuaPoint(0.0, a, 0.0, 0.0), LuaPoint(0.0, -b, 0.0, 0.0), 0);
  return put_line_layer(LuaPoint(-a, 0.0, 0.0, 0.0), LuaPoint(b, 0.0, 0.0, 0.0), 0);
}

// The same as put_cenline_zero, but the ends are placed by rota about base, turned by angle.
int LuaDrawEx::put_cenline(LuaPoint base, double angle, int direction, double a, double b) {
  if (DrawOptions.centerLine == 0) return 0;
  const double e = CenterMarkExtension();
  a += e;
  b += e;
  LuaPoint p0, p1;
  if (direction != 0) {
    p0.rota(base, angle, 0.0, a);
    p1.rota(base, angle, 0.0, -b);
  } else {
    p0.rota(base, angle, -a, 0.0);
    p1.rota(base, angle, b, 0.0);
  }
  return put_line_layer(p0, p1, 0);
}

int LuaDrawEx::draw_line(LuaPoint base, double angle, double a, double b) {
  return draw_line_layer(base, angle, a, b, -1);
}

// The line runs along the direction of angle through base, from a behind it to b ahead of it.
int LuaDrawEx::draw_line_layer(LuaPoint base, double angle, double a, double b, int kind) {
  LuaPoint p0, p1;
  p0.rota(base, angle, -a, 0.0);
  p1.rota(base, angle, b, 0.0);
  return put_line_layer(p0, p1, kind);
}

int LuaDrawEx::draw_line_ang(double x, double y, double angle, double a, double b) {
  return draw_line_ang_layer(x, y, angle, a, b, -1);
}

int LuaDrawEx::draw_line_ang_layer(double x, double y, double angle, double a, double b, int kind) {
  return draw_line_layer(LuaPoint(x, y, 0.0, 0.0), angle, a, b, kind);
}
