/*
 * Writes a host installation into the registry and then makes its folders. WriteHostInstallation
 * builds key paths under kRoot from the release and product names and sends every key and value
 * through one Writer. The Writer keeps the first failure: it stores the message once, and every
 * later call returns at once, so only the first error is reported. Folders are made only after
 * every registry write has succeeded.
 */
#include "hostinstall.h"

#include <filesystem>

#include "win/codepage.h"
#include "win/path.h"
#include "win/registry.h"

namespace hostinstall {
namespace {

const std::wstring kRoot = L"SOFTWARE\\Autodesk\\AutoCAD";

class Writer {
 public:
  // error may be null; a failure then still clears ok_ but leaves no message.
  explicit Writer(std::string* error) : error_(error) {}
  bool ok() const { return ok_; }

  void String(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& text,
              DWORD type = REG_SZ) {
    // The size counts the terminating null, so "R18.0" is stored as 6 wide characters, 12 bytes
    // where wchar_t is two bytes.
    Set(root, key, name, type, reinterpret_cast<const BYTE*>(text.c_str()),
        static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }
  void Dword(HKEY root, const std::wstring& key, const std::wstring& name, DWORD value) {
    Set(root, key, name, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  }
  // A null data pointer makes Set open or create the key and skip RegSetValueExW, so no value is
  // written.
  void Key(HKEY root, const std::wstring& key) { Set(root, key, {}, REG_NONE, nullptr, 0); }

 private:
  // type REG_NONE with no data: only makes the key.
  void Set(HKEY root, const std::wstring& key, const std::wstring& name, DWORD type, const BYTE* data,
           DWORD size) {
    if (!ok_) return;
    HKEY h = nullptr;
    // Creating an existing key just opens it, so writing the same installation twice is not an
    // error; KEY_WOW64_64KEY selects the 64-bit registry view.
    LONG rc = RegCreateKeyExW(root, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_WRITE | KEY_WOW64_64KEY, nullptr, &h, nullptr);
    if (rc == ERROR_SUCCESS && data) rc = RegSetValueExW(h, name.c_str(), 0, type, data, size);
    if (h) RegCloseKey(h);
    if (rc != ERROR_SUCCESS) {
      ok_ = false;
      if (error_)
        *error_ = "cannot write " + win::WideToUtf8(key + (data ? L"\\" + name : L"")) + " (error " +
                  std::to_string(rc) + ")";
    }
  }
  std::string* error_;
  bool ok_ = true;
};

void MakeFolder(const std::wstring& windowsPath) {
  std::string host = win::MapPath(windowsPath);
  std::error_code ec;
  // An empty mapped path makes no folder. Errors from create_directories go into ec and are
  // ignored, so a missing folder never changes the result.
  if (!host.empty()) std::filesystem::create_directories(host, ec);
}

}  // namespace

std::wstring DefaultSupportPath(const std::wstring& location) {
  // For location "D:\A" the path ends with
  // "D:\A\support;D:\A\fonts;D:\A\help;D:\A\express;D:\A\support\color", after the %APPDATA%
  // folder.
  return L"%APPDATA%\\Autodesk\\AutoCAD 2010\\R18.0\\kor\\support;" + location + L"\\support;" + location +
         L"\\fonts;" + location + L"\\help;" + location + L"\\express;" + location + L"\\support\\color";
}

bool WriteHostInstallation(const Installation& inst, std::string* error) {
  // Checked before any write, so a refused installation leaves the registry untouched.
  if (inst.release.empty() || inst.product.empty()) {
    if (error) *error = "an installation needs a release and a product key";
    return false;
  }
  Writer w(error);
  std::wstring release = kRoot + L"\\" + inst.release;
  std::wstring product = release + L"\\" + inst.product;
  // Both roots get the release key and, for the current installation, the same two CurVer values.
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    w.Key(root, release);
    if (inst.current) {
      w.String(root, kRoot, L"CurVer", inst.release);
      w.String(root, release, L"CurVer", inst.product);
    }
  }
  w.String(HKEY_LOCAL_MACHINE, product, L"AcadLocation", inst.location);
  w.String(HKEY_LOCAL_MACHINE, product, L"ProductName", inst.productName);
  w.String(HKEY_LOCAL_MACHINE, product, L"Release", inst.release);
  std::wstring tools = product + L"\\Applications\\HostTools";
  w.String(HKEY_LOCAL_MACHINE, tools, L"DESCRIPTION", L"Host tools");
  w.Dword(HKEY_LOCAL_MACHINE, tools, L"LOADCTRLS", 12);
  w.String(HKEY_LOCAL_MACHINE, tools, L"LOADER", inst.location + L"\\hosttools.arx");

  std::wstring profiles = product + L"\\Profiles";
  w.Key(HKEY_CURRENT_USER, profiles);
  // The unnamed default value of Profiles names the first profile as the current one.
  if (!inst.profiles.empty()) w.String(HKEY_CURRENT_USER, profiles, L"", inst.profiles.front().name);
  for (const Profile& p : inst.profiles) {
    std::wstring key = profiles + L"\\" + p.name;
    if (!p.general) {
      w.Key(HKEY_CURRENT_USER, key);
      continue;
    }
    // Any '%' in the path stores it as REG_EXPAND_SZ, so references such as %APPDATA% are expanded
    // when the value is read.
    DWORD type = p.supportPath.find(L'%') != std::wstring::npos ? REG_EXPAND_SZ : REG_SZ;
    w.String(HKEY_CURRENT_USER, key + L"\\General", L"ACAD", p.supportPath, type);
  }
  // Folders are made only when every registry write has succeeded and a location is given.
  if (w.ok() && !inst.location.empty()) {
    MakeFolder(inst.location);
    MakeFolder(inst.location + L"\\support");
  }
  return w.ok();
}

}  // namespace hostinstall
