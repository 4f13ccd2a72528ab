/*
 * Reads an uncompressed BMP of 8, 16, 24 or 32 bits per pixel into memory, turns its pixels into
 * 4-byte pixels (blue, green, red, fourth byte) that keep the file's bottom-up row order, and
 * makes a device bitmap of them. LoadFile reads the bytes and hands them to LoadBytes, which
 * starts from Clear, checks the headers and converts. PixelAt and MakeBitmap work only on
 * converted pixels, and an unusable picture leaves pixels empty, which both take as nothing to do.
 */
#include "cmdwindow/bitmapex.h"

#include "win/little_endian.h"
#include "win/path.h"

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;

std::uint16_t U16(std::string_view b, std::size_t at) { return win::LeU16(b.data() + at); }
std::uint32_t U32(std::string_view b, std::size_t at) { return win::LeU32(b.data() + at); }

}  // namespace

void CBitmapEx::Clear() {
  fileHeader = {};
  infoHeader = {};
  colourCount = 0;
  for (auto& c : colourTable) c = 0;
  stride = 0;
  bytesPerPixel = 0;
  pixelSize = 0;
  pixels.clear();
}

bool CBitmapEx::LoadFile(const std::wstring& path) {
  // A file larger than the largest picture is no icon strip.
  const std::size_t limit = kFileHeaderSize + kInfoHeaderSize + 1024 + 4u * kMaxSide * kMaxSide;
  std::string bytes;
  // False, with everything cleared, only when the file cannot be read within that limit; what the
  // bytes hold is judged by LoadBytes.
  if (!win::ReadFileBytes(path, bytes, limit)) {
    Clear();
    return false;
  }
  return LoadBytes(bytes);
}

// Answers true for any bytes; short headers, a type other than "BM" (0x4D42), compression, another
// depth, a side outside 1 to kMaxSide, or a colour table or pixel block running past the end all
// leave pixels empty.
bool CBitmapEx::LoadBytes(std::string_view b) {
  Clear();
  if (b.size() < kFileHeaderSize + kInfoHeaderSize) return true;
  fileHeader.type = U16(b, 0);
  fileHeader.size = U32(b, 2);
  fileHeader.offBits = U32(b, 10);
  const std::size_t info = kFileHeaderSize;
  if (U32(b, info) < kInfoHeaderSize) return true;
  infoHeader.width = static_cast<std::int32_t>(U32(b, info + 4));
  infoHeader.height = static_cast<std::int32_t>(U32(b, info + 8));
  infoHeader.planes = U16(b, info + 12);
  infoHeader.bitCount = U16(b, info + 14);
  infoHeader.compression = U32(b, info + 16);
  infoHeader.clrUsed = U32(b, info + 32);

  const int bits = infoHeader.bitCount;
  if (fileHeader.type != 0x4D42 || infoHeader.compression != 0) return true;
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return true;  // 1 and 4 bits: no picture
  if (infoHeader.width <= 0 || infoHeader.height <= 0 || infoHeader.width > kMaxSide ||
      infoHeader.height > kMaxSide)
    return true;
  bytesPerPixel = bits / 8;
  // Rows are padded to a multiple of 4 bytes: width 10 at 3 bytes per pixel gives 30, rounded up
  // to 32.
  stride = (infoHeader.width * bytesPerPixel + 3) & ~3;
  std::size_t at = kFileHeaderSize + kInfoHeaderSize;
  if (bits == 8) {
    // A clrUsed of 0 stands for a full table of 256 entries.
    std::uint32_t count = infoHeader.clrUsed == 0 ? 256 : infoHeader.clrUsed;
    if (count > 256 || b.size() < at + 4u * count) return true;
    colourCount = static_cast<int>(count);
    for (std::uint32_t i = 0; i < count; ++i) colourTable[i] = U32(b, at + 4 * i);
    at += 4u * count;
  }
  pixelSize = static_cast<std::size_t>(stride) * static_cast<std::size_t>(infoHeader.height);
  // at never exceeds the size here (checked above), so the subtraction cannot wrap.
  if (b.size() - at < pixelSize) {
    pixelSize = 0;
    return true;
  }
  pixels.assign(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + pixelSize));
  ConvertTo32();
  return true;
}

