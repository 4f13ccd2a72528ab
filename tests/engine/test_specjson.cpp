#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <vector>

#include "case_names.h"
#include "engine/drawsettings.h"
#include "engine/specjson.h"
#include "engine/viewstate.h"
#include "settings/jsonread.h"
#include "test_dax_support.h"
#include "win/usertext.h"

namespace {

class SpecJsonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(root.Install() / "qixwyn");
    spec.name = "QIXWYNH";
    spec.specPath = L"C:\\Pardovane\\2010\\qixwyn//qixwyn.json";
  }
  void TearDown() override {
    ViewStateCount = 0;
    MirrorEnabled = 1;
  }
  void Write(const std::string& text) {
    daxtest::MachineRoot::Write(root.Install() / "qixwyn/qixwyn.json", text);
  }
  std::vector<std::wstring> Boxes() const {
    std::vector<std::wstring> out;
    for (const auto& b : win::MessageBoxes()) out.push_back(b.text);
    return out;
  }

  daxtest::MachineRoot root;
  SpecConfig spec;
  int drawTypeCount = 0;
};

TEST_F(SpecJsonTest, FullSectionFillsEveryMember) {
  Write(R"({
    // comments are allowed
    "QIXWYNJ": {"DAX": "other"},
    "QIXWYNH": {
      "DAX": "qixwyn\\HELICAL",
      "SLIDE": {"file": "SLD\\QW.SLB", "func": "slide"},
      "CODE": "HC", "DIASPEC": "spec text",
      "SCRIPT": {"file": "qixwyn\\qw.lua", "func": "draw", "model_func": "model"},
      "DIALOG": {"layout": "qixwyn\\dlg.txt", "width": 640, "height": 480, "config": "qixwyn\\style.json"},
      "DEFAULT_DIA": {"listidx": 2, "title": "HC-20", "subdata_idx": 1, "l": 6.0, "r": 8.5,
                      "subdata": 3, "daxidx": 4, "draw": "x"},
      "DRAWTYPE": {"default": [0, 1], "list": [[1, 0], [2, 3]], "mirror": 0},
      "DATAVIEW": {"slide": "dv", "dax": [0, 3], "col": ["D", "L"]}
    }})");
  ReadSpec(spec, drawTypeCount);
  EXPECT_TRUE(win::MessageBoxes().empty());
  EXPECT_EQ(spec.daxName, "qixwyn\\HELICAL");
  EXPECT_EQ(spec.slideFile, "SLD\\QW.SLB");
  EXPECT_EQ(spec.slideFunc, "slide");
  EXPECT_EQ(spec.partCode, "HC");
  EXPECT_EQ(spec.diaSpec, "spec text");
  EXPECT_EQ(spec.scriptFile, "qixwyn\\qw.lua");
  EXPECT_EQ(spec.scriptFunc, "draw");
  EXPECT_EQ(spec.modelFunc, "model");
  EXPECT_EQ(spec.dialogLayout, "qixwyn\\dlg.txt");
  EXPECT_EQ(spec.dialogWidth, 640);
  EXPECT_EQ(spec.dialogHeight, 480);
  EXPECT_EQ(spec.dialogConfig, "qixwyn\\style.json");
  EXPECT_EQ(spec.defaultListIndex, 2);
  EXPECT_EQ(spec.defaultCode, L"HC-20");
  EXPECT_EQ(spec.subdataIndex, 1);
  EXPECT_EQ(spec.defaultL, 6.0);
  EXPECT_EQ(spec.defaultR, 8.5);
  EXPECT_EQ(spec.currentItem.title, L"HC-20");
  EXPECT_EQ(spec.currentItem.subdata, 3);
  EXPECT_EQ(spec.currentItem.daxidx, 4);
  EXPECT_EQ(spec.currentItem.draw, L"x");
  EXPECT_EQ(drawTypeCount, 2);
  EXPECT_EQ(GetViewStateCount(), 7);
  EXPECT_EQ(MirrorEnabled, 0);
  EXPECT_EQ(spec.dataView.slide, L"dv");
  EXPECT_EQ(spec.dataView.dax, (std::vector<unsigned>{0, 3}));
  EXPECT_EQ(spec.dataView.col, (std::vector<std::wstring>{L"D", L"L"}));
}

