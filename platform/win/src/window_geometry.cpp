// Geometry: frames and client areas, positions, sizes and Z order, and
// conversions between screen, window and client coordinates.
#include <algorithm>

#include "frame_sizes.h"
#include "window_internal.h"

namespace win::wnd {

using namespace win::frame;

Insets FrameInsets(const Window& w) {
  // One border kind is chosen by priority: a sizing frame beats a dialog frame, which beats a
  // plain border. A client edge is then added on top of whichever was chosen.
  int b = 0;
  if (w.style & WS_THICKFRAME)
    b = kSizeFrame;
  else if ((w.style & WS_DLGFRAME) || (w.exStyle & WS_EX_DLGMODALFRAME))
    b = kFixedFrame;
  else if (w.style & WS_BORDER)
    b = kBorder;
  if (w.exStyle & WS_EX_CLIENTEDGE) b += kClientEdge;
  int caption = 0;
  // WS_CAPTION spans two style bits, and both must be set for a caption. The caption height goes
  // only into the top inset.
  if ((w.style & WS_CAPTION) == WS_CAPTION)
    caption = (w.exStyle & WS_EX_TOOLWINDOW) ? kSmallCaption : kCaption;
  Insets in{b, b + caption, b, b};
  // Scroll bars take their width from the right side and their height from the bottom of the
  // client area.
  if (w.style & WS_VSCROLL) in.right += kScrollBar;
  if (w.style & WS_HSCROLL) in.bottom += kScrollBar;
  return in;
}

// Screen position of the client area's top-left corner.
POINT ClientOrigin(HWND h) {
  Window* w = Get(h);
  if (!w) return {0, 0};
  // This function and WindowOrigin recurse into each other up the parent chain. For example, with
  // a parent client origin at screen (101, 121), a child whose rect starts at (10, 5) and whose
  // insets are left 1 and top 1 has its client origin at (112, 127).
  POINT p = WindowOrigin(h);
  Insets in = FrameInsets(*w);
  return {p.x + in.left, p.y + in.top};
}

POINT WindowOrigin(HWND h) {
  Window* w = Get(h);
  if (!w) return {0, 0};
  if (w->parent) {
    POINT p = ClientOrigin(w->parent);
    return {p.x + w->rect.left, p.y + w->rect.top};
  }
  return {w->rect.left, w->rect.top};
}

SIZE ClientSize(const Window& w) {
  Insets in = FrameInsets(w);
  LONG cx = (w.rect.right - w.rect.left) - in.left - in.right;
  LONG cy = (w.rect.bottom - w.rect.top) - in.top - in.bottom;
  // Each dimension is clamped at zero, so a window smaller than its frame has an empty client area
  // rather than a negative one.
  return {std::max<LONG>(cx, 0), std::max<LONG>(cy, 0)};
}

// The client origin in the coordinates WM_MOVE reports: the parent's client
// coordinates for a child, the screen for a top-level window.
POINT MoveOrigin(HWND h) {
  Window* w = Get(h);
  if (!w) return {0, 0};
  Insets in = FrameInsets(*w);
  // This reads rect directly, so it stays in the parent's client coordinates for a child, unlike
  // ClientOrigin, which always gives screen coordinates.
  return {w->rect.left + in.left, w->rect.top + in.top};
}

}  // namespace win::wnd

using namespace win::wnd;

