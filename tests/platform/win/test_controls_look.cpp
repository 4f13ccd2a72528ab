// How the controls look and scroll: the scroll states of list boxes and
// list views, the icon view's grid, and the disabled look, read from their
// pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "controls_test_support.h"
#include "win/commctrl.h"
#include "win/controls.h"
#include "win/gdi.h"
#include "win/render.h"
#include "win/scrollbar.h"
#include "win/window_host.h"

namespace {

LPARAM T(const wchar_t* s) { return reinterpret_cast<LPARAM>(s); }
DWORD Style(HWND h) { return static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE)); }
// An lParam of 1 gives a repeat count of one, so each call is a single key press.
void Key(HWND lv, WPARAM vk) { SendMessageW(lv, WM_KEYDOWN, vk, 1); }
// The request goes in the low word of wParam and the position in the high word. An lParam of 0
// marks the message as coming from the window's own bar, not from a separate scroll-bar control.
void Scroll(HWND lv, int request, int pos = 0) { SendMessageW(lv, WM_HSCROLL, MAKEWPARAM(request, pos), 0); }

// A plain parent (no frame: its client area is its picture) with controls
// at (10, 10).
class ControlsLookTest : public ::testing::Test {
 protected:
  // The parent only forwards to DefWindowProcW, so it does nothing with the controls'
  // notifications. The tests see the controls' own behaviour only.
  void SetUp() override {
    parent = controls_test::MakeParent(
        [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT { return DefWindowProcW(h, m, w, l); });
  }
  void TearDown() override { win::DestroyAllWindows(); }

  // Every control sits at (10, 10) in the parent, so the picture coordinates below add 10 to the
  // control's own coordinates.
  HWND Make(const wchar_t* cls, DWORD style, int width, int height, int id = 1) {
    return controls_test::MakeControl(parent, cls, style, id, width, height);
  }
  static SCROLLINFO Bar(HWND h, int which) {
    // SIF_ALL asks for the range, page, position and track position. The fields start at zero, so
    // if GetScrollInfo fails the range is empty and Thumb reports no thumb.
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(h, which, &si);
    return si;
  }
  // Whether a bar shows a thumb: a bar scrolls when its page leaves part of
  // its range out.
  static bool Thumb(HWND h, int which) {
    SCROLLINFO si = Bar(h, which);
    // The comparison is done in long long so the unsigned nPage is not compared as unsigned, and
    // nMax - nMin + 1 cannot overflow. Example: range 0..19 with a page of 6 gives 6 < 20, so
    // there is a thumb; a page of 20 leaves nothing out, so there is no thumb.
    return si.nMax > si.nMin && static_cast<long long>(si.nPage) < static_cast<long long>(si.nMax) - si.nMin + 1;
  }
  // A solid run of the face colour in the middle of a vertical bar: the
  // thumb (the track is a checker of face and highlight).
  static bool ThumbPainted(const win::Picture& p, int x, int top, int bottom) {
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    // A pixel counts only if the pixel to its right and the one below are also the face colour. In
    // the checker track, neighbouring pixels alternate, so only a solid thumb passes.
    for (int y = top; y < bottom; ++y)
      if (p.At(x, y) == face && p.At(x + 1, y) == face && p.At(x, y + 1) == face) return true;
    return false;
  }
  // Pixels in a rectangle of the picture for which `pred` holds.
  static int Count(const win::Picture& p, RECT r, const std::function<bool(COLORREF)>& pred) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += pred(p.At(x, y)) ? 1 : 0;
    return n;
  }
  // Darkness is 0 for white and 765 for black. The tests treat above 450 as black, above 250 as
  // ink, and above 200 as label text.
  static int Darkness(COLORREF c) { return 255 * 3 - GetRValue(c) - GetGValue(c) - GetBValue(c); }

  HWND parent = nullptr;
};

// --- list boxes ---------------------------------------------------------------------------

struct ListBoxScrollCase {
  const char* name;
  DWORD style;
  int rows;          // rows added
  bool clear;        // then the list emptied
  bool wantBar;      // the bar shows
  bool wantThumb;    // with a thumb
};
// gtest prints a failing parameter through PrintTo, so a failure names its case instead of dumping
// bytes.
void PrintTo(const ListBoxScrollCase& c, std::ostream* os) { *os << c.name; }

