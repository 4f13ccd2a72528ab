// BMP and ICO reading.
#include "win/bmp.h"

#include <algorithm>
#include <cstring>

#include "gdi_internal.h"
#include "win/little_endian.h"

namespace win {
namespace {

// Upper bounds on a decoded image: no side may exceed this, and the pixel count is capped
// separately, so a few header bytes cannot ask for a huge allocation.
constexpr std::int64_t kMaxSide = 16384;
constexpr std::int64_t kMaxPixels = 64LL * 1024 * 1024;

// Stores the reason when the caller asked for one and yields std::nullopt, so a decoder can write
// `return Fail(...)`; the icon entry points call it only for the message and return null
// themselves.
std::nullopt_t Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return std::nullopt;
}

// Scales a masked channel to 0..255.
std::uint32_t Channel(std::uint32_t v, std::uint32_t mask) {
  // A zero mask means the channel is absent, so it reads as 0 rather than looping forever in the
  // shift search below.
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  std::uint32_t m = mask >> shift;
  std::uint32_t c = (v & mask) >> shift;
  // Rescales the field to 0..255 with rounding. For the 5-bit red mask 0x7C00: shift 10 and m 31,
  // so c 31 gives 255 and c 16 gives (4080+15)/31 = 132.
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(c) * 255 + m / 2) / m);
}

