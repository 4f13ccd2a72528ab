/*
 * Records each ShellExecuteW call without launching anything. The verb, file, parameters and show
 * flag are appended to a process-wide list that ShellOpens reads and ShellOpensClear empties, and
 * a line is echoed to the command-line transcript.
 */
#include "win/shell.h"

#include "win/sinks.h"

namespace win {
namespace {
std::vector<ShellOpenRecord>& Opens() {
  static std::vector<ShellOpenRecord> opens;
  return opens;
}
}  // namespace

const std::vector<ShellOpenRecord>& ShellOpens() { return Opens(); }
void ShellOpensClear() { Opens().clear(); }
}  // namespace win

HINSTANCE ShellExecuteW(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR, int show) {
  // A null or empty file is refused before anything is recorded or written.
  if (!file || !*file) return reinterpret_cast<HINSTANCE>(SE_ERR_NOASSOC);
  win::ShellOpenRecord rec{verb ? verb : L"open", file, parameters ? parameters : L"", show};
  win::Opens().push_back(rec);
  win::CommandLineWrite(L"\n[" + rec.verb + L"] " + rec.file + L"\n");
  // Any value above 32 reads as success to ShellExecute callers, so a recorded call always reports
  // success.
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
}
