// The ticker control: its strip, timer, mouse and painting.
#include "drawplugin/ticker.h"

#include <algorithm>
#include <string>
#include <vector>

#include "cad/ads.h"
#include "drawplugin/tickermarkup.h"
#include "engine/drawsettings.h"
#include "settings/weblink.h"
#include "win/controlchar.h"
#include "win/controls.h"
#include "win/module.h"
#include "win/resources.h"
#include "win/shell.h"
#include "win/timer.h"
#include "win/usertext.h"

namespace {

// The control's own timer id. OnTimer hands any other id to Default.
constexpr UINT_PTR kTickerTimer = 1;
constexpr int kStep = 2;  // pixels per tick
// The widest strip a bitmap can hold; text beyond it is cut off.
constexpr int kMaxStripWidth = 16384;

// The height goes into the font's height field as given. A null result is replaced by
// DEFAULT_GUI_FONT wherever the font is selected.
HFONT SegmentFont(const TickerSegment& segment) {
  return CreateFontW(segment.height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                     segment.face.c_str());
}

// The link as it may be shown: control characters become '?'.
std::wstring Printable(const std::wstring& text) {
  std::wstring out = text;
  for (wchar_t& c : out) {
    if (win::IsControlCharacter(c)) c = L'?';
  }
  return out;
}

// The drag cursor "IDC_DRAG": a white double arrow with a black outline,
// 32 x 32 pixels with alpha, its hot spot in the middle.
std::vector<BYTE> DragCursorBmp() {
  constexpr int kSize = 32;
  const auto inside = [](int x, int y) {
    // The shaft covers x 10..21 with |dy| <= 1.5, which is rows 14..17. Each arrowhead widens by
    // 6/7 per column from its tip at x 3 or x 28, reaching a half height of 6 where it meets the
    // shaft.
    const double dy = y - 15.5;
    if (x >= 10 && x <= 21) return dy >= -1.5 && dy <= 1.5;
    if (x >= 3 && x < 10) return dy * dy <= ((x - 3) * 6.0 / 7.0) * ((x - 3) * 6.0 / 7.0);
    if (x > 21 && x <= 28) return dy * dy <= ((28 - x) * 6.0 / 7.0) * ((28 - x) * 6.0 / 7.0);
    return false;
  };
  const auto put32 = [](std::vector<BYTE>& b, std::size_t at, DWORD v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<BYTE>(v >> (8 * i));
  };
  // The file holds a 14-byte file header, a 40-byte info header, then 32 bpp pixels, which is why
  // the pixel offset is 54.
  const std::size_t pixelBytes = kSize * kSize * 4;
  std::vector<BYTE> bmp(14 + 40 + pixelBytes, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(bmp, 2, static_cast<DWORD>(bmp.size()));
  put32(bmp, 10, 54);
  put32(bmp, 14, 40);
  put32(bmp, 18, kSize);
  put32(bmp, 22, kSize);  // bottom-up rows
  bmp[26] = 1;
  bmp[28] = 32;
  put32(bmp, 34, static_cast<DWORD>(pixelBytes));
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // A pixel outside the arrow but with any of its 3 x 3 neighbours inside becomes opaque
      // black, which forms the outline. Every other outside pixel is fully transparent.
      bool edge = false;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) edge = edge || inside(x + dx, y + dy);
      }
      const DWORD pixel = inside(x, y) ? 0xFFFFFFFF : edge ? 0xFF000000 : 0;
      // Rows are stored bottom-up, so y 0 lands in the last stored row, at 54 + (31 * 32 + x) * 4.
      put32(bmp, 54 + ((kSize - 1 - y) * kSize + x) * 4, pixel);
    }
  }
  return bmp;
}

// Built during static initialisation. OnLButtonDown later loads the cursor by the same name from
// kTickerResources.Module().
const win::ResourceRegistration kTickerResources(&kTickerResources, [] {
  win::ModuleResources resources;
  resources.cursors[L"IDC_DRAG"] = win::CursorResource{DragCursorBmp(), 16, 16};
  return resources;
}());

}  // namespace

