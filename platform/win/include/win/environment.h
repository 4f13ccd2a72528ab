// The environment of the stand-in's programs: what %NAME% references in
// registry values and paths stand for.
//
// A name is looked up without regard to case in the user's environment
// (HKEY_CURRENT_USER\Environment), then in the system's (the key
// "SYSTEM\CurrentControlSet\Control\Session Manager\Environment" of
// HKEY_LOCAL_MACHINE), both in the registry of the machine root, then among the
// fixed values of a Windows machine with one user "user":
//   SystemDrive C:   SystemRoot, windir C:\Windows   ProgramFiles
//   C:\Program Files   ProgramData, ALLUSERSPROFILE C:\ProgramData
//   USERNAME user   USERPROFILE C:\Users\user   HOMEDRIVE C:
//   HOMEPATH \Users\user   APPDATA C:\Users\user\AppData\Roaming
//   LOCALAPPDATA, TEMP, TMP  C:\Users\user\AppData\Local (TEMP, TMP: \Temp)
// The Linux process environment is not used, so a machine root expands the
// same on every computer. A registry variable stored as REG_EXPAND_SZ has
// its own references expanded once, against the fixed values only.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "win/types.h"

namespace win {
std::optional<std::wstring> EnvironmentVariable(std::wstring_view name);
// Replaces each %NAME% whose NAME is defined by its value; a reference to an
// undefined name, "%%" and a '%' without a closing one stay as they are.
// A value is never expanded again.
std::wstring ExpandEnvironment(std::wstring_view text);
}  // namespace win

// Windows contract: answers the number of characters of the expanded text
// with its terminator; the text is written only when that many fit in
// `size` (otherwise the buffer, when it has room, holds an empty text).
// 0 on failure (a null source).
DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR destination, DWORD size);
// The same in code page 949; sizes are in bytes. Text that is not valid
// code page 949, or whose expansion the code page cannot hold, fails (0).
DWORD ExpandEnvironmentStringsA(LPCSTR source, LPSTR destination, DWORD size);
