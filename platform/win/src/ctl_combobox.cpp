// The "COMBOBOX" class: a drop-down list (CBS_DROPDOWNLIST) or an edit field
// with a list (CBS_DROPDOWN, CBS_SIMPLE), sorted or not, with item data,
// owner-drawn fixed items (WM_MEASUREITEM at creation, WM_DRAWITEM), and
// the searches of the list box.
//
// The window is as high as its selection field; the height it was created
// with is the height of the dropped list. The dropped list is state only
// (it is not drawn): a user's choice from it goes CBN_DROPDOWN, then
// CBN_SELCHANGE, CBN_SELENDOK and CBN_CLOSEUP.
#include <algorithm>

#include "controls_internal.h"
#include "list_model.h"
#include "win/window_host.h"

namespace win::detail {
namespace {

// Per-window combo state, created on first use by Of and dropped at WM_NCDESTROY; a negative
// list.current means no row is selected and the field shows nothing.
struct Combo {
  ListModel list;
  // The child EDIT window, created only for CBS_DROPDOWN and CBS_SIMPLE; while it is null, the
  // field's text is kept in text instead.
  HWND edit = nullptr;
  std::wstring text;  // the selection field of a drop-down list
  bool dropped = false;
  bool focused = false;
  // Set around each SetWindowTextW that comes from code, so that WM_COMMAND does not pass the
  // edit's EN_UPDATE and EN_CHANGE on as CBN_EDITUPDATE and CBN_EDITCHANGE.
  bool settingText = false;  // the edit's change comes from the list
  // The cy given at creation, kept because WM_CREATE then shrinks the window to the field;
  // CB_GETDROPPEDCONTROLRECT reports it.
  int dropHeight = 0;
  int itemHeight = 0;   // list rows; 0: the font's line height
  int fieldHeight = 0;  // the selection field's item (owner-drawn: measured)
  // Set by CB_SETDROPPEDWIDTH; CB_GETDROPPEDWIDTH reports the larger of this and the window width,
  // so 0 means the window's own width.
  int droppedWidth = 0;
  // The font handle from WM_SETFONT, returned unchanged by WM_GETFONT and also passed on to the
  // edit.
  LPARAM font = 0;
  std::size_t limit = 0;
};
// Maps each combo window to its Combo; Find yields null for a window without an entry, and Of is
// used to get a new one.
ControlState<Combo> combos;

DWORD Kind(HWND h) { return StyleOf(h) & CBS_TYPEMASK; }
bool HasEdit(HWND h) { return Kind(h) == CBS_DROPDOWN || Kind(h) == CBS_SIMPLE; }
void Redraw(HWND h) { InvalidateRect(h, nullptr, TRUE); }

// Returns the window's state, creating it on first use with sorting and string storage taken from
// the style; owner-drawn combos keep strings only with CBS_HASSTRINGS.
Combo& Of(HWND h) {
  Combo* c = combos.Find(h);
  if (c) return *c;
  Combo& n = combos.Of(h);
  DWORD style = StyleOf(h);
  n.list.sorted = (style & CBS_SORT) != 0;
  n.list.hasStrings = !(style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) || (style & CBS_HASSTRINGS);
  return n;
}

// The selection field shows the current item's text.
void ShowCurrent(HWND h, Combo& c) {
  // An owner-drawn combo without strings, or one with no current row, shows an empty field.
  std::wstring t = (c.list.current >= 0 && c.list.hasStrings) ? c.list.At(c.list.current).text : L"";
  if (c.edit) {
    // The flag mutes the edit's change notifications for this programmatic text; EM_SETSEL 0 to -1
    // then selects the whole text.
    c.settingText = true;
    SetWindowTextW(c.edit, t.c_str());
    SendMessageW(c.edit, EM_SETSEL, 0, -1);
    c.settingText = false;
  } else {
    c.text = t;
  }
  Redraw(h);
}

// The item height (measured for owner-drawn combos, else the font's line height) plus 8; e.g. a
// 16-pixel line gives a 24-pixel field. WM_CREATE sizes both the window and the edit from this
// value.
int FieldHeight(HWND h, const Combo& c) {
  int item = c.fieldHeight > 0 ? c.fieldHeight : LineHeight(h);
  return item + 8;
}

// Asks the parent twice with WM_MEASUREITEM, first for item -1 (the selection field) and then for
// item 0 (the list rows); each height starts at the line height and keeps that value if there is
// no parent or the parent leaves it.
void Measure(HWND h, Combo& c) {
  HWND parent = GetParent(h);
  for (UINT item : {static_cast<UINT>(-1), 0u}) {
    MEASUREITEMSTRUCT mi{ODT_COMBOBOX, static_cast<UINT>(IdOf(h)), item, 0, static_cast<UINT>(LineHeight(h)), 0};
    if (parent) SendMessageW(parent, WM_MEASUREITEM, static_cast<WPARAM>(IdOf(h)), reinterpret_cast<LPARAM>(&mi));
    if (item == static_cast<UINT>(-1))
      c.fieldHeight = static_cast<int>(mi.itemHeight);
    else
      c.itemHeight = static_cast<int>(mi.itemHeight);
  }
}

// Opens or closes the undrawn list; this is a no-op when the list is already in that state, and
// for CBS_SIMPLE. CBN_DROPDOWN goes out before the flag is set and CBN_CLOSEUP after it is
// cleared, so the parent sees the list as closed in both.
void SetDropped(HWND h, Combo& c, bool dropped) {
  if (c.dropped == dropped || Kind(h) == CBS_SIMPLE) return;
  if (dropped) {
    NotifyParent(h, CBN_DROPDOWN);
    c.dropped = true;
  } else {
    c.dropped = false;
    NotifyParent(h, CBN_CLOSEUP);
  }
  Redraw(h);
}

// The combo box holds the focus as a whole while it or its own edit field
// has it. CBN_SETFOCUS and CBN_KILLFOCUS tell when the focus enters or
// leaves that pair; a move between the combo and its edit field (the combo
// hands the focus on to its edit) says nothing. Leaving closes the list.
void FollowFocus(HWND h) {
  // A window with no state, such as one past WM_NCDESTROY, is ignored.
  Combo* c = combos.Find(h);
  if (!c) return;
  HWND focus = GetFocus();
  bool inside = focus && (focus == h || (c->edit && focus == c->edit));
  if (inside == c->focused) return;
  c->focused = inside;
  Redraw(h);
  // The list is closed before CBN_KILLFOCUS, so the parent gets CBN_CLOSEUP first.
  if (!inside) SetDropped(h, *c, false);
  NotifyParent(h, inside ? CBN_SETFOCUS : CBN_KILLFOCUS);
}

}  // namespace

// A user's choice of row i from the list: drops it down when it is not,
// selects, and closes it again.
void ComboUserSelect(HWND h, int i) {
  Combo& c = Of(h);
  if (!c.list.Valid(i) || !IsWindowEnabled(h)) return;
  bool wasDropped = c.dropped;
  SetDropped(h, c, true);
  // Each notification can reenter the procedure, change the list or destroy the window, so the
  // state is looked up again, and i checked again, after every one.
  Combo* again = combos.Find(h);
  if (!again || !again->list.Valid(i)) return;
  bool changed = again->list.current != i;
  again->list.current = i;
  ShowCurrent(h, *again);
  if (changed) NotifyParent(h, CBN_SELCHANGE);
  again = combos.Find(h);
  if (!again) return;
  // The choice is confirmed and closed only if the list is still open, or if this call opened it;
  // a parent that closes an already open list during CBN_SELCHANGE ends the choice there, with no
  // CBN_SELENDOK.
  if (!wasDropped || again->dropped) {
    NotifyParent(h, CBN_SELENDOK);
    if ((again = combos.Find(h))) SetDropped(h, *again, false);
  }
}

// Gives the painter a read-only view, or null for a window without state; the field text comes
// from the edit when there is one.
const ListModel* ComboModel(HWND h, bool* dropped, bool* focused, std::wstring* fieldText) {
  Combo* c = combos.Find(h);
  if (!c) return nullptr;
  if (dropped) *dropped = c->dropped;
  if (focused) *focused = c->focused;
  if (fieldText) *fieldText = c->edit ? TextOf(c->edit) : c->text;
  return &c->list;
}
HWND ComboEdit(HWND h) {
  Combo* c = combos.Find(h);
  return c ? c->edit : nullptr;
}

LRESULT ComboBoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lp);
      Combo& c = Of(h);
      // The created height becomes the dropped list's height before the window is shrunk below.
      c.dropHeight = cs ? cs->cy : 0;
      // Owner-drawn heights are measured first, because both the edit rectangle and the window
      // height depend on FieldHeight.
      if (cs && (cs->style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE))) Measure(h, c);
      RECT r;
      GetClientRect(h, &r);
      if (HasEdit(h)) {
        WindowSpec e;
        e.className = L"EDIT";
        e.style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | (cs && (cs->style & CBS_UPPERCASE) ? ES_UPPERCASE : 0) |
                  (cs && (cs->style & CBS_LOWERCASE) ? ES_LOWERCASE : 0) | (IsWindowEnabled(h) ? 0 : WS_DISABLED);
        e.parent = h;
        e.id = kComboEditId;
        e.proc = EditProc;
        // The edit sits 3 pixels inside the left, top and field bottom, and stops 3 pixels short
        // of a scroll-bar-wide strip on the right; the max keeps its right edge from falling left
        // of its left edge in a narrow combo.
        e.rect = {3, 3, std::max<LONG>(3, r.right - 3 - GetSystemMetrics(SM_CXVSCROLL)), FieldHeight(h, c) - 3};
        c.edit = CreateWindowObject(e);
      }
      // Drop-down kinds shrink to the field height and keep their width and position; CBS_SIMPLE
      // keeps the height it was created with.
      if (Kind(h) != CBS_SIMPLE) {
        RECT w;
        GetWindowRect(h, &w);
        SetWindowPos(h, nullptr, 0, 0, w.right - w.left, FieldHeight(h, c), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return 0;
    }
    case WM_NCDESTROY:
      // After this, Find returns null, which the reentrancy checks above rely on.
      combos.Drop(h);
      return 0;
    case WM_ENABLE: {
      // The edit field is enabled and disabled with its combo, so that it
      // draws (and refuses input) as the combo does.
      Combo& c = Of(h);
      // Disabling closes the list first; the state is looked up again because CBN_CLOSEUP may
      // reenter.
      if (!wp) SetDropped(h, c, false);
      if (Combo* again = combos.Find(h); again && again->edit) EnableWindow(again->edit, wp ? TRUE : FALSE);
      Redraw(h);
      return 0;
    }
    case WM_GETDLGCODE:
      // While the list is open all keys come here, so Return and Escape reach WM_KEYDOWN and end
      // the choice.
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (Of(h).dropped ? DLGC_WANTALLKEYS : 0);
    case WM_SETFONT: {
      Combo& c = Of(h);
      c.font = static_cast<LPARAM>(wp);
      if (c.edit) SendMessageW(c.edit, WM_SETFONT, wp, lp);
      // lp is WM_SETFONT's redraw flag.
      if (lp) Redraw(h);
      return 0;
    }
    case WM_GETFONT:
      return Of(h).font;
    case WM_SETTEXT: {
      Combo& c = Of(h);
      // With an edit, the text goes straight into it, muted and without touching the list.
      if (c.edit) {
        c.settingText = true;
        SetWindowTextW(c.edit, lp ? reinterpret_cast<const wchar_t*>(lp) : L"");
        c.settingText = false;
        return TRUE;
      }
      // A drop-down list only takes text that names a row, found as CB_FINDSTRINGEXACT would find
      // it from start -1; when no row matches, CB_ERR is returned and the selection stays.
      int i = c.list.Find(-1, lp, true);
      if (i < 0) return CB_ERR;
      c.list.current = i;
      ShowCurrent(h, c);
      return TRUE;
    }
    case WM_GETTEXT: {
      Combo& c = Of(h);
      if (c.edit) return SendMessageW(c.edit, WM_GETTEXT, wp, lp);
      auto* buffer = reinterpret_cast<wchar_t*>(lp);
      // A null buffer or a size of 0 copies nothing; otherwise at most wp-1 characters are copied,
      // plus a terminator. E.g. wp 4 and text "abcdef" give "abc" and a return of 3.
      if (!buffer || wp == 0) return 0;
      std::size_t n = std::min<std::size_t>(c.text.size(), wp - 1);
      std::copy_n(c.text.data(), n, buffer);
      buffer[n] = L'\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
      Combo& c = Of(h);
      return c.edit ? SendMessageW(c.edit, WM_GETTEXTLENGTH, 0, 0) : static_cast<LRESULT>(c.text.size());
    }
    case WM_COMMAND: {
      Combo& c = Of(h);
      // Only commands from this combo's own edit are handled; a drop-down list ignores every
      // WM_COMMAND.
      if (reinterpret_cast<HWND>(lp) != c.edit || !c.edit) return 0;
      switch (HIWORD(wp)) {
        case EN_UPDATE:
          if (!c.settingText) NotifyParent(h, CBN_EDITUPDATE);
          break;
        case EN_CHANGE:
          if (!c.settingText) NotifyParent(h, CBN_EDITCHANGE);
          break;
        case EN_SETFOCUS:
        case EN_KILLFOCUS:
          // FollowFocus checks the combo and edit as a pair, so the combo handing the focus to its
          // edit surfaces here as a single CBN_SETFOCUS.
          FollowFocus(h);
          break;
        default:
          break;
      }
      return 0;
    }
    case CB_ADDSTRING: {
      // The model places the row according to sorting, and the index it returns is passed back
      // unchanged.
      int i = Of(h).list.Add(lp);
      Redraw(h);
      return i;
    }
    case CB_INSERTSTRING: {
      int i = Of(h).list.Insert(static_cast<int>(wp), lp);
      // A negative result from the model becomes CB_ERR.
      return i < 0 ? CB_ERR : i;
    }
    case CB_DELETESTRING: {
      Combo& c = Of(h);
      // This is read before Delete so that a drop-down list can clear its field when its current
      // row goes; an edit keeps its text.
      bool wasCurrent = c.list.current == static_cast<int>(wp);
      int n = c.list.Delete(static_cast<int>(wp));
      // n is the number of rows left and is returned to the caller; a negative n marks an invalid
      // index.
      if (n < 0) return CB_ERR;
      if (wasCurrent && !c.edit) c.text.clear();
      Redraw(h);
      return n;
    }
    case CB_RESETCONTENT: {
      Combo& c = Of(h);
      c.list.Clear();
      // The field is refreshed from the emptied list, the edit's text included, without
      // notifications.
      ShowCurrent(h, c);
      return CB_OKAY;
    }
    case CB_GETCOUNT:
      return Of(h).list.Count();
    case CB_GETCURSEL:
      return Of(h).list.current;
    case CB_SETCURSEL: {
      Combo& c = Of(h);
      int i = static_cast<int>(wp);
      // An invalid index, -1 included, clears the selection and the field and returns CB_ERR; this
      // change from code sends no CBN_SELCHANGE.
      c.list.current = c.list.Valid(i) ? i : -1;
      ShowCurrent(h, c);
      return c.list.current < 0 ? CB_ERR : i;
    }
    case CB_GETLBTEXT:
      return CopyItemText(Of(h).list, static_cast<int>(wp), lp);
    case CB_GETLBTEXTLEN:
      return ItemTextLength(Of(h).list, static_cast<int>(wp));
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
      // wp is the row the search starts from; only the exact flag differs between the two
      // messages.
      return Of(h).list.Find(static_cast<int>(wp), lp, msg == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
      Combo& c = Of(h);
      // This is a prefix search, not an exact one, and like CB_SETCURSEL it sends no notification.
      int i = c.list.Find(static_cast<int>(wp), lp, false);
      if (i < 0) return CB_ERR;
      c.list.current = i;
      ShowCurrent(h, c);
      return i;
    }
    case CB_GETITEMDATA: {
      Combo& c = Of(h);
      int i = static_cast<int>(wp);
      return c.list.Valid(i) ? c.list.At(i).data : CB_ERR;
    }
    case CB_SETITEMDATA: {
      Combo& c = Of(h);
      int i = static_cast<int>(wp);
      if (!c.list.Valid(i)) return CB_ERR;
      c.list.At(i).data = lp;
      return CB_OKAY;
    }
    case CB_SHOWDROPDOWN:
      // Opening and closing from code still send CBN_DROPDOWN and CBN_CLOSEUP through SetDropped.
      SetDropped(h, Of(h), wp != 0);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return Of(h).dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
      auto* r = reinterpret_cast<RECT*>(lp);
      if (!r) return CB_ERR;
      GetWindowRect(h, r);
      // The window rectangle in screen coordinates, stretched down to the creation height when
      // that is taller; e.g. a window 24 high created with cy 200 reports top to top + 200.
      r->bottom = r->top + std::max<LONG>(Of(h).dropHeight, r->bottom - r->top);
      return TRUE;
    }
    case CB_SETDROPPEDWIDTH:
      Of(h).droppedWidth = static_cast<int>(wp);
      return static_cast<LRESULT>(wp);
    case CB_GETDROPPEDWIDTH: {
      RECT r;
      GetWindowRect(h, &r);
      return std::max<LRESULT>(Of(h).droppedWidth, r.right - r.left);
    }
    case CB_GETITEMHEIGHT: {
      Combo& c = Of(h);
      // Index -1 stands for the selection field and any other index for the list rows; heights
      // that were never set fall back to the font's line height.
      if (static_cast<int>(wp) == -1) return c.fieldHeight > 0 ? c.fieldHeight : LineHeight(h);
      return c.itemHeight > 0 ? c.itemHeight : LineHeight(h);
    }
    case CB_SETITEMHEIGHT: {
      Combo& c = Of(h);
      // The height is only stored; the window and edit keep the sizes they were given at creation.
      if (static_cast<int>(wp) == -1)
        c.fieldHeight = static_cast<int>(lp);
      else
        c.itemHeight = static_cast<int>(lp);
      return 0;
    }
    case CB_LIMITTEXT: {
      Combo& c = Of(h);
      // Only combos with an edit take a limit; a drop-down list answers CB_ERR.
      if (!c.edit) return CB_ERR;
      SendMessageW(c.edit, EM_LIMITTEXT, wp, 0);
      return TRUE;
    }
    case CB_GETEDITSEL: {
      Combo& c = Of(h);
      if (!c.edit) return CB_ERR;
      return SendMessageW(c.edit, EM_GETSEL, wp, lp);
    }
    case CB_SETEDITSEL: {
      Combo& c = Of(h);
      if (!c.edit) return CB_ERR;
      // lp packs the start into its low word and the end into its high word; each passes through
      // short, so that 0xFFFF arrives at the edit as -1.
      SendMessageW(c.edit, EM_SETSEL, static_cast<WPARAM>(static_cast<short>(LOWORD(static_cast<UINT_PTR>(lp)))),
                   static_cast<short>(HIWORD(static_cast<UINT_PTR>(lp))));
      return TRUE;
    }
    case WM_SETFOCUS: {
      Combo& c = Of(h);
      if (c.edit)
        SetFocus(c.edit);  // the edit's EN_SETFOCUS follows the focus
      else
        FollowFocus(h);
      return 0;
    }
    case WM_KILLFOCUS:
      FollowFocus(h);
      return 0;
    case WM_LBUTTONDOWN: {
      if (!IsWindowEnabled(h)) return 0;
      Combo& c = Of(h);
      // A click brings the focus into the pair unless it is already there, then toggles the list;
      // the state is looked up again since the focus notifications can reenter.
      if (GetFocus() != h && GetFocus() != c.edit) SetFocus(h);
      if (Combo* again = combos.Find(h)) SetDropped(h, *again, !again->dropped);
      return 0;
    }
    case WM_KEYDOWN: {
      Combo& c = Of(h);
      int n = c.list.Count();
      if (wp == 0x73) {  // VK_F4
        SetDropped(h, c, !c.dropped);
        return 0;
      }
      // Return confirms with CBN_SELENDOK before closing; Escape only closes, with CBN_CLOSEUP.
      if ((wp == VK_RETURN || wp == VK_ESCAPE) && c.dropped) {
        if (wp == VK_RETURN) NotifyParent(h, CBN_SELENDOK);
        if (Combo* again = combos.Find(h)) SetDropped(h, *again, false);
        return 0;
      }
      if (n == 0 || (wp != VK_UP && wp != VK_DOWN)) return 0;
      // Up and Down move one row, clamped to the list, and with no current row either one picks
      // row 0. E.g. with current row 2 of 3, Down gives clamp(3, 0, 2) = 2, so nothing happens.
      int to = std::clamp(c.list.current + (wp == VK_UP ? -1 : 1), 0, n - 1);
      if (c.list.current < 0) to = 0;
      if (to == c.list.current) return 0;
      c.list.current = to;
      // Arrow keys change the selection without opening the list and send CBN_SELCHANGE but no
      // CBN_SELENDOK.
      ShowCurrent(h, c);
      NotifyParent(h, CBN_SELCHANGE);
      return 0;
    }
    case WM_CHAR: {
      Combo& c = Of(h);
      if (c.edit) return SendMessageW(c.edit, WM_CHAR, wp, lp);
      wchar_t key[2] = {static_cast<wchar_t>(wp), 0};
      // Control characters and lists without strings are skipped; otherwise the character is used
      // as a one-letter prefix, searched from the current row.
      if (key[0] < 0x20 || !c.list.hasStrings) return 0;
      int i = c.list.Find(c.list.current, reinterpret_cast<LPARAM>(key), false);
      if (i >= 0 && i != c.list.current) {
        c.list.current = i;
        ShowCurrent(h, c);
        NotifyParent(h, CBN_SELCHANGE);
      }
      return 0;
    }
    case WM_PAINT:
      PaintComboBox(h);
      return 0;
    default:
      return DefWindowProcW(h, msg, wp, lp);
  }
}

}  // namespace win::detail
