// What the host reads from the registry at start: the plug-ins registered
// to load at start-up and the current profile.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace cadhost {
// The release key the host answers to.
extern const wchar_t kReleaseKey[];
// The host installation the host answers to: the release key's "CurVer"
// when it names one of its product keys, else the first product key; empty
// when the release has no installation.
std::wstring InstalledProduct();
// The plug-in paths registered under the host's installation with load
// control "load at start-up" (LOADCTRLS bit 2), in registry order. Tells
// setProfile the current profile's key (under HKEY_CURRENT_USER).
std::vector<std::wstring> StartupModules(const std::function<void(const std::wstring&)>& setProfile);
}  // namespace cadhost
