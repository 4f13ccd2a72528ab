// Dialog layout files: cells, line kinds and sections, and the grid layout
// that moves, shows and hides the controls.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "drawplugin/layout.h"
#include "test_drawplugin_support.h"
#include "win/sinks.h"
#include "win/window_host.h"

namespace {

using Cells = std::vector<std::string>;
using Rows = std::vector<Cells>;
using Groups = std::map<std::string, Rows>;

// The output starts holding "stale", so every case also proves that SplitCells replaces the cells
// rather than appending to them.
Cells Split(const std::string& text) {
  LineRecord record;
  record.text = text;
  Cells cells{"stale"};
  SplitCells(record, cells);
  return cells;
}

// Reads a section of a layout file held in memory; the groups by name, each
// with its rows of cells, plus the reader's report of overlong lines.
struct ReadResult {
  Groups groups;
  std::vector<std::string> order;
  std::vector<int> overlong;
};

ReadResult ReadSection(const std::string& bytes, const std::string& name) {
  // An empty input is swapped for a single newline so that fmemopen always gets at least one byte;
  // a blank line adds no groups.
  std::string copy = bytes.empty() ? std::string(1, '\n') : bytes;
  FILE* file = fmemopen(copy.data(), copy.size(), "r");
  LayoutReader reader;
  LayoutSection section;
  // The seeded "stale" group must disappear, which shows that reading clears the section before
  // filling it.
  section.groups.push_back(LayoutGroup{"stale", {}});
  ReadLayoutSection(reader, section, file, name);
  std::fclose(file);
  EXPECT_EQ(section.name, name);
  ReadResult result;
  for (const LayoutGroup& group : section.groups) {
    result.order.push_back(group.name);
    Rows& rows = result.groups[group.name];
    for (const LayoutRow& row : group.rows) rows.push_back(row.cells);
  }
  result.overlong = reader.overlongLines;
  return result;
}

TEST(LayoutCells, RowsSplitIntoCells) {
  const struct {
    std::string text;
    Cells cells;
  } cases[] = {
      {"a,,b", {"a", "", "b"}},
      {"a,b,", {"a", "b"}},
      {"a, ", {"a", ""}},
      {" a , b ", {"a", "b"}},
      {"\ta\t,\tb", {"a", "b"}},
      {"   ", {""}},
      {"solo", {"solo"}},
      {",", {""}},
      {"\"x,\"\"y\"\"z\"", {"x,\"y\"z"}},
      {"\"x,\"\"y\"\"z\",next", {"x,\"y\"z", "next"}},
      {"\"q\" , r", {"q", "r"}},
      {"\"abc,def", {"abc,def"}},
      {"\"\",b", {"", "b"}},
      {"a\"b,c", {"a\"b,c"}},
      {"x,\"1,2\"", {"x", "1,2"}},
      {"\xB0\xA1,\xB3\xAA \xB4\xD9", {"\xB0\xA1", "\xB3\xAA \xB4\xD9"}},
  };
  // Blanks and tabs around cells are trimmed, a trailing comma adds no cell, a blank line is one
  // empty cell and "," is one empty cell. In a quoted cell, "" is one quote, and a quote that
  // never closes runs to the end of the row. A quote inside an unquoted cell stays in the text and
  // keeps the next comma from splitting. Double-byte bytes pass through unchanged.
  for (const auto& c : cases) EXPECT_EQ(Split(c.text), c.cells) << "row: " << c.text;
}

TEST(LayoutCells, RowAndCellLookupsOutOfRangeAreEmpty) {
  // Indexes past either end, -1 included, give an empty row or cell instead of failing.
  LayoutGroup group{"g", {LayoutRow{{"a", "b"}}}};
  EXPECT_EQ(group.Row(0).Cell(1), "b");
  EXPECT_EQ(group.Row(0).Cell(2), "");
  EXPECT_EQ(group.Row(0).Cell(-1), "");
  EXPECT_TRUE(group.Row(1).cells.empty());
  EXPECT_TRUE(group.Row(-1).cells.empty());

  LayoutSection section;
  EXPECT_TRUE(section.AddGroup(group));
  // A second group with the same name is refused and the first one stays, which is also how the
  // file reader keeps the first of two equal names.
  EXPECT_FALSE(section.AddGroup(LayoutGroup{"g", {LayoutRow{{"other"}}}}));
  EXPECT_EQ(section.FindGroup("g"), 0);
  EXPECT_EQ(section.FindGroup("h"), -1);
  EXPECT_EQ(section.Group("g").Row(0).Cell(0), "a");
  EXPECT_TRUE(section.Group("h").rows.empty());
}

TEST(LayoutNumbers, DecimalIntegersSaturate) {
  const struct {
    std::string text;
    int value;
  } cases[] = {
      {"12", 12},         {" -7", -7},         {"\t42", 42},
      {"+3x", 3},         {"abc", 0},          {"", 0},
      {"-", 0},           {"2147483647", INT_MAX}, {"2147483648", INT_MAX},
      {"99999999999999999999", INT_MAX},        {"-2147483648", INT_MIN},
      {"-99999999999999999999", INT_MIN},      {"1 2", 1},
  };
  // LayoutNumber skips leading blanks, takes an optional sign and reads digits up to the first
  // non-digit, so "1 2" gives 1. No digits gives 0. Values out of range clamp, so "2147483648"
  // gives 2147483647.
  for (const auto& c : cases) EXPECT_EQ(LayoutNumber(c.text), c.value) << "text: " << c.text;
}

TEST(LayoutFile, SectionsGroupsAndLineKinds) {
  const std::string korean = "\xB1\xD7\xB7\xEC";  // a group name in code page 949
  const struct {
    const char* what;
    std::string file;
    std::string section;
    Groups groups;
  } cases[] = {
      {"plain", "#S#\n<g>\na,b\nc\n", "S", {{"g", {{"a", "b"}, {"c"}}}}},
      {"the rest of a header line is the next line", "#S#<g>a,b\nc\n", "S",
       {{"g", {{"a", "b"}, {"c"}}}}},
      {"lines end in CR LF", "#S#\r\n<g>\r\na,b\r\n\r\nc\r\n", "S", {{"g", {{"a", "b"}, {"c"}}}}},
      {"the last line has no line end", "#S#\n<g>\na", "S", {{"g", {{"a"}}}}},
      {"the wanted section comes second", "#T#\n<h>\nx\n#S#\n<g>\na\n", "S", {{"g", {{"a"}}}}},
      {"the next section ends it", "#S#\n<g>\na\n#T#\n<h>\nb\n", "S", {{"g", {{"a"}}}}},
      {"a comment between groups ends it", "#S#\n<g1>\na\n#** note\n<g2>\nb\n", "S",
       {{"g1", {{"a"}}}}},
      {"a comment before the section hides it", "#** note\n#S#\n<g>\na\n", "S", {}},
      {"a section without a group", "#S#\na\n#T#\n<g>\nb\n", "S", {}},
      {"no such section", "#S#\n<g>\na\n", "Q", {}},
      {"the first of two groups of a name wins", "#S#\n<g>\na\n<g>\nb\n<h>\nc\n", "S",
       {{"g", {{"a"}}}, {"h", {{"c"}}}}},
      {"rows before the first group are ignored", "#S#\nz\n<g>\na\n", "S", {{"g", {{"a"}}}}},
      {"a header line beginning with a blank is a row", "#S#\n<g>\n <h>\n", "S",
       {{"g", {{"<h>"}}}}},
      {"malformed headers are blank lines", "#S#\n<g>\n# x#\n<>\n#x\n< y>\n<z\n<zz\na\n", "S",
       {{"g", {{"a"}}}}},
      {"a group without rows", "#S#\n<g>\n<h>\nb\n", "S", {{"g", {}}, {"h", {{"b"}}}}},
      {"a line of blanks is one empty cell", "#S#\n<g>\n   \n", "S", {{"g", {{""}}}}},
      {"code page 949 bytes at the end of a line stay", "#S#\n<" + korean + ">\n\xB0\xA1\n", "S",
       {{korean, {{"\xB0\xA1"}}}}},
      {"a code page 949 section name", "#" + korean + "#\n<g>\n1,\xB0\xA1\n", korean,
       {{"g", {{"1", "\xB0\xA1"}}}}},
      {"control bytes at the end of a line go", "#S#\x01\x0E\n<g>\na\tb\x07\x0E\r\n", "S",
       {{"g", {{"a\tb"}}}}},
      {"empty file", "", "S", {}},
  };
  // "#name#" opens a section and "<name>" opens a group, and anything after the header on the same
  // line counts as the next line. A "#**" comment ends the section, and one placed before a
  // section hides that section. Rows before the first group are dropped, and headers have to start
  // in the first column. CR LF and trailing control bytes are removed, while a tab inside the row
  // is kept.
  for (const auto& c : cases) {
    EXPECT_EQ(ReadSection(c.file, c.section).groups, c.groups) << c.what;
  }
}

TEST(LayoutFile, GroupsKeepFileOrder) {
  // Groups come back in the order the file lists them, not sorted by name.
  EXPECT_EQ(ReadSection("#S#\n<b>\n<a>\n<c>\n", "S").order, (std::vector<std::string>{"b", "a", "c"}));
}

TEST(LayoutFile, AnOverlongLineDropsItsTail) {
  const std::string longRow(2047, 'a');
  // The tail would read as a comment and end the section if it were taken
  // as a line of its own.
  ReadResult r = ReadSection("#S#\n<g>\n" + longRow + "#** tail\nb\n", "S");
  // The third line of the file is cut at 2047 bytes and the rest up to its line end is thrown
  // away, so "#** tail" can never end the section.
  EXPECT_EQ(r.groups, (Groups{{"g", {{longRow}, {"b"}}}}));
  EXPECT_EQ(r.overlong, std::vector<int>{3});

  // 2046 bytes and the line end fit; 2047 bytes and CR LF lose nothing.
  const std::string fits(2046, 'f');
  r = ReadSection("#S#\n<g>\n" + fits + "\n" + longRow + "\r\nb\n", "S");
  EXPECT_EQ(r.groups, (Groups{{"g", {{fits}, {longRow}, {"b"}}}}));
  EXPECT_TRUE(r.overlong.empty());

  // A double-byte character cut at the limit goes whole.
  r = ReadSection("#S#\n<g>\n" + fits + "\xB0\xA1\nb\n", "S");
  // 2046 bytes plus a two-byte character would pass the limit, so the whole character is dropped
  // instead of half of it.
  EXPECT_EQ(r.groups, (Groups{{"g", {{fits}, {"b"}}}}));
  EXPECT_EQ(r.overlong, std::vector<int>{3});
}

TEST(LayoutFile, LoadReadsTheFileAndReportsOverlongLines) {
  plugintest::MachineRoot root;
  root.Write("LAYOUT.TXT", "#S#\n<g>\n" + std::string(3000, 'x') + "\n1,2\n");
  LayoutReader reader;
  LayoutSection section;
  // The path is in lower case while the file is named LAYOUT.TXT, so the lookup ignores case. The
  // 3000-byte line is shortened to one row and reported on the command line with the file name,
  // the line number and the 2047-byte limit.
  ASSERT_EQ(LoadLayoutSection(reader, section, "C:\\Pardovane\\2010\\layout.txt", "S"), 1);
  ASSERT_EQ(section.groups.size(), 1u);
  EXPECT_EQ(section.groups[0].rows.size(), 2u);
  EXPECT_EQ(section.groups[0].Row(1).cells, (Cells{"1", "2"}));
  EXPECT_NE(win::CommandLineText().find(L"layout.txt: 3번째 줄이 2047바이트보다 길어"),
            std::wstring::npos)
      << win::CommandLineText();

  // A missing file returns 0 yet still sets the section name and clears the groups left from the
  // previous load.
  EXPECT_EQ(LoadLayoutSection(reader, section, "C:\\Pardovane\\2010\\missing.txt", "S"), 0);
  EXPECT_EQ(section.name, "S");
  EXPECT_TRUE(section.groups.empty());
  // Found but absent: still 1, no groups.
  EXPECT_EQ(LoadLayoutSection(reader, section, "C:\\Pardovane\\2010\\LAYOUT.TXT", "Q"), 1);
  EXPECT_TRUE(section.groups.empty());
}

// --- the grid ---------------------------------------------------------------

struct Placement {
  bool visible;
  RECT rect;  // in the dialog's client coordinates
};

class LayoutGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::WindowSpec spec;
    spec.className = L"#32770";
    spec.style = WS_POPUP | WS_VISIBLE;
    spec.rect = {0, 0, 400, 300};
    dialog_ = win::CreateWindowObject(spec);
    ASSERT_NE(dialog_, nullptr);
  }
  void TearDown() override { win::DestroyAllWindows(); }

  // A control with its natural size, first placed far from the grid.
  HWND Control(int width, int height) {
    win::WindowSpec spec;
    spec.className = L"STATIC";
    spec.style = WS_CHILD | WS_VISIBLE;
    spec.parent = dialog_;
    spec.rect = {1000, 900, 1000 + width, 900 + height};
    return win::CreateWindowObject(spec);
  }

  // The rows are placed under a "grid" group in a section "S", then copied into a fresh group.
  static LayoutGroup Table(const std::string& rows) {
    const ReadResult r = ReadSection("#S#\n<grid>\n" + rows, "S");
    LayoutGroup group{"grid", {}};
    for (const Cells& cells : r.groups.at("grid")) group.AddRow(LayoutRow{cells});
    return group;
  }

  static Placement Where(HWND hwnd) {
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    return {IsWindowVisible(hwnd) != FALSE, rect};
  }

  HWND dialog_ = nullptr;
};

