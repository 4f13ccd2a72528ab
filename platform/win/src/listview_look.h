// What the list view's painter draws: the list view (ctl_listview.cpp)
// lays it out, the painter (controls_paint.cpp) draws it.
#pragma once
#include <string>
#include <vector>

#include "win/commctrl.h"

namespace win::detail {

struct ListViewLook {
  struct Item {
    std::vector<std::wstring> texts;  // [0] the item, then sub-items
    UINT state = 0;
    int image = -1;
    // The icon view: the icon's and the label's rectangles and the label's
    // lines.
    RECT icon{0, 0, 0, 0};
    RECT label{0, 0, 0, 0};
    std::vector<std::wstring> lines;
  };
  bool iconView = false;
  std::vector<std::wstring> headers;
  std::vector<int> widths;
  std::vector<int> fmts;
  std::vector<Item> items;
  int top = 0;           // the first row shown (report view)
  int scrollX = 0;       // pixels the rows and the header are scrolled left
  int rowHeight = 0;
  int headerHeight = 0;  // 0: no header
  DWORD exStyle = 0;
  HIMAGELIST small = nullptr;
  HIMAGELIST normal = nullptr;
  bool focused = false;
};

// False for a window that is not a list view.
bool ListViewLookOf(HWND h, ListViewLook* look);

}  // namespace win::detail
