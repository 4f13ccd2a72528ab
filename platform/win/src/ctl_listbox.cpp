// The "LISTBOX" class: single, multiple and extended selection, sorted
// lists, tab stops, item data, owner-drawn lists without strings, and the
// searches.
#include <algorithm>

#include "controls_internal.h"
#include "list_model.h"
#include "win/scrollbar.h"

namespace win::detail {
namespace {

// Per-window list box state: top is the first visible row, caret the focus row, and anchor the
// fixed end of a Shift range. A single-selection list keeps its choice in list.current, a
// multi-selection list in each row's selected flag.
struct ListBox {
  ListModel list;
  int top = 0;
  int caret = 0;
  int anchor = 0;
  int itemHeight = 0;  // 0: the font's line height
  // The values given to LB_SETTABSTOPS; a single value is stored negated.
  std::vector<int> tabStops;  // dialog units
  LPARAM font = 0;
  bool focused = false;
  bool scrollBar = false;  // made with WS_VSCROLL: the bar comes and goes with the rows
};
ControlState<ListBox> boxes;

// Returns the window's state, creating it on first use with sorting, string storage and the
// scroll-bar flag taken from the style.
ListBox& Of(HWND h) {
  ListBox* b = boxes.Find(h);
  if (b) return *b;
  ListBox& n = boxes.Of(h);
  DWORD style = StyleOf(h);
  n.list.sorted = (style & LBS_SORT) != 0;
  n.list.hasStrings = !(style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) || (style & LBS_HASSTRINGS);
  n.scrollBar = (style & WS_VSCROLL) != 0;
  return n;
}

bool Multi(HWND h) { return (StyleOf(h) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
bool Notifies(HWND h) { return (StyleOf(h) & LBS_NOTIFY) != 0; }

int ItemHeight(HWND h, const ListBox& b) { return b.itemHeight > 0 ? b.itemHeight : LineHeight(h); }
// The number of whole rows that fit the client height, at least 1; e.g. 100 pixels of 16-pixel
// rows give 6.
int VisibleRows(HWND h, const ListBox& b) {
  RECT r;
  GetClientRect(h, &r);
  return std::max(1, static_cast<int>(r.bottom - r.top) / std::max(1, ItemHeight(h, b)));
}

// The vertical scroll bar of a list box made with WS_VSCROLL shows while
// the rows overflow the list, its thumb at the top row; when every row
// fits, it goes (with LBS_DISABLENOSCROLL it stays, greyed, without a
// thumb).
void UpdateBar(HWND h, ListBox& b) {
  if (!b.scrollBar) return;
  DWORD style = StyleOf(h);
  int rows = VisibleRows(h, b);
  bool overflow = b.list.Count() > rows;
  bool shown = overflow || (style & LBS_DISABLENOSCROLL);
  DWORD want = shown ? (style | WS_VSCROLL) : (style & ~WS_VSCROLL);
  // The style bit itself is changed so that the bar appears and disappears with the row count.
  if (want != style) SetWindowLongW(h, GWL_STYLE, static_cast<LONG>(want));
  // With overflow the range runs from 0 to count-1 and the page is the visible rows; e.g. 20 rows
  // with 6 visible give 0..19 and a page of 6. Otherwise range and page are 0.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
  si.nMax = overflow ? b.list.Count() - 1 : 0;
  si.nPage = overflow ? static_cast<UINT>(rows) : 0;
  si.nPos = b.top;
  SetScrollInfo(h, SB_VERT, &si, TRUE);
}

// Every redraw refreshes the scroll bar first, so adding, deleting, sizing or scrolling keeps it
// in step.
void Redraw(HWND h) {
  if (ListBox* b = boxes.Find(h)) UpdateBar(h, *b);
  InvalidateRect(h, nullptr, TRUE);
}

// Moves top as little as needed to show row i; e.g. with 6 visible rows, top 0 and i 8, top
// becomes 3.
void EnsureVisible(HWND h, ListBox& b, int i) {
  if (i < 0) return;
  int rows = VisibleRows(h, b);
  if (i < b.top) b.top = i;
  if (i >= b.top + rows) b.top = i - rows + 1;
}

int SelectedCount(const ListBox& b) {
  int n = 0;
  for (int i = 0; i < b.list.Count(); ++i) n += b.list.At(i).selected ? 1 : 0;
  return n;
}

// A user's choice of row i (click or key); notifies when it changed.
void UserSelect(HWND h, ListBox& b, int i, WPARAM mods, bool toggle) {
  if (!b.list.Valid(i)) return;
  DWORD style = StyleOf(h);
  bool changed = false;
  // LBS_NOSEL ignores the choice entirely, so caret and scroll stay as they were.
  if (style & LBS_NOSEL) return;
  if (style & LBS_MULTIPLESEL) {
    // With toggle false, as for typed characters, a multiple-selection list only moves its caret.
    if (toggle) {
      b.list.At(i).selected = !b.list.At(i).selected;
      changed = true;
    }
  } else if (style & LBS_EXTENDEDSEL) {
    // Ctrl toggles one row and makes it the anchor, leaving the other rows alone.
    if (mods & MK_CONTROL) {
      b.list.At(i).selected = !b.list.At(i).selected;
      b.anchor = i;
      changed = true;
    } else {
      // Otherwise the rows from the anchor to i (with Shift), or i alone, become the only
      // selection; e.g. anchor 2 and a Shift-click on 5 select rows 2 to 5, clear the rest and
      // keep the anchor at 2.
      int from = (mods & MK_SHIFT) ? std::min(b.anchor, i) : i;
      int to = (mods & MK_SHIFT) ? std::max(b.anchor, i) : i;
      for (int k = 0; k < b.list.Count(); ++k) {
        bool sel = k >= from && k <= to;
        if (b.list.At(k).selected != sel) changed = true;
        b.list.At(k).selected = sel;
      }
      if (!(mods & MK_SHIFT)) b.anchor = i;
    }
  } else {
    changed = b.list.current != i;
    b.list.current = i;
  }
  b.caret = i;
  EnsureVisible(h, b, i);
  Redraw(h);
  // LBN_SELCHANGE is sent only with LBS_NOTIFY, and only when some selection changed.
  if (changed && Notifies(h)) NotifyParent(h, LBN_SELCHANGE);
}

// Maps the client y in lp's high word to a row index, or to -1 when it lies above the client area
// or below the last row.
int RowAt(HWND h, ListBox& b, LPARAM lp) {
  int y = static_cast<short>(HIWORD(static_cast<UINT_PTR>(lp)));
  if (y < 0) return -1;
  int i = b.top + y / std::max(1, ItemHeight(h, b));
  return b.list.Valid(i) ? i : -1;
}

}  // namespace

// What the painter needs.
const ListModel* ListBoxModel(HWND h, int* top, int* caret, bool* focused, const std::vector<int>** tabs) {
  // Gives the painter a read-only view, or null for a window without state.
  ListBox* b = boxes.Find(h);
  if (!b) return nullptr;
  if (top) *top = b->top;
  if (caret) *caret = b->caret;
  if (focused) *focused = b->focused;
  if (tabs) *tabs = &b->tabStops;
  return &b->list;
}
int ListBoxItemHeight(HWND h) { return ItemHeight(h, Of(h)); }

LRESULT ListBoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      // Shows or hides the bar to suit the empty list.
      UpdateBar(h, Of(h));
      return 0;
    case WM_SIZE:
      // A new size changes the number of visible rows, so the bar is worked out again.
      Redraw(h);
      return 0;
    case WM_NCDESTROY:
      boxes.Drop(h);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
      Of(h).font = static_cast<LPARAM>(wp);
      if (lp) Redraw(h);
      return 0;
    case WM_GETFONT:
      return Of(h).font;
    case LB_ADDSTRING: {
      int i = Of(h).list.Add(lp);
      Redraw(h);
      return i;
    }
    case LB_INSERTSTRING: {
      int i = Of(h).list.Insert(static_cast<int>(wp), lp);
      Redraw(h);
      return i < 0 ? LB_ERR : i;
    }
    case LB_DELETESTRING: {
      ListBox& b = Of(h);
      int n = b.list.Delete(static_cast<int>(wp));
      if (n < 0) return LB_ERR;
      // Caret and top are clamped to the rows left; the anchor and the selection are left to the
      // model.
      b.caret = std::clamp(b.caret, 0, std::max(0, n - 1));
      b.top = std::clamp(b.top, 0, std::max(0, n - 1));
      Redraw(h);
      return n;
    }
    case LB_RESETCONTENT: {
      ListBox& b = Of(h);
      b.list.Clear();
      b.top = b.caret = b.anchor = 0;
      Redraw(h);
      return 0;
    }
    case LB_GETCOUNT:
      return Of(h).list.Count();
    case LB_GETCURSEL: {
      ListBox& b = Of(h);
      // A multi-selection list answers with its caret row, or LB_ERR when it is empty.
      if (Multi(h)) return b.list.Count() ? b.caret : LB_ERR;
      return b.list.current;
    }
    case LB_SETCURSEL: {
      ListBox& b = Of(h);
      if (Multi(h)) return LB_ERR;
      int i = static_cast<int>(wp);
      // -1 or an invalid index clears the selection and returns LB_ERR.
      if (i == -1 || !b.list.Valid(i)) {
        b.list.current = -1;
        Redraw(h);
        return LB_ERR;
      }
      b.list.current = i;
      b.caret = i;
      EnsureVisible(h, b, i);
      Redraw(h);
      return i;
    }
    case LB_GETSEL: {
      ListBox& b = Of(h);
      int i = static_cast<int>(wp);
      if (!b.list.Valid(i)) return LB_ERR;
      return Multi(h) ? (b.list.At(i).selected ? 1 : 0) : (b.list.current == i ? 1 : 0);
    }
    case LB_SETSEL: {
      ListBox& b = Of(h);
      if (!Multi(h)) return LB_ERR;
      int i = static_cast<int>(lp);
      // Index -1 sets or clears every row and leaves the caret where it is.
      if (i == -1) {
        for (int k = 0; k < b.list.Count(); ++k) b.list.At(k).selected = wp != 0;
      } else {
        if (!b.list.Valid(i)) return LB_ERR;
        b.list.At(i).selected = wp != 0;
        b.caret = i;
      }
      Redraw(h);
      return 0;
    }
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX: {
      ListBox& b = Of(h);
      if (!Multi(h)) return LB_ERR;
      int from, to;
      bool select;
      if (msg == LB_SELITEMRANGE) {
        // LB_SELITEMRANGE packs the first and last rows into lp's words and selects when wp is
        // nonzero; LB_SELITEMRANGEEX selects from wp to lp, and clears when they are reversed,
        // e.g. wp 5 and lp 2 clear rows 2 to 5.
        from = LOWORD(static_cast<UINT_PTR>(lp));
        to = HIWORD(static_cast<UINT_PTR>(lp));
        select = wp != 0;
      } else {
        from = static_cast<int>(wp);
        to = static_cast<int>(lp);
        select = from <= to;
        if (!select) std::swap(from, to);
      }
      // The ends are clipped to the list, and no notification is sent.
      for (int k = std::max(0, from); k <= to && k < b.list.Count(); ++k) b.list.At(k).selected = select;
      Redraw(h);
      return 0;
    }
    case LB_GETSELCOUNT:
      return Multi(h) ? SelectedCount(Of(h)) : LB_ERR;
    case LB_GETSELITEMS: {
      ListBox& b = Of(h);
      if (!Multi(h)) return LB_ERR;
      auto* out = reinterpret_cast<int*>(lp);
      int n = 0;
      // wp caps how many indices are written and counted; a null buffer only counts.
      for (int k = 0; k < b.list.Count() && n < static_cast<int>(wp); ++k)
        if (b.list.At(k).selected) {
          if (out) out[n] = k;
          ++n;
        }
      return n;
    }
    case LB_GETTEXT:
      return CopyItemText(Of(h).list, static_cast<int>(wp), lp);
    case LB_GETTEXTLEN:
      return ItemTextLength(Of(h).list, static_cast<int>(wp));
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      return Of(h).list.Find(static_cast<int>(wp), lp, msg == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
      ListBox& b = Of(h);
      if (Multi(h)) return LB_ERR;
      int i = b.list.Find(static_cast<int>(wp), lp, false);
      if (i < 0) return LB_ERR;
      b.list.current = b.caret = i;
      EnsureVisible(h, b, i);
      Redraw(h);
      return i;
    }
    case LB_GETITEMDATA: {
      ListBox& b = Of(h);
      int i = static_cast<int>(wp);
      return b.list.Valid(i) ? b.list.At(i).data : LB_ERR;
    }
    case LB_SETITEMDATA: {
      ListBox& b = Of(h);
      int i = static_cast<int>(wp);
      if (!b.list.Valid(i)) return LB_ERR;
      b.list.At(i).data = lp;
      return 0;
    }
    case LB_SETTABSTOPS: {
      ListBox& b = Of(h);
      // Without LBS_USETABSTOPS the call fails and the old stops stay.
      if (!(StyleOf(h) & LBS_USETABSTOPS)) return FALSE;
      auto* stops = reinterpret_cast<const int*>(lp);
      b.tabStops.clear();
      // A single stop becomes a repeating interval of at least 1; wp 0 clears all stops.
      if (wp == 1 && stops) {
        b.tabStops.push_back(-std::max(1, stops[0]));  // negative: every n units
      } else if (stops) {
        for (WPARAM k = 0; k < wp; ++k) b.tabStops.push_back(stops[k]);
      }
      Redraw(h);
      return TRUE;
    }
    case LB_GETTOPINDEX:
      return Of(h).top;
    case LB_SETTOPINDEX: {
      ListBox& b = Of(h);
      int i = static_cast<int>(wp);
      // top must be a valid row, except 0 on an empty list.
      if (!b.list.Valid(i) && !(i == 0 && b.list.Count() == 0)) return LB_ERR;
      b.top = i;
      Redraw(h);
      return 0;
    }
    case LB_GETCARETINDEX:
      return Of(h).caret;
    case LB_SETCARETINDEX: {
      ListBox& b = Of(h);
      if (!b.list.Valid(static_cast<int>(wp))) return LB_ERR;
      b.caret = static_cast<int>(wp);
      EnsureVisible(h, b, b.caret);
      Redraw(h);
      return 0;
    }
    case LB_GETANCHORINDEX:
      return Of(h).anchor;
    case LB_SETANCHORINDEX:
      if (!Of(h).list.Valid(static_cast<int>(wp))) return LB_ERR;
      Of(h).anchor = static_cast<int>(wp);
      return 0;
    case LB_GETITEMHEIGHT:
      return ItemHeight(h, Of(h));
    case LB_SETITEMHEIGHT:
      // The height comes from lp's low word and must be 1 to 255; wp is not read, so every row
      // shares one height.
      if (LOWORD(static_cast<UINT_PTR>(lp)) == 0 || LOWORD(static_cast<UINT_PTR>(lp)) > 255) return LB_ERR;
      Of(h).itemHeight = LOWORD(static_cast<UINT_PTR>(lp));
      Redraw(h);
      return 0;
    case LB_GETITEMRECT: {
      ListBox& b = Of(h);
      int i = static_cast<int>(wp);
      auto* r = reinterpret_cast<RECT*>(lp);
      if (!b.list.Valid(i) || !r) return LB_ERR;
      RECT c;
      GetClientRect(h, &c);
      int ih = ItemHeight(h, b);
      *r = {0, (i - b.top) * ih, c.right, (i - b.top + 1) * ih};
      return 0;
    }
    case LB_ITEMFROMPOINT: {
      ListBox& b = Of(h);
      // The result packs the clamped row in the low word and 1 in the high word when the point
      // falls outside the rows.
      int row = b.top + static_cast<short>(HIWORD(static_cast<UINT_PTR>(lp))) / std::max(1, ItemHeight(h, b));
      bool outside = !b.list.Valid(row);
      row = std::clamp(row, 0, std::max(0, b.list.Count() - 1));
      return MAKELONG(row, outside ? 1 : 0);
    }
    case WM_SETFOCUS:
      Of(h).focused = true;
      Redraw(h);
      if (Notifies(h)) NotifyParent(h, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      Of(h).focused = false;
      Redraw(h);
      if (Notifies(h)) NotifyParent(h, LBN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN: {
      if (!IsWindowEnabled(h)) return 0;
      // The focus is taken before the selection, so LBN_SETFOCUS comes before LBN_SELCHANGE.
      SetFocus(h);
      ListBox& b = Of(h);
      int i = RowAt(h, b, lp);
      if (i >= 0) UserSelect(h, b, i, wp, true);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      ListBox& b = Of(h);
      int i = RowAt(h, b, lp);
      // A double-click only notifies; the selection is left to WM_LBUTTONDOWN.
      if (i >= 0 && Notifies(h)) NotifyParent(h, LBN_DBLCLK);
      return 0;
    }
    case WM_KEYDOWN: {
      ListBox& b = Of(h);
      int n = b.list.Count();
      if (n == 0) return 0;
      // Movement starts at the caret in multi-selection lists and at the current row otherwise;
      // with no current row, Up and Down both land on row 0.
      int from = Multi(h) ? b.caret : (b.list.current < 0 ? -1 : b.list.current);
      int to = from;
      int page = VisibleRows(h, b);
      switch (wp) {
        case VK_UP: to = from < 0 ? 0 : from - 1; break;
        case VK_DOWN: to = from + 1; break;
        case 0x21: to = from - page; break;  // VK_PRIOR
        case 0x22: to = from + page; break;  // VK_NEXT
        case 0x24: to = 0; break;            // VK_HOME
        case 0x23: to = n - 1; break;        // VK_END
        case VK_SPACE:
          if (StyleOf(h) & LBS_MULTIPLESEL) UserSelect(h, b, b.caret, 0, true);
          return 0;
        default: return 0;
      }
      // The target is clamped to the list; e.g. Page Down from row 8 of 10 with 6 visible rows
      // gives 9.
      to = std::clamp(to, 0, n - 1);
      WPARAM mods = (GetKeyState(VK_SHIFT) & 0x8000) ? MK_SHIFT : 0;
      // A multiple-selection list moves only its caret, and Space toggles that row; other lists
      // select the target, and Shift extends from the anchor in extended mode.
      if (StyleOf(h) & LBS_MULTIPLESEL) {
        b.caret = to;
        EnsureVisible(h, b, to);
        Redraw(h);
      } else {
        UserSelect(h, b, to, mods, false);
      }
      return 0;
    }
    case WM_CHAR: {
      ListBox& b = Of(h);
      wchar_t c[2] = {static_cast<wchar_t>(wp), 0};
      if (c[0] < 0x20 || !b.list.hasStrings) return 0;
      // A typed character selects the next row that starts with it, searching from the caret or
      // the current row.
      int i = b.list.Find(Multi(h) ? b.caret : b.list.current, reinterpret_cast<LPARAM>(c), false);
      if (i >= 0) UserSelect(h, b, i, 0, false);
      return 0;
    }
    case WM_PAINT:
      PaintListBox(h);
      return 0;
    default:
      return DefWindowProcW(h, msg, wp, lp);
  }
}

}  // namespace win::detail
