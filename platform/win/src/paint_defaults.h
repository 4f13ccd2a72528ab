// What DefWindowProcW does for background erasing and control colours
// (render.cpp), kept apart so the window code needs no drawing headers.
#pragma once
#include "win/types.h"

struct WinDcTag;

namespace win {
// Fills the window's client area in the DC with the brush (a brush or a
// system colour index + 1); answers 1 when it erased, 0 without a brush.
LRESULT EraseWithBrush(HWND hwnd, WinDcTag* dc, void* brush);
// The default answer to a WM_CTLCOLOR* message.
LRESULT DefaultControlColor(UINT msg, WinDcTag* dc);
}  // namespace win
