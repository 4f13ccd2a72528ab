// The shipped product through the drawing plug-in's own drawers: the
// specification against the size tables, the dialog files and the command
// table, and every coupling's draw function for every table row, view
// state, mirror, centre-line, polyline and bolt option and a set of bore
// choices. What a draw made is read back from the drawing and held to the
// part's size: the outline inside the part's envelope, a centre line across
// the whole part, hidden bore lines at the chosen bores, no slanted centre
// lines, and a drawing that changes with the bolt option.
#include <gtest/gtest.h>

#include <json/json.h>
#include <lua.hpp>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "cad/acdb.h"
#include "cad/aced.h"
#include "cad/database.h"
#include "cad/docman.h"
#include "drawplugin/couplings.h"
#include "drawplugin/frame.h"
#include "engine/drawex.h"
#include "engine/drawsettings.h"
#include "engine/script.h"
#include "engine/viewstate.h"
#include "settings/cmdlist.h"
#include "settings/folders.h"
#include "win/codepage.h"
#include "win/path.h"
#include "win/sinks.h"
#include "win/window_host.h"

namespace {

namespace fs = std::filesystem;

constexpr double kEps = 1e-6;
constexpr double kPi = 3.141592653589793;

std::string Fmt(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

std::string Utf8(const std::wstring& text) { return win::WideToUtf8(text); }

// Faults of a whole run, shown together at its end.
class Faults {
 public:
  void Add(const std::string& text) { list_.push_back(text); }
  bool empty() const { return list_.empty(); }
  std::string Report() const {
    std::string out;
    const std::size_t shown = std::min<std::size_t>(list_.size(), 60);
    for (std::size_t i = 0; i < shown; ++i) out += list_[i] + "\n";
    if (list_.size() > shown) out += Fmt("... and %zu more\n", list_.size() - shown);
    return out;
  }

 private:
  std::vector<std::string> list_;
};

// --- entities read back --------------------------------------------------------------

using Pt = std::array<double, 2>;

// Layer kinds as the scripts name them: -1 outline (layer "0"), 0 centre,
// 1 thin, 2 hidden, 3 bill of materials; -2 any other layer.
int LayerKind(const std::wstring& layer) {
  const wchar_t* names[] = {L"0", LayerNameCenter, LayerNameThin, LayerNameHidden, LayerNameBom};
  for (int k = 0; k < 5; ++k)
    if (::wcscasecmp(layer.c_str(), names[k]) == 0) return k - 1;
  return -2;
}

struct Entity {
  std::string type;
  int kind = -2;
  bool note = false;      // texts, balloons and leaders: beside the part, not held to it
  std::vector<Pt> ends;   // a line's two ends
  std::vector<Pt> shape;  // points that bound it
};

const resbuf* Find(const resbuf* rb, int code) {
  for (; rb; rb = rb->rbnext)
    if (rb->restype == code) return rb;
  return nullptr;
}

Pt XY(const resbuf* rb) { return {rb->resval.rpoint[0], rb->resval.rpoint[1]}; }

void AddArc(std::vector<Pt>& out, Pt c, double r, double a0, double a1) {
  while (a1 <= a0) a1 += 2 * kPi;
  for (int i = 0; i <= 64; ++i) {
    const double a = a0 + (a1 - a0) * i / 64;
    out.push_back({c[0] + r * std::cos(a), c[1] + r * std::sin(a)});
  }
}

// The points along a chain of vertices with bulges (bulge = tan(sweep / 4)
// to the next vertex).
void AddBulgedChain(std::vector<Pt>& out, const std::vector<Pt>& v, const std::vector<double>& bulge, bool closed) {
  for (std::size_t i = 0; i < v.size(); ++i) {
    out.push_back(v[i]);
    if (bulge[i] == 0.0 || (!closed && i + 1 == v.size())) continue;
    const Pt a = v[i], b = v[(i + 1) % v.size()];
    const double dx = b[0] - a[0], dy = b[1] - a[1], chord = std::hypot(dx, dy);
    if (chord == 0.0) continue;
    const double sweep = 4 * std::atan(bulge[i]);
    const double r = chord / (2 * std::sin(sweep / 2));
    const double h = r * std::cos(sweep / 2);
    const Pt c = {(a[0] + b[0]) / 2 - h * dy / chord, (a[1] + b[1]) / 2 + h * dx / chord};
    const double a0 = std::atan2(a[1] - c[1], a[0] - c[0]);
    for (int k = 1; k < 64; ++k) {
      const double t = a0 + sweep * k / 64;
      out.push_back({c[0] + std::fabs(r) * std::cos(t), c[1] + std::fabs(r) * std::sin(t)});
    }
  }
}

// A hatch's boundary: its polyline paths and its line and arc edges.
void AddHatchBoundary(std::vector<Pt>& out, const resbuf* rb) {
  std::vector<const resbuf*> g;
  for (; rb; rb = rb->rbnext) g.push_back(rb);
  std::size_t i = 0;
  auto at = [&](int code) { return i < g.size() && g[i]->restype == code; };
  while (i < g.size() && !at(91)) ++i;
  if (i == g.size()) return;
  const int loops = g[i++]->resval.rlong;
  for (int l = 0; l < loops && at(92); ++l) {
    const int flags = g[i++]->resval.rlong;
    if (flags & 2) {
      const bool bulges = at(72) && g[i]->resval.rint != 0;
      while (i < g.size() && !at(93)) ++i;
      const int n = g[i++]->resval.rlong;
      std::vector<Pt> v;
      std::vector<double> b;
      for (int k = 0; k < n && at(10); ++k) {
        v.push_back(XY(g[i++]));
        b.push_back(bulges && at(42) ? g[i++]->resval.rreal : 0.0);
      }
      AddBulgedChain(out, v, b, true);
    } else {
      const int n = at(93) ? g[i++]->resval.rlong : 0;
      for (int k = 0; k < n && at(72); ++k) {
        const int type = g[i++]->resval.rint;
        if (type == 1) {
          out.push_back(XY(g[i++]));
          out.push_back(XY(g[i++]));
        } else {
          const Pt c = XY(g[i++]);
          const double r = g[i++]->resval.rreal;
          const double a0 = g[i++]->resval.rreal, a1 = g[i++]->resval.rreal;
          const bool ccw = g[i++]->resval.rint != 0;
          const double d = kPi / 180;
          if (ccw)
            AddArc(out, c, r, a0 * d, a1 * d);
          else
            AddArc(out, c, r, -a0 * d, -a1 * d);
        }
      }
    }
    while (i < g.size() && !at(92) && !at(75)) ++i;  // the source references
  }
}

Entity ReadEntity(const resbuf* rb) {
  Entity e;
  const resbuf* type = Find(rb, 0);
  const resbuf* layer = Find(rb, 8);
  e.type = type ? Utf8(type->resval.rstring) : "";
  e.kind = LayerKind(layer ? layer->resval.rstring : L"");
  const resbuf* p10 = Find(rb, 10);
  const resbuf* p11 = Find(rb, 11);
  if (e.type == "LINE" && p10 && p11) {
    e.ends = {XY(p10), XY(p11)};
    e.shape = e.ends;
  } else if (e.type == "CIRCLE" && p10) {
    const Pt c = XY(p10);
    const double r = Find(rb, 40)->resval.rreal;
    e.shape = {{c[0] - r, c[1] - r}, {c[0] + r, c[1] + r}};
  } else if (e.type == "ARC" && p10) {
    AddArc(e.shape, XY(p10), Find(rb, 40)->resval.rreal, Find(rb, 50)->resval.rreal, Find(rb, 51)->resval.rreal);
  } else if (e.type == "LWPOLYLINE") {
    std::vector<Pt> v;
    std::vector<double> b;
    for (const resbuf* r = rb; r; r = r->rbnext) {
      if (r->restype == 10) {
        v.push_back(XY(r));
        b.push_back(0.0);
      } else if (r->restype == 42 && !b.empty()) {
        b.back() = r->resval.rreal;
      }
    }
    const resbuf* flags = Find(rb, 70);
    AddBulgedChain(e.shape, v, b, flags && (flags->resval.rint & 1));
  } else if (e.type == "SPLINE") {
    // through its fit points when it has them, else inside its control points
    const int code = p11 ? 11 : 10;
    for (const resbuf* r = rb; r; r = r->rbnext)
      if (r->restype == code) e.shape.push_back(XY(r));
  } else if (e.type == "HATCH") {
    AddHatchBoundary(e.shape, rb);
  } else if (e.type == "ELLIPSE" && p10 && p11) {
    const Pt c = XY(p10), m = XY(p11);
    const double ratio = Find(rb, 40)->resval.rreal;
    double t0 = Find(rb, 41)->resval.rreal, t1 = Find(rb, 42)->resval.rreal;
    while (t1 <= t0) t1 += 2 * kPi;
    for (int i = 0; i <= 64; ++i) {
      const double t = t0 + (t1 - t0) * i / 64;
      e.shape.push_back({c[0] + m[0] * std::cos(t) - m[1] * ratio * std::sin(t),
                         c[1] + m[1] * std::cos(t) + m[0] * ratio * std::sin(t)});
    }
  } else {
    // texts, the balloon and its leader
    e.note = true;
    for (const resbuf* r = rb; r; r = r->rbnext)
      if (r->restype == 10 || r->restype == 11) e.shape.push_back(XY(r));
  }
  return e;
}

// What a draw made, as text: equal texts mean equal drawings.
std::string Signature(const std::vector<Entity>& drawn) {
  std::string s;
  for (const Entity& e : drawn) {
    s += e.type + " " + std::to_string(e.kind);
    for (const Pt& p : e.shape) s += Fmt(" %.6f,%.6f", p[0], p[1]);
    s += "\n";
  }
  return s;
}

// --- the product ---------------------------------------------------------------------------

// The staged installation under a machine root of the program's own, one
// drawing, English texts and balloons on.
class ProductScripts : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    root_ = fs::temp_directory_path() / ("product-scripts-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    fs::copy(QW_STAGE_DIR, root_, fs::copy_options::recursive);
    // the host's linetype file, from which the layers take their linetypes
    fs::create_directories(root_ / "drive_c" / "Support");
    fs::copy(fs::path(QW_SOURCE_DIR) / "platform" / "cadhost" / "support" / "ACAD.LIN", root_ / "drive_c" / "Support");
    win::SetMachineRoot(root_.string());
    cad::SetSupportFolders({L"C:\\Support"});
    ResolveFoldersFrom(L"C:\\Pardovane\\2010\\QixWyn.arx");
    cad::EnsureHostWindows();
  }
  static void TearDownTestSuite() {
    cad::SetSupportFolders({});
    cad::CloseAllDocuments();
    win::DestroyAllWindows();
    fs::remove_all(root_);
  }
  void SetUp() override {
    cad::NewDocument();
    SetGlobalOptionDefaults();
    DrawOptions.english = 1;
    DrawOptions.modelDisp = 1;
    SpecSelectionMap.clear();
    win::CommandLineClear();
    win::MessageBoxesClear();
  }
  void TearDown() override { cad::CloseAllDocuments(); }

  const PartCommandEntry& Row() const { return PartCommands[GetParam()]; }
  std::string Command() const { return win::WideToCp949(Row().name2); }
  std::unique_ptr<CPdvQIXWYN> Drawer() const {
    auto d = NewCouplingDrawer(Row().handler, Row().specPath, Command().c_str());
    d->Prepare();
    return d;
  }

  static fs::path root_;
};
fs::path ProductScripts::root_;

bool ReadJson(const std::wstring& path, Json::Value& out) {
  std::string text;
  if (!win::ReadFileBytes(path, text)) return false;
  Json::CharReaderBuilder builder;
  std::string errors;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  return reader->parse(text.data(), text.data() + text.size(), &out, &errors);
}

double Clamp(double v, const BoreRange& r) {
  if (!(v > 0) || v < r.low) v = r.low;
  if (v > r.high) v = r.high;
  return v;
}

// The specification's section, the size table and the dialog files agree.
TEST_P(ProductScripts, SpecificationTableAndFilesAgree) {
  const std::string cmd = Command();
  auto d = Drawer();
  ASSERT_EQ(d->loaded, 1) << Utf8(win::CommandLineText());
  Faults faults;
  for (const std::string& f : {d->GetScriptFunc(), d->GetModelFunc(), d->GetSlideFunc()})
    if (f.empty()) faults.Add(cmd + ": a script function name is missing");

  const auto& table = d->file;
  const int nrows = static_cast<int>(table.rowData.size());
  BoreRange l{}, r{};
  const int minCols = d->HasOwnRightRange() ? kRightBoreHigh + 1 : 5;
  if (nrows < 6) faults.Add(Fmt("%s: %d sizes, at least 6 expected", cmd.c_str(), nrows));
  if (table.cols < minCols) faults.Add(Fmt("%s: %d columns, at least %d needed", cmd.c_str(), table.cols, minCols));
  for (int i = 0; i < nrows; ++i) {
    const auto& row = table.rowData[i];
    const std::string label = win::WideToCp949(row.label);
    if (static_cast<int>(row.values.size()) != table.cols)
      faults.Add(Fmt("%s row %d: %zu values, %d columns declared", cmd.c_str(), i, row.values.size(), table.cols));
    if (label.size() > 10) faults.Add(Fmt("%s row %d: label %s longer than 10 bytes", cmd.c_str(), i, label.c_str()));
    if (static_cast<int>(row.values.size()) < minCols) continue;
    const double D = row.values[0];
    d->BoreRanges(row, l, r);
    for (const BoreRange& b : {l, r})
      if (!(b.low > 0 && b.low <= b.high && b.high < D))
        faults.Add(Fmt("%s row %s: bore range %g..%g does not fit D %g", cmd.c_str(), label.c_str(), b.low, b.high, D));
    if (i > 0 && !(D > table.rowData[i - 1].values[0]))
      faults.Add(Fmt("%s row %s: sizes not in ascending order", cmd.c_str(), label.c_str()));
  }

  Json::Value spec;
  ASSERT_TRUE(ReadJson(d->GetSpecPath(), spec));
  const Json::Value& s = spec[cmd];
  const Json::Value& dd = s["DEFAULT_DIA"];
  const int daxidx = dd["daxidx"].asInt(), listidx = dd["listidx"].asInt();
  if (daxidx < 0 || daxidx >= nrows) faults.Add(Fmt("%s: DEFAULT_DIA daxidx %d outside the table", cmd.c_str(), daxidx));
  if (listidx < 0 || listidx >= nrows) faults.Add(Fmt("%s: DEFAULT_DIA listidx %d outside the table", cmd.c_str(), listidx));
  if (dd.isMember("subdata_idx") && (dd["subdata_idx"].asInt() < -1 || dd["subdata_idx"].asInt() >= table.cols))
    faults.Add(cmd + ": subdata_idx outside the row");
  if (daxidx >= 0 && daxidx < nrows) {
    const auto& row = table.rowData[daxidx];
    if (dd["title"].asString() != win::WideToUtf8(row.label))
      faults.Add(Fmt("%s: DEFAULT_DIA title %s is not the label of row %d", cmd.c_str(), dd["title"].asCString(), daxidx));
    d->BoreRanges(row, l, r);
    if (Clamp(dd["l"].asDouble(), l) != dd["l"].asDouble())
      faults.Add(Fmt("%s: default left bore %g outside %g..%g", cmd.c_str(), dd["l"].asDouble(), l.low, l.high));
    if (Clamp(dd["r"].asDouble(), r) != dd["r"].asDouble())
      faults.Add(Fmt("%s: default right bore %g outside %g..%g", cmd.c_str(), dd["r"].asDouble(), r.low, r.high));
  }
  const Json::Value& dv = s["DATAVIEW"];
  if (dv["slide"].asString().empty()) faults.Add(cmd + ": DATAVIEW slide is empty");
  if (dv["dax"].size() != dv["col"].size() || dv["dax"].empty()) faults.Add(cmd + ": DATAVIEW dax and col differ in length");
  for (const Json::Value& k : dv["dax"])
    if (k.asInt() < 0 || k.asInt() >= table.cols) faults.Add(Fmt("%s: DATAVIEW shows value %d outside the row", cmd.c_str(), k.asInt()));
  for (const char* key : {"layout", "config"}) {
    const std::string f = s["DIALOG"][key].asString();
    if (f.empty() || !win::IsRegularFile(std::wstring(InstallFolder) + win::Utf8ToWide(f)))
      faults.Add(Fmt("%s: dialog %s file \"%s\" is not installed", cmd.c_str(), key, f.c_str()));
  }

  // The command file the command window lists agrees with the plug-in's
  // command table.
  tagLIST_MAIN_DATA main;
  std::vector<tagLIST_ITEM_DATA> items;
  LoadCommandList(CommandListPath(), main, items);
  const auto item = std::find_if(items.begin(), items.end(), [&](const tagLIST_ITEM_DATA& i) { return i.cmd == Row().name; });
  if (item == items.end()) {
    faults.Add(cmd + ": not in the command file");
  } else if (item->title[0] != Row().titleKorean || item->title[1] != Row().titleEnglish) {
    faults.Add(cmd + ": the command file titles it " + Utf8(item->title[1]) + ", the plug-in " + Utf8(Row().titleEnglish));
  }
  EXPECT_TRUE(faults.empty()) << faults.Report();
}

// The front view from the left end face to the right one, widened by the
// shaft ends (half the outer diameter, their break lines an eighth of the
// shaft past that); an end view inside the outer circle.
struct Box {
  double x0, x1, y0, y1;
};
Box Envelope(int view, double D, double L, bool mirror) {
  const double R = D / 2;
  if (view != 0) return {-R, R, -R, R};
  const double S = D / 2 + D / 8;
  return mirror ? Box{-L - S, S, -R, R} : Box{-S, L + S, -R, R};
}

// Hidden bore lines at +-d/2 running along the axis; in a half section the
// lower ones are the cut's edges on the outline layer.
bool HasBoreLine(const std::vector<Entity>& drawn, double d) {
  const bool section = std::any_of(drawn.begin(), drawn.end(), [](const Entity& e) { return e.type == "HATCH"; });
  bool up = false, down = false;
  for (const Entity& e : drawn) {
    if (e.type != "LINE" || !(e.kind == 2 || (section && e.kind == -1 && e.ends[0][1] < 0))) continue;
    const Pt a = e.ends[0], b = e.ends[1];
    if (std::fabs(a[1] - b[1]) >= kEps || std::fabs(a[0] - b[0]) <= kEps) continue;
    up = up || std::fabs(a[1] - d / 2) < kEps;
    down = down || std::fabs(a[1] + d / 2) < kEps;
  }
  return up && down;
}

void CheckDrawing(Faults& faults, const std::string& where, const std::vector<Entity>& drawn, int view, double D,
                  double L, bool mirror, bool centre, double centreExtension) {
  const Box box = Envelope(view, D, L, mirror);
  // the part itself, which its axis must cross from end to end
  double px0 = -D / 2, px1 = D / 2;
  if (view == 0) {
    px0 = mirror ? -L : 0;
    px1 = mirror ? 0 : L;
  }
  std::map<int, int> counts;
  bool axis = false;
  for (const Entity& e : drawn) {
    ++counts[e.kind];
    if (e.kind == -2) faults.Add(where + ": " + e.type + " on a layer of no layer kind");
    if (e.kind == 0 && e.type == "LINE") {
      const Pt a = e.ends[0], b = e.ends[1];
      if (std::fabs(a[0] - b[0]) > kEps && std::fabs(a[1] - b[1]) > kEps)
        faults.Add(where + Fmt(": slanted centre line from (%.4g, %.4g) to (%.4g, %.4g)", a[0], a[1], b[0], b[1]));
      if (std::fabs(a[1]) < kEps && std::fabs(b[1]) < kEps && std::min(a[0], b[0]) <= px0 + kEps &&
          std::max(a[0], b[0]) >= px1 - kEps)
        axis = true;
    }
    if (e.note) continue;
    const double slack = kEps * (1 + D + L) + (e.kind == 0 ? centreExtension : 0.0);
    for (const Pt& p : e.shape) {
      if (!std::isfinite(p[0]) || !std::isfinite(p[1])) {
        faults.Add(where + ": " + e.type + " with a coordinate that is not a number");
        break;
      }
      if (p[0] < box.x0 - slack || p[0] > box.x1 + slack || p[1] < box.y0 - slack || p[1] > box.y1 + slack) {
        faults.Add(where + Fmt(": %s on layer kind %d reaches (%.4g, %.4g), outside x %.4g..%.4g, y %.4g..%.4g",
                               e.type.c_str(), e.kind, p[0], p[1], box.x0, box.x1, box.y0, box.y1));
        break;
      }
    }
  }
  if (counts[0] > 0 && !axis) faults.Add(where + ": no centre line across the whole part");
  if (counts[-1] == 0) faults.Add(where + ": no outline");
  if (counts[2] == 0) faults.Add(where + ": no hidden lines");
  if (centre && counts[0] == 0) faults.Add(where + ": no centre lines");
  if (!centre && counts[0] > 0) faults.Add(where + ": centre-layer entities with centre lines off");
}

// Every row, view state, mirror, centre-line and bolt option and bore
// choice, through the drawer's own preview; the polyline option alternates
// with the bore choices.
TEST_P(ProductScripts, EveryRowViewAndOptionDrawsThePart) {
  const std::string cmd = Command();
  auto d = Drawer();
  ASSERT_EQ(d->loaded, 1) << Utf8(win::CommandLineText());
  ASSERT_EQ(MirrorEnabled, 1);
  const double centreExtension = LuaDrawEx(d->L).CenterMarkExtension();
  const int views = GetViewStateCount();
  Faults faults;
  int runs = 0;
  for (int rowIndex = 0; rowIndex < static_cast<int>(d->file.rowData.size()); ++rowIndex) {
    const auto& row = d->file.rowData[rowIndex];
    const std::string label = win::WideToCp949(row.label);
    const double D = row.values[0], L = row.values[1];
    BoreRange left, right;
    d->BoreRanges(row, left, right);
    // none, below the ranges, both ends of them, past them, their middle
    const std::array<double, 2> bores[] = {
        {0, 0}, {left.low, right.low}, {-1, -1}, {left.high, right.high}, {left.high + 100, right.low - 1},
        {(left.low + left.high) / 2, (right.low + right.high) / 2},
    };
    d->currentItem.daxidx = rowIndex;
    d->selection.shaft = static_cast<int>(D);
    d->selection.code = row.label;
    for (int view = 0; view < views; ++view) {
      for (const bool mirror : {false, true}) {
        for (const bool centre : {true, false}) {
          std::string drawings[2][6];
          for (const int bolt : {0, 1}) {
            for (int b = 0; b < 6; ++b) {
              DrawOptions.mirror = mirror;
              DrawOptions.centerLine = centre;
              DrawOptions.polylineDraw = b % 2;
              d->viewIndex = view;
              d->selection.bolt = bolt;
              d->selection.insideL = bores[b][0];
              d->selection.insideR = bores[b][1];
              const std::string where =
                  Fmt("%s %s view %d%s%s%s bolt %d bores %g/%g", cmd.c_str(), label.c_str(), view,
                      mirror ? " mirrored" : "", centre ? "" : " no-centre", b % 2 ? " polylines" : "", bolt,
                      bores[b][0], bores[b][1]);
              win::CommandLineClear();
              win::MessageBoxesClear();
              ++runs;
              int made = 0;
              try {
                made = d->DrawPreview();
              } catch (const std::exception& e) {
                faults.Add(where + ": " + e.what() + ": " + Utf8(win::CommandLineText()));
                continue;
              }
              if (!win::CommandLineText().empty()) faults.Add(where + ": said " + Utf8(win::CommandLineText()));
              if (!win::MessageBoxes().empty()) faults.Add(where + ": showed " + Utf8(win::MessageBoxes()[0].text));
              std::vector<Entity> drawn;
              for (int i = 0; i < made; ++i) {
                ads_name ent;
                if (acedSSName(d->preview, i, ent) != RTNORM) continue;
                resbuf* rb = acdbEntGet(ent);
                drawn.push_back(ReadEntity(rb));
                acutRelRb(rb);
              }
              if (made > 0) d->ErasePreview();
              CheckDrawing(faults, where, drawn, view, D, L, mirror, centre, centreExtension);
              if (view == 0 && !mirror) {
                const double dl = Clamp(bores[b][0], left), dr = Clamp(bores[b][1], right);
                if (!HasBoreLine(drawn, dl)) faults.Add(where + Fmt(": no hidden left bore line at d = %g", dl));
                if (!HasBoreLine(drawn, dr)) faults.Add(where + Fmt(": no hidden right bore line at d = %g", dr));
              }
              drawings[bolt][b] = Signature(drawn);
            }
          }
          for (int b = 0; b < 6; ++b)
            if (drawings[0][b] == drawings[1][b])
              faults.Add(Fmt("%s %s view %d bores %g/%g: the bolt option changes nothing", cmd.c_str(), label.c_str(),
                             view, bores[b][0], bores[b][1]));
        }
      }
    }
  }
  EXPECT_TRUE(faults.empty()) << faults.Report() << Fmt("in %d draws", runs);
}

// The model text and the slide names, as the specification dialog asks
// them, and the script's globals.
TEST_P(ProductScripts, ModelTextSlideNamesAndGlobals) {
  auto d = Drawer();
  ASSERT_EQ(d->loaded, 1) << Utf8(win::CommandLineText());
  const std::wstring label = d->file.rowData[0].label;
  d->currentItem.title = L" " + label + L" ";
  SpecStateWithoutControls dlg;
  dlg.bolt = 1;
  dlg.shaft = 2;
  dlg.insideL = L"6.35";
  dlg.insideR = L"8";
  EXPECT_EQ(d->QueryModelText(&dlg), label + L"-6.35-8");
  std::set<std::wstring> slides;
  for (int v = 0; v < GetViewStateCount(); ++v) {
    dlg.viewIndex = v;
    const std::wstring name = d->QuerySlideName(&dlg);
    EXPECT_FALSE(name.empty()) << "view " << v;
    EXPECT_LE(win::WideToCp949(name).size(), 31u) << Utf8(name);
    EXPECT_TRUE(slides.insert(name).second) << "views share the slide " << Utf8(name);
  }

  // The script keeps its helpers in QWC and defines only its functions.
  CPdvScript bare;
  std::set<std::string> known = {"QWC"};
  const std::regex function("QIXWYN[A-Z]_[A-Z][a-z]+");
  for (lua_State* L : {bare.L, d->L}) {
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
      lua_pop(L, 1);
      if (lua_type(L, -1) != LUA_TSTRING) continue;
      const std::string name = lua_tostring(L, -1);
      if (L == bare.L)
        known.insert(name);
      else
        EXPECT_TRUE(known.count(name) || std::regex_match(name, function)) << "a stray global " << name;
    }
  }
}

