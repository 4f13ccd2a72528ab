#include "settings/weblink.h"

#include "win/controlchar.h"
#include "win/textcase.h"

bool IsOpenableLink(std::wstring_view link) {
  for (wchar_t c : link) {
    if (c == L' ' || win::IsControlCharacter(c)) return false;
  }
  const auto startsWith = [&](std::wstring_view scheme) {
    return link.size() >= scheme.size() && win::EqualNoCase(link.substr(0, scheme.size()), scheme);
  };
  const std::size_t host = startsWith(L"http://") ? 7 : startsWith(L"https://") ? 8 : 0;
  if (host == 0 || host >= link.size()) return false;
  const wchar_t first = link[host];
  return first != L'/' && first != L'?' && first != L'#' && first != L':' && first != L'@';
}
