// The shell's "open" verb. Opening a document or a link is recorded and
// written on the command line ("[open] <file>"), never carried out: nothing
// outside the process is ever started from here.
#pragma once
#include <string>
#include <vector>

#include "win/types.h"

namespace win {
struct ShellOpenRecord {
  std::wstring verb;
  std::wstring file;
  std::wstring parameters;
  int show = 0;
};
// Every ShellExecuteW call since the last clear.
const std::vector<ShellOpenRecord>& ShellOpens();
void ShellOpensClear();
}  // namespace win

// Answers a value above 32 for a recorded call, SE_ERR_NOASSOC (31) for a
// missing file text.
constexpr INT_PTR SE_ERR_NOASSOC = 31;
HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, int show);
