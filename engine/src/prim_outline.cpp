// Hexagons and brackets.
#include "drawex_internal.h"
#include "engine/drawex.h"

void LuaDrawEx::draw_polygon(LuaPoint base, double angle, double across) {
  draw_polygon_layer(base, angle, across, -1);
}

// a is half the width across flats, and t = a·tan 30° is half a side. The corners lie at (±a, ±t)
// and (0, ±2t), with the flats facing ±x. Example: across 10 gives a = 5, t ≈ 2.887, and the top
// corner at y ≈ 5.774.
void LuaDrawEx::draw_polygon_layer(LuaPoint base, double angle, double across, int kind) {
  const double a = across / 2.0;
  const double t = a * 0.577350269;
  const double offsets[7][2] = {{-a, -t}, {-a, t}, {0.0, 2.0 * t}, {a, t}, {a, -t}, {0.0, -2.0 * t}, {-a, -t}};
  LuaPolyLine work;
  for (const auto& o : offsets) {
    LuaPoint p;
    p.rota(base, angle, o[0], o[1]);
    work.Append(p);
  }
  // Six corners, closed; the seventh point closes the segment path.
  put_polyline_ex_layer(work, 0, 6, 4, kind);
}

void LuaDrawEx::draw_bracket(LuaPoint base, double angle, int type, double a, double b, double c) {
  draw_bracket_layer(base, angle, type, a, b, c, -1);
}

// Only the +x half is listed. Flag 8 in put_polyline_layer adds the return run with x negated, in
// reverse order. Example: c = 0 gives (a/2, b/2), (a/2, -b/2), (-a/2, -b/2), (-a/2, b/2), drawn as
// a closed rectangle.
void LuaDrawEx::draw_bracket_layer(LuaPoint base, double angle, int type, double a, double b, double c,
                                   int kind) {
  LuaPolyLine half;
  auto add = [&half](double x, double y) {
    LuaPoint p;
    p.set_xy(x, y);
    half.Append(p);
  };
  int flags = 0;
  if (c == 0.0) {
    add(a / 2.0, b / 2.0);
    add(a / 2.0, -b / 2.0);
    flags = 13;  // closed, mirrored return, x negated
  } else if (type == 2) {
    add(c / 2.0, b / 2.0);
    add(a / 2.0, b / 2.0);
    add(a / 2.0, -b / 2.0);
    add(c / 2.0, -b / 2.0);
    flags = 29;  // two runs drawn apart, mirrored return, x negated
  } else {
    add(c / 2.0, b / 2.0);
    add(a / 2.0, b / 2.0);
    add(a / 2.0, -b / 2.0);
    flags = 9;  // mirrored return, x negated
  }
  put_polyline_layer(base, angle, half, 0, half.Count(), flags, kind);
}
