#include "win/window_host.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <unordered_map>

#include "paint_defaults.h"
#include "win/gdi.h"
#include "win/codepage.h"
#include "win/timer.h"
#include "controls_internal.h"
#include "frame_sizes.h"
#include "win/textcase.h"

namespace {

using namespace win::frame;

struct Window {
  std::wstring className;
  std::wstring text;
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rect{0, 0, 0, 0};  // parent client coordinates (child) or screen (top-level)
  HWND parent = nullptr;  // children only
  HWND owner = nullptr;   // top-level only
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
  std::map<int, LONG_PTR> extra;  // window longs at offsets >= 0 (DWLP_*, cbWndExtra)
  std::shared_ptr<win::WindowProc> proc;
  std::vector<HWND> children;  // Z order, topmost first
  bool needsPaint = false;
  RECT updateRect{0, 0, 0, 0};
  bool destroying = false;
  bool desktop = false;
  void* background = nullptr;  // the class's background brush
};

struct WindowClass {
  std::wstring name;
  WNDPROC proc = nullptr;
  ATOM atom = 0;
  void* background = nullptr;
};

struct State {
  std::unordered_map<std::uintptr_t, std::unique_ptr<Window>> windows;
  std::vector<HWND> topLevel;  // creation order
  std::deque<MSG> queue;
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  HWND desktop = nullptr;
  std::uintptr_t nextHandle = 0x10000;
  std::map<std::wstring, WindowClass> classes;  // key: upper-case name
  ATOM nextAtom = 0xC000;
  HCURSOR cursor = nullptr;
  POINT cursorPos{0, 0};
};

State& S() {
  static State* s = [] {
    auto* st = new State;
    struct Builtin {
      const wchar_t* name;
      WNDPROC proc;
    };
    const Builtin builtins[] = {{L"STATIC", win::detail::StaticProc},
                                {L"BUTTON", win::detail::ButtonProc},
                                {L"EDIT", win::detail::EditProc},
                                {L"LISTBOX", win::detail::ListBoxProc},
                                {L"COMBOBOX", win::detail::ComboBoxProc},
                                {L"SCROLLBAR", DefWindowProcW},
                                {L"MDICLIENT", DefWindowProcW},
                                {L"#32770", DefDlgProcW},
                                {L"SysListView32", win::detail::ListViewProc},
                                {L"SysTabControl32", win::detail::TabControlProc}};
    for (const Builtin& b : builtins) {
      const wchar_t* name = b.name;
      WindowClass wc;
      wc.name = name;
      wc.proc = b.proc;
      wc.atom = st->nextAtom++;
      // Dialogs erase in the 3D face colour; controls paint their own.
      if (std::wstring_view(name) == L"#32770")
        wc.background = reinterpret_cast<void*>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
      st->classes[win::FoldCase(name)] = wc;
    }
    return st;
  }();
  return *s;
}

HWND ToHandle(std::uintptr_t v) { return reinterpret_cast<HWND>(v); }
std::uintptr_t HandleValue(HWND h) { return reinterpret_cast<std::uintptr_t>(h); }

Window* Get(HWND h) {
  if (!h) return nullptr;
  auto& w = S().windows;
  auto it = w.find(HandleValue(h));
  return it == w.end() ? nullptr : it->second.get();
}

HWND NewHandle() {
  auto& s = S();
  s.nextHandle += 0x10;
  return ToHandle(s.nextHandle);
}

HWND Desktop() {
  auto& s = S();
  if (!s.desktop) {
    auto w = std::make_unique<Window>();
    w->className = L"#32769";
    w->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    w->rect = {0, 0, win::kScreenWidth, win::kScreenHeight};
    w->desktop = true;
    s.desktop = NewHandle();
    s.windows[HandleValue(s.desktop)] = std::move(w);
  }
  return s.desktop;
}

bool IsDesktop(HWND h) { return h && h == S().desktop; }

struct Insets {
  int left, top, right, bottom;
};

Insets FrameInsets(const Window& w) {
  int b = 0;
  if (w.style & WS_THICKFRAME)
    b = kSizeFrame;
  else if ((w.style & WS_DLGFRAME) || (w.exStyle & WS_EX_DLGMODALFRAME))
    b = kFixedFrame;
  else if (w.style & WS_BORDER)
    b = kBorder;
  if (w.exStyle & WS_EX_CLIENTEDGE) b += kClientEdge;
  int caption = 0;
  if ((w.style & WS_CAPTION) == WS_CAPTION)
    caption = (w.exStyle & WS_EX_TOOLWINDOW) ? kSmallCaption : kCaption;
  Insets in{b, b + caption, b, b};
  if (w.style & WS_VSCROLL) in.right += kScrollBar;
  if (w.style & WS_HSCROLL) in.bottom += kScrollBar;
  return in;
}

// Screen position of the window's top-left corner.
POINT WindowOrigin(HWND h);

// Screen position of the client area's top-left corner.
POINT ClientOrigin(HWND h) {
  Window* w = Get(h);
  if (!w) return {0, 0};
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
  return {std::max<LONG>(cx, 0), std::max<LONG>(cy, 0)};
}

// The client origin in the coordinates WM_MOVE reports: the parent's client
// coordinates for a child, the screen for a top-level window.
POINT MoveOrigin(HWND h) {
  Window* w = Get(h);
  if (!w) return {0, 0};
  Insets in = FrameInsets(*w);
  return {w->rect.left + in.left, w->rect.top + in.top};
}

std::vector<HWND>* SiblingList(HWND h) {
  Window* w = Get(h);
  if (!w || w->desktop) return nullptr;
  if (w->parent) {
    Window* p = Get(w->parent);
    return p ? &p->children : nullptr;
  }
  return &S().topLevel;
}

void EraseFrom(std::vector<HWND>& v, HWND h) { v.erase(std::remove(v.begin(), v.end(), h), v.end()); }

HWND RootOf(HWND h) {
  Window* w = Get(h);
  while (w && w->parent) {
    h = w->parent;
    w = Get(h);
  }
  return h;
}

// Pre-order list of a window and its descendants (Z order among siblings).
void CollectTree(HWND h, std::vector<HWND>& out) {
  Window* w = Get(h);
  if (!w) return;
  out.push_back(h);
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) CollectTree(c, out);
}

