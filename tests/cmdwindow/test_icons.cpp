// The command window's icons: arranged in columns down the list's left
// edge, each column filled to the list's visible height before the next one
// starts, and arranged anew when the window (and with it the list) changes
// size.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cmdwindow_host.h"
#include "win/commctrl.h"

namespace {

RECT ItemRect(HWND lv, int i, LONG part) {
  RECT r{part, 0, 0, 0};
  EXPECT_TRUE(SendMessageW(lv, LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)));
  return r;
}

// The list's layout as a user sees it: where each item sits, and whether a
// column is cut off at the right while a whole item would still fit below
// the last one of the first column.
struct Seen {
  std::vector<POINT> cells;  // (column, row) of each item
  bool horizontalBar = false;
  bool verticalBar = false;
  bool cutWhileRoomBelow = false;
};

Seen Look(HWND lv) {
  Seen s;
  const auto spacing = static_cast<DWORD>(SendMessageW(lv, LVM_GETITEMSPACING, FALSE, 0));
  const int cx = LOWORD(spacing), cy = HIWORD(spacing);
  EXPECT_GT(cx, 0);
  EXPECT_GT(cy, 0);
  RECT client;
  GetClientRect(lv, &client);
  const int n = static_cast<int>(SendMessageW(lv, LVM_GETITEMCOUNT, 0, 0));
  bool cut = false;
  int lastTop = 0, itemHeight = 0;
  for (int i = 0; i < n; ++i) {
    const RECT icon = ItemRect(lv, i, LVIR_ICON), bounds = ItemRect(lv, i, LVIR_BOUNDS);
    // The icon sits centred in the top of its cell.
    const int left = icon.left - (cx - (icon.right - icon.left)) / 2, top = icon.top - 2;
    EXPECT_EQ(left % cx, 0) << "item " << i;
    EXPECT_EQ(top % cy, 0) << "item " << i;
    s.cells.push_back(POINT{left / cx, top / cy});
    cut = cut || bounds.right > client.right;
    if (left == 0) lastTop = std::max(lastTop, top);
    itemHeight = std::max(itemHeight, static_cast<int>(bounds.bottom) - top);
  }
  s.cutWhileRoomBelow = cut && client.bottom - (lastTop + cy) >= itemHeight;
  const DWORD style = static_cast<DWORD>(GetWindowLongW(lv, GWL_STYLE));
  s.horizontalBar = (style & WS_HSCROLL) != 0;
  s.verticalBar = (style & WS_VSCROLL) != 0;
  return s;
}

// Items down the left edge, `rows` to a column.
std::vector<POINT> Columns(int items, int rows) {
  std::vector<POINT> cells;
  for (int i = 0; i < items; ++i) cells.push_back(POINT{i / rows, i % rows});
  return cells;
}

struct IconCase {
  const char* name;
  std::optional<RECT> storedList;  // the list's rectangle kept from an earlier run
  int width, height;               // the window's size, after the start at the header's size
  bool english;
  int rows;                        // items in one column
  bool horizontalBar;
};

std::ostream& operator<<(std::ostream& out, const IconCase& c) { return out << c.name; }

class Icons : public CmdWindowHost, public ::testing::WithParamInterface<IconCase> {};

// The command file's three items and the three built-in ones: six icons.
constexpr int kItems = 6;

