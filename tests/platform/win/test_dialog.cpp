// Dialogs from templates, the modal loop, the dialog keyboard and the
// dialog actions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <algorithm>
#include <map>
#include <stdexcept>

#include "win/codepage.h"
#include "win/commctrl.h"
#include "win/dialog.h"
#include "win/dialog_driver.h"
#include "win/render.h"
#include "win/resources.h"
#include "win/sinks.h"
#include "win/timer.h"
#include "win/usertext.h"
#include "win/window_host.h"

namespace {

// The ids appear as plain numbers in the action scripts below ("type 1001", "dblclick 1007 1",
// "focus 1008") and in the logged "1005:0", so renumbering means editing those strings too.
// IDC_RADIO2 and IDC_RADIO3 become 1004 and 1005 by following IDC_RADIO1. They must stay
// consecutive because CheckRadioButton is given the range IDC_RADIO1 to IDC_RADIO3.
enum : int { IDD_TEST = 100, IDC_NAME = 1001, IDC_SIZE = 1002, IDC_RADIO1 = 1003, IDC_RADIO2, IDC_RADIO3,
             IDC_CHECK = 1006, IDC_LIST = 1007, IDC_APPLY = 1008, IDC_TEXT = 1009 };

// Each item row gives class, text, id, style, extended style, x, y, width and height in dialog
// units. WS_GROUP on Front opens the radio group and WS_GROUP on Hatch closes it, so arrow keys
// cycle only Front, Side and Top. The order of the WS_TABSTOP items decides where Tab goes: from
// Apply, two Tabs reach Cancel, and Shift+Tab from the first tab stop wraps to Cancel.
win::DialogTemplate TestTemplate() {
  win::DialogTemplate t;
  t.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  t.cx = 220;
  t.cy = 140;
  t.caption = L"Coupling";
  // Every item carries WS_VISIBLE but the dialog style does not, which is why the modeless dialog
  // in DialogItemHelpers stays hidden.
  const DWORD vis = WS_VISIBLE;
  t.items = {
      {L"STATIC", L"&Name:", IDC_STATIC, vis, 0, 7, 9, 40, 8},
      {L"EDIT", L"", IDC_NAME, vis | WS_TABSTOP | ES_AUTOHSCROLL | WS_BORDER, 0, 50, 7, 100, 12},
      {L"EDIT", L"25", IDC_SIZE, vis | WS_TABSTOP | ES_NUMBER | WS_BORDER, 0, 50, 22, 40, 12},
      {L"BUTTON", L"Front", IDC_RADIO1, vis | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0, 7, 40, 50, 10},
      {L"BUTTON", L"Side", IDC_RADIO2, vis | BS_AUTORADIOBUTTON, 0, 7, 52, 50, 10},
      {L"BUTTON", L"Top", IDC_RADIO3, vis | BS_AUTORADIOBUTTON, 0, 7, 64, 50, 10},
      {L"BUTTON", L"&Hatch", IDC_CHECK, vis | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 0, 70, 40, 60, 10},
      {L"LISTBOX", L"", IDC_LIST, vis | WS_TABSTOP | LBS_NOTIFY | WS_BORDER, 0, 140, 7, 70, 60},
      {L"STATIC", L"", IDC_TEXT, vis | SS_NOTIFY, 0, 7, 80, 120, 8},
      {L"BUTTON", L"Apply", IDC_APPLY, vis | WS_TABSTOP, 0, 50, 120, 50, 14},
      {L"BUTTON", L"OK", IDOK, vis | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 106, 120, 50, 14},
      {L"BUTTON", L"Cancel", IDCANCEL, vis | WS_TABSTOP, 0, 162, 120, 50, 14},
  };
  return t;
}

// Built at namespace scope by an immediately invoked lambda, so the template and string 7 are
// registered before any test asks for IDD_TEST. String 7 has six characters (two syllables, a
// space, three syllables), the count LoadStringW must return.
const win::ResourceRegistration kResources(&kResources, [] {
  win::ModuleResources r;
  r.dialogs[IDD_TEST] = TestTemplate();
  r.strings[7] = L"나사 커플링";
  return r;
}());

// What the test's dialog procedure saw.
struct Log {
  // One entry per WM_COMMAND as "id:code": "1005:0" is BN_CLICKED from Top, "1001:768" is
  // EN_CHANGE (0x300) from the Name edit, "1007:1" is LBN_SELCHANGE from the list.
  std::vector<std::wstring> lines;
  // When false, OK is still logged but does not end the dialog; Cancel ends it either way.
  bool closeOnOk = true;
  // Makes a click on Apply throw out of the dialog procedure, so a test can check that the modal
  // loop reports it and keeps running.
  bool throwOnApply = false;
};
// The dialog procedure is a plain function and reaches the fixture's Log only through this
// pointer, so WM_COMMAND needs it set; SetUp sets it and TearDown clears it.
Log* current = nullptr;

// Returns TRUE for the messages it handles and FALSE for the rest, which leaves them to default
// dialog handling. The end codes let each test tell the paths apart: OK gives 101 (100 + IDOK),
// Cancel gives IDCANCEL (2), a double click on a list row gives 555.
INT_PTR CALLBACK_Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      // Row 0 is "helical" and row 1 "jaw"; the dump test expects exactly two rows in this order.
      SendDlgItemMessageW(h, IDC_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"helical"));
      SendDlgItemMessageW(h, IDC_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"jaw"));
      CheckRadioButton(h, IDC_RADIO1, IDC_RADIO3, IDC_RADIO1);
      return TRUE;
    case WM_COMMAND: {
      // LOWORD carries the control id and HIWORD the notification code.
      int id = LOWORD(wp), code = HIWORD(wp);
      current->lines.push_back(std::to_wstring(id) + L":" + std::to_wstring(code));
      // The entry is logged before the throw, so the Apply click still appears in lines.
      if (id == IDC_APPLY && code == BN_CLICKED && current->throwOnApply) throw std::runtime_error("apply failed");
      if ((id == IDOK && current->closeOnOk) || id == IDCANCEL) EndDialog(h, id == IDOK ? 100 + IDOK : IDCANCEL);
      if (id == IDC_LIST && code == LBN_DBLCLK) EndDialog(h, 555);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

class DialogTest : public ::testing::Test {
 protected:
  // Window, command line, message box and cancel-count state is reset, so counts such as
  // DialogsCancelledForWantOfInput start from zero in every test. The frame is the owner each
  // dialog must disable while it runs and enable again afterwards.
  void SetUp() override {
    win::DestroyAllWindows();
    win::CommandLineClear();
    win::MessageBoxesClear();
    win::ResetDialogsCancelledForWantOfInput();
    current = &log;
    win::WindowSpec f;
    f.className = L"Frame";
    f.style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
    f.rect = {100, 100, 900, 700};
    frame = win::CreateWindowObject(f);
  }
  // Lambdas installed by a test capture its locals by reference, so the input source and observer
  // are cleared before those locals are gone.
  void TearDown() override {
    win::SetDialogInputSource({});
    win::SetDialogObserver({});
    win::DestroyAllWindows();
    current = nullptr;
  }
  // Each call replaces the input source with a fresh script. The result is the value given to
  // EndDialog, or IDCANCEL once the script runs out.
  INT_PTR Run(std::vector<std::wstring> actions) {
    win::SetDialogInputSource(win::ScriptedDialogInput(std::move(actions)));
    return DialogBoxParamW(nullptr, MAKEINTRESOURCEW(IDD_TEST), frame, &CALLBACK_Proc, 0);
  }
  Log log;
  HWND frame = nullptr;
};

TEST_F(DialogTest, KeysAndActionsEndTheModalLoop) {
  struct Case {
    const char* what;
    std::vector<std::wstring> actions;
    INT_PTR result;
  };
  // "focus 2" focuses id 2, which is IDCANCEL, so Enter presses Cancel and not the default OK. In
  // the Tab case, focus starts on Apply (1008), and the two Tabs pass OK and reach Cancel.
  const Case cases[] = {
      {"Enter presses the default button", {L"type 1001 \"x\"", L"key enter"}, 100 + IDOK},
      {"Esc cancels", {L"key esc"}, IDCANCEL},
      {"the close box cancels", {L"close"}, IDCANCEL},
      {"Enter on a focused push button presses it", {L"focus 2", L"key enter"}, IDCANCEL},
      {"a click by visible text", {L"click \"Cancel\""}, IDCANCEL},
      {"a double click on a list row", {L"dblclick 1007 1"}, 555},
      {"Tab to the Cancel button, then Space",
       {L"focus 1008", L"key tab", L"key tab", L"key space"}, IDCANCEL},
      {"Shift+Tab from the first control wraps to the last", {L"key shift+tab", L"key space"}, IDCANCEL},
  };
  // One fixture runs every case in turn, so each case must close its dialog, and the log is
  // cleared between cases.
  for (const Case& c : cases) {
    log.lines.clear();
    EXPECT_EQ(Run(c.actions), c.result) << c.what;
    EXPECT_EQ(win::OpenDialogs().size(), 0u) << c.what;
  }
  // Every script here ends the dialog itself, so no dialog was cancelled for lack of input.
  EXPECT_EQ(win::DialogsCancelledForWantOfInput(), 0);
  EXPECT_TRUE(IsWindowEnabled(frame)) << "the owner is enabled again";
}

TEST_F(DialogTest, RunningOutOfActionsCancelsAndCounts) {
  // With an empty script the loop has nothing to run, so it cancels the dialog and raises the
  // counter to 1.
  EXPECT_EQ(Run({}), IDCANCEL);
  EXPECT_EQ(win::DialogsCancelledForWantOfInput(), 1);
  // The note names the dialog by its caption (then its template).
  const std::wstring note = win::Text(win::UserText::kDialogActionNoneLeft, {L"\"Coupling\"\x01"});
  // The expected note is formatted with a marker after the caption and cut there, so only its
  // leading part has to match what the loop wrote.
  EXPECT_NE(win::CommandLineText().find(note.substr(0, note.find(L'\x01'))), std::wstring::npos);
  // A dialog that refuses Cancel is still closed.
  log.closeOnOk = false;
  // With no input source at all the loop again has nothing to run; this is the second cancellation
  // counted below.
  win::SetDialogInputSource({});
  // Swallows every WM_COMMAND, Cancel included, without calling EndDialog. Other messages still
  // reach CALLBACK_Proc, so the list and radio setup run. Being captureless, the lambda converts
  // to a dialog procedure pointer.
  auto refusing = [](HWND h, UINT m, WPARAM w, LPARAM l) -> INT_PTR {
    return m == WM_COMMAND ? TRUE : CALLBACK_Proc(h, m, w, l);
  };
  // Although the procedure ignores Cancel, the loop closes the dialog itself, returns IDCANCEL and
  // writes the kDialogClosedAfterCancel note.
  EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(IDD_TEST), frame, refusing, 0), IDCANCEL);
  EXPECT_EQ(win::DialogsCancelledForWantOfInput(), 2);
  const std::wstring closed = win::Text(win::UserText::kDialogClosedAfterCancel, {L"\"Coupling\"\x01"});
  EXPECT_NE(win::CommandLineText().find(closed.substr(0, closed.find(L'\x01'))), std::wstring::npos);
}

