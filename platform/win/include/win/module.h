// Module file names: what a plug-in learns about its own file.
#pragma once
#include <string>

#include "win/types.h"

namespace win {
// The module that holds the given address (code or data of a plug-in).
HMODULE ModuleFromAddress(const void* address);
// The module's file name in Windows form and code page 949, whole whatever
// its length; empty when it cannot be read or the code page cannot hold it.
// A null module means the host program itself.
std::string ModuleFileNameA(HMODULE module);
}  // namespace win

// Writes the module's file name in Windows form (see win/path.h) into the
// buffer, truncated to size - 1 characters; answers the length written, 0 on
// failure. A null module means the host program itself, under the path it
// was started by (a program started through a symbolic link is the link).
DWORD GetModuleFileNameW(HMODULE module, wchar_t* buffer, DWORD size);

// The same in code page 949. A name the code page cannot hold fails (0).
// A name longer than size - 1 bytes is cut there, never inside a
// double-byte character, and the length written is answered: a caller that
// must have the whole name tries again with a larger buffer while the answer
// reaches size - 1.
DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size);
// Only the host program itself is known by name: a null name answers it
// (its handle is null, as GetModuleFileName* expects), any other name null.
HMODULE GetModuleHandleA(const char* name);
