// Rendering windows into pictures, and the painting defaults of
// DefWindowProcW.
#include "win/render.h"

#include <algorithm>
#include <cstring>

#include "gdi_internal.h"
#include "paint_defaults.h"
#include "win/scrollbar.h"
#include "win/whole_file.h"
#include "win/window.h"

namespace win {
namespace {

using gdi::PaintTarget;

constexpr DWORD kStaticEdge = 0x00020000;  // WS_EX_STATICEDGE

// Clips two rectangles to their overlap; when they do not overlap, the result is pinned to zero
// width or height at its left or top instead of being inverted, e.g. {0,0,10,10} with {20,0,30,10}
// gives left 20 and right 20.
RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

// Sets a window's picture target for the time it paints and puts back what
// was there (a picture taken while another is being painted), also when a
// window procedure throws.
class TargetScope {
 public:
  TargetScope(HWND h, const PaintTarget& t) : hwnd_(h) {
    // Keeps a copy of the target already set for the window, if any, so the destructor can restore
    // it; with none, the destructor clears the window's target.
    if (const PaintTarget* before = gdi::FindPaintTarget(h)) {
      had_ = true;
      before_ = *before;
    }
    gdi::SetPaintTarget(h, &t);
  }
  ~TargetScope() { gdi::SetPaintTarget(hwnd_, had_ ? &before_ : nullptr); }
  TargetScope(const TargetScope&) = delete;
  TargetScope& operator=(const TargetScope&) = delete;

 private:
  HWND hwnd_;
  bool had_ = false;
  PaintTarget before_;
};

// A DC handle freed at the end of a scope.
class WindowDcScope {
 public:
  // `whole` chooses GetWindowDC, which includes the non-client area, over GetDC, which covers only
  // the client area; the destructor releases the DC against the same window.
  explicit WindowDcScope(HWND h, bool whole) : hwnd_(h), dc_(whole ? GetWindowDC(h) : GetDC(h)) {}
  ~WindowDcScope() { ReleaseDC(hwnd_, dc_); }
  WindowDcScope(const WindowDcScope&) = delete;
  WindowDcScope& operator=(const WindowDcScope&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND hwnd_;
  HDC dc_;
};

// One bold caption font per size, made on first use and kept in a static until the process ends;
// tool windows get the smaller one. A negative lfHeight asks GDI for the character height in
// logical units.
HFONT CaptionFont(bool small) {
  static HFONT fonts[2] = {};
  HFONT& f = fonts[small ? 1 : 0];
  if (!f) {
    LOGFONTW lf{};
    lf.lfHeight = small ? -11 : -12;
    lf.lfWeight = FW_BOLD;
    std::wcscpy(lf.lfFaceName, L"MS Shell Dlg");
    f = CreateFontIndirectW(&lf);
  }
  return f;
}

void Fill(HDC dc, RECT r, COLORREF c) { FillSolidRect(dc, &r, c); }

// The caption bar: gradient, text, buttons.
void PaintCaption(HWND hwnd, HDC dc, RECT bar, DWORD style, DWORD exStyle) {
  // Whether the window is active decides both the gradient colours and, further down, the caption
  // text colour.
  bool active = GetActiveWindow() == hwnd;
  COLORREF from = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
  COLORREF to = GetSysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
  // w is at least 1, so the division below never divides by zero when the bar is empty.
  int w = std::max<LONG>(1, bar.right - bar.left);
  for (int x = bar.left; x < bar.right; ++x) {
    // t runs from 0 at the left column toward 1 at the right, and each channel is mixed linearly
    // and rounded; e.g. with a width of 100 and red going from 0 to 200, column 50 gives 0 + 200 ×
    // 0.5 + 0.5, which rounds down to 100.
    double t = static_cast<double>(x - bar.left) / w;
    auto mix = [&](int a, int b) { return static_cast<int>(a + (b - a) * t + 0.5); };
    COLORREF c = RGB(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)),
                     mix(GetBValue(from), GetBValue(to)));
    // The gradient is drawn as one fill per one-pixel column, so the cost grows with the width of
    // the bar.
    Fill(dc, RECT{x, bar.top, x + 1, bar.bottom}, c);
  }
  bool tool = (exStyle & WS_EX_TOOLWINDOW) != 0;
  int barH = bar.bottom - bar.top;
  // `right` tracks the left edge of the buttons laid out so far and moves leftward with each one;
  // the title text stops two pixels short of it.
  int right = bar.right - 2;
  if (style & WS_SYSMENU) {
    // Buttons are centred vertically, at least 4 pixels tall, and two pixels wider than tall
    // except on tool windows; e.g. an 18-pixel bar gives bh 12, bw 14, and a top three pixels
    // below the bar's top.
    int bh = std::max(4, barH - 6), bw = tool ? bh : bh + 2;
    int top = bar.top + (barH - bh) / 2;
    RECT close{right - bw, top, right, top + bh};
    DrawFrameControl(dc, &close, DFC_CAPTION, DFCS_CAPTIONCLOSE);
    right = close.left - 2;
    // Maximize and minimize are both drawn when either style bit is set, and the one whose bit is
    // missing is drawn inactive; tool windows never get them.
    if (!tool && (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))) {
      RECT max{right - bw, top, right, top + bh};
      DrawFrameControl(dc, &max, DFC_CAPTION,
                       (IsZoomed(hwnd) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX) |
                           ((style & WS_MAXIMIZEBOX) ? 0 : DFCS_INACTIVE));
      RECT min{max.left - bw, top, max.left, top + bh};
      DrawFrameControl(dc, &min, DFC_CAPTION,
                       DFCS_CAPTIONMIN | ((style & WS_MINIMIZEBOX) ? 0 : DFCS_INACTIVE));
      right = min.left - 2;
    }
  }
  // The buffer holds the length plus a terminator and is then trimmed to the count GetWindowTextW
  // actually copied, so an empty title skips the text drawing.
  int len = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<std::size_t>(len) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), len + 1)));
  if (text.empty()) return;
  // The previous font is put back at the end; the background mode and text colour stay as set
  // here.
  HGDIOBJ old = SelectObject(dc, CaptionFont(tool));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  RECT tr{bar.left + 4, bar.top, right - 2, bar.bottom};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &tr,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  SelectObject(dc, old);
}

