/*
 * Tests the table reader CPdvDax. Load reads a whole table file from the install folder into
 * dax.file, while ReadRow and DaxReadRowValues read one row from the data folder and leave the
 * loaded table alone. Each test writes its bytes with the daxtest builders (Table, Bytes) into a
 * fresh machine root, then checks either the loaded fields or the text a refusal produced. Load
 * refusals appear in message boxes, and ReadRow failures go to the command line, except an unknown
 * kind, which gets a box. Tests that switch the message language with win::SetUserTextEnglish set
 * it back to false before they end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_names.h"
#include "engine/dax.h"
#include "test_dax_support.h"
#include "win/usertext.h"

using daxtest::Bytes;
using daxtest::kHeader0;
using daxtest::kHeader1;
using daxtest::Table;

namespace {

// Every test gets its own MachineRoot, whose constructor creates both folders, resolves them and
// clears the message boxes and command line, so checks on win::MessageBoxes start from empty. root
// is declared before dax, so it is built first.
class DaxTest : public ::testing::Test {
 protected:
  // Load looks in the install folder, so tables meant for Load go here, and tables meant for
  // ReadRow go in the data folder below.
  void WriteInstall(const std::string& name, const std::string& bytes) {
    daxtest::MachineRoot::Write(root.Install() / name, bytes);
  }
  void WriteData(const std::string& name, const std::string& bytes) {
    daxtest::MachineRoot::Write(root.Data() / name, bytes);
  }
  // Gives an empty text when no box was shown, so a comparison with an expected message fails
  // cleanly instead of touching back() of an empty list.
  std::wstring LastBox() const {
    return win::MessageBoxes().empty() ? L"" : win::MessageBoxes().back().text;
  }

  daxtest::MachineRoot root;
  CPdvDax dax;
};

// --- whole tables -----------------------------------------------------------

struct KindCase {
  const char* name;
  int kind;
  int rows;
  int cols;
  // labels is true for kinds 0 and 5, whose rows Table starts with a label; texts is true for
  // every kind except 3, which has no text1 or text2.
  bool labels;
  bool texts;
};
// Only the case name is printed, so gtest names and failure messages stay readable instead of
// dumping the struct.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class DaxLoadKinds : public DaxTest, public ::testing::WithParamInterface<KindCase> {};

// Table puts r * 100 + c in row r, column c, so row 2, column 1 holds 201. These small integers
// are exact in float32, so comparing the doubles with EXPECT_EQ is exact. The expected header
// keeps its 0x1A but not the NUL that follows it.
TEST_P(DaxLoadKinds, LoadsEveryRowWithLabelsValuesAndTexts) {
  const KindCase& k = GetParam();
  WriteInstall("T.DAX", Table(k.kind, k.rows, k.cols));
  ASSERT_EQ(dax.Load("T.DAX"), 1);
  EXPECT_TRUE(win::MessageBoxes().empty());
  EXPECT_EQ(dax.file.type, k.kind);
  EXPECT_EQ(dax.file.rows, k.rows);
  EXPECT_EQ(dax.file.cols, k.cols);
  EXPECT_EQ(dax.file.header, L"PNV CYLINDER Data File V1.0 \x1A");
  EXPECT_EQ(dax.file.text1, k.texts ? L"T1" : L"");
  EXPECT_EQ(dax.file.text2, k.texts ? L"mm" : L"");
  ASSERT_EQ(dax.file.rowData.GetSize(), k.rows);
  for (int r = 0; r < k.rows; ++r) {
    const auto& row = dax.file.rowData[r];
    EXPECT_EQ(row.label, k.labels ? L"S" + std::to_wstring(r) : L"") << "row " << r;
    ASSERT_EQ(row.values.GetSize(), k.cols);
    for (int c = 0; c < k.cols; ++c) EXPECT_EQ(row.values[c], r * 100 + c) << r << "," << c;
  }
}

// Covers each accepted kind (0, 1, 3, 5) plus a table with no rows and one with no columns; kind 3
// has neither texts nor labels, and kind 1 has texts but no labels.
INSTANTIATE_TEST_SUITE_P(Kinds, DaxLoadKinds,
                         ::testing::Values(KindCase{"kind0_3x3", 0, 3, 3, true, true},
                                           KindCase{"kind1_2x4", 1, 2, 4, false, true},
                                           KindCase{"kind3_4x2", 3, 4, 2, false, false},
                                           KindCase{"kind5_3x1", 5, 3, 1, true, true},
                                           KindCase{"kind0_no_rows", 0, 0, 5, true, true},
                                           KindCase{"kind1_no_columns", 1, 3, 0, false, true}),
                         qwtest::CaseName());

TEST_F(DaxTest, HeaderOneFileLoadsAfterTheFirstComparisonFails) {
  WriteInstall("H1.DAX", Table(1, 2, 2, kHeader1));
  ASSERT_EQ(dax.Load("H1.DAX"), 1);
  EXPECT_EQ(dax.file.header, L"PARDOVANEDRAFTER Data File V1.0 \x1A");
  // Row 1, column 1 is 101 only if the rows are read after the 34-byte header-one text, not after
  // the 30 bytes of header zero.
  EXPECT_EQ(dax.file.rowData[1].values[1], 101);
  EXPECT_EQ(dax.headerIndex, 0);  // the matched header is not kept
}

// A kind 0 file with two rows of one value and two empty texts; each label takes 10 bytes before
// its value.
TEST_F(DaxTest, LabelsKeepAllTenBytesOrEndAtTheirFirstNul) {
  std::string ten = "ABCDEFGHIJ";
  Bytes t;
  t.Header(kHeader0).I16(0).I16(2).I16(1).Text("").Text("");
  t.Raw(ten).F32(1);
  t.Raw(std::string("AB\0CD\0\0\0\0\0", 10)).F32(2);
  WriteInstall("L.DAX", t.b);
  ASSERT_EQ(dax.Load("L.DAX"), 1);
  EXPECT_EQ(dax.file.rowData[0].label, L"ABCDEFGHIJ");
  EXPECT_EQ(dax.file.rowData[1].label, L"AB");
}

// Both the text field and the 15-byte kind 5 label must come out as two wide characters, so the
// reader converts from code page 949 rather than widening byte by byte, which would give four.
TEST_F(DaxTest, KoreanTextsAndLabelsAreWidenedFromCodePage949) {
  const std::string hangul = "\xC7\xEF\xB8\xAE";  // two syllables in code page 949
  Bytes t;
  t.Header(kHeader0).I16(5).I16(1).I16(1).Text(hangul).Text("");
  t.Label(hangul, 15).F32(7);
  WriteInstall("K.DAX", t.b);
  ASSERT_EQ(dax.Load("K.DAX"), 1);
  EXPECT_EQ(dax.file.text1, L"\uD5EC\uB9AC");
  EXPECT_EQ(dax.file.rowData[0].label, L"\uD5EC\uB9AC");
}

TEST_F(DaxTest, LongTextIsReadWholeWithItsUnsignedLengthByte) {
  // 200 bytes: a length byte read as signed would be negative, and a
  // 60-byte buffer would overflow.
  std::string longText(200, 'x');
  Bytes t;
  t.Header(kHeader0).I16(1).I16(1).I16(1).Text(longText).Text("b");
  t.F32(3.5f);
  WriteInstall("LT.DAX", t.b);
  ASSERT_EQ(dax.Load("LT.DAX"), 1);
  EXPECT_EQ(dax.file.text1, std::wstring(200, L'x'));
  EXPECT_EQ(dax.file.text2, L"b");
  // The value sits at byte 239 (30 header, 6 counts, 1 length byte plus 200 text, 1 length byte
  // plus 1 text), so reading 3.5 shows the whole long text was skipped.
  EXPECT_EQ(dax.file.rowData[0].values[0], 3.5);
}

// The counts are stored as int16, so -3 and -7 come in negative; the file ends right after its
// texts, yet it loads because both counts become zero.
TEST_F(DaxTest, NegativeCountsCountAsZero) {
  Bytes t;
  t.Header(kHeader0).I16(1).I16(-3).I16(-7).Text("").Text("");
  WriteInstall("N.DAX", t.b);
  ASSERT_EQ(dax.Load("N.DAX"), 1);
  EXPECT_EQ(dax.file.rows, 0);
  EXPECT_EQ(dax.file.cols, 0);
  EXPECT_TRUE(dax.file.rowData.empty());
}

struct RefusalCase {
  const char* name;
  std::string bytes;
  // need selects the damaged-file message and gives its last argument; when need is 0, only the
  // start of message is compared.
  std::wstring message;  // the start of the message box text
  long long need = 0;    // a damaged file: the length its counts need
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class DaxLoadRefusals : public DaxTest, public ::testing::WithParamInterface<RefusalCase> {};

// Each file is loaded twice, in Korean and then in English, with the boxes cleared first so
// exactly one box belongs to each load. The prefix messages are checked under both settings.
TEST_P(DaxLoadRefusals, RefusedWithTheMessageAndNoRows) {
  WriteInstall("BAD.DAX", GetParam().bytes);
  const RefusalCase& c = GetParam();
  for (const bool english : {false, true}) {
    win::SetUserTextEnglish(english);
    win::MessageBoxesClear();
    EXPECT_EQ(dax.Load("BAD.DAX"), 0);
    ASSERT_EQ(win::MessageBoxes().size(), 1u);
    if (c.need > 0) {
      EXPECT_EQ(LastBox(), win::TextIn(english, win::UserText::kDaxDamaged,
                                       {L"C:\\Pardovane\\2010\\BAD.DAX", std::to_wstring(c.bytes.size()),
                                        std::to_wstring(c.need)}));
    } else {
      EXPECT_EQ(LastBox().substr(0, c.message.size()), c.message);
    }
    EXPECT_TRUE(dax.file.rowData.empty());
  }
  win::SetUserTextEnglish(false);
}

// Keeps all but the last drop bytes, so Cut(s, 2) of a 10-byte string keeps 8.
std::string Cut(const std::string& s, std::size_t drop) { return s.substr(0, s.size() - drop); }

const std::wstring kOpenFailed = L"파일을 열기에 실패했습니다.\n";
const std::wstring kBadHeader = L"정의되지 않은 헤더 입니다.";

// Worked needs: counts cut has 33 bytes but needs 36 (30 header plus three 2-byte counts); text
// cut has 41 but needs 43 (36, a length byte, six characters). The second-text case needs 39 (36,
// two length bytes, one character). Huge counts needs 38 + 32767 * 32767 * 4, about 4.29e9, so it
// is computed in long long. Last row missing drops one kind 5 row of 23 bytes (a 15-byte label
// plus two floats).
INSTANTIATE_TEST_SUITE_P(
    Files, DaxLoadRefusals,
    ::testing::Values(
        RefusalCase{"empty file", "", kBadHeader},
        RefusalCase{"header missing its 0x1A",
                    std::string("PNV CYLINDER Data File V1.0 \0\0", 30) + Table(1, 0, 0).substr(30),
                    kBadHeader},
        RefusalCase{"other version", Bytes().Header("PNV CYLINDER Data File V2.0 ").I16(1).b, kBadHeader},
        RefusalCase{"kind 2", Table(2, 0, 0), L"정의되지 않은 파일 타입입니다. [2]"},
        RefusalCase{"kind -1", Table(-1, 0, 0), L"정의되지 않은 파일 타입입니다. [-1]"},
        // Shorter than the counts say: damaged, with the length they need.
        RefusalCase{"counts cut", Cut(Bytes().Header(kHeader0).I16(1).I16(1).b, 1), L"", 30 + 6},
        RefusalCase{"text cut", Cut(Bytes().Header(kHeader0).I16(1).I16(0).I16(0).Text("abcdef").b, 2), L"",
                    30 + 6 + 1 + 6},
        RefusalCase{"second text missing", Bytes().Header(kHeader0).I16(1).I16(0).I16(0).Text("a").b, L"",
                    30 + 6 + 2 + 1},
        RefusalCase{"last value cut", Cut(Table(0, 3, 3), 1), L"", static_cast<long long>(Table(0, 3, 3).size())},
        RefusalCase{"last row missing", Cut(Table(5, 3, 2), 15 + 8), L"",
                    static_cast<long long>(Table(5, 3, 2).size())},
        RefusalCase{"huge counts", Bytes().Header(kHeader0).I16(1).I16(32767).I16(32767).Text("").Text("").b, L"",
                    30 + 6 + 2 + 32767LL * 4 * 32767}),
    qwtest::CaseName());

TEST_F(DaxTest, MissingFileShowsThePath) {
  EXPECT_EQ(dax.Load("NONE.DAX"), 0);
  // The box gives the open-failed line followed by the full install-folder path of the file it
  // asked for.
  EXPECT_EQ(LastBox(), kOpenFailed + L"C:\\Pardovane\\2010\\NONE.DAX");
}

// B is refused for its kind, and the refusal also clears A's table: the type goes back to -1 and
// the rows are emptied.
TEST_F(DaxTest, LoadReplacesThePreviousTable) {
  WriteInstall("A.DAX", Table(0, 3, 2));
  WriteInstall("B.DAX", Table(2, 0, 0));
  ASSERT_EQ(dax.Load("A.DAX"), 1);
  EXPECT_EQ(dax.Load("B.DAX"), 0);
  EXPECT_EQ(dax.file.type, -1);
  EXPECT_TRUE(dax.file.rowData.empty());
}

// Both row and column indexing are bounds-checked: one past the end, -1, and a column past the
// width all throw DaxIndexError.
TEST_F(DaxTest, RowIndexOutsideTheTableThrows) {
  WriteInstall("A.DAX", Table(0, 2, 2));
  ASSERT_EQ(dax.Load("A.DAX"), 1);
  EXPECT_THROW(dax.file.rowData[2], DaxIndexError);
  EXPECT_THROW(dax.file.rowData[-1], DaxIndexError);
  EXPECT_THROW(dax.file.rowData[0].values[2], DaxIndexError);
}

// --- single rows ---------------------------------------------------------------

struct RowCase {
  const char* name;
  int kind;
  int rows;
  int cols;
  // The zero-based row that ReadRow is asked for.
  int row;
};
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class DaxReadRowKinds : public DaxTest, public ::testing::WithParamInterface<RowCase> {};

// values starts as {42}, so an exact match shows ReadRow replaces the vector rather than appending
// to it.
TEST_P(DaxReadRowKinds, ReadsTheValuesOfTheRowAtItsOffset) {
  const RowCase& k = GetParam();
  WriteData("R.DAX", Table(k.kind, k.rows, k.cols));
  std::vector<double> values{42};
  ASSERT_EQ(dax.ReadRow(L"R", k.row, values), 1);
  std::vector<double> expected;
  for (int c = 0; c < k.cols; ++c) expected.push_back(k.row * 100 + c);
  EXPECT_EQ(values, expected);
  EXPECT_EQ(dax.file.type, -1);  // the loaded table is not touched
}

// Offsets: a kind 0 row of 3 values is 22 bytes, so row 2's values start at 2 * 22 + 10 = 54. Kind
// 3 has no texts or labels, so row 4 of 5x3 starts at byte 36 + 4 * 12 = 84. A row with no columns
// reads as an empty vector and still succeeds.
INSTANTIATE_TEST_SUITE_P(Kinds, DaxReadRowKinds,
                         ::testing::Values(RowCase{"kind0_row2_of_3x3", 0, 3, 3, 2},  // 54 bytes past the texts
                                           RowCase{"kind0_row0_of_4x1", 0, 4, 1, 0},
                                           RowCase{"kind1_row1_of_3x2", 1, 3, 2, 1},
                                           RowCase{"kind3_row4_of_5x3", 3, 5, 3, 4},
                                           RowCase{"kind5_row2_of_3x2", 5, 3, 2, 2},
                                           RowCase{"kind5_row0_of_1x0", 5, 1, 0, 0}),
                         qwtest::CaseName());

// Row 3 is one past the last of three rows. Each refused row returns 0, empties the vector and
// reports nothing in a box or on the command line.
TEST_F(DaxTest, RowOutsideTheTableFailsSilentlyWithNoValues) {
  WriteData("R.DAX", Table(0, 3, 2));
  for (int row : {-1, 3, 32767}) {
    std::vector<double> values{1, 2};
    EXPECT_EQ(dax.ReadRow(L"R", row, values), 0) << row;
    EXPECT_TRUE(values.empty()) << row;
  }
  EXPECT_TRUE(win::MessageBoxes().empty());
  EXPECT_EQ(win::CommandLineText(), L"");
}

// Unlike Load, ReadRow accepts only the header-zero text, and it names the table in brackets on
// the command line.
TEST_F(DaxTest, ReadRowRefusesTheHeaderItDoesNotExpect) {
  WriteData("H1.DAX", Table(1, 2, 2, kHeader1));
  std::vector<double> values;
  EXPECT_EQ(dax.ReadRow(L"H1", 0, values), 0);
  EXPECT_EQ(win::CommandLineText(), L"[H1] is Not Pardovane Draw System Data file!!\n");
}

// The data folder is reached as the install folder plus ..\DATA, and .DAX is appended to the bare
// name.
TEST_F(DaxTest, ReadRowOfAMissingTablePrintsItsPath) {
  std::vector<double> values;
  EXPECT_EQ(dax.ReadRow(L"GONE", 0, values), 0);
  EXPECT_EQ(win::CommandLineText(), L"C:\\Pardovane\\2010\\..\\DATA\\GONE.DAX Not Found!!\n");
}

// This is the one ReadRow failure shown here that raises a message box, giving both the name and
// the kind.
TEST_F(DaxTest, ReadRowOfAnUnknownKindShowsNameAndKind) {
  WriteData("K4.DAX", Table(4, 1, 1));
  std::vector<double> values;
  EXPECT_EQ(dax.ReadRow(L"K4", 0, values), 0);
  EXPECT_EQ(LastBox(), L"정의되지 않은 파일 타입입니다. [K4 - 4]");
}

// Each row is 22 bytes (a 10-byte label and two floats), so cutting 5 bytes damages only row 2:
// its last value and one byte of the one before. The empty command line after the good read shows
// the report belongs to the damaged row alone.
TEST_F(DaxTest, ReadRowRefusesARowPastTheEndOfAShortFile) {
  // Counts say 3 rows; the file holds two and a half.
  const std::string whole = Table(0, 3, 2);
  WriteData("S.DAX", Cut(whole, 5));
  std::vector<double> values;
  EXPECT_EQ(dax.ReadRow(L"S", 1, values), 1);  // whole rows before the cut still read
  EXPECT_EQ(values, (std::vector<double>{100, 101}));
  EXPECT_EQ(win::CommandLineText(), L"");
  EXPECT_EQ(dax.ReadRow(L"S", 2, values), 0);
  EXPECT_TRUE(values.empty());
  EXPECT_EQ(win::CommandLineText(),
            win::Text(win::UserText::kDaxDamaged, {L"C:\\Pardovane\\2010\\..\\DATA\\S.DAX",
                                                   std::to_wstring(whole.size() - 5), std::to_wstring(whole.size())}) +
                L"\n");
}

// Cut before its rows: damaged, whatever row is asked for, in the session's
// language.
TEST_F(DaxTest, ReadRowOfATableCutBeforeItsRowsSaysItIsDamaged) {
  // Counts cut has 33 bytes and needs 36; text cut has 41 and needs 43.
  const struct {
    const char* name;
    std::string bytes;
    long long need;
  } cases[] = {
      {"counts cut", Cut(Bytes().Header(kHeader0).I16(1).I16(1).b, 1), 30 + 6},
      {"text cut", Cut(Bytes().Header(kHeader0).I16(1).I16(1).I16(1).Text("abcdef").b, 2), 30 + 6 + 1 + 6},
  };
  for (const auto& c : cases) {
    for (const bool english : {false, true}) {
      SCOPED_TRACE(c.name);
      win::SetUserTextEnglish(english);
      // Command-line text builds up, so it is cleared on each pass before the file is rewritten
      // and read.
      win::CommandLineClear();
      WriteData("C.DAX", c.bytes);
      std::vector<double> values{1};
      EXPECT_EQ(dax.ReadRow(L"C", 0, values), 0);
      EXPECT_TRUE(values.empty());
      EXPECT_EQ(win::CommandLineText(),
                win::TextIn(english, win::UserText::kDaxDamaged,
                            {L"C:\\Pardovane\\2010\\..\\DATA\\C.DAX", std::to_wstring(c.bytes.size()),
                             std::to_wstring(c.need)}) +
                    L"\n");
    }
  }
  win::SetUserTextEnglish(false);
}

// A 300-character name goes beyond the path buffer; ReadRow returns 0 and reports the table as not
// found.
TEST_F(DaxTest, ReadRowWithANameTooLongForThePathBufferIsNotFound) {
  std::vector<double> values;
  EXPECT_EQ(dax.ReadRow(std::wstring(300, L'a').c_str(), 0, values), 0);
  EXPECT_NE(win::CommandLineText().find(L"Not Found!!"), std::wstring::npos);
}

// The script entry takes a narrow name in code page 949, while the file on this test filesystem is
// named with UTF-8 bytes. The first call leaves out as {100, 101}, so the empty vector after NOPE
// shows a failed read clears it.
TEST_F(DaxTest, ScriptRowReadTakesACodePage949Name) {
  const std::string name = "\xC7\xEF";  // one Hangul syllable
  daxtest::MachineRoot::Write(root.Data() / "\xED\x97\xAC.DAX", Table(3, 2, 2));  // UTF-8 file name
  std::vector<double> out{9};
  EXPECT_TRUE(DaxReadRowValues(name, 1, out));
  EXPECT_EQ(out, (std::vector<double>{100, 101}));
  EXPECT_FALSE(DaxReadRowValues("NOPE", 0, out));
  EXPECT_TRUE(out.empty());
}

}  // namespace
