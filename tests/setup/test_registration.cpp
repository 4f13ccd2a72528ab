/*
 * Checks registering the plug-in under a host installation key and adding the setup folder to its
 * profiles' support paths, all against the fixture's registry file. Install and Remove run
 * RegisterRelease and then UpdateSupportPath, and they stop at the first result other than kDone.
 * Many tests take the whole registry text before and after, to show that reinstalling changes
 * nothing and that removal restores every byte. The file also covers editing path lists, the
 * system Path, and the RegKey wrapper.
 */
#include <string>
#include <vector>

#include "win/usertext.h"
#include "registration.h"
#include "regkey.h"
#include "setup_fixture.h"
#include "win/registry_file.h"

namespace {

using setup::kDone;
using setup::kKeyMissing;
using setup::kPluginMissing;
using setup::kWriteFailed;

// The release index passed to the setup calls. IsPluginPresent accepts 9 and rejects 10, and for
// the DRU row its plug-in file is PDVDRU2010.x64.ARX.
constexpr int kR18 = 9;
// The registration key is named after the row's AppDisplayName, DRU_QIX.
const std::wstring kApp409 = L"SOFTWARE\\Autodesk\\AutoCAD\\R18.0\\ACAD-8001:409\\Applications\\DRU_QIX";
// The profile General keys sit under HKEY_CURRENT_USER and hold the support path in their ACAD
// value.
const std::wstring kGeneral409 =
    L"SOFTWARE\\Autodesk\\AutoCAD\\R18.0\\ACAD-8001:409\\Profiles\\<<Unnamed Profile>>\\General";
const std::wstring kGeneral412 = L"SOFTWARE\\Autodesk\\AutoCAD\\R18.0\\ACAD-8001:412\\Profiles\\Korean\\General";

using Registration = SetupMachine;

// If the registration fails, the support path is not touched and the failing code is returned.
int Install(const char* key, int release = kR18) {
  int rc = setup::RegisterRelease(SetupMachine::kOwnFolder, release, key, TRUE);
  if (rc != kDone) return rc;
  return setup::UpdateSupportPath(SetupMachine::kOwnFolder, release, key, TRUE, nullptr);
}
// Removal keeps the same order as installation: the registration goes first, and if that fails the
// support paths stay as they are.
int Remove(const char* key, int release = kR18) {
  int rc = setup::RegisterRelease(SetupMachine::kOwnFolder, release, key, FALSE);
  if (rc != kDone) return rc;
  return setup::UpdateSupportPath(SetupMachine::kOwnFolder, release, key, FALSE, nullptr);
}

TEST_F(Registration, InstallWritesTheRegistrationAndSupportPath) {
  TwoInstallations();
  PutPlugin("PDVDRU2010.x64.ARX");
  ASSERT_EQ(Install(kInstall409), kDone);

  // Exactly three values are written, in the listed order. LOADCTRLS is a REG_DWORD, and LOADER is
  // kOwnFolder followed by the row's R18 file name.
  EXPECT_EQ(ValueNames(HKEY_LOCAL_MACHINE, kApp409), (std::vector<std::wstring>{L"DESCRIPTION", L"LOADCTRLS", L"LOADER"}));
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, kApp409, L"DESCRIPTION"), L"DRU_QIX");
  DWORD type = 0;
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, kApp409, L"LOADCTRLS", &type), L"2");
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, kApp409, L"LOADER"), L"C:\\Pardovane\\2010\\PDVDRU2010.x64.ARX");
  // Commands is created but holds no values. Groups holds PDV_APP under its own name.
  EXPECT_EQ(SubKeys(HKEY_LOCAL_MACHINE, kApp409), (std::vector<std::wstring>{L"Commands", L"Groups"}));
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, kApp409 + L"\\Groups", L"PDV_APP"), L"PDV_APP");
  EXPECT_TRUE(ValueNames(HKEY_LOCAL_MACHINE, kApp409 + L"\\Commands").empty());

  // The support path keeps its %references% and its type; the folder is
  // added once, as a whole entry.
  EXPECT_EQ(Value(HKEY_CURRENT_USER, kGeneral409, L"ACAD", &type),
            L"%APPDATA%\\support;C:\\Program Files\\AutoCAD 2010\\support;C:\\Pardovane\\2010");
  EXPECT_EQ(type, REG_EXPAND_SZ);
  // The other installation is untouched, and so is the profile without General.
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Autodesk\\AutoCAD\\R18.0\\ACAD-8001:412\\Applications\\DRU_QIX"));
  EXPECT_EQ(Value(HKEY_CURRENT_USER, kGeneral412, L"ACAD"), L"C:\\Program Files\\AutoCAD 2010 Korean\\support;");
  EXPECT_TRUE(SubKeys(HKEY_CURRENT_USER, L"SOFTWARE\\Autodesk\\AutoCAD\\R18.0\\ACAD-8001:409\\Profiles\\Plain").empty());
}