// The classic scroll bar track: a checker of the 3D face and highlight.
void FillTrack(HDC dc, const RECT& r) {
  static const WORD rows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  HBITMAP checker = CreateBitmap(8, 8, 1, 1, rows);
  // A monochrome pattern brush takes its two colours from the DC's text and background colours,
  // which is why both are set around FillRect and restored afterwards.
  HBRUSH brush = CreatePatternBrush(checker);
  COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_BTNFACE));
  COLORREF oldBk = SetBkColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
  FillRect(dc, &r, brush);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBk);
  // The brush and the bitmap are made and deleted on every call.
  DeleteObject(brush);
  DeleteObject(checker);
}

// Arrows at both ends, the track, and the thumb where the window's scroll
// values (win/scrollbar.h) put it.
void PaintScrollBar(HWND hwnd, HDC dc, RECT r, bool vertical) {
  // thick is the bar's cross size; each arrow box is a square of that size, clipped so it never
  // reaches past the opposite end of the bar.
  int thick = vertical ? r.right - r.left : r.bottom - r.top;
  int length = vertical ? r.bottom - r.top : r.right - r.left;
  RECT a = r, b = r;
  if (vertical) {
    a.bottom = std::min(r.bottom, r.top + thick);
    b.top = std::max(r.top, r.bottom - thick);
  } else {
    a.right = std::min(r.right, r.left + thick);
    b.left = std::max(r.left, r.right - thick);
  }
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(hwnd, vertical ? SB_VERT : SB_HORZ, &si);
  // The range is computed in 64 bits so that nMax − nMin + 1 cannot overflow int; e.g. 0..100
  // gives 101.
  long long range = static_cast<long long>(si.nMax) - si.nMin + 1;
  // A disabled window's bars are greyed and show no thumb.
  bool scrolls = si.nMax > si.nMin && static_cast<long long>(si.nPage) < range && IsWindowEnabled(hwnd);
  // The bar scrolls only when the range has more than one value, the page does not cover all of
  // it, and the window is enabled; otherwise both arrows are drawn inactive.
  UINT inactive = scrolls ? 0 : DFCS_INACTIVE;
  DrawFrameControl(dc, &a, DFC_SCROLL, (vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | inactive);
  DrawFrameControl(dc, &b, DFC_SCROLL, (vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | inactive);
  // The track is whatever lies between the two arrow squares; a bar too short to have one shows
  // only its arrows.
  int track = length - 2 * thick;
  if (track <= 0) return;
  RECT t = r;
  if (vertical) {
    t.top = a.bottom;
    t.bottom = b.top;
  } else {
    t.left = a.right;
    t.right = b.left;
  }
  FillTrack(dc, t);
  // With nothing to scroll, the track is still drawn, but no thumb.
  if (!scrolls) return;
  // The thumb's length is the page's share of the track, or the bar's thickness when no page is
  // set, then kept between 8 pixels (or the whole track if that is shorter) and the track length;
  // e.g. a track of 100 with page 10 and range 101 gives 1000 / 101 = 9.
  int thumb = si.nPage ? static_cast<int>(track * static_cast<long long>(si.nPage) / range) : thick;
  thumb = std::clamp(thumb, std::min(8, track), track);
  // The thumb travels over range − page positions, with the page taken as at least 1; e.g. for
  // 0..100 with page 10 the span is 91, and pos 91 gives offset (100 − 9) × 91 / 91 = 91, so the
  // thumb ends exactly at the end of the track.
  long long span = range - std::max<long long>(si.nPage, 1);
  int offset = span > 0 ? static_cast<int>((track - thumb) * (static_cast<long long>(si.nPos) - si.nMin) / span) : 0;
  RECT th = t;
  if (vertical) {
    th.top = t.top + offset;
    th.bottom = th.top + thumb;
  } else {
    th.left = t.left + offset;
    th.right = th.left + thumb;
  }
  DrawEdge(dc, &th, EDGE_RAISED, BF_RECT | BF_MIDDLE);
}

// The non-client area of a window whose corner is at (0, 0) of the DC.
void PaintNonClient(HWND hwnd, HDC dc, const RECT& window, const RECT& client) {
  // Only the difference between `window` and `client` is used, so the caller may pass screen
  // coordinates; everything is drawn from (0, 0) inward, with `r` shrinking past each border in
  // turn.
  DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  DWORD exStyle = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE));
  RECT r{0, 0, window.right - window.left, window.bottom - window.top};
  // For sizable frames a raised edge is drawn first (BF_ADJUST moves `r` inside it), then
  // one-pixel rings of button face until the frame width from the system metrics is filled; the
  // two pixels subtracted are the width of the edge.
  if (style & WS_THICKFRAME) {
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    for (int i = 0; i < GetSystemMetrics(SM_CXFRAME) - 2; ++i) {
      FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
      InflateRect(&r, -1, -1);
    }
  } else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    for (int i = 0; i < GetSystemMetrics(SM_CXDLGFRAME) - 2; ++i) {
      FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
      InflateRect(&r, -1, -1);
    }
  } else if (style & WS_BORDER) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&r, -1, -1);
  }
  // WS_CAPTION is made of two bits, border and dialog frame, and both must be set for a caption to
  // be drawn.
  if ((style & WS_CAPTION) == WS_CAPTION) {
    int h = GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    // The bar is one pixel shorter than the caption height, and that last row is filled with
    // button face as a separator before `r` moves below the caption.
    RECT bar{r.left, r.top, r.right, r.top + h - 1};
    PaintCaption(hwnd, dc, bar, style, exStyle);
    Fill(dc, RECT{r.left, bar.bottom, r.right, bar.bottom + 1}, GetSysColor(COLOR_BTNFACE));
    r.top += h;
  }
  // The client edge or static edge is drawn inside both the frame and the caption.
  if (exStyle & WS_EX_CLIENTEDGE)
    DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  else if (exStyle & kStaticEdge)
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  // Scroll bars lie between the client area and the edges.
  RECT c{client.left - window.left, client.top - window.top, client.right - window.left,
         client.bottom - window.top};
  bool v = (style & WS_VSCROLL) != 0, hz = (style & WS_HSCROLL) != 0;
  // The bars run from the client area to the inside of the borders: the vertical one on the right,
  // spanning the client height, and the horizontal one below, spanning the client width.
  if (v) PaintScrollBar(hwnd, dc, RECT{c.right, c.top, r.right, c.bottom}, true);
  if (hz) PaintScrollBar(hwnd, dc, RECT{c.left, c.bottom, c.right, r.bottom}, false);
  // When both bars are shown, the square where they would meet is filled with button face.
  if (v && hz) Fill(dc, RECT{c.right, c.bottom, r.right, r.bottom}, GetSysColor(COLOR_BTNFACE));
}

