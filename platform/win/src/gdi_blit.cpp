// Blits, pixels, DIB sections and icons.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "gdi_internal.h"
#include "win/bmp.h"

namespace win::gdi {
namespace {

// A snapshot of a source DC's pixels, read through its logical coordinates.
struct SourceView {
  // The source DC, kept so that At can map logical points through ToSurface.
  Dc* dc = nullptr;
  int width = 0, height = 0, stride = 0;
  std::vector<unsigned char> copy;  // when source and destination share an image
  const unsigned char* data = nullptr;
  // The pixels At may read: the whole surface for memory DCs, or that area cut to the DC's bounds
  // for others.
  cairo_region_t* readable = nullptr;
  bool mono = false;

  ~SourceView() {
    if (readable) cairo_region_destroy(readable);
  }

  bool Open(Dc& src, cairo_surface_t* destSurface) {
    dc = &src;
    cairo_surface_t* s = Surface(src);
    if (!s) return false;
    if (Bitmap* b = SelectedBitmap(src)) {
      SyncFromBits(*b);
      mono = b->mono();
    }
    // The surface is flushed before its data is read directly, so drawing still pending in cairo
    // is included.
    cairo_surface_flush(s);
    width = cairo_image_surface_get_width(s);
    height = cairo_image_surface_get_height(s);
    stride = cairo_image_surface_get_stride(s);
    data = cairo_image_surface_get_data(s);
    // When source and destination share a surface, the pixels are copied first. Reads then see the
    // image from before the blit while ApplyRop3 writes, which keeps overlapping self-blits
    // consistent.
    if (s == destSurface) {
      copy.assign(data, data + static_cast<std::size_t>(stride) * height);
      data = copy.data();
    }
    readable = cairo_region_create();
    cairo_rectangle_int_t all{0, 0, width, height};
    cairo_region_union_rectangle(readable, &all);
    if (!src.memory) {
      cairo_rectangle_int_t b{src.bounds.left, src.bounds.top, src.bounds.right - src.bounds.left,
                              src.bounds.bottom - src.bounds.top};
      cairo_region_intersect_rectangle(readable, &b);
    }
    return true;
  }

