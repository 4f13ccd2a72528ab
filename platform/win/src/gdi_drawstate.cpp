// DrawStateW: texts, icons and bitmaps drawn normal, embossed (disabled),
// in one colour or dithered.
#include <algorithm>
#include <cwchar>
#include <string>

#include "gdi_internal.h"

namespace {

// Draws the thing as it is at (x, y) in the DC.
void DrawItem(HDC dc, LPARAM data, WPARAM wData, int x, int y, int cx, int cy, UINT type,
              UINT flags) {
  switch (type) {
    case DST_TEXT:
    case DST_PREFIXTEXT: {
      auto* text = reinterpret_cast<LPCWSTR>(data);
      if (!text) return;
      // A nonzero wData is the character count; zero measures the string with wcslen, so the text
      // must then be null-terminated.
      int n = wData ? static_cast<int>(wData) : static_cast<int>(std::wcslen(text));
      RECT r{x, y, x + cx, y + cy};
      UINT format = DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP;
      // DST_TEXT shows '&' as it is, while DST_PREFIXTEXT lets DrawTextW turn "&F" into an
      // underlined F.
      if (type == DST_TEXT) format |= DT_NOPREFIX;
      if (flags & DSS_HIDEPREFIX) format |= DT_HIDEPREFIX;
      if (flags & DSS_PREFIXONLY) format |= DT_PREFIXONLY;
      // Transparent mode lets text drawn into DrawStateW's white mask leave the background
      // untouched. The caller's mode is restored afterwards.
      int oldMode = SetBkMode(dc, TRANSPARENT);
      DrawTextW(dc, text, n, &r, format);
      SetBkMode(dc, oldMode);
      return;
    }
    case DST_ICON:
      DrawIconEx(dc, x, y, reinterpret_cast<HICON>(data), cx, cy, 0, nullptr, DI_NORMAL);
      return;
    case DST_BITMAP: {
      // The bitmap's top-left cx by cy pixels are copied unscaled through a temporary memory DC.
      // The old object is selected back before DeleteDC.
      HDC mem = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(mem, reinterpret_cast<HBITMAP>(data));
      BitBlt(dc, x, y, cx, cy, mem, 0, 0, SRCCOPY);
      SelectObject(mem, old);
      DeleteDC(mem);
      return;
    }
    default:
      return;
  }
}

// The size of the thing when cx or cy is 0.
SIZE NaturalSize(HDC dc, LPARAM data, WPARAM wData, UINT type) {
  // {0, 0} comes back for a null text, a failed lookup or an unknown type, and DrawStateW then
  // returns TRUE without drawing.
  SIZE s{0, 0};
  switch (type) {
    case DST_TEXT:
    case DST_PREFIXTEXT: {
      auto* text = reinterpret_cast<LPCWSTR>(data);
      if (!text) break;
      int n = wData ? static_cast<int>(wData) : static_cast<int>(std::wcslen(text));
      RECT r{0, 0, 0, 0};
      // With DT_CALCRECT and an empty rectangle, right and bottom come back as the text's width
      // and height.
      DrawTextW(dc, text, n, &r,
                DT_CALCRECT | DT_SINGLELINE | (type == DST_TEXT ? DT_NOPREFIX : 0));
      s = {r.right, r.bottom};
      break;
    }
    case DST_ICON: {
      ICONINFO info{};
      if (GetIconInfo(reinterpret_cast<HICON>(data), &info)) {
        BITMAP bm{};
        GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
        // Without a colour bitmap the mask holds two masks stacked, so its height is halved; for
        // example, a 32x64 mask gives a 32x32 icon.
        s = {bm.bmWidth, info.hbmColor ? bm.bmHeight : bm.bmHeight / 2};
        // GetIconInfo hands back bitmaps that the caller must delete.
        DeleteObject(info.hbmMask);
        if (info.hbmColor) DeleteObject(info.hbmColor);
      }
      break;
    }
    case DST_BITMAP: {
      BITMAP bm{};
      if (GetObjectW(reinterpret_cast<HBITMAP>(data), sizeof bm, &bm)) s = {bm.bmWidth, bm.bmHeight};
      break;
    }
    default:
      break;
  }
  return s;
}

}  // namespace

