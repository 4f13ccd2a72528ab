// Points, sizes and rectangles with the framework's helpers.
#pragma once
#include "win/window.h"

class CPoint : public POINT {
 public:
  CPoint() : POINT{0, 0} {}
  CPoint(int x_, int y_) : POINT{x_, y_} {}
  CPoint(POINT p) : POINT(p) {}  // NOLINT: converts like the framework's
  // Explicit, so an LPARAM never turns into a point silently. The low word is x and the high word
  // is y, each read as short so negative coordinates keep their sign: 0x0005FFFE gives x = -2, y =
  // 5.
  explicit CPoint(LPARAM lp)
      : POINT{static_cast<short>(LOWORD(static_cast<UINT_PTR>(lp))), static_cast<short>(HIWORD(static_cast<UINT_PTR>(lp)))} {}
  void Offset(int dx, int dy) { x += dx, y += dy; }
  bool operator==(const POINT& o) const { return x == o.x && y == o.y; }
  bool operator!=(const POINT& o) const { return !(*this == o); }
  CPoint operator+(const POINT& o) const { return {x + o.x, y + o.y}; }
  CPoint operator-(const POINT& o) const { return {x - o.x, y - o.y}; }
};

class CSize : public SIZE {
 public:
  CSize() : SIZE{0, 0} {}
  CSize(int cx_, int cy_) : SIZE{cx_, cy_} {}
  CSize(SIZE s) : SIZE(s) {}  // NOLINT
  bool operator==(const SIZE& o) const { return cx == o.cx && cy == o.cy; }
};

class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& r) : RECT(r) {}  // NOLINT
  // The point is the top-left corner, and the size is added to it for the bottom-right.
  CRect(POINT p, SIZE s) : RECT{p.x, p.y, p.x + s.cx, p.y + s.cy} {}
  // Negative when the rectangle is not normalized. NormalizeRect makes it non-negative.
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return {Width(), Height()}; }
  CPoint TopLeft() const { return {left, top}; }
  CPoint BottomRight() const { return {right, bottom}; }
  // Integer division truncates: (0,0,5,5) centres at (2,2).
  CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
  // Unlike IsRectNull, this is true for any rectangle whose width or height is zero or negative,
  // such as (3,3,3,9).
  bool IsRectEmpty() const { return ::IsRectEmpty(this) != FALSE; }
  bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  bool PtInRect(POINT p) const { return ::PtInRect(this, p) != FALSE; }
  void SetRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
  void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
  void OffsetRect(POINT p) { ::OffsetRect(this, p.x, p.y); }
  void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
  // Shrinks each side inward: (0,0,10,10) deflated by 2,3 becomes (2,3,8,7).
  void DeflateRect(int dx, int dy) { ::InflateRect(this, -dx, -dy); }
  void NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }
  // Overwrites this rectangle with the result. It answers false, leaving an empty rectangle, when
  // a and b do not overlap.
  bool IntersectRect(const RECT* a, const RECT* b) { return ::IntersectRect(this, a, b) != FALSE; }
  bool UnionRect(const RECT* a, const RECT* b) { return ::UnionRect(this, a, b) != FALSE; }
  bool operator==(const RECT& o) const { return ::EqualRect(this, &o) != FALSE; }
  bool operator!=(const RECT& o) const { return !(*this == o); }
  // Lets a CRect be passed straight to Win32 calls that take a RECT pointer.
  operator RECT*() { return this; }
  operator const RECT*() const { return this; }
};
