// The coupling command handlers. The coupling drawers are not part of this
// build yet: each handler says so on the command line and draws nothing.
#include <string>

#include "cad/ads.h"
#include "drawplugin/frame.h"
#include "win/codepage.h"

namespace {
int NotYetAvailable(const char* name) {
  const std::wstring command = win::Cp949ToWide(name ? name : "");
  acutPrintf(L"\n[%s] This part is not available yet.", command.c_str());
  return 0;
}
}  // namespace

int RunQixwynCommand(const wchar_t*, const char* name) { return NotYetAvailable(name); }

int RunQixwynDiskCommand(const wchar_t*, const char* name) { return NotYetAvailable(name); }