  // The colour at a logical point of the source; false outside.
  bool At(int lx, int ly, std::uint32_t* out) const {
    POINT p = ToSurface(*dc, lx, ly);
    if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height) return false;
    if (!cairo_region_contains_point(readable, p.x, p.y)) return false;
    *out = reinterpret_cast<const std::uint32_t*>(data + p.y * stride)[p.x] & 0xFFFFFF;
    return true;
  }
};

// Maps a destination offset to a source offset (nearest pixel; a negative
// extent on one side mirrors).
int MapCoord(int i, int dstExtent, int srcExtent) {
  // Samples at pixel centres. Mapping 4 destination pixels onto 2 source pixels gives f = 0.25,
  // 0.75, 1.25 and 1.75, so offsets 0, 0, 1, 1, or 1, 1, 0, 0 when one extent is negative. Equal
  // extents map i to i. The clamp keeps rounding inside the source.
  double f = (i + 0.5) * static_cast<double>(std::abs(srcExtent)) / std::abs(dstExtent);
  int s = static_cast<int>(std::floor(f));
  s = std::clamp(s, 0, std::abs(srcExtent) - 1);
  bool mirror = (dstExtent < 0) != (srcExtent < 0);
  return mirror ? std::abs(srcExtent) - 1 - s : s;
}

// The blit core: every destination pixel in the (normalised) rectangle gets
// ROP(pattern, converted source, destination).
BOOL Blit(HDC dest, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs,
          DWORD rop, const std::uint32_t* transparent) {
  Dc* d = AsDc(dest);
  if (!d) return FALSE;
  // The middle byte of rop indexes the three-operand truth table. Bits 0, 1, 4 and 5 hold the
  // results where the source is 0, and bits 2, 3, 6 and 7 those where it is 1. If both halves
  // agree, the source does not matter. PATCOPY gives 0xF0: 0x30 on both sides. SRCCOPY gives 0xCC:
  // 0x00 against 0x33.
  int table = static_cast<int>((rop >> 16) & 0xFF);
  bool usesSource = ((table >> 2) & 0x33) != (table & 0x33);
  // A zero-sized rectangle succeeds at once, even without a source DC.
  if (w == 0 || h == 0) return TRUE;
  if (!usesSource) {
    // Pattern-only operations: the rectangle's sides may be given either way.
    RECT r{std::min(x, x + w), std::min(y, y + h), std::max(x, x + w), std::max(y, y + h)};
    POINT a = ToSurface(*d, r.left, r.top), b = ToSurface(*d, r.right, r.bottom);
    ApplyRop3(*d, RECT{a.x, a.y, b.x, b.y}, rop, nullptr);
    return TRUE;
  }
  Dc* s = AsDc(src);
  if (!s || ws == 0 || hs == 0) return FALSE;
  // Destination rectangle in logical coordinates, normalised.
  int left = w < 0 ? x + w + 1 : x;
  int top = h < 0 ? y + h + 1 : y;
  int aw = std::abs(w), ah = std::abs(h);
  int srcLeft = ws < 0 ? xs + ws + 1 : xs;
  int srcTop = hs < 0 ? ys + hs + 1 : ys;
  SourceView view;
  if (!view.Open(*s, Surface(*d))) return FALSE;
  Bitmap* destBitmap = SelectedBitmap(*d);
  bool destMono = destBitmap && destBitmap->mono();
  std::uint32_t srcBk = ToPixel(s->st.bk);
  std::uint32_t destBk = ToPixel(d->st.bk), destText = ToPixel(d->st.text);
  POINT o = ToSurface(*d, left, top);
  // Maps a destination surface pixel back to a logical source point. It yields no pixel outside
  // the readable source or on the transparent key. A monochrome source becomes the destination's
  // background colour for set bits and its text colour for clear ones. A colour source written to
  // a monochrome target becomes white where it equals the source DC's background colour, and black
  // elsewhere.
  auto source = [&](int px, int py, std::uint32_t* out) {
    int i = px - o.x, j = py - o.y;
    int sx = srcLeft + MapCoord(i, w < 0 ? -aw : aw, ws);
    int sy = srcTop + MapCoord(j, h < 0 ? -ah : ah, hs);
    std::uint32_t v;
    if (!view.At(sx, sy, &v)) return false;
    if (transparent && v == *transparent) return false;
    if (view.mono && !destMono)
      v = v ? destBk : destText;
    else if (!view.mono && destMono)
      v = v == srcBk ? 0xFFFFFF : 0;
    *out = v;
    return true;
  };
  ApplyRop3(*d, RECT{o.x, o.y, o.x + aw, o.y + ah}, rop, source);
  return TRUE;
}

}  // namespace
}  // namespace win::gdi

using namespace win::gdi;

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
            DWORD rop) {
  // Negative sizes are refused here. With source extents equal to the destination's, MapCoord
  // copies one to one.
  if (width < 0 || height < 0) return FALSE;
  return Blit(dest, x, y, width, height, src, xSrc, ySrc, width, height, rop, nullptr);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                int srcWidth, int srcHeight, DWORD rop) {
  return Blit(dest, x, y, width, height, src, xSrc, ySrc, srcWidth, srcHeight, rop, nullptr);
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  int table = static_cast<int>((rop >> 16) & 0xFF);
  // Operations that read a source, such as SRCCOPY, are refused, so Blit never reaches its source
  // DC, which here is null.
  if (((table >> 2) & 0x33) != (table & 0x33)) return FALSE;  // needs a source
  return Blit(dc, x, y, width, height, nullptr, 0, 0, 0, 0, rop, nullptr);
}

BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                    int srcWidth, int srcHeight, UINT transparent) {
  if (width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0) return FALSE;
  // The key is converted with ToPixel so it compares with the 24-bit values At returns.
  std::uint32_t key = ToPixel(transparent);
  return Blit(dest, x, y, width, height, src, xSrc, ySrc, srcWidth, srcHeight, SRCCOPY, &key);
}

BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                int srcWidth, int srcHeight, BLENDFUNCTION blend) {
  Dc* d = AsDc(dest);
  Dc* s = AsDc(src);
  if (!d || !s || width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) return FALSE;
  SourceView view;
  if (!view.Open(*s, Surface(*d))) return FALSE;
  Bitmap* sb = SelectedBitmap(*s);
  // Per-pixel alpha is used only when AC_SRC_ALPHA is asked for and the source holds a 32-bit DIB.
  // The alpha byte is then read from dibBits, with the row flipped for bottom-up DIBs.
  bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) && sb && sb->dib && sb->bitsPixel == 32;
  int ca = blend.SourceConstantAlpha;
  POINT o = ToSurface(*d, x, y);
  ModifyPixels(*d, RECT{o.x, o.y, o.x + width, o.y + height},
               [&](int px, int py, std::uint32_t dp, std::uint32_t* out) {
                 int sx = xSrc + MapCoord(px - o.x, width, srcWidth);
                 int sy = ySrc + MapCoord(py - o.y, height, srcHeight);
                 std::uint32_t sp;
                 if (!view.At(sx, sy, &sp)) return false;
                 int a = 255;
                 if (perPixel) {
                   POINT sp2 = ToSurface(*s, sx, sy);
                   int row = sb->topDown ? sp2.y : sb->height - 1 - sp2.y;
                   a = sb->dibBits[static_cast<std::size_t>(row) * sb->dibStride + sp2.x * 4 + 3];
                 }
                 std::uint32_t r = 0;
                 // Blends the three colour channels. Per pixel: with a = 128, ca = 255, a
                 // premultiplied sc = 128 and dc = 200, keep = 127 and v = 128 + 200 * 127 / 255 =
                 // 227. With a constant alpha only: ca = 128, sc = 255 and dc = 0 give v = 128.
                 for (int shift = 0; shift <= 16; shift += 8) {
                   int sc = (sp >> shift) & 0xFF, dc = (dp >> shift) & 0xFF;
                   // Source colours are premultiplied with per-pixel alpha.
                   int srcPart = sc * ca / 255;
                   int keep = 255 - a * ca / 255;
                   int v = perPixel ? srcPart + dc * keep / 255
                                    : (sc * ca + dc * (255 - ca)) / 255;
                   r |= static_cast<std::uint32_t>(std::clamp(v, 0, 255)) << shift;
                 }
                 *out = r;
                 return true;
               });
  return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  Dc* d = AsDc(dc);
  if (!d) return CLR_INVALID;
  POINT p = ToSurface(*d, x, y);
  bool set = false;
  std::uint32_t v = ToPixel(color);
  // set stays false when ModifyPixels does not visit the pixel, for example outside the drawable
  // area, and the call then returns CLR_INVALID.
  ModifyPixels(*d, RECT{p.x, p.y, p.x + 1, p.y + 1}, [&](int, int, std::uint32_t, std::uint32_t* out) {
    *out = v;
    set = true;
    return true;
  });
  if (!set) return CLR_INVALID;
  Bitmap* b = SelectedBitmap(*d);
  // A monochrome bitmap stores its own reduced colour, so that colour is read back. Otherwise the
  // requested colour is returned without its top byte.
  if (b && b->mono()) return GetPixel(dc, x, y);
  return color & 0xFFFFFF;
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF color) {
  return SetPixel(dc, x, y, color) != CLR_INVALID ? TRUE : FALSE;
}

COLORREF GetPixel(HDC dc, int x, int y) {
  Dc* d = AsDc(dc);
  if (!d) return CLR_INVALID;
  SourceView view;
  // No destination surface is passed, so the view reads the live pixels without copying them. The
  // point must also lie in DrawableRegion, which is destroyed right after the test.
  if (!view.Open(*d, nullptr)) return CLR_INVALID;
  POINT p = ToSurface(*d, x, y);
  cairo_region_t* r = DrawableRegion(*d);
  bool visible = cairo_region_contains_point(r, p.x, p.y);
  cairo_region_destroy(r);
  std::uint32_t v;
  if (!visible || !view.At(x, y, &v)) return CLR_INVALID;
  return FromPixel(v);
}

// --- DIBs ---------------------------------------------------------------------------------

namespace {
// Rows are padded to 4 bytes: 3 pixels at 24 bits give (72 + 31) / 32 = 3 words, or 12 bytes.
int DibStride(int width, int bits) { return ((width * bits + 31) / 32) * 4; }

bool DibShape(const BITMAPINFO* info, int* width, int* height, bool* topDown, int* bits) {
  if (!info) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biCompression != BI_RGB)
    return false;
  if (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8 && h.biBitCount != 24 &&
      h.biBitCount != 32)
    return false;
  // A negative height marks a top-down DIB. INT32_MIN is refused because std::abs of it overflows.
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return false;
  *width = h.biWidth;
  *height = std::abs(h.biHeight);
  *topDown = h.biHeight < 0;
  *bits = h.biBitCount;
  return true;
}

