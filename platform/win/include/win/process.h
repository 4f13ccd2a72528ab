// Starting another program of the machine.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "win/registry.h"  // the error codes
#include "win/types.h"

namespace win {
// What StartProgram answers when the program was started (any value above
// 31 means started, as WinExec answers).
constexpr UINT kProgramStarted = 33;

// Starts the program file at an absolute Windows path ("C:\...\X.EXE" or
// "Z:\..."): by that path alone, with the given arguments as its argument
// vector, never through a shell and never searched for. The new process
// inherits the standard streams and the environment, with QIXWYN_MACHINE set
// to this process's machine root (when it has one), so it works on the same
// machine. Nothing waits for it.
//
// Answers kProgramStarted, or why it was not started: ERROR_PATH_NOT_FOUND
// for a path that is not absolute or cannot be mapped,
// ERROR_FILE_NOT_FOUND when no regular file is there, ERROR_ACCESS_DENIED
// when it cannot be run, ERROR_BAD_FORMAT when it is no program, 0 when the
// system has no resources for it. *processId receives the process id when
// started (for callers that must wait for it).
UINT StartProgram(std::wstring_view programPath, const std::vector<std::wstring>& args, int* processId = nullptr);
}  // namespace win