void ExpectPlacement(const Placement& got, const Placement& want, const std::string& what) {
  EXPECT_EQ(got.visible, want.visible) << what;
  // For a control expected to be hidden, only its visibility is compared.
  if (!want.visible) return;
  EXPECT_EQ(got.rect.left, want.rect.left) << what;
  EXPECT_EQ(got.rect.top, want.rect.top) << what;
  EXPECT_EQ(got.rect.right, want.rect.right) << what;
  EXPECT_EQ(got.rect.bottom, want.rect.bottom) << what;
}

TEST_F(LayoutGridTest, CellsFromRulesAndSpans) {
  // Four controls a 50x20, b 80x30, c 40x10, d 100x25; x stays unnamed.
  const RECT away = {1000, 900, 1000, 900};
  const auto moved = [](int l, int t, int r, int b) { return Placement{true, RECT{l, t, r, b}}; };
  const auto kept = [&](int w, int h) {
    return Placement{true, RECT{away.left, away.top, away.left + w, away.top + h}};
  };
  const Placement hidden{false, {}};
  const struct {
    const char* what;
    std::string table;
    int width, height;
    std::optional<Placement> a, b, c, d, x;
  } cases[] = {
      // Column 0 is automatic (a; d spans on), 1 stretches, 2 is fixed; row 0
      // is automatic (b; c spans down), row 1 fixed.
      {"automatic, stretching and fixed cells", "grid,10,5,4,3\ncols,A,X,60\nA,a,b,c\n20,d,-,+\n",
       200, 100, moved(10, 5, 60, 35), moved(64, 5, 126, 35), moved(130, 5, 190, 58),
       moved(10, 38, 126, 58), hidden},
      {"a stretching row", "grid\ncols,30,30\nX,a,b\n10,c,-\n", 300, 50, moved(0, 0, 30, 40),
       moved(30, 0, 60, 40), moved(0, 40, 60, 50), hidden, hidden},
      {"two stretching columns share the free space, truncated",
       "grid,1\ncols,X,X\n15,a,b\n", 53, 20, moved(1, 0, 26, 15), moved(26, 0, 51, 15), hidden,
       hidden, hidden},
      {"without a stretching column the free space stays empty", "grid\ncols,A,A\nA,a,b\n", 500,
       500, moved(0, 0, 50, 30), moved(50, 0, 130, 30), hidden, hidden, hidden},
      {"smaller than the fixed total: negative cells are not moved",
       "grid\ncols,100,X,A\nA,a,b,c\n", 110, 50, moved(0, 0, 100, 30), kept(80, 30),
       moved(70, 0, 110, 30), hidden, hidden},
      {"negative spacing reads as 0", "grid,-3,-4,-5,-6\ncols,A,A\nA,a,b\n", 0, 0,
       moved(0, 0, 50, 30), moved(50, 0, 130, 30), hidden, hidden, hidden},
      {"rules and spacing beyond 32767 are held there",
       "grid,99999,0,99999\ncols,99999,-7\n2147483648,a,b\n", 0, 0,
       moved(32767, 0, 65534, 32767), Placement{true, RECT{98301, 0, 98301, 32767}}, hidden,
       hidden, hidden},
      {"names in cells that no control has are ignored", "grid\ncols,A\nA,ghost\nA,a\n", 0, 0,
       moved(0, 0, 50, 20), hidden, hidden, hidden, hidden},
      {"an empty table hides everything", "", 100, 100, hidden, hidden, hidden, hidden, hidden},
  };
  for (const auto& c : cases) {
    LayoutGrid grid;
    std::map<std::string, HWND> windows{{"a", Control(50, 20)}, {"b", Control(80, 30)},
                                        {"c", Control(40, 10)}, {"d", Control(100, 25)},
                                        {"x", Control(5, 5)}};
    for (const auto& [name, hwnd] : windows) grid.RegisterControl(name, hwnd);
    grid.SetTable(Table(c.table));
    // The arguments are the area's width and height, its origin, and the show mode; 1 lays out and
    // shows.
    grid.ApplyLayout(c.width, c.height, 0, 0, 1);
    const std::optional<Placement>* want[] = {&c.a, &c.b, &c.c, &c.d, &c.x};
    const char* names[] = {"a", "b", "c", "d", "x"};
    for (int i = 0; i < 5; ++i) {
      if (!want[i]->has_value()) continue;
      const Placement& p = **want[i];
      ExpectPlacement(Where(windows[names[i]]), p, std::string(c.what) + ", control " + names[i]);
    }
    for (const auto& [name, hwnd] : windows) DestroyWindow(hwnd);
  }
}

