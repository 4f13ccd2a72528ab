// The icon strip reader, on BMP files built byte by byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cmdwindow/bitmapex.h"

namespace {

// Writes a little-endian 16-bit value, low byte first, as the BMP format stores it.
void Put16(std::string& s, unsigned v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, std::uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// Builds a 14-byte file header and a 40-byte info header, then the colour table and the rows as
// given, so each test can corrupt exactly one field.
struct Bmp {
  int width = 2, height = 2, bits = 24;
  std::uint32_t clrUsed = 0, compression = 0;
  std::vector<std::uint32_t> palette;
  std::string rows;  // pixel rows as stored
  std::string Bytes() const {
    std::string s = "BM";
    Put32(s, 0);
    Put32(s, 0);
    Put32(s, 9999);  // pixel offset: not used
    Put32(s, 40);
    Put32(s, static_cast<std::uint32_t>(width));
    Put32(s, static_cast<std::uint32_t>(height));
    Put16(s, 1);
    Put16(s, static_cast<unsigned>(bits));
    Put32(s, compression);
    Put32(s, 0);
    Put32(s, 0);
    Put32(s, 0);
    Put32(s, clrUsed);
    Put32(s, 0);
    for (auto c : palette) Put32(s, c);
    return s + rows;
  }
};

TEST(IconStrip, DepthsConvertToRgb) {
  // 2 x 2, bottom row first: bottom (red, green), top (blue, white).
  Bmp b24;
  // Each 24-bit row holds two 3-byte pixels in blue, green, red order, plus 2 padding bytes to
  // reach a multiple of 4 (6 + 2 = 8).
  b24.rows = std::string("\x00\x00\xFF\x00\xFF\x00", 6) + std::string(2, '\0') +
             std::string("\xFF\x00\x00\xFF\xFF\xFF", 6) + std::string(2, '\0');
  Bmp b32 = b24;
  b32.bits = 32;
  // At 32 bits a 2-pixel row is already 8 bytes long, so it needs no padding.
  b32.rows = std::string("\x00\x00\xFF\x00\x00\xFF\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\x00", 16);
  Bmp b16 = b24;
  b16.bits = 16;
  // 5-5-5: red 0x7C00, green 0x03E0, blue 0x001F, white 0x7FFF.
  b16.rows = std::string("\x00\x7C\xE0\x03\x1F\x00\xFF\x7F", 8);
  Bmp b8 = b24;
  b8.bits = 8;
  b8.clrUsed = 4;
  b8.palette = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF};  // red, green, blue, white
  // Each row holds two palette indices plus 2 padding bytes; the bottom row points at red and
  // green.
  b8.rows = std::string("\x00\x01\x00\x00\x02\x03\x00\x00", 8);
  for (const Bmp* b : {&b8, &b16, &b24, &b32}) {
    CBitmapEx bmp;
    ASSERT_TRUE(bmp.LoadBytes(b->Bytes())) << b->bits;
    ASSERT_TRUE(bmp.HasPicture()) << b->bits;
    // PixelAt counts rows from the top, so (0, 1) is the bottom row, the one stored first.
    EXPECT_EQ(bmp.PixelAt(0, 1), 0xFF0000u) << b->bits;
    EXPECT_EQ(bmp.PixelAt(1, 1), 0x00FF00u) << b->bits;
    EXPECT_EQ(bmp.PixelAt(0, 0), 0x0000FFu) << b->bits;
    EXPECT_EQ(bmp.PixelAt(1, 0), 0xFFFFFFu) << b->bits;
    // Every depth is converted to 32 bits: stride 2 × 4 = 8, offBits 14 + 40 = 54, and size 2 rows
    // × 8 + 54.
    EXPECT_EQ(bmp.infoHeader.bitCount, 32) << b->bits;
    EXPECT_EQ(bmp.stride, 8) << b->bits;
    EXPECT_EQ(bmp.fileHeader.offBits, 54u) << b->bits;
    EXPECT_EQ(bmp.fileHeader.size, 16u + 54u) << b->bits;
  }
}

TEST(IconStrip, EightBitWithoutCountReadsAFullColourTable) {
  Bmp b;
  b.bits = 8;
  b.width = 1;
  b.height = 1;
  // With clrUsed 0 at 8 bits the reader takes all 256 entries, so index 255 reaches the last one.
  b.palette.assign(256, 0);
  b.palette[255] = 0x00123456;
  // One index byte and 3 bytes of padding.
  b.rows = std::string("\xFF\x00\x00\x00", 4);
  CBitmapEx bmp;
  bmp.LoadBytes(b.Bytes());
  EXPECT_EQ(bmp.colourCount, 256);
  EXPECT_EQ(bmp.PixelAt(0, 0), 0x123456u);
}

TEST(IconStrip, FlipRowsSwapsTopAndBottom) {
  Bmp b;
  b.width = 1;
  b.height = 3;
  b.rows = std::string("\x01\x00\x00\x00\x02\x00\x00\x00\x03\x00\x00\x00", 12);
  CBitmapEx bmp;
  bmp.LoadBytes(b.Bytes());
  ASSERT_TRUE(bmp.HasPicture());
  bmp.FlipRows();
  // The rows are stored bottom-up as 1, 2, 3, so before the flip the top row reads 3.
  EXPECT_EQ(bmp.PixelAt(0, 0), 1u);
  EXPECT_EQ(bmp.PixelAt(0, 1), 2u);
  EXPECT_EQ(bmp.PixelAt(0, 2), 3u);
}

// Every size, depth and count is checked against the file.
TEST(IconStrip, UnusableFilesGiveNoPicture) {
  Bmp ok;
  // A valid 2 × 2 24-bit image needs 2 rows × 8 bytes = 16 bytes.
  ok.rows = std::string(16, '\x10');
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::vector<Case> cases;
  auto with = [&](const char* name, auto change) {
    Bmp b = ok;
    change(b);
    cases.push_back({name, b.Bytes()});
  };
  with("1 bit per pixel", [](Bmp& b) { b.bits = 1; });
  with("4 bits per pixel", [](Bmp& b) { b.bits = 4; });
  with("12 bits per pixel", [](Bmp& b) { b.bits = 12; });
  with("compressed", [](Bmp& b) { b.compression = 1; });
  with("zero width", [](Bmp& b) { b.width = 0; });
  with("negative height", [](Bmp& b) { b.height = -2; });
  with("huge width", [](Bmp& b) { b.width = 0x40000000; });
  with("huge height", [](Bmp& b) { b.height = 100000; });
  // One byte short of the 16 the header implies.
  with("rows cut short", [](Bmp& b) { b.rows.resize(15); });
  with("more than 256 colours used", [](Bmp& b) {
    b.bits = 8;
    b.clrUsed = 257;
    b.palette.assign(257, 0);
    b.rows = std::string(8, '\0');
  });
  // With clrUsed 0 an 8-bit file needs 256 table entries; only 10 follow the header.
  with("colour table cut short", [](Bmp& b) {
    b.bits = 8;
    b.clrUsed = 0;
    b.palette.assign(10, 0);
    b.rows.clear();
  });
  std::string notBmp = ok.Bytes();
  notBmp[0] = 'X';
  cases.push_back({"no BM signature", notBmp});
  // The first 14 bytes are the file header alone, with no info header after it.
  cases.push_back({"only a file header", ok.Bytes().substr(0, 14)});
  cases.push_back({"empty", ""});
  for (const auto& c : cases) {
    CBitmapEx bmp;
    bmp.LoadBytes(c.bytes);
    EXPECT_FALSE(bmp.HasPicture()) << c.name;
    EXPECT_EQ(bmp.PixelAt(0, 0), 0u) << c.name;
  }
  // The unchanged base loads, so each case above fails only because of its one change.
  CBitmapEx good;
  good.LoadBytes(ok.Bytes());
  EXPECT_TRUE(good.HasPicture());
}

}  // namespace
