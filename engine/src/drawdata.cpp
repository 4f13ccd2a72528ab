// The draw-data interpreter: reads a figure's shapes from a JSON file in
// the install folder and draws each through one primitive of the script API.
#include "engine/drawdata.h"

#include <json/json.h>

#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <ctime>
#include <exception>
#include <map>
#include <string>
#include <string_view>

#include "cad/ads.h"
#include "engine/drawex.h"
#include "engine/luaarrays.h"
#include "settings/folders.h"
#include "settings/jsonread.h"
#include "win/codepage.h"
#include "win/path.h"
#include "win/sinks.h"
#include "win/usertext.h"

namespace drawdata {

namespace {

// A message of the table as the code page 949 text the figure readers keep.
std::string Said(win::UserText id, std::initializer_list<std::wstring_view> args = {}) {
  return win::WideToCp949(win::Text(id, args));
}

// Reads members of one object with their kinds checked; the first wrong
// kind is kept in `why` with where it was found.
class Reader {
 public:
  Reader(const Json::Value& object, std::string where, std::string& why)
      : object_(object), where_(std::move(where)), why_(why) {}

  // Integers, reals and booleans (true 1, false 0); missing or null: 0.
  bool Number(const char* key, double& out) {
    const Json::Value& v = JsonMember(object_, key);
    out = 0.0;
    if (v.isNull()) return true;
    if (v.isBool()) return out = v.asBool() ? 1.0 : 0.0, true;
    if (v.isNumeric()) return out = v.asDouble(), true;
    return Fail(key, win::UserText::kDrawDataValueNotNumber);
  }
  // A number cut toward zero to an int; one that does not fit is refused.
  bool Int(const char* key, int& out) {
    double v = 0.0;
    if (!Number(key, v)) return false;
    const double cut = std::trunc(v);
    if (!(cut >= INT_MIN && cut <= INT_MAX)) return Fail(key, win::UserText::kDrawDataValueNotInteger);
    out = static_cast<int>(cut);
    return true;
  }
  // A text; missing or null: empty.
  bool Text(const char* key, std::string& out) {
    const Json::Value& v = JsonMember(object_, key);
    out.clear();
    if (v.isNull()) return true;
    if (v.isString()) return out = v.asString(), true;
    return Fail(key, win::UserText::kDrawDataValueNotText);
  }
  // An object member (or null when missing); anything else is refused.
  bool Object(const char* key, const Json::Value*& out) {
    const Json::Value& v = JsonMember(object_, key);
    out = &v;
    if (v.isNull() || v.isObject()) return true;
    return Fail(key, win::UserText::kDrawDataValueNotObject);
  }
  bool Has(const char* key) const {
    const Json::Value& v = JsonMember(object_, key);
    return !v.isNull();
  }
  bool Fail(const char* key, win::UserText kind) {
    why_ = Said(kind, {win::Cp949ToWide(where_), win::Cp949ToWide(key)});
    return false;
  }

