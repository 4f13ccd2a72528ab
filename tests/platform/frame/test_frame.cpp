// The class layer: message maps, reflection, data exchange, modal and
// modeless dialogs, and handlers that fail.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "frame/controls.h"
#include "frame/ddx.h"
#include "frame/dialog.h"
#include "win/codepage.h"
#include "win/dialog.h"
#include "win/resources.h"
#include "win/sinks.h"
#include "win/usertext.h"
#include "win/window_host.h"

namespace {

// The scripts below name controls by these numbers ("type 2001" is IDC_COUNT, "select 2007" is
// IDC_UNITS, "click 2008" is IDC_BOOM), so the order of this list must stay as it is.
enum : int { IDD_PART = 200, IDC_COUNT = 2001, IDC_WIDTH, IDC_LABEL, IDC_CHECK, IDC_R1, IDC_R2, IDC_UNITS, IDC_BOOM };

// The immediately called lambda builds the module's resources during static initialisation, before
// any test runs: one dialog template, stored under IDD_PART.
const win::ResourceRegistration kResources(&kResources, [] {
  win::ModuleResources r;
  win::DialogTemplate t;
  t.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  t.cx = 200;
  t.cy = 120;
  t.caption = L"Part";
  const DWORD v = WS_VISIBLE;
  // WS_GROUP on IDC_R1 and again on IDC_UNITS closes the group of radio buttons after IDC_R2. The
  // first test expects a click on IDC_R1 to read back as index 0.
  t.items = {
      {L"EDIT", L"", IDC_COUNT, v | WS_TABSTOP | WS_BORDER, 0, 10, 10, 60, 12},
      {L"EDIT", L"", IDC_WIDTH, v | WS_TABSTOP | WS_BORDER, 0, 10, 26, 60, 12},
      {L"EDIT", L"", IDC_LABEL, v | WS_TABSTOP | WS_BORDER, 0, 10, 42, 60, 12},
      {L"BUTTON", L"Check", IDC_CHECK, v | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 80, 10, 60, 10},
      {L"BUTTON", L"One", IDC_R1, v | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0, 80, 24, 60, 10},
      {L"BUTTON", L"Two", IDC_R2, v | BS_AUTORADIOBUTTON, 0, 80, 36, 60, 10},
      {L"COMBOBOX", L"", IDC_UNITS, v | WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST, 0, 80, 50, 60, 60},
      {L"BUTTON", L"Boom", IDC_BOOM, v | WS_TABSTOP, 0, 10, 100, 40, 14},
      {L"BUTTON", L"OK", IDOK, v | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 90, 100, 40, 14},
      {L"BUTTON", L"Cancel", IDCANCEL, v | WS_TABSTOP, 0, 140, 100, 40, 14},
  };
  r.dialogs[IDD_PART] = t;
  return r;
}());

// A combo box class that hears its own selection changes (reflection).
class CUnitsCombo : public CComboBox {
 public:
  int changes = 0;
  // Counts the reflected CBN_SELCHANGE. The first test expects exactly one, from its single
  // "select" step, so selecting an entry while loading the members adds none.
  void OnSelChange() { ++changes; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CUnitsCombo, CComboBox)
  ON_CONTROL_REFLECT(CBN_SELCHANGE, &CUnitsCombo::OnSelChange)
END_MESSAGE_MAP()

class CPartDialog : public CDialog {
 public:
  explicit CPartDialog(CWnd* parent = nullptr) : CDialog(IDD_PART, parent) {}
  // The validation test relies on these starting values: a member that a failed exchange leaves
  // unread still holds them (count 3, width 12.5).
  int count = 3;
  double width = 12.5;
  std::wstring label = L"축";
  int check = BST_CHECKED;
  int radio = 1;
  int units = 0;
  std::vector<std::wstring> events;
  CUnitsCombo combo;

