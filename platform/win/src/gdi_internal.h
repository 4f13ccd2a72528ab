// Objects behind the drawing handles of win/gdi.h, shared by the gdi_*.cpp
// files, the text code and the window renderer.
#pragma once
#include <cairo.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "win/gdi.h"

typedef struct _PangoFontDescription PangoFontDescription;

namespace win {
struct DecodedImage;
}

namespace win::gdi {

enum class Kind { Pen, Brush, Font, Bitmap, Region, Dc, Icon };

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  bool stock = false;    // never deleted
  int selections = 0;    // DCs (and saved DC states) holding it
};

struct Pen : Object {
  Pen() : Object(Kind::Pen) {}
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
  bool dcPen = false;  // DC_PEN: the colour is the DC's
};

struct Bitmap;

struct Brush : Object {
  Brush() : Object(Kind::Brush) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  int sysColor = -1;  // a system colour brush
  bool dcBrush = false;
  std::vector<std::uint32_t> pattern;  // BS_PATTERN pixels (0x00RRGGBB), row by row
  int patternWidth = 0;
  int patternHeight = 0;
  bool patternMono = false;
};

struct FontMetrics {
  int ascent = 0;
  int descent = 0;
  int emHeight = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
};

struct Font : Object {
  Font() : Object(Kind::Font) {}
  ~Font() override;
  LOGFONTW lf{};
  PangoFontDescription* desc = nullptr;
  FontMetrics metrics;
};

struct Bitmap : Object {
  Bitmap() : Object(Kind::Bitmap) {}
  ~Bitmap() override;
  int width = 1;
  int height = 1;
  int bitsPixel = 1;  // 1: monochrome; else colour (32, or a DIB section's depth)
  cairo_surface_t* surface = nullptr;  // CAIRO_FORMAT_RGB24
  HDC selectedIn = nullptr;
  // DIB section: the caller's bits, kept in their own layout.
  bool dib = false;
  bool topDown = false;
  int dibStride = 0;
  std::vector<RGBQUAD> palette;
  std::unique_ptr<std::uint8_t[]> dibBits;
  bool alphaValid = false;  // 32-bit DIB: alpha channel kept for AlphaBlend
  std::vector<std::uint8_t> alpha;
  bool mono() const { return bitsPixel == 1; }
};

struct Region : Object {
  Region() : Object(Kind::Region) {}
  ~Region() override;
  cairo_region_t* rgn = nullptr;
};

struct Icon : Object {
  Icon() : Object(Kind::Icon) {}
  ~Icon() override;
  int width = 0;
  int height = 0;
  bool isIcon = true;
  DWORD hotX = 0, hotY = 0;
  HBITMAP mask = nullptr;   // monochrome, width x height (or double height without colour)
  HBITMAP color = nullptr;  // may be null
  cairo_surface_t* argb = nullptr;  // the image with its alpha, when it has one
};

struct DcState {
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  COLORREF text = RGB(0, 0, 0);
  COLORREF bk = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  UINT align = TA_LEFT | TA_TOP;
  int rop2 = R2_COPYPEN;
  int polyFill = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  POINT viewportOrg{0, 0};
  POINT windowOrg{0, 0};
  POINT pos{0, 0};
  COLORREF dcBrush = RGB(255, 255, 255);
  COLORREF dcPen = RGB(0, 0, 0);
  cairo_region_t* clip = nullptr;  // device coordinates; owned; null: none
};

struct Dc : Object {
  Dc() : Object(Kind::Dc) {}
  ~Dc() override;
  bool memory = false;
  HWND hwnd = nullptr;
  HBITMAP bitmap = nullptr;  // memory DCs
  // Window DCs: the image drawn into, the device origin in it and the part
  // the DC may draw (image coordinates).
  cairo_surface_t* surface = nullptr;
  bool ownsSurface = false;
  POINT origin{0, 0};
  RECT bounds{0, 0, 0, 0};
  DcState st;
  std::vector<DcState> saved;
};

// --- handle table (gdi_objects.cpp) -----------------------------------------
// Registers an object and answers its new handle (handles are never reused).
void* AddObject(std::unique_ptr<Object> object);
Object* Find(const void* handle);
template <class T>
T* As(const void* handle, Kind kind) {
  Object* o = Find(handle);
  return o && o->kind == kind ? static_cast<T*>(o) : nullptr;
}
inline Dc* AsDc(HDC h) { return As<Dc>(h, Kind::Dc); }
inline Pen* AsPen(const void* h) { return As<Pen>(h, Kind::Pen); }
inline Font* AsFont(const void* h) { return As<Font>(h, Kind::Font); }
inline Bitmap* AsBitmap(const void* h) { return As<Bitmap>(h, Kind::Bitmap); }
inline Region* AsRegion(const void* h) { return As<Region>(h, Kind::Region); }
inline Icon* AsIcon(const void* h) { return As<Icon>(h, Kind::Icon); }
// A brush handle, or a system colour index + 1 cast to a brush.
Brush* BrushOf(const void* h);
inline Brush* AsBrush(const void* h) { return BrushOf(h); }
void DestroyObject(const void* handle);

