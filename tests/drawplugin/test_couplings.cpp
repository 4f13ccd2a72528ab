// The coupling drawers: bore lists and bore checks through a fake of the
// specification dialog, the remembered choice over two runs of a command,
// and PdvVal as the part script sees it, on the shipped product data.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "test_drawplugin_support.h"
#include "drawplugin/couplings.h"
#include "drawplugin/frame.h"
#include "drawplugin/slide.h"
#include "engine/drawsettings.h"
#include "engine/script.h"
#include "settings/folders.h"
#include "win/codepage.h"
#include "win/usertext.h"
#include "win/window_host.h"
#include "test_slide_support.h"
#include "support/check_dxf.h"
#include "win/usertext.h"

namespace {

using placetest::PlacementTest;

// Records everything the drawers write into the specification dialog: each combo's strings by
// control id, each item text by id, and the number of combo resets.
// CombosAreRefilledOnlyForAnotherSize relies on that reset count. Bilingual strings come back as
// S, the id, then en or ko after the english flag, so captions can be checked without resources.
class FakeDialog : public SpecDialogState {
 public:
  std::map<int, std::vector<std::wstring>> combos;
  std::map<int, std::wstring> texts;
  int resets = 0;
  void ResetCombo(int id) override {
    combos[id].clear();
    ++resets;
  }
  void AddComboString(int id, const std::wstring& t) override { combos[id].push_back(t); }
  void SetItemText(int id, const std::wstring& t) override { texts[id] = t; }
  std::wstring LoadBilingualString(int id) override {
    return L"S" + std::to_wstring(id) + (english ? L"en" : L"ko");
  }
};

// A drawer with a table of its own: row r has value 0 = 20 + r, bores
// (values 3, 4) and a right hub's range (values 41, 42).
template <class Drawer>
std::unique_ptr<Drawer> DrawerWithRows(const std::vector<std::vector<double>>& ranges) {
  // The specification file name does not exist, so the table stays empty and rows are appended by
  // hand. Each row holds 43 values, so indexes 41 and 42 exist. Value 0 is 20.7 plus the row
  // index, so row 1 holds 21.7. A range with only two entries leaves the right hub's range at 0.
  auto d = std::make_unique<Drawer>(L"missing.json", "QIXWYNX");
  for (std::size_t r = 0; r < ranges.size(); ++r) {
    CPdvDax::_DAX_FILE::_dax_row row;
    row.values.assign(43, 0.0);
    row.values[0] = 20.7 + double(r);
    row.values[3] = ranges[r][0];
    row.values[4] = ranges[r][1];
    row.values[41] = ranges[r].size() > 2 ? ranges[r][2] : 0.0;
    row.values[42] = ranges[r].size() > 3 ? ranges[r][3] : 0.0;
    d->file.rowData.push_back(row);
  }
  return d;
}

// The size list numbers its items 0, 1, ...: item r is table row r.
void SelectRow(FakeDialog& dlg, int row) {
  // Adds row + 1 items whose daxidx equals their position and selects the last one, so listIndex
  // and table row agree. For example, row 1 adds items 0 and 1 and selects item 1.
  dlg.dia.clear();
  for (int r = 0; r <= row; ++r) {
    CDiaItem item;
    item.daxidx = r;
    dlg.dia.AddItem(item);
  }
  dlg.listIndex = row;
}

using Couplings = PlacementTest;

TEST_F(Couplings, StandardBoreLists) {
  struct Case {
    const char* name;
    double low, high;
    std::vector<std::wstring> listed;
  };
  const Case cases[] = {
      {"Between", 5.5, 13, {L"5", L"6", L"6.35", L"8", L"9.525", L"10", L"12", L"12.7", L"14"}},
      {"OnStandardBores", 6, 12, {L"6", L"6.35", L"8", L"9.525", L"10", L"12"}},
      {"NothingBelowTheStart", 2, 10, {}},
      {"NothingAboveTheEnd", 10, 40, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    win::MessageBoxesClear();
    auto d = DrawerWithRows<CPdvQIXWYN>({{c.low, c.high}});
    FakeDialog dlg;
    SelectRow(dlg, 0);
    d->UpdateSpecControls(&dlg, 1);
    EXPECT_EQ(dlg.combos[kIdBoreComboL], c.listed);
    EXPECT_EQ(dlg.combos[kIdBoreComboR], c.listed);
  }
}

// For the disk coupling, the left hub lists values 3 and 4 (8 to 20) and the right hub lists
// values 41 and 42 (10 to 25). Argument 0 still fills here because this is the first call.
TEST_F(Couplings, DiskCouplingListsEachHubsOwnRange) {
  auto d = DrawerWithRows<CPdvQIXWYND>({{8, 20, 10, 25}});
  FakeDialog dlg;
  SelectRow(dlg, 0);
  d->UpdateSpecControls(&dlg, 0);
  EXPECT_EQ(dlg.combos[kIdBoreComboL].front(), L"8");
  EXPECT_EQ(dlg.combos[kIdBoreComboL].back(), L"20");
  EXPECT_EQ(dlg.combos[kIdBoreComboR].front(), L"10");
  EXPECT_EQ(dlg.combos[kIdBoreComboR].back(), L"25");
}

// Each fill resets both bore combos, so resets grow by 2 per fill. The trace runs 2 on the first
// call, still 2 for the same size, 4 when forced, and 6 after the selection moves to row 1. The
// left list then starts at row 1's low bore, 10.
TEST_F(Couplings, CombosAreRefilledOnlyForAnotherSize) {
  auto d = DrawerWithRows<CPdvQIXWYN>({{6, 12}, {10, 20}});
  FakeDialog dlg;
  dlg.dia.clear();
  for (int r = 0; r < 2; ++r) {
    CDiaItem item;
    item.index = r;
    dlg.dia.AddItem(item);
  }
  dlg.listIndex = 0;
  d->UpdateSpecControls(&dlg, 0);  // the first call always fills
  EXPECT_EQ(dlg.resets, 2);
  d->UpdateSpecControls(&dlg, 0);  // same size: nothing
  EXPECT_EQ(dlg.resets, 2);
  d->UpdateSpecControls(&dlg, 1);  // forced
  EXPECT_EQ(dlg.resets, 4);
  dlg.listIndex = 1;
  d->UpdateSpecControls(&dlg, 0);
  EXPECT_EQ(dlg.resets, 6);
  EXPECT_EQ(dlg.combos[kIdBoreComboL].front(), L"10");
}

// CheckSpecValues returns 1 when it rewrote a bore. A value past the high end becomes the high
// end, and one below the low end becomes the low end. For example, 50 becomes 30 and 1 becomes 8.
// Text that is not a number, or nan, becomes the low end; inf becomes the high end. A message box
// appears only when show is 1 and something changed. On the disk coupling the right bore is held
// to its own hub's range, 10 to 25.
TEST_F(Couplings, BoreChecks) {
  struct Case {
    const char* name;
    bool disk;
    std::wstring left, right;
    int show;
    int changed;
    std::wstring leftAfter, rightAfter;
    const wchar_t* message;  // null: no message box
  };
  const Case cases[] = {
      {"TooLarge", false, L"50", L"10", 0, 1, L"30", L"10", nullptr},
      {"TooSmall", false, L"1", L"10", 0, 1, L"8", L"10", nullptr},
      {"AtTheEnds", false, L"8", L"30", 1, 0, L"8", L"30", nullptr},
      {"NotANumber", false, L"abc", L"12", 0, 1, L"8", L"12", nullptr},
      {"TypedNanAndInfinity", false, L"nan", L"inf", 0, 1, L"8", L"30", nullptr},
      {"RightHubToo", false, L"10", L"31", 1, 1, L"10", L"30", L"Range is 8 ~ 30"},
      {"DiskRightOwnRange", true, L"10", L"30", 1, 1, L"10", L"25", L"Range is 8 ~ 20"},
      {"DiskRightInItsRange", true, L"10", L"22", 1, 0, L"10", L"22", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDialog dlg;
    SelectRow(dlg, 0);
    dlg.insideL = c.left;
    dlg.insideR = c.right;
    std::unique_ptr<CPdvDrawEx> d;
    if (c.disk)
      d = DrawerWithRows<CPdvQIXWYND>({{8, 20, 10, 25}});
    else
      d = DrawerWithRows<CPdvQIXWYN>({{8, 30}});
    // Constructing the drawer on a missing specification file already showed a box. Clearing here
    // leaves only boxes raised by the check itself.
    win::MessageBoxesClear();  // the missing specification's box
    const int changed = d->CheckSpecValues(&dlg, c.show);
    EXPECT_EQ(changed, c.changed);
    EXPECT_EQ(dlg.insideL, c.leftAfter);
    EXPECT_EQ(dlg.insideR, c.rightAfter);
    if (c.message) {
      ASSERT_EQ(win::MessageBoxes().size(), 1u);
      EXPECT_EQ(win::MessageBoxes()[0].text, c.message);
      EXPECT_EQ(win::MessageBoxes()[0].caption, L"Value - Error");
    } else {
      EXPECT_TRUE(win::MessageBoxes().empty());
    }
  }
}

// A row too short to hold index 41 or 42, or a list selection past the items, throws DaxIndexError
// instead of reading outside the array.
TEST_F(Couplings, ARowOrSelectionOutsideItsArrayIsAnIndexError) {
  auto d = DrawerWithRows<CPdvQIXWYND>({{8, 20}});
  d->file.rowData[0].values.resize(10);  // too short for the right hub's range
  FakeDialog dlg;
  SelectRow(dlg, 0);
  EXPECT_THROW(d->CheckSpecValues(&dlg, 0), DaxIndexError);
  dlg.listIndex = 3;
  EXPECT_THROW(d->GetSelectedRowValue(&dlg), DaxIndexError);
}

// With english set, every caption ends in en. The selected row's value 0 is 21.7, and
// GetSelectedRowValue truncates it toward zero.
TEST_F(Couplings, CaptionsAndSelectedRowValue) {
  auto d = DrawerWithRows<CPdvQIXWYN>({{8, 30}, {8, 30}});
  FakeDialog dlg;
  dlg.english = 1;
  SelectRow(dlg, 1);
  d->SetPartCaptions(&dlg);
  EXPECT_EQ(dlg.texts[kIdSizeGroup], L"S28en");
  EXPECT_EQ(dlg.texts[kIdBoltCheck], L"S11en");
  EXPECT_EQ(dlg.texts[kIdInsideLabelL], L"S12en");
  EXPECT_EQ(dlg.texts[kIdInsideLabelR], L"S13en");
  EXPECT_EQ(d->GetSelectedRowValue(&dlg), 21);  // 21.7 truncated

  // The table is outside input: values past int's range or not a number.
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    int expected;
  } values[] = {{-3.9, -3}, {1e300, INT_MAX}, {-inf, INT_MIN}, {std::nan(""), 0}};
  for (const auto& v : values) {
    SCOPED_TRACE(v.value);
    d->file.rowData[1].values[0] = v.value;
    EXPECT_EQ(d->GetSelectedRowValue(&dlg), v.expected);
  }
}

// --- on the shipped product ---------------------------------------------------------

using plugintest::ProductRun;

// Input is queued before the command runs: Shift, the point 0,0, then Enter. The stored selection
// therefore has view 1 besides the defaults. It is kept in SpecSelectionMap under the command
// name. A second drawer's Prepare reads it back, including the insideL changed to 10, and draws
// nothing, so the entity count stays the same.
TEST_F(ProductRun, FirstAndSecondRunOfACommand) {
  // First run: the defaults, Shift to the next view state, a bore of our own.
  Shift();
  Type(L"0,0");
  Enter();
  RunQixwynCommand(L"qixwyn//qixwyn.json", "QIXWYNH");
  ASSERT_EQ(SpecSelectionMap.count("QIXWYNH"), 1u);
  SpecSelection s = SpecSelectionMap["QIXWYNH"];
  EXPECT_EQ(s.view, 1);
  EXPECT_EQ(s.bolt, 1);
  EXPECT_EQ(s.shaft, 2);
  EXPECT_EQ(s.insideL, 8.0);
  EXPECT_EQ(s.code, L"HC-25");
  EXPECT_GT(EntityCount(), 0);
  const int first = EntityCount();

  // Second run starts where the first ended.
  SpecSelectionMap["QIXWYNH"].insideL = 10.0;
  CPdvQIXWYN d(L"qixwyn//qixwyn.json", "QIXWYNH");
  d.Prepare();
  ASSERT_EQ(d.loaded, 1);
  EXPECT_EQ(d.viewIndex, 1);
  EXPECT_EQ(d.selection.insideL, 10.0);
  EXPECT_EQ(d.currentCode, L"HC-25");
  EXPECT_EQ(d.title, L"Helical Coupling");
  EXPECT_EQ(EntityCount(), first);
}

// The remembered view is 2 and the table file is deleted, so Prepare fails and Place returns 0.
// The viewIndex set to 0 inside the block does not reach the map when the drawer is destroyed. The
// transcript names the table and the remembered row 4.
TEST_F(ProductRun, ATableThatDoesNotLoadLeavesTheChoiceAlone) {
  SpecSelection s;
  s.view = 2;
  s.daxRow = 4;
  SpecSelectionMap["QIXWYNJ"] = s;
  std::filesystem::remove(root_ / "drive_c" / "Pardovane" / "DATA" / "QIXWYNJ.DAX");
  {
    CPdvQIXWYN d(L"qixwyn//qixwyn.json", "QIXWYNJ");
    d.Prepare();
    EXPECT_EQ(d.loaded, 0);
    EXPECT_EQ(d.Place(), 0);
    d.viewIndex = 0;
  }
  EXPECT_EQ(SpecSelectionMap["QIXWYNJ"].view, 2);
  EXPECT_NE(Transcript().find(L"\nDaxFile Read Error: ..\\DATA\\QIXWYNJ [4]"), std::wstring::npos);
}

// The two cases are an absent file and a JSON text cut short. Each reports its own line with the
// full path, where the spec path is appended exactly as given. Neither attempts to read a table,
// so no DaxFile error appears.
TEST_F(ProductRun, AnUnreadableSpecificationNamesItsFileAndTheCommandStopsThere) {
  const std::filesystem::path json = root_ / "drive_c" / "Pardovane" / "2010" / "qixwyn" / "qixwyn.json";
  struct Case {
    const char* text;  // null: no file
    const wchar_t* line;
  };
  for (const Case& c : {Case{nullptr, L"\nThe specification file cannot be read: "},
                        Case{"{\"QIXWYNH\": ", L"\nThe specification file is not valid JSON: "}}) {
    std::filesystem::remove(json);
    if (c.text) std::ofstream(json) << c.text;
    win::CommandLineClear();
    win::SetUserTextEnglish(true);
    CPdvQIXWYN d(L"qixwyn//qixwyn.json", "QIXWYNH");
    d.Prepare();
    EXPECT_EQ(d.loaded, 0);
    EXPECT_EQ(d.Place(), 0);
    const std::wstring text = Transcript();
    EXPECT_NE(text.find(std::wstring(c.line) + L"C:\\Pardovane\\2010\\qixwyn//qixwyn.json"), std::wstring::npos)
        << win::WideToUtf8(text);
    EXPECT_EQ(text.find(L"DaxFile Read Error"), std::wstring::npos) << win::WideToUtf8(text);
  }
  win::SetUserTextEnglish(false);
}

// PdvVal as the script sees it, one column of the contract at a time.
struct PdvSeen {
  double bolt, shaft, insideL, insideR, bmfg, ang;
  std::string model, emodel, code;
};
// Reads fields of the global PdvVal table. A field that is not a number reads as 0, and a missing
// string reads as empty. Each field is popped, then the table itself, so the Lua stack ends as it
// began.
PdvSeen ReadPdv(lua_State* L) {
  PdvSeen p{};
  lua_getglobal(L, "PdvVal");
  auto num = [&](const char* k) {
    lua_getfield(L, -1, k);
    double v = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return v;
  };
  auto str = [&](const char* k) {
    lua_getfield(L, -1, k);
    std::string v = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return v;
  };
  p = {num("bolt"), num("shaft"), num("insideL"), num("insideR"), num("opt_bmfg"), num("opt_ang"),
       str("model"), str("emodel"), str("code")};
  lua_pop(L, 1);
  return p;
}

// opt_bmfg follows DrawOptions.modelDisp on view 0 and is 0 on other views. opt_ang carries
// drawAngle only when drawAngleOn is set. With english 0 the model name and code reach the script
// as code page 949 bytes, while emodel stays English.
TEST_F(ProductRun, PdvValForTheDrawScript) {
  struct Case {
    const char* name;
    int view, angleOn;
    double bmfg, ang;
  };
  const Case cases[] = {
      {"FirstView", 0, 0, 3, 0},
      {"OtherViewHidesTexts", 1, 0, 0, 0},
      {"FixedAngle", 0, 1, 3, 0.5},
  };
  DrawOptions.english = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawOptions.modelDisp = 3;
    DrawOptions.drawAngleOn = c.angleOn;
    DrawOptions.drawAngle = 0.5;
    CPdvQIXWYN d(L"qixwyn//qixwyn.json", "QIXWYNR");
    d.Prepare();
    ASSERT_EQ(d.loaded, 1);
    d.selection.bolt = 0;
    d.selection.shaft = 7;
    d.selection.insideL = 11;
    d.selection.insideR = 12;
    d.selection.code = L"RC-코드";
    d.viewIndex = c.view;
    d.Draw();
    const PdvSeen p = ReadPdv(d.L);
    EXPECT_EQ(p.bolt, 0);
    EXPECT_EQ(p.shaft, 7);
    EXPECT_EQ(p.insideL, 11);
    EXPECT_EQ(p.insideR, 12);
    EXPECT_EQ(p.bmfg, c.bmfg);
    EXPECT_EQ(p.ang, c.ang);
    EXPECT_EQ(p.model, "\xB8\xAE\xC1\xF6\xB5\xE5 \xC4\xAB\xC7\xC3\xB8\xB5");  // 리지드 카플링
    EXPECT_EQ(p.emodel, "Rigid Coupling");  // the balloon's ENAME in every language
    EXPECT_EQ(p.code, "RC-\xC4\xDA\xB5\xE5");
    EXPECT_EQ(DrawOptions.modelDisp, 3);  // restored after the draw
    EXPECT_GT(EntityCount(), 0);
  }
}

// The draw gets the bores pulled into the row's ranges (the disk
// coupling's right hub into its own); the choice keeps what was chosen.
TEST_F(ProductRun, TheDrawGetsBoresInTheirRangesAndTheChoiceStays) {
  // The loop looks for a row whose hubs differ at both ends, so a bore clamped to the left range
  // can be told apart from one clamped to the right range.
  CPdvQIXWYND d(L"qixwyn//qixwyn.json", "QIXWYND");
  d.Prepare();
  ASSERT_EQ(d.loaded, 1);
  // a size whose hubs take different bores
  BoreRange left{}, right{};
  for (d.currentItem.daxidx = 0; d.currentItem.daxidx < static_cast<int>(d.file.rowData.size());
       ++d.currentItem.daxidx) {
    d.BoreRanges(d.file.rowData[d.currentItem.daxidx], left, right);
    if (left.low != right.low && left.high != right.high) break;
  }
  ASSERT_NE(left.high, right.high);
  struct Case {
    double chosenL, chosenR, seenL, seenR;
  };
  // The cases trace as follows. A left bore 50 over the top gives left.high, and -1 on the right
  // gives right.low. A right bore one past its range gives right.high. A NaN left bore gives
  // left.low. The selection itself keeps each raw value.
  for (const Case& c : {Case{left.high + 50, -1, left.high, right.low},
                        Case{0, right.high + 1, left.low, right.high},
                        Case{std::nan(""), right.low, left.low, right.low}}) {
    d.selection.insideL = c.chosenL;
    d.selection.insideR = c.chosenR;
    d.Draw();
    const PdvSeen p = ReadPdv(d.L);
    EXPECT_EQ(p.insideL, c.seenL);
    EXPECT_EQ(p.insideR, c.seenR);
    EXPECT_TRUE(d.selection.insideL == c.chosenL || std::isnan(c.chosenL));
    EXPECT_EQ(d.selection.insideR, c.chosenR);
  }
}

// The questions read the dialog's fields, not the selection. Text that is not a number reads as 0,
// and so do typed nan, inf and -inf. opt_bmfg follows modelDisp 1, since the dialog is on view 0
// here.
TEST_F(ProductRun, PdvValForTheDialogsQuestions) {
  DrawOptions.english = 1;
  DrawOptions.modelDisp = 1;
  CPdvQIXWYN d(L"qixwyn//qixwyn.json", "QIXWYNR");
  d.Prepare();
  ASSERT_EQ(d.loaded, 1);
  d.currentItem.title = L"RC-20";
  FakeDialog dlg;
  dlg.bolt = 1;
  dlg.shaft = 4;
  dlg.insideL = L"6.35";
  dlg.insideR = L"x";
  const std::wstring model = d.QueryModelText(&dlg);
  PdvSeen p = ReadPdv(d.L);
  EXPECT_EQ(p.bolt, 1);
  EXPECT_EQ(p.shaft, 4);
  EXPECT_EQ(p.insideL, 6.35);
  EXPECT_EQ(p.insideR, 0);  // not a number reads as 0
  EXPECT_EQ(p.bmfg, 1);
  EXPECT_EQ(p.model, "Rigid Coupling");
  EXPECT_EQ(p.code, "RC-20");
  EXPECT_FALSE(model.empty());
  for (const wchar_t* typed : {L"nan", L"inf", L"-inf"}) {
    dlg.insideL = typed;
    d.QuerySlideName(&dlg);
    EXPECT_EQ(ReadPdv(d.L).insideL, 0) << "typed " << win::WideToCp949(typed);
  }

  // The data view's row: bolts on, the row's first value and smallest bore.
  SelectRow(dlg, 1);
  // For a data view row, bolts are 1, shaft is the row's value 0, and both bores are the row's
  // value 3.
  DataViewState view;
  view.owner = &dlg;
  view.selectedRow = 1;
  d.QueryRowSlideName(&view);
  p = ReadPdv(d.L);
  EXPECT_EQ(p.bolt, 1);
  EXPECT_EQ(p.shaft, d.file.rowData[1].values[0]);
  EXPECT_EQ(p.insideL, d.file.rowData[1].values[3]);
  EXPECT_EQ(p.insideR, d.file.rowData[1].values[3]);

  // No line selected (the view starts so), or a row too short for the
  // values the slide is chosen by: no slide, PdvVal untouched.
  DataViewState none;
  none.owner = &dlg;
  EXPECT_EQ(none.selectedRow, -1);
  EXPECT_EQ(d.QueryRowSlideName(&none), L"");
  // Cutting the row to 3 values removes index 3, which the slide needs. The query answers empty
  // and leaves the PdvVal read just before unchanged.
  d.file.rowData[1].values.resize(3);
  EXPECT_EQ(d.QueryRowSlideName(&view), L"");
  EXPECT_EQ(ReadPdv(d.L).shaft, p.shaft);

  // An empty model function answers an empty text without calling anything.
  d.modelFunc.clear();
  EXPECT_EQ(d.QueryModelText(&dlg), L"");
}

// The shipped slide library holds a slide for every view of every part, by
// the name its script gives, and each fills a slide button.
TEST_F(ProductRun, EveryViewHasItsSlide) {
  // Checks every part command and every view state. The library path is the install folder plus
  // the drawer's slide file. Each slide must draw more than 20 lines into a 114 by 117 button,
  // with every endpoint inside the button once shifted by the recorded origin.
  for (const PartCommandEntry& row : PartCommands) {
    const std::string name = win::WideToCp949(row.name2);
    SCOPED_TRACE(name);
    CPdvQIXWYN d(row.specPath, name.c_str());
    d.Prepare();
    ASSERT_EQ(d.loaded, 1);
    const std::wstring library = std::wstring(InstallFolder) + win::Cp949ToWide(d.GetSlideFile());
    for (int v = 0; v < GetViewStateCount(); ++v) {
      FakeDialog dlg;
      dlg.viewIndex = v;
      const std::wstring slide = d.QuerySlideName(&dlg);
      SCOPED_TRACE(win::WideToCp949(slide));
      slidetest::RecordingCanvas canvas;
      const RECT button{0, 0, 114, 117};
      ASSERT_TRUE(DrawSlideFromLibrary(canvas, library.c_str(), slide.c_str(), 0, button, 0.0, false));
      const std::vector<slidetest::Rec> lines = canvas.Of("line");
      EXPECT_GT(lines.size(), 20u);
      const std::vector<int> origin = canvas.Of("origin").at(0).v;
      for (const slidetest::Rec& l : lines) {
        for (int i = 0; i < 4; i += 2) {
          EXPECT_GE(origin[0] + l.v[i], 0);
          EXPECT_LE(origin[0] + l.v[i], button.right);
          EXPECT_GE(origin[1] + l.v[i + 1], 0);
          EXPECT_LE(origin[1] + l.v[i + 1], button.bottom);
        }
      }
    }
  }
}

int g_dialogAnswer = 0;
// Stands in for the dialog. It writes view 2 into the selection, as an accepted dialog would, and
// answers the value the case sets.
int FakeRunner(CPdvDrawEx& d) {
  d.selection.view = 2;
  return g_dialogAnswer;
}

// With no runner, Cancel, or a dialog that could not open, EditSpec answers 2 and the view stays
// 0. OK answers 1 and takes view 2 from the selection. Exit passes 3 through. Each case must leave
// the resource handle depth at 0. The final drawer is not prepared, and its empty dialog layout
// gives 2 plus an error line.
TEST_F(ProductRun, SpecificationDialogSeam) {
  struct Case {
    const char* name;
    bool runner;
    int answer;
    int result;
    int viewAfter;
  };
  const Case cases[] = {
      {"NoDialog", false, 0, 2, 0},
      {"Ok", true, 1, 1, 2},
      {"Cancel", true, 2, 2, 0},
      {"Exit", true, 3, 3, 0},
      {"CouldNotOpen", true, -1, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetSpecDialogRunner(c.runner ? &FakeRunner : nullptr);
    g_dialogAnswer = c.answer;
    CPdvQIXWYN d(L"qixwyn//qixwyn.json", "QIXWYNO");
    d.Prepare();
    d.viewIndex = 0;
    EXPECT_EQ(d.EditSpec(), c.result);
    EXPECT_EQ(d.viewIndex, c.viewAfter);
    EXPECT_EQ(cad::ResourceHandleDepth(), 0);
  }
  SetSpecDialogRunner(nullptr);
  CPdvQIXWYN d(L"qixwyn//qixwyn.json", "QIXWYNO");
  d.dialogLayout.clear();
  EXPECT_EQ(d.EditSpec(), 2);
  EXPECT_NE(Transcript().find(L"\ndialog layout file error"), std::wstring::npos);
}

// A section of the test's own beside the shipped ones: the shipped table
// and script (or a script of the test's own), with the draw and model
// functions the case names.
void WriteSpec(const std::filesystem::path& root, const std::string& func, const std::string& modelFunc,
               const std::string& script = "..\\\\SPEC\\\\QIXWYN.LUA") {
  // Writes a section for the helical coupling table with the given script, draw and model
  // functions, and a second section, QIXWYNZ, that is absent from the command table. The default
  // script argument holds doubled backslashes, so after JSON parsing the path carries single
  // backslashes.
  std::ofstream(root / "drive_c" / "Pardovane" / "2010" / "test.json")
      << R"({"QIXWYNR": {"DAX": "..\\DATA\\QIXWYNR", "SCRIPT": {"file": ")" << script << R"(", "func": ")" << func
      << R"(", "model_func": ")" << modelFunc
      << R"("}, "DIALOG": {"layout": "x"}, "DRAWTYPE": {"default": [0, 0], "list": [[3, 0]]}},
          "QIXWYNZ": {"DAX": "..\\DATA\\QIXWYNR", "SCRIPT": {"file": "..\\SPEC\\QIXWYN.LUA", "func": "QIXWYNR_Draw"}}})";
}