TEST_P(Icons, FillTheVisibleHeightBeforeANewColumn) {
  const IconCase& c = GetParam();
  if (c.storedList) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kLayoutKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    BYTE bytes[16];
    RectToBytes(RECT{0, 0, 180, 300}, bytes);  // the header's size
    RegSetValueExW(k, nullptr, 0, REG_BINARY, bytes, 16);
    RectToBytes(*c.storedList, bytes);
    RegSetValueExW(k, L"455", 0, REG_BINARY, bytes, 16);
    RegCloseKey(k);
  }
  LoadCommandWindow();
  FireSetupTimer();
  HWND w = Window();
  HWND lv = GetDlgItem(w, IDC_CMDWINDOW_LIST);
  if (c.english) {
    CheckDlgButton(w, IDC_CMDWINDOW_ENGLISH, BST_CHECKED);
    SendMessageW(w, WM_COMMAND, MAKEWPARAM(IDC_CMDWINDOW_ENGLISH, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(w, IDC_CMDWINDOW_ENGLISH)));
  }
  RECT r;
  GetWindowRect(w, &r);
  if (r.right - r.left != c.width || r.bottom - r.top != c.height)
    SetWindowPos(w, nullptr, 0, 0, c.width, c.height, SWP_NOMOVE | SWP_NOZORDER);
  if (c.storedList) {
    RECT list;
    GetWindowRect(lv, &list);
    EXPECT_EQ(list.right - list.left, c.storedList->right - c.storedList->left);
    EXPECT_EQ(list.bottom - list.top, c.storedList->bottom - c.storedList->top);
  }
  ASSERT_EQ(SendMessageW(lv, LVM_GETITEMCOUNT, 0, 0), kItems);

  const Seen seen = Look(lv);
  const std::vector<POINT> want = Columns(kItems, c.rows);
  for (int i = 0; i < kItems; ++i) {
    EXPECT_EQ(seen.cells[static_cast<std::size_t>(i)].x, want[static_cast<std::size_t>(i)].x) << "item " << i;
    EXPECT_EQ(seen.cells[static_cast<std::size_t>(i)].y, want[static_cast<std::size_t>(i)].y) << "item " << i;
  }
  EXPECT_EQ(seen.horizontalBar, c.horizontalBar);
  EXPECT_FALSE(seen.verticalBar);
  EXPECT_FALSE(seen.cutWhileRoomBelow) << "a column is cut off at the right while an item would fit below";
}

const IconCase kIconCases[] = {
    // The header's 180 x 300: two columns of three, nothing cut off.
    {"HeaderSize", std::nullopt, 180, 300, false, 3, false},
    {"HeaderSizeInEnglish", std::nullopt, 180, 300, true, 3, false},
    // A list kept smaller from an earlier run: three columns of two; the
    // third is reached by scrolling, with no room for a third row.
    {"StoredSmallerList", RECT{4, 4, 150, 170}, 180, 300, false, 2, true},
    // Made wider and lower: three columns of two, all shown.
    {"WideAndLow", std::nullopt, 260, 220, false, 2, false},
    // Made tall: one column of all six.
    {"Tall", std::nullopt, 180, 500, false, 6, false},
    // Made narrow and low: one column shows, the rest scroll sideways.
    {"NarrowAndLow", std::nullopt, 100, 200, false, 1, true},
};

INSTANTIATE_TEST_SUITE_P(Sizes, Icons, ::testing::ValuesIn(kIconCases),
                         [](const ::testing::TestParamInfo<IconCase>& i) { return std::string(i.param.name); });

// Changing the window's size arranges the icons again, both ways.
using IconsResize = CmdWindowHost;

TEST_F(IconsResize, ArrangesAgain) {
  LoadCommandWindow();
  FireSetupTimer();
  HWND w = Window();
  HWND lv = GetDlgItem(w, IDC_CMDWINDOW_LIST);
  const std::vector<POINT> before = Look(lv).cells;
  SetWindowPos(w, nullptr, 0, 0, 260, 220, SWP_NOMOVE | SWP_NOZORDER);
  const Seen low = Look(lv);
  ASSERT_EQ(low.cells.size(), before.size());
  EXPECT_EQ(low.cells[3].x, 1);
  EXPECT_EQ(low.cells[3].y, 1) << "fourth item moved up into the second column";
  EXPECT_EQ(low.cells[5].x, 2);
  EXPECT_FALSE(low.horizontalBar);
  SetWindowPos(w, nullptr, 0, 0, 180, 300, SWP_NOMOVE | SWP_NOZORDER);
  const std::vector<POINT> back = Look(lv).cells;
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(back[i].x, before[i].x) << "item " << i;
    EXPECT_EQ(back[i].y, before[i].y) << "item " << i;
  }
}

}  // namespace
