// The runtime's block reuse for script states: values made from reused
// blocks keep their contents through many collections, a state with its own
// allocator keeps it, and states close cleanly in any order.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdlib>
#include <string>

#include "scriptbind/lua_ex.h"

namespace {

// Builds and drops strings, tables and closures of every small size over
// many collections, keeping one of each in a table, and checks at the end
// that every kept value is still what it was made as.
constexpr const char* kChurn = R"(
  local kept = {}
  for round = 1, 30 do
    for n = 1, 160 do
      local s = string.rep(string.char(65 + (n + round) % 26), n)
      local t = {n, s, {n * 2}}
      local f = function() return n + round end
      if n % 7 == round % 7 then kept[#kept + 1] = {s = s, t = t, f = f, n = n, round = round} end
    end
    collectgarbage("collect")
  end
  for _, k in ipairs(kept) do
    local expect = string.rep(string.char(65 + (k.n + k.round) % 26), k.n)
    if k.s ~= expect or k.t[2] ~= expect or k.t[1] ~= k.n or k.t[3][1] ~= k.n * 2 or k.f() ~= k.n + k.round then
      return "damaged " .. k.n .. " " .. k.round
    end
  end
  return "ok " .. #kept
)";

std::string RunChurn(lua_State* L) {
  if (luaL_loadstring(L, kChurn) != 0) return lua_tostring(L, -1);
  if (lua_pcall(L, 0, 1, 0) != 0) return lua_tostring(L, -1);
  std::string result = lua_tostring(L, -1);
  lua_pop(L, 1);
  return result;
}

TEST(ScriptHeapTest, ValuesMadeFromReusedBlocksKeepTheirContents) {
  lua_State* a = luaL_newstate();
  lua_State* b = luaL_newstate();
  ASSERT_TRUE(a && b);
  luaL_openlibs(a);
  luaL_openlibs(b);
  lua_ex::InitRuntime(a);
  lua_ex::InitRuntime(a);  // a second set-up changes nothing
  lua_ex::InitRuntime(b);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(RunChurn(a), "ok 686");
    EXPECT_EQ(RunChurn(b), "ok 686");
  }
  lua_close(a);  // the first state made is closed first
  EXPECT_EQ(RunChurn(b), "ok 686");
  lua_close(b);
}

TEST(ScriptHeapTest, CoroutinesShareTheStateAndOutliveNothing) {
  lua_State* L = luaL_newstate();
  ASSERT_NE(L, nullptr);
  luaL_openlibs(L);
  lua_State* co = lua_newthread(L);
  lua_ex::InitRuntime(co);  // a coroutine's set-up leaves the allocator alone
  lua_ex::InitRuntime(L);
  lua_pop(L, 1);
  lua_gc(L, LUA_GCCOLLECT, 0);  // the coroutine goes
  EXPECT_EQ(RunChurn(L), "ok 686");
  lua_close(L);
}

int g_calls = 0;
void* CountingAlloc(void*, void* ptr, size_t, size_t nsize) {
  ++g_calls;
  if (nsize == 0) {
    std::free(ptr);
    return nullptr;
  }
  return std::realloc(ptr, nsize);
}

TEST(ScriptHeapTest, StateWithItsOwnAllocatorKeepsIt) {
  int tag = 0;
  lua_State* L = lua_newstate(&CountingAlloc, &tag);
  ASSERT_NE(L, nullptr);
  luaL_openlibs(L);
  lua_ex::InitRuntime(L);
  void* ud = nullptr;
  EXPECT_EQ(lua_getallocf(L, &ud), &CountingAlloc);
  EXPECT_EQ(ud, &tag);
  const int before = g_calls;
  EXPECT_EQ(RunChurn(L), "ok 686");
  EXPECT_GT(g_calls, before);
  lua_close(L);
}

}  // namespace
