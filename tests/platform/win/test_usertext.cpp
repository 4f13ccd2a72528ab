// The table of the system's own messages: every row in both languages with
// the same placeholders, and the language following the option.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "win/usertext.h"

namespace {

std::set<std::wstring> Placeholders(const std::wstring& text) {
  std::set<std::wstring> found;
  for (std::size_t i = 0; i + 2 < text.size(); ++i)
    if (text[i] == L'{' && text[i + 1] >= L'1' && text[i + 1] <= L'9' && text[i + 2] == L'}')
      found.insert(text.substr(i, 3));
  return found;
}

TEST(UserText, EveryRowHasBothLanguagesWithTheSamePlaceholders) {
  int count = 0;
  const win::UserTextEntry* table = win::UserTextTable(&count);
  for (int i = 1; i < count; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(static_cast<int>(table[i].id), i) << "rows out of the enum's order";
    ASSERT_NE(table[i].korean, nullptr);
    ASSERT_NE(table[i].english, nullptr);
    EXPECT_FALSE(std::wstring(table[i].korean).empty());
    EXPECT_FALSE(std::wstring(table[i].english).empty());
    EXPECT_NE(std::wstring(table[i].korean), std::wstring(table[i].english));
    EXPECT_EQ(Placeholders(table[i].korean), Placeholders(table[i].english));
  }
}

bool HasHangul(const std::wstring& text) {
  for (wchar_t c : text)
    if (c >= 0xAC00 && c <= 0xD7A3) return true;
  return false;
}

// Every message, filled in each language: the Korean column speaks Korean,
// the English one no Korean, each argument lands where its placeholder is
// and no brace of a placeholder is left over.
TEST(UserText, EveryMessageFillsInBothLanguages) {
  int count = 0;
  const win::UserTextEntry* table = win::UserTextTable(&count);
  const std::wstring args[] = {L"<a1>", L"<a2>", L"<a3>", L"<a4>", L"<a5>", L"<a6>", L"<a7>", L"<a8>", L"<a9>"};
  for (int i = 1; i < count; ++i) {
    SCOPED_TRACE(i);
    const win::UserText id = static_cast<win::UserText>(i);
    for (bool english : {false, true}) {
      const std::wstring raw = english ? table[i].english : table[i].korean;
      const std::wstring text = win::TextIn(english, id, {args[0], args[1], args[2], args[3], args[4], args[5],
                                                          args[6], args[7], args[8]});
      EXPECT_EQ(HasHangul(text), !english) << (english ? "English" : "Korean");
      for (int n = 1; n <= 9; ++n) {
        const bool used = raw.find(L"{" + std::to_wstring(n) + L"}") != std::wstring::npos;
        EXPECT_EQ(text.find(args[n - 1]) != std::wstring::npos, used) << n;
      }
      EXPECT_EQ(Placeholders(text).size(), 0u);
    }
  }
  // Outside the table: nothing, never a crash.
  EXPECT_EQ(win::TextIn(true, win::UserText::kNone), L"");
  EXPECT_EQ(win::TextIn(false, win::UserText::kCount), L"");
  EXPECT_EQ(win::TextIn(true, static_cast<win::UserText>(-3)), L"");
}

TEST(UserText, FollowsTheLanguageAndFillsPlaceholders) {
  const bool was = win::UserTextEnglish();
  win::SetUserTextEnglish(false);
  EXPECT_EQ(win::Text(win::UserText::kFileWriteFailed, {L"C:\\A.DAT"}), L"C:\\A.DAT 파일을 저장하지 못했습니다.");
  win::SetUserTextEnglish(true);
  EXPECT_EQ(win::Text(win::UserText::kFileWriteFailed, {L"C:\\A.DAT"}), L"The file C:\\A.DAT could not be written.");
  // A missing argument leaves its placeholder empty, never garbage.
  EXPECT_EQ(win::Text(win::UserText::kFileWriteFailed), L"The file  could not be written.");
  win::SetUserTextEnglish(was);
}

}  // namespace
