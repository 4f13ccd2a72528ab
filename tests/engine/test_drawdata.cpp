// Draw-data files: a table of figures drawn from files in the install
// folder with what each prints, answers and makes; files that are missing,
// broken, of the wrong kinds or outside the folder; and the call from a
// script.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <lua.hpp>

#include "engine/drawdata.h"
#include "engine/script.h"
#include "scriptbind/lua_ex.h"
#include "settings/folders.h"
#include "support/machine_root.h"
#include "test_prim_support.h"
#include "win/path.h"
#include "win/usertext.h"

using namespace primtest;

namespace {

// One expected entity: its type, for group 0, and groups that must appear among its own groups, in
// any order and not necessarily all of them.
struct Made {
  std::wstring type;
  Groups groups;
};

// A point entry.
std::string Pt(const char* role, double x, double y, const std::string& extra = "") {
  // The extra text goes inside the point's object, after "pos", so it can add keys such as
  // "ratio". std::to_string writes six decimals, so 10 becomes 10.000000.
  return std::string(R"({"type":")") + role + R"(","pos":{"x":)" + std::to_string(x) + R"(,"y":)" +
         std::to_string(y) + "}" + extra + "}";
}

// "%.17g" keeps enough digits for the double to read back unchanged, so a radius such as 5·√2
// reaches the file exactly and its bulge matches within 1e-9.
std::string Exact(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// Each test gets its own machine root holding the product folder with a "sub" folder inside.
// Folders are resolved from an arx path in that folder, so relative draw-data names land there.
// Message boxes are cleared so a test sees only its own.
class DrawData : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    std::filesystem::create_directories(root_ / "drive_c" / "Pardovane" / "2010" / "sub");
    ResolveFoldersFrom(L"C:\\Pardovane\\2010\\QixWyn.arx");
    win::MessageBoxesClear();
  }
  // Writes into the product folder; a name such as "sub/G.JSON" reaches the sub-folder.
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(root_ / "drive_c" / "Pardovane" / "2010" / name) << text;
  }
  // machine_ must stay declared before root_: members are initialised in declaration order, and
  // root_ reads machine_.Path().
  qwtest::MachineRoot machine_;
  const std::filesystem::path root_ = machine_.Path();
};