class ListBoxScrollTest : public ControlsLookTest, public ::testing::WithParamInterface<ListBoxScrollCase> {};

TEST_P(ListBoxScrollTest, TheBarAndItsThumbFollowTheRows) {
  const ListBoxScrollCase& c = GetParam();
  HWND lb = Make(L"LISTBOX", c.style, 150, 100);
  for (int i = 0; i < c.rows; ++i)
    SendMessageW(lb, LB_ADDSTRING, 0, T((L"C:\\Program Files\\AutoCAD 2010 row " + std::to_wstring(i)).c_str()));
  // Emptying the list after an overflow checks that the bar and thumb go away again, not only that
  // they appear.
  if (c.clear) SendMessageW(lb, LB_RESETCONTENT, 0, 0);
  // The bar is read from the WS_VSCROLL style bit, which the list box sets and clears itself as
  // rows come and go.
  EXPECT_EQ((Style(lb) & WS_VSCROLL) != 0, c.wantBar);
  // The thumb is checked only when the bar shows. With LBS_DISABLENOSCROLL and two rows, the bar
  // stays but its page covers the whole range.
  EXPECT_EQ(c.wantBar && Thumb(lb, SB_VERT), c.wantThumb);
  RECT client;
  GetClientRect(lb, &client);
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  // The client area loses exactly the bar's width: with a bar of 17 pixels, the rows are 133 wide.
  EXPECT_EQ(client.right, c.wantBar ? 150 - bar : 150) << "the rows have the width the bar leaves";
  win::Picture p = win::RenderWindow(parent);
  // The x value is the middle column of the bar in the picture. The y range runs from just below
  // the top arrow (10 + bar) to just above the bottom arrow (the control ends at 110).
  EXPECT_EQ(ThumbPainted(p, 10 + 150 - bar / 2, 10 + bar, 110 - bar), c.wantThumb);
  if (c.wantThumb) {
    // Scrolled to the end, the thumb is at the end of the track.
    SendMessageW(lb, LB_SETCURSEL, static_cast<WPARAM>(c.rows - 1), 0);
    SCROLLINFO si = Bar(lb, SB_VERT);
    EXPECT_EQ(si.nPos, static_cast<int>(SendMessageW(lb, LB_GETTOPINDEX, 0, 0)));
    // Scrolled to the end, the position plus the page equals the row count. With 20 rows and a
    // page of 6, the position is 14.
    EXPECT_EQ(si.nPos + static_cast<int>(si.nPage), c.rows);
  }
}

const ListBoxScrollCase kListBoxScrollCases[] = {
    {"TwoRowsFit", WS_VSCROLL, 2, false, false, false},
    {"EmptyList", WS_VSCROLL, 0, false, false, false},
    {"RowsOverflow", WS_VSCROLL, 20, false, true, true},
    {"OverflowingRowsRemoved", WS_VSCROLL, 20, true, false, false},
    {"DisabledNoScrollKeepsABarWithoutThumb", WS_VSCROLL | LBS_DISABLENOSCROLL, 2, false, true, false},
    {"DisabledNoScrollOverflowing", WS_VSCROLL | LBS_DISABLENOSCROLL, 20, false, true, true},
    {"NoBarAskedFor", 0, 20, false, false, false},
};
// The generator turns each case's name into the test's suffix, so the names must be unique and
// valid identifiers.
INSTANTIATE_TEST_SUITE_P(States, ListBoxScrollTest, ::testing::ValuesIn(kListBoxScrollCases),
                         [](const ::testing::TestParamInfo<ListBoxScrollCase>& i) { return std::string(i.param.name); });

// --- list views: the report view sideways ---------------------------------------------------

class ListViewScrollTest : public ControlsLookTest {
 protected:
  // A report view of `columns` columns of 100 pixels and three rows.
  HWND Report(int width, int columns, DWORD ex = LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES) {
    HWND lv = Make(WC_LISTVIEWW, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, width, 120);
    // With a mask of 0, the whole extended style is replaced by `ex`.
    SendMessageW(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(ex));
    for (int c = 0; c < columns; ++c) {
      std::wstring head = L"C" + std::to_wstring(c);
      LVCOLUMNW col;
      col.mask = LVCF_TEXT | LVCF_WIDTH;
      col.cx = 100;
      // head outlives the insertion call; the view reads the heading text while the call runs.
      col.pszText = head.data();
      SendMessageW(lv, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
    }
    for (int r = 0; r < 3; ++r) {
      std::wstring text = L"row" + std::to_wstring(r);
      LVITEMW it;
      it.mask = LVIF_TEXT;
      it.iItem = r;
      it.pszText = text.data();
      SendMessageW(lv, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it));
    }
    return lv;
  }
};

