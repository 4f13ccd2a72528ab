// acedFindFile: a file looked up on the host's support path.
#include <unistd.h>

#include <vector>

#include "app_internal.h"
#include "win/environment.h"
#include "win/path.h"
#include "win/registry.h"

namespace {
// The folders set by the host, plus the registry key of the profile whose support path is also
// searched.
struct FindState {
  std::vector<std::wstring> folders;
  std::wstring profileKey;
};
FindState& FS() {
  static FindState s;
  return s;
}

// The profile's support path: the "ACAD" value of <profile>\General, its
// %references% expanded when it is REG_EXPAND_SZ.
std::vector<std::wstring> ProfileFolders() {
  std::vector<std::wstring> out;
  // With no profile key set, the registry is not read and only the host's folders apply.
  if (FS().profileKey.empty()) return out;
  HKEY key = nullptr;
  std::wstring path = FS().profileKey + L"\\General";
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return out;
  DWORD type = 0, size = 0;
  std::wstring value;
  if (RegQueryValueExW(key, L"ACAD", nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ) && size > 0) {
    // The first query only returns the size. One extra zero character is kept past the space given
    // to the second query, so the text is terminated even when the stored value lacks a
    // terminator.
    std::vector<wchar_t> buf(size / sizeof(wchar_t) + 1, L'\0');
    DWORD got = static_cast<DWORD>((buf.size() - 1) * sizeof(wchar_t));
    if (RegQueryValueExW(key, L"ACAD", nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &got) == ERROR_SUCCESS)
      value = type == REG_EXPAND_SZ ? win::ExpandEnvironment(buf.data()) : std::wstring(buf.data());
  }
  RegCloseKey(key);
  std::wstring cur;
  // A trailing ';' is appended so the last entry is flushed too. For example, "C:\a; ;D:\b" yields
  // "C:\a" and "D:\b", with blank entries dropped after trimming.
  for (wchar_t c : value + L";") {
    if (c == L';') {
      std::wstring f = cad::app::Trim(cur);
      if (!f.empty()) out.push_back(f);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  return out;
}

// Adds a backslash unless the folder already ends in either slash.
std::wstring Join(const std::wstring& folder, const std::wstring& name) {
  if (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) return folder + name;
  return folder + L"\\" + name;
}
}  // namespace

namespace cad {
void SetSupportFolders(std::vector<std::wstring> folders) { FS().folders = std::move(folders); }
std::vector<std::wstring> SupportFolders() { return FS().folders; }
void SetProfileKey(const std::wstring& key) { FS().profileKey = key; }
}  // namespace cad

int acedFindFile(const ACHAR* fileName, ACHAR* result, std::size_t len) {
  if (!fileName || !*fileName || !result || len == 0) return RTERROR;
  std::wstring name = fileName;
  std::vector<std::wstring> candidates;
  // A name holding a slash, backslash or colon is tried only as given. A bare name is tried in the
  // working folder, then the host's folders, then the profile's folders.
  if (name.find_first_of(L"\\/:") != std::wstring::npos) {
    candidates.push_back(name);
  } else {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) candidates.push_back(Join(win::ToWindowsPath(cwd), name));
    for (auto& f : FS().folders) candidates.push_back(Join(f, name));
    // The profile folders are read from the registry again on each call.
    for (auto& f : ProfileFolders()) candidates.push_back(Join(f, name));
  }
  // The first candidate that is a regular file wins.
  for (auto& c : candidates) {
    if (win::IsRegularFile(c)) {
      // A result that does not fit in len characters counts as failure and leaves the buffer
      // empty.
      if (!cad::app::CopyOut(c, result, len)) {
        result[0] = L'\0';
        return RTERROR;
      }
      return RTNORM;
    }
  }
  result[0] = L'\0';
  return RTERROR;
}
