#include "engine/dax.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "cad/ads.h"
#include "settings/folders.h"
#include "win/codepage.h"
#include "win/little_endian.h"
#include "win/path.h"
#include "win/sinks.h"
#include "win/usertext.h"

const DaxHeaderEntry DaxHeaders[] = {
    {0, "PNV CYLINDER Data File V1.0 \x1A"},
    {1, "PARDOVANEDRAFTER Data File V1.0 \x1A"},
    {-1, nullptr},
};

void ThrowIndexError(std::ptrdiff_t index, std::size_t size) {
  throw DaxIndexError(win::WideToCp949(
      win::Text(win::UserText::kIndexOutsideArray, {std::to_wstring(index), std::to_wstring(size)})));
}

namespace {

constexpr std::size_t kPathChars = 260;  // path buffers, terminator included

int LabelWidth(int kind) { return kind == 0 ? 10 : kind == 5 ? 15 : 0; }
bool KnownKind(int kind) { return kind == 0 || kind == 1 || kind == 3 || kind == 5; }
bool HasTexts(int kind) { return kind == 0 || kind == 1 || kind == 5; }

// Text up to the first NUL of a fixed field, widened from code page 949.
std::wstring FieldText(const char* bytes, std::size_t size) {
  std::size_t n = 0;
  while (n < size && bytes[n] != '\0') ++n;
  return win::Cp949ToWide(std::string_view(bytes, n));
}

// An open table file: knows its size, so that no read is ever sized from a
// count that the file cannot hold, and closes itself on every path.
class DaxFile {
 public:
  explicit DaxFile(const std::wstring& path) : f_(_wfopen(path.c_str(), L"rb")) {
    if (!f_) return;
    if (std::fseek(f_, 0, SEEK_END) == 0) {
      long end = std::ftell(f_);
      if (end >= 0) size_ = end;
    }
    std::fseek(f_, 0, SEEK_SET);
  }
  ~DaxFile() {
    if (f_) std::fclose(f_);
  }
  DaxFile(const DaxFile&) = delete;
  DaxFile& operator=(const DaxFile&) = delete;

  bool IsOpen() const { return f_ != nullptr; }
  long Size() const { return size_; }
  long Position() const { return f_ ? std::ftell(f_) : 0; }
  long Remaining() const { return size_ - Position(); }
  void Rewind() { std::fseek(f_, 0, SEEK_SET); }
  bool Skip(long bytes) {
    if (bytes < 0 || bytes > Remaining()) return false;
    return std::fseek(f_, bytes, SEEK_CUR) == 0;
  }
  // Reads up to n bytes; answers how many were read.
  std::size_t Read(void* out, std::size_t n) { return std::fread(out, 1, n, f_); }
  bool ReadExact(void* out, std::size_t n) { return Read(out, n) == n; }
  bool ReadI16(int& v) {
    unsigned char b[2];
    if (!ReadExact(b, 2)) return false;
    v = win::LeI16(b);
    return true;
  }
  // A text field: an unsigned length byte and that many bytes. On failure
  // `need` is the file length the field needs.
  bool ReadText(std::string& out, long long& need) {
    unsigned char n = 0;
    need = Position() + 1LL;
    if (!ReadExact(&n, 1)) return false;
    need = Position() + static_cast<long long>(n);
    out.assign(n, '\0');
    return ReadExact(out.data(), n);
  }

  // Compares the header entry's text with the bytes at the current
  // position, read as the product does (text length plus one byte into a
  // zeroed buffer, compared as a C string); `read` gets what was read.
  bool MatchHeader(const char* text, std::wstring& read) {
    char buf[60] = {};
    std::size_t n = std::strlen(text) + 1;
    Read(buf, n);
    read = FieldText(buf, sizeof buf);
    return std::strcmp(buf, text) == 0;
  }