TEST_F(Registration, ReinstallChangesNothingAndRemovalRestoresTheRegistry) {
  TwoInstallations();
  PutPlugin("PDVDRU2010.x64.ARX");
  const std::string before = Registry();
  ASSERT_EQ(Install(kInstall409), kDone);
  ASSERT_EQ(Install(kInstall412), kDone);
  // 412's path ended in ';', so the folder goes at the end and a trailing separator is kept. This
  // is the same rule as the path-list case "A;B;" becoming "A;B;C:\App;".
  EXPECT_EQ(Value(HKEY_CURRENT_USER, kGeneral412, L"ACAD"),
            L"C:\\Program Files\\AutoCAD 2010 Korean\\support;C:\\Pardovane\\2010;");
  // A second install must leave byte-identical text. That means no second support-path entry, and
  // no key or value written differently.
  const std::string installed = Registry();
  ASSERT_EQ(Install(kInstall409), kDone);
  ASSERT_EQ(Install(kInstall412), kDone);
  EXPECT_EQ(Registry(), installed);

  ASSERT_EQ(Remove(kInstall409), kDone);
  ASSERT_EQ(Remove(kInstall412), kDone);
  // Removing both installations deletes the Applications keys and the folder entries they added,
  // giving back the exact text taken before installing.
  EXPECT_EQ(Registry(), before);
  // Removing again finds nothing to remove.
  ASSERT_EQ(Remove(kInstall409), kDone);
  EXPECT_EQ(Registry(), before);
}

TEST_F(Registration, MissingPluginOrKeys) {
  TwoInstallations();
  const std::string before = Registry();
  // No plug-in file beside the setup program: nothing is written.
  EXPECT_FALSE(setup::IsPluginPresent(kOwnFolder, kR18));
  EXPECT_EQ(setup::RegisterRelease(kOwnFolder, kR18, kInstall409, TRUE), kPluginMissing);
  EXPECT_EQ(Registry(), before);
  PutPlugin("PDVDRU2010.x64.ARX");
  EXPECT_TRUE(setup::IsPluginPresent(kOwnFolder, kR18));
  // Releases whose file is "NONE" or absent, and indices outside 1..9.
  PutPlugin("NONE");
  for (int release : {0, 1, 10}) EXPECT_FALSE(setup::IsPluginPresent(kOwnFolder, release)) << release;

  // A product key that does not exist gives kKeyMissing, and the registry text stays as it was.
  EXPECT_EQ(setup::RegisterRelease(kOwnFolder, kR18, "SOFTWARE\\Autodesk\\AutoCAD\\R18.0\\ACAD-9999:409", TRUE),
            kKeyMissing);
  // R15 needs AutodeskApps, which a 2010 installation has not.
  EXPECT_EQ(setup::RegisterRelease(kOwnFolder, 2, kInstall409, TRUE), kKeyMissing);
  EXPECT_EQ(Registry(), before);

  // The user's installation key is missing: the machine's registration is
  // written, the support path answers kKeyMissing.
  ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, (std::wstring(L"SOFTWARE\\Autodesk\\AutoCAD\\R18.0\\ACAD-8001:412\\Profiles\\Korean\\General")).c_str()), ERROR_SUCCESS);
  EXPECT_EQ(setup::UpdateSupportPath(kOwnFolder, kR18, kInstall412, TRUE, nullptr), kKeyMissing);
  EXPECT_EQ(setup::UpdateSupportPath(kOwnFolder, kR18, "SOFTWARE\\Autodesk\\AutoCAD\\R18.0\\ACAD-9999:409", TRUE, nullptr),
            kKeyMissing);
}

