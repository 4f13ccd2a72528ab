// Protected calls: running host code in protected mode on a state, so that
// an error it raises is caught and never reaches the interpreter's panic
// handler.

#include "scriptbind/lua_ex.h"
#include "protected_call.h"

namespace lua_ex::detail {

namespace {

// Registry key (an address only).
const char kTrampolineKey = 0;

// Jobs of the protected runs in progress, innermost first. The trampoline
// runs only a job found here, and each job once, so a script that gets hold
// of the trampoline (through the registry) cannot make it call anything.
struct job {
  protected_body body;
  void* context;
  job* next;
  bool taken;
};
thread_local job* g_jobs = nullptr;

int Trampoline(lua_State* L) {
  void* p = lua_touserdata(L, -1);
  job* j = g_jobs;
  while (j && j != p) j = j->next;
  if (!j || j->taken) RaiseText(L, "bad protected call");
  j->taken = true;
  lua_pop(L, 1);
  return Guard(L, [&] { return j->body(L, j->context); });
}

int CreateTrampoline(lua_State* L) {
  lua_pushlightuserdata(L, const_cast<char*>(&kTrampolineKey));
  lua_pushcclosure(L, &Trampoline, 0);
  lua_rawset(L, LUA_REGISTRYINDEX);
  return 0;
}

bool PushTrampoline(lua_State* L) {
  lua_pushlightuserdata(L, const_cast<char*>(&kTrampolineKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (lua_type(L, -1) == LUA_TFUNCTION) return true;
  lua_pop(L, 1);
  if (lua_cpcall(L, &CreateTrampoline, nullptr) != 0) return false;  // error value on top
  lua_pushlightuserdata(L, const_cast<char*>(&kTrampolineKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  return true;
}

}  // namespace

int RunProtected(lua_State* L, int nargs, int nresults, protected_body body, void* context) {
  if (!lua_checkstack(L, 3)) {
    lua_pop(L, nargs);
    lua_pushnil(L);
    return LUA_ERRMEM;
  }
  if (!PushTrampoline(L)) {
    // Drop the arguments below the error value.
    lua_insert(L, -(nargs + 1));
    lua_pop(L, nargs);
    return LUA_ERRMEM;
  }
  lua_insert(L, -(nargs + 1));
  job j{body, context, g_jobs, false};
  g_jobs = &j;
  lua_pushlightuserdata(L, &j);
  const int status = lua_pcall(L, nargs + 1, nresults, 0);
  g_jobs = j.next;
  return status;
}

namespace {

thread_local failure_collector* g_collector = nullptr;

}  // namespace

bool CollectFailure(lua_State* L, int status, const char* text) {
  failure_collector* c = g_collector;
  if (!c || c->registry_ != lua_topointer(L, LUA_REGISTRYINDEX)) return false;
  if (c->status_ == 0) {
    c->status_ = status;
    // RunProtected leaves nil when not even the stack could grow.
    c->text_ = text ? text : (status == LUA_ERRMEM ? "not enough memory" : "(null)");
  }
  return true;
}

int RunReported(lua_State* L, int nargs, int nresults, protected_body body, void* context) {
  const int status = RunProtected(L, nargs, nresults, body, context);
  if (status != 0) {
    const char* text = lua_tostring(L, -1);
    if (!CollectFailure(L, status, text)) EmitError(L, "%s", text ? text : "(null)");
    lua_pop(L, 1);
  }
  return status;
}

bool IsProtectedRunner(lua_CFunction f) { return f == &Trampoline; }

}  // namespace lua_ex::detail

namespace lua_ex {

failure_collector::failure_collector(lua_State* L)
    : registry_(lua_topointer(L, LUA_REGISTRYINDEX)), outer_(detail::g_collector) {
  detail::g_collector = this;
}

failure_collector::~failure_collector() { detail::g_collector = outer_; }

}  // namespace lua_ex
