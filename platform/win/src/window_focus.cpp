// Focus, mouse capture and activation, visibility and enabled state, and
// the cursor.
#include <algorithm>

#include "window_internal.h"

namespace win::wnd {

void SetVisible(HWND h, bool visible) {
  Window* w = Get(h);
  if (!w) return;
  bool was = (w->style & WS_VISIBLE) != 0;
  // Asking for the state the window already has sends no WM_SHOWWINDOW and marks no paint.
  if (was == visible) return;
  if (visible)
    w->style |= WS_VISIBLE;
  else
    w->style &= ~WS_VISIBLE;
  // The style bit is changed before WM_SHOWWINDOW goes out, so the procedure sees the new state.
  CallProc(h, WM_SHOWWINDOW, visible ? TRUE : FALSE, 0);
  if (visible) {
    // The window is looked up again because the WM_SHOWWINDOW handler may have destroyed it.
    if (Window* again = Get(h)) {
      again->needsPaint = true;
      SIZE cs = ClientSize(*again);
      // A shown window gets its whole client area as the update rect, replacing any smaller
      // pending one.
      again->updateRect = {0, 0, cs.cx, cs.cy};
    }
  }
}

// After the active window or the focus went away: activate the owner of a
// hidden or destroyed top-level window when it can take it.
void HandOffActivation(HWND leaving, HWND owner) {
  auto& s = S();
  // Focus is dropped, without WM_KILLFOCUS, if its window is gone or lies inside the leaving
  // window's tree.
  if (s.focus && (!Get(s.focus) || Contains(leaving, s.focus))) s.focus = nullptr;
  if (s.active == leaving) {
    s.active = nullptr;
    // The owner is activated only if it still exists and it and all its parents are visible.
    if (owner && Get(owner) && IsWindowVisible(owner)) SetActiveWindow(owner);
  }
}

}  // namespace win::wnd

using namespace win::wnd;

// --- focus and activation ------------------------------------------------------

