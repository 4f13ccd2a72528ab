/*
 * Maps Windows-style paths onto the host file system and back. A drive-letter path on C: lands
 * under the machine root's drive_c folder, Z: lands on the host root, a rooted path without a
 * drive uses C:, and a relative path is taken against the current folder. After '.' and '..' are
 * resolved as text, each component that already exists is matched without regard to case.
 * ToWindowsPath turns a host path back into C: or Z: form. The open, read, write and set-aside
 * helpers all go through MapPath, and the machine root they depend on is shared state guarded by
 * one mutex.
 */
#include "win/path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <mutex>
#include <vector>

#include "win/codepage.h"
#include "win/whole_file.h"
#include "win/textcase.h"

namespace win {
namespace {

// The machine root is kept in three function-local statics, so it is built on first use;
// SetMachineRoot and MachineRoot read and write it only while holding this mutex.
std::mutex& RootMutex() {
  static std::mutex m;
  return m;
}
std::string& RootStorage() {
  static std::string root;
  return root;
}
bool& RootSet() {
  static bool set = false;
  return set;
}

bool IsSep(wchar_t c) { return c == L'\\' || c == L'/'; }

// Empty pieces are dropped, so "//a///b/" gives ["a", "b"] and "/" gives no parts.
std::vector<std::string> SplitHost(const std::string& path) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i < path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    if (j > i) parts.push_back(path.substr(i, j - i));
    i = j + 1;
  }
  return parts;
}

// Lexically resolves '.' and '..' of an absolute host path; false when '..'
// climbs above the root.
bool NormalizeHost(const std::string& path, std::vector<std::string>& out) {
  // Example: "/a/b/../c" gives ["a", "c"], while "/a/../.." fails because the second '..' finds
  // nothing left to pop.
  out.clear();
  for (auto& part : SplitHost(path)) {
    if (part == ".") continue;
    if (part == "..") {
      if (out.empty()) return false;
      out.pop_back();
      continue;
    }
    out.push_back(part);
  }
  return true;
}

// When the current folder cannot be read, "/" is used so callers still get an absolute base.
std::string CurrentDir() {
  char buf[PATH_MAX];
  if (getcwd(buf, sizeof buf) == nullptr) return "/";
  return buf;
}

// The joined path is not normalized here; NormalizeHost or MapPath's own pass handles the '.' and
// '..' parts.
std::string AbsoluteHost(const std::string& hostPath) {
  if (!hostPath.empty() && hostPath[0] == '/') return hostPath;
  return CurrentDir() + "/" + hostPath;
}

// lstat is used, so a link whose target is gone still counts as present.
bool Exists(const std::string& hostPath) {
  struct stat st;
  return lstat(hostPath.c_str(), &st) == 0;
}

// The entry of `dir` whose name equals `name` without regard to case; an
// exact match wins, otherwise the first match in name order. Empty when
// there is none.
std::string FindEntry(const std::string& dir, const std::string& name) {
  // The exact name is tried first, which avoids reading the folder at all in the common case; a
  // dir of "/" avoids building "//name".
  std::string exact = dir == "/" ? "/" + name : dir + "/" + name;
  if (Exists(exact)) return name;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return {};
  std::wstring want = FoldCase(Utf8ToWide(name));
  std::string best;
  while (dirent* e = readdir(d)) {
    std::string entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    if (FoldCase(Utf8ToWide(entry)) == want && (best.empty() || entry < best)) best = entry;
  }
  closedir(d);
  return best;
}

// "r" and "rb" count as read-only, while "r+" and any "w" or "a" mode do not.
bool IsReadOnlyMode(const char* mode) {
  return mode[0] == 'r' && std::strchr(mode, '+') == nullptr;
}

// Keeps the parts of a C runtime mode that glibc understands the same way
// ("rt", "w, ccs=UNICODE" and the like become "r", "w").
std::string CleanMode(const char* mode) {
  // Only the part before the first comma is kept, each letter at most once and in its first order,
  // so "rb+b" becomes "rb+".
  std::string out;
  for (const char* p = mode; *p && *p != ','; ++p) {
    if (std::strchr("rwa+b", *p) && out.find(*p) == std::string::npos) out.push_back(*p);
  }
  return out;
}

}  // namespace

void SetMachineRoot(const std::string& hostPath) {
  std::lock_guard<std::mutex> lock(RootMutex());
  // An empty argument clears the setting, so MachineRoot goes back to the environment variable;
  // trailing slashes are trimmed ("/m//" gives "/m"), but a lone "/" is kept.
  std::string root = hostPath.empty() ? hostPath : AbsoluteHost(hostPath);
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  RootStorage() = root;
  RootSet() = !root.empty();
}

