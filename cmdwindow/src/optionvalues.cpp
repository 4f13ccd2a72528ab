/*
 * Converts option records between their stored form and what the dialogs show, builds the lists
 * the dialogs offer, and carries layer settings into the drawing. Angles are radians in
 * OptionRecord and degrees in DrawOptionValues, and kOptionFields drives the conversion in both
 * directions. Colour entry vectors end with kOtherColour, and FindColourEntry and TakeDialogColour
 * depend on that last place. ACAD.LIN is found through the host and parsed into name and
 * description pairs for the dialogs. ApplyLayerSettings loads from the same file when a linetype
 * is missing from the drawing.
 */
#include "cmdwindow/optionvalues.h"

#include <cmath>
#include <cstdio>
#include <cwchar>

#include "cad/aced.h"
#include "cad/database.h"
#include "cad/symtables.h"
#include "win/codepage.h"
#include "win/path.h"

// Each field names either a flag, copied as it is, or an angle, converted from radians to degrees.
DrawOptionValues ShownValues(const OptionRecord& r) {
  DrawOptionValues v;
  for (const OptionField& f : kOptionFields) {
    if (f.flag)
      v.*f.flag = r.*f.flag;
    else
      v.*f.angle = RadiansToDegrees(r.*f.angle);
  }
  return v;
}

// Every angle is checked before any is written, so a false return leaves r as it was.
bool StoreShownValues(const DrawOptionValues& v, OptionRecord& r) {
  for (const OptionField& f : kOptionFields)
    if (f.angle && !IsStorableDegrees(v.*f.angle)) return false;
  for (const OptionField& f : kOptionFields) {
    if (f.flag)
      r.*f.flag = v.*f.flag;
    else
      r.*f.angle = DegreesToRadians(v.*f.angle);
  }
  return true;
}

std::wstring FormatNumber(double value) {
  wchar_t text[64];
  // %.15g keeps up to 15 significant digits: 22.5 gives "22.5", and 1.0/3 gives
  // "0.333333333333333".
  std::swprintf(text, 64, L"%.15g", value);
  return text;
}

namespace {
std::wstring FormatG(double value) {
  wchar_t text[64];
  // %g keeps six significant digits, which is enough for the presets.
  std::swprintf(text, 64, L"%g", value);
  return text;
}
}  // namespace

std::vector<std::wstring> IncrementEntries(double incrementDegrees, int* selected) {
  static const double kPresets[] = {90, 45, 30, 22.5, 18, 15, 10, 5};
  std::vector<std::wstring> entries;
  *selected = -1;
  for (double p : kPresets) {
    // Matches within 0.1 degree: an increment of 22.45 selects "22.5" at index 3, while 12 matches
    // nothing and is appended as index 8.
    if (*selected < 0 && std::fabs(p - incrementDegrees) <= 0.1) *selected = static_cast<int>(entries.size());
    entries.push_back(FormatG(p));
  }
  if (*selected < 0) {
    *selected = static_cast<int>(entries.size());
    entries.push_back(FormatG(incrementDegrees));
  }
  return entries;
}

bool ValidateLayerName(std::wstring& name) {
  // Unusable means empty, only spaces, or holding a listed character. "  CEN  " becomes "CEN" and
  // passes.
  if (name.empty()) return true;
  std::size_t first = name.find_first_not_of(L' ');
  if (first == std::wstring::npos) return true;
  std::size_t last = name.find_last_not_of(L' ');
  name = name.substr(first, last - first + 1);
  return name.find_first_of(L"\"`*,/:;<=>?\\|") != std::wstring::npos;
}

std::vector<int> ColourEntries(int rowColour) {
  // The eight standard colours come first, then the row's own colour when it lies in 8..255, then
  // kOtherColour as the last entry.
  std::vector<int> entries = {1, 2, 3, 4, 5, 6, 7, 8};
  if (rowColour >= 8 && rowColour <= 255) entries.push_back(rowColour);
  entries.push_back(kOtherColour);
  return entries;
}

int FindColourEntry(const std::vector<int>& entries, int value) {
  // The last entry is never compared, so a colour present only as Other gives -1.
  for (std::size_t i = 0; i + 1 < entries.size(); ++i)
    if (entries[i] == value) return static_cast<int>(i);
  return -1;
}

