// The dialog actions: a user's clicks, keys and typing played on the
// innermost dialog, and its dump.
#include "win/dialog_driver.h"

#include <cwctype>
#include <algorithm>
#include <memory>
#include <vector>

#include "controls_internal.h"
#include "win/codepage.h"
#include "win/commctrl.h"
#include "win/dialog.h"
#include "win/sinks.h"
#include "win/timer.h"
#include "win/textcase.h"

namespace win {
namespace {

// Words of an action; a word in double quotes may hold blanks ("" is a
// quote). `quoted` tells which words were quoted.
bool Split(std::wstring_view s, std::vector<std::wstring>* words, std::vector<bool>* quoted, std::wstring* error) {
  // Scans left to right, skipping blanks between words. For example, type 5 "say ""hi""" gives the
  // words type, 5 and say "hi", with quoted set to false, false and true. "" on its own gives an
  // empty quoted word.
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && std::iswspace(static_cast<wint_t>(s[i]))) ++i;
    if (i >= s.size()) break;
    std::wstring w;
    if (s[i] == L'"') {
      ++i;
      bool closed = false;
      while (i < s.size()) {
        if (s[i] == L'"') {
          // Inside quotes, a doubled quote adds one literal quote and scanning goes on. A single
          // quote closes the word.
          if (i + 1 < s.size() && s[i + 1] == L'"') {
            w += L'"';
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        w += s[i++];
      }
      // When the text ends before a closing quote, the call fails. Words parsed before that point
      // stay in words and quoted.
      if (!closed) {
        *error = L"a quoted text has no closing quote";
        return false;
      }
      // The quoted flag travels with the word, so FindControl can treat a quoted "12" as a
      // control's text rather than as an id.
      quoted->push_back(true);
    } else {
      while (i < s.size() && !std::iswspace(static_cast<wint_t>(s[i]))) w += s[i++];
      quoted->push_back(false);
    }
    words->push_back(w);
  }
  return true;
}

bool ParseInt(const std::wstring& s, int* out) {
  // The limit of 10 characters keeps the long long far from overflow while digits are accumulated.
  // It also means an 11-character text is refused before its value is checked.
  if (s.empty() || s.size() > 10) return false;
  std::size_t i = (s[0] == L'-' || s[0] == L'+') ? 1 : 0;
  // A lone sign, such as "-", is not a number.
  if (i == s.size()) return false;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < L'0' || s[i] > L'9') return false;
    v = v * 10 + (s[i] - L'0');
  }
  if (s[0] == L'-') v = -v;
  // A value of up to 10 digits can still pass the int range. For example, "4294967295" is refused
  // here.
  if (v < INT32_MIN || v > INT32_MAX) return false;
  *out = static_cast<int>(v);
  return true;
}

std::wstring ClassOf(HWND h) {
  wchar_t name[64];
  // GetClassNameW returns the copied length without the terminator, or 0 on failure, which gives
  // an empty name.
  int n = GetClassNameW(h, name, 64);
  return std::wstring(name, static_cast<std::size_t>(n));
}
bool IsClass(HWND h, const wchar_t* cls) {
  return win::EqualNoCase(ClassOf(h), cls);
}

// The dialog's controls. A visible child dialog (a page on a tab) is part
// of the dialog: its controls follow it.
std::vector<HWND> Controls(HWND dialog) {
  // Walks the children in z-order, depth first. The controls of a visible child dialog come right
  // after that child. A hidden child dialog is listed, but its controls are not.
  std::vector<HWND> out;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    out.push_back(c);
    if (IsDialog(c) && IsWindowVisible(c))
      for (HWND inner : Controls(c)) out.push_back(inner);
  }
  return out;
}

HWND FindControl(HWND dialog, const std::wstring& word, bool quoted, std::wstring* error) {
  // An unquoted word is either the keyword dialog or a numeric id. A quoted "dialog" is looked up
  // as text instead.
  if (!quoted) {
    if (word == L"dialog") return dialog;
    int id = 0;
    if (!ParseInt(word, &id)) {
      *error = L"\"" + word + L"\" is neither a control id nor a quoted text";
      return nullptr;
    }
    // GetDlgItem only finds direct children. The scan below also reaches controls on visible inner
    // pages, and the first match in Controls order wins.
    if (HWND c = GetDlgItem(dialog, id)) return c;
    for (HWND c : Controls(dialog))
      if (GetDlgCtrlID(c) == id) return c;
    *error = L"the dialog has no control " + word;
    return nullptr;
  }
  // A quoted word must equal the control's text after VisibleText. The first such control in
  // Controls order is taken.
  for (HWND c : Controls(dialog))
    if (VisibleText(detail::TextOf(c)) == word) return c;
  *error = L"the dialog has no control with the text \"" + word + L"\"";
  return nullptr;
}