std::vector<RGBQUAD> DibPalette(const BITMAPINFO* info, int bits) {
  std::vector<RGBQUAD> pal;
  if (bits > 8) return pal;
  // A biClrUsed of 0 means the full 2^bits entries, and larger counts are capped there: a 4-bit
  // DIB with biClrUsed = 20 keeps 16 entries.
  std::size_t n = info->bmiHeader.biClrUsed ? info->bmiHeader.biClrUsed : (1u << bits);
  n = std::min<std::size_t>(n, 1u << bits);
  pal.assign(info->bmiColors, info->bmiColors + n);
  return pal;
}

// A temporary DIB section holding a copy of the caller's bits.
HBITMAP DibCopy(const void* bits, const BITMAPINFO* info) {
  void* dst = nullptr;
  HBITMAP b = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &dst, nullptr, 0);
  Bitmap* bm = AsBitmap(b);
  if (!bm) return nullptr;
  // Copies dibStride * height bytes of the new section, so the caller's bits must hold that much.
  // The caller deletes the returned bitmap.
  std::memcpy(dst, bits, static_cast<std::size_t>(bm->dibStride) * bm->height);
  return b;
}
}  // namespace

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, void*, DWORD) {
  // *bits is cleared first, so every failure leaves it null. Only DIB_RGB_COLORS is accepted, and
  // the DC and section arguments are ignored.
  if (bits) *bits = nullptr;
  int w, h, bpp;
  bool topDown;
  if (usage != DIB_RGB_COLORS || !DibShape(info, &w, &h, &topDown, &bpp)) return nullptr;
  auto b = NewBitmap(w, h, bpp);
  if (!b) return nullptr;
  b->dib = true;
  b->topDown = topDown;
  b->dibStride = DibStride(w, bpp);
  b->palette = DibPalette(info, bpp);
  std::size_t size = static_cast<std::size_t>(b->dibStride) * h;
  // The pixel memory is zero-filled and owned by the Bitmap. The pointer handed out stays valid
  // while the bitmap exists.
  b->dibBits.reset(new std::uint8_t[size]());
  if (bits) *bits = b->dibBits.get();
  return static_cast<HBITMAP>(AddObject(std::move(b)));
}

int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info,
              UINT usage) {
  Bitmap* b = AsBitmap(bitmap);
  if (!AsDc(dc) || !b || !info || usage != DIB_RGB_COLORS) return 0;
  BITMAPINFOHEADER& h = info->bmiHeader;
  // A biBitCount of 0 asks for the shape. The header is filled as a bottom-up BI_RGB image, 1-bit
  // for monochrome bitmaps and 32-bit otherwise, and 1 is returned when no bits buffer is given.
  if (h.biBitCount == 0) {
    h.biWidth = b->width;
    h.biHeight = b->height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(b->mono() ? 1 : 32);
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(DibStride(b->width, h.biBitCount) * b->height);
    if (!bits) return 1;
  }
  // Only 24- and 32-bit rows are written.
  if (h.biBitCount != 24 && h.biBitCount != 32) return 0;
  h.biSizeImage = static_cast<DWORD>(DibStride(b->width, h.biBitCount) * b->height);
  if (!bits) return 1;
  SyncFromBits(*b);
  cairo_surface_flush(b->surface);
  const unsigned char* data = cairo_image_surface_get_data(b->surface);
  int stride = cairo_image_surface_get_stride(b->surface);
  int outStride = DibStride(b->width, h.biBitCount);
  int bytes = h.biBitCount / 8;
  bool topDown = h.biHeight < 0;
  UINT done = 0;
  for (UINT line = start; line < start + lines && line < static_cast<UINT>(b->height); ++line) {
    int srcRow = topDown ? static_cast<int>(line) : b->height - 1 - static_cast<int>(line);
    auto* out = static_cast<std::uint8_t*>(bits) + static_cast<std::size_t>(line - start) * outStride;
    const auto* in = reinterpret_cast<const std::uint32_t*>(data + srcRow * stride);
    for (int x = 0; x < b->width; ++x) {
      std::uint32_t v = in[x];
      out[x * bytes] = v & 0xFF;
      out[x * bytes + 1] = (v >> 8) & 0xFF;
      out[x * bytes + 2] = (v >> 16) & 0xFF;
      if (bytes == 4) out[x * bytes + 3] = 0;
    }
    ++done;
  }
  return static_cast<int>(done);
}

