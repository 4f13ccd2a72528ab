/*
 * Chooses a product row from the program's own file name, publishes that row's columns as six
 * named placeholders, and expands %name% references in code page 949 text with them. The
 * placeholder values are computed once, during static initialisation, by each PlaceholderEntry
 * constructor through OwnProgramPath and FindProductRow. After that, GetPlaceholder and
 * ExpandPlaceholders only read them. The functions in the testing namespace are the only way to
 * recompute them, either for a given file name or after a path override.
 */
#include "product.h"

#include "win/codepage.h"
#include "win/module.h"
#include "win/path.h"
#include "win/textcase.h"

namespace setup {

// Column 0 is the code matched against the file name. Columns 2..6 name plug-in files, with "NONE"
// where a release has none; column 2 is "NONE" in every row.
const ProductEntry kProductTable[kProductCount] = {
    {{L"KBR", L"TABRIK KBR Library", L"NONE", L"KBRLOADER15.ARX", L"KBRLOADERR16.ARX", L"KBRLOADERR17.ARX",
      L"KBRLOADER2010.ARX"}},
    {{L"PDV", L"Pardovane2010", L"NONE", L"PARDVN.ARX", L"PARDVN.ARX", L"PardovaneR17.ARX", L"PARDVN2010.ARX"}},
    {{L"PNV", L"한국PNV공압(주)", L"NONE", L"PNVLOADER.ARX", L"PNVLOADERR16.ARX", L"PNVLOADERR17.ARX",
      L"PNVLOADER2010.ARX"}},
    {{L"Zel", L"Sorvanely", L"NONE", L"PDVSORVANELY.ARX", L"PDVSORVANELYR16.ARX", L"PDVSORVANELYR17.ARX", L"NONE"}},
    {{L"TOREM", L"토렘", L"NONE", L"TOREM.ARX", L"TOREM.ARX", L"TOREMLoader.ARX", L"TOREMLoader2010.ARX"}},
    {{L"DRU", L"DRU_QIX", L"NONE", L"DRUQIX.ARX", L"DRUQIX.ARX", L"PDVDRU.ARX", L"PDVDRU2010.x64.ARX"}},
    {{L"ZANTO", L"잔토(ZANTO)", L"NONE", L"ZANTO.ARX", L"ZANTO.ARX", L"ZANTOLoader.ARX", L"ZANTOLoader2010.ARX"}},
};

namespace {

std::string NameOf(std::string_view path) { return win::SplitPath(path).name; }

}  // namespace

// The first code.size() characters of the file name are compared with each code in table order,
// without regard to case; for example "zelsetup" has the head "zel", equal to "Zel", so row 3 is
// chosen.
int FindProductRow(std::string_view fileName) {
  for (int row = 0; row < kProductCount; ++row) {
    std::string code = win::WideToCp949(kProductTable[row].columns[0]);
    // A file name shorter than the code is compared whole.
    std::string_view head = fileName.substr(0, std::min(fileName.size(), code.size()));
    if (win::EqualNoCase(head, code)) return row;
  }
  return -1;
}

std::string ProductColumn(int row, int column) {
  // The column check comes first, so an out-of-range column gives an empty string even when no row
  // matched.
  if (column < 1 || column > 6) return {};
  if (row < 0 || row >= kProductCount) return kNoProduct;
  return win::WideToCp949(kProductTable[row].columns[column]);
}

namespace {
// A function-local static is constructed on its first use, so it is ready when the placeholders'
// constructors call OwnProgramPath during static initialisation.
std::string& OwnPathOverride() {
  static std::string path;
  return path;
}
}  // namespace

std::string OwnProgramPath() {
  if (!OwnPathOverride().empty()) return OwnPathOverride();
  // GetModuleHandleA(nullptr) is the handle of the program's own executable.
  return win::ModuleFileNameA(GetModuleHandleA(nullptr));
}

std::string LookupProductColumn(int column) {
  return ProductColumn(FindProductRow(NameOf(OwnProgramPath())), column);
}

// value is looked up at construction, so for gPlaceholders it reflects the program's file name as
// it was during static initialisation.
PlaceholderEntry::PlaceholderEntry(const char* n, int c) : name(n), column(c), value(LookupProductColumn(c)) {}

namespace {
// Filled during static initialisation, before the program's entry point.
PlaceholderEntry gPlaceholders[kPlaceholderCount] = {
    {"AppDisplayName", 1}, {"R14Filename", 2}, {"R15Filename", 3},
    {"R16Filename", 4},    {"R17Filename", 5}, {"R18Filename", 6},
};
}  // namespace

// An unknown name gives an empty string, which ExpandPlaceholders takes as the end of expansion.
std::string GetPlaceholder(std::string_view name) {
  for (int i = kPlaceholderCount - 1; i >= 0; --i)
    if (win::EqualNoCase(name, gPlaceholders[i].name)) return gPlaceholders[i].value;
  return {};
}

std::string ExpandPlaceholders(std::string_view text) {
  // '%' is never the trail byte of a double-byte character in code page
  // 949, so the bytes can be scanned one by one.
  std::string t(text);
  // last() is recomputed on every pass because replacements change the length; as a long it is -1
  // for an empty text, so the loop does not start.
  auto last = [&] { return static_cast<long>(t.size()) - 1; };
  long pos = 0;
  // The scan stops before the last byte, so the read after the second increment stays inside the
  // text, and a lone '%' in the last byte is kept.
  while (pos < last()) {
    if (t[static_cast<size_t>(pos++)] != '%') continue;
    // After this pair, pos points past the byte that follows the '%'; a "%%" pair has both bytes
    // consumed, so neither opens a reference.
    if (t[static_cast<size_t>(pos++)] == '%') continue;
    // Example: in "a%R15Filename%b" the '%' is at 1, so nameStart is 2 and close is 13; the name
    // is "R15Filename", and bytes 1 through 13 (13 bytes from open) are replaced by the value.
    size_t nameStart = static_cast<size_t>(pos - 1);
    size_t close = t.find('%', static_cast<size_t>(pos));
    if (close == std::string::npos) return t;
    std::string value = GetPlaceholder(std::string_view(t).substr(nameStart, close - nameStart));
    if (value.empty()) return t;
    size_t open = nameStart - 1;
    t.replace(open, close - open + 1, value);
    // Scanning resumes just after the inserted value, so a '%' inside the value is never taken as
    // a reference.
    pos = static_cast<long>(open + value.size());
  }
  return t;
}

namespace testing {
void ChooseProductFor(std::string_view fileName) {
  int row = FindProductRow(NameOf(fileName));
  // With no matching row, each placeholder becomes kNoProduct.
  for (auto& p : gPlaceholders) p.value = ProductColumn(row, p.column);
}
void SetOwnProgramPath(std::string_view path) {
  // An empty path makes OwnProgramPath fall back to the program's real file; in either case the
  // placeholders are recomputed.
  OwnPathOverride() = std::string(path);
  ChooseProductFor(OwnProgramPath());
}
}  // namespace testing

}  // namespace setup