// An empty draw function gives the message exactly once per draw and one beep. This holds with
// texts shown, with texts off and on another view, and modelDisp is left as set.
TEST_F(ProductRun, ADrawWithoutScriptFunctionWarnsAndBeeps) {
  struct Case {
    const char* name;
    int modelDisp, view;
  };
  const Case cases[] = {
      {"TextsShown", 1, 0},
      {"TextsOff", 0, 0},
      {"OtherViewHidesTexts", 1, 1},
  };
  WriteSpec(root_, "", "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    win::CommandLineClear();
    DrawOptions.modelDisp = c.modelDisp;
    CPdvQIXWYN d(L"test.json", "QIXWYNR");
    d.Prepare();
    ASSERT_EQ(d.loaded, 1);
    d.viewIndex = c.view;
    const int beeps = win::BeepCount();
    d.Draw();
    EXPECT_EQ(placetest::Occurrences(Transcript(), L"\nDia에 Func를 지정하지 않았습니다."), 1);
    EXPECT_EQ(win::BeepCount(), beeps + 1);
    EXPECT_EQ(DrawOptions.modelDisp, c.modelDisp);
  }
}

// A part script that does not compile, fails while it runs or cannot be
// read says so, with its file and line, before the missing function does.
TEST_F(ProductRun, APartScriptThatFailsToLoadReportsItsOwnErrorFirst) {
  struct Case {
    const char* name;
    const char* script;  // null: no file
    const wchar_t* first;
  };
  const Case cases[] = {
      {"SyntaxError", "local x = 1\nfunction (", L"\nscript load error: C:\\Pardovane\\2010\\..\\SPEC\\BROKEN.LUA:2: "},
      {"RunTimeError", "local t = nil\n\nlocal y = t.field", L"\nscript load error: C:\\Pardovane\\2010\\..\\SPEC\\BROKEN.LUA:3: "},
      {"Missing", nullptr, L"\nscript load error: cannot read C:\\Pardovane\\2010\\..\\SPEC\\BROKEN.LUA"},
  };
  WriteSpec(root_, "QIXWYNR_Draw", "", "..\\\\SPEC\\\\BROKEN.LUA");
  const auto file = root_ / "drive_c" / "Pardovane" / "SPEC" / "BROKEN.LUA";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(file);
    if (c.script) std::ofstream(file) << c.script;
    win::CommandLineClear();
    CPdvQIXWYN d(L"test.json", "QIXWYNR");
    d.Prepare();
    ASSERT_EQ(d.loaded, 1);
    d.Draw();
    const std::wstring text = Transcript();
    EXPECT_EQ(text.find(c.first), 0u) << win::WideToUtf8(text);
    const std::size_t missing = text.find(L"attempt to call global `QIXWYNR_Draw'");
    EXPECT_NE(missing, std::wstring::npos) << win::WideToUtf8(text);
  }
}

