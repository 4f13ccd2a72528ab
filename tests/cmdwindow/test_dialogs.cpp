// The command window's dialogs, driven by dialog actions as a user would:
// the list and its items, the draw-option dialog and the layer-option
// dialog with its colour dialog and linetype chooser.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <limits>
#include <optional>
#include <ostream>

#include "cad/acdb.h"
#include "cmdwindow_host.h"
#include "settings/folders.h"
#include "settings/options.h"
#include "support/files.h"
#include "win/dialog.h"
#include "win/usertext.h"

namespace {

class Dialogs : public CmdWindowHost {
 protected:
  void SetUp() override {
    CmdWindowHost::SetUp();
    std::filesystem::create_directories(root_ / "drive_c" / "Support");
    std::filesystem::copy_file(std::string(QW_SOURCE_DIR) + "/platform/cadhost/support/ACAD.LIN",
                               root_ / "drive_c" / "Support" / "ACAD.LIN");
    cad::SetSupportFolders({L"C:\\Support"});
    // The test's own settings read and write the module's files.
    ResolveFoldersFrom(kModule);
    LoadCommandWindow();
    FireSetupTimer();
    cad::SetEchoInput(true);
  }

  // Queues dialog actions (and colour answers given as "!color N").
  static void Actions(std::initializer_list<const wchar_t*> actions) {
    for (const wchar_t* a : actions) {
      std::wstring s = a;
      if (s.rfind(L"!color ", 0) == 0)
        cad::QueueInput(cad::InputEvent::Color(s == L"!color cancel" ? -1 : std::stoi(s.substr(7))));
      else
        cad::QueueInput(cad::InputEvent::DialogAction(s));
    }
  }
  static LRESULT ShowOptions(int which) { return SendMessageW(Window(), WM_CMDWINDOW_SHOWOPTIONS, 0, which); }

