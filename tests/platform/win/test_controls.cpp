// The controls' answers, notifications and "nothing there" values.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <algorithm>

#include "controls_test_support.h"
#include "win/commctrl.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/timer.h"
#include "win/window_host.h"

namespace {

constexpr LRESULT ERR = -1;  // LB_ERR, CB_ERR and the list view's -1

// A parent that records the notifications of its controls.
class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Records each WM_COMMAND as "cmd id:code", from the low and high words of wParam. Each
    // WM_NOTIFY becomes "notify id:code", with the code cast to int so the negative common-control
    // codes print as negative numbers.
    parent = controls_test::MakeParent([this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m == WM_COMMAND) {
        notes.push_back(L"cmd " + std::to_wstring(LOWORD(w)) + L":" + std::to_wstring(HIWORD(w)));
        // Runs after the note is recorded, so the notes of any messages this answer sends come
        // after it.
        if (onCommand) onCommand(w);
      }
      if (m == WM_NOTIFY) {
        auto* nm = reinterpret_cast<NMHDR*>(l);
        std::wstring n = L"notify " + std::to_wstring(nm->idFrom) + L":" + std::to_wstring(static_cast<int>(nm->code));
        // Item-change notes add the item and its old and new state, which the list view test
        // compares as text.
        if (nm->code == LVN_ITEMCHANGED) {
          auto* lv = reinterpret_cast<NMLISTVIEW*>(l);
          n += L" item " + std::to_wstring(lv->iItem) + L" " + std::to_wstring(lv->uOldState) + L"->" +
               std::to_wstring(lv->uNewState);
        }
        notes.push_back(n);
        // TRUE is the answer that forbids a pending change; the list view and tab tests set refuse
        // to block one.
        return refuse ? TRUE : 0;
      }
      return DefWindowProcW(h, m, w, l);
    });
  }
  void TearDown() override {
    // Cleared before the windows are destroyed, so a WM_COMMAND sent during destruction cannot
    // reach a lambda whose captured locals belonged to a finished test.
    onCommand = nullptr;
    win::DestroyAllWindows();
  }

  HWND Make(const wchar_t* cls, DWORD style, int id, int height = 100) {
    return controls_test::MakeControl(parent, cls, style, id, 200, height);
  }
  // Passes a string pointer as a message's LPARAM.
  static LPARAM T(const wchar_t* s) { return reinterpret_cast<LPARAM>(s); }
  static std::wstring Text(HWND h, UINT msg, WPARAM i) {
    // The buffer is prefilled so that a control that writes nothing shows up. The result is built
    // from the returned length, not from a terminator, and a negative answer becomes "<err>".
    wchar_t buf[256] = L"unchanged";
    LRESULT n = SendMessageW(h, msg, i, reinterpret_cast<LPARAM>(buf));
    return n < 0 ? L"<err>" : std::wstring(buf, static_cast<std::size_t>(n));
  }

  HWND parent = nullptr;
  std::vector<std::wstring> notes;
  std::function<void(WPARAM)> onCommand;  // a parent's own answer to WM_COMMAND
  bool refuse = false;
};