// Paints a window and its visible children; `clip` limits it (picture
// coordinates), `corner` is the picture's corner in screen coordinates.
void PaintTree(HWND hwnd, cairo_surface_t* surface, POINT corner, const RECT& clip) {
  // The window and client rectangles are taken in screen coordinates first, then shifted by
  // `corner` into picture coordinates.
  RECT wr;
  GetWindowRect(hwnd, &wr);
  RECT cr;
  GetClientRect(hwnd, &cr);
  POINT co{0, 0};
  ClientToScreen(hwnd, &co);
  RECT window{wr.left - corner.x, wr.top - corner.y, wr.right - corner.x, wr.bottom - corner.y};
  // The client rectangle's size comes from GetClientRect, and its top-left corner from
  // ClientToScreen of (0, 0).
  RECT client{co.x - corner.x, co.y - corner.y, co.x - corner.x + cr.right,
              co.y - corner.y + cr.bottom};
  PaintTarget t;
  t.surface = surface;
  t.windowOrigin = {window.left, window.top};
  // Both bounds are clipped to `clip`, which is how a child is kept inside its parent's client
  // area.
  t.windowBounds = Intersect(window, clip);
  t.clientOrigin = {client.left, client.top};
  t.clientBounds = Intersect(client, clip);
  // A window wholly outside the clip is skipped, and all its children with it.
  if (t.windowBounds.right <= t.windowBounds.left || t.windowBounds.bottom <= t.windowBounds.top)
    return;
  {
    // The target stays installed through non-client painting, erasing and WM_PAINT, and is
    // restored when this block ends, also when a window procedure throws.
    TargetScope scope(hwnd, t);
    {
      WindowDcScope whole(hwnd, true);
      RECT screenWindow = wr, screenClient{co.x, co.y, co.x + cr.right, co.y + cr.bottom};
      // The screen rectangles can be passed here because PaintNonClient uses only their
      // difference.
      PaintNonClient(hwnd, whole.get(), screenWindow, screenClient);
    }
    // Client painting runs only when some part of the client area lies inside the clip.
    if (t.clientBounds.right > t.clientBounds.left && t.clientBounds.bottom > t.clientBounds.top) {
      {
        WindowDcScope dc(hwnd, false);
        // WM_ERASEBKGND receives a client DC in wParam; the inner block releases that DC before
        // WM_PAINT is sent.
        SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.get()), 0);
      }
      // The whole client area is invalidated without asking for another erase, since one was just
      // sent, so the window's WM_PAINT handling treats all of it as needing paint.
      InvalidateRect(hwnd, nullptr, FALSE);
      SendMessageW(hwnd, WM_PAINT, 0, 0);
    }
  }
  // Children are collected before any of them is painted, and each is checked with IsWindow at its
  // turn. GW_CHILD starts at the top of the z-order, so walking the list backwards paints the
  // bottom-most child first and lets the ones above it cover it.
  std::vector<HWND> children;
  for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (!IsWindow(*it) || !(GetWindowLongW(*it, GWL_STYLE) & WS_VISIBLE)) continue;
    // Each child is clipped to this window's client bounds, in picture coordinates.
    PaintTree(*it, surface, corner, t.clientBounds);
  }
}

}  // namespace