TEST_F(DialogTest, OwnerIsDisabledWhileTheDialogRuns) {
  bool ownerEnabled = true;
  // The input source is called while the modal loop runs, so it sees the owner mid-dialog.
  // Returning false means no input is left, which cancels the dialog.
  win::SetDialogInputSource([&](HWND) {
    ownerEnabled = IsWindowEnabled(frame) != FALSE;
    return false;
  });
  DialogBoxParamW(nullptr, MAKEINTRESOURCEW(IDD_TEST), frame, &CALLBACK_Proc, 0);
  EXPECT_FALSE(ownerEnabled);
  EXPECT_TRUE(IsWindowEnabled(frame));
}

TEST_F(DialogTest, ArrowsMoveAndCheckWithinARadioGroup) {
  std::vector<UINT> seen;
  win::SetDialogInputSource(win::ScriptedDialogInput({L"focus 1003", L"key down", L"key down", L"key down"}));
  // The Closing event arrives while the dialog still exists, so the radio states can still be read
  // from it.
  win::SetDialogObserver([&](HWND d, win::DialogEvent e) {
    if (e == win::DialogEvent::Closing)
      for (int id : {IDC_RADIO1, IDC_RADIO2, IDC_RADIO3}) seen.push_back(IsDlgButtonChecked(d, id));
  });
  DialogBoxParamW(nullptr, MAKEINTRESOURCEW(IDD_TEST), frame, &CALLBACK_Proc, 0);
  // Down three times from Front: Side, Top, then around to Front.
  EXPECT_EQ(seen, (std::vector<UINT>{BST_CHECKED, BST_UNCHECKED, BST_UNCHECKED}));
  // On the way round, Top (1005) reports BN_CLICKED exactly once.
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), L"1005:0"), 1);
}

