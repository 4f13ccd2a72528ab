// The specification dialog's decoration: supplier entries and their order,
// the note caption by language, and the text styles with values of every
// JSON type where the format expects one.
#include <gtest/gtest.h>
#include <json/json.h>

#include <string>

#include "drawplugin/decoration.h"
#include "settings/jsonread.h"
#include "win/codepage.h"
#include "win/sinks.h"
#include "win/usertext.h"

namespace {

// Parses the text with ParseJson and records a non-fatal failure naming the text if it is not
// JSON, so the case still runs with whatever ParseJson left in v.
Json::Value Parse(const std::string& text) {
  Json::Value v;
  EXPECT_TRUE(ParseJson(text, v)) << text;
  return v;
}

// Each case gives the JSON, whether ReadStaticStyle reports it read, and the expected height,
// colour and flags. The colour packs red in the low byte, green shifted by 8 and blue by 16: [0,
// 64, 128] gives 64u << 8 | 128u << 16.
TEST(Decoration, StaticStyles) {
  const struct {
    const char* name;
    const char* json;
    bool read;
    unsigned height;
    DWORD colour;
    unsigned flags;
  } cases[] = {
      {"Full", R"({"font": "Arial", "font-size": 18, "color": [0, 64, 128], "bold": true, "antialias": 1,
                  "align-center": true, "underline": false})",
       true, 18, 64u << 8 | 128u << 16, kStyleBold | kStyleAntialias | kStyleAlignCenter},
      {"NoFontIsSkipped", R"({"font-size": 18, "bold": true})", false, 0, 0, 0},
      {"NoSizeIsSkipped", R"({"font": "Arial"})", false, 0, 0, 0},
      {"SizeAsTextIsAbsent", R"({"font": "Arial", "font-size": "18"})", false, 0, 0, 0},
      {"NegativeSizeIsAbsent", R"({"font": "Arial", "font-size": -3})", false, 0, 0, 0},
      {"FontNotTextIsAbsent", R"({"font": 5, "font-size": 3})", false, 0, 0, 0},
      {"TwoComponentsBlue0", R"({"font": "A", "font-size": 9, "color": [10, 20]})", true, 9, 10u | 20u << 8, 0},
      {"ComponentsTakeTheirLowByte", R"({"font": "A", "font-size": 9, "color": [300, -1, 2.9]})", true, 9,
       44u | 255u << 8 | 2u << 16, 0},
      {"ComponentsOfOtherTypesAre0", R"({"font": "A", "font-size": 9, "color": ["x", null, [1]]})", true, 9, 0, 0},
      {"ColorNotAnArrayIsBlack", R"({"font": "A", "font-size": 9, "color": "red"})", true, 9, 0, 0},
      {"BothAlignmentsPass", R"({"font": "A", "font-size": 9, "align-center": true, "align-right": true,
                                 "align-left": 0})",
       true, 9, 0, kStyleAlignCenter | kStyleAlignRight},
      {"FlagsOfOtherTypesAreAbsent", R"({"font": "A", "font-size": 9, "bold": "yes", "underline": [1],
                                         "antialias": {}})",
       true, 9, 0, 0},
      {"FractionalSize", R"({"font": "A", "font-size": 12.7})", true, 12, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StaticStyle s;
    // The face starts as "before" so a refused style can be shown to leave the struct untouched.
    s.face = L"before";
    EXPECT_EQ(ReadStaticStyle(Parse(c.json), s), c.read);
    // For a refused style only the face is compared; height, colour and flags are not checked.
    if (!c.read) {
      EXPECT_EQ(s.face, L"before");
      continue;
    }
    EXPECT_EQ(s.height, c.height);
    EXPECT_EQ(s.colour, c.colour);
    EXPECT_EQ(s.flags, c.flags);
  }
  StaticStyle s;
  // A value that is not an object is refused outright.
  EXPECT_FALSE(ReadStaticStyle(Json::Value("text"), s));
}

// Only sections that have both font and font-size count: DIANOTE lacks a size, so hasNote stays
// false, and there is no spec section. In MODEL, antialias 2 counts as set, while bold "x" is not
// a boolean and stays off.
TEST(Decoration, ModelStyleAndTheStyleFile) {
  TextStyles t;
  ASSERT_EQ(ReadTextStylesText(R"({
      // comments are allowed
      "PARTCODE": {"font": "Arial", "font-size": 18},
      "DIANOTE": {"font": "Arial"},
      "MODEL": {"font": "Gulim", "font-size": 16, "italic": true, "antialias": 2, "bold": "x"},
      "OTHER": 1})",
                               t),
            DecorationStatus::kRead);
  EXPECT_TRUE(t.hasPartCode);
  EXPECT_FALSE(t.hasNote);
  EXPECT_FALSE(t.hasSpec);
  ASSERT_TRUE(t.hasModel);
  EXPECT_EQ(t.model.height, 16u);
  EXPECT_TRUE(t.model.italic);
  EXPECT_TRUE(t.model.antialias);
  EXPECT_FALSE(t.model.bold);
  EXPECT_FALSE(t.model.underline);

  // hasNote starts true; after an empty text (kUnreadable) and a malformed one (kNotJson) it is
  // still true, so a failed read changes nothing.
  TextStyles kept;
  kept.hasNote = true;
  EXPECT_EQ(ReadTextStylesText("", kept), DecorationStatus::kUnreadable);
  EXPECT_EQ(ReadTextStylesText("{oops", kept), DecorationStatus::kNotJson);
  EXPECT_TRUE(kept.hasNote);
}