bool Contains(HWND ancestor, HWND h) {
  for (Window* w = Get(h); w; w = Get(w->parent)) {
    if (h == ancestor) return true;
    h = w->parent;
  }
  return false;
}

LRESULT CallProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Window* w = Get(h);
  if (!w || w->desktop) return 0;
  std::shared_ptr<win::WindowProc> proc = w->proc;  // survives the window
  if (!proc || !*proc) return DefWindowProcW(h, msg, wp, lp);
  return (*proc)(h, msg, wp, lp);
}

void CopyText(const std::wstring& text, wchar_t* buffer, int maxCount, int* written) {
  int n = static_cast<int>(std::min<std::size_t>(text.size(), static_cast<std::size_t>(maxCount - 1)));
  std::copy_n(text.data(), n, buffer);
  buffer[n] = L'\0';
  *written = n;
}

bool MatchesFilter(const MSG& m, HWND hwnd, UINT minMsg, UINT maxMsg) {
  if (hwnd == reinterpret_cast<HWND>(-1)) {
    if (m.hwnd) return false;
  } else if (hwnd && !(m.hwnd == hwnd || IsChild(hwnd, m.hwnd))) {
    return false;
  }
  if (minMsg == 0 && maxMsg == 0) return true;
  return m.message >= minMsg && m.message <= maxMsg;
}

void SetVisible(HWND h, bool visible) {
  Window* w = Get(h);
  if (!w) return;
  bool was = (w->style & WS_VISIBLE) != 0;
  if (was == visible) return;
  if (visible)
    w->style |= WS_VISIBLE;
  else
    w->style &= ~WS_VISIBLE;
  CallProc(h, WM_SHOWWINDOW, visible ? TRUE : FALSE, 0);
  if (visible) {
    if (Window* again = Get(h)) {
      again->needsPaint = true;
      SIZE cs = ClientSize(*again);
      again->updateRect = {0, 0, cs.cx, cs.cy};
    }
  }
}

