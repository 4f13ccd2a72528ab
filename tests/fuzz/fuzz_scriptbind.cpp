// Fuzz target for the binding layer: the input is a script run against a
// small set of bound classes, then its "draw" and "name" globals are called
// with objects. Whatever the script does, the host must not crash, hang,
// leak a held object or delete one twice, and the stack must stay balanced.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "scriptbind/lua_ex.h"

namespace {

// Count of FPoint, FList and FDraw objects alive: every constructor adds one and every destructor
// takes one away. LLVMFuzzerTestOneInput compares it before and after a run, so a held object
// never destroyed, or destroyed twice, leaves it off and traps.
int g_live = 0;  // held objects alive

// The state being fuzzed, for methods that run script code from inside a
// call (as a script loader does) and then use their objects again.
lua_State* g_state = nullptr;
// Runs a chunk on g_state while a bound method is still executing, so a method that calls it goes
// on using its objects after arbitrary script code ran. Load and runtime errors are dropped, and
// the stack top is restored so nothing the chunk leaves behind reaches the caller's frame.
void RunNested(const char* code) {
  // A null pointer runs nothing.
  if (!code) return;
  const int top = lua_gettop(g_state);
  if (luaL_loadstring(g_state, code) == 0) lua_pcall(g_state, 0, 0, 0);
  lua_settop(g_state, top);
}

// Bound as "Point". Every copy counts in g_live, so each copy made for a by-value parameter
// (distance, put_line, add, polar) has to be destroyed again for the count to balance.
struct FPoint {
  double x = 0, y = 0, z = 0, r = 0;
  FPoint() { ++g_live; }
  FPoint(double a, double b, double c, double d) : x(a), y(b), z(c), r(d) { ++g_live; }
  FPoint(const FPoint& o) : x(o.x), y(o.y), z(o.z), r(o.r) { ++g_live; }
  // Assignment makes no new object, so it leaves g_live as it is.
  FPoint& operator=(const FPoint&) = default;
  ~FPoint() { --g_live; }
  void set_xy(double a, double b) {
    x = a;
    y = b;
  }
  double distance(FPoint o) const { return o.x - x + o.y - y; }
};

// Bound as "PolyLine". Each point held in items is an FPoint of its own, so a list of n points
// adds n + 1 to g_live.
struct FList {
  std::vector<FPoint> items;
  FList() { ++g_live; }
  FList(const FList& o) : items(o.items) { ++g_live; }
  virtual ~FList() { --g_live; }
  int add(FPoint p) {
    // A script cannot grow the list past 1000 points; the exception leaves through the bound call.
    if (items.size() >= 1000) throw std::length_error("list full");
    items.push_back(p);
    // Answers the new item's index: the first add answers 0, the second 1.
    return static_cast<int>(items.size()) - 1;
  }
  // Answers a reference into items. An i below 0 or at or past the size throws lua_ex::index_error
  // with the index and the size.
  FPoint& item(int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= items.size()) throw lua_ex::index_error(i, items.size());
    return items[static_cast<std::size_t>(i)];
  }
  int size() const { return static_cast<int>(items.size()); }
};

// Bound as "PdvDraw". The org member is itself an FPoint, so each FDraw adds 2 to g_live.
struct FDraw {
  FPoint org;
  double scale = 1;
  FDraw() { ++g_live; }
  FDraw(const FDraw& o) : org(o.org), scale(o.scale) { ++g_live; }
  ~FDraw() { --g_live; }
  int put_line(FPoint a, FPoint b) { return static_cast<int>(a.x + b.x); }
  // Runs script code and then writes scale, so the object is used again after nested code ran.
  void load(const char* code) {
    RunNested(code);
    scale += 1;
  }
  // Both the list l and this object's org are read after the nested code ran.
  int load_with(FList& l, const char* code) {
    RunNested(code);
    return l.size() + static_cast<int>(org.x);
  }
  int poly(FList& l, int flags) { return l.size() + flags; }
  // Writes its result through the out reference as well as answering it.
  double radius(double d, FPoint a, FPoint b, FPoint& out) {
    out.x = a.x + b.x + d;
    return out.x;
  }
  int text(const char* s, bool b) { return (s ? 1 : 0) + (b ? 2 : 0); }
  // Reads field "NAME" of a script table and writes field "seen"; answers 1 when NAME came back as
  // a string.
  int table(lua_ex::table_handle t, double d) {
    const char* s = t.GetField("NAME");
    t.SetField("seen", d);
    return s ? 1 : 0;
  }
  FPoint polar(FPoint p, double a, double d) {
    p.x += a * d;
    return p;
  }
};

// Bound as _ALERT, so that global names a function that does nothing.
void Sink(const char*) {}

// Hook calls left before the running script is stopped; set to 2000 before each of the three
// script runs.
int g_budget = 0;
// Called every 100 VM instructions, so one run gets about 2000 × 100 = 200000 instructions. Then
// luaL_error raises a script error, which the protected call around the run catches; this bounds
// endless loops.
void CountHook(lua_State* L, lua_Debug*) {
  if (--g_budget < 0) luaL_error(L, "instruction budget spent");
}

// Bytes currently handed to the Lua state by Alloc.
struct Memory {
  std::size_t used = 0;
};
// Lua allocator. A new size of 0 frees the block. Growth that would take the total past 32u << 20
// = 33554432 bytes answers nullptr, which Lua reports as a memory error. Shrinking is never
// refused.
void* Alloc(void* ud, void* ptr, std::size_t osize, std::size_t nsize) {
  auto* m = static_cast<Memory*>(ud);
  if (nsize == 0) {
    std::free(ptr);
    m->used -= osize;
    return nullptr;
  }
  // Only the extra bytes are checked: with 33554000 in use, growing a block from 0 to 1000 bytes
  // would reach 33555000 and is refused.
  if (nsize > osize && m->used + (nsize - osize) > (32u << 20)) return nullptr;
  void* p = std::realloc(ptr, nsize);
  // The count changes only when realloc succeeded; on failure the old block and its count stand.
  if (p) m->used = m->used - osize + nsize;
  return p;
}

