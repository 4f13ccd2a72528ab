// Fixed core of the binding layer: set-up of a state, error reporting,
// member access metamethods, object collection and class tables. Protected
// calls, 64-bit integers, the script heap and tracebacks have files of
// their own.

#include <cstdarg>
#include <cstdio>

#include "scriptbind/lua_ex.h"
#include "scriptbind/budget.h"
#include "int64.h"
#include "script_heap.h"

namespace lua_ex {
namespace detail {

const char kObjectMagic = 0;
const char kAccessorMagic = 0;

namespace {

// Registry keys (addresses only).
const char kResultAnchorKey = 0;
const char kOrphanMetaKey = 0;

// A chain of "__parent" tables longer than this is taken as a cycle.
constexpr int kMaxParentDepth = 100;

// Accessor stored at the index, or null when the value is anything else.
var_base* AccessorAt(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) != sizeof(accessor_block))
    return nullptr;
  auto* b = static_cast<accessor_block*>(lua_touserdata(L, index));
  return b->magic == &kAccessorMagic ? b->var : nullptr;
}

object_block* ObjectBlockAt(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TUSERDATA || !IsObjectBlockSize(lua_objlen(L, index))) return nullptr;
  auto* b = static_cast<object_block*>(lua_touserdata(L, index));
  return b->head.magic == &kObjectMagic ? b : nullptr;
}

}  // namespace

void RaiseText(lua_State* L, const char* text) {
  lua_pushstring(L, text);
  lua_error(L);
  __builtin_unreachable();
}

void RaiseNoClass(lua_State* L) { RaiseText(L, "no class at first argument. (forgot ':' expression ?)"); }

bool OwnersAlive(const object_header* owner) {
  for (; owner; owner = owner->owner)
    if (owner->class_key == nullptr) return false;
  return true;
}

void PushClassTableOf(lua_State* L, const void* key) {
  lua_pushlightuserdata(L, const_cast<void*>(key));
  lua_rawget(L, LUA_REGISTRYINDEX);
}

