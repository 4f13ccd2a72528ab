// Typed calls of script functions, and what a wrong script or a full
// memory can do to them.

#include <cstdlib>
#include <optional>
#include <utility>

#include "bound_fixture.h"

namespace sbtest {
namespace {

using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

// The `%s` in this text is replaced with the global's name by `NotAFunction`.
const std::string kNotAFunction = "lua_tinker::call() attempt to call global `%s' (not a function)";

// Only the first `%s` is replaced: for example, "undefined_fn" gives "...global `undefined_fn'
// (not a function)".
std::string NotAFunction(const std::string& name) {
  std::string s = kNotAFunction;
  return s.replace(s.find("%s"), 2, name);
}

class CallTest : public ScriptTest {
 protected:
  // Passes `index` and a `Frame` by value. A null result becomes `nullopt`, so "no text" is kept
  // apart from an empty string.
  std::optional<std::string> TextOf(const char* function, int index = 0) {
    Frame frame;
    const char* text = lua_ex::call<const char*, int, Frame>(L, function, index, frame);
    if (!text) return std::nullopt;
    return std::string(text);
  }
};

TEST_F(CallTest, DrawCallGetsCopiesOfTheObjects) {
  ASSERT_TRUE(Run("function draw(view, fr, bag)\n"
                  "  kept = fr\n"
                  "  seen = view .. ':' .. fr.scale .. ':' .. bag:item(0) .. ':' .. bag:size()\n"
                  "  fr.scale = 50 fr.origin.x = 9 bag:add(3)\n"
                  "end\n"));
  Frame frame;
  frame.scale = 3;
  Bag bag;
  bag.add(1.5);
  const int top = lua_gettop(L);
  // Explicit template arguments fix how each object is passed, here by value as a `Frame` and a
  // `Bag`.
  lua_ex::call<void, int, Frame, Bag>(L, "draw", 2, frame, bag);
  EXPECT_EQ(lua_gettop(L), top);
  // The expected text is the view 2, the scale 3, `item(0)` of 1.5 and the size 1.
  EXPECT_EQ(EvalText("seen"), "2:3:1.5:1");
  // The script worked on copies.
  EXPECT_EQ(frame.scale, 3);
  EXPECT_EQ(frame.origin.x, 0);
  EXPECT_EQ(bag.size(), 1);
  // The kept copy stays usable after the call.
  EXPECT_EQ(EvalText("kept.scale"), "50");
  // The script set `kept.origin.x` to 9, and half of 9 is 4.5.
  EXPECT_EQ(EvalText("kept:half(kept.origin.x)"), "4.5");
}

TEST_F(CallTest, TextResults) {
  ASSERT_TRUE(Run("function num() return 12 end\n"
                  "function str(i, fr) return 'view' .. i .. '/' .. fr.scale end\n"
                  "function none() end\n"
                  "function tab() return {} end\n"
                  "function nilr() return nil end\n"
                  "function bad() error('no text') end\n"
                  "stringglobal = 'plain'\n"));
  struct Case {
    const char* function;
    std::optional<std::string> text;
    std::vector<std::string> alerts;  // first lines only
  } cases[] = {
      {"num", "12", {}},
      {"str", "view0/2", {}},
      {"none", std::nullopt, {}},
      {"tab", std::nullopt, {}},
      {"nilr", std::nullopt, {}},
      {"bad", std::nullopt, {"test:6: no text", "\t<call stack>"}},
      {"undefined_fn", std::nullopt, {NotAFunction("undefined_fn")}},
      // A global that holds text instead of a function answers that text.
      {"stringglobal", "plain", {NotAFunction("stringglobal")}},
  };
  for (const Case& c : cases) {
    g_alerts.clear();
    const int top = lua_gettop(L);
    EXPECT_EQ(TextOf(c.function), c.text) << c.function;
    EXPECT_EQ(lua_gettop(L), top) << c.function;
    // Only as many leading alerts as the case lists are compared. For "bad" that is the message
    // and the stack header, not the stack lines after them. Fewer alerts than expected leaves a
    // shorter vector, and the comparison fails.
    std::vector<std::string> first(g_alerts.begin(), g_alerts.begin() + std::min(g_alerts.size(), c.alerts.size()));
    EXPECT_EQ(first, c.alerts) << c.function;
  }
}

TEST_F(CallTest, TextResultOutlivesTheStackValue) {
  ASSERT_TRUE(Run("function name() return string.rep('ab', 40) end"));
  const char* text = lua_ex::call<const char*>(L, "name");
  ASSERT_NE(text, nullptr);
  // A full collection frees the Lua string if nothing else holds it, so the returned pointer must
  // not point into it.
  lua_gc(L, LUA_GCCOLLECT, 0);
  std::string expected;
  for (int i = 0; i < 40; ++i) expected += "ab";
  EXPECT_EQ(std::string(text), expected);
}

TEST_F(CallTest, NumberAndBoolResults) {
  ASSERT_TRUE(Run("function n(a, b) return a * b end function flag() return 'x' end"
                  " function echo(s, b) return s .. tostring(b) end"));
  EXPECT_STREQ(lua_ex::call<const char*>(L, "echo", "abc", true), "abctrue");
  EXPECT_EQ(lua_ex::call<double>(L, "n", 1.5, 3), 4.5);
  // 2.5 × 3 = 7.5 is read as an int and comes back as 7.
  EXPECT_EQ(lua_ex::call<int>(L, "n", 2.5, 3), 7);
  // Calling a missing global gives the default value, 0.
  EXPECT_EQ(lua_ex::call<int>(L, "missing"), 0);
  // A string result read as bool is expected to be false.
  EXPECT_FALSE(lua_ex::call<bool>(L, "flag"));
  EXPECT_EQ(lua_gettop(L), 0);
}

// Expands the index pack into the arguments 1.0 to 80.0; their sum is 3240.
template <std::size_t... I>
double CallSum(lua_State* L, std::index_sequence<I...>) {
  return lua_ex::call<double>(L, "sum", static_cast<double>(I + 1)...);
}

TEST_F(CallTest, ManyArgumentsFitOnTheStack) {
  ASSERT_TRUE(Run("function sum(...) local s = 0 for i = 1, select('#', ...) do s = s + select(i, ...) end"
                  " return s end"));
  // Eighty arguments are more than the 20 slots (`LUA_MINSTACK`) that Lua guarantees without
  // `lua_checkstack`.
  EXPECT_EQ(CallSum(L, std::make_index_sequence<80>()), 80 * 81 / 2);
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(CallTest, ValueTableHandleSurvivesCallsAndGoesAfterwards) {
  ASSERT_TRUE(Run("PdvVal = {} function draw() got = PdvVal.bolt .. PdvVal.code end"));
  {
    lua_ex::table_handle val = lua_ex::GetGlobalTable(L, "PdvVal");
    val.SetField("bolt", 8);
    val.SetField("code", "M8");
    lua_ex::call<void>(L, "draw");
    // While the handle lives it holds one slot on the stack, which is released when it goes out of
    // scope.
    EXPECT_EQ(lua_gettop(L), 1);
    EXPECT_TRUE(val.IsValid());
  }
  EXPECT_EQ(lua_gettop(L), 0);
  EXPECT_EQ(EvalText("got"), "8M8");
}

TEST_F(CallTest, StrictGlobalsDoNotReachThePanicHandler) {
  // Any read or write of an undeclared global now raises an error. The layer's global lookups must
  // catch it instead of letting it reach the panic handler.
  ASSERT_TRUE(Run("setmetatable(_G, {__index = function(t, k) error('undeclared ' .. k, 2) end,"
                  " __newindex = function(t, k) error('no new global ' .. k, 2) end})"));
  g_alerts.clear();
  EXPECT_EQ(lua_ex::call<const char*>(L, "nothere"), nullptr);
  ASSERT_FALSE(g_alerts.empty());
  EXPECT_NE(g_alerts[0].find("undeclared nothere"), std::string::npos) << g_alerts[0];
  {
    lua_ex::table_handle t = lua_ex::GetGlobalTable(L, "PdvVal");
    // A global lookup that raised an error gives an invalid handle, not a crash.
    EXPECT_FALSE(t.IsValid());
  }
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(CallTest, FailingAlertDuringAScriptErrorIsContained) {
  // The failing `_ALERT` forces the report to fall back to stdout.
  ASSERT_TRUE(Run("function _ALERT(s) error('alert fails too') end function f() error('first') end"));
  CaptureStdout();
  EXPECT_EQ(lua_ex::call<const char*>(L, "f"), nullptr);
  const std::string out = GetCapturedStdout();
  // Calling `rfind` at position 0 checks that the output starts with the message.
  EXPECT_EQ(out.rfind("test:1: first\n", 0), 0u) << out;
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(CallTest, DeepRecursionIsAnOrdinaryScriptError) {
  ASSERT_TRUE(Run("function f(n) return 1 + f(n + 1) end\n"
                  // Recursion through metamethods nests native calls: the
                  // error handler then runs at the interpreter's C-call limit.
                  "function g() local t = setmetatable({}, {__index = function(t, k) return t[k] end})"
                  " return t.x end\n"));
  // `f` overflows the Lua stack. `g` nests native calls through `__index` until the C-call limit
  // is reached.
  for (const char* function : {"f", "g"}) {
    g_alerts.clear();
    EXPECT_EQ(lua_ex::call<const char*>(L, function, 1), nullptr) << function;
    ASSERT_FALSE(g_alerts.empty()) << function;
    EXPECT_NE(g_alerts[0].find("stack overflow"), std::string::npos) << g_alerts[0];
    EXPECT_EQ(lua_gettop(L), 0) << function;
  }
  EXPECT_STREQ(lua_ex::call<const char*>(L, "tostring", 5), "5");  // still usable
}

// ---------------------------------------------------------------------------
// Out of memory: an allocator with a budget.

struct Budget {
  // `used` is the number of bytes currently allocated; `limit` starts at the largest `size_t`,
  // which means no limit.
  std::size_t used = 0;
  std::size_t limit = static_cast<std::size_t>(-1);
};

// Frees subtract `osize`. Growth past the limit returns null, which Lua turns into a memory error.
// Shrinking is never refused. For example, with `used` 1000 and `limit` 1064, growing a block from
// 32 to 128 bytes would reach 1096, so it gets null.
void* BudgetAlloc(void* ud, void* ptr, std::size_t osize, std::size_t nsize) {
  auto* b = static_cast<Budget*>(ud);
  if (nsize == 0) {
    std::free(ptr);
    b->used -= osize;
    return nullptr;
  }
  if (nsize > osize && b->used + (nsize - osize) > b->limit) return nullptr;
  void* p = std::realloc(ptr, nsize);
  // The count changes only on success; a failed `realloc` leaves both the count and the old block
  // as they were.
  if (p) b->used = b->used - osize + nsize;
  return p;
}

// Reaching this means an error escaped every protected call. The test fails and the process aborts
// instead of going on with a state Lua has given up on.
int Panic(lua_State* L) {
  ADD_FAILURE() << "panic: " << (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
  std::abort();
}

class OutOfMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    L = lua_newstate(&BudgetAlloc, &budget);
    lua_atpanic(L, &Panic);
    luaL_openlibs(L);
    lua_ex::InitRuntime(L);
    RegisterAll(L);
    g_alerts.clear();
  }
  void TearDown() override {
    // The limit is lifted so that finalizers run by `lua_close` are not refused memory.
    budget.limit = static_cast<std::size_t>(-1);
    lua_close(L);
  }
  Budget budget;
  lua_State* L = nullptr;
};

TEST_F(OutOfMemoryTest, ErrorMessageIsNeverAResult) {
  ASSERT_EQ(luaL_dostring(L, "function grow() local t = {} for i = 1, 1e7 do t[i] = tostring(i) end return 'done' end"),
            0);
  // 64 KiB of headroom is far less than ten million strings need, so `grow` fails partway.
  budget.limit = budget.used + 64 * 1024;
  CaptureStdout();
  const char* text = lua_ex::call<const char*>(L, "grow");
  const std::string out = GetCapturedStdout();
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(lua_gettop(L), 0);
  // Reported through _ALERT or, when even that has no memory, stdout.
  const bool reported = out.find("not enough memory") != std::string::npos ||
                        (!g_alerts.empty() && g_alerts[0].find("not enough memory") != std::string::npos);
  EXPECT_TRUE(reported) << out;
}

TEST_F(OutOfMemoryTest, NoMemoryAtAllReachesNoPanic) {
  ASSERT_EQ(luaL_dostring(L, "function f(a, b) return 'x' end T = {}"), 0);
  lua_gc(L, LUA_GCCOLLECT, 0);
  // The collector is stopped so it cannot free garbage to make room. With `limit` equal to `used`,
  // every growth fails.
  lua_gc(L, LUA_GCSTOP, 0);
  budget.limit = budget.used;  // not one more byte
  CaptureStdout();
  Frame frame;
  // The extra parentheses keep the template commas from splitting the macro's arguments.
  EXPECT_EQ((lua_ex::call<const char*, int, Frame>(L, "f", 1, frame)), nullptr);
  {
    lua_ex::table_handle t = lua_ex::GetGlobalTable(L, "T");
    // A store that needs memory must fail quietly, with no panic and no stack left behind.
    t.SetField("a_new_key_needing_memory", "some new text value");
    lua_ex::table_handle fresh(L);
    EXPECT_FALSE(fresh.IsValid());
  }
  // With no memory, `EmitError` is expected to reach stdout.
  lua_ex::EmitError(L, "%s", "still here");
  const std::string out = GetCapturedStdout();
  EXPECT_NE(out.find("still here"), std::string::npos);
  EXPECT_EQ(lua_gettop(L), 0);
  budget.limit = static_cast<std::size_t>(-1);
  lua_gc(L, LUA_GCRESTART, 0);
  // Once the limit is lifted and collection restarts, the same state works again.
  EXPECT_STREQ(lua_ex::call<const char*>(L, "f"), "x");
}

TEST_F(OutOfMemoryTest, RegistrationWithoutMemoryIsReported) {
  lua_State* S = lua_newstate(&BudgetAlloc, &budget);
  lua_atpanic(S, &Panic);
  // A fresh state gets no headroom at all: both registration steps must report "not enough memory"
  // and leave the stack empty.
  budget.limit = budget.used;
  CaptureStdout();
  lua_ex::InitRuntime(S);
  RegisterAll(S);
  const std::string out = GetCapturedStdout();
  EXPECT_NE(out.find("not enough memory"), std::string::npos);
  EXPECT_EQ(lua_gettop(S), 0);
  budget.limit = static_cast<std::size_t>(-1);
  lua_close(S);
}

}  // namespace
}  // namespace sbtest
