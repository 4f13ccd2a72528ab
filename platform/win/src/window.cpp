// The window list: handles, creation and destruction, enumeration, texts,
// relations between windows and their window longs.
#include <algorithm>

#include "controls_internal.h"
#include "win/gdi.h"
#include "win/codepage.h"
#include "win/textcase.h"
#include "win/timer.h"
#include "window_internal.h"

namespace win::wnd {

// Built on the first call, then shared by every function here. Each built-in class is registered
// under its case-folded name, with an atom taken from `nextAtom` in array order.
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
      // The key is folded so that the class lookup in CreateWindowObject ignores case, e.g.
      // "button" finds the BUTTON entry.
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

// Each call adds 0x10 to the counter before using it, so consecutive handles differ by 0x10. The
// counter only grows here.
HWND NewHandle() {
  auto& s = S();
  s.nextHandle += 0x10;
  return ToHandle(s.nextHandle);
}

// The desktop is made lazily and goes into the window map but not into `topLevel`. Its `desktop`
// flag makes most functions refuse it.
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

// Returns the vector this window sits in: its parent's `children`, or `topLevel` for a window with
// no parent. Returns null for the desktop, an unknown handle, or a parent that is gone.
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

// Follows parent links only, not owners. A top-level window, or a handle that is not a window,
// comes back unchanged.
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
  // The order is pre-order: for P with children A (which holds B) and C, the list is P, A, B, C.
  // DestroyWindow sends WM_DESTROY in this order and WM_NCDESTROY in reverse.
  Window* w = Get(h);
  if (!w) return;
  out.push_back(h);
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) CollectTree(c, out);
}

// True when `ancestor` is `h` itself or lies on its parent chain. If `h` is not a window, the loop
// never runs and the result is false. SetParent and SetWindowLongPtrW use this to refuse cycles.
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
  // Holding a copy of the shared pointer keeps the callable alive if the handler destroys the
  // window or replaces its procedure mid-call.
  std::shared_ptr<win::WindowProc> proc = w->proc;  // survives the window
  if (!proc || !*proc) return DefWindowProcW(h, msg, wp, lp);
  return (*proc)(h, msg, wp, lp);
}

// Needs `maxCount` of at least 1, because `maxCount - 1` is taken as a size. Example: "BUTTON"
// with `maxCount` 4 copies "BUT" and writes 3.
void CopyText(const std::wstring& text, wchar_t* buffer, int maxCount, int* written) {
  int n = static_cast<int>(std::min<std::size_t>(text.size(), static_cast<std::size_t>(maxCount - 1)));
  std::copy_n(text.data(), n, buffer);
  buffer[n] = L'\0';
  *written = n;
}

}  // namespace win::wnd

using namespace win::wnd;

