// BMP and ICO reading: fixtures built byte by byte, accepted and refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "win/bmp.h"
#include "win/gdi.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first, so Put16(b, 0x1234) appends 0x34 and then 0x12.
void Put16(Bytes& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Writes four bytes, low byte first.
void Put32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Settings for one image behind a BITMAPINFOHEADER-style header. The defaults give a 2x2, 24-bit,
// uncompressed image with a 40-byte header, and each case changes only what it needs.
struct Dib {
  std::int32_t width = 2, height = 2;
  int bits = 24;
  std::uint32_t compression = BI_RGB;
  std::uint32_t clrUsed = 0;
  int planes = 1;
  std::uint32_t headerSize = 40;
  std::vector<std::uint32_t> palette;  // 0x00RRGGBB
  std::vector<std::uint32_t> masks;    // BI_BITFIELDS
  Bytes rows;                          // as stored, padding included
};

// Writes the header fields in BITMAPINFOHEADER order: size, width, height, planes, bit count,
// compression, image size (taken from rows), two resolutions, colours used and colours important.
// Masks, palette and rows follow. The 40 header bytes are always written, so a declared headerSize
// of 12 still sits in front of 40 written bytes.
Bytes DibBytes(const Dib& d) {
  Bytes b;
  Put32(b, d.headerSize);
  Put32(b, static_cast<std::uint32_t>(d.width));
  Put32(b, static_cast<std::uint32_t>(d.height));
  Put16(b, static_cast<unsigned>(d.planes));
  Put16(b, static_cast<unsigned>(d.bits));
  Put32(b, d.compression);
  Put32(b, static_cast<std::uint32_t>(d.rows.size()));
  Put32(b, 3780);
  Put32(b, 3780);
  Put32(b, d.clrUsed);
  Put32(b, 0);
  while (b.size() < d.headerSize) b.push_back(0);
  for (std::uint32_t m : d.masks) Put32(b, m);
  for (std::uint32_t c : d.palette) Put32(b, c);
  b.insert(b.end(), d.rows.begin(), d.rows.end());
  return b;
}

// With a file header whose pixel offset points right after the palette
// (plus `gap` bytes of padding).
Bytes FileBytes(const Dib& d, std::uint32_t offsetDelta = 0) {
  Bytes dib = DibBytes(d);
  // For the default 2x2 24-bit image the DIB holds 40 header bytes and 16 row bytes, so the offset
  // is 14 + 40 = 54. A delta of 100 points past the 70-byte file, and -10 wraps round to 44,
  // inside the headers.
  std::uint32_t off = 14 + static_cast<std::uint32_t>(dib.size() - d.rows.size()) + offsetDelta;
  Bytes b{'B', 'M'};
  // The size field counts the 14-byte file header plus the DIB.
  Put32(b, static_cast<std::uint32_t>(14 + dib.size()));
  Put32(b, 0);
  Put32(b, off);
  b.insert(b.end(), dib.begin(), dib.end());
  return b;
}

std::uint32_t Px(const win::DecodedImage& img, int x, int y) {
  // Rows are counted from the top. The high byte is masked off, so results compare as 0x00RRGGBB
  // whatever the decoder keeps there.
  return img.pixels[static_cast<std::size_t>(y) * img.width + x] & 0xFFFFFF;
}

TEST(Bmp, DepthsPalettesAndRowOrder) {
  struct Case {
    const char* name;
    Dib dib;
    bool fileHeader;
    std::uint32_t topLeft, bottomRight;  // 0x00RRGGBB
  };
  Dib rgb24;  // 2x2 bottom-up: bottom row blue, green; top row red, white
  // Each row is 8 bytes: two 3-byte pixels in blue, green, red order, plus 2 bytes of padding to a
  // multiple of 4. The first stored row is the bottom row.
  rgb24.rows = {255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0};
  Dib pal8;  // 3x2 top-down, palette of 3 colours
  pal8.width = 3;
  pal8.height = -2;
  pal8.bits = 8;
  pal8.clrUsed = 3;
  pal8.palette = {0x112233, 0x445566, 0x778899};
  // Each row is three 1-byte indexes padded to 4 bytes. The negative height puts the first stored
  // row on top, so the last pixel of the second row, index 0, is 0x112233.
  pal8.rows = {0, 1, 2, 0, 2, 1, 0, 0};
  Dib mono;  // 9x1: bits 1000 0000 1
  mono.width = 9;
  mono.height = 1;
  mono.bits = 1;
  mono.palette = {0x000000, 0xFFFFFF};
  // Nine bits fill 2 bytes, padded to 4. 0x80 sets the leftmost bit of each byte, so pixels 1 and
  // 9 take palette entry 1 (white) and the rest take entry 0.
  mono.rows = {0x80, 0x80, 0, 0};
  Dib nib;  // 3x1, 4 bits: indexes 1, 0, 1
  nib.width = 3;
  nib.height = 1;
  nib.bits = 4;
  nib.clrUsed = 2;
  nib.palette = {0xFF0000, 0x00FF00};
  // Each byte holds two pixels, high nibble first: 0x10 gives 1 then 0, and the third pixel comes
  // from the high nibble of the second byte.
  nib.rows = {0x10, 0x10, 0, 0};
  Dib fields;  // 2x1, 32 bits with masks (R in the low byte)
  fields.width = 2;
  fields.height = 1;
  fields.bits = 32;
  fields.compression = BI_BITFIELDS;
  fields.masks = {0x000000FF, 0x0000FF00, 0x00FF0000};
  // Read low byte first, the first pixel is 0x00302010. The masks take red 0x10, green 0x20 and
  // blue 0x30, giving 0x102030. The second pixel reads 0xFF, which is all red.
  fields.rows = {0x10, 0x20, 0x30, 0, 0xFF, 0, 0, 0};
  Dib w555;  // 2x1, 16 bits 5-5-5: pure red, pure blue
  w555.width = 2;
  w555.height = 1;
  w555.bits = 16;
  // Without BI_BITFIELDS, 16 bits means 5-5-5. 0x7C00 sets the five red bits and 0x001F the five
  // blue ones.
  w555.rows = {0x00, 0x7C, 0x1F, 0x00};
  const Case cases[] = {
      {"24 bits bottom-up with file header", rgb24, true, 0xFF0000, 0x00FF00},
      {"24 bits without file header", rgb24, false, 0xFF0000, 0x00FF00},
      {"8 bits top-down with palette", pal8, true, 0x112233, 0x112233},
      {"1 bit", mono, false, 0xFFFFFF, 0xFFFFFF},
      {"4 bits", nib, false, 0x00FF00, 0x00FF00},
      {"32 bits with masks", fields, false, 0x102030, 0xFF0000},
      {"16 bits 5-5-5", w555, false, 0xFF0000, 0x0000FF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Some cases pass a whole file with its "BM" header, others a bare DIB that starts at its info
    // header; DecodeBmp must accept both.
    Bytes bytes = c.fileHeader ? FileBytes(c.dib) : DibBytes(c.dib);
    std::string error;
    auto img = win::DecodeBmp(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(img) << error;
    EXPECT_EQ(img->width, c.dib.width);
    EXPECT_EQ(img->height, std::abs(c.dib.height));
    EXPECT_EQ(Px(*img, 0, 0), c.topLeft);
    EXPECT_EQ(Px(*img, img->width - 1, img->height - 1), c.bottomRight);
    HBITMAP b = win::CreateBitmapFromBmp(bytes.data(), bytes.size());
    ASSERT_TRUE(b);
    BITMAP bm{};
    GetObjectW(b, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, img->width);
    // Only the 1-bit image keeps its depth as a bitmap; the other depths come out at 32 bits per
    // pixel.
    EXPECT_EQ(bm.bmBitsPixel, c.dib.bits == 1 ? 1 : 32);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    std::uint32_t tl = c.topLeft;
    // GetPixel answers 0x00BBGGRR, so the 0x00RRGGBB value is split into its bytes and rebuilt
    // with RGB.
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(tl >> 16, (tl >> 8) & 0xFF, tl & 0xFF));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(b);
  }
  // The second pixel of the 1-bit image is black, the ninth white.
  Bytes m = DibBytes(mono);
  auto img = win::DecodeDib(m.data(), m.size());
  ASSERT_TRUE(img);
  EXPECT_EQ(Px(*img, 1, 0), 0u);
  EXPECT_EQ(Px(*img, 8, 0), 0xFFFFFFu);
}

TEST(Bmp, EverySizeAndCountIsChecked) {
  Dib good;
  // Two rows of 8 bytes are exactly what a 2x2 24-bit image needs, so each case below fails only
  // because of the one thing it changes.
  good.rows = Bytes(16, 0x7F);
  struct Case {
    const char* name;
    std::function<Bytes()> make;
  };
  // Returns a generator that copies good, applies the change, and builds either a bare DIB or a
  // whole file with the given offset delta. good and change are captured by value, so the
  // generator outlives this lambda.
  auto with = [good](std::function<void(Dib&)> change, bool file = false, std::uint32_t delta = 0) {
    return [good, change, file, delta] {
      Dib d = good;
      change(d);
      return file ? FileBytes(d, delta) : DibBytes(d);
    };
  };
  const Case cases[] = {
      {"header cut short", [good] {
         Bytes b = DibBytes(good);
         // 30 bytes stop inside the 40-byte header.
         b.resize(30);
         return b;
       }},
      {"core header", with([](Dib& d) { d.headerSize = 12; })},
      {"header larger than the data", [good] {
         Bytes b = DibBytes(good);
         b[1] = 0x10;  // biSize 4136
         return b;
       }},
      {"zero width", with([](Dib& d) { d.width = 0; })},
      {"negative width", with([](Dib& d) { d.width = -2; })},
      {"zero height", with([](Dib& d) { d.height = 0; })},
      {"two planes", with([](Dib& d) { d.planes = 2; })},
      {"7 bits", with([](Dib& d) { d.bits = 7; })},
      {"RLE8", with([](Dib& d) {
         d.bits = 8;
         d.compression = BI_RLE8;
       })},
      {"bit fields on 24 bits", with([](Dib& d) { d.compression = BI_BITFIELDS; })},
      {"palette past the end", with([](Dib& d) {
         // Only three of the 200 promised palette entries exist, and no rows follow.
         d.bits = 8;
         d.clrUsed = 200;
         d.palette = {0, 0, 0};
         d.rows.clear();
       })},
      {"more palette entries than the depth allows", with([](Dib& d) {
         // One bit allows at most two colours. The 8 row bytes are right for 2x2 at 1 bit (4 bytes
         // a row after padding), so only the colour count is wrong.
         d.bits = 1;
         d.clrUsed = 3;
         d.palette = {0, 0, 0};
         d.rows = Bytes(8, 0);
       })},
      {"rows past the end", with([](Dib& d) { d.rows.resize(15); })},
      {"too large", with([](Dib& d) {
         // A width of 20000 with a single row. The next case keeps each side at 16000, but
         // together they make 256,000,000 pixels.
         d.width = 20000;
         d.height = 1;
       })},
      {"too many pixels", with([](Dib& d) {
         d.width = 16000;
         d.height = 16000;
       })},
      {"pixel offset inside the headers", with([](Dib&) {}, true, static_cast<std::uint32_t>(-10))},
      {"pixel offset past the end", with([](Dib&) {}, true, 100)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes b = c.make();
    std::string error;
    EXPECT_FALSE(win::DecodeBmp(b.data(), b.size(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(win::CreateBitmapFromBmp(b.data(), b.size()), nullptr);
    // Every seventh prefix is decoded only to see that the call returns; the results are not
    // checked.
    for (std::size_t cut = 0; cut < b.size(); cut += 7) win::DecodeBmp(b.data(), cut);
  }
  // Every truncation of a good file is refused, never read past.
  Bytes whole = FileBytes(good);
  // Every prefix shorter than the 70-byte file, down to the empty one, must be refused, and the
  // whole file must decode.
  for (std::size_t n = 0; n < whole.size(); ++n)
    EXPECT_FALSE(win::DecodeBmp(whole.data(), n)) << n;
  EXPECT_TRUE(win::DecodeBmp(whole.data(), whole.size()));
}

// An .ico file with one image: a DIB of twice the height, then the mask.
Bytes Ico(const Dib& image, const Bytes& mask) {
  Dib d = image;
  // The icon's DIB declares twice the height because it covers the colour rows and then the AND
  // mask rows; the directory entry keeps the real height.
  d.height *= 2;
  Bytes img = DibBytes(d);
  img.insert(img.end(), mask.begin(), mask.end());
  Bytes b;
  // The 6-byte directory header: reserved 0, type 1, one image.
  Put16(b, 0);
  Put16(b, 1);
  Put16(b, 1);
  // The 16-byte entry: width and height as single bytes, colour count and reserved both 0, planes
  // 1, bit count, data size, and the offset 22 = 6 + 16 where the image starts.
  b.push_back(static_cast<std::uint8_t>(image.width));
  b.push_back(static_cast<std::uint8_t>(image.height));
  b.push_back(0);
  b.push_back(0);
  Put16(b, 1);
  Put16(b, static_cast<unsigned>(image.bits));
  Put32(b, static_cast<std::uint32_t>(img.size()));
  Put32(b, 22);
  b.insert(b.end(), img.begin(), img.end());
  return b;
}

TEST(Ico, MaskAndAlphaDecideWhatShows) {
  // 2x1 24-bit: red, green; the mask hides the green pixel.
  Dib masked;
  masked.width = 2;
  masked.height = 1;
  // Each row is 8 bytes: red, then green, both in blue, green, red order, plus padding.
  masked.rows = {0, 0, 255, 0, 255, 0, 0, 0};
  // Mask rows use 1 bit per pixel, padded to 4 bytes; 0x40 is the second bit from the left.
  Bytes mask{0x40, 0, 0, 0};  // second pixel transparent
  // 2x1 32-bit with alpha: opaque blue, fully transparent red.
  Dib alpha;
  alpha.width = 2;
  alpha.height = 1;
  alpha.bits = 32;
  // Pixels are in blue, green, red, alpha order: the first has alpha 255, the second alpha 0. The
  // all-zero mask leaves the decision to the alpha.
  alpha.rows = {255, 0, 0, 255, 0, 0, 255, 0};
  struct Case {
    const char* name;
    Bytes ico;
    COLORREF first, second;
  };
  const Case cases[] = {
      {"AND mask", Ico(masked, mask), RGB(255, 0, 0), RGB(255, 255, 255)},
      {"alpha", Ico(alpha, Bytes{0, 0, 0, 0}), RGB(0, 0, 255), RGB(255, 255, 255)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    HICON icon = win::CreateIconFromIco(c.ico.data(), c.ico.size(), 0, 0, &error);
    ASSERT_TRUE(icon) << error;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP b = CreateCompatibleBitmap(screen, 4, 4);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, b);
    RECT all{0, 0, 4, 4};
    // The white background is what a transparent pixel shows, and (0, 0) lies outside the icon
    // drawn at (1, 1).
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_TRUE(DrawIconEx(dc, 1, 1, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(GetPixel(dc, 1, 1), c.first);
    EXPECT_EQ(GetPixel(dc, 2, 1), c.second);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
    ICONINFO info{};
    // GetIconInfo returns copies of the mask and colour bitmaps, and the caller deletes them
    // below.
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bm{};
    GetObjectW(info.hbmMask, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 2);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    SelectObject(dc, old);
    DeleteObject(b);
    DeleteDC(dc);
    EXPECT_TRUE(DestroyIcon(icon));
    // A truncated file gives no icon.
    for (std::size_t n = 0; n < c.ico.size(); ++n)
      EXPECT_EQ(win::CreateIconFromIco(c.ico.data(), n, 0, 0), nullptr) << n;
  }
}

}  // namespace

namespace {

TEST(Ico, PngImagesAreReadWithinTheirSizeLimit) {
  // An .ico whose one image is a 2x1 PNG: opaque red, transparent blue.
  Bytes ico{0,   0,   1,   0,   1,   0,   2,   1,   0,   0,   1,   0,   32,  0,   70,  0,   0,   0,
            22,  0,   0,   0,   137, 80,  78,  71,  13,  10,  26,  10,  0,   0,   0,   13,  73,  72,
            68,  82,  0,   0,   0,   2,   0,   0,   0,   1,   8,   6,   0,   0,   0,   244, 34,  127,
            138, 0,   0,   0,   13,  73,  68,  65,  84,  120, 156, 99,  248, 207, 192, 0,   70,  0,
            14,  250, 2,   254, 245, 30,  76,  169, 0,   0,   0,   0,   73,  69,  78,  68,  174, 66,
            96,  130};
  std::string error;
  HICON icon = win::CreateIconFromIco(ico.data(), ico.size(), 16, 16, &error);
  ASSERT_TRUE(icon) << error;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP b = CreateCompatibleBitmap(screen, 2, 1);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, b);
  // Pixel (1, 0) is made green first so that a transparent pixel can be told apart from anything
  // the icon draws.
  SetPixel(dc, 1, 0, RGB(0, 255, 0));
  DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 255, 0));  // transparent: what was there
  SelectObject(dc, old);
  DeleteObject(b);
  DeleteDC(dc);
  DestroyIcon(icon);
  // The same PNG claiming 20000 pixels across is refused before it is
  // decompressed.
  Bytes bomb = ico;
  // The PNG starts at offset 22, and its bytes 16 to 19 are the big-endian width in the IHDR
  // chunk.
  bomb[22 + 16] = 0;
  bomb[22 + 17] = 0;
  bomb[22 + 18] = 0x4E;
  bomb[22 + 19] = 0x20;
  EXPECT_EQ(win::CreateIconFromIco(bomb.data(), bomb.size(), 16, 16, &error), nullptr);
  // The refusal's text must mention 256.
  EXPECT_NE(error.find("256"), std::string::npos);
}

}  // namespace
