// What the framework's sources share.
#pragma once
#include "frame/wnd.h"

namespace frame {
void PushMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp);
void PopMessage();
bool ReturnsDirectly(UINT msg);
}  // namespace frame

// Access to CWnd's private state for the framework's sources.
struct CWndAccess {
  // The window is gone (WM_NCDESTROY): detaches the object, then
  // PostNcDestroy (which may delete it).
  static void Gone(CWnd* w, HWND h);
};
