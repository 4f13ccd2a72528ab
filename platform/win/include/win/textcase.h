// Comparing names without regard to case, as the registry and Windows file
// names do: the letters of the Latin, Greek and Cyrillic scripts (and the
// full-width Latin letters) fold to upper case; everything else compares
// as it is.
#pragma once
#include <string_view>

namespace win {
wchar_t FoldChar(wchar_t c);
bool EqualNoCase(std::wstring_view a, std::wstring_view b);
}  // namespace win
