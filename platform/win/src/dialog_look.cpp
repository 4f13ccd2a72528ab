// How a dialog looks and measures: its template's font and the base units
// that font gives, the images of bitmap and icon statics, its background,
// and its picture as a PNG file.
#include <algorithm>

#include "controls_internal.h"
#include "dialog_internal.h"
#include "win/codepage.h"
#include "win/controls.h"
#include "win/dialog_driver.h"
#include "win/gdi.h"
#include "win/render.h"
#include "win/resources.h"
#include "win/textcase.h"

namespace win::detail {

// Converts points to pixels at 96 dpi and negates the result so the font is matched by character
// height: 8 points, which is also the default when fontPoints is 0 or less, gives MulDiv(8, 96,
// 72) = 11 and lfHeight = -11. An empty face falls back to MS Shell Dlg. A longer face is cut to
// LF_FACESIZE - 1 characters so the zeroed LOGFONT keeps its terminator.
LPARAM MakeDialogFont(const DialogTemplate& t) {
  LOGFONTW lf{};
  lf.lfHeight = -MulDiv(t.fontPoints > 0 ? t.fontPoints : 8, 96, 72);
  lf.lfWeight = t.fontWeight;
  lf.lfItalic = t.fontItalic ? 1 : 0;
  std::wstring face = t.fontFace.empty() ? L"MS Shell Dlg" : t.fontFace;
  face.resize(std::min<std::size_t>(face.size(), LF_FACESIZE - 1));
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  return reinterpret_cast<LPARAM>(CreateFontIndirectW(&lf));
}

void DeleteDialogFont(LPARAM font) {
  if (font) DeleteObject(reinterpret_cast<HGDIOBJ>(font));
}

// Measures all 52 Latin letters. s.cx / 26 is the width of two average letters, and (+1) / 2
// rounds half up: an extent of 338 gives 13, then 7. The DC's previous font is selected back
// before returning. Zero results fall back to 6 by 13.
SIZE DialogBaseUnitsOf(LPARAM font) {
  HDC dc = MeasureDc();
  HGDIOBJ f = font ? reinterpret_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT);
  HGDIOBJ old = SelectObject(dc, f);
  static const wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE s{0, 0};
  GetTextExtentPoint32W(dc, kLetters, 52, &s);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  SIZE base{(s.cx / 26 + 1) / 2, tm.tmHeight};
  if (base.cx <= 0) base.cx = 6;
  if (base.cy <= 0) base.cy = 13;
  return base;
}

void LoadItemImage(HINSTANCE module, HWND control, const DialogItem& item) {
  // Only STATIC controls of type SS_BITMAP or SS_ICON with non-empty text get an image. The text
  // is read by ResourceKey as a numeric id or a name, and name lives in a local so that ref stays
  // valid through the load calls.
  if (item.text.empty()) return;
  if (!win::EqualNoCase(item.className, L"STATIC")) return;
  DWORD type = item.style & SS_TYPEMASK;
  if (type != SS_BITMAP && type != SS_ICON) return;
  ResourceKey key(item.text);
  std::wstring name = key.Text();
  LPCWSTR ref = key.IsId() ? MAKEINTRESOURCEW(static_cast<UINT_PTR>(key.Id())) : name.c_str();
  RECT r;
  GetWindowRect(control, &r);
  POINT at{r.left, r.top};
  ScreenToClient(GetParent(control), &at);
  int cx = 0, cy = 0;
  // Bitmaps report their own size, while icons are taken as 32 by 32. If the load fails, the
  // control is left as it was.
  if (type == SS_BITMAP) {
    HBITMAP bmp = LoadBitmapW(module, ref);
    if (!bmp) return;
    SendMessageW(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bmp));
    BITMAP bm{};
    GetObjectW(bmp, sizeof bm, &bm);
    cx = bm.bmWidth;
    cy = bm.bmHeight;
  } else {
    HICON icon = LoadIconW(module, ref);
    if (!icon) return;
    SendMessageW(control, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    cx = cy = 32;
  }
  // The control takes the image's size unless it centres the image.
  if (!(item.style & (SS_CENTERIMAGE | SS_REALSIZEIMAGE)) || (item.style & SS_REALSIZEIMAGE))
    SetWindowPos(control, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The default colours are set before WM_CTLCOLORDLG, so a handler that returns a brush sees them
// in the DC. A zero reply falls back to the button-face brush. Returns 1 once the client area is
// filled, or 0 when no DC was given.
LRESULT EraseDialog(HWND dialog, WPARAM dcParam) {
  auto dc = reinterpret_cast<HDC>(dcParam);
  if (!dc) return 0;
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  LRESULT r = SendMessageW(dialog, WM_CTLCOLORDLG, dcParam, reinterpret_cast<LPARAM>(dialog));
  HBRUSH brush = r ? reinterpret_cast<HBRUSH>(r) : GetSysColorBrush(COLOR_BTNFACE);
  RECT rc;
  GetClientRect(dialog, &rc);
  FillRect(dc, &rc, brush);
  return 1;
}

}  // namespace win::detail

namespace win {
bool SnapshotDialog(HWND dialog, const std::string& path, std::wstring* error) {
  std::string why;
  if (RenderWindowToPng(dialog, path, &why)) return true;
  if (error) *error = Utf8ToWide(why);
  return false;
}
}  // namespace win