// pixelData: where the rows start (null: right after the palette);
// iconMask: read the AND mask after the rows and make masked pixels
// transparent (icon images, whose header gives twice the height).
std::optional<DecodedImage> Decode(const std::uint8_t* data, std::size_t size,
                                   std::size_t pixelOffset, bool hasPixelOffset, bool icon,
                                   std::string* error, std::vector<std::uint8_t>* andMask) {
  // 40 bytes is the size of a BITMAPINFOHEADER, the smallest header accepted; larger V4/V5 headers
  // are read through their first 40 bytes.
  if (size < 40) return Fail(error, "the bitmap header is cut short");
  std::uint32_t headerSize = LeU32(data);
  if (headerSize < 40) return Fail(error, "the bitmap header is not a BITMAPINFOHEADER");
  if (headerSize > size) return Fail(error, "the bitmap header runs past the end of the data");
  auto width = static_cast<std::int32_t>(LeU32(data + 4));
  auto height = static_cast<std::int32_t>(LeU32(data + 8));
  std::uint16_t planes = LeU16(data + 12);
  std::uint16_t bits = LeU16(data + 14);
  std::uint32_t compression = LeU32(data + 16);
  std::uint32_t clrUsed = LeU32(data + 32);
  if (planes != 1) return Fail(error, "the bitmap has more than one plane");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return Fail(error, "the bitmap's bit count is not 1, 4, 8, 16, 24 or 32");
  // Only uncompressed rows are read; bit-field masks are accepted only at 16 and 32 bits, where
  // they describe the channel layout.
  if (compression != BI_RGB && !(compression == BI_BITFIELDS && (bits == 16 || bits == 32)))
    return Fail(error, "compressed bitmaps are not read");
  // INT32_MIN is refused because negating it to get a top-down height would overflow.
  if (width <= 0 || height == 0 || height == INT32_MIN)
    return Fail(error, "the bitmap's width or height is 0 or negative");
  bool topDown = height < 0;
  std::int64_t h = height < 0 ? -static_cast<std::int64_t>(height) : height;
  if (icon) {
    // An icon image's header height counts the colour rows plus the AND-mask rows, so it must be
    // even and bottom-up; halving gives the real image height.
    if (topDown || h % 2) return Fail(error, "the icon image's height is not twice its size");
    h /= 2;
  }
  if (width > kMaxSide || h > kMaxSide || width * h > kMaxPixels)
    return Fail(error, "the bitmap is too large");
  std::size_t pos = headerSize;
  // Default channel layouts when no masks are given: 5-5-5 for 16 bits, 8-8-8 for 32 bits.
  std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (bits == 32) {
    masks[0] = 0x00FF0000;
    masks[1] = 0x0000FF00;
    masks[2] = 0x000000FF;
  }
  if (compression == BI_BITFIELDS) {
    // Headers of 52 bytes or more carry the three masks inside themselves at offset 40; shorter
    // headers have them in the 12 bytes that follow.
    if (headerSize >= 52) {  // V4/V5 headers hold the masks
      for (int i = 0; i < 3; ++i) masks[i] = LeU32(data + 40 + 4 * i);
    } else {
      if (size - pos < 12) return Fail(error, "the colour masks run past the end of the data");
      for (int i = 0; i < 3; ++i) masks[i] = LeU32(data + pos + 4 * i);
      pos += 12;
    }
  }
  std::vector<std::uint32_t> palette;
  if (bits <= 8) {
    // A palette may list fewer colours than the depth allows (clrUsed), but never more; 0 means
    // the full 2^bits entries.
    std::uint64_t max = 1ull << bits;
    std::uint64_t n = clrUsed ? clrUsed : max;
    if (n > max) return Fail(error, "the bitmap's palette has more entries than its depth allows");
    if (n * 4 > size - pos) return Fail(error, "the palette runs past the end of the data");
    for (std::uint64_t i = 0; i < n; ++i) {
      const std::uint8_t* q = data + pos + 4 * i;
      // Palette entries are stored blue, green, red, reserved; each becomes an opaque 0xAARRGGBB
      // value.
      palette.push_back(0xFF000000u | (static_cast<std::uint32_t>(q[2]) << 16) | (q[1] << 8) | q[0]);
    }
    pos += static_cast<std::size_t>(n * 4);
  } else if (clrUsed) {
    // A colour table may follow for deeper images; it is skipped.
    if (static_cast<std::uint64_t>(clrUsed) * 4 > size - pos)
      return Fail(error, "the palette runs past the end of the data");
    pos += static_cast<std::size_t>(clrUsed) * 4;
  }
  if (hasPixelOffset) {
    // An explicit pixel offset may leave a gap after the palette but may not point back into the
    // header or palette.
    if (pixelOffset < pos) return Fail(error, "the pixel data starts inside the headers");
    if (pixelOffset > size) return Fail(error, "the pixel data starts past the end of the data");
    pos = pixelOffset;
  }
  // Rows are padded to a multiple of 4 bytes. For example, 10 pixels at 4 bits is 40 bits, which
  // rounds up to 64 bits, giving 8 bytes per row.
  std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bits + 31) / 32) * 4;
  std::uint64_t need = stride * static_cast<std::uint64_t>(h);
  std::uint64_t maskStride = ((static_cast<std::uint64_t>(width) + 31) / 32) * 4;
  // The icon's 1-bit AND mask follows the colour rows with its own padded stride, so it must fit
  // as well.
  if (icon) need += maskStride * static_cast<std::uint64_t>(h);
  if (need > size - pos) return Fail(error, "the pixel rows run past the end of the data");

  DecodedImage img;
  img.width = width;
  img.height = static_cast<int>(h);
  img.bitCount = bits;
  img.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(h));
  bool anyAlpha = false;
  for (std::int64_t y = 0; y < h; ++y) {
    // Output row y comes from the last stored row first unless the height was negative (top-down).
    const std::uint8_t* row = data + pos + stride * static_cast<std::uint64_t>(topDown ? y : h - 1 - y);
    std::uint32_t* out = &img.pixels[static_cast<std::size_t>(y * width)];
    for (std::int32_t x = 0; x < width; ++x) {
      std::uint32_t v = 0xFF000000u;
      switch (bits) {
        case 1:
        case 4:
        case 8: {
          std::size_t index;
          if (bits == 8)
            index = row[x];
          else if (bits == 4)
            index = (row[x / 2] >> ((x % 2) ? 0 : 4)) & 0xF;
          else
            index = (row[x / 8] >> (7 - x % 8)) & 1;
          // An index past the end of the palette reads as opaque black instead of failing.
          v = index < palette.size() ? palette[index] : 0xFF000000u;
          break;
        }
        case 16: {
          std::uint32_t w = LeU16(row + 2 * x);
          v = 0xFF000000u | (Channel(w, masks[0]) << 16) | (Channel(w, masks[1]) << 8) |
              Channel(w, masks[2]);
          break;
        }
        case 24:
          v = 0xFF000000u | (static_cast<std::uint32_t>(row[3 * x + 2]) << 16) |
              (row[3 * x + 1] << 8) | row[3 * x];
          break;
        default: {
          std::uint32_t w = LeU32(row + 4 * x);
          // With explicit masks, 32-bit pixels carry no alpha; with BI_RGB the top byte is taken
          // as alpha.
          std::uint32_t a = compression == BI_BITFIELDS ? 0 : (w >> 24);
          if (a) anyAlpha = true;
          v = (a << 24) | (Channel(w, masks[0]) << 16) | (Channel(w, masks[1]) << 8) |
              Channel(w, masks[2]);
          break;
        }
      }
      out[x] = v;
    }
  }
  // If no 32-bit pixel had a nonzero alpha byte, the byte is treated as unused and every pixel is
  // made opaque; otherwise the image is marked as having alpha.
  if (bits == 32) {
    if (anyAlpha)
      img.hasAlpha = true;
    else
      for (auto& p : img.pixels) p |= 0xFF000000u;
  }
  if (icon && andMask) {
    const std::uint8_t* maskStart = data + pos + stride * static_cast<std::uint64_t>(h);
    andMask->assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(h), 0);
    for (std::int64_t y = 0; y < h; ++y) {
      // Mask rows are stored bottom-up like the colour rows; a bit of 1 marks a pixel as
      // transparent.
      const std::uint8_t* row = maskStart + maskStride * static_cast<std::uint64_t>(h - 1 - y);
      for (std::int32_t x = 0; x < width; ++x)
        (*andMask)[static_cast<std::size_t>(y * width + x)] = (row[x / 8] >> (7 - x % 8)) & 1;
    }
  }
  return img;
}

