/*
 * Builds the Lua state that part scripts run in, binds the engine's point, value-list, polyline,
 * data and drawing classes to Lua, and holds the run budgets. The constructor works in a fixed
 * order: it makes the state, opens the standard libraries in a protected call, starts the lua_ex
 * runtime, sets the memory limit and time-stop text, replaces a few library functions with
 * refusals, and finally registers the API. Any failed step prints a message and leaves L null, and
 * RegisterScriptApi checks for a null L. DrawEntityBudget objects nest through TheDrawBudget and
 * count entities against TheScriptBudget.entitiesPerDraw. Lua error text is held as code page 949
 * bytes, so messages are converted on the way in and out.
 */
#include "engine/script.h"

#include <lua.hpp>

#include <cstdio>
#include <string>

#include "cad/ads.h"
#include "drawex_internal.h"
#include "engine/drawex.h"
#include "engine/luaarrays.h"
#include "engine/luapoint.h"
#include "scriptbind/budget.h"
#include "scriptbind/lua_ex.h"
#include "win/codepage.h"
#include "win/usertext.h"

using lua_ex::RegisterMethod;

namespace {

void RegisterDax(lua_State* L) {
  lua_ex::RegisterClass<LuaDax>(L, "PdvDax");
  lua_ex::RegisterConstructor<LuaDax>(L);
  RegisterMethod<LuaDax>(L, "item", &LuaDax::item);
  RegisterMethod<LuaDax>(L, "daxRead", &LuaDax::daxRead);
}

void RegisterPoint(lua_State* L) {
  lua_ex::RegisterClass<LuaPoint>(L, "Point");
  // Lua builds a Point from four numbers.
  lua_ex::RegisterConstructor<LuaPoint, double, double, double, double>(L);
  lua_ex::RegisterMember<LuaPoint>(L, "x", &LuaPoint::x);
  lua_ex::RegisterMember<LuaPoint>(L, "y", &LuaPoint::y);
  lua_ex::RegisterMember<LuaPoint>(L, "z", &LuaPoint::z);
  lua_ex::RegisterMember<LuaPoint>(L, "r", &LuaPoint::r);
  RegisterMethod<LuaPoint>(L, "rota_xy", &LuaPoint::rota_xy);
  RegisterMethod<LuaPoint>(L, "rota", &LuaPoint::rota);
  RegisterMethod<LuaPoint>(L, "set", &LuaPoint::set);
  RegisterMethod<LuaPoint>(L, "set_pt", &LuaPoint::set_pt);
  RegisterMethod<LuaPoint>(L, "set_r", &LuaPoint::set_r);
  RegisterMethod<LuaPoint>(L, "set_xy", &LuaPoint::set_xy);
  RegisterMethod<LuaPoint>(L, "set_xyz", &LuaPoint::set_xyz);
  // "set_xyzr" is bound to the same LuaPoint::set as "set", so in Lua the two names are aliases.
  RegisterMethod<LuaPoint>(L, "set_xyzr", &LuaPoint::set);
  RegisterMethod<LuaPoint>(L, "ratio", &LuaPoint::ratio);
  RegisterMethod<LuaPoint>(L, "get_ymirror", &LuaPoint::get_ymirror);
  RegisterMethod<LuaPoint>(L, "bp_mirror", &LuaPoint::bp_mirror);
  RegisterMethod<LuaPoint>(L, "ucs2wcs", &LuaPoint::ucs2wcs);
  RegisterMethod<LuaPoint>(L, "ext", &LuaPoint::ext);
  RegisterMethod<LuaPoint>(L, "distance", &LuaPoint::distance);
}

void RegisterValues(lua_State* L) {
  lua_ex::RegisterClass<LuaValues>(L, "Values");
  lua_ex::RegisterConstructor<LuaValues>(L);
  RegisterMethod<LuaValues>(L, "add", &LuaValues::add);
  RegisterMethod<LuaValues>(L, "size", &LuaValues::size);
  RegisterMethod<LuaValues>(L, "item", &LuaValues::item);
  RegisterMethod<LuaValues>(L, "set", &LuaValues::set);
}

void RegisterPolyLine(lua_State* L) {
  lua_ex::RegisterClass<LuaPolyLine>(L, "PolyLine");
  lua_ex::RegisterConstructor<LuaPolyLine>(L);
  RegisterMethod<LuaPolyLine>(L, "set", &LuaPolyLine::set);
  RegisterMethod<LuaPolyLine>(L, "add", &LuaPolyLine::add);
  RegisterMethod<LuaPolyLine>(L, "size", &LuaPolyLine::size);
  RegisterMethod<LuaPolyLine>(L, "item", &LuaPolyLine::item);
  RegisterMethod<LuaPolyLine>(L, "set_r", &LuaPolyLine::set_r);
}

void RegisterDraw(lua_State* L) {
  using D = LuaDrawEx;
  lua_ex::RegisterClass<D>(L, "PdvDraw");
  lua_ex::RegisterMember<D>(L, "ucs_org", &D::ucs_org);
  lua_ex::RegisterMember<D>(L, "ucs_zdir", &D::ucs_zdir);
  lua_ex::RegisterMember<D>(L, "ecs_org", &D::ecs_org);
  lua_ex::RegisterMember<D>(L, "TAN30", &D::TAN30);
  lua_ex::RegisterMember<D>(L, "ARC4RATIO", &D::ARC4RATIO);
  lua_ex::RegisterMember<D>(L, "ARC8RATIO", &D::ARC8RATIO);
  // "2PI" starts with a digit and so is not a Lua identifier; scripts can reach it only by
  // indexing with a string, as in obj["2PI"].
  lua_ex::RegisterMember<D>(L, "M_PI", &D::m_pi);
  lua_ex::RegisterMember<D>(L, "M_PI_2", &D::m_pi_2);
  lua_ex::RegisterMember<D>(L, "2PI", &D::two_pi);

  RegisterMethod<D>(L, "ads_print", &D::ads_print);
  RegisterMethod<D>(L, "ScriptLoad", &D::ScriptLoad);
  RegisterMethod<D>(L, "mirror_state", &D::mirror_state);
  RegisterMethod<D>(L, "put_line", &D::put_line);
  RegisterMethod<D>(L, "put_line_layer", &D::put_line_layer);
  RegisterMethod<D>(L, "put_polyline_ex", &D::put_polyline_ex);
  RegisterMethod<D>(L, "put_polyline_ex_layer", &D::put_polyline_ex_layer);
  RegisterMethod<D>(L, "put_polyline", &D::put_polyline);
  RegisterMethod<D>(L, "put_polyline_layer", &D::put_polyline_layer);
  RegisterMethod<D>(L, "radius", &D::radius);
  RegisterMethod<D>(L, "put_arc_pt", &D::put_arc_pt);
  RegisterMethod<D>(L, "put_arc_pt_layer", &D::put_arc_pt_layer);
  RegisterMethod<D>(L, "put_arc", &D::put_arc);
  RegisterMethod<D>(L, "put_arc_layer", &D::put_arc_layer);
  RegisterMethod<D>(L, "put_arc_ang", &D::put_arc_ang);
  RegisterMethod<D>(L, "put_arc_ang_layer", &D::put_arc_ang_layer);
  RegisterMethod<D>(L, "put_circle", &D::put_circle);
  RegisterMethod<D>(L, "put_circle_layer", &D::put_circle_layer);
  RegisterMethod<D>(L, "put_cenline_zero", &D::put_cenline_zero);
  RegisterMethod<D>(L, "put_cenline", &D::put_cenline);
  RegisterMethod<D>(L, "draw_rect", &D::draw_rect);
  RegisterMethod<D>(L, "draw_rect_layer", &D::draw_rect_layer);
  RegisterMethod<D>(L, "draw_line", &D::draw_line);
  RegisterMethod<D>(L, "draw_line_layer", &D::draw_line_layer);
  RegisterMethod<D>(L, "draw_line_ang", &D::draw_line_ang);
  RegisterMethod<D>(L, "draw_line_ang_layer", &D::draw_line_ang_layer);
  RegisterMethod<D>(L, "draw_bracket", &D::draw_bracket);
  RegisterMethod<D>(L, "draw_bracket_layer", &D::draw_bracket_layer);
  RegisterMethod<D>(L, "draw_polygon", &D::draw_polygon);
  RegisterMethod<D>(L, "draw_polygon_layer", &D::draw_polygon_layer);
  RegisterMethod<D>(L, "draw_cenline", &D::draw_cenline);
  RegisterMethod<D>(L, "draw_circle_cenline", &D::draw_circle_cenline);
  RegisterMethod<D>(L, "draw_circle_pclline", &D::draw_circle_pclline);
  RegisterMethod<D>(L, "put_multiline", &D::put_multiline);
  RegisterMethod<D>(L, "put_multiline_layer", &D::put_multiline_layer);
  RegisterMethod<D>(L, "put_multi2line", &D::put_multi2line);
  RegisterMethod<D>(L, "put_multi2line_layer", &D::put_multi2line_layer);
  RegisterMethod<D>(L, "put_ellipse", &D::put_ellipse);
  RegisterMethod<D>(L, "put_ellipse_layer", &D::put_ellipse_layer);
  RegisterMethod<D>(L, "put_ellipse_ang", &D::put_ellipse_ang);
  RegisterMethod<D>(L, "put_ellipse_ang_layer", &D::put_ellipse_ang_layer);
  RegisterMethod<D>(L, "put_text", &D::put_text);
  RegisterMethod<D>(L, "put_unit_text", &D::put_unit_text);
  RegisterMethod<D>(L, "put_pclline", &D::put_pclline);
  RegisterMethod<D>(L, "set_layer", &D::set_layer);
  RegisterMethod<D>(L, "drawData", &D::drawData);
  RegisterMethod<D>(L, "put_spline", &D::put_spline);
  RegisterMethod<D>(L, "put_spline_fit", &D::put_spline_fit);
  RegisterMethod<D>(L, "put_hatch", &D::put_hatch);
  RegisterMethod<D>(L, "put_hatch_layer", &D::put_hatch_layer);
  RegisterMethod<D>(L, "put_bm", &D::put_bm);
  RegisterMethod<D>(L, "put_leader", &D::put_leader);
  RegisterMethod<D>(L, "put_leader2", &D::put_leader2);
  RegisterMethod<D>(L, "acutAngle", &D::acutAngle);
  RegisterMethod<D>(L, "acutPolar", &D::acutPolar);
  RegisterMethod<D>(L, "acutDistance", &D::acutDistance);
  RegisterMethod<D>(L, "acdbInters", &D::acdbInters);
}

// Process-wide budget. SetScriptBudget replaces it, but its memory limit is read only when a
// CPdvScript is built, while entitiesPerDraw is read on every Take.
ScriptBudget TheScriptBudget;
// The innermost live DrawEntityBudget, or null when none exists, in which case Take allows every
// entity.
DrawEntityBudget* TheDrawBudget = nullptr;

// A message of the table as the code page 949 bytes a script error holds.
std::string ScriptMessage(win::UserText id, std::initializer_list<std::wstring_view> args) {
  return win::WideToCp949(win::Text(id, args));
}

// The upvalue is the "library.name" string pushed by InstallRefusals, such as "os.exit".
// luaL_error raises a Lua error and does not return, so the refused function never runs.
int RefuseFunction(lua_State* L) {
  const std::string text = ScriptMessage(win::UserText::kScriptRefused,
                                         {win::Cp949ToWide(lua_tostring(L, lua_upvalueindex(1)))});
  return luaL_error(L, "%s", text.c_str());
}

std::string TimeStopText(double seconds) {
  char number[32];
  // %g gives, for example, "30" for 30.0 and "2.5" for 2.5.
  std::snprintf(number, sizeof number, "%g", seconds);
  return ScriptMessage(win::UserText::kScriptTimeBudget, {win::Cp949ToWide(number)});
}

// Run through lua_cpcall so that an error while opening the libraries becomes a status instead of
// an unprotected error.
int OpenLibraries(lua_State* L) {
  luaL_openlibs(L);
  return 0;
}

// The status of a protected call; on failure its error value is taken off
// the stack and its text kept in *reason (when asked).
int TakeStatus(lua_State* L, int status, std::string* reason) {
  // A non-string error value makes lua_tostring return null, and then the memory text is used. The
  // value is popped even when no reason is asked for.
  if (status != 0) {
    const char* text = lua_tostring(L, -1);
    if (reason) *reason = text ? text : "not enough memory";
    lua_pop(L, 1);
  }
  return status;
}

// Says that the state could not be set up and why, and closes it (unless
// told not to) and forgets it: no script runs on a half-made state.
void StartFailed(lua_State*& L, win::UserText message, const std::string& reason, bool close = true) {
  acutPrintf(L"\n%s", win::Text(message, {win::Cp949ToWide(reason)}).c_str());
  // Only the library-open failure passes false here (see the constructor).
  if (close) lua_close(L);
  L = nullptr;
}

int InstallRefusals(lua_State* L) {
  static const char* const kRefused[][2] = {
      {"os", "exit"}, {"os", "execute"}, {"io", "popen"}, {"debug", "sethook"}};
  for (const auto& f : kRefused) {
    lua_getglobal(L, f[0]);
    // A missing library is skipped. The pop below removes either the table or the non-table value,
    // so the stack stays balanced in both cases.
    if (lua_istable(L, -1)) {
      lua_pushstring(L, f[1]);
      lua_pushfstring(L, "%s.%s", f[0], f[1]);
      lua_pushcclosure(L, &RefuseFunction, 1);
      // The stack holds table, key and closure at -3, -2 and -1. rawset stores table[name] =
      // closure without going through metamethods and pops the key and value.
      lua_rawset(L, -3);
    }
    lua_pop(L, 1);
  }
  return 0;
}

}  // namespace