struct ReportScrollCase {
  const char* name;
  int width;    // of the control
  int columns;  // of 100 pixels
  std::function<void(HWND)> act;
  bool wantBar;
  int wantPos;  // >= 0: pixels from the left end; < 0: the far end less -wantPos - 1
  int wantFocus;  // the focused row, -2: not looked at
};
void PrintTo(const ReportScrollCase& c, std::ostream* os) { *os << c.name; }

class ReportScrollStateTest : public ListViewScrollTest, public ::testing::WithParamInterface<ReportScrollCase> {};

TEST_P(ReportScrollStateTest, BarPositionAndRows) {
  const ReportScrollCase& c = GetParam();
  HWND lv = Report(c.width, c.columns);
  // act is null for cases that check the view just as it was built.
  if (c.act) c.act(lv);
  EXPECT_EQ((Style(lv) & WS_HSCROLL) != 0, c.wantBar);
  RECT client;
  GetClientRect(lv, &client);
  // end is the rightmost scroll position: the total width of the columns less the width of the
  // client area.
  const int end = c.columns * 100 - client.right;
  // A negative wantPos counts back from end. Example: -1 gives end itself, and -17 gives end - 16,
  // one 16-pixel line to the left of it.
  const int want = c.wantPos < 0 ? end + c.wantPos + 1 : c.wantPos;
  SCROLLINFO si = Bar(lv, SB_HORZ);
  EXPECT_EQ(si.nPos, want);
  if (c.wantBar) {
    // The range is inclusive, so 5 columns of 100 give nMax 499, and the page is the client width.
    EXPECT_EQ(si.nMax, c.columns * 100 - 1);
    EXPECT_EQ(static_cast<int>(si.nPage), client.right);
    // The control is 120 high, and the bar comes out of that height.
    EXPECT_EQ(client.bottom, 120 - GetSystemMetrics(SM_CYHSCROLL)) << "the bar takes the bottom of the view";
  }
  // The rows follow: the item's rectangle and the column under a point.
  RECT r{LVIR_BOUNDS, 0, 0, 0};
  ASSERT_TRUE(SendMessageW(lv, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r)));
  // The rows shift left by exactly the scroll position.
  EXPECT_EQ(r.left, -want);
  LVHITTESTINFO hit;
  hit.pt = {5, (r.top + r.bottom) / 2};
  SendMessageW(lv, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  // Client x 5 lies at content x want + 5, and columns are 100 wide. Example: want 120 gives 125 /
  // 100 = column 1.
  EXPECT_EQ(hit.iSubItem, (want + 5) / 100);
  // -2 marks cases where focus is not checked.
  if (c.wantFocus != -2) {
    // A start of -1 searches from the first item.
    EXPECT_EQ(SendMessageW(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), c.wantFocus);
  }
}

