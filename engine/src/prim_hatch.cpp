// Hatches through the host's command-line hatch command: the pattern's
// properties, then the boundary drawn point by point with straight and arc
// segments.
#include <cmath>

#include "cad/acdb.h"
#include "drawex_internal.h"
#include "engine/drawex.h"
#include "engine/drawsettings.h"

using drawex::GroupList;

namespace {

constexpr int kHatchClose = 4;      // close the boundary with the close answer
constexpr int kHatchKeepEdge = 8;   // keep the drawn boundary as a polyline

// The segment state of the boundary while its answers are written.
enum class Segment { First, Straight, ArcGiven, ArcThenLine };

}  // namespace

void LuaDrawEx::put_hatch(LuaPoint base, LuaPolyLine boundary, double scale, double angle, const char* pattern,
                          int flags) {
  put_hatch_layer(base, boundary, scale, angle, pattern, flags, -1);
}

void LuaDrawEx::put_hatch_layer(LuaPoint base, LuaPolyLine boundary, double scale, double angle,
                                const char* pattern, int flags, int kind) {
  drawex::CommandEchoOff quiet;
  drawex::LayerKept kept(*this);
  SetCurrentLayer(ConvLayerName(kind));

  GroupList list;
  list.Str(RTSTR, L"-BHATCH").Str(RTSTR, L"P").Str(RTSTR, drawex::ScriptText(pattern));
  list.Real(RTREAL, scale).Real(RTREAL, angle).Str(RTSTR, L"W");
  list.Str(RTSTR, (flags & kHatchKeepEdge) ? L"Y" : L"N");

  // A point's r is the radius of the arc from it to the next point (0: a
  // straight segment, negative: clockwise). Mirroring turns every arc round.
  Segment s = Segment::First;
  ads_point first = {0.0, 0.0, 0.0};
  for (int k = 0; k < boundary.Count(); ++k) {
    const LuaPoint& b = boundary.At(k);
    LuaPoint q;
    q.rota(base, 0.0, b.x, b.y);
    LuaPoint m;
    m.bp_mirror(q);
    m.z = 0.0;
    ads_point t;
    CommandRoute(m, t);
    if (k == 0) ads_point_set(t, first);
    double r = std::isfinite(b.r) ? b.r : 0.0;
    if (DrawOptions.mirror != 0) r = -r;

    if (s == Segment::ArcThenLine) list.Str(RTSTR, L"L");
    drawex::CommandPoint(list, t);
    if (r != 0.0) {
      if (s != Segment::ArcGiven) list.Str(RTSTR, L"A");
      list.Str(RTSTR, L"R").Real(RTREAL, r);
      s = Segment::ArcGiven;
    } else {
      s = s == Segment::ArcGiven ? Segment::ArcThenLine : Segment::Straight;
    }
  }
  if (s == Segment::ArcGiven) {
    // An arc from the last point runs back to the first: its end is the
    // first point again, which closes the boundary.
    drawex::CommandPoint(list, first);
  } else if (flags & kHatchClose) {
    // The last point's r = 0 asks for a straight closing segment: leave arc
    // mode first, or the close would be a tangent arc.
    if (s == Segment::ArcThenLine) list.Str(RTSTR, L"L");
    list.Str(RTSTR, L"CL");
  }
  list.Str(RTSTR, L"").Str(RTSTR, L"");
  if (list.Complete()) acedCmd(list.Head());
}