// The KBR row is checked on two older layouts. Index 2 (R15.0) writes under AutodeskApps, with
// Loader and Name sub-keys and an Applications entry that points back through REGPATH. Index 4
// (R16.1) writes the flat layout used for R18. The parent keys are made before the snapshot, so
// removal is expected to delete only what registration added.
TEST_F(Registration, OlderReleaseLayouts) {
  setup::testing::ChooseProductFor("KBRSETUP.EXE");
  PutPlugin("KBRLOADER15.ARX");
  PutPlugin("KBRLOADERR16.ARX");
  const char* r15 = "SOFTWARE\\Autodesk\\AutoCAD\\R15.0\\ACAD-1:409";
  const char* r161 = "SOFTWARE\\Autodesk\\AutoCAD\\R16.1\\ACAD-2:409";
  for (const char* k : {r15, r161}) {
    std::wstring key = W(k);
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, (key + L"\\Applications").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &h, nullptr), ERROR_SUCCESS);
    RegCloseKey(h);
  }
  HKEY h = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, (W(r15) + L"\\AutodeskApps").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &h, nullptr), ERROR_SUCCESS);
  RegCloseKey(h);
  const std::string before = Registry();

  ASSERT_EQ(setup::RegisterRelease(kOwnFolder, 2, r15, TRUE), kDone);
  std::wstring apps = W(r15) + L"\\AutodeskApps\\TABRIK KBR Library";
  EXPECT_EQ(SubKeys(HKEY_LOCAL_MACHINE, apps), (std::vector<std::wstring>{L"Commands", L"Groups", L"Loader", L"Name"}));
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, apps + L"\\Loader", L"MODULE"), L"C:\\Pardovane\\2010\\KBRLOADER15.ARX");
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, apps + L"\\Name", L"TABRIK KBR Library"), L"TABRIK KBR Library");
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, apps + L"\\Groups", L"PDV_APP"), L"PDV_APP");
  std::wstring load = W(r15) + L"\\Applications\\TABRIK KBR Library";
  EXPECT_EQ(ValueNames(HKEY_LOCAL_MACHINE, load), (std::vector<std::wstring>{L"LOADCTRLS", L"REGPATH"}));
  // REGPATH is "\\HKEY_LOCAL_MACHINE\" followed by the R15 installation key, "\AutodeskApps\" and
  // the application name.
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, load, L"REGPATH"),
            L"\\\\HKEY_LOCAL_MACHINE\\SOFTWARE\\Autodesk\\AutoCAD\\R15.0\\ACAD-1:409\\AutodeskApps\\TABRIK KBR Library");

  ASSERT_EQ(setup::RegisterRelease(kOwnFolder, 4, r161, TRUE), kDone);
  std::wstring app161 = W(r161) + L"\\Applications\\TABRIK KBR Library";
  EXPECT_EQ(ValueNames(HKEY_LOCAL_MACHINE, app161), (std::vector<std::wstring>{L"DESCRIPTION", L"LOADCTRLS", L"LOADER"}));
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, app161, L"LOADER"), L"C:\\Pardovane\\2010\\KBRLOADERR16.ARX");
  EXPECT_EQ(SubKeys(HKEY_LOCAL_MACHINE, app161), (std::vector<std::wstring>{L"Commands", L"Groups"}));

  // Removal deletes both layouts, AutodeskApps entry and Applications entry alike, leaving the
  // parent keys made above.
  ASSERT_EQ(setup::RegisterRelease(kOwnFolder, 2, r15, FALSE), kDone);
  ASSERT_EQ(setup::RegisterRelease(kOwnFolder, 4, r161, FALSE), kDone);
  EXPECT_EQ(Registry(), before);
}