 protected:
  // The order of the calls decides which members change when one fails. A count of 120 is written
  // before its range check refuses it, while a refused width text leaves width at 12.5.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, IDC_UNITS, combo);
    DDX_Text(dx, IDC_COUNT, count);
    DDV_MinMaxInt(dx, count, 1, 99);
    DDX_Text(dx, IDC_WIDTH, width);
    DDX_Text(dx, IDC_LABEL, label);
    DDX_Check(dx, IDC_CHECK, check);
    DDX_Radio(dx, IDC_R1, radio);
    DDX_CBIndex(dx, IDC_UNITS, units);
  }
  BOOL OnInitDialog() override {
    // The list entries must exist before CDialog::OnInitDialog loads the members, because
    // DDX_CBIndex selects among them. "init" is recorded before that load, so it stays first even
    // though the load sends EN_CHANGE.
    DDX_ControlOnce();
    events.push_back(L"init");
    return CDialog::OnInitDialog();
  }
  void DDX_ControlOnce() {
    // FALSE runs the exchange in the loading direction, and it only binds the combo box. The list
    // has no CBS_SORT, so "mm" stays at index 0 and "inch" at index 1, the entry the first test
    // selects.
    CDataExchange dx(this, FALSE);
    DDX_Control(&dx, IDC_UNITS, combo);
    combo.AddString(L"mm");
    combo.AddString(L"inch");
  }
  // Reads the field at the moment of the notification, so each text change, including the one from
  // loading, adds one entry. The last entry shows the final typed text.
  void OnCountChange() { events.push_back(L"count " + GetDlgItemText(IDC_COUNT)); }
  // The exception leaves the message handler; the framework reports it and the dialog keeps
  // running, as the exception test checks.
  void OnBoom() { throw std::runtime_error("boom"); }
  void OnTimer(UINT_PTR id) { events.push_back(L"timer " + std::to_wstring(id)); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPartDialog, CDialog)
  ON_EN_CHANGE(IDC_COUNT, &CPartDialog::OnCountChange)
  ON_BN_CLICKED(IDC_BOOM, &CPartDialog::OnBoom)
  ON_WM_TIMER()
END_MESSAGE_MAP()

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::DestroyAllWindows();
    win::CommandLineClear();
    win::MessageBoxesClear();
  }
  void TearDown() override {
    win::SetDialogInputSource({});
    win::DestroyAllWindows();
  }
};

TEST_F(FrameTest, ModalDialogExchangesData) {
  CPartDialog dlg;
  // The number after each verb is a control ID from the enum, and "click 1" presses IDOK. The
  // width text has spaces on both sides, yet the exchange still reads it as 7.25.
  win::SetDialogInputSource(win::ScriptedDialogInput(
      {L"type 2001 \"42\"", L"type 2002 \" 7.25 \"", L"type 2003 \"샤프트\"", L"check 2004 off", L"click 2005",
       L"select 2007 1", L"click 1"}));
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.count, 42);
  EXPECT_DOUBLE_EQ(dlg.width, 7.25);
  EXPECT_EQ(dlg.label, L"샤프트");
  EXPECT_EQ(dlg.check, BST_UNCHECKED);
  EXPECT_EQ(dlg.radio, 0);
  EXPECT_EQ(dlg.units, 1);
  EXPECT_EQ(dlg.combo.changes, 1) << "the combo box heard its own CBN_SELCHANGE";
  EXPECT_EQ(dlg.events.front(), L"init");
  // Loading the members sent EN_CHANGE too; the last typed text counts.
  EXPECT_EQ(dlg.events.back(), L"count 42");
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  EXPECT_EQ(dlg.combo.m_hWnd, nullptr);
}