namespace win {

HWND CreateWindowObject(const WindowSpec& spec) {
  auto& s = S();
  // Makes sure the desktop handle exists, so that IsDesktop can recognise it in `spec.parent`.
  Desktop();
  bool child = (spec.style & WS_CHILD) != 0;
  HWND parent = spec.parent;
  // A desktop parent counts as none. A WS_CHILD window given the desktop therefore fails the next
  // check.
  if (IsDesktop(parent)) parent = nullptr;
  if (child && !Get(parent)) return nullptr;
  if (!child && parent && !Get(parent)) return nullptr;

  auto w = std::make_unique<Window>();
  w->className = spec.className;
  w->text = spec.text;
  w->style = spec.style;
  w->exStyle = spec.exStyle;
  w->rect = spec.rect;
  // A reversed rectangle is clamped to zero width or height, so `cx` and `cy` below are never
  // negative.
  if (w->rect.right < w->rect.left) w->rect.right = w->rect.left;
  if (w->rect.bottom < w->rect.top) w->rect.bottom = w->rect.top;
  if (child) {
    w->parent = parent;
    w->id = spec.id;
  } else {
    // A top-level window created with a parent is owned by that parent's root, not by the parent
    // itself.
    w->owner = parent ? RootOf(parent) : nullptr;
  }
  if (spec.proc) w->proc = std::make_shared<WindowProc>(spec.proc);
  if (auto wc = s.classes.find(win::FoldCase(spec.className)); wc != s.classes.end())
    w->background = wc->second.background;

  HWND h = NewHandle();
  // The window is in the map and its sibling list before WM_CREATE, so the procedure can already
  // query and change it.
  s.windows[HandleValue(h)] = std::move(w);
  if (child)
    Get(parent)->children.push_back(h);
  else
    s.topLevel.push_back(h);

  Window* made = Get(h);
  CREATESTRUCTW cs{};
  cs.lpCreateParams = spec.createParam;
  // As in Win32, a child's id travels in `hMenu`.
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
  // A result of -1 from WM_CREATE tears the window down, and the caller gets null.
  if (CallProc(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  // The procedure may have destroyed the window during WM_CREATE without returning -1, hence the
  // recheck.
  return Get(h) ? h : nullptr;
}

// Returns the previous callable, empty if there was none. An empty `proc` stores null, so later
// messages go to DefWindowProcW.
WindowProc SetWindowProc(HWND hwnd, WindowProc proc) {
  Window* w = Get(hwnd);
  if (!w || w->desktop) return {};
  WindowProc old = w->proc ? *w->proc : WindowProc{};
  w->proc = proc ? std::make_shared<WindowProc>(std::move(proc)) : nullptr;
  return old;
}

void DestroyAllWindows() {
  auto& s = S();
  // A copy is walked because each DestroyWindow erases from `topLevel`. The newest windows go
  // first. Windows already removed as owned windows of an earlier one are skipped by the Get
  // check.
  std::vector<HWND> tops = s.topLevel;
  for (auto it = tops.rbegin(); it != tops.rend(); ++it)
    if (Get(*it)) DestroyWindow(*it);
  s.queue.clear();
  s.focus = nullptr;
  s.active = nullptr;
  s.capture = nullptr;
}

}  // namespace win

BOOL IsWindow(HWND hwnd) { return Get(hwnd) ? TRUE : FALSE; }

BOOL DestroyWindow(HWND hwnd) {
  auto& s = S();
  Window* w = Get(hwnd);
  // `destroying` makes any nested call for a window already being torn down return FALSE, for
  // example one made from its WM_DESTROY handler.
  if (!w || w->desktop || w->destroying) return FALSE;

  // Owned windows go first.
  std::vector<HWND> owned;
  for (HWND t : s.topLevel)
    if (Window* tw = Get(t); tw && tw->owner == hwnd) owned.push_back(t);
  // This recurses, and each owned window in turn destroys its own owned windows first.
  for (HWND o : owned) DestroyWindow(o);

  // The pointer is fetched again because a handler in the nested destroys may have destroyed this
  // window too.
  w = Get(hwnd);
  if (!w || w->destroying) return FALSE;
  std::vector<HWND> tree;
  CollectTree(hwnd, tree);
  for (HWND h : tree)
    if (Window* t = Get(h)) t->destroying = true;

  // Only a top-level window has an owner to hand activation back to.
  HWND owner = w->parent ? nullptr : w->owner;
  if (IsWindowVisible(hwnd)) {
    w->style &= ~WS_VISIBLE;
  }
  HandOffActivation(hwnd, owner);

  // Parents get WM_DESTROY before their children. The reverse pass then kills timers and sends
  // WM_NCDESTROY deepest-listed first.
  for (HWND h : tree) CallProc(h, WM_DESTROY, 0, 0);
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    win::KillWindowTimers(*it);
    CallProc(*it, WM_NCDESTROY, 0, 0);
  }
  // Only the root of the tree is unlinked from a sibling list. The descendants disappear with
  // their map entries.
  if (auto* siblings = SiblingList(hwnd)) EraseFrom(*siblings, hwnd);
  for (HWND h : tree) s.windows.erase(HandleValue(h));
  // Global focus, activation and capture are cleared if they named any erased window.
  if (s.focus && !Get(s.focus)) s.focus = nullptr;
  if (s.active && !Get(s.active)) s.active = nullptr;
  if (s.capture && !Get(s.capture)) s.capture = nullptr;
  return TRUE;
}

// --- enumeration and lookup ------------------------------------------------

BOOL EnumWindows(WNDENUMPROC proc, LPARAM param) {
  if (!proc) return FALSE;
  // Works on a snapshot, so the callback may create or destroy windows. Windows destroyed during
  // the walk are skipped, and a FALSE from the callback stops it with FALSE.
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
  // Index 0 is the parent itself and is skipped, so every descendant at every depth is visited in
  // pre-order.
  for (std::size_t i = 1; i < tree.size(); ++i)
    if (Get(tree[i]) && !proc(tree[i], param)) return FALSE;
  return TRUE;
}

// Searches only the direct children, or the top-level list. If `childAfter` is not in that list,
// nothing matches. Class names are compared case-folded, while texts must match exactly.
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
  // Whatever the handler returns is clamped to 0 to `maxCount - 1`, and the terminator is written
  // again there.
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
  // A null text is sent as an empty string.
  return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : L"")) ? TRUE : FALSE;
}

