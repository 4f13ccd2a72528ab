// Random calls of the script API with random arguments, all in one script
// state, as a part script could make them, now and then inside loops with
// huge counts or next to endless allocation. Nothing may crash, leak, hang
// or grow past the budgets (lowered here so each input runs briefly);
// script errors are expected and ignored.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <lua.hpp>

#include "cad/database.h"
#include "engine/drawex.h"
#include "engine/drawsettings.h"
#include "engine/luaarrays.h"
#include "engine/script.h"
#include "scriptbind/budget.h"
#include "scriptbind/lua_ex.h"

namespace {

// Every script method with its argument kinds: n number, i integer, s text,
// b bool, P Point, L PolyLine, V Values, t table.
struct Method {
  const char* object;  // "d" drawing object, "p" point, "v" values, "l" polyline, "x" row values
  const char* name;
  const char* args;
};

const Method kMethods[] = {
    {"x", "item", "i"}, {"x", "daxRead", "si"}, {"p", "rota_xy", "nn"}, {"p", "rota", "Pnnn"},
    {"p", "set", "nnnn"}, {"p", "set_pt", "P"}, {"p", "set_r", "n"}, {"p", "set_xy", "nn"},
    {"p", "set_xyz", "nnn"}, {"p", "set_xyzr", "nnnn"}, {"p", "ratio", "nP"}, {"p", "get_ymirror", "PnP"},
    {"p", "bp_mirror", "P"}, {"p", "ucs2wcs", "P"}, {"p", "ext", "nnn"}, {"p", "distance", "P"},
    {"v", "add", "n"}, {"v", "size", ""}, {"v", "item", "i"}, {"v", "set", "in"},
    {"l", "set", "L"}, {"l", "add", "P"}, {"l", "size", ""}, {"l", "item", "i"}, {"l", "set_r", "in"},
    {"d", "ads_print", "s"}, {"d", "mirror_state", ""}, {"d", "put_line", "PP"}, {"d", "put_line_layer", "PPi"},
    {"d", "put_polyline_ex", "Liii"}, {"d", "put_polyline_ex_layer", "Liiii"},
    {"d", "put_polyline", "PnLiii"}, {"d", "put_polyline_layer", "PnLiiii"}, {"d", "radius", "nPPP"},
    {"d", "put_arc_pt", "PnPP"}, {"d", "put_arc_pt_layer", "PnPPi"}, {"d", "put_arc", "Pnnn"},
    {"d", "put_arc_layer", "Pnnni"}, {"d", "put_arc_ang", "PnPnnni"}, {"d", "put_arc_ang_layer", "PnPnnnii"},
    {"d", "put_circle", "Pn"}, {"d", "put_circle_layer", "Pni"}, {"d", "put_cenline_zero", "inn"},
    {"d", "put_cenline", "Pninn"}, {"d", "draw_rect", "Pninnn"}, {"d", "draw_rect_layer", "Pninnni"},
    {"d", "draw_line", "Pnnn"}, {"d", "draw_line_layer", "Pnnni"}, {"d", "draw_line_ang", "nnnnn"},
    {"d", "draw_line_ang_layer", "nnnnni"}, {"d", "draw_bracket", "Pninnn"},
    {"d", "draw_bracket_layer", "Pninnni"}, {"d", "draw_polygon", "Pnn"}, {"d", "draw_polygon_layer", "Pnni"},
    {"d", "draw_cenline", "Pninnn"}, {"d", "draw_circle_cenline", "in"}, {"d", "draw_circle_pclline", "iPnn"},
    {"d", "put_multiline", "Pninn"}, {"d", "put_multiline_layer", "Pninnii"}, {"d", "put_multi2line", "Pnnnn"},
    {"d", "put_multi2line_layer", "Pnnnni"}, {"d", "put_ellipse", "PPn"}, {"d", "put_ellipse_layer", "PPni"},
    {"d", "put_ellipse_ang", "PPnnn"}, {"d", "put_ellipse_ang_layer", "PPnnni"},
    {"d", "put_text", "Pnssini"}, {"d", "put_unit_text", "Pnsini"}, {"d", "put_pclline", "iPnnn"},
    {"d", "set_layer", "i"}, {"d", "drawData", "sPsi"}, {"d", "put_spline", "LVnbi"},
    {"d", "put_spline_fit", "Lnbi"}, {"d", "put_hatch", "PLnnsi"}, {"d", "put_hatch_layer", "PLnnsii"},
    {"d", "put_bm", "Ptnn"}, {"d", "put_leader", "PP"}, {"d", "put_leader2", "PPP"}, {"d", "acutAngle", "PP"},
    {"d", "acutPolar", "Pnn"}, {"d", "acutDistance", "PP"}, {"d", "acdbInters", "PPPPiP"},
};

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool More() const { return pos_ < size_; }
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

std::string Number(Reader& r) {
  static const char* const kSpecial[] = {"0", "1", "-1", "0.5", "1e308", "-1e308", "0/0", "1/0", "-1/0",
                                         "2147483648", "-2147483649", "1e-300", "3", "7", "100", "nil"};
  const std::uint8_t b = r.Byte();
  if (b < 128) return kSpecial[b % 16];
  return std::to_string(static_cast<int>(r.Byte()) - 128) + "." + std::to_string(r.Byte());
}

std::string Argument(Reader& r, char kind) {
  // Now and then an argument of the wrong kind.
  if (r.Byte() > 240) kind = "nisbPLVt"[r.Byte() % 8];
  switch (kind) {
    case 'n':
      return Number(r);
    case 'i':
      return Number(r);
    case 's': {
      static const char* const kTexts[] = {"'A'", "'%s%n%d'", "''", "'\\200\\201'", "nil", "'HC-16'", "12",
                                           "string.rep('x', 5000)"};
      return kTexts[r.Byte() % 8];
    }
    case 'b':
      return r.Byte() % 2 ? "true" : "false";
    case 'P':
      return r.Byte() % 8 == 0 ? "p" : "Point(" + Number(r) + ", " + Number(r) + ", " + Number(r) + ", " + Number(r) + ")";
    case 'L':
      return "l";
    case 'V':
      return "v";
    case 't':
      return r.Byte() % 2 ? "{NAME = 'A'}" : "nil";
  }
  return "nil";
}

// Budgets small enough for a fuzzer: a run that hits one ends at once.
ScriptBudget FuzzBudget() {
  ScriptBudget b;
  b.seconds = 0.05;
  b.memoryBytes = 16u << 20;
  b.entitiesPerDraw = 300;
  return b;
}

// A statement around a call: as it is, in a loop of a few or of a billion
// rounds, in an endless loop, or after endless allocation of one kind.
std::string Around(Reader& r, const std::string& call) {
  switch (r.Byte() % 16) {
    case 12:
      return "for k = 1, 3 do " + call + " end";
    case 13:
      return "for k = 1, 1e9 do " + call + " end";
    case 14:
      return "while true do " + call + " end";
    case 15: {
      static const char* const kGrowth[] = {
          "local t = {} while true do t[#t + 1] = {k = 1} end",
          "local s = 'x' while true do s = s .. s end",
          "local t = {} for k = 1, 1e9 do t[k] = string.rep('y', 100) .. k end",
          "while true do v:add(1) end",
          "while true do l:add(p) end",
          "local q = PolyLine() while true do q:set(l) l:add(p) end",
      };
      return std::string("pcall(function() ") + kGrowth[r.Byte() % 6] + " end) " + call;
    }
    default:
      return call;
  }
}

struct State {
  State() {
    DrawOptions = OptionRecord();
    SetScriptBudget(FuzzBudget());
    host = std::make_unique<CPdvScript>();
    // Keep whatever _ALERT prints off the command line transcript.
    luaL_dostring(host->L, "_ALERT = function() end");
  }
  std::unique_ptr<CPdvScript> host;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static State state;
  lua_State* L = state.host->L;
  AcDbDatabase db;
  cad::SetWorkingDatabase(&db);

