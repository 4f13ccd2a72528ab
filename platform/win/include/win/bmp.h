// Reading BMP bitmaps and ICO icons from bytes (a module's resources, a
// file read into memory).
//
// What is read: an optional BITMAPFILEHEADER ("BM"; its pixel offset is
// honoured), a BITMAPINFOHEADER or a larger version of it (V4, V5: only the
// first 40 bytes and the colour masks are used), 1, 4, 8, 16, 24 and 32 bits
// per pixel, BI_RGB and BI_BITFIELDS (16 and 32 bits; 16 bits without masks
// is 5-5-5), palettes (biClrUsed entries, or 2^bits when 0), bottom-up and
// top-down rows. Compressed bitmaps (RLE, JPEG, PNG) are refused.
//
// Every size and count is checked against the bytes given: a header larger
// than the data, a palette or pixel rows running past the end, a pixel
// offset inside the headers, more palette entries than the depth allows, a
// width or height of 0, a side above 16384 or more than 64 million pixels
// refuse the whole image (nothing is made, the reason is given). A palette
// index past the palette's end reads as black.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "win/gdi.h"

namespace win {

struct DecodedImage {
  int width = 0;
  int height = 0;
  // 0xAARRGGBB, top row first; alpha is 0xFF unless hasAlpha.
  std::vector<std::uint32_t> pixels;
  bool hasAlpha = false;  // a 32-bit image with any alpha that is not 0
  int bitCount = 0;       // the depth it was stored in
};

// A DIB: the info header, its palette and its pixels, in that order.
std::optional<DecodedImage> DecodeDib(const std::uint8_t* data, std::size_t size,
                                      std::string* error = nullptr);
// A .bmp file: the file header is optional.
std::optional<DecodedImage> DecodeBmp(const std::uint8_t* data, std::size_t size,
                                      std::string* error = nullptr);

// A bitmap from .bmp bytes: monochrome for a 1-bit image whose palette is
// black and white, otherwise a 32-bit colour bitmap. Null when refused.
HBITMAP CreateBitmapFromBmp(const void* data, std::size_t size, std::string* error = nullptr);

// An icon from .ico bytes: of the images in the file, the one closest in
// size to cx x cy (0 x 0: the first), the deepest of those. An image is a
// DIB of twice the icon's height (colour rows, then the 1-bit AND mask) or a
// PNG of at most 256 x 256 pixels (its size is checked before it is
// decompressed). Null when the directory or the chosen image is refused.
HICON CreateIconFromIco(const void* data, std::size_t size, int cx, int cy,
                        std::string* error = nullptr);
// An icon from one icon image (an .ico file's image, without the directory).
HICON CreateIconFromImage(const void* data, std::size_t size, std::string* error = nullptr);

// A 24-bit BMP file (with its file header) of width x height pixels;
// `pixel` gives the colour of each, y counted from the top row.
std::vector<std::uint8_t> EncodeBmp24(int width, int height, const std::function<COLORREF(int x, int y)>& pixel);

}  // namespace win
