// Device contexts: making and freeing them, selecting objects, their state,
// clipping, and the pixel plumbing the drawing files share.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "gdi_internal.h"
#include "win/window.h"

namespace win::gdi {
namespace {

std::unordered_map<HWND, PaintTarget>& Targets() {
  static auto* t = new std::unordered_map<HWND, PaintTarget>;
  return *t;
}

void Hold(void* h) {
  if (Object* o = Find(h)) ++o->selections;
}
void Drop(void* h) {
  if (Object* o = Find(h)) --o->selections;
}
void HoldState(DcState& s) {
  Hold(s.pen);
  Hold(s.brush);
  Hold(s.font);
}
void DropState(DcState& s) {
  Drop(s.pen);
  Drop(s.brush);
  Drop(s.font);
  if (s.clip) cairo_region_destroy(s.clip);
  s.clip = nullptr;
}
DcState CopyState(const DcState& s) {
  DcState c = s;
  c.clip = s.clip ? cairo_region_copy(s.clip) : nullptr;
  HoldState(c);
  return c;
}

void InitState(DcState& s) {
  s.pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  s.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  s.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  HoldState(s);
}

HDC NewWindowDc(HWND hwnd, bool whole) {
  if (!IsWindow(hwnd) && hwnd) return nullptr;
  auto dc = std::make_unique<Dc>();
  dc->hwnd = hwnd;
  RECT r{0, 0, kScreenWidth, kScreenHeight};
  if (hwnd) {
    if (whole) {
      GetWindowRect(hwnd, &r);
      OffsetRect(&r, -r.left, -r.top);
    } else {
      GetClientRect(hwnd, &r);
    }
  }
  const PaintTarget* t = hwnd ? FindPaintTarget(hwnd) : nullptr;
  if (t) {
    dc->surface = t->surface;
    dc->origin = whole ? t->windowOrigin : t->clientOrigin;
    dc->bounds = whole ? t->windowBounds : t->clientBounds;
  } else {
    // A scratch image, made when something is drawn.
    dc->ownsSurface = true;
    dc->bounds = {0, 0, std::max<LONG>(r.right, 1), std::max<LONG>(r.bottom, 1)};
  }
  InitState(dc->st);
  return static_cast<HDC>(AddObject(std::move(dc)));
}

}  // namespace

void SetPaintTarget(HWND hwnd, const PaintTarget* target) {
  if (target)
    Targets()[hwnd] = *target;
  else
    Targets().erase(hwnd);
}

const PaintTarget* FindPaintTarget(HWND hwnd) {
  auto& t = Targets();
  auto it = t.find(hwnd);
  return it == t.end() ? nullptr : &it->second;
}

Dc::~Dc() {
  DropState(st);
  for (auto& s : saved) DropState(s);
  if (bitmap)
    if (Bitmap* b = AsBitmap(bitmap)) b->selectedIn = nullptr;
  if (ownsSurface && surface) cairo_surface_destroy(surface);
}

Bitmap* SelectedBitmap(Dc& dc) { return dc.memory ? AsBitmap(dc.bitmap) : nullptr; }

cairo_surface_t* Surface(Dc& dc) {
  if (dc.memory) {
    Bitmap* b = SelectedBitmap(dc);
    return b ? b->surface : nullptr;
  }
  if (!dc.surface && dc.ownsSurface) {
    dc.surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, dc.bounds.right, dc.bounds.bottom);
    if (cairo_surface_status(dc.surface) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(dc.surface);
      dc.surface = nullptr;
    }
  }
  return dc.surface;
}

cairo_region_t* DrawableRegion(Dc& dc) {
  cairo_surface_t* s = Surface(dc);
  cairo_rectangle_int_t area{0, 0, 0, 0};
  if (s) {
    area.width = cairo_image_surface_get_width(s);
    area.height = cairo_image_surface_get_height(s);
  }
  cairo_region_t* r = cairo_region_create_rectangle(&area);
  if (!dc.memory) {
    cairo_rectangle_int_t b{dc.bounds.left, dc.bounds.top, dc.bounds.right - dc.bounds.left,
                            dc.bounds.bottom - dc.bounds.top};
    cairo_region_intersect_rectangle(r, &b);
  }
  if (dc.st.clip) {
    cairo_region_t* c = cairo_region_copy(dc.st.clip);
    cairo_region_translate(c, dc.origin.x, dc.origin.y);
    cairo_region_intersect(r, c);
    cairo_region_destroy(c);
  }
  return r;
}