int StretchDIBits(HDC dc, int x, int y, int width, int height, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  if (!AsDc(dc) || !bits || usage != DIB_RGB_COLORS) return 0;
  HBITMAP b = DibCopy(bits, info);
  if (!b) return 0;
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, b);
  // DIB source rectangles count rows from the bottom for bottom-up DIBs.
  int h = AsBitmap(b)->height;
  // Bottom-up DIBs count source rows from the bottom: with h = 100, ySrc = 10 and srcHeight = 20,
  // the blit reads from surface row 70.
  int sy = info->bmiHeader.biHeight > 0 ? h - ySrc - srcHeight : ySrc;
  BOOL ok = StretchBlt(dc, x, y, width, height, mem, xSrc, sy, srcWidth, srcHeight, rop);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(b);
  // The temporary DC and bitmap are released before returning |srcHeight|, or 0 on failure.
  return ok ? std::abs(srcHeight) : 0;
}

int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  // A one-to-one SRCCOPY through StretchDIBits. The starting scan argument is not used, and
  // success reports lines.
  int r = StretchDIBits(dc, x, y, static_cast<int>(width), static_cast<int>(height), xSrc, ySrc,
                        static_cast<int>(width), static_cast<int>(height), bits, info, usage,
                        SRCCOPY);
  return r ? static_cast<int>(lines) : 0;
}

// --- icons -----------------------------------------------------------------------------

