// Centre marks of circles and hole patterns, the command-line print and the
// mirror query.
#include <vector>

#include "drawex_internal.h"
#include "engine/drawex.h"
#include "engine/drawsettings.h"

// Prints a new line, then the script's text after ScriptText converts it.
void LuaDrawEx::ads_print(const char* text) { drawex::PrintWithText(L"\n%s", drawex::ScriptText(text)); }

// Only the value 1 reports true, while the drawing code treats any nonzero mirror as mirrored.
bool LuaDrawEx::mirror_state() { return DrawOptions.mirror == 1; }

// Works like put_cenline with direction 0 horizontal, but both ends take base's z.
int LuaDrawEx::put_pclline(int direction, LuaPoint base, double angle, double a, double b) {
  if (DrawOptions.centerLine == 0) return 0;
  const double e = CenterMarkExtension();
  a += e;
  b += e;
  LuaPoint p0, p1;
  if (direction == 0) {
    p0.rota(base, angle, -a, 0.0);
    p1.rota(base, angle, b, 0.0);
  } else {
    p0.rota(base, angle, 0.0, a);
    p1.rota(base, angle, 0.0, -b);
  }
  p0.z = base.z;
  p1.z = base.z;
  return put_line_layer(p0, p1, 0);
}

// Draws a centre cross over a circle of diameter d. Kind 0 draws the full cross. Kind 1 draws the
// horizontal arm only on the +x side. Kind 2 draws the full horizontal arm but only the upper
// vertical arm. Each arm also gets the DIMCEN extension.
void LuaDrawEx::draw_circle_pclline(int kind, LuaPoint base, double angle, double d) {
  if (DrawOptions.centerLine == 0) return;
  const double h = d / 2.0;
  put_pclline(0, base, angle, kind == 0 ? h : 0.0, h);
  put_pclline(1, base, angle, h, kind == 2 ? 0.0 : h);
}

void LuaDrawEx::draw_circle_cenline(int kind, double d) {
  const double h = d / 2.0;
  put_cenline_zero(0, kind == 0 ? h : 0.0, h);
  put_cenline_zero(1, h, kind == 2 ? 0.0 : h);
}

// The angle argument is ignored, and the offsets are not turned. Patterns 1 and 4 draw full
// crosses at ±w/2, or at the four corners. Patterns 2 and 3 draw only horizontal marks there. Any
// other pattern draws crosses at ±h/2 on the y axis. Each mark is e long plus the extension at
// both ends.
void LuaDrawEx::draw_cenline(LuaPoint base, double, int pattern, double w, double h, double e) {
  struct Offset {
    double dx, dy;
  };
  const double x = w / 2.0;
  const double y = h / 2.0;
  const std::vector<Offset> pair = {{x, 0.0}, {-x, 0.0}};
  const std::vector<Offset> four = {{x, y}, {-x, y}, {x, -y}, {-x, -y}};
  const std::vector<Offset>* at = nullptr;
  bool vertical = true;
  switch (pattern) {
    case 1: at = &pair; break;
    case 2: at = &four, vertical = false; break;
    case 3: at = &pair, vertical = false; break;
    case 4: at = &four; break;
    default: break;
  }
  const std::vector<Offset> column = {{0.0, y}, {0.0, -y}};
  if (!at) at = &column;
  for (const Offset& o : *at) {
    LuaPoint c;
    c.rota(base, 0.0, o.dx, o.dy);
    put_cenline(c, 0.0, 0, e / 2.0, e / 2.0);
    if (vertical) put_cenline(c, 0.0, 1, e / 2.0, e / 2.0);
  }
}
