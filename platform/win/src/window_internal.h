// The window list's inner state, shared by the sources of the window
// manager: window (handles, creation, destruction, enumeration, texts,
// relations), window_classes, window_queue (posted messages and painting),
// window_focus (focus, activation, visibility, the cursor) and
// window_geometry (frames, positions, coordinates). Not a public header.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "win/window_host.h"

namespace win::wnd {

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

// The one window list of the process, with the built-in classes.
State& S();
HWND ToHandle(std::uintptr_t v);
std::uintptr_t HandleValue(HWND h);
Window* Get(HWND h);
HWND NewHandle();
HWND Desktop();
bool IsDesktop(HWND h);

struct Insets {
  int left, top, right, bottom;
};
// The frame, caption and scroll bars around the client area.
Insets FrameInsets(const Window& w);
// Screen position of the client area's top-left corner.
POINT ClientOrigin(HWND h);
// Screen position of the window's top-left corner.
POINT WindowOrigin(HWND h);
SIZE ClientSize(const Window& w);
// The client origin in the coordinates WM_MOVE reports: the parent's client
// coordinates for a child, the screen for a top-level window.
POINT MoveOrigin(HWND h);

// The list the window is in among its siblings (Z order); null for the
// desktop.
std::vector<HWND>* SiblingList(HWND h);
void EraseFrom(std::vector<HWND>& v, HWND h);
HWND RootOf(HWND h);
// Pre-order list of a window and its descendants (Z order among siblings).
void CollectTree(HWND h, std::vector<HWND>& out);
bool Contains(HWND ancestor, HWND h);
LRESULT CallProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
void CopyText(const std::wstring& text, wchar_t* buffer, int maxCount, int* written);

// Shows or hides the window itself (WM_SHOWWINDOW); a window shown is due a
// paint of its whole client area.
void SetVisible(HWND h, bool visible);
// After the active window or the focus went away: activate the owner of a
// hidden or destroyed top-level window when it can take it.
void HandOffActivation(HWND leaving, HWND owner);

}  // namespace win::wnd
