// acedFindFile: paths with a folder as given; bare names on the host's
// support folders, then on the profile's support path from the registry.
#include <fstream>

#include "support/host_fixture.h"
#include "win/registry.h"

namespace {

using FindFile = HostTest;

// The profile's support path value "ACAD" of <profile>\General.
void SetSupportPath(const std::wstring& profile, const std::wstring& path, DWORD type) {
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (profile + L"\\General").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &k, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(k, L"ACAD", 0, type, reinterpret_cast<const BYTE*>(path.c_str()),
                 static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(k);
}

TEST_F(FindFile, LooksInTheSupportFoldersThenTheProfilePath) {
  for (const char* d : {"Host", "Prof", "Other"}) std::filesystem::create_directories(root_ / "drive_c" / d);
  std::ofstream(root_ / "drive_c" / "Host" / "BOTH.LIN") << "x";
  std::ofstream(root_ / "drive_c" / "Prof" / "BOTH.LIN") << "x";
  std::ofstream(root_ / "drive_c" / "Prof" / "acad.lin") << "x";
  std::ofstream(root_ / "drive_c" / "Other" / "HIDDEN.LIN") << "x";

  const std::wstring profile = L"SOFTWARE\\Test\\Profiles\\Main";
  SetSupportPath(profile, L"C:\\Missing; C:\\Prof\\;", REG_SZ);
  cad::SetSupportFolders({L"C:\\Host"});
  cad::SetProfileKey(profile);

  struct Case {
    const wchar_t* name;
    int rc;
    const wchar_t* found;
  } cases[] = {
      {L"BOTH.LIN", RTNORM, L"C:\\Host\\BOTH.LIN"},
      {L"ACAD.LIN", RTNORM, L"C:\\Prof\\ACAD.LIN"},
      {L"HIDDEN.LIN", RTERROR, L""},
      {L"C:\\Other\\hidden.lin", RTNORM, L"C:\\Other\\hidden.lin"},
      {L"C:\\Other", RTERROR, L""},
      {L"", RTERROR, L""},
  };
  for (auto& c : cases) {
    ACHAR out[260];
    EXPECT_EQ(acedFindFile(c.name, out), c.rc) << c.name;
    EXPECT_STREQ(out, c.found) << c.name;
  }
  // A result that does not fit the buffer is an error, never an overrun.
  ACHAR tiny[8];
  EXPECT_EQ(acedFindFile(L"BOTH.LIN", tiny), RTERROR);
  EXPECT_STREQ(tiny, L"");
  cad::SetSupportFolders({});
  cad::SetProfileKey(L"");
}

TEST_F(FindFile, ExpandableProfilePathIsExpanded) {
  // As a host's installer stores it: REG_EXPAND_SZ with a %reference%.
  std::filesystem::create_directories(root_ / "drive_c" / "Users" / "user" / "AppData" / "Roaming" / "Sup");
  std::ofstream(root_ / "drive_c" / "Users" / "user" / "AppData" / "Roaming" / "Sup" / "ROAM.LIN") << "x";
  const std::wstring profile = L"SOFTWARE\\Test\\Profiles\\Roaming";
  SetSupportPath(profile, L"%APPDATA%\\Sup", REG_EXPAND_SZ);
  cad::SetProfileKey(profile);
  ACHAR out[260];
  EXPECT_EQ(acedFindFile(L"roam.lin", out), RTNORM);
  EXPECT_STREQ(out, L"C:\\Users\\user\\AppData\\Roaming\\Sup\\roam.lin");
  cad::SetProfileKey(L"");
}

}  // namespace
