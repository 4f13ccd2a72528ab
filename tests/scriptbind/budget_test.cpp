// Budgets of script code: a run past its time stops whatever the script
// does to go on, a state past its memory limit gets "not enough memory",
// and a long call stack is reported by its first and last levels.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "scriptbind/budget.h"
#include "scriptbind/lua_ex.h"

namespace {

std::vector<std::string> g_alerts;
void Alert(const char* text) { g_alerts.push_back(text ? text : ""); }

int g_ticks = 0;
int Tick() {
  if (++g_ticks == 3) lua_ex::StopRun("script stopped: enough");
  return g_ticks;
}

class Budget : public ::testing::Test {
 protected:
  void SetUp() override {
    lua_ex::SetRunTimeLimit(0.2);
    L = luaL_newstate();
    luaL_openlibs(L);
    lua_ex::InitRuntime(L);
    lua_ex::RegisterFunction(L, "_ALERT", &Alert);
    g_alerts.clear();
  }
  void TearDown() override {
    lua_close(L);
    lua_ex::SetRunTimeLimit(5.0);
  }
  void Define(const char* chunk) {
    ASSERT_EQ(luaL_loadstring(L, chunk), 0);
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0);
  }
  bool Alerted(const std::string& part) const {
    for (const std::string& a : g_alerts)
      if (a.find(part) != std::string::npos) return true;
    return false;
  }
  lua_State* L = nullptr;
};

TEST_F(Budget, EndlessScriptsStopWithinTheirTime) {
  // Loops, tail calls, a loop that catches every error, coroutines made
  // before the run and a finalizer-free recursion through pcall.
  const char* cases[] = {
      "function f() while true do end end",
      "function f() local function g(n) return g(n + 1) end return g(1) end",
      "function f() while true do pcall(function() while true do end end) end end",
      "co = coroutine.wrap(function() while true do end end)\nfunction f() co() end",
      "function f() while true do local ok = pcall(error, 'x') end end",
      "function f() for i = 1, 1e12 do local t = {i} end end",
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    g_alerts.clear();
    Define(c);
    lua_ex::script_run run(L);
    lua_ex::call<void>(L, "f");
    EXPECT_TRUE(run.Stopped());
    EXPECT_TRUE(run.Failed());
    EXPECT_NE(std::string(run.Reason()).find("ran longer than 0.2 seconds"), std::string::npos);
    EXPECT_TRUE(Alerted("ran longer than 0.2 seconds"));
  }
  // The state serves the next run as before.
  Define("function g() return 7 end");
  EXPECT_EQ(lua_ex::call<int>(L, "g"), 7);
  EXPECT_EQ(lua_gettop(L), 0);
}

// spend(s) runs for s seconds of CPU time; short() for a moment.
const char kSpendAndShort[] =
    "function spend(s) local t = os.clock() while os.clock() - t < s do end return 1 end\n"
    "function short() local n = 0 for i = 1, 5000 do n = n + i end return 1 end";

// Spends this thread's CPU time until it has used so many seconds more.
void SpendCpu(double seconds) {
  const auto until = lua_ex::thread_cpu_clock::now() +
                     std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
  volatile unsigned sum = 0;
  while (lua_ex::thread_cpu_clock::now() < until)
    for (unsigned i = 0; i < 10000; ++i) sum = sum + i;
}

TEST_F(Budget, EachRunHasItsOwnTimeAndNestedRunsShareIt) {
  lua_ex::SetRunTimeLimit(0.3);
  Define(kSpendAndShort);
  // Each call is a run of its own: a call after a long pause is in time.
  EXPECT_EQ(lua_ex::call<int>(L, "short"), 1);
  SpendCpu(0.4);
  EXPECT_EQ(lua_ex::call<int>(L, "short"), 1);
  // Calls inside one run share its time: past it, even a short one stops.
  lua_ex::script_run outer(L);
  EXPECT_EQ(lua_ex::call<int>(L, "short"), 1);
  EXPECT_EQ(lua_ex::call<int>(L, "spend", 0.05), 1);
  SpendCpu(0.4);
  EXPECT_EQ(lua_ex::call<int>(L, "short"), 0);
  EXPECT_TRUE(outer.Stopped());
}

