// Symbol table searches, application registration, linetype files and the
// hatch patterns the host knows.
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "cad/acdb.h"
#include "cad/aced.h"
#include "cad/dbobjects.h"
#include "db_model.h"
#include "win/codepage.h"
#include "win/path.h"
#include "win/textcase.h"

namespace cad {


namespace {
// Set by SetLinetypeFile. While it is empty, LoadLinetypeFromFile has no file to read and fails.
std::wstring g_linetypeFile;

enum class Tbl { Layer, Ltype, Style, Appid, Block, Dimstyle, Bad };
// The table name is matched without regard to case. A null name is compared as empty and gives
// Bad.
Tbl TableOf(const ACHAR* name) {
  static constexpr std::pair<const wchar_t*, Tbl> kTables[] = {
      {L"LAYER", Tbl::Layer}, {L"LTYPE", Tbl::Ltype}, {L"STYLE", Tbl::Style},
      {L"APPID", Tbl::Appid}, {L"BLOCK", Tbl::Block}, {L"DIMSTYLE", Tbl::Dimstyle}};
  const std::wstring_view given = name ? name : L"";
  for (const auto& [table, t] : kTables)
    if (win::EqualNoCase(given, table)) return t;
  return Tbl::Bad;
}

// Counts every row, erased ones included; Listed decides which rows the walks return.
std::size_t TableSize(const DbImpl& db, Tbl t) {
  switch (t) {
    case Tbl::Layer: return db.layers.recs.size();
    case Tbl::Ltype: return db.ltypes.recs.size();
    case Tbl::Style: return db.styles.recs.size();
    case Tbl::Appid: return db.appids.recs.size();
    case Tbl::Block: return db.blocks.recs.size();
    case Tbl::Dimstyle: return db.dimstyles.recs.size();
    default: return 0;
  }
}

// Whether a record is listed (live; the layout blocks are not listed).
bool Listed(const DbImpl& db, Tbl t, std::size_t i) {
  switch (t) {
    case Tbl::Layer: return !db.layers.recs[i].erased;
    case Tbl::Ltype: return !db.ltypes.recs[i].erased && i > 1;  // ByBlock/ByLayer are not listed
    case Tbl::Style: return !db.styles.recs[i].erased;
    case Tbl::Appid: return !db.appids.recs[i].erased;
    case Tbl::Block:
      // The model and paper space blocks are never returned by a search or a walk.
      return !db.blocks.recs[i].erased && static_cast<int>(i) != db.modelBlock && static_cast<int>(i) != db.paperBlock;
    case Tbl::Dimstyle: return !db.dimstyles.recs[i].erased;
    default: return false;
  }
}

int FindIn(const DbImpl& db, Tbl t, const std::wstring& name) {
  switch (t) {
    case Tbl::Layer: return db.layers.Find(name);
    case Tbl::Ltype: return db.ltypes.Find(name);
    case Tbl::Style: return db.styles.Find(name);
    case Tbl::Appid: return db.appids.Find(name);
    case Tbl::Block: return db.blocks.Find(name);
    case Tbl::Dimstyle: return db.dimstyles.Find(name);
    default: return -1;
  }
}

// Builds the group list for one row. Each table writes its own fixed set of codes. A layer gives
// its linetype by name, found through its stored row index.
resbuf* RecordGroups(const DbImpl& db, Tbl t, std::size_t i) {
  GroupOut g;
  switch (t) {
    case Tbl::Layer: {
      const LayerRec& r = db.layers.recs[i];
      g.It(0, L"LAYER");
      g.It(2, r.name);
      g.Short(70, r.flags);
      g.Short(62, r.color);
      g.It(6, db.ltypes.recs[r.ltype].name);
      break;
    }
    case Tbl::Ltype: {
      const LtypeRec& r = db.ltypes.recs[i];
      double total = 0;
      // Group 40 is the sum of the absolute dash lengths; for example dashes 0.5 and -0.25 give
      // 0.75.
      for (double d : r.dashes) total += std::fabs(d);
      g.It(0, L"LTYPE");
      g.It(2, r.name);
      g.Short(70, 0);
      g.It(3, r.desc);
      g.Short(72, 65);
      g.Short(73, static_cast<int>(r.dashes.size()));
      g.Real(40, total);
      for (double d : r.dashes) g.Real(49, d);
      break;
    }
    case Tbl::Style: {
      const StyleRec& r = db.styles.recs[i];
      g.It(0, L"STYLE");
      g.It(2, r.name);
      g.Short(70, 0);
      g.Real(40, r.height);
      g.Real(41, r.width);
      g.Real(50, r.oblique);
      g.Short(71, 0);
      g.Real(42, r.lastHeight);
      g.It(3, r.font);
      g.It(4, r.bigfont);
      break;
    }
    case Tbl::Appid:
    case Tbl::Dimstyle:
      g.It(0, t == Tbl::Appid ? L"APPID" : L"DIMSTYLE");
      // Application ids and dimension styles share one shape: the type, the name and zero flags.
      g.It(2, (t == Tbl::Appid ? db.appids : db.dimstyles).recs[i].name);
      g.Short(70, 0);
      break;
    case Tbl::Block: {
      const BlockRec& r = db.blocks.recs[i];
      g.It(0, L"BLOCK");
      g.It(2, r.name);
      g.Short(70, r.flags);
      g.It(10, r.base);
      // The first entity of the definition that is not erased.
      if (const Handle first = db.NextLive(static_cast<int>(i), -1)) g.Name(-2, db, first);
      break;
    }
    default:
      break;
  }
  return g.Release();
}

// One cursor per table, shared by acdbTblSearch with setnext and by acdbTblNext. The map's
// operator[] creates it at 0 on first use.
std::map<Tbl, std::size_t>& Cursors() {
  static std::map<Tbl, std::size_t> c;
  return c;
}

// The largest linetype file read.
constexpr std::size_t kMaxLinetypeFileBytes = std::size_t{16} << 20;

// The read is limited to kMaxLinetypeFileBytes.
bool ReadText(const std::wstring& windowsPath, std::string& bytes) {
  return win::ReadFileBytes(windowsPath, bytes, kMaxLinetypeFileBytes);
}

// Strips spaces, tabs, CR and LF from both ends; an all-blank string gives an empty one.
std::wstring Trim(const std::wstring& s) {
  std::size_t a = s.find_first_not_of(L" \t\r\n");
  if (a == std::wstring::npos) return L"";
  std::size_t b = s.find_last_not_of(L" \t\r\n");
  return s.substr(a, b - a + 1);
}
}  // namespace

// Decodes the bytes from code page 949 and reads a "*NAME,description" header followed by an "A"
// line of dashes. Lines that are blank or start with ';' are skipped. Other lines between the
// header and its "A" line are passed over, and an "A" line uses up its header. With only empty or
// "*" every definition is kept; otherwise names are compared through UpperKey.
std::vector<LtypeRec> ParseLinetypes(const std::string& text, const std::wstring& only) {
  std::vector<LtypeRec> out;
  std::wstring wide = win::Cp949ToWide(text);
  std::wistringstream in(wide);
  std::wstring line;
  LtypeRec cur;
  bool haveHeader = false;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == L';') continue;
    if (line[0] == L'*') {
      std::size_t comma = line.find(L',');
      cur = LtypeRec();
      // The name is the text between '*' and the first comma, so "*DASHED,Dashed __" gives DASHED
      // with the description "Dashed __".
      cur.name = Trim(line.substr(1, comma == std::wstring::npos ? std::wstring::npos : comma - 1));
      if (comma != std::wstring::npos) cur.desc = Trim(line.substr(comma + 1));
      // A header with an invalid name leaves haveHeader false, so its "A" line is ignored.
      haveHeader = IsValidSymbolName(cur.name);
      continue;
    }
    if (!haveHeader || (line[0] != L'A' && line[0] != L'a')) continue;
    haveHeader = false;
    // "A," then the dash lengths; shape and text elements in brackets are
    // not drawn by this host and are left out.
    std::wstring body = line.substr(1);
    bool bad = false;
    int depth = 0;
    std::wstring token;
    std::vector<double> dashes;
    auto flush = [&] {
      std::wstring t = Trim(token);
      token.clear();
      if (t.empty()) return;
      wchar_t* endp = nullptr;
      double v = std::wcstod(t.c_str(), &endp);
      // A token must parse completely to a finite number; one bad token drops the whole
      // definition.
      if (!endp || *endp || !std::isfinite(v))
        bad = true;
      else
        dashes.push_back(v);
    };
    for (wchar_t c : body) {
      // Everything inside brackets is skipped, commas included. So ",.5,-.2,[T,STD],-.2" gives
      // 0.5, -0.2, -0.2, and the empty token after the bracket is ignored.
      if (c == L'[') {
        ++depth;
      } else if (c == L']') {
        --depth;
      } else if (depth > 0) {
        continue;
      } else if (c == L',') {
        flush();
      } else {
        token += c;
      }
    }
    flush();
    // A definition with a bad token or no dashes is dropped.
    if (bad || dashes.empty()) continue;
    cur.dashes = dashes;
    if (only.empty() || only == L"*" || UpperKey(only) == UpperKey(cur.name)) out.push_back(cur);
  }
  return out;
}

