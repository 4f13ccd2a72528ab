/*
 * The file name is matched against the table's prefixes in table order, and the first match gives
 * the setup program. That program is started from the launcher's own drive and folder with "/U". A
 * result of 31 or below counts as failure and is reported.
 */
#include "launcher.h"

#include <cstdio>
#include <cstring>

#include "win/codepage.h"
#include "win/module.h"
#include "win/path.h"
#include "win/process.h"
#include "win/textcase.h"

namespace uninstall {

const UninstallEntry kUninstallTable[kUninstallCount] = {
    {"KBR", "KBRSETUP.EXE"},     {"PDV", "PDVSETUP.EXE"},     {"PNV", "PNVSETUP.EXE"},
    {"Zel", "ZELSETUP.EXE"},     {"TOREM", "TOREMSETUP.EXE"}, {"DRU", "DRUSETUP.x64.EXE"},
    {"ZANTO", "ZANTOSETUP.EXE"},
};

const char* ChooseSetupProgram(std::string_view fileName) {
  std::string name = win::SplitPath(fileName).name;
  for (const UninstallEntry& e : kUninstallTable)
    if (win::StartsWithNoCase(name, e.prefix)) return e.setupProgram;
  return nullptr;
}

UINT StartSetupFromOwnFolder(const std::string& launcherPath, const char* program) {
  win::PathParts parts = win::SplitPath(launcherPath);
  std::string path = parts.drive + parts.dir + program;
  // Both drive and folder must be present. A drive "C:" and folder "\Tools\" give "C:\Tools\"
  // followed by the program name.
  UINT rc = parts.drive.empty() || parts.dir.empty() ? static_cast<UINT>(ERROR_PATH_NOT_FOUND)
                                                      : win::StartProgram(win::Cp949ToWide(path), {L"/U"});
  // The path is held in code page 949, so it is converted through wide text to UTF-8 before
  // printing.
  if (rc <= 31)
    std::fprintf(stderr, "%s: cannot start %s (error %u)\n", win::SplitPath(launcherPath).name.c_str(),
                 win::WideToUtf8(win::Cp949ToWide(path)).c_str(), rc);
  return rc;
}

std::string OwnLauncherPath() { return win::ModuleFileNameA(GetModuleHandleA(nullptr)); }

}  // namespace uninstall