// A line is 16 pixels, and two right-arrow presses move two lines. Paging twice and a thumb at 900
// both stop at the far end. Narrowing the last of three columns to 40 leaves 240 pixels, which
// fit, so the bar goes and the position returns to 0.
const ReportScrollCase kReportScrollCases[] = {
    {"ColumnsFit", 320, 3, nullptr, false, 0, -2},
    {"ColumnsOverflow", 250, 5, nullptr, true, 0, -2},
    {"LineRight", 250, 5, [](HWND lv) { Scroll(lv, SB_LINERIGHT); }, true, 16, -2},
    {"PageRightTwice", 250, 5, [](HWND lv) { Scroll(lv, SB_PAGERIGHT); Scroll(lv, SB_PAGERIGHT); }, true, -1, -2},
    {"ThumbDragged", 250, 5, [](HWND lv) { Scroll(lv, SB_THUMBTRACK, 120); }, true, 120, -2},
    {"ThumbPastTheEnd", 250, 5, [](HWND lv) { Scroll(lv, SB_THUMBPOSITION, 900); }, true, -1, -2},
    {"RightEndThenLineLeft", 250, 5, [](HWND lv) { Scroll(lv, SB_RIGHT); Scroll(lv, SB_LINELEFT); }, true, -17, -2},
    {"RightKeyTwice", 250, 5, [](HWND lv) { Key(lv, VK_RIGHT); Key(lv, VK_RIGHT); }, true, 32, -2},
    {"LeftKeyAtTheStart", 250, 5, [](HWND lv) { Key(lv, VK_LEFT); }, true, 0, -2},
    {"EndKey", 250, 5, [](HWND lv) { Key(lv, 0x23); }, true, -1, 2},
    {"EndThenHomeKey", 250, 5, [](HWND lv) { Key(lv, 0x23); Key(lv, 0x24); }, true, 0, 0},
    {"ColumnNarrowedToFit", 250, 3, [](HWND lv) { Scroll(lv, SB_RIGHT); SendMessageW(lv, LVM_SETCOLUMNWIDTH, 2, 40); },
     false, 0, -2},
    {"ViewWidened", 250, 3, [](HWND lv) { Scroll(lv, SB_RIGHT); SetWindowPos(lv, nullptr, 0, 0, 400, 120, SWP_NOMOVE); },
     false, 0, -2},
    {"NoScrollStyle", 250, 5, [](HWND lv) { SetWindowLongW(lv, GWL_STYLE, static_cast<LONG>(Style(lv) | LVS_NOSCROLL));
                                            // Column 0 is set to the width it already has, so only
                                            // the added LVS_NOSCROLL differs; after it the bar is
                                            // expected gone although the columns overflow.
                                            SendMessageW(lv, LVM_SETCOLUMNWIDTH, 0, 100); }, false, 0, -2},
};
INSTANTIATE_TEST_SUITE_P(States, ReportScrollStateTest, ::testing::ValuesIn(kReportScrollCases),
                         [](const ::testing::TestParamInfo<ReportScrollCase>& i) { return std::string(i.param.name); });

// The header scrolls with the rows: the edge of the first column's header
// and the grid line of its rows stay one above the other.
TEST_F(ListViewScrollTest, HeaderScrollsWithTheRows) {
  HWND lv = Report(250, 5);
  // At 37 the edge moves to 10 + 99 - 37 = 72. The last check then looks at 109, where the edge
  // was before scrolling, to show the header did not leave its old edge there.
  for (int scroll : {0, 37}) {
    // SB_THUMBPOSITION sets an absolute position, so each pass starts from the given scroll, not
    // from the previous one.
    Scroll(lv, SB_THUMBPOSITION, scroll);
    win::Picture p = win::RenderWindow(parent);
    const int edge = 10 + 100 - 1 - scroll;  // the first column's last pixel, in the picture
    // Grid lines are drawn in the face colour, and the header's right edge in the dark shadow
    // colour.
    COLORREF line = GetSysColor(COLOR_BTNFACE), dark = GetSysColor(COLOR_3DDKSHADOW);
    // These rows are 5 pixels into the header and 50 pixels into the view, among the rows.
    const int headerY = 10 + 5, rowY = 10 + 50;
    EXPECT_EQ(p.At(edge, headerY), dark) << "header edge at scroll " << scroll;
    EXPECT_EQ(p.At(edge, rowY), line) << "grid line at scroll " << scroll;
    EXPECT_NE(p.At(edge + 37, headerY), dark) << scroll;
  }
}

// --- list views: the icon view ----------------------------------------------------------

