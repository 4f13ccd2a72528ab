// Reading layout files: lines, their kinds, sections, groups and cells.
#include <climits>
#include <string>

#include "cad/ads.h"
#include "drawplugin/layout.h"
#include "win/codepage.h"
#include "win/path.h"
#include "win/usertext.h"

namespace {

// A line holds at most this many bytes, its line end included.
constexpr std::size_t kMaxLineBytes = 2047;

// Only space and tab count as blanks; line ends are removed in ReadLine.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

void TrimLeft(std::string& text) {
  std::size_t begin = 0;
  while (begin < text.size() && IsBlank(text[begin])) ++begin;
  text.erase(0, begin);
}

// The lead-byte range of code page 949.
bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// True when the last byte of `bytes` is the first half of a double-byte
// character whose second half is missing.
bool EndsInHalfCharacter(const std::string& bytes) {
  // The walk starts at the front because a trail byte may also fall in the lead range. For bytes
  // 41 B0, i goes 0, 1, 3, and 3 > 2 means B0 has no partner.
  std::size_t i = 0;
  while (i < bytes.size()) i += IsLeadByte(static_cast<unsigned char>(bytes[i])) ? 2 : 1;
  return i > bytes.size();
}

// Takes the surrounding blanks and, when the cell is quoted, its quotes off a
// cell; a doubled quote inside stands for one.
std::string Unquote(const std::string& cell) {
  std::string text = Trim(cell);
  // Text of fewer than two characters is returned as is, so a lone quote survives.
  if (text.size() < 2) return text;
  if (text.front() == '"') text.erase(0, 1);
  if (!text.empty() && text.back() == '"') text.pop_back();
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    out.push_back(text[i]);
    // A doubled quote is copied once: a""b gives a"b.
    if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"') ++i;
  }
  return out;
}

// Takes the next cell off the front of `text`. Only leading blanks are
// dropped before the search, so that a row ending in a comma and a blank
// keeps its last, empty cell.
std::string NextCell(std::string& text, const std::string& separator) {
  TrimLeft(text);
  const std::size_t comma = text.find(separator);
  if (comma == std::string::npos) {
    std::string cell = Unquote(text);
    text.clear();
    return cell;
  }
  const std::size_t quote = text.find('"');
  // A quote after the separator belongs to a later cell, so this cell ends at the separator.
  if (quote == std::string::npos || quote > comma) {
    std::string cell = Unquote(text.substr(0, comma));
    text.erase(0, comma + separator.size());
    return cell;
  }
  // A quoted cell: its closing quote is the first one not followed by
  // another; without one the cell runs to the end of the text.
  std::size_t close = text.size();
  std::size_t at = quote;
  for (;;) {
    const std::size_t next = text.find('"', at + 1);
    if (next == std::string::npos) break;
    if (next + 1 == text.size() || text[next + 1] != '"') {
      close = next;
      break;
    }
    at = next + 1;
  }
  // The closing quote is kept so that Unquote strips it.
  const std::size_t cellEnd = close == text.size() ? close : close + 1;
  std::string cell = Unquote(text.substr(0, cellEnd));
  // Only one separator is taken off. Text between the closing quote and the separator becomes the
  // next cell: "a"b,c gives a, b and c.
  std::string rest = Trim(text.substr(cellEnd));
  if (rest.compare(0, separator.size(), separator) == 0) rest.erase(0, separator.size());
  text = std::move(rest);
  return cell;
}

}  // namespace

