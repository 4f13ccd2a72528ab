// daxgen SOURCE OUT.DAX
//
// Writes a binary size table from a readable source. The source format:
//
//   # comment lines start with '#'; blank lines are ignored
//   header 0        optional: 0 = "PNV CYLINDER Data File V1.0 ",
//                   1 = "PARDOVANEDRAFTER Data File V1.0 "; default 0
//   kind 0          0, 1, 3 or 5
//   text1 Helical coupling   optional (kinds 0, 1, 5): rest of the line,
//   text2 mm                 UTF-8 in the source, written as code page 949
//   columns 12
//   HC-16 16 23 3 6 ...      one row per line
//
// Rows of kinds 0 and 5 start with a label (no blanks; at most 10 bytes for
// kind 0 and 15 for kind 5 in code page 949), then exactly `columns`
// numbers; rows of kinds 1 and 3 hold the numbers only. Fields are separated
// by blanks, tabs or commas. A '#' that follows a blank starts a comment that
// runs to the end of the line, on every kind of line. `kind` and `columns`
// come before the first row; every keyword appears at most once.
//
// The file is laid out as: the header text, 0x1A, 0x00; kind, rows and
// columns as signed 16-bit little-endian; for kinds 0, 1 and 5 the two texts,
// each a length byte and that many bytes; then the rows, each an optional
// zero-padded label and the values as 32-bit IEEE singles, little-endian.
//
// Texts are limited to 59 bytes: readers of this format keep a text in a
// 60-byte buffer with its terminator. Every error is reported as
// SOURCE:LINE: message; nothing is written unless the whole source is good,
// and the output appears whole (temporary file, then rename) or not at all.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "win/codepage.h"
#include "win/whole_file.h"

namespace {

constexpr const char* kHeaders[] = {"PNV CYLINDER Data File V1.0 ",
                                    "PARDOVANEDRAFTER Data File V1.0 "};
constexpr size_t kMaxTextBytes = 59;
constexpr long kMaxCount = 32767;  // counts are signed 16-bit in the file

struct Row {
  std::string label;  // code page 949
  std::vector<float> values;
};

struct Table {
  int header = 0;
  int kind = -1;
  long columns = -1;
  std::string text1, text2;  // code page 949
  std::vector<Row> rows;
};

class Errors {
 public:
  explicit Errors(std::string source) : source_(std::move(source)) {}
  void Add(int line, const std::string& message) {
    std::ostringstream s;
    s << source_ << ':' << line << ": " << message;
    list_.push_back(s.str());
  }
  bool Empty() const { return list_.empty(); }
  const std::vector<std::string>& List() const { return list_; }

