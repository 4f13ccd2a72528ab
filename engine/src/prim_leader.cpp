// Leaders and the host's geometry functions. These take the script's
// coordinates as they are: no mirror rule and no placement route (a script
// that wants a mirrored leader asks mirror_state).
#include "cad/acdb.h"
#include "drawex_internal.h"
#include "engine/drawex.h"

namespace {

void MakeLeader(std::initializer_list<LuaPoint> vertices) {
  drawex::GroupList list;
  list.Str(0, L"LEADER").Str(100, L"AcDbEntity").Str(100, L"AcDbLeader");
  list.Short(76, static_cast<int>(vertices.size()));
  for (LuaPoint p : vertices) list.Point(10, p.AsAdsPoint());
  drawex::MakeEntity(list, L"LEADER");
}

}  // namespace

void LuaDrawEx::put_leader(LuaPoint from, LuaPoint to) { MakeLeader({from, to}); }

void LuaDrawEx::put_leader2(LuaPoint from, LuaPoint mid, LuaPoint to) { MakeLeader({from, mid, to}); }

double LuaDrawEx::acutAngle(LuaPoint a, LuaPoint b) { return ::acutAngle(a.AsAdsPoint(), b.AsAdsPoint()); }

LuaPoint LuaDrawEx::acutPolar(LuaPoint p, double angle, double dist) {
  ads_point out;
  ::acutPolar(p.AsAdsPoint(), angle, dist, out);
  LuaPoint result;
  result.SetFromAdsPoint(out);
  return result;
}

double LuaDrawEx::acutDistance(LuaPoint a, LuaPoint b) { return ::acutDistance(a.AsAdsPoint(), b.AsAdsPoint()); }

int LuaDrawEx::acdbInters(LuaPoint a1, LuaPoint a2, LuaPoint b1, LuaPoint b2, int teston, LuaPoint& out) {
  ads_point at;
  const int rc = ::acdbInters(a1.AsAdsPoint(), a2.AsAdsPoint(), b1.AsAdsPoint(), b2.AsAdsPoint(), teston, at);
  if (rc == RTNORM) out.SetFromAdsPoint(at);
  return rc;
}
