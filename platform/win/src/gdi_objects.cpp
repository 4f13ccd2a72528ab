// The handle table, stock objects, system colours, pens, brushes, bitmaps
// and regions.
#include <pango/pango.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "gdi_internal.h"

namespace win::gdi {
namespace {

// Maps each handle value to the object it owns. next is the last handle given out and only grows.
struct Table {
  std::unordered_map<std::uintptr_t, std::unique_ptr<Object>> objects;
  std::uintptr_t next = 0x40000000;
};

// Allocated on the first call and never deleted, so it stays alive through program exit.
Table& T() {
  static Table* t = new Table;  // outlives every static DC user
  return *t;
}

// The number of system colours. It sizes kSysColors and sysBrushes and bounds GetSysColor,
// GetSysColorBrush and the small index + 1 handles that BrushOf accepts.
constexpr int kSysColorCount = 31;

// Indexed by COLOR_ constant, so the order must match the entries' labels.
constexpr COLORREF kSysColors[kSysColorCount] = {
    RGB(212, 208, 200),  // COLOR_SCROLLBAR
    RGB(58, 110, 165),   // COLOR_BACKGROUND
    RGB(10, 36, 106),    // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(212, 208, 200),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(212, 208, 200),  // COLOR_ACTIVEBORDER
    RGB(212, 208, 200),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(10, 36, 106),    // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(212, 208, 200),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(212, 208, 200),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(64, 64, 64),     // COLOR_3DDKSHADOW
    RGB(212, 208, 200),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(181, 181, 181),  // 25
    RGB(0, 0, 128),      // COLOR_HOTLIGHT
    RGB(166, 202, 240),  // COLOR_GRADIENTACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(49, 106, 197),   // COLOR_MENUHILIGHT
    RGB(212, 208, 200),  // COLOR_MENUBAR
};

// Limits for NewBitmap: each side is at most 16384 and the area at most 64Mi pixels. For example,
// 16384x16384 passes the side check but fails the area check, giving null.
constexpr int kMaxSide = 16384;
constexpr long long kMaxPixels = 64LL * 1024 * 1024;

// The object is flagged before it is registered, so DeleteObject later answers TRUE for it without
// destroying it.
template <class T>
void* AddStock(std::unique_ptr<T> o) {
  o->stock = true;
  return AddObject(std::move(o));
}

// Only the low 24 bits of the colour are kept; for example, 0x01FF0000 is stored as 0x00FF0000.
std::unique_ptr<Brush> SolidBrush(COLORREF c) {
  auto b = std::make_unique<Brush>();
  b->style = BS_SOLID;
  b->color = c & 0xFFFFFF;
  return b;
}

// Style and width are stored as given. CreatePen does the range checks.
std::unique_ptr<Pen> MakePen(int style, int width, COLORREF c) {
  auto p = std::make_unique<Pen>();
  p->style = style;
  p->width = width;
  p->color = c & 0xFFFFFF;
  return p;
}

// The font is made through CreateFontIndirectW, so it is an ordinary registered font that is then
// flagged stock. If creation fails, null is answered and nothing is flagged.
HFONT StockFont(const wchar_t* face, int height, int weight) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  HFONT f = CreateFontIndirectW(&lf);
  if (Object* o = Find(f)) o->stock = true;
  return f;
}

// objects is indexed by stock object constant up to DC_PEN; its font slots stay null, since fonts
// come from StockFontObject. sysBrushes is indexed by COLOR_ constant.
struct Stock {
  void* objects[DC_PEN + 1] = {};
  HBRUSH sysBrushes[kSysColorCount] = {};
  HBITMAP defaultBitmap = nullptr;
};

// Built once, on the first call, by the lambda. Every brush, pen and the default bitmap are
// registered then, before any handle is handed out for them.
Stock& Stocks() {
  static Stock* s = [] {
    auto* st = new Stock;
    st->objects[WHITE_BRUSH] = AddStock(SolidBrush(RGB(255, 255, 255)));
    st->objects[LTGRAY_BRUSH] = AddStock(SolidBrush(RGB(192, 192, 192)));
    st->objects[GRAY_BRUSH] = AddStock(SolidBrush(RGB(128, 128, 128)));
    st->objects[DKGRAY_BRUSH] = AddStock(SolidBrush(RGB(64, 64, 64)));
    st->objects[BLACK_BRUSH] = AddStock(SolidBrush(RGB(0, 0, 0)));
    auto nullBrush = std::make_unique<Brush>();
    nullBrush->style = BS_NULL;
    st->objects[NULL_BRUSH] = AddStock(std::move(nullBrush));
    st->objects[WHITE_PEN] = AddStock(MakePen(PS_SOLID, 1, RGB(255, 255, 255)));
    st->objects[BLACK_PEN] = AddStock(MakePen(PS_SOLID, 1, RGB(0, 0, 0)));
    st->objects[NULL_PEN] = AddStock(MakePen(PS_NULL, 1, 0));
    // The dcBrush and dcPen flags make BrushColor and PenColor take the colour from the DC's state
    // rather than the stored colour.
    auto dcBrush = SolidBrush(RGB(255, 255, 255));
    dcBrush->dcBrush = true;
    st->objects[DC_BRUSH] = AddStock(std::move(dcBrush));
    auto dcPen = MakePen(PS_SOLID, 1, 0);
    dcPen->dcPen = true;
    st->objects[DC_PEN] = AddStock(std::move(dcPen));
    for (int i = 0; i < kSysColorCount; ++i) {
      auto b = SolidBrush(kSysColors[i]);
      // sysColor records which system colour the brush stands for.
      b->sysColor = i;
      st->sysBrushes[i] = static_cast<HBRUSH>(AddStock(std::move(b)));
    }
    // The default bitmap is flagged stock directly because it is a Bitmap, then registered like
    // the others.
    auto bm = NewBitmap(1, 1, 1);
    bm->stock = true;
    st->defaultBitmap = static_cast<HBITMAP>(AddObject(std::move(bm)));
    return st;
  }();
  return *s;
}

// Fonts are made on first use: they need the font set up.
void* StockFontObject(int index) {
  // Each index is cached separately, so SYSTEM_FONT and DEVICE_DEFAULT_FONT get distinct handles
  // with the same face. A null result is retried on the next call.
  static void* fonts[DEFAULT_GUI_FONT + 1] = {};
  if (!fonts[index]) {
    switch (index) {
      case SYSTEM_FONT:
        fonts[index] = StockFont(L"System", 16, FW_BOLD);
        break;
      case OEM_FIXED_FONT:
      case ANSI_FIXED_FONT:
      case SYSTEM_FIXED_FONT:
        fonts[index] = StockFont(L"Courier New", 13, FW_NORMAL);
        break;
      case DEVICE_DEFAULT_FONT:
        fonts[index] = StockFont(L"System", 16, FW_BOLD);
        break;
      default:  // ANSI_VAR_FONT, DEFAULT_GUI_FONT
        fonts[index] = StockFont(L"굴림", -12, FW_NORMAL);
        break;
    }
  }
  return fonts[index];
}

}  // namespace

