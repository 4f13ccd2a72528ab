// Lines, shapes, rectangle fills, 3D edges and frame controls.
#include <algorithm>
#include <cmath>
#include <vector>

#include "gdi_internal.h"
#include "win/window.h"

namespace win::gdi {
namespace {

using Build = std::function<void(cairo_t*)>;

// Fills a path with the DC's mix mode and polygon fill mode: a mix other
// than plain copy paints `mixColor`; plain copy fills with the source that
// `setSource` sets (nothing when it answers false).
template <class SetSource>
void FillPath(Dc& dc, const Build& build, COLORREF mixColor, SetSource&& setSource) {
  // A mix other than copy is handed to PaintWithRop2 with the mix colour, so the brush pattern or
  // source is not used.
  if (dc.st.rop2 != R2_COPYPEN) {
    PaintWithRop2(dc, build, false, 1, mixColor);
    return;
  }
  Canvas c(dc);
  if (!c) return;
  // WINDING maps to the nonzero rule; every other value uses even-odd.
  cairo_set_fill_rule(c.cr(), dc.st.polyFill == WINDING ? CAIRO_FILL_RULE_WINDING
                                                        : CAIRO_FILL_RULE_EVEN_ODD);
  build(c.cr());
  if (setSource(c.cr())) cairo_fill(c.cr());
}

// Fills a path in a colour.
void FillColor(Dc& dc, const Build& build, COLORREF color) {
  FillPath(dc, build, color, [&](cairo_t* cr) {
    SetColor(cr, color);
    return true;
  });
}

// Fills a path with a brush (nothing for a null brush).
void FillBrush(Dc& dc, const Build& build, const Brush* brush) {
  // An unresolved brush or a BS_NULL brush draws nothing, whatever the mix mode.
  if (!brush || brush->style == BS_NULL) return;
  FillPath(dc, build, BrushColor(dc, *brush), [&](cairo_t* cr) { return SetBrushSource(cr, dc, *brush); });
}

// A unit square at integer coordinates covers exactly one pixel.
void AddPixel(cairo_t* cr, int x, int y) { cairo_rectangle(cr, x, y, 1, 1); }

// Dash patterns of thin pens, in pixels: on, off, on, off...
const std::vector<int>& DashOf(int style) {
  static const std::vector<int> none;
  static const std::vector<int> dash{18, 6};
  static const std::vector<int> dot{3, 3};
  static const std::vector<int> dashDot{9, 6, 3, 6};
  static const std::vector<int> dashDotDot{9, 3, 3, 3, 3, 3};
  switch (style) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    // PS_SOLID and unknown styles get the empty pattern, which means solid.
    default: return none;
  }
}

// The pixels of a one-pixel line from a to b, b left out (Bresenham).
template <class Fn>
void LinePixels(POINT a, POINT b, Fn fn) {
  // Bresenham with one combined error term: err starts at dx+dy, with dy negative, and picks x
  // steps, y steps or both. Example: a=(0,0) and b=(3,1) give dx=3, dy=-1 and err=2, and the
  // pixels (0,0), (1,0), (2,1). When a equals b nothing is emitted.
  int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
  int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  int err = dx + dy;
  int x = a.x, y = a.y;
  while (!(x == b.x && y == b.y)) {
    fn(x, y);
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

// Declared ahead because StrokePolyline sends wide pens to it.
void StrokePath(Dc& dc, const Build& build);

// Draws connected line segments with the selected pen.
void StrokePolyline(Dc& dc, const POINT* pts, int count) {
  if (count < 2) return;
  Pen* pen = AsPen(dc.st.pen);
  if (!pen || pen->style == PS_NULL) return;
  COLORREF color = PenColor(dc, *pen);
  // Wide pens stroke through pixel centres (+0.5) with round caps and joins. Thin pens are
  // rasterised pixel by pixel below, so end points and dashes follow one-pixel lines.
  if (pen->width > 1) {
    StrokePath(dc, [&](cairo_t* cr) {
      cairo_move_to(cr, pts[0].x + 0.5, pts[0].y + 0.5);
      for (int i = 1; i < count; ++i) cairo_line_to(cr, pts[i].x + 0.5, pts[i].y + 0.5);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    });
    return;
  }
  const std::vector<int>& dash = DashOf(pen->style);
  std::vector<POINT> on, off;
  // The dash position carries across segments, so the pattern continues around corners. Each pixel
  // uses up one unit of the current entry, and even entries are drawn while odd entries are gaps.
  // Example with dot {3,3}: pixels 0-2 are on, 3-5 off and 6-8 on.
  std::size_t dashIndex = 0;
  int dashLeft = dash.empty() ? 0 : dash[0];
  for (int i = 1; i < count; ++i)
    LinePixels(pts[i - 1], pts[i], [&](int x, int y) {
      if (dash.empty()) {
        on.push_back({x, y});
        return;
      }
      (dashIndex % 2 == 0 ? on : off).push_back({x, y});
      if (--dashLeft == 0) {
        dashIndex = (dashIndex + 1) % dash.size();
        dashLeft = dash[dashIndex];
      }
    });
  // Drawn pixels take the pen colour. Gap pixels are filled with the background colour only in
  // OPAQUE mode.
  FillColor(dc, [&](cairo_t* cr) { for (POINT p : on) AddPixel(cr, p.x, p.y); }, color);
  if (!off.empty() && dc.st.bkMode == OPAQUE)
    FillColor(dc, [&](cairo_t* cr) { for (POINT p : off) AddPixel(cr, p.x, p.y); }, dc.st.bk);
}

RECT Normal(int l, int t, int r, int b) {
  return {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

bool PenDraws(const Dc& dc) {
  Pen* pen = AsPen(dc.st.pen);
  return pen && pen->style != PS_NULL;
}

// Draws a unit circle scaled to the radii. The save and restore undo the scaling after the path is
// built, so a later stroke width is not scaled. A radius of zero or less adds nothing.
void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
  if (rx <= 0 || ry <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr);
  cairo_restore(cr);
}

// Draws an outline path with the pen (one pixel or wider).
void StrokePath(Dc& dc, const Build& build) {
  Pen* pen = AsPen(dc.st.pen);
  if (!pen || pen->style == PS_NULL) return;
  // A width of 0 or less is drawn as 1.
  double w = std::max(1, pen->width);
  COLORREF color = PenColor(dc, *pen);
  if (dc.st.rop2 != R2_COPYPEN) {
    PaintWithRop2(dc, build, true, w, color);
    return;
  }
  Canvas c(dc);
  if (!c) return;
  build(c.cr());
  cairo_set_line_width(c.cr(), w);
  // Dashes apply only to pens one pixel wide; wider pens stroke solid here.
  const std::vector<int>& dash = pen->width <= 1 ? DashOf(pen->style) : DashOf(PS_SOLID);
  if (!dash.empty()) {
    std::vector<double> d(dash.begin(), dash.end());
    cairo_set_dash(c.cr(), d.data(), static_cast<int>(d.size()), 0);
  }
  SetColor(c.cr(), color);
  cairo_stroke(c.cr());
}

void FillPixelsRect(Dc& dc, const RECT& r, COLORREF color) {
  // Paints the colour directly, with no mix mode or brush; an empty or inverted rectangle draws
  // nothing.
  if (r.right <= r.left || r.bottom <= r.top) return;
  Canvas c(dc);
  if (!c) return;
  cairo_rectangle(c.cr(), r.left, r.top, r.right - r.left, r.bottom - r.top);
  SetColor(c.cr(), color);
  cairo_fill(c.cr());
}

}  // namespace
}  // namespace win::gdi

using namespace win::gdi;

// --- lines -------------------------------------------------------------------------

BOOL MoveToEx(HDC dc, int x, int y, POINT* old) {
  Dc* d = AsDc(dc);
  if (!d) return FALSE;
  if (old) *old = d->st.pos;
  // Only moves the current position; nothing is drawn.
  d->st.pos = {x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC dc, POINT* pos) {
  Dc* d = AsDc(dc);
  if (!d || !pos) return FALSE;
  *pos = d->st.pos;
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  Dc* d = AsDc(dc);
  if (!d) return FALSE;
  POINT pts[2] = {d->st.pos, {x, y}};
  // LinePixels leaves out the last point, so chained LineTo calls draw each shared end point once.
  StrokePolyline(*d, pts, 2);
  d->st.pos = {x, y};
  return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
  Dc* d = AsDc(dc);
  if (!d || !points || count < 2) return FALSE;
  StrokePolyline(*d, points, count);
  return TRUE;
}

BOOL PolylineTo(HDC dc, const POINT* points, int count) {
  Dc* d = AsDc(dc);
  if (!d || !points || count < 1) return FALSE;
  // Starts at the current position and leaves it at the last given point.
  std::vector<POINT> pts{d->st.pos};
  pts.insert(pts.end(), points, points + count);
  StrokePolyline(*d, pts.data(), static_cast<int>(pts.size()));
  d->st.pos = points[count - 1];
  return TRUE;
}

BOOL PolyPolyline(HDC dc, const POINT* points, const DWORD* counts, DWORD polylines) {
  Dc* d = AsDc(dc);
  if (!d || !points || !counts) return FALSE;
  for (DWORD i = 0; i < polylines; ++i) {
    // Each count is used up in order; a count below 2 draws nothing but still advances through the
    // points.
    StrokePolyline(*d, points, static_cast<int>(counts[i]));
    points += counts[i];
  }
  return TRUE;
}

// --- shapes --------------------------------------------------------------------------

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  Dc* d = AsDc(dc);
  if (!d) return FALSE;
  RECT r = Normal(left, top, right, bottom);
  // The right and bottom edges are exclusive, and a rectangle less than one pixel on a side draws
  // nothing yet still succeeds.
  if (r.right - r.left < 1 || r.bottom - r.top < 1) return TRUE;
  bool pen = PenDraws(*d);
  // With a pen, the fill stays inside the outline. Example: (0,0,4,3) fills x 1..2 at y 1, and the
  // outline covers columns 0 and 3 and rows 0 and 2. Without a pen the fill loses one pixel on the
  // right and bottom only.
  RECT inside = pen ? RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}
                    : RECT{r.left, r.top, r.right - 1, r.bottom - 1};
  if (inside.right > inside.left && inside.bottom > inside.top)
    FillBrush(*d,
              [&](cairo_t* cr) {
                cairo_rectangle(cr, inside.left, inside.top, inside.right - inside.left,
                                inside.bottom - inside.top);
              },
              BrushOf(d->st.brush));
  if (pen) {
    Pen* p = AsPen(d->st.pen);
    if (p->width > 1) {
      StrokePath(*d, [&](cairo_t* cr) {
        // The path runs through the centres of the outermost pixels, so the wide stroke is centred
        // on them.
        cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, r.right - r.left - 1, r.bottom - r.top - 1);
      });
    } else {
      // The loop repeats its start; since each segment leaves out its last pixel, every corner is
      // drawn once and the loop closes.
      POINT loop[5] = {{r.left, r.top},
                       {r.right - 1, r.top},
                       {r.right - 1, r.bottom - 1},
                       {r.left, r.bottom - 1},
                       {r.left, r.top}};
      // A one-pixel row or column would make the loop double back, so one line is drawn instead,
      // reaching one past the end because LinePixels leaves out its end. Example: a 1x3 box runs
      // from (l,t) to (l,b), covering rows t to b-1.
      if (r.right - r.left == 1 || r.bottom - r.top == 1) {
        POINT line[2] = {{r.left, r.top}, {r.right - 1 + (r.right - r.left == 1 ? 0 : 1),
                                           r.bottom - 1 + (r.right - r.left == 1 ? 1 : 0)}};
        StrokePolyline(*d, line, 2);
      } else {
        StrokePolyline(*d, loop, 5);
      }
    }
  }
  return TRUE;
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height) {
  Dc* d = AsDc(dc);
  if (!d) return FALSE;
  RECT r = Normal(left, top, right, bottom);
  // The corner radii are half the ellipse sizes, capped at half the box. A zero radius falls back
  // to a plain rectangle.
  double rx = std::min<double>(std::abs(width) / 2.0, (r.right - r.left) / 2.0);
  double ry = std::min<double>(std::abs(height) / 2.0, (r.bottom - r.top) / 2.0);
  auto path = [&](cairo_t* cr, double inset) {
    double l = r.left + inset, t = r.top + inset, rr = r.right - inset, b = r.bottom - inset;
    if (rx <= 0 || ry <= 0) {
      cairo_rectangle(cr, l, t, rr - l, b - t);
      return;
    }
    cairo_new_sub_path(cr);
    auto corner = [&](double cx, double cy, double a0) {
      cairo_save(cr);
      cairo_translate(cr, cx, cy);
      cairo_scale(cr, rx, ry);
      cairo_arc(cr, 0, 0, 1, a0, a0 + M_PI / 2);
      cairo_restore(cr);
    };
    // The corners go clockwise on screen from the top right, and cairo_arc joins each one to the
    // next with a straight edge.
    corner(rr - rx, t + ry, -M_PI / 2);
    corner(rr - rx, b - ry, 0);
    corner(l + rx, b - ry, M_PI / 2);
    corner(l + rx, t + ry, M_PI);
    cairo_close_path(cr);
  };
  // The fill and the stroke use the same path, inset by half a pixel.
  FillBrush(*d, [&](cairo_t* cr) { path(cr, 0.5); }, BrushOf(d->st.brush));
  StrokePath(*d, [&](cairo_t* cr) { path(cr, 0.5); });
  return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  Dc* d = AsDc(dc);
  if (!d) return FALSE;
  RECT r = Normal(left, top, right, bottom);
  double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  double rx = (r.right - r.left) / 2.0, ry = (r.bottom - r.top) / 2.0;
  // Taking 0.5 off each radius puts the outline on the centres of the outermost pixels.
  FillBrush(*d, [&](cairo_t* cr) { EllipsePath(cr, cx, cy, rx - 0.5, ry - 0.5); },
            BrushOf(d->st.brush));
  StrokePath(*d, [&](cairo_t* cr) { EllipsePath(cr, cx, cy, rx - 0.5, ry - 0.5); });
  return TRUE;
}