// --- DIB sections ---------------------------------------------------------------

void SyncFromBits(Bitmap& b) {
  if (!b.dib) return;
  cairo_surface_flush(b.surface);
  unsigned char* data = cairo_image_surface_get_data(b.surface);
  int stride = cairo_image_surface_get_stride(b.surface);
  const std::uint8_t* bits = b.dibBits.get();
  for (int y = 0; y < b.height; ++y) {
    const std::uint8_t* row = bits + static_cast<std::size_t>(b.topDown ? y : b.height - 1 - y) *
                                         b.dibStride;
    auto* out = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < b.width; ++x) {
      std::uint32_t v = 0;
      switch (b.bitsPixel) {
        case 32:
        case 24: {
          const std::uint8_t* p = row + x * (b.bitsPixel / 8);
          v = (static_cast<std::uint32_t>(p[2]) << 16) | (p[1] << 8) | p[0];
          break;
        }
        default: {
          int index;
          if (b.bitsPixel == 8)
            index = row[x];
          else if (b.bitsPixel == 4)
            index = (row[x / 2] >> ((x % 2) ? 0 : 4)) & 0xF;
          else
            index = (row[x / 8] >> (7 - x % 8)) & 1;
          if (index < static_cast<int>(b.palette.size())) {
            const RGBQUAD& q = b.palette[index];
            v = (static_cast<std::uint32_t>(q.rgbRed) << 16) | (q.rgbGreen << 8) | q.rgbBlue;
          }
          break;
        }
      }
      out[x] = v;
    }
  }
  cairo_surface_mark_dirty(b.surface);
}

namespace {
int NearestIndex(const std::vector<RGBQUAD>& pal, std::uint32_t v) {
  int best = 0;
  long bestDist = -1;
  int r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, bl = v & 0xFF;
  for (std::size_t i = 0; i < pal.size(); ++i) {
    long dr = r - pal[i].rgbRed, dg = g - pal[i].rgbGreen, db = bl - pal[i].rgbBlue;
    long d = dr * dr + dg * dg + db * db;
    if (bestDist < 0 || d < bestDist) {
      bestDist = d;
      best = static_cast<int>(i);
      if (d == 0) break;
    }
  }
  return best;
}
}  // namespace

void SyncToBits(Bitmap& b) {
  cairo_surface_flush(b.surface);
  unsigned char* data = cairo_image_surface_get_data(b.surface);
  int stride = cairo_image_surface_get_stride(b.surface);
  if (b.mono() && !b.dib) {
    // Monochrome bitmaps hold black and white only.
    for (int y = 0; y < b.height; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
      for (int x = 0; x < b.width; ++x) {
        std::uint32_t v = row[x] & 0xFFFFFF;
        int lum = ((v >> 16) & 0xFF) * 30 + ((v >> 8) & 0xFF) * 59 + (v & 0xFF) * 11;
        row[x] = lum >= 128 * 100 ? 0xFFFFFF : 0;
      }
    }
    cairo_surface_mark_dirty(b.surface);
    return;
  }
  if (!b.dib) return;
  std::uint8_t* bits = b.dibBits.get();
  for (int y = 0; y < b.height; ++y) {
    std::uint8_t* row =
        bits + static_cast<std::size_t>(b.topDown ? y : b.height - 1 - y) * b.dibStride;
    const auto* in = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < b.width; ++x) {
      std::uint32_t v = in[x];
      switch (b.bitsPixel) {
        case 32:
        case 24: {
          std::uint8_t* p = row + x * (b.bitsPixel / 8);
          p[0] = v & 0xFF;
          p[1] = (v >> 8) & 0xFF;
          p[2] = (v >> 16) & 0xFF;
          break;
        }
        case 8:
          row[x] = static_cast<std::uint8_t>(NearestIndex(b.palette, v));
          break;
        case 4: {
          int i = NearestIndex(b.palette, v);
          std::uint8_t& byte = row[x / 2];
          byte = (x % 2) ? static_cast<std::uint8_t>((byte & 0xF0) | i)
                         : static_cast<std::uint8_t>((byte & 0x0F) | (i << 4));
          break;
        }
        default: {
          int i = NearestIndex(b.palette, v);
          std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
          row[x / 8] = static_cast<std::uint8_t>(i ? (row[x / 8] | bit) : (row[x / 8] & ~bit));
          break;
        }
      }
    }
  }
}

