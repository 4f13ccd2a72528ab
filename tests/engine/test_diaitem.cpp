/*
 * Checks how CDiaItem is filled from a JSON value and from a table row, how it copies and resets,
 * and how CPdvDia numbers and sorts its items. Each JsonCase goes as text through Parse into the
 * CDiaItem constructor, and the four fields it may set are compared. The two fields JSON never
 * sets, index and flag, are expected to stay 0. A table row fills only title, flag and subdata,
 * leaving the other fields to the caller. CPdvDia replaces each added item's index with its place
 * in the list and sorts by that index.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <string>

#include "case_names.h"
#include "engine/diaitem.h"
#include "settings/jsonread.h"

namespace {

// A parse failure only marks the test failed: the default null value is still returned, and the
// offending text is streamed with the failure.
Json::Value Parse(const std::string& text) {
  Json::Value v;
  EXPECT_TRUE(ParseJson(text, v)) << text;
  return v;
}

// One case: a name for the test, the JSON text, and the value each of the four JSON-fed fields
// must hold afterwards.
struct JsonCase {
  const char* name;
  const char* json;
  std::wstring title;
  double subdata;
  int daxidx;
  std::wstring draw;
};
// googletest calls this to show a failing parameter, so it prints the case name instead of the
// struct's bytes.
void PrintTo(const JsonCase& c, std::ostream* os) { *os << c.name; }

class DiaItemFromJson : public ::testing::TestWithParam<JsonCase> {};

TEST_P(DiaItemFromJson, TakesEachKeyThatIsThereAndConvertible) {
  const JsonCase& c = GetParam();
  CDiaItem item(Parse(c.json));
  EXPECT_EQ(item.title, c.title);
  EXPECT_EQ(item.subdata, c.subdata);
  EXPECT_EQ(item.daxidx, c.daxidx);
  EXPECT_EQ(item.draw, c.draw);
  // No JSON key reaches index or flag, so both keep the zero a new item starts with.
  EXPECT_EQ(item.index, 0);
  EXPECT_EQ(item.flag, 0);
}

// Wrong kinds leave a field at its default, while convertible ones go through: daxidx 4.9 becomes
// 4, true counts as 1, and 5000000000 does not fit an int, so it stays 0. A root that is an array
// or null sets nothing.
INSTANTIATE_TEST_SUITE_P(
    Objects, DiaItemFromJson,
    ::testing::Values(
        JsonCase{"every_key", R"({"title":"HC-16","subdata":2.5,"daxidx":3,"draw":"F"})", L"HC-16", 2.5, 3, L"F"},
        JsonCase{"title_and_draw", R"({"title":"A","draw":"x"})", L"A", 0, 0, L"x"},
        JsonCase{"empty_object", "{}", L"", 0, 0, L""},
        // UTF-8 in the file is not code page 949.
        JsonCase{"title_not_in_the_code_page", R"({"title":"\uD5EC"})", L"", 0, 0, L""},
        JsonCase{"every_key_of_the_wrong_kind", R"({"daxidx":-2,"subdata":"big","title":[7],"draw":{}})", L"", 0, 0, L""},
        // Converted as the JSON library converts them.
        JsonCase{"texts_from_numbers_and_booleans", R"({"title":7,"draw":true})", L"7", 0, 0, L"true"},
        JsonCase{"nulls", R"({"title":null,"subdata":null,"daxidx":null,"draw":null})", L"", 0, 0, L""},
        JsonCase{"fractional_index", R"({"daxidx":4.9})", L"", 0, 4, L""},
        JsonCase{"true_as_numbers", R"({"daxidx":true,"subdata":true})", L"", 1, 1, L""},
        JsonCase{"index_past_int", R"({"daxidx":5000000000})", L"", 0, 0, L""},
        JsonCase{"array", "[1,2]", L"", 0, 0, L""},
        JsonCase{"null", "null", L"", 0, 0, L""}),
    qwtest::CaseName());

// The label loses its leading spaces and trailing space and tab. A column from 0 to 2 picks from
// {20, 25, 3} and sets flag 1, so column 2 gives subdata 3; columns -1, 3 and -5 give flag 0 and
// subdata 0.
TEST(DiaItem, FromTableRowTrimsTheLabelAndTakesTheColumn) {
  CPdvDax::_DAX_FILE::_dax_row row;
  row.label = L"  HC-20 \t";
  row.values = {20, 25, 3};

  struct Case {
    int column;
    int flag;
    double subdata;
  };
  // A column outside the row's values counts as no column.
  for (Case c : {Case{-1, 0, 0}, Case{0, 1, 20}, Case{2, 1, 3}, Case{3, 0, 0}, Case{-5, 0, 0}}) {
    CDiaItem item;
    item.daxidx = 7;
    item.draw = L"d";
    item.index = 4;
    item.SetFromDaxRow(row, c.column);
    EXPECT_EQ(item.title, L"HC-20") << c.column;
    EXPECT_EQ(item.flag, c.flag) << c.column;
    EXPECT_EQ(item.subdata, c.subdata) << c.column;
    EXPECT_EQ(item.daxidx, 7);  // left to the caller
    EXPECT_EQ(item.draw, L"d");
    EXPECT_EQ(item.index, 4);
  }
}

TEST(DiaItem, CopyAndResetCoverAllSixFields) {
  CDiaItem a;
  a.title = L"t";
  a.subdata = 1.5;
  a.daxidx = 2;
  a.draw = L"d";
  a.index = 3;
  a.flag = 1;
  CDiaItem b;
  b = a;
  EXPECT_EQ(b.title, L"t");
  EXPECT_EQ(b.subdata, 1.5);
  EXPECT_EQ(b.daxidx, 2);
  EXPECT_EQ(b.draw, L"d");
  EXPECT_EQ(b.index, 3);
  EXPECT_EQ(b.flag, 1);
  b.Reset();
  EXPECT_TRUE(b.title.empty() && b.draw.empty());
  EXPECT_EQ(b.subdata + b.daxidx + b.index + b.flag, 0);
}

// Each added item gets the next index from 0, whatever index it carried. Swapping the first and
// last items and then sorting puts "a" and "c" back at the ends.
TEST(PdvDia, ItemsAreNumberedInOrderAndSortByIndex) {
  CPdvDia list;
  for (const wchar_t* t : {L"a", L"b", L"c"}) {
    CDiaItem item;
    item.title = t;
    item.index = 99;  // replaced by the list
    list.AddItem(item);
  }
  ASSERT_EQ(list.GetSize(), 3);
  std::swap(list[0], list[2]);
  list.SortByIndex();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list[i].index, i);
  EXPECT_EQ(list[0].title, L"a");
  EXPECT_EQ(list[2].title, L"c");
  // Reading past the last item throws the scripting layer's index error instead of returning an
  // item.
  EXPECT_THROW(list[3], lua_ex::index_error);

  CDiaItem lo, hi;
  lo.index = 1;
  hi.index = 2;
  // CompareIndex answers -1, 0 or 1 by index order, in the manner of a qsort comparator.
  EXPECT_EQ(CPdvDia::CompareIndex(lo, hi), -1);
  EXPECT_EQ(CPdvDia::CompareIndex(hi, lo), 1);
  EXPECT_EQ(CPdvDia::CompareIndex(lo, lo), 0);
}

}  // namespace