// MAKELPARAM packs x into the low word and y into the high word of the message parameter.
LPARAM Point(int x, int y) { return MAKELPARAM(x, y); }

void MouseAt(HWND h, UINT msg, int x, int y, WPARAM mods) {
  // Moves the real cursor to the matching screen point before sending the message. Anything that
  // asks for the cursor position then sees the same place the message carries.
  POINT p{x, y};
  ClientToScreen(h, &p);
  SetCursorPos(p.x, p.y);
  SendMessageW(h, msg, mods, Point(x, y));
}

void ClickAt(HWND h, int x, int y, WPARAM mods) {
  // The down message carries MK_LBUTTON on top of the caller's modifiers. The up message is sent
  // only if handling the down message left the control alive.
  MouseAt(h, WM_LBUTTONDOWN, x, y, mods | MK_LBUTTON);
  if (IsWindow(h)) MouseAt(h, WM_LBUTTONUP, x, y, mods);
}

void DoubleClickAt(HWND h, int x, int y) {
  // Plays the sequence a real double click produces: down, up, double-click and up. Each later
  // step checks that the window still exists.
  ClickAt(h, x, y, 0);
  if (IsWindow(h)) MouseAt(h, WM_LBUTTONDBLCLK, x, y, MK_LBUTTON);
  if (IsWindow(h)) MouseAt(h, WM_LBUTTONUP, x, y, 0);
}

POINT Middle(HWND h) {
  RECT r;
  // The client rectangle starts at 0,0, so halving its size gives the centre. A 75x23 button is
  // clicked at 37,11.
  GetClientRect(h, &r);
  return {r.right / 2, r.bottom / 2};
}

// The point of a list row (scrolled into view first); false for a row that
// is not there.
bool RowPoint(HWND h, int row, POINT* p, std::wstring* error) {
  RECT r{0, 0, 0, 0};
  bool ok = false;
  // A list box is scrolled only when the row lies outside the visible page. For example, with top
  // index 10, a 120-pixel client and 16-pixel items, rows 10 to 16 show, so asking for row 20 sets
  // the top index to 20. The item height and page size are held to at least 1, which keeps the
  // division safe.
  if (IsClass(h, L"LISTBOX")) {
    if (row >= 0 && row < SendMessageW(h, LB_GETCOUNT, 0, 0)) {
      int top = static_cast<int>(SendMessageW(h, LB_GETTOPINDEX, 0, 0));
      RECT c;
      GetClientRect(h, &c);
      int ih = std::max<int>(1, static_cast<int>(SendMessageW(h, LB_GETITEMHEIGHT, 0, 0)));
      int rows = std::max(1, static_cast<int>(c.bottom) / ih);
      if (row < top || row >= top + rows) SendMessageW(h, LB_SETTOPINDEX, static_cast<WPARAM>(row), 0);
      ok = SendMessageW(h, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r)) != LB_ERR;
    }
  } else if (IsClass(h, L"SysListView32")) {
    // LVM_GETITEMRECT takes the wanted part of the item in the rectangle's left field, so
    // LVIR_LABEL must be stored there before the call. An index outside the list makes the message
    // return FALSE.
    SendMessageW(h, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
    r.left = LVIR_LABEL;
    ok = SendMessageW(h, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r)) != FALSE;
  } else if (IsClass(h, L"SysTabControl32")) {
    // Tab items are not scrolled. Only the rectangle of the tab is asked for.
    ok = SendMessageW(h, TCM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r)) != FALSE;
  } else {
    *error = L"the control " + std::to_wstring(GetDlgCtrlID(h)) + L" (" + ClassOf(h) + L") has no rows";
    return false;
  }
  if (!ok) {
    *error = L"the control " + std::to_wstring(GetDlgCtrlID(h)) + L" has no row " + std::to_wstring(row);
    return false;
  }
  // The row's part that shows: a row scrolled sideways is clicked where it
  // is in the client area.
  RECT client;
  GetClientRect(h, &client);
  // Clips the row to the client width. For example, a rectangle from -40 to 200 in a 150-wide
  // client gives 0 to 150, and x becomes min(3, 75) = 3. If nothing of the row is inside, the full
  // rectangle is used instead.
  LONG left = std::max<LONG>(r.left, 0), right = std::min<LONG>(r.right, client.right);
  if (right <= left) {
    left = r.left;
    right = r.right;
  }
  *p = {std::min<LONG>(left + 3, (left + right) / 2), (r.top + r.bottom) / 2};
  return true;
}