TEST_F(DialogTest, ExceptionInAHandlerIsReportedAndTheLoopGoesOn) {
  log.throwOnApply = true;
  // Apply (1008) throws, and the loop reports the error and carries on. The following click on id
  // 1, IDOK, then ends the dialog with 101.
  EXPECT_EQ(Run({L"click 1008", L"click 1"}), 100 + IDOK);
  EXPECT_NE(win::CommandLineText().find(L"apply failed; the dialog goes on"), std::wstring::npos);
}

TEST_F(DialogTest, DumpShowsWhatTheNotificationsDid) {
  // The typed text has five characters (three syllables, a space and A), hence five EN_CHANGE
  // entries and a caret at 5-5. Row 1 is the last of the two rows, so the Down after it cannot
  // move the selection.
  Run({L"type 1001 \"커플링 A\"", L"check 1006 on", L"select 1007 1", L"key down", L"dump", L"key esc"});
  std::wstring out = win::CommandLineText();
  EXPECT_NE(out.find(L"dialog \"Coupling\" #100"), std::wstring::npos) << win::WideToUtf8(out);
  EXPECT_NE(out.find(L"1001 EDIT \"커플링 A\" sel=5-5"), std::wstring::npos);
  EXPECT_NE(out.find(L"1006 BUTTON auto-check \"&Hatch\" checked"), std::wstring::npos);
  EXPECT_NE(out.find(L"1007 LISTBOX rows=2 sel=1 [\"helical\", \"jaw\"] focus"), std::wstring::npos);
  EXPECT_NE(out.find(L"1 BUTTON default-push \"OK\""), std::wstring::npos);
  // Typing changes the edit once per character; the list reports its choice.
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), L"1001:768"), 5);
  // Exactly one LBN_SELCHANGE is expected across the select and the Down.
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), L"1007:1"), 1);
}