// Handles step by 0x10 from a high base, and next never goes back, so a handle is never reused.
// They also never fall in 1..kSysColorCount, the range BrushOf treats as system colours.
void* AddObject(std::unique_ptr<Object> object) {
  auto& t = T();
  t.next += 0x10;
  t.objects[t.next] = std::move(object);
  return reinterpret_cast<void*>(t.next);
}

// Answers nullptr for a null or unregistered handle.
Object* Find(const void* handle) {
  if (!handle) return nullptr;
  auto& objects = T().objects;
  auto it = objects.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == objects.end() ? nullptr : it->second.get();
}

// Values 1 to 31 are read as system colour index + 1; for example, COLOR_BTNFACE + 1, which is 16,
// gives sysBrushes[15]. Any other value must be a registered brush.
Brush* BrushOf(const void* h) {
  auto v = reinterpret_cast<std::uintptr_t>(h);
  if (v >= 1 && v <= static_cast<std::uintptr_t>(kSysColorCount))
    return As<Brush>(Stocks().sysBrushes[v - 1], Kind::Brush);
  return As<Brush>(h, Kind::Brush);
}

void DestroyObject(const void* handle) {
  // Out of the table first: an object's destructor may destroy others
  // (an icon its bitmaps).
  auto& objects = T().objects;
  auto it = objects.find(reinterpret_cast<std::uintptr_t>(handle));
  if (it == objects.end()) return;
  // The object is destroyed when gone leaves scope, after erase, so any DestroyObject calls its
  // destructor makes find a table that no longer holds it.
  std::unique_ptr<Object> gone = std::move(it->second);
  objects.erase(it);
}