// An error raised outside any protected call ends the run with a trap, which the fuzzer reports as
// a crash.
int Panic(lua_State*) { __builtin_trap(); }

// Builds the environment scripts see: four standard libraries, the bound classes and the PdvVal
// table.
void Open(lua_State* L) {
  // Only libraries that cannot touch files, the process or the hook.
  for (lua_CFunction f : {&luaopen_base, &luaopen_table, &luaopen_string, &luaopen_math}) {
    // Each library opener is called as a Lua function with no arguments and no results.
    lua_pushcfunction(L, f);
    lua_call(L, 0, 0);
  }
  // Setting these globals to nil takes dofile, loadfile and print away from scripts.
  for (const char* name : {"dofile", "loadfile", "print"}) {
    lua_pushnil(L);
    lua_setglobal(L, name);
  }
  // The runtime is set up before any class is registered.
  lua_ex::InitRuntime(L);
  using namespace lua_ex;
  RegisterClass<FPoint>(L, "Point");
  RegisterConstructor<FPoint, double, double, double, double>(L);
  RegisterMember<FPoint>(L, "x", &FPoint::x);
  RegisterMember<FPoint>(L, "y", &FPoint::y);
  RegisterMethod<FPoint>(L, "set_xy", &FPoint::set_xy);
  RegisterMethod<FPoint>(L, "distance", &FPoint::distance);
  RegisterClass<FList>(L, "PolyLine");
  RegisterConstructor<FList>(L);
  RegisterMethod<FList>(L, "add", &FList::add);
  RegisterMethod<FList>(L, "item", &FList::item);
  RegisterMethod<FList>(L, "size", &FList::size);
  RegisterClass<FDraw>(L, "PdvDraw");
  // ucs_org is a member of type FPoint, so a script reading it gets at an object held inside a
  // PdvDraw.
  RegisterMember<FDraw>(L, "ucs_org", &FDraw::org);
  RegisterMember<FDraw>(L, "scale", &FDraw::scale);
  RegisterMethod<FDraw>(L, "put_line", &FDraw::put_line);
  RegisterMethod<FDraw>(L, "poly", &FDraw::poly);
  RegisterMethod<FDraw>(L, "radius", &FDraw::radius);
  RegisterMethod<FDraw>(L, "text", &FDraw::text);
  RegisterMethod<FDraw>(L, "table", &FDraw::table);
  RegisterMethod<FDraw>(L, "polar", &FDraw::polar);
  RegisterMethod<FDraw>(L, "load", &FDraw::load);
  RegisterMethod<FDraw>(L, "load_with", &FDraw::load_with);
  RegisterFunction(L, "_ALERT", &Sink);
  // An empty global table; the host later fetches it and sets "bolt" and "code" before calling the
  // script's functions.
  luaL_dostring(L, "PdvVal = {}");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Snapshot taken before the state exists, so every object created during the run has to be gone
  // by the final check.
  const int live0 = g_live;
  {
    Memory memory;
    // memory lives on this stack frame and must outlive the state; lua_close runs inside the same
    // block.
    lua_State* L = lua_newstate(&Alloc, &memory);
    // lua_newstate answers null when the allocator refuses its first block.
    if (!L) return 0;
    lua_atpanic(L, &Panic);
    // Set before Open so that RunNested reaches this state from any bound call.
    g_state = L;
    Open(L);
    // The hook is installed after Open, so library and class setup use no budget.
    g_budget = 2000;
    lua_sethook(L, &CountHook, LUA_MASKCOUNT, 100);

    // Pushed at index 1 and passed as lua_pcall's message handler, so errors in the input script
    // go through CallErrorHandler.
    lua_pushcfunction(L, &lua_ex::CallErrorHandler);
    // The "=" chunk name makes error messages show "fuzz" as the source. A chunk that does not
    // compile is not run.
    if (luaL_loadbuffer(L, reinterpret_cast<const char*>(data), size, "=fuzz") == 0)
      lua_pcall(L, 0, 0, 1);
    // Drops the handler and any error value, leaving an empty stack.
    lua_settop(L, 0);

    {
      // This inner block destroys val, draw and row before lua_close and before the g_live check.
      lua_ex::table_handle val = lua_ex::GetGlobalTable(L, "PdvVal");
      val.SetField("bolt", 8);
      val.SetField("code", "M8");
      // Host-owned objects passed to the script; if the binding layer holds them beyond the call,
      // the count check catches it.
      FDraw draw;
      FList row;
      g_budget = 2000;
      // Calls the script's global "draw" with 1, draw and row, with a fresh instruction budget.
      lua_ex::call<void, int, FDraw, FList>(L, "draw", 1, draw, row);
      g_budget = 2000;
      // Calls "name" with 0 and draw; the answered text is copied at once, null becoming an empty
      // string.
      const char* text = lua_ex::call<const char*, int, FDraw>(L, "name", 0, draw);
      std::string copy = text ? text : "";
      (void)copy;
    }
    // Every call above must leave the stack as it found it.
    if (lua_gettop(L) != 0) __builtin_trap();
    lua_close(L);
  }
  // Checked after lua_close, when every object the state still held has been collected.
  if (g_live != live0) __builtin_trap();  // leaked or deleted twice
  return 0;
}
