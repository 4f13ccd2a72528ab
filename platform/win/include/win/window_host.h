// What the stand-in adds to the windows of win/window.h: windows made with
// a function object as their procedure, delivery of the posted messages
// for a host program's loop, the clean-up tests and the host's shut-down
// use, and the size of the stand-in's one screen.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "win/window.h"

namespace win {

// A window procedure as a function object, so that a host or a framework can
// bind its own object to a window.
using WindowProc = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// Everything needed to make a window. For a child (WS_CHILD in style) the
// rectangle is in the parent's client coordinates and `parent` is required;
// otherwise the window is top-level, the rectangle is in screen coordinates
// and `parent` is its owner (may be null). Without a procedure the window
// runs DefWindowProcW.
struct WindowSpec {
  std::wstring className;
  std::wstring text;
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rect{0, 0, 0, 0};
  HWND parent = nullptr;
  int id = 0;
  WindowProc proc;
  void* createParam = nullptr;  // lpCreateParams of WM_CREATE
};

// Creates the window and sends it WM_CREATE (a procedure answering -1 makes
// the creation fail: the window is destroyed and null is returned). Also
// fails (null) for a child without a valid parent.
HWND CreateWindowObject(const WindowSpec& spec);

// Replaces the procedure of a window and answers the one it had (a framework
// subclasses a window this way). An empty function restores DefWindowProcW.
WindowProc SetWindowProc(HWND hwnd, WindowProc proc);

// The procedure of a registered class (null for an unknown class).
WNDPROC ClassProc(std::wstring_view className);

// Delivers every message that was posted to a window before the call
// (messages posted while they run wait for the next call; messages posted
// to no window stay for PeekMessageW). Answers how many were delivered.
// An exception from a window procedure leaves the call; the messages not
// delivered yet stay first in the queue.
int PumpMessages();
// Number of posted messages waiting for delivery.
std::size_t PendingMessageCount();
// What a desktop does when a message queue goes idle: every visible window
// due a paint (newly shown, moved or sized, invalidated) gets WM_PAINT once,
// top-level windows in creation order, each before its children. Answers
// how many were painted. An exception from a window procedure leaves the
// call; the windows not painted yet stay due.
int PaintDueWindows();

// Destroys every window and drops every posted message; the focus and active
// window are cleared. For tests and for the host program's shut-down.
void DestroyAllWindows();

// The fixed screen of the stand-in and its work area (the screen less a
// task bar along the bottom edge).
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
constexpr int kTaskBarHeight = 40;

}  // namespace win
