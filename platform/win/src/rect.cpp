// Rectangle arithmetic: right and bottom edges lie outside the rectangle.
#include <algorithm>

#include "win/window.h"

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom) {
  if (!rect) return FALSE;
  *rect = {left, top, right, bottom};
  return TRUE;
}

BOOL SetRectEmpty(RECT* rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL IsRectEmpty(const RECT* rect) {
  // A null pointer counts as empty, as does any rectangle whose right edge is not past its left
  // edge or whose bottom is not below its top.
  return (!rect || rect->right <= rect->left || rect->bottom <= rect->top) ? TRUE : FALSE;
}

BOOL PtInRect(const RECT* rect, POINT p) {
  // The right and bottom edges are excluded, so for {0,0,10,10} the point (9,9) is inside and
  // (10,5) is outside.
  return (rect && p.x >= rect->left && p.x < rect->right && p.y >= rect->top && p.y < rect->bottom) ? TRUE
                                                                                                      : FALSE;
}

BOOL OffsetRect(RECT* rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL InflateRect(RECT* rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left -= dx;
  rect->right += dx;
  rect->top -= dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return FALSE;
  // Example: {0,0,10,10} and {5,5,20,20} give {5,5,10,10}; rectangles that only touch give an
  // empty result, so out is zeroed and FALSE is returned.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    *out = {0, 0, 0, 0};
    return FALSE;
  }
  *out = r;
  return TRUE;
}

BOOL UnionRect(RECT* out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return FALSE;
  // An empty rectangle adds nothing to the union, so a {0,0,0,0} never drags the result toward the
  // origin.
  bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
  if (ea && eb) {
    *out = {0, 0, 0, 0};
    return FALSE;
  }
  if (ea) {
    *out = *b;
    return TRUE;
  }
  if (eb) {
    *out = *a;
    return TRUE;
  }
  *out = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
          std::max(a->bottom, b->bottom)};
  return TRUE;
}

BOOL EqualRect(const RECT* a, const RECT* b) {
  return (a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom)
             ? TRUE
             : FALSE;
}

BOOL CopyRect(RECT* out, const RECT* in) {
  if (!out || !in) return FALSE;
  *out = *in;
  return TRUE;
}