// Sizes that are zero, negative, over kMaxSide or over kMaxPixels give null. If cairo fails, null
// is also answered, and ~Bitmap destroys the failed surface.
std::unique_ptr<Bitmap> NewBitmap(int width, int height, int bitsPixel) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      static_cast<long long>(width) * height > kMaxPixels)
    return nullptr;
  auto b = std::make_unique<Bitmap>();
  b->width = width;
  b->height = height;
  b->bitsPixel = bitsPixel;
  b->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  if (cairo_surface_status(b->surface) != CAIRO_STATUS_SUCCESS) return nullptr;
  return b;  // cairo images start zeroed: black
}

// Calling Stocks() ensures the stock objects exist first.
HBITMAP DefaultBitmap() { return Stocks().defaultBitmap; }

Font::~Font() {
  if (desc) pango_font_description_free(desc);
}
Bitmap::~Bitmap() {
  if (surface) cairo_surface_destroy(surface);
}
Region::~Region() {
  if (rgn) cairo_region_destroy(rgn);
}
// An icon owns its mask and colour bitmaps, which are removed from the table with it.
Icon::~Icon() {
  if (mask) DestroyObject(mask);
  if (color) DestroyObject(color);
  if (argb) cairo_surface_destroy(argb);
}

}  // namespace win::gdi

using namespace win::gdi;

// An out-of-range index answers 0, which is black.
DWORD GetSysColor(int index) {
  if (index < 0 || index >= kSysColorCount) return 0;
  return kSysColors[index];
}

HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= kSysColorCount) return nullptr;
  return Stocks().sysBrushes[index];
}

// Font indexes go to the lazily built fonts. Other indexes read Stocks().objects, whose unfilled
// slots answer null.
HGDIOBJ GetStockObject(int index) {
  if (index < 0 || index > DC_PEN) return nullptr;
  switch (index) {
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT:
    case DEFAULT_GUI_FONT:
      return StockFontObject(index);
    default:
      return Stocks().objects[index];
  }
}

DWORD GetObjectType(HGDIOBJ h) {
  // BrushOf is asked first, so small system colour index handles count as brushes. Icons report 0.
  if (BrushOf(h)) return OBJ_BRUSH;
  Object* o = Find(h);
  if (!o) return 0;
  switch (o->kind) {
    case Kind::Pen: return OBJ_PEN;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Font: return OBJ_FONT;
    case Kind::Bitmap: return OBJ_BITMAP;
    case Kind::Region: return OBJ_REGION;
    case Kind::Dc: return static_cast<Dc*>(o)->memory ? OBJ_MEMDC : OBJ_DC;
    case Kind::Icon: return 0;
  }
  return 0;
}

namespace {
// A null buffer answers the size needed. A buffer smaller than the struct answers 0 and copies
// nothing; otherwise the whole struct is copied.
template <class T>
int CopyOut(const T& value, int size, void* buffer) {
  if (!buffer) return static_cast<int>(sizeof(T));
  if (size < static_cast<int>(sizeof(T))) return 0;
  std::memcpy(buffer, &value, sizeof(T));
  return static_cast<int>(sizeof(T));
}
}  // namespace

