/*
 * Draws slides onto a GDI device context and into an owner-drawn button. Each canvas call creates
 * its own pen or brush, selects it, draws, selects the previous object back and deletes the new
 * one, so the context keeps its objects and only its viewport origin changes. DrawSlideButton
 * finds the library through the host's file search and plays the named slide into the button's
 * rectangle.
 */
#include "drawplugin/slide_gdi.h"

#include "cad/aced.h"
#include "drawplugin/specdlg_text.h"

void DcSlideCanvas::FillBackground(int width, int height, int colourIndex) {
  HBRUSH brush = CreateSolidBrush(AciToRgb(colourIndex));
  HGDIOBJ old = SelectObject(dc_, brush);
  // The rectangle reaches one pixel past every edge, so the current pen's outline falls just
  // outside the area that is filled.
  Rectangle(dc_, -1, -1, width + 1, height + 1);
  SelectObject(dc_, old);
  DeleteObject(brush);
}

void DcSlideCanvas::SetOrigin(int x, int y) {
  SetMapMode(dc_, MM_TEXT);
  SetViewportOrgEx(dc_, x, y, nullptr);
}

void DcSlideCanvas::Line(int x0, int y0, int x1, int y1, int colourIndex) {
  HPEN pen = CreatePen(PS_SOLID, 1, AciToRgb(colourIndex));
  HGDIOBJ old = SelectObject(dc_, pen);
  MoveToEx(dc_, x0, y0, nullptr);
  LineTo(dc_, x1, y1);
  SelectObject(dc_, old);
  DeleteObject(pen);
}

void DcSlideCanvas::Polygon(const POINT* points, int count, int colourIndex) {
  const COLORREF colour = AciToRgb(colourIndex);
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HBRUSH brush = CreateSolidBrush(colour);
  HGDIOBJ oldPen = SelectObject(dc_, pen);
  HGDIOBJ oldBrush = SelectObject(dc_, brush);
  ::Polygon(dc_, points, count);
  SelectObject(dc_, oldBrush);
  SelectObject(dc_, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

void DrawSlideButton(int controlId, const DRAWITEMSTRUCT* item, const wchar_t* libraryPath,
                     const wchar_t* slideName, double angle) {
  // Only control 1015 is drawn, and only on a full redraw; the slide goes on background 0 with no
  // mirror.
  if (controlId != 1015 || !item || item->itemAction != ODA_DRAWENTIRE) return;
  if (!libraryPath || !FitsPathBuffer(libraryPath)) return;
  // The library path must fit a MAX_PATH buffer before the host search writes its result into one.
  wchar_t found[MAX_PATH] = {};
  if (acedFindFile(libraryPath, found) != RTNORM) return;
  DcSlideCanvas canvas(item->hDC);
  DrawSlideFromLibrary(canvas, found, slideName ? slideName : L"", 0, item->rcItem, angle, false);
}
