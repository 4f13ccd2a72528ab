// uninstall: serves every product of the family. Its own file name chooses
// the setup program (by the product codes), which it starts from its own
// folder with "/U". Exits 0 when the setup program was started, 1 when it
// was not (no product code in the name, or the start failed).
#include <cstdio>

#include "launcher.h"
#include "win/codepage.h"
#include "win/path.h"

namespace {
int DispatchUninstall(int argc, char** argv, char** envp) {
  (void)argc;
  (void)argv;
  (void)envp;
  std::string self = uninstall::OwnLauncherPath();
  const char* program = uninstall::ChooseSetupProgram(self);
  if (!program) {
    std::fprintf(stderr, "%s: the file name names no product; nothing was started\n",
                 win::WideToUtf8(win::Cp949ToWide(win::SplitPath(self).name)).c_str());
    return 1;
  }
  return uninstall::StartSetupFromOwnFolder(self, program) > 31 ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv, char** envp) { return DispatchUninstall(argc, argv, envp); }
