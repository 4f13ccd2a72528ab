/*
 * Checks the Windows environment and path functions against a machine root made for each test.
 * Variables expand from the machine's and the user's registry values rather than from the process,
 * and the A and W expansion calls follow the Windows buffer-size rules. SplitPath splits narrow
 * paths into drive, directory, name and extension, stepping over double-byte characters.
 * GetModuleFileNameA truncates into short buffers, and narrow file names open under the machine
 * root. The fixture owns the MachineRoot and writes registry values through Set; the free tests
 * need neither.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/machine_root.h"
#include "win/codepage.h"
#include "win/environment.h"
#include "win/module.h"
#include "win/path.h"
#include "win/registry.h"

namespace {

class Environment : public ::testing::Test {
 protected:
  // Stores the string with its terminating null, so the byte count is (size + 1) *
  // sizeof(wchar_t). An ASSERT in this void helper returns only from the helper, not from the
  // calling test.
  static void Set(HKEY root, const wchar_t* key, const wchar_t* name, const std::wstring& text, DWORD type) {
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(h, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    RegCloseKey(h);
  }
  // machine_ is declared before root_, so it is built first and root_ can read its path.
  qwtest::MachineRoot machine_;
  const std::string root_ = machine_.Path().string();
};

TEST_F(Environment, ExpandsFromTheMachineNotFromTheProcess) {
  // The variable exists only in the process environment; its case expects it to stay unexpanded.
  setenv("QW_ONLY_IN_PROCESS", "x", 1);
  Set(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment", L"Tools",
      L"%SystemDrive%\\Tools", REG_EXPAND_SZ);
  Set(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment", L"Shared", L"system",
      REG_SZ);
  // The user's "shared" and the machine's "Shared" differ only in case. %SHARED% gives user, so
  // names match in any case and the user value wins.
  Set(HKEY_CURRENT_USER, L"Environment", L"shared", L"user", REG_SZ);
  struct Case {
    const wchar_t* text;
    const wchar_t* expanded;
  } cases[] = {
      {L"%APPDATA%\\Autodesk", L"C:\\Users\\user\\AppData\\Roaming\\Autodesk"},
      {L"%systemroot%;%WINDIR%", L"C:\\Windows;C:\\Windows"},
      {L"%Tools%\\bin", L"C:\\Tools\\bin"},
      {L"%SHARED%", L"user"},
      {L"%QW_ONLY_IN_PROCESS%", L"%QW_ONLY_IN_PROCESS%"},
      {L"%Unknown%;%TEMP%", L"%Unknown%;C:\\Users\\user\\AppData\\Local\\Temp"},
      {L"100%% %", L"100%% %"},
      {L"%USERNAME", L"%USERNAME"},
      {L"50% of %USERNAME%", L"50% of %USERNAME%"},  // "% of %" names nothing; the rest stays
      {L"", L""},
  };
  for (const Case& c : cases) EXPECT_EQ(win::ExpandEnvironment(c.text), c.expanded) << win::WideToUtf8(c.text);
  unsetenv("QW_ONLY_IN_PROCESS");
}

TEST_F(Environment, WindowsContractOfTheBufferFunctions) {
  char small[8];
  std::string want = "C:\\Users\\user";
  // The 8 bytes are too few, so the call writes an empty string and returns the size needed with
  // the terminator: 13 characters + 1 = 14.
  DWORD need = ExpandEnvironmentStringsA("%USERPROFILE%", small, sizeof small);
  EXPECT_EQ(need, want.size() + 1);
  EXPECT_STREQ(small, "");
  std::string big(need, '\0');
  EXPECT_EQ(ExpandEnvironmentStringsA("%USERPROFILE%", big.data(), need), need);
  EXPECT_EQ(std::string(big.c_str()), want);
  EXPECT_EQ(ExpandEnvironmentStringsA(nullptr, small, sizeof small), 0u);
  EXPECT_EQ(ExpandEnvironmentStringsA("\x81", small, sizeof small), 0u);  // not code page 949
  wchar_t wide[64];
  // The wide call also counts the terminator: 11 characters + 1 = 12.
  EXPECT_EQ(ExpandEnvironmentStringsW(L"%HOMEPATH%", wide, 64), 12u);
  EXPECT_STREQ(wide, L"\\Users\\user");
}

TEST(SplitPath, PartsAsTheRuntimeGivesThem) {
  struct Case {
    const char* path;
    const char* drive;
    const char* dir;
    const char* name;
    const char* ext;
  } cases[] = {
      {"C:\\Pardovane\\2010\\DRUSETUP.x64.EXE", "C:", "\\Pardovane\\2010\\", "DRUSETUP.x64", ".EXE"},
      {"DRU", "", "", "DRU", ""},
      {"c:x.y", "c:", "", "x", ".y"},
      {"\\a.b\\c", "", "\\a.b\\", "c", ""},
      {"a/b/.hidden", "", "a/b/", "", ".hidden"},
      {"C:\\", "C:", "\\", "", ""},
      {"", "", "", "", ""},
      {"1:\\x", "", "1:\\", "x", ""},
  };
  // A digit before the colon is no drive letter, so "1:\" lands in dir. A last part starting with
  // a dot is all extension and leaves the name empty.
  for (const Case& c : cases) {
    win::PathParts p = win::SplitPath(c.path);
    EXPECT_EQ(p.drive, c.drive) << c.path;
    EXPECT_EQ(p.dir, c.dir) << c.path;
    EXPECT_EQ(p.name, c.name) << c.path;
    EXPECT_EQ(p.ext, c.ext) << c.path;
  }
  // A long path stays whole, and a double-byte character whose trail byte
  // is a letter is no separator.
  std::string longDir = "C:\\" + std::string(400, 'd') + "\\";
  // The 400-character directory is not cut: dir is everything after "C:".
  EXPECT_EQ(win::SplitPath(longDir + "x.arx").dir, longDir.substr(2));
  std::string korean = win::WideToCp949(L"C:\\설정\\프로그램.EXE");
  win::PathParts k = win::SplitPath(korean);
  EXPECT_EQ(win::Cp949ToWide(k.dir), L"\\설정\\");
  EXPECT_EQ(win::Cp949ToWide(k.name), L"프로그램");
}

TEST(ModuleName, NarrowNameIsWholeOrCutOnACharacter) {
  std::string whole = win::ModuleFileNameA(nullptr);
  ASSERT_FALSE(whole.empty());
  char buf[4096];
  EXPECT_EQ(GetModuleFileNameA(GetModuleHandleA(nullptr), buf, sizeof buf), whole.size());
  EXPECT_EQ(std::string(buf), whole);
  char small[5];
  // A five-byte buffer takes four characters and the terminator, and the call returns 4. A
  // zero-size buffer gets nothing and returns 0.
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), 4u);
  EXPECT_EQ(std::string(small), whole.substr(0, 4));
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, 0), 0u);
}

TEST_F(Environment, NarrowFileOpening) {
  std::filesystem::create_directories(root_ + "/drive_c/Program Files/설정");
  std::FILE* f = std::fopen((root_ + "/drive_c/Program Files/설정/Plug.ARX").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  // The file was made as Plug.ARX under drive_c/Program Files. The path differs in case in several
  // components yet opens, so C: maps to drive_c and names match in any case.
  std::string path = win::WideToCp949(L"C:\\PROGRAM FILES\\설정\\plug.arx");
  f = win::OpenFileA(path, "r");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  // A directory does not open as a file, and a name ending in a lone lead byte opens nothing.
  EXPECT_EQ(win::OpenFileA(win::WideToCp949(L"C:\\PROGRAM FILES\\설정"), "r"), nullptr);
  EXPECT_EQ(win::OpenFileA("C:\\Program Files\\\x81", "r"), nullptr);
}

}  // namespace
