// Slides drawn on a device context and checked in the pixels: the fit into
// a button, mirroring, colours, fills and the raised frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "drawplugin/slide_gdi.h"
#include "drawplugin/slideformat.h"
#include "win/gdi.h"

namespace {

// A slide byte by byte: vectors, colours and fills.
struct Slide {
  std::string b;
  Slide(int highX, int highY) {
    b.assign(slidefmt::kSlideId, slidefmt::kSlideIdSize);
    b.push_back(static_cast<char>(slidefmt::kSlideType));
    b.push_back(static_cast<char>(slidefmt::kSlideLevel));
    U16(highX).U16(highY).U16(0).U16(0).U16(0).U16(slidefmt::kByteOrderTest);
  }
  Slide& U16(int v) {
    b.push_back(static_cast<char>(v & 0xFF));
    b.push_back(static_cast<char>((v >> 8) & 0xFF));
    return *this;
  }
  Slide& Line(int x0, int y0, int x1, int y1) { return U16(x0).U16(y0).U16(x1).U16(y1); }
  Slide& Colour(int c) { return U16(0xFF00 | c); }
  Slide& Fill(int x, int y) { return U16(0xFD00).U16(x).U16(y); }
  Slide& End() { return U16(0xFC00); }
};

// A 60 x 60 picture the slide is drawn into.
class Picture {
 public:
  Picture(int w = 60, int h = 60) {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
    rect_ = RECT{0, 0, w, h};
  }
  ~Picture() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  void Draw(const Slide& s, int background, double angle, bool mirror) {
    std::string bytes = s.b;
    std::FILE* f = fmemopen(bytes.data(), bytes.size(), "rb");
    DcSlideCanvas canvas(dc_);
    DrawSlide(canvas, f, background, rect_, angle, mirror);
    std::fclose(f);
    SetViewportOrgEx(dc_, 0, 0, nullptr);
  }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
  RECT rect_;
};

constexpr COLORREF kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0), kWhite = RGB(255, 255, 255);

TEST(SlidePixels, FitsCentredIntoTheButton) {
  // A rectangle of a 100 x 50 slide in a 60 x 60 button: scale 0.6, the
  // slide centred vertically (origin y 15).
  Slide s(100, 50);
  s.Colour(1).Line(10, 10, 90, 10).Line(90, 10, 90, 40).Line(90, 40, 10, 40).Line(10, 40, 10, 10).End();
  Picture p;
  p.Draw(s, 0, 0.0, false);
  EXPECT_EQ(p.At(30, 39), kRed);  // slide y 10: screen 15 + (50 - 10) x 0.6
  EXPECT_EQ(p.At(30, 21), kRed);  // slide y 40
  EXPECT_EQ(p.At(6, 30), kRed);
  EXPECT_EQ(p.At(54, 30), kRed);
  EXPECT_EQ(p.At(30, 30), kBlack);  // inside: the background
  EXPECT_EQ(p.At(30, 5), kBlack);   // the whole button is filled
  EXPECT_EQ(p.At(59, 59), kBlack);
}

TEST(SlidePixels, MirrorFlipsLeftAndRight) {
  Slide s(100, 100);
  s.Line(10, 0, 10, 100).End();  // a white line near the left edge
  Picture plain, mirrored;
  plain.Draw(s, 0, 0.0, false);
  mirrored.Draw(s, 0, 0.0, true);
  EXPECT_EQ(plain.At(6, 30), kWhite);
  EXPECT_EQ(plain.At(53, 30), kBlack);
  EXPECT_EQ(mirrored.At(6, 30), kBlack);
  EXPECT_EQ(mirrored.At(55, 30), kWhite);
}

TEST(SlidePixels, ColoursAndFills) {
  // Colour 20 draws white; colour 7 on a white background draws black; a
  // filled triangle in green.
  Slide s(100, 100);
  s.Colour(20).Line(0, 90, 100, 90).Colour(7).Line(0, 80, 100, 80);
  s.Colour(3).Fill(3, 0xFFFE).Fill(10, 10).Fill(90, 10).Fill(50, 60).Fill(0, 0xFFF7).End();
  Picture onBlack, onWhite;
  onBlack.Draw(s, 0, 0.0, false);
  onWhite.Draw(s, 7, 0.0, false);
  EXPECT_EQ(onBlack.At(30, 6), kWhite);
  EXPECT_EQ(onBlack.At(30, 12), kWhite);
  EXPECT_EQ(onWhite.At(30, 12), kBlack);
  EXPECT_EQ(onWhite.At(1, 1), kWhite);
  EXPECT_EQ(onBlack.At(30, 45), RGB(0, 255, 0));  // inside the triangle
  EXPECT_EQ(onBlack.At(5, 45), kBlack);
}

}  // namespace
