// What the option dialogs show and store, and the layer settings applied to
// the drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cad/acdb.h"
#include "cad/database.h"
#include "cmdwindow/optionvalues.h"
#include "cmdwindow_host.h"

namespace {

// A quarter turn stored in radians is shown as "90" degrees, and storing the shown values back
// gives exactly kPi / 2 again. The increment is never set here, so its "15" comes from
// SetDefaults.
TEST(DrawOptionValues, DegreesShownRadiansStored) {
  OptionRecord r;
  r.SetDefaults();
  r.mirror = 1;
  r.drawAngle = kPi / 2;
  DrawOptionValues v = ShownValues(r);
  EXPECT_EQ(FormatNumber(v.drawAngle), L"90");
  EXPECT_EQ(FormatNumber(v.increment), L"15");
  EXPECT_EQ(v.nextState, 1);
  OptionRecord back;
  back.SetDefaults();
  back.mirror = 1;
  // StoreShownValues writes only the fields the dialog shows into the target record, so mirror,
  // set to 1 beforehand, must survive.
  ASSERT_TRUE(StoreShownValues(v, back));
  EXPECT_EQ(back.drawAngle, kPi / 2);
  EXPECT_EQ(back.mirror, 1);  // never shown, kept

  // Each of NaN, infinity and 1e308 is refused as an angle, and a refused store leaves the
  // record's angle as it was. The increment is tried with the negated value, so -infinity and
  // -1e308 must be refused as well.
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e308}) {
    DrawOptionValues b = v;
    b.drawAngle = bad;
    OptionRecord kept = back;
    EXPECT_FALSE(StoreShownValues(b, kept));
    EXPECT_EQ(kept.drawAngle, back.drawAngle);
    b = v;
    b.increment = -bad;
    EXPECT_FALSE(StoreShownValues(b, kept));
  }
}

// Every list starts at "90", has "22.5" at index 3 and normally holds eight presets ending in "5".
// A value 0.05 off a preset (14.95, 90.05) still selects that preset. A value matching none, such
// as 12, is appended as a ninth entry and selected at index 8. 0.20943951 rad converts to about 12
// degrees and selects that same appended entry.
TEST(DrawOptionValues, IncrementPresets) {
  struct Case {
    double degrees;
    int selected;
    std::size_t count;
    std::wstring last;
  } cases[] = {
      {15, 5, 8, L"5"},      {14.95, 5, 8, L"5"}, {22.5, 3, 8, L"5"},
      {12, 8, 9, L"12"},     {90.05, 0, 8, L"5"}, {0.20943951 * 180 / kPi, 8, 9, L"12"},
  };
  for (const auto& c : cases) {
    int selected = -1;
    auto entries = IncrementEntries(c.degrees, &selected);
    EXPECT_EQ(selected, c.selected) << c.degrees;
    ASSERT_EQ(entries.size(), c.count) << c.degrees;
    EXPECT_EQ(entries.front(), L"90");
    EXPECT_EQ(entries[3], L"22.5");
    EXPECT_EQ(entries.back(), c.last) << c.degrees;
  }
}

// ValidateLayerName returns true for an unusable name and trims surrounding spaces in place, even
// when the name is then refused (" <x> " becomes "<x>"). An all-space name is left untouched. Tabs
// are not trimmed, an inner space is allowed, and each listed punctuation character makes the name
// unusable.
TEST(LayerOptionValues, LayerNames) {
  struct Case {
    std::wstring in;
    bool unusable;
    std::wstring trimmed;
  } cases[] = {
      {L"CENTER", false, L"CENTER"},     {L"  THIN  ", false, L"THIN"},   {L"a b", false, L"a b"},
      {L"", true, L""},                  {L"   ", true, L"   "},        {L" <x> ", true, L"<x>"},
      {L"A\"B", true, L"A\"B"},          {L"A`B", true, L"A`B"},        {L"A*B", true, L"A*B"},
      {L"A,B", true, L"A,B"},            {L"A/B", true, L"A/B"},        {L"A:B", true, L"A:B"},
      {L"A;B", true, L"A;B"},            {L"A=B", true, L"A=B"},        {L"A?B", true, L"A?B"},
      {L"A\\B", true, L"A\\B"},          {L"A|B", true, L"A|B"},        {L"\t중심선\t", false, L"\t중심선\t"},
  };
  for (const auto& c : cases) {
    std::wstring name = c.in;
    EXPECT_EQ(ValidateLayerName(name), c.unusable) << win::WideToUtf8(c.in);
    EXPECT_EQ(name, c.trimmed) << win::WideToUtf8(c.in);
  }
}