TEST_F(DialogTest, ActionsThatCannotBeCarriedOutSayWhy) {
  struct Case {
    std::wstring action;
    std::wstring error;
  };
  const Case cases[] = {
      {L"click 4242", L"the dialog has no control 4242"},
      {L"click \"Nothing\"", L"the dialog has no control with the text \"Nothing\""},
      {L"select 1007 9", L"the control 1007 has no row 9"},
      {L"pick 1007 \"disk\"", L"the control 1007 has no row \"disk\""},
      {L"select 1001 0", L"the control 1001 (EDIT) has no rows"},
      {L"key hyper", L"unknown key \"hyper\""},
      {L"type 1001 \"open", L"a quoted text has no closing quote"},
      {L"wiggle 1001", L"\"wiggle\" is not a dialog action"},
      {L"check 1001 maybe", L"check takes on or off"},
  };
  std::vector<std::wstring> errors;
  // Each call runs the next bad action directly, records its error and returns true so the loop
  // asks again. Once the cases are used up it returns false, and the dialog is cancelled. The
  // counter i lives inside the mutable lambda.
  win::SetDialogInputSource([&, i = std::size_t{0}](HWND) mutable {
    if (i >= std::size(cases)) return false;
    std::wstring error;
    EXPECT_FALSE(win::RunDialogAction(cases[i].action, &error));
    errors.push_back(error);
    ++i;
    return true;
  });
  DialogBoxParamW(nullptr, MAKEINTRESOURCEW(IDD_TEST), frame, &CALLBACK_Proc, 0);
  ASSERT_EQ(errors.size(), std::size(cases));
  for (std::size_t i = 0; i < errors.size(); ++i) EXPECT_EQ(errors[i], cases[i].error) << win::WideToUtf8(cases[i].action);
  std::wstring error;
  // The modal loop has ended and no dialog is open, so even a valid action fails.
  EXPECT_FALSE(win::RunDialogAction(L"dump", &error));
  EXPECT_EQ(error, L"no dialog is open");
}