// --- the cairo canvas -------------------------------------------------------------

Canvas::Canvas(Dc& dc) : dc_(dc) {
  cairo_surface_t* s = Surface(dc);
  if (!s) return;
  if (Bitmap* b = SelectedBitmap(dc)) SyncFromBits(*b);
  cr_ = cairo_create(s);
  cairo_region_t* r = DrawableRegion(dc);
  int n = cairo_region_num_rectangles(r);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t rect;
    cairo_region_get_rectangle(r, i, &rect);
    cairo_rectangle(cr_, rect.x, rect.y, rect.width, rect.height);
  }
  cairo_region_destroy(r);
  cairo_clip(cr_);
  POINT o = ToSurface(dc, 0, 0);
  cairo_translate(cr_, o.x, o.y);
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
}

Canvas::~Canvas() {
  if (!cr_) return;
  cairo_destroy(cr_);
  if (Bitmap* b = SelectedBitmap(dc_))
    SyncToBits(*b);
  else if (cairo_surface_t* s = Surface(dc_))
    cairo_surface_flush(s);
}

void SetColor(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

COLORREF PenColor(const Dc& dc, const Pen& pen) { return pen.dcPen ? dc.st.dcPen : pen.color; }

COLORREF BrushColor(const Dc& dc, const Brush& brush) {
  if (brush.dcBrush) return dc.st.dcBrush;
  if (brush.sysColor >= 0) return GetSysColor(brush.sysColor);
  return brush.color;
}

namespace {
bool HatchOn(int hatch, int x, int y) {
  x &= 7;
  y &= 7;
  switch (hatch) {
    case HS_HORIZONTAL: return y == 7;
    case HS_VERTICAL: return x == 7;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x == 7 - y;
    case HS_CROSS: return x == 7 || y == 7;
    case HS_DIAGCROSS: return x == y || x == 7 - y;
    default: return false;
  }
}

// The brush's colour at a device pixel; false for a null brush.
bool BrushPixel(const Dc& dc, const Brush& b, int x, int y, std::uint32_t* out) {
  switch (b.style) {
    case BS_NULL:
      return false;
    case BS_HATCHED:
      *out = ToPixel(HatchOn(b.hatch, x, y) ? b.color : dc.st.bk);
      return true;
    case BS_PATTERN: {
      if (b.patternWidth <= 0 || b.patternHeight <= 0) return false;
      int px = ((x % b.patternWidth) + b.patternWidth) % b.patternWidth;
      int py = ((y % b.patternHeight) + b.patternHeight) % b.patternHeight;
      std::uint32_t v = b.pattern[static_cast<std::size_t>(py) * b.patternWidth + px];
      if (b.patternMono) v = ToPixel(v ? dc.st.bk : dc.st.text);
      *out = v;
      return true;
    }
    default:
      *out = ToPixel(BrushColor(dc, b));
      return true;
  }
}
}  // namespace

bool SetBrushSource(cairo_t* cr, const Dc& dc, const Brush& brush) {
  if (brush.style == BS_NULL) return false;
  if (brush.style == BS_SOLID) {
    SetColor(cr, BrushColor(dc, brush));
    return true;
  }
  int w = brush.style == BS_PATTERN ? brush.patternWidth : 8;
  int h = brush.style == BS_PATTERN ? brush.patternHeight : 8;
  if (w <= 0 || h <= 0) return false;
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  unsigned char* data = cairo_image_surface_get_data(tile);
  int stride = cairo_image_surface_get_stride(tile);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t v = 0;
      BrushPixel(dc, brush, x, y, &v);
      reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = v;
    }
  cairo_surface_mark_dirty(tile);
  cairo_pattern_t* p = cairo_pattern_create_for_surface(tile);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
  cairo_matrix_t m;
  // Tiles start at the device origin.
  cairo_matrix_init_translate(&m, dc.st.viewportOrg.x - dc.st.windowOrg.x,
                              dc.st.viewportOrg.y - dc.st.windowOrg.y);
  cairo_pattern_set_matrix(p, &m);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  cairo_surface_destroy(tile);
  return true;
}

