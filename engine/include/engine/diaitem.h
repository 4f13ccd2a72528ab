// Size items: the entries of the size list that the specification dialog
// offers, and the list itself.
#pragma once
#include <string>

#include "engine/dax.h"

namespace Json {
class Value;
}

class CDiaItem {
 public:
  CDiaItem();
  // From a JSON object (DEFAULT_DIA): "title", "subdata", "daxidx", "draw",
  // each only when present, converted as the JSON library converts them
  // (null "daxidx" is row 0, a number "title" its text). A value it cannot
  // convert (a negative "daxidx", a text where a number belongs, ...) keeps
  // the field's default.
  explicit CDiaItem(const Json::Value& object);
  CDiaItem(const CDiaItem&) = default;
  CDiaItem& operator=(const CDiaItem&) = default;

  void Reset();
  // title := the row's label trimmed of white space at both ends; when
  // `column` names one of the row's values, flag := 1 and subdata := that
  // value. A column outside the row's values counts as no column, so a
  // specification naming a column the table lacks still lists its sizes.
  void SetFromDaxRow(CPdvDax::_DAX_FILE::_dax_row row, int column);

  std::wstring title;
  double subdata = 0.0;
  int daxidx = 0;
  std::wstring draw;  // copied with the item, read by nothing else
  int index = 0;
  int flag = 0;
};

class CPdvDia : public CheckedArray<CDiaItem> {
 public:
  // Numbers the item with the current count, appends a copy and answers
  // that number.
  int AddItem(const CDiaItem& item);
  void SortByIndex();
  static int CompareIndex(const CDiaItem& a, const CDiaItem& b);
};