class IconViewTest : public ControlsLookTest {
 protected:
  HWND Icons(DWORD style, int width, int height, const std::vector<std::wstring>& labels) {
    HWND lv = Make(WC_LISTVIEWW, LVS_ICON | LVS_SHOWSELALWAYS | LVS_SINGLESEL | style, width, height);
    // Item i is given image index i in this list.
    images = ImageList_Create(32, 32, ILC_COLOR24 | ILC_MASK, 4, 0);
    SendMessageW(lv, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
    for (std::size_t i = 0; i < labels.size(); ++i) {
      std::wstring text = labels[i];
      LVITEMW it;
      it.mask = LVIF_TEXT | LVIF_IMAGE;
      it.iItem = static_cast<int>(i);
      it.iImage = static_cast<int>(i);
      it.pszText = text.data();
      SendMessageW(lv, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it));
    }
    return lv;
  }
  void TearDown() override {
    ControlsLookTest::TearDown();
    if (images) ImageList_Destroy(images);
  }
  static SIZE Spacing(HWND lv) {
    // With wParam FALSE the spacing is the icon view's. The low word is the horizontal spacing and
    // the high word the vertical.
    const auto both = static_cast<DWORD>(SendMessageW(lv, LVM_GETITEMSPACING, FALSE, 0));
    return {LOWORD(both), HIWORD(both)};
  }
  static RECT ItemRect(HWND lv, int i, int part) {
    // As with LVM_GETITEMRECT above, the part to measure goes in left.
    RECT r{part, 0, 0, 0};
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(SendMessageW(lv, LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)));
    return r;
  }
  HIMAGELIST images = nullptr;
};

struct IconGridCase {
  const char* name;
  DWORD style;
  WPARAM arrange;  // LVM_ARRANGE's request; LVA_DEFAULT: not sent
  int width, height;
  std::vector<POINT> cells;  // the grid cell (column, row) of item 0, 1, 2, ...
  bool wantHorz, wantVert;
  const wchar_t* label = L"Item ";  // each item's label, its number after it
};
void PrintTo(const IconGridCase& c, std::ostream* os) { *os << c.name; }

class IconGridTest : public IconViewTest, public ::testing::WithParamInterface<IconGridCase> {};

TEST_P(IconGridTest, ItemsTakeTheirCells) {
  const IconGridCase& c = GetParam();
  std::vector<std::wstring> labels;
  // The labels come out as "Item 0", "Item 1" and so on, one for each expected cell.
  for (std::size_t i = 0; i < c.cells.size(); ++i) labels.push_back(c.label + std::to_wstring(i));
  HWND lv = Icons(c.style, c.width, c.height, labels);
  // Without LVM_ARRANGE, the layout is what the view chooses from its style as items are inserted.
  if (c.arrange != LVA_DEFAULT) {
    EXPECT_TRUE(SendMessageW(lv, LVM_ARRANGE, c.arrange, 0));
  }
  const SIZE cell = Spacing(lv);
  EXPECT_EQ(cell.cx, 75);
  for (std::size_t i = 0; i < c.cells.size(); ++i) {
    RECT icon = ItemRect(lv, static_cast<int>(i), LVIR_ICON);
    // A 32-pixel icon centred in a 75-pixel cell starts at (75 - 32) / 2 = 21. For example, cell
    // (2, 0) puts the icon's left edge at 171.
    EXPECT_EQ(icon.left, c.cells[i].x * cell.cx + 21) << "item " << i;
    EXPECT_EQ(icon.top, c.cells[i].y * cell.cy + 2) << "item " << i;
    EXPECT_EQ(icon.right - icon.left, 32);
    LVHITTESTINFO hit;
    hit.pt = {icon.left + 16, icon.top + 16};
    // Hitting the icon's centre must return this item, flagged as on its icon.
    EXPECT_EQ(SendMessageW(lv, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), static_cast<LRESULT>(i));
    EXPECT_EQ(hit.flags, LVHT_ONITEMICON);
  }
  EXPECT_EQ((Style(lv) & WS_HSCROLL) != 0, c.wantHorz);
  EXPECT_EQ((Style(lv) & WS_VSCROLL) != 0, c.wantVert);
}