TEST_F(LayoutGridTest, OriginOffsetsAndRepeatedLayouts) {
  LayoutGrid grid;
  HWND a = Control(50, 20);
  HWND b = Control(80, 30);
  grid.RegisterControl("a", a);
  grid.RegisterControl("b", b);
  grid.SetTable(Table("grid,2,2\ncols,A,X\nA,a,b\n"));
  grid.ApplyLayout(200, 100, 10, 20, 1);
  // With margin 2 and origin (10,20), b runs from 10 + 2 + 50 = 62 to 10 + 200 - 2 = 208.
  ExpectPlacement(Where(b), {true, {62, 22, 208, 52}}, "first layout");
  // A resize reuses the computed grid and only shares the new free space.
  grid.ApplyLayout(300, 100, 10, 20, -1);
  EXPECT_TRUE(grid.computed);
  ExpectPlacement(Where(a), {true, {12, 22, 62, 52}}, "a after the resize");
  ExpectPlacement(Where(b), {true, {62, 22, 308, 52}}, "b after the resize");

  // Hidden with show 0, the controls stay unplaced until the grid is built
  // again.
  grid.ApplyLayout(300, 100, 0, 0, 0);
  EXPECT_FALSE(IsWindowVisible(a));
  grid.ApplyLayout(300, 100, 0, 0, 1);
  EXPECT_FALSE(IsWindowVisible(a));
  EXPECT_FALSE(IsWindowVisible(b));
  grid.SetTable(grid.table);
  grid.ApplyLayout(300, 100, 0, 0, 1);
  EXPECT_TRUE(IsWindowVisible(a));
}

