#include "win/module.h"

#include <dlfcn.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <string>

#include "win/codepage.h"
#include "win/path.h"

namespace win {
namespace {

std::string ResolvedExecutablePath() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  return std::string(buf, static_cast<size_t>(n));
}

// The program's file as it was started: the path handed to exec, made whole
// against the folder the program started in, with its links not followed,
// so a program started through a link is known by the link's name (as a
// program is on Windows). When that path does not lead to the running
// program (it was started through the dynamic loader, say), the program's
// own file with the links followed.
std::string StartedPath() {
  std::string resolved = ResolvedExecutablePath();
  const char* given = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  if (given == nullptr || *given == '\0') return resolved;
  std::filesystem::path path(given);
  std::error_code ec;
  if (path.is_relative()) {
    std::filesystem::path cwd = std::filesystem::current_path(ec);
    if (ec) return resolved;
    path = cwd / path;
  }
  path = path.lexically_normal();
  struct stat started {}, running {};
  if (::stat(path.c_str(), &started) != 0 || ::stat("/proc/self/exe", &running) != 0 ||
      started.st_dev != running.st_dev || started.st_ino != running.st_ino)
    return resolved;
  return path.string();
}

// Taken when the library is loaded, before the program can change its
// folder.
const std::string& ExecutablePath() {
  static const std::string path = StartedPath();
  return path;
}
[[maybe_unused]] const std::string& gExecutablePathAtLoad = ExecutablePath();

// The load base of the main program, to tell it apart from shared objects:
// dladdr reports the main program under its argv[0], which need not be a
// usable path.
const void* ExecutableBase() {
  Dl_info info{};
  auto entry = reinterpret_cast<const void*>(getauxval(AT_ENTRY));
  if (entry == nullptr || dladdr(entry, &info) == 0) return nullptr;
  return info.dli_fbase;
}

std::string ModuleHostPath(HMODULE module) {
  if (module == nullptr) return ExecutablePath();
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(module), &info) == 0) return {};
  if (info.dli_fbase == ExecutableBase() || info.dli_fname == nullptr ||
      info.dli_fname[0] == '\0') {
    return ExecutablePath();
  }
  char real[PATH_MAX];
  if (realpath(info.dli_fname, real) != nullptr) return real;
  return info.dli_fname;
}

}  // namespace

HMODULE ModuleFromAddress(const void* address) {
  Dl_info info{};
  if (address == nullptr || dladdr(address, &info) == 0) return nullptr;
  return static_cast<HMODULE>(info.dli_fbase);
}

}  // namespace win

DWORD GetModuleFileNameW(HMODULE module, wchar_t* buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  std::string host = win::ModuleHostPath(module);
  if (host.empty()) {
    buffer[0] = L'\0';
    return 0;
  }
  std::wstring name = win::ToWindowsPath(host);
  size_t n = std::min<size_t>(name.size(), size - 1);
  std::wmemcpy(buffer, name.data(), n);
  buffer[n] = L'\0';
  return static_cast<DWORD>(n);
}

namespace win {
std::string ModuleFileNameA(HMODULE module) {
  std::string host = ModuleHostPath(module);
  if (host.empty()) return {};
  bool ok = false;
  std::string name = WideToCp949(ToWindowsPath(host), &ok);
  return ok ? name : std::string();
}
}  // namespace win

DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  buffer[0] = '\0';
  std::string name = win::ModuleFileNameA(module);
  if (name.empty()) return 0;
  size_t n = std::min<size_t>(name.size(), size - 1);
  // Cut before a lead byte whose trail byte does not fit.
  size_t i = 0;
  while (i < n) {
    size_t step = static_cast<unsigned char>(name[i]) >= 0x81 ? 2 : 1;
    if (i + step > n) break;
    i += step;
  }
  std::memcpy(buffer, name.data(), i);
  buffer[i] = '\0';
  return static_cast<DWORD>(i);
}

HMODULE GetModuleHandleA(const char* name) {
  (void)name;
  return nullptr;
}