// At 180 wide, two 75-pixel columns fit but not three. Eight items arranged left in columns of two
// therefore need four columns and a horizontal bar. Five items in rows of two need three rows,
// which overflow the 190-pixel height and need a vertical bar.
const IconGridCase kIconGridCases[] = {
    {"RowsAlongTheTop", 0, LVA_DEFAULT, 240, 240, {{0, 0}, {1, 0}, {2, 0}, {0, 1}}, false, false},
    {"ArrangedLeft", 0, LVA_ALIGNLEFT, 240, 240, {{0, 0}, {0, 1}, {0, 2}, {1, 0}}, false, false},
    {"AlignLeftStyle", LVS_ALIGNLEFT, LVA_DEFAULT, 240, 240, {{0, 0}, {0, 1}, {0, 2}, {1, 0}}, false, false},
    {"ArrangedTopOverTheStyle", LVS_ALIGNLEFT, LVA_ALIGNTOP, 240, 240, {{0, 0}, {1, 0}, {2, 0}, {0, 1}}, false,
     false},
    {"ArrangedLeftOverflowsSideways", LVS_AUTOARRANGE, LVA_ALIGNLEFT, 180, 190,
     {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}}, true, false},
    {"RowsOverflowDownwards", 0, LVA_ALIGNTOP, 180, 190, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}, false, true},
    // The last row of a column needs only the room its icon and label take,
    // not a whole cell: 200 pixels hold three one-line items...
    {"ColumnsFillTheHeight", 0, LVA_ALIGNLEFT, 240, 200, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}, false,
     false},
    // ... but only two whose labels take two lines.
    {"TwoLineLabelsNeedTheirRoom", 0, LVA_ALIGNLEFT, 240, 200, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}}, false,
     false, L"Long coupling name "},
    {"RowsFillTheHeight", 0, LVA_ALIGNTOP, 240, 200, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}},
     false, false},
};
INSTANTIATE_TEST_SUITE_P(Layouts, IconGridTest, ::testing::ValuesIn(kIconGridCases),
                         [](const ::testing::TestParamInfo<IconGridCase>& i) { return std::string(i.param.name); });

// The label is centred below its icon, wrapped to the cell; a label too
// long for two lines is cut.
TEST_F(IconViewTest, LabelsAreCentredBelowTheirIconsAndWrapped) {
  HWND lv = Icons(0, 300, 200, {L"Jaw", L"Helical coupling of steel", L"Disk coupling with a very long name indeed"});
  SendMessageW(lv, LVM_ARRANGE, LVA_ALIGNLEFT, 0);
  int heights[3];
  for (int i = 0; i < 3; ++i) {
    RECT icon = ItemRect(lv, i, LVIR_ICON), label = ItemRect(lv, i, LVIR_LABEL);
    // The label starts between 0 and 4 pixels below the icon.
    EXPECT_GE(label.top, icon.bottom) << i;
    EXPECT_LE(label.top, icon.bottom + 4) << i;
    // Comparing sums of edges avoids halving: a difference of at most 1 puts the two centres
    // within half a pixel.
    EXPECT_LE(std::abs((label.left + label.right) - (icon.left + icon.right)), 1) << i;
    EXPECT_LE(label.right - label.left, 75) << i;
    heights[i] = label.bottom - label.top;
  }
  EXPECT_GT(heights[1], heights[0]) << "a long label takes a second line";
  // The third label is longer still, yet it is cut to the same two-line height.
  EXPECT_EQ(heights[2], heights[1]) << "and no more than two";
  // The picture: the label's text is below the icon, nothing right of it.
  win::Picture p = win::RenderWindow(parent);
  RECT icon = ItemRect(lv, 1, LVIR_ICON), label = ItemRect(lv, 1, LVIR_LABEL);
  auto dark = [](COLORREF c) { return Darkness(c) > 200; };
  // Item rectangles are in the control's client coordinates; adding 10 moves them into the
  // parent's picture.
  RECT below{10 + label.left, 10 + label.top, 10 + label.right, 10 + label.bottom};
  // This band, 2 to 60 pixels right of the icon, is where a label placed beside the icon would be
  // drawn.
  RECT beside{10 + icon.right + 2, 10 + icon.top, 10 + icon.right + 60, 10 + icon.bottom};
  EXPECT_GT(Count(p, below, dark), 10);
  EXPECT_EQ(Count(p, beside, dark), 0);
}

