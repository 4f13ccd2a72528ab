// The item list that list boxes and combo boxes share: texts or item data
// (lists without strings), sorted or in insertion order, a single current
// selection or per-item selection flags, and the searches of both.
#pragma once
#include <string>
#include <vector>

#include "win/types.h"

namespace win::detail {

class ListModel {
 public:
  struct Item {
    std::wstring text;
    LPARAM data = 0;
    bool selected = false;
  };

  bool hasStrings = true;
  bool sorted = false;

  int Count() const { return static_cast<int>(items_.size()); }
  bool Valid(LPARAM i) const { return i >= 0 && i < Count(); }
  const Item& At(int i) const { return items_[static_cast<std::size_t>(i)]; }
  Item& At(int i) { return items_[static_cast<std::size_t>(i)]; }

  // LB_ADDSTRING / CB_ADDSTRING: sorted lists insert in order (after equal
  // texts), others append. `value` is the text, or the item data for a
  // list without strings. Answers the index.
  int Add(LPARAM value);
  // LB_INSERTSTRING: at `index` (-1: the end); -1 when index is past the end.
  int Insert(LPARAM index, LPARAM value);
  // Answers the count left, or -1 for an index out of range. The current
  // selection follows its item (none when it was the deleted one).
  int Delete(LPARAM index);
  void Clear();

  // Prefix (exact: whole text) search without regard to case, starting
  // after `start` (-1: from the top) and wrapping around; -1 when none.
  // A list without strings compares item data.
  int Find(LPARAM start, LPARAM value, bool exact) const;



  int current = -1;  // single selection; -1: none

 private:
  static std::wstring Fold(std::wstring_view s);
  std::vector<Item> items_;
};

// Copies an item's text the way LB_GETTEXT / CB_GETLBTEXT do: the text for
// lists with strings (answers its length), the item data for those without
// (answers the size of the data in characters).
LRESULT CopyItemText(const ListModel& list, LPARAM index, LPARAM buffer);
LRESULT ItemTextLength(const ListModel& list, LPARAM index);

}  // namespace win::detail