TEST_F(ControlsTest, ListBoxAnswersWhereNothingIsThere) {
  // Both lists stay empty, so every row index is out of range.
  HWND single = Make(L"LISTBOX", LBS_NOTIFY, 1);
  HWND multi = Make(L"LISTBOX", LBS_MULTIPLESEL, 2);
  struct Case {
    const char* what;
    HWND h;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
    LRESULT want;
  };
  // For LB_SETCURSEL, -1 clears the selection but still returns LB_ERR. Each kind of list answers
  // LB_ERR to the messages meant for the other kind. The only exception is the last case: an empty
  // multiple-selection list counts its selection as 0.
  const Case cases[] = {
      {"no selection", single, LB_GETCURSEL, 0, 0, ERR},
      {"select past the end", single, LB_SETCURSEL, 0, 0, ERR},
      {"select none answers LB_ERR", single, LB_SETCURSEL, static_cast<WPARAM>(-1), 0, ERR},
      {"text of no row", single, LB_GETTEXTLEN, 0, 0, ERR},
      {"data of no row", single, LB_GETITEMDATA, 3, 0, ERR},
      {"set data of no row", single, LB_SETITEMDATA, 0, 5, ERR},
      {"delete no row", single, LB_DELETESTRING, 0, 0, ERR},
      {"insert past the end", single, LB_INSERTSTRING, 1, T(L"x"), ERR},
      {"find in an empty list", single, LB_FINDSTRING, static_cast<WPARAM>(-1), T(L"a"), ERR},
      {"select a text of an empty list", single, LB_SELECTSTRING, static_cast<WPARAM>(-1), T(L"a"), ERR},
      {"selection count of a single list", single, LB_GETSELCOUNT, 0, 0, ERR},
      {"selected items of a single list", single, LB_GETSELITEMS, 4, 0, ERR},
      {"selection state of no row", single, LB_GETSEL, 0, 0, ERR},
      {"set the current row of a multiple list", multi, LB_SETCURSEL, 0, 0, ERR},
      {"select a text in a multiple list", multi, LB_SELECTSTRING, 0, T(L"a"), ERR},
      {"set the selection of a single list", single, LB_SETSEL, TRUE, 0, ERR},
      {"selection count of an empty multiple list", multi, LB_GETSELCOUNT, 0, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(SendMessageW(c.h, c.msg, c.wp, c.lp), c.want) << c.what;
  // LB_GETTEXT for a missing row returns an error, and Text turns that into "<err>" whatever the
  // buffer holds.
  EXPECT_EQ(Text(single, LB_GETTEXT, 0), L"<err>");
}

TEST_F(ControlsTest, SortedListBoxFindsAndSelects) {
  // Sorting ignores case, so "Apple" comes before "apricot".
  HWND lb = Make(L"LISTBOX", LBS_SORT | LBS_NOTIFY, 1);
  for (const wchar_t* s : {L"pear", L"Apple", L"banana", L"apricot"}) SendMessageW(lb, LB_ADDSTRING, 0, T(s));
  std::vector<std::wstring> order;
  for (int i = 0; i < 4; ++i) order.push_back(Text(lb, LB_GETTEXT, static_cast<WPARAM>(i)));
  EXPECT_EQ(order, (std::vector<std::wstring>{L"Apple", L"apricot", L"banana", L"pear"}));
  struct Case {
    UINT msg;
    int start;
    const wchar_t* text;
    LRESULT want;
  };
  // The search starts after the start row and wraps round. From row 0, "ap" finds row 1; from row
  // 1 it wraps back to row 0. Both prefix and exact matches ignore case.
  const Case cases[] = {
      {LB_FINDSTRING, -1, L"ap", 0},       {LB_FINDSTRING, 0, L"ap", 1},  // after the start row
      {LB_FINDSTRING, 1, L"ap", 0},        // wraps around
      {LB_FINDSTRING, -1, L"APR", 1},      {LB_FINDSTRING, -1, L"cherry", ERR},
      {LB_FINDSTRINGEXACT, -1, L"ap", ERR}, {LB_FINDSTRINGEXACT, -1, L"BANANA", 2},
      {LB_FINDSTRING, 99, L"pear", 3},     // a start past the end searches everything
  };
  for (const Case& c : cases)
    EXPECT_EQ(SendMessageW(lb, c.msg, static_cast<WPARAM>(c.start), T(c.text)), c.want) << c.text;

  // "b" matches "banana" at row 2.
  EXPECT_EQ(SendMessageW(lb, LB_SELECTSTRING, static_cast<WPARAM>(-1), T(L"b")), 2);
  EXPECT_EQ(SendMessageW(lb, LB_SELECTSTRING, static_cast<WPARAM>(-1), T(L"zz")), ERR);
  EXPECT_EQ(SendMessageW(lb, LB_GETCURSEL, 0, 0), 2) << "a failed search keeps the selection";
  // Deleting returns the number of rows left: 3 after removing row 0, then 2 after removing row 1,
  // the selected "banana".
  EXPECT_EQ(SendMessageW(lb, LB_DELETESTRING, 0, 0), 3);
  EXPECT_EQ(SendMessageW(lb, LB_GETCURSEL, 0, 0), 1) << "the selection follows its row";
  EXPECT_EQ(SendMessageW(lb, LB_DELETESTRING, 1, 0), 2);
  EXPECT_EQ(SendMessageW(lb, LB_GETCURSEL, 0, 0), ERR) << "deleting the selected row leaves none";
  EXPECT_TRUE(notes.empty()) << "programmatic changes notify nothing";
  // Insertion ignores the order; -1 appends.
  EXPECT_EQ(SendMessageW(lb, LB_INSERTSTRING, 0, T(L"zebra")), 0);
  EXPECT_EQ(SendMessageW(lb, LB_INSERTSTRING, static_cast<WPARAM>(-1), T(L"aardvark")), 3);
}

TEST_F(ControlsTest, ListBoxClicksNotifyOnlyWithLbsNotify) {
  HWND quiet = Make(L"LISTBOX", 0, 1);
  HWND loud = Make(L"LISTBOX", LBS_NOTIFY, 2);
  for (HWND lb : {quiet, loud})
    for (const wchar_t* s : {L"one", L"two"}) SendMessageW(lb, LB_ADDSTRING, 0, T(s));
  // The item height is read from one list and used for both, so y = ih + 2 falls in row 1.
  int ih = static_cast<int>(SendMessageW(loud, LB_GETITEMHEIGHT, 0, 0));
  for (HWND lb : {quiet, loud}) {
    SendMessageW(lb, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, ih + 2));
    SendMessageW(lb, WM_LBUTTONUP, 0, MAKELPARAM(5, ih + 2));
    SendMessageW(lb, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, ih + 2));
  }
  // The quiet list still selects row 1; only its notifications are missing.
  EXPECT_EQ(SendMessageW(quiet, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(notes, (std::vector<std::wstring>{L"cmd 2:4", L"cmd 2:1", L"cmd 2:2"}));  // focus, selchange, dblclk
}

TEST_F(ControlsTest, MultipleSelectionToggles) {
  HWND lb = Make(L"LISTBOX", LBS_MULTIPLESEL | LBS_NOTIFY, 1);
  for (const wchar_t* s : {L"a", L"b", L"c"}) SendMessageW(lb, LB_ADDSTRING, 0, T(s));
  int ih = static_cast<int>(SendMessageW(lb, LB_GETITEMHEIGHT, 0, 0));
  // Each click toggles its row: 0 on, 2 on, 0 off. That leaves row 2 as the only selected row,
  // with the caret on row 0.
  for (int row : {0, 2, 0}) SendMessageW(lb, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, row * ih + 1));
  int items[4] = {-9, -9, -9, -9};
  EXPECT_EQ(SendMessageW(lb, LB_GETSELCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessageW(lb, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(items)), 1);
  EXPECT_EQ(items[0], 2);
  EXPECT_EQ(SendMessageW(lb, LB_GETCURSEL, 0, 0), 0) << "a multiple list answers its caret row";
  // An index of -1 selects every row.
  EXPECT_EQ(SendMessageW(lb, LB_SETSEL, TRUE, -1), 0);
  EXPECT_EQ(SendMessageW(lb, LB_GETSELCOUNT, 0, 0), 3);
}

TEST_F(ControlsTest, ComboBoxAnswersAndText) {
  HWND list = Make(L"COMBOBOX", CBS_DROPDOWNLIST, 1);
  // In the unsorted list "Inch" is row 1; the sorted drop-down orders the entries Inch, Metre,
  // Millimetre.
  HWND drop = Make(L"COMBOBOX", CBS_DROPDOWN | CBS_SORT, 2);
  // The empty list answers CB_ERR to every message that names a row.
  EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), ERR);
  EXPECT_EQ(SendMessageW(list, CB_SETCURSEL, 0, 0), ERR);
  EXPECT_EQ(SendMessageW(list, CB_GETLBTEXTLEN, 0, 0), ERR);
  EXPECT_EQ(SendMessageW(list, CB_GETITEMDATA, 0, 0), ERR);
  EXPECT_EQ(SendMessageW(list, CB_DELETESTRING, 0, 0), ERR);
  EXPECT_EQ(SendMessageW(list, CB_FINDSTRING, static_cast<WPARAM>(-1), T(L"x")), ERR);
  for (const wchar_t* s : {L"Millimetre", L"Inch", L"Metre"}) {
    SendMessageW(list, CB_ADDSTRING, 0, T(s));
    SendMessageW(drop, CB_ADDSTRING, 0, T(s));
  }
  EXPECT_EQ(SendMessageW(drop, CB_FINDSTRING, static_cast<WPARAM>(-1), T(L"m")), 1) << "sorted: Inch, Metre, Millimetre";
  EXPECT_EQ(SendMessageW(drop, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), T(L"metre")), 1);
  // "in" matches "Inch" at row 1 of the unsorted list, and the list's window text becomes the
  // selected row's text.
  EXPECT_EQ(SendMessageW(list, CB_SELECTSTRING, static_cast<WPARAM>(-1), T(L"in")), 1);
  wchar_t text[64];
  GetWindowTextW(list, text, 64);
  EXPECT_STREQ(text, L"Inch");
  EXPECT_EQ(SendMessageW(list, CB_SELECTSTRING, static_cast<WPARAM>(-1), T(L"yard")), ERR);
  EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), 1) << "a failed search keeps the selection";
  // 7 is past the three rows. The call answers CB_ERR and also clears both the selection and the
  // text.
  EXPECT_EQ(SendMessageW(list, CB_SETCURSEL, 7, 0), ERR);
  EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), ERR) << "an index out of range clears the selection";
  GetWindowTextW(list, text, 64);
  EXPECT_STREQ(text, L"");
  EXPECT_EQ(SendMessageW(list, CB_SETITEMDATA, 2, 77), CB_OKAY);
  EXPECT_EQ(SendMessageW(list, CB_GETITEMDATA, 2, 0), 77);
  EXPECT_EQ(Text(list, CB_GETLBTEXT, 5), L"<err>");
  // A drop-down combo keeps any typed text; programmatic text sends no CBN_EDITCHANGE.
  SetWindowTextW(drop, L"Furlong");
  GetWindowTextW(drop, text, 64);
  EXPECT_STREQ(text, L"Furlong");
  EXPECT_TRUE(notes.empty());
  // SetFocus on a drop-down combo puts the focus in its edit child, so WM_CHAR goes to GetFocus().
  // Typing sends CBN_EDITCHANGE, which SetWindowTextW did not.
  SetFocus(drop);
  SendMessageW(GetFocus(), WM_CHAR, L's', 0);
  EXPECT_EQ(notes.back(), L"cmd 2:5");  // CBN_EDITCHANGE
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), 0);
}

