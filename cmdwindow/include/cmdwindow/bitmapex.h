// The icon strip loader: a Windows bitmap file (14-byte file header, 40-byte
// information header, the colour table of an 8-bit file, then the pixel rows
// bottom row first, each padded to a multiple of 4 bytes). The pixel rows are
// read right after the colour table (or the information header); the file's
// pixel-data offset is not used. Uncompressed 8, 16 (5-5-5), 24 and 32 bits
// per pixel are read and converted to 32-bit pixels 0x00RRGGBB; 1 and 4 bits
// give no picture.
//
// Every size, depth and count is checked against the file: a file that is
// cut short, has a zero, negative or huge width or height, a compression, a
// depth other than those above, or more than 256 colours used gives no
// picture.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "win/gdi.h"
#include "win/types.h"

class CBitmapEx {
 public:
  struct FileHeader {
    std::uint16_t type = 0;
    std::uint32_t size = 0;
    std::uint32_t offBits = 0;
  };
  struct InfoHeader {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t clrUsed = 0;
  };
  // The largest width or height read (the pixel buffer stays below 64 MB).
  static constexpr std::int32_t kMaxSide = 4096;

  FileHeader fileHeader;
  InfoHeader infoHeader;
  int colourCount = 0;
  std::uint32_t colourTable[256] = {};  // blue, green, red, reserved
  int stride = 0;
  int bytesPerPixel = 0;
  std::size_t pixelSize = 0;
  std::vector<BYTE> pixels;

  // Reads the file at a Windows path. False (no picture) when it cannot be
  // opened or read.
  bool LoadFile(const std::wstring& path);
  // The same from the file's bytes.
  bool LoadBytes(std::string_view bytes);
  bool HasPicture() const { return !pixels.empty(); }
  // The 32-bit pixel (0x00RRGGBB) at column x of row y counted from the top.
  std::uint32_t PixelAt(int x, int y) const;
  // A 32-bit bitmap of the picture (top row first) into `bitmap` when there
  // is a picture and `bitmap` is still empty.
  void MakeBitmap(HBITMAP& bitmap);
  // Makes the pixels 32-bit 0x00RRGGBB, bottom row first.
  void ConvertTo32();
  // Swaps row r with row height - 1 - r.
  void FlipRows();

 private:
  void Clear();
};
