// What the control tests share: a plain parent window for the controls.
#pragma once
#include <cstdint>
#include <utility>

#include "win/window_host.h"

namespace controls_test {

// A visible pop-up of 600 x 400 pixels at the screen's corner, without a
// frame (its client area is its whole picture), answering with `proc`.
inline HWND MakeParent(win::WindowProc proc) {
  win::DestroyAllWindows();
  win::WindowSpec p;
  p.className = L"Parent";
  p.style = WS_POPUP | WS_VISIBLE;
  p.rect = {0, 0, 600, 400};
  p.proc = std::move(proc);
  return win::CreateWindowObject(p);
}

// A visible child control at (10, 10) of the parent.
inline HWND MakeControl(HWND parent, const wchar_t* cls, DWORD style, int id, int width, int height) {
  return CreateWindowExW(0, cls, L"", WS_CHILD | WS_VISIBLE | style, 10, 10, width, height, parent,
                         reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
}

}  // namespace controls_test