namespace {
// Angle (cairo's, y down) of a point seen from the centre of a box.
double AngleOf(const RECT& r, int x, int y) {
  // Divides by the radii so the angle fits the unit circle that ArcPath scales. Radii of at least
  // 1 keep the division away from zero.
  double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  double rx = std::max(1.0, (r.right - r.left) / 2.0), ry = std::max(1.0, (r.bottom - r.top) / 2.0);
  return std::atan2((y - cy) / ry, (x - cx) / rx);
}

// Arcs run counter-clockwise on the screen from start to end.
void ArcPath(cairo_t* cr, const RECT& r, int xs, int ys, int xe, int ye, bool pie) {
  double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  double rx = (r.right - r.left) / 2.0 - 0.5, ry = (r.bottom - r.top) / 2.0 - 0.5;
  if (rx <= 0 || ry <= 0) return;
  double a0 = AngleOf(r, xs, ys), a1 = AngleOf(r, xe, ye);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  // A pie starts at the centre and closes back to it, giving the two radial edges.
  if (pie) cairo_move_to(cr, 0, 0);
  // cairo_arc_negative runs toward smaller angles, which is counter-clockwise on a y-down screen.
  // An end above the start is moved down by 2π so the sweep goes that way. Example: a start at 0
  // (right) and an end at -π/2 (top) sweep a quarter turn upward.
  cairo_arc_negative(cr, 0, 0, 1, a0, a1 > a0 ? a1 - 2 * M_PI : a1);
  if (pie) cairo_close_path(cr);
  cairo_restore(cr);
}
}  // namespace

BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
  Dc* d = AsDc(dc);
  if (!d) return FALSE;
  RECT r = Normal(left, top, right, bottom);
  StrokePath(*d, [&](cairo_t* cr) { ArcPath(cr, r, xs, ys, xe, ye, false); });
  return TRUE;
}

BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
  Dc* d = AsDc(dc);
  if (!d) return FALSE;
  RECT r = Normal(left, top, right, bottom);
  FillBrush(*d, [&](cairo_t* cr) { ArcPath(cr, r, xs, ys, xe, ye, true); }, BrushOf(d->st.brush));
  StrokePath(*d, [&](cairo_t* cr) { ArcPath(cr, r, xs, ys, xe, ye, true); });
  return TRUE;
}

BOOL PolyPolygon(HDC dc, const POINT* points, const int* counts, int polygons) {
  Dc* d = AsDc(dc);
  if (!d || !points || !counts || polygons < 1) return FALSE;
  // Every count is checked first, so a count below 2 fails before anything is drawn.
  for (int i = 0; i < polygons; ++i)
    if (counts[i] < 2) return FALSE;
  // All polygons go into one path, so the fill rule decides how overlapping areas are filled.
  FillBrush(*d,
            [&](cairo_t* cr) {
              const POINT* p = points;
              for (int i = 0; i < polygons; ++i) {
                cairo_move_to(cr, p[0].x + 0.5, p[0].y + 0.5);
                for (int k = 1; k < counts[i]; ++k) cairo_line_to(cr, p[k].x + 0.5, p[k].y + 0.5);
                cairo_close_path(cr);
                p += counts[i];
              }
            },
            BrushOf(d->st.brush));
  const POINT* p = points;
  for (int i = 0; i < polygons; ++i) {
    std::vector<POINT> loop(p, p + counts[i]);
    // Repeating the first point closes each outline.
    loop.push_back(p[0]);
    StrokePolyline(*d, loop.data(), static_cast<int>(loop.size()));
    p += counts[i];
  }
  return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
  return PolyPolygon(dc, points, &count, 1);
}

