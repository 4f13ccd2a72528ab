#include "settings/options.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <initializer_list>
#include <utility>
#include <vector>

#include "cad/ads.h"
#include "settings/angles.h"
#include "settings/folders.h"
#include "win/codepage.h"
#include "win/little_endian.h"
#include "win/path.h"
#include "win/session_notes.h"
#include "win/usertext.h"

namespace {

constexpr char kOptionHeader[33] = "PDV DRAW Option Data File V1.0 \x1A";
constexpr char kLayerHeader[32] = "PDV Draw Layer Data File V1.0 \x1A";
// The header, then each field as four (flag) or eight (angle) bytes: 93.
constexpr std::size_t OptionFileSize() {
  std::size_t size = sizeof kOptionHeader;
  for (const OptionField& f : kOptionFields) size += f.flag ? 4 : 8;
  return size;
}
constexpr std::size_t kOptionFileSize = OptionFileSize();
// The largest well-formed layer file: header and three rows of maximal texts.
constexpr std::size_t kMaxLayerFileSize = sizeof kLayerHeader + 3 * (12 + 2 * kMaxLayerTextBytes);

void PutInt(std::string& out, std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

void PutDouble(std::string& out, double v) {
  std::uint64_t u;
  std::memcpy(&u, &v, sizeof u);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

using win::ByteReader;

void SetText(wchar_t* field, std::size_t count, const wchar_t* text) {
  std::wmemset(field, L'\0', count);
  std::wcsncpy(field, text, count - 1);
}

// One stored text: a length of at most 255 bytes and code page 949 bytes
// whose wide form fits `count` characters with its terminator. The text ends
// at its first zero byte, as a terminated buffer would.
bool ReadText(ByteReader& r, wchar_t* field, std::size_t count) {
  std::int32_t n;
  std::string_view raw;
  if (!r.Int(n) || n < 0 || static_cast<std::size_t>(n) > kMaxLayerTextBytes ||
      !r.Bytes(static_cast<std::size_t>(n), raw)) {
    return false;
  }
  raw = raw.substr(0, raw.find('\0'));
  bool ok = false;
  std::wstring text = win::Cp949ToWide(raw, &ok);
  if (!ok || text.size() + 1 > count) return false;
  std::wmemset(field, L'\0', count);
  std::wmemcpy(field, text.data(), text.size());
  return true;
}

// The code page 949 form of a layer text; false when it cannot be stored.
bool LayerTextBytes(std::wstring_view text, std::string& bytes, LayerTextFit* fit = nullptr) {
  bool ok = false;
  bytes = win::WideToCp949(text, &ok);
  const LayerTextFit f = !ok ? LayerTextFit::kNotCodePage949
                             : bytes.size() > kMaxLayerTextBytes ? LayerTextFit::kTooLong : LayerTextFit::kFits;
  if (fit) *fit = f;
  return f == LayerTextFit::kFits;
}

bool WriteText(std::string& out, const wchar_t* field, std::size_t count) {
  std::size_t len = wcsnlen(field, count);
  if (len == count) return false;  // no terminator: not a text
  std::string bytes;
  if (!LayerTextBytes(std::wstring_view(field, len), bytes)) return false;
  PutInt(out, static_cast<std::int32_t>(bytes.size()));
  out += bytes;
  return true;
}

// What a settings file's path holds: nothing a write would replace (no
// file, or no regular file: a folder, say), a file `parse` takes, or a
// damaged one: a regular file it refuses or that cannot be read. A reader
// says a damaged file once; a writer sets it aside.
enum class StoredFile { kNone, kRead, kDamaged };

template <class Parse>
StoredFile ReadStoredFile(const std::wstring& path, std::size_t maxBytes, Parse parse) {
  std::string bytes;
  if (win::ReadFileHead(path, bytes, maxBytes))
    return parse(std::string_view(bytes)) ? StoredFile::kRead : StoredFile::kDamaged;
  return win::IsRegularFile(path) ? StoredFile::kDamaged : StoredFile::kNone;
}

// A note about a settings file, said on the command line once a session
// (for both plug-ins together) until the file is written anew.
void SayOnce(const std::wstring& path, std::string_view note, win::UserText id,
             std::initializer_list<std::wstring_view> args) {
  if (win::FirstTimeForNote(win::MapPath(path), note)) win::SayNote(id, args);
}

// Before a settings file is replaced: a damaged file there is renamed aside
// and said on the command line, so the user's file is never lost under the
// new one. False, with a message, when it cannot be set aside: it must not
// be written over then.
bool KeepDamagedFile(const std::wstring& path, std::size_t maxBytes, bool (*readable)(std::string_view)) {
  if (ReadStoredFile(path, maxBytes, readable) != StoredFile::kDamaged) return true;
  std::wstring aside;
  if (!win::SetFileAside(path, &aside)) {
    acutPrintf(L"\n%s\n", win::Text(win::UserText::kFileNotSetAside, {path}).c_str());
    return false;
  }
  if (!aside.empty()) acutPrintf(L"\n%s\n", win::Text(win::UserText::kFileSetAside, {path, aside}).c_str());
  return true;
}

// A settings file written anew: what was said about the file before no
// longer holds.
bool Written(const std::wstring& path, bool written) {
  if (written) win::ForgetNotes(win::MapPath(path));
  return written;
}

std::wstring InInstallFolder(const wchar_t* name) {
  std::wstring path = InstallFolder;
  if (!path.empty() && path.back() != L'\\') path += L'\\';
  return path + name;
}

bool ReadableOptionFile(std::string_view bytes) {
  OptionRecord o;
  return ParseOptionFile(bytes, o);
}

bool ReadableLayerFile(std::string_view bytes) {
  OptionSet set;
  return ParseLayerFile(bytes, set.layers);
}

}  // namespace

OptionRecord::OptionRecord() { SetDefaults(); }

void OptionRecord::SetDefaults() {
  centerLine = 1;
  multDraw = 0;
  nextState = 1;
  modelDisp = 1;
  polylineDraw = 1;
  mirror = 0;
  drawAngleOn = 0;
  drawAngle = 0.0;
  group = 1;
  english = 0;
  coordinates = 0;
  specification = 0;
  incrementOn = 0;
  increment = 0.2617993877991494;  // 15 degrees
}

OptionSet::OptionSet() { InitLayerTable(layers); }

std::wstring OptionFilePath() { return InInstallFolder(L"PDVOPTION.DAT"); }
std::wstring LayerFilePath() { return InInstallFolder(L"PDVLAYER.DAT"); }

LayerTextFit CheckLayerText(std::wstring_view text) {
  std::string bytes;
  LayerTextFit fit;
  LayerTextBytes(text, bytes, &fit);
  return fit;
}

std::wstring WriteFailedMessage(const std::wstring& path, int english) {
  return win::TextIn(english != 0, win::UserText::kFileWriteFailed, {path});
}

std::string OptionFileBytes(const OptionRecord& o) {
  std::string out(kOptionHeader, sizeof kOptionHeader);
  for (const OptionField& f : kOptionFields) {
    if (f.flag)
      PutInt(out, o.*f.flag);
    else
      PutDouble(out, o.*f.angle);
  }
  return out;
}

bool ParseOptionFile(std::string_view bytes, OptionRecord& options, std::vector<const OptionField*>* defaulted) {
  // Bytes after the last field are no part of the record and are ignored.
  if (bytes.size() < kOptionFileSize ||
      std::memcmp(bytes.data(), kOptionHeader, sizeof kOptionHeader) != 0) {
    return false;
  }
  ByteReader r(bytes.substr(sizeof kOptionHeader, kOptionFileSize - sizeof kOptionHeader));
  OptionRecord o = options;
  const OptionRecord defaults;
  std::vector<const OptionField*> angles;
  for (const OptionField& f : kOptionFields) {
    if (f.flag) {
      if (!r.Int(o.*f.flag)) return false;
      continue;
    }
    if (!r.Double(o.*f.angle)) return false;
    // An angle that is no number would spread into every placed entity, and
    // one too large to show in degrees could not be shown or typed again:
    // the field takes its default, the others stand.
    if (!IsShowableRadians(o.*f.angle)) {
      o.*f.angle = defaults.*f.angle;
      angles.push_back(&f);
    }
  }
  // `english` indexes two-element pairs: any non-zero value means English.
  o.english = o.english != 0 ? 1 : 0;
  options = o;
  if (defaulted) *defaulted = std::move(angles);
  return true;
}

int ReadOptions(OptionRecord& options) {
  const std::wstring path = OptionFilePath();
  std::vector<const OptionField*> defaulted;
  const StoredFile stored = ReadStoredFile(
      path, kOptionFileSize, [&](std::string_view bytes) { return ParseOptionFile(bytes, options, &defaulted); });
  // The system's own messages follow the option from here on (the record's
  // defaults, when the file gave nothing).
  win::SetUserTextEnglish(options.english != 0);
  if (stored == StoredFile::kDamaged) SayOnce(path, "unreadable", win::UserText::kSettingsFileUnreadable, {path});
  for (const OptionField* f : defaulted)
    SayOnce(path, f->name, win::UserText::kOptionAngleDefaulted, {path, win::Cp949ToWide(f->name)});
  return stored == StoredFile::kRead ? 1 : 0;
}

int WriteOptions(const OptionRecord& options) {
  if (!IsShowableRadians(options.drawAngle) || !IsShowableRadians(options.increment)) return 0;
  const std::wstring path = OptionFilePath();
  if (!KeepDamagedFile(path, kOptionFileSize, ReadableOptionFile)) return 0;
  if (!Written(path, win::WriteFileAtomic(path, OptionFileBytes(options)))) return 0;
  win::SetUserTextEnglish(options.english != 0);  // what the file says from now on
  return 1;
}

void SetDefaultLayers(LayerTable& table) {
  struct Row {
    const wchar_t* name;
    int colour;
    const wchar_t* linetype;
  };
  static const Row kDefaults[4] = {
      {L"CENTER", 1, L"CENTER"},
      {L"THIN", 3, L"Continuous"},
      {L"HIDDEN", 2, L"HIDDEN"},
      {L"BOM", 6, L"Continuous"},
  };
  for (int i = 0; i < 4; ++i) {
    SetText(table[i].name, 256, kDefaults[i].name);
    table[i].colour = kDefaults[i].colour;
    SetText(table[i].linetype, 120, kDefaults[i].linetype);
  }
}

void InitLayerTable(LayerTable& table) {
  for (auto& row : table) {
    std::wmemset(row.name, L'\0', 256);
    std::wmemset(row.linetype, L'\0', 120);
  }
  SetDefaultLayers(table);
}

bool LayerFileBytes(const LayerTable& table, std::string& bytes) {
  std::string out(kLayerHeader, sizeof kLayerHeader);
  for (int i = 0; i < 3; ++i) {
    if (!WriteText(out, table[i].name, 256)) return false;
    PutInt(out, table[i].colour);
    if (!WriteText(out, table[i].linetype, 120)) return false;
  }
  bytes.swap(out);
  return true;
}

bool ParseLayerFile(std::string_view bytes, LayerTable& table) {
  if (bytes.size() < sizeof kLayerHeader ||
      std::memcmp(bytes.data(), kLayerHeader, sizeof kLayerHeader) != 0) {
    return false;
  }
  ByteReader r(bytes.substr(sizeof kLayerHeader));
  LayerEntry rows[3];
  std::memcpy(rows, table, sizeof rows);
  for (auto& row : rows) {
    std::int32_t colour;
    if (!ReadText(r, row.name, 256) || !r.Int(colour) || !ReadText(r, row.linetype, 120)) {
      return false;
    }
    row.colour = colour;
  }
  std::memcpy(table, rows, sizeof rows);
  return true;
}

int ReadLayers(LayerTable& table) {
  const std::wstring path = LayerFilePath();
  const StoredFile stored =
      ReadStoredFile(path, kMaxLayerFileSize, [&](std::string_view bytes) { return ParseLayerFile(bytes, table); });
  if (stored == StoredFile::kDamaged) SayOnce(path, "unreadable", win::UserText::kSettingsFileUnreadable, {path});
  return stored == StoredFile::kRead ? 1 : 0;
}

int WriteLayers(const LayerTable& table) {
  std::string bytes;
  if (!LayerFileBytes(table, bytes)) return 0;
  const std::wstring path = LayerFilePath();
  if (!KeepDamagedFile(path, kMaxLayerFileSize, ReadableLayerFile)) return 0;
  return Written(path, win::WriteFileAtomic(path, bytes)) ? 1 : 0;
}