int GetObjectW(HGDIOBJ h, int size, void* buffer) {
  if (Brush* b = BrushOf(h)) {
    // BrushOf goes first so system colour index handles also fill a LOGBRUSH. lbHatch carries the
    // hatch index.
    LOGBRUSH lb{b->style, b->color, static_cast<std::uintptr_t>(b->hatch)};
    return CopyOut(lb, size, buffer);
  }
  Object* o = Find(h);
  if (!o) return 0;
  switch (o->kind) {
    case Kind::Pen: {
      auto* p = static_cast<Pen*>(o);
      // The pen width travels in the x member of lopnWidth.
      LOGPEN lp{static_cast<UINT>(p->style), POINT{p->width, 0}, p->color};
      return CopyOut(lp, size, buffer);
    }
    case Kind::Font:
      return CopyOut(static_cast<Font*>(o)->lf, size, buffer);
    case Kind::Bitmap: {
      auto* b = static_cast<Bitmap*>(o);
      BITMAP bm{};
      bm.bmWidth = b->width;
      bm.bmHeight = b->height;
      bm.bmPlanes = 1;
      bm.bmBitsPixel = static_cast<WORD>(b->bitsPixel);
      // Non-DIB rows are reported rounded up to 16-bit words: a 10-pixel monochrome row is 2
      // bytes, a 3-pixel 32-bit row 12. bmBits stays null because those pixels live in the cairo
      // surface.
      bm.bmWidthBytes = b->dib ? b->dibStride : ((b->width * b->bitsPixel + 15) / 16) * 2;
      bm.bmBits = b->dib ? b->dibBits.get() : nullptr;
      return CopyOut(bm, size, buffer);
    }
    default:
      // Regions, DCs and icons answer 0.
      return 0;
  }
}

BOOL DeleteObject(HGDIOBJ h) {
  // The checks run in order. A system colour index succeeds without doing anything. DCs and icons
  // are refused. Stock objects succeed without being destroyed. An object still selected
  // somewhere, counted or as a bitmap's selectedIn, is refused.
  if (BrushOf(h) && !Find(h)) return TRUE;  // a system colour index
  Object* o = Find(h);
  if (!o || o->kind == Kind::Dc || o->kind == Kind::Icon) return FALSE;
  if (o->stock) return TRUE;
  if (o->selections > 0) return FALSE;
  if (o->kind == Kind::Bitmap && static_cast<Bitmap*>(o)->selectedIn) return FALSE;
  DestroyObject(h);
  return TRUE;
}

// --- pens and brushes ------------------------------------------------------------

