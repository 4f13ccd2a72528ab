// Slides on a device context, and the slide buttons of the part dialogs.
#pragma once
#include "drawplugin/slide.h"
#include "win/controls.h"
#include "win/gdi.h"

// A SlideCanvas on a device context: a solid pen of width 1 per line, a pen
// and a brush per fill, each made for the shape and deleted after it; the
// origin is the context's viewport origin in MM_TEXT mapping.
class DcSlideCanvas : public SlideCanvas {
 public:
  explicit DcSlideCanvas(HDC dc) : dc_(dc) {}
  void FillBackground(int width, int height, int colourIndex) override;
  void SetOrigin(int x, int y) override;
  void Line(int x0, int y0, int x1, int y1, int colourIndex) override;
  void Polygon(const POINT* points, int count, int colourIndex) override;

 private:
  HDC dc_;
};

// The slide preview of an owner-drawn button: for control `controlId` 1015
// and a whole-item drawing only, finds the library on the host's support
// path and draws the named slide into the item rectangle on colour 0,
// turned by `angle` radians. A library path of 260 or more characters, or
// one the search does not find, draws nothing.
void DrawSlideButton(int controlId, const DRAWITEMSTRUCT* item, const wchar_t* libraryPath,
                     const wchar_t* slideName, double angle);