TEST_F(DrawData, FiguresDrawnShapeByShape) {
  win::SetUserTextEnglish(true);  // the fixture puts Korean back
  struct Case {
    const char* name;
    std::string shapes;  // the list under key "k"
    double bx, by;
    int kind;
    const wchar_t* printed;
    std::vector<Made> made;
  };
  // A radius of 5·√2 over a chord of 10 spans a quarter circle: half the chord over the radius is
  // sin 45°, so the angle is 90° and the bulge is tan(90°/4) = tan(π/8), which is q.
  const double r2 = 5.0 * std::sqrt(2.0);
  const double q = std::tan(3.141592653589793 / 8);
  // In each case, points are shifted by the base (bx, by): in the first case start (0,0) lands at
  // (5,5) and end (10,0) at (15,5). Kind 1 puts an entity on THIN, kind 2 on HIDDEN, kind 0 on
  // CENTER, and -1 on layer 0, unless a layer entry says otherwise.
  const Case cases[] = {
      {"a line about the base on the thin layer",
       R"([{"type":"line","data":[)" + Pt("start", 0, 0) + "," + Pt("end", 10, 0) + "]}]", 5, 5, 1, L"",
       {{L"LINE", {G(8, L"THIN"), G(10, Vec{5, 5, 0}), G(11, Vec{15, 5, 0})}}}},
      {"a layer entry holds for later shapes, not for circles",
       R"([{"type":"line","data":[{"type":"layer","layer":2},)" + Pt("start", 0, 0) + "," + Pt("end", 1, 0) +
           R"(]},{"type":"circle","data":[)" + Pt("center", 0, 0) + R"(,{"type":"radius","radius":4}]},)" +
           R"({"type":"arc","data":[)" + Pt("start", 10, 0) + "," + Pt("end", 0, 10) + "," + Pt("center", 0, 0) +
           R"(,{"type":"radius","radius":10}]}])",
       0, 0, -1, L"",
       {{L"LINE", {G(8, L"HIDDEN")}},
        {L"CIRCLE", {G(8, L"0"), G(40, 4.0)}},
        {L"ARC", {G(8, L"HIDDEN"), G(10, Vec{0, 0, 0}), G(40, 10.0), G(50, 0.0), G(51, 1.5707963267948966)}}}},
      {"too few points stop the walk; what was drawn stays",
       R"([{"type":"line","data":[)" + Pt("start", 0, 0) + "," + Pt("end", 1, 0) +
           R"(]},{"type":"circle","data":[{"type":"radius","radius":4},{"type":"layer","layer":1}]},)" +
           R"({"type":"line","data":[)" + Pt("start", 0, 0) + "," + Pt("end", 1, 0) + "]}]",
       0, 0, -1, L"\ncircle dataError", {{L"LINE", {}}}},
      {"an unknown type is skipped",
       R"([{"type":"Line"},{"type":"line","data":[)" + Pt("start", 0, 0) + "," + Pt("point", 2, 0) + "]}]", 0, 0,
       -1, L"\n Unknown Type", {{L"LINE", {G(11, Vec{2, 0, 0})}}}},
      {"the first point of an ellipse is its centre, placed; the second raw",
       R"([{"type":"ellipse","data":[)" + Pt("major", 20, 0) + "," + Pt("center", 3, 0) +
           R"(,{"type":"radius","radius":0.5},{"type":"s_ang","s_ang":0},{"type":"e_ang","e_ang":6.283185307179586}]}])",
       1, 2, 2, L"", {{L"ELLIPSE", {G(8, L"HIDDEN"), G(10, Vec{21, 2, 0}), G(11, Vec{3, 0, 0}), G(40, 0.5)}}}},
      {"a vertical centre line; a bad flag skips its shape",
       R"([{"type":"cenline","flag":1,"data":[)" + Pt("point", 0, 20) + "," + Pt("point", 0, 30) +
           R"(]},{"type":"cenline","flag":2,"data":[)" + Pt("point", 0, 20) + "," + Pt("point", 0, 30) + "]}]",
       0, 0, -1, L"\n_drawData Error cenline:nDrawFlag Error",
       {{L"LINE", {G(8, L"CENTER"), G(10, Vec{0, 23, 0}), G(11, Vec{0, -33, 0})}}}},
      {"a polyline arc belongs to the point before, whatever entry precedes",
       R"([{"type":"polyline","data":[{"type":"layer","layer":2},)" + Pt("point", 0, 0) + "," +
           Pt("point", 10, 0, R"(,"ratio":{"r":5,"flag":1})") + R"(]},{"type":"polyline","data":[)" +
           Pt("point", 0, 0) + "," + Pt("point", 10, 0, R"(,"ratio":{"r":5,"flag":-1})") + "]}]",
       0, 0, -1, L"",
       {{L"LWPOLYLINE", {G(8, L"HIDDEN"), G(42, 1.0), G(42, 0.0)}}, {L"LWPOLYLINE", {G(42, -1.0), G(42, 0.0)}}}},
      {"a ratio on a first point has no segment: said and left out",
       R"([{"type":"polyline","data":[)" + Pt("point", 0, 0, R"(,"ratio":{"r":5,"flag":1})") + "," +
           Pt("point", 10, 0) + "]}]",
       0, 0, -1, L"\nDrawData Error: a \"ratio\" on the first point of a polyline has no segment; ignored",
       {{L"LWPOLYLINE", {G(42, 0.0), G(42, 0.0)}}}},
      {"a hatch lands where a polyline of its points does; its arcs by radius",
       R"([{"type":"hatch","scale":1,"data":[{"type":"pattern","pattern":"ANSI31"},{"type":"origin"},)" +
           Pt("point", 0, 0) + "," + Pt("point", 10, 0, R"(,"ratio":{"r":)" + Exact(r2) + R"(,"flag":1})") +
           "," + Pt("point", 10, 10) + "," + Pt("point", 0, 10) + "]}]",
       100, 0, 1, L"",
       {{L"HATCH",
         {G(8, L"THIN"), G(2, L"ANSI31"), G(10, Vec{0, 0, 0}), G(10, Vec{100, 0, 0}), G(10, Vec{110, 0, 0}),
          G(10, Vec{110, 10, 0}), G(10, Vec{100, 10, 0}), G(42, q), G(42, 0.0), G(42, 0.0), G(42, 0.0)}}}},
      {"a spline: points placed, knots in file order, closed by a positive flag",
       R"([{"type":"spline","flag":1,"data":[)" + Pt("point", 0, 0) + "," + Pt("point", 5, 5) + "," +
           Pt("point", 10, 0) +
           R"(,{"type":"knot","knot":0},{"type":"knot"},{"type":"knot","knot":0},{"type":"knot","knot":1},)"
           R"({"type":"knot","knot":1},{"type":"knot","knot":1},{"type":"degree","degree":2}]},)"
           R"({"type":"spline","flag":-1,"data":[)" +
           Pt("point", 0, 0) + "," + Pt("point", 5, 5) + R"(,{"type":"degree","degree":1},)"
           R"({"type":"knot","knot":0},{"type":"knot","knot":0},{"type":"knot","knot":1},{"type":"knot","knot":1}]}])",
       1, 1, 0, L"",
       {{L"SPLINE", {G(8, L"CENTER"), G(70, 1.0), G(71, 2.0), G(72, 6.0), G(40, 0.0), G(40, 0.0), G(40, 0.0),
                     G(40, 1.0), G(40, 1.0), G(40, 1.0), G(10, Vec{1, 1, 0}), G(10, Vec{6, 6, 0}),
                     G(10, Vec{11, 1, 0})}},
        {L"SPLINE", {G(70, 0.0), G(71, 1.0)}}}},
      {"a figure that the file lacks draws nothing", "null", 0, 0, -1, L"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The figure always sits beside another key of another kind, so only the key that is asked for
    // is read.
    Write("F.JSON", std::string(R"({"other": 5, "k": )") + c.shapes + "}");
    LuaDrawEx d = InWorld();
    // Makes the layers that kind names map to, so entities can land on THIN, HIDDEN and CENTER.
    d.set_layer(3);
    win::CommandLineClear();
    EntityLog log;
    // The point's last two values (9, 9) never appear in the expected coordinates, whose z stays
    // 0. The result is 1 even where a shape printed an error.
    EXPECT_EQ(d.drawData("F.JSON", LuaPoint(c.bx, c.by, 9, 9), "k", c.kind), 1);
    EXPECT_EQ(win::CommandLineText(), c.printed);
    const std::vector<Groups> made = log.Since();
    // The count is asserted first, so the loop below never indexes past what was made. On failure
    // it shows what the command line said.
    ASSERT_EQ(made.size(), c.made.size()) << win::WideToUtf8(win::CommandLineText());
    for (std::size_t i = 0; i < made.size(); ++i) {
      EXPECT_TRUE(HasGroups(made[i], {G(0, c.made[i].type.c_str())})) << i;
      EXPECT_TRUE(HasGroups(made[i], c.made[i].groups, 1e-9)) << i;
    }
  }
  // Shape errors go to the command line only: no case may raise a message box.
  EXPECT_TRUE(win::MessageBoxes().empty());
}

// A circle, ellipse, line, centre line or arc with fewer entries than its
// type needs, or with fewer points among them, prints its type's text and
// ends the walk: the line listed after it is not drawn, and the result is
// still 1.
TEST_F(DrawData, ShortShapesPrintTheirTypesTextAndStopTheWalk) {
  const std::string radius = R"({"type":"radius","radius":4})";
  const std::string layer = R"({"type":"layer","layer":1})";
  const std::string angles = R"({"type":"s_ang","s_ang":0},{"type":"e_ang","e_ang":1})";
  struct Case {
    const char* name;
    std::string shape;
    const wchar_t* printed;
  };
  const Case cases[] = {
      {"a circle of its centre alone", R"({"type":"circle","data":[)" + Pt("center", 0, 0) + "]}",
       L"\ncircle dataError"},
      {"a circle of a radius and a layer", R"({"type":"circle","data":[)" + radius + "," + layer + "]}",
       L"\ncircle dataError"},
      {"an ellipse of its points without an end angle",
       R"({"type":"ellipse","data":[)" + Pt("center", 0, 0) + "," + Pt("major", 5, 0) + "," + radius +
           R"(,{"type":"s_ang","s_ang":0}]})",
       L"\nEllipse dataError"},
      {"an ellipse of one point and four values",
       R"({"type":"ellipse","data":[)" + Pt("center", 0, 0) + "," + radius + "," + angles + "," + layer + "]}",
       L"\nEllipse dataError"},
      {"a line of one point", R"({"type":"line","data":[)" + Pt("start", 0, 0) + "]}", L"\nline dataError"},
      {"a line of one point and a layer", R"({"type":"line","data":[)" + Pt("start", 0, 0) + "," + layer + "]}",
       L"\nline dataError"},
      {"a centre line of one point", R"({"type":"cenline","data":[)" + Pt("point", 0, 0) + "]}",
       L"\ncenline dataError"},
      {"a centre line of one point and a layer",
       R"({"type":"cenline","data":[)" + Pt("point", 0, 0) + "," + layer + "]}", L"\ncenline dataError"},
      {"an arc of its points without a radius",
       R"({"type":"arc","data":[)" + Pt("start", 10, 0) + "," + Pt("end", 0, 10) + "," + Pt("center", 0, 0) + "]}",
       L"\nArc dataError"},
      {"an arc of two points, a radius and a layer",
       R"({"type":"arc","data":[)" + Pt("start", 0, 0) + "," + Pt("end", 1, 0) + "," + radius + "," + layer + "]}",
       L"\nArc dataError"},
  };
  // A good line after the short shape shows that the walk ends there: it must not be drawn.
  const std::string after = R"({"type":"line","data":[)" + Pt("start", 0, 0) + "," + Pt("end", 1, 0) + "]}";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("F.JSON", R"({"k": [)" + c.shape + "," + after + "]}");
    LuaDrawEx d = InWorld();
    win::CommandLineClear();
    EntityLog log;
    EXPECT_EQ(d.drawData("F.JSON", LuaPoint(), "k", -1), 1);
    EXPECT_EQ(win::CommandLineText(), c.printed);
    EXPECT_TRUE(log.Since().empty());
  }
}