// The texts of the balloon a draw made (its attributes by tag); empty when
// it made none.
std::map<std::wstring, std::wstring> BalloonTexts(CPdvQIXWYN& d, int made) {
  std::map<std::wstring, std::wstring> texts;
  for (int i = 0; i < made; ++i) {
    ads_name ent;
    if (acedSSName(d.preview, i, ent) != RTNORM) continue;
    resbuf* rb = acdbEntGet(ent);
    const bool insert = std::wstring(Find(rb, 0)->resval.rstring) == L"INSERT";
    acutRelRb(rb);
    if (!insert) continue;
    ads_name next;
    while (acdbEntNext(ent, next) == RTNORM) {
      ads_name_set(next, ent);
      resbuf* a = acdbEntGet(ent);
      const bool attribute = std::wstring(Find(a, 0)->resval.rstring) == L"ATTRIB";
      if (attribute) texts[Find(a, 2)->resval.rstring] = Find(a, 1)->resval.rstring;
      acutRelRb(a);
      if (!attribute) break;
    }
  }
  return texts;
}

// A balloon names the same model and size whether the part is placed with
// the size it starts with (the code is the size alone) or after the
// specification dialog confirmed it (the code is the model code the dialog
// showed, bores included): for every size of the table.
TEST_P(ProductScripts, BalloonTextsAlikeDirectAndThroughTheDialog) {
  auto d = Drawer();
  ASSERT_EQ(d->loaded, 1) << Utf8(win::CommandLineText());
  d->viewIndex = 0;
  for (int rowIndex = 0; rowIndex < static_cast<int>(d->file.rowData.size()); ++rowIndex) {
    const auto& row = d->file.rowData[rowIndex];
    const std::wstring label = row.label;
    SCOPED_TRACE(Utf8(label));
    BoreRange left, right;
    d->BoreRanges(row, left, right);
    d->currentItem.daxidx = rowIndex;
    d->currentItem.title = label;
    d->selection.insideL = left.low;
    d->selection.insideR = right.high;
    // the bores as the dialog writes them
    const std::wstring l = win::Cp949ToWide(Fmt("%g", left.low)), r = win::Cp949ToWide(Fmt("%g", right.high));
    const std::wstring bores = L"-" + l + L"-" + r;

    SpecStateWithoutControls dlg;
    dlg.insideL = l;
    dlg.insideR = r;
    const std::wstring shown = d->QueryModelText(&dlg);
    ASSERT_EQ(shown, label + bores);

    // the script's own balloon (1), and the one put_text makes beside the
    // specification text (3)
    for (const int display : {1, 3}) {
      SCOPED_TRACE(display);
      DrawOptions.modelDisp = display;
      std::map<std::wstring, std::wstring> texts[2];
      const std::wstring codes[2] = {label, shown};  // placed directly, through the dialog
      for (int way = 0; way < 2; ++way) {
        d->selection.code = codes[way];
        const int made = d->DrawPreview();
        texts[way] = BalloonTexts(*d, made);
        if (made > 0) d->ErasePreview();
      }
      if (display == 1) {
        EXPECT_EQ(texts[0][L"NAME"], label + bores);
      }
      EXPECT_EQ(texts[0][L"SPEC"], label);
      EXPECT_EQ(texts[1], texts[0]);
    }
  }
}

// The AutoLISP function of each row runs the command of the row's own name
// (Esc at the first prompt): its choice is remembered under that name.
TEST_P(ProductScripts, EachFunctionRunsTheCommandOfItsRow) {
  cad::QueueInput(cad::InputEvent::Escape());
  EXPECT_EQ(RunPartCommand(GetParam()), RTNORM);
  ASSERT_EQ(SpecSelectionMap.size(), 1u);
  EXPECT_EQ(SpecSelectionMap.begin()->first, Command());
  EXPECT_EQ(acdbHostApplicationServices()->workingDatabase()->entityCount(), 0);
  cad::ClearInput();
}

INSTANTIATE_TEST_SUITE_P(Couplings, ProductScripts, ::testing::Range(0, kPartCommandCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return win::WideToCp949(PartCommands[info.param].name);
                         });

}  // namespace
