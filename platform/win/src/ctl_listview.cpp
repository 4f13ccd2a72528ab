// "SysListView32": the report view with columns, items, sub-item texts, item
// data and states, image lists, and the notifications of win/commctrl.h;
// the icon view's grid; the scroll bars of both.
#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "controls_internal.h"
#include "listview_look.h"
#include "win/commctrl.h"
#include "win/scrollbar.h"
#include "win/textcase.h"

namespace win::detail {
namespace {

// A "SysListView32" control keeps one ListView record per window in `views`, and ListViewProc's
// message cases read and edit that record's columns, items, state bits and scroll offsets. Nearly
// every change ends in Redraw, which resizes the scroll bars through UpdateBars, clamps the
// offsets and invalidates the window. Icon-view geometry comes only from GridOf and IconItemRects,
// so hit testing, keyboard moves, LVM_GETITEMRECT and ListViewLookOf agree on where each item
// sits. Every state change goes through ChangeState, which sends LVN_ITEMCHANGING and
// LVN_ITEMCHANGED to the parent. After each notification the code looks the record up again,
// because the parent's handler may have deleted items or destroyed the window.
struct Column {
  std::wstring text;
  // Width in pixels used when LVM_INSERTCOLUMNW's mask lacks LVCF_WIDTH.
  int width = 60;
  int fmt = LVCFMT_LEFT;
};
struct Item {
  std::vector<std::wstring> texts;  // [0] the item, then sub-items
  LPARAM data = 0;
  // LVIS_* bits; the message cases change them only through ChangeState, so the parent sees every
  // change.
  UINT state = 0;
  // Index into the image list, or -1 when the item was inserted without LVIF_IMAGE.
  int image = -1;
};
// Per-window record; a sub-item whose index lies past `texts` reads as an empty string everywhere.
struct ListView {
  std::vector<Column> columns;
  std::vector<Item> items;
  DWORD exStyle = 0;
  // Report view: index of the first row shown (a row count, not pixels); hit tests and item
  // rectangles count rows from here.
  int top = 0;
  // Selection mark: the anchor for Shift-click ranges, -1 for none; insertions and deletions shift
  // it so it keeps pointing at the same item.
  int mark = -1;
  // Indexed by LVSIL_NORMAL, LVSIL_SMALL and LVSIL_STATE; LVM_SETIMAGELIST swaps the handles but
  // never destroys them.
  HIMAGELIST images[3] = {nullptr, nullptr, nullptr};
  LPARAM font = 0;
  bool focused = false;
  int scrollX = 0;  // pixels the content is scrolled to the left
  int scrollY = 0;  // icon view: pixels the content is scrolled up
  // The icon view's alignment chosen by LVM_ARRANGE; until then the style's.
  bool arranged = false;
  // Used only while `arranged` is true; see AlignLeft.
  bool alignLeft = false;
  COLORREF bk = 0xFFFFFFFF, text = 0xFFFFFFFF, textBk = 0xFFFFFFFF;  // CLR_NONE: the system colours
};
// Of gives a reference to a window's record, while Find can return null and is used wherever a
// notification may have destroyed the window.
ControlState<ListView> views;

// Takes LPARAM so that a WPARAM index cast to it and any negative index, -1 included, fail the
// test.
bool Valid(const ListView& v, LPARAM i) { return i >= 0 && i < static_cast<LPARAM>(v.items.size()); }
int Count(const ListView& v) { return static_cast<int>(v.items.size()); }

// One of the LVS_TYPEMASK values (icon, report and so on) taken from the window style.
DWORD View(HWND h) { return StyleOf(h) & LVS_TYPEMASK; }
bool IconView(HWND h) { return View(h) == LVS_ICON; }

// --- the icon view's grid ---------------------------------------------------------------

SIZE IconSize(const ListView& v) {
  // Falls back to 32 x 32 when no normal image list is set, so the grid keeps its size with no
  // images.
  int cx = 32, cy = 32;
  if (v.images[LVSIL_NORMAL]) ImageList_GetIconSize(v.images[LVSIL_NORMAL], &cx, &cy);
  return {cx, cy};
}
// Once LVM_ARRANGE has chosen an alignment it wins over the style's LVS_ALIGN bits.
bool AlignLeft(HWND h, const ListView& v) {
  return v.arranged ? v.alignLeft : (StyleOf(h) & LVS_ALIGNMASK) == LVS_ALIGNLEFT;
}
// A label broken into the lines that fit `width` pixels: at blanks where
// it can, inside a word that is wider than a line; two lines at most, the
// second cut with "..." when more is left.
std::vector<std::wstring> LabelLines(HWND h, const std::wstring& text, int width) {
  std::vector<std::wstring> lines;
  std::size_t i = 0;
  // Up to three lines are gathered; a third line only shows that text is left over, and it is
  // dropped below.
  while (i < text.size() && lines.size() < 3) {
    while (i < text.size() && text[i] == L' ') ++i;
    if (i >= text.size()) break;
    std::size_t end = i + 1, lastBreak = std::wstring::npos;
    // Starting one character past `i`, `end` grows while text[i, end] still fits. Every line
    // therefore takes at least one character, even when that character alone is wider than
    // `width`, so the loop always advances.
    while (end < text.size() && TextWidth(h, text.substr(i, end + 1 - i)) <= width) {
      ++end;
      if (end < text.size() && text[end] == L' ') lastBreak = end;
    }
    // When the text stopped in mid-word and the line has a blank, the line is cut back to that
    // blank. Without a blank, the word is split where it overflowed.
    if (end < text.size() && text[end] != L' ' && lastBreak != std::wstring::npos) end = lastBreak;
    std::wstring line = text.substr(i, end - i);
    while (!line.empty() && line.back() == L' ') line.pop_back();
    lines.push_back(line);
    i = end;
  }
  // The second line is cut one character at a time until it fits with "..." appended.
  if (lines.size() > 2) {
    lines.resize(2);
    std::wstring& last = lines[1];
    while (!last.empty() && TextWidth(h, last + L"...") > width) last.pop_back();
    last += L"...";
  }
  return lines;
}

// The label's top and its height for `lines` lines, below the icon of a
// cell that starts at `top`.
int LabelTop(const ListView& v, int top) { return top + 2 + IconSize(v).cy + 2; }
int LabelHeight(HWND h, std::size_t lines) {
  // An empty label still takes one line's height; the +2 is the label's margin.
  return static_cast<int>(std::max<std::size_t>(lines, 1)) * LineHeight(h) + 2;
}
// One item's cell: 75 pixels wide for 32-pixel icons; as high as the icon
// with a label of two lines (the most a label takes) and a gap of 4 pixels.
SIZE Spacing(HWND h, const ListView& v) {
  // With 32-pixel icons the width is 32 + 43 = 75. If LineHeight gives 16, the height is 36 + (2 *
  // 16 + 2) + 4 = 74.
  return {IconSize(v).cx + 43, LabelTop(v, 0) + LabelHeight(h, 2) + 4};
}
// The label's wrapping width: 6 pixels narrower than the cell, so 69 for 32-pixel icons.
int LabelWrap(HWND h, const ListView& v) { return Spacing(h, v).cx - 6; }

// The icon view's grid for a client area of cx x cy pixels. A line of the
// grid (a column when aligned left, a row when aligned top) takes as many
// items as show whole: every cell but the last needs the full spacing, the
// last only what its item draws (icon and label), so that a line is not cut
// short while room for one more item stays empty below or beside it.
struct Grid {
  // Full cell size from Spacing; the distance between neighbouring cells.
  SIZE spacing{0, 0};
  SIZE item{0, 0};  // what the tallest item draws of its cell
  bool alignLeft = false;
  int per = 1;      // items on one line

