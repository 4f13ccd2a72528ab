// Drawing contexts: pixels of lines, shapes, fills, blits, clipping and text.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "win/codepage.h"
#include "win/fonts.h"
#include "win/gdi.h"
#include "win/window.h"

namespace {

// Tests compare pixels with these exact values, so every Surface starts white and the default pen
// draws black.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A memory DC with a white colour bitmap selected.
class Surface {
 public:
  // A mono surface gets a 1-bit bitmap; otherwise the bitmap matches the screen DC and holds
  // colour. The DC's previous bitmap is kept in old_ because a selected bitmap cannot be deleted.
  // The white fill gives every test a known background.
  Surface(int w, int h, bool mono = false) : w_(w), h_(h) {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = mono ? CreateBitmap(w, h, 1, 1, nullptr) : CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
    RECT r{0, 0, w, h};
    FillRect(dc_, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  // The original bitmap goes back first so that deleting bitmap_ can succeed; the DC is deleted
  // last.
  ~Surface() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  // Returns CLR_INVALID for a point outside the DC's clip region.
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
  // Pixels of a colour inside a rectangle.
  int Count(COLORREF c, RECT r) const {
    int n = 0;
    // Right and bottom are excluded, so a {0, 5, 64, 6} box is one row of 64 pixels.
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += At(x, y) == c;
    return n;
  }
  int CountNot(COLORREF c, RECT r) const {
    // The area minus the matching pixels: for {20, 40, 200, 60}, 180 * 20 = 3600 less the pixels
    // of colour c.
    return (r.right - r.left) * (r.bottom - r.top) - Count(c, r);
  }
  RECT All() const { return {0, 0, w_, h_}; }
  // The bounding box of every pixel that is not the colour.
  RECT Ink(COLORREF background) const {
    // Starts inverted so the first inked pixel sets all four sides; with no ink, left stays w and
    // right stays -1. Right and bottom end one past the last inked pixel.
    RECT b{w_, h_, -1, -1};
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x)
        if (At(x, y) != background) {
          b.left = std::min<LONG>(b.left, x);
          b.top = std::min<LONG>(b.top, y);
          b.right = std::max<LONG>(b.right, x + 1);
          b.bottom = std::max<LONG>(b.bottom, y + 1);
        }
    return b;
  }

 private:
  int w_, h_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

// --- lines and shapes -----------------------------------------------------------

struct ShapeCase {
  const char* name;
  std::function<void(HDC)> draw;
  std::vector<POINT> black;  // must be drawn in the pen colour (black)
  std::vector<POINT> red;    // must be filled with the brush (red)
  std::vector<POINT> white;  // must stay untouched
};

TEST(GdiShapes, PixelsOfLinesAndShapes) {
  // Rectangle(2, 2, 12, 10) draws its border on x 2 and 11 and y 2 and 9, and fills x 3 to 10, y 3
  // to 8. The Pie runs counterclockwise from the radial through (20, 10), at 3 o'clock, to the one
  // through (10, 0), at 12 o'clock, so only the top-right quarter holds (14, 6).
  const ShapeCase cases[] = {
      {"horizontal line leaves out its end",
       [](HDC dc) {
         MoveToEx(dc, 2, 5, nullptr);
         LineTo(dc, 10, 5);
       },
       {{2, 5}, {9, 5}},
       {},
       {{10, 5}, {1, 5}, {5, 4}, {5, 6}}},
      {"diagonal line",
       [](HDC dc) {
         MoveToEx(dc, 0, 0, nullptr);
         LineTo(dc, 8, 8);
       },
       {{0, 0}, {3, 3}, {7, 7}},
       {},
       {{8, 8}, {1, 0}, {0, 1}}},
      {"rectangle: pen border, brush inside, right and bottom edges left out",
       [](HDC dc) { Rectangle(dc, 2, 2, 12, 10); },
       {{2, 2}, {11, 2}, {2, 9}, {11, 9}, {6, 2}},
       {{3, 3}, {10, 8}, {6, 5}},
       {{12, 5}, {6, 10}, {1, 1}}},
      {"rectangle with the null pen fills one pixel less",
       [](HDC dc) {
         SelectObject(dc, GetStockObject(NULL_PEN));
         // Without a pen the fill stops at right - 1 and bottom - 1: x 2 to 10, y 2 to 8.
         Rectangle(dc, 2, 2, 12, 10);
       },
       {},
       {{2, 2}, {10, 8}},
       {{11, 5}, {5, 9}}},
      {"ellipse: centre filled, corners outside",
       [](HDC dc) { Ellipse(dc, 0, 0, 20, 12); },
       {{0, 6}, {10, 0}},
       {{10, 6}, {5, 6}},
       {{0, 0}, {19, 11}, {19, 0}}},
      {"polygon: a triangle",
       [](HDC dc) {
         POINT p[3] = {{0, 0}, {16, 0}, {0, 16}};
         Polygon(dc, p, 3);
       },
       {{0, 0}, {8, 0}, {0, 8}},
       {{3, 3}, {6, 2}},
       {{15, 15}, {12, 12}}},
      {"polyline",
       [](HDC dc) {
         POINT p[3] = {{1, 1}, {10, 1}, {10, 10}};
         // The polyline's last point (10, 10) is left out, like the end of a single line.
         Polyline(dc, p, 3);
       },
       {{1, 1}, {9, 1}, {10, 1}, {10, 9}},
       {},
       {{10, 10}, {5, 5}}},
      {"round rectangle: corners stay outside",
       [](HDC dc) { RoundRect(dc, 0, 0, 20, 14, 8, 8); },
       {{10, 0}, {0, 7}},
       {{10, 7}, {3, 3}},
       {{0, 0}, {19, 13}}},
      {"pie: the quarter from 3 to 12 o'clock is filled, the rest not",
       [](HDC dc) { Pie(dc, 0, 0, 20, 20, 20, 10, 10, 0); },
       {},
       {{14, 6}},
       {{5, 14}, {5, 5}, {14, 14}}},
      {"poly-polygon: two squares",
       [](HDC dc) {
         POINT p[8] = {{0, 0}, {5, 0}, {5, 5}, {0, 5}, {10, 10}, {15, 10}, {15, 15}, {10, 15}};
         int counts[2] = {4, 4};
         // Each count gives the vertices of one polygon; (7, 7) lies between the two squares.
         PolyPolygon(dc, p, counts, 2);
       },
       {{0, 0}, {10, 10}},
       {{2, 2}, {12, 12}},
       {{7, 7}}},
  };
  // Each case gets a fresh 24x24 white surface and its own brush.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Surface s(24, 24);
    HBRUSH red = CreateSolidBrush(kRed);
    HGDIOBJ oldBrush = SelectObject(s.dc(), red);
    c.draw(s.dc());
    for (POINT p : c.black) EXPECT_EQ(s.At(p.x, p.y), kBlack) << p.x << "," << p.y;
    for (POINT p : c.red) EXPECT_EQ(s.At(p.x, p.y), kRed) << p.x << "," << p.y;
    for (POINT p : c.white) EXPECT_EQ(s.At(p.x, p.y), kWhite) << p.x << "," << p.y;
    // The brush is deselected first because DeleteObject fails on a selected object. BLACK_PEN
    // goes back because a case may have selected NULL_PEN.
    SelectObject(s.dc(), oldBrush);
    SelectObject(s.dc(), GetStockObject(BLACK_PEN));
    EXPECT_TRUE(DeleteObject(red));
  }
}

TEST(GdiShapes, PenStylesAndMixModes) {
  Surface s(64, 8);
  // A dashed line has gaps (background colour in OPAQUE mode).
  HPEN dash = CreatePen(PS_DASH, 1, kBlue);
  HGDIOBJ old = SelectObject(s.dc(), dash);
  // In the default OPAQUE mode the gaps of the dash take the background colour, so red marks a
  // gap.
  SetBkColor(s.dc(), kRed);
  MoveToEx(s.dc(), 0, 1, nullptr);
  LineTo(s.dc(), 48, 1);
  EXPECT_EQ(s.At(0, 1), kBlue);
  EXPECT_EQ(s.At(17, 1), kBlue);
  EXPECT_EQ(s.At(18, 1), kRed);  // 18 on, 6 off
  EXPECT_EQ(s.At(24, 1), kBlue);
  // In TRANSPARENT mode the gaps keep what was there.
  SetBkMode(s.dc(), TRANSPARENT);
  MoveToEx(s.dc(), 0, 3, nullptr);
  LineTo(s.dc(), 48, 3);
  EXPECT_EQ(s.At(20, 3), kWhite);
  // A null pen draws nothing; an XOR pen drawn twice leaves nothing.
  SelectObject(s.dc(), GetStockObject(NULL_PEN));
  MoveToEx(s.dc(), 0, 5, nullptr);
  LineTo(s.dc(), 48, 5);
  EXPECT_EQ(s.CountNot(kWhite, RECT{0, 5, 64, 6}), 0);
  SelectObject(s.dc(), GetStockObject(BLACK_PEN));
  // R2_NOT ignores the pen colour and inverts the destination. White turns black, and a second
  // pass over the same pixels turns them white again.
  SetROP2(s.dc(), R2_NOT);
  MoveToEx(s.dc(), 0, 6, nullptr);
  LineTo(s.dc(), 10, 6);
  EXPECT_EQ(s.At(5, 6), kBlack);
  MoveToEx(s.dc(), 0, 6, nullptr);
  LineTo(s.dc(), 10, 6);
  EXPECT_EQ(s.At(5, 6), kWhite);
  SelectObject(s.dc(), old);
  DeleteObject(dash);
}

TEST(GdiShapes, FillsFramesAndEdges) {
  Surface s(40, 40);
  RECT r{5, 5, 15, 12};
  HBRUSH blue = CreateSolidBrush(kBlue);
  // FillRect leaves out the right and bottom edges: x 5 to 14 by y 5 to 11 is 10 * 7 = 70 pixels,
  // and the ink ends at 15, one past x 14.
  EXPECT_EQ(FillRect(s.dc(), &r, blue), 1);
  EXPECT_EQ(s.Count(kBlue, s.All()), 10 * 7);
  EXPECT_EQ(s.Ink(kWhite).right, 15);
  // A system colour index + 1 works as a brush.
  RECT r2{20, 5, 22, 7};
  // A system colour index plus one stands in for a brush handle.
  FillRect(s.dc(), &r2, reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1)));
  EXPECT_EQ(s.At(20, 5), GetSysColor(COLOR_BTNFACE));
  // FrameRect: a one-pixel border inside the rectangle.
  RECT f{0, 20, 10, 30};
  FrameRect(s.dc(), &f, blue);
  EXPECT_EQ(s.At(0, 20), kBlue);
  EXPECT_EQ(s.At(9, 29), kBlue);
  EXPECT_EQ(s.At(5, 25), kWhite);
  // InvertRect twice restores; DrawFocusRect twice restores.
  RECT inv{5, 5, 8, 8};
  // Inverting blue (0, 0, 255) gives (255, 255, 0); the second call restores blue.
  InvertRect(s.dc(), &inv);
  EXPECT_EQ(s.At(6, 6), RGB(255, 255, 0));
  InvertRect(s.dc(), &inv);
  EXPECT_EQ(s.At(6, 6), kBlue);
  RECT focus{20, 20, 30, 30};
  // The focus frame is drawn by XOR, so a second identical call removes it.
  DrawFocusRect(s.dc(), &focus);
  EXPECT_GT(s.Count(kBlack, focus), 10);
  DrawFocusRect(s.dc(), &focus);
  EXPECT_EQ(s.Count(kBlack, focus), 0);
  // A sunken edge: shadow top-left, highlight bottom-right; BF_ADJUST shrinks.
  RECT e{30, 0, 40, 10};
  // EDGE_SUNKEN has two rings. The outer ring is shadow at top-left and highlight at bottom-right;
  // the inner ring puts dark shadow top-left at (31, 1). BF_ADJUST shrinks the rectangle by both
  // rings, 2 pixels a side: left 30 to 32, bottom 10 to 8.
  DrawEdge(s.dc(), &e, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  EXPECT_EQ(s.At(30, 0), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(s.At(39, 9), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(s.At(31, 1), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(e.left, 32);
  EXPECT_EQ(e.bottom, 8);
  DeleteObject(blue);
}

TEST(GdiShapes, FrameControlsDrawTheirStates) {
  Surface s(40, 20);
  RECT unchecked{0, 0, 13, 13}, checked{20, 0, 33, 13};
  // Both boxes are 13x13; the inside checks below skip the two-pixel border.
  DrawFrameControl(s.dc(), &unchecked, DFC_BUTTON, DFCS_BUTTONCHECK);
  DrawFrameControl(s.dc(), &checked, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
  RECT inside1{2, 2, 11, 11}, inside2{22, 2, 31, 11};
  EXPECT_EQ(s.Count(kBlack, inside1), 0);
  EXPECT_GT(s.Count(kBlack, inside2), 10);  // the tick
  EXPECT_EQ(s.At(0, 0), GetSysColor(COLOR_BTNSHADOW));
}

// --- blits ------------------------------------------------------------------------

TEST(GdiBlit, RasterOperationsPerPixel) {
  struct Case {
    DWORD rop;
    COLORREF src, dst, expect;
  };
  // Each case copies one pixel from src (1, 1) to dst (2, 2). SRCAND is src & dst (0xF0 & 0x3C =
  // 0x30), SRCPAINT is src | dst, and SRCINVERT is src ^ dst (0xFF ^ 0x0F = 0xF0). SRCERASE is src
  // & ~dst: 0xFF & ~0x0F = 0xF0 and 0xFF & ~0xF0 = 0x0F.
  const Case cases[] = {
      {SRCCOPY, RGB(1, 2, 3), RGB(200, 100, 50), RGB(1, 2, 3)},
      {SRCAND, RGB(0xF0, 0x0F, 0xFF), RGB(0x3C, 0x3C, 0x3C), RGB(0x30, 0x0C, 0x3C)},
      {SRCPAINT, RGB(0xF0, 0x0F, 0x00), RGB(0x0C, 0x30, 0x01), RGB(0xFC, 0x3F, 0x01)},
      {SRCINVERT, RGB(0xFF, 0x0F, 0x00), RGB(0x0F, 0x0F, 0x55), RGB(0xF0, 0x00, 0x55)},
      {NOTSRCCOPY, RGB(0xFF, 0x00, 0x0F), RGB(1, 1, 1), RGB(0x00, 0xFF, 0xF0)},
      {DSTINVERT, RGB(1, 2, 3), RGB(0xFF, 0x00, 0x0F), RGB(0x00, 0xFF, 0xF0)},
      {BLACKNESS, RGB(1, 2, 3), RGB(9, 9, 9), RGB(0, 0, 0)},
      {WHITENESS, RGB(1, 2, 3), RGB(9, 9, 9), RGB(255, 255, 255)},
      {SRCERASE, RGB(0xFF, 0xFF, 0x00), RGB(0x0F, 0xF0, 0xFF), RGB(0xF0, 0x0F, 0x00)},
  };
  for (const auto& c : cases) {
    // Failure messages show the rop as a number.
    SCOPED_TRACE(c.rop);
    Surface src(4, 4), dst(4, 4);
    SetPixel(src.dc(), 1, 1, c.src);
    SetPixel(dst.dc(), 2, 2, c.dst);
    EXPECT_TRUE(BitBlt(dst.dc(), 2, 2, 1, 1, src.dc(), 1, 1, c.rop));
    EXPECT_EQ(dst.At(2, 2), c.expect);
    EXPECT_EQ(dst.At(1, 1), kWhite);  // outside the rectangle: untouched
  }
}

TEST(GdiBlit, MonochromeConversionsAndMasks) {
  // Monochrome to colour: black -> text colour, white -> background colour.
  Surface mono(4, 1, true), colour(4, 1);
  SetPixel(mono.dc(), 0, 0, kBlack);
  SetTextColor(colour.dc(), kRed);
  SetBkColor(colour.dc(), kBlue);
  // The first mono pixel is black and takes the destination's text colour, red. The second stays
  // white and takes its background colour, blue.
  BitBlt(colour.dc(), 0, 0, 2, 1, mono.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(colour.At(0, 0), kRed);
  EXPECT_EQ(colour.At(1, 0), kBlue);
  // Colour to monochrome: the source's background colour -> white, else black.
  Surface src(3, 1), mask(3, 1, true);
  SetPixel(src.dc(), 0, 0, RGB(255, 0, 255));
  SetPixel(src.dc(), 1, 0, RGB(10, 20, 30));
  // The source's background colour is the key: pixels of that colour become white in the mask, all
  // others black.
  SetBkColor(src.dc(), RGB(255, 0, 255));
  BitBlt(mask.dc(), 0, 0, 3, 1, src.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(mask.At(0, 0), kWhite);
  EXPECT_EQ(mask.At(1, 0), kBlack);
  EXPECT_EQ(mask.At(2, 0), kBlack);  // white source pixel is not the key colour
  // Any colour drawn into a monochrome bitmap becomes black or white.
  SetPixel(mask.dc(), 2, 0, RGB(200, 200, 200));
  EXPECT_EQ(mask.At(2, 0), kWhite);
  // CreateCompatibleBitmap of a fresh memory DC is monochrome, of a window
  // DC colour.
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP b = CreateCompatibleBitmap(mem, 4, 4);
  BITMAP bm{};
  ASSERT_EQ(GetObjectW(b, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmBitsPixel, 1);
  DeleteObject(b);
  DeleteDC(mem);
}

TEST(GdiBlit, StretchMirrorPatternAndSameSurface) {
  Surface s(16, 16);
  SetPixel(s.dc(), 0, 0, kRed);
  SetPixel(s.dc(), 1, 0, kBlue);
  Surface d(16, 16);
  // Stretching 2x1 to 4x2 doubles each pixel both ways: red fills x 0 to 1 and blue x 2 to 3.
  StretchBlt(d.dc(), 0, 0, 4, 2, s.dc(), 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(d.At(0, 0), kRed);
  EXPECT_EQ(d.At(1, 1), kRed);
  EXPECT_EQ(d.At(2, 0), kBlue);
  EXPECT_EQ(d.At(3, 1), kBlue);
  // A negative source width mirrors.
  StretchBlt(d.dc(), 0, 4, 2, 1, s.dc(), 1, 0, -2, 1, SRCCOPY);
  EXPECT_EQ(d.At(0, 4), kBlue);
  EXPECT_EQ(d.At(1, 4), kRed);
  // PatBlt with the brush; a source-using ROP without source fails.
  HBRUSH blue = CreateSolidBrush(kBlue);
  HGDIOBJ old = SelectObject(d.dc(), blue);
  EXPECT_TRUE(PatBlt(d.dc(), 10, 10, 3, 3, PATCOPY));
  EXPECT_EQ(d.Count(kBlue, RECT{10, 10, 13, 13}), 9);
  // SRCCOPY needs a source DC, which PatBlt lacks, so the call fails.
  EXPECT_FALSE(PatBlt(d.dc(), 0, 0, 1, 1, SRCCOPY));
  SelectObject(d.dc(), old);
  DeleteObject(blue);
  // Scrolling within one bitmap reads the pixels as they were.
  BitBlt(s.dc(), 1, 0, 2, 1, s.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(s.At(1, 0), kRed);
  EXPECT_EQ(s.At(2, 0), kBlue);
  // Transparent blit skips the key colour.
  Surface t(4, 1);
  SetPixel(t.dc(), 0, 0, kBlack);
  // After the scroll, s holds red at x 1 and blue at x 2. Red is the key, so t keeps its black at
  // x 0 and gets blue at x 1.
  TransparentBlt(t.dc(), 0, 0, 2, 1, s.dc(), 1, 0, 2, 1, kRed);
  EXPECT_EQ(t.At(0, 0), kBlack);
  EXPECT_EQ(t.At(1, 0), kBlue);
}

TEST(GdiBlit, DibSectionBitsFollowDrawing) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 3;
  bi.bmiHeader.biHeight = 2;  // bottom-up
  bi.bmiHeader.biPlanes = 1;
  // Pixels are stored blue, green, red; a row of 3 * 3 = 9 bytes is padded to a multiple of 4,
  // which is 12.
  bi.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_TRUE(dib);
  ASSERT_TRUE(bits);
  auto* p = static_cast<std::uint8_t*>(bits);
  // The bottom row comes first: pixel (0, 1) is red.
  p[0] = 0;
  p[1] = 0;
  p[2] = 255;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, dib);
  EXPECT_EQ(GetPixel(dc, 0, 1), kRed);
  // Bits not yet written read as zero, so (0, 0) is black.
  EXPECT_EQ(GetPixel(dc, 0, 0), kBlack);
  SetPixel(dc, 2, 0, kBlue);  // top row: the second row of the bits (stride 12)
  // Pixel (2, 0) starts at byte 12 + 2 * 3 = 18, so byte 18 is its blue and byte 20 its red.
  EXPECT_EQ(p[12 + 6], 255);
  EXPECT_EQ(p[12 + 8], 0);
  BITMAP bm{};
  GetObjectW(dib, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBits, bits);
  EXPECT_EQ(bm.bmWidthBytes, 12);
  SelectObject(dc, old);
  DeleteDC(dc);
  EXPECT_TRUE(DeleteObject(dib));
  // Sizes that cannot be made are refused.
  bi.bmiHeader.biWidth = 100000;
  // A failed call also sets bits to null.
  EXPECT_FALSE(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  EXPECT_EQ(bits, nullptr);
}

TEST(GdiBlit, DibTransfersAndAlphaBlending) {
  // A bottom-up 2x2 DIB: its first row in memory is the picture's bottom.
  std::uint8_t bits[16] = {0, 0, 255, 0, 0, 255, 0, 0,     // bottom: red, green
                           255, 0, 0, 0, 255, 255, 255, 0};  // top: blue, white
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 2;
  bi.bmiHeader.biHeight = 2;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  Surface s(8, 8);
  // StretchDIBits doubles the 2x2 image to 4x4 and returns the 2 scan lines it used. Seen
  // top-down, the picture is blue, white over red, green.
  EXPECT_EQ(StretchDIBits(s.dc(), 0, 0, 4, 4, 0, 0, 2, 2, bits, &bi, DIB_RGB_COLORS, SRCCOPY), 2);
  EXPECT_EQ(s.At(0, 0), kBlue);
  EXPECT_EQ(s.At(3, 0), kWhite);
  EXPECT_EQ(s.At(0, 3), kRed);
  EXPECT_EQ(s.At(3, 3), RGB(0, 255, 0));
  // GetDIBits reads a bitmap back in the same layout.
  HBITMAP copy = CreateCompatibleBitmap(s.dc(), 2, 2);
  HDC mem = CreateCompatibleDC(s.dc());
  HGDIOBJ old = SelectObject(mem, copy);
  BitBlt(mem, 0, 0, 2, 2, s.dc(), 1, 2, SRCCOPY);  // red, green over red, green
  SelectObject(mem, old);
  std::uint8_t out[16] = {};
  BITMAPINFO q = bi;
  // out gets the same bottom-up 32-bit layout as bi, 2 scan lines, each pixel blue, green, red,
  // reserved.
  EXPECT_EQ(GetDIBits(mem, copy, 0, 2, out, &q, DIB_RGB_COLORS), 2);
  EXPECT_EQ(out[2], 255);      // bottom row first: red
  EXPECT_EQ(out[4 + 1], 255);  // then green
  EXPECT_EQ(out[8 + 2], 255);  // top row: red again
  EXPECT_EQ(out[8 + 0], 0);
  DeleteObject(copy);
  DeleteDC(mem);
  // AlphaBlend: a constant half over white, and a premultiplied 32-bit DIB.
  Surface dst(4, 1);
  HDC src = CreateCompatibleDC(nullptr);
  void* px = nullptr;
  // A negative height makes the DIB top-down; with width 2 it is one row of two 32-bit pixels.
  bi.bmiHeader.biHeight = -1;
  bi.bmiHeader.biWidth = 2;
  HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &px, nullptr, 0);
  auto* p = static_cast<std::uint8_t*>(px);
  p[2] = 128;  // premultiplied half red: 128 at alpha 128
  p[3] = 128;
  p[4 + 1] = 255;  // opaque green
  p[4 + 3] = 255;
  HGDIOBJ oldSrc = SelectObject(src, dib);
  BLENDFUNCTION perPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  // With AC_SRC_ALPHA the result is src + dst * (255 - alpha) / 255 over white. Red is 128 + 255 *
  // 127 / 255 = 255, and green and blue are 0 + 127 = 127, giving (255, 127, 127).
  EXPECT_TRUE(AlphaBlend(dst.dc(), 0, 0, 2, 1, src, 0, 0, 2, 1, perPixel));
  EXPECT_EQ(dst.At(0, 0), RGB(255, 127, 127));
  EXPECT_EQ(dst.At(1, 0), RGB(0, 255, 0));
  BLENDFUNCTION constant{AC_SRC_OVER, 0, 128, 0};
  // Constant alpha 128 without per-pixel alpha gives src * 128 / 255 + dst * 127 / 255. For the
  // green pixel over white that is red 0 + 127 and green 128 + 127 = 255, giving (127, 255, 127).
  EXPECT_TRUE(AlphaBlend(dst.dc(), 2, 0, 1, 1, src, 1, 0, 1, 1, constant));
  EXPECT_EQ(dst.At(2, 0), RGB(127, 255, 127));
  SelectObject(src, oldSrc);
  DeleteObject(dib);
  DeleteDC(src);
}

// --- DC state -------------------------------------------------------------------------

TEST(GdiState, ClippingOriginsAndSavedStates) {
  Surface s(20, 20);
  HBRUSH red = CreateSolidBrush(kRed);
  RECT all{0, 0, 20, 20};
  // The first save of a DC is level 1.
  int level = SaveDC(s.dc());
  EXPECT_EQ(level, 1);
  IntersectClipRect(s.dc(), 5, 5, 10, 10);
  FillRect(s.dc(), &all, red);
  // Only x 5 to 9 by y 5 to 9 lies inside the clip, so 25 pixels turn red.
  EXPECT_EQ(s.Count(kRed, all), 25);
  RECT box;
  EXPECT_EQ(GetClipBox(s.dc(), &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.right, 10);
  // The viewport origin moves drawing, not the clip region.
  SetViewportOrgEx(s.dc(), 2, 0, nullptr);
  // With the viewport origin at (2, 0), logical (3, 5) lands on device (5, 5), which is red.
  EXPECT_EQ(GetPixel(s.dc(), 3, 5), kRed);  // device (5, 5)
  // Restoring level -1 undoes the clip and the origin, so the next fill covers all 20 * 20 = 400
  // pixels.
  EXPECT_TRUE(RestoreDC(s.dc(), -1));
  POINT org;
  GetViewportOrgEx(s.dc(), &org);
  EXPECT_EQ(org.x, 0);
  FillRect(s.dc(), &all, red);
  EXPECT_EQ(s.Count(kRed, all), 400);
  EXPECT_FALSE(RestoreDC(s.dc(), -1));  // nothing saved any more
  // Excluding a rectangle keeps it untouched.
  RECT w{0, 0, 20, 20};
  // Only x 10 to 19 remain drawable, so the white fill leaves the left half red.
  ExcludeClipRect(s.dc(), 0, 0, 10, 20);
  FillRect(s.dc(), &w, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(s.At(5, 5), CLR_INVALID);  // GetPixel outside the clip region
  SelectClipRgn(s.dc(), nullptr);
  EXPECT_EQ(s.At(5, 5), kRed);
  EXPECT_EQ(s.At(15, 5), kWhite);
  // A region as clip.
  HRGN a = CreateRectRgn(0, 0, 4, 4), b = CreateRectRgn(2, 2, 6, 6);
  // The two 4x4 squares share a 2x2 corner, so their union is not a rectangle, hence
  // COMPLEXREGION. It covers 16 + 16 - 4 = 28 pixels.
  EXPECT_EQ(CombineRgn(a, a, b, RGN_OR), COMPLEXREGION);
  SelectClipRgn(s.dc(), a);
  FillRect(s.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(s.Count(kBlack, all), 16 + 16 - 4);
  DeleteObject(a);
  DeleteObject(b);
  DeleteObject(red);
}

TEST(GdiState, ObjectsSelectedAreKeptAlive) {
  Surface s(4, 4);
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  HGDIOBJ old = SelectObject(s.dc(), pen);
  // A new memory DC starts with BLACK_PEN selected.
  EXPECT_EQ(old, GetStockObject(BLACK_PEN));
  EXPECT_FALSE(DeleteObject(pen));  // still selected
  EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
  SelectObject(s.dc(), old);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_EQ(GetObjectType(pen), 0u);
  EXPECT_EQ(SelectObject(s.dc(), pen), nullptr);  // a deleted handle
  // Stock objects survive DeleteObject.
  EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), OBJ_BRUSH);
  // A bitmap is in one memory DC at a time.
  HDC other = CreateCompatibleDC(nullptr);
  // s's bitmap is still selected into s's DC, so selecting it elsewhere fails.
  EXPECT_EQ(SelectObject(other, s.bitmap()), HGDI_ERROR);
  DeleteDC(other);
  // Calls with a freed DC fail.
  HDC gone = CreateCompatibleDC(nullptr);
  DeleteDC(gone);
  EXPECT_EQ(SetTextColor(gone, kRed), CLR_INVALID);
  EXPECT_FALSE(Rectangle(gone, 0, 0, 2, 2));
  // The DC reports 96 pixels per logical inch.
  EXPECT_EQ(GetDeviceCaps(s.dc(), LOGPIXELSY), 96);
}

TEST(GdiState, MulDivRoundsAndRefuses) {
  struct Case {
    int n, num, den, expect;
  };
  // MulDiv computes n * num / den through a wide product and rounds halves away from zero. 8 * 96
  // / 72 = 10.67 gives 11, 1 / 2 gives 1, -1 / 2 gives -1, and 7 * 3 / -2 = -10.5 gives -11. A
  // zero divisor or a result beyond int gives -1. INT32_MAX * INT32_MAX / INT32_MAX fits again
  // after the division.
  const Case cases[] = {
      {9, 96, 72, 12},  {8, 96, 72, 11},          {-9, 96, 72, -12}, {10, 96, 72, 13},
      {1, 1, 2, 1},     {-1, 1, 2, -1},           {5, 1, 0, -1},     {INT32_MAX, 2, 1, -1},
      {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, {7, 3, -2, -11},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MulDiv(c.n, c.num, c.den), c.expect) << c.n << "*" << c.num << "/" << c.den;
}

// --- fonts and text ------------------------------------------------------------------------

TEST(GdiFonts, WindowsFacesMapToTheShippedFonts) {
  // The shipped font files must be found before any face can be mapped.
  ASSERT_TRUE(win::FontsReady());
  struct Case {
    const wchar_t* face;
    bool bold;
    const char* file;
  };
  const Case cases[] = {
      {L"MS Shell Dlg", false, "NanumGothic.ttf"},
      {L"MS Shell Dlg", true, "NanumGothicBold.ttf"},
      {L"MS Shell Dlg 2", false, "LiberationSans-Regular.ttf"},
      {L"Tahoma", true, "LiberationSans-Bold.ttf"},
      {L"Arial", false, "LiberationSans-Regular.ttf"},
      {L"Times New Roman", false, "LiberationSerif-Regular.ttf"},
      {L"Courier New", false, "LiberationMono-Regular.ttf"},
      {L"굴림", false, "NanumGothic.ttf"},
      {L"Gulim", false, "NanumGothic.ttf"},
      {L"돋움", false, "NanumGothic.ttf"},
      {L"맑은 고딕", false, "NanumGothic.ttf"},
      {L"굴림체", false, "NanumGothicCoding.ttf"},
      {L"바탕", false, "NanumMyeongjo.ttf"},
      {L"System", false, "NanumGothic.ttf"},
      {L"No Such Face", false, "NanumGothic.ttf"},
      {L"DejaVu Sans", false, "NanumGothic.ttf"},  // a system font never takes over
  };
  for (const auto& c : cases) {
    std::string file = win::FontFileForFace(c.face, c.bold);
    // Only the file name after the last slash is compared, so the fonts' directory does not
    // matter. Unknown faces fall back to NanumGothic.
    std::string name = file.substr(file.find_last_of('/') + 1);
    EXPECT_EQ(name, c.file) << file;
  }
}

// A negative height asks for the em height and a positive one for the cell height. lf starts
// zeroed, and copying at most LF_FACESIZE - 1 characters keeps the last one null.
HFONT MakeFont(const wchar_t* face, int height, int weight = FW_NORMAL) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  std::wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectW(&lf);
}

TEST(GdiText, HeightsAndMetrics) {
  Surface s(8, 8);
  struct Case {
    const wchar_t* face;
    int height;
  };
  const Case cases[] = {{L"MS Shell Dlg", -12}, {L"Tahoma", -11}, {L"굴림", 16}, {L"Arial", 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    HFONT f = MakeFont(c.face, c.height);
    HGDIOBJ old = SelectObject(s.dc(), f);
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(s.dc(), &tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    if (c.height < 0) {
      EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -c.height);  // the em height
    } else {
      EXPECT_NEAR(tm.tmHeight, c.height, 1);  // the cell height
    }
    EXPECT_GT(tm.tmAveCharWidth, 0);
    SIZE sz{};
    ASSERT_TRUE(GetTextExtentPoint32W(s.dc(), L"Hello", 5, &sz));
    EXPECT_EQ(sz.cy, tm.tmHeight);
    // Five letters must be wider than two average characters.
    EXPECT_GT(sz.cx, 2 * tm.tmAveCharWidth);
    SelectObject(s.dc(), old);
    DeleteObject(f);
  }
  // A bigger font measures wider; extents add up.
  HFONT small = MakeFont(L"MS Shell Dlg", -9), big = MakeFont(L"MS Shell Dlg", -24);
  SIZE a{}, b{};
  SelectObject(s.dc(), small);
  GetTextExtentPoint32W(s.dc(), L"커플링 Coupling", 12, &a);
  SelectObject(s.dc(), big);
  GetTextExtentPoint32W(s.dc(), L"커플링 Coupling", 12, &b);
  EXPECT_GT(b.cx, 2 * a.cx);
  int fit = 0, dx[12];
  // The text has 12 characters: three syllables, a space and eight letters. With half the big
  // width as the limit, fit counts the characters that fit, and dx gets the running width after
  // each character, so dx[11] equals the whole width.
  GetTextExtentExPointW(s.dc(), L"커플링 Coupling", 12, b.cx / 2, &fit, dx, nullptr);
  EXPECT_GT(fit, 0);
  EXPECT_LT(fit, 12);
  EXPECT_EQ(dx[11], b.cx);
  for (int i = 1; i < 12; ++i) EXPECT_GE(dx[i], dx[i - 1]);
  // The fonts are deselected before they are deleted.
  SelectObject(s.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(small);
  DeleteObject(big);
  // A count of -1 is refused.
  EXPECT_FALSE(GetTextExtentPoint32W(s.dc(), L"x", -1, &a));
}

TEST(GdiText, KoreanAndLatinTextIsDrawnInsideItsBox) {
  struct Case {
    const wchar_t* face;
    const wchar_t* text;
  };
  const Case cases[] = {
      {L"MS Shell Dlg", L"축 커플링 선택"},
      {L"Tahoma", L"Jaw coupling 조 커플링"},
      {L"굴림", L"Disk 디스크"},
      {L"Courier New", L"ABC 가나다"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(win::WideToUtf8(c.text)));
    Surface s(200, 40);
    HFONT f = MakeFont(c.face, -14);
    HGDIOBJ old = SelectObject(s.dc(), f);
    SIZE sz{};
    int n = static_cast<int>(std::wcslen(c.text));
    GetTextExtentPoint32W(s.dc(), c.text, n, &sz);
    SetBkMode(s.dc(), TRANSPARENT);
    ASSERT_TRUE(TextOutW(s.dc(), 10, 8, c.text, n));
    // The text is drawn transparent at (10, 8), so only glyph pixels differ from white and their
    // bounds can be compared with the measured box.
    RECT ink = s.Ink(kWhite);
    // Ink lies within the measured box (a pixel of slack for glyph overhang)
    // and fills most of its width.
    EXPECT_GE(ink.left, 9);
    EXPECT_LE(ink.right, 10 + sz.cx + 1);
    EXPECT_GE(ink.top, 8);
    EXPECT_LE(ink.bottom, 8 + sz.cy);
    EXPECT_GT(ink.right - ink.left, sz.cx * 8 / 10);
    // Every Hangul syllable got ink: each fifth of the text has dark pixels.
    for (int part = 0; part < 5; ++part) {
      // The measured width is cut into five equal slices.
      RECT slice{10 + sz.cx * part / 5, 8, 10 + sz.cx * (part + 1) / 5, 8 + sz.cy};
      EXPECT_GT(s.CountNot(kWhite, slice), 3) << part;
    }
    SelectObject(s.dc(), old);
    DeleteObject(f);
  }
}

TEST(GdiText, AlignmentAndOpaqueBackground) {
  Surface s(200, 60);
  HFONT f = MakeFont(L"Arial", -12);
  SelectObject(s.dc(), f);
  SIZE sz{};
  GetTextExtentPoint32W(s.dc(), L"Right", 5, &sz);
  // With TA_RIGHT | TA_BASELINE, (150, 30) is the text's right end and baseline. The cell spans x
  // 150 - sz.cx to 149 and y 30 - ascent to 30 + descent - 1.
  SetTextAlign(s.dc(), TA_RIGHT | TA_BASELINE);
  SetBkColor(s.dc(), kBlue);
  TextOutW(s.dc(), 150, 30, L"Right", 5);
  TEXTMETRICW tm{};
  GetTextMetricsW(s.dc(), &tm);
  // OPAQUE mode fills the text's cell: right edge at x, baseline at y.
  EXPECT_EQ(s.At(149, 30 - tm.tmAscent), kBlue);
  EXPECT_EQ(s.At(150, 30 - tm.tmAscent), kWhite);
  EXPECT_EQ(s.At(150 - sz.cx, 30 + tm.tmDescent - 1), kBlue);
  EXPECT_EQ(s.At(150 - sz.cx - 1, 30), kWhite);
  // ETO_OPAQUE fills the whole rectangle, ETO_CLIPPED keeps text inside it.
  SetTextAlign(s.dc(), TA_LEFT | TA_TOP);
  RECT r{0, 40, 20, 60};
  SetBkColor(s.dc(), kRed);
  // ETO_OPAQUE paints all of r red, even the corner (0, 59) that no glyph reaches. ETO_CLIPPED
  // keeps ink out of x 20 and beyond.
  ExtTextOutW(s.dc(), 2, 42, ETO_OPAQUE | ETO_CLIPPED, &r, L"Clipped text", 12, nullptr);
  EXPECT_EQ(s.At(0, 59), kRed);
  EXPECT_EQ(s.CountNot(kWhite, RECT{20, 40, 200, 60}), 0);
  SelectObject(s.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(GdiText, DrawTextFormats) {
  Surface s(300, 200);
  HFONT f = MakeFont(L"MS Shell Dlg", -12);
  SelectObject(s.dc(), f);
  TEXTMETRICW tm{};
  GetTextMetricsW(s.dc(), &tm);
  // DT_CALCRECT heights are whole multiples of this font's tmHeight.
  const int line = tm.tmHeight;
  struct Case {
    const char* name;
    const wchar_t* text;
    UINT format;
    RECT rect;
    int lines;     // expected from DT_CALCRECT
    bool narrower;  // the CALCRECT width is below the given width
  };
  const Case cases[] = {
      {"one line", L"Coupling", DT_SINGLELINE, {0, 0, 200, 20}, 1, true},
      {"line breaks", L"one\ntwo\r\nthree", 0, {0, 0, 200, 20}, 3, true},
      {"single line ignores breaks", L"one\ntwo", DT_SINGLELINE, {0, 0, 200, 20}, 1, true},
      {"word break", L"a rather long sentence that must wrap", DT_WORDBREAK, {0, 0, 80, 20}, 3, false},
      {"Hangul breaks between syllables", L"가나다라마바사아자차카타파하", DT_WORDBREAK,
       {0, 0, 60, 20}, 3, false},
      {"no full-width break keeps the word", L"가나다라마바사아자차카타파하",
       DT_WORDBREAK | DT_NOFULLWIDTHCHARBREAK, {0, 0, 60, 20}, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RECT r = c.rect;
    // DT_CALCRECT only measures: it returns the height and moves the rectangle's bottom, and for
    // these cases may narrow its right edge to the text.
    int h = DrawTextW(s.dc(), c.text, -1, &r, c.format | DT_CALCRECT);
    EXPECT_EQ(h, c.lines * line);
    EXPECT_EQ(r.bottom - r.top, c.lines * line);
    if (c.narrower) {
      EXPECT_LT(r.right, c.rect.right);
    }
  }
  // Prefixes: "&&" is one "&", "&S" underlines S; widths follow.
  SIZE plain{}, amp{};
  GetTextExtentPoint32W(s.dc(), L"Size", 4, &plain);
  RECT r{0, 0, 300, 20};
  DrawTextW(s.dc(), L"&Size", -1, &r, DT_SINGLELINE | DT_CALCRECT);
  // A single & is not drawn, so "&Size" measures as "Size" and "A&&B" as "A&B".
  EXPECT_EQ(r.right, plain.cx);
  GetTextExtentPoint32W(s.dc(), L"A&B", 3, &amp);
  r = {0, 0, 300, 20};
  DrawTextW(s.dc(), L"A&&B", -1, &r, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(r.right, amp.cx);
  // Drawn: an underline under the S (a row of ink below the baseline).
  SetBkMode(s.dc(), TRANSPARENT);
  RECT d{10, 100, 200, 130};
  DrawTextW(s.dc(), L"&Size", -1, &d, DT_SINGLELINE);
  Surface plainSurface(300, 200);
  SelectObject(plainSurface.dc(), f);
  SetBkMode(plainSurface.dc(), TRANSPARENT);
  DrawTextW(plainSurface.dc(), L"&Size", -1, &d, DT_SINGLELINE | DT_NOPREFIX);
  // The underline under S lies below the baseline, from y 100 + ascent + 1 to the bottom of the
  // cell, within the first 10 pixels of x.
  RECT underRow{10, 100 + tm.tmAscent + 1, 20, 100 + tm.tmHeight};
  EXPECT_GT(s.CountNot(kWhite, underRow), 0);
  // End ellipsis: the text stays inside the rectangle.
  Surface e(300, 40);
  SelectObject(e.dc(), f);
  RECT er{0, 0, 60, 20};
  DrawTextW(e.dc(), L"A very long caption that cannot fit", -1, &er,
            DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
  // Even with DT_NOCLIP the ellipsis shortens the text to end within the 60-pixel box, and more
  // than 40 pixels of it are drawn.
  EXPECT_LE(e.Ink(kWhite).right, 60);
  EXPECT_GT(e.Ink(kWhite).right, 40);
  // Centred and vertically centred.
  Surface cen(100, 40);
  SelectObject(cen.dc(), f);
  RECT cr{0, 0, 100, 40};
  DrawTextW(cen.dc(), L"OK", -1, &cr, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  RECT ink = cen.Ink(kWhite);
  // The ink midpoints are checked with a little slack for glyph shapes.
  EXPECT_NEAR((ink.left + ink.right) / 2.0, 50, 2);
  EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 20, 3);
  // The font is deselected from every surface before f is deleted.
  SelectObject(s.dc(), GetStockObject(SYSTEM_FONT));
  SelectObject(plainSurface.dc(), GetStockObject(SYSTEM_FONT));
  SelectObject(e.dc(), GetStockObject(SYSTEM_FONT));
  SelectObject(cen.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

}  // namespace

namespace {

TEST(GdiText, DrawStateEmbossesDisabledText) {
  Surface s(120, 30);
  RECT face{0, 0, 120, 30};
  // The button-face background is neither shadow, highlight nor black, so every pixel counted
  // below comes from the drawn text.
  FillSolidRect(s.dc(), &face, GetSysColor(COLOR_BTNFACE));
  HFONT f = MakeFont(L"MS Shell Dlg", -12);
  SelectObject(s.dc(), f);
  // DSS_DISABLED draws the text embossed in highlight and shadow colours instead of the text
  // colour, so no black appears.
  EXPECT_TRUE(DrawStateW(s.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(L"&Cancel"), 0, 5, 5,
                         0, 0, DST_PREFIXTEXT | DSS_DISABLED));
  EXPECT_GT(s.Count(GetSysColor(COLOR_BTNSHADOW), face), 10);
  EXPECT_GT(s.Count(GetSysColor(COLOR_BTNHIGHLIGHT), face), 5);
  EXPECT_EQ(s.Count(kBlack, face), 0);
  // Normal state: in the text colour; right-aligned with DSS_RIGHT.
  Surface n(120, 30);
  SelectObject(n.dc(), f);
  // With DSS_RIGHT, x 100 is the text's right end: the ink ends at or before 100 and within ten
  // pixels of it.
  DrawStateW(n.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(L"OK"), 0, 100, 5, 0, 0,
             DST_TEXT | DSS_RIGHT);
  RECT ink = n.Ink(kWhite);
  EXPECT_LE(ink.right, 100);
  EXPECT_GT(ink.right, 90);
  SelectObject(s.dc(), GetStockObject(SYSTEM_FONT));
  SelectObject(n.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

}  // namespace