// Copies an image's colours into a bitmap's pixels.
void Fill(gdi::Bitmap& b, const std::vector<std::uint32_t>& pixels, bool mono) {
  // Only the RGB part is written, so the bitmap's top byte is always 0. In mono mode any non-black
  // colour becomes white.
  unsigned char* d = cairo_image_surface_get_data(b.surface);
  int stride = cairo_image_surface_get_stride(b.surface);
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      std::uint32_t v = pixels[static_cast<std::size_t>(y) * b.width + x] & 0xFFFFFF;
      if (mono) v = v ? 0xFFFFFF : 0;
      reinterpret_cast<std::uint32_t*>(d + y * stride)[x] = v;
    }
  cairo_surface_mark_dirty(b.surface);
}

// Builds the colour and mask pair of a classic icon. A pixel is transparent where the AND mask
// says so, or, for an image with alpha, exactly where its alpha is 0.
HICON MakeIcon(const DecodedImage& img, const std::vector<std::uint8_t>& andMask) {
  auto color = gdi::NewBitmap(img.width, img.height, 32);
  auto mask = gdi::NewBitmap(img.width, img.height, 1);
  // If either bitmap cannot be made, both are released and no icon is created.
  if (!color || !mask) return nullptr;
  std::vector<std::uint32_t> colors = img.pixels, maskPixels(img.pixels.size());
  for (std::size_t i = 0; i < colors.size(); ++i) {
    bool transparent = i < andMask.size() ? andMask[i] != 0 : false;
    if (img.hasAlpha) transparent = (colors[i] >> 24) == 0;
    maskPixels[i] = transparent ? 0xFFFFFF : 0;
    if (transparent) colors[i] &= 0xFF000000u;  // XOR with black leaves the screen
  }
  Fill(*color, colors, false);
  Fill(*mask, maskPixels, true);
  auto icon = std::make_unique<gdi::Icon>();
  icon->width = img.width;
  icon->height = img.height;
  // The hot spot is the image centre; for a 32×32 image it is (16, 16).
  icon->hotX = static_cast<DWORD>(img.width / 2);
  icon->hotY = static_cast<DWORD>(img.height / 2);
  icon->color = static_cast<HBITMAP>(gdi::AddObject(std::move(color)));
  icon->mask = static_cast<HBITMAP>(gdi::AddObject(std::move(mask)));
  // Only images with alpha get a premultiplied ARGB surface in addition to the colour and mask
  // bitmaps.
  if (img.hasAlpha) icon->argb = gdi::ArgbSurface(img);
  return static_cast<HICON>(gdi::AddObject(std::move(icon)));
}

struct PngReader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos = 0;
  static cairo_status_t Read(void* closure, unsigned char* out, unsigned int length) {
    auto* r = static_cast<PngReader*>(closure);
    // A read past the end of the buffer reports an error to cairo instead of copying short.
    if (length > r->size - r->pos) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, r->data + r->pos, length);
    r->pos += length;
    return CAIRO_STATUS_SUCCESS;
  }
};

// Icon images are at most 256 pixels on a side; a PNG's header says its
// size before anything is decompressed, so a small file cannot make a huge
// image.
constexpr std::uint32_t kMaxIconSide = 256;

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

