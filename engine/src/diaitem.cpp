/*
 * Items carry a title, draw text, a subdata value and a table row index, filled either from a JSON
 * object or from one table row; CPdvDia keeps them in a list, numbering each by its position as it
 * is added and sorting by that number.
 */
#include "engine/diaitem.h"

#include <json/json.h>

#include <algorithm>
#include <cwctype>

#include "settings/jsonread.h"

CDiaItem::CDiaItem() { Reset(); }

CDiaItem::CDiaItem(const Json::Value& object) {
  Reset();
  JsonTextWide(JsonMember(object, "title"), title);
  JsonNumber(JsonMember(object, "subdata"), subdata);
  unsigned row = 0;
  // A value above the int range is not taken, and daxidx keeps the 0 that Reset gave it.
  if (JsonUnsigned(JsonMember(object, "daxidx"), row) && row <= 0x7FFFFFFFu) daxidx = static_cast<int>(row);
  JsonTextWide(JsonMember(object, "draw"), draw);
}

void CDiaItem::Reset() {
  title.clear();
  draw.clear();
  subdata = 0.0;
  daxidx = 0;
  index = 0;
  flag = 0;
}

void CDiaItem::SetFromDaxRow(CPdvDax::_DAX_FILE::_dax_row row, int column) {
  const std::wstring& label = row.label;
  std::size_t b = 0, e = label.size();
  while (b < e && std::iswspace(label[b])) ++b;
  while (e > b && std::iswspace(label[e - 1])) --e;
  title = label.substr(b, e - b);
  // A column outside the row's values leaves flag and subdata unchanged, so only the title is set.
  if (column >= 0 && column < row.values.GetSize()) {
    flag = 1;
    subdata = row.values[column];
  }
}

int CPdvDia::AddItem(const CDiaItem& item) {
  CDiaItem copy = item;
  // The index is the list size before the push: the first item gets 0, the next 1.
  copy.index = GetSize();
  push_back(copy);
  return copy.index;
}

void CPdvDia::SortByIndex() {
  std::sort(begin(), end(),
            [](const CDiaItem& a, const CDiaItem& b) { return CompareIndex(a, b) < 0; });
}

int CPdvDia::CompareIndex(const CDiaItem& a, const CDiaItem& b) {
  return a.index < b.index ? -1 : a.index == b.index ? 0 : 1;
}