BOOL DrawStateW(HDC dc, HBRUSH brush, DRAWSTATEPROC proc, LPARAM data, WPARAM wData, int x, int y,
                int cx, int cy, UINT flags) {
  if (!win::gdi::AsDc(dc)) return FALSE;
  // The low four bits give the DST_ type, and the remaining bits are DSS_ flags.
  UINT type = flags & 0x000F;
  // The callback does all the drawing: it gets no x or y, and no size is measured for it.
  if (type == DST_COMPLEX) return proc ? proc(dc, data, wData, cx, cy) : FALSE;
  // Only a zero side is replaced; for example, cx 0 and cy 20 for 50x16 text gives 50x20.
  if (cx == 0 || cy == 0) {
    SIZE s = NaturalSize(dc, data, wData, type);
    if (cx == 0) cx = s.cx;
    if (cy == 0) cy = s.cy;
  }
  if (cx <= 0 || cy <= 0) return TRUE;
  // With DSS_RIGHT, x is the right edge: x 100 and cx 40 start drawing at 60.
  if (flags & DSS_RIGHT) x -= cx;
  UINT state = flags & (DSS_DISABLED | DSS_MONO | DSS_UNION);
  if (state == DSS_NORMAL) {
    DrawItem(dc, data, wData, x, y, cx, cy, type, flags);
    return TRUE;
  }
  // Draw the thing black on white into a mask, then paint its black pixels
  // in the state's colours.
  HDC screen = GetDC(nullptr);
  // The bitmap is made from the screen DC, not from mem, so it has colour depth rather than the
  // memory DC's monochrome default.
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, cx, cy);
  ReleaseDC(nullptr, screen);
  if (!bmp) {
    DeleteDC(mem);
    return FALSE;
  }
  HGDIOBJ oldBmp = SelectObject(mem, bmp);
  // The target's font is used so that the mask's text has the same metrics.
  HGDIOBJ oldFont = SelectObject(mem, GetCurrentObject(dc, OBJ_FONT));
  RECT all{0, 0, cx, cy};
  FillSolidRect(mem, &all, RGB(255, 255, 255));
  SetTextColor(mem, RGB(0, 0, 0));
  DrawItem(mem, data, wData, 0, 0, cx, cy, type, flags);
  auto paint = [&](int dx, int dy, COLORREF color, bool dither) {
    for (int j = 0; j < cy; ++j)
      for (int i = 0; i < cx; ++i) {
        COLORREF c = GetPixel(mem, i, j);
        if (c == CLR_INVALID) continue;
        // The weights sum to 100, so lum runs from 0 to 25500, and below 12800 counts as ink. For
        // example, grey 127 is ink and 128 is background.
        int lum = GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11;
        if (lum >= 128 * 100) continue;  // background
        // This skips pixels where i+j is odd, which gives a checkerboard.
        if (dither && ((i + j) % 2)) continue;
        SetPixelV(dc, x + i + dx, y + j + dy, color);
      }
  };
  // The highlight goes down one pixel right and down, then the shadow is painted over it, so only
  // the lower-right edge stays light: an embossed look.
  if (state & DSS_DISABLED) {
    paint(1, 1, GetSysColor(COLOR_BTNHIGHLIGHT), false);
    paint(0, 0, GetSysColor(COLOR_BTNSHADOW), false);
  } else if (state & DSS_MONO) {
    win::gdi::Brush* b = win::gdi::BrushOf(brush);
    // The brush may be a system colour index + 1. With no valid brush, the colour is black.
    COLORREF c = b ? win::gdi::BrushColor(*win::gdi::AsDc(dc), *b) : RGB(0, 0, 0);
    paint(0, 0, c, false);
  } else {  // DSS_UNION
    DrawItem(dc, data, wData, x, y, cx, cy, type, flags);
    paint(0, 0, GetSysColor(COLOR_HIGHLIGHT), true);
  }
  // The old font and bitmap are restored before deleting, so bmp is no longer selected when it is
  // deleted.
  SelectObject(mem, oldFont);
  SelectObject(mem, oldBmp);
  DeleteObject(bmp);
  DeleteDC(mem);
  return TRUE;
}