DWORD Picture::At(int x, int y) const {
  // An out-of-range point returns 0xFFFFFFFF, a value outside the 24 bits that RGB() can produce.
  if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFF;
  std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
  // Pixels are stored as 0xRRGGBB and are reordered into a COLORREF; e.g. 0x112233 becomes
  // RGB(0x11, 0x22, 0x33), which is 0x332211.
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

Picture RenderWindow(HWND hwnd) {
  Picture pic;
  RECT wr;
  // An empty Picture is returned for a dead window, a rectangle that cannot be read, a size
  // outside 1..16384 in either direction, or a surface cairo cannot make.
  if (!IsWindow(hwnd) || !GetWindowRect(hwnd, &wr)) return pic;
  int w = wr.right - wr.left, h = wr.bottom - wr.top;
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return pic;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return pic;
  }
  // Destroys the surface on every return after this point, including when painting throws.
  struct SurfaceGuard {
    cairo_surface_t* s;
    ~SurfaceGuard() { cairo_surface_destroy(s); }
  } guard{s};
  // The window's top-left corner on screen becomes the picture's corner, and the clip is the whole
  // picture.
  PaintTree(hwnd, s, POINT{wr.left, wr.top}, RECT{0, 0, w, h});
  // The flush makes cairo finish any pending drawing before its memory is read directly.
  cairo_surface_flush(s);
  pic.width = w;
  pic.height = h;
  pic.pixels.resize(static_cast<std::size_t>(w) * h);
  const unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  // Rows are read by stride, which may be larger than width × 4, and the top byte, unused in
  // RGB24, is masked off.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      pic.pixels[static_cast<std::size_t>(y) * w + x] =
          reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xFFFFFF;
  return pic;
}