 private:
  const Json::Value& object_;
  std::string where_;
  std::string& why_;
};

bool ReadEntry(const Json::Value& v, const std::string& where, Entry& e, std::string& why) {
  if (!v.isObject()) {
    why = Said(win::UserText::kDrawDataNotObject, {win::Cp949ToWide(where)});
    return false;
  }
  Reader r(v, where, why);
  const Json::Value* pos = nullptr;
  const Json::Value* ratio = nullptr;
  if (!r.Text("type", e.role) || !r.Object("pos", pos) || !r.Object("ratio", ratio)) return false;
  Reader p(*pos, where + " \"pos\"", why);
  if (!p.Number("x", e.x) || !p.Number("y", e.y) || !p.Number("z", e.z)) return false;
  if (ratio->isObject()) {
    e.hasRatio = true;
    Reader q(*ratio, where + " \"ratio\"", why);
    if (!q.Number("r", e.ratioR) || !q.Number("flag", e.ratioFlag)) return false;
  }
  const char* role = e.role.c_str();
  e.hasValue = r.Has(role);
  if (!e.hasValue) return true;
  if (e.role == "layer") return r.Int(role, e.layer);
  if (e.role == "pattern") return r.Text(role, e.text);
  for (const char* n : {"radius", "s_ang", "e_ang", "knot", "degree"})
    if (e.role == n) return r.Number(role, e.number);
  return true;  // a member of a role that reads none
}

constexpr int kUnreadable = 0;

void ShowBox(const wchar_t* text) { MessageBoxW(nullptr, text, L"", MB_OK); }

ShapeType TypeOf(const std::string& t) {
  static const std::pair<const char*, ShapeType> kTypes[] = {
      {"hatch", ShapeType::Hatch}, {"circle", ShapeType::Circle}, {"ellipse", ShapeType::Ellipse},
      {"line", ShapeType::Line},   {"cenline", ShapeType::Cenline}, {"arc", ShapeType::Arc},
      {"polyline", ShapeType::Polyline}, {"spline", ShapeType::Spline}};
  for (const auto& [name, type] : kTypes)
    if (t == name) return type;
  return ShapeType::Unknown;
}

bool IsPointRole(ShapeType type, const std::string& role) {
  switch (type) {
    case ShapeType::Circle: return role == "center";
    case ShapeType::Ellipse: return role == "center" || role == "major";
    case ShapeType::Arc: return role == "start" || role == "end" || role == "center";
    case ShapeType::Line:
    case ShapeType::Cenline: return role == "start" || role == "end" || role == "point";
    default: return role == "point";  // hatch, polyline, spline
  }
}

Role RoleOf(ShapeType type, const std::string& role) {
  if (IsPointRole(type, role)) return Role::Point;
  static const std::pair<const char*, Role> kRoles[] = {
      {"layer", Role::Layer},       {"knot", Role::Knot},         {"radius", Role::Radius},
      {"s_ang", Role::StartAngle},  {"e_ang", Role::EndAngle},    {"degree", Role::Degree},
      {"pattern", Role::Pattern}};
  for (const auto& [name, r] : kRoles)
    if (role == name) return r;
  return Role::Other;
}

// What a shape must have: entries in "data" (a circle its centre and
// radius, an ellipse its two points and three values, an arc its three
// points and radius) and, among them, the points it is drawn through; its
// message when it has fewer of either.
struct Minimum {
  ShapeType type;
  std::size_t entries;
  int points;
  const wchar_t* message;
};
constexpr Minimum kMinimums[] = {
    {ShapeType::Circle, 2, 1, L"\ncircle dataError"}, {ShapeType::Ellipse, 5, 2, L"\nEllipse dataError"},
    {ShapeType::Line, 2, 2, L"\nline dataError"},     {ShapeType::Cenline, 2, 2, L"\ncenline dataError"},
    {ShapeType::Arc, 4, 3, L"\nArc dataError"},
};

LuaPoint Placed(const LuaPoint& base, const Entry& e) {
  LuaPoint p;
  p.rota(base, 0.0, e.x, e.y);
  p.r = 0.0;
  return p;
}

LuaPoint Raw(const Entry& e) { return LuaPoint(e.x, e.y, e.z, 0.0); }

// The arc of a "ratio" belongs to the segment that ends at this entry's
// point: it is stored on the point before it in the point list.
bool HasPrevious(const LuaPolyLine& points, const char* type) {
  if (points.Count() > 0) return true;
  acutPrintf(L"\nDrawData Error: %s",
             win::Text(win::UserText::kDrawDataRatioOnFirstPoint, {win::Cp949ToWide(type)}).c_str());
  return false;
}

// One shape; answers false when the walk must stop.
bool DrawShape(LuaDrawEx& d, const Shape& s, const LuaPoint& base, int& layer) {
  int points = 0;
  for (const Entry& e : s.data)
    if (e.kind == Role::Point) ++points;
  for (const Minimum& m : kMinimums) {
    if (s.kind == m.type && (s.data.size() < m.entries || points < m.points)) {
      acutPrintf(L"%s", m.message);
      return false;
    }
  }

  LuaPolyLine list;
  LuaValues knots;
  double radius = 0.0, start = 0.0, end = 0.0, degree = 0.0;
  std::string pattern;
  LuaPoint centre;
  const bool raw = s.kind == ShapeType::Ellipse || s.kind == ShapeType::Cenline;
  list.Reserve(points);
  for (const Entry& e : s.data) {
    if (e.kind == Role::Layer) {
      if (e.hasValue) layer = e.layer;
      continue;
    }
    if (e.kind == Role::Point) {
      LuaPoint p = raw ? Raw(e) : Placed(base, e);
      if (e.hasRatio && (s.kind == ShapeType::Hatch || s.kind == ShapeType::Polyline) &&
          HasPrevious(list, s.type.c_str())) {
        LuaPoint& prev = list.At(list.Count() - 1);
        if (s.kind == ShapeType::Hatch) {
          prev.r = e.ratioFlag * e.ratioR;
        } else {
          try {
            prev.r = p.ratio(e.ratioR, prev) * e.ratioFlag;
          } catch (const std::exception& x) {
            acutPrintf(L"\nDrawData Error: %s",
                       win::Text(win::UserText::kDrawDataPolylineArc, {win::Cp949ToWide(x.what())}).c_str());
            prev.r = 0.0;
          }
        }
      }
      if (s.kind == ShapeType::Circle) centre = p;
      list.Append(p);
      continue;
    }
    if (e.kind == Role::Knot && s.kind == ShapeType::Spline) {
      knots.add(e.hasValue ? e.number : 0.0);  // a knot without its value is 0
      continue;
    }
    if (!e.hasValue) continue;
    switch (e.kind) {
      case Role::Radius: radius = e.number; break;
      case Role::StartAngle: start = e.number; break;
      case Role::EndAngle: end = e.number; break;
      case Role::Degree: degree = e.number; break;
      case Role::Pattern: pattern = e.text; break;
      default: break;
    }
  }

  const LuaPoint zero;
  switch (s.kind) {
    case ShapeType::Hatch:
      d.put_hatch_layer(zero, list, s.scale, s.angle, pattern.c_str(), s.flag, layer);
      break;
    case ShapeType::Circle:
      d.put_circle(centre, radius);
      break;
    case ShapeType::Ellipse: {
      LuaPoint c = list.At(0);
      c.rota(base, 0.0, c.x, c.y);
      c.r = 0.0;
      d.put_ellipse_ang_layer(c, list.At(1), radius, start, end, layer);
      break;
    }
    case ShapeType::Line:
      d.put_line_layer(list.At(0), list.At(1), layer);
      break;
    case ShapeType::Cenline:
      if (s.flag == 0) {
        d.put_cenline(base, 0.0, 0, list.At(0).x, list.At(1).x);
      } else if (s.flag == 1) {
        d.put_cenline(base, 0.0, 1, list.At(0).y, list.At(1).y);
      } else {
        acutPrintf(L"\n_drawData Error cenline:nDrawFlag Error");
      }
      break;
    case ShapeType::Arc:
      d.put_arc_pt_layer(list.At(2), radius, list.At(0), list.At(1), layer);
      break;
    case ShapeType::Polyline:
      d.put_polyline_layer(zero, 0.0, list, 0, list.Count(), s.flag, layer);
      break;
    case ShapeType::Spline:
      d.put_spline(list, knots, degree, s.flag > 0, layer);
      break;
    case ShapeType::Unknown:
      break;
  }
  return true;
}

}  // namespace

bool ReadShapes(const Json::Value& list, std::vector<Shape>& shapes, std::string& why) {
  shapes.clear();
  if (list.isNull()) return true;
  if (!list.isArray()) {
    why = Said(win::UserText::kDrawDataFigureNotList);
    return false;
  }
  for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
    const Json::Value& v = list[i];
    const std::string where = Said(win::UserText::kDrawDataShape, {std::to_wstring(i + 1)});
    if (!v.isObject()) {
      why = Said(win::UserText::kDrawDataNotObject, {win::Cp949ToWide(where)});
      return false;
    }
    Shape s;
    Reader r(v, where, why);
    if (!r.Text("type", s.type) || !r.Int("flag", s.flag) || !r.Number("scale", s.scale) ||
        !r.Number("angle", s.angle))
      return false;
    s.kind = TypeOf(s.type);
    const Json::Value& data = JsonMember(v, "data");
    if (!data.isNull() && !data.isArray()) return r.Fail("data", win::UserText::kDrawDataValueNotList);
    if (data.isArray()) {
      for (Json::ArrayIndex j = 0; j < data.size(); ++j) {
        Entry e;
        if (!ReadEntry(data[j], Said(win::UserText::kDrawDataEntry, {win::Cp949ToWide(where), std::to_wstring(j + 1)}), e, why)) return false;
        e.kind = RoleOf(s.kind, e.role);
        s.data.push_back(std::move(e));
      }
    }
    shapes.push_back(std::move(s));
  }
  return true;
}