std::optional<DecodedImage> DecodePng(const std::uint8_t* data, std::size_t size,
                                      std::string* error) {
  // A PNG holds its IHDR chunk name at byte 12 and the big-endian width and height at bytes 16 and
  // 20, so the size can be checked before cairo decodes anything.
  if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0)
    return Fail(error, "the PNG icon image has no header");
  std::uint32_t w = BigEndian32(data + 16), h = BigEndian32(data + 20);
  if (w == 0 || h == 0 || w > kMaxIconSide || h > kMaxIconSide)
    return Fail(error, "the PNG icon image is larger than 256 pixels");
  PngReader reader{data, size};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(&PngReader::Read, &reader);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return Fail(error, "the PNG icon image cannot be read");
  }
  DecodedImage img;
  img.width = cairo_image_surface_get_width(s);
  img.height = cairo_image_surface_get_height(s);
  // The size cairo reports is checked again, since the decoded surface is what gets copied.
  if (img.width <= 0 || img.height <= 0 || img.width > static_cast<int>(kMaxIconSide) ||
      img.height > static_cast<int>(kMaxIconSide)) {
    cairo_surface_destroy(s);
    return Fail(error, "the PNG icon image is larger than 256 pixels");
  }
  img.bitCount = 32;
  img.hasAlpha = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
  cairo_surface_flush(s);
  const unsigned char* d = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  img.pixels.resize(static_cast<std::size_t>(img.width) * img.height);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      std::uint32_t p = reinterpret_cast<const std::uint32_t*>(d + y * stride)[x];
      // An opaque RGB24 surface has no meaningful top byte, so its alpha is taken as 255.
      std::uint32_t a = img.hasAlpha ? p >> 24 : 0xFF;
      auto un = [&](int shift) {
        std::uint32_t c = (p >> shift) & 0xFF;
        // cairo's ARGB32 pixels are premultiplied; dividing by alpha recovers the straight colour.
        // For example, a = 128 and c = 64 give 127, and a = 0 gives black.
        return a ? std::min<std::uint32_t>(255, c * 255 / a) : 0;
      };
      img.pixels[static_cast<std::size_t>(y) * img.width + x] =
          (a << 24) | (un(16) << 16) | (un(8) << 8) | un(0);
    }
  cairo_surface_destroy(s);
  return img;
}

}  // namespace

// Reads a bare DIB: the info header comes first, with the rows right after the palette.
std::optional<DecodedImage> DecodeDib(const std::uint8_t* data, std::size_t size,
                                      std::string* error) {
  if (!data) return Fail(error, "no data");
  return Decode(data, size, 0, false, false, error, nullptr);
}

std::optional<DecodedImage> DecodeBmp(const std::uint8_t* data, std::size_t size,
                                      std::string* error) {
  if (!data) return Fail(error, "no data");
  // A "BM" file starts with a 14-byte file header whose pixel offset counts from the file start;
  // subtracting 14 makes it relative to the info header that Decode receives.
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
    if (size < 14 + 40) return Fail(error, "the bitmap file is cut short");
    std::uint32_t offBits = LeU32(data + 10);
    if (offBits < 14) return Fail(error, "the pixel data starts inside the file header");
    return Decode(data + 14, size - 14, offBits - 14, true, false, error, nullptr);
  }
  // Data without the "BM" signature is read as a bare DIB.
  return Decode(data, size, 0, false, false, error, nullptr);
}

HBITMAP CreateBitmapFromBmp(const void* data, std::size_t size, std::string* error) {
  auto img = DecodeBmp(static_cast<const std::uint8_t*>(data), size, error);
  if (!img) return nullptr;
  bool mono = false;
  // A 1-bit image becomes a 1-bit bitmap only if every pixel is pure black or pure white; a
  // two-colour palette of other colours keeps 32 bits, so the colours survive.
  if (img->bitCount == 1) {
    mono = true;
    for (std::uint32_t p : img->pixels)
      if ((p & 0xFFFFFF) != 0 && (p & 0xFFFFFF) != 0xFFFFFF) mono = false;
  }
  auto b = gdi::NewBitmap(img->width, img->height, mono ? 1 : 32);
  if (!b) return nullptr;
  Fill(*b, img->pixels, mono);
  return static_cast<HBITMAP>(gdi::AddObject(std::move(b)));
}

HICON CreateIconFromImage(const void* data, std::size_t size, std::string* error) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  if (!p) return nullptr;
  // An 8-byte PNG signature selects the PNG path, which has no AND mask; anything else is read as
  // a DIB in icon form.
  if (size >= 8 && std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0) {
    auto img = DecodePng(p, size, error);
    return img ? MakeIcon(*img, {}) : nullptr;
  }
  std::vector<std::uint8_t> mask;
  auto img = Decode(p, size, 0, false, true, error, &mask);
  return img ? MakeIcon(*img, mask) : nullptr;
}

