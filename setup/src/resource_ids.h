// Resource ids of the setup program.
#pragma once

namespace setup {
constexpr int kIconApp = 128;
constexpr int kDialogMain = 102;
constexpr int kTabControl = 1001;
constexpr int kInstallationList = 1002;
// Release page dialogs, by release index 1..9.
constexpr int kPageDialogs[9] = {129, 130, 145, 143, 144, 131, 132, 142, 149};
}  // namespace setup