// --- positions ---------------------------------------------------------------------

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  // MoveWindow never changes Z order or activation, and repaint FALSE becomes SWP_NOREDRAW.
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Window* w = Get(hwnd);
  if (!w || w->desktop) return FALSE;
  WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
  // With SWP_NOMOVE or SWP_NOSIZE, the current values are filled in so that WM_WINDOWPOSCHANGING
  // sees the complete final placement.
  if (flags & SWP_NOMOVE) {
    wp.x = w->rect.left;
    wp.y = w->rect.top;
  }
  if (flags & SWP_NOSIZE) {
    wp.cx = w->rect.right - w->rect.left;
    wp.cy = w->rect.bottom - w->rect.top;
  }
  if (!(flags & SWP_NOSENDCHANGING)) {
    // The handler may edit wp, and the edited values are the ones applied below. It may also
    // destroy the window, which is why the window is looked up again.
    CallProc(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    w = Get(hwnd);
    if (!w) return FALSE;
  }
  // The old client origin, client size and rect are captured before the change so that WM_MOVE,
  // WM_SIZE and the repaint can be decided afterwards.
  POINT oldOrigin = MoveOrigin(hwnd);
  SIZE oldClient = ClientSize(*w);
  RECT oldRect = w->rect;
  // A negative width or height becomes zero.
  w->rect = {wp.x, wp.y, wp.x + std::max(wp.cx, 0), wp.y + std::max(wp.cy, 0)};

  if (!(wp.flags & SWP_NOZORDER)) {
    if (w->parent) {
      std::vector<HWND>& sib = Get(w->parent)->children;
      HWND after = wp.hwndInsertAfter;
      // Topmost has no meaning among siblings, so both topmost values act as HWND_TOP.
      if (after == HWND_TOPMOST || after == HWND_NOTOPMOST) after = HWND_TOP;
      // The window moves only if insertAfter is HWND_TOP, HWND_BOTTOM or one of its siblings, and
      // is not the window itself. Otherwise the sibling order is untouched.
      if (after != hwnd && (after == HWND_TOP || after == HWND_BOTTOM ||
                            std::find(sib.begin(), sib.end(), after) != sib.end())) {
        EraseFrom(sib, hwnd);
        if (after == HWND_TOP)
          sib.insert(sib.begin(), hwnd);
        else if (after == HWND_BOTTOM)
          sib.push_back(hwnd);
        else
          sib.insert(std::find(sib.begin(), sib.end(), after) + 1, hwnd);
      }
    } else if (wp.hwndInsertAfter == HWND_TOPMOST) {
      w->exStyle |= WS_EX_TOPMOST;
    } else if (wp.hwndInsertAfter == HWND_NOTOPMOST) {
      w->exStyle &= ~WS_EX_TOPMOST;
    }
  }
  if (wp.flags & SWP_SHOWWINDOW) SetVisible(hwnd, true);
  if (wp.flags & SWP_HIDEWINDOW) {
    SetVisible(hwnd, false);
    if (Window* again = Get(hwnd); again && !again->parent) HandOffActivation(hwnd, again->owner);
  }
  w = Get(hwnd);
  if (!w) return TRUE;
  // A top-level window that ends up visible is activated unless SWP_NOACTIVATE is given.
  if (!(wp.flags & SWP_NOACTIVATE) && !w->parent && IsWindowVisible(hwnd)) SetActiveWindow(hwnd);

  if (!Get(hwnd)) return TRUE;
  CallProc(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  w = Get(hwnd);
  if (!w) return TRUE;
  POINT newOrigin = MoveOrigin(hwnd);
  SIZE newClient = ClientSize(*w);
  bool changed = oldRect.left != w->rect.left || oldRect.top != w->rect.top ||
                 oldRect.right != w->rect.right || oldRect.bottom != w->rect.bottom;
  // Any change to the rect marks the whole new client area for painting, unless SWP_NOREDRAW is
  // set.
  if (changed && !(wp.flags & SWP_NOREDRAW)) {
    w->needsPaint = true;
    w->updateRect = {0, 0, newClient.cx, newClient.cy};
  }
  // WM_MOVE is sent before WM_SIZE, and only when the client origin moved in MoveOrigin's
  // coordinates.
  if (newOrigin.x != oldOrigin.x || newOrigin.y != oldOrigin.y)
    CallProc(hwnd, WM_MOVE, 0, MAKELPARAM(newOrigin.x, newOrigin.y));
  w = Get(hwnd);
  if (!w) return TRUE;
  if (newClient.cx != oldClient.cx || newClient.cy != oldClient.cy) {
    // The WM_SIZE kind comes from the minimize and maximize style bits, with minimize checked
    // first.
    WPARAM kind = (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    CallProc(hwnd, WM_SIZE, kind, MAKELPARAM(newClient.cx, newClient.cy));
  }
  return TRUE;
}

// Because SWP_NOACTIVATE is not passed, this also activates a visible top-level window.
BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  Window* w = Get(hwnd);
  if (!w || !rect) return FALSE;
  POINT o = WindowOrigin(hwnd);
  *rect = {o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  Window* w = Get(hwnd);
  if (!w || !rect) return FALSE;
  SIZE cs = ClientSize(*w);
  *rect = {0, 0, cs.cx, cs.cy};
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  if (!Get(hwnd) || !point) return FALSE;
  POINT o = ClientOrigin(hwnd);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  if (!Get(hwnd) || !point) return FALSE;
  POINT o = ClientOrigin(hwnd);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  // A null window stands for the screen, whose client origin is (0, 0). An unknown non-null window
  // makes the call return 0 and move no points.
  if ((from && !Get(from)) || (to && !Get(to))) return 0;
  POINT a = from ? ClientOrigin(from) : POINT{0, 0};
  POINT b = to ? ClientOrigin(to) : POINT{0, 0};
  int dx = a.x - b.x;
  int dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // For example, mapping from a client origin of (50, 40) to one of (10, 10) gives dx 40 and dy
  // 30, so the point (1, 2) becomes (41, 32). The return value packs dx in the low word and dy in
  // the high word.
  return MAKELONG(dx, dy);
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD exStyle) {
  if (!rect) return FALSE;
  // This throwaway Window carries only style bits, since FrameInsets reads nothing else.
  Window probe;
  probe.style = style;
  probe.exStyle = exStyle;
  Insets in = FrameInsets(probe);
  rect->left -= in.left;
  rect->top -= in.top;
  rect->right += in.right;
  rect->bottom += in.bottom;
  return TRUE;
}

namespace {
HWND ChildFromPoint(HWND parent, POINT screen) {
  Window* w = Get(parent);
  if (!w) return parent;
  // Children are tried front to back, because the list runs topmost first. The first visible child
  // containing the point is descended into, so the deepest visible window under the point wins.
  for (HWND c : w->children) {
    Window* cw = Get(c);
    if (!cw || !(cw->style & WS_VISIBLE)) continue;
    RECT r;
    GetWindowRect(c, &r);
    if (PtInRect(&r, screen)) return ChildFromPoint(c, screen);
  }
  return parent;
}
}  // namespace

HWND WindowFromPoint(POINT point) {
  const auto& tops = S().topLevel;
  // The second pass finds windows without WS_EX_TOPMOST. Within each pass, the creation-order list
  // is walked in reverse so later windows are tried first.
  for (int pass = 0; pass < 2; ++pass) {  // topmost windows first
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
      Window* w = Get(*it);
      if (!w || !(w->style & WS_VISIBLE)) continue;
      if (((w->exStyle & WS_EX_TOPMOST) != 0) != (pass == 0)) continue;
      RECT r;
      GetWindowRect(*it, &r);
      if (PtInRect(&r, point)) return ChildFromPoint(*it, point);
    }
  }
  return nullptr;
}

