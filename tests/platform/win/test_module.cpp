/*
 * Checks that GetModuleFileNameW names the running program as a Windows path for the null handle
 * and for addresses in the test's own code, and names the library's own file for addresses inside
 * the library that provides it. It also checks how the name is cut to fit the caller's buffer.
 * SelfExeWindowsName supplies the expected program name.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "win/codepage.h"
#include "win/module.h"
#include "win/path.h"

namespace {

// readlink does not add a terminator, so the string is built from the returned length n; a failed
// read gives an empty name.
std::wstring SelfExeWindowsName() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  return win::ToWindowsPath(std::string(buf, static_cast<size_t>(n)));
}

// Defined in this test program, so its address lies in the program's own code.
int LocalFunction() { return 1; }

TEST(Module, HostProgramAndOwnCode) {
  wchar_t name[MAX_PATH];
  std::wstring exe = SelfExeWindowsName();
  ASSERT_FALSE(exe.empty());
  // Expects the Z: form, which ToWindowsPath gives to host paths outside drive_c.
  ASSERT_EQ(exe.rfind(L"Z:\\", 0), 0u);
  // The result counts characters without the terminator, so it equals exe.size().
  EXPECT_EQ(GetModuleFileNameW(nullptr, name, MAX_PATH), exe.size());
  EXPECT_EQ(name, exe);
  // Code of the test program itself belongs to the host program.
  HMODULE self = win::ModuleFromAddress(reinterpret_cast<const void*>(&LocalFunction));
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(GetModuleFileNameW(self, name, MAX_PATH), exe.size());
  EXPECT_EQ(name, exe);
}

TEST(Module, SharedLibraryReportsItsOwnFile) {
  // An address inside the stand-in library names the library, not the program.
  HMODULE lib = win::ModuleFromAddress(reinterpret_cast<const void*>(&GetModuleFileNameW));
  ASSERT_NE(lib, nullptr);
  wchar_t name[MAX_PATH];
  DWORD n = GetModuleFileNameW(lib, name, MAX_PATH);
  ASSERT_GT(n, 0u);
  std::wstring s(name, n);
  EXPECT_NE(s.find(L"libwinstub"), std::wstring::npos) << win::WideToUtf8(s);
  EXPECT_NE(s, SelfExeWindowsName());
}

TEST(Module, TruncatesToBuffer) {
  std::wstring exe = SelfExeWindowsName();
  wchar_t name[4] = {L'x', L'x', L'x', L'x'};
  // Three characters and the terminator fit in 4 slots; since exe starts with Z:\, name becomes
  // exactly "Z:\".
  EXPECT_EQ(GetModuleFileNameW(nullptr, name, 4), 3u);
  EXPECT_EQ(std::wstring(name), exe.substr(0, 3));
  EXPECT_EQ(GetModuleFileNameW(nullptr, name, 0), 0u);
  EXPECT_EQ(win::ModuleFromAddress(nullptr), nullptr);
}

}  // namespace
