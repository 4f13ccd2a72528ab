// The specification dialog's window-free texts and numbers.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "drawplugin/specdlg_text.h"

namespace {

// BilingualPart splits an entry at its first comma: index 0 takes the text before it and index 1
// everything after it, so "a,b,c" gives "a" and "b,c". With no comma, both indexes return the
// whole entry. A leading comma leaves index 0 empty, and a space before the comma stays in the
// first part.
TEST(SpecDialogText, BilingualEntries) {
  const struct {
    const wchar_t* entry;
    const wchar_t* korean;
    const wchar_t* english;
  } cases[] = {
      {L"확인,OK", L"확인", L"OK"},
      {L"데이터보기 ,Data View", L"데이터보기 ", L"Data View"},
      {L"a,b,c", L"a", L"b,c"},
      {L"Code No :", L"Code No :", L"Code No :"},  // no comma: the whole text in both
      {L"", L"", L""},
      {L",x", L"", L"x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BilingualPart(c.entry, 0), c.korean);
    EXPECT_EQ(BilingualPart(c.entry, 1), c.english);
  }
}

// IsValidBoreText accepts empty text, digits and a single point, so a lone "." passes and leaves
// the message empty. A minus sign, a space or a full-width digit gets the alphabet message. A
// second point gets the wrong-number message, and "1..a" gets that one rather than the alphabet
// message.
TEST(SpecDialogText, BoreFilter) {
  const struct {
    const wchar_t* text;
    bool ok;
    const wchar_t* message;
  } cases[] = {
      {L"12.50", true, L""},     {L"", true, L""},  {L".", true, L""},
      {L"12a", false, L"Can.t input alphabet. "}, {L"1.2.3", false, L"This is wrong number. "},
      {L"-3", false, L"Can.t input alphabet. "},  {L"1 2", false, L"Can.t input alphabet. "},
      {L"1..a", false, L"This is wrong number. "}, {L"１", false, L"Can.t input alphabet. "},
  };
  for (const auto& c : cases) {
    std::wstring message;
    // The first character's code is streamed so a failure shows which case it was, since the wide
    // text itself is not printed.
    EXPECT_EQ(IsValidBoreText(c.text, message), c.ok) << static_cast<int>(c.text[0]);
    EXPECT_EQ(message, c.message);
  }
}

TEST(SpecDialogText, SizeLinesIndexesAnglesAndPaths) {
  CDiaItem item;
  item.title = L"HC-25";
  // While flag is 0 the line is just the title; with flag 1 a tab and the subdata in brackets
  // follow, and 12.0 prints as "[12]".
  EXPECT_EQ(SizeListLine(item), L"HC-25");
  item.flag = 1;
  item.subdata = 12.0;
  EXPECT_EQ(SizeListLine(item), L"HC-25\t[12]");

  const struct {
    int index, count, expected;
  } indexes[] = {{2, 5, 2}, {7, 5, 4}, {-1, 5, 0}, {0, 0, -1}, {3, 0, -1}, {4, 5, 4}};
  for (const auto& c : indexes) EXPECT_EQ(ClampListIndex(c.index, c.count), c.expected) << c.index << "/" << c.count;

  // Spaces and tabs go from inside the text too, not only from its ends.
  EXPECT_EQ(WithoutBlanks(L" HC - 25\t-8 "), L"HC-25-8");

  // A leading number is read and the rest ignored, so "-12.5x" gives -12.5, and text without a
  // number reads as 0 and still succeeds. NaN, infinity and overflow return false and leave the
  // output alone, which the preset 99 checks.
  const struct {
    const wchar_t* text;
    bool ok;
    double degrees;
  } angles[] = {{L"30", true, 30}, {L"-12.5x", true, -12.5}, {L"abc", true, 0}, {L"", true, 0},
                {L"nan", false, 0},  {L"inf", false, 0},     {L"1e999", false, 0}};
  for (const auto& a : angles) {
    double d = 99;
    EXPECT_EQ(ReadAngleText(a.text, d), a.ok) << static_cast<int>(a.text[0]);
    EXPECT_EQ(d, a.ok ? a.degrees : 99);
  }

  double d = 99;
  EXPECT_TRUE(ReadAngleText(std::wstring(30, L'0') + L"1234", d));  // only 30 characters are read
  EXPECT_EQ(d, 0);

  // 259 characters fit and 260 do not.
  EXPECT_TRUE(FitsPathBuffer(std::wstring(259, L'a')));
  EXPECT_FALSE(FitsPathBuffer(std::wstring(260, L'a')));
  // The title gets a space before the first part and another between the two parts.
  EXPECT_EQ(SpecDialogTitle(L"Helical Coupling", L"QIXWYNH"), L" Helical Coupling QIXWYNH");
}

}  // namespace