HICON CreateIconFromIco(const void* data, std::size_t size, int cx, int cy, std::string* error) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  if (!p || size < 6) {
    Fail(error, "the icon file is cut short");
    return nullptr;
  }
  std::uint16_t type = LeU16(p + 2), count = LeU16(p + 4);
  // An icon directory starts with a reserved word of 0, a type of 1 or 2, and a nonzero entry
  // count; each 16-byte entry follows from byte 6.
  if (LeU16(p) != 0 || (type != 1 && type != 2) || count == 0) {
    Fail(error, "not an icon file");
    return nullptr;
  }
  if (static_cast<std::size_t>(count) * 16 > size - 6) {
    Fail(error, "the icon directory runs past the end of the file");
    return nullptr;
  }
  int best = -1;
  long bestScore = 0;
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* e = p + 6 + 16 * i;
    // A width or height byte of 0 stands for 256.
    int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
    int bits = LeU16(e + 6);
    // With a requested size, the score is the size distance times 1000 minus the bit depth, so the
    // closest size wins and the deepest among equal sizes. For a 32×32 request, a 32×32 32-bit
    // entry scores −32 and a 48×48 8-bit entry scores 31992. Ties keep the earlier entry.
    long score = (cx || cy) ? (std::abs(w - cx) + std::abs(h - cy)) * 1000L - bits : (i == 0 ? 0 : 1);
    if (best < 0 || score < bestScore) {
      best = i;
      bestScore = score;
    }
    // Without a requested size the first entry is taken and no other is looked at.
    if (!cx && !cy) break;
  }
  const std::uint8_t* e = p + 6 + 16 * best;
  std::uint32_t bytes = LeU32(e + 8), offset = LeU32(e + 12);
  // The image's bytes must lie wholly inside the file; comparing against size minus offset avoids
  // overflowing offset plus bytes.
  if (offset > size || bytes > size - offset) {
    Fail(error, "the icon image runs past the end of the file");
    return nullptr;
  }
  return CreateIconFromImage(p + offset, bytes, error);
}

std::vector<std::uint8_t> EncodeBmp24(int width, int height, const std::function<COLORREF(int x, int y)>& pixel) {
  if (width <= 0 || height <= 0) return {};
  // Each row holds 3 bytes per pixel rounded up to a multiple of 4. For example, a width of 5
  // needs 15 bytes, which rounds up to 16.
  const std::uint32_t stride = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
  const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(height);
  std::vector<std::uint8_t> b = {'B', 'M'};
  auto put16 = [&b](std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  auto put32 = [&put16](std::uint32_t v) {
    put16(v & 0xFFFF);
    put16(v >> 16);
  };
  // The file size, then two reserved words, then the pixel offset 54 (a 14-byte file header plus a
  // 40-byte info header).
  put32(54 + imageSize);
  put32(0);
  put32(54);
  put32(40);
  put32(static_cast<std::uint32_t>(width));
  // A positive height means the rows are stored bottom-up, matching the loop below.
  put32(static_cast<std::uint32_t>(height));
  put16(1);
  put16(24);
  // Compression BI_RGB, then the image size and the horizontal and vertical resolution in pixels
  // per metre.
  put32(0);
  put32(imageSize);
  put32(2835);
  put32(2835);
  // No palette entries are used and none are marked important.
  put32(0);
  put32(0);
  b.reserve(b.size() + imageSize);
  for (int y = height - 1; y >= 0; --y) {  // bottom row first
    for (int x = 0; x < width; ++x) {
      const COLORREF c = pixel(x, y);
      b.push_back(GetBValue(c));
      b.push_back(GetGValue(c));
      b.push_back(GetRValue(c));
    }
    for (std::uint32_t pad = static_cast<std::uint32_t>(width) * 3; pad < stride; ++pad) b.push_back(0);
  }
  return b;
}

}  // namespace win

namespace win::gdi {
cairo_surface_t* ArgbSurface(const DecodedImage& img) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.width, img.height);
  // A surface that failed to be created is handed back unfilled; its status tells the caller.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return s;
  unsigned char* d = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      std::uint32_t p = img.pixels[static_cast<std::size_t>(y) * img.width + x];
      std::uint32_t a = p >> 24;
      // Premultiplies each channel by alpha, as cairo expects. For example, c = 255 and a = 128
      // give 128.
      auto pre = [&](int shift) { return ((p >> shift) & 0xFF) * a / 255; };
      reinterpret_cast<std::uint32_t*>(d + y * stride)[x] =
          (a << 24) | (pre(16) << 16) | (pre(8) << 8) | pre(0);
    }
  cairo_surface_mark_dirty(s);
  return s;
}
}  // namespace win::gdi