namespace {
std::wstring TextOf(HWND hwnd) {
  // One extra slot leaves room for the terminator that GetWindowTextW always writes. The string is
  // then cut to the count actually copied.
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
  // Each wide character is converted on its own, and the loop stops at the first one that would
  // overflow. With `maxCount` 4 and text "A" plus two double-byte characters: 1 + 2 = 3 bytes fit,
  // the next would make 5, so 3 is returned.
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
  // The length is the CP949 byte count of the whole text, not its character count.
  return static_cast<int>(win::WideToCp949Lossy(TextOf(hwnd)).size());
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  bool ok = true;
  std::wstring wide = win::Cp949ToWide(text ? text : "", &ok);
  // Input that is not valid CP949 is refused before any message is sent.
  if (!ok) return FALSE;
  return SetWindowTextW(hwnd, wide.c_str());
}

int GetClassNameW(HWND hwnd, LPWSTR buffer, int maxCount) {
  Window* w = Get(hwnd);
  if (!w || !buffer || maxCount <= 0) return 0;
  int n = 0;
  // The stored name is read directly, with no message to the window.
  CopyText(w->className, buffer, maxCount, &n);
  return n;
}

// --- relations ------------------------------------------------------------------

HWND GetParent(HWND hwnd) {
  Window* w = Get(hwnd);
  if (!w) return nullptr;
  // A child gives its parent, a popup gives its owner, and any other top-level window gives null.
  if (w->parent) return w->parent;
  if (w->style & WS_POPUP) return w->owner;
  return nullptr;
}

HWND SetParent(HWND child, HWND newParent) {
  auto& s = S();
  Window* w = Get(child);
  if (!w || w->desktop) return nullptr;
  if (IsDesktop(newParent)) newParent = nullptr;
  // A window cannot become a child of itself or of one of its descendants.
  if (newParent && (!Get(newParent) || Contains(child, newParent))) return nullptr;
  // The previous parent is reported as the desktop for a window that had none.
  HWND old = w->parent ? w->parent : Desktop();
  if (auto* siblings = SiblingList(child)) EraseFrom(*siblings, child);
  w->parent = newParent;
  if (newParent) {
    // Gaining a parent drops any owner. Moving to the top level keeps the old owner. Either way
    // the window joins the end of its new sibling list, and its style is left as it was.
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
      // Alternates between owner and root. The guard stops an ownership cycle after 1000 hops.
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
    // The desktop's first child is the first top-level window.
    if (w->desktop) return S().topLevel.empty() ? nullptr : S().topLevel.front();
    return w->children.empty() ? nullptr : w->children.front();
  }
  // Only a top-level window reports an owner.
  if (cmd == GW_OWNER) return w->parent ? nullptr : w->owner;
  // Sibling commands use list order. The desktop has no sibling list, so they give null for it.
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

// A null handle means the desktop.
HWND GetTopWindow(HWND hwnd) { return GetWindow(hwnd ? hwnd : Desktop(), GW_CHILD); }

BOOL IsChild(HWND parent, HWND hwnd) {
  if (!Get(parent) || !Get(hwnd) || parent == hwnd) return FALSE;
  // Walks parent links only, so an owned window is never a child of its owner.
  for (Window* w = Get(hwnd); w && w->parent; w = Get(w->parent))
    if (w->parent == parent) return TRUE;
  return FALSE;
}

HWND GetDlgItem(HWND dialog, int id) {
  Window* w = Get(dialog);
  if (!w) return nullptr;
  // Looks only at direct children and takes the first one in list order with the matching id.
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
      // Going through LONG sign-extends styles whose high bit is set.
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
      // Non-negative indexes address per-window extra values. An index never set reads 0.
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
  // The old value is read before the switch so it can be returned for every index.
  LONG_PTR old = GetWindowLongPtrW(hwnd, index);
  switch (index) {
    case GWL_STYLE:
      w->style = static_cast<DWORD>(value);
      break;
    case GWL_EXSTYLE:
      w->exStyle = static_cast<DWORD>(value);
      break;
    case GWLP_ID:
      // Ids are kept only for child windows. For a top-level window the call is ignored, but the
      // old value is still returned.
      if (w->parent) w->id = value;
      break;
    case GWLP_USERDATA:
      w->userData = value;
      break;
    case GWLP_HWNDPARENT:
      if (!w->parent) {
        HWND owner = reinterpret_cast<HWND>(value);
        // Setting the owner of a top-level window stores the root of `value`. It clears the owner
        // when `value` is null, not a window, or would form a cycle. For a child the call changes
        // nothing.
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

// These 32-bit forms truncate the pointer-sized value both ways.
LONG GetWindowLongW(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrW(hwnd, index)); }
LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
  return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value));
}

