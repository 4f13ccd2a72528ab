// Dialog layout files and the grid layout.
//
// A layout file is code page 949 text read line by line. It holds sections
// ("#name#"), a section holds groups ("<name>"), a group holds data rows of
// comma-separated cells. A line beginning with "#**" is a comment and ends
// the section being read. The rest of a header line behind its closing
// character is read as the next line, so a group header can carry its first
// row.
//
// A group read as a grid table says how a set of dialog controls sits on a
// grid: row 0 gives margins and gaps, row 1 the width rule of every column,
// each further row a height rule and, per column, the control that begins in
// that cell, "-" (the control to the left spans into it) or "+" (the control
// above spans into it). Rules are pixels, "X" (shares the free space) or
// "A"/empty (the natural size of the controls that begin there).
//
// Limits: a line holds at most 2047 bytes, line end included; the rest of a
// longer line is dropped (never read as a line of its own) and reported on
// the command line. Numbers saturate at the int range; widths and heights
// (rules, margins, gaps and the controls' natural sizes) are held to
// 0..32767.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "win/types.h"

enum LineKind {
  kLineEnd = 0,
  kLineComment = 1,
  kLineSection = 3,
  kLineGroup = 4,
  kLineBlank = 5,
  kLineData = 6,
};

struct LineRecord {
  std::string text;          // the line as read; the rest of a row while it is split
  std::string separator = ",";
};

struct LayoutReader {
  std::string token;    // name of the last header read
  LineRecord record;
  std::string line;     // the current line, blanks and tabs trimmed at both ends
  std::string pending;  // returned as the next line
  FILE* file = nullptr;
  int lineNumber = 0;                 // lines taken from the file so far
  std::vector<int> overlongLines;     // numbers of the lines whose tail was dropped

  // Reads the next line into record and line; false at the end of the file.
  bool ReadLine();
  // Kind of the line in record; sets token and pending for headers.
  LineKind Classify();
  // The next line that is not blank, classified (kLineEnd at the end).
  LineKind NextLine();
  // Lines up to the next section header, group header, comment or the end.
  LineKind NextHeader();
  bool NextIsGroup();
  // True at the next section header; false at a comment or the end.
  bool NextSection();
  // True when a section of that name follows before a comment or the end.
  bool FindSection(const std::string& name);
  void Reset();
};

struct LayoutRow {
  std::vector<std::string> cells;
  // Cell i, or an empty text when i is out of range.
  const std::string& Cell(int i) const;
  void Clear() { cells.clear(); }
};

struct LayoutGroup {
  std::string name;
  std::vector<LayoutRow> rows;
  // Row i, or an empty row when i is out of range.
  const LayoutRow& Row(int i) const;
  void AddRow(const LayoutRow& row) { rows.push_back(row); }
  void Clear();
};

struct LayoutSection {
  std::string name;
  std::vector<LayoutGroup> groups;  // file order, names unique
  // The group of that name, or an empty group.
  const LayoutGroup& Group(const std::string& groupName) const;
  int FindGroup(const std::string& groupName) const;  // index or -1
  // False, and nothing added, when a group of that name exists.
  bool AddGroup(const LayoutGroup& group);
  void Clear();
};

// Replaces cells by the cells of the record's text: cells are separated by
// commas; blanks and tabs around them are dropped; a cell in double quotes
// may hold commas, and two double quotes in it stand for one; empty cells
// between commas remain; a comma at the very end adds no cell.
void SplitCells(const LineRecord& record, std::vector<std::string>& cells);

// Reads section `sectionName` of the layout file at `path` (code page 949,
// a Windows path) into `section`. 1 when the file opens, also when the
// section is not in it (the section then has no groups); 0 when it does not
// open (the section is empty but keeps the name).
int LoadLayoutSection(LayoutReader& reader, LayoutSection& section, const std::string& path,
                      const std::string& sectionName);
// The same from a file that is already open (the caller closes it).
void ReadLayoutSection(LayoutReader& reader, LayoutSection& section, FILE* file,
                       const std::string& sectionName);

// A layout number: leading blanks skipped, an optional sign, the digits up to
// the first other character; 0 without digits; saturates at the int range.
int LayoutNumber(const std::string& text);

struct LayoutControl {
  std::string name;
  HWND window = nullptr;
  int placed = 0;
  int column = 0;
  int row = 0;
  int lastColumn = 0;
  int lastRow = 0;
  RECT windowRect{0, 0, 0, 0};  // screen rectangle when registered: the natural size
};

class LayoutGrid {
 public:
  // Adds a control, unplaced, with the window's current screen rectangle
  // (empty without a window).
  void RegisterControl(const std::string& name, HWND window);
  void SetTable(const LayoutGroup& group);
  // Builds the grid from the table unless it is built already.
  void Compute();
  // Shares the free space of width x height among the stretching columns
  // and rows and moves every placed control to origin + its cell rectangle.
  // show -1 or 1: placed controls are shown, the rest hidden; 0: every
  // control is hidden and stays unplaced. A control whose cell rectangle
  // has a negative coordinate or size is not moved.
  void ApplyLayout(int width, int height, int originX, int originY, int show);
  // Index of the control of that name; -1 for "", "-", "+" or an unknown name.
  int FindControl(const std::string& name) const;

  std::vector<LayoutControl> controls;
  bool computed = false;
  int marginX = 0, marginY = 0, gapX = 0, gapY = 0;
  int totalWidth = 0, totalHeight = 0;
  std::vector<int> columnX, columnWidth, columnShift;
  std::vector<int> rowHeight, rowY, rowShift;
  std::vector<int> stretchColumns, stretchRows;
  LayoutGroup table;

 private:
  int ColumnCount() const;
  int RowCount() const;
  // The table cell of grid row r, grid column c.
  const std::string& GridCell(int r, int c) const;
};