void PushOrphanMetatable(lua_State* L) {
  lua_pushlightuserdata(L, const_cast<char*>(&kOrphanMetaKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (lua_type(L, -1) == LUA_TTABLE) return;
  lua_pop(L, 1);
  lua_createtable(L, 0, 1);
  lua_pushstring(L, "__gc");
  lua_pushcclosure(L, &DestroyUser, 0);
  lua_rawset(L, -3);
  lua_pushlightuserdata(L, const_cast<char*>(&kOrphanMetaKey));
  lua_pushvalue(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

bool PushRegisteredClass(lua_State* L, const void* key) {
  PushClassTableOf(L, key);
  if (lua_type(L, -1) == LUA_TTABLE) return true;
  lua_pop(L, 1);
  return false;
}

void AttachOwner(lua_State* L, int refIndex, int ownerIndex) {
  object_block* ref = ObjectBlockAt(L, refIndex);
  object_block* owner = ObjectBlockAt(L, ownerIndex);
  if (!ref || !owner) return;
  // The reference's environment table holds the owner, so the collector
  // keeps the owner while the reference is reachable.
  lua_createtable(L, 1, 0);
  lua_pushvalue(L, ownerIndex);
  lua_rawseti(L, -2, 1);
  lua_setfenv(L, refIndex);
  ref->head.owner = &owner->head;
}

const char* AnchorText(lua_State* L) {
  const char* text = lua_tolstring(L, -1, nullptr);  // a number becomes its text in place
  lua_pushlightuserdata(L, const_cast<char*>(&kResultAnchorKey));
  if (text)
    lua_pushvalue(L, -2);
  else
    lua_pushnil(L);
  lua_rawset(L, LUA_REGISTRYINDEX);
  return text;
}

void FinishCall(lua_State* L, int status) {
  if (status == 0) return;
  NoteRunFailed(L);
  // A run-time error was reported by the handler, which leaves nil. Errors
  // that never reach a handler (no memory, a failing handler) carry their
  // message, which is reported here and never handed on as a result.
  if (status != LUA_ERRRUN || !lua_isnil(L, -1)) {
    const char* text = lua_tostring(L, -1);
    EmitError(L, "%s", text ? text : "(null)");
  }
  lua_pop(L, 1);
  lua_pushnil(L);
}

void EmitNotAFunction(lua_State* L, const char* name) {
  EmitError(L, "lua_tinker::call() attempt to call global `%s' (not a function)", name ? name : "(null)");
}

void RegisterClassTable(lua_State* L, const char* name, const void* key) {
  RunReportedFn(L, 0, 0, [&](lua_State* S) {
    lua_pushstring(S, name);
    lua_createtable(S, 0, 0);
    const int cls = lua_gettop(S);
    lua_pushstring(S, "__name");
    lua_pushstring(S, name);
    lua_rawset(S, cls);
    lua_pushstring(S, "__index");
    lua_pushcclosure(S, &GetMember, 0);
    lua_rawset(S, cls);
    lua_pushstring(S, "__newindex");
    lua_pushcclosure(S, &SetMember, 0);
    lua_rawset(S, cls);
    lua_pushstring(S, "__gc");
    lua_pushcclosure(S, &DestroyUser, 0);
    lua_rawset(S, cls);
    // Kept in the registry too: objects find their metatable there, so a
    // script that overwrites the global cannot strip them of it.
    lua_pushlightuserdata(S, const_cast<void*>(key));
    lua_pushvalue(S, cls);
    lua_rawset(S, LUA_REGISTRYINDEX);
    lua_settable(S, LUA_GLOBALSINDEX);
    return 0;
  });
}

bool ReadBool(lua_State* L, int index) {
  if (lua_type(L, index) == LUA_TBOOLEAN) return lua_toboolean(L, index) != 0;
  return lua_tonumber(L, index) != 0;
}

}  // namespace detail

using namespace detail;

void InitRuntime(lua_State* L) {
  InstallHeap(L);
  InstallBudgetHook(L);
  RunReportedFn(L, 0, 0, [](lua_State* S) {
    CreateInt64Tables(S);
    return 0;
  });
}

// ---------------------------------------------------------------------------
// Error reporting

namespace {

struct alert_job {
  const char* text;
  bool delivered;
};

int DeliverAlert(lua_State* L, void* context) {
  auto* a = static_cast<alert_job*>(context);
  lua_pushstring(L, "_ALERT");
  lua_gettable(L, LUA_GLOBALSINDEX);
  if (lua_type(L, -1) == LUA_TFUNCTION) {
    lua_pushstring(L, a->text);
    lua_call(L, 1, 0);
    a->delivered = true;
  } else {
    lua_pop(L, 1);
  }
  return 0;
}

}  // namespace

void EmitError(lua_State* L, const char* format, ...) {
  char text[4096];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  alert_job a{text, false};
  if (RunProtected(L, 0, 0, &DeliverAlert, &a) != 0) lua_pop(L, 1);
  if (!a.delivered) {
    std::printf("%s\n", text);
    std::fflush(stdout);
  }
}

// ---------------------------------------------------------------------------
// Member access

int GetMember(lua_State* L) {
  lua_settop(L, 2);
  if (lua_getmetatable(L, 1)) {
    lua_pushvalue(L, 2);
    lua_rawget(L, 3);
    if (var_base* var = AccessorAt(L, 4)) {
      var->get(L);
      return 1;
    }
    if (!lua_isnil(L, 4)) return 1;
    lua_pop(L, 1);
    FindInParents(L);
    if (!lua_isnil(L, -1)) return 1;
  }
  lua_pushfstring(L, "can't find '%s' class variable. (forgot registering class variable ?)",
                  lua_tolstring(L, 2, nullptr));
  return lua_error(L);
}

void FindInParents(lua_State* L) {
  for (int depth = 0;; ++depth) {
    lua_pushstring(L, "__parent");
    lua_rawget(L, -2);
    lua_remove(L, -2);
    if (lua_type(L, -1) != LUA_TTABLE) return;  // what ended the chain stays
    if (depth >= kMaxParentDepth) {               // a cycle: nothing found
      lua_pop(L, 1);
      lua_pushnil(L);
      return;
    }
    lua_pushvalue(L, 2);
    lua_rawget(L, -2);
    if (!lua_isnil(L, -1)) {
      lua_remove(L, -2);
      return;
    }
    lua_pop(L, 1);
  }
}

int SetMember(lua_State* L) {
  lua_settop(L, 3);
  if (lua_getmetatable(L, 1)) {
    lua_pushvalue(L, 2);
    lua_rawget(L, 4);
    if (var_base* var = AccessorAt(L, 5)) {
      var->set(L);
    } else if (lua_isnil(L, 5)) {
      lua_pushvalue(L, 2);
      lua_pushvalue(L, 3);
      lua_rawset(L, 4);
    }
  }
  lua_settop(L, 3);
  return 0;
}

void PushClassTable(lua_State* L, const char* name) {
  lua_pushstring(L, name);
  lua_rawget(L, LUA_GLOBALSINDEX);
}

namespace detail {

void DestroyHolder(object_header* head) {
  user* holder = head->holder;
  head->holder = nullptr;
  if (holder) holder->~user();
}

}  // namespace detail

int DestroyUser(lua_State* L) {
  // Only a live object block is destroyed, and only once: a second call (a
  // script calling __gc by hand) or a foreign userdata does nothing. The
  // object is dead at once for every later use; its holder goes when no
  // bound call in progress uses it any more.
  if (object_block* b = ObjectBlockAt(L, 1); b && b->head.class_key) {
    b->head.class_key = nullptr;
    if (b->head.pins == 0) DestroyHolder(&b->head);
  }
  return 0;
}

}  // namespace lua_ex