TEST_F(FrameTest, ValidationKeepsTheDialogOpen) {
  struct Case {
    const wchar_t* typedCount;
    const wchar_t* width;
    const wchar_t* message[2];  // Korean, English
    int focus;  // the field that failed
    int count;  // the member after the failure
  };
  // Every case fails on OK. "12x" is not an integer and "99999999999" does not fit an int, so
  // count keeps 3. "120" is written to count and then refused by the 1 to 99 check. "1e999" and
  // "nan" are refused by the width field after count has become 5.
  const Case cases[] = {
      {L"12x", L"1", {L"정수를 입력하십시오.", L"Enter a whole number."}, IDC_COUNT, 3},
      {L"120", L"1", {L"1에서 99 사이의 정수를 입력하십시오.", L"Enter a whole number from 1 to 99."}, IDC_COUNT, 120},
      {L"99999999999", L"1", {L"정수를 입력하십시오.", L"Enter a whole number."}, IDC_COUNT, 3},
      {L"5", L"1e999", {L"숫자를 입력하십시오.", L"Enter a number."}, IDC_WIDTH, 5},
      {L"5", L"nan", {L"숫자를 입력하십시오.", L"Enter a number."}, IDC_WIDTH, 5},
  };
  for (const Case& c : cases)
  for (int english : {0, 1}) {
    win::SetUserTextEnglish(english != 0);
    const std::wstring message = c.message[english];
    win::MessageBoxesClear();
    CPartDialog dlg;
    auto source = win::ScriptedDialogInput(
        {std::wstring(L"type 2001 \"") + c.typedCount + L"\"", std::wstring(L"type 2002 \"") + c.width + L"\"", L"click 1"});
    int focus = 0;
    int step = 0;
    // The first three calls play the script: two fields, then OK. The fourth call comes after the
    // failed OK; it notes which control holds the focus and returns false, which ends the input
    // while the dialog is still open.
    win::SetDialogInputSource([&](HWND d) {
      if (step++ < 3) return source(d);
      focus = GetDlgCtrlID(GetFocus());
      return false;
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL) << "still open after OK, so cancelled at the end";
    ASSERT_EQ(win::MessageBoxes().size(), 1u);
    EXPECT_EQ(win::MessageBoxes()[0].text, message);
    EXPECT_EQ(focus, c.focus) << win::WideToUtf8(message);
    EXPECT_EQ(dlg.count, c.count) << "fields before the failing one are read";
    EXPECT_DOUBLE_EQ(dlg.width, 12.5) << "fields from the failing one on keep their values";
  }
  // Neither SetUp nor TearDown resets the language, so without this later tests would see English
  // text.
  win::SetUserTextEnglish(false);
}

TEST_F(FrameTest, HandlerExceptionIsReportedAndTheDialogGoesOn) {
  CPartDialog dlg;
  // Clicking IDC_BOOM throws, and "key esc" then still ends the dialog with IDCANCEL. "#32770" in
  // the expected report is the standard dialog window class.
  win::SetDialogInputSource(win::ScriptedDialogInput({L"click 2008", L"!clock 0", L"key esc"}));
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_NE(win::CommandLineText().find(L"An error in a message handler of the window \"Part\" (#32770): boom"),
            std::wstring::npos)
      << win::WideToUtf8(win::CommandLineText());
}

TEST_F(FrameTest, ModelessDialogAndTimers) {
  CPartDialog dlg;
  ASSERT_TRUE(dlg.Create(IDD_PART));
  ASSERT_TRUE(dlg.m_hWnd);
  EXPECT_EQ(CWnd::FromHandlePermanent(dlg.m_hWnd), &dlg);
  // With a period of 100, advancing the clock by 250 passes two whole periods, at 100 and at 200,
  // hence two "timer 5" entries.
  dlg.SetTimer(5, 100);
  win::AdvanceClock(250);
  EXPECT_EQ(std::count(dlg.events.begin(), dlg.events.end(), L"timer 5"), 2);
  // No member is bound to IDC_COUNT, so the wrapper returned is not in the permanent map. An
  // unknown ID such as 4711 gives nullptr.
  CWnd* temp = dlg.GetDlgItem(IDC_COUNT);
  ASSERT_TRUE(temp);
  EXPECT_EQ(CWnd::FromHandlePermanent(temp->m_hWnd), nullptr) << "a temporary wrapper";
  EXPECT_EQ(dlg.GetDlgItem(4711), nullptr);
  dlg.DestroyWindow();
  EXPECT_EQ(dlg.m_hWnd, nullptr);
}

// A window class made through the framework: WM_CREATE reaches OnCreate.
class CCounter : public CWnd {
 public:
  int created = 0, clicks = 0;
  int OnCreate(CREATESTRUCTW* cs) {
    // Records the width from CREATESTRUCTW, or -1 if there is none. Returning 0 lets creation go
    // on.
    created = cs ? cs->cx : -1;
    return 0;
  }
  // Adds the click's x coordinate, so one click at x 7 leaves clicks at 7.
  void OnLButtonDown(UINT, CPoint p) { clicks += p.x; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CCounter, CWnd)
  ON_WM_CREATE()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

TEST_F(FrameTest, CreatedWindowTakesItsMessagesFromTheStart) {
  win::WindowSpec p;
  p.className = L"Host";
  p.style = WS_POPUP | WS_VISIBLE;
  p.rect = {0, 0, 300, 300};
  HWND host = win::CreateWindowObject(p);
  CCounter c;
  // CRect(5, 5, 85, 25) is 80 wide, and WM_CREATE must bring that width to OnCreate while Create
  // is still running. The last argument, 77, is the child ID that GetDlgItem finds below.
  ASSERT_TRUE(c.Create(L"STATIC", L"", WS_VISIBLE, CRect(5, 5, 85, 25), CWnd::FromHandle(host), 77));
  EXPECT_EQ(c.created, 80);
  SendMessageW(c.m_hWnd, WM_LBUTTONDOWN, 0, MAKELPARAM(7, 1));
  EXPECT_EQ(c.clicks, 7);
  EXPECT_EQ(GetDlgItem(host, 77), c.m_hWnd);
}

}  // namespace
