// The frame half of the drawing object: the UCS snapshot, the placement
// routes and ScriptLoad.
#include "engine/drawex.h"

#include <cmath>
#include <string>

#include "cad/acdb.h"
#include "drawex_internal.h"
#include "engine/script.h"
#include "engine/symdraw.h"
#include "settings/folders.h"

// Subtracted from every point on the ECS route by SubtractEcsOrigin. It starts at the origin, so
// until something sets it that route leaves points unshifted.
ads_point DrawFrameEcsOrigin = {0.0, 0.0, 0.0};

namespace {

// The longest SPEC folder plus name plus extension the path buffer holds.
constexpr std::size_t kScriptPathBytes = 268;

}  // namespace

// Takes the UCS origin and Z axis once, when the object is made, so every route uses this snapshot
// and not the live UCS. ecs_org is the UCS origin carried from WCS (code 0) into the ECS whose
// extrusion direction is the snapshot Z axis.
LuaDrawEx::LuaDrawEx(lua_State* state) : L(state) {
  ads_point org;
  GetUcsOrigin(org);
  ucs_org.SetFromAdsPoint(org);
  ads_point zdir;
  GetUcsZAxis(zdir);
  ucs_zdir.SetFromAdsPoint(zdir);

  resbuf from{};
  from.restype = RTSHORT;
  from.resval.rint = 0;
  resbuf to{};
  to.restype = RT3DPOINT;
  ucs_zdir.CopyXyzTo(to.resval.rpoint);
  ads_point out = {ucs_org.x, ucs_org.y, ucs_org.z};
  acedTrans(ucs_org.AsAdsPoint(), &from, &to, 0, out);
  ecs_org.SetFromAdsPoint(out);
}

// Carries p from the current UCS (code 1) into the ECS of the snapshot Z axis. A nonzero disp
// makes acedTrans treat p as a displacement, so only rotation applies and no translation.
void LuaDrawEx::UcsToEcs(LuaPoint p, ads_point out, int disp) {
  resbuf from{};
  from.restype = RTSHORT;
  from.resval.rint = 1;
  resbuf to{};
  to.restype = RT3DPOINT;
  to.resval.rpoint[0] = ucs_zdir.x;
  to.resval.rpoint[1] = ucs_zdir.y;
  to.resval.rpoint[2] = ucs_zdir.z;
  p.CopyXyzTo(out);
  acedTrans(p.AsAdsPoint(), &from, &to, disp, out);
}

void LuaDrawEx::SubtractUcsOrigin(ads_point p) {
  p[0] -= ucs_org.x;
  p[1] -= ucs_org.y;
  p[2] -= ucs_org.z;
}

void LuaDrawEx::SubtractEcsOrigin(ads_point p) {
  p[0] -= DrawFrameEcsOrigin[0];
  p[1] -= DrawFrameEcsOrigin[1];
  p[2] -= DrawFrameEcsOrigin[2];
}

// Gives the WCS position relative to the snapshot UCS origin. For example, with the origin at
// (10,0,0), a point that ucs2wcs puts at (12,3,0) comes out as (2,3,0).
void LuaDrawEx::WcsRoute(LuaPoint p, ads_point out) {
  LuaPoint w;
  w.ucs2wcs(p);
  w.CopyXyzTo(out);
  SubtractUcsOrigin(out);
}

void LuaDrawEx::EcsRoute(LuaPoint p, ads_point out) {
  UcsToEcs(p, out, 0);
  SubtractEcsOrigin(out);
}

// Takes the WcsRoute result and carries it from WCS (0) into the current UCS (1), the frame in
// which a command reads its points.
void LuaDrawEx::CommandRoute(LuaPoint p, ads_point out) {
  ads_point w;
  WcsRoute(p, w);
  resbuf from{};
  from.restype = RTSHORT;
  from.resval.rint = 0;
  resbuf to{};
  to.restype = RTSHORT;
  to.resval.rint = 1;
  ads_point_set(w, out);
  acedTrans(w, &from, &to, 0, out);
}

// The path is SpecFolderA, then the name, then ".LUA"; a null name adds nothing. The path must be
// at most 267 characters, so a 200-character folder with a 70-character name (274) is refused with
// a message.
void LuaDrawEx::ScriptLoad(const char* name) {
  if (!L) {
    acutPrintf(L"\nscript load error: DrawEx:load()");
    return;
  }
  if (!NarrowFoldersReady()) return;  // said there
  const std::string path = std::string(SpecFolderA) + (name ? name : "") + ".LUA";
  if (path.size() >= kScriptPathBytes) {
    drawex::PrintWithText(L"\nscript load error: path too long [%s]", drawex::ScriptText(path.c_str()));
    return;
  }
  // A missing file is not reported: scripts probe for optional parts.
  RunScriptFile(L, path);
}