void DrawShapes(LuaDrawEx& draw, const std::vector<Shape>& shapes, LuaPoint base, int kind) {
  int layer = kind;
  for (const Shape& s : shapes) {
    if (s.kind == ShapeType::Unknown) {
      acutPrintf(L"\n Unknown Type");
      continue;
    }
    try {
      if (!DrawShape(draw, s, base, layer)) return;
    } catch (const std::exception& x) {
      // A primitive that refuses its values (an arc of no radius, say)
      // ends this shape only.
      acutPrintf(L"\nDrawData Error: %s",
                 win::Text(win::UserText::kDrawDataShapeFailed, {win::Cp949ToWide(s.type), win::Cp949ToWide(x.what())})
                     .c_str());
    }
  }
}

}  // namespace drawdata

namespace {

// A draw-data file as last parsed, and the shape lists read from it so far
// by key. A part draws on every redraw of its preview, many times a second:
// within one command a file is read and parsed once, and its shapes read
// once per key. A file the command finds modified in the last seconds (it
// may change again within the clock's granularity) is read on every draw
// instead. The next command looks at the file again
// (drawdata::CheckFilesAgain), and reads and parses it again only when its
// identity, size or modification time differ.
struct ParsedFile {
  struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    long long modified = 0;  // nanoseconds
    bool operator==(const Stamp&) const = default;
  };
  std::string text;
  Stamp stamp;          // the file as `text` was read; size -1: none taken
  bool checked = false;  // the stamp was compared with the file in this command
  Json::Value root;
  struct Figure {
    bool ok = false;
    std::string why;
    bool english = false;  // the language `why` is in
    std::vector<drawdata::Shape> shapes;
  };
  std::map<std::string, Figure> figures;
};

