// Tracebacks: the message handler of script calls and the call stack it
// emits, one line a level.

#include "scriptbind/lua_ex.h"
#include "protected_call.h"

namespace lua_ex {

using detail::IsProtectedRunner;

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
    const bool internal = IsProtectedRunner(lua_tocfunction(L, -1));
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

}  // namespace lua_ex