// Returns -1 when no file is set, the file can't be read, or the name is not in it. Otherwise it
// adds the first match and returns the result of AddLinetype.
int LoadLinetypeFromFile(DbImpl& db, const std::wstring& name) {
  if (g_linetypeFile.empty()) return -1;
  std::string bytes;
  if (!ReadText(g_linetypeFile, bytes)) return -1;
  auto found = ParseLinetypes(bytes, name);
  if (found.empty()) return -1;
  return db.AddLinetype(found.front());
}

void SetLinetypeFile(const std::wstring& windowsPath) { g_linetypeFile = windowsPath; }
std::wstring LinetypeFile() { return g_linetypeFile; }

namespace {
// One line family of a hatch pattern: angle (degrees), base point, offset
// and dashes.
struct PatternLineDef {
  // The angle is in degrees. The base point and offset are in the pattern's own units; the offset
  // runs along and across the family's line.
  double a, x, y, dx, dy;
  std::vector<double> dashes;
};
// The patterns the host knows, by name in capitals; SOLID fills and has no
// lines.
const std::vector<std::pair<std::wstring, std::vector<PatternLineDef>>>& Patterns() {
  // The patterns are stored at scale 1; HatchPatternLines multiplies every length by its scale.
  static const std::vector<std::pair<std::wstring, std::vector<PatternLineDef>>> patterns = {
      {L"ANSI31", {{45, 0, 0, 0, 3.175, {}}}},
      {L"ANSI37", {{45, 0, 0, 0, 3.175, {}}, {135, 0, 0, 0, 3.175, {}}}},
      {L"LINE", {{0, 0, 0, 0, 3.175, {}}}},
      {L"NET", {{0, 0, 0, 0, 3.175, {}}, {90, 0, 0, 0, 3.175, {}}}},
      {L"DASH", {{0, 0, 0, 3.175, 3.175, {3.175, -1.5875}}}},
  };
  return patterns;
}

// The line families of a pattern named in any case; null for SOLID and for
// a name the host does not know.
const std::vector<PatternLineDef>* FindPattern(std::wstring_view name) {
  for (const auto& [known, lines] : Patterns())
    if (win::EqualNoCase(name, known)) return &lines;
  return nullptr;
}
}  // namespace