// --- rectangles with brushes ------------------------------------------------------------

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  Dc* d = AsDc(dc);
  Brush* b = BrushOf(brush);
  if (!d || !rect || !b) return 0;
  // An empty rectangle or a null brush succeeds without drawing. The DC's pen and mix mode play no
  // part.
  if (rect->right <= rect->left || rect->bottom <= rect->top) return 1;
  if (b->style == BS_NULL) return 1;
  Canvas c(*d);
  if (!c) return 1;
  cairo_rectangle(c.cr(), rect->left, rect->top, rect->right - rect->left,
                  rect->bottom - rect->top);
  if (SetBrushSource(c.cr(), *d, *b)) cairo_fill(c.cr());
  return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  Dc* d = AsDc(dc);
  Brush* b = BrushOf(brush);
  if (!d || !rect || !b) return 0;
  const RECT& r = *rect;
  if (r.right <= r.left || r.bottom <= r.top) return 1;
  // Four one-pixel strips along the edges, which overlap at the corners.
  RECT sides[4] = {{r.left, r.top, r.right, r.top + 1},
                   {r.left, r.bottom - 1, r.right, r.bottom},
                   {r.left, r.top, r.left + 1, r.bottom},
                   {r.right - 1, r.top, r.right, r.bottom}};
  for (const RECT& s : sides) FillRect(dc, &s, brush);
  return 1;
}