HWND SetFocus(HWND hwnd) {
  auto& s = S();
  HWND old = s.focus;
  if (!hwnd) {
    // Focus is cleared before the old window hears WM_KILLFOCUS, so GetFocus inside that handler
    // already returns null.
    s.focus = nullptr;
    if (old && Get(old)) CallProc(old, WM_KILLFOCUS, 0, 0);
    return old;
  }
  Window* w = Get(hwnd);
  // Null is returned for an unknown window or the desktop, which never takes focus.
  if (!w || w->desktop) return nullptr;
  HWND root = RootOf(hwnd);
  // Focusing a window first activates its top-level root. WM_ACTIVATE in DefWindowProcW can itself
  // call SetFocus, so the next two lines test again whether the window still exists and whether it
  // already has focus.
  if (s.active != root) SetActiveWindow(root);
  if (!Get(hwnd)) return old;
  if (s.focus == hwnd) return old;
  HWND losing = s.focus;
  s.focus = hwnd;
  if (losing && Get(losing)) CallProc(losing, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  // s.focus is checked again because the WM_KILLFOCUS handler may have moved focus. If it did,
  // WM_SETFOCUS is not sent.
  if (s.focus == hwnd && Get(hwnd)) CallProc(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(losing), 0);
  return old;
}

HWND GetFocus() { return S().focus; }

HWND SetCapture(HWND hwnd) {
  auto& s = S();
  HWND old = s.capture;
  // An unknown handle, including null, is refused and the capture is left unchanged.
  if (!Get(hwnd)) return nullptr;
  s.capture = hwnd;
  // The previous holder is told it lost capture, with the new holder in lParam. Capturing the same
  // window again sends nothing.
  if (old && old != hwnd && Get(old)) CallProc(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  auto& s = S();
  HWND old = s.capture;
  s.capture = nullptr;
  if (old && Get(old)) CallProc(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return S().capture; }

HWND SetActiveWindow(HWND hwnd) {
  auto& s = S();
  HWND old = s.active;
  if (hwnd) {
    Window* w = Get(hwnd);
    if (!w || w->desktop) return nullptr;
    // Activation always lands on the root, so activating a child activates its top-level window.
    hwnd = RootOf(hwnd);
  }
  if (old == hwnd) return old;
  s.active = hwnd;
  if (old && Get(old))
    CallProc(old, WM_ACTIVATE, MAKELONG(static_cast<int>(WA_INACTIVE), 0), reinterpret_cast<LPARAM>(hwnd));
  // The new window is told only if no handler of the old window's WM_ACTIVATE changed the active
  // window in the meantime.
  if (hwnd && s.active == hwnd && Get(hwnd))
    CallProc(hwnd, WM_ACTIVATE, MAKELONG(static_cast<int>(WA_ACTIVE), 0), reinterpret_cast<LPARAM>(old));
  // Deactivating everything (hwnd null) also drops focus.
  if (!hwnd && s.focus) SetFocus(nullptr);
  return old;
}

HWND GetActiveWindow() { return S().active; }
// There is no separate foreground state; the foreground window is the active window.
HWND GetForegroundWindow() { return S().active; }
BOOL SetForegroundWindow(HWND hwnd) {
  if (!Get(hwnd)) return FALSE;
  SetActiveWindow(hwnd);
  return TRUE;
}

// --- visibility and state ------------------------------------------------------

BOOL ShowWindow(HWND hwnd, int cmd) {
  Window* w = Get(hwnd);
  if (!w || w->desktop) return FALSE;
  // For every cmd, the return value is whether the window was visible before the call.
  BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
  bool topLevel = w->parent == nullptr;
  HWND owner = w->owner;
  switch (cmd) {
    case SW_HIDE:
      SetVisible(hwnd, false);
      // Hiding a top-level window passes activation to its owner. Hiding a child only clears a
      // focus held inside it.
      if (topLevel)
        HandOffActivation(hwnd, owner);
      else if (S().focus && Contains(hwnd, S().focus))
        S().focus = nullptr;
      return wasVisible;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
      break;
    case SW_SHOWMAXIMIZED:
      w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
      w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
      break;
    default:
      break;
  }
  // Every command other than SW_HIDE shows the window, the minimize commands included.
  SetVisible(hwnd, true);
  // For example, SW_SHOWNORMAL on a top-level window activates it, while SW_SHOWNOACTIVATE shows
  // it without touching activation. Children are never activated here.
  bool activate = cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWMINNOACTIVE &&
                  cmd != SW_MINIMIZE;
  if (activate && topLevel && Get(hwnd)) SetActiveWindow(hwnd);
  return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) {
  Window* w = Get(hwnd);
  if (!w) return FALSE;
  // The loop walks up the parent chain. Any hidden ancestor makes the window invisible, and the
  // walk stops at the top-level window.
  for (; w; w = Get(w->parent)) {
    if (!(w->style & WS_VISIBLE)) return FALSE;
    if (!w->parent) break;
  }
  return TRUE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = Get(hwnd);
  if (!w || w->desktop) return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  // If nothing changes, the previous disabled state is returned without sending WM_ENABLE.
  if (static_cast<bool>(enable) == !wasDisabled) return wasDisabled;
  if (enable)
    w->style &= ~WS_DISABLED;
  else
    w->style |= WS_DISABLED;
  // Disabling a window clears a focus held anywhere in its tree, and this happens before WM_ENABLE
  // is sent.
  if (!enable && S().focus && Contains(hwnd, S().focus)) SetFocus(nullptr);
  CallProc(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = Get(hwnd);
  return (w && !(w->style & WS_DISABLED)) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
  Window* w = Get(hwnd);
  return (w && (w->style & WS_MINIMIZE)) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
  Window* w = Get(hwnd);
  return (w && (w->style & WS_MAXIMIZE)) ? TRUE : FALSE;
}

// --- cursors ------------------------------------------------------------------------

// LoadCursorW is with the module resources (resources.cpp).

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = S().cursor;
  S().cursor = cursor;
  return old;
}

HCURSOR GetCursor() { return S().cursor; }

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  *point = S().cursorPos;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  // The position is clamped to the screen, so (-5, 99999) becomes (0, kScreenHeight - 1).
  S().cursorPos = {std::clamp(x, 0, win::kScreenWidth - 1), std::clamp(y, 0, win::kScreenHeight - 1)};
  return TRUE;
}