TEST_F(Budget, TimeTheThreadDoesNotRunIsNotCounted) {
  // A busy machine, or a wait inside the run, takes nothing from the
  // budget: only the thread's own CPU time counts.
  lua_ex::SetRunTimeLimit(0.3);
  Define(kSpendAndShort);
  lua_ex::script_run run(L);
  EXPECT_EQ(lua_ex::call<int>(L, "spend", 0.05), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_EQ(lua_ex::call<int>(L, "short"), 1);
  EXPECT_FALSE(run.Stopped());
  // The CPU time the script spends still counts.
  EXPECT_EQ(lua_ex::call<int>(L, "spend", 0.4), 0);
  EXPECT_TRUE(run.Stopped());
  EXPECT_TRUE(Alerted("ran longer than 0.3 seconds"));
}

TEST_F(Budget, CodeOutsideEveryRunHasABudgetToo) {
  // A metamethod that the host sets off by storing a field, outside any run.
  Define("T = setmetatable({}, {__newindex = function() while true do end end})");
  {
    lua_ex::table_handle t = lua_ex::GetGlobalTable(L, "T");
    t.SetField("x", 1);
  }
  EXPECT_TRUE(Alerted("ran longer than 0.2 seconds"));
  // A later stretch of such code starts afresh.
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  Define("U = setmetatable({}, {__newindex = function(t, k, v) local n = 0 for i = 1, 5000 do n = n + i end "
         "rawset(t, k, n) end})");
  {
    lua_ex::table_handle u = lua_ex::GetGlobalTable(L, "U");
    u.SetField("y", 1);
    EXPECT_STREQ(u.GetField("y"), "12502500");
  }
}

TEST_F(Budget, StopRunEndsTheScriptAtItsNextInstructions) {
  g_ticks = 0;
  lua_ex::RegisterFunction(L, "tick", &Tick);
  Define("n = 0\nfunction f() while true do pcall(tick) n = n + 1 end end");
  lua_ex::script_run run(L);
  lua_ex::call<void>(L, "f");
  EXPECT_TRUE(run.Stopped());
  EXPECT_STREQ(run.Reason(), "script stopped: enough");
  EXPECT_TRUE(Alerted("script stopped: enough"));
  lua_getglobal(L, "n");
  EXPECT_LT(lua_tonumber(L, -1), 3000);
  lua_pop(L, 1);
}

TEST_F(Budget, MemoryLimitGivesNotEnoughMemoryAndTheStateGoesOn) {
  ASSERT_TRUE(lua_ex::SetMemoryLimit(L, 8u << 20));
  lua_ex::SetRunTimeLimit(5.0);
  const char* cases[] = {
      "function f() local t = {} while true do t[#t + 1] = {} end end",
      "function f() local s = 'x' while true do s = s .. s end end",
      "function f() return string.rep('x', 1e9) end",
      "function f() local t = {} for i = 1, 1e9 do t[i] = i end end",
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    g_alerts.clear();
    Define(c);
    {
      lua_ex::script_run run(L);
      lua_ex::call<void>(L, "f");
      EXPECT_TRUE(run.Failed());
      EXPECT_FALSE(run.Stopped());
    }
    EXPECT_TRUE(Alerted("not enough memory"));
    EXPECT_LE(lua_ex::MemoryInUse(L), 8u << 20);
    // The garbage went with the run: there is room again.
    EXPECT_LT(lua_ex::MemoryInUse(L), 2u << 20);
  }
  Define("function g() return #string.rep('y', 1000) end");
  EXPECT_EQ(lua_ex::call<int>(L, "g"), 1000);
}

TEST_F(Budget, StateWithAnAllocatorOfItsOwnHasNoMemoryLimit) {
  lua_State* own = lua_newstate(
      [](void*, void* p, std::size_t, std::size_t n) -> void* {
        if (n == 0) {
          std::free(p);
          return nullptr;
        }
        return std::realloc(p, n);
      },
      nullptr);
  ASSERT_NE(own, nullptr);
  lua_ex::InitRuntime(own);
  EXPECT_FALSE(lua_ex::SetMemoryLimit(own, 1u << 20));
  EXPECT_EQ(lua_ex::MemoryInUse(own), 0u);
  lua_close(own);
}

TEST_F(Budget, DeepRecursionReportsTheFirstAndLastLevelsOnly) {
  Define("function down(n) return 1 + down(n + 1) end");
  lua_ex::call<void>(L, "down", 1);
  ASSERT_FALSE(g_alerts.empty());
  EXPECT_NE(g_alerts.front().find("stack overflow"), std::string::npos);
  EXPECT_LT(g_alerts.size(), 40u);
  EXPECT_TRUE(Alerted("\t..."));
  EXPECT_TRUE(Alerted("down()"));
  // A short stack is shown whole.
  g_alerts.clear();
  Define("function a() error('boom') end function b() a() end");
  lua_ex::call<void>(L, "b");
  EXPECT_FALSE(Alerted("\t..."));
  EXPECT_TRUE(Alerted("a()"));
  EXPECT_TRUE(Alerted("b()"));
}

}  // namespace