 private:
  std::FILE* f_ = nullptr;
  long size_ = 0;
};

// `count` little-endian singles from `p`, widened into `out` (emptied
// first) without zero-filling it on the way.
void WidenSingles(const unsigned char* p, int count, std::vector<double>& out) {
  out.clear();
  if constexpr (std::endian::native == std::endian::little) {
    float chunk[64];
    for (int done = 0; done < count;) {
      const int n = std::min(count - done, 64);
      std::memcpy(chunk, p + 4L * done, 4 * static_cast<std::size_t>(n));
      out.insert(out.end(), chunk, chunk + n);
      done += n;
    }
  } else {
    out.reserve(static_cast<std::size_t>(count));
    for (int c = 0; c < count; ++c, p += 4) out.push_back(win::LeF32(p));
  }
}

void ShowMessage(const std::wstring& text) { MessageBoxW(nullptr, text.c_str(), L"", MB_OK); }

// A table shorter than its counts say: its path, its length and the length
// it needs (at least) to hold what its counts announce.
std::wstring DamagedText(const std::wstring& path, long length, long long need) {
  return win::Text(win::UserText::kDaxDamaged, {path, std::to_wstring(length), std::to_wstring(need)});
}

}  // namespace

void CPdvDax::_DAX_FILE::Reset() {
  header.clear();
  text1.clear();
  text2.clear();
  rows = 0;
  cols = 0;
  type = -1;
  rowData.clear();
}

CPdvDax::CPdvDax() = default;
CPdvDax::~CPdvDax() = default;

int CPdvDax::Load(const char* name) {
  file.Reset();
  const std::string named = ProductFilePathA(name ? name : "");
  if (named.empty()) return 0;  // said where it was refused
  std::wstring path = win::Cp949ToWide(named);
  const std::wstring openFailed = L"파일을 열기에 실패했습니다.\n" + path;
  if (path.size() >= kPathChars) {  // would not fit the path buffer
    ShowMessage(openFailed);
    return 0;
  }
  DaxFile f(path);
  if (!f.IsOpen()) {
    ShowMessage(openFailed);
    return 0;
  }

  bool found = false;
  for (const DaxHeaderEntry* e = DaxHeaders; e->id != -1; ++e) {
    if (f.MatchHeader(e->text, file.header)) {
      found = true;
      break;
    }
    f.Rewind();
  }
  if (!found) {
    ShowMessage(L"정의되지 않은 헤더 입니다.");
    return 0;
  }

  int kind = 0, rows = 0, cols = 0;
  const long long countsEnd = f.Position() + 6LL;
  if (!f.ReadI16(kind) || !f.ReadI16(rows) || !f.ReadI16(cols)) {
    ShowMessage(DamagedText(path, f.Size(), countsEnd));
    return 0;
  }
  if (!KnownKind(kind)) {
    ShowMessage(L"정의되지 않은 파일 타입입니다. [" + std::to_wstring(kind) + L"]");
    return 0;
  }
  file.type = kind;
  file.rows = rows < 0 ? 0 : rows;
  file.cols = cols < 0 ? 0 : cols;

  if (HasTexts(kind)) {
    std::string t1, t2;
    long long need = 0;
    if (!f.ReadText(t1, need) || !f.ReadText(t2, need)) {
      ShowMessage(DamagedText(path, f.Size(), need));
      return 0;
    }
    file.text1 = FieldText(t1.data(), t1.size());
    file.text2 = FieldText(t2.data(), t2.size());
  }

  // Refuse a file that cannot hold the rows its counts announce before
  // anything is sized from those counts.
  const long labelWidth = LabelWidth(kind);
  const long record = labelWidth + 4L * file.cols;
  const long long need = static_cast<long long>(record) * file.rows;
  if (need > f.Remaining()) {
    ShowMessage(DamagedText(path, f.Size(), f.Position() + need));
    return 0;
  }
  // Read into storage that is not zero-filled first: every byte is read.
  const auto body = std::make_unique_for_overwrite<unsigned char[]>(static_cast<std::size_t>(need) + 1);
  if (!f.ReadExact(body.get(), static_cast<std::size_t>(need))) {
    ShowMessage(DamagedText(path, f.Size(), f.Position() + need));
    return 0;
  }

  file.rowData.reserve(static_cast<std::size_t>(file.rows));
  const unsigned char* p = body.get();
  for (int r = 0; r < file.rows; ++r) {
    _DAX_FILE::_dax_row row;
    if (labelWidth > 0) {
      row.label = FieldText(reinterpret_cast<const char*>(p), static_cast<std::size_t>(labelWidth));
      p += labelWidth;
    }
    row.values.reserve(static_cast<std::size_t>(file.cols));
    WidenSingles(p, file.cols, row.values);
    p += 4L * file.cols;
    file.rowData.push_back(std::move(row));
  }
  return 1;
}

