// The grid layout: cell sizes from a layout table, controls moved into them.
#include <algorithm>
#include <climits>
#include <string>

#include "drawplugin/layout.h"
#include "win/window.h"

namespace {

// Ceiling for every margin, gap, fixed cell size and natural control size: ClampExtent puts them
// in 0..32767, so a table number of -5 becomes 0 and 40000 becomes 32767.
constexpr int kMaxExtent = 32767;

int ClampExtent(long long value) {
  return static_cast<int>(std::clamp<long long>(value, 0, kMaxExtent));
}

// Positions and totals are summed in long long and narrowed here, so a long run of large cells
// pins at INT_MAX instead of wrapping.
int Saturate(long long value) {
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

enum class Rule { kFixed, kStretch, kAutomatic };

// "X" marks a stretching cell, and "A" or an empty cell marks an automatic one sized from its
// controls. Any other text is read as a pixel count, and *pixels is written only in that case.
Rule RuleOf(const std::string& cell, int* pixels) {
  if (cell == "X") return Rule::kStretch;
  if (cell == "A" || cell.empty()) return Rule::kAutomatic;
  *pixels = ClampExtent(LayoutNumber(cell));
  return Rule::kFixed;
}

// The rectangle is captured once, at registration, so a control resized afterwards keeps its old
// natural size; a zero rectangle gives 0.
int NaturalWidth(const LayoutControl& control) {
  return ClampExtent(static_cast<long long>(control.windowRect.right) - control.windowRect.left);
}

int NaturalHeight(const LayoutControl& control) {
  return ClampExtent(static_cast<long long>(control.windowRect.bottom) - control.windowRect.top);
}

// Sizes of one axis: positions from the margin on, a gap before every cell
// but the first; stretching cells are 0 wide until the layout shares out the
// free space. Answers the total extent, margins on both sides included.
template <typename AutoSize>
int LayOutAxis(int count, int margin, int gap, const std::vector<std::string>& rules,
               AutoSize autoSize, std::vector<int>& positions, std::vector<int>& sizes,
               std::vector<int>& stretching) {
  // Worked example: margin 5, gap 3 and rules "20", "A", "X", with the automatic cell 30 wide,
  // give positions 5, 28 and 61, sizes 20, 30 and 0, and a total of 66.
  long long at = margin;
  for (int i = 0; i < count; ++i) {
    const long long before = i == 0 ? 0 : gap;
    int size = 0;
    switch (RuleOf(rules[i], &size)) {
      case Rule::kStretch:
        size = 0;
        stretching.push_back(i);
        break;
      case Rule::kAutomatic:
        size = autoSize(i);
        break;
      case Rule::kFixed:
        break;
    }
    positions.push_back(Saturate(at + before));
    sizes.push_back(size);
    at += size + before;
  }
  return Saturate(at + margin);
}

// Shares the free space out among the stretching cells of one axis.
void ShareFreeSpace(int available, int total, const std::vector<int>& stretching,
                    std::vector<int>& sizes, std::vector<int>& shifts) {
  // Shifts start at zero and each stretching size is overwritten, so this can run on every layout
  // pass. A cell after a stretching cell moves by that cell's share. With 100 available, a total
  // of 66 and stretching cells 0 and 2 of three, the share is 17: cell 1 moves 17 and cell 2 moves
  // 34. The remainder of the division is dropped. A space smaller than the total gives negative
  // sizes. Dividing by 1 when nothing stretches keeps the division defined, and the loop then does
  // nothing.
  shifts.assign(sizes.size(), 0);
  const long long parts = stretching.empty() ? 1 : static_cast<long long>(stretching.size());
  const long long share = (static_cast<long long>(available) - total) / parts;
  for (int cell : stretching) {
    sizes[cell] = Saturate(share);
    for (std::size_t k = cell + 1; k < shifts.size(); ++k) shifts[k] = Saturate(shifts[k] + share);
  }
}

// Extent of cells first..last of one axis with the gaps between them.
long long SpanExtent(const std::vector<int>& sizes, int first, int last, int gap) {
  // Sizes 20, 30 and 34 with gap 3 over cells 0..2 give 84 plus two gaps, which is 90.
  long long extent = 0;
  for (int i = first; i <= last; ++i) extent += sizes[i];
  return extent + static_cast<long long>(gap) * (last - first);
}

}  // namespace

// Table row 1 holds the column rules after one leading cell, so its cell count less one is the
// column count. Row 0 holds the spacing, and the rows from 2 on form the grid.
int LayoutGrid::ColumnCount() const {
  return std::max(0, static_cast<int>(table.Row(1).cells.size()) - 1);
}

int LayoutGrid::RowCount() const { return std::max(0, static_cast<int>(table.rows.size()) - 2); }

// Grid row r is table row r+2 and grid column c is cell c+1, because cell 0 of each row holds that
// row's rule.
const std::string& LayoutGrid::GridCell(int r, int c) const { return table.Row(r + 2).Cell(c + 1); }

// Only the width and height of the rectangle are used. A missing window or a failed GetWindowRect
// leaves a zero rectangle. Clearing computed makes the next Compute place the new control.
void LayoutGrid::RegisterControl(const std::string& name, HWND window) {
  LayoutControl control;
  control.name = name;
  control.window = window;
  if (!window || !GetWindowRect(window, &control.windowRect)) control.windowRect = RECT{0, 0, 0, 0};
  controls.push_back(control);
  computed = false;
}

void LayoutGrid::SetTable(const LayoutGroup& group) {
  table = group;
  computed = false;
}

int LayoutGrid::FindControl(const std::string& name) const {
  // "-" and "+" continue a control to the right and downward and never name one. With duplicate
  // names, the first registered control wins.
  if (name.empty() || name == "-" || name == "+") return -1;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

void LayoutGrid::Compute() {
  // The result holds until SetTable or RegisterControl clears computed; ApplyLayout calls this on
  // every pass.
  if (computed) return;
  const LayoutRow& spacing = table.Row(0);
  marginX = ClampExtent(LayoutNumber(spacing.Cell(1)));
  marginY = ClampExtent(LayoutNumber(spacing.Cell(2)));
  gapX = ClampExtent(LayoutNumber(spacing.Cell(3)));
  gapY = ClampExtent(LayoutNumber(spacing.Cell(4)));

  // LayOutAxis appends, so the vectors are emptied first. placed is reset so that a control no
  // longer named in the table stays hidden.
  for (auto* v : {&columnX, &columnWidth, &columnShift, &rowHeight, &rowY, &rowShift,
                  &stretchColumns, &stretchRows}) {
    v->clear();
  }
  for (LayoutControl& control : controls) control.placed = 0;

  const int columns = ColumnCount();
  const int rows = RowCount();

  std::vector<std::string> rowRules(rows);
  for (int r = 0; r < rows; ++r) rowRules[r] = table.Row(r + 2).Cell(0);
  const auto autoHeight = [&](int r) {
    int height = 0;
    for (int c = 0; c < columns; ++c) {
      const int i = FindControl(GridCell(r, c));
      // A control with "+" below its cell spans rows, so it does not size this row.
      if (i >= 0 && GridCell(r + 1, c) != "+") height = std::max(height, NaturalHeight(controls[i]));
    }
    return height;
  };
  totalHeight = LayOutAxis(rows, marginY, gapY, rowRules, autoHeight, rowY, rowHeight, stretchRows);
  rowShift.assign(rows, 0);

  std::vector<std::string> columnRules(columns);
  for (int c = 0; c < columns; ++c) columnRules[c] = table.Row(1).Cell(c + 1);
  const auto autoWidth = [&](int c) {
    int width = 0;
    for (int r = 0; r < rows; ++r) {
      const int i = FindControl(GridCell(r, c));
      // Likewise, a control continued by "-" to its right does not size this column.
      if (i >= 0 && GridCell(r, c + 1) != "-") width = std::max(width, NaturalWidth(controls[i]));
    }
    return width;
  };
  totalWidth =
      LayOutAxis(columns, marginX, gapX, columnRules, autoWidth, columnX, columnWidth, stretchColumns);
  columnShift.assign(columns, 0);

  // Columns are scanned outermost, so a control named in several cells keeps the last one reached:
  // the lowest cell in the rightmost column.
  for (int c = 0; c < columns; ++c) {
    for (int r = 0; r < rows; ++r) {
      const int i = FindControl(GridCell(r, c));
      if (i < 0) continue;
      LayoutControl& control = controls[i];
      control.column = c;
      control.row = r;
      control.lastColumn = c;
      // The span runs right over consecutive "-" cells and down over consecutive "+" cells in the
      // starting column.
      while (control.lastColumn + 1 < columns && GridCell(r, control.lastColumn + 1) == "-") {
        ++control.lastColumn;
      }
      control.lastRow = r;
      while (control.lastRow + 1 < rows && GridCell(control.lastRow + 1, c) == "+") ++control.lastRow;
      control.placed = 1;
    }
  }
  computed = true;
}

void LayoutGrid::ApplyLayout(int width, int height, int originX, int originY, int show) {
  Compute();
  // Stretching cells are resized for this width and height, so the same grid can be laid out again
  // after a resize.
  ShareFreeSpace(width, totalWidth, stretchColumns, columnWidth, columnShift);
  ShareFreeSpace(height, totalHeight, stretchRows, rowHeight, rowShift);

  for (LayoutControl& control : controls) {
    // A nonzero show shows placed controls and hides the rest. Zero hides every control and
    // unplaces it.
    if (show != 0) {
      if (control.window) ShowWindow(control.window, control.placed ? SW_SHOW : SW_HIDE);
    } else {
      if (control.window) ShowWindow(control.window, SW_HIDE);
      control.placed = 0;
    }
    if (!control.placed) continue;
    const long long left =
        static_cast<long long>(columnX[control.column]) + columnShift[control.column];
    const long long top = static_cast<long long>(rowY[control.row]) + rowShift[control.row];
    const long long w = SpanExtent(columnWidth, control.column, control.lastColumn, gapX);
    const long long h = SpanExtent(rowHeight, control.row, control.lastRow, gapY);
    // A cell pushed to a negative size or position leaves its control where it was, though shown.
    if (left < 0 || top < 0 || w < 0 || h < 0 || !control.window) continue;
    MoveWindow(control.window, Saturate(originX + left), Saturate(originY + top), Saturate(w),
               Saturate(h), TRUE);
  }
}