// After the active window or the focus went away: activate the owner of a
// hidden or destroyed top-level window when it can take it.
void HandOffActivation(HWND leaving, HWND owner) {
  auto& s = S();
  if (s.focus && (!Get(s.focus) || Contains(leaving, s.focus))) s.focus = nullptr;
  if (s.active == leaving) {
    s.active = nullptr;
    if (owner && Get(owner) && IsWindowVisible(owner)) SetActiveWindow(owner);
  }
}

}  // namespace

namespace win {

HWND CreateWindowObject(const WindowSpec& spec) {
  auto& s = S();
  Desktop();
  bool child = (spec.style & WS_CHILD) != 0;
  HWND parent = spec.parent;
  if (IsDesktop(parent)) parent = nullptr;
  if (child && !Get(parent)) return nullptr;
  if (!child && parent && !Get(parent)) return nullptr;

  auto w = std::make_unique<Window>();
  w->className = spec.className;
  w->text = spec.text;
  w->style = spec.style;
  w->exStyle = spec.exStyle;
  w->rect = spec.rect;
  if (w->rect.right < w->rect.left) w->rect.right = w->rect.left;
  if (w->rect.bottom < w->rect.top) w->rect.bottom = w->rect.top;
  if (child) {
    w->parent = parent;
    w->id = spec.id;
  } else {
    w->owner = parent ? RootOf(parent) : nullptr;
  }
  if (spec.proc) w->proc = std::make_shared<WindowProc>(spec.proc);
  if (auto wc = s.classes.find(win::FoldCase(spec.className)); wc != s.classes.end())
    w->background = wc->second.background;

  HWND h = NewHandle();
  s.windows[HandleValue(h)] = std::move(w);
  if (child)
    Get(parent)->children.push_back(h);
  else
    s.topLevel.push_back(h);

  Window* made = Get(h);
  CREATESTRUCTW cs{};
  cs.lpCreateParams = spec.createParam;
  cs.hMenu = child ? reinterpret_cast<HMENU>(static_cast<std::intptr_t>(spec.id)) : nullptr;
  cs.hwndParent = parent;
  cs.x = made->rect.left;
  cs.y = made->rect.top;
  cs.cx = made->rect.right - made->rect.left;
  cs.cy = made->rect.bottom - made->rect.top;
  cs.style = static_cast<LONG>(made->style);
  cs.lpszName = spec.text.c_str();
  cs.lpszClass = spec.className.c_str();
  cs.dwExStyle = spec.exStyle;
  if (CallProc(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  return Get(h) ? h : nullptr;
}

WindowProc SetWindowProc(HWND hwnd, WindowProc proc) {
  Window* w = Get(hwnd);
  if (!w || w->desktop) return {};
  WindowProc old = w->proc ? *w->proc : WindowProc{};
  w->proc = proc ? std::make_shared<WindowProc>(std::move(proc)) : nullptr;
  return old;
}

WNDPROC ClassProc(std::wstring_view className) {
  auto& classes = S().classes;
  auto it = classes.find(win::FoldCase(className));
  return it == classes.end() ? nullptr : it->second.proc;
}

int PumpMessages() {
  auto& q = S().queue;
  // Take out the window messages posted so far; thread messages stay for
  // PeekMessageW.
  std::vector<MSG> batch;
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

void DestroyAllWindows() {
  auto& s = S();
  std::vector<HWND> tops = s.topLevel;
  for (auto it = tops.rbegin(); it != tops.rend(); ++it)
    if (Get(*it)) DestroyWindow(*it);
  s.queue.clear();
  s.focus = nullptr;
  s.active = nullptr;
  s.capture = nullptr;
}

}  // namespace win

// --- classes and creation ---------------------------------------------------

ATOM RegisterClassW(const WNDCLASSW* wc) {
  if (!wc || !wc->lpszClassName || !*wc->lpszClassName) return 0;
  auto& s = S();
  std::wstring key = win::FoldCase(wc->lpszClassName);
  if (s.classes.count(key)) return 0;
  WindowClass c;
  c.name = wc->lpszClassName;
  c.proc = wc->lpfnWndProc;
  c.atom = s.nextAtom++;
  c.background = wc->hbrBackground;
  s.classes[key] = c;
  return c.atom;
}

ULONG_PTR GetClassLongPtrW(HWND hwnd, int index) {
  Window* w = Get(hwnd);
  if (!w || index != GCLP_HBRBACKGROUND) return 0;
  return reinterpret_cast<ULONG_PTR>(w->background);
}

ULONG_PTR SetClassLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  Window* w = Get(hwnd);
  if (!w || index != GCLP_HBRBACKGROUND) return 0;
  auto old = reinterpret_cast<ULONG_PTR>(w->background);
  auto* brush = reinterpret_cast<void*>(value);
  auto& s = S();
  if (auto c = s.classes.find(win::FoldCase(w->className)); c != s.classes.end())
    c->second.background = brush;
  for (auto& [handle, other] : s.windows)
    if (win::FoldCase(other->className) == win::FoldCase(w->className)) other->background = brush;
  return old;
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
  if (!className) return FALSE;
  return S().classes.erase(win::FoldCase(className)) ? TRUE : FALSE;
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE, void* param) {
  auto& s = S();
  const WindowClass* wc = nullptr;
  if (reinterpret_cast<std::uintptr_t>(className) < 0x10000) {
    ATOM atom = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(className));
    for (auto& [k, c] : s.classes)
      if (c.atom == atom) wc = &c;
  } else {
    auto it = s.classes.find(win::FoldCase(className));
    if (it != s.classes.end()) wc = &it->second;
  }
  if (!wc) return nullptr;

  if (x == CW_USEDEFAULT) {
    x = 100;
    y = 100;
  }
  if (width == CW_USEDEFAULT) {
    width = 800;
    height = 600;
  }
  win::WindowSpec spec;
  spec.className = wc->name;
  spec.text = windowName ? windowName : L"";
  spec.style = style;
  spec.exStyle = exStyle;
  spec.rect = {x, y, x + width, y + height};
  spec.parent = parent;
  spec.id = (style & WS_CHILD) ? static_cast<int>(reinterpret_cast<std::intptr_t>(menu)) : 0;
  if (wc->proc) spec.proc = wc->proc;
  spec.createParam = param;
  return win::CreateWindowObject(spec);
}

BOOL IsWindow(HWND hwnd) { return Get(hwnd) ? TRUE : FALSE; }

BOOL DestroyWindow(HWND hwnd) {
  auto& s = S();
  Window* w = Get(hwnd);
  if (!w || w->desktop || w->destroying) return FALSE;

  // Owned windows go first.
  std::vector<HWND> owned;
  for (HWND t : s.topLevel)
    if (Window* tw = Get(t); tw && tw->owner == hwnd) owned.push_back(t);
  for (HWND o : owned) DestroyWindow(o);

  w = Get(hwnd);
  if (!w || w->destroying) return FALSE;
  std::vector<HWND> tree;
  CollectTree(hwnd, tree);
  for (HWND h : tree)
    if (Window* t = Get(h)) t->destroying = true;

  HWND owner = w->parent ? nullptr : w->owner;
  if (IsWindowVisible(hwnd)) {
    w->style &= ~WS_VISIBLE;
  }
  HandOffActivation(hwnd, owner);

  for (HWND h : tree) CallProc(h, WM_DESTROY, 0, 0);
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    win::KillWindowTimers(*it);
    CallProc(*it, WM_NCDESTROY, 0, 0);
  }
  if (auto* siblings = SiblingList(hwnd)) EraseFrom(*siblings, hwnd);
  for (HWND h : tree) s.windows.erase(HandleValue(h));
  if (s.focus && !Get(s.focus)) s.focus = nullptr;
  if (s.active && !Get(s.active)) s.active = nullptr;
  if (s.capture && !Get(s.capture)) s.capture = nullptr;
  return TRUE;
}

