// Reading slides and slide libraries and playing them onto a canvas.
#include "drawplugin/slide.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "drawplugin/slideformat.h"
#include "win/codepage.h"
#include "win/little_endian.h"
#include "win/path.h"
#include "win/textcase.h"

namespace {

COLORREF Rgb(double r, double g, double b, double v) {
  // Each component is scaled by v to 0..255 and masked to one byte; red goes in the low byte, as
  // in COLORREF.
  auto channel = [v](double x) { return static_cast<COLORREF>(static_cast<int>(x * v * 255.0) & 0xFF); };
  return channel(r) | channel(g) << 8 | channel(b) << 16;
}

// A device coordinate from a transformed slide coordinate: rounded half up
// and truncated toward zero, held inside int's range.
LONG ToDevice(double v) {
  // 2.5 becomes 3 and -2.5 becomes -2. NaN becomes 0, and a value beyond int's range pins to the
  // nearest end.
  v = std::trunc(v + 0.5);
  if (!(v > INT_MIN)) return v != v ? 0 : INT_MIN;
  if (v > INT_MAX) return INT_MAX;
  return static_cast<LONG>(v);
}

// True only when all n bytes arrive, so a short read at the end of a file counts as failure.
bool ReadBytes(std::FILE* f, void* to, std::size_t n) { return std::fread(to, 1, n, f) == n; }

struct SlideFile {
  std::FILE* f;
  // A null path leaves f null. An opened file is closed when the object leaves scope, on every
  // return path.
  SlideFile(const wchar_t* path) : f(path ? _wfopen(path, L"rb") : nullptr) {}
  ~SlideFile() {
    if (f) std::fclose(f);
  }
};

}  // namespace

COLORREF AciToRgb(int n) {
  static const unsigned char kFixed[10][3] = {{0, 0, 0},       {255, 0, 0},   {255, 255, 0},   {0, 255, 0},
                                              {0, 255, 255},   {0, 0, 255},   {255, 0, 255},   {255, 255, 255},
                                              {128, 128, 128}, {192, 192, 192}};
  // Out-of-range indices give 0; indices 0 to 9 come from the fixed table.
  if (n < 0 || n > 255) return 0;
  if (n <= 9) return kFixed[n][0] | kFixed[n][1] << 8 | static_cast<COLORREF>(kFixed[n][2]) << 16;
  // A grey ramp: 250 gives v 0.33 and channel 84, and 255 gives v 1.0 and channel 255.
  if (n >= 250) return Rgb(1, 1, 1, (n - 250) * 0.134 + 0.33);
  // Indices 10..249 form 24 hues of ten shades each. The hue picks one of six sectors and a
  // position f within it; the shade's half picks a brightness, and odd shades halve the
  // saturation. For example, 21 is hue 1, shade 1, which gives sector 0, f 0.25, v 1.0 and p 0.5,
  // and so RGB(255, 159, 127).
  const int hue = (n - 10) / 10;
  const int shade = n % 10;
  const int sector = hue / 4;
  const double f = (hue % 4) / 4.0;
  static const double kBrightness[5] = {1.0, 0.65, 0.5, 0.3, 0.15};
  const double v = kBrightness[shade / 2];
  const double p = shade % 2 ? 0.5 : 1.0;
  switch (sector) {
    case 0: return Rgb(1, 1 - (1 - f) * p, 1 - p, v);
    case 1: return Rgb(1 - p * f, 1, 1 - p, v);
    case 2: return Rgb(1 - p, 1, 1 - (1 - f) * p, v);
    case 3: return Rgb(1 - p, 1 - p * f, 1, v);
    case 4: return Rgb(1 - (1 - f) * p, 1 - p, 1, v);
    default: return Rgb(1, 1 - p, 1 - p * f, v);
  }
}

SlideTransform::SlideTransform(int width, int height, int highX, int highY, double angle, bool mirror) {
  // Nonpositive extents return before drawable_ is set, and DrawSlide gives up on such a
  // transform.
  if (highX <= 0 || highY <= 0 || width <= 0 || height <= 0) return;
  if (!std::isfinite(angle)) angle = 0.0;
  // Mirroring flips x through a negative scale; the angle is negated along with it.
  if (mirror) angle = -angle;
  c_ = std::cos(-angle);
  s_ = std::sin(-angle);
  // The offsets rotate about the slide's centre and turn upward y into downward device y: at angle
  // 0 a point (x, y) maps to (x, highY - y).
  const int cx = highX / 2, cy = highY / 2;
  offX_ = -cx * (c_ - 1) - cy * s_;
  offY_ = highY - (-cy * (c_ - 1) + cx * s_);
  const double sx = static_cast<double>(width) / highX;
  const double sy = static_cast<double>(height) / highY;
  // One scale for both axes keeps the slide's proportions, and the origin centres the picture. A
  // 400 by 100 slide in a 200 by 100 rectangle gets scale 0.5 and origin (0, 25). With mirror, the
  // origin x moves to 200 and x runs leftward from it.
  const double scale = sx < sy ? sx : sy;
  scaleY_ = scale;
  scaleX_ = mirror ? -scale : scale;
  origin_.x = static_cast<LONG>((width - highX * scaleX_) / 2);
  origin_.y = static_cast<LONG>((height - highY * scaleY_) / 2);
  drawable_ = true;
}