 private:
  std::string source_;
  std::vector<std::string> list_;
};

// UTF-8 to code page 949; nullopt when the text is not valid UTF-8 or holds
// a character that the code page cannot represent.
std::optional<std::string> Utf8ToCp949(const std::string& in) {
  bool ok = false;
  std::string out = win::Utf8ToCp949(in, &ok);
  if (!ok) return std::nullopt;
  return out;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Cuts a trailing comment: a '#' at the start or after a blank.
std::string StripComment(const std::string& line) {
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
      return line.substr(0, i);
  }
  return line;
}

std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : line) {
    if (c == ' ' || c == '\t' || c == ',' || c == '\r') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

std::optional<long> ParseInt(const std::string& s) {
  if (s.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return std::nullopt;
  return v;
}

std::optional<float> ParseValue(const std::string& s) {
  if (s.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(v)) return std::nullopt;
  if (std::fabs(v) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(v);
}

size_t LabelWidth(int kind) { return kind == 0 ? 10 : kind == 5 ? 15 : 0; }

Table Parse(std::istream& in, Errors& errors) {
  Table t;
  bool seenHeader = false, seenText1 = false, seenText2 = false;
  bool seenKind = false, seenColumns = false;  // given, even when refused
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string line = Trim(StripComment(raw));
    if (line.empty()) continue;
    size_t sp = line.find_first_of(" \t");
    std::string word = line.substr(0, sp);
    std::string rest = sp == std::string::npos ? std::string() : Trim(line.substr(sp));

    if (word == "header") {
      auto v = ParseInt(rest);
      if (seenHeader) errors.Add(lineNo, "header given twice");
      else if (!v || (*v != 0 && *v != 1)) errors.Add(lineNo, "header must be 0 or 1, not '" + rest + "'");
      else t.header = static_cast<int>(*v);
      seenHeader = true;
    } else if (word == "kind") {
      auto v = ParseInt(rest);
      if (seenKind) errors.Add(lineNo, "kind given twice");
      else if (!t.rows.empty()) errors.Add(lineNo, "kind must come before the first row");
      else if (!v || (*v != 0 && *v != 1 && *v != 3 && *v != 5))
        errors.Add(lineNo, "bad kind '" + rest + "': must be 0, 1, 3 or 5");
      else if (*v == 3 && (seenText1 || seenText2))
        errors.Add(lineNo, "kind 3 tables hold no texts; a text was given above");  // else it would be lost
      else t.kind = static_cast<int>(*v);
      seenKind = true;
    } else if (word == "columns") {
      auto v = ParseInt(rest);
      if (seenColumns) errors.Add(lineNo, "columns given twice");
      else if (!t.rows.empty()) errors.Add(lineNo, "columns must come before the first row");
      else if (!v || *v < 0 || *v > kMaxCount)
        errors.Add(lineNo, "bad columns '" + rest + "': must be 0 to 32767");
      else t.columns = *v;
      seenColumns = true;
    } else if (word == "text1" || word == "text2") {
      bool& seen = word == "text1" ? seenText1 : seenText2;
      std::string& target = word == "text1" ? t.text1 : t.text2;
      auto cp = Utf8ToCp949(rest);
      if (seen) errors.Add(lineNo, word + " given twice");
      else if (t.kind == 3) errors.Add(lineNo, "kind 3 tables hold no texts");
      else if (!cp) errors.Add(lineNo, word + " is not UTF-8 text that code page 949 can hold");
      else if (cp->size() > kMaxTextBytes)
        errors.Add(lineNo, word + " is " + std::to_string(cp->size()) + " bytes in code page 949; at most 59 allowed");
      else target = *cp;
      seen = true;
    } else {
      // A row.
      if (t.kind == -1 || t.columns == -1) {
        // After a refused kind or columns line the rows cannot be checked;
        // that line's error says enough.
        if (!seenKind || !seenColumns)
          errors.Add(lineNo, "row before kind and columns (or unknown keyword '" + word + "')");
        continue;
      }
      std::vector<std::string> fields = SplitFields(line);
      Row row;
      size_t first = 0;
      size_t width = LabelWidth(t.kind);
      if (width != 0) {
        auto cp = Utf8ToCp949(fields[0]);
        if (!cp) {
          errors.Add(lineNo, "label '" + fields[0] + "' is not UTF-8 text that code page 949 can hold");
          continue;
        }
        if (cp->size() > width) {
          errors.Add(lineNo, "label '" + fields[0] + "' is " + std::to_string(cp->size()) +
                                 " bytes; kind " + std::to_string(t.kind) + " labels hold at most " +
                                 std::to_string(width));
          continue;
        }
        row.label = *cp;
        first = 1;
      }
      size_t count = fields.size() - first;
      if (count != static_cast<size_t>(t.columns)) {
        errors.Add(lineNo, "row has " + std::to_string(count) + " numbers; columns is " +
                               std::to_string(t.columns));
        continue;
      }
      bool ok = true;
      for (size_t i = first; i < fields.size(); ++i) {
        auto v = ParseValue(fields[i]);
        if (!v) {
          errors.Add(lineNo, "'" + fields[i] + "' is not a number a single-precision value can hold");
          ok = false;
          break;
        }
        row.values.push_back(*v);
      }
      if (!ok) continue;
      if (static_cast<long>(t.rows.size()) >= kMaxCount) {
        errors.Add(lineNo, "more than 32767 rows");
        continue;
      }
      t.rows.push_back(std::move(row));
    }
  }
  if (!seenKind) errors.Add(lineNo, "no kind given");
  if (!seenColumns) errors.Add(lineNo, "no columns given");
  return t;
}

void PutI16(std::string& out, long v) {
  auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
  out.push_back(static_cast<char>(u & 0xFF));
  out.push_back(static_cast<char>(u >> 8));
}

void PutF32(std::string& out, float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

std::string Layout(const Table& t) {
  std::string out = kHeaders[t.header];
  out.push_back('\x1A');
  out.push_back('\0');
  PutI16(out, t.kind);
  PutI16(out, static_cast<long>(t.rows.size()));
  PutI16(out, t.columns);
  if (t.kind != 3) {
    for (const std::string* text : {&t.text1, &t.text2}) {
      out.push_back(static_cast<char>(text->size()));
      out += *text;
    }
  }
  size_t width = LabelWidth(t.kind);
  for (const Row& r : t.rows) {
    if (width != 0) {
      std::string label = r.label;
      label.resize(width, '\0');
      out += label;
    }
    for (float v : r.values) PutF32(out, v);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: daxgen SOURCE OUT.DAX\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot open: " << std::strerror(errno) << '\n';
    return 1;
  }
  Errors errors(argv[1]);
  Table t = Parse(in, errors);
  if (!errors.Empty()) {
    for (const auto& e : errors.List()) std::cerr << e << '\n';
    return 1;
  }
  std::string error;
  if (!win::WriteFileWhole(argv[2], Layout(t), win::FileMode::Created(), &error)) {
    std::cerr << error << '\n';
    return 1;
  }
  return 0;
}