// The list is colours 1 to 8, then the row's own colour, then kOtherColour. The row's colour is
// appended unless it is 1 to 7 or 256, so 200 gives ten entries and 3 gives nine.
TEST(LayerOptionValues, ColourEntries) {
  std::vector<int> entries = ColourEntries(200);
  EXPECT_EQ(entries, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 200, kOtherColour}));
  EXPECT_EQ(FindColourEntry(entries, 200), 8);
  EXPECT_EQ(ColourName(200, false, 1), L"Color 200");
  EXPECT_EQ(ColourName(200, false, 0), L"색상 200");

  entries = ColourEntries(3);
  EXPECT_EQ(entries.size(), 9u);
  EXPECT_EQ(FindColourEntry(entries, 3), 2);
  EXPECT_EQ(ColourName(3, false, 1), L"Green");
  EXPECT_EQ(FindColourEntry(entries, kOtherColour), -1);  // the last entry is not counted
  // A colour already listed only returns its index and the list does not grow. A new colour, 42,
  // is inserted before the final kOtherColour entry, and its index, 8, is returned.
  EXPECT_EQ(TakeDialogColour(entries, 3), 2);
  EXPECT_EQ(entries.size(), 9u);
  EXPECT_EQ(TakeDialogColour(entries, 42), 8);
  EXPECT_EQ(entries, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 42, kOtherColour}));
  EXPECT_EQ(ColourName(kOtherColour, true, 1), L"Other...");
  EXPECT_EQ(ColourName(kOtherColour, true, 0), L"기타...");
  // Colour 8 has no name of its own and is shown by number, like 200. 256 and 0 give ByLayer and
  // ByBlock whatever the language argument.
  EXPECT_EQ(ColourName(8, false, 1), L"Color 8");
  EXPECT_EQ(ColourName(7, false, 0), L"흰색");
  EXPECT_EQ(ColourName(256, false, 0), L"ByLayer");
  EXPECT_EQ(ColourName(0, false, 1), L"ByBlock");
  // Colour 8 listed twice when it is the row's colour.
  EXPECT_EQ(ColourEntries(8), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 8, kOtherColour}));
  EXPECT_EQ(ColourEntries(256).size(), 9u);
}

// Only lines that start with '*' and contain a comma are kept, split into name and description at
// the first comma. Comment lines, pattern lines and "*NOCOMMA" are dropped. Both \r\n and \n
// endings are accepted, and so is a last line with no line feed.
TEST(LayerOptionValues, LinetypeFileLines) {
  const std::string text =
      ";; comment\r\n*CENTER,Center ____ _ ____\r\nA,30,-5,5,-5\r\n*NOCOMMA\n*HIDDEN,Hidden __ __\n"
      "*LONG," + std::string(300, 'x') + "\n*LAST,no line feed";
  auto lines = ParseLinetypeLines(text);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].name, L"CENTER");
  EXPECT_EQ(lines[0].description, L"Center ____ _ ____");
  EXPECT_EQ(lines[1].name, L"HIDDEN");
  EXPECT_EQ(lines[2].name, L"LONG");  // read whole: no second line made of its rest
  EXPECT_EQ(lines[2].description.size(), 300u);
  EXPECT_EQ(lines[3].description, L"no line feed");
}

using LayerSettings = CmdWindowHost;

// ApplyLayerSettings changes only layers already in the drawing and matches names regardless of
// case ("keep" finds KEEP). For "NEW" it returns false and creates nothing. ACAD.LIN is copied
// into the support folder so that HIDDEN can be loaded from it.
TEST_F(LayerSettings, AppliedToExistingLayersOnly) {
  cad::SetSupportFolders({L"C:\\Support"});
  std::filesystem::create_directories(root_ / "drive_c" / "Support");
  std::filesystem::copy_file(std::string(QW_SOURCE_DIR) + "/platform/cadhost/support/ACAD.LIN",
                             root_ / "drive_c" / "Support" / "ACAD.LIN");
  // The empty string ends the LAYER command after KEEP is created.
  ASSERT_EQ(acedCommand(RTSTR, L"_.LAYER", RTSTR, L"_New", RTSTR, L"KEEP", RTSTR, L"", 0), RTNORM);
  const std::wstring hidden = L"HIDDEN", missing = L"NOSUCHTYPE";
  EXPECT_TRUE(ApplyLayerSettings(L"keep", 42, &hidden));
  EXPECT_FALSE(ApplyLayerSettings(L"NEW", 5, &hidden));
  resbuf* none = acdbTblSearch(L"LAYER", L"NEW", 0);
  EXPECT_EQ(none, nullptr);
  acutRelRb(none);

  resbuf* rec = acdbTblSearch(L"LAYER", L"KEEP", 0);
  ASSERT_NE(rec, nullptr);
  int colour = 0;
  std::wstring linetype;
  // In the layer record's resbuf chain, group code 62 holds the colour and group code 6 the
  // linetype name.
  for (resbuf* rb = rec; rb; rb = rb->rbnext) {
    if (rb->restype == 62) colour = rb->resval.rint;
    if (rb->restype == 6) linetype = rb->resval.rstring;
  }
  acutRelRb(rec);
  EXPECT_EQ(colour, 42);
  EXPECT_EQ(linetype, L"HIDDEN");

  // A linetype neither in the drawing nor in ACAD.LIN: colour only.
  EXPECT_TRUE(ApplyLayerSettings(L"KEEP", 3, &missing));
  // An unknown linetype still counts as success: the colour changes to 3 while the layer keeps
  // HIDDEN.
  rec = acdbTblSearch(L"LAYER", L"KEEP", 0);
  for (resbuf* rb = rec; rb; rb = rb->rbnext) {
    if (rb->restype == 62) colour = rb->resval.rint;
    if (rb->restype == 6) linetype = rb->resval.rstring;
  }
  acutRelRb(rec);
  EXPECT_EQ(colour, 3);
  EXPECT_EQ(linetype, L"HIDDEN");
  // Every object opened while applying the settings must have been closed again.
  EXPECT_EQ(cad::OpenObjectCount(), 0);
}

}  // namespace
