// Clipping: the region a DC may draw in and the clip region calls.
#include <algorithm>

#include "gdi_internal.h"

namespace win::gdi {

// Builds a new region, which the caller must destroy, of the surface pixels this DC may touch. It
// starts from the image's full size, cuts it to the DC's bounds unless this is a memory DC, then
// cuts it to the clip region. With no surface the starting rectangle is 0x0, so the result is
// empty. Example: an 800x600 image with bounds {10,20,110,70} gives one rectangle at 10,20, 100
// wide and 50 high.
cairo_region_t* DrawableRegion(Dc& dc) {
  cairo_surface_t* s = Surface(dc);
  cairo_rectangle_int_t area{0, 0, 0, 0};
  if (s) {
    area.width = cairo_image_surface_get_width(s);
    area.height = cairo_image_surface_get_height(s);
  }
  cairo_region_t* r = cairo_region_create_rectangle(&area);
  // A memory DC may draw anywhere in its bitmap; any other DC is held inside its bounds rectangle
  // on the surface.
  if (!dc.memory) {
    cairo_rectangle_int_t b{dc.bounds.left, dc.bounds.top, dc.bounds.right - dc.bounds.left,
                            dc.bounds.bottom - dc.bounds.top};
    cairo_region_intersect_rectangle(r, &b);
  }
  // The clip is kept relative to the DC's origin, so a copy is moved by that origin into surface
  // coordinates; the copy leaves st.clip unchanged.
  if (dc.st.clip) {
    cairo_region_t* c = cairo_region_copy(dc.st.clip);
    cairo_region_translate(c, dc.origin.x, dc.origin.y);
    cairo_region_intersect(r, c);
    cairo_region_destroy(c);
  }
  return r;
}

}  // namespace win::gdi

using namespace win::gdi;

// --- clipping ----------------------------------------------------------------------------

namespace {
// Classifies the drawable region by its rectangle count: 0 is NULLREGION, 1 is SIMPLEREGION and
// more is COMPLEXREGION. The surface size and the bounds count as well as the clip.
int ClipKind(Dc& d) {
  cairo_region_t* r = DrawableRegion(d);
  int n = cairo_region_num_rectangles(r);
  cairo_region_destroy(r);
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}
// The whole device area of the DC (device coordinates), for clip
// operations that start from "no clip region".
cairo_region_t* DeviceArea(Dc& d) {
  // A fixed square from -0x4000000 to +0x4000000 on each axis, used as "everything" when combining
  // with a missing clip.
  cairo_rectangle_int_t r{-0x4000000, -0x4000000, 0x8000000, 0x8000000};
  return cairo_region_create_rectangle(&r);
}
// Orders the corners, then moves them by viewportOrg - windowOrg. Example: (30,10,10,40) with
// viewport origin (5,0) and window origin (0,0) becomes {15,10,20,30}.
cairo_rectangle_int_t DeviceRect(Dc& d, int l, int t, int r, int b) {
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  int dx = d.st.viewportOrg.x - d.st.windowOrg.x, dy = d.st.viewportOrg.y - d.st.windowOrg.y;
  return {l + dx, t + dy, r - l, b - t};
}
}  // namespace

int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode) {
  Dc* d = AsDc(dc);
  if (!d) return ERROR;
  Region* r = AsRegion(rgn);
  if (!r) {
    // A null region is only accepted with RGN_COPY, which removes the clip.
    if (mode != RGN_COPY) return ERROR;
    if (d->st.clip) cairo_region_destroy(d->st.clip);
    d->st.clip = nullptr;
    return ClipKind(*d);
  }
  // With no clip, cur is a temporary DeviceArea, so RGN_OR and the other modes combine against the
  // whole device. It is freed below.
  cairo_region_t* cur = d->st.clip ? d->st.clip : DeviceArea(*d);
  cairo_region_t* out = nullptr;
  switch (mode) {
    case RGN_COPY: out = cairo_region_copy(r->rgn); break;
    case RGN_AND: out = cairo_region_copy(cur); cairo_region_intersect(out, r->rgn); break;
    case RGN_OR: out = cairo_region_copy(cur); cairo_region_union(out, r->rgn); break;
    case RGN_XOR: out = cairo_region_copy(cur); cairo_region_xor(out, r->rgn); break;
    case RGN_DIFF: out = cairo_region_copy(cur); cairo_region_subtract(out, r->rgn); break;
    default: break;
  }
  if (cur != d->st.clip) cairo_region_destroy(cur);
  // An unknown mode leaves out null, and the old clip stays in place.
  if (!out) return ERROR;
  // The old clip is freed only after the combining, because cur may be that same region.
  if (d->st.clip) cairo_region_destroy(d->st.clip);
  d->st.clip = out;
  return ClipKind(*d);
}

