/*
 * Compares text without regard to case, using a built-in upper-case folding table rather than the
 * system locale. FoldChar maps one character to one character, covering ASCII, Latin-1, Latin
 * Extended-A, Greek, Cyrillic and fullwidth Latin letters. The wide comparisons build on it. The
 * narrow overloads convert code page 949 text to wide first and fall back to exact byte comparison
 * when either conversion fails.
 */
#include "win/textcase.h"

#include "win/codepage.h"

namespace win {

wchar_t FoldChar(wchar_t c) {
  if (c >= L'a' && c <= L'z') return static_cast<wchar_t>(c - 0x20);
  if (c < 0x80) return c;
  // These ranges place each upper-case letter exactly 0x20 below its lower-case one. The division
  // sign 0xF7 and final sigma 0x3C2 fall inside them but are excluded.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) ||
      (c >= 0x430 && c <= 0x44F) || (c >= 0xFF41 && c <= 0xFF5A))
    return static_cast<wchar_t>(c - 0x20);
  if (c == 0x3C2) return 0x3A3;
  if (c == 0xFF) return 0x178;
  if (c >= 0x450 && c <= 0x45F) return static_cast<wchar_t>(c - 0x50);
  // In this block, pairs are usually even upper, odd lower, for example 0x101 to 0x100. The two
  // odd-upper runs reverse this, so 0x13A folds to 0x139.
  if (c >= 0x100 && c <= 0x17F) {
    bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    // These have no single upper-case partner in the block and stay as they are.
    if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    bool isLower = oddUpper ? (c % 2 == 0) : (c % 2 == 1);
    return isLower ? static_cast<wchar_t>(c - 1) : c;
  }
  return c;
}

bool EqualNoCase(std::wstring_view a, std::wstring_view b) {
  // Folding never changes length, so strings of different sizes can be rejected at once.
  if (a.size() != b.size()) return false;
  // Names are mostly compared with the spelling they were given: equal
  // characters need no folding.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && FoldChar(a[i]) != FoldChar(b[i])) return false;
  return true;
}

std::wstring FoldCase(std::wstring_view text) {
  std::wstring out(text);
  for (auto& c : out) c = FoldChar(c);
  return out;
}

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
  return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  bool okA = false, okB = false;
  const std::wstring wa = Cp949ToWide(a, &okA), wb = Cp949ToWide(b, &okB);
  // If either side is not valid code page 949, only identical bytes compare equal.
  return okA && okB ? EqualNoCase(wa, wb) : a == b;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  bool okText = false, okPrefix = false;
  const std::wstring wt = Cp949ToWide(text, &okText), wp = Cp949ToWide(prefix, &okPrefix);
  // The fallback compares bytes exactly. substr clamps a prefix longer than the text, so a longer
  // prefix never matches.
  return okText && okPrefix ? StartsWithNoCase(wt, wp) : text.substr(0, prefix.size()) == prefix;
}

}  // namespace win