// Creates a bitmap object (black pixels); null when the size is refused.
std::unique_ptr<Bitmap> NewBitmap(int width, int height, int bitsPixel);
// The 1x1 monochrome bitmap every memory DC starts with.
HBITMAP DefaultBitmap();

// --- DC plumbing (gdi_dc.cpp, gdi_pixels.cpp, gdi_clip.cpp) ----------------------
// The image a DC draws into (a memory DC: its bitmap's), null when none.
cairo_surface_t* Surface(Dc& dc);
Bitmap* SelectedBitmap(Dc& dc);
// Logical point -> image point.
inline POINT ToSurface(const Dc& dc, int x, int y) {
  return {x - dc.st.windowOrg.x + dc.st.viewportOrg.x + dc.origin.x,
          y - dc.st.windowOrg.y + dc.st.viewportOrg.y + dc.origin.y};
}
// What the DC may draw now, in image coordinates (a new region the caller
// destroys): its bounds, its clip region and the image.
cairo_region_t* DrawableRegion(Dc& dc);
// Reads a DIB section's bits into its image (before drawing with or from it).
void SyncFromBits(Bitmap& b);
// Writes the image back into a DIB section's bits and keeps a monochrome
// bitmap black and white (after drawing into it).
void SyncToBits(Bitmap& b);

// A cairo context on the DC's image, clipped to what it may draw, with the
// logical-to-image translation set and antialiasing off. Null when the DC
// draws nowhere. Finish() ends it and writes DIB bits back.
class Canvas {
 public:
  explicit Canvas(Dc& dc);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  cairo_t* cr() const { return cr_; }
  explicit operator bool() const { return cr_ != nullptr; }

 private:
  Dc& dc_;
  cairo_t* cr_ = nullptr;
};

// Effective colours of the selected pen and brush.
COLORREF PenColor(const Dc& dc, const Pen& pen);
COLORREF BrushColor(const Dc& dc, const Brush& brush);
// Sets the brush as cairo source (solid, hatch or pattern). False for a
// null brush.
bool SetBrushSource(cairo_t* cr, const Dc& dc, const Brush& brush);
void SetColor(cairo_t* cr, COLORREF c);

// Draws a path made by `build` (in logical coordinates) with a binary
// raster operation other than R2_COPYPEN: fill or stroke as a mask, then
// mixes the colour pixel by pixel.
void PaintWithRop2(Dc& dc, const std::function<void(cairo_t*)>& build, bool stroke,
                   double lineWidth, COLORREF color);

// Applies a ternary raster operation to a rectangle of the DC, image
// coordinates already clipped by the caller. `source` answers the source
// colour of an image pixel (or nothing for operations without source).
using SourceFn = std::function<bool(int x, int y, std::uint32_t* rgb)>;
void ApplyRop3(Dc& dc, const RECT& area, DWORD rop, const SourceFn& source);
// Calls fn for every pixel of the area (image coordinates) the DC may draw,
// with the pixel's colour (0x00RRGGBB); fn answers whether it set *out.
using PixelFn = std::function<bool(int x, int y, std::uint32_t d, std::uint32_t* out)>;
void ModifyPixels(Dc& dc, const RECT& area, const PixelFn& fn);

// A premultiplied ARGB image of a decoded picture (bmp.cpp).
cairo_surface_t* ArgbSurface(const DecodedImage& img);

// --- text (gdi_text.cpp) -------------------------------------------------------
const FontMetrics& MetricsOf(Font& font);
Font& SelectedFont(Dc& dc);

// --- colours ---------------------------------------------------------------------
inline std::uint32_t ToPixel(COLORREF c) {
  return (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
         (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}
inline COLORREF FromPixel(std::uint32_t p) {
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

}  // namespace win::gdi

namespace win::gdi {
// --- window pictures (render.cpp sets them, window DCs draw into them) ---------
// While a window is being rendered, its DCs draw into `surface`: the client
// area's top-left corner is at clientOrigin and drawing is limited to
// clientBounds (image coordinates); GetWindowDC uses the window's.
struct PaintTarget {
  cairo_surface_t* surface = nullptr;
  POINT clientOrigin{0, 0};
  RECT clientBounds{0, 0, 0, 0};
  POINT windowOrigin{0, 0};
  RECT windowBounds{0, 0, 0, 0};
};
// Sets (or with null removes) the picture of a window.
void SetPaintTarget(HWND hwnd, const PaintTarget* target);
const PaintTarget* FindPaintTarget(HWND hwnd);
}  // namespace win::gdi