// solid must point to writable storage; it is written on every call.
bool IsHatchPattern(std::wstring_view name, bool* solid) {
  *solid = win::EqualNoCase(name, L"SOLID");
  return *solid || FindPattern(name);
}

// angle is in radians and scale multiplies every length. SOLID succeeds with no lines, and an
// unknown name returns false with out left empty.
bool HatchPatternLines(const std::wstring& name, double scale, double angle, std::vector<PatLine>& out,
                       bool* solid) {
  out.clear();
  const bool isSolid = win::EqualNoCase(name, L"SOLID");
  if (solid) *solid = isSolid;
  if (isSolid) return true;
  const std::vector<PatternLineDef>* lines = FindPattern(name);
  if (!lines) return false;
  const double c = std::cos(angle), s = std::sin(angle);
  for (const PatternLineDef& d : *lines) {
    PatLine l;
    // a is the family angle plus the rotation, in radians. It turns the offset vector, while the
    // base point turns by the rotation alone.
    double a = d.a * M_PI / 180.0 + angle;
    // The stored angle is in degrees, kept in [0, 360): a family at 0 with a rotation of -pi/2
    // gives -90, which becomes 270.
    l.angle = std::fmod(d.a + angle * 180.0 / M_PI, 360.0);
    if (l.angle < 0) l.angle += 360.0;
    l.bx = (d.x * c - d.y * s) * scale;
    l.by = (d.x * s + d.y * c) * scale;
    // For example ANSI31 (45 degrees, offset 0, 3.175) with no rotation and scale 1 gives dx of
    // about -2.245 and dy of about 2.245.
    l.dx = (d.dx * std::cos(a) - d.dy * std::sin(a)) * scale;
    l.dy = (d.dx * std::sin(a) + d.dy * std::cos(a)) * scale;
    for (double v : d.dashes) l.dashes.push_back(v * scale);
    out.push_back(l);
  }
  return true;
}

}  // namespace cad