int LayoutNumber(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (IsBlank(text[i]) || (text[i] >= '\n' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Clamped at INT_MAX + 1 so that long digit runs cannot overflow while INT_MIN stays
    // reachable. 99999999999 gives INT_MAX, -99999999999 gives INT_MIN, and text without digits
    // gives 0.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

void LayoutReader::Reset() {
  token.clear();
  line.clear();
  pending.clear();
  record = LineRecord{};
  // The handle is dropped but not closed; the caller owns the file.
  file = nullptr;
  lineNumber = 0;
  overlongLines.clear();
}

bool LayoutReader::ReadLine() {
  std::string text;
  // Pending text is the rest of a header line. It is returned as the next line without touching
  // the file or lineNumber.
  if (!pending.empty()) {
    text.swap(pending);
  } else {
    if (!file) return false;
    bool any = false;
    int c = 0;
    // Reads byte by byte, keeping the newline; it is stripped below with the other control bytes.
    while (text.size() < kMaxLineBytes && (c = std::getc(file)) != EOF) {
      any = true;
      text.push_back(static_cast<char>(c));
      if (c == '\n') break;
    }
    if (!any) return false;
    ++lineNumber;
    if (text.size() == kMaxLineBytes && text.back() != '\n') {
      // Too long: the rest up to the line end is dropped, and so is a
      // double-byte character cut in half.
      bool lost = false;
      while ((c = std::getc(file)) != EOF && c != '\n') lost = lost || c != '\r';
      if (EndsInHalfCharacter(text)) {
        text.pop_back();
        lost = true;
      }
      // A line counts as overlong only if something other than \r was dropped, so 2046 bytes
      // followed by \r\n is not reported.
      if (lost) overlongLines.push_back(lineNumber);
    }
    const std::size_t zero = text.find('\0');
    // An embedded zero byte ends the line.
    if (zero != std::string::npos) text.resize(zero);
    // Line ends and other control bytes go; code page 949 bytes (0x80 and
    // above) are text.
    while (!text.empty() && static_cast<unsigned char>(text.back()) < 15) text.pop_back();
    // An empty line at end of file stops reading, while an empty line elsewhere is returned and
    // classed as blank.
    if (text.empty() && std::feof(file)) return false;
  }
  record.text = text;
  // line is trimmed on both sides, while record.text keeps its leading blanks for splitting.
  line = Trim(text);
  return true;
}

LineKind LayoutReader::Classify() {
  const std::string& text = record.text;
  if (text.empty()) return kLineBlank;
  if (text.compare(0, 3, "#**") == 0) return kLineComment;
  if (text[0] != '#' && text[0] != '<') return kLineData;
  const bool section = text[0] == '#';
  // A header needs at least one character after its mark and no blank right after it, so #, #a and
  // # x count as blank lines.
  if (text.size() <= 2 || text[1] == ' ') return kLineBlank;
  const std::size_t close = text.find(section ? '#' : '>', 1);
  if (close == std::string::npos) return kLineBlank;
  token = text.substr(1, close - 1);
  pending = text.substr(close + 1);
  return section ? kLineSection : kLineGroup;
}

LineKind LayoutReader::NextLine() {
  for (;;) {
    if (!ReadLine()) return kLineEnd;
    const LineKind kind = Classify();
    if (kind != kLineBlank) return kind;
  }
}

// Skips data lines and returns the next section, group, comment or end.
LineKind LayoutReader::NextHeader() {
  for (;;) {
    const LineKind kind = NextLine();
    if (kind != kLineData) return kind;
  }
}

bool LayoutReader::NextIsGroup() { return NextHeader() == kLineGroup; }

bool LayoutReader::NextSection() {
  for (;;) {
    const LineKind kind = NextHeader();
    if (kind == kLineSection) return true;
    // A comment line stops the search just as end of file does.
    if (kind != kLineGroup) return false;
  }
}

bool LayoutReader::FindSection(const std::string& name) {
  while (NextSection()) {
    if (token == name) return true;
  }
  return false;
}

const std::string& LayoutRow::Cell(int i) const {
  static const std::string empty;
  // Out-of-range indexes share one empty string.
  return i >= 0 && static_cast<std::size_t>(i) < cells.size() ? cells[i] : empty;
}

const LayoutRow& LayoutGroup::Row(int i) const {
  static const LayoutRow empty;
  return i >= 0 && static_cast<std::size_t>(i) < rows.size() ? rows[i] : empty;
}

void LayoutGroup::Clear() {
  name.clear();
  rows.clear();
}

const LayoutGroup& LayoutSection::Group(const std::string& groupName) const {
  static const LayoutGroup empty;
  const int i = FindGroup(groupName);
  return i < 0 ? empty : groups[i];
}

int LayoutSection::FindGroup(const std::string& groupName) const {
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (groups[i].name == groupName) return static_cast<int>(i);
  }
  return -1;
}

bool LayoutSection::AddGroup(const LayoutGroup& group) {
  // A duplicate name is rejected, so the first group with a name wins.
  if (FindGroup(group.name) >= 0) return false;
  groups.push_back(group);
  return true;
}

void LayoutSection::Clear() {
  name.clear();
  groups.clear();
}

void SplitCells(const LineRecord& record, std::vector<std::string>& cells) {
  // An empty separator means a comma.
  const std::string separator = record.separator.empty() ? "," : record.separator;
  std::string text = record.text;
  cells.clear();
  while (!text.empty()) cells.push_back(NextCell(text, separator));
}

void ReadLayoutSection(LayoutReader& reader, LayoutSection& section, FILE* file,
                       const std::string& sectionName) {
  section.Clear();
  section.name = sectionName;
  reader.Reset();
  reader.file = file;
  // Data lines between the section header and its first group are skipped. The section ends at the
  // next section header, a comment line or end of file.
  if (reader.FindSection(sectionName) && reader.NextIsGroup()) {
    LayoutGroup group;
    group.name = reader.token;
    for (;;) {
      const LineKind kind = reader.NextLine();
      if (kind == kLineGroup) {
        // A group with a duplicate name is dropped here.
        section.AddGroup(group);
        group.Clear();
        group.name = reader.token;
      } else if (kind == kLineData) {
        LayoutRow row;
        SplitCells(reader.record, row.cells);
        group.AddRow(row);
      } else {
        section.AddGroup(group);
        break;
      }
    }
  }
  // The reader gives up the caller's handle so that it cannot be used after the caller closes the
  // file.
  reader.file = nullptr;
}

int LoadLayoutSection(LayoutReader& reader, LayoutSection& section, const std::string& path,
                      const std::string& sectionName) {
  section.Clear();
  section.name = sectionName;
  reader.Reset();
  bool ok = false;
  // The path is code page 949 text, and a failed conversion is treated like a missing file.
  const std::wstring widePath = win::Cp949ToWide(path, &ok);
  FILE* file = ok ? win::OpenFile(widePath, "r") : nullptr;
  if (!file) return 0;
  ReadLayoutSection(reader, section, file, sectionName);
  std::fclose(file);
  // Overlong lines are reported after the file is closed, one message each with the path, line
  // number and byte limit.
  for (int lineNumber : reader.overlongLines) {
    acutPrintf(L"\n%s", win::Text(win::UserText::kLayoutLineTooLong,
                                  {widePath, std::to_wstring(lineNumber), std::to_wstring(kMaxLineBytes)})
                            .c_str());
  }
  return 1;
}
