// A child-anchor layout: a window's registered child controls follow its
// client area when it is resized, each by its own anchor flags. Both
// plug-ins use it (library `anchorlayout`).
//
// Horizontally a control anchored left and right stretches with the right
// edge, one anchored right only moves with it, one anchored left only stays,
// and one with neither keeps its place relative to the horizontal centre;
// vertically the same with top and bottom. The pin flags then put an edge
// on the client area's edge. Every layout works from the rectangles the
// last one left, so changes accumulate exactly.
#pragma once
#include "win/types.h"

// Anchor flags.
constexpr UINT kAnchorTop = 0x1;
constexpr UINT kAnchorLeft = 0x2;
constexpr UINT kAnchorRight = 0x4;
constexpr UINT kAnchorBottom = 0x8;
constexpr UINT kAnchorAll = kAnchorTop | kAnchorLeft | kAnchorRight | kAnchorBottom;
constexpr UINT kPinTop = 0x100;     // top edge on the client top
constexpr UINT kPinLeft = 0x200;    // left edge on the client left
constexpr UINT kPinRight = 0x400;   // right edge on the client right
constexpr UINT kPinBottom = 0x800;  // bottom edge on the client bottom

// One registered control.
struct AnchorItem {
  HWND hwnd = nullptr;
  UINT flags = 0;
  RECT rect{0, 0, 0, 0};  // in the owner's client coordinates
  AnchorItem* next = nullptr;
};

// Moves `rect` for the change of the client rectangle from `before` to
// `after` by `flags`. The centre's move is the difference of the two halved
// extents, each halved rounding toward zero.
void MoveAnchored(RECT& rect, UINT flags, const RECT& before, const RECT& after);

class CAnchorLayout {
 public:
  CAnchorLayout() = default;
  ~CAnchorLayout();
  CAnchorLayout(const CAnchorLayout&) = delete;
  CAnchorLayout& operator=(const CAnchorLayout&) = delete;

  // Registers a control with its current rectangle: FALSE, with nothing
  // registered, when its rectangle cannot be read (no such window, no owner).
  BOOL AddControl(HWND control, UINT flags);
  // Moves every control for the change of the owner's client rectangle
  // since the last layout; FALSE, with nothing moved, when the owner's
  // client rectangle cannot be read.
  BOOL Layout(BOOL repaint);
  // Frees an item and the chain after it.
  static void FreeItems(AnchorItem* item);

  // Set by the owner before it adds controls: its window and its client
  // rectangle.
  HWND owner = nullptr;
  RECT lastClient{0, 0, 0, 0};
  AnchorItem head;  // sentinel: head.next is the first control
};
