/*
 * Text helpers for a dialog: they pick one side of a comma-separated two-language entry, check
 * bore input, format list lines and titles, clamp list indexes, strip blanks, read an angle and
 * check a path's length.
 */
#include "drawplugin/specdlg_text.h"

#include <cmath>
#include <cwchar>

#include "cad/ads.h"
#include "win/types.h"

// With english == 1 this returns the part after the first comma; with any other value it returns
// the part before it. For example, "A,B" gives "B" or "A". Text with no comma is returned whole.
std::wstring BilingualPart(const std::wstring& entry, int english) {
  const std::size_t comma = entry.find(L',');
  if (comma == std::wstring::npos) return entry;
  return english == 1 ? entry.substr(comma + 1) : entry.substr(0, comma);
}

// Accepts digits and at most one '.', so "1.2.3" fails at the second point. Empty text passes.
bool IsValidBoreText(const std::wstring& text, std::wstring& message) {
  bool point = false;
  for (wchar_t c : text) {
    if (c >= L'0' && c <= L'9') continue;
    if (c != L'.') {
      message = L"Can.t input alphabet. ";
      return false;
    }
    if (point) {
      message = L"This is wrong number. ";
      return false;
    }
    point = true;
  }
  return true;
}

std::wstring SizeListLine(const CDiaItem& item) {
  if (item.flag == 0) return item.title;
  return cad::Format(L"%s\t[%g]", item.title.c_str(), item.subdata);
}

// Returns -1 for an empty list. Otherwise the index is pulled into range: (-3, 5) gives 0 and (7,
// 5) gives 4.
int ClampListIndex(int index, int count) {
  if (count <= 0) return -1;
  if (index < 0) return 0;
  return index < count ? index : count - 1;
}

std::wstring WithoutBlanks(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text)
    if (c != L' ' && c != L'\t') out.push_back(c);
  return out;
}

// Only the first 30 characters are parsed. Text with no leading number yields 0 and still returns
// true, because the result is finite.
bool ReadAngleText(const std::wstring& text, double& degrees) {
  const std::wstring head = text.substr(0, 30);
  const double v = std::wcstod(head.c_str(), nullptr);
  if (!std::isfinite(v)) return false;
  degrees = v;
  return true;
}

bool FitsPathBuffer(const std::wstring& path) { return path.size() < static_cast<std::size_t>(MAX_PATH); }

std::wstring SpecDialogTitle(const std::wstring& title, const std::wstring& name) {
  return cad::Format(L" %s %s", title.c_str(), name.c_str());
}
