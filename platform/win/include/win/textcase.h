// Comparing names without regard to case, as the registry and Windows file
// names do: the letters of the Latin, Greek and Cyrillic scripts (and the
// full-width Latin letters) fold to upper case; everything else compares
// as it is. This is the one folding rule for file names, registry keys,
// command names and list lookups.
#pragma once
#include <string>
#include <string_view>

namespace win {
wchar_t FoldChar(wchar_t c);
// The text with every character folded (FoldChar).
std::wstring FoldCase(std::wstring_view text);
bool EqualNoCase(std::wstring_view a, std::wstring_view b);
bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix);
// The same for code page 949 byte texts; a text that is no code page 949
// compares byte for byte.
bool EqualNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
}  // namespace win