using namespace cad;

// An unknown table or a null symbol gives null, as does a row that is erased or never listed. With
// setnext the table's cursor is set just past the match, so the next acdbTblNext goes on from
// there.
resbuf* acdbTblSearch(const ACHAR* table, const ACHAR* sym, int setnext) {
  Tbl t = TableOf(table);
  if (t == Tbl::Bad || !sym) return nullptr;
  DbImpl& db = Db();
  int i = FindIn(db, t, sym);
  if (i < 0 || !Listed(db, t, static_cast<std::size_t>(i))) return nullptr;
  if (setnext) Cursors()[t] = static_cast<std::size_t>(i) + 1;
  return RecordGroups(db, t, static_cast<std::size_t>(i));
}

// The cursor persists between calls unless rewind is set. Unlisted rows are skipped, and each
// returned row moves the cursor one past it. At the end null is returned and the cursor stays at
// the row count.
resbuf* acdbTblNext(const ACHAR* table, int rewind) {
  Tbl t = TableOf(table);
  if (t == Tbl::Bad) return nullptr;
  DbImpl& db = Db();
  std::size_t& pos = Cursors()[t];
  if (rewind) pos = 0;
  std::size_t n = TableSize(db, t);
  while (pos < n && !Listed(db, t, pos)) ++pos;
  if (pos >= n) return nullptr;
  return RecordGroups(db, t, pos++);
}

// Fails on an invalid name or one the table already finds.
int acdbRegApp(const ACHAR* app) {
  if (!app || !IsValidSymbolName(app)) return RTERROR;
  DbImpl& db = Db();
  if (db.appids.Find(app) >= 0) return RTERROR;  // registered already
  UndoOp op(db);
  db.AddAppId(app);
  return RTNORM;
}

// A file name with no slash, backslash or colon is looked up with acedFindFile; any other name is
// used as given. ltName "*" loads every definition. Names already in the table are left alone, and
// the call still returns eOk.
Acad::ErrorStatus AcDbDatabase::loadLineTypeFile(const ACHAR* ltName, const ACHAR* fileName) {
  if (!ltName || !fileName) return Acad::eInvalidInput;
  std::wstring path = fileName;
  if (path.find_first_of(L"\\/:") == std::wstring::npos) {
    ACHAR found[MAX_PATH * 4];
    if (acedFindFile(fileName, found) != RTNORM) return Acad::eInvalidInput;
    path = found;
  }
  std::string bytes;
  if (!ReadText(path, bytes)) return Acad::eInvalidInput;
  auto found = ParseLinetypes(bytes, ltName);
  if (found.empty()) return Acad::eKeyNotFound;
  DbImpl& db = impl();
  UndoOp op(db);
  for (const LtypeRec& r : found)
    if (db.ltypes.Find(r.name) < 0) db.AddLinetype(r);
  return Acad::eOk;
}