// The files are code page 949.
const std::string kSpec = win::WideToCp949(LR"({"QIXWYNH": {
  "CORP": [{"kr": "가", "en": "A"}, {"en": "B"}, 7, {"kr": 5, "en": [5]}],
  "DIANOTE": {"title": "단위", "etitle": "Unit"}},
  "QIXWYNJ": {"DIANOTE": {"title": "단위만"}, "CORP": "none"}})");

// Index 0 reads the Korean note title, index 1 the English one.
TEST(Decoration, SuppliersAndNote) {
  Decoration d;
  ASSERT_EQ(ReadDecorationText(kSpec, "QIXWYNH", 0, d), DecorationStatus::kRead);
  // Every CORP element keeps its place, even 7, which is no object and gets two empty texts.
  ASSERT_EQ(d.corp.size(), 4u);
  EXPECT_EQ(d.corp[0].korean, L"가");
  EXPECT_EQ(d.corp[1].korean, L"");
  EXPECT_EQ(d.corp[1].english, L"B");
  EXPECT_EQ(d.corp[2].english, L"");  // not an object: both texts empty
  EXPECT_EQ(d.corp[3].korean, L"5");  // a number is its text, an array no text
  EXPECT_EQ(d.corp[3].english, L"");
  EXPECT_TRUE(d.noteChanged);
  EXPECT_EQ(d.noteTitle[0], L"단위");
  EXPECT_EQ(d.noteTitle[1], L"Unit");

  // The first entry, then the next, then from the start again.
  EXPECT_EQ(d.corp.Next().english, L"A");
  EXPECT_EQ(d.corp.Next().english, L"B");
  d.corp.Next();
  d.corp.Next();
  EXPECT_EQ(d.corp.Next().english, L"A");

  // Reading again starts afresh: the same four entries, from the first.
  ASSERT_EQ(ReadDecorationText(kSpec, "QIXWYNH", 1, d), DecorationStatus::kRead);
  EXPECT_EQ(d.corp.size(), 4u);
  EXPECT_EQ(d.corp.Next().english, L"A");

  // Only "title" while English is shown: the note stays; no suppliers: the
  // built-in pair, with the maker's link.
  Decoration j;
  // The preset "kept" shows that a section with only "title" leaves the note alone while English
  // (index 1) is shown.
  j.noteTitle[1] = L"kept";
  ASSERT_EQ(ReadDecorationText(kSpec, "QIXWYNJ", 1, j), DecorationStatus::kRead);
  EXPECT_FALSE(j.noteChanged);
  EXPECT_EQ(j.noteTitle[1], L"kept");
  // CORP "none" is no array, so the list is empty and Next hands out the built-in supplier pair.
  EXPECT_TRUE(j.corp.empty());
  EXPECT_EQ(j.corp.Next().english.rfind(L"<FONT:Arial,15,ORANGE>Supplier", 0), 0u);
  EXPECT_NE(j.corp.Next().korean.find(std::wstring(L"<URL:") + kMakerSite + L">"), std::wstring::npos);
  // Read with index 0, the title is taken and the English title is cleared to empty.
  ASSERT_EQ(ReadDecorationText(kSpec, "QIXWYNJ", 0, j), DecorationStatus::kRead);
  EXPECT_TRUE(j.noteChanged);
  EXPECT_EQ(j.noteTitle[0], L"단위만");
  EXPECT_EQ(j.noteTitle[1], L"");

  // A file that cannot be used changes nothing.
  EXPECT_EQ(ReadDecorationText("", "QIXWYNH", 0, d), DecorationStatus::kUnreadable);
  EXPECT_EQ(ReadDecorationText("[", "QIXWYNH", 0, d), DecorationStatus::kNotJson);
  EXPECT_EQ(d.corp.size(), 4u);
  EXPECT_EQ(d.noteTitle[1], L"Unit");
}

// A decoration or text-style file that is no JSON is named on the command
// line with the reader's line and column, beside the message box.
TEST(Decoration, FilesThatAreNoJsonAreNamedWithLineAndColumn) {
  Decoration d;
  JsonSyntaxError decoration;
  EXPECT_EQ(ReadDecorationText("{\"QIXWYNH\":\n [1 2]}", "QIXWYNH", 0, d, &decoration), DecorationStatus::kNotJson);
  EXPECT_EQ(decoration.line, 2);
  EXPECT_EQ(decoration.column, 5);
  TextStyles styles;
  JsonSyntaxError style;
  // Column 10 is the 1 after "MODEL" and a space, where the colon should be.
  EXPECT_EQ(ReadTextStylesText("{\"MODEL\" 1}", styles, &style), DecorationStatus::kNotJson);
  win::MessageBoxesClear();
  win::CommandLineClear();
  // English user text picks the English message; it is switched back so later tests see the Korean
  // texts.
  win::SetUserTextEnglish(true);
  ReportDecorationStatus(DecorationStatus::kNotJson, L"C:\\Pardovane\\2010\\qixwyn\\QIXWYNSTYLE.JSON", &style);
  win::SetUserTextEnglish(false);
  ASSERT_EQ(win::MessageBoxes().size(), 1u);
  EXPECT_EQ(win::MessageBoxes()[0].text, L"Failed to parse configuration\n");
  EXPECT_EQ(win::CommandLineText(), L"\nC:\\Pardovane\\2010\\qixwyn\\QIXWYNSTYLE.JSON is not valid JSON (line 1, "
                                    L"column 10: Missing ':' after object member name)");
  // The sinks are emptied so later tests start with no messages.
  win::MessageBoxesClear();
  win::CommandLineClear();
}

}  // namespace