// Expects pixels in the layout RenderWindow produces, one 0xRRGGBB value per uint32, and copies
// them row by row, width × 4 bytes each, into a surface of the same format. The PNG is built in
// memory and written to the file only after encoding succeeds.
bool WritePng(const Picture& picture, const std::string& path, std::string* error) {
  if (picture.empty()) {
    if (error) *error = "there is no picture to write";
    return false;
  }
  cairo_surface_t* s =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.width, picture.height);
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < picture.height; ++y)
    std::memcpy(data + y * stride, &picture.pixels[static_cast<std::size_t>(y) * picture.width],
                static_cast<std::size_t>(picture.width) * 4);
  // mark_dirty tells cairo its memory was changed directly, which cairo needs to know before it
  // reads the surface.
  cairo_surface_mark_dirty(s);
  std::string png;
  cairo_status_t st = cairo_surface_write_to_png_stream(
      s,
      [](void* closure, const unsigned char* bytes, unsigned int length) {
        // Appends each chunk cairo hands over to the string passed in as the closure.
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(bytes), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &png);
  cairo_surface_destroy(s);
  if (st != CAIRO_STATUS_SUCCESS) {
    if (error) *error = "cannot write " + path + ": " + cairo_status_to_string(st);
    return false;
  }
  return WriteFileWhole(path, png, FileMode::Created(), error);
}

bool RenderWindowToPng(HWND hwnd, const std::string& path, std::string* error) {
  Picture p = RenderWindow(hwnd);
  // Every kind of empty picture gets this same message, whichever check in RenderWindow caused it.
  if (p.empty()) {
    if (error) *error = "the window has no picture";
    return false;
  }
  return WritePng(p, path, error);
}

// Fills the whole client rectangle with the given brush and returns 1 only when the fill succeeds;
// a null brush or DC returns 0 without drawing.
LRESULT EraseWithBrush(HWND hwnd, WinDcTag* dc, void* brush) {
  if (!brush || !dc) return 0;
  RECT r;
  GetClientRect(hwnd, &r);
  return FillRect(dc, &r, static_cast<HBRUSH>(brush)) ? 1 : 0;
}

LRESULT DefaultControlColor(UINT msg, WinDcTag* dc) {
  // Edit and list box controls get the window colour as their background, and every other control
  // colour message gets the button face; the text is always window text. The returned brush comes
  // from GetSysColorBrush.
  bool window = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
  int face = window ? COLOR_WINDOW : COLOR_BTNFACE;
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(face));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(face));
}

}  // namespace win
