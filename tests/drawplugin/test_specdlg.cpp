// The specification dialog and the data view on the shipped product,
// driven by dialog actions as a user drives them: what each answer writes
// into the drawer and the option file, and how the dialog meets bad input.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "drawplugin/couplings.h"
#include "drawplugin/specdlg.h"
#include "engine/viewstate.h"
#include "settings/options.h"
#include "test_drawplugin_support.h"
#include "win/codepage.h"
#include "win/dialog.h"
#include "win/sinks.h"
#include "win/usertext.h"

namespace {

using plugintest::ProductRun;

class SpecDialog : public ProductRun {
 protected:
  void SetUp() override {
    ProductRun::SetUp();
    SetSpecDialogRunner(&RunSpecDialog);
    SpecDialogFirstPaint = false;
  }
  void TearDown() override {
    win::SetDialogInputSource({});
    ProductRun::TearDown();
  }
  // The helical coupling's drawer, prepared.
  std::unique_ptr<CPdvQIXWYN> Drawer() {
    auto d = std::make_unique<CPdvQIXWYN>(L"qixwyn//qixwyn.json", "QIXWYNH");
    d->Prepare();
    EXPECT_EQ(d->loaded, 1);
    return d;
  }
  // Opens the dialog for the drawer and answers it with the actions.
  int Run(CPdvDrawEx& d, std::vector<std::wstring> actions) {
    win::SetDialogInputSource(win::ScriptedDialogInput(std::move(actions)));
    return d.EditSpec();
  }
  static bool Said(const std::wstring& text) { return Transcript().find(text) != std::wstring::npos; }
  static bool Boxed(const std::wstring& text) {
    for (const auto& b : win::MessageBoxes())
      if (b.text == text) return true;
    return false;
  }
  static int BoxCount(const std::wstring& text) {
    int n = 0;
    for (const auto& b : win::MessageBoxes()) n += b.text == text;
    return n;
  }
  // The control's line of the last dump.
  static std::wstring DumpLine(int id) {
    const std::wstring t = Transcript();
    const std::size_t at = t.rfind(L"\n  " + std::to_wstring(id) + L" ");
    if (at == std::wstring::npos) return L"";
    const std::size_t end = t.find(L'\n', at + 1);
    return t.substr(at + 1, end == std::wstring::npos ? std::wstring::npos : end - at - 1);
  }
  std::filesystem::path OptionFile() const {
    return root_ / "drive_c" / "Pardovane" / "2010" / "PDVOPTION.DAT";
  }
};

TEST_F(SpecDialog, TheChoiceReachesTheDrawerOnOk) {
  auto d = Drawer();
  EXPECT_EQ(Run(*d, {L"select 1017 4", L"type 1126 \"12\"", L"focus 1017", L"type 1127 \"40\"", L"focus 1017",
                     L"check 1129 off", L"select 1014 2", L"click 1"}),
            1);
  const SpecSelection& s = d->selection;
  EXPECT_EQ(s.listIndex, 4);
  EXPECT_EQ(d->currentItem.daxidx, 4);
  EXPECT_EQ(d->currentItem.title, L"HC-38");
  EXPECT_EQ(s.shaft, 38);
  EXPECT_EQ(s.insideL, 12.0);
  EXPECT_EQ(s.insideR, 19.0);  // pulled into HC-38's range
  EXPECT_EQ(s.bolt, 0);
  EXPECT_EQ(s.view, 2);
  EXPECT_EQ(d->viewIndex, 2);
  EXPECT_EQ(s.code, L"HC-38-12-19");
  EXPECT_EQ(d->currentCode, L"HC-38-12-19");
  // Nothing changed the angle: no option file was written.
  EXPECT_FALSE(std::filesystem::exists(OptionFile()));
}

TEST_F(SpecDialog, CancelKeepsAChosenSizeExitEndsTheCommand) {
  auto d = Drawer();
  d->viewIndex = 1;
  EXPECT_EQ(Run(*d, {L"select 1017 0", L"select 1014 2", L"click 2"}), 2);
  EXPECT_EQ(d->selection.listIndex, 0);  // saved when the size was chosen
  EXPECT_EQ(d->currentItem.title, L"HC-16");
  // with the bores pulled into its range and the code they give
  EXPECT_EQ(d->selection.insideL, 6.35);
  EXPECT_EQ(d->selection.insideR, 6.35);
  EXPECT_EQ(d->selection.code, L"HC-16-6.35-6.35");
  EXPECT_EQ(d->viewIndex, 1);  // the view waits for OK
  EXPECT_EQ(Run(*d, {L"click 1025"}), 3);
}

TEST_F(SpecDialog, AStoredSizePastTheTableIsClampedAndAnEmptyViewListLeavesView0) {
  SpecSelection s;
  s.listIndex = 99;
  s.view = 5;
  s.daxRow = 6;
  SpecSelectionMap["QIXWYNH"] = s;
  auto d = Drawer();
  ViewStateCount = 0;
  EXPECT_EQ(Run(*d, {L"dump", L"click 1"}), 1);
  EXPECT_TRUE(Said(L"sel=6 ")) << Transcript();
  EXPECT_EQ(d->selection.listIndex, 6);
  EXPECT_EQ(d->selection.view, 0);
}

TEST_F(SpecDialog, OkWithoutASizeShowsAMessageAndWritesNothing) {
  auto d = Drawer();
  const SpecSelection before = d->selection;
  // The data view confirmed with no line selected leaves the size list
  // without a selection.
  // A click below the last line leaves no line selected.
  EXPECT_EQ(Run(*d, {L"click 1047", L"mousedown 1094 50 170", L"mouseup 1094 50 170", L"click 1", L"click 1", L"dump",
                     L"click 2"}),
            2);
  EXPECT_TRUE(Boxed(L"호칭번호를 선택하십시오.")) << Transcript();
  EXPECT_TRUE(Said(L"1017 LISTBOX rows=7 sel=-1")) << Transcript();
  EXPECT_EQ(d->selection.listIndex, before.listIndex);
  EXPECT_EQ(d->currentItem.daxidx, before.daxRow);
}

TEST_F(SpecDialog, TheFixedAngleIsCheckedAndStoredOnlyWhenItChanges) {
  auto d = Drawer();
  EXPECT_EQ(Run(*d, {L"click 2"}), 2);
  EXPECT_FALSE(std::filesystem::exists(OptionFile()));
  // Filling the angle box with the stored angle does not write the file.
  {
    OptionRecord o;
    o.drawAngle = 0.5;
    ASSERT_EQ(WriteOptions(o), 1);
    const auto written = std::filesystem::last_write_time(OptionFile());
    std::filesystem::last_write_time(OptionFile(), written - std::chrono::hours(1));
    EXPECT_EQ(Run(*d, {L"click 2"}), 2);
    EXPECT_EQ(std::filesystem::last_write_time(OptionFile()), written - std::chrono::hours(1));
    std::filesystem::remove(OptionFile());
  }

  // A typed angle that is no number, or one beyond the range the message
  // names, is refused on OK, each with its own message.
  EXPECT_EQ(Run(*d, {L"check 1026 on", L"type 1023 \"nan\"", L"click 1", L"type 1023 \"5.73e307\"", L"click 1",
                     L"type 1023 \"30\"", L"click 1"}),
            1);
  EXPECT_EQ(BoxCount(win::Text(win::UserText::kEnterNumber)), 1) << Transcript();
  EXPECT_EQ(BoxCount(win::Text(win::UserText::kEnterStorableAngle, {L"5.72e307"})), 1) << Transcript();
  EXPECT_EQ(DrawOptions.drawAngleOn, 1);
  EXPECT_NEAR(DrawOptions.drawAngle, 3.141592653589793 / 6, 1e-12);
  OptionRecord stored;
  ASSERT_EQ(ReadOptions(stored), 1);
  EXPECT_EQ(stored.drawAngleOn, 1);
  EXPECT_NEAR(stored.drawAngle, 3.141592653589793 / 6, 1e-12);

  // Picked in the drawing, less the angle of the view state shown (here a
  // quarter turn).
  ResetViewStates(0, 0, 0.0);
  AddViewState(3, 0, 3.141592653589793 / 2);
  Type(L"135");
  EXPECT_EQ(Run(*d, {L"select 1014 1", L"click 1022", L"dump", L"click 1"}), 1);
  EXPECT_TRUE(Said(L"1023 EDIT \"45\"")) << Transcript();
  EXPECT_NEAR(DrawOptions.drawAngle, 3.141592653589793 / 4, 1e-12);
  ASSERT_EQ(ReadOptions(stored), 1);
  EXPECT_NEAR(stored.drawAngle, 3.141592653589793 / 4, 1e-12);
}

// An option file that cannot be written is said once on the command line;
// the angle still holds for the drawing.
TEST_F(SpecDialog, AFailedOptionWriteIsSaidOnce) {
  std::filesystem::create_directories(OptionFile());
  auto d = Drawer();
  win::CommandLineClear();
  EXPECT_EQ(Run(*d, {L"check 1026 on", L"type 1023 \"30\"", L"type 1023 \"45\"", L"click 1"}), 1);
  const std::wstring message = L"\nC:\\Pardovane\\2010\\PDVOPTION.DAT 파일을 저장하지 못했습니다.\n";
  const std::wstring said = Transcript();
  const std::size_t at = said.find(message);
  EXPECT_NE(at, std::wstring::npos) << win::WideToUtf8(said);
  EXPECT_EQ(said.find(message, at + 1), std::wstring::npos) << win::WideToUtf8(said);
  EXPECT_EQ(DrawOptions.drawAngleOn, 1);
  EXPECT_NEAR(DrawOptions.drawAngle, 3.141592653589793 / 4, 1e-12);
}

TEST_F(SpecDialog, BoreTextsAreFiltered) {
  auto d = Drawer();
  // A bore that is no number keeps the focus until it is mended; 10.50 is
  // written back as 10.5.
  EXPECT_EQ(Run(*d, {L"type 1126 \"12a\"", L"focus 1017", L"focus 1127", L"type 1126 \"1.2.3\"", L"focus 1017",
                     L"type 1126 \"10.50\"", L"focus 1017", L"dump", L"click 1"}),
            1);
  EXPECT_TRUE(Boxed(L"Can.t input alphabet. ")) << Transcript();
  EXPECT_TRUE(Boxed(L"This is wrong number. ")) << Transcript();
  EXPECT_TRUE(Said(L"1126 COMBOBOX drop-down \"10.5\"")) << Transcript();
  EXPECT_EQ(d->selection.insideL, 10.5);
}

// A size chosen while the angle box holds no number: the angle is reported
// once and keeps its text, and the size brings its bores, model code and
// slide all the same; bores typed then are taken too; OK refuses the angle
// until it is mended.
TEST_F(SpecDialog, ASizeChosenWhileTheAngleBoxHoldsNoNumberIsTaken) {
  auto d = Drawer();
  EXPECT_EQ(Run(*d, {L"check 1026 on", L"type 1023 \"abc\"", L"select 1017 4", L"dump", L"type 1127 \"10\"",
                     L"focus 1017", L"click 1", L"type 1023 \"30\"", L"click 1"}),
            1);
  // once for the size, once for the first OK; a bore typed meanwhile is
  // taken without a word about the angle
  EXPECT_EQ(BoxCount(win::Text(win::UserText::kEnterNumber)), 2) << Transcript();
  EXPECT_NE(DumpLine(1083).find(L"\"HC-38-8-8\""), std::wstring::npos) << Transcript();
  EXPECT_NE(DumpLine(1023).find(L"\"abc\""), std::wstring::npos) << Transcript();
  EXPECT_NE(DumpLine(1126).find(L"\"19\""), std::wstring::npos) << Transcript();  // HC-38's bores
  EXPECT_EQ(d->selection.listIndex, 4);
  EXPECT_EQ(d->currentItem.title, L"HC-38");
  EXPECT_EQ(d->selection.code, L"HC-38-8-10");
  EXPECT_NEAR(DrawOptions.drawAngle, 3.141592653589793 / 6, 1e-12);
}

// OK with a bore the filter refuses, clicked or by Enter: the filter's
// message once, and the dialog stays open with that combo focused and its
// text selected (a key typed replaces it).
TEST_F(SpecDialog, OkWithARefusedBoreStaysOpenOnThatCombo) {
  struct Case {
    const char* name;
    int combo;
    const wchar_t* text;
    const wchar_t* ok;  // the action that asks for OK
    const wchar_t* message;
  };
  const Case cases[] = {
      {"letters in the left bore, OK clicked", 1126, L"abc", L"click 1", L"Can.t input alphabet. "},
      {"two points in the right bore, OK clicked", 1127, L"1.2.3", L"click 1", L"This is wrong number. "},
      {"letters in the right bore, Enter", 1127, L"12a", L"key enter", L"Can.t input alphabet. "},
      {"two points in the left bore, Enter", 1126, L"1.2.3", L"key enter", L"This is wrong number. "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    win::MessageBoxesClear();
    win::CommandLineClear();
    auto d = Drawer();
    const std::wstring id = std::to_wstring(c.combo);
    EXPECT_EQ(Run(*d, {L"type " + id + L" \"" + c.text + L"\"", c.ok, L"key 9", L"dump", L"click 2"}), 2);
    EXPECT_EQ(BoxCount(c.message), 1) << Transcript();
    const std::wstring line = DumpLine(c.combo);
    EXPECT_NE(line.find(L"\"9\""), std::wstring::npos) << line;
    EXPECT_EQ(line.substr(line.size() - 6), L" focus") << line;
  }
}

TEST_F(SpecDialog, EnglishCaptionsAndTheDataView) {
  OptionRecord o;
  o.english = 1;
  ASSERT_EQ(WriteOptions(o), 1);
  auto d = Drawer();
  EXPECT_EQ(Run(*d, {L"dump", L"click 1047", L"dump", L"select 1094 5", L"click 1", L"click 1"}), 1);
  EXPECT_TRUE(Said(L"dialog \" Helical Coupling QIXWYNH\" #177")) << Transcript();
  EXPECT_TRUE(Said(L"1 BUTTON default-push \"OK\""));
  EXPECT_TRUE(Said(L"1025 BUTTON push \"Exit\""));
  EXPECT_TRUE(Said(L"1059 STATIC \"* Unit: mm\""));
  // The data view: the owner's title, every size with its values, the
  // owner's size selected.
  EXPECT_TRUE(Said(L"dialog \" Helical Coupling QIXWYNH\" #175")) << Transcript();
  EXPECT_TRUE(Said(L"\"6 | HC-44 | 44 | 56 | 16.5 | 10 | 22 | 5 | 11 | 5000 | 115\"")) << Transcript();
  EXPECT_TRUE(Said(L"sel=[2]"));
  EXPECT_EQ(d->selection.listIndex, 5);
  EXPECT_EQ(d->currentItem.title, L"HC-44");
}

TEST_F(SpecDialog, MissingFilesLeaveAWorkingDialog) {
  auto d = Drawer();
  // No data view section: a message, and the dialog goes on.
  d->dataView.slide.clear();
  // A layout file that is not there, and one whose path does not fit the
  // path buffer: the controls keep their template places.
  d->dialogLayout = "qixwyn\\MISSING.LAY";
  EXPECT_EQ(Run(*d, {L"click 1047", L"select 1017 1", L"click 1"}), 1);
  EXPECT_TRUE(Said(L"\n데이터 보기 정보가 부족합니다."));
  EXPECT_EQ(d->selection.listIndex, 1);
  d->dialogLayout = std::string(300, 'a');
  EXPECT_EQ(Run(*d, {L"click 2"}), 2);
}

}  // namespace
