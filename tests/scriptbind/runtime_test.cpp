// Runtime: 64-bit metatables, error printing, value conversions, table
// handles.

#include <climits>
#include <cstdint>
#include <cstring>

#include "bound_fixture.h"

namespace sbtest {
namespace {

using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

// Pushes a 64-bit value with the metatable named by the global.
void PushInt64(lua_State* L, std::uint64_t v, const char* meta) {
  // The userdata block is exactly eight bytes holding the raw bits. lua_getglobal reads the
  // metatable from a global of the given name, so __s64 and __u64 must exist before this runs.
  // lua_setmetatable pops that table again, leaving only the userdata.
  void* block = lua_newuserdata(L, sizeof v);
  std::memcpy(block, &v, sizeof v);
  lua_getglobal(L, meta);
  lua_setmetatable(L, -2);
}

class RuntimeTest : public ScriptTest {};

TEST_F(RuntimeTest, Int64TablesFormatAndCompare) {
  // The same all-ones bits go under both metatables. Signed they read as -1 and compare below 1;
  // unsigned they read as 18446744073709551615 and compare above 1. This shows that the metatable
  // alone picks the meaning. u_one_b is a separate userdata with equal bits, so "==" has to
  // compare contents, not identity.
  PushInt64(L, ~0ull, "__s64");
  lua_setglobal(L, "s_ones");
  PushInt64(L, ~0ull, "__u64");
  lua_setglobal(L, "u_ones");
  PushInt64(L, 1, "__s64");
  lua_setglobal(L, "s_one");
  PushInt64(L, 1, "__u64");
  lua_setglobal(L, "u_one");
  PushInt64(L, 1, "__u64");
  lua_setglobal(L, "u_one_b");

  struct Case {
    const char* expr;
    const char* text;
  } cases[] = {
      {"s_ones", "-1"},
      {"u_ones", "18446744073709551615"},
      {"s_ones < s_one", "true"},
      {"u_ones > u_one", "true"},
      {"u_one == u_one_b", "true"},
      {"u_one == u_ones", "false"},
      {"u_one <= u_one_b", "true"},
      {"s_one <= s_ones", "false"},
      {"__s64.__name", "__s64"},
      {"__u64.__name", "__u64"},
  };
  // The expression is streamed with each check, so a mismatch names its case.
  for (const Case& c : cases) EXPECT_EQ(EvalText(c.expr), c.text) << c.expr;
}

TEST_F(RuntimeTest, Int64FunctionsRejectOtherOperands) {
  // Called directly with values that have no 8-byte block.
  for (const char* code : {"__s64.__eq(1, 2)", "__u64.__lt('a', {})", "__s64.__tostring(newproxy())",
                           "__u64.__le(io.stdout, nil)"}) {
    // The alerts are cleared on each pass, so g_alerts[0] belongs to the current expression.
    g_alerts.clear();
    // The operands are a number, a string and a table, a proxy userdata, and a file handle. None
    // of them carries the eight-byte block, so each call must fail the run.
    EXPECT_FALSE(Run(std::string("local x = ") + code)) << code;
    ASSERT_FALSE(g_alerts.empty());
    EXPECT_NE(g_alerts[0].find("operand is not a 64-bit integer"), std::string::npos) << g_alerts[0];
  }
}

TEST_F(RuntimeTest, ErrorReportListsTheCallStack) {
  // The chunk name "@parts.lua" makes error positions read "parts.lua:N", and the frames show it
  // as their source.
  ASSERT_TRUE(Run("function inner()\n"
                  "  error('boom')\n"
                  "end\n"
                  "function outer()\n"
                  "  inner()\n"
                  "end\n",
                  "@parts.lua"));
  g_alerts.clear();
  // lua_ex::call reports the error as alerts instead of raising it. The message comes first, then
  // the stack header, then one line per frame from the innermost outward. The first frame is
  // marked "->", and each line gives the current line plus the source and the line where the
  // function was defined. C frames show line -1.
  lua_ex::call<void>(L, "outer");
  const std::vector<std::string> expected = {
      "parts.lua:2: boom",
      "\t<call stack>",
      "->\tunknown : line -1 [=[C] : line -1]",
      "\terror() : line -1 [=[C] : line -1]",
      "\tinner() : line 2 [@parts.lua : line 1]",
      "\tunknown : line 5 [@parts.lua : line 4]",
  };
  EXPECT_EQ(g_alerts, expected);
}

TEST_F(RuntimeTest, EmitErrorGoesToStdoutUntilAlertIsAFunction) {
  // With _ALERT nil, or set to a non-function like 5, EmitError prints the formatted text and a
  // newline to stdout.
  Run("_ALERT = nil");
  CaptureStdout();
  lua_ex::EmitError(L, "plain %d", 1);
  EXPECT_EQ(GetCapturedStdout(), "plain 1\n");

  Run("_ALERT = 5");
  CaptureStdout();
  lua_ex::EmitError(L, "%s", "number alert");
  EXPECT_EQ(GetCapturedStdout(), "number alert\n");

  Run("got = {} function _ALERT(s) got[#got + 1] = s end");
  // The height is recorded to prove that EmitError pops the _ALERT function and its argument after
  // calling it.
  const int top = lua_gettop(L);
  lua_ex::EmitError(L, "to %s", "script");
  EXPECT_EQ(lua_gettop(L), top);
  EXPECT_EQ(EvalText("got[1]"), "to script");
  EXPECT_EQ(EvalText("#got"), "1");
}

TEST_F(RuntimeTest, FailingAlertFallsBackToStdout) {
  // An _ALERT that raises is swallowed. The text goes to stdout instead, and the stack is left as
  // it was.
  Run("function _ALERT(s) error('alert broken') end");
  const int top = lua_gettop(L);
  CaptureStdout();
  lua_ex::EmitError(L, "%s", "still shown");
  EXPECT_EQ(GetCapturedStdout(), "still shown\n");
  EXPECT_EQ(lua_gettop(L), top);

  // The same during a script error: every line reaches stdout instead.
  Run("function f() error('x') end");
  CaptureStdout();
  // During a script error each report line falls back to stdout on its own. "test:1" is the chunk
  // name that Run gives the script.
  lua_ex::call<void>(L, "f");
  const std::string out = GetCapturedStdout();
  EXPECT_NE(out.find("test:1: x\n\t<call stack>\n->\t"), std::string::npos) << out;
  EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(RuntimeTest, LongErrorTextIsCut) {
  const std::string big(6000, 'a');
  // Only 4095 of the 6000 characters reach the alert, and nothing beyond one alert is produced.
  lua_ex::EmitError(L, "%s", big.c_str());
  ASSERT_EQ(g_alerts.size(), 1u);
  EXPECT_EQ(g_alerts[0], std::string(4095, 'a'));
}

TEST_F(RuntimeTest, NonTextErrorValueIsPrintedAsNull) {
  // A table as the error value has no text, so the message line reads "(null)".
  Run("function f() error({}) end");
  g_alerts.clear();
  lua_ex::call<void>(L, "f");
  ASSERT_FALSE(g_alerts.empty());
  EXPECT_EQ(g_alerts[0], "(null)");
}

TEST_F(RuntimeTest, AlertWithNumberPassesItsText) {
  // A number passed to _ALERT arrives as its text form, "12".
  Run("_ALERT(12)");
  ASSERT_EQ(g_alerts.size(), 1u);
  EXPECT_EQ(g_alerts[0], "12");
}

// Doubles are cut toward zero (2.9 gives 2, -2.9 gives -2), and numeric strings are converted
// ('7.9' gives 7). Non-numbers and NaN give 0. Out-of-range values and infinities clamp to INT_MIN
// or INT_MAX.
TEST_F(RuntimeTest, IntConversion) {
  struct Case {
    const char* expr;
    int value;
  } cases[] = {
      {"2.9", 2},        {"-2.9", -2},      {"'7.9'", 7},         {"nil", 0},
      {"'abc'", 0},      {"{}", 0},         {"0/0", 0},           {"1e20", INT_MAX},
      {"-1e20", INT_MIN}, {"1/0", INT_MAX}, {"-1/0", INT_MIN},    {"2147483647", INT_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval<int>(c.expr), c.value) << c.expr;
  // SaturatingCast clamps at other widths too: 1e30 becomes INT64_MAX, and a negative double
  // becomes 0 for unsigned.
  EXPECT_EQ(lua_ex::detail::SaturatingCast<std::int64_t>(1e30), INT64_MAX);
  EXPECT_EQ(lua_ex::detail::SaturatingCast<unsigned>(-5.0), 0u);
}

TEST_F(RuntimeTest, BoolAndTextConversion) {
  // Only true, nonzero numbers and the string '1' read as true. The strings '0' and 'abc', tables,
  // functions and nil all read as false.
  struct BoolCase {
    const char* expr;
    bool value;
  } bools[] = {{"nil", false}, {"0", false},  {"{}", false},   {"'1'", true},  {"'0'", false},
               {"true", true}, {"false", false}, {"2", true}, {"'abc'", false}, {"print", false}};
  for (const BoolCase& c : bools) EXPECT_EQ(Eval<bool>(c.expr), c.value) << c.expr;

  const int top = lua_gettop(L);
  lua_pushnumber(L, 12);
  // Reading a number as text replaces the stack slot with its string form, which the next check
  // confirms.
  EXPECT_STREQ(lua_ex::ReadValue<const char*>(L, -1), "12");
  EXPECT_EQ(lua_type(L, -1), LUA_TSTRING);  // converted in place
  lua_pushnil(L);
  EXPECT_EQ(lua_ex::ReadValue<const char*>(L, -1), nullptr);
  lua_newtable(L);
  // The table pops as nullptr, and the untyped PopValue drops the nil. The last pop returns "12"
  // and brings the stack back to top.
  EXPECT_EQ(lua_ex::PopValue<const char*>(L), nullptr);
  lua_ex::PopValue(L);
  EXPECT_STREQ(lua_ex::PopValue<const char*>(L), "12");
  EXPECT_EQ(lua_gettop(L), top);
}

// ---------------------------------------------------------------------------
// Table handles

class TableHandleTest : public ScriptTest {};

TEST_F(TableHandleTest, FindsItsTableAfterOtherValuesWereRemoved) {
  lua_pushnumber(L, 1);
  lua_pushnumber(L, 2);
  lua_newtable(L);
  {
    // The handle remembers its table by stack slot. After the two numbers below it are removed,
    // the table moves to index 1 and the handle still finds it there.
    lua_ex::table_handle h(L, 3);
    lua_ex::table_handle copy = h;
    lua_remove(L, 1);
    lua_remove(L, 1);
    ASSERT_EQ(lua_gettop(L), 1);
    h.SetField("a", 5);
    EXPECT_EQ(h.Index(), 1);
    {
      // Destroying one copy leaves the shared slot in place; the table is removed only once h and
      // copy are gone too, as the final height of 0 shows.
      lua_ex::table_handle third = copy;  // copies share one slot
    }
    EXPECT_EQ(lua_gettop(L), 1);
  }
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(TableHandleTest, LostTableInvalidatesForGood) {
  lua_newtable(L);
  lua_ex::table_handle h(L, -1);
  // The table is popped without the handle's knowledge. The next use through the handle sees that
  // it is gone and marks the handle invalid for good.
  lua_pop(L, 1);  // other code removed it
  h.SetField("a", 1);
  EXPECT_FALSE(h.IsValid());
  lua_newtable(L);  // a new table in the old place is not adopted
  EXPECT_FALSE(h.IsValid());
  // The new table pushed in the old place is left for the test to pop.
  EXPECT_EQ(h.GetField("a"), nullptr);
  EXPECT_EQ(lua_gettop(L), 1);
  lua_pop(L, 1);
}

TEST_F(TableHandleTest, NonTableValuesGiveInvalidHandlesAndLeaveNothing) {
  for (const char* expr : {"nil", "5", "'text'", "print"}) {
    Run(std::string("V = ") + expr);
    {
      // For a non-table global, the handle comes back invalid and nothing is pushed. SetField and
      // GetField then do nothing and give nullptr.
      lua_ex::table_handle h = lua_ex::GetGlobalTable(L, "V");
      EXPECT_FALSE(h.IsValid()) << expr;
      EXPECT_EQ(lua_gettop(L), 0) << expr;
      h.SetField("a", 1.5);  // must neither raise nor push
      EXPECT_EQ(h.GetField("a"), nullptr);
    }
    EXPECT_EQ(lua_gettop(L), 0) << expr;
  }
}

TEST_F(TableHandleTest, FieldsRoundTripThroughMetamethods) {
  Run("seen = {} T = setmetatable({}, {__newindex = function(t, k, v) seen[k] = v rawset(t, k, v) end})");
  {
    lua_ex::table_handle t = lua_ex::GetGlobalTable(L, "T");
    ASSERT_TRUE(t.IsValid());
    // SetField assigns through __newindex rather than raw, so "seen" records each key. A null text
    // stores nil, so T.gone stays nil.
    t.SetField("i", 3);
    t.SetField("d", 2.5);
    t.SetField("s", "abc");
    t.SetField("gone", static_cast<const char*>(nullptr));
    EXPECT_STREQ(t.GetField("s"), "abc");
    // GetField returns text, so the stored number 3 reads as "3".
    EXPECT_STREQ(t.GetField("i"), "3");
    EXPECT_EQ(t.GetField("missing"), nullptr);
    EXPECT_EQ(lua_gettop(L), 1);
  }
  EXPECT_EQ(lua_gettop(L), 0);
  EXPECT_EQ(EvalText("seen.d"), "2.5");
  EXPECT_EQ(EvalText("seen.s"), "abc");
  EXPECT_EQ(EvalText("T.gone"), "nil");
}

// Several fields go in one run, in order; a metamethod that raises is
// reported, what came before it stays, what comes after is left alone.
TEST_F(TableHandleTest, SeveralFieldsInOneRunStopAtARaisingMetamethod) {
  Run("T = setmetatable({}, {__newindex = function(t, k, v) if k == 'bad' then error('no ' .. k) end "
      "rawset(t, k, v) end})");
  {
    lua_ex::table_handle t = lua_ex::GetGlobalTable(L, "T");
    g_alerts.clear();
    t.SetFields({{"i", 3}, {"d", 2.5}, {"s", "abc"}});
    EXPECT_TRUE(g_alerts.empty());
    // Only the raising key makes an alert, and the handle's table stays the one value on the
    // stack.
    t.SetFields({{"before", 1}, {"bad", 2}, {"after", 3}});
    ASSERT_FALSE(g_alerts.empty());
    EXPECT_NE(g_alerts[0].find("no bad"), std::string::npos) << g_alerts[0];
    EXPECT_EQ(lua_gettop(L), 1);
  }
  EXPECT_EQ(lua_gettop(L), 0);
  EXPECT_EQ(EvalText("T.i .. ' ' .. T.d .. ' ' .. T.s"), "3 2.5 abc");
  EXPECT_EQ(EvalText("T.before"), "1");
  EXPECT_EQ(EvalText("T.after"), "nil");
}

TEST_F(TableHandleTest, NewTableHandleMakesAnEmptyTable) {
  {
    // This constructor creates an empty table on the stack, owned by the handle and removed along
    // with it.
    lua_ex::table_handle t(L);
    EXPECT_TRUE(t.IsValid());
    t.SetField("NAME", "part");
    EXPECT_STREQ(t.GetField("NAME"), "part");
    EXPECT_EQ(lua_gettop(L), 1);
  }
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(TableHandleTest, ErroringMetamethodsAreReportedNotRaised) {
  Run("PdvVal = setmetatable({}, {__newindex = function() error('read only') end,"
      " __index = function() error('no reads') end})");
  g_alerts.clear();
  {
    lua_ex::table_handle t = lua_ex::GetGlobalTable(L, "PdvVal");
    // The raising setter and getter are each reported as their own alert, in call order. GetField
    // gives nullptr.
    t.SetField("bolt", 1);
    EXPECT_EQ(t.GetField("bolt"), nullptr);
    EXPECT_EQ(lua_gettop(L), 1);
  }
  ASSERT_EQ(g_alerts.size(), 2u);
  EXPECT_NE(g_alerts[0].find("read only"), std::string::npos);
  EXPECT_NE(g_alerts[1].find("no reads"), std::string::npos);
  EXPECT_EQ(lua_gettop(L), 0);
}

}  // namespace
}  // namespace sbtest
