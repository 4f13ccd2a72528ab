// Start-up registrations: <release>\<product>\Applications\<name> with
// LOADCTRLS and LOADER under HKEY_LOCAL_MACHINE; the profiles of the same
// installation under HKEY_CURRENT_USER.
#include "startup.h"

#include "win/registry.h"

namespace cadhost {

const wchar_t kReleaseKey[] = L"SOFTWARE\\Autodesk\\AutoCAD\\R18.0";

namespace {

// LOADCTRLS is a bit mask and only this bit is tested, so a value of 2 or 3 loads the application
// at start-up while 1 does not.
constexpr DWORD kLoadOnStartup = 2;

// Wraps one registry key opened for reading. A failed open leaves it null, and every reader then
// returns empty or false, so lookups can chain through missing keys without checks. Copying is
// deleted so the handle is closed exactly once.
class Key {
 public:
  Key(HKEY parent, const std::wstring& sub) {
    if (RegOpenKeyExW(parent, sub.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  ~Key() {
    if (key_) RegCloseKey(key_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  explicit operator bool() const { return key_ != nullptr; }
  HKEY get() const { return key_; }

  std::vector<std::wstring> SubKeys() const {
    std::vector<std::wstring> out;
    // Indices run up from 0, and the first call that fails ends the list.
    for (DWORD i = 0; key_; ++i) {
      wchar_t name[256];
      DWORD len = 256;
      if (RegEnumKeyExW(key_, i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      out.emplace_back(name, len);
    }
    return out;
  }

  bool String(const wchar_t* name, std::wstring* out) const {
    DWORD type = 0, size = 0;
    // The first query asks only for the size in bytes. The buffer gets one extra zeroed wide
    // character, left out of the size passed in, so the text ends in a terminator even when the
    // stored data has none.
    if (!key_ || RegQueryValueExW(key_, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
    std::vector<wchar_t> buf(size / sizeof(wchar_t) + 1, L'\0');
    DWORD got = static_cast<DWORD>((buf.size() - 1) * sizeof(wchar_t));
    if (RegQueryValueExW(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &got) != ERROR_SUCCESS)
      return false;
    // Copies up to the first null character.
    out->assign(buf.data());
    return true;
  }

  bool Dword(const wchar_t* name, DWORD* out) const {
    DWORD type = 0, size = sizeof(DWORD);
    // Succeeds only when the value exists and its type is REG_DWORD.
    return key_ && RegQueryValueExW(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(out), &size) == ERROR_SUCCESS &&
           type == REG_DWORD;
  }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

// Uses the product subkey named by CurVer when such a subkey exists, else the first subkey listed.
// Returns empty when the release key is missing or has no subkeys.
std::wstring InstalledProduct() {
  Key release(HKEY_LOCAL_MACHINE, kReleaseKey);
  if (!release) return {};
  std::wstring cur;
  std::vector<std::wstring> products = release.SubKeys();
  if (release.String(L"CurVer", &cur))
    for (auto& p : products)
      if (p == cur) return cur;
  return products.empty() ? std::wstring() : products.front();
}

std::vector<std::wstring> StartupModules(const std::function<void(const std::wstring&)>& setProfile) {
  std::vector<std::wstring> out;
  std::wstring product = InstalledProduct();
  if (product.empty()) return out;
  std::wstring install = std::wstring(kReleaseKey) + L"\\" + product;

  Key apps(HKEY_LOCAL_MACHINE, install + L"\\Applications");
  for (const std::wstring& name : apps.SubKeys()) {
    Key app(apps.get(), name);
    DWORD ctrl = 0;
    std::wstring loader;
    if (app.Dword(L"LOADCTRLS", &ctrl) && (ctrl & kLoadOnStartup) && app.String(L"LOADER", &loader) && !loader.empty())
      out.push_back(loader);
  }

  std::wstring profilesPath = install + L"\\Profiles";
  Key profiles(HKEY_CURRENT_USER, profilesPath);
  if (profiles && setProfile) {
    std::wstring current;
    std::vector<std::wstring> names = profiles.SubKeys();
    // The key's default value names the current profile. When it is missing or empty, the first
    // profile subkey is used, and with no subkeys setProfile is not called.
    if (!profiles.String(L"", &current) || current.empty()) current = names.empty() ? L"" : names.front();
    if (!current.empty()) setProfile(profilesPath + L"\\" + current);
  }
  return out;
}

}  // namespace cadhost