// A click on a label selects its item; scrolled sideways, the cells move.
TEST_F(IconViewTest, ClicksAndScrollingFollowTheGrid) {
  // As in ArrangedLeftOverflowsSideways, eight items in 180 × 190 fill four columns of two, wider
  // than the view, so there is a horizontal bar.
  HWND lv = Icons(LVS_AUTOARRANGE, 180, 190, {L"a", L"b", L"c", L"d", L"e", L"f", L"g", L"h"});
  SendMessageW(lv, LVM_ARRANGE, LVA_ALIGNLEFT, 0);
  RECT label = ItemRect(lv, 3, LVIR_LABEL);
  // The button press is sent directly, in client coordinates, at the centre of item 3's label.
  SendMessageW(lv, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((label.left + label.right) / 2, (label.top + label.bottom) / 2));
  EXPECT_EQ(SendMessageW(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 3);
  int before = ItemRect(lv, 7, LVIR_ICON).left;
  SendMessageW(lv, WM_HSCROLL, MAKEWPARAM(SB_RIGHT, 0), 0);
  int pos = Bar(lv, SB_HORZ).nPos;
  EXPECT_GT(pos, 0);
  // Scrolled to the right end, item 7's icon moves left by exactly the scroll position.
  EXPECT_EQ(ItemRect(lv, 7, LVIR_ICON).left, before - pos);
  RECT client;
  GetClientRect(lv, &client);
  EXPECT_LE(ItemRect(lv, 7, LVIR_BOUNDS).right, client.right) << "the last column shows";
  // Ensuring the first item shows scrolls back.
  SendMessageW(lv, LVM_ENSUREVISIBLE, 0, FALSE);
  EXPECT_EQ(Bar(lv, SB_HORZ).nPos, 0);
}

// --- the disabled look --------------------------------------------------------------------

struct DisabledCase {
  const char* name;
  const wchar_t* cls;
  DWORD style;
  int height;
  std::function<void(HWND)> fill;
  int face;  // the system colour of the field's background when disabled
};
void PrintTo(const DisabledCase& c, std::ostream* os) { *os << c.name; }

class DisabledLookTest : public ControlsLookTest, public ::testing::WithParamInterface<DisabledCase> {};

// Disabled, the control's text is grey (nothing as dark as the window
// text) on the disabled face; enabled, the same text is black.
TEST_P(DisabledLookTest, TextIsGreyOnTheDisabledFace) {
  const DisabledCase& c = GetParam();
  HWND h = Make(c.cls, c.style, 200, c.height);
  c.fill(h);
  // The strip covers 20 to 150 across and 4 to 18 down inside the control, where every case draws
  // its text.
  const RECT probe{10 + 20, 10 + 4, 10 + 150, 10 + 18};
  auto black = [](COLORREF col) { return Darkness(col) > 450; };
  auto ink = [](COLORREF col) { return Darkness(col) > 250; };
  EXPECT_GT(Count(win::RenderWindow(parent), probe, black), 0) << "enabled, the text is black";
  EnableWindow(h, FALSE);
  win::Picture off = win::RenderWindow(parent);
  EXPECT_EQ(Count(off, probe, black), 0) << "disabled, the text is grey";
  EXPECT_GT(Count(off, probe, ink), 0) << "disabled, the text still shows";
  const COLORREF face = GetSysColor(c.face);
  // The strip from 150 to 160 across and 4 to 8 down holds 10 × 4 = 40 pixels. All of them must be
  // the face colour, so the text must end before x 150.
  EXPECT_EQ(Count(off, RECT{10 + 150, 10 + 4, 10 + 160, 10 + 8}, [&](COLORREF col) { return col == face; }), 40)
      << "the field's background";
  // Enabling the control again must bring back the black text; it must not stay grey.
  EnableWindow(h, TRUE);
  EXPECT_GT(Count(win::RenderWindow(parent), probe, black), 0) << "enabled again";
}

// The list box keeps COLOR_WINDOW when disabled; every other case shows COLOR_BTNFACE.
const DisabledCase kDisabledCases[] = {
    {"DropDownCombo", L"COMBOBOX", CBS_DROPDOWN, 120,
     [](HWND h) {
       SendMessageW(h, CB_ADDSTRING, 0, T(L"WWW 15"));
       SendMessageW(h, CB_SETCURSEL, 0, 0);
     },
     COLOR_BTNFACE},
    {"DropListCombo", L"COMBOBOX", CBS_DROPDOWNLIST, 120,
     [](HWND h) {
       SendMessageW(h, CB_ADDSTRING, 0, T(L"WWW 15"));
       SendMessageW(h, CB_SETCURSEL, 0, 0);
     },
     COLOR_BTNFACE},
    {"EditField", L"EDIT", 0, 22, [](HWND h) { SetWindowTextW(h, L"WWW 15"); }, COLOR_BTNFACE},
    {"ListBox", L"LISTBOX", 0, 60, [](HWND h) { SendMessageW(h, LB_ADDSTRING, 0, T(L"WWW 15")); }, COLOR_WINDOW},
    {"ReportListView", WC_LISTVIEWW, LVS_REPORT | LVS_NOCOLUMNHEADER, 60,
     [](HWND h) {
       // Only the width is set. LVS_NOCOLUMNHEADER hides the header, so the column needs no text.
       LVCOLUMNW col;
       col.mask = LVCF_WIDTH;
       col.cx = 150;
       SendMessageW(h, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&col));
       LVITEMW it;
       it.mask = LVIF_TEXT;
       // pszText is a non-const LPWSTR, but inserting an item only reads it.
       it.pszText = const_cast<LPWSTR>(L"WWW 15");
       SendMessageW(h, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it));
     },
     COLOR_BTNFACE},
    {"Static", L"STATIC", SS_LEFT, 22, [](HWND h) { SetWindowTextW(h, L"WWW 15"); }, COLOR_BTNFACE},
    {"CheckBox", L"BUTTON", BS_AUTOCHECKBOX, 22, [](HWND h) { SetWindowTextW(h, L"WWW 15"); }, COLOR_BTNFACE},
};
INSTANTIATE_TEST_SUITE_P(Controls, DisabledLookTest, ::testing::ValuesIn(kDisabledCases),
                         [](const ::testing::TestParamInfo<DisabledCase>& i) { return std::string(i.param.name); });