// --- messages -----------------------------------------------------------------

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Get(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_SETTEXT:
      w->text = lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"";
      return TRUE;
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<wchar_t*>(lParam);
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
        if (!focus || !Contains(hwnd, focus)) SetFocus(hwnd);
      }
      return 0;
    default:
      return 0;
  }
}

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return CallProc(hwnd, msg, wParam, lParam);
}

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd && !Get(hwnd)) return FALSE;
  MSG m;
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = GetTickCount();
  m.pt = S().cursorPos;
  S().queue.push_back(m);
  return TRUE;
}

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT minMsg, UINT maxMsg, UINT removeFlags) {
  auto& q = S().queue;
  for (auto it = q.begin(); it != q.end();) {
    if (it->hwnd && !Get(it->hwnd)) {  // its window is gone
      it = q.erase(it);
      continue;
    }
    if (MatchesFilter(*it, hwnd, minMsg, maxMsg)) {
      if (msg) *msg = *it;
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

// --- enumeration and lookup ------------------------------------------------

BOOL EnumWindows(WNDENUMPROC proc, LPARAM param) {
  if (!proc) return FALSE;
  std::vector<HWND> snapshot = S().topLevel;
  for (HWND h : snapshot)
    if (Get(h) && !proc(h, param)) return FALSE;
  return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
  if (!proc) return FALSE;
  if (!parent || IsDesktop(parent)) return EnumWindows(proc, param);
  std::vector<HWND> tree;
  CollectTree(parent, tree);
  for (std::size_t i = 1; i < tree.size(); ++i)
    if (Get(tree[i]) && !proc(tree[i], param)) return FALSE;
  return TRUE;
}

HWND FindWindowExW(HWND parent, HWND childAfter, LPCWSTR className, LPCWSTR windowName) {
  const std::vector<HWND>* list = nullptr;
  if (!parent || IsDesktop(parent)) {
    list = &S().topLevel;
  } else {
    Window* p = Get(parent);
    if (!p) return nullptr;
    list = &p->children;
  }
  std::wstring cls = className ? win::FoldCase(className) : L"";
  bool started = childAfter == nullptr;
  for (HWND h : *list) {
    if (!started) {
      started = h == childAfter;
      continue;
    }
    Window* w = Get(h);
    if (!w) continue;
    if (className && win::FoldCase(w->className) != cls) continue;
    if (windowName && w->text != windowName) continue;
    return h;
  }
  return nullptr;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  return FindWindowExW(nullptr, nullptr, className, windowName);
}

HWND GetDesktopWindow() { return Desktop(); }

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int maxCount) {
  if (!buffer || maxCount <= 0) return 0;
  buffer[0] = L'\0';
  if (!Get(hwnd)) return 0;
  LRESULT n = SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer));
  n = std::clamp<LRESULT>(n, 0, maxCount - 1);
  buffer[n] = L'\0';
  return static_cast<int>(n);
}

