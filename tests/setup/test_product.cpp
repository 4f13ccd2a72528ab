/*
 * Checks the product table. The setup program's file name picks a row, placeholders such as
 * %AppDisplayName% are read from that row whatever their case, and message texts are expanded
 * before they are shown. ChooseProductFor sets the row that every later call reads, so each test
 * chooses a row before it checks anything.
 */
#include <gtest/gtest.h>

#include <string>

#include "messages.h"
#include "product.h"
#include "win/codepage.h"
#include "win/path.h"
#include "win/sinks.h"

namespace {

// The product functions take and return code page 949 bytes, so wide literals are converted before
// they are compared.
std::string Cp(const wchar_t* text) { return win::WideToCp949(text); }

// Matching ignores case and looks at the start of the name. "DRU", "dru.exe" and
// "DRUSETUP.x64.EXE" all give row 5, while "한글DRU.EXE" holds the same letters further in and gives
// -1, which means no row. "ZANT.EXE" and "KB.EXE" fall short of a row's name and also give -1.
TEST(ProductTable, FileNameChoosesRow) {
  struct Case {
    const char* file;
    int row;
  } cases[] = {
      {"pdvsetup.exe", 1},       {"PDVSETUP", 1},        {"ZELSETUP.EXE", 3},    {"DRUSETUP.x64.EXE", 5},
      {"DRUSetup.exe", 5},       {"DRU", 5},             {"dru.exe", 5},         {"ZANTO_SETUP.EXE", 6},
      {"ZANT.EXE", -1},          {"TOREMSETUP.EXE", 4},  {"KBR", 0},             {"KB.EXE", -1},
      {"setup.exe", -1},         {"ZelSetup", 3},        {"", -1},               {"PNV공압.EXE", 2},
      {"한글DRU.EXE", -1},
  };
  for (const Case& c : cases) {
    // The UTF-8 literal is turned into code page 949 first, so names such as "PNV공압.EXE" reach
    // FindProductRow in the encoding the product functions work in.
    std::string name = win::WideToCp949(win::Utf8ToWide(c.file));
    EXPECT_EQ(setup::FindProductRow(win::SplitPath(name).name), c.row) << c.file;
  }
}

TEST(ProductTable, PlaceholdersFollowTheChosenRow) {
  setup::testing::ChooseProductFor("pdvsetup.exe");
  EXPECT_EQ(setup::GetPlaceholder("AppDisplayName"), "Pardovane2010");
  EXPECT_EQ(setup::GetPlaceholder("appdisplayname"), "Pardovane2010");
  EXPECT_EQ(setup::GetPlaceholder("R14Filename"), "NONE");
  EXPECT_EQ(setup::GetPlaceholder("R17FILENAME"), "PardovaneR17.ARX");
  EXPECT_EQ(setup::GetPlaceholder("R19Filename"), "");

  setup::testing::ChooseProductFor("ZANTOSETUP.EXE");
  EXPECT_EQ(setup::GetPlaceholder("AppDisplayName"), Cp(L"잔토(ZANTO)"));
  EXPECT_EQ(setup::GetPlaceholder("R18Filename"), "ZANTOLoader2010.ARX");

  setup::testing::ChooseProductFor("setup.exe");
  for (const char* name :
       {"AppDisplayName", "R14Filename", "R15Filename", "R16Filename", "R17Filename", "R18Filename"})
    EXPECT_EQ(setup::GetPlaceholder(name), "CorpName Error") << name;

  // Columns 0 and 7 of row 5 answer an empty string. Column 6 holds the same text that
  // %R18Filename% expands to for this row.
  EXPECT_EQ(setup::ProductColumn(5, 0), "");
  EXPECT_EQ(setup::ProductColumn(5, 7), "");
  EXPECT_EQ(setup::ProductColumn(5, 6), "PDVDRU2010.x64.ARX");
}

TEST(ProductTable, PlaceholderExpansion) {
  setup::testing::ChooseProductFor("DRUSETUP.x64.EXE");
  struct Case {
    const wchar_t* text;
    const wchar_t* expanded;
  } cases[] = {
      {L"%AppDisplayName% 설정", L"DRU_QIX 설정"},
      {L"AutoCAD 용 %AppDisplayName% 설정", L"AutoCAD 용 DRU_QIX 설정"},
      {L"%appdisplayname%", L"DRU_QIX"},
      {L"%R18Filename%/%R17Filename%", L"PDVDRU2010.x64.ARX/PDVDRU.ARX"},
      // A doubled percent sign stays doubled, and the reference after it expands.
      {L"100%% %AppDisplayName%", L"100%% DRU_QIX"},
      {L"%%", L"%%"},
      {L"a%%b%%", L"a%%b%%"},
      // A '%' as the very last character, or without a closing one.
      {L"50%", L"50%"},
      {L"%", L"%"},
      {L"%AppDisplayName", L"%AppDisplayName"},
      {L"%AppDisplayName% and 50%", L"DRU_QIX and 50%"},
      // The first reference names no placeholder: both stay.
      {L"%Unknown% %AppDisplayName%", L"%Unknown% %AppDisplayName%"},
      // After a good one, an unknown one ends the expansion there.
      {L"%AppDisplayName% %Unknown% %R18Filename%", L"DRU_QIX %Unknown% %R18Filename%"},
      {L"", L""},
      {L"no references", L"no references"},
      {L"한글%AppDisplayName%한글", L"한글DRU_QIX한글"},
  };
  // The comparison is made in code page 949 bytes, and the failure message is printed in UTF-8 so
  // it stays readable.
  for (const Case& c : cases)
    EXPECT_EQ(setup::ExpandPlaceholders(Cp(c.text)), Cp(c.expanded)) << win::WideToUtf8(c.text);
}

TEST(ProductTable, InsertedValueIsNotScannedAgain) {
  // The scan goes on right after an inserted value.
  setup::testing::ChooseProductFor("KBRSETUP.EXE");
  // In the first call the inserted "NONE" is followed at once by a new reference, which also
  // expands. In the second call the "%%" after "NONE" is kept as it is, so the trailing
  // "R15Filename%" has no opening sign left.
  EXPECT_EQ(setup::ExpandPlaceholders("%R14Filename%%R15Filename%"), "NONEKBRLOADER15.ARX");
  EXPECT_EQ(setup::ExpandPlaceholders("%R14Filename%%%R15Filename%"), "NONE%%R15Filename%");
}

TEST(ProductTable, MessagesAreExpandedExceptButtonTexts) {
  setup::testing::ChooseProductFor("PNVSETUP.EXE");
  win::MessageBoxesClear();
  setup::ShowMessage(setup::kIdsDoneInstall, MB_ICONINFORMATION, static_cast<UINT>(-1));
  ASSERT_EQ(win::MessageBoxes().size(), 1u);
  EXPECT_EQ(win::MessageBoxes()[0].text, L"AutoCAD 용 한국PNV공압(주) 설정이 완료 되었습니다.");
  EXPECT_EQ(win::MessageBoxes()[0].type, MB_ICONINFORMATION);
  // The button text comes back from LoadSetupString unexpanded, and an unknown string id gives an
  // empty string.
  EXPECT_EQ(setup::LoadSetupString(setup::kIdsOkInstall), Cp(L"설  정(&I)"));
  EXPECT_NE(setup::LoadExpandedString(setup::kIdsUnknownFault).find("support@"), std::string::npos);
  EXPECT_EQ(setup::LoadSetupString(12345), "");
  // Clears the sink so that no later test in the same process sees this box.
  win::MessageBoxesClear();
}

}  // namespace
