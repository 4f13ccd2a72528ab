// Text helpers shared by the window and registry code.
#pragma once
#include <string>
#include <string_view>

namespace win::detail {
// Wide text to code page 949; a character the code page lacks becomes '?'
// (the code page's default character), so nothing fails.
std::string WideToCp949Lossy(std::wstring_view text);
}  // namespace win::detail