// A root set through SetMachineRoot wins; otherwise the environment variable is read again on each
// call and is never stored.
std::string MachineRoot() {
  {
    std::lock_guard<std::mutex> lock(RootMutex());
    if (RootSet()) return RootStorage();
  }
  const char* env = std::getenv("QIXWYN_MACHINE");
  if (env == nullptr || *env == '\0') return {};
  std::string root = AbsoluteHost(env);
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

// Returns an empty string when the path has no host counterpart. Example with root "/m":
// "c:\Windows\..\Foo" resolves to parts ["Foo"] and then becomes "/m/drive_c/Foo", or the existing
// entry's own spelling. With root "/", the base is "/drive_c".
std::string MapPath(std::wstring_view windowsPath) {
  std::wstring_view rest = windowsPath;
  std::string base;
  if (rest.size() >= 2 && rest[1] == L':' && std::iswalpha(static_cast<wint_t>(rest[0]))) {
    // The letter is folded before it is compared with the upper-case letters, so that "c:" and
    // "C:" are treated alike; drive letters other than C and Z map to nothing.
    wchar_t drive = FoldChar(rest[0]);
    rest.remove_prefix(2);
    if (drive == L'Z') {
      base = "/";
    } else if (drive == L'C') {
      std::string root = MachineRoot();
      if (root.empty()) return {};
      base = (root == "/" ? std::string() : root) + "/drive_c";
    } else {
      return {};
    }
  } else if (rest.size() >= 2 && IsSep(rest[0]) && IsSep(rest[1])) {
    return {};  // network and device paths have no counterpart here
  } else if (!rest.empty() && IsSep(rest[0])) {
    // Rooted on the current drive, which is always C: here.
    std::string root = MachineRoot();
    if (root.empty()) return {};
    base = (root == "/" ? std::string() : root) + "/drive_c";
  } else {
    base = CurrentDir();
  }

  // Resolve '.', '..' and empty components lexically, as Windows does.
  std::vector<std::string> parts;
  size_t i = 0;
  // The loop runs while i is at most the size, so the component after the last separator is also
  // handled; an empty rest gives one empty component, which is skipped.
  while (i <= rest.size()) {
    size_t j = i;
    while (j < rest.size() && !IsSep(rest[j])) ++j;
    std::wstring_view comp = rest.substr(i, j - i);
    if (comp == L"..") {
      // A '..' above the drive's base yields no path at all, rather than being held at the base.
      if (parts.empty()) return {};
      parts.pop_back();
    } else if (!comp.empty() && comp != L".") {
      parts.push_back(WideToUtf8(comp));
    }
    i = j + 1;
  }

  // Match each existing component without regard to case; once one is
  // missing, the rest are kept as written.
  std::string path = base;
  bool lookup = true;
  // Example: for "C:\Docs\new.txt", where the folder exists as "docs" and the file does not, the
  // result is ".../drive_c/docs/new.txt". Once a component is missing, the lookup stops for the
  // remaining ones.
  for (auto& comp : parts) {
    std::string name = comp;
    if (lookup) {
      std::string found = FindEntry(path, comp);
      if (found.empty()) {
        lookup = false;
      } else {
        name = found;
      }
    }
    path = path == "/" ? "/" + name : path + "/" + name;
  }
  return path;
}

// A drive prefix or any backslash marks Windows text, so a relative path written only with '/' is
// not counted as Windows text.
bool IsWindowsPathText(std::wstring_view path) {
  const bool drive = path.size() >= 2 && path[1] == L':' && std::iswalpha(static_cast<wint_t>(path[0]));
  return drive || path.find(L'\\') != std::wstring_view::npos;
}

// Example with root "/m": "/m/drive_c/x/y" gives "C:\x\y", "/m/drive_c" gives "C:\" and "/tmp/a"
// gives "Z:\tmp\a". A path whose '..' climbs above "/" gives an empty result.
std::wstring ToWindowsPath(const std::string& hostPath) {
  std::vector<std::string> parts;
  if (!NormalizeHost(AbsoluteHost(hostPath), parts)) return {};
  std::string root = MachineRoot();
  if (!root.empty()) {
    std::vector<std::string> candidates{root};
    char real[PATH_MAX];
    // When the root is reached through a link, its resolved target is tried as a second candidate,
    // so resolved paths under it still map to C:.
    if (realpath(root.c_str(), real) != nullptr && root != real) candidates.emplace_back(real);
    for (auto& r : candidates) {
      std::vector<std::string> drive;
      if (!NormalizeHost(r, drive)) continue;
      drive.push_back("drive_c");
      if (parts.size() >= drive.size() && std::equal(drive.begin(), drive.end(), parts.begin())) {
        std::wstring out = L"C:";
        for (size_t k = drive.size(); k < parts.size(); ++k) out += L"\\" + Utf8ToWide(parts[k]);
        if (out.size() == 2) out += L"\\";
        return out;
      }
    }
  }
  std::wstring out = L"Z:";
  for (auto& p : parts) out += L"\\" + Utf8ToWide(p);
  if (out.size() == 2) out += L"\\";
  return out;
}

FILE* OpenFile(std::wstring_view windowsPath, const char* mode) {
  if (mode == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  std::string host = MapPath(windowsPath);
  if (host.empty()) {
    errno = ENOENT;
    return nullptr;
  }
  struct stat st;
  // An existing entry that is not a regular file is refused, with EISDIR for a folder and EACCES
  // for anything else.
  if (stat(host.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      errno = S_ISDIR(st.st_mode) ? EISDIR : EACCES;
      return nullptr;
    }
  } else if (IsReadOnlyMode(mode)) {
    return nullptr;
  }
  std::string m = CleanMode(mode);
  // After cleaning, the mode must start with r, w or a; "+r" keeps its leading '+' and is refused
  // with EINVAL.
  if (m.empty() || !std::strchr("rwa", m[0])) {
    errno = EINVAL;
    return nullptr;
  }
  FILE* f = std::fopen(host.c_str(), m.c_str());
  if (f == nullptr) return nullptr;
  // The file may have been swapped between the check and the open.
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(f);
    errno = EISDIR;
    return nullptr;
  }
  return f;
}

FILE* OpenFileA(std::string_view windowsPath, const char* mode) {
  bool ok = false;
  // An embedded zero is refused because it would cut the converted path short when it reaches the
  // host.
  std::wstring wide = Cp949ToWide(windowsPath, &ok);
  if (!ok || wide.find(L'\0') != std::wstring::npos) {
    errno = EINVAL;
    return nullptr;
  }
  return OpenFile(wide, mode);
}

// Example: "C:dir\name.tar.gz" gives drive "C:", dir "dir\", name "name.tar" and ext ".gz"; a dot
// before the last separator does not count, so "a.b\c" has an empty ext.
PathParts SplitPath(std::string_view path) {
  PathParts out;
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    out.drive = std::string(path.substr(0, 2));
    path.remove_prefix(2);
  }
  // Positions of the last separator and of the last dot, stepping over
  // double-byte characters whole.
  size_t lastSep = std::string_view::npos, lastDot = std::string_view::npos;
  for (size_t i = 0; i < path.size();) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    // A byte from 0x81 to 0xFE skips its trail byte with it, so a trail byte equal to '\' or '.'
    // is not taken as a separator or dot; a lead byte in the last position is read as a single
    // byte.
    if (c >= 0x81 && c <= 0xFE && i + 1 < path.size()) {
      i += 2;
      continue;
    }
    if (c == '\\' || c == '/') {
      lastSep = i;
      lastDot = std::string_view::npos;
    } else if (c == '.') {
      lastDot = i;
    }
    ++i;
  }
  size_t nameStart = lastSep == std::string_view::npos ? 0 : lastSep + 1;
  out.dir = std::string(path.substr(0, nameStart));
  size_t extStart = lastDot == std::string_view::npos ? path.size() : lastDot;
  out.name = std::string(path.substr(nameStart, extStart - nameStart));
  out.ext = std::string(path.substr(extStart));
  return out;
}

