/*
 * Builds the data-view list: DataViewColumns returns two fixed columns followed by one
 * right-aligned column per caption, and DataViewLine returns matching cells for one size item.
 */
#include "drawplugin/dataview_rows.h"

#include "cad/ads.h"

std::vector<DataViewColumn> DataViewColumns(const DataViewConfig& config) {
  std::vector<DataViewColumn> columns = {{L"NO", true, 40}, {L"TYPE", false, 80}};
  for (const std::wstring& caption : config.col) columns.push_back({caption, true, 50});
  return columns;
}

std::vector<std::wstring> DataViewLine(int k, const CDiaItem& item, const CPdvDax::_DAX_FILE& table,
                                       const DataViewConfig& config) {
  const auto& row = table.rowData[item.daxidx];
  std::vector<std::wstring> cells = {cad::Format(L"%d", k + 1), row.label};
  for (int j = 0; j < config.col.GetSize(); ++j) {
    std::wstring cell;
    // A caption with no dax index, or an index past the row's values, gives an empty cell, so
    // every line has 2 + col count cells.
    if (j < config.dax.GetSize()) {
      const unsigned index = config.dax[j];
      if (index < row.values.size()) cell = cad::Format(L"%g", row.values[index]);
    }
    cells.push_back(cell);
  }
  return cells;
}
