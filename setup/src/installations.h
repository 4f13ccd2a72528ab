// The installations of one host release, as a release page lists them: one
// list box entry "<AcadLocation> {<product key>}" per installation key with
// a non-empty "AcadLocation", mapped to the installation's key path.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "win/registry.h"
#include "win/types.h"

namespace setup {

// List text -> installation key path ("SOFTWARE\...\<release>\<product>").
using InstallationMap = std::map<std::string, std::string>;

// Fills the list box (sorted, multi-select) from the open release key:
// every sub-key is read, a name too long to be read is skipped (and
// reported) and the listing goes on. When preselectName names an
// installation, its entry is selected and made the caret entry. FALSE only
// when the release key is not open.
BOOL FillFromRegistry(HWND list, HKEY releaseKey, const std::string& keyPathPrefix, const char* preselectName,
                      InstallationMap* map);

// The number of selected entries; a failed query counts as none.
int SelectedCount(HWND list);

// The installation key paths of the selected entries, in list order. An
// entry whose text is not in the map (or cannot be read) is skipped and
// reported, never taken as an empty key.
std::vector<std::string> GetSelectedKeys(HWND list, const InstallationMap& map);

}  // namespace setup
