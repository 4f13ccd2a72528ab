// The scripts' drawing object (script class "PdvDraw"). It carries a
// snapshot of the current UCS taken when it is made, six constants the
// scripts read, and the drawing primitives. Every primitive takes points
// in the part's own frame, applies the mirror rule and creates its
// entities at once in the orientation of the UCS, with the part's origin
// at the world origin.
#pragma once
#include <string>

#include "cad/ads.h"
#include "engine/luaarrays.h"
#include "engine/luapoint.h"
#include "settings/angles.h"

struct lua_State;
namespace Json {
class Value;
}
namespace lua_ex {
class table_handle;
}

// ECS coordinates of the UCS origin (ECS of the UCS z direction), published
// by the drawer when it prepares a part; the ECS route subtracts it.
extern ads_point DrawFrameEcsOrigin;

// Layer kind -> layer name: -1 "0", 0 centre, 1 thin, 2 hidden, 3 bill of
// materials. Any other kind prints a message and gives an empty name. The
// text is the layer-name setting itself: it follows the setting.
const wchar_t* ConvLayerName(int kind);

class LuaDrawEx {
 public:
  explicit LuaDrawEx(lua_State* state);
  LuaDrawEx(const LuaDrawEx&) = default;
  LuaDrawEx& operator=(const LuaDrawEx&) = default;
  ~LuaDrawEx() = default;

  lua_State* L = nullptr;  // the drawer's state; not owned
  LuaPoint ucs_org;        // UCS origin in world coordinates
  LuaPoint ucs_zdir;       // UCS z direction (UCSXDIR x UCSYDIR)
  LuaPoint ecs_org;        // ucs_org in the ECS of ucs_zdir (for scripts)
  double TAN30 = 0.577350269;
  double ARC4RATIO = 0.414213562;
  double ARC8RATIO = 0.198912375;
  double m_pi = kPi;       // script member "M_PI"
  double m_pi_2 = 1.5707963267948966;    // script member "M_PI_2"
  double two_pi = 6.283185307179586;     // script member "2PI"

  // --- frame -------------------------------------------------------------
  void ScriptLoad(const char* name);
  void UcsToEcs(LuaPoint p, ads_point out, int disp);
  void SubtractUcsOrigin(ads_point p);
  void SubtractEcsOrigin(ads_point p);
  // The two placement routes (mirror rule not included).
  void WcsRoute(LuaPoint p, ads_point out);
  void EcsRoute(LuaPoint p, ads_point out);
  // Points answered to host commands (hatch boundaries, block insertion):
  // the point of the world route, expressed in the current UCS, which is
  // how commands read their points.
  void CommandRoute(LuaPoint p, ads_point out);

  // --- lines, circles, arcs, polylines --------------------------------------
  int put_line(LuaPoint from, LuaPoint to);
  int put_line_layer(LuaPoint from, LuaPoint to, int kind);
  int put_circle(LuaPoint centre, double radius);
  int put_circle_layer(LuaPoint centre, double radius, int kind);
  int PutCircleColour(LuaPoint centre, double radius, int colour, int kind);
  int put_polyline_ex(LuaPolyLine& points, int start, int count, int flags);
  int put_polyline_ex_layer(LuaPolyLine& points, int start, int count, int flags, int kind);
  int PutPolylineSegments(LuaPolyLine& points, int start, int count, int flags, int kind);
  int PutLwPolyline(LuaPolyLine& points, int start, int count, int flags, int kind);
  int put_polyline(LuaPoint base, double angle, LuaPolyLine points, int start, int count, int flags);
  int put_polyline_layer(LuaPoint base, double angle, LuaPolyLine points, int start, int count,
                         int flags, int kind);
  double radius(double bulge, LuaPoint a, LuaPoint b, LuaPoint& centre);
  int put_arc(LuaPoint centre, double radius, double a1, double a2);
  int put_arc_layer(LuaPoint centre, double radius, double a1, double a2, int kind);
  int put_arc_pt(LuaPoint centre, double radius, LuaPoint p1, LuaPoint p2);
  int put_arc_pt_layer(LuaPoint centre, double radius, LuaPoint p1, LuaPoint p2, int kind);
  double CenterMarkExtension();
  int put_cenline_zero(int direction, double a, double b);
  int put_cenline(LuaPoint base, double angle, int direction, double a, double b);
  int draw_line(LuaPoint base, double angle, double a, double b);
  int draw_line_layer(LuaPoint base, double angle, double a, double b, int kind);
  int draw_line_ang(double x, double y, double angle, double a, double b);
  int draw_line_ang_layer(double x, double y, double angle, double a, double b, int kind);
  void draw_rect(LuaPoint base, double angle, int flags, double w, double h, double c);
  void draw_rect_layer(LuaPoint base, double angle, int flags, double w, double h, double c,
                       int kind);