namespace {
HBITMAP CopyBitmap(HBITMAP src) {
  Bitmap* b = AsBitmap(src);
  if (!b) return nullptr;
  SyncFromBits(*b);
  // The copy keeps 1 bit for monochrome bitmaps and 32 bits otherwise. CAIRO_OPERATOR_SOURCE
  // replaces the pixels instead of blending them.
  auto c = NewBitmap(b->width, b->height, b->mono() ? 1 : 32);
  if (!c) return nullptr;
  cairo_t* cr = cairo_create(c->surface);
  cairo_set_source_surface(cr, b->surface, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(c->surface);
  return static_cast<HBITMAP>(AddObject(std::move(c)));
}
}  // namespace

HICON CreateIconIndirect(const ICONINFO* info) {
  if (!info) return nullptr;
  Bitmap* mask = AsBitmap(info->hbmMask);
  if (!mask) return nullptr;
  Bitmap* color = info->hbmColor ? AsBitmap(info->hbmColor) : nullptr;
  // A colour bitmap handle that is given but does not resolve fails the call.
  if (info->hbmColor && !color) return nullptr;
  auto icon = std::make_unique<Icon>();
  icon->isIcon = info->fIcon != FALSE;
  icon->hotX = info->xHotspot;
  icon->hotY = info->yHotspot;
  // The icon owns copies of the bitmaps, so the caller's bitmaps stay its own.
  icon->mask = CopyBitmap(info->hbmMask);
  icon->width = mask->width;
  // Without a colour bitmap, the mask holds the AND half above the XOR half, so a 32 by 64 mask
  // makes a 32 by 32 icon.
  icon->height = color ? mask->height : mask->height / 2;
  if (color) {
    icon->color = CopyBitmap(info->hbmColor);
    // A 32-bit DIB with any alpha draws by its alpha.
    if (color->dib && color->bitsPixel == 32) {
      bool any = false;
      for (int y = 0; y < color->height && !any; ++y)
        for (int x = 0; x < color->width; ++x)
          if (color->dibBits[static_cast<std::size_t>(y) * color->dibStride + x * 4 + 3]) {
            any = true;
            break;
          }
      if (any) {
        win::DecodedImage img;
        img.width = color->width;
        img.height = color->height;
        img.hasAlpha = true;
        img.pixels.resize(static_cast<std::size_t>(img.width) * img.height);
        for (int y = 0; y < img.height; ++y) {
          int row = color->topDown ? y : img.height - 1 - y;
          const std::uint8_t* p = &color->dibBits[static_cast<std::size_t>(row) * color->dibStride];
          // Packs BGRA bytes as A << 24 | R << 16 | G << 8 | B, flipping bottom-up rows. A colour
          // DIB whose alpha bytes are all zero gets no ARGB surface and is drawn through its
          // masks.
          for (int x = 0; x < img.width; ++x)
            img.pixels[static_cast<std::size_t>(y) * img.width + x] =
                (static_cast<std::uint32_t>(p[x * 4 + 3]) << 24) | (p[x * 4 + 2] << 16) |
                (p[x * 4 + 1] << 8) | p[x * 4];
        }
        icon->argb = win::gdi::ArgbSurface(img);
      }
    }
  }
  if (!icon->mask || (color && !icon->color)) return nullptr;
  return static_cast<HICON>(AddObject(std::move(icon)));
}

BOOL GetIconInfo(HICON icon, ICONINFO* info) {
  Icon* i = AsIcon(icon);
  if (!i || !info) return FALSE;
  info->fIcon = i->isIcon ? TRUE : FALSE;
  info->xHotspot = i->hotX;
  info->yHotspot = i->hotY;
  // Each call hands out new bitmap copies, which are separate from the icon's own.
  info->hbmMask = CopyBitmap(i->mask);
  info->hbmColor = i->color ? CopyBitmap(i->color) : nullptr;
  return TRUE;
}

BOOL DestroyIcon(HICON icon) {
  if (!AsIcon(icon)) return FALSE;
  DestroyObject(icon);
  return TRUE;
}

HICON CopyIcon(HICON icon) {
  Icon* i = AsIcon(icon);
  if (!i) return nullptr;
  auto c = std::make_unique<Icon>();
  c->width = i->width;
  c->height = i->height;
  c->isIcon = i->isIcon;
  c->hotX = i->hotX;
  c->hotY = i->hotY;
  c->mask = CopyBitmap(i->mask);
  c->color = i->color ? CopyBitmap(i->color) : nullptr;
  // The bitmaps are duplicated, while the ARGB surface is shared through cairo's reference count.
  if (i->argb) c->argb = cairo_surface_reference(i->argb);
  return static_cast<HICON>(AddObject(std::move(c)));
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT, HBRUSH background,
                UINT flags) {
  Dc* d = AsDc(dc);
  Icon* i = AsIcon(icon);
  if (!d || !i) return FALSE;
  // A zero size becomes 32 under DI_DEFAULTSIZE, and the icon's own size otherwise.
  if (cx == 0) cx = (flags & DI_DEFAULTSIZE) ? 32 : i->width;
  if (cy == 0) cy = (flags & DI_DEFAULTSIZE) ? 32 : i->height;
  if (background) {
    RECT r{x, y, x + cx, y + cy};
    FillRect(dc, &r, background);
  }
  // The ARGB surface is used only when both the image and the mask are asked for. It is scaled
  // with nearest-pixel sampling. If no Canvas can be made, the call still returns TRUE.
  if (i->argb && (flags & DI_IMAGE) && (flags & DI_MASK)) {
    Canvas c(*d);
    if (!c) return TRUE;
    cairo_t* cr = c.cr();
    cairo_translate(cr, x, y);
    cairo_scale(cr, static_cast<double>(cx) / i->width, static_cast<double>(cy) / i->height);
    cairo_set_source_surface(cr, i->argb, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    return TRUE;
  }
  HDC mem = CreateCompatibleDC(dc);
  // Black text and a white background make a monochrome mask blit as black and white. SRCAND then
  // clears the icon's area, and SRCINVERT adds the colour image over it. Both colours are restored
  // at the end.
  COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
  COLORREF oldBk = SetBkColor(dc, RGB(255, 255, 255));
  HGDIOBJ old = SelectObject(mem, i->mask);
  if (i->color) {
    if (flags & DI_MASK) StretchBlt(dc, x, y, cx, cy, mem, 0, 0, i->width, i->height, SRCAND);
    if (flags & DI_IMAGE) {
      SelectObject(mem, i->color);
      StretchBlt(dc, x, y, cx, cy, mem, 0, 0, i->width, i->height,
                 (flags & DI_MASK) ? SRCINVERT : SRCCOPY);
    }
  } else {
    // Monochrome icon: AND mask on top, XOR mask below it.
    if (flags & DI_MASK) StretchBlt(dc, x, y, cx, cy, mem, 0, 0, i->width, i->height, SRCAND);
    if (flags & DI_IMAGE)
      StretchBlt(dc, x, y, cx, cy, mem, 0, i->height, i->width, i->height,
                 (flags & DI_MASK) ? SRCINVERT : SRCCOPY);
  }
  SelectObject(mem, old);
  DeleteDC(mem);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBk);
  return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  // Draws at the default 32 by 32 size with both the image and the mask.
  return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}
