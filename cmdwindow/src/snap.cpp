/*
 * Snaps a window's rectangle to the edges of a client area and of the work area, then keeps it
 * there while it moves. Both snaps write into one DockState. Each clears its own X and Y flags and
 * docks a direction only when the other kind of edge does not already hold it, so the flags of
 * whichever ran first win. The edge docked to is kept as a code: 1 to 4 for the work area's left,
 * top, right and bottom, and 5 to 8 for the client's. HoldAtEdges reads these codes later.
 */
#include "cmdwindow/snap.h"

#include <cstdlib>

namespace {

bool Near(LONG a, LONG b) { return std::labs(static_cast<long>(a) - static_cast<long>(b)) <= kSnapDistance; }

// Sets a docked flag unless the other kind of edge holds that direction,
// and records the edge when the flag was set.
void Dock(int& flag, int other, int& edge, int code) {
  flag = other ? 0 : 1;
  if (flag) edge = code;
}

}  // namespace

bool SnapToClient(DockState& s, const RECT& r, const RECT& c, POINT* topLeft) {
  const LONG w = r.right - r.left, h = r.bottom - r.top;
  LONG left = r.left, top = r.top;
  s.dockedClientX = 0;
  s.dockedClientY = 0;
  // Side snapping happens only while the rectangles overlap vertically. When both sides are near,
  // the right one is applied last and wins.
  if (r.top < c.bottom && c.top < r.bottom) {
    if (Near(r.left, c.left)) {
      left = c.left;
      Dock(s.dockedClientX, s.dockedWorkX, s.dockEdgeX, 5);
    }
    if (Near(r.right, c.right)) {
      left = c.right - w;
      Dock(s.dockedClientX, s.dockedWorkX, s.dockEdgeX, 7);
    }
  }
  // This test uses the already snapped left, so a horizontal snap can bring the rectangle into
  // range for a vertical one.
  if (left < c.right && c.left < r.right) {
    if (Near(r.top, c.top)) {
      top = c.top;
      Dock(s.dockedClientY, s.dockedWorkY, s.dockEdgeY, 6);
    }
    if (Near(r.bottom, c.bottom)) {
      top = c.bottom - h;
      Dock(s.dockedClientY, s.dockedWorkY, s.dockEdgeY, 8);
    }
  }
  topLeft->x = left;
  topLeft->y = top;
  return s.dockedClientX || s.dockedClientY;
}

bool SnapToWorkArea(DockState& s, const RECT& window, const RECT& work, POINT* topLeft) {
  RECT r = window;
  const LONG w = r.right - r.left, h = r.bottom - r.top;
  auto moveTo = [&](LONG left, LONG top) { r = RECT{left, top, left + w, top + h}; };
  s.dockedWorkX = 0;
  s.dockedWorkY = 0;
  if (r.top <= work.top + kSnapDistance) {
    moveTo(r.left, work.top);
    Dock(s.dockedWorkY, s.dockedClientY, s.dockEdgeY, 2);
  }
  if (r.right >= work.right - kSnapDistance) {
    moveTo(work.right - w, r.top);
    Dock(s.dockedWorkX, s.dockedClientX, s.dockEdgeX, 3);
  }
  // Left is tested after right, so a window near both sides of the work area ends at its left
  // edge.
  if (r.left <= work.left + kSnapDistance) {
    moveTo(work.left, r.top);
    Dock(s.dockedWorkX, s.dockedClientX, s.dockEdgeX, 1);
  }
  if (Near(r.bottom, work.bottom)) {
    moveTo(r.left, work.bottom - h);
    Dock(s.dockedWorkY, s.dockedClientY, s.dockEdgeY, 4);
  }
  topLeft->x = r.left;
  topLeft->y = r.top;
  return s.dockedWorkX || s.dockedWorkY;
}

// Nothing changes until a snap has docked the window.
void HoldAtEdges(const DockState& s, const RECT& work, const RECT& client, int w, int h, int* x, int* y) {
  if (!s.Docked()) return;
  switch (s.dockEdgeX) {
    case 1:
      if (*x <= work.left + kSnapDistance) *x = work.left;
      break;
    case 3:
      if (*x >= work.right - w - kSnapDistance) *x = work.right - w;
      break;
    case 5:
      if (Near(*x, client.left)) *x = client.left;
      break;
    case 7:
      if (Near(*x, client.right - w)) *x = client.right - w;
      break;
    default: break;
  }
  switch (s.dockEdgeY) {
    case 2:
      if (*y <= work.top + kSnapDistance) *y = work.top;
      break;
    case 4:
      if (Near(*y, work.bottom - h)) *y = work.bottom - h;
      break;
    case 6:
      if (Near(*y, client.top)) *y = client.top;
      break;
    case 8:
      if (Near(*y, client.bottom - h)) *y = client.bottom - h;
      break;
    default: break;
  }
}