  // --- layers ------------------------------------------------------------------
  void set_layer(int flags);
  int MakeLayer(const std::wstring& name, int colour, const std::wstring& linetype);
  int SetCurrentLayer(const std::wstring& name);
  int RegisterAppId(const std::wstring& name);

  // --- texts -------------------------------------------------------------------
  void put_unit_text(LuaPoint p, double rotation, const char* text, int kind, double height,
                     int colour);
  void put_text(LuaPoint p, double rotation, const char* dataText, const char* shownText,
                int kind, double height, int colour);

  // --- ellipses, multilines, offset arcs, outlines --------------------------------
  int put_ellipse(LuaPoint centre, LuaPoint axis, double ratio);
  int put_ellipse_layer(LuaPoint centre, LuaPoint axis, double ratio, int kind);
  int put_ellipse_ang(LuaPoint centre, LuaPoint axis, double ratio, double p1, double p2);
  int put_ellipse_ang_layer(LuaPoint centre, LuaPoint axis, double ratio, double p1, double p2,
                            int kind);
  int put_multiline(LuaPoint base, double angle, int centred, double length, double gap);
  int put_multiline_layer(LuaPoint base, double angle, int centred, double length, double gap,
                          int kind, int centreLine);
  int put_multi2line(LuaPoint base, double angle, double outer, double inner, double gap);
  int put_multi2line_layer(LuaPoint base, double angle, double outer, double inner, double gap,
                           int kind);
  int put_arc_ang(LuaPoint base, double angle, LuaPoint offset, double radius, double a1,
                  double a2, int flags);
  int put_arc_ang_layer(LuaPoint base, double angle, LuaPoint offset, double radius, double a1,
                        double a2, int flags, int kind);
  void draw_polygon(LuaPoint base, double angle, double across);
  void draw_polygon_layer(LuaPoint base, double angle, double across, int kind);
  void draw_bracket(LuaPoint base, double angle, int type, double a, double b, double c);
  void draw_bracket_layer(LuaPoint base, double angle, int type, double a, double b, double c,
                          int kind);

  // --- printing, mirror query, centre marks ----------------------------------
  void ads_print(const char* text);
  bool mirror_state();
  // Centre marks at the positions of `pattern` about base (w, h spacing,
  // each arm e/2 plus the extension); `unused` is accepted and ignored.
  void draw_cenline(LuaPoint base, double unused, int pattern, double w, double h, double e);
  // The two centre lines of a circle of diameter d about the part origin;
  // kind 0 full circle, 2 first quadrant, any other the right half.
  void draw_circle_cenline(int kind, double d);
  void draw_circle_pclline(int kind, LuaPoint base, double angle, double d);
  int put_pclline(int direction, LuaPoint base, double angle, double a, double b);

  // --- draw-data files ---------------------------------------------------------
  int drawData(const char* file, LuaPoint base, const char* key, int kind);
  // Stores the key's member of the file's root object into `out` (null when
  // absent); 0 after a message box when the file cannot be read, parsed or
  // is not in the product's folders.
  int LoadDrawData(const char* key, const char* file, Json::Value& out);

  // --- splines and hatches -----------------------------------------------------
  void put_spline(LuaPolyLine points, LuaValues knots, double degree, bool closed, int kind);
  void put_spline_fit(LuaPolyLine points, double degree, bool closed, int kind);
  void put_hatch(LuaPoint base, LuaPolyLine boundary, double scale, double angle,
                 const char* pattern, int flags);
  void put_hatch_layer(LuaPoint base, LuaPolyLine boundary, double scale, double angle,
                       const char* pattern, int flags, int kind);

  // --- balloon, leaders, geometry functions -------------------------------------
  // A bill-of-materials balloon at p: the block "PDVBM" (defined on first
  // use) inserted on the bill-of-materials layer, its attributes filled
  // from the fields of `texts` named like their tags.
  void put_bm(LuaPoint p, lua_ex::table_handle texts, double sx, double sy);
  // Block definition steps (RTNORM, or the host's refusal) and the
  // insertion of a block by the "-INSERT" command; `out` names the new
  // reference, or is cleared when the command made none.
  int BeginBlock(const std::wstring& name, int kind);
  int EndBlock();
  void InsertBlock(ads_name out, LuaPoint p, const std::wstring& name, double sx, double sy);
  void put_leader(LuaPoint from, LuaPoint to);
  void put_leader2(LuaPoint from, LuaPoint mid, LuaPoint to);
  double acutAngle(LuaPoint a, LuaPoint b);
  LuaPoint acutPolar(LuaPoint p, double angle, double dist);
  double acutDistance(LuaPoint a, LuaPoint b);
  int acdbInters(LuaPoint a1, LuaPoint a2, LuaPoint b1, LuaPoint b2, int teston, LuaPoint& out);
};