int GetWindowTextLengthW(HWND hwnd) {
  if (!Get(hwnd)) return 0;
  return static_cast<int>(std::max<LRESULT>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0), 0));
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  if (!Get(hwnd)) return FALSE;
  return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : L"")) ? TRUE : FALSE;
}

namespace {
std::wstring TextOf(HWND hwnd) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  int n = GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(n));
  return text;
}
}  // namespace

int GetWindowTextA(HWND hwnd, LPSTR buffer, int maxCount) {
  if (!buffer || maxCount <= 0) return 0;
  buffer[0] = '\0';
  if (!Get(hwnd)) return 0;
  // Whole characters only: a double-byte character is never split.
  std::string out;
  for (wchar_t c : TextOf(hwnd)) {
    std::string b = win::WideToCp949Lossy(std::wstring_view(&c, 1));
    if (out.size() + b.size() > static_cast<std::size_t>(maxCount - 1)) break;
    out += b;
  }
  std::copy(out.begin(), out.end(), buffer);
  buffer[out.size()] = '\0';
  return static_cast<int>(out.size());
}

int GetWindowTextLengthA(HWND hwnd) {
  if (!Get(hwnd)) return 0;
  return static_cast<int>(win::WideToCp949Lossy(TextOf(hwnd)).size());
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  bool ok = true;
  std::wstring wide = win::Cp949ToWide(text ? text : "", &ok);
  if (!ok) return FALSE;
  return SetWindowTextW(hwnd, wide.c_str());
}