const ScriptBudget& CurrentScriptBudget() { return TheScriptBudget; }

void SetScriptBudget(const ScriptBudget& budget) {
  TheScriptBudget = budget;
  // Also forwards the seconds to the lua_ex runtime. The memory limit of an existing state is not
  // changed here.
  lua_ex::SetRunTimeLimit(budget.seconds);
}

// Pushes itself as the innermost budget and remembers the previous one. The destructor restores
// it, so budgets must end in the reverse order of their creation, as nested scopes do.
DrawEntityBudget::DrawEntityBudget() : saved_(TheDrawBudget) { TheDrawBudget = this; }

DrawEntityBudget::~DrawEntityBudget() { TheDrawBudget = saved_; }

// Only the innermost budget counts. With entitiesPerDraw at 100, 100 calls succeed counting from
// made_'s start of zero; the next one asks lua_ex to stop the run with the message and returns
// false without counting.
bool DrawEntityBudget::Take() {
  DrawEntityBudget* b = TheDrawBudget;
  if (!b) return true;
  if (b->made_ >= TheScriptBudget.entitiesPerDraw) {
    const std::string reason = ScriptMessage(win::UserText::kScriptEntityBudget,
                                             {std::to_wstring(TheScriptBudget.entitiesPerDraw)});
    lua_ex::StopRun(reason.c_str());
    return false;
  }
  ++b->made_;
  return true;
}