int SelectClipRgn(HDC dc, HRGN rgn) { return ExtSelectClipRgn(dc, rgn, RGN_COPY); }

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  Dc* d = AsDc(dc);
  if (!d) return ERROR;
  cairo_rectangle_int_t r = DeviceRect(*d, left, top, right, bottom);
  // With no clip yet, the rectangle becomes the clip.
  if (!d->st.clip)
    d->st.clip = cairo_region_create_rectangle(&r);
  else
    cairo_region_intersect_rectangle(d->st.clip, &r);
  return ClipKind(*d);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  Dc* d = AsDc(dc);
  if (!d) return ERROR;
  cairo_rectangle_int_t r = DeviceRect(*d, left, top, right, bottom);
  // Excluding from "no clip" first needs the whole device area to subtract from.
  if (!d->st.clip) d->st.clip = DeviceArea(*d);
  cairo_region_subtract_rectangle(d->st.clip, &r);
  return ClipKind(*d);
}

int OffsetClipRgn(HDC dc, int dx, int dy) {
  Dc* d = AsDc(dc);
  if (!d) return ERROR;
  // With no clip nothing moves, but the drawable kind is still reported.
  if (d->st.clip) cairo_region_translate(d->st.clip, dx, dy);
  return ClipKind(*d);
}

int GetClipBox(HDC dc, RECT* rect) {
  Dc* d = AsDc(dc);
  if (!d || !rect) return ERROR;
  cairo_region_t* r = DrawableRegion(*d);
  // Without an image yet (a scratch DC), its bounds are what can be drawn.
  if (!Surface(*d) && !d->memory) {
    cairo_region_destroy(r);
    cairo_rectangle_int_t b{d->bounds.left, d->bounds.top, d->bounds.right - d->bounds.left,
                            d->bounds.bottom - d->bounds.top};
    r = cairo_region_create_rectangle(&b);
  }
  int n = cairo_region_num_rectangles(r);
  cairo_rectangle_int_t e;
  cairo_region_get_extents(r, &e);
  cairo_region_destroy(r);
  // Subtracting the surface position of logical (0,0) turns surface extents back into DC
  // coordinates. Example: o=(10,20) and extents {10,20,100,50} give {0,0,100,50}.
  POINT o = ToSurface(*d, 0, 0);
  *rect = {e.x - o.x, e.y - o.y, e.x + e.width - o.x, e.y + e.height - o.y};
  // An empty region reports a zeroed rectangle, whatever its extents were.
  if (n == 0) *rect = {0, 0, 0, 0};
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int GetClipRgn(HDC dc, HRGN rgn) {
  Dc* d = AsDc(dc);
  Region* r = AsRegion(rgn);
  if (!d || !r) return -1;
  // Answers -1 for a bad handle. With no clip it answers 0 and leaves rgn untouched. Otherwise it
  // replaces rgn's contents with a copy of the clip and answers 1.
  if (!d->st.clip) return 0;
  cairo_region_destroy(r->rgn);
  r->rgn = cairo_region_copy(d->st.clip);
  return 1;
}

BOOL PtVisible(HDC dc, int x, int y) {
  Dc* d = AsDc(dc);
  if (!d) return FALSE;
  cairo_region_t* r = DrawableRegion(*d);
  POINT p = ToSurface(*d, x, y);
  BOOL in = cairo_region_contains_point(r, p.x, p.y) ? TRUE : FALSE;
  cairo_region_destroy(r);
  return in;
}

BOOL RectVisible(HDC dc, const RECT* rect) {
  Dc* d = AsDc(dc);
  if (!d || !rect) return FALSE;
  cairo_region_t* r = DrawableRegion(*d);
  POINT p = ToSurface(*d, rect->left, rect->top);
  cairo_rectangle_int_t c{p.x, p.y, rect->right - rect->left, rect->bottom - rect->top};
  // A rectangle that is empty or inverted is never visible. A partial overlap counts as visible.
  BOOL in = c.width > 0 && c.height > 0 &&
                    cairo_region_contains_rectangle(r, &c) != CAIRO_REGION_OVERLAP_OUT
                ? TRUE
                : FALSE;
  cairo_region_destroy(r);
  return in;
}