namespace {
std::uint32_t Mix2(int rop2, std::uint32_t p, std::uint32_t d) {
  switch (rop2) {
    case R2_BLACK: return 0;
    case R2_NOTMERGEPEN: return ~(p | d);
    case R2_MASKNOTPEN: return ~p & d;
    case R2_NOTCOPYPEN: return ~p;
    case R2_MASKPENNOT: return p & ~d;
    case R2_NOT: return ~d;
    case R2_XORPEN: return p ^ d;
    case R2_NOTMASKPEN: return ~(p & d);
    case R2_MASKPEN: return p & d;
    case R2_NOTXORPEN: return ~(p ^ d);
    case R2_NOP: return d;
    case R2_MERGENOTPEN: return ~p | d;
    case R2_MERGEPEN: return p | d;
    case R2_MERGEPENNOT: return p | ~d;
    case R2_WHITE: return 0xFFFFFF;
    default: return p;  // R2_COPYPEN
  }
}

}  // namespace

void ModifyPixels(Dc& dc, const RECT& area, const PixelFn& fn) {
  cairo_surface_t* s = Surface(dc);
  if (!s) return;
  Bitmap* bm = SelectedBitmap(dc);
  if (bm) SyncFromBits(*bm);
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  cairo_region_t* r = DrawableRegion(dc);
  cairo_rectangle_int_t a{area.left, area.top, area.right - area.left, area.bottom - area.top};
  if (a.width <= 0 || a.height <= 0) {
    cairo_region_destroy(r);
    return;
  }
  cairo_region_intersect_rectangle(r, &a);
  int n = cairo_region_num_rectangles(r);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t rect;
    cairo_region_get_rectangle(r, i, &rect);
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
      for (int x = rect.x; x < rect.x + rect.width; ++x) {
        std::uint32_t d = row[x] & 0xFFFFFF;
        std::uint32_t out = d;
        if (fn(x, y, d, &out)) row[x] = out & 0xFFFFFF;
      }
    }
  }
  cairo_region_destroy(r);
  cairo_surface_mark_dirty(s);
  if (bm) SyncToBits(*bm);
}

void PaintWithRop2(Dc& dc, const std::function<void(cairo_t*)>& build, bool stroke,
                   double lineWidth, COLORREF color) {
  cairo_surface_t* s = Surface(dc);
  if (!s) return;
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* cr = cairo_create(mask);
  POINT o = ToSurface(dc, 0, 0);
  cairo_translate(cr, o.x, o.y);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cr, lineWidth);
  cairo_set_fill_rule(cr, dc.st.polyFill == WINDING ? CAIRO_FILL_RULE_WINDING
                                                    : CAIRO_FILL_RULE_EVEN_ODD);
  build(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  if (stroke)
    cairo_stroke(cr);
  else
    cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(mask);
  const unsigned char* m = cairo_image_surface_get_data(mask);
  int ms = cairo_image_surface_get_stride(mask);
  std::uint32_t p = ToPixel(color);
  int rop2 = dc.st.rop2;
  ModifyPixels(dc, RECT{0, 0, w, h}, [&](int x, int y, std::uint32_t d, std::uint32_t* out) {
    if (m[y * ms + x] < 128) return false;
    *out = Mix2(rop2, p, d);
    return true;
  });
  cairo_surface_destroy(mask);
}

void ApplyRop3(Dc& dc, const RECT& area, DWORD rop, const SourceFn& source) {
  int table = static_cast<int>((rop >> 16) & 0xFF);
  bool usesPattern = ((table >> 4) & 0x0F) != (table & 0x0F);
  bool usesSource = ((table >> 2) & 0x33) != (table & 0x33);
  Brush* brush = BrushOf(dc.st.brush);
  if (usesPattern && (!brush || brush->style == BS_NULL)) return;
  POINT dev = {dc.origin.x, dc.origin.y};
  ModifyPixels(dc, area, [&](int x, int y, std::uint32_t d, std::uint32_t* out) {
    std::uint32_t s = 0, p = 0;
    if (usesSource && !source(x, y, &s)) return false;
    if (usesPattern) BrushPixel(dc, *brush, x - dev.x, y - dev.y, &p);
    switch (table) {
      case 0xCC: *out = s; return true;
      case 0xF0: *out = p; return true;
      case 0x00: *out = 0; return true;
      case 0xFF: *out = 0xFFFFFF; return true;
      default: break;
    }
    std::uint32_t r = 0;
    for (int i = 0; i < 8; ++i) {
      if (!((table >> i) & 1)) continue;
      std::uint32_t term = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
      r |= term;
    }
    *out = r;
    return true;
  });
}

}  // namespace win::gdi

