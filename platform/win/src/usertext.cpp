// The table of the system's own messages and their placeholder filling.
#include "win/usertext.h"

#include <atomic>

#include "win/codepage.h"

namespace win {
namespace {

std::atomic<bool> g_english{false};

// Kept in the order of the enum; a test checks that every id has its row and
// that both languages use the same placeholders.
const UserTextEntry kTable[] = {
    {UserText::kNone, L"", L""},
    {UserText::kFileWriteFailed, L"{1} 파일을 저장하지 못했습니다.", L"The file {1} could not be written."},
    {UserText::kFileSetAside, L"{1} 파일을 읽을 수 없어 {2}(으)로 보관했습니다.",
     L"The file {1} could not be read and is kept as {2}."},
};
static_assert(sizeof kTable / sizeof kTable[0] == static_cast<int>(UserText::kCount),
              "every message needs its row in kTable");

std::wstring Fill(std::wstring_view pattern, std::initializer_list<std::wstring_view> args) {
  std::wstring out;
  out.reserve(pattern.size() + 32);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    wchar_t c = pattern[i];
    if (c == L'{' && i + 1 < pattern.size() && pattern[i + 1] == L'{') {
      out += L'{';
      ++i;
    } else if (c == L'{' && i + 2 < pattern.size() && pattern[i + 1] >= L'1' && pattern[i + 1] <= L'9' &&
               pattern[i + 2] == L'}') {
      std::size_t n = static_cast<std::size_t>(pattern[i + 1] - L'1');
      if (n < args.size()) out += *(args.begin() + n);
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

void SetUserTextEnglish(bool english) { g_english.store(english, std::memory_order_relaxed); }
bool UserTextEnglish() { return g_english.load(std::memory_order_relaxed); }

std::wstring TextIn(bool english, UserText id, std::initializer_list<std::wstring_view> args) {
  int i = static_cast<int>(id);
  if (i <= 0 || i >= static_cast<int>(UserText::kCount)) return std::wstring();
  const UserTextEntry& e = kTable[i];
  return Fill(english ? e.english : e.korean, args);
}

std::wstring Text(UserText id, std::initializer_list<std::wstring_view> args) {
  return TextIn(UserTextEnglish(), id, args);
}

std::string TextUtf8(UserText id, std::initializer_list<std::wstring_view> args) {
  return WideToUtf8(Text(id, args));
}

const UserTextEntry* UserTextTable(int* count) {
  if (count) *count = static_cast<int>(UserText::kCount);
  return kTable;
}

}  // namespace win
