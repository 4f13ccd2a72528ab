/*
 * Checks the conversions between CP949, UTF-8 and wide strings. The strict forms report success
 * through an ok flag and return the text converted before the first bad input. UTF-8 decoding
 * replaces malformed input with U+FFFD while still reporting failure, and WideToCp949Lossy writes
 * '?' instead. The bounded forms, which write into caller buffers, write everything or nothing. A
 * parameterised table runs each conversion once and compares wide results as UTF-8 bytes, and the
 * last two tests hold MultiByteToWideChar and WideCharToMultiByte to their size and failure
 * answers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "win/codepage.h"

namespace {

// "한글똠A": two common syllables, one from the extended (UHC) range, one ASCII.
const std::string kHangulBytes = "\xC7\xD1\xB1\xDB\x8C\x63" "A";
// Four characters in seven bytes: three 2-byte syllables and one ASCII byte. The size tests below
// count on these numbers.
const std::wstring kHangulText = L"한글똠A";

TEST(Codepage, Cp949RoundTrip) {
  bool ok = false;
  // ok starts false here, so a true result shows the call set it.
  EXPECT_EQ(win::WideToCp949(kHangulText, &ok), kHangulBytes);
  EXPECT_TRUE(ok);
  EXPECT_EQ(win::Cp949ToWide(kHangulBytes, &ok), kHangulText);
  EXPECT_TRUE(ok);
  EXPECT_EQ(win::Cp949ToWide("", &ok), L"");
  EXPECT_TRUE(ok);
  // Embedded zero bytes are characters like any other.
  EXPECT_EQ(win::Cp949ToWide(std::string("a\0b", 3), &ok), std::wstring(L"a\0b", 3));
}

TEST(Codepage, InvalidInputFailsAndKeepsPrefix) {
  struct Case {
    const char* name;
    std::string bytes;
    std::wstring prefix;
  } cases[] = {
      {"lead byte at the end", "A\xC7", L"A"},
      {"lead byte with bad trail", "A\xC7\x20" "B", L"A"},
      {"byte that starts nothing", "\xFF" "A", L""},
      {"after a whole character", "\xC7\xD1\xB1", L"한"},
  };
  for (const auto& c : cases) {
    // ok starts true, so each case shows the call clears it.
    bool ok = true;
    EXPECT_EQ(win::Cp949ToWide(c.bytes, &ok), c.prefix) << c.name;
    EXPECT_FALSE(ok) << c.name;
  }
}

TEST(Codepage, UnrepresentableCharacterFails) {
  bool ok = true;
  // Conversion stops at the emoji, so the "B" after it is not converted either.
  std::string out = win::WideToCp949(L"A\U0001F600B", &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(out, "A");
  ok = true;
  // 0x7FFFFFFF lies beyond the last Unicode code point, 0x10FFFF, wherever wchar_t can hold it.
  win::WideToCp949(std::wstring(1, static_cast<wchar_t>(0x7FFFFFFF)), &ok);
  EXPECT_FALSE(ok);
}

TEST(Codepage, BoundedFormsWriteAllOrNothing) {
  char buf[8];
  std::memset(buf, 'x', sizeof buf);
  // "한글똠A" needs 7 bytes plus a terminator: fits 8, not 7.
  EXPECT_FALSE(win::WideToCp949(kHangulText, buf, 7));
  // buf[0] still holding 'x' shows the failed call wrote nothing.
  EXPECT_EQ(buf[0], 'x');
  EXPECT_TRUE(win::WideToCp949(kHangulText, buf, 8));
  EXPECT_EQ(std::string(buf), kHangulBytes);
  EXPECT_FALSE(win::WideToCp949(L"\U0001F600", buf, 8));

  wchar_t wbuf[5];
  std::wmemset(wbuf, L'x', 5);
  // Four characters and a terminator need 5 slots, so a buffer of 4 fails and a buffer of 5
  // succeeds.
  EXPECT_FALSE(win::Cp949ToWide(kHangulBytes, wbuf, 4));
  EXPECT_EQ(wbuf[0], L'x');
  EXPECT_TRUE(win::Cp949ToWide(kHangulBytes, wbuf, 5));
  EXPECT_EQ(std::wstring(wbuf), kHangulText);
  // A lone lead byte fails even though the buffer is big enough.
  EXPECT_FALSE(win::Cp949ToWide("\xC7", wbuf, 5));
}

TEST(Codepage, Utf8ReplacesMalformedInput) {
  EXPECT_EQ(win::Utf8ToWide("\xED\x95\x9C" "a"), L"한a");
  EXPECT_EQ(win::WideToUtf8(L"한a\U0001F600"), "\xED\x95\x9C" "a\xF0\x9F\x98\x80");
  EXPECT_EQ(win::Utf8ToWide("a\xFF" "b"), L"a\uFFFD" L"b");
  // A cut-short sequence, an overlong form and a lone surrogate each give a single U+FFFD. The
  // surrogate case converts the other way, from wide to UTF-8.
  EXPECT_EQ(win::Utf8ToWide("\xED\x95"), L"\uFFFD");
  EXPECT_EQ(win::Utf8ToWide("\xC0\x80"), L"\uFFFD");  // overlong form
  EXPECT_EQ(win::WideToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");
}

// Every conversion of the module, strict and lossy, in both directions. The
// result is compared as bytes: wide results in UTF-8.
struct ConversionCase {
  const char* name;
  std::function<std::string(bool* ok)> run;
  std::string expected;
  bool ok;
};

// Names the case in gtest messages instead of dumping its bytes.
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

std::string Wide(const std::wstring& text) { return win::WideToUtf8(text); }

class Conversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(Conversion, Answers) {
  // ok starts as the opposite of the expected value, so a run that never writes it fails the
  // second check.
  bool ok = !GetParam().ok;
  EXPECT_EQ(GetParam().run(&ok), GetParam().expected);
  EXPECT_EQ(ok, GetParam().ok);
}

// The last lambda turns each case's name into the test name, so names must stay unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Codepage, Conversion,
    ::testing::Values(
        ConversionCase{"Cp949ToWide", [](bool* ok) { return Wide(win::Cp949ToWide(kHangulBytes, ok)); },
                       "\xED\x95\x9C\xEA\xB8\x80\xEB\x98\xA0" "A", true},
        ConversionCase{"Cp949ToWideKeepsThePrefix", [](bool* ok) { return Wide(win::Cp949ToWide("A\xC7", ok)); },
                       "A", false},
        ConversionCase{"WideToCp949", [](bool* ok) { return win::WideToCp949(kHangulText, ok); }, kHangulBytes, true},
        ConversionCase{"WideToCp949KeepsThePrefix",
                       [](bool* ok) { return win::WideToCp949(L"A\U0001F600B", ok); }, "A", false},
        ConversionCase{"WideToCp949Lossy",
                       [](bool* ok) {
                         *ok = true;
                         // The lossy form takes no flag, so ok is set by hand. The emoji becomes
                         // '?' and conversion goes on to "B".
                         return win::WideToCp949Lossy(L"한\U0001F600B");
                       },
                       "\xC7\xD1?B", true},
        ConversionCase{"WideToCp949LossyWhole",
                       [](bool* ok) {
                         *ok = true;
                         return win::WideToCp949Lossy(kHangulText);
                       },
                       kHangulBytes, true},
        ConversionCase{"Utf8ToWide", [](bool* ok) { return Wide(win::Utf8ToWide("\xED\x95\x9C" "a", ok)); },
                       "\xED\x95\x9C" "a", true},
        ConversionCase{"Utf8ToWideBadByte", [](bool* ok) { return Wide(win::Utf8ToWide("a\xFF" "b", ok)); },
                       "a\xEF\xBF\xBD" "b", false},
        ConversionCase{"Utf8ToWideCutShort", [](bool* ok) { return Wide(win::Utf8ToWide("\xED\x95", ok)); },
                       "\xEF\xBF\xBD", false},
        ConversionCase{"Utf8ToWideOverlong", [](bool* ok) { return Wide(win::Utf8ToWide("\xC0\x80", ok)); },
                       "\xEF\xBF\xBD", false},
        ConversionCase{"Utf8ToWideSurrogate", [](bool* ok) { return Wide(win::Utf8ToWide("\xED\xA0\x80" "a", ok)); },
                       "\xEF\xBF\xBD" "a", false},
        ConversionCase{"WideToUtf8", [](bool* ok) { return win::WideToUtf8(L"한a\U0001F600", ok); },
                       "\xED\x95\x9C" "a\xF0\x9F\x98\x80", true},
        ConversionCase{"WideToUtf8NoScalar",
                       [](bool* ok) { return win::WideToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800)), ok); },
                       "\xEF\xBF\xBD", false},
        ConversionCase{"Utf8ToCp949", [](bool* ok) { return win::Utf8ToCp949("\xED\x95\x9C" "a", ok); },
                       "\xC7\xD1" "a", true},
        ConversionCase{"Utf8ToCp949Unrepresentable",
                       [](bool* ok) { return win::Utf8ToCp949("a\xF0\x9F\x98\x80", ok); }, "a", false},
        ConversionCase{"Utf8ToCp949NotUtf8", [](bool* ok) { return win::Utf8ToCp949("a\xFF", ok).substr(0, 1); },
                       "a", false}),
    [](const ::testing::TestParamInfo<ConversionCase>& i) { return std::string(i.param.name); });

TEST(Codepage, MultiByteToWideCharSizeContract) {
  const char* src = kHangulBytes.c_str();
  // Length -1 counts the terminator.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, src, -1, nullptr, 0), 5);
  // Two bytes make one syllable. Code page 949 is named directly here, and CP_ACP gives the same
  // Korean results in these tests.
  EXPECT_EQ(MultiByteToWideChar(949, 0, src, 2, nullptr, 0), 1);
  wchar_t out[8];
  std::wmemset(out, L'x', 8);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, src, -1, out, 8), 5);
  EXPECT_EQ(std::wstring(out), kHangulText);
  // Too small a buffer fails and writes nothing.
  std::wmemset(out, L'x', 8);
  // Four slots for five characters, counting the terminator.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, src, -1, out, 4), 0);
  EXPECT_EQ(out[0], L'x');
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xED\x95\x9C", 3, out, 8), 1);
  EXPECT_EQ(out[0], L'한');

  // Every case must return 0. Code page 1252 is not converted here, and zero, negative or null
  // input and a negative output size are refused.
  struct Bad {
    const char* name;
    UINT cp;
    const char* src;
    int srcLen;
    int dstLen;
  } bad[] = {
      {"unknown code page", 1252, "a", 1, 8},
      {"invalid cp949", CP_ACP, "\xC7", 1, 8},
      {"invalid utf-8", CP_UTF8, "\xFF", 1, 8},
      {"empty input", CP_ACP, "a", 0, 8},
      {"negative length", CP_ACP, "a", -2, 8},
      {"null input", CP_ACP, nullptr, 1, 8},
      {"negative output size", CP_ACP, "a", 1, -1},
  };
  for (const auto& b : bad) {
    EXPECT_EQ(MultiByteToWideChar(b.cp, 0, b.src, b.srcLen, out, b.dstLen), 0) << b.name;
  }
}

TEST(Codepage, WideCharToMultiByteSizeContract) {
  // Seven bytes plus the terminator make 8.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, kHangulText.c_str(), -1, nullptr, 0, nullptr, nullptr), 8);
  char out[16];
  std::memset(out, 'x', sizeof out);
  EXPECT_EQ(WideCharToMultiByte(949, 0, kHangulText.c_str(), -1, out, 16, nullptr, nullptr), 8);
  EXPECT_EQ(std::string(out), kHangulBytes);
  // Room for "한" and half of "글" is not enough: nothing is written.
  std::memset(out, 'x', sizeof out);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"한글", 2, out, 3, nullptr, nullptr), 0);
  EXPECT_EQ(out[0], 'x');
  // usedDefault starts TRUE, so reading FALSE shows that the failed call wrote it.
  BOOL usedDefault = TRUE;
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"\U0001F600", 1, out, 16, nullptr, &usedDefault), 0);
  EXPECT_FALSE(usedDefault);
  // "한" takes 3 bytes in UTF-8.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"한", 1, out, 16, nullptr, nullptr), 3);
}

}  // namespace