TEST_F(LayoutGridTest, FindControlAndRegistration) {
  LayoutGrid grid;
  grid.RegisterControl("a", Control(7, 9));
  // Registering an empty name or "-" with no window still takes a slot, since "w" later ends up as
  // index 3. FindControl never matches "", "-" or "+", and its matching is case-sensitive.
  grid.RegisterControl("", nullptr);
  grid.RegisterControl("-", nullptr);
  EXPECT_EQ(grid.FindControl("a"), 0);
  EXPECT_EQ(grid.FindControl("A"), -1);
  EXPECT_EQ(grid.FindControl(""), -1);
  EXPECT_EQ(grid.FindControl("-"), -1);
  EXPECT_EQ(grid.FindControl("+"), -1);
  EXPECT_EQ(grid.controls[0].windowRect.right - grid.controls[0].windowRect.left, 7);
  EXPECT_EQ(grid.controls[1].windowRect.right, 0);
  // A control without a window is placed but nothing is moved.
  grid.RegisterControl("w", nullptr);
  // The first cells of the two opening rows may be any word ("g", "c"). A control without a window
  // is still marked placed, and its automatic column gets width 0.
  grid.SetTable(Table("g\nc,A,A\nA,a,w\n"));
  grid.ApplyLayout(100, 100, 0, 0, 1);
  EXPECT_EQ(grid.controls[3].placed, 1);
  EXPECT_EQ(grid.columnWidth, (std::vector<int>{7, 0}));
}

}  // namespace
