// The script host: globals of a fresh state, the array classes as scripts
// use them, the error printer and ScriptLoad.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <lua.hpp>
#include <string>

#include "engine/luaarrays.h"
#include "engine/script.h"
#include "scriptbind/errors.h"
#include "scriptbind/lua_ex.h"
#include "settings/folders.h"
#include "support/machine_root.h"
#include "test_dax_support.h"
#include "test_prim_support.h"
#include "win/codepage.h"
#include "win/path.h"
#include "win/sinks.h"
#include "win/usertext.h"

namespace {

// Runs a chunk and answers its first result as text, or "error: " and the
// message.
std::string Eval(lua_State* L, const std::string& chunk) {
  // Records the stack height so that the lua_settop below drops the chunk's result or error
  // message on either path; the tests that expect lua_gettop to be 0 after Eval rely on this.
  const int top = lua_gettop(L);
  std::string out;
  // The || short-circuits, so a chunk that fails to compile is never called. Either failure leaves
  // its message on top of the stack, and the else branch then reads that message.
  if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
    const char* m = lua_tostring(L, -1);
    out = std::string("error: ") + (m ? m : "?");
  } else {
    const char* s = lua_tostring(L, -1);
    // lua_tostring also turns numbers into text, so a returned 2.5 reads as "2.5". Booleans are
    // spelled out by hand because lua_tostring gives null for them. Any other value, such as a
    // table or nil, reads as "nil".
    out = s ? s : (lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? "true" : "false") : "nil");
  }
  lua_settop(L, top);
  return out;
}

// The host member is built when gtest constructs the fixture, which happens before
// DrawingTest::SetUp makes the drawing and clears the command line. Anything printed while the
// state starts is therefore gone before a test reads the command line.
class Script : public primtest::DrawingTest {
 protected:
  CPdvScript host;
};

TEST_F(Script, FreshStateHasTheApiAndAnEmptyValueTable) {
  ASSERT_NE(host.L, nullptr);
  for (const char* g : {"PdvDax", "Point", "Values", "PolyLine", "PdvDraw", "PdvVal"}) {
    EXPECT_EQ(Eval(host.L, std::string("return type(") + g + ")"), "table") << g;
  }
  EXPECT_EQ(Eval(host.L, "return type(_ALERT)"), "function");
  // next answers nil only for a table with no entries, so this passes only when PdvVal is empty.
  EXPECT_EQ(Eval(host.L, "return next(PdvVal) == nil"), "true");
  // Building the state must leave nothing on its stack.
  EXPECT_EQ(lua_gettop(host.L), 0);
}

TEST_F(Script, EveryDrawingMethodIsRegistered) {
  const char* methods[] = {
      "ads_print", "ScriptLoad", "mirror_state", "put_line", "put_line_layer", "put_polyline_ex",
      "put_polyline_ex_layer", "put_polyline", "put_polyline_layer", "radius", "put_arc_pt", "put_arc_pt_layer",
      "put_arc", "put_arc_layer", "put_arc_ang", "put_arc_ang_layer", "put_circle", "put_circle_layer",
      "put_cenline_zero", "put_cenline", "draw_rect", "draw_rect_layer", "draw_line", "draw_line_layer",
      "draw_line_ang", "draw_line_ang_layer", "draw_bracket", "draw_bracket_layer", "draw_polygon",
      "draw_polygon_layer", "draw_cenline", "draw_circle_cenline", "draw_circle_pclline", "put_multiline",
      "put_multiline_layer", "put_multi2line", "put_multi2line_layer", "put_ellipse", "put_ellipse_layer",
      "put_ellipse_ang", "put_ellipse_ang_layer", "put_text", "put_unit_text", "put_pclline", "set_layer",
      "drawData", "put_spline", "put_spline_fit", "put_hatch", "put_hatch_layer", "put_bm", "put_leader",
      "put_leader2", "acutAngle", "acutPolar", "acutDistance", "acdbInters"};
  int count = 0;
  for (const char* m : methods) {
    // rawget skips metamethods, so only entries stored on PdvDraw itself pass. A name served
    // through __index would read as nil and fail.
    EXPECT_EQ(Eval(host.L, std::string("return type(rawget(PdvDraw, '") + m + "'))"), "function") << m;
    ++count;
  }
  // count ends at the array's length, so this pins the list at 57 names. A newly registered method
  // has to be added both to the list and to this number.
  EXPECT_EQ(count, 57);
  // These members must be userdata as stored on the table, not plain numbers or tables.
  for (const char* member : {"ucs_org", "ucs_zdir", "ecs_org", "TAN30", "ARC4RATIO", "ARC8RATIO", "M_PI",
                             "M_PI_2", "2PI"}) {
    EXPECT_EQ(Eval(host.L, std::string("return type(rawget(PdvDraw, '") + member + "'))"), "userdata")
        << member;
  }
}