int CPdvDax::ReadRow(const wchar_t* name, int row, std::vector<double>& values) {
  const std::wstring tableName = name ? name : L"";
  const std::wstring path = std::wstring(DataFolder) + tableName + L".DAX";
  DaxFile f(path.size() < kPathChars ? path : std::wstring());
  if (path.size() >= kPathChars || !f.IsOpen()) {
    acutPrintf(L"%s Not Found!!\n", path.c_str());
    return 0;
  }
  values.clear();

  const DaxHeaderEntry& expected = DaxHeaders[headerIndex == 1 ? 1 : 0];
  std::wstring readHeader;
  auto foreign = [&] {
    acutPrintf(L"[%s] is Not Pardovane Draw System Data file!!\n", tableName.c_str());
    return 0;
  };
  if (!f.MatchHeader(expected.text, readHeader)) return foreign();

  auto damaged = [&](long long need) {
    acutPrintf(L"%s\n", DamagedText(path, f.Size(), need).c_str());
    return 0;
  };
  int kind = 0, rows = 0, cols = 0;
  const long long countsEnd = f.Position() + 6LL;
  if (!f.ReadI16(kind) || !f.ReadI16(rows) || !f.ReadI16(cols)) return damaged(countsEnd);
  if (!KnownKind(kind)) {
    ShowMessage(L"정의되지 않은 파일 타입입니다. [" + tableName + L" - " + std::to_wstring(kind) +
                L"]");
    return 0;
  }
  if (rows < 0) rows = 0;
  if (cols < 0) cols = 0;
  if (HasTexts(kind)) {
    std::string skipped;
    long long need = 0;
    if (!f.ReadText(skipped, need) || !f.ReadText(skipped, need)) return damaged(need);
  }
  if (static_cast<unsigned>(row) >= static_cast<unsigned>(rows)) return 0;

  const long labelWidth = LabelWidth(kind);
  const long long record = 4LL * cols + labelWidth;
  const long long offset = record * row + labelWidth;
  const long long tableEnd = f.Position() + record * rows;
  if (offset + 4LL * cols > f.Remaining() || !f.Skip(static_cast<long>(offset))) return damaged(tableEnd);
  std::string bytes(4 * static_cast<std::size_t>(cols), '\0');
  if (!f.ReadExact(bytes.data(), bytes.size())) return damaged(tableEnd);
  values.reserve(static_cast<std::size_t>(cols));
  for (int c = 0; c < cols; ++c)
    values.push_back(win::LeF32(bytes.data() + 4 * c));
  return 1;
}

int CPdvDax::ReadRowA(const char* name, int row, std::vector<double>& values) {
  const std::wstring wide = win::Cp949ToWide(name ? name : "");
  return ReadRow(wide.c_str(), row, values);
}

bool DaxReadRowValues(const std::string& nameCp949, int row, std::vector<double>& out) {
  CPdvDax reader;
  std::vector<double> values;
  int rc = reader.ReadRowA(nameCp949.c_str(), row, values);
  out = values;
  return rc == 1;
}
