// Pictures of windows: how a person (and a test) sees a dialog here.
//
// RenderWindow paints a window and everything in it into a new picture of
// the window's size:
// 1. The non-client area, drawn by the renderer from the window's styles in
//    the classic look: WS_THICKFRAME (4 pixels) or WS_DLGFRAME /
//    WS_EX_DLGMODALFRAME (3 pixels) as a raised frame, WS_BORDER alone as a
//    one-pixel line; with WS_CAPTION the caption bar (blue gradient when
//    the window is the active window, grey otherwise; WS_EX_TOOLWINDOW a
//    small one) with the window text in bold, cut with "..." when it does
//    not fit, and the close box of WS_SYSMENU, with minimise and maximise
//    boxes when WS_MINIMIZEBOX or WS_MAXIMIZEBOX ask for them; then
//    WS_EX_CLIENTEDGE (sunken, 2 pixels), WS_EX_STATICEDGE (1 pixel) and the
//    scroll bars of WS_VSCROLL / WS_HSCROLL: arrows, track and a thumb
//    placed by the window's scroll values (win/scrollbar.h; greyed arrows
//    and no thumb when there is nothing to scroll, or when the window is
//    disabled). WM_NCPAINT is not sent.
// 2. The client area: WM_ERASEBKGND with a DC whose origin is the client's
//    top-left corner, clipped to the client area (DefWindowProcW fills it
//    with the class background brush), then WM_PAINT (wParam 0). While it
//    runs, BeginPaint and GetDC of that window answer DCs on the picture with
//    the same origin and clip (GetWindowDC: the window's corner).
// 3. Every child whose WS_VISIBLE style is set, bottom of the Z order first
//    (the last one created), the same way (non-client area, erase, paint),
//    each clipped to its own rectangle and to its parent's client area, and
//    then its own children.
// Windows that are hidden themselves are drawn anyway when asked for by
// handle (a dialog can be pictured before it is shown); hidden children
// are not. The window's state is not changed by rendering, except that the
// painted windows are validated as by an ordinary paint.
//
// Controls that draw for themselves do it in WM_PAINT through BeginPaint;
// a parent's WM_CTLCOLOR* answer is theirs to ask for (DefWindowProcW gives
// the system colours). WM_PRINTCLIENT is not sent by the renderer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "win/types.h"

namespace win {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top row first
  // The colour at (x, y) as a COLORREF (0x00BBGGRR); 0xFFFFFFFF outside.
  DWORD At(int x, int y) const;
  bool empty() const { return width == 0 || height == 0; }
};

// The picture of a window (empty when hwnd is not a window or has no area).
Picture RenderWindow(HWND hwnd);
// Writes a picture as a PNG file (a temporary file renamed into place, so
// the file is whole or not there). False with the reason on failure.
bool WritePng(const Picture& picture, const std::string& path, std::string* error = nullptr);
// RenderWindow, then WritePng.
bool RenderWindowToPng(HWND hwnd, const std::string& path, std::string* error = nullptr);

}  // namespace win