POINT SlideTransform::Map(int x, int y) const {
  const double X = x * c_ + y * s_ + offX_;
  const double Y = offY_ - (y * c_ - x * s_);
  return POINT{ToDevice(X * scaleX_), ToDevice(Y * scaleY_)};
}

int DrawSlide(SlideCanvas& canvas, std::FILE* f, int backgroundIndex, const RECT& rect, double angle,
              bool mirror) {
  // A null file is the only case answered with 0; every other ending, a bad header included, gives
  // 1.
  if (!f) return 0;
  // The rectangle's right and bottom serve as width and height, so a nonzero left or top does not
  // offset the drawing.
  const int width = rect.right, height = rect.bottom;
  canvas.FillBackground(width, height, backgroundIndex);

  unsigned char header[slidefmt::kSlideHeaderSize];
  if (!ReadBytes(f, header, sizeof header)) return 1;
  if (std::memcmp(header, slidefmt::kSlideId, slidefmt::kSlideIdSize) != 0) return 1;
  // The slide's extents are read as little-endian 16-bit values at fixed header offsets.
  const int highX = win::LeU16(header + 19);
  const int highY = win::LeU16(header + 21);
  const SlideTransform t(width, height, highX, highY, angle, mirror);
  if (!t.Drawable()) return 1;
  // Every later line and polygon is drawn relative to this origin, and the canvas keeps it after
  // return.
  canvas.SetOrigin(t.Origin().x, t.Origin().y);

  // Lines use colour 7 until a colour record changes it.
  int colour = 7;
  int lastX = 0, lastY = 0;
  // One slot beyond the vertex limit leaves room to copy the first vertex after the last.
  POINT fill[slidefmt::kMaxFillVertices + 1];
  int fillCount = 0, fillStated = 0;
  auto line = [&](int x0, int y0, int x1, int y1) {
    const POINT a = t.Map(x0, y0), b = t.Map(x1, y1);
    canvas.Line(a.x, a.y, b.x, b.y, colour);
  };
  auto s8 = [](unsigned char b) { return static_cast<int>(static_cast<signed char>(b)); };

  // Each record starts with two bytes, and the second picks its kind. A short read at any point
  // ends the slide, as its end record would.
  for (;;) {
    unsigned char rec[2];
    if (!ReadBytes(f, rec, 2)) break;
    const int low = rec[0], high = rec[1];
    if (high <= 0x7F) {
      unsigned char more[6];
      if (!ReadBytes(f, more, 6)) break;
      // A full vector holds four unsigned 16-bit coordinates, the first taken from the two record
      // bytes. Its start becomes the last point.
      const int x0 = win::LeU16(rec), y0 = win::LeU16(more), x1 = win::LeU16(more + 2), y1 = win::LeU16(more + 4);
      lastX = x0;
      lastY = y0;
      line(x0, y0, x1, y1);
    } else if (high == slidefmt::kOffsetVector) {
      unsigned char more[3];
      if (!ReadBytes(f, more, 3)) break;
      // The ends are signed byte offsets from the last point, each within -128..127 of it. The new
      // start becomes the last point.
      const int x0 = lastX + s8(rec[0]), y0 = lastY + s8(more[0]);
      const int x1 = lastX + s8(more[1]), y1 = lastY + s8(more[2]);
      lastX = x0;
      lastY = y0;
      line(x0, y0, x1, y1);
    } else if (high == slidefmt::kEndOfSlide) {
      break;
    } else if (high == slidefmt::kSolidFill) {
      unsigned char more[4];
      if (!ReadBytes(f, more, 4)) break;
      const int x = win::LeI16(more);
      const int y = win::LeI16(more + 2);
      // A nonnegative y marks a vertex, kept only while fewer than the stated count are held;
      // extra vertices are dropped.
      if (y >= 0) {
        if (fillCount < fillStated) fill[fillCount++] = t.Map(x, y);
        continue;
      }
      // A begin record states the vertex count, clamped to 0..kMaxFillVertices. Any other negative
      // record ends the polygon, which is drawn only for an end record with at least three
      // vertices. Both kinds start a fresh vertex list.
      if ((y & 0xFF) == slidefmt::kFillBegin) {
        fillStated = x < 0 ? 0 : x > slidefmt::kMaxFillVertices ? slidefmt::kMaxFillVertices : x;
      } else {
        if ((y & 0xFF) == slidefmt::kFillEnd && fillCount >= 3) {
          fill[fillCount] = fill[0];
          canvas.Polygon(fill, fillCount, colour);
        }
        fillStated = 0;
      }
      fillCount = 0;
    } else if (high == slidefmt::kCommonEndpoint) {
      unsigned char more;
      if (!ReadBytes(f, &more, 1)) break;
      // Unlike the vectors, this moves the last point to the line's end, so a run of these records
      // draws a connected polyline.
      const int x1 = lastX + s8(rec[0]), y1 = lastY + s8(more);
      line(lastX, lastY, x1, y1);
      lastX = x1;
      lastY = y1;
    } else if (high == slidefmt::kNewColour) {
      // Colours above 16 fall back to 7, and colour 7 on background 7 is drawn as 0.
      colour = low > 16 ? 7 : low;
      if (backgroundIndex == 7 && colour == 7) colour = 0;
    }
    // 0x80..0xFA: nothing.
  }
  return 1;
}

