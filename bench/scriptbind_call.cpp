// Cost of one script call of a bound method taking two point objects (the
// shape of put_line), through the binding layer's generic invoker, against
// the same method bound by hand-written lua_CFunctions (the floor).
//
// Each benchmark iteration runs a script loop of kCallsPerRun calls; the
// items/s figure is calls per second.
//
//   BM_BoundMethod          lua_ex::RegisterClass / RegisterMethod
//   BM_HandWrittenSameClass hand-written function stored in the same class
//                           table, so it is reached through the same member
//                           lookup: isolates the invoker
//   BM_HandWrittenPlain     fully hand-written binding: metatable with an
//                           __index table, objects checked by metatable
//                           identity; the floor of any safe binding

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "scriptbind/lua_ex.h"

namespace {

constexpr int kCallsPerRun = 1000;

struct BPoint {
  double x = 0, y = 0, z = 0, r = 0;
  BPoint() = default;
  BPoint(double a, double b, double c, double d) : x(a), y(b), z(c), r(d) {}
};

struct BDraw {
  double sum = 0;
  int put_line(BPoint a, BPoint b) {
    sum += a.x + b.y;
    return 1;
  }
};

const char kLoop[] =
    "local d, a, b = ...\n"
    "return function()\n"
    "  for i = 1, 1000 do d:put_line(a, b) end\n"
    "end\n";

// Compiles the loop with the three objects on the stack; leaves the loop
// function as the global "run".
void MakeLoop(lua_State* L) {
  if (luaL_loadstring(L, kLoop) != 0) std::abort();
  lua_insert(L, -4);
  if (lua_pcall(L, 3, 1, 0) != 0) std::abort();
  lua_setglobal(L, "run");
}

void RunLoop(benchmark::State& state, lua_State* L) {
  for (auto _ : state) {
    lua_getglobal(L, "run");
    if (lua_pcall(L, 0, 0, 0) != 0) {
      state.SkipWithError(lua_tostring(L, -1));
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kCallsPerRun);
}

// --- through the binding layer ---------------------------------------------

lua_State* BoundState() {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  lua_ex::InitRuntime(L);
  lua_ex::RegisterClass<BPoint>(L, "Point");
  lua_ex::RegisterConstructor<BPoint, double, double, double, double>(L);
  lua_ex::RegisterClass<BDraw>(L, "PdvDraw");
  lua_ex::RegisterMethod<BDraw>(L, "put_line", &BDraw::put_line);
  return L;
}

// Runs the loop on a drawing object and two points made by the layer, then
// closes the state.
void RunBoundLoop(benchmark::State& state, lua_State* L) {
  lua_ex::PushObject(L, BDraw{});
  lua_ex::PushObject(L, BPoint(1, 2, 0, 0));
  lua_ex::PushObject(L, BPoint(3, 4, 0, 0));
  MakeLoop(L);
  RunLoop(state, L);
  lua_close(L);
}

void BM_BoundMethod(benchmark::State& state) {
  lua_State* L = BoundState();
  RunBoundLoop(state, L);
}
BENCHMARK(BM_BoundMethod);

// --- hand-written, same class table ----------------------------------------

int PutLineSameClass(lua_State* L) {
  auto* self = static_cast<BDraw*>(lua_ex::detail::CheckObject(L, 1, lua_ex::detail::KeyOf<BDraw>()));
  auto* a = static_cast<BPoint*>(lua_ex::detail::CheckObject(L, 2, lua_ex::detail::KeyOf<BPoint>()));
  auto* b = static_cast<BPoint*>(lua_ex::detail::CheckObject(L, 3, lua_ex::detail::KeyOf<BPoint>()));
  lua_pushnumber(L, self->put_line(*a, *b));
  return 1;
}

void BM_HandWrittenSameClass(benchmark::State& state) {
  lua_State* L = BoundState();
  lua_getglobal(L, "PdvDraw");
  lua_pushstring(L, "put_line");
  lua_pushcfunction(L, &PutLineSameClass);
  lua_rawset(L, -3);
  lua_pop(L, 1);
  RunBoundLoop(state, L);
}
BENCHMARK(BM_HandWrittenSameClass);

// --- fully hand-written ------------------------------------------------------

// Upvalue 1 is the point metatable, upvalue 2 the drawing metatable.
template <class T>
T* CheckPlain(lua_State* L, int index, int metaUpvalue) {
  void* p = lua_touserdata(L, index);
  if (p && lua_getmetatable(L, index)) {
    const bool same = lua_rawequal(L, -1, lua_upvalueindex(metaUpvalue));
    lua_pop(L, 1);
    if (same) return static_cast<T*>(p);
  }
  lua_pushstring(L, "bad object");
  lua_error(L);
  return nullptr;
}

int PutLinePlain(lua_State* L) {
  BDraw* self = CheckPlain<BDraw>(L, 1, 2);
  BPoint* a = CheckPlain<BPoint>(L, 2, 1);
  BPoint* b = CheckPlain<BPoint>(L, 3, 1);
  lua_pushnumber(L, self->put_line(*a, *b));
  return 1;
}

template <class T>
void PushPlain(lua_State* L, const T& value, const char* meta) {
  new (lua_newuserdata(L, sizeof(T))) T(value);
  luaL_getmetatable(L, meta);
  lua_setmetatable(L, -2);
}

void BM_HandWrittenPlain(benchmark::State& state) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  luaL_newmetatable(L, "FloorPoint");
  const int pointMeta = lua_gettop(L);
  luaL_newmetatable(L, "FloorDraw");
  lua_newtable(L);  // methods
  lua_pushvalue(L, pointMeta);
  lua_pushvalue(L, -3);
  lua_pushcclosure(L, &PutLinePlain, 2);
  lua_setfield(L, -2, "put_line");
  lua_setfield(L, -2, "__index");
  lua_settop(L, 0);
  PushPlain(L, BDraw{}, "FloorDraw");
  PushPlain(L, BPoint(1, 2, 0, 0), "FloorPoint");
  PushPlain(L, BPoint(3, 4, 0, 0), "FloorPoint");
  MakeLoop(L);
  RunLoop(state, L);
  lua_close(L);
}
BENCHMARK(BM_HandWrittenPlain);

}  // namespace

BENCHMARK_MAIN();
