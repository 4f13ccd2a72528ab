// uninstall-stub: starts the product's setup program "DRUSetup.exe" from its
// own folder with "/U". Exits 0 when it was started, otherwise with the
// reason (a value from 1 to 31).
#include "launcher.h"

namespace {
int StartSetupUninstall() {
  UINT rc = uninstall::StartSetupFromOwnFolder(uninstall::OwnLauncherPath(), "DRUSetup.exe");
  if (rc > 31) return 0;
  return rc == 0 ? 1 : static_cast<int>(rc);
}
}  // namespace

int main() { return StartSetupUninstall(); }
