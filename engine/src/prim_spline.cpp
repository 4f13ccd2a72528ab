// Splines from control points and knots, or from fit points. SPLINE points
// are world points, so they take the world route.
#include <cmath>
#include <cwchar>

#include "drawex_internal.h"
#include "engine/drawex.h"
#include "win/usertext.h"

using drawex::GroupList;
using drawex::MakeEntity;

namespace {

// The degrees a SPLINE can have.
constexpr double kLowestDegree = 1.0;
constexpr double kHighestDegree = 11.0;

// A degree that is no number or outside the range is refused before it is
// cut to an integer (a huge value would not fit one).
bool UsableDegree(const wchar_t* method, double degree) {
  if (std::isfinite(degree) && degree >= kLowestDegree && degree < kHighestDegree + 1.0) return true;
  wchar_t number[32];
  std::swprintf(number, 32, L"%g", degree);
  acutPrintf(L"\nPdvDraw:%s(): %s", method, win::Text(win::UserText::kSplineDegreeRefused, {number}).c_str());
  return false;
}

}  // namespace

void LuaDrawEx::put_spline(LuaPolyLine points, LuaValues knots, double degree, bool closed, int kind) {
  if (!UsableDegree(L"put_spline", degree)) return;
  GroupList list;
  list.Str(0, L"SPLINE").Str(100, L"AcDbEntity").Layer(ConvLayerName(kind)).Str(100, L"AcDbSpline");
  list.Short(70, closed ? 1 : 0).Short(71, static_cast<int>(degree));
  list.Short(72, static_cast<int>(knots.Data().size()));
  for (double k : knots.Data()) list.Real(40, k);
  list.Short(73, points.Count()).Short(74, 0);
  for (int i = 0; i < points.Count(); ++i) {
    LuaPoint m;
    m.bp_mirror(points.At(i));
    ads_point w;
    WcsRoute(m, w);
    list.Point(10, w);
  }
  MakeEntity(list, L"SPLINE");
}

void LuaDrawEx::put_spline_fit(LuaPolyLine points, double degree, bool closed, int kind) {
  if (!UsableDegree(L"put_spline_fit", degree)) return;
  GroupList list;
  list.Str(0, L"SPLINE").Str(100, L"AcDbEntity").Layer(ConvLayerName(kind)).Str(100, L"AcDbSpline");
  list.Short(70, closed ? 1 : 0).Short(71, static_cast<int>(degree));
  list.Short(73, 0).Short(74, points.Count());
  for (int i = 0; i < points.Count(); ++i) {
    LuaPoint m;
    m.bp_mirror(points.At(i));
    ads_point w;
    WcsRoute(m, w);
    list.Point(11, w);
  }
  MakeEntity(list, L"SPLINE");
}
