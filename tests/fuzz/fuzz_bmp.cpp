// BMP and ICO readers on arbitrary bytes: never crash or read past the data;
// an image that is accepted has all its pixels and makes a bitmap of its
// size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "win/bmp.h"
#include "win/gdi.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (auto img = win::DecodeBmp(data, size)) {
    if (img->width <= 0 || img->height <= 0 ||
        img->pixels.size() != static_cast<std::size_t>(img->width) * img->height)
      std::abort();
    HBITMAP b = win::CreateBitmapFromBmp(data, size);
    BITMAP bm{};
    if (!b || GetObjectW(b, sizeof bm, &bm) != sizeof bm || bm.bmWidth != img->width ||
        bm.bmHeight != img->height)
      std::abort();
    DeleteObject(b);
  }
  if (HICON icon = win::CreateIconFromIco(data, size, 16, 16)) DestroyIcon(icon);
  if (HICON icon = win::CreateIconFromImage(data, size)) DestroyIcon(icon);
  return 0;
}
