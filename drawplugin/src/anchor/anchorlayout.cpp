/*
 * Keeps dialog controls placed as their owner window's client area is resized. AddControl stores
 * each control's rectangle, in the owner's client coordinates, in a singly linked list behind the
 * embedded head item. Layout moves every stored rectangle by how the client rectangle changed
 * since the previous Layout call, then moves the window. Because the stored rectangles carry the
 * result forward, each call applies only the change since the last one.
 */
#include "drawplugin/anchorlayout.h"

#include "win/window.h"

namespace {

// Moves the span [low, high] of one axis.
void MoveSpan(LONG& low, LONG& high, bool anchoredLow, bool anchoredHigh, LONG oldLow, LONG oldHigh, LONG newLow,
              LONG newHigh) {
  const LONG grow = newHigh - oldHigh;
  if (anchoredLow && anchoredHigh) {
    high += grow;
  } else if (anchoredLow) {
  } else if (anchoredHigh) {
    low += grow;
    high += grow;
  } else {
    // With neither edge anchored the span stays centred: a client width going from 100 to 140
    // moves both edges by 70 - 50 = 20. Each half is truncated on its own.
    const LONG centre = (newHigh - newLow) / 2 - (oldHigh - oldLow) / 2;
    low += centre;
    high += centre;
  }
}

}  // namespace

void MoveAnchored(RECT& r, UINT flags, const RECT& before, const RECT& after) {
  MoveSpan(r.left, r.right, flags & kAnchorLeft, flags & kAnchorRight, before.left, before.right, after.left,
           after.right);
  MoveSpan(r.top, r.bottom, flags & kAnchorTop, flags & kAnchorBottom, before.top, before.bottom, after.top,
           after.bottom);
  if (flags & kPinTop) r.top = after.top;
  if (flags & kPinLeft) r.left = after.left;
  if (flags & kPinRight) r.right = after.right;
  if (flags & kPinBottom) r.bottom = after.bottom;
}

CAnchorLayout::~CAnchorLayout() { FreeItems(head.next); }

void CAnchorLayout::FreeItems(AnchorItem* item) {
  while (item) {
    AnchorItem* next = item->next;
    delete item;
    item = next;
  }
}

BOOL CAnchorLayout::AddControl(HWND control, UINT flags) {
  RECT r;
  if (!GetWindowRect(control, &r)) return FALSE;
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  if (!ScreenToClient(owner, &corners[0]) || !ScreenToClient(owner, &corners[1])) return FALSE;
  AnchorItem* last = &head;
  while (last->next) last = last->next;
  last->next = new AnchorItem{control, flags, RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y}, nullptr};
  return TRUE;
}

BOOL CAnchorLayout::Layout(BOOL repaint) {
  RECT client;
  if (!GetClientRect(owner, &client)) return FALSE;
  for (AnchorItem* item = head.next; item; item = item->next) {
    MoveAnchored(item->rect, item->flags, lastClient, client);
    const RECT& r = item->rect;
    MoveWindow(item->hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, repaint);
  }
  // Without this, the next call would apply the same change again.
  lastClient = client;
  return TRUE;
}