// The timer is killed before the GDI objects go, so no tick can draw with a deleted strip.
CTicker::~CTicker() {
  Stop();
  DeleteStrip();
  DeletePicture();
}

// The old bitmap is selected back before the DC is deleted, so the strip bitmap is no longer
// selected when it is deleted. The handles are nulled, which lets SetTickerText and the destructor
// both call this.
void CTicker::DeleteStrip() {
  if (textDC) {
    SelectObject(textDC, textOldBitmap);
    DeleteDC(textDC);
  }
  if (textBitmap) DeleteObject(textBitmap);
  textDC = nullptr;
  textBitmap = nullptr;
  textOldBitmap = nullptr;
}

void CTicker::DeletePicture() {
  if (pictureDC) {
    SelectObject(pictureDC, pictureOldBitmap);
    DeleteDC(pictureDC);
  }
  if (pictureBitmap) DeleteObject(pictureBitmap);
  pictureDC = nullptr;
  pictureBitmap = nullptr;
  pictureOldBitmap = nullptr;
}

// The link is replaced only when the mark-up has a non-empty URL tag, so an earlier link survives
// text without one. With no segments, the strip stays deleted and nothing is drawn.
void CTicker::SetTickerText(const std::wstring& text) {
  DeleteStrip();
  markup = text;
  textWidth = 0;
  textHeight = 0;
  const TickerMarkup parsed = ParseTickerMarkup(text);
  if (!parsed.link.empty()) link = parsed.link;
  if (parsed.segments.empty()) return;

  HDC client = ::GetDC(m_hWnd);
  HDC dc = CreateCompatibleDC(client);
  // Each segment in its own font: the strip is as wide as all of them and
  // as high as the highest.
  std::vector<HFONT> fonts;
  std::vector<int> widths;
  HGDIOBJ oldFont = nullptr;
  for (const TickerSegment& segment : parsed.segments) {
    HFONT font = SegmentFont(segment);
    fonts.push_back(font);
    HGDIOBJ previous =
        SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
    // Keeps the DC's original font from the first selection, so it can be put back before the
    // created fonts are deleted.
    if (!oldFont) oldFont = previous;
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, segment.text.c_str(), static_cast<int>(segment.text.size()), &size);
    widths.push_back(size.cx);
    // Widths add up but stop at kMaxStripWidth: segments 10000 and 9000 wide give 16384.
    textWidth = std::min(textWidth + static_cast<int>(size.cx), kMaxStripWidth);
    textHeight = std::max(textHeight, static_cast<int>(size.cy));
  }

  textBitmap = textWidth > 0 && textHeight > 0
                   ? CreateCompatibleBitmap(client, textWidth, textHeight)
                   : nullptr;
  if (textBitmap) {
    textOldBitmap = SelectObject(dc, textBitmap);
    PatBlt(dc, 0, 0, textWidth, textHeight, BLACKNESS);
    SetBkMode(dc, TRANSPARENT);
    int x = 0;
    // Drawing stops once x reaches the capped width. textWidth then becomes the drawn width, which
    // is the same capped sum.
    for (std::size_t i = 0; i < parsed.segments.size() && x < textWidth; ++i) {
      const TickerSegment& segment = parsed.segments[i];
      SelectObject(dc, fonts[i] ? static_cast<HGDIOBJ>(fonts[i]) : GetStockObject(DEFAULT_GUI_FONT));
      SetTextColor(dc, segment.colour);
      RECT rect{x, 0, textWidth, textHeight};
      DrawTextW(dc, segment.text.c_str(), static_cast<int>(segment.text.size()), &rect,
                DT_SINGLELINE | DT_VCENTER);
      x = std::min(x + widths[i], kMaxStripWidth);
    }
    textWidth = x;
  }
  if (oldFont) SelectObject(dc, oldFont);
  for (HFONT font : fonts) {
    if (font) DeleteObject(font);
  }
  // On success the memory DC is kept as textDC, holding the strip bitmap. On failure it is deleted
  // and the sizes are zeroed.
  if (textBitmap) {
    textDC = dc;
  } else {
    DeleteDC(dc);
    textWidth = 0;
    textHeight = 0;
  }
  ::ReleaseDC(m_hWnd, client);
}