int GetClassNameW(HWND hwnd, LPWSTR buffer, int maxCount) {
  Window* w = Get(hwnd);
  if (!w || !buffer || maxCount <= 0) return 0;
  int n = 0;
  CopyText(w->className, buffer, maxCount, &n);
  return n;
}

// --- relations ------------------------------------------------------------------

HWND GetParent(HWND hwnd) {
  Window* w = Get(hwnd);
  if (!w) return nullptr;
  if (w->parent) return w->parent;
  if (w->style & WS_POPUP) return w->owner;
  return nullptr;
}

HWND SetParent(HWND child, HWND newParent) {
  auto& s = S();
  Window* w = Get(child);
  if (!w || w->desktop) return nullptr;
  if (IsDesktop(newParent)) newParent = nullptr;
  if (newParent && (!Get(newParent) || Contains(child, newParent))) return nullptr;
  HWND old = w->parent ? w->parent : Desktop();
  if (auto* siblings = SiblingList(child)) EraseFrom(*siblings, child);
  w->parent = newParent;
  if (newParent) {
    w->owner = nullptr;
    Get(newParent)->children.push_back(child);
  } else {
    s.topLevel.push_back(child);
  }
  return old;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  Window* w = Get(hwnd);
  if (!w || w->desktop) return nullptr;
  switch (flags) {
    case GA_PARENT:
      return w->parent ? w->parent : Desktop();
    case GA_ROOT:
      return RootOf(hwnd);
    case GA_ROOTOWNER: {
      HWND h = RootOf(hwnd);
      for (int guard = 0; guard < 1000; ++guard) {
        Window* r = Get(h);
        if (!r || !r->owner) break;
        h = RootOf(r->owner);
      }
      return h;
    }
    default:
      return nullptr;
  }
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  Window* w = Get(hwnd);
  if (!w) return nullptr;
  if (cmd == GW_CHILD) {
    if (w->desktop) return S().topLevel.empty() ? nullptr : S().topLevel.front();
    return w->children.empty() ? nullptr : w->children.front();
  }
  if (cmd == GW_OWNER) return w->parent ? nullptr : w->owner;
  std::vector<HWND>* list = SiblingList(hwnd);
  if (!list || list->empty()) return nullptr;
  auto it = std::find(list->begin(), list->end(), hwnd);
  switch (cmd) {
    case GW_HWNDFIRST:
      return list->front();
    case GW_HWNDLAST:
      return list->back();
    case GW_HWNDNEXT:
      return (it == list->end() || it + 1 == list->end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV:
      return (it == list->end() || it == list->begin()) ? nullptr : *(it - 1);
    default:
      return nullptr;
  }
}

HWND GetTopWindow(HWND hwnd) { return GetWindow(hwnd ? hwnd : Desktop(), GW_CHILD); }

BOOL IsChild(HWND parent, HWND hwnd) {
  if (!Get(parent) || !Get(hwnd) || parent == hwnd) return FALSE;
  for (Window* w = Get(hwnd); w && w->parent; w = Get(w->parent))
    if (w->parent == parent) return TRUE;
  return FALSE;
}

HWND GetDlgItem(HWND dialog, int id) {
  Window* w = Get(dialog);
  if (!w) return nullptr;
  for (HWND c : w->children)
    if (Window* cw = Get(c); cw && cw->id == id) return c;
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = Get(hwnd);
  return (w && w->parent) ? static_cast<int>(w->id) : 0;
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SendMessageW(item, msg, wParam, lParam) : 0;
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
  Window* w = Get(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWL_STYLE:
      return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(w->exStyle);
    case GWLP_ID:
      return w->parent ? w->id : 0;
    case GWLP_USERDATA:
      return w->userData;
    case GWLP_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    default:
      if (index >= 0) {
        auto it = w->extra.find(index);
        return it == w->extra.end() ? 0 : it->second;
      }
      return 0;
  }
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  Window* w = Get(hwnd);
  if (!w || w->desktop) return 0;
  LONG_PTR old = GetWindowLongPtrW(hwnd, index);
  switch (index) {
    case GWL_STYLE:
      w->style = static_cast<DWORD>(value);
      break;
    case GWL_EXSTYLE:
      w->exStyle = static_cast<DWORD>(value);
      break;
    case GWLP_ID:
      if (w->parent) w->id = value;
      break;
    case GWLP_USERDATA:
      w->userData = value;
      break;
    case GWLP_HWNDPARENT:
      if (!w->parent) {
        HWND owner = reinterpret_cast<HWND>(value);
        w->owner = (owner && Get(owner) && !Contains(hwnd, owner)) ? RootOf(owner) : nullptr;
      }
      break;
    default:
      if (index < 0) return 0;
      w->extra[index] = value;
      break;
  }
  return old;
}

LONG GetWindowLongW(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrW(hwnd, index)); }
LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
  return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value));
}