// Focus moves around a combo box: CBN_SETFOCUS and CBN_KILLFOCUS come only
// when the focus enters or leaves the combo as a whole, never when it moves
// between the combo and its own edit field.
enum class Move { Combo, Edit, ClickEdit, ClickCombo, Other, Nothing };
// A combo style, the moves that set up the starting focus, the moves under test, and the focus
// notification codes expected from them, in order.
struct ComboFocusCase {
  const char* name;
  DWORD kind;
  std::vector<Move> before;  // moves made before the notes are taken
  std::vector<Move> moves;
  std::vector<UINT> want;  // the combo's focus notifications
};
void PrintTo(const ComboFocusCase& c, std::ostream* os) { *os << c.name; }

class ComboFocusTest : public ControlsTest, public ::testing::WithParamInterface<ComboFocusCase> {};

TEST_P(ComboFocusTest, NotifiesOnlyWhenTheWholeComboGainsOrLosesTheFocus) {
  const ComboFocusCase& c = GetParam();
  // Combo ID 7, plus a separate edit with ID 8 that the focus can move to when it leaves the
  // combo.
  HWND combo = Make(L"COMBOBOX", c.kind, 7);
  HWND other = Make(L"EDIT", 0, 8, 20);
  SendMessageW(combo, CB_ADDSTRING, 0, T(L"19"));
  // The combo's edit child may be null for a drop-down list. For that reason the drop-list cases
  // make no edit moves, and the final check tests edit before comparing.
  HWND edit = GetWindow(combo, GW_CHILD);
  auto play = [&](Move m) {
    switch (m) {
      case Move::Combo: SetFocus(combo); break;
      case Move::Edit: SetFocus(edit); break;
      case Move::ClickEdit: SendMessageW(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4)); break;
      // x 190 of the 200-pixel-wide combo falls at its right end.
      case Move::ClickCombo: SendMessageW(combo, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(190, 4)); break;
      case Move::Other: SetFocus(other); break;
      case Move::Nothing: SetFocus(nullptr); break;
    }
  };
  for (Move m : c.before) play(m);
  // Notes from the setup moves are dropped, so only the moves under test count.
  notes.clear();
  for (Move m : c.moves) play(m);
  std::vector<std::wstring> want;
  for (UINT code : c.want) want.push_back(L"cmd 7:" + std::to_wstring(code));
  std::vector<std::wstring> got;
  // The combo's other notes, such as edit changes, are filtered out; only its set-focus and
  // kill-focus notes are compared.
  for (const std::wstring& n : notes)
    if (n == L"cmd 7:" + std::to_wstring(CBN_SETFOCUS) || n == L"cmd 7:" + std::to_wstring(CBN_KILLFOCUS))
      got.push_back(n);
  EXPECT_EQ(got, want);
  bool inside = GetFocus() == combo || (edit && GetFocus() == edit);
  // The focus ends inside the combo unless the last move sent it to the other edit or to nothing.
  EXPECT_EQ(inside, c.moves.back() != Move::Other && c.moves.back() != Move::Nothing);
}

