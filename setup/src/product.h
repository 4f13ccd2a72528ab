// The product table and the placeholder texts of the setup program.
//
// One setup program serves every product of the family: the leading
// characters of its own file name choose a row of the product table, and
// that row gives the product's display name and, per host release, the
// plug-in file to register. The values are published as six placeholders
// (AppDisplayName, R14Filename ... R18Filename); every text the program
// shows may hold %name% references to them.
//
// Texts are code page 949 bytes.
#pragma once
#include <string>
#include <string_view>

namespace setup {

// One row: code, display name, then the plug-in files for R14, R15, R16,
// R17 and R18 ("NONE": no plug-in for that release). Wide texts, converted
// to code page 949 when read.
struct ProductEntry {
  const wchar_t* columns[7];
};
constexpr int kProductCount = 7;
extern const ProductEntry kProductTable[kProductCount];

// What every placeholder holds when no row matches the file name.
inline constexpr const char kNoProduct[] = "CorpName Error";

// The row whose code the file name (without folder and extension) starts
// with, compared without regard to case; the first such row. -1: none.
int FindProductRow(std::string_view fileName);
// Column 1..6 of a row in code page 949; kNoProduct for row -1; empty for
// a column outside 1..6.
std::string ProductColumn(int row, int column);

// The setup program's own file, whole, in Windows form; empty when it cannot
// be read.
std::string OwnProgramPath();
// Column 1..6 of the row the program's own file name chooses.
std::string LookupProductColumn(int column);

// A named placeholder whose value is one column of the chosen row.
struct PlaceholderEntry {
  PlaceholderEntry(const char* name, int column);
  const char* name;
  int column;
  std::string value;
};
constexpr int kPlaceholderCount = 6;

// The value of the placeholder of that name (compared without regard to
// case), searched from the last entry to the first; empty when none.
std::string GetPlaceholder(std::string_view name);

// The text with its %name% references replaced by their placeholders'
// values, scanning left to right: "%%" stays as it is; a '%' without a
// closing one, or a reference whose value is empty (unknown name), ends the
// expansion and the rest is kept as it stands; an inserted value is never
// scanned again.
std::string ExpandPlaceholders(std::string_view text);

namespace testing {
// Fills the placeholders as for a program of that file name (without
// folder; the extension is ignored).
void ChooseProductFor(std::string_view fileName);
// Makes the program behave as if its own file were `path` (a Windows path;
// empty: its real file again), the product row included.
void SetOwnProgramPath(std::string_view path);
}  // namespace testing

}  // namespace setup
