// Slides on a device context.
#pragma once
#include "drawplugin/slide.h"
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
