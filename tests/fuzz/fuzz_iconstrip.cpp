// The icon strip reader on arbitrary bytes: never reads outside the file,
// and a picture it gives is whole (32-bit pixels, width x height, within
// the size limit).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cmdwindow/bitmapex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CBitmapEx bmp;
  bmp.LoadBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!bmp.HasPicture()) return 0;
  const auto& info = bmp.infoHeader;
  if (info.width <= 0 || info.height <= 0 || info.width > CBitmapEx::kMaxSide || info.height > CBitmapEx::kMaxSide)
    std::abort();
  if (bmp.bytesPerPixel != 4 || bmp.stride != info.width * 4 ||
      bmp.pixels.size() != static_cast<std::size_t>(info.width) * info.height * 4)
    std::abort();
  const std::uint32_t corner = bmp.PixelAt(info.width - 1, info.height - 1);
  bmp.FlipRows();
  bmp.FlipRows();
  if (bmp.PixelAt(info.width - 1, info.height - 1) != corner) std::abort();
  return 0;
}