TEST_F(DialogTest, DialogItemHelpers) {
  // The same template built modeless returns at once, so the helpers can be called on it directly;
  // it is destroyed at the end.
  HWND d = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(IDD_TEST), frame, &CALLBACK_Proc, 0);
  ASSERT_TRUE(d);
  EXPECT_FALSE(IsWindowVisible(d)) << "a modeless template without WS_VISIBLE stays hidden";
  struct Case {
    const wchar_t* text;
    BOOL isSigned;
    UINT value;
    BOOL ok;
  };
  // GetDlgItemInt trims surrounding spaces and accepts a minus sign only when signed. It refuses
  // empty text or a trailing non-digit, returning 0. 4294967295 fits unsigned, but 2147483648 is
  // one past INT_MAX and fails when signed.
  const Case cases[] = {{L" 42 ", TRUE, 42, TRUE},   {L"-7", TRUE, static_cast<UINT>(-7), TRUE},
                        {L"-7", FALSE, 0, FALSE},    {L"4x", TRUE, 0, FALSE},
                        {L"", TRUE, 0, FALSE},       {L"4294967295", FALSE, 4294967295u, TRUE},
                        {L"2147483648", TRUE, 0, FALSE}};
  for (const Case& c : cases) {
    SetDlgItemTextW(d, IDC_NAME, c.text);
    // Starting at -1 proves that GetDlgItemInt wrote the flag.
    BOOL ok = -1;
    EXPECT_EQ(GetDlgItemInt(d, IDC_NAME, &ok, c.isSigned), c.value) << c.text;
    EXPECT_EQ(ok, c.ok) << c.text;
  }
  // Front was checked by WM_INITDIALOG.
  EXPECT_EQ(IsDlgButtonChecked(d, IDC_RADIO1), BST_CHECKED);
  CheckRadioButton(d, IDC_RADIO1, IDC_RADIO3, IDC_RADIO3);
  EXPECT_EQ(IsDlgButtonChecked(d, IDC_RADIO1), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(d, IDC_RADIO3), BST_CHECKED);
  // The default id comes from BS_DEFPUSHBUTTON on OK in the template, with DC_HASDEFID in the high
  // word.
  EXPECT_EQ(SendMessageW(d, DM_GETDEFID, 0, 0), MAKELONG(IDOK, static_cast<int>(DC_HASDEFID)));
  // Setting a new default id moves the style: Apply becomes BS_DEFPUSHBUTTON and OK drops back to
  // BS_PUSHBUTTON.
  SendMessageW(d, DM_SETDEFID, IDC_APPLY, 0);
  EXPECT_EQ(GetWindowLongW(GetDlgItem(d, IDC_APPLY), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG>(BS_DEFPUSHBUTTON));
  EXPECT_EQ(GetWindowLongW(GetDlgItem(d, IDOK), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG>(BS_PUSHBUTTON));
  // Only a positive pixel size is checked here, not a particular scale.
  RECT r{0, 0, 4, 8};
  ASSERT_TRUE(MapDialogRect(d, &r));
  LONG base = GetDialogBaseUnits();
  EXPECT_GT(r.right, 0);
  EXPECT_GT(LOWORD(base), 0);
  wchar_t text[64];
  // The count excludes the terminator; an unregistered id such as 8 gives 0.
  EXPECT_EQ(LoadStringW(nullptr, 7, text, 64), 6);
  EXPECT_STREQ(text, L"나사 커플링");
  EXPECT_EQ(LoadStringW(nullptr, 8, text, 64), 0);
  // No template 4711 is registered, so the modal call returns -1.
  EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(4711), frame, &CALLBACK_Proc, 0), -1);
  DestroyWindow(d);
}

