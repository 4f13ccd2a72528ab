// The message queue: messages sent, posted, peeked and delivered, the
// default window procedure, and painting (update regions and the paints
// due when the queue is idle).
#include <algorithm>

#include "paint_defaults.h"
#include "win/gdi.h"
#include "win/timer.h"
#include "window_internal.h"

using namespace win::wnd;

namespace {

bool MatchesFilter(const MSG& m, HWND hwnd, UINT minMsg, UINT maxMsg) {
  // An hwnd of -1 matches only thread messages, which have a null hwnd. A null hwnd matches every
  // message. Any other hwnd matches the window itself or one of its descendants.
  if (hwnd == reinterpret_cast<HWND>(-1)) {
    if (m.hwnd) return false;
  } else if (hwnd && !(m.hwnd == hwnd || IsChild(hwnd, m.hwnd))) {
    return false;
  }
  // If both bounds are zero, every message matches; otherwise the range is inclusive at both ends.
  if (minMsg == 0 && maxMsg == 0) return true;
  return m.message >= minMsg && m.message <= maxMsg;
}

}  // namespace

namespace win {

int PumpMessages() {
  auto& q = S().queue;
  // Take out the window messages posted so far; thread messages stay for
  // PeekMessageW.
  std::vector<MSG> batch;
  // Window messages are moved into a batch first, so messages posted during dispatch wait for the
  // next call instead of being delivered in this one.
  for (auto it = q.begin(); it != q.end();) {
    if (it->hwnd) {
      batch.push_back(*it);
      it = q.erase(it);
    } else {
      ++it;
    }
  }
  int delivered = 0;
  for (std::size_t i = 0; i < batch.size(); ++i) {
    const MSG& m = batch[i];
    // A message whose window was destroyed, possibly by an earlier message in this same batch, is
    // skipped and not counted.
    if (!Get(m.hwnd)) continue;  // its window is gone
    try {
      DispatchMessageW(&m);
    } catch (...) {
      // The messages not delivered yet stay first in the queue, in order,
      // for whoever catches this and pumps again.
      q.insert(q.begin(), batch.begin() + static_cast<std::ptrdiff_t>(i) + 1, batch.end());
      throw;
    }
    ++delivered;
  }
  return delivered;
}

std::size_t PendingMessageCount() { return S().queue.size(); }

}  // namespace win

// --- messages -----------------------------------------------------------------

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Get(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_SETTEXT:
      // A null lParam sets the text to empty.
      w->text = lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"";
      return TRUE;
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<wchar_t*>(lParam);
      // wParam is clamped to the int range. A null buffer or a zero count copies nothing and
      // returns 0.
      int max = static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFF));
      if (!buffer || max <= 0) return 0;
      int n = 0;
      CopyText(w->text, buffer, max, &n);
      return n;
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_PAINT:
      // Only needsPaint is cleared here. The stale updateRect is replaced, not merged, by the next
      // MarkInvalid because needsPaint is false.
      w->needsPaint = false;
      return 0;
    case WM_ERASEBKGND:
      return win::EraseWithBrush(hwnd, reinterpret_cast<HDC>(wParam), w->background);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return win::DefaultControlColor(msg, reinterpret_cast<HDC>(wParam));
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) {
        HWND focus = S().focus;
        // When a window is activated, it takes focus itself unless the focus already lies within
        // its tree.
        if (!focus || !Contains(hwnd, focus)) SetFocus(hwnd);
      }
      return 0;
    default:
      return 0;
  }
}

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The procedure is called directly and synchronously; the queue is not involved.
  return CallProc(hwnd, msg, wParam, lParam);
}

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A null hwnd posts a thread message, while an unknown window makes the post fail.
  if (hwnd && !Get(hwnd)) return FALSE;
  MSG m;
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  // The post time and cursor position are recorded when the message is posted, not when it is
  // delivered.
  m.time = GetTickCount();
  m.pt = S().cursorPos;
  S().queue.push_back(m);
  return TRUE;
}

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT minMsg, UINT maxMsg, UINT removeFlags) {
  auto& q = S().queue;
  for (auto it = q.begin(); it != q.end();) {
    // Messages for destroyed windows are discarded as the scan passes them, even when PM_REMOVE is
    // not given.
    if (it->hwnd && !Get(it->hwnd)) {  // its window is gone
      it = q.erase(it);
      continue;
    }
    if (MatchesFilter(*it, hwnd, minMsg, maxMsg)) {
      if (msg) *msg = *it;
      // Without PM_REMOVE the message stays in the queue, so the next peek returns it again.
      if (removeFlags & PM_REMOVE) q.erase(it);
      return TRUE;
    }
    ++it;
  }
  return FALSE;
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg || !msg->hwnd) return 0;
  return CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

