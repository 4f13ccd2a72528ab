// Pixel work the drawing files share: DIB section bits and their images,
// the cairo canvas of a DC, brush sources and colours, and the binary and
// ternary raster operations applied pixel by pixel.
#include <algorithm>
#include <cstring>

#include "gdi_internal.h"

namespace win::gdi {

// --- DIB sections ---------------------------------------------------------------

void SyncFromBits(Bitmap& b) {
  // Only DIB sections keep bits of their own; other bitmaps live in the cairo surface alone, so
  // there is nothing to copy in.
  if (!b.dib) return;
  // The surface is flushed before its image data is written directly, and marked dirty at the end,
  // so cairo neither overwrites the copied pixels nor keeps stale ones.
  cairo_surface_flush(b.surface);
  unsigned char* data = cairo_image_surface_get_data(b.surface);
  int stride = cairo_image_surface_get_stride(b.surface);
  const std::uint8_t* bits = b.dibBits.get();
  for (int y = 0; y < b.height; ++y) {
    // Bottom-up DIBs store the last row first, so surface row y reads DIB row height-1-y; with
    // height 10, y 0 reads DIB row 9. dibStride is the padded byte width of one DIB row.
    const std::uint8_t* row = bits + static_cast<std::size_t>(b.topDown ? y : b.height - 1 - y) *
                                         b.dibStride;
    auto* out = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < b.width; ++x) {
      std::uint32_t v = 0;
      switch (b.bitsPixel) {
        case 32:
        case 24: {
          // 24- and 32-bit pixels are stored blue, green, red; the fourth byte of a 32-bit pixel
          // is ignored, and the value is packed as 0x00RRGGBB to match the surface's layout.
          const std::uint8_t* p = row + x * (b.bitsPixel / 8);
          v = (static_cast<std::uint32_t>(p[2]) << 16) | (p[1] << 8) | p[0];
          break;
        }
        // Palette formats: 8-bit reads one byte per pixel, 4-bit takes the high nibble for even x
        // and the low nibble for odd x, and every other depth is read as 1-bit with the most
        // significant bit first, e.g. x 10 reads bit 5 of byte 1.
        default: {
          int index;
          if (b.bitsPixel == 8)
            index = row[x];
          else if (b.bitsPixel == 4)
            index = (row[x / 2] >> ((x % 2) ? 0 : 4)) & 0xF;
          else
            index = (row[x / 8] >> (7 - x % 8)) & 1;
          // An index beyond the palette gives black instead of reading past it.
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
// Returns the palette entry with the smallest squared RGB distance to v, the first one on ties; an
// exact match ends the search, and an empty palette gives 0.
int NearestIndex(const std::vector<RGBQUAD>& pal, std::uint32_t v) {
  int best = 0;
  // -1 marks that no candidate has been seen yet, since real distances are never negative.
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

// Copies surface pixels back into the DIB bits; it has to run after drawing into the surface so
// the bits show that drawing.
void SyncToBits(Bitmap& b) {
  cairo_surface_flush(b.surface);
  unsigned char* data = cairo_image_surface_get_data(b.surface);
  int stride = cairo_image_surface_get_stride(b.surface);
  // A monochrome bitmap that is not a DIB lives only in the surface, so its pixels are snapped to
  // black or white in place.
  if (b.mono() && !b.dib) {
    // Monochrome bitmaps hold black and white only.
    for (int y = 0; y < b.height; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
      for (int x = 0; x < b.width; ++x) {
        std::uint32_t v = row[x] & 0xFFFFFF;
        // Weighted luminance in hundredths (30% red, 59% green, 11% blue); 128 and above becomes
        // white. Pure red gives 255*30 = 7650, below 12800, so black; 0x808080 gives exactly
        // 12800, so white.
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
          // Writes blue, green, red; the fourth byte of a 32-bit pixel keeps its old value.
          std::uint8_t* p = row + x * (b.bitsPixel / 8);
          p[0] = v & 0xFF;
          p[1] = (v >> 8) & 0xFF;
          p[2] = (v >> 16) & 0xFF;
          break;
        }
        // Palette formats store the nearest palette entry, so colours outside the palette are
        // quantised.
        case 8:
          row[x] = static_cast<std::uint8_t>(NearestIndex(b.palette, v));
          break;
        // Even x fills the high nibble and odd x the low nibble, keeping the neighbouring pixel's
        // nibble.
        case 4: {
          int i = NearestIndex(b.palette, v);
          std::uint8_t& byte = row[x / 2];
          byte = (x % 2) ? static_cast<std::uint8_t>((byte & 0xF0) | i)
                         : static_cast<std::uint8_t>((byte & 0x0F) | (i << 4));
          break;
        }
        // 1-bit: any nonzero nearest index sets the pixel's bit and index 0 clears it.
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
  // Without a surface no cairo context is made, and the destructor then does nothing.
  cairo_surface_t* s = Surface(dc);
  if (!s) return;
  // DIB bits are pulled into the surface first so drawing starts from the current pixels.
  if (Bitmap* b = SelectedBitmap(dc)) SyncFromBits(*b);
  cr_ = cairo_create(s);
  // The clip is built from the drawable region before translating, so it is in surface coordinates
  // while later drawing uses logical ones.
  cairo_region_t* r = DrawableRegion(dc);
  int n = cairo_region_num_rectangles(r);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t rect;
    cairo_region_get_rectangle(r, i, &rect);
    cairo_rectangle(cr_, rect.x, rect.y, rect.width, rect.height);
  }
  cairo_region_destroy(r);
  cairo_clip(cr_);
  // Maps logical (0,0) to its surface position so callers draw in logical coordinates.
  POINT o = ToSurface(dc, 0, 0);
  cairo_translate(cr_, o.x, o.y);
  // Antialiasing is off so edges land on whole pixels, as GDI drawing does.
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
}

// The context is destroyed before copying back so all its drawing has reached the surface; a DC
// without a selected bitmap only needs a flush.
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

// A pen marked dcPen takes the DC's current pen colour instead of its own.
COLORREF PenColor(const Dc& dc, const Pen& pen) { return pen.dcPen ? dc.st.dcPen : pen.color; }

// Precedence: the DC brush colour, then a system colour when sysColor is non-negative, then the
// brush's own colour.
COLORREF BrushColor(const Dc& dc, const Brush& brush) {
  if (brush.dcBrush) return dc.st.dcBrush;
  if (brush.sysColor >= 0) return GetSysColor(brush.sysColor);
  return brush.color;
}

namespace {
// Hatches repeat every 8 pixels; with coordinates masked to 0..7, each style lights a row, a
// column or diagonals, e.g. HS_FDIAGONAL at (10,2) masks to (2,2), which is lit. Unknown styles
// light nothing.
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
      // The double modulo keeps the tile index in range for negative coordinates: x -1 with width
      // 8 gives (-1 % 8 + 8) % 8 = 7.
      int px = ((x % b.patternWidth) + b.patternWidth) % b.patternWidth;
      int py = ((y % b.patternHeight) + b.patternHeight) % b.patternHeight;
      std::uint32_t v = b.pattern[static_cast<std::size_t>(py) * b.patternWidth + px];
      // A monochrome pattern maps nonzero entries to the background colour and zero entries to the
      // text colour.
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

// Sets cr's source to the brush; false for a null brush or an empty pattern, in which case the
// caller should not paint.
bool SetBrushSource(cairo_t* cr, const Dc& dc, const Brush& brush) {
  if (brush.style == BS_NULL) return false;
  if (brush.style == BS_SOLID) {
    SetColor(cr, BrushColor(dc, brush));
    return true;
  }
  // Non-solid brushes are rendered into a tile: hatches into 8 by 8, patterns at their own size.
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
  // Repeat extension with nearest filtering covers any area with the tile without blurring its
  // pixels.
  cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
  cairo_matrix_t m;
  // Tiles start at the device origin.
  cairo_matrix_init_translate(&m, dc.st.viewportOrg.x - dc.st.windowOrg.x,
                              dc.st.viewportOrg.y - dc.st.windowOrg.y);
  cairo_pattern_set_matrix(p, &m);
  cairo_set_source(cr, p);
  // cr holds its own reference to the pattern, which holds the tile, so both local references can
  // be released here.
  cairo_pattern_destroy(p);
  cairo_surface_destroy(tile);
  return true;
}

namespace {
// Combines pen colour p with destination d bit by bit per R2_ mode; bits above the 24 colour bits
// that the NOT forms set are masked off by ModifyPixels. Unknown modes copy the pen.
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

// Calls fn for each pixel of area that lies in the drawable region, in surface coordinates; fn
// gets the 24-bit colour and returns true to store *out. A selected bitmap's DIB bits are synced
// in before and out after.
void ModifyPixels(Dc& dc, const RECT& area, const PixelFn& fn) {
  cairo_surface_t* s = Surface(dc);
  if (!s) return;
  Bitmap* bm = SelectedBitmap(dc);
  if (bm) SyncFromBits(*bm);
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  cairo_region_t* r = DrawableRegion(dc);
  // An empty or inverted area returns at once, still releasing the region.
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
        // The top byte is dropped on read and on write, so fn always works on 0x00RRGGBB values.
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

// Draws a shape under the DC's R2 mode: build's path is first rendered into an alpha mask, then
// each covered pixel is combined with the destination by Mix2.
void PaintWithRop2(Dc& dc, const std::function<void(cairo_t*)>& build, bool stroke,
                   double lineWidth, COLORREF color) {
  cairo_surface_t* s = Surface(dc);
  if (!s) return;
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  // The mask has the surface's full size, so its pixels line up with surface pixels one to one.
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* cr = cairo_create(mask);
  // The same logical-to-surface translation as Canvas, so build works in logical coordinates.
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
  // The whole surface is passed; ModifyPixels limits it to the drawable region.
  ModifyPixels(dc, RECT{0, 0, w, h}, [&](int x, int y, std::uint32_t d, std::uint32_t* out) {
    // Coverage below half counts as outside; with antialiasing off it is 0 or 255.
    if (m[y * ms + x] < 128) return false;
    *out = Mix2(rop2, p, d);
    return true;
  });
  cairo_surface_destroy(mask);
}

// Applies a ternary raster op whose third byte is a truth table, indexed by bit (p<<2)|(s<<1)|d
// for pattern, source and destination.
void ApplyRop3(Dc& dc, const RECT& area, DWORD rop, const SourceFn& source) {
  int table = static_cast<int>((rop >> 16) & 0xFF);
  // The pattern matters when the table's entries with p=1 (high nibble) differ from those with p=0
  // (low nibble); 0xCC has nibbles C and C, so it uses no pattern.
  bool usesPattern = ((table >> 4) & 0x0F) != (table & 0x0F);
  // Likewise for the source, comparing the s=1 entries (bits 2, 3, 6, 7 shifted down) with the s=0
  // entries (bits 0, 1, 4, 5); 0xF0 gives 0x30 both ways, so no source.
  bool usesSource = ((table >> 2) & 0x33) != (table & 0x33);
  Brush* brush = BrushOf(dc.st.brush);
  // An op that needs a pattern draws nothing when there is no brush or a null brush.
  if (usesPattern && (!brush || brush->style == BS_NULL)) return;
  // Pattern coordinates are taken relative to dc.origin on the surface.
  POINT dev = {dc.origin.x, dc.origin.y};
  ModifyPixels(dc, area, [&](int x, int y, std::uint32_t d, std::uint32_t* out) {
    std::uint32_t s = 0, p = 0;
    // A pixel the source cannot supply is left unchanged.
    if (usesSource && !source(x, y, &s)) return false;
    if (usesPattern) BrushPixel(dc, *brush, x - dev.x, y - dev.y, &p);
    // The four tables that return one input or a constant are answered directly.
    switch (table) {
      case 0xCC: *out = s; return true;
      case 0xF0: *out = p; return true;
      case 0x00: *out = 0; return true;
      case 0xFF: *out = 0xFFFFFF; return true;
      default: break;
    }
    std::uint32_t r = 0;
    // Otherwise the result is an OR of minterms: each set bit i ANDs p, s, d or their complements
    // as i's bits select, across all 24 bits at once. Table 0x66 sets bits 1, 2, 5 and 6, which
    // gives s XOR d.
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