// The fault callback returns 0 for every file write, so each write fails. RegisterRelease must
// report the failure on standard error and still leave the registry text unchanged.
TEST_F(Registration, AFailedWriteIsReportedAndEndsTheOperation) {
  TwoInstallations();
  PutPlugin("PDVDRU2010.x64.ARX");
  const std::string before = Registry();
  // Every registry file write fails from now on.
  win::testing::SetRegistryWriteFault([](const std::string&, std::string_view) { return 0L; });
  // The note names what failed, in the session's language.
  const bool wasEnglish = win::UserTextEnglish();
  for (bool english : {false, true}) {
    win::SetUserTextEnglish(english);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(setup::RegisterRelease(kOwnFolder, kR18, kInstall409, TRUE), kWriteFailed);
    const std::string note = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(note.find(english ? "cannot " : "수 없습니다: "), std::string::npos) << note;
    EXPECT_NE(note.find("HKEY_"), std::string::npos) << note;
  }
  win::SetUserTextEnglish(wasEnglish);
  // UpdateSupportPath fails the same way as RegisterRelease while the fault is set.
  EXPECT_EQ(setup::UpdateSupportPath(kOwnFolder, kR18, kInstall409, TRUE, nullptr), kWriteFailed);
  win::testing::SetRegistryWriteFault({});
  EXPECT_EQ(Registry(), before);

  // A registration that cannot be deleted.
  ASSERT_EQ(Install(kInstall409), kDone);
  // This fault is left set at the end of the test and is cleared by TearDown.
  win::testing::SetRegistryWriteFault([](const std::string&, std::string_view) { return 0L; });
  EXPECT_EQ(setup::RegisterRelease(kOwnFolder, kR18, kInstall409, FALSE), kWriteFailed);
  EXPECT_EQ(setup::UpdateSupportPath(kOwnFolder, kR18, kInstall409, FALSE, nullptr), kWriteFailed);
}

// Install made Groups with no sub-keys. A key one level deeper under Groups must make removal end
// with kWriteFailed rather than retry that sub-key, and the deeper key is left in place.
TEST_F(Registration, AKeyWithDeeperSubKeysStopsTheDeletion) {
  TwoInstallations();
  PutPlugin("PDVDRU2010.x64.ARX");
  ASSERT_EQ(Install(kInstall409), kDone);
  HKEY h = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, (kApp409 + L"\\Groups\\Deeper").c_str(), 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &h, nullptr), ERROR_SUCCESS);
  RegCloseKey(h);
  // Ends (no endless retry of the same sub-key) and fails.
  EXPECT_EQ(setup::RegisterRelease(kOwnFolder, kR18, kInstall409, FALSE), kWriteFailed);
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kApp409 + L"\\Groups\\Deeper"));
}

TEST_F(Registration, UnreadableSupportPathIsSkippedNotOverwritten) {
  TwoInstallations();
  PutPlugin("PDVDRU2010.x64.ARX");
  // 409's value is a number; 412's holds a character code page 949 has not.
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kGeneral409.c_str(), 0, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
  DWORD number = 7;
  ASSERT_EQ(RegSetValueExW(k, L"ACAD", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), ERROR_SUCCESS);
  RegCloseKey(k);
  const std::wstring odd = L"C:\\Fonts\\\u00A0\U0001F600;C:\\support";
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kGeneral412.c_str(), 0, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(k, L"ACAD", 0, REG_SZ, reinterpret_cast<const BYTE*>(odd.c_str()),
                           static_cast<DWORD>((odd.size() + 1) * sizeof(wchar_t))), ERROR_SUCCESS);
  RegCloseKey(k);

  // The same vector collects from both calls, in call order, one name for each value that was
  // skipped. Each name ends in the profile's "\General\ACAD".
  std::vector<std::string> skipped;
  EXPECT_EQ(setup::UpdateSupportPath(kOwnFolder, kR18, kInstall409, TRUE, &skipped), kDone);
  EXPECT_EQ(setup::UpdateSupportPath(kOwnFolder, kR18, kInstall412, TRUE, &skipped), kDone);
  ASSERT_EQ(skipped.size(), 2u);
  EXPECT_NE(skipped[0].find("<<Unnamed Profile>>\\General\\ACAD"), std::string::npos) << skipped[0];
  EXPECT_NE(skipped[1].find("Korean\\General\\ACAD"), std::string::npos) << skipped[1];
  DWORD type = 0;
  EXPECT_EQ(Value(HKEY_CURRENT_USER, kGeneral409, L"ACAD", &type), L"7");
  EXPECT_EQ(type, REG_DWORD);
  // Neither value is rewritten: the DWORD keeps its type and number, and the string comes back
  // exactly as it was set.
  EXPECT_EQ(Value(HKEY_CURRENT_USER, kGeneral412, L"ACAD"), odd);
}

