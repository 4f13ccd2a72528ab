#pragma once
// Exceptions that bound methods may throw. The binding layer turns any
// std::exception escaping a bound method into a script error with its text,
// so none of them ever unwinds through the interpreter.

#include <cstddef>
#include <stdexcept>
#include <string>

namespace lua_ex {

// An element index outside a growable array (table rows, row values, size
// lists, script arrays).
class index_error : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
  index_error(long long index, std::size_t size)
      : std::out_of_range("index " + std::to_string(index) + " is outside the array of " +
                          std::to_string(size) + " elements") {}
};

}  // namespace lua_ex
