// "SysTabControl32": a row of tabs with texts, item data and images.
#include <algorithm>
#include <cwchar>

#include "controls_internal.h"
#include "win/commctrl.h"

namespace win::detail {
namespace {

// One tab. An image of -1 means no image index was given.
struct Tab {
  std::wstring text;
  LPARAM data = 0;
  int image = -1;
};
// current is the selected tab and focus the keyboard-focus tab, both -1 when there is none.
// focused records whether the control itself holds the input focus, for painting.
struct TabControl {
  std::vector<Tab> tabs;
  int current = -1;
  int focus = -1;
  HIMAGELIST images = nullptr;
  LPARAM font = 0;
  bool focused = false;
};
ControlState<TabControl> tabs;

void Redraw(HWND h) { InvalidateRect(h, nullptr, TRUE); }
// The range check is done on LPARAM, so a negative or over-wide index is refused before any cast
// to size_t.
bool Valid(const TabControl& t, LPARAM i) { return i >= 0 && i < static_cast<LPARAM>(t.tabs.size()); }

// Sends WM_NOTIFY with an NMHDR carrying this control and its id. The parent's result comes back,
// or 0 when there is no parent.
LRESULT Notify(HWND h, UINT code) {
  HWND parent = GetParent(h);
  if (!parent) return 0;
  NMHDR nm{h, static_cast<UINT_PTR>(IdOf(h)), code};
  return SendMessageW(parent, WM_NOTIFY, static_cast<WPARAM>(IdOf(h)), reinterpret_cast<LPARAM>(&nm));
}

// A user's choice of tab i: TCN_SELCHANGING may refuse it.
void UserSelect(HWND h, int i) {
  TabControl* t = tabs.Find(h);
  if (!t || !Valid(*t, i) || t->current == i) return;
  if (Notify(h, TCN_SELCHANGING)) return;
  // Looked up again because the TCN_SELCHANGING handler may have destroyed the control or deleted
  // tabs.
  t = tabs.Find(h);
  if (!t || !Valid(*t, i)) return;
  t->current = t->focus = i;
  Redraw(h);
  Notify(h, TCN_SELCHANGE);
}

}  // namespace

// The row height is the font's line height plus 7, so a 13-pixel line gives a 20-pixel row.
int TabRowHeight(HWND h) { return LineHeight(h) + 7; }

// Tabs are laid out left to right from x = 2, each as wide as its visible text plus 12. With text
// widths 30 and 40 and a 20-pixel row, tab 0 is {2,2,44,22} and tab 1 is {44,2,96,22}. An invalid
// index gives an empty rectangle.
RECT TabRect(HWND h, int i) {
  TabControl* t = tabs.Find(h);
  RECT r{0, 0, 0, 0};
  if (!t || !Valid(*t, i)) return r;
  int x = 2;
  for (int k = 0; k <= i; ++k) {
    int w = TextWidth(h, VisibleText(t->tabs[static_cast<std::size_t>(k)].text)) + 12;
    if (k == i) r = {x, 2, x + w, 2 + TabRowHeight(h)};
    x += w;
  }
  return r;
}

// Appends to texts without clearing it. A window with no state returns false and leaves every
// output untouched.
bool TabPaintData(HWND h, std::vector<std::wstring>* texts, int* current, bool* focused) {
  TabControl* t = tabs.Find(h);
  if (!t) return false;
  for (auto& tab : t->tabs) texts->push_back(tab.text);
  *current = t->current;
  *focused = t->focused;
  return true;
}

LRESULT TabControlProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCDESTROY:
      tabs.Drop(h);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
      tabs.Of(h).font = static_cast<LPARAM>(wp);
      if (lp) Redraw(h);
      return 0;
    case WM_GETFONT:
      return tabs.Of(h).font;
    case TCM_INSERTITEMW: {
      auto* it = reinterpret_cast<const TCITEMW*>(lp);
      TabControl& t = tabs.Of(h);
      if (!it || static_cast<int>(wp) < 0) return -1;
      // A negative index is refused with -1. An index past the end appends the tab.
      int at = std::min(static_cast<int>(wp), static_cast<int>(t.tabs.size()));
      Tab tab;
      if ((it->mask & TCIF_TEXT) && it->pszText) tab.text = it->pszText;
      if (it->mask & TCIF_PARAM) tab.data = it->lParam;
      if (it->mask & TCIF_IMAGE) tab.image = it->iImage;
      t.tabs.insert(t.tabs.begin() + at, tab);
      // The first tab inserted into an empty control becomes selected. Otherwise the selection
      // moves right when the insert lands at or before it, so the same tab stays chosen: current 1
      // with an insert at 0 gives current 2. The focus index shifts the same way, and it takes the
      // selection if it had none.
      if (t.current < 0) t.current = 0;
      else if (t.current >= at && t.tabs.size() > 1) ++t.current;
      if (t.focus >= at) ++t.focus;
      if (t.focus < 0) t.focus = t.current;
      Redraw(h);
      return at;
    }
    case TCM_SETITEMW:
    case TCM_GETITEMW: {
      auto* it = reinterpret_cast<TCITEMW*>(lp);
      TabControl& t = tabs.Of(h);
      if (!it || !Valid(t, static_cast<LPARAM>(wp))) return FALSE;
      Tab& tab = t.tabs[wp];
      if (msg == TCM_SETITEMW) {
        if ((it->mask & TCIF_TEXT) && it->pszText) tab.text = it->pszText;
        if (it->mask & TCIF_PARAM) tab.data = it->lParam;
        if (it->mask & TCIF_IMAGE) tab.image = it->iImage;
        Redraw(h);
      } else {
        // The text is cut to cchTextMax - 1 characters and always ended with a zero. For example,
        // cchTextMax 4 with "Settings" gives "Set".
        if ((it->mask & TCIF_TEXT) && it->pszText && it->cchTextMax > 0) {
          std::size_t n = std::min<std::size_t>(tab.text.size(), static_cast<std::size_t>(it->cchTextMax - 1));
          std::wmemcpy(it->pszText, tab.text.data(), n);
          it->pszText[n] = L'\0';
        }
        if (it->mask & TCIF_PARAM) it->lParam = tab.data;
        if (it->mask & TCIF_IMAGE) it->iImage = tab.image;
      }
      return TRUE;
    }
    case TCM_DELETEITEM: {
      TabControl& t = tabs.Of(h);
      int i = static_cast<int>(wp);
      if (!Valid(t, i)) return FALSE;
      t.tabs.erase(t.tabs.begin() + i);
      // Deleting the selected or focused tab leaves none rather than moving to a neighbour. Later
      // indexes move down by one.
      if (t.current == i) t.current = -1;
      else if (t.current > i) --t.current;
      if (t.focus == i) t.focus = -1;
      else if (t.focus > i) --t.focus;
      Redraw(h);
      return TRUE;
    }
    case TCM_DELETEALLITEMS: {
      TabControl& t = tabs.Of(h);
      t.tabs.clear();
      t.current = t.focus = -1;
      Redraw(h);
      return TRUE;
    }
    case TCM_GETITEMCOUNT:
      return static_cast<LRESULT>(tabs.Of(h).tabs.size());
    case TCM_GETCURSEL:
      return tabs.Of(h).current;
    case TCM_SETCURSEL: {
      TabControl& t = tabs.Of(h);
      int i = static_cast<int>(wp);
      if (!Valid(t, i)) return -1;
      int old = t.current;
      // A selection made by the program sets both indexes and sends no TCN_ notification. It
      // returns the previous selection, which is -1 if there was none.
      t.current = t.focus = i;
      Redraw(h);
      return old;
    }
    case TCM_GETCURFOCUS:
      return tabs.Of(h).focus;
    case TCM_SETCURFOCUS:
      // Goes through UserSelect, so the parent is notified and may refuse the change.
      UserSelect(h, static_cast<int>(wp));
      return 0;
    case TCM_SETIMAGELIST: {
      TabControl& t = tabs.Of(h);
      HIMAGELIST old = t.images;
      // The list is only stored and the previous handle is returned.
      t.images = reinterpret_cast<HIMAGELIST>(lp);
      return reinterpret_cast<LRESULT>(old);
    }
    case TCM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(tabs.Of(h).images);
    case TCM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lp);
      if (!r || !Valid(tabs.Of(h), static_cast<LPARAM>(wp))) return FALSE;
      *r = TabRect(h, static_cast<int>(wp));
      return TRUE;
    }
    case TCM_HITTEST: {
      auto* info = reinterpret_cast<TCHITTESTINFO*>(lp);
      if (!info) return -1;
      TabControl& t = tabs.Of(h);
      for (int i = 0; i < static_cast<int>(t.tabs.size()); ++i) {
        RECT r = TabRect(h, i);
        if (PtInRect(&r, info->pt)) {
          info->flags = 6;  // TCHT_ONITEM
          return i;
        }
      }
      info->flags = 1;  // TCHT_NOWHERE
      return -1;
    }
    case TCM_ADJUSTRECT: {
      auto* r = reinterpret_cast<RECT*>(lp);
      if (!r) return 0;
      // The display area lies below the tab row with 4-pixel borders, so the top inset is the row
      // height plus 4 (24 for a 20-pixel row). A nonzero wp grows a display rectangle into a
      // window rectangle; zero shrinks it the other way.
      int top = TabRowHeight(h) + 2;
      if (wp) {  // display area -> window rectangle
        r->left -= 4;
        r->top -= top + 2;
        r->right += 4;
        r->bottom += 4;
      } else {
        r->left += 4;
        r->top += top + 2;
        r->right -= 4;
        r->bottom -= 4;
      }
      return 0;
    }
    case WM_SETFOCUS:
      tabs.Of(h).focused = true;
      Redraw(h);
      return 0;
    case WM_KILLFOCUS:
      tabs.Of(h).focused = false;
      Redraw(h);
      return 0;
    case WM_LBUTTONDOWN: {
      if (!IsWindowEnabled(h)) return 0;
      TCHITTESTINFO info;
      // The client coordinates are signed 16-bit halves of lp, so points left of or above the
      // window stay negative.
      info.pt = {static_cast<short>(LOWORD(static_cast<UINT_PTR>(lp))), static_cast<short>(HIWORD(static_cast<UINT_PTR>(lp)))};
      int i = static_cast<int>(SendMessageW(h, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
      // Focus is taken even when the click misses every tab, unless the style has TCS_FOCUSNEVER.
      if (!(StyleOf(h) & TCS_FOCUSNEVER)) SetFocus(h);
      if (i >= 0) UserSelect(h, i);
      return 0;
    }
    case WM_KEYDOWN: {
      TabControl& t = tabs.Of(h);
      if (t.tabs.empty()) return 0;
      if (wp == VK_LEFT || wp == VK_RIGHT) {
        // Arrows step from the selection and stop at either end. With no selection, both arrows
        // reach tab 0.
        int to = std::clamp(t.current + (wp == VK_LEFT ? -1 : 1), 0, static_cast<int>(t.tabs.size()) - 1);
        UserSelect(h, to);
      }
      return 0;
    }
    case WM_PAINT:
      PaintTabControl(h);
      return 0;
    default:
      return DefWindowProcW(h, msg, wp, lp);
  }
}

}  // namespace win::detail
