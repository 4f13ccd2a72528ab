// The window messages between the drawing plug-in and the command window.
// Both plug-ins include this header, so the constants agree.
//
//   WM_CMDWINDOW_QUERYCODE   wParam kCmdWindowQueryWParam (not looked at),
//                            lParam MAKELPARAM(kCmdWindowGuardLow, kCmdWindowGuardHigh);
//                            answer: the command file header's code when both
//                            halves of lParam are the guard values, else 0.
//   WM_CMDWINDOW_SHOWOPTIONS wParam 0 (not looked at), low word of lParam:
//                            kShowDrawOptions  -> 1 after OK, 0 after Cancel;
//                            kShowLayerOptions -> the layer dialog's result;
//                            anything else     -> 0.
#pragma once
#include "win/messages.h"

constexpr UINT WM_CMDWINDOW_QUERYCODE = WM_USER + 1001;
constexpr UINT WM_CMDWINDOW_SHOWOPTIONS = WM_USER + 1002;

constexpr WPARAM kCmdWindowQueryWParam = 0x5157;
constexpr WORD kCmdWindowGuardLow = 0x5044;
constexpr WORD kCmdWindowGuardHigh = 0x5648;

constexpr int kShowDrawOptions = 1;
constexpr int kShowLayerOptions = 2;

inline LPARAM CmdWindowQueryLParam() { return MAKELPARAM(kCmdWindowGuardLow, kCmdWindowGuardHigh); }
// The answering side's check of a code query.
inline bool IsCmdWindowQueryGuarded(LPARAM lParam) {
  return LOWORD(static_cast<UINT_PTR>(lParam)) == kCmdWindowGuardLow &&
         HIWORD(static_cast<UINT_PTR>(lParam)) == kCmdWindowGuardHigh;
}