TEST_F(Script, ArrayMethods) {
  struct Case {
    const char* name;
    const char* chunk;
    const char* expected;  // a result, or the start of "error: ..."
  };
  // Indexes are zero-based: the two adds answer 0 and 1, and item(1) reads the second value, 2.5.
  // In "1200" the defaulted z and r each print as 0.
  const Case cases[] = {
      {"Values add answers indexes", "local v = Values() local a = v:add(1.5) local b = v:add(2.5) "
                                     "return a .. ',' .. b .. ',' .. v:size() .. ',' .. v:item(1)",
       "0,1,2,2.5"},
      {"Values set inside", "local v = Values() v:add(1) v:add(2) v:set(1, 7) return v:item(1)", "7"},
      {"Values set past the end does not grow", "local v = Values() v:add(1) v:add(2) v:set(2, 5)",
       "error: Values:set()"},
      {"Values item negative", "local v = Values() v:add(1) return v:item(-1)", "error: Values:item()"},
      {"Values item of empty", "return Values():item(0)", "error: Values:item()"},
      {"PdvDax item of empty", "return PdvDax():item(0)", "error: PdvDax:item()"},
      {"PolyLine item is a copy",
       "local p = PolyLine() p:add(Point(1, 2, 0, 0)) p:add(Point(3, 4, 0, 0)) "
       "local q = p:item(0) q.x = 99 return p:item(0).x .. ',' .. p:size()",
       "1,2"},
      {"PolyLine set_r changes the stored point",
       "local p = PolyLine() p:add(Point(1, 2, 0, 0)) p:add(Point(3, 4, 0, 0)) p:set_r(1, 0.5) "
       "return p:item(1).r",
       "0.5"},
      {"PolyLine set_r outside", "local p = PolyLine() p:add(Point()) p:set_r(1, 0.5)", "error: PolyLine:set_r()"},
      {"PolyLine item outside", "local p = PolyLine() return p:item(0)", "error: PolyLine:item()"},
      {"PolyLine set makes an independent copy",
       "local p = PolyLine() p:add(Point()) local q = PolyLine() q:set(p) p:add(Point()) "
       "return q:size() .. ',' .. p:size()",
       "1,2"},
      {"PolyLine set to itself", "local p = PolyLine() p:add(Point()) p:add(Point()) p:set(p) return p:size()",
       "2"},
      {"PolyLine add copies the point",
       "local p = PolyLine() local a = Point(1, 1, 0, 0) p:add(a) a.x = 5 return p:item(0).x", "1"},
      {"Point constructor defaults", "local a = Point(1, 2) return a.x .. a.y .. a.z .. a.r", "1200"},
      {"set and set_xyzr agree",
       "local a, b = Point(), Point() a:set(1, 2, 3, 4) b:set_xyzr(1, 2, 3, 4) "
       "return tostring(a.x == b.x and a.y == b.y and a.z == b.z and a.r == b.r)",
       "true"},
      {"ratio of an impossible arc is an error", "return Point(0, 0, 0, 0):ratio(1, Point(10, 0, 0, 0))",
       "error: Point:ratio()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string got = Eval(host.L, c.chunk);
    // Only the start of the result is compared, so an error case matches on its "error:
    // Name:method()" prefix whatever follows it.
    EXPECT_EQ(got.substr(0, std::string(c.expected).size()), c.expected) << got;
    // Every case, including the failing ones, must leave the stack empty.
    EXPECT_EQ(lua_gettop(host.L), 0);
  }
}

TEST_F(Script, DaxItemReadsPastTheEndAsTheFirstValue) {
  LuaDax d;
  d.Data() = {10, 11, 12, 13, 14};
  EXPECT_EQ(d.item(2), 12);
  // Index 7 is past the five values, and item answers the first one, 10. A negative index throws
  // instead.
  EXPECT_EQ(d.item(7), 10);
  EXPECT_THROW(d.item(-1), lua_ex::index_error);
  d.daxRead("NO_SUCH_TABLE", 0);
  // The values set above are cleared by the failed read, not kept.
  EXPECT_TRUE(d.Data().empty());  // a failed read leaves no values
}

TEST_F(Script, ScriptErrorsArePrintedAsErrorLines) {
  // The % signs would be read as format directives if the message were passed through a
  // printf-style call.
  ASSERT_EQ(luaL_dostring(host.L, "function draw() error('bad %s %d value') end"), 0);
  lua_ex::call<void>(host.L, "draw");
  const std::wstring text = win::CommandLineText();
  // The message is printed as text: its % signs stay as they are.
  EXPECT_NE(text.find(L"\nError: "), std::wstring::npos) << win::WideToUtf8(text);
  EXPECT_NE(text.find(L"bad %s %d value"), std::wstring::npos) << win::WideToUtf8(text);
  std::size_t lines = 0;
  // Each search restarts one character past the last hit, so overlapping starts are not missed and
  // every "\nError: " is counted once.
  for (std::size_t at = text.find(L"\nError: "); at != std::wstring::npos; at = text.find(L"\nError: ", at + 1))
    ++lines;
  EXPECT_GE(lines, 3u);  // the error, the call stack header, at least one level
  EXPECT_EQ(lua_gettop(host.L), 0);
}

TEST_F(Script, DrawingObjectInAScript) {
  LuaDrawEx d = InWorld();
  lua_ex::PushObject(host.L, d);
  lua_setglobal(host.L, "draw");
  // Lua prints numbers with 14 significant digits, hence the shortened constants. '2PI' is not a
  // valid identifier, so it has to be read with brackets.
  EXPECT_EQ(Eval(host.L, "return draw.M_PI .. ',' .. draw['2PI']"), "3.1415926535898,6.2831853071796");
  // In the World frame the UCS z direction is (0, 0, 1), which concatenates to "001".
  EXPECT_EQ(Eval(host.L, "local z = draw.ucs_zdir return z.x .. z.y .. z.z"), "001");
  // The log is marked after InWorld, so Since sees only what the script draws from here on.
  primtest::EntityLog log;
  EXPECT_EQ(Eval(host.L, "return draw:put_line(Point(0, 0, 0, 0), Point(10, 0, 0, 0))"), "5100");
  EXPECT_EQ(log.Since().size(), 1u);
  // A method called with '.' instead of ':' is a script error, not a crash.
  EXPECT_EQ(Eval(host.L, "return draw.put_line(Point(), Point())").substr(0, 6), "error:");
  // radius writes the centre into the script's own point.
  EXPECT_EQ(Eval(host.L, "local c = Point(9, 9, 9, 0) local r = draw:radius(1, Point(0, 0, 0, 0), "
                         "Point(2, 0, 0, 0), c) return r .. ',' .. c.x .. ',' .. c.y"),
            "1,1,0");
}

TEST_F(Script, FunctionsThatEndTheHostOrStartProgramsRaiseAScriptError) {
  for (const char* f : {"os.exit", "os.execute", "io.popen", "debug.sethook"}) {
    // The error is the session's language, as code page 949 script text.
    for (bool english : {false, true}) {
      win::SetUserTextEnglish(english);
      // The caller sees the blocked call as an error result, and the expected text is searched for
      // anywhere inside it.
      const std::string r = Eval(host.L, std::string("return ") + f + "('true')");
      const std::string said = english ? std::string(f) + " is not available inside the host"
                                       : win::WideToCp949(win::Utf8ToWide(f) + L" 함수는 이 프로그램 안에서 쓸 수 없습니다");
      EXPECT_NE(r.find(said), std::string::npos) << r;
    }
  }
  // Puts the session back to Korean before the remaining check and before later tests.
  win::SetUserTextEnglish(false);
  // The rest of the libraries stay.
  EXPECT_EQ(Eval(host.L, "return os.time() > 0 and type(io.open) == 'function' and math.floor(2.5) == 2"), "true");
}

TEST_F(Script, ADrawPastItsEntityBudgetStopsAndMakesNoMore) {
  ScriptBudget budget;
  budget.entitiesPerDraw = 50;
  SetScriptBudget(budget);
  win::SetUserTextEnglish(false);
  // Each put_line is wrapped in pcall, so an ordinary error would be swallowed and the loop would
  // go on. The draw can only end through the run guard stopping the script.
  ASSERT_EQ(luaL_dostring(host.L,
                          "function draw(d) for i = 1, 1e9 do pcall(d.put_line, d, Point(i, 0, 0, 0), "
                          "Point(i, 1, 0, 0)) end end"),
            0);
  LuaDrawEx d = InWorld();
  primtest::EntityLog log;
  {
    lua_ex::script_run run(host.L);
    DrawEntityBudget entities;
    lua_ex::call<void>(host.L, "draw", d);
    EXPECT_TRUE(run.Stopped());
    // The reason comes back as code page 949 text and must contain the Korean phrase naming the
    // limit of 50.
    EXPECT_NE(win::Cp949ToWide(run.Reason()).find(L"객체를 50개 넘게"), std::wstring::npos);
  }
  // Exactly the budgeted 50 lines exist; no entity is made by the call that crossed the limit.
  EXPECT_EQ(log.Since().size(), 50u);
  // Restores the unlimited budget so that later tests are not capped.
  SetScriptBudget(ScriptBudget());
}

// Setting up a state under every memory budget from nothing up to what the
// whole set-up needs: each state is either complete or closed with one
// message that says which step failed and why. Lua's allocations are the
// same on every run, so the failures fall on the same steps every time.
class ScriptStart : public primtest::DrawingTest {
 protected:
  // Resets the budget and language even when an ASSERT ends the test early, then runs the drawing
  // teardown.
  void TearDown() override {
    SetScriptBudget(ScriptBudget());
    win::SetUserTextEnglish(false);
    primtest::DrawingTest::TearDown();
  }
};

TEST_F(ScriptStart, EveryMemoryBudgetGivesACompleteStateOrOneMessage) {
  std::size_t full = 0;
  {
    // whole is scoped so it is closed before the loop; its memory use is the size a complete
    // set-up needs.
    CPdvScript whole;
    ASSERT_NE(whole.L, nullptr);
    full = lua_ex::MemoryInUse(whole.L);
  }
  ASSERT_GT(full, 0u);
  for (bool english : {false, true}) {
    SCOPED_TRACE(english ? "English" : "Korean");
    win::SetUserTextEnglish(english);
    // Each expected message starts with a newline and carries "not enough memory" as its argument.
    // The whole command line must equal one of them exactly.
    const std::wstring libraries =
        L"\n" + win::TextIn(english, win::UserText::kScriptLibrariesFailed, {L"not enough memory"});
    const std::wstring api = L"\n" + win::TextIn(english, win::UserText::kScriptApiFailed, {L"not enough memory"});
    int librariesFailed = 0, apiFailed = 0, complete = 0;
    // The limits run 1, 62, 123 and so on, up to 4096 bytes past full, so the last ones leave room
    // for a complete state.
    for (std::size_t limit = 1; limit <= full + 4096; limit += 61) {
      SCOPED_TRACE(limit);
      ScriptBudget budget;
      budget.memoryBytes = limit;
      SetScriptBudget(budget);
      // Clearing first means said holds only what this one start printed.
      win::CommandLineClear();
      CPdvScript host;
      const std::wstring said = win::CommandLineText();
      // A null state means the start failed and was closed. Its only output must be one of the two
      // step messages.
      if (!host.L) {
        if (said == libraries) {
          ++librariesFailed;
        } else if (said == api) {
          ++apiFailed;
        } else {
          ADD_FAILURE() << "said: " << win::WideToUtf8(said);
        }
        continue;
      }
      ++complete;
      // A state that finished starting prints nothing.
      EXPECT_EQ(said, L"");
      lua_ex::SetMemoryLimit(host.L, 0);  // room to look
      for (const char* g : {"PdvDax", "Point", "Values", "PolyLine", "PdvDraw", "PdvVal"})
        EXPECT_EQ(Eval(host.L, std::string("return type(") + g + ")"), "table") << g;
      EXPECT_EQ(Eval(host.L, "return type(_ALERT) .. type(string.format) .. type(os.time)"),
                "functionfunctionfunction");
      // Even a state built under a budget keeps os.exit blocked.
      EXPECT_NE(Eval(host.L, "return os.exit()").find("os.exit"), std::string::npos);
      EXPECT_EQ(lua_gettop(host.L), 0);
    }
    // Every kind of outcome must occur at least once in each language.
    EXPECT_GT(librariesFailed, 0);
    EXPECT_GT(apiFailed, 0);
    EXPECT_GT(complete, 0);
  }
}

class ScriptLoadTest : public Script {
 protected:
  void SetUp() override {
    Script::SetUp();
    // Scripts are written to SPEC, and the folders are resolved from a module path inside 2010.
    std::filesystem::create_directories(root_ / "drive_c" / "Pardovane" / "SPEC");
    std::filesystem::create_directories(root_ / "drive_c" / "Pardovane" / "2010");
    ResolveFoldersFrom(L"C:\\Pardovane\\2010\\QixWyn.arx");
  }
  void Write(const char* name, const char* text) {
    std::ofstream(root_ / "drive_c" / "Pardovane" / "SPEC" / name) << text;
  }
  qwtest::MachineRoot machine_;
  // root_ is declared after machine_, so machine_ is already built when Path() is called.
  const std::filesystem::path root_ = machine_.Path();
};

TEST_F(ScriptLoadTest, LoadsRunsAndReports) {
  // The chunk returns three values, which ScriptLoad must not leave on the stack.
  Write("EXTRA.LUA", "function extra() return 42 end return 1, 2, 3");
  Write("BROKEN.LUA", "function (");
  Write("FAILS.LUA", "error('failing %d')");
  LuaDrawEx d(host.L);
  // The bare name finds EXTRA.LUA in the SPEC folder.
  d.ScriptLoad("EXTRA");
  EXPECT_EQ(lua_gettop(host.L), 0);  // the chunk's results do not stay behind
  EXPECT_EQ(Eval(host.L, "return extra()"), "42");
  EXPECT_EQ(win::CommandLineText(), L"");

  d.ScriptLoad("MISSING");  // nothing printed for a missing file
  EXPECT_EQ(win::CommandLineText(), L"");

  // A syntax error and a runtime error are both reported with the "script load error" line.
  d.ScriptLoad("BROKEN");
  d.ScriptLoad("FAILS");
  const std::wstring text = win::CommandLineText();
  EXPECT_NE(text.find(L"\nscript load error: "), std::wstring::npos);
  EXPECT_NE(text.find(L"failing %d"), std::wstring::npos);
  EXPECT_EQ(lua_gettop(host.L), 0);

  // With no state, the load fails at once with a fixed message naming DrawEx:load().
  LuaDrawEx stateless(nullptr);
  win::CommandLineClear();
  stateless.ScriptLoad("EXTRA");
  EXPECT_EQ(win::CommandLineText(), L"\nscript load error: DrawEx:load()");
}

TEST_F(ScriptLoadTest, DaxReadFillsTheRowOrLeavesNothing) {
  std::filesystem::create_directories(root_ / "drive_c" / "Pardovane" / "DATA");
  daxtest::MachineRoot::Write(root_ / "drive_c" / "Pardovane" / "DATA" / "SIZES.DAX", daxtest::Table(0, 3, 4));
  struct Case {
    const char* chunk;
    const char* result;
    const wchar_t* printed;
  };
  const Case cases[] = {
      // Past the end, item reads the row's first value.
      {"local x = PdvDax() x:daxRead('SIZES', 2) return x:item(3) .. ',' .. x:item(0) .. ',' .. x:item(9)",
       "203,200,200", L""},
      {"local x = PdvDax() x:daxRead('SIZES', 2) x:daxRead('SIZES', 3) return x:item(0)", "error: PdvDax:item()",
       L""},
      {"local x = PdvDax() x:daxRead('SIZES', 1) x:daxRead('GONE', 0) return x:item(0)", "error: PdvDax:item()",
       L"C:\\Pardovane\\2010\\..\\DATA\\GONE.DAX Not Found!!\n"},
      {"local x = PdvDax() x:daxRead(nil, 0) return x:item(0)", "error: PdvDax:item()", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    win::CommandLineClear();
    const std::string got = Eval(host.L, c.chunk);
    EXPECT_EQ(got.substr(0, std::string(c.result).size()), c.result) << got;
    // Each case must print exactly its expected text, or nothing at all.
    EXPECT_EQ(win::CommandLineText(), c.printed);
    EXPECT_EQ(lua_gettop(host.L), 0);
  }
}

}  // namespace