bool IsRegularFile(std::wstring_view windowsPath) {
  std::string host = MapPath(windowsPath);
  struct stat st;
  return !host.empty() && stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(std::wstring_view windowsPath) {
  std::string host = MapPath(windowsPath);
  struct stat st;
  return !host.empty() && stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {
// A host-path reader applied to a Windows path; a path that maps to nothing
// is not there (ENOENT).
bool ReadMapped(std::wstring_view windowsPath, std::string& out, std::size_t maxBytes,
                bool (*read)(const std::string&, std::string&, std::size_t)) {
  out.clear();
  std::string host = MapPath(windowsPath);
  if (host.empty()) {
    errno = ENOENT;
    return false;
  }
  return read(host, out, maxBytes);
}
}  // namespace

bool ReadFileBytes(std::wstring_view windowsPath, std::string& out, std::size_t maxBytes) {
  return ReadMapped(windowsPath, out, maxBytes, ReadFileWhole);
}

bool ReadFileHead(std::wstring_view windowsPath, std::string& out, std::size_t maxBytes) {
  return ReadMapped(windowsPath, out, maxBytes, ReadFileStart);
}

bool WriteFileAtomic(std::wstring_view windowsPath, std::string_view bytes) {
  std::string host = MapPath(windowsPath);
  // An unmapped path or the host root is refused before any write is attempted.
  if (host.empty() || host == "/") return false;
  return WriteFileWhole(host, bytes, FileMode::Fixed(0644));
}

bool SetFileAside(std::wstring_view windowsPath, std::wstring* aside) {
  // The host-path overload does the work; the set-aside name it reports is turned back into
  // Windows form.
  if (aside) aside->clear();
  std::string host = MapPath(windowsPath);
  if (host.empty() || host == "/") return false;
  std::string hostAside;
  if (!SetFileAside(host, &hostAside)) return false;
  if (aside && !hostAside.empty()) *aside = ToWindowsPath(hostAside);
  return true;
}

}  // namespace win

FILE* _wfopen(const wchar_t* path, const wchar_t* mode) {
  if (path == nullptr || mode == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  std::string m;
  // Any mode character above 0x7F is refused with EINVAL; the rest is narrowed byte by byte and
  // then checked by OpenFile.
  for (const wchar_t* p = mode; *p; ++p) {
    if (*p > 0x7F) {
      errno = EINVAL;
      return nullptr;
    }
    m.push_back(static_cast<char>(*p));
  }
  return win::OpenFile(path, m.c_str());
}
