#pragma once
// The 64-bit integer metatables (int64.cpp).

#include <lua.hpp>

namespace lua_ex::detail {

// Creates the metatables "__s64" and "__u64" as globals. Raises on failure:
// run it in protected mode.
void CreateInt64Tables(lua_State* L);

}  // namespace lua_ex::detail
