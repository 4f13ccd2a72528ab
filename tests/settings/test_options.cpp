/*
 * Checks the two binary settings files, the option record and the layer table, against byte
 * layouts that the helpers below build by hand: a fixed header, then little-endian 32-bit flags,
 * 64-bit doubles and length-prefixed code page 949 texts. Round trips go through
 * WriteOptions/ReadOptions and WriteLayers/ReadLayers in the fixture's install folder;
 * OptionFileBytes, ParseOptionFile and LayerFileBytes serve where no file is needed. Other tests
 * cover damaged, short, long and unwritable files: malformed files are refused, the damage is said
 * once on the command line, and the next write sets the file aside under a numbered .damaged name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "machine.h"
#include "settings/options.h"
#include "win/usertext.h"

namespace {

// Little-endian bytes of a 32-bit value; the unsigned cast turns a negative value into its
// two's-complement bytes, so Int(-1) is four 0xFF bytes.
std::string Int(std::int32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
  return s;
}

// The double's eight bit-pattern bytes, lowest first, as the option file stores angles.
std::string Double(double v) {
  std::uint64_t u;
  std::memcpy(&u, &v, 8);
  std::string s;
  for (int i = 0; i < 8; ++i) s.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
  return s;
}

// A stored text is its byte count as Int followed by the bytes with no terminator, so Text("THIN")
// is 8 bytes.
std::string Text(const std::string& bytes) { return Int(static_cast<std::int32_t>(bytes.size())) + bytes; }

// The explicit lengths, 33 and 32, keep the header's trailing zero byte, which construction from a
// plain literal would drop.
const std::string kOptionHeader("PDV DRAW Option Data File V1.0 \x1A\0", 33);
const std::string kLayerHeader("PDV Draw Layer Data File V1.0 \x1A\0", 32);

// The default record as the file stores it, built field by field.
std::string DefaultOptionBytes() {
  // Header, seven flags, the first angle, a flag, the second angle and three flags: 33 + 28 + 8 +
  // 4 + 8 + 12 = 93 bytes. This order differs from the order of OptionRecord's fields; the
  // StoredField rows give each offset.
  return kOptionHeader + Int(1) + Int(0) + Int(1) + Int(1) + Int(1) + Int(1) + Int(0) +
         Double(0.0) + Int(0) + Double(0.2617993877991494) + Int(0) + Int(0) + Int(0);
}

std::string DefaultLayerBytes() {
  // Three rows of name, colour and linetype after the 32-byte header: 32 + 24 + 26 + 24 = 106
  // bytes. The table's fourth row is not stored.
  return kLayerHeader + Text("CENTER") + Int(1) + Text("CENTER") + Text("THIN") + Int(3) +
         Text("Continuous") + Text("HIDDEN") + Int(2) + Text("HIDDEN");
}

// Every OptionRecord field, mirror included, as a tuple, so whole records compare with one ==.
auto Fields(const OptionRecord& o) {
  return std::make_tuple(o.centerLine, o.multDraw, o.nextState, o.modelDisp, o.polylineDraw,
                         o.mirror, o.drawAngleOn, o.drawAngle, o.group, o.english, o.coordinates,
                         o.specification, o.incrementOn, o.increment);
}

void ExpectSameRecord(const OptionRecord& a, const OptionRecord& b) {
  EXPECT_TRUE(Fields(a) == Fields(b));
}

// All four rows are compared, the fourth included, though only three are stored.
void ExpectSameTable(const LayerTable& a, const LayerTable& b) {
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(a[i].name, b[i].name) << i;
    EXPECT_EQ(a[i].colour, b[i].colour) << i;
    EXPECT_STREQ(a[i].linetype, b[i].linetype) << i;
  }
}

// A record with every field away from its default.
OptionRecord Changed() {
  OptionRecord o;
  o.centerLine = 0;
  o.multDraw = 1;
  o.nextState = 0;
  o.modelDisp = 0;
  o.polylineDraw = 0;
  o.drawAngleOn = 1;
  o.drawAngle = 1.25;
  o.group = 0;
  o.english = 1;
  o.coordinates = 1;
  o.specification = 1;
  o.incrementOn = 1;
  o.increment = 0.5;
  return o;
}

using OptionFile = MachineTest;

TEST_F(OptionFile, DefaultsAndGoldenBytes) {
  OptionRecord o;
  o.centerLine = 9;
  // centerLine is spoiled first, to show that SetDefaults assigns it again.
  o.SetDefaults();
  EXPECT_TRUE(Fields(o) == std::make_tuple(1, 0, 1, 1, 1, 0, 0, 0.0, 1, 0, 0, 0, 0,
                                            0.2617993877991494));

  OptionRecord before = o;
  win::CommandLineClear();
  // With no file, ReadOptions returns 0, keeps the record and writes nothing to the command line,
  // unlike a damaged file.
  EXPECT_EQ(ReadOptions(o), 0);  // no file yet, and nothing to say about it
  ExpectSameRecord(o, before);
  EXPECT_EQ(win::CommandLineText(), L"");

  ASSERT_EQ(WriteOptions(o), 1);
  std::string bytes = Get("PDVOPTION.DAT");
  // The written default file matches both the hand-built bytes and the pure OptionFileBytes form,
  // byte for byte.
  EXPECT_EQ(bytes.size(), 93u);
  EXPECT_EQ(bytes, DefaultOptionBytes());
  EXPECT_EQ(OptionFileBytes(o), bytes);
}

// Each field, set alone away from its default, is written at its offset in
// the file and read back into the same field.
struct StoredFieldCase {
  const char* name;
  std::size_t offset;
  double value;  // a flag's value or an angle in radians
};
void PrintTo(const StoredFieldCase& c, std::ostream* os) { *os << c.name; }

class StoredField : public ::testing::TestWithParam<StoredFieldCase> {};

TEST_P(StoredField, AtItsOffset) {
  const StoredFieldCase& c = GetParam();
  // Looked up by name in kOptionFields, whose entries hold either an int member pointer (flag) or
  // a double one (angle); the flag pointer decides which is used.
  const OptionField* field = nullptr;
  for (const OptionField& f : kOptionFields)
    if (std::string_view(f.name) == c.name) field = &f;
  ASSERT_NE(field, nullptr);
  OptionRecord o;
  if (field->flag)
    o.*field->flag = static_cast<int>(c.value);
  else
    o.*field->angle = c.value;
  const std::string bytes = OptionFileBytes(o);
  ASSERT_EQ(bytes.size(), 93u);
  const std::string expected = field->flag ? Int(static_cast<std::int32_t>(c.value)) : Double(c.value);
  // Only the written field's bytes are compared at its offset; for example, drawAngle 1.25
  // occupies bytes 61 to 68.
  EXPECT_EQ(bytes.substr(c.offset, expected.size()), expected);
  OptionRecord back;
  // Parsing the bytes back must rebuild the whole record, so a field read from a neighbour's
  // offset fails here too.
  ASSERT_TRUE(ParseOptionFile(bytes, back));
  ExpectSameRecord(back, o);
}

// Seven 4-byte flags start at 33, drawAngle at 61 takes 8 bytes, incrementOn sits at 69, increment
// at 73 takes 8, and three flags run from 81 to 92.
INSTANTIATE_TEST_SUITE_P(
    Layout, StoredField,
    ::testing::Values(StoredFieldCase{"centerLine", 33, 0}, StoredFieldCase{"multDraw", 37, 1},
                      StoredFieldCase{"nextState", 41, 0}, StoredFieldCase{"modelDisp", 45, 0},
                      StoredFieldCase{"polylineDraw", 49, 0}, StoredFieldCase{"group", 53, 0},
                      StoredFieldCase{"drawAngleOn", 57, 1}, StoredFieldCase{"drawAngle", 61, 1.25},
                      StoredFieldCase{"incrementOn", 69, 1}, StoredFieldCase{"increment", 73, 0.5},
                      StoredFieldCase{"coordinates", 81, 1}, StoredFieldCase{"specification", 85, 1},
                      StoredFieldCase{"english", 89, 1}),
    [](const ::testing::TestParamInfo<StoredFieldCase>& i) { return std::string(i.param.name); });

TEST_F(OptionFile, RoundTripNeverStoresMirror) {
  OptionRecord written = Changed();
  // mirror is set only in memory; it is no part of the 93 bytes and reads back as 0.
  written.mirror = 1;
  ASSERT_EQ(WriteOptions(written), 1);
  OptionRecord read;
  ASSERT_EQ(ReadOptions(read), 1);
  EXPECT_EQ(read.mirror, 0);
  read.mirror = 1;
  ExpectSameRecord(read, written);
}

TEST_F(OptionFile, MalformedFilesLeaveTheRecordUntouched) {
  const std::string good = OptionFileBytes(Changed());
  std::vector<std::pair<std::string, std::string>> bad;
  // Each header byte is altered in turn with a 0x20 xor, and then every length from 0 to 92 bytes
  // is tried, so any changed header and any truncation must be refused.
  for (size_t i = 0; i < 33; ++i) {
    std::string b = good;
    b[i] = static_cast<char>(b[i] ^ 0x20);
    bad.emplace_back("header byte " + std::to_string(i), b);
  }
  for (size_t n = 0; n < 93; n += 1) bad.emplace_back("cut to " + std::to_string(n), good.substr(0, n));

  for (const auto& [name, bytes] : bad) {
    Put("PDVOPTION.DAT", bytes);
    OptionRecord o;
    const OptionRecord before = o;
    // The record stays as it was for every cut, so no field is set from a partial file.
    EXPECT_EQ(ReadOptions(o), 0) << name;
    ExpectSameRecord(o, before);
  }
}

TEST_F(OptionFile, EnglishFlagIsKeptToAPairIndex) {
  struct Case {
    std::int32_t stored;
    int read;
  } cases[] = {{0, 0}, {1, 1}, {2, 1}, {-1, 1}, {0x7FFFFFFF, 1}};
  for (const auto& c : cases) {
    std::string b = DefaultOptionBytes();
    // Byte 89 holds english in the 93-byte layout.
    b.replace(89, 4, Int(c.stored));
    OptionRecord o;
    ASSERT_TRUE(ParseOptionFile(b, o)) << c.stored;
    EXPECT_EQ(o.english, c.read) << c.stored;
  }
}

// A stored angle that is no finite number of degrees costs its own field:
// it takes its default, every other field is read, the field is named once
// on the command line, and the next write replaces the file with a sound
// angle without setting it aside.
TEST_F(OptionFile, AnAngleThatCannotBeShownTakesItsDefault) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double max = std::numeric_limits<double>::max();
  // A radian value can be shown when its conversion to degrees stays finite: 1e307 times about
  // 57.3 is near 5.7e308, past the largest double, while 9e305 gives about 5.2e307 and is kept as
  // stored.
  const struct {
    const char* name;
    double drawAngle, increment;  // as stored
    std::vector<std::wstring> defaulted;
  } cases[] = {
      {"angle not a number", nan, 0.5, {L"drawAngle"}},
      {"infinite increment", 1.25, inf, {L"increment"}},
      {"negative infinite angle", -inf, 0.5, {L"drawAngle"}},
      // Radians whose degrees overflow are read as an infinite angle is.
      {"angle beyond degrees", 1e307, 0.5, {L"drawAngle"}},
      {"increment beyond degrees", 1.25, -max, {L"increment"}},
      {"both angles", nan, 1e307, {L"drawAngle", L"increment"}},
      {"largest angle shown in degrees", 9e305, 0.5, {}},
  };
  // The message names the full option file path in the fixture's install folder.
  const std::wstring path = L"C:\\Pardovane\\2010x64\\PDVOPTION.DAT";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = OptionFileBytes(Changed());
    // Offsets 61 and 73 hold drawAngle and increment in the stored layout.
    bytes.replace(61, 8, Double(c.drawAngle));
    bytes.replace(73, 8, Double(c.increment));
    Put("PDVOPTION.DAT", bytes);
    OptionRecord expected = Changed();
    expected.drawAngle = c.drawAngle;
    expected.increment = c.increment;
    for (const std::wstring& field : c.defaulted) {
      if (field == L"drawAngle") expected.drawAngle = OptionRecord().drawAngle;
      if (field == L"increment") expected.increment = OptionRecord().increment;
    }
    std::vector<const OptionField*> defaulted;
    OptionRecord parsed;
    // The third argument collects the fields that fell back to their defaults, drawAngle before
    // increment when both do.
    ASSERT_TRUE(ParseOptionFile(bytes, parsed, &defaulted));
    ExpectSameRecord(parsed, expected);
    ASSERT_EQ(defaulted.size(), c.defaulted.size());
    for (std::size_t i = 0; i < defaulted.size(); ++i)
      EXPECT_EQ(win::Utf8ToWide(defaulted[i]->name), c.defaulted[i]);

    // Read twice (both plug-ins read the file before every command): each
    // field is named once, in the language the file sets (English here).
    std::wstring said;
    for (const std::wstring& field : c.defaulted)
      said += L"\nThe angle " + field + L" in " + path +
              L" is no finite number of degrees, so its default is used.\n";
    win::CommandLineClear();
    for (int read = 0; read < 2; ++read) {
      OptionRecord o;
      ASSERT_EQ(ReadOptions(o), 1);
      ExpectSameRecord(o, expected);
    }
    EXPECT_EQ(win::CommandLineText(), said);

    // The file is no damaged one: the next write simply replaces it.
    win::CommandLineClear();
    // The file parsed, so writing the repaired record is an ordinary replace: no message and no
    // .damaged copy.
    ASSERT_EQ(WriteOptions(expected), 1);
    EXPECT_EQ(win::CommandLineText(), L"");
    EXPECT_FALSE(std::filesystem::exists(install_ + "/PDVOPTION.DAT.damaged"));
    EXPECT_EQ(Get("PDVOPTION.DAT"), OptionFileBytes(expected));
  }
  // Changed() sets english, and reading that file switched messages to English, so the flag is
  // reset for later tests.
  win::SetUserTextEnglish(false);
}

TEST_F(OptionFile, FailedWriteKeepsTheOldFile) {
  // A good file is written first, so the failures below have something to keep.
  ASSERT_EQ(WriteOptions(OptionRecord()), 1);
  const std::string before = Get("PDVOPTION.DAT");
  // The target taken by a folder, then an install folder that is gone.
  std::filesystem::remove(install_ + "/PDVOPTION.DAT");
  // A folder standing where the file goes makes the write fail, and that folder must remain
  // afterwards.
  std::filesystem::create_directory(install_ + "/PDVOPTION.DAT");
  EXPECT_EQ(WriteOptions(Changed()), 0);
  EXPECT_TRUE(std::filesystem::is_directory(install_ + "/PDVOPTION.DAT"));
  std::filesystem::remove(install_ + "/PDVOPTION.DAT");
  Put("PDVOPTION.DAT", before);
  // Resolving from a folder that does not exist points the option path there; the write fails, and
  // the earlier file in the fixture's install folder is untouched.
  ResolveFoldersFrom(L"C:\\Pardovane\\Gone\\x.arx");
  EXPECT_EQ(WriteOptions(Changed()), 0);
  EXPECT_EQ(Get("PDVOPTION.DAT"), before);
}

TEST_F(OptionFile, PathsHoldOneSeparator) {
  // The install folder already ends in a backslash, so the file names are appended without
  // another.
  EXPECT_EQ(OptionFilePath(), L"C:\\Pardovane\\2010x64\\PDVOPTION.DAT");
  EXPECT_EQ(LayerFilePath(), L"C:\\Pardovane\\2010x64\\PDVLAYER.DAT");
}

TEST_F(OptionFile, AnglesThatCannotBeShownAreNeverWritten) {
  ASSERT_EQ(WriteOptions(Changed()), 1);
  const std::string before = Get("PDVOPTION.DAT");
  // Each bad value is tried in drawAngle and then in increment, with the other angle at a sound
  // value; 1e307 is finite as radians but overflows as degrees, as in the read test above.
  for (double bad : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN(), 1e307}) {
    OptionRecord o;
    o.drawAngle = bad;
    EXPECT_EQ(WriteOptions(o), 0) << bad;
    o.drawAngle = 0.0;
    o.increment = bad;
    EXPECT_EQ(WriteOptions(o), 0) << bad;
    // Refused writes return 0 and leave the bytes written from Changed() in place.
    EXPECT_EQ(Get("PDVOPTION.DAT"), before) << bad;
  }
}

// The system's own messages are Korean until an option file says English,
// and follow the option file from then on.
TEST_F(OptionFile, MessagesFollowTheEnglishOption) {
  win::SetUserTextEnglish(false);  // as the session starts
  const std::wstring path = L"C:\\Pardovane\\2010x64\\PDVLAYER.DAT";
  // Each call stores an unreadable layer file and writes the defaults over it, returning the
  // message that sets the file aside. Earlier copies stay, so the kept names run .damaged,
  // .damaged.1 and .damaged.2 over the three calls.
  const auto damagedLayerFileMessage = [&] {
    Put("PDVLAYER.DAT", "not a layer file");
    win::CommandLineClear();
    OptionSet set;
    EXPECT_EQ(WriteLayers(set.layers), 1);
    return win::CommandLineText();
  };
  EXPECT_EQ(damagedLayerFileMessage(), L"\n" + path + L" 파일을 읽을 수 없어 " + path + L".damaged(으)로 보관했습니다.\n");

  OptionRecord english;
  english.english = 1;
  Put("PDVOPTION.DAT", OptionFileBytes(english));
  OptionSet read;
  // Reading an option file whose english flag is set is what turns the later messages English.
  ASSERT_EQ(ReadOptions(read.options), 1);
  EXPECT_EQ(damagedLayerFileMessage(),
            L"\nThe file " + path + L" could not be read and is kept as " + path + L".damaged.1.\n");

  // Written back as Korean (the option dialog's OK), the messages turn Korean.
  ASSERT_EQ(WriteOptions(OptionRecord()), 1);
  EXPECT_EQ(damagedLayerFileMessage(), L"\n" + path + L" 파일을 읽을 수 없어 " + path + L".damaged.2(으)로 보관했습니다.\n");
}

// A settings file that cannot be read is kept under a name of its own
// before a write replaces it, and that is said once on the command line.
struct DamagedFile {
  const char* name;
  const char* file;  // host name in the install folder
  // The exact bytes to store; the kept copy must hold them unchanged.
  std::string bytes;
};

std::ostream& operator<<(std::ostream& out, const DamagedFile& c) { return out << c.name; }

// Write and Read pick the option or the layer functions from the row's file name and work on a
// fresh default OptionSet, so one test body serves both files.
class DamagedSettingsFile : public MachineTest, public ::testing::WithParamInterface<DamagedFile> {
 protected:
  int Write() const {
    OptionSet set;
    return std::string(GetParam().file) == "PDVOPTION.DAT" ? WriteOptions(set.options) : WriteLayers(set.layers);
  }
  int Read() const {
    OptionSet set;
    return std::string(GetParam().file) == "PDVOPTION.DAT" ? ReadOptions(set.options) : ReadLayers(set.layers);
  }
};

// Read, a damaged file is said once a session: the defaults are used, and
// the file is kept aside at the next write. Written anew and damaged again,
// it is said again.
TEST_P(DamagedSettingsFile, IsSaidOnceWhenItIsRead) {
  const DamagedFile& c = GetParam();
  const std::string file = c.file;
  const std::wstring path = L"C:\\Pardovane\\2010x64\\" + win::Utf8ToWide(file);
  // Korean, because no option file has turned English on.
  const std::wstring said =
      L"\n" + path + L" 파일을 읽을 수 없어 기본값을 씁니다. 설정을 다음에 저장할 때 이 파일은 따로 보관됩니다.\n";
  win::SetUserTextEnglish(false);  // as before any option file was read
  Put(file, c.bytes);
  win::CommandLineClear();
  ASSERT_EQ(Read(), 0);
  EXPECT_EQ(win::CommandLineText(), said);
  win::CommandLineClear();
  // A second read of the same damaged file says nothing.
  ASSERT_EQ(Read(), 0);
  EXPECT_EQ(win::CommandLineText(), L"");

  // The write sets the damaged file aside and writes a sound one; storing the damage again makes
  // the next read say it again.
  ASSERT_EQ(Write(), 1);
  Put(file, c.bytes);
  win::CommandLineClear();
  ASSERT_EQ(Read(), 0);
  EXPECT_EQ(win::CommandLineText(), said);
}

TEST_P(DamagedSettingsFile, IsSetAsideBeforeItIsWrittenOver) {
  const DamagedFile& c = GetParam();
  const std::string file = c.file;
  Put(file, c.bytes);
  win::SetUserTextEnglish(false);  // as before any option file was read
  ASSERT_EQ(Read(), 0);
  win::CommandLineClear();
  ASSERT_EQ(Write(), 1);
  // After the write the file reads, and the set-aside copy holds the damaged bytes exactly.
  EXPECT_EQ(Read(), 1);
  EXPECT_EQ(Get(file + ".damaged"), c.bytes);
  const std::wstring path = L"C:\\Pardovane\\2010x64\\" + win::Utf8ToWide(file);
  // The option file could not be read, so the message is in Korean.
  EXPECT_EQ(win::CommandLineText(), L"\n" + path + L" 파일을 읽을 수 없어 " + path + L".damaged(으)로 보관했습니다.\n");

  // A readable file is simply replaced; a second damaged one gets the next name.
  win::CommandLineClear();
  ASSERT_EQ(Write(), 1);
  EXPECT_EQ(win::CommandLineText(), L"");
  // A second, different damaged file, one byte longer, must not overwrite the first kept copy, so
  // it takes .damaged.1.
  Put(file, c.bytes + "x");
  ASSERT_EQ(Write(), 1);
  EXPECT_EQ(Get(file + ".damaged"), c.bytes);
  EXPECT_EQ(Get(file + ".damaged.1"), c.bytes + "x");
  EXPECT_NE(win::CommandLineText().find(path + L".damaged.1(으)로 보관했습니다."), std::wstring::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, DamagedSettingsFile,
    ::testing::Values(
        DamagedFile{"option_file_with_another_header", "PDVOPTION.DAT", "PDV DRAW Option Data File V2.0 " + DefaultOptionBytes().substr(31)},
        DamagedFile{"option_file_cut_short", "PDVOPTION.DAT", DefaultOptionBytes().substr(0, 60)},
        DamagedFile{"empty_option_file", "PDVOPTION.DAT", ""},
        DamagedFile{"layer_file_cut_short", "PDVLAYER.DAT", DefaultLayerBytes().substr(0, 50)},
        DamagedFile{"layer_file_with_a_negative_length", "PDVLAYER.DAT", kLayerHeader + Int(-1)}),
    [](const ::testing::TestParamInfo<DamagedFile>& info) { return std::string(info.param.name); });

using LayerFile = MachineTest;

TEST_F(LayerFile, DefaultsAndGoldenBytes) {
  OptionSet set;
  // The fourth row exists only in memory, with these defaults.
  EXPECT_STREQ(set.layers[3].name, L"BOM");
  EXPECT_EQ(set.layers[3].colour, 6);
  EXPECT_STREQ(set.layers[3].linetype, L"Continuous");
  EXPECT_EQ(set.options.group, 1);

  // There is no file yet, so ReadLayers returns 0 and the defaults stay.
  EXPECT_EQ(ReadLayers(set.layers), 0);
  ASSERT_EQ(WriteLayers(set.layers), 1);
  std::string bytes = Get("PDVLAYER.DAT");
  EXPECT_EQ(bytes.size(), 106u);
  EXPECT_EQ(bytes, DefaultLayerBytes());
}

TEST_F(LayerFile, InitClearsWholeBuffers) {
  LayerTable t;
  // 0x55 fills every byte, so any slot past a text's terminator that InitLayerTable misses stays
  // nonzero and is caught below.
  std::memset(&t, 0x55, sizeof t);
  InitLayerTable(t);
  OptionSet defaults;
  ExpectSameTable(t, defaults.layers);
  for (int i = 0; i < 4; ++i) {
    // Name buffers hold 256 wide characters and linetype buffers 120; every slot after the
    // terminator must be zero.
    for (size_t k = std::wcslen(t[i].name); k < 256; ++k) ASSERT_EQ(t[i].name[k], L'\0');
    for (size_t k = std::wcslen(t[i].linetype); k < 120; ++k) ASSERT_EQ(t[i].linetype[k], L'\0');
  }
}

TEST_F(LayerFile, KoreanNameAndRowThree) {
  OptionSet set;
  std::wcscpy(set.layers[0].name, L"중심선");
  set.layers[0].colour = 250;
  std::wcscpy(set.layers[2].linetype, L"DASHED2");
  std::wcscpy(set.layers[3].name, L"CHANGED");
  set.layers[3].colour = 99;
  ASSERT_EQ(WriteLayers(set.layers), 1);
  std::string bytes = Get("PDVLAYER.DAT");
  // After the 32-byte header comes the first name: a count of 6 and six code page 949 bytes, two
  // for each Korean character. The fourth row's name never reaches the file.
  EXPECT_EQ(bytes.substr(32, 10), Int(6) + "\xC1\xDF\xBD\xC9\xBC\xB1");
  EXPECT_EQ(bytes.find("CHANGED"), std::string::npos);

  OptionSet read;
  std::wcscpy(read.layers[3].name, L"MINE");
  ASSERT_EQ(ReadLayers(read.layers), 1);
  EXPECT_STREQ(read.layers[0].name, L"중심선");
  EXPECT_EQ(read.layers[0].colour, 250);
  EXPECT_STREQ(read.layers[2].linetype, L"DASHED2");
  // Row 3 keeps what the caller had: MINE and the default colour 6.
  EXPECT_STREQ(read.layers[3].name, L"MINE");
  EXPECT_EQ(read.layers[3].colour, 6);
}

TEST_F(LayerFile, MalformedFilesLeaveTheTableUntouched) {
  const std::string good = DefaultLayerBytes();
  // Rows one and two as stored, so each bad variant of row zero below is otherwise well formed.
  const std::string rows12 = Text("THIN") + Int(3) + Text("Continuous") + Text("HIDDEN") + Int(2) +
                             Text("HIDDEN");
  std::vector<std::pair<std::string, std::string>> bad;
  // Each of the 32 header bytes is flipped with 0x01, and then every cut shorter than the 106
  // bytes is tried.
  for (size_t i = 0; i < 32; ++i) {
    std::string b = good;
    b[i] = static_cast<char>(b[i] ^ 0x01);
    bad.emplace_back("header byte " + std::to_string(i), b);
  }
  for (size_t n = 0; n < good.size(); ++n) bad.emplace_back("cut to " + std::to_string(n), good.substr(0, n));
  // 256 name bytes leave no room for a terminator in a 256-wide buffer. A negative or huge count,
  // a 120-character linetype and a lone lead byte are refused too.
  bad.emplace_back("name count 256", kLayerHeader + Int(256) + std::string(256, 'A') + Int(1) + Text("C") + rows12);
  bad.emplace_back("name count negative", kLayerHeader + Int(-1) + Int(1) + Text("C") + rows12);
  bad.emplace_back("name count huge", kLayerHeader + Int(0x7FFFFFFF) + "CENTER" + Int(1) + Text("C") + rows12);
  bad.emplace_back("linetype of 120 characters", kLayerHeader + Text("C") + Int(1) + Text(std::string(120, 'L')) + rows12);
  bad.emplace_back("name not code page 949", kLayerHeader + Text("\xC7") + Int(1) + Text("C") + rows12);

  for (const auto& [name, bytes] : bad) {
    Put("PDVLAYER.DAT", bytes);
    OptionSet set;
    // A changed name in row 1 shows that a refused file writes neither defaults nor file values
    // into any row.
    std::wcscpy(set.layers[1].name, L"MINE");
    OptionSet before = set;
    EXPECT_EQ(ReadLayers(set.layers), 0) << name;
    ExpectSameTable(set.layers, before.layers);
  }
}

TEST_F(LayerFile, LimitsOfStoredTexts) {
  // The longest texts that fit: 255 bytes of name, 119 characters of linetype.
  OptionSet set;
  // 127 Korean characters at two bytes each plus one letter make 255 bytes, the longest name that
  // fits.
  std::wstring name(127, L'중');
  name += L"A";
  std::wcscpy(set.layers[0].name, name.c_str());
  std::wstring linetype(119, L'L');
  std::wcscpy(set.layers[1].linetype, linetype.c_str());
  ASSERT_EQ(WriteLayers(set.layers), 1);
  OptionSet read;
  ASSERT_EQ(ReadLayers(read.layers), 1);
  EXPECT_EQ(std::wstring(read.layers[0].name), name);
  EXPECT_EQ(std::wstring(read.layers[1].linetype), linetype);

  // A text ends at its first zero byte.
  Put("PDVLAYER.DAT", kLayerHeader + Text(std::string("AB\0CD", 5)) + Int(1) + Text("C") +
                          Text("T") + Int(3) + Text("C") + Text("H") + Int(2) + Text("H"));
  ASSERT_EQ(ReadLayers(read.layers), 1);
  EXPECT_STREQ(read.layers[0].name, L"AB");

  // Names the file cannot hold make the write fail and keep the old file.
  const std::string before = Get("PDVLAYER.DAT");
  struct Case {
    const char* name;
    std::wstring text;
  } cases[] = {
      {"128 Korean characters", std::wstring(128, L'중')},
      {"character outside code page 949", L"A\U0001F600"},
  };
  for (const auto& c : cases) {
    OptionSet s;
    // 128 Korean characters need 256 bytes, and a character outside code page 949 cannot be
    // converted.
    std::wcscpy(s.layers[2].name, c.text.c_str());
    EXPECT_EQ(WriteLayers(s.layers), 0) << c.name;
    EXPECT_EQ(Get("PDVLAYER.DAT"), before) << c.name;
  }
  OptionSet unterminated;
  // 256 As with no terminator fill the whole name buffer, and the write refuses it too.
  std::wmemset(unterminated.layers[0].name, L'A', 256);
  EXPECT_EQ(WriteLayers(unterminated.layers), 0);
}

// Bytes after the stored layout are no part of either file: the values are
// read, and the next write replaces the file without setting it aside.
TEST_F(MachineTest, FilesLongerThanTheirLayoutAreRead) {
  OptionRecord options = Changed();
  OptionSet changed;
  std::wcscpy(changed.layers[1].name, L"가는선");
  changed.layers[1].colour = 42;
  std::string layerBytes;
  // LayerFileBytes builds the stored bytes without writing a file and returns whether they could
  // be built.
  ASSERT_TRUE(LayerFileBytes(changed.layers, layerBytes));
  const struct {
    const char* file;
    std::string bytes;
  } files[] = {{"PDVOPTION.DAT", OptionFileBytes(options)}, {"PDVLAYER.DAT", layerBytes}};
  for (const auto& f : files) {
    for (std::size_t extra : {0, 1, 100}) {
      const std::string what = std::string(f.file) + " + " + std::to_string(extra);
      // Trailing bytes that look like another header or row change nothing.
      Put(f.file, f.bytes + (f.bytes + std::string(100, '\xFF')).substr(0, extra));
      OptionSet read;
      ASSERT_EQ(std::string(f.file) == "PDVOPTION.DAT" ? ReadOptions(read.options) : ReadLayers(read.layers), 1)
          << what;
      if (std::string(f.file) == "PDVOPTION.DAT")
        ExpectSameRecord(read.options, options);
      else
        ExpectSameTable(read.layers, changed.layers);
      win::CommandLineClear();
      ASSERT_EQ(std::string(f.file) == "PDVOPTION.DAT" ? WriteOptions(read.options) : WriteLayers(read.layers), 1)
          << what;
      EXPECT_EQ(win::CommandLineText(), L"") << what;
      EXPECT_FALSE(std::filesystem::exists(install_ + "/" + f.file + ".damaged")) << what;
      // The rewrite holds exactly the layout's bytes and drops what trailed.
      EXPECT_EQ(Get(f.file), f.bytes) << what;
    }
  }
}

TEST(LayerText, CheckedInCodePage949Bytes) {
  struct Case {
    const char* name;
    std::wstring text;
    LayerTextFit fit;
  } cases[] = {
      {"255 letters", std::wstring(255, L'A'), LayerTextFit::kFits},
      {"256 letters", std::wstring(256, L'A'), LayerTextFit::kTooLong},
      {"127 Korean characters and a letter", std::wstring(127, L'중') + L"A", LayerTextFit::kFits},
      {"128 Korean characters", std::wstring(128, L'중'), LayerTextFit::kTooLong},
      {"200 Korean characters", std::wstring(200, L'한'), LayerTextFit::kTooLong},
      {"a character outside code page 949", L"A\U0001F600", LayerTextFit::kNotCodePage949},
  };
  // Fit is counted in code page 949 bytes against 255: 127 × 2 + 1 = 255 fits, 128 × 2 = 256 is
  // too long, and an unconvertible character is reported apart from length.
  for (const auto& c : cases) EXPECT_EQ(CheckLayerText(c.text), c.fit) << c.name;
}

}  // namespace
