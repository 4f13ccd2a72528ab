/*
 * Implements ListModel's item operations so that adding and inserting keep the current selection
 * pointing at the same item, while deleting moves or clears it. Searches compare case-folded
 * texts, or raw item data when hasStrings is off. The two free functions answer the text-copy and
 * text-length queries with either the text or the raw data.
 */
#include "list_model.h"

#include <cwchar>
#include <cstring>
#include <cwctype>
#include "win/textcase.h"

namespace win::detail {

std::wstring ListModel::Fold(std::wstring_view s) { return win::FoldCase(s); }

// A null text pointer is stored as an empty string; lists without strings always append, even when
// sorted.
int ListModel::Add(LPARAM value) {
  Item item;
  if (hasStrings)
    item.text = value ? reinterpret_cast<const wchar_t*>(value) : L"";
  else
    item.data = value;
  std::size_t at = items_.size();
  if (sorted && hasStrings) {
    std::wstring key = Fold(item.text);
    // Linear scan on folded texts, where <= places the new item after equal ones: folded "a", "b",
    // "c" plus "b" gives index 2.
    at = 0;
    while (at < items_.size() && Fold(items_[at].text) <= key) ++at;
  }
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
  // The selection follows its item: current 2 with an insert at 1 becomes 3.
  if (current >= static_cast<int>(at)) ++current;
  return static_cast<int>(at);
}

int ListModel::Insert(LPARAM index, LPARAM value) {
  // -1 becomes the count, so the item is appended; sorting is not applied here.
  if (index == -1) index = Count();
  if (index < 0 || index > Count()) return -1;
  Item item;
  if (hasStrings)
    item.text = value ? reinterpret_cast<const wchar_t*>(value) : L"";
  else
    item.data = value;
  items_.insert(items_.begin() + index, std::move(item));
  if (current >= index) ++current;
  return static_cast<int>(index);
}

int ListModel::Delete(LPARAM index) {
  if (!Valid(index)) return -1;
  items_.erase(items_.begin() + index);
  if (current == index)
    current = -1;
  else if (current > index)
    --current;
  return Count();
}

void ListModel::Clear() {
  items_.clear();
  current = -1;
}

int ListModel::Find(LPARAM start, LPARAM value, bool exact) const {
  int n = Count();
  if (n == 0) return -1;
  // With n 3 and start 1 the visit order is 2, 0, 1; start n-1 gives first n, which the modulo
  // wraps to 0.
  int first = (start < -1 || start >= n) ? 0 : static_cast<int>(start) + 1;
  std::wstring key = hasStrings ? Fold(value ? reinterpret_cast<const wchar_t*>(value) : L"") : L"";
  for (int k = 0; k < n; ++k) {
    int i = (first + k) % n;
    const Item& it = At(i);
    if (!hasStrings) {
      if (it.data == value) return i;
      continue;
    }
    std::wstring t = Fold(it.text);
    // A key longer than the text never matches as a prefix, and an empty key matches the first
    // item visited.
    if (exact ? t == key : t.compare(0, key.size(), key) == 0) return i;
  }
  return -1;
}

// For lists with strings the buffer must hold the text plus its terminator; -1 is returned before
// touching it for a bad index or null buffer.
LRESULT CopyItemText(const ListModel& list, LPARAM index, LPARAM buffer) {
  if (!list.Valid(index)) return -1;
  const auto& item = list.At(static_cast<int>(index));
  if (!buffer) return -1;
  if (!list.hasStrings) {
    std::memcpy(reinterpret_cast<void*>(buffer), &item.data, sizeof item.data);
    // For example, an 8-byte LPARAM with 2-byte wchar_t answers 4.
    return static_cast<LRESULT>(sizeof item.data / sizeof(wchar_t));
  }
  auto* out = reinterpret_cast<wchar_t*>(buffer);
  std::wmemcpy(out, item.text.data(), item.text.size());
  out[item.text.size()] = L'\0';
  return static_cast<LRESULT>(item.text.size());
}

LRESULT ItemTextLength(const ListModel& list, LPARAM index) {
  if (!list.Valid(index)) return -1;
  if (!list.hasStrings) return static_cast<LRESULT>(sizeof(LPARAM) / sizeof(wchar_t));
  return static_cast<LRESULT>(list.At(static_cast<int>(index)).text.size());
}

}  // namespace win::detail
