// Slide previews: a named slide of a slide library (format in
// slideformat.h) drawn into a rectangle, fitted and centred, optionally
// turned and mirrored, with CAD colour numbers mapped to screen colours.
//
// The drawing goes to a SlideCanvas, so the reader knows nothing of device
// contexts: slide_gdi.h draws on a device context through it, tests record
// what it draws.
#pragma once
#include <cstdio>

#include "win/types.h"

using COLORREF = DWORD;

// The screen colour of a CAD colour number: 0..9 fixed, 10..249 hue rings
// in five shades, 250..255 greys; red | green << 8 | blue << 16. A number
// outside 0..255 gives black.
COLORREF AciToRgb(int colourIndex);

// Where a slide is drawn. Coordinates are device pixels relative to the
// origin last set; colours are CAD colour numbers.
class SlideCanvas {
 public:
  virtual ~SlideCanvas() = default;
  // Fills the rectangle (-1, -1, width + 1, height + 1) around the origin.
  virtual void FillBackground(int width, int height, int colourIndex) = 0;
  // Sets where device point (0, 0) lies in the target.
  virtual void SetOrigin(int x, int y) = 0;
  virtual void Line(int x0, int y0, int x1, int y1, int colourIndex) = 0;
  // A closed polygon filled in the colour; `count` >= 3.
  virtual void Polygon(const POINT* points, int count, int colourIndex) = 0;
};

// How a slide of highX x highY pixels lands in a width x height rectangle
// at origin (0, 0): the smaller scale of the two, centred, turned about the
// slide's centre by `angle` radians (counter-clockwise for a positive
// angle) and mirrored left to right when asked (the turn then runs the
// other way); the slide's upward y becomes the screen's downward y.
class SlideTransform {
 public:
  SlideTransform(int width, int height, int highX, int highY, double angle, bool mirror);
  // False when the slide or the rectangle has no extent: nothing is drawn.
  bool Drawable() const { return drawable_; }
  // The device origin that centres the slide.
  POINT Origin() const { return origin_; }
  POINT Map(int x, int y) const;

 private:
  bool drawable_ = false;
  double c_ = 1.0, s_ = 0.0, offX_ = 0.0, offY_ = 0.0;
  double scaleX_ = 0.0, scaleY_ = 0.0;
  POINT origin_{0, 0};
};

// Draws the slide that starts at the stream's position into the rectangle
// (0, 0, rect.right, rect.bottom): the background in `backgroundIndex`, then
// the slide's vectors and fills until its end record. Colour numbers above
// 16 draw in 7; colour 7 on background 7 draws in 0. Nothing but the
// background is drawn when the identification text is wrong or the slide
// or rectangle has no extent; reading stops at the end of the stream. A
// fill keeps at most the vertices its begin record states (and at most 14)
// and is drawn only with 3 or more. 0 when the stream is null, else 1.
int DrawSlide(SlideCanvas& canvas, std::FILE* stream, int backgroundIndex, const RECT& rect, double angle,
              bool mirror);

// The file offset of the slide named `name` (without regard to case) in the
// directory of the library open in `stream`; -1 when the directory, which
// ends at an empty name, an offset of 0 or the end of the file, has none.
long FindLibrarySlide(std::FILE* stream, const wchar_t* name);

// Opens the library (a Windows path), finds the slide and draws it; with
// background 5 a raised frame follows. False, with nothing drawn, when the
// library cannot be opened or does not hold the slide.
bool DrawSlideFromLibrary(SlideCanvas& canvas, const wchar_t* libraryPath, const wchar_t* slideName,
                          int backgroundIndex, const RECT& rect, double angle, bool mirror);

// A raised frame three pixels wide just inside the rectangle: light edges
// (colour 7) top and left, dark (8) bottom and right; drawn at origin 0, 0.
void DrawBevelFrame(SlideCanvas& canvas, const RECT& rect);
