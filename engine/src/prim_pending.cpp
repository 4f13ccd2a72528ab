// Script methods whose drawing code comes with the draw-data interpreter,
// the centre-mark, hatch and spline primitives, the balloon block and the
// leaders. Until then each one says so on the command line and draws
// nothing.
#include "cad/ads.h"
#include "engine/drawex.h"
#include "scriptbind/lua_ex.h"

namespace {
// Prints the method's name with the PdvDraw: prefix on a new line, and nothing else.
void NotYetAvailable(const wchar_t* method) {
  acutPrintf(L"\nPdvDraw:%s() is not yet available", method);
}
}  // namespace

// Every method here prints through NotYetAvailable and draws nothing. Those that return a value
// give 0, false or their input.
void LuaDrawEx::ads_print(const char*) { NotYetAvailable(L"ads_print"); }

bool LuaDrawEx::mirror_state() {
  NotYetAvailable(L"mirror_state");
  return false;
}

void LuaDrawEx::draw_cenline(LuaPoint, double, int, double, double, double) { NotYetAvailable(L"draw_cenline"); }

void LuaDrawEx::draw_circle_cenline(int, double) { NotYetAvailable(L"draw_circle_cenline"); }

void LuaDrawEx::draw_circle_pclline(int, LuaPoint, double, double) { NotYetAvailable(L"draw_circle_pclline"); }

int LuaDrawEx::put_pclline(int, LuaPoint, double, double, double) {
  NotYetAvailable(L"put_pclline");
  return 0;
}

int LuaDrawEx::drawData(const char*, LuaPoint, const char*, int) {
  NotYetAvailable(L"drawData");
  return 0;
}

void LuaDrawEx::put_spline(LuaPolyLine, LuaValues, double, bool, int) { NotYetAvailable(L"put_spline"); }

void LuaDrawEx::put_spline_fit(LuaPolyLine, double, bool, int) { NotYetAvailable(L"put_spline_fit"); }

void LuaDrawEx::put_hatch(LuaPoint, LuaPolyLine, double, double, const char*, int) {
  NotYetAvailable(L"put_hatch");
}

void LuaDrawEx::put_hatch_layer(LuaPoint, LuaPolyLine, double, double, const char*, int, int) {
  NotYetAvailable(L"put_hatch_layer");
}

void LuaDrawEx::put_bm(LuaPoint, lua_ex::table_handle, double, double) { NotYetAvailable(L"put_bm"); }

void LuaDrawEx::put_leader(LuaPoint, LuaPoint) { NotYetAvailable(L"put_leader"); }

void LuaDrawEx::put_leader2(LuaPoint, LuaPoint, LuaPoint) { NotYetAvailable(L"put_leader2"); }

double LuaDrawEx::acutAngle(LuaPoint, LuaPoint) {
  NotYetAvailable(L"acutAngle");
  return 0.0;
}

// Returns the point it was given, not moved.
LuaPoint LuaDrawEx::acutPolar(LuaPoint p, double, double) {
  NotYetAvailable(L"acutPolar");
  return p;
}

double LuaDrawEx::acutDistance(LuaPoint, LuaPoint) {
  NotYetAvailable(L"acutDistance");
  return 0.0;
}

// out is left unchanged, and 0 is returned rather than a host status.
int LuaDrawEx::acdbInters(LuaPoint, LuaPoint, LuaPoint, LuaPoint, int, LuaPoint&) {
  NotYetAvailable(L"acdbInters");
  return 0;
}