HPEN CreatePen(int style, int width, COLORREF color) {
  // Only the style bits are kept. A negative width or a style beyond PS_INSIDEFRAME gives null.
  int s = style & PS_STYLE_MASK;
  if (width < 0 || s > PS_INSIDEFRAME) return nullptr;
  return static_cast<HPEN>(AddObject(MakePen(s, width, color)));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  if (!pen) return nullptr;
  return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  return static_cast<HBRUSH>(AddObject(SolidBrush(color)));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  // Only HS_HORIZONTAL through HS_DIAGCROSS are accepted. The colour is stored as the hatch
  // colour.
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  auto b = SolidBrush(color);
  b->style = BS_HATCHED;
  b->hatch = hatch;
  return static_cast<HBRUSH>(AddObject(std::move(b)));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  Bitmap* bm = AsBitmap(bitmap);
  if (!bm) return nullptr;
  // The pixels are copied now, so later drawing into the bitmap does not change the brush.
  // SyncFromBits and the flush make the copy see a DIB section's current bits and any pending
  // drawing.
  SyncFromBits(*bm);
  auto b = std::make_unique<Brush>();
  b->style = BS_PATTERN;
  b->patternWidth = bm->width;
  b->patternHeight = bm->height;
  b->patternMono = bm->mono();
  cairo_surface_flush(bm->surface);
  const unsigned char* data = cairo_image_surface_get_data(bm->surface);
  int stride = cairo_image_surface_get_stride(bm->surface);
  b->pattern.resize(static_cast<std::size_t>(bm->width) * bm->height);
  for (int y = 0; y < bm->height; ++y)
    for (int x = 0; x < bm->width; ++x)
      b->pattern[static_cast<std::size_t>(y) * bm->width + x] =
          reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xFFFFFF;
  return static_cast<HBRUSH>(AddObject(std::move(b)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) return nullptr;
  switch (brush->lbStyle) {
    case BS_SOLID:
      return CreateSolidBrush(brush->lbColor);
    case BS_NULL: {
      auto b = std::make_unique<Brush>();
      b->style = BS_NULL;
      return static_cast<HBRUSH>(AddObject(std::move(b)));
    }
    case BS_HATCHED:
      return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
    case BS_PATTERN:
      // For BS_PATTERN, lbHatch carries the bitmap handle.
      return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    default:
      return nullptr;
  }
}

// --- bitmaps ------------------------------------------------------------------------

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  Dc* d = AsDc(dc);
  if (!d) return nullptr;
  // A zero side gives a 1x1 monochrome bitmap. A negative size reaches NewBitmap, which refuses
  // it, so null is answered.
  if (width == 0 || height == 0) return static_cast<HBITMAP>(AddObject(NewBitmap(1, 1, 1)));
  int bits = 32;
  // Only a memory DC holding a monochrome bitmap yields a monochrome bitmap; every other DC gives
  // 32 bits.
  if (d->memory) {
    Bitmap* cur = SelectedBitmap(*d);
    if (cur && cur->mono()) bits = 1;
  }
  auto b = NewBitmap(width, height, bits);
  return b ? static_cast<HBITMAP>(AddObject(std::move(b))) : nullptr;
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (planes != 1) return nullptr;
  if (width == 0 || height == 0) return static_cast<HBITMAP>(AddObject(NewBitmap(1, 1, 1)));
  // Any depth other than 1 is stored as a 32-bit colour bitmap.
  int bpp = bitsPerPixel == 1 ? 1 : 32;
  auto b = NewBitmap(width, height, bpp);
  if (!b) return nullptr;
  if (bits) {
    const auto* src = static_cast<const std::uint8_t*>(bits);
    unsigned char* data = cairo_image_surface_get_data(b->surface);
    int stride = cairo_image_surface_get_stride(b->surface);
    if (bitsPerPixel == 1) {
      // Rows are padded to 16-bit words, so a 10-pixel row takes 2 bytes. Bit 7 is the leftmost
      // pixel, and a set bit is white.
      int rowBytes = ((width + 15) / 16) * 2;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          bool white = (src[y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
          reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = white ? 0xFFFFFF : 0;
        }
    } else if (bitsPerPixel == 32 || bitsPerPixel == 24 || bitsPerPixel == 16) {
      int bytes = static_cast<int>(bitsPerPixel / 8);
      // 24-bit rows are padded to an even length: a 3-pixel row uses 9 bytes plus 1 of padding.
      // Pixels are stored in blue, green, red order.
      int rowBytes = ((width * static_cast<int>(bitsPerPixel) + 15) / 16) * 2;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          const std::uint8_t* p = src + y * rowBytes + x * bytes;
          std::uint32_t v;
          if (bytes == 2) {
            unsigned w = p[0] | (p[1] << 8);
            // The 16-bit value is little-endian with three 5-bit fields, each scaled from 0..31 to
            // 0..255; for example, 31 gives 255 and 16 gives 131.
            v = (((w >> 10) & 31) * 255 / 31) << 16 | (((w >> 5) & 31) * 255 / 31) << 8 |
                ((w & 31) * 255 / 31);
          } else {
            v = (static_cast<std::uint32_t>(p[2]) << 16) | (p[1] << 8) | p[0];
          }
          reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = v;
        }
    }
    // Cairo is told that its data was written directly. Bits of other depths leave the bitmap
    // black.
    cairo_surface_mark_dirty(b->surface);
  }
  return static_cast<HBITMAP>(AddObject(std::move(b)));
}

// Answers a zero size for every valid bitmap.
BOOL GetBitmapDimensionEx(HBITMAP bitmap, SIZE* size) {
  if (!AsBitmap(bitmap)) return FALSE;
  if (size) *size = {0, 0};
  return TRUE;
}

// --- regions ----------------------------------------------------------------------------

