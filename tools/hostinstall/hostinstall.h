// Host installations on a machine root: what a host's own installer leaves
// in the registry, for the setup program to find and the host program to
// start from.
//
// For an installation <product> of release <release> it writes
//   HKEY_LOCAL_MACHINE\SOFTWARE\Autodesk\AutoCAD
//       "CurVer" = release                       (when `current`)
//     \<release>   "CurVer" = product            (when `current`)
//       \<product> "AcadLocation", "ProductName", "Release"
//         \Applications\HostTools                a host utility loaded on demand
//                                                (LOADCTRLS 12)
//   HKEY_CURRENT_USER\SOFTWARE\Autodesk\AutoCAD  "CurVer" as above
//     \<release>   "CurVer" as above
//       \<product>\Profiles   @ = the current profile
//         \<profile>\General  "ACAD" = the support path (REG_EXPAND_SZ when
//                             it holds %references%, else REG_SZ); a profile
//                             marked without General gets no General key
// and makes the installation's folder (and its "support" folder) on drive C.
#pragma once
#include <string>
#include <vector>

namespace hostinstall {

struct Profile {
  std::wstring name;
  std::wstring supportPath;  // the "ACAD" value as stored
  bool general = true;       // false: the profile has no General key
};

struct Installation {
  std::wstring release = L"R18.0";
  std::wstring product;   // e.g. "ACAD-8001:409"
  std::wstring location;  // e.g. "C:\Program Files\AutoCAD 2010"
  std::wstring productName = L"AutoCAD 2010";
  std::vector<Profile> profiles;  // the first is the current profile
  bool current = false;
};

// The support path a fresh profile of an installation at `location` has:
// the user's roaming support folder (with %APPDATA%) and the installation's
// own folders.
std::wstring DefaultSupportPath(const std::wstring& location);

// Writes the installation into the registry of the current machine root.
// False, with the reason in *error, when a key or value cannot be written.
bool WriteHostInstallation(const Installation& inst, std::string* error);

}  // namespace hostinstall
