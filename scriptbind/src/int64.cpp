// The 64-bit integer metatables "__s64" and "__u64": text, equality and
// order of the 8-byte values that the host hands to scripts.

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "scriptbind/lua_ex.h"
#include "int64.h"

namespace lua_ex::detail {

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

void CreateInt64Tables(lua_State* L) {
  CreateInt64Table(L, "__s64", &S64ToString, &S64Lt, &S64Le);
  CreateInt64Table(L, "__u64", &U64ToString, &U64Lt, &U64Le);
}

}  // namespace lua_ex::detail
