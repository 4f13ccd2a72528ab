// Double lines and arcs about an offset centre.
#include "drawex_internal.h"
#include "engine/drawex.h"
#include "settings/angles.h"

namespace {

// The point at (dx, dy) in base's frame turned by angle.
LuaPoint At(const LuaPoint& base, double angle, double dx, double dy) {
  LuaPoint p;
  p.rota(base, angle, dx, dy);
  return p;
}


}  // namespace

int LuaDrawEx::put_multiline(LuaPoint base, double angle, int centred, double length, double gap) {
  return put_multiline_layer(base, angle, centred, length, gap, -1, 0);
}

// The +gap/2 line is always drawn. The -gap/2 line and the centre line come only with a positive
// gap. Example: centred with length 10 gives x0 = -5 and x1 = 5, so the centre line runs from -5-e
// to 5+e. Not centred, it runs from -e to 10+e.
int LuaDrawEx::put_multiline_layer(LuaPoint base, double angle, int centred, double length, double gap, int kind,
                                   int centreLine) {
  const double x0 = centred != 0 ? -length / 2.0 : 0.0;
  const double x1 = centred != 0 ? length / 2.0 : length;
  int rc = put_line_layer(At(base, angle, x0, gap / 2.0), At(base, angle, x1, gap / 2.0), kind);
  if (gap > 0.0) {
    rc = drawex::Combine(rc, put_line_layer(At(base, angle, x0, -gap / 2.0), At(base, angle, x1, -gap / 2.0), kind));
    if (centreLine != 0) {
      const int centre = put_cenline(base, angle, 0, -x0, x1);
      if (centre != 0) rc = drawex::Combine(rc, centre);  // 0: centre lines are off
    }
  }
  return rc;
}

int LuaDrawEx::put_multi2line(LuaPoint base, double angle, double outer, double inner, double gap) {
  return put_multi2line_layer(base, angle, outer, inner, gap, -1);
}

// Two parallel lines of width outer at ±gap/2, each with a gap of width inner cut out of the
// middle. Example: outer 10, inner 4, gap 2 gives segments from ±5 to ±2 at y = 1 and y = -1. If
// gap is 0, only the upper row is drawn.
int LuaDrawEx::put_multi2line_layer(LuaPoint base, double angle, double outer, double inner, double gap,
                                    int kind) {
  const double o = outer / 2.0;
  const double i = inner / 2.0;
  const double g = gap / 2.0;
  int rc = RTNORM;
  auto line = [&](double xa, double ya, double xb, double yb) {
    rc = drawex::Combine(rc, put_line_layer(At(base, angle, xa, ya), At(base, angle, xb, yb), kind));
  };
  if (inner != 0.0) {
    line(-o, g, -i, g);
    line(o, g, i, g);
    if (gap != 0.0) {
      line(-o, -g, -i, -g);
      line(o, -g, i, -g);
    }
  } else {
    line(-o, g, o, g);
    if (gap != 0.0) line(-o, -g, o, -g);
  }
  return rc;
}

int LuaDrawEx::put_arc_ang(LuaPoint base, double angle, LuaPoint offset, double radius, double a1, double a2,
                           int flags) {
  return put_arc_ang_layer(base, angle, offset, radius, a1, a2, flags, -1);
}

// Flag 1 negates the offset's x. Flag 2 negates its y and adds pi to both angles, which are
// measured from the frame's angle. Example: angle 0, flag 2, a1 0 and a2 pi/2 give an arc from pi
// to 3pi/2.
int LuaDrawEx::put_arc_ang_layer(LuaPoint base, double angle, LuaPoint offset, double radius, double a1,
                                 double a2, int flags, int kind) {
  const double sx = (flags & 1) ? -1.0 : 1.0;
  const double sy = (flags & 2) ? -1.0 : 1.0;
  const double e = (flags & 2) ? kPi : 0.0;
  const LuaPoint centre = At(base, angle, sx * offset.x, sy * offset.y);
  return put_arc_layer(centre, radius, angle + e + a1, angle + e + a2, kind);
}