// The picture of a dialog holds its drawn texts: the caption bar and every
// control box have text pixels, not only their background.
TEST_F(DialogTest, PictureShowsCaptionAndControlTexts) {
  win::DialogTemplate t;
  t.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  t.cx = 200;
  t.cy = 80;
  t.caption = L"한글 캡션 Caption";
  t.items = {
      {L"STATIC", L"이름 Name", 10, WS_VISIBLE, 0, 7, 7, 80, 10},
      {L"BUTTON", L"해치 Hatch", 11, WS_VISIBLE | BS_AUTOCHECKBOX, 0, 7, 22, 80, 10},
      {L"EDIT", L"축 Shaft", 12, WS_VISIBLE, WS_EX_CLIENTEDGE, 100, 7, 90, 12},
      {L"LISTBOX", L"", 13, WS_VISIBLE, WS_EX_CLIENTEDGE, 100, 24, 90, 30},
      {L"BUTTON", L"확인 OK", IDOK, WS_VISIBLE | BS_DEFPUSHBUTTON, 0, 140, 60, 50, 14},
  };
  // The template is passed directly and no dialog procedure is given; each control text mixes
  // Hangul and Latin.
  HWND d = CreateDialogIndirectParamW(nullptr, &t, frame, nullptr, 0);
  ASSERT_TRUE(d);
  // The list box has no text of its own, so a row gives it something to draw.
  SendDlgItemMessageW(d, 13, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"헬리컬 Helical"));
  // The template lacks WS_VISIBLE, so the dialog is shown before rendering.
  ShowWindow(d, SW_SHOW);
  win::Picture pic = win::RenderWindow(d);
  ASSERT_FALSE(pic.empty());
  RECT wr;
  GetWindowRect(d, &wr);
  // Pixels in a box that differ from the box's most common colour: text.
  auto inked = [&](RECT box) {
    // The most frequent colour in the box counts as background, and all other pixels are counted.
    // On a tie the lower colour value wins, because the map is ordered and only a strictly larger
    // count replaces it.
    std::map<DWORD, int> counts;
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x) ++counts[pic.At(x, y)];
    DWORD background = 0;
    int most = 0;
    for (auto& [c, n] : counts)
      if (n > most) most = n, background = c;
    int other = 0;
    for (auto& [c, n] : counts)
      if (c != background) other += n;
    return other;
  };
  int frameWidth = GetSystemMetrics(SM_CXFIXEDFRAME);
  // Picture coordinates start at the window's top-left corner. The box starts 2 pixels inside the
  // fixed frame, is 148 pixels wide, and is trimmed 2 pixels from the caption's top and bottom.
  RECT caption{frameWidth + 2, frameWidth + 2, frameWidth + 150, frameWidth + GetSystemMetrics(SM_CYCAPTION) - 2};
  EXPECT_GT(inked(caption), 40) << "the caption's text is drawn";
  for (int id : {10, 11, 12, 13, static_cast<int>(IDOK)}) {
    RECT r;
    GetWindowRect(GetDlgItem(d, id), &r);
    // Window rectangles are in screen coordinates; subtracting the dialog's origin turns them into
    // picture coordinates.
    OffsetRect(&r, -wr.left, -wr.top);
    // Shrinking by 3 pixels a side drops borders and edges, so only text ink is counted.
    InflateRect(&r, -3, -3);
    EXPECT_GT(inked(r), 30) << "control " << id << " holds drawn text";
  }
  DestroyWindow(d);
}

}  // namespace
