// Fixed core of the binding layer: protected execution, error reporting,
// 64-bit integer metatables, member access metamethods, object collection
// and class tables.

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "scriptbind/lua_ex.h"
#include "scriptbind/budget.h"

namespace lua_ex {
namespace detail {

const char kObjectMagic = 0;
const char kAccessorMagic = 0;

namespace {

// Registry keys (addresses only).
const char kTrampolineKey = 0;
const char kResultAnchorKey = 0;
const char kOrphanMetaKey = 0;

// A chain of "__parent" tables longer than this is taken as a cycle.
constexpr int kMaxParentDepth = 100;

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

int RunReported(lua_State* L, int nargs, int nresults, protected_body body, void* context) {
  const int status = RunProtected(L, nargs, nresults, body, context);
  if (status != 0) {
    const char* text = lua_tostring(L, -1);
    EmitError(L, "%s", text ? text : "(null)");
    lua_pop(L, 1);
  }
  return status;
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

// ---------------------------------------------------------------------------
// 64-bit integer metatables

namespace {

// Bounded formatting of one 64-bit value; the format names the value as
// "%I64d" (signed) or "%I64u" (unsigned).
void FormatInt64(char (&buffer)[64], const char* format, std::uint64_t value) {
  if (std::strcmp(format, "%I64d") == 0)
    std::snprintf(buffer, sizeof buffer, "%" PRId64, static_cast<std::int64_t>(value));
  else
    std::snprintf(buffer, sizeof buffer, "%" PRIu64, value);
}

// The 8 bytes of a 64-bit operand; anything else is a script error, so no
// memory outside a value's block is read.
std::uint64_t Int64Operand(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) < sizeof(std::uint64_t))
    RaiseText(L, "operand is not a 64-bit integer");
  std::uint64_t v;
  std::memcpy(&v, lua_topointer(L, index), sizeof v);
  return v;
}

int S64ToString(lua_State* L) {
  char buffer[64];
  FormatInt64(buffer, "%I64d", Int64Operand(L, 1));
  lua_pushstring(L, buffer);
  return 1;
}
int U64ToString(lua_State* L) {
  char buffer[64];
  FormatInt64(buffer, "%I64u", Int64Operand(L, 1));
  lua_pushstring(L, buffer);
  return 1;
}
int Int64Eq(lua_State* L) {
  lua_pushboolean(L, Int64Operand(L, 1) == Int64Operand(L, 2));
  return 1;
}
int S64Lt(lua_State* L) {
  lua_pushboolean(L, static_cast<std::int64_t>(Int64Operand(L, 1)) < static_cast<std::int64_t>(Int64Operand(L, 2)));
  return 1;
}
int S64Le(lua_State* L) {
  lua_pushboolean(L, static_cast<std::int64_t>(Int64Operand(L, 1)) <= static_cast<std::int64_t>(Int64Operand(L, 2)));
  return 1;
}
int U64Lt(lua_State* L) {
  lua_pushboolean(L, Int64Operand(L, 1) < Int64Operand(L, 2));
  return 1;
}
int U64Le(lua_State* L) {
  lua_pushboolean(L, Int64Operand(L, 1) <= Int64Operand(L, 2));
  return 1;
}

void SetFunction(lua_State* L, const char* name, lua_CFunction f) {
  lua_pushstring(L, name);
  lua_pushcclosure(L, f, 0);
  lua_rawset(L, -3);
}

void CreateInt64Table(lua_State* L, const char* name, lua_CFunction tostring, lua_CFunction lt,
                      lua_CFunction le) {
  lua_createtable(L, 0, 0);
  lua_pushstring(L, "__name");
  lua_pushstring(L, name);
  lua_rawset(L, -3);
  SetFunction(L, "__tostring", tostring);
  SetFunction(L, "__eq", &Int64Eq);
  SetFunction(L, "__lt", lt);
  SetFunction(L, "__le", le);
  lua_pushstring(L, name);
  lua_insert(L, -2);
  lua_settable(L, LUA_GLOBALSINDEX);
}

}  // namespace

// ---------------------------------------------------------------------------
// Script heap

// Every main state that uses the library's plain allocator gets this one:
// it counts the bytes the state holds, so a memory limit can refuse a block
// that would pass it (Lua then raises "not enough memory"), and it keeps a
// state's small freed blocks for reuse: a drawing script makes and drops
// the same few kinds of objects (points, their holders, strings of a few
// sizes) on every run, and the system allocator pays most for exactly that
// churn. Blocks are kept by their exact size, so a block is only ever handed
// out for the size it was made with, whichever allocator made it. Under
// AddressSanitizer every block goes back at once, so a use after free is
// still caught.
#if defined(__SANITIZE_ADDRESS__)
#define QW_SCRIPT_HEAP 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QW_SCRIPT_HEAP 0
#endif
#endif
#ifndef QW_SCRIPT_HEAP
#define QW_SCRIPT_HEAP 1
#endif

namespace {

constexpr std::size_t kKeptBlockSize = 256;  // bytes, largest kept size (a point object is 152)
constexpr unsigned short kKeptPerSize = QW_SCRIPT_HEAP ? 256 : 0;

struct script_heap {
  std::size_t used;   // bytes the state holds
  std::size_t limit;  // 0: no limit
  bool refused;       // a block was refused since the flag was last cleared
  void* first[kKeptBlockSize + 1];
  unsigned short count[kKeptBlockSize + 1];
  // The main state's own block: Lua frees it last when the state closes,
  // and the heap goes with it.
  const void* state_block;
};

void DestroyHeap(script_heap* heap) {
  for (std::size_t size = 0; size <= kKeptBlockSize; ++size) {
    while (void* block = heap->first[size]) {
      std::memcpy(&heap->first[size], block, sizeof(void*));
      std::free(block);
    }
  }
  std::free(heap);
}

void* HeapAlloc(void* ud, void* ptr, std::size_t osize, std::size_t nsize) {
  auto* heap = static_cast<script_heap*>(ud);
  if (!ptr) osize = 0;
  if (nsize == 0) {
    if (!ptr) return nullptr;
    heap->used -= osize < heap->used ? osize : heap->used;
    if (ptr == heap->state_block) {
      std::free(ptr);
      DestroyHeap(heap);
      return nullptr;
    }
    if (osize >= sizeof(void*) && osize <= kKeptBlockSize && heap->count[osize] < kKeptPerSize) {
      std::memcpy(ptr, &heap->first[osize], sizeof(void*));
      heap->first[osize] = ptr;
      ++heap->count[osize];
      return nullptr;
    }
    std::free(ptr);
    return nullptr;
  }
  // Only growth is refused: Lua counts on a block never failing to shrink.
  if (heap->limit != 0 && nsize > osize && heap->used - osize + nsize > heap->limit) {
    heap->refused = true;
    return nullptr;
  }
  void* block = nullptr;
  if (!ptr) {
    if (nsize <= kKeptBlockSize && heap->first[nsize]) {
      block = heap->first[nsize];
      std::memcpy(&heap->first[nsize], block, sizeof(void*));
      --heap->count[nsize];
    } else {
      block = std::malloc(nsize);
    }
  } else {
    block = std::realloc(ptr, nsize);
  }
  if (block) heap->used = heap->used - osize + nsize;
  return block;
}

// The allocator luaL_newstate gives a state (plain realloc and free), learnt
// once from a state of its own.
lua_Alloc LibraryAllocator() {
  static const lua_Alloc library = [] {
    lua_Alloc f = nullptr;
    if (lua_State* probe = luaL_newstate()) {
      void* ud = nullptr;
      f = lua_getallocf(probe, &ud);
      if (ud != nullptr) f = nullptr;
      lua_close(probe);
    }
    return f;
  }();
  return library;
}

// The heap of the state, or null when it has an allocator of its own.
script_heap* HeapOf(lua_State* L) {
  void* ud = nullptr;
  return lua_getallocf(L, &ud) == &HeapAlloc ? static_cast<script_heap*>(ud) : nullptr;
}

// Gives a main state that uses the library's plain allocator the heap. A
// state with an allocator of its own, a coroutine, or a state that has the
// heap already is left alone.
void InstallHeap(lua_State* L) {
  void* ud = nullptr;
  const lua_Alloc current = lua_getallocf(L, &ud);
  if (current == nullptr || current != LibraryAllocator() || ud != nullptr) return;
  if (!lua_checkstack(L, 1)) return;
  const bool main = lua_pushthread(L) == 1;
  lua_pop(L, 1);
  if (!main) return;
  auto* heap = static_cast<script_heap*>(std::calloc(1, sizeof(script_heap)));
  if (!heap) return;
  heap->state_block = L;
  // What the state holds already, to the byte.
  heap->used = static_cast<std::size_t>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 +
               static_cast<std::size_t>(lua_gc(L, LUA_GCCOUNTB, 0));
  lua_setallocf(L, &HeapAlloc, heap);
}

}  // namespace

bool SetMemoryLimit(lua_State* L, std::size_t bytes) {
  script_heap* heap = HeapOf(L);
  if (!heap) return false;
  heap->limit = bytes;
  return true;
}

std::size_t MemoryInUse(lua_State* L) {
  const script_heap* heap = HeapOf(L);
  return heap ? heap->used : 0;
}

namespace detail {

std::size_t MemoryLimit(lua_State* L) {
  const script_heap* heap = HeapOf(L);
  return heap ? heap->limit : 0;
}

bool TakeMemoryRefusal(lua_State* L) {
  script_heap* heap = HeapOf(L);
  if (!heap || !heap->refused) return false;
  heap->refused = false;
  return true;
}

}  // namespace detail

void InitRuntime(lua_State* L) {
  InstallHeap(L);
  InstallBudgetHook(L);
  RunReportedFn(L, 0, 0, [](lua_State* S) {
    CreateInt64Table(S, "__s64", &S64ToString, &S64Lt, &S64Le);
    CreateInt64Table(S, "__u64", &U64ToString, &U64Lt, &U64Le);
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

int CallErrorHandler(lua_State* L) {
  const char* text = lua_tolstring(L, -1, nullptr);
  EmitError(L, "%s", text ? text : "(null)");
  TraceCallStack(L, 0);
  return 0;
}

namespace {

// A long call stack (a runaway recursion has thousands of levels) shows its
// first and last levels only, as Lua's own traceback does.
constexpr int kFirstLevels = 12;
constexpr int kLastLevels = 10;

// The number of levels from `level` outward, found in a logarithmic number
// of probes (each probe walks the stack).
int StackDepth(lua_State* L, int level) {
  lua_Debug ar;
  int known = level;  // a level that exists, or `level` itself
  int step = 1;
  while (lua_getstack(L, known + step, &ar) == 1) {
    known += step;
    step *= 2;
  }
  int hi = known + step;  // a level that does not exist
  while (hi - known > 1) {
    const int mid = known + (hi - known) / 2;
    if (lua_getstack(L, mid, &ar) == 1)
      known = mid;
    else
      hi = mid;
  }
  return hi;
}

}  // namespace

void TraceCallStack(lua_State* L, int level) {
  const int first = level;
  const int end = StackDepth(L, level);
  for (; level < end; ++level) {
    if (level == first + kFirstLevels && end - level > kLastLevels + 1) {
      EmitError(L, "\t...\t(%d levels skipped)", end - level - kLastLevels);
      level = end - kLastLevels - 1;
      continue;
    }
    lua_Debug ar;
    if (lua_getstack(L, level, &ar) != 1) break;
    lua_getinfo(L, "nSluf", &ar);
    // The protected runner is this layer's own frame, not the script's.
    const bool internal = lua_tocfunction(L, -1) == &Trampoline;
    lua_pop(L, 1);
    if (internal) continue;
    const char* indent = "\t";
    if (level == 0) {
      EmitError(L, "%s", "\t<call stack>");
      indent = "->\t";
    }
    const char* source = ar.source ? ar.source : "?";
    if (ar.name)
      EmitError(L, "%s%s() : line %d [%s : line %d]", indent, ar.name, ar.currentline, source, ar.linedefined);
    else
      EmitError(L, "%sunknown : line %d [%s : line %d]", indent, ar.currentline, source, ar.linedefined);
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