std::wstring ColourName(int value, bool lastEntry, int english) {
  if (lastEntry) return english ? L"Other..." : L"기타...";
  static const wchar_t* const kNames[8][2] = {
      {L"ByBlock", L"ByBlock"}, {L"빨간색", L"Red"},   {L"노란색", L"Yellow"}, {L"초록색", L"Green"},
      {L"하늘색", L"Cyan"},     {L"파란색", L"Blue"},  {L"선홍색", L"Magenta"}, {L"흰색", L"White"}};
  if (value >= 0 && value <= 7) return kNames[value][english ? 1 : 0];
  if (value == 256) return L"ByLayer";
  return std::wstring(english ? L"Color" : L"색상") + L" " + std::to_wstring(value);
}

int TakeDialogColour(std::vector<int>& entries, int chosen) {
  int at = FindColourEntry(entries, chosen);
  if (at >= 0) return at;
  // Inserted just before the last entry: with entries 1..8 and Other, choosing 30 returns index 8.
  entries.insert(entries.end() - 1, chosen);
  return static_cast<int>(entries.size()) - 2;
}

std::vector<LinetypeLine> ParseLinetypeLines(const std::string& bytes) {
  std::vector<LinetypeLine> out;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t nl = bytes.find('\n', start);
    std::string line = bytes.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    start = nl == std::string::npos ? bytes.size() : nl + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    // Only lines that start with '*' and hold a comma are kept. "*DASHED,Dashed __" gives the name
    // DASHED and the description "Dashed __"; pattern lines are skipped.
    if (line.empty() || line[0] != '*') continue;
    std::size_t comma = line.find(',');
    if (comma == std::string::npos) continue;
    LinetypeLine l;
    // The bytes are converted as code page 949.
    l.name = win::Cp949ToWide(line.substr(1, comma - 1));
    l.description = win::Cp949ToWide(line.substr(comma + 1));
    out.push_back(std::move(l));
  }
  return out;
}

bool ReadLinetypeFile(std::vector<LinetypeLine>& lines) {
  lines.clear();
  wchar_t path[MAX_PATH * 4];
  if (acedFindFile(L"ACAD.LIN", path) != RTNORM) return false;
  std::string bytes;
  // Files larger than 16 MiB (16 << 20 bytes) are refused, and lines stays empty.
  if (!win::ReadFileBytes(path, bytes, std::size_t{16} << 20)) return false;
  lines = ParseLinetypeLines(bytes);
  return true;
}

bool ApplyLayerSettings(const std::wstring& layer, int colour, const std::wstring* linetype) {
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  AcDbLayerTable* layers = nullptr;
  // The table is opened for writing, and it is closed on every return path.
  if (!db || db->getLayerTable(layers, AcDb::kForWrite) != Acad::eOk) return false;
  if (!layers->has(layer.c_str())) {
    layers->close();
    return false;
  }
  AcDbLayerTableRecord* record = nullptr;
  if (layers->getAt(layer.c_str(), record, AcDb::kForWrite) != Acad::eOk) {
    layers->close();
    return false;
  }
  AcCmColor c;
  // Values outside 0..256 become 7.
  if (c.setColorIndex(static_cast<std::uint16_t>(colour >= 0 && colour <= 256 ? colour : 7)) == Acad::eOk)
    record->setColor(c);
  if (linetype) {
    AcDbObjectId id;
    AcDbLinetypeTable* types = nullptr;
    bool found = false;
    if (db->getLinetypeTable(types, AcDb::kForRead) == Acad::eOk) {
      found = types->getAt(linetype->c_str(), id) == Acad::eOk;
      types->close();
    }
    // A linetype not yet in the drawing is loaded from ACAD.LIN and looked up again; if it is
    // still absent, the layer keeps its linetype.
    if (!found && db->loadLineTypeFile(linetype->c_str(), L"ACAD.LIN") == Acad::eOk &&
        db->getLinetypeTable(types, AcDb::kForRead) == Acad::eOk) {
      found = types->getAt(linetype->c_str(), id) == Acad::eOk;
      types->close();
    }
    if (found) record->setLinetypeObjectId(id);
  }
  record->close();
  layers->close();
  // True once the layer exists, whether or not the linetype was set.
  return true;
}