// --- focus and activation ------------------------------------------------------

HWND SetFocus(HWND hwnd) {
  auto& s = S();
  HWND old = s.focus;
  if (!hwnd) {
    s.focus = nullptr;
    if (old && Get(old)) CallProc(old, WM_KILLFOCUS, 0, 0);
    return old;
  }
  Window* w = Get(hwnd);
  if (!w || w->desktop) return nullptr;
  HWND root = RootOf(hwnd);
  if (s.active != root) SetActiveWindow(root);
  if (!Get(hwnd)) return old;
  if (s.focus == hwnd) return old;
  HWND losing = s.focus;
  s.focus = hwnd;
  if (losing && Get(losing)) CallProc(losing, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (s.focus == hwnd && Get(hwnd)) CallProc(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(losing), 0);
  return old;
}

HWND GetFocus() { return S().focus; }

HWND SetCapture(HWND hwnd) {
  auto& s = S();
  HWND old = s.capture;
  if (!Get(hwnd)) return nullptr;
  s.capture = hwnd;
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
    hwnd = RootOf(hwnd);
  }
  if (old == hwnd) return old;
  s.active = hwnd;
  if (old && Get(old))
    CallProc(old, WM_ACTIVATE, MAKELONG(static_cast<int>(WA_INACTIVE), 0), reinterpret_cast<LPARAM>(hwnd));
  if (hwnd && s.active == hwnd && Get(hwnd))
    CallProc(hwnd, WM_ACTIVATE, MAKELONG(static_cast<int>(WA_ACTIVE), 0), reinterpret_cast<LPARAM>(old));
  if (!hwnd && s.focus) SetFocus(nullptr);
  return old;
}