// Only the first start sets pos to the client width, so the text enters from the right edge. Later
// starts resume where the text was. Returns SetTimer's value.
UINT_PTR CTicker::Start() {
  if (firstStart) {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    pos = client.right;
    firstStart = false;
  }
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
  Stop();
  timerOn = true;
  return ::SetTimer(m_hWnd, kTickerTimer, static_cast<UINT>(interval), nullptr);
}

// Checking m_hWnd lets the destructor call this after the window is gone.
void CTicker::Stop() {
  if (timerOn && m_hWnd) ::KillTimer(m_hWnd, kTickerTimer);
  timerOn = false;
}

BOOL CTicker::DestroyWindow() {
  Stop();
  return CStatic::DestroyWindow();
}

// With double-click links the text uses the full height. Otherwise it uses the top half, and the
// picture sits below it. For example, height 60 and textHeight 20 give a band 30 high with the
// strip 5 from the top.
CTicker::Band CTicker::TextBand() const {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  const int bandHeight = linkOnDoubleClick ? client.bottom : client.bottom / 2;
  return Band{client.right, bandHeight, (bandHeight - textHeight) / 2};
}

// The picture is centred horizontally and within the lower half. With height 60 and a picture 20
// high, its top is 30 + 5 = 35.
RECT CTicker::PictureRect() const {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  const int w = client.right;
  const int h = client.bottom;
  const int left = (w - pictureWidth) / 2;
  const int top = h / 2 + (h / 2 - pictureHeight) / 2;
  return RECT{left, top, left + pictureWidth, top + pictureHeight};
}

// A non-negative pos places the strip's start at x = pos. A negative pos copies from strip column
// -pos at x 0, so pos -50 shows the text from its 50th column.
void CTicker::DrawTextStrip(HDC dc) {
  if (!textDC) return;
  const Band band = TextBand();
  if (pos >= 0) {
    BitBlt(dc, pos, band.top, band.width - pos, band.height, textDC, 0, 0, SRCCOPY);
  } else {
    BitBlt(dc, 0, band.top, band.width, band.height, textDC, -pos, 0, SRCCOPY);
  }
}

// The band is blacked out first so pixels left from the previous position disappear.
void CTicker::RedrawBand() {
  HDC dc = ::GetDC(m_hWnd);
  if (!dc) return;
  const Band band = TextBand();
  PatBlt(dc, 0, band.top, band.width, textHeight, BLACKNESS);
  DrawTextStrip(dc);
  ::ReleaseDC(m_hWnd, dc);
}

// Only links that IsOpenableLink accepts go to the shell. Other links are printed to the command
// line with their control characters replaced.
void CTicker::OpenLink() {
  if (IsOpenableLink(link)) {
    ShellExecuteW(nullptr, L"open", link.c_str(), nullptr, nullptr, SW_SHOW);
    return;
  }
  const std::wstring shown = Printable(link);
  acutPrintf(L"\n%s", win::Text(win::UserText::kLinkNotOpened, {shown}).c_str());
}

BEGIN_MESSAGE_MAP(CTicker, CStatic)
  ON_WM_ERASEBKGND()
  ON_WM_TIMER()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_PAINT()
  ON_WM_RBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

LRESULT CTicker::Default() {
  const MSG* msg = GetCurrentMessage();
  return msg ? DefWindowProc(msg->message, msg->wParam, msg->lParam) : 0;
}

// A static control needs SS_NOTIFY to report clicks.
void CTicker::PreSubclassWindow() { ModifyStyle(0, SS_NOTIFY); }

