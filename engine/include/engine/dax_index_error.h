// The exception thrown for an index outside an engine array: the binding
// layer's index error, which becomes a script error inside a script call.
#pragma once
#include <cstddef>

#include "scriptbind/errors.h"

using DaxIndexError = lua_ex::index_error;

[[noreturn]] void ThrowIndexError(std::ptrdiff_t index, std::size_t size);