  Reader r(data, size);
  DrawOptions.mirror = r.Byte() % 2;
  DrawOptions.polylineDraw = r.Byte() % 2;
  DrawOptions.centerLine = r.Byte() % 2;
  DrawOptions.modelDisp = r.Byte() % 4;
  // The world UCS, a turned one or a tilted one.
  static const ads_point kOrigins[] = {{0, 0, 0}, {5, -3, 2}, {-7, 3, 11}};
  static const ads_point kXDirs[] = {{1, 0, 0}, {0.8, 0.6, 0}, {1, 0, 0}};
  static const ads_point kYDirs[] = {{0, 1, 0}, {-0.6, 0.8, 0}, {0, 0.6, 0.8}};
  const int frame = r.Byte() % 3;
  cad::SetUcs(kOrigins[frame], kXDirs[frame], kYDirs[frame]);

  LuaDrawEx d(L);
  d.ecs_org.CopyXyzTo(DrawFrameEcsOrigin);  // as the drawer publishes it
  lua_ex::PushObject(L, d);
  lua_setglobal(L, "d");
  std::string chunk =
      "p = Point(1, 2, 0, 0) v = Values() v:add(1) v:add(2) x = PdvDax() "
      "l = PolyLine() l:add(Point(0, 0, 0, 0)) l:add(Point(4, 0, 0, 0.5)) l:add(Point(4, 3, 0, 0)) "
      "l:add(Point(0, 3, 0, -1))\n";
  for (int calls = 0; calls < 24 && r.More(); ++calls) {
    const Method& m = kMethods[r.Byte() % (sizeof kMethods / sizeof kMethods[0])];
    std::string call = std::string("pcall(") + m.object + "." + m.name + ", " + m.object;
    for (const char* a = m.args; *a; ++a) call += ", " + Argument(r, *a);
    chunk += Around(r, call + ")") + "\n";
  }
  if (luaL_loadstring(L, chunk.c_str()) == 0) {
    lua_ex::script_run run(L);
    DrawEntityBudget entities;
    lua_pcall(L, 0, 0, 0);
  }
  lua_settop(L, 0);
  lua_gc(L, LUA_GCCOLLECT, 0);
  // The budgets held: what the state and the script arrays keep stays
  // within them.
  if (lua_ex::MemoryInUse(L) > FuzzBudget().memoryBytes || ScriptArrayCharge::Total() > FuzzBudget().memoryBytes)
    __builtin_trap();
  cad::SetWorkingDatabase(nullptr);
  return 0;
}