// Once the text has fully left one side it restarts at the other. For example, with textWidth 200,
// moving leftwards, pos -202 jumps to the band width.
void CTicker::OnTimer(UINT_PTR id) {
  if (id != kTickerTimer) {
    Default();
    return;
  }
  const int width = TextBand().width;
  if (leftwards) {
    pos -= kStep;
    if (pos < -textWidth) pos = width;
  } else {
    pos += kStep;
    if (pos > width) pos = -textWidth;
  }
  RedrawBand();
}

// A press on the strip starts a drag: the mouse is captured, and grabOffset keeps the grabbed
// point under the cursor. The timer stops until the button is released. In single-click mode, a
// press on the picture opens the link.
void CTicker::OnLButtonDown(UINT, CPoint point) {
  const Band band = TextBand();
  const RECT text{pos, band.top, pos + textWidth, band.height};
  if (::PtInRect(&text, point)) {
    dragging = true;
    ::SetCapture(m_hWnd);
    downX = point.x;
    grabOffset = point.x - pos;
    HCURSOR drag = ::LoadCursorW(kTickerResources.Module(), L"IDC_DRAG");
    if (::GetCursor() != drag) ::SetCursor(drag);
    ::KillTimer(m_hWnd, kTickerTimer);
    timerOn = false;
  }
  if (!linkOnDoubleClick && !link.empty()) {
    const RECT picture = PictureRect();
    if (::PtInRect(&picture, point)) OpenLink();
  }
  Default();
}

void CTicker::OnMouseMove(UINT, CPoint point) {
  if (dragging) {
    HDC dc = ::GetDC(m_hWnd);
    const Band band = TextBand();
    ::PatBlt(dc, 0, band.top, band.width, textHeight, BLACKNESS);
    // The strip moves with the cursor at the offset recorded when the drag began.
    pos = point.x - grabOffset;
    DrawTextStrip(dc);
    ::ReleaseDC(m_hWnd, dc);
  }
  Default();
}

// Releasing at or left of the press point makes the text run leftwards, otherwise rightwards. pos
// is kept at or inside the right edge before the timer restarts.
void CTicker::OnLButtonUp(UINT, CPoint point) {
  if (dragging) {
    const int width = TextBand().width;
    if (pos > width) pos = width;
    leftwards = point.x <= downX ? 1 : 0;
    ::ReleaseCapture();
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    dragging = false;
    timerOn = true;
    ::SetTimer(m_hWnd, kTickerTimer, static_cast<UINT>(interval), nullptr);
  }
  Default();
}

// A right click toggles scrolling on and off.
void CTicker::OnRButtonDown(UINT, CPoint) {
  if (timerOn) {
    ::KillTimer(m_hWnd, kTickerTimer);
    timerOn = false;
  } else {
    ::SetTimer(m_hWnd, kTickerTimer, static_cast<UINT>(interval), nullptr);
    timerOn = true;
  }
  Default();
}

void CTicker::OnLButtonDblClk(UINT, CPoint) {
  if (linkOnDoubleClick && !link.empty()) OpenLink();
  Default();
}

// The whole client area is painted black, matching the strip's black background.
BOOL CTicker::OnEraseBkgnd(HDC dc) {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  ::PatBlt(dc, 0, 0, client.right, client.bottom, BLACKNESS);
  return static_cast<BOOL>(Default());
}

void CTicker::OnPaint() {
  PAINTSTRUCT ps{};
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  if (!dc) return;
  if (!linkOnDoubleClick && pictureDC) {
    const RECT picture = PictureRect();
    ::BitBlt(dc, picture.left, picture.top, pictureWidth, pictureHeight, pictureDC, 0, 0, SRCCOPY);
  }
  // The strip at its place, so that a repainted ticker shows its text
  // before the next tick.
  DrawTextStrip(dc);
  ::EndPaint(m_hWnd, &ps);
}

void CTicker::OnDestroy() {
  Stop();
  Default();
}