long FindLibrarySlide(std::FILE* f, const wchar_t* name) {
  if (!f || !name) return -1;
  // Directory entries follow the library header; each holds a name field and a little-endian
  // 32-bit offset at byte 32.
  if (std::fseek(f, static_cast<long>(slidefmt::kLibraryHeaderSize), SEEK_SET) != 0) return -1;
  const std::wstring_view wanted(name);
  for (;;) {
    unsigned char entry[slidefmt::kDirectoryEntrySize];
    if (!ReadBytes(f, entry, sizeof entry)) return -1;
    const char* bytes = reinterpret_cast<const char*>(entry);
    // A name ends at its first zero byte or after kNameSize bytes. An empty name or a zero offset
    // ends the directory, which answers -1 when nothing matched.
    const std::size_t length = strnlen(bytes, slidefmt::kNameSize);
    const std::uint32_t offset = win::LeU32(entry + 32);
    if (length == 0 || offset == 0) return -1;
    // Names are converted from code page 949, cut to 40 characters and compared without case; the
    // first match wins.
    std::wstring entryName = win::Cp949ToWide(std::string_view(bytes, length));
    if (entryName.size() > 40) entryName.resize(40);
    if (win::EqualNoCase(entryName, wanted)) return static_cast<long>(offset);
  }
}

// Answers true when the slide is found and reached, whatever DrawSlide then meets in it.
bool DrawSlideFromLibrary(SlideCanvas& canvas, const wchar_t* libraryPath, const wchar_t* slideName,
                          int backgroundIndex, const RECT& rect, double angle, bool mirror) {
  SlideFile file(libraryPath);
  if (!file.f) return false;
  const long offset = FindLibrarySlide(file.f, slideName);
  if (offset < 0 || std::fseek(file.f, offset, SEEK_SET) != 0) return false;
  DrawSlide(canvas, file.f, backgroundIndex, rect, angle, mirror);
  // Only background 5 gets the bevel frame.
  if (backgroundIndex == 5) DrawBevelFrame(canvas, rect);
  return true;
}

void DrawBevelFrame(SlideCanvas& canvas, const RECT& r) {
  // DrawSlide moved the origin, so it is reset and the frame is drawn in the rectangle's own
  // coordinates.
  canvas.SetOrigin(0, 0);
  int x = r.left, y = r.top;
  // Three nested lines in colour 7 run along the top and left, then three in colour 8 along the
  // bottom and right, each pair one pixel further in. For a 100 by 50 rectangle at 0,0, the first
  // top-left pair ends at (0, 49) and (99, 0), and the first bottom-right pair starts at (98, 48).
  for (int i = 1; i <= 3; ++i, ++x, ++y) {
    canvas.Line(x, y, x, r.bottom - i, 7);
    canvas.Line(x, y, r.right - i, y, 7);
  }
  x = r.right - 2;
  y = r.bottom - 2;
  for (int i = 0; i <= 2; ++i, --x, --y) {
    canvas.Line(x, y, r.left + i, y, 8);
    canvas.Line(x, y, x, r.top + i, 8);
  }
}