using namespace win::gdi;

// --- making and freeing DCs ---------------------------------------------------------

HDC GetDC(HWND hwnd) { return NewWindowDc(hwnd, false); }
HDC GetWindowDC(HWND hwnd) { return NewWindowDc(hwnd, true); }
HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags) {
  HDC dc = NewWindowDc(hwnd, (flags & DCX_WINDOW) != 0);
  if (dc && clip) SelectClipRgn(dc, clip);
  return dc;
}

int ReleaseDC(HWND, HDC dc) {
  Dc* d = AsDc(dc);
  if (!d || d->memory) return 0;
  DestroyObject(dc);
  return 1;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  if (!IsWindow(hwnd)) return nullptr;
  HDC dc = GetDC(hwnd);
  ValidateRect(hwnd, nullptr);
  if (ps) {
    *ps = PAINTSTRUCT{};
    ps->hdc = dc;
    ps->fErase = FALSE;
    GetClientRect(hwnd, &ps->rcPaint);
  }
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  ReleaseDC(hwnd, ps->hdc);
  return TRUE;
}

HWND WindowFromDC(HDC dc) {
  Dc* d = AsDc(dc);
  return d ? d->hwnd : nullptr;
}

HDC CreateCompatibleDC(HDC dc) {
  if (dc && !AsDc(dc)) return nullptr;
  auto d = std::make_unique<Dc>();
  d->memory = true;
  d->bitmap = DefaultBitmap();
  InitState(d->st);
  return static_cast<HDC>(AddObject(std::move(d)));
}

BOOL DeleteDC(HDC dc) {
  Dc* d = AsDc(dc);
  if (!d) return FALSE;
  DestroyObject(dc);
  return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  Dc* d = AsDc(dc);
  if (!d) return nullptr;
  if (Brush* b = BrushOf(object)) {
    (void)b;
    HGDIOBJ old = d->st.brush;
    Hold(object);
    Drop(old);
    d->st.brush = static_cast<HBRUSH>(object);
    return old;
  }
  Object* o = Find(object);
  if (!o) return nullptr;
  switch (o->kind) {
    case Kind::Pen: {
      HGDIOBJ old = d->st.pen;
      Hold(object);
      Drop(old);
      d->st.pen = static_cast<HPEN>(object);
      return old;
    }
    case Kind::Font: {
      HGDIOBJ old = d->st.font;
      Hold(object);
      Drop(old);
      d->st.font = static_cast<HFONT>(object);
      return old;
    }
    case Kind::Bitmap: {
      auto* b = static_cast<Bitmap*>(o);
      if (!d->memory) return HGDI_ERROR;
      if (d->bitmap == object) return object;
      if (b->selectedIn && b->selectedIn != dc && !b->stock) return HGDI_ERROR;
      HBITMAP old = d->bitmap;
      if (Bitmap* ob = AsBitmap(old)) ob->selectedIn = nullptr;
      if (!b->stock) b->selectedIn = dc;
      d->bitmap = static_cast<HBITMAP>(object);
      return old;
    }
    case Kind::Region:
      return reinterpret_cast<HGDIOBJ>(
          static_cast<std::intptr_t>(SelectClipRgn(dc, static_cast<HRGN>(object))));
    default:
      return nullptr;
  }
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  Dc* d = AsDc(dc);
  if (!d) return nullptr;
  switch (type) {
    case OBJ_PEN: return d->st.pen;
    case OBJ_BRUSH: return d->st.brush;
    case OBJ_FONT: return d->st.font;
    case OBJ_BITMAP: return d->memory ? static_cast<HGDIOBJ>(d->bitmap) : nullptr;
    default: return nullptr;
  }
}