// Moves between the combo and its own edit expect no note. Each move from outside in, or from
// inside out, expects exactly one.
const ComboFocusCase kComboFocusCases[] = {
    {"DropDownEntered", CBS_DROPDOWN, {Move::Other}, {Move::Combo}, {CBN_SETFOCUS}},
    {"DropDownEnteredThroughItsEdit", CBS_DROPDOWN, {Move::Other}, {Move::Edit}, {CBN_SETFOCUS}},
    {"DropDownEnteredByAClickIntoItsEdit", CBS_DROPDOWN, {Move::Other}, {Move::ClickEdit}, {CBN_SETFOCUS}},
    {"DropDownFocusedAgainFromItsEdit", CBS_DROPDOWN, {Move::Combo}, {Move::Combo}, {}},
    {"DropDownClickedIntoItsEdit", CBS_DROPDOWN, {Move::Combo}, {Move::ClickEdit}, {}},
    {"DropDownArrowClicked", CBS_DROPDOWN, {Move::Combo}, {Move::ClickCombo, Move::ClickCombo}, {}},
    {"DropDownTypedIntoTwice", CBS_DROPDOWN, {Move::Combo}, {Move::Combo, Move::Edit, Move::Combo}, {}},
    {"DropDownLeftForAnotherControl", CBS_DROPDOWN, {Move::Combo}, {Move::Other}, {CBN_KILLFOCUS}},
    {"DropDownLeftForNothing", CBS_DROPDOWN, {Move::Combo}, {Move::Nothing}, {CBN_KILLFOCUS}},
    {"DropDownLeftAndEnteredAgain", CBS_DROPDOWN, {Move::Combo}, {Move::Other, Move::Edit},
     {CBN_KILLFOCUS, CBN_SETFOCUS}},
    {"SimpleEnteredAndLeft", CBS_SIMPLE, {Move::Other}, {Move::Combo, Move::Combo, Move::Other},
     {CBN_SETFOCUS, CBN_KILLFOCUS}},
    {"DropListEntered", CBS_DROPDOWNLIST, {Move::Other}, {Move::Combo}, {CBN_SETFOCUS}},
    {"DropListClickedWhileFocused", CBS_DROPDOWNLIST, {Move::Combo}, {Move::ClickCombo, Move::Combo}, {}},
    {"DropListLeft", CBS_DROPDOWNLIST, {Move::Combo}, {Move::Other}, {CBN_KILLFOCUS}},
};
INSTANTIATE_TEST_SUITE_P(Moves, ComboFocusTest, ::testing::ValuesIn(kComboFocusCases),
                         [](const ::testing::TestParamInfo<ComboFocusCase>& i) { return std::string(i.param.name); });

