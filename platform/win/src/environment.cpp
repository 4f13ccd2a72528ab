/*
 * Answers environment variables from the registry: the user's Environment key first, then the
 * machine's, and finally a fixed table of default paths and names. REG_EXPAND_SZ values are
 * expanded against the fixed table only. ExpandEnvironment replaces each %name% in a text through
 * the full lookup. The W and A forms of ExpandEnvironmentStringsW are built on it, and the A form
 * converts through CP949 in both directions.
 */
#include "win/environment.h"

#include <cstring>
#include <cwchar>
#include <vector>

#include "win/codepage.h"
#include "win/registry.h"
#include "win/textcase.h"

namespace win {
namespace {

struct Fixed {
  const wchar_t* name;
  const wchar_t* value;
};
const Fixed kFixed[] = {
    {L"SystemDrive", L"C:"},
    {L"SystemRoot", L"C:\\Windows"},
    {L"windir", L"C:\\Windows"},
    {L"ProgramFiles", L"C:\\Program Files"},
    {L"ProgramData", L"C:\\ProgramData"},
    {L"ALLUSERSPROFILE", L"C:\\ProgramData"},
    {L"USERNAME", L"user"},
    {L"USERPROFILE", L"C:\\Users\\user"},
    {L"HOMEDRIVE", L"C:"},
    {L"HOMEPATH", L"\\Users\\user"},
    {L"APPDATA", L"C:\\Users\\user\\AppData\\Roaming"},
    {L"LOCALAPPDATA", L"C:\\Users\\user\\AppData\\Local"},
    {L"TEMP", L"C:\\Users\\user\\AppData\\Local\\Temp"},
    {L"TMP", L"C:\\Users\\user\\AppData\\Local\\Temp"},
};

const wchar_t kSystemEnvironment[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

std::optional<std::wstring> FixedVariable(std::wstring_view name) {
  // Names are matched without regard to case, so "temp" finds TEMP.
  for (const Fixed& f : kFixed)
    if (EqualNoCase(name, f.name)) return std::wstring(f.value);
  return std::nullopt;
}

// A string value of an environment key; *expand tells REG_EXPAND_SZ.
std::optional<std::wstring> RegistryVariable(HKEY root, const wchar_t* keyPath, std::wstring_view name,
                                             bool* expand) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, keyPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return std::nullopt;
  std::wstring valueName(name);
  std::optional<std::wstring> out;
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key, valueName.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    // The buffer has one slot more than the reported size and is zero-filled, so the text stays
    // terminated even when the stored data lacks a NUL. got excludes that slot. If the value grows
    // between the two queries, the second one fails and nothing is returned.
    std::vector<wchar_t> buf(size / sizeof(wchar_t) + 1, L'\0');
    DWORD got = static_cast<DWORD>((buf.size() - 1) * sizeof(wchar_t));
    if (RegQueryValueExW(key, valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &got) ==
        ERROR_SUCCESS) {
      out = std::wstring(buf.data());
      *expand = type == REG_EXPAND_SZ;
    }
  }
  RegCloseKey(key);
  return out;
}

// Scans for pairs of '%'. A name that is empty or unknown is kept literally, with both signs. The
// closing sign of a failed name is never reused as an opening one: "%A%B%" with A unknown yields
// "%A%B%". An unpaired '%', as in "50%", and all text after the last pair are copied as they are.
template <typename Lookup>
std::wstring Expand(std::wstring_view text, const Lookup& lookup) {
  std::wstring out;
  size_t i = 0;
  while (i < text.size()) {
    size_t open = text.find(L'%', i);
    if (open == std::wstring_view::npos) break;
    size_t close = text.find(L'%', open + 1);
    if (close == std::wstring_view::npos) break;
    out.append(text.substr(i, open - i));
    std::wstring_view name = text.substr(open + 1, close - open - 1);
    std::optional<std::wstring> value;
    if (!name.empty()) value = lookup(name);
    if (value) {
      out += *value;
    } else {
      out.append(text.substr(open, close - open + 1));
    }
    i = close + 1;
  }
  out.append(text.substr(i));
  return out;
}

}  // namespace

std::optional<std::wstring> EnvironmentVariable(std::wstring_view name) {
  if (name.empty() || name.find(L'=') != std::wstring_view::npos) return std::nullopt;
  const std::pair<HKEY, const wchar_t*> keys[] = {{HKEY_CURRENT_USER, L"Environment"},
                                                  {HKEY_LOCAL_MACHINE, kSystemEnvironment}};
  for (auto& [root, path] : keys) {
    bool expand = false;
    if (std::optional<std::wstring> v = RegistryVariable(root, path, name, &expand)) {
      // Expansion uses the fixed table only, so a %name% that exists only in the registry stays
      // unexpanded in the returned value.
      if (expand) return Expand(*v, FixedVariable);
      return v;
    }
  }
  return FixedVariable(name);
}

std::wstring ExpandEnvironment(std::wstring_view text) { return Expand(text, EnvironmentVariable); }

}  // namespace win

DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR destination, DWORD size) {
  if (source == nullptr) return 0;
  std::wstring out = win::ExpandEnvironment(source);
  DWORD needed = static_cast<DWORD>(out.size() + 1);
  // Returns the length needed, terminator included, in every case. When size is too small, only an
  // empty string is written, and a null destination or a size of 0 only reports the length.
  if (destination != nullptr && size > 0) {
    if (needed <= size) {
      std::wmemcpy(destination, out.c_str(), needed);
    } else {
      destination[0] = L'\0';
    }
  }
  return needed;
}

DWORD ExpandEnvironmentStringsA(LPCSTR source, LPSTR destination, DWORD size) {
  if (source == nullptr) return 0;
  bool ok = false;
  std::wstring wide = win::Cp949ToWide(source, &ok);
  // Text that does not convert to or from CP949 returns 0.
  if (!ok) return 0;
  std::string out = win::WideToCp949(win::ExpandEnvironment(wide), &ok);
  if (!ok) return 0;
  DWORD needed = static_cast<DWORD>(out.size() + 1);
  if (destination != nullptr && size > 0) {
    if (needed <= size) {
      std::memcpy(destination, out.c_str(), needed);
    } else {
      destination[0] = '\0';
    }
  }
  return needed;
}