BOOL InvertRect(HDC dc, const RECT* rect) {
  Dc* d = AsDc(dc);
  if (!d || !rect) return FALSE;
  // Both corners are moved to surface coordinates before the DSTINVERT raster operation.
  POINT a = ToSurface(*d, rect->left, rect->top);
  POINT b = ToSurface(*d, rect->right, rect->bottom);
  ApplyRop3(*d, RECT{a.x, a.y, b.x, b.y}, DSTINVERT, nullptr);
  return TRUE;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect) {
  Dc* d = AsDc(dc);
  if (!d || !rect) return FALSE;
  const RECT& r = *rect;
  if (r.right <= r.left || r.bottom <= r.top) return TRUE;
  // Every other pixel of the border, inverted.
  POINT o = ToSurface(*d, 0, 0);
  RECT area{r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
  // Inverts the border pixels whose offset sum from the top left is even. Inverting the low 24
  // bits twice restores them, so a second call removes the focus rectangle.
  ModifyPixels(*d, area, [&](int x, int y, std::uint32_t px, std::uint32_t* out) {
    bool border = x == area.left || x == area.right - 1 || y == area.top || y == area.bottom - 1;
    if (!border || ((x - area.left) + (y - area.top)) % 2) return false;
    *out = ~px & 0xFFFFFF;
    return true;
  });
  return TRUE;
}

BOOL FillSolidRect(HDC dc, const RECT* rect, COLORREF color) {
  Dc* d = AsDc(dc);
  if (!d || !rect) return FALSE;
  FillPixelsRect(*d, *rect, color);
  return TRUE;
}

BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush) {
  Dc* d = AsDc(dc);
  Region* r = AsRegion(rgn);
  if (!d || !r || !BrushOf(brush)) return FALSE;
  // Each rectangle of the region is filled on its own through FillRect.
  int n = cairo_region_num_rectangles(r->rgn);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t c;
    cairo_region_get_rectangle(r->rgn, i, &c);
    RECT rect{c.x, c.y, c.x + c.width, c.y + c.height};
    FillRect(dc, &rect, brush);
  }
  return TRUE;
}

BOOL PaintRgn(HDC dc, HRGN rgn) {
  Dc* d = AsDc(dc);
  // Fills with the brush currently selected into the DC.
  return d ? FillRgn(dc, rgn, d->st.brush) : FALSE;
}

BOOL FrameRgn(HDC dc, HRGN rgn, HBRUSH brush, int width, int height) {
  Dc* d = AsDc(dc);
  Region* r = AsRegion(rgn);
  if (!d || !r || !BrushOf(brush)) return FALSE;
  // The region less itself shrunk by the frame sizes.
  cairo_region_t* inner = cairo_region_copy(r->rgn);
  for (int dx : {-width, width}) {
    cairo_region_t* moved = cairo_region_copy(r->rgn);
    cairo_region_translate(moved, dx, 0);
    cairo_region_intersect(inner, moved);
    cairo_region_destroy(moved);
  }
  for (int dy : {-height, height}) {
    cairo_region_t* moved = cairo_region_copy(r->rgn);
    cairo_region_translate(moved, 0, dy);
    cairo_region_intersect(inner, moved);
    cairo_region_destroy(moved);
  }
  cairo_region_t* frame = cairo_region_copy(r->rgn);
  cairo_region_subtract(frame, inner);
  int n = cairo_region_num_rectangles(frame);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t c;
    cairo_region_get_rectangle(frame, i, &c);
    RECT rect{c.x, c.y, c.x + c.width, c.y + c.height};
    FillRect(dc, &rect, brush);
  }
  cairo_region_destroy(frame);
  cairo_region_destroy(inner);
  return TRUE;
}