TEST_F(Registration, ProfilesWithoutGeneralAndAMissingValue) {
  hostinstall::Installation a;
  a.product = L"ACAD-8001:409";
  a.location = L"C:\\AutoCAD";
  a.profiles = {{L"One", L"", false}, {L"Two", L"", false}};
  std::string error;
  ASSERT_TRUE(hostinstall::WriteHostInstallation(a, &error)) << error;
  // Profiles exist, but none has a General key, so there is nothing to update and the answer is
  // kKeyMissing.
  EXPECT_EQ(setup::UpdateSupportPath(kOwnFolder, kR18, kInstall409, TRUE, nullptr), kKeyMissing);

  // A General key without the value: the value is made.
  std::wstring general = L"SOFTWARE\\Autodesk\\AutoCAD\\R18.0\\ACAD-8001:409\\Profiles\\Two\\General";
  HKEY h = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, general.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(h);
  EXPECT_EQ(setup::UpdateSupportPath(kOwnFolder, kR18, kInstall409, TRUE, nullptr), kDone);
  // An absent value is treated as an empty list, and adding to an empty list gives the folder
  // followed by ';'.
  EXPECT_EQ(Value(HKEY_CURRENT_USER, general, L"ACAD"), L"C:\\Pardovane\\2010;");
  EXPECT_EQ(setup::UpdateSupportPath(kOwnFolder, kR18, kInstall409, FALSE, nullptr), kDone);
  // After removal Value answers L"". It answers that both for an empty value and for a missing
  // one, so this check does not tell them apart.
  EXPECT_EQ(Value(HKEY_CURRENT_USER, general, L"ACAD"), L"");
}

// Entries are compared whole and without regard to case, and a new entry goes at the end. If the
// list ends in ';', a separator is kept after the new entry. Removal drops every matching entry,
// so "C:\App;A;C:\App" becomes "A". changed is true exactly when the returned text differs from
// the input.
TEST(PathList, WholeEntriesWithoutRegardToCase) {
  struct Case {
    const char* list;
    const char* added;    // after AddPathEntry of "C:\App"
    const char* removed;  // after RemovePathEntry of "C:\App" from `list`
  } cases[] = {
      {"", "C:\\App;", ""},
      {"A;B", "A;B;C:\\App", "A;B"},
      {"A;B;", "A;B;C:\\App;", "A;B;"},
      {"A;c:\\app;B", "A;c:\\app;B", "A;B"},
      {"C:\\APP", "C:\\APP", ""},
      {"C:\\App;", "C:\\App;", ""},
      {"A;C:\\App", "A;C:\\App", "A"},
      {"C:\\App;A;C:\\App", "C:\\App;A;C:\\App", "A"},
      // Entries that only hold the folder as a part are other entries.
      {"C:\\App\\sub;X", "C:\\App\\sub;X;C:\\App", "C:\\App\\sub;X"},
      {"C:\\Apps", "C:\\Apps;C:\\App", "C:\\Apps"},
      {"D:\\C:\\App", "D:\\C:\\App;C:\\App", "D:\\C:\\App"},
      {";;", ";;C:\\App;", ";;"},
      {"%APPDATA%\\x", "%APPDATA%\\x;C:\\App", "%APPDATA%\\x"},
  };
  for (const Case& c : cases) {
    bool changed = false;
    EXPECT_EQ(setup::AddPathEntry(c.list, "C:\\App", &changed), c.added) << c.list;
    EXPECT_EQ(changed, std::string(c.added) != c.list) << c.list;
    EXPECT_EQ(setup::RemovePathEntry(c.list, "C:\\App", &changed), c.removed) << c.list;
    EXPECT_EQ(changed, std::string(c.removed) != c.list) << c.list;
    // Removing what was added gives the list back.
    EXPECT_EQ(setup::RemovePathEntry(setup::AddPathEntry(c.list, "C:\\App", &changed), "C:\\App", &changed),
              std::string(c.removed)) << c.list;
  }
  bool changed = false;
  EXPECT_EQ(setup::RemovePathEntry("A;B", "C:\\App", &changed), "A;B");
  EXPECT_EQ(setup::RemovePathEntry(setup::AddPathEntry("A;B", "C:\\App", &changed), "C:\\App", &changed), "A;B");
}

