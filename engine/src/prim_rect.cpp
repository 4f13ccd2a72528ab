// Rectangles with optional chamfered or filleted corners.
#include "drawex_internal.h"
#include "engine/drawex.h"

namespace {

constexpr int kFromBase = 1;      // x from 0 to w instead of centred
constexpr int kFillet = 2;        // corner cuts become quarter arcs
constexpr int kOpen = 4;          // the outline is not closed
constexpr int kSquareLeft = 8;    // no cut on the left side
constexpr int kLineRight = 16;    // a line between the right corner cuts
constexpr int kLineLeft = 32;     // a line between the left corner cuts
constexpr int kDiagonals = 64;    // two diagonals on the thin layer
constexpr int kTopBottom = 128;   // only the upper and lower runs
constexpr int kThinLayer = 1;

}  // namespace

void LuaDrawEx::draw_rect(LuaPoint base, double angle, int flags, double w, double h, double c) {
  draw_rect_layer(base, angle, flags, w, h, c, -1);
}

void LuaDrawEx::draw_rect_layer(LuaPoint base, double angle, int flags, double w, double h, double c, int kind) {
  auto at = [&](double dx, double dy) {
    LuaPoint p;
    p.rota(base, angle, dx, dy);
    return p;
  };
  const double x0 = (flags & kFromBase) ? 0.0 : -w / 2.0;
  const double x1 = (flags & kFromBase) ? w : w / 2.0;

  if (c == 0.0) {
    const LuaPoint p1 = at(x0, h / 2.0), p2 = at(x1, h / 2.0), p3 = at(x1, -h / 2.0), p4 = at(x0, -h / 2.0);
    if (flags & kTopBottom) {
      put_line_layer(p1, p2, kind);
      put_line_layer(p3, p4, kind);
    } else {
      LuaPolyLine work;
      for (const LuaPoint& p : {p4, p1, p2, p3, p4}) work.Append(p);
      put_polyline_ex_layer(work, 0, 5, (flags & kOpen) ? 0 : 4, kind);
    }
    if (flags & kDiagonals) {
      put_line_layer(p1, p3, kThinLayer);
      put_line_layer(p4, p2, kThinLayer);
    }
    return;
  }

  if (c >= w) {
    // The cut takes the whole width: an open four-point outline. The
    // diagonals have no corners to join here, so flag 64 draws nothing.
    LuaPolyLine work;
    work.Append(at(0.0, h / 2.0 - c + w));
    work.Append(at(w, h / 2.0 - c));
    work.Append(at(w, -h / 2.0 + c));
    work.Append(at(0.0, -h / 2.0 + c - w));
    put_polyline_ex_layer(work, 0, 4, 0, kind);
    return;
  }

  LuaPoint q[9];  // q[1]..q[8]
  q[1] = at(x0, h / 2.0 - c);
  q[2] = at(x0 + c, h / 2.0);
  q[3] = at(x1 - c, h / 2.0);
  q[4] = at(x1, h / 2.0 - c);
  q[5] = at(x1, -h / 2.0 + c);
  q[6] = at(x1 - c, -h / 2.0);
  q[7] = at(x0 + c, -h / 2.0);
  q[8] = at(x0, -h / 2.0 + c);
  if (flags & kFillet) {
    for (int i : {1, 3, 5, 7}) q[i].r = -0.414213562;
  }
  const bool squareLeft = (flags & kSquareLeft) != 0;
  if (squareLeft) {
    q[2] = at(x0, h / 2.0);
    q[7] = at(x0, -h / 2.0);
  }
  // Q1..Q8 and, right after the drawn run, a copy of its first point so
  // that the segment path closes back to it.
  LuaPolyLine work;
  for (int i = 1; i <= (squareLeft ? 7 : 8); ++i) work.Append(q[i]);
  work.Append(squareLeft ? q[2] : q[1]);
  if (flags & kTopBottom) {
    if (squareLeft) {
      put_polyline_ex_layer(work, 1, 3, 0, kind);
      put_polyline_ex_layer(work, 4, 3, 0, kind);
    } else {
      put_polyline_ex_layer(work, 0, 4, 0, kind);
      put_polyline_ex_layer(work, 4, 4, 0, kind);
    }
  } else {
    put_polyline_ex_layer(work, squareLeft ? 1 : 0, squareLeft ? 6 : 8, (flags & kOpen) ? 0 : 4, kind);
  }
  if (flags & kLineRight) put_line_layer(q[3], q[6], kind);
  if (flags & kLineLeft) put_line_layer(q[2], q[7], kind);
  if (flags & kDiagonals) {
    put_line_layer(q[2], q[6], kThinLayer);
    put_line_layer(q[3], q[7], kThinLayer);
  }
}
