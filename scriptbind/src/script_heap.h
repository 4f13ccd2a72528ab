#pragma once
// The script heap's set-up (script_heap.cpp); its limit and count are in
// scriptbind/budget.h.

#include <lua.hpp>

namespace lua_ex::detail {

// Gives a main state that uses the library's plain allocator the accounting
// heap; any other state is left alone.
void InstallHeap(lua_State* L);

}  // namespace lua_ex::detail