  std::string OptionBytes() const { return qwtest::ReadFile(install_ / "PDVOPTION.DAT"); }
  static OptionRecord StoredOptions() {
    OptionRecord r;
    r.SetDefaults();
    EXPECT_EQ(ReadOptions(r), 1);
    return r;
  }
  static LayerTable& StoredLayers() {
    static LayerTable t;
    InitLayerTable(t);
    EXPECT_EQ(ReadLayers(t), 1);
    return t;
  }
  static void LayerOf(const wchar_t* name, int* colour, std::wstring* linetype) {
    resbuf* rec = acdbTblSearch(L"LAYER", name, 0);
    ASSERT_NE(rec, nullptr) << win::WideToUtf8(name);
    for (resbuf* rb = rec; rb; rb = rb->rbnext) {
      if (rb->restype == 62) *colour = rb->resval.rint;
      if (rb->restype == 6) *linetype = rb->resval.rstring;
    }
    acutRelRb(rec);
  }
};

TEST_F(Dialogs, ListHoldsTheItemsAndADoubleClickRunsOne) {
  ASSERT_EQ(cad::RunCommandLine(L"QIXWYN"), RTNORM);
  win::CommandLineClear();
  Actions({L"dump"});
  cad::RunCommandLoop();
  const std::wstring dump = Transcript();
  EXPECT_NE(dump.find(L"rows=6 sel=[0]"), std::wstring::npos) << win::WideToUtf8(dump);
  EXPECT_NE(dump.find(L"[\"Seda\", \"Meari\", \"Eopseum\", \"작도옵션\", \"도면옵션\", \"웹 사이트\"]"), std::wstring::npos)
      << win::WideToUtf8(dump);
  EXPECT_NE(dump.find(L"\" COUNT : Seda\""), std::wstring::npos);

  // A disabled item says so on the status line, and still runs.
  Actions({L"select 1109 1", L"dump"});
  cad::RunCommandLoop();
  EXPECT_NE(Transcript().find(L"\" 이 버전에서 아직 지원하지 않습니다.\""), std::wstring::npos);

  // The English check box keeps every other stored option and re-titles
  // the window and every entry.
  OptionRecord stored;
  stored.SetDefaults();
  stored.coordinates = 1;
  stored.drawAngle = 0.5;
  ASSERT_EQ(WriteOptions(stored), 1);
  Actions({L"check 1104 on", L"dump"});
  cad::RunCommandLoop();
  EXPECT_NE(Transcript().find(L"[\"Count\", \"No function\", \"Lost\", \"Basic Setting\", \"Layer Setting\", \"Web Site\"]"),
            std::wstring::npos)
      << win::WideToUtf8(Transcript());
  EXPECT_NE(Transcript().find(L"dialog \"Couplings\""), std::wstring::npos);
  OptionRecord after = StoredOptions();
  EXPECT_EQ(after.english, 1);
  EXPECT_EQ(after.coordinates, 1);
  EXPECT_EQ(after.drawAngle, 0.5);

  // A double click runs the item through its command and hides the window.
  Actions({L"dblclick 1109 0"});
  cad::RunCommandLoop();
  EXPECT_EQ(Call(L"QIXWYN_COUNT"), L"2");
  EXPECT_FALSE(IsWindowVisible(Window()));
}

// When the option cannot be stored, the English box of the window changes
// nothing: the window, its box and the messages stay in the session's
// language.
TEST_F(Dialogs, EnglishThatCannotBeStoredKeepsTheSessionsLanguage) {
  ASSERT_EQ(cad::RunCommandLine(L"QIXWYN"), RTNORM);
  std::filesystem::create_directories(install_ / "PDVOPTION.DAT");
  win::CommandLineClear();
  Actions({L"check 1104 on", L"dump"});
  cad::RunCommandLoop();
  const std::wstring said = Transcript();
  EXPECT_NE(said.find(L"\nC:\\Pardovane\\2010\\PDVOPTION.DAT 파일을 저장하지 못했습니다.\n"), std::wstring::npos)
      << win::WideToUtf8(said);
  EXPECT_NE(said.find(L"[\"Seda\", \"Meari\", \"Eopseum\", \"작도옵션\", \"도면옵션\", \"웹 사이트\"]"), std::wstring::npos)
      << win::WideToUtf8(said);
  EXPECT_EQ(IsDlgButtonChecked(Window(), IDC_CMDWINDOW_ENGLISH), static_cast<UINT>(BST_UNCHECKED));
  EXPECT_FALSE(win::UserTextEnglish());
  wchar_t caption[64] = {};
  GetWindowTextW(Window(), caption, 64);
  EXPECT_STRNE(caption, L"Couplings");
}

TEST_F(Dialogs, DrawOptionsWrittenOnOkOnly) {
  // Cancel writes nothing.
  Actions({L"click 2"});
  EXPECT_EQ(ShowOptions(kShowDrawOptions), 0);
  EXPECT_TRUE(OptionBytes().empty());

  // Without a file the dialog shows the defaults; OK writes them with the
  // fixed angle typed in degrees.
  Actions({L"dump", L"check 1028 on", L"type 1037 \"90\"", L"check 1002 on", L"check 1074 on", L"click 1"});
  EXPECT_EQ(ShowOptions(kShowDrawOptions), 1);
  const std::wstring dump = Transcript();
  for (const wchar_t* line : {L"1001 BUTTON auto-check \"중 심 선\" checked", L"1002 BUTTON auto-check \"연속작도\" unchecked",
                              L"1075 BUTTON auto-radio \"다음 상태\" checked disabled", L"1037 EDIT \"0\" sel=0-0 disabled",
                              L"1040 COMBOBOX drop-down \"15\" sel=5 rows=8", L"\" QIXWYN - 작도 옵션\""})
    EXPECT_NE(dump.find(line), std::wstring::npos) << win::WideToUtf8(line) << "\n" << win::WideToUtf8(dump);
  OptionRecord r = StoredOptions();
  EXPECT_EQ(r.drawAngleOn, 1);
  EXPECT_DOUBLE_EQ(r.drawAngle, 3.141592653589793 / 2);
  EXPECT_EQ(r.multDraw, 1);
  EXPECT_EQ(r.nextState, 0);
}

TEST_F(Dialogs, DrawOptionFailuresWriteNothing) {
  // A fixed angle that is no number, or not finite: one message, the dialog
  // stays open, nothing is written.
  for (const wchar_t* typed : {L"type 1037 \"abc\"", L"type 1037 \"inf\"", L"type 1037 \"nan\""}) {
    win::MessageBoxesClear();
    Actions({L"check 1028 on", typed, L"click 1", L"click 2"});
    EXPECT_EQ(ShowOptions(kShowDrawOptions), 0) << win::WideToUtf8(typed);
    EXPECT_EQ(win::MessageBoxes().size(), 1u) << win::WideToUtf8(typed);
    EXPECT_TRUE(OptionBytes().empty()) << win::WideToUtf8(typed);
  }
  // A file that cannot be written is reported; the dialog does not answer OK.
  std::filesystem::create_directories(install_ / "PDVOPTION.DAT");
  win::MessageBoxesClear();
  Actions({L"click 1", L"click 2"});
  EXPECT_EQ(ShowOptions(kShowDrawOptions), 0);
  ASSERT_EQ(win::MessageBoxes().size(), 1u);
  EXPECT_EQ(win::MessageBoxes()[0].text, L"C:\\Pardovane\\2010\\PDVOPTION.DAT 파일을 저장하지 못했습니다.");
}

TEST_F(Dialogs, EnglishInTheDialogRetitlesTheCommandWindow) {
  OptionRecord stored;
  stored.SetDefaults();
  stored.increment = 12.0 / 180.0 * 3.141592653589793;
  stored.coordinates = 1;
  ASSERT_EQ(WriteOptions(stored), 1);
  Actions({L"check 1014 on", L"dump", L"click 1"});
  EXPECT_EQ(ShowOptions(kShowDrawOptions), 1);
  EXPECT_NE(Transcript().find(L"\" QIXWYN - Draw Option\""), std::wstring::npos);
  EXPECT_NE(Transcript().find(L"1040 COMBOBOX drop-down \"12\" sel=8 rows=9"), std::wstring::npos)
      << win::WideToUtf8(Transcript());
  wchar_t caption[64] = {};
  GetWindowTextW(Window(), caption, 64);
  EXPECT_STREQ(caption, L"Couplings");
  OptionRecord r = StoredOptions();
  EXPECT_EQ(r.english, 1);
  EXPECT_EQ(r.coordinates, 1);
  EXPECT_NEAR(r.increment, stored.increment, 1e-12);
}

TEST_F(Dialogs, LayerOptionsAppliedToTheDrawingAndStored) {
  ASSERT_EQ(acedCommand(RTSTR, L"_.LAYER", RTSTR, L"_New", RTSTR, L"THIN", RTSTR, L"", 0), RTNORM);
  // Row 1 (thin): "Other..." and colour 42 from the colour dialog, the
  // HIDDEN linetype; row 0's name with blanks around it.
  Actions({L"type 1035 \"  AXIS  \"", L"select 1044 8", L"!color 42", L"dump", L"pick 1045 \"HIDDEN\"", L"click 1"});
  EXPECT_EQ(ShowOptions(kShowLayerOptions), IDOK);
  EXPECT_NE(Transcript().find(L"1044 COMBOBOX drop-list \"\" sel=8 rows=10"), std::wstring::npos)
      << win::WideToUtf8(Transcript());
  int colour = 0;
  std::wstring linetype;
  LayerOf(L"THIN", &colour, &linetype);
  EXPECT_EQ(colour, 42);
  EXPECT_EQ(linetype, L"HIDDEN");
  LayerTable& t = StoredLayers();
  EXPECT_STREQ(t[0].name, L"AXIS");
  EXPECT_EQ(t[1].colour, 42);
  EXPECT_STREQ(t[1].linetype, L"HIDDEN");
  EXPECT_EQ(cad::OpenObjectCount(), 0);
}

TEST_F(Dialogs, LayerDialogRefusalsAndCancels) {
  // A name with a forbidden character: the message with the trimmed name,
  // nothing applied or written.
  win::MessageBoxesClear();
  Actions({L"type 1046 \" <x> \"", L"click 1", L"click 2"});
  EXPECT_EQ(ShowOptions(kShowLayerOptions), IDCANCEL);
  ASSERT_EQ(win::MessageBoxes().size(), 1u);
  EXPECT_EQ(win::MessageBoxes()[0].text, L"도면층이름에 부적합한 문자가 있습니다.\n\n<x>");
  EXPECT_EQ(win::MessageBoxes()[0].caption, L"Pardovane Draw SYSTEM");
  EXPECT_FALSE(std::filesystem::exists(install_ / "PDVLAYER.DAT"));

  // A cancelled colour dialog returns to the row's colour, which is stored.
  Actions({L"select 1047 8", L"!color cancel", L"dump", L"click 1"});
  EXPECT_EQ(ShowOptions(kShowLayerOptions), IDOK);
  EXPECT_NE(Transcript().find(L"1047 COMBOBOX drop-list \"\" sel=1 rows=9"), std::wstring::npos)
      << win::WideToUtf8(Transcript());
  EXPECT_EQ(StoredLayers()[2].colour, 2);
}

// How a write of a settings file is made to fail: a folder where the file
// goes, or a disk that is full (no file may grow past a few bytes).
enum class WriteFault { kFolderInTheWay, kDiskFull };

class FullDisk {
 public:
  FullDisk() {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved_;
    small.rlim_cur = 8;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

struct FailedWrite {
  const char* name;
  WriteFault fault;
  int english;
};

std::ostream& operator<<(std::ostream& out, const FailedWrite& c) { return out << c.name; }

class FailedSettingsWrite : public Dialogs, public ::testing::WithParamInterface<FailedWrite> {
 protected:
  void SetUp() override {
    Dialogs::SetUp();
    OptionRecord o;
    o.SetDefaults();
    o.english = GetParam().english;
    ASSERT_EQ(WriteOptions(o), 1);
  }
  // Shows the dialog with the write failing as the case says; the actions
  // press OK and then Cancel.
  LRESULT ShowFailing(int which, const char* file) {
    std::optional<FullDisk> full;
    if (GetParam().fault == WriteFault::kFolderInTheWay) {
      std::filesystem::remove(install_ / file);
      std::filesystem::create_directories(install_ / file);
    } else {
      full.emplace();
    }
    return ShowOptions(which);
  }
  static std::wstring Expected(const wchar_t* file) {
    const std::wstring path = std::wstring(L"C:\\Pardovane\\2010\\") + file;
    return GetParam().english ? L"The file " + path + L" could not be written." : path + L" 파일을 저장하지 못했습니다.";
  }
};

TEST_P(FailedSettingsWrite, LayerOptionsChangeNothing) {
  ASSERT_EQ(acedCommand(RTSTR, L"_.LAYER", RTSTR, L"_New", RTSTR, L"THIN", RTSTR, L"", 0), RTNORM);
  int colourBefore = 0;
  std::wstring linetypeBefore;
  LayerOf(L"THIN", &colourBefore, &linetypeBefore);
  win::MessageBoxesClear();
  // Row 1 (thin) to blue with the HIDDEN linetype; OK fails, Cancel.
  Actions({L"select 1044 4", L"pick 1045 \"HIDDEN\"", L"click 1", L"click 2"});
  EXPECT_EQ(ShowFailing(kShowLayerOptions, "PDVLAYER.DAT"), IDCANCEL);
  ASSERT_EQ(win::MessageBoxes().size(), 1u);
  EXPECT_EQ(win::MessageBoxes()[0].text, Expected(L"PDVLAYER.DAT"));
  int colour = 0;
  std::wstring linetype;
  LayerOf(L"THIN", &colour, &linetype);
  EXPECT_EQ(colour, colourBefore);
  EXPECT_EQ(linetype, linetypeBefore);
  EXPECT_FALSE(std::filesystem::is_regular_file(install_ / "PDVLAYER.DAT"));
  EXPECT_EQ(cad::OpenObjectCount(), 0);
}

TEST_P(FailedSettingsWrite, DrawOptionsAreReported) {
  const std::string before = OptionBytes();
  win::MessageBoxesClear();
  // The dialog speaks the language its English box shows.
  Actions({GetParam().english ? L"check 1014 on" : L"check 1014 off", L"check 1002 on", L"click 1", L"click 2"});
  EXPECT_EQ(ShowFailing(kShowDrawOptions, "PDVOPTION.DAT"), 0);
  ASSERT_EQ(win::MessageBoxes().size(), 1u);
  EXPECT_EQ(win::MessageBoxes()[0].text, Expected(L"PDVOPTION.DAT"));
  if (GetParam().fault == WriteFault::kDiskFull) {
    EXPECT_EQ(OptionBytes(), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, FailedSettingsWrite,
                         ::testing::Values(FailedWrite{"folder_in_the_way_korean", WriteFault::kFolderInTheWay, 0},
                                           FailedWrite{"folder_in_the_way_english", WriteFault::kFolderInTheWay, 1},
                                           FailedWrite{"disk_full_korean", WriteFault::kDiskFull, 0},
                                           FailedWrite{"disk_full_english", WriteFault::kDiskFull, 1}),
                         [](const ::testing::TestParamInfo<FailedWrite>& info) { return std::string(info.param.name); });

// A layer name is checked in the layer file's bytes: 200 Korean characters
// are 400 bytes there, and too long.
TEST_F(Dialogs, LayerNameTooLongForTheFile) {
  for (int english : {0, 1}) {
    OptionRecord o;
    o.SetDefaults();
    o.english = english;
    ASSERT_EQ(WriteOptions(o), 1);
    win::MessageBoxesClear();
    const std::wstring name(200, L'한');
    const std::wstring typed = L"type 1036 \"" + name + L"\"";
    Actions({typed.c_str(), L"click 1", L"click 2"});
    EXPECT_EQ(ShowOptions(kShowLayerOptions), IDCANCEL);
    ASSERT_EQ(win::MessageBoxes().size(), 1u);
    EXPECT_EQ(win::MessageBoxes()[0].text,
              (english ? std::wstring(L"The layer name is too long: the layer file holds at most 255 bytes.\n\n")
                       : std::wstring(L"도면층이름이 너무 깁니다. 도면층 파일에는 255바이트까지 들어갑니다.\n\n")) +
                  name.substr(0, 32) + L"...");
    EXPECT_FALSE(std::filesystem::exists(install_ / "PDVLAYER.DAT"));
  }
}

// A damaged option file is set aside, and named, before the dialog's OK
// writes the options over it.
TEST_F(Dialogs, DamagedOptionFileIsSetAsideAndNamed) {
  std::string damaged = OptionFileBytes(OptionRecord());
  damaged[0] = 'X';
  Write("PDVOPTION.DAT", damaged);
  win::CommandLineClear();
  Actions({L"check 1038 on", L"click 1"});
  EXPECT_EQ(ShowOptions(kShowDrawOptions), IDOK);
  EXPECT_EQ(StoredOptions().coordinates, 1);
  EXPECT_EQ(qwtest::ReadFile(install_ / "PDVOPTION.DAT.damaged"), damaged);
  EXPECT_NE(Transcript().find(L"C:\\Pardovane\\2010\\PDVOPTION.DAT 파일을 읽을 수 없어 "
                              L"C:\\Pardovane\\2010\\PDVOPTION.DAT.damaged(으)로 보관했습니다."),
            std::wstring::npos)
      << win::WideToUtf8(Transcript());
}

// An option file whose fixed angle is no number: the dialog shows every
// other stored option and the angle's default, and its OK replaces the file
// with a sound angle, nothing set aside.
TEST_F(Dialogs, AnAngleThatIsNoNumberCostsOnlyItsField) {
  OptionRecord stored;
  stored.coordinates = 1;
  stored.drawAngleOn = 1;
  stored.incrementOn = 1;
  std::string bytes = OptionFileBytes(stored);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::memcpy(&bytes[61], &nan, 8);
  Write("PDVOPTION.DAT", bytes);
  Actions({L"dump", L"check 1041 on", L"click 1"});
  EXPECT_EQ(ShowOptions(kShowDrawOptions), IDOK);
  const std::wstring dump = Transcript();
  for (const wchar_t* line : {L"1037 EDIT \"0\"", L"1038 BUTTON auto-check \"좌표 표시\" checked",
                              L"1039 BUTTON auto-check \"증분 각도\" checked"})
    EXPECT_NE(dump.find(line), std::wstring::npos) << win::WideToUtf8(line) << "\n" << win::WideToUtf8(dump);
  const OptionRecord after = StoredOptions();
  EXPECT_EQ(after.drawAngle, 0.0);
  EXPECT_EQ(after.coordinates, 1);
  EXPECT_EQ(after.drawAngleOn, 1);
  EXPECT_EQ(after.incrementOn, 1);
  EXPECT_EQ(after.specification, 1);
  EXPECT_FALSE(std::filesystem::exists(install_ / "PDVOPTION.DAT.damaged"));
  EXPECT_EQ(dump.find(L"보관했습니다"), std::wstring::npos) << win::WideToUtf8(dump);
  EXPECT_NE(dump.find(L"C:\\Pardovane\\2010\\PDVOPTION.DAT 파일의 drawAngle 값은"), std::wstring::npos)
      << win::WideToUtf8(dump);
}

TEST_F(Dialogs, LinetypeChooser) {
  // The chooser preselects the row's linetype; OK with another row takes it.
  Actions({L"click 1057", L"dump", L"select 1012 1", L"click 1", L"click 1"});
  EXPECT_EQ(ShowOptions(kShowLayerOptions), IDOK);
  EXPECT_NE(Transcript().find(L"sel=[2]"), std::wstring::npos) << win::WideToUtf8(Transcript());
  EXPECT_STREQ(StoredLayers()[2].linetype, L"CENTER");
}

}  // namespace
