/*
 * Checks how the settings code turns a module file name into the install folder and its DATA, SLD
 * and SPEC siblings, which names read from product files are accepted or refused, and how text is
 * converted between wide characters and code page 949. The folder tests call SetFixedInstallFolder
 * and ResolveFoldersFrom, then read the global wide folders and their narrow copies. The tests
 * that change the fixed folder put the command-window one back before they end. Tests built on
 * MachineTest clear the command-line text and then read what the code wrote there, setting and
 * restoring the English user-text flag around checks of exact messages.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "machine.h"
#include "settings/folders.h"
#include "settings/options.h"
#include "win/usertext.h"
#include "win/module.h"

namespace {

// One row of ResolvedFromModuleName: the module name handed to ResolveFoldersFrom while a given
// fixed folder is current, and the four wide folders expected back, each ending in a backslash.
struct FolderCase {
  const char* name;
  const wchar_t* fixed;  // fixed install folder in use
  std::wstring module;
  std::wstring install, data, slide, spec;
};

// Which names given in the product's files (command files, draw-data names
// from scripts) name a file inside the folder they are written behind.
struct InsideCase {
  // The same row type serves NameInsideFolder and NameInProductFolders; inside is the answer
  // expected from whichever predicate the suite calls.
  const char* name;
  const wchar_t* fileName;
  bool inside;
};
// gtest prints a parameter through this overload, so a failing row is shown by its name.
void PrintTo(const InsideCase& c, std::ostream* os) { *os << c.name; }

class NameInsideFolder : public ::testing::TestWithParam<InsideCase> {};

TEST_P(NameInsideFolder, Answers) { EXPECT_EQ(IsNameInsideFolder(GetParam().fileName), GetParam().inside); }

// A name passes when, after each ".." cancels the folder before it, it still ends in a file below
// the folder: sub\..\x.json nets zero levels and passes, a\.. lands on the folder itself and
// sub\..\..\x.json nets one level up, so both are refused. Backslash and slash both separate, dots
// inside a name are no step, and a drive prefix, a colon stream or a leading separator refuses the
// name.
INSTANTIATE_TEST_SUITE_P(
    Names, NameInsideFolder,
    ::testing::Values(InsideCase{"Plain", L"pdv.json", true}, InsideCase{"InSubFolder", L"sub\\pdv.json", true},
                      InsideCase{"ForwardSlash", L"sub/pdv.json", true},
                      InsideCase{"DotsInsideAName", L"a..b.json", true},
                      InsideCase{"DotComponent", L".\\pdv.json", true},
                      InsideCase{"ClimbsBackIn", L"sub\\..\\x.json", true},
                      InsideCase{"ClimbsBackInWithSlash", L"a/../x", true}, InsideCase{"Empty", L"", false},
                      InsideCase{"TheFolderItself", L".", false}, InsideCase{"Parent", L"..", false},
                      InsideCase{"ParentFile", L"..\\x", false},
                      InsideCase{"ClimbsOutAfterASubFolder", L"sub\\..\\..\\x.json", false},
                      InsideCase{"BackToTheFolder", L"a\\..", false}, InsideCase{"DriveRelative", L"C:x", false},
                      InsideCase{"Stream", L"x.json:stream", false}, InsideCase{"Rooted", L"\\x", false},
                      InsideCase{"RootedWithSlash", L"/x", false}),
    [](const ::testing::TestParamInfo<InsideCase>& i) { return i.param.name; });

// Names of the product's files may also reach the install folder's sibling
// folders through one "..\\", never anything higher or beside them.
class NameInProductFolders : public ::testing::TestWithParam<InsideCase> {};

TEST_P(NameInProductFolders, Answers) { EXPECT_EQ(IsNameInProductFolders(GetParam().fileName), GetParam().inside); }

// Counting each ".." against the folders before it, a name may end at most one level above the
// install folder, and then only inside a sibling of any name, even the install folder's own, with
// a file below it: a\..\..\DATA\x nets one up into DATA and passes, ..\DATA\..\..\x\y nets two up
// and fails, and ..\DATA alone names the sibling folder, not a file.
INSTANTIATE_TEST_SUITE_P(
    Names, NameInProductFolders,
    ::testing::Values(InsideCase{"Plain", L"pdv.json", true}, InsideCase{"InSubFolder", L"qixwyn\\QIXWYN.LAY", true},
                      InsideCase{"DataSibling", L"..\\DATA\\QIXWYNH", true},
                      InsideCase{"SlideSibling", L"..\\SLD\\QIXWYN.SLB", true},
                      InsideCase{"SpecSibling", L"..\\SPEC\\QIXWYN.LUA", true},
                      InsideCase{"OtherSibling", L"..\\MENU\\QIXWYN.MNU", true},
                      InsideCase{"SiblingWithSlashes", L"../SLD/x.slb", true},
                      InsideCase{"OwnFolderByName", L"..\\2010x64\\x.json", true},
                      InsideCase{"ClimbsOutAndBack", L"a\\..\\..\\DATA\\x", true},
                      InsideCase{"FileInTheParent", L"..\\x.json", false},
                      InsideCase{"TheParent", L"..", false}, InsideCase{"SiblingItself", L"..\\DATA", false},
                      InsideCase{"SiblingItselfWithSeparator", L"..\\DATA\\", false},
                      InsideCase{"TwoUp", L"..\\..\\DATA\\x", false},
                      InsideCase{"DownAndTwoUp", L"..\\DATA\\..\\..\\x\\y", false},
                      InsideCase{"Drive", L"C:\\Pardovane\\DATA\\x", false},
                      InsideCase{"Rooted", L"\\Pardovane\\DATA\\x", false}, InsideCase{"Empty", L"", false}),
    [](const ::testing::TestParamInfo<InsideCase>& i) { return i.param.name; });

// The path of a file a product file names: refused names are said.
TEST_F(MachineTest, ProductFilePaths) {
  // Cleared first, so that the check after these accepted names sees only what they wrote, which
  // must be nothing.
  win::CommandLineClear();
  // The name is joined to the install folder as written; the ".." stays in the result rather than
  // being folded away.
  EXPECT_EQ(ProductFilePathA("..\\DATA\\QIXWYNH.Dax"), "C:\\Pardovane\\2010x64\\..\\DATA\\QIXWYNH.Dax");
  // An empty name is accepted and gives the install folder with its trailing backslash.
  EXPECT_EQ(ProductFilePathA(""), "C:\\Pardovane\\2010x64\\");
  EXPECT_EQ(ProductFilePath(L"qixwyn\\x.lay"), L"C:\\Pardovane\\2010x64\\qixwyn\\x.lay");
  EXPECT_EQ(win::CommandLineText(), L"");
  const bool wasEnglish = win::UserTextEnglish();
  // Messages are compared in English, so the flag is forced on here and the earlier value is put
  // back at the end.
  win::SetUserTextEnglish(true);
  // Two levels up, a drive path, a file in the parent, and a lone lead byte that cannot be
  // converted from code page 949 each give an empty path and the refusal message.
  for (const char* name : {"..\\..\\x.lua", "C:\\x.lua", "..\\x.lua", "\xC7"}) {
    win::CommandLineClear();
    EXPECT_EQ(ProductFilePathA(name), "") << name;
    EXPECT_NE(win::CommandLineText().find(L"names a file outside the product's folders; it is not read."),
              std::wstring::npos)
        << name;
  }
  win::CommandLineClear();
  // The wide form refuses the same way; the full message puts the name in quotes between two line
  // breaks.
  EXPECT_EQ(ProductFilePath(L"..\\x.slb"), L"");
  EXPECT_EQ(win::CommandLineText(), L"\n\"..\\x.slb\" names a file outside the product's folders; it is not read.\n");
  win::SetUserTextEnglish(wasEnglish);
}

TEST(Folders, ResolvedFromModuleName) {
  const std::wstring longDir = L"C:\\" + std::wstring(248, L'a') + L"\\";  // 252 characters
  const FolderCase cases[] = {
      {"plug-in folder", kCommandWindowFixedInstallFolder,
       L"C:\\Parts\\2010x64\\PdvHov2010.x64.arx", L"C:\\Parts\\2010x64\\",
       L"C:\\Parts\\2010x64\\..\\DATA\\", L"C:\\Parts\\2010x64\\..\\SLD\\",
       L"C:\\Parts\\2010x64\\..\\SPEC\\"},
      {"no backslash", kCommandWindowFixedInstallFolder, L"PdvHov2010.x64.arx",
       L"C:\\Pardovane\\2010x64\\", L"C:\\Pardovane\\DATA\\", L"C:\\Pardovane\\SLD\\",
       L"C:\\Pardovane\\SPEC\\"},
      {"only backslash first", kCommandWindowFixedInstallFolder, L"\\QixWyn.arx",
       L"C:\\Pardovane\\2010x64\\", L"C:\\Pardovane\\DATA\\", L"C:\\Pardovane\\SLD\\",
       L"C:\\Pardovane\\SPEC\\"},
      {"drawing plug-in fixed folder", kDrawingFixedInstallFolder, L"QixWyn.arx",
       L"C:\\Pardovane\\2010\\", L"C:\\Pardovane\\DATA\\", L"C:\\Pardovane\\SLD\\",
       L"C:\\Pardovane\\SPEC\\"},
      {"drawing plug-in with a folder", kDrawingFixedInstallFolder, L"Z:\\opt\\QixWyn.arx",
       L"Z:\\opt\\", L"Z:\\opt\\..\\DATA\\", L"Z:\\opt\\..\\SLD\\", L"Z:\\opt\\..\\SPEC\\"},
      {"sibling folder would not fit", kCommandWindowFixedInstallFolder, longDir + L"x.arx",
       L"C:\\Pardovane\\2010x64\\", L"C:\\Pardovane\\DATA\\", L"C:\\Pardovane\\SLD\\",
       L"C:\\Pardovane\\SPEC\\"},
  };
  for (const auto& c : cases) {
    // Set before resolving, because a fallback copies whichever fixed folder is current; the two
    // fixed folders differ in their last folder name.
    SetFixedInstallFolder(c.fixed);
    ResolveFoldersFrom(c.module.c_str());
    EXPECT_EQ(std::wstring(InstallFolder), c.install) << c.name;
    EXPECT_EQ(std::wstring(DataFolder), c.data) << c.name;
    EXPECT_EQ(std::wstring(SlideFolder), c.slide) << c.name;
    EXPECT_EQ(std::wstring(SpecFolder), c.spec) << c.name;
    // ASCII folders: the code page 949 copy holds the same characters.
    std::wstring a(InstallFolderA, InstallFolderA + std::strlen(InstallFolderA));
    EXPECT_EQ(a, c.install) << c.name;
    // Checked by length only: for ASCII text each wide character becomes one narrow byte.
    EXPECT_EQ(std::strlen(SpecFolderA), c.spec.size()) << c.name;
  }
  // Later tests expect the command-window fixed folder, so it is put back.
  SetFixedInstallFolder(kCommandWindowFixedInstallFolder);
}

TEST(Folders, LongestFolderThatFits) {
  // 251 characters: the SPEC sibling takes 259, the most a buffer holds.
  std::wstring dir = L"C:\\" + std::wstring(247, L'b') + L"\\";
  ResolveFoldersFrom((dir + L"x.arx").c_str());
  EXPECT_EQ(std::wstring(InstallFolder), dir);
  // Wide and narrow SPEC paths both reach exactly 259, one short of the 260 that made the long row
  // of ResolvedFromModuleName fall back.
  EXPECT_EQ(std::wcslen(SpecFolder), 259u);
  EXPECT_EQ(std::strlen(SpecFolderA), 259u);
}

TEST(Folders, KoreanFolderTakesTwoBytesPerCharacter) {
  // The six-character wide folder becomes eight narrow bytes, two for each of its two Korean
  // characters, and the narrow sibling is built from that narrow folder.
  ResolveFoldersFrom(L"C:\\부품\\x.arx");
  EXPECT_EQ(std::wstring(InstallFolder), L"C:\\부품\\");
  EXPECT_STREQ(InstallFolderA, "C:\\\xBA\xCE\xC7\xB0\\");
  EXPECT_STREQ(DataFolderA, "C:\\\xBA\xCE\xC7\xB0\\..\\DATA\\");
}

// A folder whose name code page 949 cannot hold (or not in 259 bytes) keeps
// its wide folders, never the fixed ones; the code page 949 copies stay
// empty, and the first reader that needs them says why, once.
TEST_F(MachineTest, FolderNotInCodePage949KeepsItsWideFolders) {
  // Each row fails the narrow copy a different way: a letter code page 949 lacks, a character
  // outside the basic plane, or 140 Korean characters whose 3 + 280 + 1 = 284 narrow bytes pass
  // the 259 that fit.
  const struct {
    const char* name;
    std::wstring folder;
  } cases[] = {
      {"accented letter", L"C:\\Pardované\\2010\\"},
      {"emoji", L"C:\\\U0001F600\\"},
      {"Korean too long for 259 bytes", L"C:\\" + std::wstring(140, L'부') + L"\\"},
  };
  const bool wasEnglish = win::UserTextEnglish();
  for (const auto& c : cases) {
    // Both fixed folders are tried, to show that neither replaces the module's folder when only
    // the narrow copy fails.
    for (const wchar_t* fixed : {kCommandWindowFixedInstallFolder, kDrawingFixedInstallFolder}) {
      SetFixedInstallFolder(fixed);
      // Each resolve arms the message again: the second pass of this loop clears the command line
      // and expects the same message once more.
      ResolveFoldersFrom((c.folder + L"QixWyn.arx").c_str());
      EXPECT_EQ(std::wstring(InstallFolder), c.folder) << c.name;
      EXPECT_EQ(std::wstring(DataFolder), c.folder + L"..\\DATA\\") << c.name;
      EXPECT_EQ(std::wstring(SlideFolder), c.folder + L"..\\SLD\\") << c.name;
      EXPECT_EQ(std::wstring(SpecFolder), c.folder + L"..\\SPEC\\") << c.name;
      for (const char* narrow : {InstallFolderA, DataFolderA, SlideFolderA, SpecFolderA})
        EXPECT_STREQ(narrow, "") << c.name;
      // The option file path is built from the wide install folder, so options still have a place
      // when the narrow copies are empty.
      EXPECT_EQ(OptionFilePath(), c.folder + L"PDVOPTION.DAT") << c.name;

      win::SetUserTextEnglish(true);
      win::CommandLineClear();
      // NarrowFoldersReady is asked twice and ProductFilePathA refuses between the two calls, yet
      // the expected text holds a single message: the first reader writes it and the others stay
      // silent.
      EXPECT_FALSE(NarrowFoldersReady()) << c.name;
      EXPECT_EQ(ProductFilePathA("..\\SPEC\\QIXWYN.LUA"), "") << c.name;
      EXPECT_FALSE(NarrowFoldersReady()) << c.name;
      EXPECT_EQ(win::CommandLineText(), L"\nThe name of the folder " + c.folder +
                                            L" cannot be written in code page 949; no specification, table, "
                                            L"script or dialog file is read from it.\n")
          << c.name;
      // The wide paths still serve.
      EXPECT_EQ(ProductFilePath(L"..\\SLD\\QIXWYN.SLB"), c.folder + L"..\\SLD\\QIXWYN.SLB") << c.name;
    }
  }
  SetFixedInstallFolder(kCommandWindowFixedInstallFolder);
  // With the English flag off, the same message comes in Korean; this resolve arms it again.
  ResolveFoldersFrom(L"C:\\Pardované\\x.arx");
  win::SetUserTextEnglish(false);
  win::CommandLineClear();
  EXPECT_FALSE(NarrowFoldersReady());
  EXPECT_EQ(win::CommandLineText(), L"\nC:\\Pardované\\ 폴더의 이름을 코드 페이지 949로 쓸 수 없어 사양, 표, "
                                    L"스크립트와 화면 파일을 읽지 않습니다.\n");
  win::SetUserTextEnglish(wasEnglish);
  // Resolving again from a folder code page 949 holds makes them ready.
  ResolveFoldersFrom(L"C:\\Pardovane\\2010x64\\x.arx");
  win::CommandLineClear();
  // A ready answer writes nothing to the command line.
  EXPECT_TRUE(NarrowFoldersReady());
  EXPECT_EQ(win::CommandLineText(), L"");
}

// The options written by a plug-in in such a folder are its own, not those
// of the installation at the fixed folder.
TEST_F(MachineTest, FolderNotInCodePage949WritesItsOwnOptions) {
  // Both the fixed drawing folder and the module's folder exist, so the write could land in
  // either; root_ plus /drive_c is where the fixture keeps drive C, as the checks at the end rely
  // on.
  std::filesystem::create_directories(root_ + "/drive_c/Pardovane/2010");
  std::filesystem::create_directories(root_ + "/drive_c/Pardované/2010");
  SetFixedInstallFolder(kDrawingFixedInstallFolder);
  ResolveFoldersFrom(L"C:\\Pardované\\2010\\QixWyn.arx");
  // Changing the fixed folder after resolving does not move the option file; it stays beside the
  // resolved module.
  SetFixedInstallFolder(kCommandWindowFixedInstallFolder);
  OptionRecord o;
  o.english = 1;
  ASSERT_EQ(WriteOptions(o), 1);
  EXPECT_TRUE(std::filesystem::exists(root_ + "/drive_c/Pardované/2010/PDVOPTION.DAT"));
  EXPECT_FALSE(std::filesystem::exists(root_ + "/drive_c/Pardovane/2010/PDVOPTION.DAT"));
}

TEST(Folders, ResolveFoldersUsesOwnModule) {
  // With no argument the folders come from the running process's own file name; GetModuleFileNameW
  // with a null module gives that name, and the folder is everything up to and including the last
  // backslash.
  ResolveFolders();
  wchar_t exe[4096];
  DWORD n = GetModuleFileNameW(nullptr, exe, 4096);
  ASSERT_GT(n, 0u);
  std::wstring name(exe, n);
  std::wstring folder = name.substr(0, name.rfind(L'\\') + 1);
  EXPECT_EQ(std::wstring(InstallFolder), folder);
  EXPECT_EQ(std::wstring(DataFolder), folder + L"..\\DATA\\");
}

// AnsiToWide writes only the converted characters, so the third slot keeps its x; the Terminated
// forms also write the terminator. The first two bytes form one character, so three bytes give two
// wide characters.
TEST(Conversion, WritesNoTerminatorUnlessAsked) {
  wchar_t w[8];
  std::wmemset(w, L'x', 8);
  AnsiToWide("\xC7\xD1" "A", w);
  EXPECT_EQ(std::wstring(w, 3), L"한Ax");
  AnsiToWideTerminated("\xC7\xD1" "A", w);
  EXPECT_EQ(std::wstring(w), L"한A");

  char b[8];
  std::memset(b, 'x', sizeof b);
  WideToCp949(L"한A", b);
  EXPECT_EQ(std::string(b, 4), "\xC7\xD1" "Ax");
  WideToCp949Terminated(L"한A", b);
  EXPECT_STREQ(b, "\xC7\xD1" "A");
}

// Each call here has nothing to convert or fails, and none writes even the part that did convert:
// after A followed by an unconvertible character, the buffer still holds four zero bytes.
TEST(Conversion, EmptyOrFailedConversionLeavesDestination) {
  wchar_t w[4] = {0, 0, 0, 0};
  AnsiToWide("", w);
  AnsiToWide("\xC7", w);  // lead byte without its trail
  EXPECT_EQ(w[0], L'\0');
  char b[4] = {0, 0, 0, 0};
  WideToCp949(L"", b);
  WideToCp949(L"\U0001F600", b);
  WideToCp949Terminated(L"A\U0001F600", b);
  EXPECT_EQ(std::string(b, 4), std::string(4, '\0'));
}

// The third argument counts the terminator. "abc" needs 4 slots, so with 3 it fails and leaves the
// buffer as it was, while "ab" fits with its terminator. In bytes, the two-byte character plus A
// needs 4 and fails; the character alone needs 3 and fits.
TEST(Conversion, BoundedForms) {
  wchar_t w[3];
  std::wmemset(w, L'x', 3);
  EXPECT_FALSE(AnsiToWide("abc", w, 3));
  EXPECT_EQ(w[0], L'x');
  EXPECT_TRUE(AnsiToWide("ab", w, 3));
  EXPECT_EQ(std::wstring(w), L"ab");
  char b[3];
  std::memset(b, 'x', 3);
  EXPECT_FALSE(WideToCp949(L"한A", b, 3));
  EXPECT_EQ(b[0], 'x');
  EXPECT_TRUE(WideToCp949(L"한", b, 3));
  EXPECT_STREQ(b, "\xC7\xD1");
}

using ReadAllTest = MachineTest;

// A folder is made under a .json name to show that a folder is not read as a file.
TEST_F(ReadAllTest, WholeFileOrNothing) {
  Put("text.json", "{\"a\": 1}");
  Put("empty.json", "");
  Put("zero.bin", std::string("abc\0def", 7));
  std::filesystem::create_directories(install_ + "/folder.json");
  struct Case {
    const wchar_t* name;
    std::string expected;
  } cases[] = {
      {L"text.json", "{\"a\": 1}"},
      {L"TEXT.JSON", "{\"a\": 1}"},
      {L"empty.json", ""},
      {L"missing.json", ""},
      {L"zero.bin", "abc"},
      {L"folder.json", ""},
      {L"", ""},  // the install folder itself
  };
  // A name that differs only in case finds the file. Empty, missing, a folder and the install
  // folder itself all read as empty, and a file holding a zero byte reads only as far as that
  // byte.
  for (const auto& c : cases) {
    EXPECT_EQ(ReadAll(std::wstring(InstallFolder) + c.name), c.expected)
        << std::string(c.name, c.name + std::wcslen(c.name));
  }
}

// Kernel attribute files report a size larger than what they hold: the
// reader takes the size and then gets fewer bytes, as with a file that
// shrinks between the two steps.
TEST(ReadAll, FileShorterThanItsSizeGivesNothing) {
  const char* candidates[] = {"/sys/devices/system/cpu/online", "/sys/class/net/lo/mtu",
                              "/sys/kernel/mm/transparent_hugepage/enabled"};
  for (const char* host : candidates) {
    std::error_code ec;
    auto size = std::filesystem::file_size(host, ec);
    std::string content = qwtest::ReadFile(host);
    // A host file is used only when its size is known, it yields bytes, and the bytes read fall
    // short of that size; the first such candidate decides the test.
    if (ec || content.empty() || content.size() >= size) continue;
    // The Z: prefix reaches the host path; the short read must give an empty result, not the bytes
    // that did arrive.
    EXPECT_EQ(ReadAll(L"Z:" + win::Utf8ToWide(host)), "") << host;
    return;
  }
  GTEST_SKIP() << "no file here reports more bytes than it holds";
}

}  // namespace