// A script state that could not be set up (here: no memory for the
// restriction of the libraries) says so once when the drawer opens; no part
// script runs, nothing is drawn, and the next drawer works again.
TEST_F(ProductRun, AScriptStateThatFailsToStartRunsNoScript) {
  // A one-byte budget makes the script state fail to start. The budget is restored right after
  // construction, so only this drawer is affected. There is one message, no script load error and
  // nothing drawn. The next drawer gets a state and draws.
  WriteSpec(root_, "QIXWYNR_Draw", "");
  ScriptBudget tiny;
  tiny.memoryBytes = 1;
  SetScriptBudget(tiny);
  win::CommandLineClear();
  {
    CPdvQIXWYN d(L"test.json", "QIXWYNR");
    SetScriptBudget(ScriptBudget());
    EXPECT_EQ(d.L, nullptr);
    d.Prepare();
    d.Draw();
    const std::wstring text = Transcript();
    const std::wstring said =
        L"\n" + win::Text(win::UserText::kScriptLibrariesFailed, {L"not enough memory"});
    EXPECT_EQ(placetest::Occurrences(text, said), 1) << win::WideToUtf8(text);
    EXPECT_EQ(text.find(L"script load error"), std::wstring::npos) << win::WideToUtf8(text);
    EXPECT_EQ(EntityCount(), 0);
  }
  CPdvQIXWYN d(L"test.json", "QIXWYNR");
  ASSERT_NE(d.L, nullptr);
  d.Prepare();
  ASSERT_EQ(d.loaded, 1);
  d.Draw();
  EXPECT_GT(EntityCount(), 0);
}

