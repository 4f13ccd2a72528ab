// Point lists drawn as one LWPOLYLINE or as separate lines and arcs.
#include <string>

#include "cad/acdb.h"
#include "drawex_internal.h"
#include "engine/drawex.h"
#include "engine/drawsettings.h"
#include "scriptbind/errors.h"
#include "win/codepage.h"
#include "win/usertext.h"

using drawex::GroupList;

namespace {

// The only flag bit the two drawing paths below read.
constexpr int kClosed = 4;

// A range of a point list must lie inside it; checked before anything is
// drawn (and before start + count could overflow).
void CheckRange(const LuaPolyLine& points, int start, int count, const char* what) {
  // The sum is formed in long long, so a large start plus count cannot wrap. A count of 0 passes.
  // Example: four points with start 2 and count 3 give 5 > 4, and the error reports indices 2 to 4
  // of 4.
  if (start < 0 || count < 0 || static_cast<long long>(start) + count > points.Count()) {
    throw lua_ex::index_error(win::WideToCp949(win::Text(
        win::UserText::kPointsOutsideList,
        {win::Cp949ToWide(what), std::to_wstring(start), std::to_wstring(static_cast<long long>(start) + count - 1),
         std::to_wstring(points.Count())})));
  }
}

}  // namespace

int LuaDrawEx::put_polyline_ex(LuaPolyLine& points, int start, int count, int flags) {
  return put_polyline_ex_layer(points, start, count, flags, -1);
}

// The polylineDraw option chooses between one LWPOLYLINE and separate LINE and ARC entities. The
// rest of the flags are ignored on both paths.
int LuaDrawEx::put_polyline_ex_layer(LuaPolyLine& points, int start, int count, int flags, int kind) {
  if (DrawOptions.polylineDraw != 0) return PutLwPolyline(points, start, count, flags, kind);
  return PutPolylineSegments(points, start, count, flags, kind);
}

// Vertices go to entity coordinates through EcsRoute, with z cleared, while group 38 carries the
// elevation from the list's first point. Mirroring reverses the direction of turning, so each
// bulge changes sign.
int LuaDrawEx::PutLwPolyline(LuaPolyLine& points, int start, int count, int flags, int kind) {
  CheckRange(points, start, count, "PdvDraw:put_polyline_ex()");
  const double sign = DrawOptions.mirror != 0 ? -1.0 : 1.0;
  GroupList list;
  list.Str(0, L"LWPOLYLINE").Str(100, L"AcDbEntity").Layer(ConvLayerName(kind)).Str(100, L"AcDbPolyline");
  list.Long(90, count).Short(70, (flags & kClosed) ? 1 : 0).Real(38, points.At(0).z);
  for (int i = start; i < start + count; ++i) {
    const LuaPoint& p = points.At(i);
    LuaPoint v = p;
    v.bp_mirror(p);
    v.z = 0.0;
    ads_point e;
    EcsRoute(v, e);
    list.Point(10, e);
    // Group 42 is written only for arc segments. A missing bulge means a straight one.
    if (p.r != 0.0) list.Real(42, sign * p.r);
  }
  list.Point(210, ucs_zdir.AsAdsPoint());
  return drawex::MakeEntity(list, L"LWPOLYLINE") == RTNORM ? 1 : 0;
}

// The list is taken by reference, so the appended closing point stays in the caller's list. The
// mirror rule is not applied here: put_line_layer and put_arc_pt_layer each apply it themselves.
int LuaDrawEx::PutPolylineSegments(LuaPolyLine& points, int start, int count, int flags, int kind) {
  CheckRange(points, start, count, "PdvDraw:put_polyline_ex()");
  if (flags & kClosed) {
    // The closing segment runs to the point after the range: a copy of the
    // range's first point when the range reaches the end of the list.
    const LuaPoint first = points.At(start);
    points.Append(first);
    ++count;
  }
  int rc = RTNORM;
  // The r of point i is the bulge of the segment from i to i+1. radius() gives the centre from the
  // unmirrored points.
  for (int i = start; i <= start + count - 2; ++i) {
    const LuaPoint a = points.At(i);
    const LuaPoint b = points.At(i + 1);
    if (a.r == 0.0) {
      rc = drawex::Combine(rc, put_line_layer(a, b, kind));
      continue;
    }
    LuaPoint centre;
    const double r = radius(a.r, a, b, centre);
    if (a.r > 0.0) {
      rc = drawex::Combine(rc, put_arc_pt_layer(centre, r, a, b, kind));
    } else {
      rc = drawex::Combine(rc, put_arc_pt_layer(centre, r, b, a, kind));
    }
  }
  return rc == RTNORM ? 1 : 0;
}

int LuaDrawEx::put_polyline(LuaPoint base, double angle, LuaPolyLine points, int start, int count, int flags) {
  return put_polyline_layer(base, angle, points, start, count, flags, -1);
}

// Flag 1 negates x and flag 2 negates y. Flag 8 first draws the run unflipped, then adds it again,
// flipped and in reverse order. Flag 16 draws those two runs as separate open lines.
int LuaDrawEx::put_polyline_layer(LuaPoint base, double angle, LuaPolyLine points, int start, int count,
                                  int flags, int kind) {
  const bool mirroredReturn = (flags & 8) != 0;
  const bool twoRuns = (flags & 16) != 0;
  if (twoRuns && !mirroredReturn) {
    // Two separate runs need the return run that only flag 8 makes.
    throw lua_ex::index_error(
        win::WideToCp949(win::Text(win::UserText::kPolylineTwoRunsNeedReturn, {L"PdvDraw:put_polyline()"})));
  }
  CheckRange(points, start, count, "PdvDraw:put_polyline()");
  const double fx = (flags & 1) ? -1.0 : 1.0;
  const double fy = (flags & 2) ? -1.0 : 1.0;
  double sx = mirroredReturn ? 1.0 : fx;
  double sy = mirroredReturn ? 1.0 : fy;

  LuaPolyLine list;
  for (int i = start; i < start + count; ++i) {
    const LuaPoint& p = points.At(i);
    LuaPoint q;
    q.rota(base, angle, sx * p.x, sy * p.y);
    // A single axis flip reverses the turning and flips the bulge's sign. Two flips cancel out.
    q.r = sx * sy * p.r;
    list.Append(q);
  }
  if (mirroredReturn) {
    sx = fx;
    sy = fy;
    for (int i = start + count - 1; i >= start; --i) {
      const LuaPoint& p = points.At(i);
      LuaPoint q;
      q.rota(base, angle, sx * p.x, sy * p.y);
      // Going backwards, the segment from point i to i-1 takes the bulge point i-1 had for the
      // same segment going forwards.
      q.r = i > 0 ? points.At(i - 1).r : points.At(0).r;
      list.Append(q);
    }
  }
  if (twoRuns) {
    // The list holds count forward points followed by count return points. Each run is drawn open,
    // and the result is 1 only if both runs succeed.
    const int a = put_polyline_ex_layer(list, 0, count, 0, kind);
    const int b = put_polyline_ex_layer(list, count, count, 0, kind);
    return a == 1 && b == 1 ? 1 : 0;
  }
  return put_polyline_ex_layer(list, 0, list.Count(), flags, kind);
}