namespace {
// Swapped corners are normalised; for example, (10, 20, 0, 5) becomes x 0, y 5, width 10, height
// 15.
cairo_rectangle_int_t CairoRect(int l, int t, int r, int b) {
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  return {l, t, r - l, b - t};
}
// No rectangles gives NULLREGION, one gives SIMPLEREGION, and more give COMPLEXREGION.
int RegionKind(const cairo_region_t* r) {
  int n = cairo_region_num_rectangles(r);
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}
}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  auto r = std::make_unique<Region>();
  cairo_rectangle_int_t rect = CairoRect(left, top, right, bottom);
  r->rgn = cairo_region_create_rectangle(&rect);
  return static_cast<HRGN>(AddObject(std::move(r)));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  if (!rect) return nullptr;
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
  Region* r = AsRegion(rgn);
  if (!r) return FALSE;
  cairo_rectangle_int_t rect = CairoRect(left, top, right, bottom);
  cairo_region_destroy(r->rgn);
  // The old region is destroyed and replaced with the single rectangle.
  r->rgn = cairo_region_create_rectangle(&rect);
  return TRUE;
}

int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
  Region* d = AsRegion(dest);
  Region* ra = AsRegion(a);
  Region* rb = AsRegion(b);
  if (!d || !ra || (mode != RGN_COPY && !rb)) return ERROR;
  // The result is built in a copy, so dest may be the same region as a or b. RGN_COPY ignores b,
  // and an unknown mode leaves dest untouched.
  cairo_region_t* out = cairo_region_copy(ra->rgn);
  switch (mode) {
    case RGN_AND: cairo_region_intersect(out, rb->rgn); break;
    case RGN_OR: cairo_region_union(out, rb->rgn); break;
    case RGN_XOR: cairo_region_xor(out, rb->rgn); break;
    case RGN_DIFF: cairo_region_subtract(out, rb->rgn); break;
    case RGN_COPY: break;
    default:
      cairo_region_destroy(out);
      return ERROR;
  }
  cairo_region_destroy(d->rgn);
  d->rgn = out;
  return RegionKind(out);
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
  Region* r = AsRegion(rgn);
  if (!r) return ERROR;
  // Translated in place; the answer is the region's kind afterwards.
  cairo_region_translate(r->rgn, dx, dy);
  return RegionKind(r->rgn);
}

int GetRgnBox(HRGN rgn, RECT* box) {
  Region* r = AsRegion(rgn);
  if (!r || !box) return ERROR;
  cairo_rectangle_int_t e;
  cairo_region_get_extents(r->rgn, &e);
  *box = {e.x, e.y, e.x + e.width, e.y + e.height};
  return RegionKind(r->rgn);
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
  Region* r = AsRegion(rgn);
  return r && cairo_region_contains_point(r->rgn, x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN rgn, const RECT* rect) {
  Region* r = AsRegion(rgn);
  if (!r || !rect) return FALSE;
  cairo_rectangle_int_t c = CairoRect(rect->left, rect->top, rect->right, rect->bottom);
  // Any overlap counts; the rectangle need not lie wholly inside.
  return cairo_region_contains_rectangle(r->rgn, &c) != CAIRO_REGION_OVERLAP_OUT ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN a, HRGN b) {
  Region* ra = AsRegion(a);
  Region* rb = AsRegion(b);
  return ra && rb && cairo_region_equal(ra->rgn, rb->rgn) ? TRUE : FALSE;
}

BOOL GdiFlush() { return TRUE; }

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  // The product is taken in 64 bits, so it cannot overflow before the division.
  long long p = static_cast<long long>(number) * numerator;
  long long d = denominator;
  // A negative denominator moves its sign to the product, so d stays positive.
  if (d < 0) {
    p = -p;
    d = -d;
  }
  // Rounds half away from zero: MulDiv(5, 1, 2) is 3 and MulDiv(-5, 1, 2) is -3. A zero
  // denominator or a result outside int range answers -1.
  long long q = p >= 0 ? (p + d / 2) / d : -((-p + d / 2) / d);
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return static_cast<int>(q);
}