TEST_F(SpecJsonTest, SectionWithoutOptionalObjectsKeepsDefaultsAndThePreviousViewStates) {
  ResetViewStates(4, 0, 0.0);
  drawTypeCount = 0;
  Write(R"({"QIXWYNH": {"DAX": "T", "SCRIPT": {"func": "f"}, "DIALOG": {"layout": "l"}}})");
  ReadSpec(spec, drawTypeCount);
  EXPECT_EQ(spec.daxName, "T");
  EXPECT_EQ(spec.scriptFile, "");
  EXPECT_EQ(spec.scriptFunc, "f");
  EXPECT_EQ(spec.dialogWidth, 0);
  EXPECT_EQ(spec.subdataIndex, -1);
  EXPECT_TRUE(spec.dataView.slide.empty());
  EXPECT_TRUE(spec.dataView.dax.empty());
  EXPECT_EQ(drawTypeCount, 0);
  ASSERT_EQ(GetViewStateCount(), 1);
  EXPECT_EQ(std::wstring(GetViewStateName(0, 1)), L"R Side");
  EXPECT_EQ(MirrorEnabled, 1);
}

TEST_F(SpecJsonTest, DefaultDiaWithTitleButNoRowDrawsRowZero) {
  Write(R"({"QIXWYNH": {"DEFAULT_DIA": {"title": "JC-14"}}})");
  ReadSpec(spec, drawTypeCount);
  EXPECT_EQ(spec.currentItem.daxidx, 0);
  EXPECT_EQ(spec.defaultCode, L"JC-14");
  EXPECT_EQ(spec.defaultListIndex, 0);
  EXPECT_EQ(spec.subdataIndex, -1);
}

TEST_F(SpecJsonTest, UnreadableFilesShowTheirMessageAndChangeNothing) {
  struct Case {
    const char* text;  // nullptr: no file at all
    const wchar_t* message;
  };
  const Case cases[] = {
      {nullptr, L"spec file open filed!!"},
      {"", L"spec file open filed!!"},
      {"{\"QIXWYNH\": {\"DAX\": ", L"Failed to parse configuration\n"},
      {"not json", L"Failed to parse configuration\n"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(root.Install() / "qixwyn/qixwyn.json");
    if (c.text) Write(c.text);
    win::MessageBoxesClear();
    spec.daxName = "kept";
    ReadSpec(spec, drawTypeCount);
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{c.message}) << (c.text ? c.text : "(none)");
    EXPECT_EQ(spec.daxName, "kept");
  }
}

// A file that is no JSON is named with the reader's line and column, in
// the session's language.
TEST_F(SpecJsonTest, AFileThatIsNoJsonIsNamedWithItsLineAndColumn) {
  Write("{\"QIXWYNH\": {\n \"DAX\" 1}}");
  for (int english : {0, 1}) {
    win::SetUserTextEnglish(english != 0);
    win::CommandLineClear();
    EXPECT_FALSE(ReadSpec(spec, drawTypeCount));
    EXPECT_EQ(win::CommandLineText(),
              english ? L"\nThe specification file is not valid JSON: C:\\Pardovane\\2010\\qixwyn//qixwyn.json "
                        L"(line 2, column 8: Missing ':' after object member name)"
                      : L"\n사양 파일이 올바른 JSON이 아닙니다: C:\\Pardovane\\2010\\qixwyn//qixwyn.json "
                        L"(2행 8열: Missing ':' after object member name)");
  }
  win::SetUserTextEnglish(false);
}