TEST_F(ProductRun, ACommandMissingFromTheCommandTableKeepsAnEmptyTitle) {
  // Section QIXWYNZ is absent from the command table. The title stays empty with one error line,
  // yet the part is still drawn.
  WriteSpec(root_, "QIXWYNR_Draw", "");
  CPdvQIXWYN d(L"test.json", "QIXWYNZ");
  d.Prepare();
  ASSERT_EQ(d.loaded, 1);
  EXPECT_EQ(d.title, L"");
  EXPECT_NE(Transcript().find(L"\nDtTable Error [QIXWYNZ]"), std::wstring::npos);
  // The command goes on: the part is drawn.
  d.Draw();
  EXPECT_GT(EntityCount(), 0);
}

TEST_F(ProductRun, AModelFunctionThatAnswersNothingGivesAnEmptyText) {
  // Quiet returns nothing, which gives an empty text. Named receives the dialog's view 1 and
  // answers QW-1. A function the script lacks is reported and also gives an empty text.
  std::ofstream(root_ / "drive_c" / "Pardovane" / "SPEC" / "QUIET.LUA")
      << "function Quiet(view, d) end\nfunction Named(view, d) return 'QW-' .. view end\n";
  WriteSpec(root_, "Quiet", "Quiet", "..\\\\SPEC\\\\QUIET.LUA");
  CPdvQIXWYN d(L"test.json", "QIXWYNR");
  d.Prepare();
  ASSERT_EQ(d.loaded, 1);
  FakeDialog dlg;
  dlg.viewIndex = 1;
  EXPECT_EQ(d.QueryModelText(&dlg), L"");
  d.modelFunc = "Named";  // the dialog's view reaches the function
  EXPECT_EQ(d.QueryModelText(&dlg), L"QW-1");
  // A function the script lacks: reported, and an empty text.
  d.modelFunc = "NoSuchFunction";
  EXPECT_EQ(d.QueryModelText(&dlg), L"");
}