  POINT CellOf(int i) const {
    int line = i / per, at = i % per;
    return alignLeft ? POINT{line * spacing.cx, at * spacing.cy} : POINT{at * spacing.cx, line * spacing.cy};
  }
};

Grid GridOf(HWND h, const ListView& v, int cx, int cy) {
  Grid g;
  g.spacing = Spacing(h, v);
  g.alignLeft = AlignLeft(h, v);
  std::size_t lines = 1;
  // The loop stops at the first label that needs two lines, since no label takes more; `lines`
  // then gives the tallest label.
  for (std::size_t i = 0; i < v.items.size() && lines < 2; ++i)
    lines = std::max(lines, LabelLines(h, v.items[i].texts[0], LabelWrap(h, v)).size());
  // The item width is the full cell width, so across a row the last cell needs the whole spacing;
  // only the height is trimmed to what is drawn.
  g.item = {g.spacing.cx, LabelTop(v, 0) + LabelHeight(h, lines)};
  // The first item needs `item` pixels and each further item a whole cell. With room 300, cell 75
  // and item 75 this gives 1 + 225 / 75 = 4; with room 299 it gives 3. A client area too small for
  // one item still gets 1.
  auto fit = [](int room, int cell, int item) { return std::max(1, 1 + (room - item) / std::max(1, cell)); };
  g.per = g.alignLeft ? fit(cy, g.spacing.cy, g.item.cy) : fit(cx, g.spacing.cx, g.item.cx);
  return g;
}

// Grid for the current client area; the client rect's right and bottom are its width and height.
Grid ClientGrid(HWND h, const ListView& v) {
  RECT c;
  GetClientRect(h, &c);
  return GridOf(h, v, c.right, c.bottom);
}

// The icon and label rectangles of item i in client coordinates.
void IconItemRects(HWND h, const ListView& v, const Grid& grid, int i, RECT* icon, RECT* label,
                   std::vector<std::wstring>* lines) {
  POINT cell = grid.CellOf(i);
  // Cells are laid out in content coordinates; subtracting the offsets turns them into client
  // coordinates.
  cell.x -= v.scrollX;
  cell.y -= v.scrollY;
  SIZE sp = grid.spacing, is = IconSize(v);
  *icon = {cell.x + (sp.cx - is.cx) / 2, cell.y + 2, cell.x + (sp.cx - is.cx) / 2 + is.cx, cell.y + 2 + is.cy};
  int wrap = LabelWrap(h, v);
  std::vector<std::wstring> l = LabelLines(h, v.items[static_cast<std::size_t>(i)].texts[0], wrap);
  int widest = 0;
  for (const std::wstring& line : l) widest = std::max(widest, TextWidth(h, line));
  // The label box is as wide as its widest line (never more than the wrap width) plus 4, centred
  // under the icon.
  int w = std::min(wrap, widest) + 4;
  int top = LabelTop(v, cell.y);
  *label = {cell.x + (sp.cx - w) / 2, top, cell.x + (sp.cx - w) / 2 + w, top + LabelHeight(h, l.size())};
  // `lines` may be null when the caller wants only the rectangles.
  if (lines) *lines = std::move(l);
}

// --- scrolling ----------------------------------------------------------------------------

int TotalWidth(const ListView& v) {
  int w = 0;
  for (const Column& c : v.columns) w += c.width;
  return w;
}

// What the content needs in a client area of cx x cy pixels.
SIZE ContentSize(HWND h, const ListView& v, int cx, int cy) {
  if (IconView(h)) {
    if (v.items.empty()) return {0, 0};
    // Up to the far edge of the last column and of the lowest row.
    Grid g = GridOf(h, v, cx, cy);
    int along = std::min(Count(v), g.per), lines = (Count(v) + g.per - 1) / g.per;
    int cols = g.alignLeft ? lines : along, rows = g.alignLeft ? along : lines;
    // The last column and row need only what their item draws, matching the rule in GridOf.
    return SIZE{(cols - 1) * g.spacing.cx + g.item.cx, (rows - 1) * g.spacing.cy + g.item.cy};
  }
  // The report view reports no height, so it never gets a vertical bar; it scrolls vertically by
  // `top` instead.
  if (View(h) == LVS_REPORT) return {TotalWidth(v), 0};
  return {0, 0};
}

// Gives the view the scroll bars its content needs and keeps the scroll
// offsets within the content.
void UpdateBars(HWND h, ListView& v) {
  DWORD style = StyleOf(h);
  RECT c;
  GetClientRect(h, &c);
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  // The client area plus any bar now shown, which is the room the view would have with no bars at
  // all.
  int fullW = c.right + ((style & WS_VSCROLL) ? bar : 0), fullH = c.bottom + ((style & WS_HSCROLL) ? bar : 0);
  bool needH = false, needV = false;
  SIZE content{0, 0};
  if (!(style & LVS_NOSCROLL)) {
    // A bar takes room from the other direction: settle in a few rounds.
    for (int round = 0; round < 3; ++round) {
      int cw = fullW - (needV ? bar : 0), ch = fullH - (needH ? bar : 0);
      content = ContentSize(h, v, cw, ch);
      // Computed for every view type; a vertical bar is only ever wanted in the icon view.
      needH = content.cx > cw;
      needV = IconView(h) && content.cy > ch;
    }
  }
  DWORD want = (style & ~(WS_HSCROLL | WS_VSCROLL)) | (needH ? WS_HSCROLL : 0) | (needV ? WS_VSCROLL : 0);
  // The bars are switched by setting the WS_HSCROLL and WS_VSCROLL style bits directly.
  if (want != style) SetWindowLongW(h, GWL_STYLE, static_cast<LONG>(want));
  // Read again so that the clamps and page sizes below use the area left after the chosen bars.
  GetClientRect(h, &c);
  // The offset may not pass content minus client size, and drops to 0 when its bar is not needed.
  // The clamp corrects offsets set freely elsewhere, such as SB_RIGHT's huge value.
  v.scrollX = needH ? std::clamp(v.scrollX, 0, std::max<int>(0, content.cx - c.right)) : 0;
  v.scrollY = needV ? std::clamp(v.scrollY, 0, std::max<int>(0, content.cy - c.bottom)) : 0;
  // The range is 0 to content - 1 with a page the size of the client area, so the thumb's highest
  // position matches the clamp above.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
  si.nMax = needH ? content.cx - 1 : 0;
  si.nPage = needH ? static_cast<UINT>(c.right) : 0;
  si.nPos = v.scrollX;
  SetScrollInfo(h, SB_HORZ, &si, TRUE);
  si.nMax = needV ? content.cy - 1 : 0;
  si.nPage = needV ? static_cast<UINT>(c.bottom) : 0;
  si.nPos = v.scrollY;
  SetScrollInfo(h, SB_VERT, &si, TRUE);
}

// Without a record the window is only invalidated; with one, its bars and offsets are settled
// first.
void Redraw(HWND h) {
  if (ListView* v = views.Find(h)) UpdateBars(h, *v);
  InvalidateRect(h, nullptr, TRUE);
}

// The report view scrolls sideways by this many pixels a line.
constexpr int kReportLine = 16;

// A scroll bar request (WM_HSCROLL, WM_VSCROLL) or its keyboard form.
void ScrollBy(HWND h, ListView& v, bool vertical, int request, int thumb) {
  // Requests for a direction that has no bar are ignored, so keys cannot scroll content that
  // already fits.
  if (!(StyleOf(h) & (vertical ? WS_VSCROLL : WS_HSCROLL))) return;
  RECT c;
  GetClientRect(h, &c);
  int page = vertical ? c.bottom : c.right;
  // A vertical line is always one icon cell, because only the icon view has a vertical bar. A
  // horizontal line is one cell in the icon view and kReportLine elsewhere.
  int line = vertical ? Spacing(h, v).cy : (IconView(h) ? Spacing(h, v).cx : kReportLine);
  int& pos = vertical ? v.scrollY : v.scrollX;
  // SB_RIGHT jumps past any content; Redraw then clamps the offset to the far end.
  int big = 1 << 28;
  switch (request) {
    case SB_LINELEFT: pos -= line; break;
    case SB_LINERIGHT: pos += line; break;
    case SB_PAGELEFT: pos -= page; break;
    case SB_PAGERIGHT: pos += page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = thumb; break;
    case SB_LEFT: pos = 0; break;
    case SB_RIGHT: pos = big; break;
    default: return;
  }
  Redraw(h);  // keeps the position within the content
}

// Fills in the sender fields and returns the parent's reply. Without a parent it returns 0, which
// ChangeState reads as consent.
LRESULT Notify(HWND h, NMHDR* hdr) {
  HWND parent = GetParent(h);
  if (!parent) return 0;
  hdr->hwndFrom = h;
  hdr->idFrom = static_cast<UINT_PTR>(IdOf(h));
  return SendMessageW(parent, WM_NOTIFY, static_cast<WPARAM>(IdOf(h)), reinterpret_cast<LPARAM>(hdr));
}

// A zeroed NMLISTVIEW whose fields other than the code and item are 0.
NMLISTVIEW ListNote(UINT code, int item) {
  NMLISTVIEW nm{};
  nm.hdr.code = code;
  nm.iItem = item;
  return nm;
}

// Changes the state bits of item i; LVN_ITEMCHANGING may refuse it.
bool ChangeState(HWND h, int i, UINT state, UINT mask) {
  ListView* v = views.Find(h);
  if (!v || !Valid(*v, i)) return false;
  UINT old = v->items[static_cast<std::size_t>(i)].state;
  UINT now = (old & ~mask) | (state & mask);
  // An unchanged state is a success that sends no notifications.
  if (now == old) return true;
  NMLISTVIEW nm = ListNote(LVN_ITEMCHANGING, i);
  nm.uNewState = now;
  nm.uOldState = old;
  nm.uChanged = LVIF_STATE;
  nm.lParam = v->items[static_cast<std::size_t>(i)].data;
  // A nonzero reply to LVN_ITEMCHANGING refuses the change, and the state stays as it was.
  if (Notify(h, &nm.hdr)) return false;
  // The parent ran code during SendMessageW and may have deleted items or destroyed the window, so
  // the old pointer is not used again.
  v = views.Find(h);
  if (!v || !Valid(*v, i)) return false;
  v->items[static_cast<std::size_t>(i)].state = now;
  nm = ListNote(LVN_ITEMCHANGED, i);
  nm.uNewState = now;
  nm.uOldState = old;
  nm.uChanged = LVIF_STATE;
  nm.lParam = v->items[static_cast<std::size_t>(i)].data;
  // The new state is stored and redrawn before LVN_ITEMCHANGED, so a parent that reads it back in
  // the handler sees the new bits.
  Redraw(h);
  Notify(h, &nm.hdr);
  return true;
}

// Sets the state as LVM_SETITEMSTATE does: one item (or every item with -1);
// a single-selection view keeps one selected item, every view one focused.
void SetState(HWND h, int index, UINT state, UINT mask) {
  ListView* v = views.Find(h);
  if (!v) return;
  int n = Count(*v);
  bool single = (StyleOf(h) & LVS_SINGLESEL) != 0;
  if (index == -1) {
    // For every item, a selecting request in a single-selection view loses LVIS_SELECTED from its
    // mask, and a focusing request always loses LVIS_FOCUSED. Clearing still works: state 0 with
    // mask LVIS_SELECTED deselects all.
    for (int i = 0; i < n; ++i) {
      UINT m = mask;
      if (single && (state & LVIS_SELECTED)) m &= ~LVIS_SELECTED;
      if (state & LVIS_FOCUSED) m &= ~LVIS_FOCUSED;
      ChangeState(h, i, state, m);
    }
    return;
  }
  // Before one item is selected in a single-selection view, or focused in any view, the bit is
  // cleared on every other item first.
  if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && single)
    for (int i = 0; i < n; ++i)
      if (i != index) ChangeState(h, i, 0, LVIS_SELECTED);
  if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
    for (int i = 0; i < n; ++i)
      if (i != index) ChangeState(h, i, 0, LVIS_FOCUSED);
  ChangeState(h, index, state, mask);
}

// Only a report view without LVS_NOCOLUMNHEADER has a header.
bool HasHeader(HWND h) {
  DWORD style = StyleOf(h);
  return (style & LVS_TYPEMASK) == LVS_REPORT && !(style & LVS_NOCOLUMNHEADER);
}

// The larger of a text line plus 4 and the small icon height plus 1.
int RowHeight(HWND h, const ListView& v) {
  int ih = 0, iw = 0;
  if (v.images[LVSIL_SMALL]) ImageList_GetIconSize(v.images[LVSIL_SMALL], &iw, &ih);
  return std::max(LineHeight(h) + 4, ih + 1);
}
// Header height: a text line plus 8 when shown, else 0.
int HeaderHeight(HWND h) { return HasHeader(h) ? LineHeight(h) + 8 : 0; }

// Whole report rows below the header, never fewer than 1. For a client height of 200, header 24
// and rows 20, this is 176 / 20 = 8.
int PerPage(HWND h, const ListView& v) {
  RECT r;
  GetClientRect(h, &r);
  return std::max(1, (static_cast<int>(r.bottom) - HeaderHeight(h)) / std::max(1, RowHeight(h, v)));
}

// In the icon view the offsets move just enough to show the item's drawn area. If the item is
// larger than the client area, the later right and bottom checks win. In other views only `top`
// moves, and the caller redraws.
void EnsureVisible(HWND h, ListView& v, int i) {
  if (IconView(h)) {
    RECT c;
    GetClientRect(h, &c);
    Grid g = GridOf(h, v, c.right, c.bottom);
    POINT cell = g.CellOf(i);
    if (cell.x < v.scrollX) v.scrollX = cell.x;
    if (cell.x + g.item.cx > v.scrollX + c.right) v.scrollX = cell.x + g.item.cx - c.right;
    if (cell.y < v.scrollY) v.scrollY = cell.y;
    if (cell.y + g.item.cy > v.scrollY + c.bottom) v.scrollY = cell.y + g.item.cy - c.bottom;
    UpdateBars(h, v);
    return;
  }
  int page = PerPage(h, v);
  if (i < v.top) v.top = i;
  if (i >= v.top + page) v.top = i - page + 1;
  v.top = std::max(0, v.top);
}

// Unscrolled x of column c's left edge; a c at or past the column count gives the total width.
int ColumnLeft(const ListView& v, int c) {
  int x = 0;
  for (int k = 0; k < c && k < static_cast<int>(v.columns.size()); ++k) x += v.columns[static_cast<std::size_t>(k)].width;
  return x;
}

// The item and column under a client point; item -1 for none.
LVHITTESTINFO HitTest(HWND h, const ListView& v, POINT p) {
  LVHITTESTINFO hit;
  hit.pt = p;
  hit.flags = LVHT_NOWHERE;
  if (IconView(h)) {
    // Items are tested in index order, and the first whose icon or label holds the point wins.
    Grid grid = ClientGrid(h, v);
    for (int i = 0; i < Count(v); ++i) {
      RECT icon, label;
      IconItemRects(h, v, grid, i, &icon, &label, nullptr);
      bool onIcon = PtInRect(&icon, p), onLabel = PtInRect(&label, p);
      if (!onIcon && !onLabel) continue;
      hit.iItem = i;
      hit.flags = onIcon ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
      return hit;
    }
    return hit;
  }
  // Report rows start below the header; row i follows `top` by whole row heights.
  int y = p.y - HeaderHeight(h);
  if (y < 0 || p.x < 0) return hit;
  int i = v.top + y / std::max(1, RowHeight(h, v));
  if (!Valid(v, i)) return hit;
  // The column is found by adding widths from the scrolled left edge until one passes the point.
  int col = 0, x = -v.scrollX;
  for (; col < static_cast<int>(v.columns.size()); ++col) {
    x += v.columns[static_cast<std::size_t>(col)].width;
    if (p.x < x) break;
  }
  // A point right of the last column hits nothing. With no columns, col stays 0 and the row still
  // counts as hit.
  if (col >= static_cast<int>(v.columns.size()) && !v.columns.empty()) return hit;
  bool fullRow = (v.exStyle & LVS_EX_FULLROWSELECT) != 0;
  hit.iSubItem = col;
  if (col != 0 && !fullRow) return hit;  // only the item's own column holds it
  hit.iItem = i;
  hit.flags = LVHT_ONITEMLABEL;
  return hit;
}

// Copies at most max - 1 characters and always terminates, so "Hello" with max 4 gives "Hel" and
// written 3. A null buffer or a max of 0 or less copies nothing and leaves written 0.
void CopyOut(const std::wstring& s, LPWSTR buffer, int max, int* written) {
  *written = 0;
  if (!buffer || max <= 0) return;
  int n = static_cast<int>(std::min<std::size_t>(s.size(), static_cast<std::size_t>(max - 1)));
  std::wmemcpy(buffer, s.data(), static_cast<std::size_t>(n));
  buffer[n] = L'\0';
  *written = n;
}

// Case-folded text for the sorted insert and LVM_FINDITEMW, so neither comparison depends on
// letter case.
std::wstring Fold(const std::wstring& s) { return win::FoldCase(s); }

// An out-of-range index goes to the nearest end: -1 gives 0, and 99 with 5 items gives 5.
int InsertAt(const ListView& v, int index) { return std::clamp(index, 0, Count(v)); }

// Applies a user's click or key move to item i; a negative i is a click on empty space.
void UserClick(HWND h, ListView& v, int i, WPARAM mods) {
  bool single = (StyleOf(h) & LVS_SINGLESEL) != 0;
  if (i < 0) {
    // A click on nothing clears the selection unless Ctrl or Shift is held.
    if (!(mods & (MK_CONTROL | MK_SHIFT))) SetState(h, -1, 0, LVIS_SELECTED);
    return;
  }
  // Ctrl toggles the item's selection and always focuses it; a selected item keeps only the focus
  // bit.
  if (!single && (mods & MK_CONTROL)) {
    UINT s = v.items[static_cast<std::size_t>(i)].state;
    SetState(h, i, (s & LVIS_SELECTED) ? LVIS_FOCUSED : (LVIS_FOCUSED | LVIS_SELECTED), LVIS_FOCUSED | LVIS_SELECTED);
  } else if (!single && (mods & MK_SHIFT) && Valid(v, v.mark)) {
    int from = std::min(v.mark, i), to = std::max(v.mark, i);
    for (int k = 0; k < Count(v); ++k)
      if (k < from || k > to) ChangeState(h, k, 0, LVIS_SELECTED);
    for (int k = from; k <= to; ++k) ChangeState(h, k, LVIS_SELECTED, LVIS_SELECTED);
    SetState(h, i, LVIS_FOCUSED, LVIS_FOCUSED);
    return;
  } else {
    // A plain click deselects every other item, then selects and focuses this one.
    for (int k = 0; k < Count(v); ++k)
      if (k != i) ChangeState(h, k, 0, LVIS_SELECTED);
    SetState(h, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  // The notifications sent above may have destroyed the window, so the record is looked up again
  // before it becomes the new mark.
  if (ListView* again = views.Find(h)) {
    again->mark = i;
    EnsureVisible(h, *again, i);
  }
}

void ClickNote(HWND h, UINT code, const LVHITTESTINFO& hit, WPARAM mods) {
  NMITEMACTIVATE nm{};
  nm.hdr.code = code;
  nm.iItem = hit.iItem;
  nm.iSubItem = hit.iSubItem;
  nm.ptAction = hit.pt;
  // uKeyFlags gets bit 4 for Shift and bit 2 for Control from the mouse modifier flags.
  nm.uKeyFlags = static_cast<UINT>(((mods & MK_SHIFT) ? 4 : 0) | ((mods & MK_CONTROL) ? 2 : 0));
  Notify(h, &nm.hdr);
}

}  // namespace

// What the painter needs.
bool ListViewLookOf(HWND h, ListViewLook* look) {
  // Columns and items are appended to the look's vectors. Icon and label rectangles are only
  // computed in the icon view, from one grid shared by all items.
  ListView* v = views.Find(h);
  if (!v) return false;
  look->iconView = IconView(h);
  for (auto& c : v->columns) {
    look->headers.push_back(c.text);
    look->widths.push_back(c.width);
    look->fmts.push_back(c.fmt);
  }
  Grid grid;
  if (look->iconView) grid = ClientGrid(h, *v);
  for (int i = 0; i < Count(*v); ++i) {
    const Item& it = v->items[static_cast<std::size_t>(i)];
    ListViewLook::Item out;
    out.texts = it.texts;
    out.state = it.state;
    out.image = it.image;
    if (look->iconView) IconItemRects(h, *v, grid, i, &out.icon, &out.label, &out.lines);
    look->items.push_back(std::move(out));
  }
  look->top = v->top;
  look->scrollX = v->scrollX;
  look->rowHeight = RowHeight(h, *v);
  look->headerHeight = HeaderHeight(h);
  look->exStyle = v->exStyle;
  look->small = v->images[LVSIL_SMALL];
  look->normal = v->images[LVSIL_NORMAL];
  look->focused = v->focused;
  return true;
}

LRESULT ListViewProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    // The record is dropped on the window's last message; a later views.Of would start a fresh
    // one.
    case WM_NCDESTROY:
      views.Drop(h);
      return 0;
    case WM_GETDLGCODE:
      // Arrow keys and characters go to the control instead of the dialog's navigation.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
      views.Of(h).font = static_cast<LPARAM>(wp);
      // A nonzero lParam asks for an immediate redraw.
      if (lp) Redraw(h);
      return 0;
    case WM_GETFONT:
      return views.Of(h).font;
    case LVM_INSERTCOLUMNW: {
      auto* c = reinterpret_cast<const LVCOLUMNW*>(lp);
      if (!c) return -1;
      ListView& v = views.Of(h);
      // `at` is clamped to the column count, but a negative wp is rejected outright on the next
      // line.
      int at = std::clamp(static_cast<int>(wp), 0, static_cast<int>(v.columns.size()));
      if (static_cast<int>(wp) < 0) return -1;
      Column col;
      if ((c->mask & LVCF_TEXT) && c->pszText) col.text = c->pszText;
      if (c->mask & LVCF_WIDTH) col.width = std::max(0, c->cx);
      // Keeps only the two alignment bits of the format.
      if (c->mask & LVCF_FMT) col.fmt = c->fmt & 3;
      v.columns.insert(v.columns.begin() + at, col);
      // Items that already hold a text at `at` or beyond get an empty text there, so their later
      // sub-items keep their columns. Example: {"a","b","c"} inserted at 1 becomes
      // {"a","","b","c"}. Inserting at 0 leaves texts alone, because texts[0] is always the item.
      for (auto& it : v.items)
        if (at > 0 && static_cast<std::size_t>(at) < it.texts.size()) it.texts.insert(it.texts.begin() + at, L"");
      Redraw(h);
      return at;
    }
    case LVM_SETCOLUMNW:
    case LVM_GETCOLUMNW: {
      ListView& v = views.Of(h);
      auto* c = reinterpret_cast<LVCOLUMNW*>(lp);
      // The int cast rejects a WPARAM that reads as negative.
      if (!c || static_cast<int>(wp) < 0 || static_cast<std::size_t>(wp) >= v.columns.size()) return FALSE;
      Column& col = v.columns[wp];
      if (msg == LVM_SETCOLUMNW) {
        if ((c->mask & LVCF_TEXT) && c->pszText) col.text = c->pszText;
        if (c->mask & LVCF_WIDTH) col.width = std::max(0, c->cx);
        if (c->mask & LVCF_FMT) col.fmt = c->fmt & 3;
        Redraw(h);
      } else {
        int n = 0;
        // The copied length is not reported back through this message.
        if (c->mask & LVCF_TEXT) CopyOut(col.text, c->pszText, c->cchTextMax, &n);
        if (c->mask & LVCF_WIDTH) c->cx = col.width;
        if (c->mask & LVCF_FMT) c->fmt = col.fmt;
        if (c->mask & LVCF_SUBITEM) c->iSubItem = static_cast<int>(wp);
      }
      return TRUE;
    }
    case LVM_DELETECOLUMN: {
      ListView& v = views.Of(h);
      // wp is unsigned here, so a negative index arrives as a huge value and fails the check.
      if (static_cast<std::size_t>(wp) >= v.columns.size()) return FALSE;
      v.columns.erase(v.columns.begin() + static_cast<std::ptrdiff_t>(wp));
      for (auto& it : v.items)
        if (wp < it.texts.size() && wp > 0) it.texts.erase(it.texts.begin() + static_cast<std::ptrdiff_t>(wp));
      Redraw(h);
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: {
      ListView& v = views.Of(h);
      return static_cast<std::size_t>(wp) < v.columns.size() ? v.columns[wp].width : 0;
    }
    case LVM_SETCOLUMNWIDTH: {
      ListView& v = views.Of(h);
      if (static_cast<std::size_t>(wp) >= v.columns.size()) return FALSE;
      // The low word is read as signed so that the negative LVSCW_AUTOSIZE constants are
      // recognised.
      int cx = static_cast<short>(LOWORD(static_cast<UINT_PTR>(lp)));
      if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
        // Autosize takes the widest text plus 12; USEHEADER starts from the header text's width.
        // Texts of 40 and 70 pixels under a 90-pixel header give 102 with USEHEADER and 82
        // without.
        int widest = cx == LVSCW_AUTOSIZE_USEHEADER ? TextWidth(h, v.columns[wp].text) + 12 : 0;
        for (auto& it : v.items)
          if (wp < it.texts.size()) widest = std::max(widest, TextWidth(h, it.texts[wp]) + 12);
        cx = widest;
      }
      v.columns[wp].width = std::max(0, cx);
      Redraw(h);
      return TRUE;
    }
    case LVM_INSERTITEMW: {
      auto* it = reinterpret_cast<const LVITEMW*>(lp);
      // Only whole items can be inserted; a sub-item request returns -1.
      if (!it || it->iSubItem != 0) return -1;
      ListView& v = views.Of(h);
      Item item;
      item.texts.push_back((it->mask & LVIF_TEXT) && it->pszText ? it->pszText : L"");
      if (it->mask & LVIF_PARAM) item.data = it->lParam;
      if (it->mask & LVIF_IMAGE) item.image = it->iImage;
      int at = InsertAt(v, it->iItem);
      DWORD style = StyleOf(h);
      // A sorted view ignores iItem and inserts before the first item whose folded text sorts
      // after the new one. An equal key therefore goes after the existing matches: "b" into
      // {"a","b","c"} ascending lands at 2.
      if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
        std::wstring key = Fold(item.texts[0]);
        at = 0;
        while (at < Count(v)) {
          std::wstring other = Fold(v.items[static_cast<std::size_t>(at)].texts[0]);
          if ((style & LVS_SORTASCENDING) ? key < other : key > other) break;
          ++at;
        }
      }
      v.items.insert(v.items.begin() + at, item);
      // Keeps the mark on the same item once later items shift down.
      if (v.mark >= at) ++v.mark;
      Redraw(h);
      NMLISTVIEW nm = ListNote(LVN_INSERTITEM, at);
      Notify(h, &nm.hdr);
      // The state is applied after LVN_INSERTITEM, so any state notifications follow the insert
      // notification.
      if (it->mask & LVIF_STATE) SetState(h, at, it->state, it->stateMask);
      return at;
    }
    case LVM_SETITEMW: {
      auto* it = reinterpret_cast<const LVITEMW*>(lp);
      ListView& v = views.Of(h);
      if (!it || !Valid(v, it->iItem) || it->iSubItem < 0) return FALSE;
      Item& item = v.items[static_cast<std::size_t>(it->iItem)];
      if (it->mask & LVIF_TEXT) {
        // Setting a sub-item text past the end grows `texts`, filling the gap with empty strings.
        if (item.texts.size() <= static_cast<std::size_t>(it->iSubItem)) item.texts.resize(static_cast<std::size_t>(it->iSubItem) + 1);
        item.texts[static_cast<std::size_t>(it->iSubItem)] = it->pszText ? it->pszText : L"";
      }
      // Data, image and state belong to the item, so they are only taken from requests for
      // sub-item 0.
      if (it->iSubItem == 0) {
        if (it->mask & LVIF_PARAM) item.data = it->lParam;
        if (it->mask & LVIF_IMAGE) item.image = it->iImage;
        if (it->mask & LVIF_STATE) SetState(h, it->iItem, it->state, it->stateMask);
      }
      Redraw(h);
      return TRUE;
    }
    case LVM_GETITEMW: {
      auto* it = reinterpret_cast<LVITEMW*>(lp);
      ListView& v = views.Of(h);
      if (!it || !Valid(v, it->iItem) || it->iSubItem < 0) return FALSE;
      const Item& item = v.items[static_cast<std::size_t>(it->iItem)];
      if (it->mask & LVIF_TEXT) {
        std::size_t s = static_cast<std::size_t>(it->iSubItem);
        int n = 0;
        CopyOut(s < item.texts.size() ? item.texts[s] : L"", it->pszText, it->cchTextMax, &n);
      }
      if (it->mask & LVIF_PARAM) it->lParam = item.data;
      if (it->mask & LVIF_IMAGE) it->iImage = item.image;
      // Only the bits asked for in stateMask are returned.
      if (it->mask & LVIF_STATE) it->state = item.state & it->stateMask;
      return TRUE;
    }
    case LVM_SETITEMTEXTW: {
      auto* it = reinterpret_cast<const LVITEMW*>(lp);
      ListView& v = views.Of(h);
      // The item index comes from wp; the sub-item comes from the structure.
      if (!it || !Valid(v, static_cast<LPARAM>(wp)) || it->iSubItem < 0) return FALSE;
      Item& item = v.items[wp];
      std::size_t s = static_cast<std::size_t>(it->iSubItem);
      if (item.texts.size() <= s) item.texts.resize(s + 1);
      item.texts[s] = it->pszText ? it->pszText : L"";
      Redraw(h);
      return TRUE;
    }
    case LVM_GETITEMTEXTW: {
      auto* it = reinterpret_cast<LVITEMW*>(lp);
      if (!it) return 0;
      ListView& v = views.Of(h);
      std::wstring text;
      // An invalid item or sub-item copies an empty string, and the return value is the copied
      // length.
      if (Valid(v, static_cast<LPARAM>(wp)) && it->iSubItem >= 0) {
        const Item& item = v.items[wp];
        std::size_t s = static_cast<std::size_t>(it->iSubItem);
        if (s < item.texts.size()) text = item.texts[s];
      }
      int n = 0;
      CopyOut(text, it->pszText, it->cchTextMax, &n);
      return n;
    }
    case LVM_DELETEITEM: {
      ListView& v = views.Of(h);
      int i = static_cast<int>(wp);
      if (!Valid(v, i)) return FALSE;
      // The parent hears of the deletion first, with the item's data, while the item still exists.
      NMLISTVIEW nm = ListNote(LVN_DELETEITEM, i);
      nm.lParam = v.items[static_cast<std::size_t>(i)].data;
      Notify(h, &nm.hdr);
      ListView* again = views.Find(h);
      if (!again || !Valid(*again, i)) return FALSE;
      again->items.erase(again->items.begin() + i);
      // The mark is cleared if it was the deleted item, or moved up if it came after it.
      if (again->mark == i)
        again->mark = -1;
      else if (again->mark > i)
        --again->mark;
      // Keeps `top` on an existing row, or 0 when the list is empty.
      again->top = std::clamp(again->top, 0, std::max(0, Count(*again) - 1));
      Redraw(h);
      return TRUE;
    }
    case LVM_DELETEALLITEMS: {
      ListView& v = views.Of(h);
      NMLISTVIEW all = ListNote(LVN_DELETEALLITEMS, -1);
      // An empty list sends nothing. Otherwise a nonzero reply to LVN_DELETEALLITEMS skips the
      // per-item LVN_DELETEITEM notifications.
      bool each = v.items.empty() ? false : !Notify(h, &all.hdr);
      if (each) {
        ListView* again = views.Find(h);
        // Indices are the positions before clearing, and the record is looked up again after each
        // notification.
        for (int i = 0; again && i < Count(*again); ++i) {
          NMLISTVIEW nm = ListNote(LVN_DELETEITEM, i);
          nm.lParam = again->items[static_cast<std::size_t>(i)].data;
          Notify(h, &nm.hdr);
          again = views.Find(h);
        }
      }
      if (ListView* again = views.Find(h)) {
        again->items.clear();
        again->top = 0;
        again->mark = -1;
      }
      Redraw(h);
      return TRUE;
    }
    case LVM_GETITEMCOUNT:
      return Count(views.Of(h));
    case LVM_GETNEXTITEM: {
      ListView& v = views.Of(h);
      int start = static_cast<int>(wp);
      // Only the selected and focused flags filter; when neither is set, every item matches.
      UINT want = static_cast<UINT>(lp) & (LVNI_SELECTED | LVNI_FOCUSED);
      bool above = (lp & LVNI_ABOVE) != 0;
      int n = Count(v);
      // Start -1 begins at the first item, or at the last with LVNI_ABOVE; otherwise the search
      // begins at the start's neighbour. Direction flags other than LVNI_ABOVE search forward.
      int i = start < 0 ? (above ? n - 1 : 0) : (above ? start - 1 : start + 1);
      // A start below -1 or past the end finds nothing.
      if (start < -1 || start >= n) i = above ? -1 : n;
      for (; i >= 0 && i < n; i += above ? -1 : 1)
        if ((v.items[static_cast<std::size_t>(i)].state & want) == want) return i;
      return -1;
    }
    case LVM_SETITEMSTATE: {
      auto* it = reinterpret_cast<const LVITEMW*>(lp);
      ListView& v = views.Of(h);
      int i = static_cast<int>(wp);
      // wp -1 applies the state to every item through SetState.
      if (!it || (i != -1 && !Valid(v, i))) return FALSE;
      SetState(h, i, it->state, it->stateMask);
      return TRUE;
    }
    case LVM_GETITEMSTATE: {
      ListView& v = views.Of(h);
      if (!Valid(v, static_cast<LPARAM>(wp))) return 0;
      // The item's state masked by lParam; 0 for an invalid index.
      return static_cast<LRESULT>(v.items[wp].state & static_cast<UINT>(lp));
    }
    case LVM_GETSELECTEDCOUNT: {
      ListView& v = views.Of(h);
      return std::count_if(v.items.begin(), v.items.end(), [](const Item& it) { return (it.state & LVIS_SELECTED) != 0; });
    }
    case LVM_ENSUREVISIBLE: {
      ListView& v = views.Of(h);
      if (!Valid(v, static_cast<LPARAM>(wp))) return FALSE;
      EnsureVisible(h, v, static_cast<int>(wp));
      Redraw(h);
      return TRUE;
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      ListView& v = views.Of(h);
      DWORD old = v.exStyle;
      // A mask of 0 means every bit. The previous style is returned.
      DWORD mask = wp ? static_cast<DWORD>(wp) : 0xFFFFFFFFu;
      v.exStyle = (v.exStyle & ~mask) | (static_cast<DWORD>(lp) & mask);
      Redraw(h);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return views.Of(h).exStyle;
    case LVM_SETIMAGELIST: {
      // wp is unsigned, so only the three LVSIL_* slots are accepted. The old handle is returned,
      // not destroyed.
      if (wp > LVSIL_STATE) return 0;
      ListView& v = views.Of(h);
      HIMAGELIST old = v.images[wp];
      v.images[wp] = reinterpret_cast<HIMAGELIST>(lp);
      Redraw(h);
      return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETIMAGELIST:
      return wp > LVSIL_STATE ? 0 : reinterpret_cast<LRESULT>(views.Of(h).images[wp]);
    case LVM_GETITEMRECT: {
      ListView& v = views.Of(h);
      auto* r = reinterpret_cast<RECT*>(lp);
      if (!r || !Valid(v, static_cast<LPARAM>(wp))) return FALSE;
      if (IconView(h)) {
        RECT icon, label;
        IconItemRects(h, v, ClientGrid(h, v), static_cast<int>(wp), &icon, &label, nullptr);
        // On entry r->left selects the part: icon, label, or, for any other value, the union of
        // both.
        if (r->left == LVIR_ICON)
          *r = icon;
        else if (r->left == LVIR_LABEL)
          *r = label;
        else
          UnionRect(r, &icon, &label);
        return TRUE;
      }
      int rh = RowHeight(h, v);
      // Rows above `top` get a negative y: with top 3, item 5, a 24-pixel header and 20-pixel
      // rows, y is 24 + 2 * 20 = 64.
      int y = HeaderHeight(h) + (static_cast<int>(wp) - v.top) * rh;
      int width = v.columns.empty() ? 100 : v.columns[0].width;
      // The first column's width, or 100 with no columns; LVIR_BOUNDS widens this to span every
      // column.
      if (r->left == LVIR_BOUNDS) width = std::max(width, ColumnLeft(v, static_cast<int>(v.columns.size())));
      *r = {-v.scrollX, y, width - v.scrollX, y + rh};
      return TRUE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
      auto* info = reinterpret_cast<LVHITTESTINFO*>(lp);
      if (!info) return -1;
      LVHITTESTINFO hit = HitTest(h, views.Of(h), info->pt);
      // A sub-item hit test accepts any column of a row within the columns' total width, even
      // without full-row select.
      if (hit.iItem < 0 && msg == LVM_SUBITEMHITTEST && !IconView(h)) {
        // A sub-item hit test finds the row whatever the column.
        ListView& v = views.Of(h);
        int y = info->pt.y - HeaderHeight(h);
        int i = y < 0 ? -1 : v.top + y / std::max(1, RowHeight(h, v));
        if (Valid(v, i) && info->pt.x >= 0 &&
            info->pt.x + v.scrollX < ColumnLeft(v, static_cast<int>(v.columns.size()))) {
          hit.iItem = i;
          hit.flags = LVHT_ONITEMLABEL;
        }
      }
      info->flags = hit.flags;
      info->iItem = hit.iItem;
      info->iSubItem = hit.iSubItem;
      // Returns the hit item, as also stored in info->iItem.
      return hit.iItem;
    }
    case LVM_GETTOPINDEX:
      return views.Of(h).top;
    case LVM_GETCOUNTPERPAGE:
      return PerPage(h, views.Of(h));
    case LVM_GETSELECTIONMARK:
      return views.Of(h).mark;
    case LVM_SETSELECTIONMARK: {
      ListView& v = views.Of(h);
      int old = v.mark;
      // Stores lParam as given and returns the previous mark.
      v.mark = static_cast<int>(lp);
      return old;
    }
    case LVM_FINDITEMW: {
      auto* f = reinterpret_cast<const LVFINDINFOW*>(lp);
      ListView& v = views.Of(h);
      if (!f) return -1;
      int n = Count(v);
      // The search begins after wp, or at 0 for a negative wp, and does not wrap.
      int first = static_cast<int>(wp) < 0 ? 0 : static_cast<int>(wp) + 1;
      std::wstring key = (f->flags & LVFI_STRING) && f->psz ? Fold(f->psz) : L"";
      for (int i = first; i < n; ++i) {
        const Item& it = v.items[static_cast<std::size_t>(i)];
        // Within each item the data match is tried before the text.
        if ((f->flags & LVFI_PARAM) && it.data == f->lParam) return i;
        if (f->flags & LVFI_STRING) {
          std::wstring t = Fold(it.texts[0]);
          // LVFI_PARTIAL matches a folded prefix; otherwise the whole folded text must be equal.
          if ((f->flags & LVFI_PARTIAL) ? t.compare(0, key.size(), key) == 0 : t == key) return i;
        }
      }
      return -1;
    }
    case LVM_SETBKCOLOR:
      // Stored in the record and followed by a redraw.
      views.Of(h).bk = static_cast<COLORREF>(lp);
      Redraw(h);
      return TRUE;
    case LVM_SETTEXTCOLOR:
      views.Of(h).text = static_cast<COLORREF>(lp);
      Redraw(h);
      return TRUE;
    case LVM_SETTEXTBKCOLOR:
      views.Of(h).textBk = static_cast<COLORREF>(lp);
      Redraw(h);
      return TRUE;
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
      Redraw(h);
      return TRUE;
    case LVM_GETITEMSPACING: {
      // Only the large-icon spacing is given; a nonzero wp returns 0.
      if (wp) return 0;
      SIZE sp = Spacing(h, views.Of(h));
      // Width in the low word, height in the high word: 75 and 74 for 32-pixel icons with 16-pixel
      // lines.
      return MAKELONG(sp.cx, sp.cy);
    }
    case LVM_ARRANGE: {
      ListView& v = views.Of(h);
      // Left or top alignment overrides the style from now on. LVA_DEFAULT and LVA_SNAPTOGRID keep
      // the current alignment. Every accepted request scrolls back to the origin.
      if (wp == LVA_ALIGNLEFT || wp == LVA_ALIGNTOP) {
        v.arranged = true;
        v.alignLeft = wp == LVA_ALIGNLEFT;
      } else if (wp != LVA_DEFAULT && wp != LVA_SNAPTOGRID) {
        return FALSE;
      }
      v.scrollX = v.scrollY = 0;
      Redraw(h);
      return TRUE;
    }
    case WM_HSCROLL:
    case WM_VSCROLL: {
      ListView& v = views.Of(h);
      // The low word is the request and the high word the 16-bit thumb position.
      ScrollBy(h, v, msg == WM_VSCROLL, LOWORD(static_cast<UINT_PTR>(wp)),
               static_cast<short>(HIWORD(static_cast<UINT_PTR>(wp))));
      return 0;
    }
    case WM_SIZE:
    case WM_ENABLE:
      // A new client size changes which bars are needed and how far the content may scroll.
      Redraw(h);
      return 0;
    case WM_SETFOCUS: {
      views.Of(h).focused = true;
      // The redraw comes before NM_SETFOCUS so the parent's handler sees the control already drawn
      // as focused.
      Redraw(h);
      NMHDR nm{};
      nm.code = NM_SETFOCUS;
      Notify(h, &nm);
      return 0;
    }
    case WM_KILLFOCUS: {
      views.Of(h).focused = false;
      Redraw(h);
      NMHDR nm{};
      nm.code = NM_KILLFOCUS;
      Notify(h, &nm);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // A disabled control ignores clicks. An enabled one takes focus before the click is handled.
      if (!IsWindowEnabled(h)) return 0;
      if (GetFocus() != h) SetFocus(h);
      ListView* v = views.Find(h);
      if (!v) return 0;
      // Coordinates are read as signed, so points left of or above the client area are negative.
      POINT p{static_cast<short>(LOWORD(static_cast<UINT_PTR>(lp))), static_cast<short>(HIWORD(static_cast<UINT_PTR>(lp)))};
      LVHITTESTINFO hit = HitTest(h, *v, p);
      // A press changes the selection and then sends NM_CLICK. A double click leaves the selection
      // alone, since the press before it already set it, and sends LVN_ITEMACTIVATE only over an
      // item.
      if (msg == WM_LBUTTONDOWN) {
        UserClick(h, *v, hit.iItem, wp);
        ClickNote(h, NM_CLICK, hit, wp);
      } else {
        ClickNote(h, NM_DBLCLK, hit, wp);
        if (hit.iItem >= 0) ClickNote(h, LVN_ITEMACTIVATE, hit, wp);
      }
      return 0;
    }
    case WM_RBUTTONDOWN: {
      ListView* v = views.Find(h);
      if (!v) return 0;
      POINT p{static_cast<short>(LOWORD(static_cast<UINT_PTR>(lp))), static_cast<short>(HIWORD(static_cast<UINT_PTR>(lp)))};
      LVHITTESTINFO hit = HitTest(h, *v, p);
      // A right click on an item selects it as a plain click would, ignoring modifiers, while
      // NM_RCLICK still reports them.
      if (hit.iItem >= 0) UserClick(h, *v, hit.iItem, 0);
      ClickNote(h, NM_RCLICK, hit, wp);
      return 0;
    }
    case WM_KEYDOWN: {
      NMLVKEYDOWN kd{};
      kd.hdr.code = LVN_KEYDOWN;
      kd.wVKey = static_cast<WORD>(wp);
      // LVN_KEYDOWN goes out for every key before the key is handled.
      Notify(h, &kd.hdr);
      ListView* v = views.Find(h);
      if (!v || v->items.empty()) return 0;
      int n = Count(*v);
      int focus = -1;
      // The last focused item found is the one moved from; -1 when none is focused.
      for (int i = 0; i < n; ++i)
        if (v->items[static_cast<std::size_t>(i)].state & LVIS_FOCUSED) focus = i;
      int to = focus;
      // The icon view moves on its grid: along a line, or a line across.
      Grid grid;
      if (IconView(h)) grid = ClientGrid(h, *v);
      int across = IconView(h) ? grid.per : 0;
      bool left = IconView(h) && grid.alignLeft;
      // In the report view Left and Right scroll sideways by kReportLine instead of moving the
      // focus.
      if (!IconView(h) && (wp == VK_LEFT || wp == VK_RIGHT)) {
        ScrollBy(h, *v, false, wp == VK_LEFT ? SB_LINELEFT : SB_LINERIGHT, 0);
        return 0;
      }
      switch (wp) {
        // In a top-aligned icon view Up and Down move by a whole row of `per` items; in a
        // left-aligned one Left and Right move by a column. With per 4 and focus 6, Down targets
        // 10. With no focus, Up and Left start at 0 and Down and Right at -1 plus the step.
        case VK_UP: to = focus < 0 ? 0 : focus - (IconView(h) && !left ? across : 1); break;
        case VK_DOWN: to = focus + (IconView(h) && !left ? across : 1); break;
        case VK_LEFT: to = focus < 0 ? 0 : focus - (left ? across : 1); break;
        case VK_RIGHT: to = focus + (left ? across : 1); break;
        case 0x24:  // Home: the first item, at the left end
          to = 0;
          if (!IconView(h)) ScrollBy(h, *v, false, SB_LEFT, 0);
          break;
        case 0x23:  // End: the last item, at the right end
          to = n - 1;
          if (!IconView(h)) ScrollBy(h, *v, false, SB_RIGHT, 0);
          break;
        // Page Up and Page Down move by PerPage rows in every view.
        case 0x21: to = focus - PerPage(h, *v); break;
        case 0x22: to = focus + PerPage(h, *v); break;
        case VK_RETURN: {
          NMHDR nm{};
          nm.code = NM_RETURN;
          Notify(h, &nm);
          return 0;
        }
        default: return 0;
      }
      // The target is clamped into the list, then selected like a click; Shift extends from the
      // mark, and Control is never passed.
      to = std::clamp(to, 0, n - 1);
      UserClick(h, *v, to, (GetKeyState(VK_SHIFT) & 0x8000) ? MK_SHIFT : 0);
      return 0;
    }
    case WM_PAINT:
      // Painting is left to PaintListView, which takes what it needs through ListViewLookOf.
      PaintListView(h);
      return 0;
    default:
      return DefWindowProcW(h, msg, wp, lp);
  }
}

}  // namespace win::detail