// UpdateSystemPath appends kOwnFolder plus "R14\" to the machine's Path. It keeps REG_EXPAND_SZ
// and leaves %SystemRoot% unexpanded, and removing the entry restores the text without showing any
// message box.
TEST_F(Registration, SystemPathForR14) {
  HKEY h = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, W(setup::kSystemEnvironmentKey).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &h, nullptr), ERROR_SUCCESS);
  const std::wstring path = L"%SystemRoot%\\system32;%SystemRoot%";
  ASSERT_EQ(RegSetValueExW(h, L"Path", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                           static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t))), ERROR_SUCCESS);
  RegCloseKey(h);
  const std::string before = Registry();
  EXPECT_EQ(setup::UpdateSystemPath(kOwnFolder, TRUE, nullptr), kDone);
  DWORD type = 0;
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, W(setup::kSystemEnvironmentKey), L"Path", &type),
            path + L";C:\\Pardovane\\2010\\R14\\");
  EXPECT_EQ(type, REG_EXPAND_SZ);
  EXPECT_EQ(setup::UpdateSystemPath(kOwnFolder, FALSE, nullptr), kDone);
  EXPECT_EQ(Registry(), before);
  EXPECT_TRUE(win::MessageBoxes().empty());
}

TEST_F(Registration, RegKeyQueries) {
  setup::RegKey key("SOFTWARE\\Test", HKEY_LOCAL_MACHINE, 0);
  ASSERT_NE(key.GetHandle(), nullptr);
  std::string longText(300, 'x');
  ASSERT_TRUE(key.SetString("Long", ("%APPDATA%\\" + longText).c_str(), REG_EXPAND_SZ));
  // QueryString expands %APPDATA% on the test machine. The result is more than 300 characters long
  // and comes back whole.
  EXPECT_EQ(key.QueryString("Long"), "C:\\Users\\user\\AppData\\Roaming\\" + longText);
  ASSERT_TRUE(key.SetString("Text", "12"));
  // QueryDword answers -1 for a string value and for a missing value, and QueryString answers an
  // empty string for a DWORD and for a missing value.
  EXPECT_EQ(key.QueryDword("Text"), -1);
  EXPECT_EQ(key.QueryDword("Missing"), -1);
  ASSERT_TRUE(key.SetDword("Number", 12));
  EXPECT_EQ(key.QueryDword("Number"), 12);
  EXPECT_EQ(key.QueryString("Number"), "");
  EXPECT_EQ(key.QueryString("Missing"), "");
  EXPECT_TRUE(key.DeleteValue("Text"));
  // Deleting a value that is already gone returns false.
  EXPECT_FALSE(key.DeleteValue("Text"));
  setup::RegKey missing("SOFTWARE\\Nothing", HKEY_LOCAL_MACHINE, 1);
  EXPECT_EQ(missing.GetHandle(), nullptr);
  EXPECT_EQ(missing.Status(), ERROR_FILE_NOT_FOUND);
  // A null parent key gives a null handle rather than opening anything.
  setup::RegKey noParent("X", nullptr, 0);
  EXPECT_EQ(noParent.GetHandle(), nullptr);
  // DeleteKey removes the key itself, which KeyExists then no longer finds.
  EXPECT_TRUE(key.DeleteKey());
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Test"));
}

}  // namespace
