// A machine root in a temporary folder with the product's setup folder
// C:\Pardovane\2010\ and host installations written as a host's installer
// leaves them; the product row is "DRU".
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hostinstall.h"
#include "product.h"
#include "support/files.h"
#include "support/machine_root.h"
#include "win/codepage.h"
#include "win/path.h"
#include "win/registry_file.h"
#include "win/sinks.h"

// Gives each test a fresh machine root, whose registry file and drive folder the registry calls
// and setup functions work on. Tests build host installations and plug-in files in it, then read
// the registry back through the helpers below.
class SetupMachine : public ::testing::Test {
 public:
  // The folder the setup functions are told is their own. folder_ is the same folder on the test's
  // machine root, so a file put there by PutPlugin is the one IsPluginPresent(kOwnFolder, ...)
  // finds.
  static constexpr const char* kOwnFolder = "C:\\Pardovane\\2010\\";
  // Installation keys under HKEY_LOCAL_MACHINE that TwoInstallations writes. They are passed as
  // the key argument of the registration calls.
  static constexpr const char* kInstall409 = "SOFTWARE\\Autodesk\\AutoCAD\\R18.0\\ACAD-8001:409";
  static constexpr const char* kInstall412 = "SOFTWARE\\Autodesk\\AutoCAD\\R18.0\\ACAD-8001:412";

 protected:

  // Clearing the sink keeps boxes from an earlier test out of this test's checks. Choosing the row
  // by file name makes placeholders expand as for that program, for example AppDisplayName to
  // DRU_QIX.
  void SetUp() override {
    std::filesystem::create_directories(folder_);
    win::MessageBoxesClear();
    setup::testing::ChooseProductFor("DRUSETUP.x64.EXE");
  }
  void TearDown() override {
    // An empty callback removes any write fault a test installed, so the next test's writes
    // succeed.
    win::testing::SetRegistryWriteFault({});
    win::MessageBoxesClear();
  }

  // The tests check only that the file exists in the setup folder, not what it holds.
  void PutPlugin(const std::string& name) { std::ofstream(folder_ + "/" + name) << "module"; }

  // Two installations of R18.0: 409 (current) with two profiles, one of
  // them without a General key, and 412 with one profile.
  void TwoInstallations(const std::wstring& supportPath409 = L"%APPDATA%\\support;C:\\Program Files\\AutoCAD 2010\\support") {
    // current marks this installation as its release's current one, and OkFollowsTheTicks deletes
    // the release key's CurVer value to undo that. The third profile field is true for the profile
    // that gets a General key.
    hostinstall::Installation a;
    a.product = L"ACAD-8001:409";
    a.location = L"C:\\Program Files\\AutoCAD 2010";
    a.current = true;
    a.profiles = {{L"<<Unnamed Profile>>", supportPath409, true}, {L"Plain", L"", false}};
    hostinstall::Installation b;
    b.product = L"ACAD-8001:412";
    b.location = L"C:\\Program Files\\AutoCAD 2010 Korean";
    b.profiles = {{L"Korean", L"C:\\Program Files\\AutoCAD 2010 Korean\\support;", true}};
    std::string error;
    // ASSERT in this helper returns only from the helper, so the calling test goes on after a
    // failed write.
    ASSERT_TRUE(hostinstall::WriteHostInstallation(a, &error)) << error;
    ASSERT_TRUE(hostinstall::WriteHostInstallation(b, &error)) << error;
  }

  // The registry file: what the machine holds.
  std::string Registry() { return qwtest::ReadFile(root_ + "/registry.txt"); }

  static bool KeyExists(HKEY root, const std::wstring& path) {
    HKEY k = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
  }
  // The names of a key's sub-keys (or of its values), in registry order.
  static std::vector<std::wstring> Names(HKEY root, const std::wstring& path, bool values) {
    std::vector<std::wstring> out;
    HKEY k = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return out;
    for (DWORD i = 0;; ++i) {
      wchar_t name[300];
      DWORD len = 300;
      LONG rc = values ? RegEnumValueW(k, i, name, &len, nullptr, nullptr, nullptr, nullptr)
                       : RegEnumKeyExW(k, i, name, &len, nullptr, nullptr, nullptr, nullptr);
      // Any failure ends the listing. That includes ERROR_NO_MORE_ITEMS after the last entry, and
      // also a name longer than the 300-character buffer.
      if (rc != ERROR_SUCCESS) break;
      out.emplace_back(name, len);
    }
    RegCloseKey(k);
    return out;
  }
  static std::vector<std::wstring> SubKeys(HKEY root, const std::wstring& path) { return Names(root, path, false); }
  static std::vector<std::wstring> ValueNames(HKEY root, const std::wstring& path) { return Names(root, path, true); }
  // A string value as stored, with its type; empty type 0 when missing.
  static std::wstring Value(HKEY root, const std::wstring& path, const wchar_t* name, DWORD* type = nullptr) {
    HKEY k = nullptr;
    DWORD t = 0;
    std::wstring out;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &k) == ERROR_SUCCESS) {
      wchar_t buf[2048];
      DWORD size = sizeof buf;
      if (RegQueryValueExW(k, name, nullptr, &t, reinterpret_cast<BYTE*>(buf), &size) == ERROR_SUCCESS) {
        // A REG_DWORD is given as decimal text, so LOADCTRLS stored as 2 compares equal to L"2".
        // Any other type is read as a wide string.
        if (t == REG_DWORD) {
          DWORD v = 0;
          std::memcpy(&v, buf, sizeof v);
          out = std::to_wstring(v);
        } else
          out = buf;
      } else {
        // A missing value reports type 0, so a caller can tell it from a stored empty REG_SZ.
        t = 0;
      }
      RegCloseKey(k);
    }
    if (type) *type = t;
    return out;
  }
  static std::wstring W(const char* s) { return win::Cp949ToWide(s); }
  static void SetString(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& text) {
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr), ERROR_SUCCESS);
    // The size counts the terminator, so L"ab" is stored as 6 bytes.
    ASSERT_EQ(RegSetValueExW(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    RegCloseKey(h);
  }
  // Deletes the value name, not a key, and asserts that both the open and the delete succeed.
  static void RegKeyDelete(HKEY root, const std::wstring& key, const wchar_t* name) {
    HKEY h = nullptr;
    ASSERT_EQ(RegOpenKeyExW(root, key.c_str(), 0, KEY_ALL_ACCESS, &h), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteValueW(h, name), ERROR_SUCCESS);
    RegCloseKey(h);
  }

  // Declared before root_ and folder_, because both are initialised from it in declaration order.
  qwtest::MachineRoot machine_;
  const std::string root_ = machine_.Path().string();
  const std::string folder_ = root_ + "/drive_c/Pardovane/2010";
};
