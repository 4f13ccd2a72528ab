// Window classes: the registered classes, their procedures and background
// brushes, and windows made by class name or atom.
#include "win/textcase.h"
#include "window_internal.h"

using namespace win::wnd;

namespace win {

// The lookup uses the case-folded name, which is the same key RegisterClassW stores under, so
// "Button" and "BUTTON" find one class. An unknown name gives a null procedure.
WNDPROC ClassProc(std::wstring_view className) {
  auto& classes = S().classes;
  auto it = classes.find(win::FoldCase(className));
  return it == classes.end() ? nullptr : it->second.proc;
}

}  // namespace win

// --- classes and creation ---------------------------------------------------

ATOM RegisterClassW(const WNDCLASSW* wc) {
  // A null descriptor, a null name or an empty name registers nothing and returns 0.
  if (!wc || !wc->lpszClassName || !*wc->lpszClassName) return 0;
  auto& s = S();
  std::wstring key = win::FoldCase(wc->lpszClassName);
  // Registering a name again, even with different case, fails with 0 and leaves the first class as
  // it was.
  if (s.classes.count(key)) return 0;
  WindowClass c;
  c.name = wc->lpszClassName;
  c.proc = wc->lpfnWndProc;
  // Atoms come from State::nextAtom in increasing order, and unregistering a class does not give
  // its atom back.
  c.atom = s.nextAtom++;
  c.background = wc->hbrBackground;
  s.classes[key] = c;
  return c.atom;
}

ULONG_PTR GetClassLongPtrW(HWND hwnd, int index) {
  Window* w = Get(hwnd);
  // Only the background-brush index is served. Any other index, or an unknown handle, reads as 0.
  if (!w || index != GCLP_HBRBACKGROUND) return 0;
  return reinterpret_cast<ULONG_PTR>(w->background);
}

ULONG_PTR SetClassLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  Window* w = Get(hwnd);
  if (!w || index != GCLP_HBRBACKGROUND) return 0;
  auto old = reinterpret_cast<ULONG_PTR>(w->background);
  auto* brush = reinterpret_cast<void*>(value);
  auto& s = S();
  // The brush is stored on the class and on each existing window of that class (names compared
  // case-folded), because every Window keeps its own background field for WM_ERASEBKGND.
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
  // A className value below 0x10000 is an atom carried in the pointer and is matched by scanning
  // all classes. Anything else is a string, looked up case-folded.
  if (reinterpret_cast<std::uintptr_t>(className) < 0x10000) {
    ATOM atom = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(className));
    for (auto& [k, c] : s.classes)
      if (c.atom == atom) wc = &c;
  } else {
    auto it = s.classes.find(win::FoldCase(className));
    if (it != s.classes.end()) wc = &it->second;
  }
  if (!wc) return nullptr;

  // Only x is tested for CW_USEDEFAULT, but y is overwritten too, so the window lands at (100,
  // 100) whatever y was.
  if (x == CW_USEDEFAULT) {
    x = 100;
    y = 100;
  }
  // Likewise, only width is tested, and the size becomes 800 by 600.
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
  // For a child, the menu argument carries the control id, so (HMENU)7 gives id 7. Top-level
  // windows get id 0.
  spec.id = (style & WS_CHILD) ? static_cast<int>(reinterpret_cast<std::intptr_t>(menu)) : 0;
  if (wc->proc) spec.proc = wc->proc;
  spec.createParam = param;
  return win::CreateWindowObject(spec);
}

