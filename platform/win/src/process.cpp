/*
 * Starts another program, named by an absolute Windows path, as a host process. The path is mapped
 * and checked with stat, the wide arguments are converted to UTF-8 behind the host path used as
 * argv[0], and the child is given the caller's environment with the machine root variable set to
 * the current root. posix_spawn errors are turned into Windows error codes.
 */
#include "win/process.h"

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "win/codepage.h"
#include "win/path.h"
#include "win/registry.h"

extern char** environ;

namespace win {
namespace {

bool IsAbsoluteWindowsPath(std::wstring_view p) {
  // Only a drive letter, a colon and a separator pass, such as "C:\app.exe"; "C:app.exe" and
  // "\app.exe" do not.
  return p.size() >= 3 && p[1] == L':' && (p[2] == L'\\' || p[2] == L'/') &&
         ((p[0] >= L'A' && p[0] <= L'Z') || (p[0] >= L'a' && p[0] <= L'z'));
}

// The caller's environment with the machine root set.
std::vector<std::string> ChildEnvironment() {
  static const char kVar[] = "QIXWYN_MACHINE=";
  std::vector<std::string> out;
  for (char** e = environ; e && *e; ++e)
    if (std::strncmp(*e, kVar, sizeof kVar - 1) != 0) out.emplace_back(*e);
  std::string root = MachineRoot();
  if (!root.empty()) out.push_back(kVar + root);
  return out;
}

}  // namespace

UINT StartProgram(std::wstring_view programPath, const std::vector<std::wstring>& args, int* processId) {
  if (!IsAbsoluteWindowsPath(programPath)) return ERROR_PATH_NOT_FOUND;
  std::string host = MapPath(programPath);
  if (host.empty()) return ERROR_PATH_NOT_FOUND;
  struct stat st;
  // ENOENT means the file itself is missing; other stat failures, such as a missing folder on the
  // way, report the path as not found.
  if (stat(host.c_str(), &st) != 0) return errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
  if (!S_ISREG(st.st_mode)) return ERROR_ACCESS_DENIED;

  std::vector<std::string> argStore{host};
  for (const std::wstring& a : args) argStore.push_back(WideToUtf8(a));
  std::vector<char*> argv;
  for (auto& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStore = ChildEnvironment();
  std::vector<char*> envp;
  for (auto& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  int rc = posix_spawn(&pid, host.c_str(), nullptr, nullptr, argv.data(), envp.data());
  switch (rc) {
    case 0:
      if (processId) *processId = static_cast<int>(pid);
      return kProgramStarted;
    case ENOENT:
    case ENOTDIR:
      return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
      return ERROR_ACCESS_DENIED;
    case ENOEXEC:
      return ERROR_BAD_FORMAT;
    default:
      // Other spawn failures answer 0.
      return 0;
  }
}

}  // namespace win