HWND GetActiveWindow() { return S().active; }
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
  BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
  bool topLevel = w->parent == nullptr;
  HWND owner = w->owner;
  switch (cmd) {
    case SW_HIDE:
      SetVisible(hwnd, false);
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
  SetVisible(hwnd, true);
  bool activate = cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWMINNOACTIVE &&
                  cmd != SW_MINIMIZE;
  if (activate && topLevel && Get(hwnd)) SetActiveWindow(hwnd);
  return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) {
  Window* w = Get(hwnd);
  if (!w) return FALSE;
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
  if (static_cast<bool>(enable) == !wasDisabled) return wasDisabled;
  if (enable)
    w->style &= ~WS_DISABLED;
  else
    w->style |= WS_DISABLED;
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

// --- positions ---------------------------------------------------------------------

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Window* w = Get(hwnd);
  if (!w || w->desktop) return FALSE;
  WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
  if (flags & SWP_NOMOVE) {
    wp.x = w->rect.left;
    wp.y = w->rect.top;
  }
  if (flags & SWP_NOSIZE) {
    wp.cx = w->rect.right - w->rect.left;
    wp.cy = w->rect.bottom - w->rect.top;
  }
  if (!(flags & SWP_NOSENDCHANGING)) {
    CallProc(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    w = Get(hwnd);
    if (!w) return FALSE;
  }
  POINT oldOrigin = MoveOrigin(hwnd);
  SIZE oldClient = ClientSize(*w);
  RECT oldRect = w->rect;
  w->rect = {wp.x, wp.y, wp.x + std::max(wp.cx, 0), wp.y + std::max(wp.cy, 0)};

  if (!(wp.flags & SWP_NOZORDER)) {
    if (w->parent) {
      std::vector<HWND>& sib = Get(w->parent)->children;
      HWND after = wp.hwndInsertAfter;
      if (after == HWND_TOPMOST || after == HWND_NOTOPMOST) after = HWND_TOP;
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
  if (!(wp.flags & SWP_NOACTIVATE) && !w->parent && IsWindowVisible(hwnd)) SetActiveWindow(hwnd);

  if (!Get(hwnd)) return TRUE;
  CallProc(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  w = Get(hwnd);
  if (!w) return TRUE;
  POINT newOrigin = MoveOrigin(hwnd);
  SIZE newClient = ClientSize(*w);
  bool changed = oldRect.left != w->rect.left || oldRect.top != w->rect.top ||
                 oldRect.right != w->rect.right || oldRect.bottom != w->rect.bottom;
  if (changed && !(wp.flags & SWP_NOREDRAW)) {
    w->needsPaint = true;
    w->updateRect = {0, 0, newClient.cx, newClient.cy};
  }
  if (newOrigin.x != oldOrigin.x || newOrigin.y != oldOrigin.y)
    CallProc(hwnd, WM_MOVE, 0, MAKELPARAM(newOrigin.x, newOrigin.y));
  w = Get(hwnd);
  if (!w) return TRUE;
  if (newClient.cx != oldClient.cx || newClient.cy != oldClient.cy) {
    WPARAM kind = (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    CallProc(hwnd, WM_SIZE, kind, MAKELPARAM(newClient.cx, newClient.cy));
  }
  return TRUE;
}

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
  if ((from && !Get(from)) || (to && !Get(to))) return 0;
  POINT a = from ? ClientOrigin(from) : POINT{0, 0};
  POINT b = to ? ClientOrigin(to) : POINT{0, 0};
  int dx = a.x - b.x;
  int dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return MAKELONG(dx, dy);
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD exStyle) {
  if (!rect) return FALSE;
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

// --- painting -------------------------------------------------------------------

namespace {
void MarkInvalid(HWND h, const RECT* rect) {
  Window* w = Get(h);
  if (!w || w->desktop) return;
  SIZE cs = ClientSize(*w);
  RECT whole{0, 0, cs.cx, cs.cy};
  RECT r = whole;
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
  const std::vector<HWND> tops = S().topLevel;
  for (HWND t : tops) CollectTree(t, windows);
  int painted = 0;
  for (HWND h : windows) {
    Window* w = Get(h);
    if (!w || !w->needsPaint || !IsWindowVisible(h)) continue;
    CallProc(h, WM_PAINT, 0, 0);
    ++painted;
  }
  return painted;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL) {
  if (!hwnd) {
    std::vector<HWND> tops = S().topLevel;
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
    const RECT* r = (i == 0 && !IsDesktop(hwnd)) ? rect : nullptr;
    if (flags & RDW_INVALIDATE) MarkInvalid(targets[i], r);
    if (flags & RDW_VALIDATE) MarkValid(targets[i], r);
  }
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
    for (HWND t : targets) PaintNow(t);
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
  Window* w = Get(hwnd);
  if (!w) return FALSE;
  if (rect) *rect = w->needsPaint ? w->updateRect : RECT{0, 0, 0, 0};
  return w->needsPaint ? TRUE : FALSE;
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
  S().cursorPos = {std::clamp(x, 0, win::kScreenWidth - 1), std::clamp(y, 0, win::kScreenHeight - 1)};
  return TRUE;
}
