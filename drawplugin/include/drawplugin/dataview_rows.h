// What the data view shows: its columns and, for each size of the size
// list, its line of cells.
#pragma once
#include <string>
#include <vector>

#include "engine/dax.h"
#include "engine/diaitem.h"
#include "engine/specjson.h"

struct DataViewColumn {
  std::wstring caption;
  bool rightAligned;
  int width;  // pixels
};

// "NO" (right, 40), "TYPE" (left, 80), then one right-aligned column of 50
// pixels per DATAVIEW caption.
std::vector<DataViewColumn> DataViewColumns(const DataViewConfig& config);

// The cells of line `k` (from 0) for size item `item`: "%d" of k + 1, the
// label of the table row the item names (an index error when the table has
// no such row), then per value column j "%g" of the row's value dax[j]; a
// column without an index, or whose index is outside the row, is empty.
// One cell per column of DataViewColumns.
std::vector<std::wstring> DataViewLine(int k, const CDiaItem& item, const CPdvDax::_DAX_FILE& table,
                                       const DataViewConfig& config);