// Rows become unpadded 4-byte pixels, so the stride turns into width * 4 and the headers describe
// a 32-bit file with 54 header bytes; 8-bit pixels look up the colour table with its fourth byte
// cleared.
void CBitmapEx::ConvertTo32() {
  if (pixels.empty()) return;
  const int w = infoHeader.width, h = infoHeader.height;
  std::vector<BYTE> out(static_cast<std::size_t>(w) * 4 * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    const BYTE* row = pixels.data() + static_cast<std::size_t>(y) * stride;
    for (int x = 0; x < w; ++x) {
      std::uint32_t v = 0;
      const BYTE* p = row + static_cast<std::size_t>(x) * bytesPerPixel;
      switch (bytesPerPixel) {
        case 1: v = colourTable[p[0]] & 0x00FFFFFF; break;
        case 2: {
          // 5-5-5, each channel widened to 8 bits.
          unsigned px = win::LeU16(p);
          unsigned r = (px >> 10) & 31, g = (px >> 5) & 31, bl = px & 31;
          // Each 5-bit channel's top bits are repeated into the low ones, so 31 becomes 255 and 16
          // becomes 132.
          v = (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) | ((bl << 3) | (bl >> 2));
          break;
        }
        case 3: v = p[0] | (p[1] << 8) | (static_cast<std::uint32_t>(p[2]) << 16); break;
        default: v = win::LeU32(p); break;
      }
      BYTE* o = out.data() + (static_cast<std::size_t>(y) * w + x) * 4;
      o[0] = static_cast<BYTE>(v);
      o[1] = static_cast<BYTE>(v >> 8);
      o[2] = static_cast<BYTE>(v >> 16);
      o[3] = static_cast<BYTE>(v >> 24);
    }
  }
  pixels.swap(out);
  stride = w * 4;
  bytesPerPixel = 4;
  infoHeader.bitCount = 32;
  pixelSize = pixels.size();
  fileHeader.size = static_cast<std::uint32_t>(pixelSize + 54);
  fileHeader.offBits = 54;
}

// Swaps rows end for end; the middle row of an odd height stays put.
void CBitmapEx::FlipRows() {
  const int h = infoHeader.height;
  std::vector<BYTE> scratch(static_cast<std::size_t>(stride));
  for (int r = 0; r < h / 2; ++r) {
    BYTE* a = pixels.data() + static_cast<std::size_t>(r) * stride;
    BYTE* z = pixels.data() + static_cast<std::size_t>(h - 1 - r) * stride;
    std::copy(a, a + stride, scratch.data());
    std::copy(z, z + stride, a);
    std::copy(scratch.begin(), scratch.end(), z);
  }
}

// y counts from the top while rows are kept bottom-up, hence row h-1-y; 0 when not converted or
// out of range.
std::uint32_t CBitmapEx::PixelAt(int x, int y) const {
  if (pixels.empty() || bytesPerPixel != 4 || x < 0 || y < 0 || x >= infoHeader.width || y >= infoHeader.height)
    return 0;
  const BYTE* p = pixels.data() + (static_cast<std::size_t>(infoHeader.height - 1 - y) * infoHeader.width + x) * 4;
  return win::LeU32(p) & 0x00FFFFFF;
}

// Rows are turned top-first for CreateBitmap and back again, so PixelAt still sees bottom-up rows;
// a bitmap already given is left alone, and the caller owns the one made.
void CBitmapEx::MakeBitmap(HBITMAP& bitmap) {
  if (pixels.empty() || bitmap) return;
  FlipRows();
  bitmap = CreateBitmap(infoHeader.width, infoHeader.height, 1, 32, pixels.data());
  FlipRows();
}
