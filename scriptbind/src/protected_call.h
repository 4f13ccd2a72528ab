#pragma once
// What the protected runner (protected_call.cpp) tells the rest of the
// runtime; RunProtected and RunReported are in lua_ex_detail.h.

#include <lua.hpp>

namespace lua_ex::detail {

// Whether the function is the protected runner's own frame, which a call
// stack shows as none of the script's.
bool IsProtectedRunner(lua_CFunction f);

}  // namespace lua_ex::detail
