// The "STATIC" class: text (left, centred, right), frames and rectangles,
// etched lines, bitmaps and icons; with SS_NOTIFY it reports clicks.
#include "controls_internal.h"

namespace win::detail {
namespace {

// Per-window state kept in statics. The font and the two image handles are held as the LPARAM
// values they were passed in, and each is 0 until set.
struct Static {
  LPARAM font = 0;
  LPARAM bitmap = 0;
  LPARAM icon = 0;
};
ControlState<Static> statics;

void Redraw(HWND h) { InvalidateRect(h, nullptr, TRUE); }

}  // namespace

// Reads one image slot. IMAGE_ICON reads the icon slot and every other type reads the bitmap slot.
// A window with no state gives 0.
LPARAM StaticImage(HWND h, WPARAM type) {
  Static* s = statics.Find(h);
  if (!s) return 0;
  return type == IMAGE_ICON ? s->icon : s->bitmap;
}

LRESULT StaticProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCDESTROY:
      // The entry is dropped here, so no state outlives the window.
      statics.Drop(h);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_SETFONT:
      statics.Of(h).font = static_cast<LPARAM>(wp);
      if (lp) Redraw(h);
      return 0;
    case WM_GETFONT:
      return statics.Of(h).font;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcW(h, msg, wp, lp);
      Redraw(h);
      return r;
    }
    case STM_SETIMAGE: {
      Static& s = statics.Of(h);
      // IMAGE_ICON and IMAGE_CURSOR share the icon slot. Any other type returns 0 and leaves both
      // slots as they were.
      LPARAM& slot = wp == IMAGE_BITMAP ? s.bitmap : s.icon;
      if (wp != IMAGE_BITMAP && wp != IMAGE_ICON && wp != IMAGE_CURSOR) return 0;
      LPARAM old = slot;
      slot = lp;
      Redraw(h);
      return old;
    }
    case STM_GETIMAGE:
      return StaticImage(h, wp);
    case STM_SETICON: {
      Static& s = statics.Of(h);
      LPARAM old = s.icon;
      s.icon = static_cast<LPARAM>(wp);
      Redraw(h);
      return old;
    }
    case STM_GETICON:
      return StaticImage(h, IMAGE_ICON);
    case WM_ENABLE:
      Redraw(h);
      // wp is nonzero when the window becomes enabled, which selects STN_ENABLE.
      if (StyleOf(h) & SS_NOTIFY) NotifyParent(h, wp ? STN_ENABLE : STN_DISABLE);
      return 0;
    case WM_LBUTTONDOWN:
      // Handled without DefWindowProcW. The click is reported on button-up instead.
      return 0;
    case WM_LBUTTONUP:
      if ((StyleOf(h) & SS_NOTIFY) && IsWindowEnabled(h)) NotifyParent(h, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if ((StyleOf(h) & SS_NOTIFY) && IsWindowEnabled(h)) NotifyParent(h, STN_DBLCLK);
      return 0;
    case WM_PAINT:
      PaintStatic(h);
      return 0;
    default:
      return DefWindowProcW(h, msg, wp, lp);
  }
}

}  // namespace win::detail
