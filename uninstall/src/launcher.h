// The uninstall launchers: they start the setup program in removal mode
// ("/U") from their own folder, so that an uninstaller or a shortcut can
// remove a product's host registration without knowing the setup program's
// name or its switch.
#pragma once
#include <string>
#include <string_view>

#include "win/types.h"

namespace uninstall {

// One row of the launcher's table: the file-name prefix of a product (the
// setup program's product codes, in the same order) and its setup program.
struct UninstallEntry {
  const char* prefix;
  const char* setupProgram;
};
constexpr int kUninstallCount = 7;
extern const UninstallEntry kUninstallTable[kUninstallCount];

// The setup program of the first row whose prefix the file name (without
// folder and extension) starts with, compared without regard to case; null
// when none does.
const char* ChooseSetupProgram(std::string_view fileName);

// Starts `program` (a file name) from the folder of `launcherPath` with the
// single argument "/U". Answers what win::StartProgram answers; a launcher
// path without a folder cannot be started from (ERROR_PATH_NOT_FOUND). A
// program that is not started is reported on standard error.
UINT StartSetupFromOwnFolder(const std::string& launcherPath, const char* program);

// The launcher's own file, in Windows form and code page 949.
std::string OwnLauncherPath();

}  // namespace uninstall