TEST_F(SpecJsonTest, ValuesOfTheWrongTypeCountAsAbsent) {
  Write(R"({"QIXWYNH": {
      "DAX": 12, "SLIDE": "flat", "CODE": ["x"], "SCRIPT": {"func": {"a": 1}},
      "DIALOG": {"width": "wide", "height": 1e300, "layout": null},
      "DEFAULT_DIA": {"listidx": "3", "title": 5, "subdata_idx": [], "l": "x", "r": {}, "daxidx": -1},
      "DRAWTYPE": {"default": "front", "list": [5, [1], "x", [2, 1, 9]], "mirror": "no"},
      "DATAVIEW": {"slide": 3, "dax": [1, -2, "3", 4.5], "col": [1, "ok"]}}})");
  MirrorEnabled = 1;
  ReadSpec(spec, drawTypeCount);
  EXPECT_TRUE(win::MessageBoxes().empty());
  EXPECT_EQ(spec.daxName, "");
  EXPECT_EQ(spec.partCode, "");
  EXPECT_EQ(spec.scriptFunc, "");
  EXPECT_EQ(spec.dialogWidth, 0);
  EXPECT_EQ(spec.dialogHeight, 0);
  EXPECT_EQ(spec.defaultListIndex, 0);
  EXPECT_EQ(spec.defaultCode, L"");
  EXPECT_EQ(spec.subdataIndex, -1);
  EXPECT_EQ(spec.defaultL, 0.0);
  EXPECT_EQ(spec.defaultR, 0.0);
  EXPECT_EQ(spec.currentItem.daxidx, 0);
  // default [0, 0]; list entries read element by element, missing ones as 0
  EXPECT_EQ(drawTypeCount, 4);
  EXPECT_EQ(GetViewStateCount(), 1 + 1 + 1 + 1 + 3);
  EXPECT_EQ(MirrorEnabled, 1);
  EXPECT_EQ(spec.dataView.dax, (std::vector<unsigned>{1, 4}));
  EXPECT_EQ(spec.dataView.col, (std::vector<std::wstring>{L"", L"ok"}));
}

// Where a number is read, a boolean is 1 or 0.
TEST_F(SpecJsonTest, BooleansReadAsOneOrZeroWhereANumberIsRead) {
  Write(R"({"QIXWYNH": {
      "DIALOG": {"width": true, "height": false},
      "DEFAULT_DIA": {"listidx": true, "subdata_idx": false, "l": true, "r": false, "daxidx": true, "subdata": true},
      "DRAWTYPE": {"default": [true, false], "mirror": false},
      "DATAVIEW": {"dax": [true, false, 2]}}})");
  MirrorEnabled = 1;
  ReadSpec(spec, drawTypeCount);
  EXPECT_EQ(spec.dialogWidth, 1);
  EXPECT_EQ(spec.dialogHeight, 0);
  EXPECT_EQ(spec.defaultListIndex, 1);
  EXPECT_EQ(spec.subdataIndex, 0);
  EXPECT_EQ(spec.defaultL, 1.0);
  EXPECT_EQ(spec.defaultR, 0.0);
  EXPECT_EQ(spec.currentItem.daxidx, 1);
  EXPECT_EQ(spec.currentItem.subdata, 1.0);
  EXPECT_EQ(MirrorEnabled, 0);
  EXPECT_EQ(spec.dataView.dax, (std::vector<unsigned>{1, 0, 2}));
}

struct DrawTypeCase {
  const char* name;
  std::string json;
  int count;       // draw-type count
  int states;      // view-state entries
  int mirror;      // the mirror flag afterwards (starting from 1)
};
void PrintTo(const DrawTypeCase& c, std::ostream* os) { *os << c.name; }

class DrawTypes : public ::testing::TestWithParam<DrawTypeCase> {
 protected:
  void TearDown() override {
    ViewStateCount = 0;
    MirrorEnabled = 1;
  }
};

std::string TwentyPairs() {
  std::string s = R"({"default": [0, 0], "list": [)";
  for (int i = 0; i < 20; ++i) s += std::string(i ? "," : "") + "[1, 0]";
  return s + "]}";
}

TEST_P(DrawTypes, SetViewStatesCountAndMirror) {
  Json::Value v;
  ASSERT_TRUE(ParseJson(GetParam().json, v));
  ResetViewStates(5, 1, 0.0);
  int count = -1;
  ReadDrawType(v, count);
  EXPECT_EQ(count, GetParam().count);
  EXPECT_EQ(GetViewStateCount(), GetParam().states);
  EXPECT_EQ(MirrorEnabled, GetParam().mirror);
}

INSTANTIATE_TEST_SUITE_P(Objects, DrawTypes,
                         ::testing::Values(DrawTypeCase{"default_only", R"({"default": [1, 2]})", 1, 3, 1},
                                           DrawTypeCase{"empty_object", "{}", 1, 1, 1},
                                           DrawTypeCase{"empty_list", R"({"list": []})", 0, 1, 1},
                                           DrawTypeCase{"default_past_the_list",
                                                        R"({"default": [9, 0], "list": [[1, 0]]})", 1, 1, 1},
                                           DrawTypeCase{"mirror_off", R"({"mirror": 0})", 1, 1, 0},
                                           DrawTypeCase{"twenty_pairs", TwentyPairs(), 20, 13, 1}),
                         qwtest::CaseName());

}  // namespace
