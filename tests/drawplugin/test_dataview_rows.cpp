// The data view's columns and lines from a size list, a table and the
// DATAVIEW section, including sections that do not fit the table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawplugin/dataview_rows.h"
#include "engine/dax_index_error.h"
#include "engine/specjson.h"
#include "settings/jsonread.h"

namespace {

CPdvDax::_DAX_FILE Table() {
  CPdvDax::_DAX_FILE t;
  for (int r = 0; r < 3; ++r) {
    CPdvDax::_DAX_FILE::_dax_row row;
    row.label = L"HC-" + std::to_wstring(16 + r);
    row.values.assign({12.0 + r, 23.5, 0.000125, 4.0});
    t.rowData.push_back(row);
  }
  return t;
}

DataViewConfig Config(std::vector<std::wstring> col, std::vector<unsigned> dax) {
  DataViewConfig c;
  c.col.assign(col.begin(), col.end());
  c.dax.assign(dax.begin(), dax.end());
  return c;
}

TEST(DataViewRows, ColumnsAndCells) {
  const CPdvDax::_DAX_FILE table = Table();
  CDiaItem item;
  item.daxidx = 2;
  const struct {
    const char* name;
    DataViewConfig config;
    std::vector<std::wstring> cells;
  } cases[] = {
      {"ThreeCaptionsThreeIndexes", Config({L"D", L"L", L"m"}, {0, 1, 2}),
       {L"5", L"HC-18", L"14", L"23.5", L"0.000125"}},
      {"FewerIndexesLeaveColumnsEmpty", Config({L"D", L"L", L"m"}, {3}), {L"5", L"HC-18", L"4", L"", L""}},
      {"FewerCaptionsHideValues", Config({L"D"}, {0, 1, 2}), {L"5", L"HC-18", L"14"}},
      {"IndexOutsideTheRowIsEmpty", Config({L"D", L"X"}, {0, 4}), {L"5", L"HC-18", L"14", L""}},
      {"NoSection", Config({}, {}), {L"5", L"HC-18"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DataViewLine(4, item, table, c.config), c.cells);
    const std::vector<DataViewColumn> columns = DataViewColumns(c.config);
    ASSERT_EQ(columns.size(), c.cells.size());
    EXPECT_EQ(columns[0].caption, L"NO");
    EXPECT_TRUE(columns[0].rightAligned);
    EXPECT_EQ(columns[0].width, 40);
    EXPECT_EQ(columns[1].caption, L"TYPE");
    EXPECT_FALSE(columns[1].rightAligned);
    EXPECT_EQ(columns[1].width, 80);
    for (std::size_t j = 2; j < columns.size(); ++j) {
      EXPECT_EQ(columns[j].caption, c.config.col[static_cast<int>(j) - 2]);
      EXPECT_TRUE(columns[j].rightAligned);
      EXPECT_EQ(columns[j].width, 50);
    }
  }
  // A size item naming a row the table lacks is an index error.
  item.daxidx = 3;
  EXPECT_THROW(DataViewLine(0, item, table, Config({}, {})), DaxIndexError);
}

// Each element of the DATAVIEW "dax" list keeps its column, under its own
// caption: an element the JSON library converts names that row value (null
// is 0, a fraction is cut off), one it cannot convert leaves its column
// empty, and the columns after it still show their own values.
TEST(DataViewRows, EveryDaxElementKeepsItsColumn) {
  const CPdvDax::_DAX_FILE table = Table();  // row 2: 14, 23.5, 0.000125, 4
  CDiaItem item;
  item.daxidx = 2;
  const struct {
    const char* name;
    const char* dax;
    std::vector<std::wstring> values;  // the cells under the captions A, B, ...
  } cases[] = {
      {"valid indexes", "[3, 0]", {L"4", L"14"}},
      {"a text", R"(["1", 3])", {L"", L"4"}},
      {"null is index 0", "[null, 1]", {L"14", L"23.5"}},
      {"a negative number", "[-1, 1]", {L"", L"23.5"}},
      {"a fraction is cut off", "[2.9, 1]", {L"0.000125", L"23.5"}},
      {"beyond 32 bits", "[5e9, 4294967296, 3]", {L"", L"", L"4"}},
      {"beyond the row", "[4294967295, 4, 0]", {L"", L"", L"14"}},
      {"an array and an object", R"([[1], {"a": 1}, 3])", {L"", L"", L"4"}},
      {"a boolean", "[true, false]", {L"23.5", L"14"}},
      {"nothing usable", R"(["x", -2])", {L"", L""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string captions;
    for (std::size_t k = 0; k < c.values.size(); ++k) captions += (k ? ", \"" : "\"") + std::string(1, 'A' + k) + "\"";
    Json::Value dataView;
    ASSERT_TRUE(ParseJson(std::string(R"({"slide": "dv", "dax": )") + c.dax + R"(, "col": [)" + captions + "]}",
                          dataView));
    DataViewConfig config;
    ReadDataView(dataView, config);
    ASSERT_EQ(config.dax.GetSize(), static_cast<int>(c.values.size()));
    std::vector<std::wstring> expected = {L"5", L"HC-18"};
    expected.insert(expected.end(), c.values.begin(), c.values.end());
    EXPECT_EQ(DataViewLine(4, item, table, config), expected);
    const std::vector<DataViewColumn> columns = DataViewColumns(config);
    ASSERT_EQ(columns.size(), expected.size());
    for (std::size_t k = 0; k < c.values.size(); ++k)
      EXPECT_EQ(columns[k + 2].caption, std::wstring(1, static_cast<wchar_t>(L'A' + k)));
  }
}

}  // namespace