int RestrictScriptLibraries(lua_State* L, std::string* reason) {
  // Returns 0 on success; otherwise the Lua status, with the error text in *reason.
  return TakeStatus(L, lua_cpcall(L, &InstallRefusals, nullptr), reason);
}

void ScriptAlert(const char* text) {
  // The text is an argument of a fixed format, never a format itself.
  drawex::PrintWithText(L"\nError: %s", drawex::ScriptText(text));
}

CPdvScript::CPdvScript() {
  L = luaL_newstate();
  if (!L) {
    acutPrintf(L"\n%s", win::Text(win::UserText::kScriptNoState).c_str());
    return;
  }
  std::string reason;
  // The library-open failure is the one case that does not close the state.
  if (TakeStatus(L, lua_cpcall(L, &OpenLibraries, nullptr), &reason) != 0) {
    // Abandoned, not closed: a half-opened io library may still hold the
    // host's standard streams as files it would close on the way out.
    StartFailed(L, win::UserText::kScriptLibrariesFailed, reason, false);
    return;
  }
  {
    // The collector gathers any failure raised while the runtime starts; a non-empty text means
    // the start failed.
    lua_ex::failure_collector runtime(L);
    lua_ex::InitRuntime(L);
    reason = runtime.text();
  }
  if (!reason.empty()) {
    StartFailed(L, win::UserText::kScriptApiFailed, reason);
    return;
  }
  lua_ex::SetMemoryLimit(L, TheScriptBudget.memoryBytes);
  lua_ex::SetTimeStopText(&TimeStopText);  // in the session's language
  // Refusals are installed before registration, so the API is added to a state that already has
  // the restricted libraries.
  if (RestrictScriptLibraries(L, &reason) != 0) {
    StartFailed(L, win::UserText::kScriptLibrariesFailed, reason);
  } else if (RegisterScriptApi(&reason) != 0) {
    StartFailed(L, win::UserText::kScriptApiFailed, reason);
  }
}

CPdvScript::~CPdvScript() {
  // Finalizers that scripts left run now, within the budget of code that
  // runs outside a call.
  if (L) lua_close(L);
  L = nullptr;
}

int CPdvScript::RegisterScriptApi(std::string* reason) {
  // With no state there is nothing to register, and this is reported as a memory error.
  if (!L) return LUA_ERRMEM;
  // Collects failures from all six registrations below, which are then checked once.
  lua_ex::failure_collector failure(L);
  RegisterDax(L);
  RegisterPoint(L);
  RegisterValues(L);
  RegisterPolyLine(L);
  RegisterDraw(L);
  lua_ex::RegisterFunction(L, "_ALERT", &ScriptAlert);
  if (failure.status() != 0) {
    if (reason) *reason = failure.text();
    return failure.status();
  }
  // Creates the empty global table PdvVal, which put_text later reads as "PdvVal". The chunk runs
  // only if it compiled, and TakeStatus removes any error value.
  int status = luaL_loadstring(L, "PdvVal = {}");
  if (status == 0) status = lua_pcall(L, 0, 0, 0);
  return TakeStatus(L, status, reason);
}
