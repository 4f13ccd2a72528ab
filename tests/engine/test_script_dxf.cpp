// A part script drawing with every primitive of the drawing API, run through
// the script host in the world UCS and in a tilted one; the drawing is saved
// as DXF and read back by an independent reader, which must find it clean
// and complete.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "cad/database.h"
#include "engine/script.h"
#include "scriptbind/lua_ex.h"
#include "test_prim_support.h"

using namespace primtest;

namespace {

// The script only defines the Lua global draw(view, d), which the test calls once per run. It
// calls the primitives both plainly and in their _layer forms, so every call here feeds the
// per-type counts in kPerRun: adding, removing or changing one call changes those counts.
const char* const kPartScript = R"lua(
function draw(view, d)
  d:set_layer(3)
  local o = Point(0, 0, 0, 0)
  d:put_line(Point(0, 0, 0, 0), Point(40, 0, 0, 0))
  d:put_line_layer(Point(0, 5, 0, 0), Point(40, 5, 0, 0), 2)
  d:put_circle(Point(20, 20, 0, 0), 6)
  d:put_circle_layer(Point(20, 20, 0, 0), 3, 1)
  d:put_arc(Point(0, 20, 0, 0), 5, 0, d.M_PI_2)
  d:put_arc_layer(Point(0, 20, 0, 0), 7, d.M_PI_2, d.M_PI, 1)
  d:put_arc_pt(Point(10, 30, 0, 0), 4, Point(14, 30, 0, 0), Point(10, 34, 0, 0))
  d:put_arc_pt_layer(Point(10, 30, 0, 0), 2, Point(12, 30, 0, 0), Point(10, 32, 0, 0), 2)
  d:put_arc_ang(o, 0.3, Point(5, 5, 0, 0), 2, 0, 1, 0)
  d:put_arc_ang_layer(o, 0.3, Point(5, 5, 0, 0), 3, 0, 1, 3, 1)
  local p = PolyLine()
  p:add(Point(0, -10, 0, 0))
  p:add(Point(10, -10, 0, 0.5))
  p:add(Point(10, -20, 0, 0))
  local b = Point(0, -10, 0, 0)
  b.r = b:ratio(8, Point(0, -20, 0, 0))
  p:add(b)
  p:add(Point(0, -20, 0, 0))
  d:put_polyline_ex(p, 0, 3, 4)
  d:put_polyline_ex_layer(p, 3, 2, 0, 1)
  d:put_polyline(Point(50, 0, 0, 0), 0.2, p, 0, 3, 9)
  d:put_polyline_layer(Point(50, 0, 0, 0), 0.2, p, 0, 3, 29, 2)
  local c = Point()
  local r = d:radius(0.5, Point(0, 0, 0, 0), Point(4, 0, 0, 0), c)
  d:put_circle(c, r)
  d:put_cenline_zero(0, 20, 20)
  d:put_cenline(Point(20, 20, 0, 0), 0, 1, 6, 6)
  d:draw_rect(Point(60, 20, 0, 0), 0, 64, 20, 10, 0)
  d:draw_rect_layer(Point(60, 40, 0, 0), 0.1, 2 + 8 + 16, 20, 10, 2, 2)
  d:draw_line(Point(0, 50, 0, 0), 0.5, 3, 4)
  d:draw_line_layer(Point(0, 50, 0, 0), 1.5, 3, 4, 1)
  d:draw_line_ang(0, 60, 0.5, 3, 4)
  d:draw_line_ang_layer(0, 60, 1.5, 3, 4, 2)
  d:draw_bracket(Point(80, 0, 0, 0), 0, 0, 10, 4, 0)
  d:draw_bracket_layer(Point(80, 10, 0, 0), 0, 2, 10, 4, 4, 1)
  d:draw_bracket(Point(80, 20, 0, 0), 0, 1, 10, 4, 4)
  d:draw_polygon(Point(100, 0, 0, 0), 0, 10)
  d:draw_polygon_layer(Point(100, 20, 0, 0), 0.5, 8, 1)
  d:put_multiline(Point(0, 70, 0, 0), 0, 1, 20, 4)
  d:put_multiline_layer(Point(0, 80, 0, 0), 0, 0, 20, 4, 1, 1)
  d:put_multi2line(Point(0, 90, 0, 0), 0, 20, 8, 4)
  d:put_multi2line_layer(Point(0, 100, 0, 0), 0, 20, 0, 4, 2)
  d:put_ellipse(Point(30, 70, 0, 0), Point(8, 2, 0, 0), 0.5)
  d:put_ellipse_layer(Point(30, 80, 0, 0), Point(0, 6, 0, 0), 0.3, 1)
  d:put_ellipse_ang(Point(30, 90, 0, 0), Point(8, 0, 0, 0), 0.5, 0.5, 2.5)
  d:put_ellipse_ang_layer(Point(30, 100, 0, 0), Point(8, 0, 0, 0), 0.5, 4, 1, 2)
  d:put_text(Point(50, 60, 0, 0), 0, "SPEC-DATA", "HC-16", 1, 2.5, 2)
  d:put_unit_text(Point(50, 70, 0, 0), 0, "UNIT", 2, 2.5, 3)
end
)lua";