// --- painting -------------------------------------------------------------------

namespace {
void MarkInvalid(HWND h, const RECT* rect) {
  Window* w = Get(h);
  if (!w || w->desktop) return;
  SIZE cs = ClientSize(*w);
  RECT whole{0, 0, cs.cx, cs.cy};
  RECT r = whole;
  // The given rect is clipped to the client area, and a null rect means the whole area. For
  // example, with a 100 by 50 client area, the rect (80, 40, 200, 90) becomes (80, 40, 100, 50).
  if (rect) IntersectRect(&r, rect, &whole);
  if (IsRectEmpty(&r)) return;
  if (w->needsPaint)
    UnionRect(&w->updateRect, &w->updateRect, &r);
  else
    w->updateRect = r;
  w->needsPaint = true;
}

void MarkValid(HWND h, const RECT* rect) {
  Window* w = Get(h);
  if (!w || !w->needsPaint) return;
  if (rect) {
    RECT covered;
    UnionRect(&covered, rect, &w->updateRect);
    // Validation clears the pending paint only if rect covers the whole update rect. For example,
    // with (0, 0, 100, 50) pending, validating (0, 0, 60, 50) gives a union unequal to rect, so
    // the paint stays due.
    if (!EqualRect(&covered, rect)) return;  // only a part: the rest still needs paint
  }
  w->needsPaint = false;
  w->updateRect = {0, 0, 0, 0};
}

void PaintNow(HWND h) {
  Window* w = Get(h);
  if (w && w->needsPaint && IsWindowVisible(h)) CallProc(h, WM_PAINT, 0, 0);
}
}  // namespace

int win::PaintDueWindows() {
  std::vector<HWND> windows;
  // The topLevel list is copied because WM_PAINT handlers may create or destroy windows. Pre-order
  // collection means parents are painted before their children.
  const std::vector<HWND> tops = S().topLevel;
  for (HWND t : tops) CollectTree(t, windows);
  int painted = 0;
  for (HWND h : windows) {
    Window* w = Get(h);
    // Hidden windows keep their pending paint until they become visible.
    if (!w || !w->needsPaint || !IsWindowVisible(h)) continue;
    CallProc(h, WM_PAINT, 0, 0);
    ++painted;
  }
  return painted;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL) {
  if (!hwnd) {
    std::vector<HWND> tops = S().topLevel;
    // A null hwnd invalidates every top-level window, but not their children.
    for (HWND h : tops) MarkInvalid(h, nullptr);
    return TRUE;
  }
  if (!Get(hwnd)) return FALSE;
  MarkInvalid(hwnd, rect);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  if (!Get(hwnd)) return FALSE;
  MarkValid(hwnd, rect);
  return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  if (!Get(hwnd)) return FALSE;
  PaintNow(hwnd);
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, void*, UINT flags) {
  // A null hwnd means the desktop, which stands for every window tree.
  if (!hwnd) hwnd = Desktop();
  if (!Get(hwnd)) return FALSE;
  std::vector<HWND> targets;
  if (IsDesktop(hwnd)) {
    for (HWND t : S().topLevel) CollectTree(t, targets);
  } else if (flags & RDW_ALLCHILDREN) {
    CollectTree(hwnd, targets);
  } else {
    targets.push_back(hwnd);
  }
  for (std::size_t i = 0; i < targets.size(); ++i) {
    // The caller's rect applies only to the first target, the window itself. Descendants, and
    // everything under the desktop, are treated as whole.
    const RECT* r = (i == 0 && !IsDesktop(hwnd)) ? rect : nullptr;
    if (flags & RDW_INVALIDATE) MarkInvalid(targets[i], r);
    if (flags & RDW_VALIDATE) MarkValid(targets[i], r);
  }
  // With RDW_UPDATENOW or RDW_ERASENOW, due and visible targets are painted at once instead of
  // waiting for PaintDueWindows.
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
    for (HWND t : targets) PaintNow(t);
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
  Window* w = Get(hwnd);
  if (!w) return FALSE;
  // An empty rect is written when no paint is pending, and the return value tells whether one is.
  if (rect) *rect = w->needsPaint ? w->updateRect : RECT{0, 0, 0, 0};
  return w->needsPaint ? TRUE : FALSE;
}