std::vector<std::wstring> RowTexts(HWND h) {
  std::vector<std::wstring> out;
  // Reads one text per row, in row order. Other classes give an empty vector.
  if (IsClass(h, L"LISTBOX") || IsClass(h, L"COMBOBOX")) {
    bool lb = IsClass(h, L"LISTBOX");
    int n = static_cast<int>(SendMessageW(h, lb ? LB_GETCOUNT : CB_GETCOUNT, 0, 0));
    // An owner-drawn list or combo without HASSTRINGS keeps no texts. Its rows become "#" plus the
    // item data, so pick can name them that way.
    bool strings = lb ? (!(detail::StyleOf(h) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) ||
                         (detail::StyleOf(h) & LBS_HASSTRINGS))
                      : (!(detail::StyleOf(h) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) ||
                         (detail::StyleOf(h) & CBS_HASSTRINGS));
    for (int i = 0; i < n; ++i) {
      if (!strings) {
        LRESULT data = SendMessageW(h, lb ? LB_GETITEMDATA : CB_GETITEMDATA, static_cast<WPARAM>(i), 0);
        out.push_back(L"#" + std::to_wstring(data));
        continue;
      }
      LRESULT len = SendMessageW(h, lb ? LB_GETTEXTLEN : CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
      // The buffer has room for the terminator. A failing length (negative) still leaves one
      // character, and the buffer is then cut to the length the text message returned.
      std::wstring t(static_cast<std::size_t>(std::max<LRESULT>(len, 0)) + 1, L'\0');
      LRESULT got = SendMessageW(h, lb ? LB_GETTEXT : CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(t.data()));
      t.resize(static_cast<std::size_t>(std::max<LRESULT>(got, 0)));
      out.push_back(t);
    }
  } else if (IsClass(h, L"SysListView32")) {
    int n = static_cast<int>(SendMessageW(h, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      wchar_t buf[512];
      LVITEMW it;
      it.iSubItem = 0;
      it.pszText = buf;
      it.cchTextMax = 512;
      // Only the first column is read, up to 511 characters.
      SendMessageW(h, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
      out.push_back(buf);
    }
  } else if (IsClass(h, L"SysTabControl32")) {
    int n = static_cast<int>(SendMessageW(h, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      wchar_t buf[512] = {0};
      TCITEMW it;
      it.mask = TCIF_TEXT;
      it.pszText = buf;
      it.cchTextMax = 512;
      SendMessageW(h, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
      // Tab labels pass through VisibleText, which matches how FindControl compares quoted texts.
      out.push_back(VisibleText(buf));
    }
  }
  return out;
}

std::wstring Lower(std::wstring s) {
  // Lowers one character at a time with the C library's towlower.
  for (auto& c : s) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return s;
}

// The row a user means by the text: the row of that whole text, else the
// first whose first column (the text before a tab) is the text; case does
// not count. -1 when none is.
int FindRow(const std::vector<std::wstring>& rows, const std::wstring& text) {
  // The first pass looks for a whole-row match in every row before any column match is tried.
  // Given rows "Apple\t3" and "apple", the text "APPLE" picks row 1.
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (win::EqualNoCase(rows[i], text)) return static_cast<int>(i);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::size_t tab = rows[i].find(L'\t');
    if (tab != std::wstring::npos && win::EqualNoCase(rows[i].substr(0, tab), text)) return static_cast<int>(i);
  }
  return -1;
}

bool SelectRow(HWND h, int row, WPARAM mods, std::wstring* error) {
  // A combo box is not clicked. Its row is range-checked here and handed to ComboUserSelect.
  if (IsClass(h, L"COMBOBOX")) {
    if (row < 0 || row >= SendMessageW(h, CB_GETCOUNT, 0, 0)) {
      *error = L"the combo box " + std::to_wstring(GetDlgCtrlID(h)) + L" has no row " + std::to_wstring(row);
      return false;
    }
    detail::ComboUserSelect(h, row);
    return true;
  }
  POINT p;
  if (!RowPoint(h, row, &p, error)) return false;
  // The modifiers go in the click's wParam, as a real shift- or ctrl-click would send them.
  ClickAt(h, p.x, p.y, mods);
  return true;
}

// A key to press: its virtual-key code and the character the press types.
struct Key {
  WPARAM vk = 0;
  wchar_t ch = 0;  // the character the key types, 0 for none
};

bool ParseKey(std::wstring name, Key* key, bool* shift, bool* ctrl, std::wstring* error) {
  // Names are lowercased first, so key names are not case sensitive. The error message still
  // quotes the name as written. Prefixes can repeat in any order, as in ctrl+shift+a.
  std::wstring n = Lower(name);
  for (;;) {
    if (n.rfind(L"shift+", 0) == 0) {
      *shift = true;
      n.erase(0, 6);
    } else if (n.rfind(L"ctrl+", 0) == 0) {
      *ctrl = true;
      n.erase(0, 5);
    } else {
      break;
    }
  }
  struct Named {
    const wchar_t* name;
    WPARAM vk;
    wchar_t ch;
  };
  // The character in each entry is what WM_CHAR carries for that key. Keys that type nothing have
  // 0, so no WM_CHAR is sent for them.
  static const Named names[] = {
      {L"enter", VK_RETURN, L'\r'}, {L"esc", VK_ESCAPE, 0x1B},   {L"tab", VK_TAB, L'\t'},
      {L"space", VK_SPACE, L' '},   {L"up", VK_UP, 0},           {L"down", VK_DOWN, 0},
      {L"left", VK_LEFT, 0},        {L"right", VK_RIGHT, 0},     {L"home", 0x24, 0},
      {L"end", 0x23, 0},            {L"delete", 0x2E, 0},        {L"backspace", VK_BACK, 0x08},
      {L"pageup", 0x21, 0},         {L"pagedown", 0x22, 0}};
  for (const Named& k : names)
    if (n == k.name) {
      *key = {k.vk, k.ch};
      return true;
    }
  // f1 to f12 map onto consecutive codes from VK_F1. f0, f13 or fx fall through to the error. A
  // lone f is handled as a letter below.
  if (n.size() >= 2 && n[0] == L'f') {
    int f = 0;
    if (ParseInt(n.substr(1), &f) && f >= 1 && f <= 12) {
      *key = {static_cast<WPARAM>(VK_F1 + f - 1), 0};
      return true;
    }
  }
  // The virtual-key codes for A to Z and 0 to 9 equal the uppercase characters. Shift uppercases a
  // letter but leaves a digit as it is. Ctrl with a letter types a control character from 1 to 26,
  // so ctrl+c types 3.
  if (n.size() == 1 && ((n[0] >= L'a' && n[0] <= L'z') || (n[0] >= L'0' && n[0] <= L'9'))) {
    wchar_t c = n[0];
    key->vk = static_cast<WPARAM>(std::towupper(static_cast<wint_t>(c)));
    key->ch = *shift ? static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c))) : c;
    if (*ctrl && c >= L'a' && c <= L'z') key->ch = static_cast<wchar_t>(c - L'a' + 1);
    return true;
  }
  *error = L"unknown key \"" + name + L"\"";
  return false;
}

void PressKey(HWND dialog, const Key& key, bool shift, bool ctrl) {
  if (shift) SetKeyDown(VK_SHIFT, true);
  if (ctrl) SetKeyDown(VK_CONTROL, true);
  // Each message goes to the focused window when it lies inside the dialog, and to the dialog
  // otherwise. IsDialogMessageW is offered the message first, so Tab, Enter and Esc navigate as in
  // a dialog's message loop. Anything it does not take is dispatched directly. Each send first
  // checks that the dialog still exists, since an earlier message may have closed it.
  auto send = [&](UINT message, WPARAM wp) {
    if (!IsWindow(dialog)) return;
    MSG m;
    m.hwnd = GetFocus();
    if (!m.hwnd || (m.hwnd != dialog && !IsChild(dialog, m.hwnd))) m.hwnd = dialog;
    m.message = message;
    m.wParam = wp;
    m.lParam = message == WM_KEYUP ? static_cast<LPARAM>(0xC0000001) : 1;
    if (!IsDialogMessageW(dialog, &m)) DispatchMessageW(&m);
  };
  // The modifiers stay down for key down, char and key up, and are released only after all three.
  send(WM_KEYDOWN, key.vk);
  if (key.ch) send(WM_CHAR, key.ch);
  send(WM_KEYUP, key.vk);
  if (shift) SetKeyDown(VK_SHIFT, false);
  if (ctrl) SetKeyDown(VK_CONTROL, false);
}

std::wstring Quote(const std::wstring& s) {
  std::wstring out = L"\"";
  for (wchar_t c : s) {
    // Carriage returns are dropped and newlines become \n, so a multi-line text stays on one dump
    // line.
    if (c == L'\r') continue;
    if (c == L'\n')
      out += L"\\n";
    else
      out += c;
  }
  return out + L"\"";
}

std::wstring List(const std::vector<std::wstring>& rows) {
  std::wstring out = L"[";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i) out += L", ";
    // At most 24 rows are quoted. With 30 rows, the list ends "... 6 more".
    if (i == 24) {
      out += L"... " + std::to_wstring(rows.size() - 24) + L" more";
      break;
    }
    out += Quote(rows[i]);
  }
  return out + L"]";
}