BOOL InvertRgn(HDC dc, HRGN rgn) {
  Dc* d = AsDc(dc);
  Region* r = AsRegion(rgn);
  if (!d || !r) return FALSE;
  int n = cairo_region_num_rectangles(r->rgn);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t c;
    cairo_region_get_rectangle(r->rgn, i, &c);
    RECT rect{c.x, c.y, c.x + c.width, c.y + c.height};
    InvertRect(dc, &rect);
  }
  return TRUE;
}

// --- 3D edges ------------------------------------------------------------------------------

namespace {
// One ring of an edge: top-left colour, bottom-right colour.
void Ring(Dc& d, const RECT& r, UINT flags, COLORREF topLeft, COLORREF bottomRight) {
  // Top and left take topLeft; bottom and right take bottomRight and are painted later, so they
  // own the bottom-left and top-right corner pixels.
  if (flags & BF_TOP) FillPixelsRect(d, {r.left, r.top, r.right, r.top + 1}, topLeft);
  if (flags & BF_LEFT) FillPixelsRect(d, {r.left, r.top, r.left + 1, r.bottom}, topLeft);
  if (flags & BF_BOTTOM)
    FillPixelsRect(d, {r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
  if (flags & BF_RIGHT) FillPixelsRect(d, {r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}
}  // namespace

BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags) {
  Dc* d = AsDc(dc);
  if (!d || !rect) return FALSE;
  // Diagonal edges are refused with FALSE.
  if (flags & BF_DIAGONAL) return FALSE;
  RECT r = *rect;
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  COLORREF light = GetSysColor(COLOR_3DLIGHT), hilight = GetSysColor(COLOR_BTNHIGHLIGHT);
  COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), dark = GetSysColor(COLOR_3DDKSHADOW);
  UINT outer = edge & BDR_OUTER, inner = edge & BDR_INNER;
  auto shrink = [&](RECT& x) {
    if (flags & BF_LEFT) ++x.left;
    if (flags & BF_TOP) ++x.top;
    if (flags & BF_RIGHT) --x.right;
    if (flags & BF_BOTTOM) --x.bottom;
  };
  // In flat or mono mode, one ring is drawn if either part is present, and a second ring only if
  // both are.
  if (flags & (BF_FLAT | BF_MONO)) {
    if (outer || inner) {
      COLORREF c = (flags & BF_MONO) ? GetSysColor(COLOR_WINDOWFRAME) : shadow;
      Ring(*d, r, flags, c, c);
      shrink(r);
    }
    if (outer && inner) {
      COLORREF c = (flags & BF_MONO) ? GetSysColor(COLOR_WINDOW) : face;
      Ring(*d, r, flags, c, c);
      shrink(r);
    }
  } else {
    if (outer) {
      bool soft = (flags & BF_SOFT) != 0;
      // Only the exact raised or sunken value paints a ring, but the rectangle shrinks for any
      // nonzero part.
      if (outer == BDR_RAISEDOUTER)
        Ring(*d, r, flags, soft ? hilight : light, dark);
      else if (outer == BDR_SUNKENOUTER)
        Ring(*d, r, flags, shadow, hilight);
      shrink(r);
    }
    if (inner) {
      bool soft = (flags & BF_SOFT) != 0;
      if (inner == BDR_RAISEDINNER)
        Ring(*d, r, flags, soft ? light : hilight, shadow);
      else if (inner == BDR_SUNKENINNER)
        Ring(*d, r, flags, dark, light);
      shrink(r);
    }
  }
  // The middle fills whatever is left inside the rings.
  if (flags & BF_MIDDLE) FillPixelsRect(*d, r, (flags & BF_MONO) ? GetSysColor(COLOR_WINDOW) : face);
  if (flags & BF_ADJUST) *rect = r;
  return TRUE;
}

// --- frame controls ---------------------------------------------------------------------------

namespace {
// Centres a square, rounding the offset toward zero. Example: w=20 and size 12 put x at left+4.
RECT CenteredSquare(const RECT& r, int size) {
  int w = r.right - r.left, h = r.bottom - r.top;
  int x = r.left + (w - size) / 2, y = r.top + (h - size) / 2;
  return {x, y, x + size, y + size};
}

void PixelsFill(Dc& d, const std::vector<POINT>& pts, COLORREF c) {
  Canvas cv(d);
  if (!cv) return;
  for (POINT p : pts) AddPixel(cv.cr(), p.x, p.y);
  SetColor(cv.cr(), c);
  cairo_fill(cv.cr());
}

// The tick of a check box, 7 pixels wide and 3 high per column.
void Tick(Dc& d, int x, int y, COLORREF c) {
  std::vector<POINT> pts;
  static const int tops[7] = {2, 3, 4, 3, 2, 1, 0};
  for (int i = 0; i < 7; ++i)
    for (int k = 0; k < 3; ++k) pts.push_back({x + i, y + tops[i] + k});
  PixelsFill(d, pts, c);
}

// A filled triangle pointing in a direction (0 up, 1 down, 2 left, 3 right)
// centred in r, `size` pixels along its base's half.
void Arrow(Dc& d, const RECT& r, int dir, int size, COLORREF c) {
  // Row i is 2i+1 pixels wide, so the triangle is `size` rows deep and 2*size-1 wide at its base.
  // Example: size 3 pointing up with cy=10 fills rows 9, 10 and 11 with widths 1, 3 and 5.
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  std::vector<POINT> pts;
  for (int i = 0; i < size; ++i) {
    int half = i;
    for (int k = -half; k <= half; ++k) {
      switch (dir) {
        case 0: pts.push_back({cx + k, cy - size / 2 + i}); break;
        case 1: pts.push_back({cx + k, cy + size / 2 - i}); break;
        case 2: pts.push_back({cx - size / 2 + i, cy + k}); break;
        default: pts.push_back({cx + size / 2 - i, cy + k}); break;
      }
    }
  }
  PixelsFill(d, pts, c);
}

void CaptionGlyph(Dc& d, const RECT& r, UINT kind, COLORREF c) {
  int w = r.right - r.left, h = r.bottom - r.top;
  // The glyph side is half the smaller side of r, and at least 4.
  int s = std::max(4, std::min(w, h) / 2);
  int x = r.left + (w - s) / 2, y = r.top + (h - s) / 2;
  std::vector<POINT> pts;
  switch (kind) {
    case DFCS_CAPTIONCLOSE:
      // Each diagonal is two pixels thick, which draws the cross of the close glyph.
      for (int i = 0; i < s; ++i) {
        pts.push_back({x + i, y + i});
        pts.push_back({x + i + 1, y + i});
        pts.push_back({x + s - 1 - i, y + i});
        pts.push_back({x + s - i, y + i});
      }
      break;
    case DFCS_CAPTIONMIN:
      for (int i = 0; i < s - 1; ++i)
        for (int k = 0; k < 2; ++k) pts.push_back({x + i, y + s - 2 + k});
      break;
    case DFCS_CAPTIONMAX:
    case DFCS_CAPTIONRESTORE:
      for (int i = 0; i < s; ++i) {
        pts.push_back({x + i, y});
        pts.push_back({x + i, y + 1});
        pts.push_back({x + i, y + s - 1});
        pts.push_back({x, y + i});
        pts.push_back({x + s - 1, y + i});
      }
      break;
    default: {  // help: a question mark made of pixels
      static const char* q[] = {" ### ", "#   #", "   # ", "  #  ", "  #  ", "     ", "  #  "};
      // Each '#' in the 5x7 pattern becomes one pixel, with the pattern centred in r.
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
          if (q[row][col] == '#') pts.push_back({r.left + (w - 5) / 2 + col, r.top + (h - 7) / 2 + row});
      break;
    }
  }
  PixelsFill(d, pts, c);
}
}  // namespace

// Answers FALSE for an unknown type. Colours come from the system colours, with grey glyphs when
// inactive.
BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state) {
  Dc* d = AsDc(dc);
  if (!d || !rect) return FALSE;
  bool inactive = (state & DFCS_INACTIVE) != 0;
  bool pushed = (state & DFCS_PUSHED) != 0;
  COLORREF glyph = inactive ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_BTNTEXT);
  RECT r = *rect;
  // Draws the face and its edge, then shrinks the face to the interior through BF_ADJUST. Pushed
  // buttons shift the content down and right by one.
  auto button = [&](RECT& face) {
    if (state & DFCS_FLAT) {
      DrawEdge(dc, &face, BDR_SUNKENOUTER, BF_RECT | BF_FLAT | BF_MIDDLE | BF_ADJUST);
    } else {
      DrawEdge(dc, &face, pushed ? EDGE_SUNKEN : EDGE_RAISED,
               BF_RECT | BF_MIDDLE | BF_SOFT | BF_ADJUST);
    }
    if (pushed) OffsetRect(&face, 1, 1);
  };
  switch (type) {
    case DFC_BUTTON: {
      if (state & DFCS_BUTTONPUSH) {
        button(r);
        if (state & DFCS_ADJUSTRECT) *rect = r;
        return TRUE;
      }
      if (state & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE | DFCS_BUTTONRADIOMASK)) {
        // The classic 12x12 radio button: two rings shaded from the top
        // left, the window colour inside, a dot when checked.
        RECT b = CenteredSquare(r, 12);
        COLORREF fill = (inactive || pushed) ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_WINDOW);
        std::vector<POINT> rings[4], inside, dot;
        for (int y = 0; y < 12; ++y)
          for (int x = 0; x < 12; ++x) {
            // Measured from the centre of each pixel: beyond 6 is outside, 4.95 to 6 the outer
            // ring, and 3.95 to 4.95 the inner ring. x+y<11 picks the top-left half.
            double dist = std::hypot(x + 0.5 - 6, y + 0.5 - 6);
            bool topLeft = x + y < 11;
            POINT p{b.left + x, b.top + y};
            if (dist > 6.0) continue;
            if (dist > 4.95)
              rings[topLeft ? 0 : 1].push_back(p);
            else if (dist > 3.95)
              rings[topLeft ? 2 : 3].push_back(p);
            else
              (dist < 1.6 && (state & DFCS_CHECKED) ? dot : inside).push_back(p);
          }
        PixelsFill(*d, rings[0], GetSysColor(COLOR_BTNSHADOW));
        PixelsFill(*d, rings[1], GetSysColor(COLOR_BTNHIGHLIGHT));
        PixelsFill(*d, rings[2], GetSysColor(COLOR_3DDKSHADOW));
        PixelsFill(*d, rings[3], GetSysColor(COLOR_3DLIGHT));
        PixelsFill(*d, inside, fill);
        PixelsFill(*d, dot, glyph);
        return TRUE;
      }
      // Check box (also 3-state).
      RECT b = CenteredSquare(r, 13);
      // The sunken edge shrinks b by two pixels on each side before the fill.
      DrawEdge(dc, &b, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
      bool grey = (state & DFCS_BUTTON3STATE) && (state & DFCS_CHECKED);
      COLORREF fill = (inactive || pushed || grey) ? GetSysColor(COLOR_BTNFACE)
                                                   : GetSysColor(COLOR_WINDOW);
      FillPixelsRect(*d, b, fill);
      if (state & DFCS_CHECKED)
        Tick(*d, b.left + 1, b.top + 2, grey ? GetSysColor(COLOR_BTNSHADOW) : glyph);
      return TRUE;
    }
    case DFC_SCROLL: {
      // The low byte of state selects the part to draw.
      UINT kind = state & 0xFF;
      if (kind == DFCS_SCROLLSIZEGRIP) {
        int size = std::min(r.right - r.left, r.bottom - r.top);
        // A pair of diagonal lines every four pixels, highlight then shadow. Each pen is made,
        // selected, restored and deleted per line.
        for (int i = 0; i < size - 2; i += 4) {
          for (int k = 0; k < 2; ++k) {
            HPEN pen = CreatePen(PS_SOLID, 1,
                                 GetSysColor(k == 0 ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW));
            HGDIOBJ old = SelectObject(dc, pen);
            MoveToEx(dc, r.right - 1, r.bottom - size + i + k + 1, nullptr);
            LineTo(dc, r.right - size + i + k, r.bottom);
            SelectObject(dc, old);
            DeleteObject(pen);
          }
        }
        return TRUE;
      }
      button(r);
      // The arrow size is a quarter of the smaller side plus 1, and at least 2.
      int size = std::max(2, std::min(r.right - r.left, r.bottom - r.top) / 4 + 1);
      int dir = kind == DFCS_SCROLLUP ? 0 : kind == DFCS_SCROLLLEFT ? 2 : kind == DFCS_SCROLLRIGHT ? 3 : 1;
      // An inactive glyph first gets a highlight copy offset by 1,1 under it, which gives an
      // embossed look.
      if (inactive) {
        RECT shifted = r;
        OffsetRect(&shifted, 1, 1);
        Arrow(*d, shifted, dir, size, GetSysColor(COLOR_BTNHIGHLIGHT));
      }
      Arrow(*d, r, dir, size, glyph);
      return TRUE;
    }
    case DFC_CAPTION: {
      button(r);
      if (inactive) {
        RECT shifted = r;
        OffsetRect(&shifted, 1, 1);
        CaptionGlyph(*d, shifted, state & 0xFF, GetSysColor(COLOR_BTNHIGHLIGHT));
      }
      CaptionGlyph(*d, r, state & 0xFF, glyph);
      return TRUE;
    }
    case DFC_MENU: {
      UINT kind = state & 0xFF;
      if (kind == DFCS_MENUCHECK) {
        RECT b = CenteredSquare(r, 9);
        Tick(*d, b.left + 1, b.top + 2, glyph);
      } else if (kind == DFCS_MENUBULLET) {
        RECT b = CenteredSquare(r, 4);
        FillPixelsRect(*d, b, glyph);
      } else {
        // Any other menu kind draws a right-pointing arrow of size 4.
        Arrow(*d, r, 3, 4, glyph);
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}