int SaveDC(HDC dc) {
  Dc* d = AsDc(dc);
  if (!d) return 0;
  d->saved.push_back(CopyState(d->st));
  return static_cast<int>(d->saved.size());
}

BOOL RestoreDC(HDC dc, int level) {
  Dc* d = AsDc(dc);
  if (!d) return FALSE;
  int n = static_cast<int>(d->saved.size());
  int target = level < 0 ? n + level + 1 : level;
  if (target < 1 || target > n) return FALSE;
  while (static_cast<int>(d->saved.size()) > target) {
    DropState(d->saved.back());
    d->saved.pop_back();
  }
  DropState(d->st);
  d->st = d->saved.back();  // takes over its holds and its clip
  d->saved.pop_back();
  return TRUE;
}

int GetDeviceCaps(HDC dc, int index) {
  Dc* d = AsDc(dc);
  if (!d) return 0;
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
      return 96;
    case BITSPIXEL: {
      Bitmap* b = SelectedBitmap(*d);
      return b && b->mono() ? 1 : 32;
    }
    case PLANES:
      return 1;
    case HORZRES:
      return win::kScreenWidth;
    case VERTRES:
      return win::kScreenHeight;
    case NUMCOLORS:
      return -1;
    case RASTERCAPS:
      return 0x0001 | 0x0008 | 0x0800;  // bitblt, bitmap64, stretchblt
    case SIZEPALETTE:
      return 0;
    default:
      return 0;
  }
}

// --- colours and modes ------------------------------------------------------------

namespace {
// Sets a field of the DC's state when `valid` accepts the value; answers
// the old value, or `bad` for a DC that is not one or a refused value.
template <class T, class Valid>
T SetField(HDC dc, T DcState::*field, T value, T bad, Valid valid) {
  Dc* d = AsDc(dc);
  if (!d || !valid(value)) return bad;
  T old = d->st.*field;
  d->st.*field = value;
  return old;
}
template <class T>
T GetField(HDC dc, T DcState::*field, T bad) {
  Dc* d = AsDc(dc);
  return d ? d->st.*field : bad;
}
auto any = [](auto) { return true; };
}  // namespace

COLORREF SetTextColor(HDC dc, COLORREF c) { return SetField(dc, &DcState::text, c, CLR_INVALID, any); }
COLORREF GetTextColor(HDC dc) { return GetField(dc, &DcState::text, CLR_INVALID); }
COLORREF SetBkColor(HDC dc, COLORREF c) { return SetField(dc, &DcState::bk, c, CLR_INVALID, any); }
COLORREF GetBkColor(HDC dc) { return GetField(dc, &DcState::bk, CLR_INVALID); }
UINT SetTextAlign(HDC dc, UINT a) { return SetField(dc, &DcState::align, a, GDI_ERROR, any); }
UINT GetTextAlign(HDC dc) { return GetField(dc, &DcState::align, GDI_ERROR); }
int SetStretchBltMode(HDC dc, int m) { return SetField(dc, &DcState::stretchMode, m, 0, any); }
int GetStretchBltMode(HDC dc) { return GetField(dc, &DcState::stretchMode, 0); }
int SetBkMode(HDC dc, int mode) {
  return SetField(dc, &DcState::bkMode, mode, 0,
                  [](int m) { return m == OPAQUE || m == TRANSPARENT; });
}
int GetBkMode(HDC dc) { return GetField(dc, &DcState::bkMode, 0); }
int SetROP2(HDC dc, int mode) {
  return SetField(dc, &DcState::rop2, mode, 0, [](int m) { return m >= R2_BLACK && m <= R2_WHITE; });
}
int GetROP2(HDC dc) { return GetField(dc, &DcState::rop2, 0); }
int SetPolyFillMode(HDC dc, int mode) {
  return SetField(dc, &DcState::polyFill, mode, 0,
                  [](int m) { return m == ALTERNATE || m == WINDING; });
}
int GetPolyFillMode(HDC dc) { return GetField(dc, &DcState::polyFill, 0); }

int SetMapMode(HDC dc, int mode) {
  Dc* d = AsDc(dc);
  if (!d || mode != MM_TEXT) return 0;
  return MM_TEXT;
}
int GetMapMode(HDC dc) { return AsDc(dc) ? MM_TEXT : 0; }

