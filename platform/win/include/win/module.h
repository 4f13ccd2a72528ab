// Module file names: what a plug-in learns about its own file.
#pragma once
#include "win/types.h"

namespace win {
// The module that holds the given address (code or data of a plug-in).
HMODULE ModuleFromAddress(const void* address);
}  // namespace win

// Writes the module's file name in Windows form (see win/path.h) into the
// buffer, truncated to size - 1 characters; answers the length written, 0 on
// failure. A null module means the host program itself.
DWORD GetModuleFileNameW(HMODULE module, wchar_t* buffer, DWORD size);