TEST_F(ProductRun, AScriptPathPastItsBufferIsRefusedWithAMessage) {
  DrawOptions.english = 1;
  win::SetUserTextEnglish(true);
  // A name of 260 characters runs past the script path buffer. The table still loads, but the
  // script does not, so the draw draws nothing.
  WriteSpec(root_, "QIXWYNR_Draw", "", "..\\\\SPEC\\\\" + std::string(260, 'A') + ".LUA");
  CPdvQIXWYN d(L"test.json", "QIXWYNR");
  d.Prepare();
  EXPECT_EQ(d.loaded, 1);  // the table is there; the script is not
  EXPECT_NE(Transcript().find(L"\nThe part script path is too long: "), std::wstring::npos);
  d.Draw();  // the draw function is missing: reported, nothing drawn
  EXPECT_EQ(EntityCount(), 0);
}

// Option during placement: the options request to the command window; on
// OK the option file replaces every option, mirroring included.
TEST_F(ProductRun, OptionsRequestReadsTheOptionFileOnOk) {
  struct Case {
    const char* name;
    bool window;
    int answer;
    bool reread;
  };
  // EditOptions answers 1 in every case. The request goes out only when a command window exists.
  // Only the answer 1 rereads the option file, which gives multDraw 1, drawAngle 0.25 and the
  // default mirror 0. Otherwise DrawOptions keeps the values set before the call.
  const Case cases[] = {
      {"Ok", true, 1, true},
      {"Cancel", true, 0, false},
      {"NoCommandWindow", false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OptionRecord saved;
    saved.SetDefaults();
    saved.multDraw = 1;
    saved.drawAngle = 0.25;
    ASSERT_EQ(WriteOptions(saved), 1);
    int requests = 0;
    CommandWindow = nullptr;
    if (c.window) {
      win::WindowSpec spec;
      spec.text = L"options";
      spec.rect = {0, 0, 10, 10};
      spec.proc = [&](HWND h, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
        if (msg == WM_CMDWINDOW_SHOWOPTIONS) {
          ++requests;
          return c.answer;
        }
        return DefWindowProcW(h, msg, w, l);
      };
      CommandWindow = win::CreateWindowObject(spec);
      ASSERT_NE(CommandWindow, nullptr);
    }
    DrawOptions.multDraw = 0;
    DrawOptions.drawAngle = 0.0;
    DrawOptions.mirror = 1;
    CPdvQIXWYN d(L"qixwyn//qixwyn.json", "QIXWYNH");
    EXPECT_EQ(d.EditOptions(0), 1);  // always 1: the loop draws again
    EXPECT_EQ(requests, c.window ? 1 : 0);
    EXPECT_EQ(DrawOptions.multDraw, c.reread ? 1 : 0);
    EXPECT_EQ(DrawOptions.drawAngle, c.reread ? 0.25 : 0.0);
    EXPECT_EQ(DrawOptions.mirror, c.reread ? 0 : 1);
    if (CommandWindow) DestroyWindow(CommandWindow);
    CommandWindow = nullptr;
  }
}

// Row 999 lies past the table. The command ends with nothing drawn, no selection set left alive,
// the placement filter removed and a could not be drawn line.
TEST_F(ProductRun, ARememberedRowPastTheTableEndsTheCommandCleanly) {
  SpecSelection s;
  s.daxRow = 999;
  s.code = L"X";
  SpecSelectionMap["QIXWYND"] = s;
  Type(L"0,0");
  Enter();
  RunQixwynDiskCommand(L"qixwyn//qixwyn.json", "QIXWYND");
  EXPECT_EQ(EntityCount(), 0);
  EXPECT_EQ(cad::LiveSelectionSetCount(), 0);
  EXPECT_FALSE(PlacementFilterInstalled());
  EXPECT_NE(Transcript().find(L"could not be drawn"), std::wstring::npos);
}

// Layer names of the layer file that a drawing cannot hold: every entity of
// each coupling is still drawn, on the row's default layer, with one message
// per command; a linetype the drawing cannot load leaves the row's layer
// without it. The layer file itself is left as it is.
std::map<std::wstring, int> EntitiesByLayer() {
  // The walk starts with acdbEntNext on a null name, which yields the database's first entity. It
  // counts each entity under its group 8 layer name, or ? when that is missing, and releases every
  // list it fetched.
  std::map<std::wstring, int> out;
  ads_name e, none = {0, 0};
  for (int rc = acdbEntNext(none, e); rc == RTNORM;) {
    resbuf* list = acdbEntGet(e);
    const resbuf* layer = FindResbuf(list, 8);
    ++out[layer && layer->resval.rstring ? layer->resval.rstring : L"?"];
    acutRelRb(list);
    ads_name next;
    rc = acdbEntNext(e, next);
    ads_name_set(next, e);
  }
  return out;
}

std::size_t Occurrences(const std::wstring& text, const std::wstring& part) {
  std::size_t n = 0;
  // The search resumes one character after each match, so overlapping matches count. An empty part
  // counts 0.
  for (std::size_t at = text.find(part); !part.empty() && at != std::wstring::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// First records each part command's entities by layer under the default layer file. Each case then
// renames one row's layer. A refused name falls back to the row's default layer with one message
// per command. An unknown or refused linetype keeps the new layer name, with a single linetype
// message across all commands. The layer file's bytes must stay unchanged, and the final drawing
// must save as DXF and pass the audit.
TEST_F(ProductRun, LayerNamesADrawingRefusesKeepEveryEntity) {
  struct Case {
    const char* name;
    int row;
    const wchar_t* layer;
    const wchar_t* linetype;  // nullptr: the row's default
    bool english;
    const wchar_t* drawnOn;   // the layer the row's entities are drawn on
    const wchar_t* message;   // the one message per command, nullptr: none
  };
  const Case cases[] = {
      {"angle brackets", 0, L"A<B", nullptr, false, L"CENTER", L"\"A<B\" \u2192 CENTER"},
      {"empty name", 1, L"", nullptr, true, L"THIN", L"\"\" \u2192 THIN"},
      {"pipe and quote", 2, L"X|\"Y", nullptr, false, L"HIDDEN", L"\"X|\"Y\" \u2192 HIDDEN"},
      {"wildcards", 0, L"C*?", nullptr, false, L"CENTER", L"\"C*?\" \u2192 CENTER"},
      {"control character", 2, L"H\tID", nullptr, true, L"HIDDEN", L"\"H\\x09ID\" \u2192 HIDDEN"},
      {"trailing space", 1, L"THIN ", nullptr, false, L"THIN", L"\"THIN \" \u2192 THIN"},
      {"unknown linetype", 2, L"DASHES", L"NO_SUCH_TYPE", false, L"DASHES", nullptr},
      {"linetype name refused", 0, L"AXIS", L"DASH*", true, L"AXIS", nullptr},
  };
  struct EnglishRestore {
    ~EnglishRestore() { win::SetUserTextEnglish(false); }
  } restore;
  auto writeOptions = [](bool english) {
    OptionRecord o;
    o.SetDefaults();
    o.centerLine = 1;
    o.multDraw = 0;
    o.english = english;
    ASSERT_EQ(WriteOptions(o), 1);
  };
  // Each command's entities by layer.
  auto place = [&](int code) {
    const std::map<std::wstring, int> before = EntitiesByLayer();
    Type(L"0,0");
    Enter();
    RunPartCommand(code);
    std::map<std::wstring, int> made = EntitiesByLayer();
    // Subtracting the counts from before and dropping zero entries leaves only this command's
    // entities, so the maps compare exactly.
    for (const auto& [layer, n] : before) made[layer] -= n;
    for (auto it = made.begin(); it != made.end();) it = it->second == 0 ? made.erase(it) : std::next(it);
    return made;
  };

  writeOptions(false);
  std::map<std::wstring, int> expected[kPartCommandCount];
  for (int code = 0; code < kPartCommandCount; ++code) expected[code] = place(code);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeOptions(c.english);
    LayerTable layers;
    InitLayerTable(layers);
    const std::wstring defaultName = layers[c.row].name;
    std::wcscpy(layers[c.row].name, c.layer);
    if (c.linetype) std::wcscpy(layers[c.row].linetype, c.linetype);
    ASSERT_EQ(WriteLayers(layers), 1);
    const std::string stored = qwtest::ReadFile(root_ / "drive_c" / "Pardovane" / "2010" / "PDVLAYER.DAT");
    int linetypeMessages = 0;
    for (int code = 0; code < kPartCommandCount; ++code) {
      SCOPED_TRACE(code);
      win::CommandLineClear();
      std::map<std::wstring, int> want = expected[code];
      // For a refused name, drawnOn equals the default name and nothing moves. In the linetype
      // cases drawnOn is the new name, for example DASHES, so the default layer's count is moved
      // onto it.
      if (want.count(defaultName) && defaultName != c.drawnOn) {
        want[c.drawnOn] += want[defaultName];
        want.erase(defaultName);
      }
      EXPECT_EQ(place(code), want);
      const std::wstring said = Transcript();
      EXPECT_EQ(said.find(L"refused"), std::wstring::npos) << win::WideToUtf8(said);
      if (c.message) {
        EXPECT_EQ(Occurrences(said, win::TextIn(c.english, win::UserText::kLayerNamesReplaced, {c.message})), 1u)
            << win::WideToUtf8(said);
      } else {
        EXPECT_EQ(Occurrences(said, win::TextIn(c.english, win::UserText::kLayerNamesReplaced, {})), 0u);
        linetypeMessages += static_cast<int>(Occurrences(
            said, win::TextIn(c.english, win::UserText::kLinetypeNotUsed,
                              {L"\"" + std::wstring(c.linetype) + L"\"", L"\"" + std::wstring(c.layer) + L"\""})));
      }
    }
    // The layer is made once, without the linetype, and said so once.
    if (!c.message) {
      EXPECT_EQ(linetypeMessages, 1);
    }
    EXPECT_EQ(qwtest::ReadFile(root_ / "drive_c" / "Pardovane" / "2010" / "PDVLAYER.DAT"), stored);
  }

  const auto path = root_ / "refused-layers.dxf";
  std::string error;
  ASSERT_TRUE(cad::SaveDxf(*acdbHostApplicationServices()->workingDatabase(), path.string(), &error)) << error;
  EXPECT_EQ(qwtest::AuditDxf(path), "");
}

}  // namespace