COLORREF SetDCBrushColor(HDC dc, COLORREF color) {
  Dc* d = AsDc(dc);
  if (!d) return CLR_INVALID;
  COLORREF old = d->st.dcBrush;
  d->st.dcBrush = color & 0xFFFFFF;
  return old;
}
COLORREF SetDCPenColor(HDC dc, COLORREF color) {
  Dc* d = AsDc(dc);
  if (!d) return CLR_INVALID;
  COLORREF old = d->st.dcPen;
  d->st.dcPen = color & 0xFFFFFF;
  return old;
}

// --- origins ---------------------------------------------------------------------------

namespace {
BOOL SetOrigin(HDC dc, POINT DcState::*field, int x, int y, POINT* old, bool relative) {
  Dc* d = AsDc(dc);
  if (!d) return FALSE;
  POINT& p = d->st.*field;
  if (old) *old = p;
  if (relative)
    p = {p.x + x, p.y + y};
  else
    p = {x, y};
  return TRUE;
}
}  // namespace

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old) {
  return SetOrigin(dc, &DcState::viewportOrg, x, y, old, false);
}
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* old) {
  return SetOrigin(dc, &DcState::viewportOrg, dx, dy, old, true);
}
BOOL GetViewportOrgEx(HDC dc, POINT* origin) {
  Dc* d = AsDc(dc);
  if (!d || !origin) return FALSE;
  *origin = d->st.viewportOrg;
  return TRUE;
}
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old) {
  return SetOrigin(dc, &DcState::windowOrg, x, y, old, false);
}
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* old) {
  return SetOrigin(dc, &DcState::windowOrg, dx, dy, old, true);
}
BOOL GetWindowOrgEx(HDC dc, POINT* origin) {
  Dc* d = AsDc(dc);
  if (!d || !origin) return FALSE;
  *origin = d->st.windowOrg;
  return TRUE;
}

BOOL LPtoDP(HDC dc, POINT* points, int count) {
  Dc* d = AsDc(dc);
  if (!d || (!points && count > 0)) return FALSE;
  for (int i = 0; i < count; ++i) {
    points[i].x += d->st.viewportOrg.x - d->st.windowOrg.x;
    points[i].y += d->st.viewportOrg.y - d->st.windowOrg.y;
  }
  return TRUE;
}
BOOL DPtoLP(HDC dc, POINT* points, int count) {
  Dc* d = AsDc(dc);
  if (!d || (!points && count > 0)) return FALSE;
  for (int i = 0; i < count; ++i) {
    points[i].x -= d->st.viewportOrg.x - d->st.windowOrg.x;
    points[i].y -= d->st.viewportOrg.y - d->st.windowOrg.y;
  }
  return TRUE;
}

// --- clipping ----------------------------------------------------------------------------

namespace {
int ClipKind(Dc& d) {
  cairo_region_t* r = DrawableRegion(d);
  int n = cairo_region_num_rectangles(r);
  cairo_region_destroy(r);
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}
// The whole device area of the DC (device coordinates), for clip
// operations that start from "no clip region".
cairo_region_t* DeviceArea(Dc& d) {
  cairo_rectangle_int_t r{-0x4000000, -0x4000000, 0x8000000, 0x8000000};
  return cairo_region_create_rectangle(&r);
}
cairo_rectangle_int_t DeviceRect(Dc& d, int l, int t, int r, int b) {
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  int dx = d.st.viewportOrg.x - d.st.windowOrg.x, dy = d.st.viewportOrg.y - d.st.windowOrg.y;
  return {l + dx, t + dy, r - l, b - t};
}
}  // namespace

