// The registry file reader: any bytes as the file are refused or load what
// can be read; what loads is written back and read again whole and
// unchanged, and every key and value of it can be enumerated through both
// forms.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "win/path.h"
#include "win/registry_file.h"

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void Walk(HKEY key, int depth) {
  if (depth > 64) return;
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    DWORD size = 256;
    BYTE data[64];
    DWORD dataSize = sizeof data;
    DWORD type = 0;
    LONG e = RegEnumValueW(key, i, name, &size, nullptr, &type, data, &dataSize);
    if (e == ERROR_NO_MORE_ITEMS) break;
    char narrow[512];
    DWORD narrowSize = sizeof narrow;
    dataSize = sizeof data;
    RegEnumValueA(key, i, narrow, &narrowSize, nullptr, &type, data, &dataSize);
  }
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    DWORD size = 256;
    if (RegEnumKeyExW(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY sub = nullptr;
    if (RegOpenKeyExW(key, name, 0, KEY_READ, &sub) == ERROR_SUCCESS) {
      Walk(sub, depth + 1);
      RegCloseKey(sub);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string root = [] {
    char tmpl[] = "/tmp/qw_fuzz_registry_XXXXXX";
    if (!mkdtemp(tmpl)) abort();
    win::SetMachineRoot(tmpl);
    return std::string(tmpl);
  }();
  const std::string file = root + "/registry.txt";
  std::remove((file + ".damaged").c_str());  // the file a damaged input was set aside as
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  win::RegistryReload();
  if (!win::RegistryLoadError().empty()) return 0;
  for (HKEY rootKey : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS}) Walk(rootKey, 0);

  // Write the loaded tree back (one change forces a write), read it, write again.
  const DWORD one = 1;
  auto touch = [&] {
    HKEY k = nullptr;
    if (RegCreateKeyExW(HKEY_USERS, L"fuzz", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) != ERROR_SUCCESS)
      abort();
    if (RegSetValueExW(k, L"touched", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4) != ERROR_SUCCESS)
      abort();
    RegCloseKey(k);
  };
  touch();
  const std::string first = Slurp(file);
  win::RegistryReload();
  // What we wrote must read back whole.
  if (!win::RegistryLoadError().empty() || !win::RegistryDamagedLines().empty()) abort();
  touch();
  if (Slurp(file) != first) abort();
  return 0;
}