std::map<std::string, ParsedFile>& ParsedFiles() {
  static std::map<std::string, ParsedFile> parsed;
  return parsed;
}

// The file's stamp, or none when it is no regular file or was modified in
// the last seconds.
ParsedFile::Stamp StampOf(const std::wstring& path) {
  struct stat st;
  if (::stat(win::MapPath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      std::time(nullptr) - st.st_mtim.tv_sec <= 2)
    return {};
  return {st.st_dev, st.st_ino, st.st_size,
          static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

ParsedFile* CheckedRoot(ParsedFile& cached, const std::string& name);

// The root object of the file, parsed or taken from the cache; null after
// the file's message when it cannot be read or parsed, or is not in the
// product's folders, or its root is no object.
ParsedFile* ReadDrawDataFile(const char* file) {
  if (!NarrowFoldersReady()) return nullptr;  // said there
  // What a name the scripts pass means in the install folder, worked out
  // once per name and folder.
  struct Named {
    std::string folder;  // the install folder it was worked out for
    bool inside = false;
    std::string full;
    ParsedFile* parsed = nullptr;
  };
  static std::map<std::string, Named, std::less<>> names;
  const std::string_view given = file ? file : "";
  auto found = names.find(given);
  if (found == names.end()) {
    // A script that names file after file does not grow the caches
    // without end: past a few hundred names they start again.
    if (names.size() >= 256) {
      names.clear();
      ParsedFiles().clear();
    }
    found = names.emplace(std::string(given), Named{}).first;
  }
  const std::string& name = found->first;
  Named& named = found->second;
  if (!named.parsed || named.folder != InstallFolderA) {
    named.folder = InstallFolderA;
    bool converted = false;
    const std::wstring wide = win::Cp949ToWide(name, &converted);
    named.inside = converted && IsNameInProductFolders(wide);
    named.full = named.folder + name;
    named.parsed = &ParsedFiles()[named.full];
  }
  if (!named.inside) {
    acutPrintf(L"\nDrawData Error: %s", win::Text(win::UserText::kOutsideProductFolders, {win::Cp949ToWide(name)}).c_str());
    drawdata::ShowBox(L"draw-data spec file open filed!!");
    return nullptr;
  }
  ParsedFile& cached = *named.parsed;
  const bool have = !cached.root.isNull() && cached.stamp.size > 0;
  if (have && cached.checked) return CheckedRoot(cached, name);

  const std::wstring path = win::Cp949ToWide(named.full);
  const ParsedFile::Stamp now = StampOf(path);
  if (have && now == cached.stamp) {
    cached.checked = true;
    return CheckedRoot(cached, name);
  }
  const std::string text = ReadAll(path);
  if (text.empty()) {
    cached.stamp = {};
    drawdata::ShowBox(L"draw-data spec file open filed!!");
    return nullptr;
  }
  if (cached.text != text || cached.root.isNull()) {
    cached.root = Json::Value();
    cached.text.clear();
    cached.figures.clear();
    cached.stamp = {};
    JsonSyntaxError syntax;
    if (!ParseJson(text, cached.root, &syntax)) {
      cached.root = Json::Value();
      drawdata::ShowBox(L"Failed to parse configuration [draw-data]\n");
      acutPrintf(L"\nDrawData Error: %s", JsonNotValidText(L"\"" + win::Cp949ToWide(name) + L"\"", syntax).c_str());
      return nullptr;
    }
    cached.text = text;
  }
  cached.stamp = now;
  cached.checked = true;
  return CheckedRoot(cached, name);
}

// The parsed file when its root is an object; null after the message.
ParsedFile* CheckedRoot(ParsedFile& cached, const std::string& name) {
  if (!cached.root.isObject()) {
    acutPrintf(L"\nDrawData Error: %s",
               win::Text(win::UserText::kDrawDataRootNotObject, {win::Cp949ToWide(name)}).c_str());
    return nullptr;
  }
  return &cached;
}

}  // namespace

void drawdata::CheckFilesAgain() {
  for (auto& [name, file] : ParsedFiles()) file.checked = false;
}

int LuaDrawEx::LoadDrawData(const char* key, const char* file, Json::Value& out) {
  out = Json::Value();
  const ParsedFile* f = ReadDrawDataFile(file);
  if (!f) return drawdata::kUnreadable;
  out = JsonMember(f->root, key ? key : "");
  return 1;
}

int LuaDrawEx::drawData(const char* file, LuaPoint base, const char* key, int kind) {
  ParsedFile* f = ReadDrawDataFile(file);
  const ParsedFile::Figure* figure = nullptr;
  if (f) {
    const std::string name = key ? key : "";
    auto found = f->figures.find(name);
    // A figure read before the language changed is read again for its message.
    if (found == f->figures.end() || found->second.english != win::UserTextEnglish()) {
      ParsedFile::Figure read;
      read.english = win::UserTextEnglish();
      read.ok = drawdata::ReadShapes(JsonMember(f->root, name.c_str()), read.shapes, read.why);
      found = f->figures.insert_or_assign(name, std::move(read)).first;
    }
    figure = &found->second;
    // What is wrong with the figure goes on a line of its own.
    if (!figure->ok) acutPrintf(L"\nDrawData Error: %S [%S]", file ? file : "", figure->why.c_str());
  }
  if (!figure || !figure->ok) {
    acutPrintf(L"\nDrawData Error");
    return 0;
  }
  drawdata::DrawShapes(*this, figure->shapes, base, kind);
  return 1;
}