// A parent that refuses the combo's text when the combo loses the focus
// puts the focus back with the text selected: the user's typing into the
// combo then does not have the same text refused a second time.
TEST_F(ControlsTest, ComboTextRefusedOnceIsRefusedOnce) {
  HWND combo = Make(L"COMBOBOX", CBS_DROPDOWN, 7);
  HWND other = Make(L"EDIT", 0, 8, 20);
  HWND edit = GetWindow(combo, GW_CHILD);
  ASSERT_NE(edit, nullptr);
  int refusals = 0;
  // On leaving the combo, refuses any text with a character other than a digit or a dot; an empty
  // text passes. A refusal is counted, the focus goes back into the combo, and the whole text is
  // selected (an end of -1 means the end of the text).
  onCommand = [&](WPARAM wp) {
    if (LOWORD(wp) != 7 || HIWORD(wp) != CBN_KILLFOCUS) return;
    wchar_t text[32];
    GetWindowTextW(combo, text, 32);
    if (std::wstring(text).find_first_not_of(L"0123456789.") == std::wstring::npos) return;
    ++refusals;
    SetFocus(combo);
    SendMessageW(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
  };
  SetFocus(combo);
  // "abc" goes to the focused window, which is the combo's edit.
  for (wchar_t ch : std::wstring(L"abc")) SendMessageW(GetFocus(), WM_CHAR, ch, 1);
  // Leaving the combo triggers the one refusal. Its SetFocus brings the focus back while
  // CBN_KILLFOCUS is still being handled.
  SetFocus(other);
  ASSERT_EQ(refusals, 1);
  EXPECT_EQ(GetFocus(), edit) << "the refusal put the focus back";
  // The user clicks into the combo and types over the selected text.
  SendMessageW(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
  SetFocus(combo);
  EXPECT_EQ(refusals, 1) << "the same text refused a second time";
  SendMessageW(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
  // The selected "abc" is replaced by "8", which passes, so this time leaving succeeds and the
  // focus stays on the other edit.
  SendMessageW(GetFocus(), WM_CHAR, L'8', 1);
  SetFocus(other);
  EXPECT_EQ(refusals, 1);
  EXPECT_EQ(GetFocus(), other);
}

TEST_F(ControlsTest, EditFieldLimitsNumbersAndNotifies) {
  // ES_NUMBER refuses the letter, and the limit of 3 refuses the fourth digit.
  HWND e = Make(L"EDIT", ES_NUMBER | ES_AUTOHSCROLL, 5, 20);
  SendMessageW(e, EM_LIMITTEXT, 3, 0);
  SetFocus(e);
  notes.clear();
  for (wchar_t c : std::wstring(L"1a234")) SendMessageW(e, WM_CHAR, c, 0);
  wchar_t text[16];
  GetWindowTextW(e, text, 16);
  EXPECT_STREQ(text, L"123");
  // Three changes (EN_UPDATE, EN_CHANGE each), the letter refused, then EN_MAXTEXT.
  EXPECT_EQ(std::count(notes.begin(), notes.end(), L"cmd 5:768"), 3);
  EXPECT_EQ(notes.back(), L"cmd 5:1281");
  DWORD s = 0, en = 0;
  // A start of 0 and an end of -1 select everything, which reads back as 0 to 3.
  SendMessageW(e, EM_SETSEL, 0, -1);
  SendMessageW(e, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&en));
  EXPECT_EQ(s, 0u);
  EXPECT_EQ(en, 3u);
  // A read-only field ignores typing, so "9" does not change the text.
  SendMessageW(e, EM_SETREADONLY, TRUE, 0);
  SendMessageW(e, WM_CHAR, L'9', 0);
  GetWindowTextW(e, text, 16);
  EXPECT_STREQ(text, L"123");
  SetFocus(parent);
  EXPECT_EQ(notes.back(), L"cmd 5:512");  // EN_KILLFOCUS
}

TEST_F(ControlsTest, ListViewItemsStatesAndNotifications) {
  // A report view with single selection, 200 pixels high, so y 190 later lies below the three
  // rows.
  HWND lv = Make(WC_LISTVIEWW, LVS_REPORT | LVS_SINGLESEL, 9, 200);
  SendMessageW(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
  LVCOLUMNW col;
  col.mask = LVCF_TEXT | LVCF_WIDTH;
  col.cx = 80;
  col.pszText = const_cast<LPWSTR>(L"Name");
  // Each insert returns the new column's index. Both columns are 80 wide, so x 100 later falls in
  // the second column.
  EXPECT_EQ(SendMessageW(lv, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&col)), 0);
  col.pszText = const_cast<LPWSTR>(L"Size");
  EXPECT_EQ(SendMessageW(lv, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&col)), 1);
  EXPECT_EQ(SendMessageW(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), ERR);
  for (const wchar_t* s : {L"jaw", L"disk", L"rigid"}) {
    LVITEMW it;
    it.mask = LVIF_TEXT;
    it.iItem = 99;  // past the end: appended
    it.pszText = const_cast<LPWSTR>(s);
    // With each index past the end, the items end up as jaw 0, disk 1, rigid 2.
    SendMessageW(lv, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it));
  }
  LVITEMW sub;
  sub.iSubItem = 1;
  sub.pszText = const_cast<LPWSTR>(L"40");
  // Row 1, "disk", gets "40" in column 1. Row 3 does not exist, so the second call fails.
  EXPECT_TRUE(SendMessageW(lv, LVM_SETITEMTEXTW, 1, reinterpret_cast<LPARAM>(&sub)));
  EXPECT_FALSE(SendMessageW(lv, LVM_SETITEMTEXTW, 3, reinterpret_cast<LPARAM>(&sub)));
  wchar_t buf[32] = L"unchanged";
  LVITEMW get;
  get.iSubItem = 1;
  get.pszText = buf;
  get.cchTextMax = 32;
  // Returns the number of characters copied, 2. For the missing row 7 it returns 0 and empties the
  // buffer.
  EXPECT_EQ(SendMessageW(lv, LVM_GETITEMTEXTW, 1, reinterpret_cast<LPARAM>(&get)), 2);
  EXPECT_STREQ(buf, L"40");
  EXPECT_EQ(SendMessageW(lv, LVM_GETITEMTEXTW, 7, reinterpret_cast<LPARAM>(&get)), 0);
  EXPECT_STREQ(buf, L"") << "an item that is not there reads as empty";
  // A missing row has no state and cannot be deleted.
  EXPECT_EQ(SendMessageW(lv, LVM_GETITEMSTATE, 7, LVIS_SELECTED), 0);
  EXPECT_FALSE(SendMessageW(lv, LVM_DELETEITEM, 3, 0));
  notes.clear();

  // A click on the second column of row 1 selects it (full-row select) and
  // tells the parent: the change, then the click.
  RECT r{LVIR_BOUNDS, 0, 0, 0};
  // LVM_GETITEMRECT reads the part to measure from left on input, which is why r starts as
  // {LVIR_BOUNDS, ...}. The click lands at the vertical middle of row 1.
  SendMessageW(lv, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
  SendMessageW(lv, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, (r.top + r.bottom) / 2));
  EXPECT_EQ(SendMessageW(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
  std::vector<std::wstring> changed;
  // Keeps the item-change notes and the note ending in ":-2", and drops the rest.
  for (auto& n : notes)
    if (n.find(L"item") != std::wstring::npos || n.find(L":-2") != std::wstring::npos) changed.push_back(n);
  EXPECT_EQ(changed, (std::vector<std::wstring>{L"notify 9:-101 item 1 0->3", L"notify 9:-2"}));
  // A single-selection view keeps one selected item.
  LVITEMW st;
  // Only state and stateMask are filled. Selecting row 2 deselects row 1, so the count stays 1.
  st.state = st.stateMask = LVIS_SELECTED;
  SendMessageW(lv, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&st));
  EXPECT_EQ(SendMessageW(lv, LVM_GETSELECTEDCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessageW(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
  // A parent that refuses LVN_ITEMCHANGING keeps the state as it was.
  refuse = true;
  st.state = 0;
  // Clearing the selected bit on row 2 while refuse is set leaves row 2 selected.
  SendMessageW(lv, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&st));
  refuse = false;
  EXPECT_EQ(SendMessageW(lv, LVM_GETITEMSTATE, 2, LVIS_SELECTED), static_cast<LRESULT>(LVIS_SELECTED));
  // A click below the items deselects and reports item -1.
  notes.clear();
  // y 190 lies below the three rows, and the click leaves nothing selected.
  SendMessageW(lv, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 190));
  EXPECT_EQ(SendMessageW(lv, LVM_GETSELECTEDCOUNT, 0, 0), 0);
  // Deleting every item returns TRUE and brings the count to 0.
  EXPECT_TRUE(SendMessageW(lv, LVM_DELETEALLITEMS, 0, 0));
  EXPECT_EQ(SendMessageW(lv, LVM_GETITEMCOUNT, 0, 0), 0);
}

TEST_F(ControlsTest, TabControlAsksBeforeChanging) {
  HWND tab = Make(WC_TABCONTROLW, 0, 4);
  // An empty tab control has no current tab.
  EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), ERR);
  for (const wchar_t* s : {L"General", L"설정"}) {
    TCITEMW it;
    it.mask = TCIF_TEXT;
    it.pszText = const_cast<LPWSTR>(s);
    // Index 9 is past the end, so each tab is appended, and the first one inserted becomes the
    // current tab, 0.
    SendMessageW(tab, TCM_INSERTITEMW, 9, reinterpret_cast<LPARAM>(&it));
  }
  EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 0);
  // 5 is out of range; the refused click below still finds tab 0 current.
  EXPECT_EQ(SendMessageW(tab, TCM_SETCURSEL, 5, 0), ERR);
  RECT r;
  SendMessageW(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
  refuse = true;
  // The click lands two pixels inside tab 1. With refuse set, the parent's TRUE answer keeps tab
  // 0.
  SendMessageW(tab, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 2, r.top + 2));
  EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 0) << "TCN_SELCHANGING refused";
  refuse = false;
  notes.clear();
  SendMessageW(tab, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 2, r.top + 2));
  EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 1);
  // Two notes, in this order: the one the parent can refuse, then the one reporting the change.
  EXPECT_EQ(notes, (std::vector<std::wstring>{L"notify 4:-552", L"notify 4:-551"}));
  RECT area{0, 0, 200, 100};
  // FALSE turns a window rectangle into the display area below the tabs, and TRUE turns it back.
  // The round trip restores 0, 0, 200, 100, and the display area starts below the top.
  SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  RECT back = area;
  SendMessageW(tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&back));
  EXPECT_EQ(back.left, 0);
  EXPECT_EQ(back.top, 0);
  EXPECT_EQ(back.right, 200);
  EXPECT_EQ(back.bottom, 100);
  EXPECT_GT(area.top, 0);
}

}  // namespace