std::wstring Indices(const std::vector<int>& v) {
  std::wstring out = L"[";
  // Indices are joined by a comma with no space, for example [0,2,5].
  for (std::size_t i = 0; i < v.size(); ++i) out += (i ? L"," : L"") + std::to_wstring(v[i]);
  return out + L"]";
}

std::wstring ButtonKind(DWORD style) {
  // BS_PUSHBUTTON and every type not listed here are reported as push.
  switch (style & BS_TYPEMASK) {
    case BS_DEFPUSHBUTTON: return L"default-push";
    case BS_CHECKBOX: return L"check";
    case BS_AUTOCHECKBOX: return L"auto-check";
    case BS_RADIOBUTTON: return L"radio";
    case BS_3STATE: return L"3-state";
    case BS_AUTO3STATE: return L"auto-3-state";
    case BS_GROUPBOX: return L"group";
    case BS_AUTORADIOBUTTON: return L"auto-radio";
    case BS_OWNERDRAW: return L"owner-draw";
    default: return L"push";
  }
}

std::wstring Describe(HWND h) {
  DWORD style = detail::StyleOf(h);
  // Each line starts with two blanks, the control id and the class. Class-specific details follow,
  // then the hidden, disabled and focus flags.
  std::wstring line = L"  " + std::to_wstring(GetDlgCtrlID(h)) + L" " + ClassOf(h);
  if (IsClass(h, L"BUTTON")) {
    line += L" " + ButtonKind(style) + L" " + Quote(detail::TextOf(h));
    DWORD t = style & BS_TYPEMASK;
    // Only button types that keep a check state report one.
    if (t != BS_PUSHBUTTON && t != BS_DEFPUSHBUTTON && t != BS_GROUPBOX && t != BS_OWNERDRAW) {
      LRESULT c = SendMessageW(h, BM_GETCHECK, 0, 0);
      line += c == BST_CHECKED ? L" checked" : c == BST_INDETERMINATE ? L" indeterminate" : L" unchecked";
    }
  } else if (IsClass(h, L"EDIT")) {
    DWORD s = 0, e = 0;
    // EM_GETSEL fills in the start and end character positions of the selection.
    SendMessageW(h, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    line += L" " + Quote(detail::TextOf(h)) + L" sel=" + std::to_wstring(s) + L"-" + std::to_wstring(e);
    if (style & ES_READONLY) line += L" read-only";
  } else if (IsClass(h, L"LISTBOX")) {
    std::vector<std::wstring> rows = RowTexts(h);
    line += L" rows=" + std::to_wstring(rows.size());
    // A multi-select list reports every selected index. A single-select list reports LB_GETCURSEL,
    // which is -1 when nothing is selected.
    if (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) {
      std::vector<int> sel;
      for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        if (SendMessageW(h, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) sel.push_back(i);
      line += L" sel=" + Indices(sel);
    } else {
      line += L" sel=" + std::to_wstring(SendMessageW(h, LB_GETCURSEL, 0, 0));
    }
    line += L" " + List(rows);
  } else if (IsClass(h, L"COMBOBOX")) {
    DWORD kind = style & CBS_TYPEMASK;
    // Any type other than a drop list or simple combo is reported as drop-down.
    line += kind == CBS_DROPDOWNLIST ? L" drop-list" : kind == CBS_SIMPLE ? L" simple" : L" drop-down";
    std::vector<std::wstring> rows = RowTexts(h);
    line += L" " + Quote(detail::TextOf(h)) + L" sel=" + std::to_wstring(SendMessageW(h, CB_GETCURSEL, 0, 0)) +
            L" rows=" + std::to_wstring(rows.size());
    if (SendMessageW(h, CB_GETDROPPEDSTATE, 0, 0)) line += L" dropped";
    line += L" " + List(rows);
  } else if (IsClass(h, L"SysListView32")) {
    int n = static_cast<int>(SendMessageW(h, LVM_GETITEMCOUNT, 0, 0));
    std::vector<int> sel;
    int focus = -1;
    for (int i = 0; i < n; ++i) {
      // One state query asks for both the selected and focused bits. If several rows had the focus
      // bit, the last one found would be reported.
      LRESULT s = SendMessageW(h, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_SELECTED | LVIS_FOCUSED);
      if (s & LVIS_SELECTED) sel.push_back(i);
      if (s & LVIS_FOCUSED) focus = i;
    }
    line += L" rows=" + std::to_wstring(n) + L" sel=" + Indices(sel) + L" focus=" + std::to_wstring(focus);
    std::vector<std::wstring> rows;
    for (int i = 0; i < n && i < 25; ++i) {
      std::wstring row;
      // Column 0 is read without asking LVM_GETCOLUMNW, so a list without columns still shows its
      // item text. Reading stops at the first column the control does not report, or after column
      // 65. The column texts are joined with " | ".
      for (int c = 0;; ++c) {
        LVCOLUMNW col;
        col.mask = LVCF_WIDTH;
        if (c > 0 && !SendMessageW(h, LVM_GETCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col))) break;
        wchar_t buf[512];
        LVITEMW it;
        it.iSubItem = c;
        it.pszText = buf;
        it.cchTextMax = 512;
        SendMessageW(h, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
        row += (c ? L" | " : L"") + std::wstring(buf);
        if (c > 64) break;
      }
      rows.push_back(row);
    }
    if (n > 25) rows.resize(25);
    line += L" " + List(rows);
  } else if (IsClass(h, L"SysTabControl32")) {
    line += L" sel=" + std::to_wstring(SendMessageW(h, TCM_GETCURSEL, 0, 0)) + L" " + List(RowTexts(h));
  } else {
    line += L" " + Quote(detail::TextOf(h));
  }
  if (!IsWindowVisible(h)) line += L" hidden";
  if (!IsWindowEnabled(h)) line += L" disabled";
  HWND focus = GetFocus();
  // The focus flag is also set when the focus is inside the control, such as a combo box's edit
  // child.
  if (focus && (focus == h || IsChild(h, focus))) line += L" focus";
  return line;
}

}  // namespace

std::wstring DumpDialog(HWND dialog) {
  // Returns an empty dump when the handle is no longer a window.
  if (!IsWindow(dialog)) return L"";
  RECT r;
  // The size shown is the outer window rectangle, frame included, in pixels.
  GetWindowRect(dialog, &r);
  std::wstring name = DialogTemplateName(dialog);
  std::wstring out = L"dialog " + Quote(detail::TextOf(dialog)) + (name.empty() ? L"" : L" " + name) + L" " +
                     std::to_wstring(r.right - r.left) + L"x" + std::to_wstring(r.bottom - r.top);
  LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
  // DM_GETDEFID gives DC_HASDEFID in the high word only when a default button id is set. The id is
  // in the low word.
  if (HIWORD(static_cast<UINT_PTR>(def)) == DC_HASDEFID) out += L" default=" + std::to_wstring(LOWORD(static_cast<UINT_PTR>(def)));
  out += L"\n";
  // Writes one Describe line per control, in the same order FindControl searches.
  for (HWND c : Controls(dialog)) out += Describe(c) + L"\n";
  return out;
}

bool RunDialogAction(std::wstring_view action, std::wstring* error) {
  // A null error pointer is swapped for a local string, so the steps below can always write their
  // message.
  std::wstring ignored;
  if (!error) error = &ignored;
  std::vector<std::wstring> w;
  std::vector<bool> q;
  if (!Split(action, &w, &q, error)) return false;
  if (w.empty()) {
    *error = L"an empty dialog action";
    return false;
  }
  // Actions always act on the innermost dialog, looked up anew on each call. Verbs are not case
  // sensitive.
  HWND dialog = InnermostDialog();
  if (!dialog) {
    *error = L"no dialog is open";
    return false;
  }
  const std::wstring verb = Lower(w[0]);
  // Checks for an exact word count and, when the count is wrong, reports the form the action
  // takes.
  auto need = [&](std::size_t n, const wchar_t* form) {
    if (w.size() == n) return true;
    *error = std::wstring(L"the action is written \"") + form + L"\"";
    return false;
  };
  auto control = [&](std::size_t i) { return FindControl(dialog, w[i], q[i], error); };
  auto number = [&](std::size_t i, int* v) {
    if (ParseInt(w[i], v)) return true;
    *error = L"\"" + w[i] + L"\" is not a whole number";
    return false;
  };

  if (verb == L"dump") {
    if (!need(1, L"dump")) return false;
    CommandLineWrite(L"\n" + DumpDialog(dialog));
    return true;
  }
  if (verb == L"snapshot") {
    if (!need(2, L"snapshot FILE")) return false;
    // The file name is passed on as UTF-8.
    return SnapshotDialog(dialog, WideToUtf8(w[1]), error);
  }
  if (verb == L"close") {
    if (!need(1, L"close")) return false;
    // Only WM_CLOSE is sent. Whether the dialog closes is up to its own handling.
    SendMessageW(dialog, WM_CLOSE, 0, 0);
    return true;
  }
  if (verb == L"resize") {
    int cx = 0, cy = 0;
    if (!need(3, L"resize W H") || !number(1, &cx) || !number(2, &cy)) return false;
    if (cx < 0 || cy < 0 || cx > 16384 || cy > 16384) {
      *error = L"a size of 0 to 16384 pixels is needed";
      return false;
    }
    // Changes only the size. The position and z-order are kept, and the dialog is not activated.
    SetWindowPos(dialog, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
  }
  if (verb == L"key") {
    if (!need(2, L"key KEY")) return false;
    Key key;
    bool shift = false, ctrl = false;
    if (!ParseKey(w[1], &key, &shift, &ctrl, error)) return false;
    PressKey(dialog, key, shift, ctrl);
    return true;
  }
  // Every verb below needs a control as its second word. The control is resolved before the verb
  // is checked, so an unknown verb with a bad control reports the control.
  if (w.size() < 2) {
    *error = L"\"" + w[0] + L"\" is not a dialog action, or it needs a control";
    return false;
  }
  HWND c = control(1);
  if (!c) return false;
  if (verb == L"click") {
    if (!need(2, L"click CONTROL")) return false;
    POINT p = Middle(c);
    ClickAt(c, p.x, p.y, 0);
    return true;
  }
  if (verb == L"dblclick") {
    // Two words are accepted as they are. Any other count must be three, and need writes the error
    // when it is not.
    if (w.size() != 2 && !need(3, L"dblclick CONTROL [ROW]")) return false;
    POINT p = Middle(c);
    if (w.size() == 3) {
      int row = 0;
      if (!number(2, &row)) return false;
      // Combo boxes have no row rectangle here, so a row double-click is refused with a pointer to
      // select or pick.
      if (IsClass(c, L"COMBOBOX")) {
        *error = L"a combo box row is chosen with select or pick";
        return false;
      }
      if (!RowPoint(c, row, &p, error)) return false;
    }
    DoubleClickAt(c, p.x, p.y);
    return true;
  }
  if (verb == L"select") {
    // The optional fourth word must be shift or ctrl. It becomes the click's modifier flag.
    if (w.size() != 3 && !need(4, L"select CONTROL ROW [shift|ctrl]")) return false;
    int row = 0;
    if (!number(2, &row)) return false;
    WPARAM mods = 0;
    if (w.size() == 4) {
      std::wstring m = Lower(w[3]);
      if (m == L"shift")
        mods = MK_SHIFT;
      else if (m == L"ctrl")
        mods = MK_CONTROL;
      else {
        *error = L"\"" + w[3] + L"\" is neither shift nor ctrl";
        return false;
      }
    }
    return SelectRow(c, row, mods, error);
  }
  if (verb == L"pick") {
    if (!need(3, L"pick CONTROL \"TEXT\"")) return false;
    // The text is looked up with FindRow in the rows RowTexts gives. An owner-drawn list without
    // strings can therefore be picked by "#" plus its item data.
    const int row = FindRow(RowTexts(c), w[2]);
    if (row >= 0) return SelectRow(c, row, 0, error);
    *error = L"the control " + std::to_wstring(GetDlgCtrlID(c)) + L" has no row \"" + w[2] + L"\"";
    return false;
  }
  if (verb == L"type") {
    if (!need(3, L"type CONTROL \"TEXT\"")) return false;
    // A disabled control cannot take the focus, so it is refused before SetFocus is tried.
    if (!IsWindowEnabled(c)) {
      *error = L"the control " + std::to_wstring(GetDlgCtrlID(c)) + L" is disabled";
      return false;
    }
    SetFocus(c);
    HWND focus = GetFocus();
    // The focus may land on a child of the control, such as a combo box's edit. Typing then goes
    // to that child.
    if (!focus || (focus != c && !IsChild(c, focus))) {
      *error = L"the control " + std::to_wstring(GetDlgCtrlID(c)) + L" cannot take the focus";
      return false;
    }
    // Selecting all the text first makes the typed text replace what was there.
    SendMessageW(focus, EM_SETSEL, 0, -1);
    for (wchar_t ch : w[2]) {
      if (!IsWindow(focus)) break;
      // Each character is sent as its own WM_CHAR with a repeat count of 1. Typing stops if the
      // window is destroyed partway through.
      SendMessageW(focus, WM_CHAR, ch, 1);
    }
    return true;
  }
  if (verb == L"focus") {
    if (!need(2, L"focus CONTROL")) return false;
    // The focus is set but not checked afterwards, unlike with type.
    SetFocus(c);
    return true;
  }
  if (verb == L"check") {
    if (!need(3, L"check CONTROL on|off")) return false;
    std::wstring state = Lower(w[2]);
    if (state != L"on" && state != L"off") {
      *error = L"check takes on or off";
      return false;
    }
    WPARAM want = state == L"on" ? BST_CHECKED : BST_UNCHECKED;
    // Clicks up to three times. A 3-state box cycles through unchecked, checked and indeterminate,
    // so going from indeterminate to checked takes two clicks. A box that never reaches the wanted
    // state is reported after three tries.
    for (int k = 0; k < 3 && IsWindow(c) && static_cast<WPARAM>(SendMessageW(c, BM_GETCHECK, 0, 0)) != want; ++k) {
      POINT p = Middle(c);
      ClickAt(c, p.x, p.y, 0);
    }
    if (!IsWindow(c) || static_cast<WPARAM>(SendMessageW(c, BM_GETCHECK, 0, 0)) != want) {
      *error = L"the control " + std::to_wstring(GetDlgCtrlID(c)) + L" did not turn " + state;
      return false;
    }
    return true;
  }
  if (verb == L"mousedown" || verb == L"mouseup" || verb == L"mousemove" || verb == L"rclick") {
    int x = 0, y = 0;
    // X and Y are client coordinates of the control, in pixels.
    if (!need(4, L"mousedown|mouseup|mousemove|rclick CONTROL X Y") || !number(2, &x) || !number(3, &y)) return false;
    if (verb == L"mousedown")
      MouseAt(c, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    else if (verb == L"mouseup")
      MouseAt(c, WM_LBUTTONUP, x, y, 0);
    else if (verb == L"mousemove")
      MouseAt(c, WM_MOUSEMOVE, x, y, 0);
    else {
      // rclick sends right button down, then up, and checks that the control survived the first
      // message.
      MouseAt(c, WM_RBUTTONDOWN, x, y, MK_RBUTTON);
      if (IsWindow(c)) MouseAt(c, WM_RBUTTONUP, x, y, 0);
    }
    return true;
  }
  *error = L"\"" + w[0] + L"\" is not a dialog action";
  return false;
}

DialogInputSource ScriptedDialogInput(std::vector<std::wstring> actions) {
  // The queue and position are shared pointers, so every copy of the returned callable consumes
  // the same list. Each call runs one action. The call returns false only once the list is used
  // up, and true otherwise, even when the action fails.
  auto queue = std::make_shared<std::vector<std::wstring>>(std::move(actions));
  auto next = std::make_shared<std::size_t>(0);
  return [queue, next](HWND) {
    if (*next >= queue->size()) return false;
    std::wstring a = (*queue)[(*next)++];
    // "!clock N" advances the clock by N milliseconds. A malformed or negative N is ignored, but
    // the entry is still consumed.
    if (a.rfind(L"!clock ", 0) == 0) {
      int ms = 0;
      if (ParseInt(a.substr(7), &ms) && ms >= 0) AdvanceClock(static_cast<std::uint64_t>(ms));
      return true;
    }
    std::wstring error;
    // A failed action is written out as a line starting with "; ", and the script goes on with the
    // next action.
    if (!RunDialogAction(a, &error)) CommandLineWrite(L"\n; The dialog action \"" + a + L"\" failed: " + error + L"\n");
    return true;
  };
}

}  // namespace win