// Entities one run of the script makes, by type.
const std::map<std::string, int> kPerRun = {
    {"LINE", 22}, {"CIRCLE", 3}, {"ARC", 6}, {"LWPOLYLINE", 13}, {"ELLIPSE", 4}, {"TEXT", 2}};

class ScriptDxf : public DrawingTest {};

TEST_F(ScriptDxf, EveryPrimitiveReachesACleanDrawing) {
  DrawOptions.modelDisp = 3;
  CPdvScript host;
  // luaL_dostring returns 0 only when the chunk loads and runs. Running it defines draw but draws
  // nothing yet.
  ASSERT_EQ(luaL_dostring(host.L, kPartScript), 0);
  // In the world UCS and in a tilted one, where every entity carries a
  // direction of its own, each plain and mirrored.
  for (int run = 0; run < 4; ++run) {
    // run % 2 gives 0, 1, 0, 1, so the odd runs are mirrored in both frames.
    DrawOptions.mirror = run % 2;
    // Runs 0 and 1 draw in Frames()[0] and runs 2 and 3 in Frames()[4]. The same index feeds
    // SCOPED_TRACE on the next line, so a failure names the frame it happened in.
    LuaDrawEx d = InFrame(Frames()[run < 2 ? 0 : 4]);
    SCOPED_TRACE(Frames()[run < 2 ? 0 : 4].name);
    // A fresh log is made before each draw call, and the groups from its Since() are what gets
    // counted below.
    EntityLog log;
    // Calls the Lua global draw with 0 as the view argument and the frame's LuaDrawEx as d.
    lua_ex::call<void>(host.L, "draw", 0, d);
    std::map<std::string, int> made;
    // DXF group code 0 carries the entity type name. Its wide value is converted to UTF-8 to key
    // the map.
    for (const Groups& g : log.Since())
      for (const Group& x : g)
        if (x.code == 0) ++made[win::WideToUtf8(std::get<std::wstring>(x.value))];
    // The whole map must be equal, so an extra type fails just as a missing or miscounted one
    // does. The command-line text is printed so any message from a primitive shows up.
    EXPECT_EQ(made, kPerRun) << win::WideToUtf8(win::CommandLineText());
    // An empty Lua stack after the call shows that draw and the bindings left no values behind.
    EXPECT_EQ(lua_gettop(host.L), 0);
  }
  // This is checked once after all four runs: no primitive may have written "refused" to the
  // command line.
  EXPECT_EQ(win::CommandLineText().find(L"refused"), std::wstring::npos)
      << win::WideToUtf8(win::CommandLineText());

  // The process id in the name keeps test processes that run side by side from writing the same
  // file.
  const auto path = std::filesystem::temp_directory_path() / ("scriptapi-" + std::to_string(::getpid()) + ".dxf");
  std::string error;
  // db_ holds the entities of all four runs, so each type's count in the file is four times its
  // per-run count.
  ASSERT_TRUE(cad::SaveDxf(*db_, path.string(), &error)) << error;
  std::string expect = "{\"types\": {";
  bool first = true;
  for (const auto& [type, count] : kPerRun) {
    // The first flag keeps a comma from coming before the first pair.
    expect += (first ? "\"" : ", \"") + type + "\": " + std::to_string(4 * count);
    first = false;
  }
  expect += "}, \"layers\": [\"0\", \"CENTER\", \"THIN\", \"HIDDEN\"]}";
  const std::string command = std::string("/usr/bin/python3 ") + QW_SOURCE_DIR + "/tests/engine/test_script_dxf.py '" +
                              path.string() + "' '" + expect + "'";
  // std::system returns 0 when the reader exits with status 0. The full command is printed on
  // failure so it can be run again by hand.
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::filesystem::remove(path);
}

}  // namespace