int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode) {
  Dc* d = AsDc(dc);
  if (!d) return ERROR;
  Region* r = AsRegion(rgn);
  if (!r) {
    if (mode != RGN_COPY) return ERROR;
    if (d->st.clip) cairo_region_destroy(d->st.clip);
    d->st.clip = nullptr;
    return ClipKind(*d);
  }
  cairo_region_t* cur = d->st.clip ? d->st.clip : DeviceArea(*d);
  cairo_region_t* out = nullptr;
  switch (mode) {
    case RGN_COPY: out = cairo_region_copy(r->rgn); break;
    case RGN_AND: out = cairo_region_copy(cur); cairo_region_intersect(out, r->rgn); break;
    case RGN_OR: out = cairo_region_copy(cur); cairo_region_union(out, r->rgn); break;
    case RGN_XOR: out = cairo_region_copy(cur); cairo_region_xor(out, r->rgn); break;
    case RGN_DIFF: out = cairo_region_copy(cur); cairo_region_subtract(out, r->rgn); break;
    default: break;
  }
  if (cur != d->st.clip) cairo_region_destroy(cur);
  if (!out) return ERROR;
  if (d->st.clip) cairo_region_destroy(d->st.clip);
  d->st.clip = out;
  return ClipKind(*d);
}

int SelectClipRgn(HDC dc, HRGN rgn) { return ExtSelectClipRgn(dc, rgn, RGN_COPY); }

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  Dc* d = AsDc(dc);
  if (!d) return ERROR;
  cairo_rectangle_int_t r = DeviceRect(*d, left, top, right, bottom);
  if (!d->st.clip)
    d->st.clip = cairo_region_create_rectangle(&r);
  else
    cairo_region_intersect_rectangle(d->st.clip, &r);
  return ClipKind(*d);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  Dc* d = AsDc(dc);
  if (!d) return ERROR;
  cairo_rectangle_int_t r = DeviceRect(*d, left, top, right, bottom);
  if (!d->st.clip) d->st.clip = DeviceArea(*d);
  cairo_region_subtract_rectangle(d->st.clip, &r);
  return ClipKind(*d);
}

int OffsetClipRgn(HDC dc, int dx, int dy) {
  Dc* d = AsDc(dc);
  if (!d) return ERROR;
  if (d->st.clip) cairo_region_translate(d->st.clip, dx, dy);
  return ClipKind(*d);
}

int GetClipBox(HDC dc, RECT* rect) {
  Dc* d = AsDc(dc);
  if (!d || !rect) return ERROR;
  cairo_region_t* r = DrawableRegion(*d);
  // Without an image yet (a scratch DC), its bounds are what can be drawn.
  if (!Surface(*d) && !d->memory) {
    cairo_region_destroy(r);
    cairo_rectangle_int_t b{d->bounds.left, d->bounds.top, d->bounds.right - d->bounds.left,
                            d->bounds.bottom - d->bounds.top};
    r = cairo_region_create_rectangle(&b);
  }
  int n = cairo_region_num_rectangles(r);
  cairo_rectangle_int_t e;
  cairo_region_get_extents(r, &e);
  cairo_region_destroy(r);
  POINT o = ToSurface(*d, 0, 0);
  *rect = {e.x - o.x, e.y - o.y, e.x + e.width - o.x, e.y + e.height - o.y};
  if (n == 0) *rect = {0, 0, 0, 0};
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int GetClipRgn(HDC dc, HRGN rgn) {
  Dc* d = AsDc(dc);
  Region* r = AsRegion(rgn);
  if (!d || !r) return -1;
  if (!d->st.clip) return 0;
  cairo_region_destroy(r->rgn);
  r->rgn = cairo_region_copy(d->st.clip);
  return 1;
}

BOOL PtVisible(HDC dc, int x, int y) {
  Dc* d = AsDc(dc);
  if (!d) return FALSE;
  cairo_region_t* r = DrawableRegion(*d);
  POINT p = ToSurface(*d, x, y);
  BOOL in = cairo_region_contains_point(r, p.x, p.y) ? TRUE : FALSE;
  cairo_region_destroy(r);
  return in;
}

BOOL RectVisible(HDC dc, const RECT* rect) {
  Dc* d = AsDc(dc);
  if (!d || !rect) return FALSE;
  cairo_region_t* r = DrawableRegion(*d);
  POINT p = ToSurface(*d, rect->left, rect->top);
  cairo_rectangle_int_t c{p.x, p.y, rect->right - rect->left, rect->bottom - rect->top};
  BOOL in = c.width > 0 && c.height > 0 &&
                    cairo_region_contains_rectangle(r, &c) != CAIRO_REGION_OVERLAP_OUT
                ? TRUE
                : FALSE;
  cairo_region_destroy(r);
  return in;
}