// Files that cannot be drawn: the result is 0, the reason is said, and
// nothing is drawn, not even the good shapes before a bad value.
TEST_F(DrawData, FilesThatCannotBeDrawn) {
  win::SetUserTextEnglish(true);
  const std::string good = R"({"type":"line","data":[)" + Pt("start", 0, 0) + "," + Pt("end", 1, 0) + "]}";
  struct Case {
    const char* name;
    const char* file;     // the name the script passes
    std::string content;  // null: no file written
    const wchar_t* box;   // the message box, or null for none
    const wchar_t* said;  // what the command line holds
  };
  const Case cases[] = {
      {"missing file", "NONE.JSON", "", L"draw-data spec file open filed!!", L"\nDrawData Error"},
      {"broken JSON", "F.JSON", "{\"k\": [", L"Failed to parse configuration [draw-data]\n",
       L"\nDrawData Error: \"F.JSON\" is not valid JSON (line 1, column 8: Syntax error: value, object or array "
       L"expected.)\nDrawData Error"},
      {"root no object", "F.JSON", "[1, 2]", nullptr,
       L"\nDrawData Error: the root of \"F.JSON\" is not an object\nDrawData Error"},
      {"figure is an object", "F.JSON", R"({"k": {"a": 1}})", nullptr,
       L"\nDrawData Error: F.JSON [the figure is not a list]\nDrawData Error"},
      {"shape is a number", "F.JSON", "{\"k\": [" + good + ", 7]}", nullptr,
       L"\nDrawData Error: F.JSON [shape 2 is not an object]\nDrawData Error"},
      {"data is a number", "F.JSON", R"({"k": [{"type":"line","data":5}]})", nullptr,
       L"\nDrawData Error: F.JSON [shape 1: \"data\" is not a list]\nDrawData Error"},
      {"entry is a text", "F.JSON", R"({"k": [{"type":"line","data":["start"]}]})", nullptr,
       L"\nDrawData Error: F.JSON [shape 1 entry 1 is not an object]\nDrawData Error"},
      {"pos is a list", "F.JSON", R"({"k": [{"type":"line","data":[{"type":"start","pos":[1,2]}]}]})", nullptr,
       L"\nDrawData Error: F.JSON [shape 1 entry 1: \"pos\" is not an object]\nDrawData Error"},
      {"coordinate is a text", "F.JSON", R"({"k": [{"type":"line","data":[{"type":"start","pos":{"x":"1"}}]}]})",
       nullptr, L"\nDrawData Error: F.JSON [shape 1 entry 1 \"pos\": \"x\" is not a number]\nDrawData Error"},
      {"radius is a text", "F.JSON", R"({"k": [{"type":"circle","data":[{"type":"radius","radius":"4"}]}]})",
       nullptr, L"\nDrawData Error: F.JSON [shape 1 entry 1: \"radius\" is not a number]\nDrawData Error"},
      {"pattern is a number", "F.JSON", R"({"k": [{"type":"hatch","data":[{"type":"pattern","pattern":3}]}]})",
       nullptr, L"\nDrawData Error: F.JSON [shape 1 entry 1: \"pattern\" is not a text]\nDrawData Error"},
      {"layer past int", "F.JSON", R"({"k": [{"type":"line","data":[{"type":"layer","layer":1e20}]}]})", nullptr,
       L"\nDrawData Error: F.JSON [shape 1 entry 1: \"layer\" is not an integer]\nDrawData Error"},
      {"type is a number", "F.JSON", R"({"k": [{"type":1}]})", nullptr,
       L"\nDrawData Error: F.JSON [shape 1: \"type\" is not a text]\nDrawData Error"},
      {"flag is a text", "F.JSON", R"({"k": [{"type":"spline","flag":"1"}]})", nullptr,
       L"\nDrawData Error: F.JSON [shape 1: \"flag\" is not a number]\nDrawData Error"},
      {"ratio is a number", "F.JSON", R"({"k": [{"type":"polyline","data":[{"type":"point","ratio":2}]}]})",
       nullptr, L"\nDrawData Error: F.JSON [shape 1 entry 1: \"ratio\" is not an object]\nDrawData Error"},
      {"climbs out of the folder", "..\\F.JSON", "{}", L"draw-data spec file open filed!!",
       L"\nDrawData Error: \"..\\F.JSON\" names a file outside the product's folders; "
       L"it is not read.\nDrawData Error"},
      {"absolute", "C:\\Pardovane\\2010\\F.JSON", "{}", L"draw-data spec file open filed!!",
       L"\nDrawData Error: \"C:\\Pardovane\\2010\\F.JSON\" names a file outside the product's folders; "
       L"it is not read.\nDrawData Error"},
      {"rooted", "\\F.JSON", "{}", L"draw-data spec file open filed!!",
       L"\nDrawData Error: \"\\F.JSON\" names a file outside the product's folders; "
       L"it is not read.\nDrawData Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file is removed first so a case never sees the previous case's content. An empty content
    // means no file is written, which makes "NONE.JSON" and a deleted F.JSON both missing.
    std::filesystem::remove(root_ / "drive_c" / "Pardovane" / "2010" / "F.JSON");
    // The three outside-folder cases do write F.JSON: even the absolute path names a file that
    // exists, yet it is refused before it is read.
    if (!c.content.empty()) Write("F.JSON", c.content);
    LuaDrawEx d = InWorld();
    win::CommandLineClear();
    win::MessageBoxesClear();
    EntityLog log;
    EXPECT_EQ(d.drawData(c.file, LuaPoint(), "k", -1), 0);
    EXPECT_EQ(win::CommandLineText(), c.said);
    // Asserted so that the [0] below exists whenever a box is expected.
    ASSERT_EQ(win::MessageBoxes().size(), c.box ? 1u : 0u);
    if (c.box) {
      EXPECT_EQ(win::MessageBoxes()[0].text, c.box);
    }
    EXPECT_TRUE(log.Since().empty());
  }

  // What is wrong with a figure follows the language, also for a figure
  // already read in the other one.
  Write("F.JSON", R"({"k": [{"type":"line","data":[{"type":"start","pos":{"x":"1"}}]}]})");
  // The third pass, back in English, shows that the reason is not kept in the language of the
  // figure's earlier read.
  for (bool english : {true, false, true}) {
    SCOPED_TRACE(english);
    win::SetUserTextEnglish(english);
    LuaDrawEx d = InWorld();
    win::CommandLineClear();
    EXPECT_EQ(d.drawData("F.JSON", LuaPoint(), "k", -1), 0);
    // The expected reason is built from the same text table in the current language, nesting the
    // shape text inside the entry text, so the check does not fix the wording. The outer "DrawData
    // Error" parts stay the same in both languages.
    const std::wstring entry = win::Text(
        win::UserText::kDrawDataEntry, {win::Text(win::UserText::kDrawDataShape, {L"1"}), L"1"});
    EXPECT_EQ(win::CommandLineText(),
              L"\nDrawData Error: F.JSON [" +
                  win::Text(win::UserText::kDrawDataValueNotNumber, {entry + L" \"pos\"", L"x"}) +
                  L"]\nDrawData Error");
  }
}

// A draw-data file is read once per command: a preview redraws many times a
// second. The next command sees a changed file; a file the command found
// changed in the last seconds is read on every draw.
TEST_F(DrawData, ChangedFileSeenByTheNextCommand) {
  const auto file = root_ / "drive_c" / "Pardovane" / "2010" / "F.JSON";
  const std::string line = R"({"k": [{"type":"line","data":[)" + Pt("start", 0, 0) + "," + Pt("end", 1, 0) + "]}]}";
  const std::string circle =
      R"({"k": [{"type":"circle","data":[)" + Pt("center", 0, 0) + R"(,{"type":"radius","radius":4}]}]})";
  // Moves a file time back, so a file can count as changed long ago or only moments ago.
  const auto ago = [](int seconds) { return std::filesystem::file_time_type::clock::now() - std::chrono::seconds(seconds); };
  // Draws the figure once as its own step and joins the group-0 type of each entity made, for
  // example "LINE".
  const auto drawn = [&] {
    LuaDrawEx d = InWorld();
    EntityLog log;
    EXPECT_EQ(d.drawData("F.JSON", LuaPoint(), "k", -1), 1);
    const std::vector<Groups> made = log.Since();
    std::wstring types;
    for (const Groups& g : made)
      for (const Group& group : g)
        if (group.code == 0) types += std::get<std::wstring>(group.value);
    return types;
  };
  // Starts as a new command would, forgetting what earlier reads found.
  drawdata::CheckFilesAgain();
  Write("F.JSON", line);
  // Dated a minute back, the file is not recent, so this command keeps the copy it reads now.
  std::filesystem::last_write_time(file, ago(60));
  EXPECT_EQ(drawn(), L"LINE");

  // Changed during the command: the command keeps what it read.
  Write("F.JSON", circle);
  // The new content is dated 30 seconds back. Without the cached copy it would be read, yet the
  // draw still shows the line.
  std::filesystem::last_write_time(file, ago(30));
  EXPECT_EQ(drawn(), L"LINE");
  // A new command reads the file again and sees the circle.
  drawdata::CheckFilesAgain();
  EXPECT_EQ(drawn(), L"CIRCLE");

  // Changed a moment ago when the command first reads it: read on every
  // draw of that command.
  Write("F.JSON", line);
  drawdata::CheckFilesAgain();
  EXPECT_EQ(drawn(), L"LINE");
  Write("F.JSON", circle);
  EXPECT_EQ(drawn(), L"CIRCLE");
}

// From a script: a file in a sub-folder, a bad file answering 0 without a
// script error, and no value left on the stack.
TEST_F(DrawData, CalledFromAScript) {
  Write("sub/G.JSON", R"({"k": [{"type":"line","data":[)" + Pt("start", 0, 0) + "," + Pt("end", 1, 0) + "]}]}");
  Write("BAD.JSON", R"({"k": [{"type":"line","data":[{"type":"start","pos":"here"}]}]})");
  CPdvScript host;
  ASSERT_NE(host.L, nullptr);
  LuaDrawEx d = InWorld();
  // Exposes the draw object to scripts as the global "draw".
  lua_ex::PushObject(host.L, d);
  lua_setglobal(host.L, "draw");
  // The C escapes leave Lua with 'sub\\..\\sub\\G.JSON', so the path is sub\..\sub\G.JSON: it
  // climbs out and back in, stays in the folder and is accepted. BAD.JSON's "pos" is a text, so
  // that call answers 0 without raising a Lua error.
  const char* chunk =
      "return draw:drawData('sub\\\\..\\\\sub\\\\G.JSON', Point(0, 0, 0, 0), 'k', -1) .. ',' .."
      " draw:drawData('BAD.JSON', Point(0, 0, 0, 0), 'k', -1)";
  ASSERT_EQ(luaL_loadstring(host.L, chunk), 0);
  ASSERT_EQ(lua_pcall(host.L, 0, 1, 0), 0) << lua_tostring(host.L, -1);
  // Lua joins the two numbers as "1,0". Any script error would have failed the pcall above.
  EXPECT_STREQ(lua_tostring(host.L, -1), "1,0");
  lua_pop(host.L, 1);
  // Once the one result is popped the stack is empty, so drawData left nothing behind.
  EXPECT_EQ(lua_gettop(host.L), 0);
}

}  // namespace
