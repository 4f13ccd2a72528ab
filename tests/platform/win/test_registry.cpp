/*
 * Tests a registry emulation that keeps each machine root's keys and values in a text file,
 * registry.txt, by driving it through the Win32 Reg* calls and a few win:: helpers. The
 * RegistryTest fixture gives every test a fresh machine root. It records each handle it opens so
 * that TearDown can close them, and it clears any injected write fault. Parameterized suites check
 * four things: every value type survives a RegistryReload byte for byte; refused calls leave the
 * file untouched; a failed write rolls back both memory and file; and unreadable files or damaged
 * lines are reported and moved aside. Plain tests pin down the file's text layout,
 * case-insensitive names, enumeration order and buffer sizes, code page 949 conversion in the
 * narrow functions, delete rules, and keeping each machine root apart.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "case_names.h"
#include "support/files.h"
#include "support/machine_root.h"
#include "win/codepage.h"
#include "win/path.h"
#include "win/registry_file.h"
#include "win/usertext.h"

namespace {

// Truncates and writes in binary mode, so a test can plant exact contents, including NUL bytes and
// CR LF line ends, for the next RegistryReload to read.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Skips "." and ".." and sorts the names, so comparisons do not depend on readdir order. A
// directory that cannot be opened yields an empty list.
std::vector<std::string> ListDir(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The byte count includes the terminating wide NUL. For L"abc" that is (3 + 1) * sizeof(wchar_t),
// which is the size that QueryAnswersSizesInBytesWithTheTerminator expects back.
LONG SetText(HKEY k, const wchar_t* name, const std::wstring& text) {
  return RegSetValueExW(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

// Fixture shared by every suite below. Each test gets its own machine root and registry file, and
// every handle from Create, Open or an explicit push onto open is closed in TearDown.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registry file lives directly under the machine root. Tests read it raw to check exactly
    // what was written.
    file = root + "/registry.txt";
  }
  void TearDown() override {
    // Removes any write fault a test installed, even if the test failed early, so that later tests
    // write normally.
    win::testing::SetRegistryWriteFault(nullptr);
    // Only handles pushed onto open are closed here. Tests that call RegOpenKeyEx or
    // RegCreateKeyEx directly push the handle themselves.
    for (HKEY k : open) RegCloseKey(k);
  }

  // Creates or opens a key through the wide API and expects success, naming the path if it fails.
  HKEY Create(HKEY parent, const wchar_t* path, REGSAM sam = KEY_ALL_ACCESS) {
    HKEY k = nullptr;
    EXPECT_EQ(RegCreateKeyExW(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE, sam, nullptr, &k, nullptr),
              ERROR_SUCCESS)
        << path;
    open.push_back(k);
    return k;
  }
  // Returns nullptr on any error, so tests use a null result to mean that the key cannot be
  // opened. Only successful handles are recorded for closing.
  HKEY Open(HKEY parent, const wchar_t* path, REGSAM sam = KEY_READ) {
    HKEY k = nullptr;
    LONG e = RegOpenKeyExW(parent, path, 0, sam, &k);
    if (e != ERROR_SUCCESS) return nullptr;
    open.push_back(k);
    return k;
  }
  static LONG SetSz(HKEY k, const wchar_t* name, const std::wstring& text) { return SetText(k, name, text); }
  static LONG SetDword(HKEY k, const wchar_t* name, DWORD v) {
    // Packs the value little-endian byte by byte, so 2 becomes {2, 0, 0, 0}, which the file writes
    // as dword:0x00000002.
    BYTE b[4] = {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)};
    return RegSetValueExW(k, name, 0, REG_DWORD, b, 4);
  }
  // Two calls: the first, with a null buffer, learns the size, and the second fills a buffer of
  // that size. On any error the data comes back empty. Because an empty value and a failure look
  // alike, callers that care pass error.
  static std::vector<BYTE> Query(HKEY k, const wchar_t* name, DWORD* type = nullptr, LONG* error = nullptr) {
    DWORD size = 0;
    LONG e = RegQueryValueExW(k, name, nullptr, type, nullptr, &size);
    std::vector<BYTE> data(size);
    if (e == ERROR_SUCCESS) e = RegQueryValueExW(k, name, nullptr, type, data.data(), &size);
    if (error) *error = e;
    if (e != ERROR_SUCCESS) data.clear();
    return data;
  }
  // Enumerates from index 0 until the first non-success. The returned size is the name length
  // without its terminator, so names are built from exactly that many characters.
  static std::vector<std::wstring> SubKeys(HKEY k) {
    std::vector<std::wstring> names;
    for (DWORD i = 0;; ++i) {
      wchar_t name[256];
      DWORD size = 256;
      if (RegEnumKeyExW(k, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      names.emplace_back(name, size);
    }
    return names;
  }

  // Declared before root, because root's initializer reads machine.Path(). Members are initialized
  // in declaration order.
  qwtest::MachineRoot machine;
  const std::string root = machine.Path().string();
  std::string file;
  // Handles closed in TearDown.
  std::vector<HKEY> open;
};

// The string's bytes plus one wide terminator, the form a REG_SZ is stored in. For the 8-character
// L"one\0two\0" this gives 9 wide characters, so the embedded NULs are kept.
std::vector<BYTE> WideBytes(const std::wstring& s) {
  std::vector<BYTE> b((s.size() + 1) * sizeof(wchar_t));
  std::memcpy(b.data(), s.c_str(), b.size());
  return b;
}

// One value to round-trip: the type given to RegSetValueExW and the exact bytes expected back.
struct TypeCase {
  const char* name;
  DWORD type;
  std::vector<BYTE> data;
};
// Lets gtest print the case by its name instead of dumping its bytes.
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.name; }

class RegistryTypes : public RegistryTest, public ::testing::WithParamInterface<TypeCase> {};

// Writes one value, reloads the registry from the file, reopens the key and compares type and
// bytes. The old handle k is not used after the reload. The error code is checked separately, so
// the empty cases cannot pass merely because Query failed.
TEST_P(RegistryTypes, ValueSurvivesTheFileExactly) {
  const auto& c = GetParam();
  HKEY k = Create(HKEY_CURRENT_USER, L"Software\\Ostrelind\\PDVHOV");
  ASSERT_EQ(RegSetValueExW(k, L"v", 0, c.type, c.data.data(), static_cast<DWORD>(c.data.size())), ERROR_SUCCESS);
  win::RegistryReload();  // read back from the file; old handles are gone
  HKEY again = Open(HKEY_CURRENT_USER, L"Software\\Ostrelind\\PDVHOV");
  ASSERT_NE(again, nullptr);
  DWORD type = 0;
  LONG e = 0;
  EXPECT_EQ(Query(again, L"v", &type, &e), c.data);
  EXPECT_EQ(e, ERROR_SUCCESS);
  EXPECT_EQ(type, c.type);
}

// Besides well-formed values, the cases include data a strict store might reject or reshape: a
// REG_SZ without a terminator, empty data, and a REG_DWORD of only two bytes. Each must come back
// exactly as given.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryTypes,
    ::testing::Values(
        TypeCase{"sz", REG_SZ, WideBytes(L"C:\\Pardovane\\2010\\QixWyn.arx")},
        TypeCase{"sz_with_quotes_escapes_and_korean", REG_SZ, WideBytes(L"a\"b\\n\n\t\x01%\xAC00\xD55C end")},
        TypeCase{"expand_sz", REG_EXPAND_SZ, WideBytes(L"%SystemRoot%\\bin;%PATH%")},
        TypeCase{"multi_sz", REG_MULTI_SZ, WideBytes(std::wstring(L"one\0two\0", 8))},
        TypeCase{"sz_without_terminator", REG_SZ, {'x', 0, 0, 0}},
        TypeCase{"empty_sz", REG_SZ, {}},
        TypeCase{"dword", REG_DWORD, {2, 0, 0, 0}},
        TypeCase{"dword_of_odd_length", REG_DWORD, {1, 2}},
        TypeCase{"rectangle", REG_BINARY, {10, 0, 0, 0, 20, 0, 0, 0, 0xF4, 0xFF, 0xFF, 0xFF, 0x2C, 1, 0, 0}},
        TypeCase{"empty_binary", REG_BINARY, {}},
        TypeCase{"qword", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}},
        TypeCase{"none", REG_NONE, {0xAB}}),
    qwtest::CaseName());

// Each change is written to the file at once, with no reload or flush call. The expected text
// shows the header line, sections for the parent keys, the default value as @, dwords as 8 hex
// digits, binary as lowercase hex pairs, and '%' in a key name written as %{25}.
TEST_F(RegistryTest, FileIsReadableText) {
  HKEY k = Create(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Maker\\App");
  ASSERT_EQ(SetSz(k, nullptr, L"default"), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(k, L"LOADCTRLS", 2), ERROR_SUCCESS);
  BYTE rect[4] = {1, 2, 0xFE, 0xFF};
  ASSERT_EQ(RegSetValueExW(k, L"450", 0, REG_BINARY, rect, 4), ERROR_SUCCESS);
  // Created after App's values, so its section follows them.
  Create(k, L"Commands");
  Create(HKEY_CURRENT_USER, L"Sub%Key");
  EXPECT_EQ(qwtest::ReadFile(file),
            "REGISTRY 1\n"
            "[HKEY_CURRENT_USER\\Sub%{25}Key]\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE]\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker]\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\App]\n"
            "@=sz:\"default\"\n"
            "\"LOADCTRLS\"=dword:0x00000002\n"
            "\"450\"=binary:01 02 fe ff\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\App\\Commands]\n");
}

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheFirstSpelling) {
  HKEY k = Create(HKEY_CURRENT_USER, L"Software\\Ostrelind\\PDVHOV");
  DWORD disposition = 0;
  HKEY same = nullptr;
  // The different spelling and the trailing backslash still reach the same key, which the
  // disposition confirms.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\ostrelind\\pdvhov\\", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &same, &disposition),
            ERROR_SUCCESS);
  open.push_back(same);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  // Only one sub-key exists, and it keeps the spelling it was created with.
  EXPECT_EQ(SubKeys(Open(HKEY_CURRENT_USER, L"software")), std::vector<std::wstring>{L"Ostrelind"});

  ASSERT_EQ(SetSz(k, L"Loader", L"a"), ERROR_SUCCESS);
  // Writing through the other handle with a differently cased name replaces the value's data but
  // keeps its first name, Loader.
  ASSERT_EQ(SetSz(same, L"LOADER", L"b"), ERROR_SUCCESS);
  wchar_t name[32];
  DWORD nameSize = 32;
  ASSERT_EQ(RegEnumValueW(k, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, L"Loader");
  EXPECT_EQ(Query(k, L"lOADEr"), WideBytes(L"b"));
  nameSize = 32;
  // Index 1 is past the end: the two writes made a single value.
  EXPECT_EQ(RegEnumValueW(k, 1, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

  // Letters beyond ASCII fold too.
  Create(HKEY_CURRENT_USER, L"\x00E9t\x00E9");
  // The key was created with lowercase accented letters and is opened with uppercase ones.
  EXPECT_NE(Open(HKEY_CURRENT_USER, L"\x00C9T\x00C9"), nullptr);
}

// Sub-keys enumerate sorted without regard to case. Values enumerate in the order they were first
// set.
TEST_F(RegistryTest, EnumerationOrderAndBufferSizes) {
  HKEY k = Create(HKEY_CURRENT_USER, L"Profiles");
  for (const wchar_t* n : {L"zeta", L"Alpha", L"beta", L"Gamma"}) Create(k, n);
  EXPECT_EQ(SubKeys(k), (std::vector<std::wstring>{L"Alpha", L"beta", L"Gamma", L"zeta"}));
  for (const wchar_t* v : {L"second", L"first", L"third"}) SetDword(k, v, 1);
  std::vector<std::wstring> values;
  for (DWORD i = 0;; ++i) {
    wchar_t name[16];
    DWORD size = 16;
    // Stops at the first non-zero result, normally ERROR_NO_MORE_ITEMS.
    if (RegEnumValueW(k, i, name, &size, nullptr, nullptr, nullptr, nullptr)) break;
    values.emplace_back(name);
  }
  EXPECT_EQ(values, (std::vector<std::wstring>{L"second", L"first", L"third"}));

  wchar_t small[5];
  DWORD size = 5;  // "Alpha" needs 6 with its terminator
  // The size counts characters including the terminator, so "Alpha" needs 6. A buffer of 5 gets
  // ERROR_MORE_DATA.
  EXPECT_EQ(RegEnumKeyExW(k, 0, small, &size, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  wchar_t fits[6];
  size = 6;
  EXPECT_EQ(RegEnumKeyExW(k, 0, fits, &size, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  // On success the size is rewritten to the length without the terminator.
  EXPECT_EQ(size, 5u);

  DWORD subKeys = 0, valueCount = 0, maxName = 0;
  ASSERT_EQ(RegQueryInfoKeyW(k, nullptr, nullptr, nullptr, &subKeys, &maxName, nullptr, &valueCount, nullptr,
                             nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 4u);
  EXPECT_EQ(valueCount, 3u);
  // maxName is the longest sub-key name in characters: 5, for Alpha and Gamma.
  EXPECT_EQ(maxName, 5u);
}

TEST_F(RegistryTest, QueryAnswersSizesInBytesWithTheTerminator) {
  HKEY k = Create(HKEY_CURRENT_USER, L"k");
  SetSz(k, L"s", L"abc");
  DWORD size = 0, type = 0;
  EXPECT_EQ(RegQueryValueExW(k, L"s", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 4 * sizeof(wchar_t));
  EXPECT_EQ(type, REG_SZ);
  BYTE buf[64];
  size = 8;
  // A buffer too small for the data returns ERROR_MORE_DATA and still reports the full size
  // needed.
  EXPECT_EQ(RegQueryValueExW(k, L"s", nullptr, nullptr, buf, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 4 * sizeof(wchar_t));
  // A data buffer passed without a size pointer is refused.
  EXPECT_EQ(RegQueryValueExW(k, L"s", nullptr, nullptr, buf, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegQueryValueExW(k, L"missing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  // A null name means the default value, which this key does not have.
  EXPECT_EQ(RegQueryValueExW(k, nullptr, nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  // Wide text must come in whole characters.
  EXPECT_EQ(RegSetValueExW(k, L"odd", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"ab"), 6), ERROR_INVALID_PARAMETER);
}

// The narrow A functions convert text through code page 949 in both directions, while the wide
// functions see the converted UTF-16.
TEST_F(RegistryTest, NarrowFunctionsUseCodePage949) {
  const std::string korean = win::WideToCp949(L"\xD55C\xAE00 text");  // two Korean characters
  // Each of the two Korean characters takes 2 bytes, and " text" takes 5, so the total is 2 * 2 +
  // 5 = 9.
  ASSERT_EQ(korean.size(), 9u);
  HKEY k = nullptr;
  // This access mask is accepted for creation through the narrow path.
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Autodesk\\AutoCAD\\R18.0\\ACAD-8001:409\\Applications\\Demo",
                            0, nullptr, REG_OPTION_NON_VOLATILE, 0x2011F, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  open.push_back(k);
  ASSERT_EQ(RegSetValueExA(k, "DESCRIPTION", 0, REG_SZ, reinterpret_cast<const BYTE*>(korean.c_str()),
                           static_cast<DWORD>(korean.size() + 1)),
            ERROR_SUCCESS);
  // The wide query, using a name in different case, sees the narrow text converted to wide, with a
  // wide terminator.
  EXPECT_EQ(Query(k, L"description"), WideBytes(L"\xD55C\xAE00 text"));

  char buf[32];
  DWORD size = sizeof buf, type = 0;
  ASSERT_EQ(RegQueryValueExA(k, "DESCRIPTION", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS);
  // 10 bytes: the 9 converted bytes plus one narrow NUL.
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(std::string(buf), korean);

  // A character the code page lacks reads back as '?' through the A form.
  SetSz(k, L"greek", L"\x03A9!");
  size = sizeof buf;
  ASSERT_EQ(RegQueryValueExA(k, "greek", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS);
  EXPECT_STREQ(buf, "\xA5\xD8!");  // omega is in code page 949
  SetSz(k, L"thai", L"\x0E01!");
  size = sizeof buf;
  ASSERT_EQ(RegQueryValueExA(k, "thai", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS);
  EXPECT_STREQ(buf, "?!");

  HKEY apps = nullptr;
  // A read mask that includes KEY_WOW64_64KEY opens the parent key.
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Autodesk\\AutoCAD\\R18.0\\ACAD-8001:409\\Applications", 0,
                          KEY_READ | KEY_WOW64_64KEY, &apps),
            ERROR_SUCCESS);
  open.push_back(apps);
  char name[8];
  DWORD nameSize = 8;
  ASSERT_EQ(RegEnumKeyExA(apps, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, "Demo");
  // Narrow bytes that are not accepted as text are refused with ERROR_INVALID_PARAMETER rather
  // than stored.
  EXPECT_EQ(RegSetValueExA(k, "bad", 0, REG_SZ, reinterpret_cast<const BYTE*>("\xFF\xFF"), 3),
            ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, DeleteRefusesKeysWithSubKeys) {
  HKEY app = Create(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Apps\\Demo");
  Create(app, L"Commands");
  Create(app, L"Groups\\Deep");
  HKEY apps = Open(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Apps");
  // A key that still has sub-keys cannot be deleted, and the refusal leaves its sub-keys in place.
  EXPECT_EQ(RegDeleteKeyW(apps, L"Demo"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(SubKeys(app), (std::vector<std::wstring>{L"Commands", L"Groups"}));

  // Deleting the direct sub-keys one at a time, always at index 0, as a
  // one-level delete does: it must end, and fail on the deeper key.
  int rounds = 0;
  LONG last = ERROR_SUCCESS;
  for (;; ++rounds) {
    // Guards against an endless loop if a delete succeeded without removing the entry at index 0.
    ASSERT_LT(rounds, 10);
    wchar_t name[256];
    DWORD size = 256;
    if (RegEnumKeyExW(app, 0, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    // Round 1 deletes Commands, which has no children. Round 2 finds Groups at index 0 and is
    // refused because Groups still holds Deep, so the loop ends.
    last = RegDeleteKeyW(app, name);
    if (last != ERROR_SUCCESS) break;
  }
  EXPECT_EQ(last, ERROR_ACCESS_DENIED);
  EXPECT_EQ(SubKeys(app), std::vector<std::wstring>{L"Groups"});

  // A relative path of two levels can be deleted. Groups is then empty, and deleting it works even
  // with a name in different case.
  EXPECT_EQ(RegDeleteKeyW(app, L"Groups\\Deep"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(app, L"groups"), ERROR_SUCCESS);
  // Values alone do not block a delete; only sub-keys do.
  SetDword(app, L"LOADCTRLS", 2);
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Apps\\Demo"), ERROR_SUCCESS);
  EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Apps\\Demo"), nullptr);
  // The handle still open on the deleted key says so.
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(app, L"LOADCTRLS", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
  // Deleting the same key a second time finds nothing.
  EXPECT_EQ(RegDeleteKeyW(apps, L"Demo"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, L""), ERROR_ACCESS_DENIED);  // a root
  // No section or value naming Demo remains in the file.
  EXPECT_EQ(qwtest::ReadFile(file).find("Demo"), std::string::npos);
}

TEST_F(RegistryTest, ValuesCanBeDeleted) {
  HKEY k = Create(HKEY_CURRENT_USER, L"k");
  SetSz(k, L"a", L"1");
  SetSz(k, L"b", L"2");
  // Value names match without regard to case, so after deleting "A" the "a" value is gone.
  EXPECT_EQ(RegDeleteValueW(k, L"A"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(k, L"a"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValueA(k, "b"), ERROR_SUCCESS);
  // Starts at 9 so that a count left unwritten cannot pass as zero.
  DWORD values = 9;
  RegQueryInfoKeyW(k, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                   nullptr);
  EXPECT_EQ(values, 0u);
}

// A refused call, the error it must return, and the two handles it may use: readOnly is opened
// with KEY_READ, and closed has already been closed.
struct RefusalCase {
  const char* name;
  std::function<LONG(HKEY readOnly, HKEY closed)> call;
  LONG expected;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RegistryRefusals : public RegistryTest, public ::testing::WithParamInterface<RefusalCase> {};

// Snapshots the file, makes the call, and requires both the expected error and an unchanged file.
TEST_P(RegistryRefusals, AnswerTheirDocumentedError) {
  Create(HKEY_CURRENT_USER, L"Base\\Sub");
  HKEY readOnly = Open(HKEY_CURRENT_USER, L"Base", KEY_READ);
  HKEY closed = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Base", 0, KEY_ALL_ACCESS, &closed), ERROR_SUCCESS);
  // Closing once succeeds. The stale handle value is kept so that the cases can try to reuse it.
  ASSERT_EQ(RegCloseKey(closed), ERROR_SUCCESS);
  std::string before = qwtest::ReadFile(file);
  EXPECT_EQ(GetParam().call(readOnly, closed), GetParam().expected);
  EXPECT_EQ(qwtest::ReadFile(file), before);
}

// Returns only the error code. On success it closes the new handle at once, so cases leave no open
// handle behind. Options default to 0 (non-volatile).
LONG CreateW(HKEY parent, const wchar_t* path, REGSAM sam = KEY_ALL_ACCESS, DWORD options = 0) {
  HKEY k = nullptr;
  LONG e = RegCreateKeyExW(parent, path, 0, nullptr, options, sam, nullptr, &k, nullptr);
  if (e == ERROR_SUCCESS) RegCloseKey(k);
  return e;
}

// Covers missing rights, stale and null handles, malformed paths (a leading or doubled backslash),
// a 256-character name, both view flags together, volatile keys, opening a missing key, and
// enumerating past the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryRefusals,
    ::testing::Values(
        RefusalCase{"set_value_without_the_right",
                    [](HKEY ro, HKEY) {
                      DWORD v = 1;
                      // The handle was opened with KEY_READ only.
                      return RegSetValueExW(ro, L"x", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4);
                    },
                    ERROR_ACCESS_DENIED},
        RefusalCase{"create_sub_key_without_the_right", [](HKEY ro, HKEY) { return CreateW(ro, L"New"); },
                    ERROR_ACCESS_DENIED},
        RefusalCase{"closed_handle", [](HKEY, HKEY closed) { return CreateW(closed, L"New"); }, ERROR_INVALID_HANDLE},
        RefusalCase{"close_twice", [](HKEY, HKEY closed) { return RegCloseKey(closed); }, ERROR_INVALID_HANDLE},
        RefusalCase{"null_handle", [](HKEY, HKEY) { return CreateW(nullptr, L"New"); }, ERROR_INVALID_HANDLE},
        RefusalCase{"leading_backslash", [](HKEY, HKEY) { return CreateW(HKEY_CURRENT_USER, L"\\Base\\X"); },
                    ERROR_BAD_PATHNAME},
        RefusalCase{"doubled_backslash", [](HKEY, HKEY) { return CreateW(HKEY_CURRENT_USER, L"Base\\\\X"); },
                    ERROR_BAD_PATHNAME},
        RefusalCase{"name_too_long",
                    [](HKEY, HKEY) { return CreateW(HKEY_CURRENT_USER, std::wstring(256, L'n').c_str()); },
                    ERROR_INVALID_PARAMETER},
        RefusalCase{"both_registry_views",
                    [](HKEY, HKEY) {
                      return CreateW(HKEY_CURRENT_USER, L"X", KEY_ALL_ACCESS | KEY_WOW64_32KEY | KEY_WOW64_64KEY);
                    },
                    ERROR_INVALID_PARAMETER},
        RefusalCase{"volatile_key",
                    [](HKEY, HKEY) { return CreateW(HKEY_CURRENT_USER, L"X", KEY_ALL_ACCESS, REG_OPTION_VOLATILE); },
                    ERROR_INVALID_PARAMETER},
        RefusalCase{"open_missing",
                    [](HKEY, HKEY) {
                      // k starts non-null, so the case passes only if the failed open writes
                      // nullptr. Otherwise it returns -1, which never matches.
                      HKEY k = reinterpret_cast<HKEY>(1);
                      LONG e = RegOpenKeyExW(HKEY_CURRENT_USER, L"Base\\Nope", 0, KEY_READ, &k);
                      return k == nullptr ? e : -1;
                    },
                    ERROR_FILE_NOT_FOUND},
        RefusalCase{"enumerate_past_the_end",
                    [](HKEY ro, HKEY) {
                      wchar_t n[8];
                      DWORD s = 8;
                      // Base's only sub-key, Sub, sits at index 0, so index 1 is past the end.
                      return RegEnumKeyExW(ro, 1, n, &s, nullptr, nullptr, nullptr, nullptr);
                    },
                    ERROR_NO_MORE_ITEMS}),
    qwtest::CaseName());

// Both view flags are accepted, and they reach the same keys as a plain open, so the key created
// here is visible whatever flag is used and in any case.
TEST_F(RegistryTest, SixtyFourBitViewFlagIsAccepted) {
  EXPECT_EQ(CreateW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Wow", 0x2011F), ERROR_SUCCESS);
  EXPECT_NE(Open(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Wow", KEY_READ | KEY_WOW64_32KEY), nullptr);
  EXPECT_NE(Open(HKEY_LOCAL_MACHINE, L"software\\wow", KEY_READ), nullptr);
}

// A change whose file write fails must leave both the file and the running
// registry as they were.
struct FailedChange {
  // Case name shown by gtest.
  const char* name;
  // The change to attempt on the prepared key. It must fail with ERROR_CANTWRITE.
  std::function<LONG(HKEY k)> change;
};
void PrintTo(const FailedChange& c, std::ostream* os) { *os << c.name; }

class RegistryTornWrite : public RegistryTest, public ::testing::WithParamInterface<FailedChange> {};

// Prepares a key with one value and one child, makes the file write come up short, and then checks
// that the file, the directory and the in-memory registry all still match the state before the
// change.
TEST_P(RegistryTornWrite, OldFileStaysWholeAndTheChangeIsTakenBack) {
  HKEY k = Create(HKEY_CURRENT_USER, L"Software\\Ostrelind\\PDVHOV");
  SetSz(k, L"kept", L"old text");
  Create(k, L"Child");
  const std::string before = qwtest::ReadFile(file);

  std::string tempSeen;
  // The hook receives the temporary path and the bytes to write, and returns the count written.
  // Returning half the length simulates a disk that fails partway. The path is recorded to show
  // that the write went to a temporary file.
  win::testing::SetRegistryWriteFault([&](const std::string& temp, std::string_view bytes) -> long {
    tempSeen = temp;
    return static_cast<long>(bytes.size() / 2);  // half the new file, then the disk fails
  });
  EXPECT_EQ(GetParam().change(k), ERROR_CANTWRITE);
  // Cleared before any further writes, so only the change under test meets the fault.
  win::testing::SetRegistryWriteFault(nullptr);

  // Proves the hook was actually reached.
  EXPECT_FALSE(tempSeen.empty());
  EXPECT_EQ(qwtest::ReadFile(file), before);
  EXPECT_EQ(ListDir(root), std::vector<std::string>{"registry.txt"});  // no half-written leftovers
  // Memory agrees with the file: the next successful change writes exactly
  // the old contents plus that change.
  EXPECT_EQ(Query(k, L"kept"), WideBytes(L"old text"));
  EXPECT_EQ(SubKeys(k), std::vector<std::wstring>{L"Child"});
  DWORD values = 0;
  RegQueryInfoKeyW(k, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                   nullptr);
  // Only "kept" remains: new_value was not added, and delete_value did not remove it.
  EXPECT_EQ(values, 1u);
  // Reloading from disk confirms that the file, and not just memory, kept the old value.
  win::RegistryReload();
  HKEY again = Open(HKEY_CURRENT_USER, L"Software\\Ostrelind\\PDVHOV");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Query(again, L"kept"), WideBytes(L"old text"));
}

// One case each for adding a value, overwriting through a differently cased name, creating a
// three-level path, deleting a value, and deleting a key.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryTornWrite,
    ::testing::Values(FailedChange{"new_value", [](HKEY k) { return SetText(k, L"added", L"new"); }},
                      FailedChange{"overwrite_value", [](HKEY k) { return SetText(k, L"KEPT", L"new text"); }},
                      FailedChange{"create_key_path", [](HKEY k) { return CreateW(k, L"A\\B\\C"); }},
                      FailedChange{"delete_value", [](HKEY k) { return RegDeleteValueW(k, L"kept"); }},
                      FailedChange{"delete_key", [](HKEY k) { return RegDeleteKeyW(k, L"Child"); }}),
    qwtest::CaseName());

// A file that is no registry file at all is not used; at the first change
// it is kept aside whole and a new file takes its place.
struct NotRegistryCase {
  const char* name;
  // Exact bytes planted as the registry file.
  std::string text;
};
void PrintTo(const NotRegistryCase& c, std::ostream* os) { *os << c.name; }

class RegistryNotARegistryFile : public RegistryTest, public ::testing::WithParamInterface<NotRegistryCase> {};

// The bad file is reported and ignored without being touched. The first change then moves it to
// registry.txt.damaged unchanged and writes a fresh file.
TEST_P(RegistryNotARegistryFile, IsReportedAndKeptAside) {
  const std::string& bad = GetParam().text;
  WriteFile(file, bad);
  win::RegistryReload();
  // The load error message names the file path.
  EXPECT_NE(win::RegistryLoadError().find(file), std::string::npos) << win::RegistryLoadError();
  // No key is loaded from a file that is not a registry file.
  EXPECT_EQ(Open(HKEY_CURRENT_USER, L"Software"), nullptr);  // nothing half-read
  EXPECT_EQ(qwtest::ReadFile(file), bad);                    // reading changes nothing

  HKEY k = Create(HKEY_CURRENT_USER, L"Fresh");
  SetDword(k, L"v", 1);
  // The original bytes are kept whole beside the new file.
  EXPECT_EQ(qwtest::ReadFile(file + ".damaged"), bad);
  // rfind with position 0 checks that the new file starts with the header.
  EXPECT_EQ(qwtest::ReadFile(file).rfind("REGISTRY 1\n", 0), 0u);
  win::RegistryReload();
  // The freshly written file loads without error.
  EXPECT_EQ(win::RegistryLoadError(), "");
  EXPECT_NE(Open(HKEY_CURRENT_USER, L"Fresh"), nullptr);
}

// An empty file, a different header, and a header preceded by a byte order mark all count as not a
// registry file. The binary case passes its length so that the embedded NUL bytes are kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryNotARegistryFile,
    ::testing::Values(NotRegistryCase{"empty_file", ""},
                      NotRegistryCase{"wrong_header", "REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n"},
                      NotRegistryCase{"header_with_byte_order_mark",
                                      "\xEF\xBB\xBFREGISTRY 1\n[HKEY_CURRENT_USER\\Software]\n"},
                      NotRegistryCase{"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)}),
    qwtest::CaseName());

TEST_F(RegistryTest, FolderInPlaceOfTheFileIsReportedAndKeptAside) {
  // A directory stands where the registry file should be.
  std::filesystem::create_directory(file);
  WriteFile(file + "/inside", "kept");
  win::RegistryReload();
  EXPECT_NE(win::RegistryLoadError().find(file), std::string::npos);
  Create(HKEY_CURRENT_USER, L"Fresh");
  // The whole directory, with its contents, is moved aside to the .damaged name.
  EXPECT_EQ(qwtest::ReadFile(file + ".damaged/inside"), "kept");
  EXPECT_EQ(qwtest::ReadFile(file).rfind("REGISTRY 1\n", 0), 0u);
}

// A registry file with damaged lines: every other key and value is read,
// the damaged lines are named, and at the first change the file as it was
// goes aside while the new file holds exactly what was read.
struct DamagedLinesCase {
  const char* name;
  std::string text;
  // 1-based line numbers of the lines expected to be passed over.
  std::vector<int> damaged;
  std::string read;  // the file as written after the change, less that change
};
void PrintTo(const DamagedLinesCase& c, std::ostream* os) { *os << c.name; }

class RegistryDamagedLines : public RegistryTest, public ::testing::WithParamInterface<DamagedLinesCase> {};

// Loading skips only the damaged lines, without a load error and without touching the file. The
// first change writes what was read plus that change, and keeps the old file as .damaged only if
// something was lost.
TEST_P(RegistryDamagedLines, KeepWhatCanBeRead) {
  const DamagedLinesCase& c = GetParam();
  WriteFile(file, c.text);
  win::RegistryReload();
  EXPECT_EQ(win::RegistryLoadError(), "");
  EXPECT_EQ(win::RegistryDamagedLines(), c.damaged);
  EXPECT_EQ(qwtest::ReadFile(file), c.text);  // reading changes nothing

  // The expected text places this new section after everything that was read, so c.read can simply
  // be prefixed.
  Create(HKEY_USERS, L"Touched");
  EXPECT_EQ(qwtest::ReadFile(file), c.read + "[HKEY_USERS\\Touched]\n");
  // With nothing damaged, no copy is set aside.
  if (c.damaged.empty())
    EXPECT_FALSE(std::filesystem::exists(file + ".damaged"));
  else
    EXPECT_EQ(qwtest::ReadFile(file + ".damaged"), c.text);
  win::RegistryReload();
  EXPECT_EQ(win::RegistryLoadError(), "");
  // After the rewrite, no line is reported as damaged.
  EXPECT_EQ(win::RegistryDamagedLines(), std::vector<int>{});
}

// A host installation and a start-up registration, as a host's installer
// and the setup program write them.
const std::string kHeader = "REGISTRY 1\n";
const std::string kRelease = "[HKEY_LOCAL_MACHINE\\SOFTWARE]\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker]\n";
const std::string kInstall =
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\R18.0]\n\"CurVer\"=sz:\"ACAD-8001:409\"\n";
const std::string kStartup =
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\R18.0\\Applications]\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\R18.0\\Applications\\PDVHOV]\n"
    "\"LOADCTRLS\"=dword:0x00000002\n\"LOADER\"=sz:\"C:\\\\Pardovane\\\\PdvHov2010.x64.arx\"\n";
const std::string kGood = kHeader + kRelease + kInstall + kStartup;  // lines 1 to 9

INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryDamagedLines,
    ::testing::Values(
        DamagedLinesCase{"unknown_type", kHeader + kRelease + kInstall + "\"x\"=float:1.5\n" + kStartup, {6}, kGood},
        DamagedLinesCase{"bad_dword", kGood + "\"x\"=dword:0x12\n", {10}, kGood},
        DamagedLinesCase{"bad_bytes", kGood + "\"x\"=binary:0g\n", {10}, kGood},
        DamagedLinesCase{"not_utf8", kGood + "\"x\"=sz:\"\xC0\xAF\"\n", {10}, kGood},
        DamagedLinesCase{"bad_escape", kGood + "\"x\"=sz:\"\\q\"\n", {10}, kGood},
        DamagedLinesCase{"text_after_the_quote", kGood + "\"x\"=sz:\"a\"b\n", {10}, kGood},
        DamagedLinesCase{"empty_value_name", kGood + "\"\"=sz:\"a\"\n", {10}, kGood},
        DamagedLinesCase{"truncated_last_value", kGood + "\"More\"=sz:\"C:\\\\Par", {10}, kGood},
        DamagedLinesCase{"truncated_last_key", kGood + "[HKEY_CURRENT_USER\\Software\\Ost", {10}, kGood},
        DamagedLinesCase{"value_before_any_key", kHeader + "\"x\"=dword:0x00000001\n" + kRelease, {2},
                         kHeader + kRelease},
        DamagedLinesCase{"value_given_twice_keeps_the_first",
                         kGood + "\"loader\"=sz:\"elsewhere\"\n\"Other\"=dword:0x00000003\n", {10},
                         kGood + "\"Other\"=dword:0x00000003\n"},
        // A damaged key line loses that key's values, not the keys below it.
        DamagedLinesCase{"damaged_key_line",
                         kHeader + kRelease + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\R18%{zz}.0]\n"
                             "\"CurVer\"=sz:\"ACAD-8001:409\"\n" + kStartup,
                         {4, 5}, kHeader + kRelease + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\R18.0]\n" + kStartup},
        DamagedLinesCase{"unknown_root", kHeader + "[HKEY_NOWHERE\\X]\n\"x\"=dword:0x00000001\n" + kRelease, {2, 3},
                         kHeader + kRelease},
        DamagedLinesCase{"key_line_given_again_still_takes_its_values",
                         kGood + "[HKEY_LOCAL_MACHINE\\software\\maker\\r18.0]\n\"Lang\"=sz:\"ko\"\n", {10},
                         kHeader + kRelease + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\R18.0]\n"
                             "\"CurVer\"=sz:\"ACAD-8001:409\"\n\"Lang\"=sz:\"ko\"\n" + kStartup},
        DamagedLinesCase{"zeroed_block_between_keys",
                         kHeader + kRelease + kInstall + std::string(40, '\0') + "\n" + kStartup, {6}, kGood},
        DamagedLinesCase{"windows_line_ends",
                         "REGISTRY 1\r\n[HKEY_CURRENT_USER\\Software]\r\n\"a\"=dword:0x00000001\r\n\"b\"=dword:1\r\n",
                         {4}, "REGISTRY 1\n[HKEY_CURRENT_USER\\Software]\n\"a\"=dword:0x00000001\n"},
        // Keys without a line of their own are no damage: nothing is lost.
        DamagedLinesCase{"child_before_its_parent",
                         kHeader + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\R18.0]\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\n"
                             "\"Top\"=dword:0x00000001\n",
                         {}, kHeader + "[HKEY_LOCAL_MACHINE\\SOFTWARE]\n\"Top\"=dword:0x00000001\n"
                                 "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker]\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\R18.0]\n"}),
    qwtest::CaseName());

TEST_F(RegistryTest, DamagedLinesAreNamedInTheSessionLanguage) {
  std::string text = kGood;
  for (int i = 0; i < 3; ++i) text += "bad\n";            // lines 10-12
  text += "[HKEY_CURRENT_USER\\X]\n\"y\"=dword:0\n";       // line 14
  // The session language is global, so it is saved here and restored after both passes.
  const bool was = win::UserTextEnglish();
  for (bool english : {false, true}) {
    SCOPED_TRACE(english);
    WriteFile(file, text);
    win::SetUserTextEnglish(english);
    ::testing::internal::CaptureStderr();
    // A reload that skips lines prints exactly one message line to stderr, in the chosen language.
    win::RegistryReload();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, win::WideToUtf8(win::TextIn(english, win::UserText::kRegistryLinesPassedOver,
                                                {win::Utf8ToWide(file), L"4", L"10-12, 14"})) +
                        "\n");
    // The good keys still load despite the damaged lines.
    EXPECT_NE(Open(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Maker\\R18.0\\Applications\\PDVHOV"), nullptr);
  }
  win::SetUserTextEnglish(was);
}

TEST_F(RegistryTest, EachMachineRootHasItsOwnRegistry) {
  HKEY k = Create(HKEY_CURRENT_USER, L"First");
  qwtest::TempFolder otherFolder;
  const std::string other = otherFolder.Path().string();
  // Switching the machine root switches registries. The other root does not see First, and the
  // handle from the old root becomes invalid.
  win::SetMachineRoot(other);
  EXPECT_EQ(Open(HKEY_CURRENT_USER, L"First"), nullptr);
  DWORD v = 1;
  EXPECT_EQ(RegSetValueExW(k, L"x", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_INVALID_HANDLE);
  // Returning to the first root shows its keys again.
  win::SetMachineRoot(root);
  EXPECT_NE(Open(HKEY_CURRENT_USER, L"First"), nullptr);

  // Without a machine root nothing can be kept.
  win::SetMachineRoot("");
  // The environment variable is saved and cleared along with the setting, so that RegistryFilePath
  // comes back empty for this check.
  const char* env = std::getenv("QIXWYN_MACHINE");
  std::string savedEnv = env ? env : "";
  unsetenv("QIXWYN_MACHINE");
  EXPECT_EQ(win::RegistryFilePath(), "");
  // With no registry file path, changes fail with ERROR_CANTWRITE, and opens find nothing.
  EXPECT_EQ(CreateW(HKEY_CURRENT_USER, L"Nowhere"), ERROR_CANTWRITE);
  HKEY none = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Nowhere", 0, KEY_READ, &none), ERROR_FILE_NOT_FOUND);
  // Restores the environment variable and the root for the tests that follow.
  if (env) setenv("QIXWYN_MACHINE", savedEnv.c_str(), 1);
  win::SetMachineRoot(root);
}

}  // namespace
