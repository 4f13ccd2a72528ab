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