// A push button's bitmap is drawn embossed while the button is disabled:
// nothing of it stays black, yet it still shows.
TEST_F(ControlsLookTest, DisabledButtonEmbossesItsBitmap) {
  HWND b = Make(L"BUTTON", BS_PUSHBUTTON | BS_BITMAP, 120, 30);
  HDC mem = CreateCompatibleDC(nullptr);
  HDC screen = GetDC(parent);
  // The bitmap is made compatible with the parent's DC, so it has the same format as the window it
  // is drawn on.
  HBITMAP bmp = CreateCompatibleBitmap(screen, 60, 12);
  ReleaseDC(parent, screen);
  HGDIOBJ was = SelectObject(mem, bmp);
  RECT all{0, 0, 60, 12};
  FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // The bitmap is selected out before the memory DC is deleted, so it is free to be selected
  // elsewhere when the button draws it.
  SelectObject(mem, was);
  DeleteDC(mem);
  SendMessageW(b, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bmp));
  // The probe is 40 × 6 = 240 pixels. The enabled check expects all of them black, so the probe
  // lies inside the drawn 60 × 12 black bitmap.
  const RECT probe{10 + 40, 10 + 12, 10 + 80, 10 + 18};
  auto black = [](COLORREF col) { return Darkness(col) > 450; };
  // Here any colour other than the button face counts as ink.
  auto ink = [](COLORREF col) { return col != GetSysColor(COLOR_BTNFACE); };
  EXPECT_EQ(Count(win::RenderWindow(parent), probe, black), 40 * 6) << "enabled, the bitmap as it is";
  EnableWindow(b, FALSE);
  win::Picture off = win::RenderWindow(parent);
  EXPECT_EQ(Count(off, probe, black), 0) << "disabled, embossed";
  EXPECT_GT(Count(off, probe, ink), 0) << "disabled, the bitmap still shows";
  // The button is destroyed first, so it no longer draws with the bitmap when the bitmap is
  // deleted.
  DestroyWindow(b);
  DeleteObject(bmp);
}

// A disabled list's scroll bar is greyed: no thumb.
TEST_F(ControlsLookTest, DisabledListShowsNoThumb) {
  HWND lb = Make(L"LISTBOX", WS_VSCROLL, 150, 100);
  // Twenty rows overflow the 100-pixel list, as in the RowsOverflow case, so the enabled bar shows
  // a thumb.
  for (int i = 0; i < 20; ++i) SendMessageW(lb, LB_ADDSTRING, 0, T(L"row"));
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  EXPECT_TRUE(ThumbPainted(win::RenderWindow(parent), 10 + 150 - bar / 2, 10 + bar, 110 - bar));
  EnableWindow(lb, FALSE);
  // The bar and its range are unchanged; only disabling the list takes the thumb out of the
  // picture.
  EXPECT_FALSE(ThumbPainted(win::RenderWindow(parent), 10 + 150 - bar / 2, 10 + bar, 110 - bar));
}

}  // namespace
