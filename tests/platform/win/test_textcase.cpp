/*
 * Drives one table of name pairs through every case-insensitive operation. Each case must give its
 * expected equality from EqualNoCase, from comparing FoldCase results and from StartsWithNoCase.
 * When both names convert to code page 949, the narrow EqualNoCase must give it too.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "win/codepage.h"
#include "win/textcase.h"

namespace {

// The one rule by which file names, registry keys, command names and list
// entries compare without regard to case.
struct NameCase {
  const char* name;
  std::wstring a, b;
  bool equal;
};
// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class NoCase : public ::testing::TestWithParam<NameCase> {};

TEST_P(NoCase, ComparesAndFolds) {
  const NameCase& c = GetParam();
  EXPECT_EQ(win::EqualNoCase(c.a, c.b), c.equal);
  EXPECT_EQ(win::FoldCase(c.a) == win::FoldCase(c.b), c.equal);
  // Appending a tail to b keeps this prefix test in step with the plain one: for DifferentLength,
  // "abtail" does not start with "abc", so the result is false.
  EXPECT_EQ(win::StartsWithNoCase(c.b + L"tail", c.a), c.equal);
  // The same names as code page 949 bytes, where the code page holds them.
  bool okA = false, okB = false;
  const std::string a = win::WideToCp949(c.a, &okA), b = win::WideToCp949(c.b, &okB);
  // WideToCp949 reports through its flag whether the code page holds every character; pairs it
  // cannot hold skip the narrow check.
  if (okA && okB) {
    EXPECT_EQ(win::EqualNoCase(a, b), c.equal);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, NoCase,
    ::testing::Values(NameCase{"Ascii", L"pdvoption.dat", L"PDVOPTION.DAT", true},
                      NameCase{"AccentedLatin", L"été.txt", L"ÉTÉ.TXT", true},
                      NameCase{"PartlyTheSameSpelling", L"Été.txt", L"été.TXT", true},
                      NameCase{"SameSpellingButOneLetter", L"Été.txt", L"Étè.txt", false},
                      NameCase{"LatinExtended", L"łódź", L"ŁÓDŹ", true}, NameCase{"Greek", L"αβγ", L"ΑΒΓ", true},
                      NameCase{"GreekFinalSigma", L"ς", L"Σ", true}, NameCase{"Cyrillic", L"ёжик", L"ЁЖИК", true},
                      NameCase{"FullWidth", L"ａｂｃ", L"ＡＢＣ", true}, NameCase{"Hangul", L"한글", L"한글", true},
                      NameCase{"DifferentLetters", L"abc", L"abd", false},
                      NameCase{"PunctuationIsNotALetter", L"[", L"{", false},
                      NameCase{"DivisionSignIsNoLetter", L"÷", L"×", false},
                      NameCase{"DifferentLength", L"abc", L"ab", false}),
    [](const ::testing::TestParamInfo<NameCase>& i) { return std::string(i.param.name); });

}  // namespace
