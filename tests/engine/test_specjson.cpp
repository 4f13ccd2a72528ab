/*
 * Tests how ReadSpec fills a SpecConfig, the process-wide view-state list and MirrorEnabled from
 * the section of a JSON spec file named by spec.name, and how ReadDrawType handles a DRAWTYPE
 * object on its own. The fixture makes the install folder and names the section and path; Write
 * places the file text there, and Boxes returns the texts of any message boxes shown. View states
 * and MirrorEnabled outlive a test, so TearDown puts them back to 0 and 1. The cases cover a full
 * section, missing objects, unreadable files, values of the wrong JSON type with their
 * conversions, and a parameterised DRAWTYPE table.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <functional>
#include <string>
#include <vector>

#include "case_names.h"
#include "engine/drawsettings.h"
#include "engine/specjson.h"
#include "engine/viewstate.h"
#include "settings/jsonread.h"
#include "test_dax_support.h"
#include "win/codepage.h"
#include "win/usertext.h"

namespace {

class SpecJsonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Write needs the qixwyn folder under the install root to exist. create_directories does
    // nothing if it is already there.
    std::filesystem::create_directories(root.Install() / "qixwyn");
    // Only the top-level object with this name is read. The QIXWYNJ object in the first test has
    // no effect on daxName.
    spec.name = "QIXWYNH";
    // This path is quoted verbatim, mixed slashes included, in the parse-error messages checked
    // below.
    spec.specPath = L"C:\\Pardovane\\2010\\qixwyn//qixwyn.json";
  }
  void TearDown() override {
    ViewStateCount = 0;
    MirrorEnabled = 1;
  }
  void Write(const std::string& text) {
    daxtest::MachineRoot::Write(root.Install() / "qixwyn/qixwyn.json", text);
  }
  // Only the texts are kept, so a test can compare all the boxes shown with one vector.
  std::vector<std::wstring> Boxes() const {
    std::vector<std::wstring> out;
    for (const auto& b : win::MessageBoxes()) out.push_back(b.text);
    return out;
  }

  daxtest::MachineRoot root;
  SpecConfig spec;
  // This is the output parameter ReadSpec writes the draw-type count to.
  int drawTypeCount = 0;
};

TEST_F(SpecJsonTest, FullSectionFillsEveryMember) {
  // The leading // line shows that the reader accepts comments in the file.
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
  // The return value is not checked here. The expectations are on the members and the globals
  // ReadSpec sets.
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
  // The count equals the two entries of "list", and "mirror": 0 clears MirrorEnabled.
  EXPECT_EQ(drawTypeCount, 2);
  EXPECT_EQ(GetViewStateCount(), 7);
  EXPECT_EQ(MirrorEnabled, 0);
  EXPECT_EQ(spec.dataView.slide, L"dv");
  EXPECT_EQ(spec.dataView.dax, (std::vector<unsigned>{0, 3}));
  EXPECT_EQ(spec.dataView.col, (std::vector<std::wstring>{L"D", L"L"}));
}

TEST_F(SpecJsonTest, SectionWithoutOptionalObjectsKeepsDefaultsAndThePreviousViewStates) {
  // Seeds the view-state list before reading, so the expectations below show what remains after a
  // section with no DRAWTYPE object.
  ResetViewStates(4, 0, 0.0);
  drawTypeCount = 0;
  Write(R"({"QIXWYNH": {"DAX": "T", "SCRIPT": {"func": "f"}, "DIALOG": {"layout": "l"}}})");
  ReadSpec(spec, drawTypeCount);
  EXPECT_EQ(spec.daxName, "T");
  // SCRIPT without "file" still yields its "func": each member is read on its own, and an absent
  // one stays empty.
  EXPECT_EQ(spec.scriptFile, "");
  EXPECT_EQ(spec.scriptFunc, "f");
  EXPECT_EQ(spec.dialogWidth, 0);
  // When DEFAULT_DIA is absent, subdataIndex is -1. A null subdata_idx gives 0 instead, as a later
  // case shows.
  EXPECT_EQ(spec.subdataIndex, -1);
  EXPECT_TRUE(spec.dataView.slide.empty());
  EXPECT_TRUE(spec.dataView.dax.empty());
  EXPECT_EQ(drawTypeCount, 0);
  ASSERT_EQ(GetViewStateCount(), 1);
  EXPECT_EQ(std::wstring(GetViewStateName(0, 1)), L"R Side");
  EXPECT_EQ(MirrorEnabled, 1);
}

TEST_F(SpecJsonTest, DefaultDiaWithTitleButNoRowDrawsRowZero) {
  // A title alone selects row 0 and list index 0 and leaves subdataIndex at -1.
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
  // An empty file gets the same message as a missing one. Truncated JSON and text that is not JSON
  // get the parse message instead. The texts are compared verbatim.
  const Case cases[] = {
      {nullptr, L"spec file open filed!!"},
      {"", L"spec file open filed!!"},
      {"{\"QIXWYNH\": {\"DAX\": ", L"Failed to parse configuration\n"},
      {"not json", L"Failed to parse configuration\n"},
  };
  for (const Case& c : cases) {
    // Each case starts with no file, so a case with a null text tests the missing file.
    std::filesystem::remove(root.Install() / "qixwyn/qixwyn.json");
    if (c.text) Write(c.text);
    // Clearing the boxes makes each case see only the messages it caused itself.
    win::MessageBoxesClear();
    // "kept" survives only if a failed read leaves the config untouched.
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
    // Cleared on each pass so the text compared is only this pass's output. The library's own
    // phrase stays in English in both languages.
    win::CommandLineClear();
    EXPECT_FALSE(ReadSpec(spec, drawTypeCount));
    EXPECT_EQ(win::CommandLineText(),
              english ? L"\nThe specification file is not valid JSON: C:\\Pardovane\\2010\\qixwyn//qixwyn.json "
                        L"(line 2, column 8: Missing ':' after object member name)"
                      : L"\n사양 파일이 올바른 JSON이 아닙니다: C:\\Pardovane\\2010\\qixwyn//qixwyn.json "
                        L"(2행 8열: Missing ':' after object member name)");
  }
  // Leaves English off after the loop, so later tests do not inherit the last pass's setting.
  win::SetUserTextEnglish(false);
}

// What the JSON library cannot convert (a text where a number is read, an
// array or object anywhere, a number out of range) counts as absent; an
// element of the data view's "dax" list keeps its place.
TEST_F(SpecJsonTest, ValuesTheJsonLibraryCannotConvertCountAsAbsent) {
  // Traced for "dax": 1 stays 1. -2 does not fit an unsigned value, and "3" is text, so both
  // become kNoValue. 4.5 is cut to 4, and 5e9 exceeds the unsigned range. In "col", [1] becomes an
  // empty caption and "ok" stays.
  Write(R"({"QIXWYNH": {
      "DAX": [12], "SLIDE": "flat", "CODE": ["x"], "SCRIPT": {"func": {"a": 1}},
      "DIALOG": {"width": "wide", "height": 1e300, "layout": {}},
      "DEFAULT_DIA": {"listidx": "3", "title": [5], "subdata_idx": [], "l": "x", "r": {}, "daxidx": -1},
      "DRAWTYPE": {"default": "front", "list": [5, [1], "x", [2, 1, 9]], "mirror": "no"},
      "DATAVIEW": {"slide": {}, "dax": [1, -2, "3", 4.5, 5e9], "col": [[1], "ok"]}}})");
  // Starting from 1 shows that "mirror": "no" was ignored, not read as 0.
  MirrorEnabled = 1;
  ReadSpec(spec, drawTypeCount);
  EXPECT_TRUE(win::MessageBoxes().empty());
  EXPECT_EQ(spec.daxName, "");
  EXPECT_EQ(spec.partCode, "");
  EXPECT_EQ(spec.scriptFunc, "");
  EXPECT_EQ(spec.dialogLayout, "");
  EXPECT_EQ(spec.dialogWidth, 0);
  EXPECT_EQ(spec.dialogHeight, 0);
  EXPECT_EQ(spec.defaultListIndex, 0);
  EXPECT_EQ(spec.defaultCode, L"");
  EXPECT_EQ(spec.currentItem.title, L"");
  EXPECT_EQ(spec.subdataIndex, -1);
  EXPECT_EQ(spec.defaultL, 0.0);
  EXPECT_EQ(spec.defaultR, 0.0);
  EXPECT_EQ(spec.currentItem.daxidx, 0);
  // default [0, 0]; list entries read element by element, missing ones as 0
  EXPECT_EQ(drawTypeCount, 4);
  EXPECT_EQ(GetViewStateCount(), 1 + 1 + 1 + 1 + 3);
  EXPECT_EQ(MirrorEnabled, 1);
  EXPECT_EQ(spec.dataView.slide, L"");
  // Each "dax" element keeps its column: what cannot be converted names no
  // row value (an empty column), a fraction is cut off.
  const unsigned none = DataViewConfig::kNoValue;
  EXPECT_EQ(spec.dataView.dax, (std::vector<unsigned>{1, none, none, 4, none}));
  EXPECT_EQ(spec.dataView.col, (std::vector<std::wstring>{L"", L"ok"}));
}

// Values of another kind convert as the JSON library converts them: where a
// number is read null is 0, where a text is read a boolean or a number is
// its text as the library writes it.
TEST_F(SpecJsonTest, ValuesConvertAsTheJsonLibraryConvertsThem) {
  struct Case {
    const char* name;
    const char* section;
    std::function<std::string(const SpecConfig&)> read;
    std::string want;
  };
  auto utf8 = [](const std::wstring& w) { return win::WideToUtf8(w); };
  auto list = [](const auto& values, auto show) {
    std::string out;
    for (const auto& v : values) out += (out.empty() ? "" : ",") + show(v);
    return out;
  };
  // Traced values: a null subdata_idx gives 0, unlike an absent one, which gives -1. subdata is a
  // double that std::to_string prints as 0.000000. Fractions are truncated toward zero, so -2.5
  // gives -2. As text, 0.1 is written with 17 significant digits, and 3.0 and 1e3 keep a ".0".
  const Case cases[] = {
      // numbers
      {"null mirror forbids mirroring", R"("DRAWTYPE": {"mirror": null})",
       [](const SpecConfig&) { return std::to_string(MirrorEnabled); }, "0"},
      {"null subdata_idx is column 0", R"("DEFAULT_DIA": {"subdata_idx": null})",
       [](const SpecConfig& s) { return std::to_string(s.subdataIndex); }, "0"},
      {"null dax elements keep their place", R"("DATAVIEW": {"dax": [null, 3, null]})",
       [&](const SpecConfig& s) { return list(s.dataView.dax, [](unsigned v) { return std::to_string(v); }); },
       "0,3,0"},
      {"null daxidx is row 0", R"("DEFAULT_DIA": {"daxidx": null, "subdata": null})",
       [](const SpecConfig& s) { return std::to_string(s.currentItem.daxidx) + "/" + std::to_string(s.currentItem.subdata); },
       "0/0.000000"},
      {"null view state", R"("DRAWTYPE": {"default": [null, null], "list": [[null, null]]})",
       [](const SpecConfig&) { return std::to_string(GetViewStateCount()); }, "2"},
      {"fractions cut off", R"("DIALOG": {"width": 640.9, "height": -2.5}, "DEFAULT_DIA": {"listidx": 2.99})",
       [](const SpecConfig& s) {
         return std::to_string(s.dialogWidth) + " " + std::to_string(s.dialogHeight) + " " +
                std::to_string(s.defaultListIndex);
       },
       "640 -2 2"},
      // texts
      {"number DAX", R"("DAX": 12)", [](const SpecConfig& s) { return s.daxName; }, "12"},
      {"boolean CODE and DIASPEC", R"("CODE": true, "DIASPEC": false)",
       [](const SpecConfig& s) { return s.partCode + " " + s.diaSpec; }, "true false"},
      {"negative and large whole numbers", R"("SCRIPT": {"func": -2, "model_func": 4294967296})",
       [](const SpecConfig& s) { return s.scriptFunc + " " + s.modelFunc; }, "-2 4294967296"},
      {"fractions as the library writes them", R"("SLIDE": {"file": 2.5, "func": 0.1}, "DIALOG": {"layout": 3.0})",
       [](const SpecConfig& s) { return s.slideFile + " " + s.slideFunc + " " + s.dialogLayout; },
       "2.5 0.10000000000000001 3.0"},
      {"null text is empty", R"("DAX": null, "SCRIPT": {"file": null})",
       [](const SpecConfig& s) { return "[" + s.daxName + s.scriptFile + "]"; }, "[]"},
      {"title and draw of the first size", R"("DEFAULT_DIA": {"title": 25, "draw": true})",
       [&](const SpecConfig& s) {
         return utf8(s.defaultCode) + " " + utf8(s.currentItem.title) + " " + utf8(s.currentItem.draw);
       },
       "25 25 true"},
      {"data view slide and captions", R"("DATAVIEW": {"slide": 1, "col": [1, null, false, 1e3]})",
       [&](const SpecConfig& s) { return utf8(s.dataView.slide) + " " + list(s.dataView.col, utf8); },
       "1 1,,false,1000.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case resets the globals and rebuilds spec, so no value left by an earlier case can
    // satisfy a later one. The name and path are set again because SpecConfig{} clears them.
    ViewStateCount = 0;
    MirrorEnabled = 1;
    spec = SpecConfig{};
    spec.name = "QIXWYNH";
    spec.specPath = L"C:\\Pardovane\\2010\\qixwyn//qixwyn.json";
    // Wraps the case's members in the QIXWYNH object that spec.name selects.
    Write(std::string(R"({"QIXWYNH": {)") + c.section + "}}");
    // A case whose file fails to read stops the loop, since its expectation would mean nothing.
    ASSERT_TRUE(ReadSpec(spec, drawTypeCount));
    EXPECT_EQ(c.read(spec), c.want);
  }
}

// Where a number is read, a boolean is 1 or 0.
TEST_F(SpecJsonTest, BooleansReadAsOneOrZeroWhereANumberIsRead) {
  // true reads as 1 and false as 0. So "mirror": false clears MirrorEnabled, and "subdata_idx":
  // false gives 0, not the -1 of an absent member.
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
// gtest uses this overload to print a parameter by its name in failure output, not as raw bytes.
void PrintTo(const DrawTypeCase& c, std::ostream* os) { *os << c.name; }

class DrawTypes : public ::testing::TestWithParam<DrawTypeCase> {
 protected:
  // ReadDrawType changes the global view states and the mirror flag, so each instance puts them
  // back.
  void TearDown() override {
    ViewStateCount = 0;
    MirrorEnabled = 1;
  }
};

// Produces "default": [0, 0] followed by twenty [1, 0] entries. The expected result is a count of
// 20 and 13 view-state entries.
std::string TwentyPairs() {
  std::string s = R"({"default": [0, 0], "list": [)";
  for (int i = 0; i < 20; ++i) s += std::string(i ? "," : "") + "[1, 0]";
  return s + "]}";
}

TEST_P(DrawTypes, SetViewStatesCountAndMirror) {
  Json::Value v;
  // The parameter's JSON must parse, or the case cannot test ReadDrawType at all.
  ASSERT_TRUE(ParseJson(GetParam().json, v));
  ResetViewStates(5, 1, 0.0);
  // Starting at -1 shows that every case writes the count. An object with no list still gives 1,
  // while an empty list gives 0.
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
