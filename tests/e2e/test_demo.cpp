// The main road end to end: the host program loads the staged drawing
// plug-in, the coupling functions place parts from scripted input, and the
// saved drawing is read back and audited by ezdxf.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "staged_host.h"
#include "support/check_dxf.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
constexpr double kPi = 3.141592653589793;

struct Drawing {
  int auditErrors = -1;
  std::vector<std::vector<double>> lines;           // x1 y1 x2 y2
  std::vector<std::string> lineLayers;              // the layer of each line
  std::vector<std::pair<std::string, int>> groups;  // description, entity count
  std::map<std::string, int> layers;                // entities per layer
  std::map<std::string, int> types;                 // entities per type
  int filledBalloons = 0;                           // BOM references with their texts
  int entities = 0;
};

class Demo : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("demo-e2e-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    CopyStagedInstallation(root_ / "machine");
  }
  void TearDown() override { fs::remove_all(root_); }

  // Runs the host with the script in the test's folder; answers its exit
  // status and fills `out` with what it printed.
  int Host(const std::string& script, const std::string& dxf, std::string* out) {
    std::ofstream(root_ / "script.txt") << script;
    const std::string cmd = "cd " + root_.string() + " && " + QW_CADHOST + " --machine " +
                            (root_ / "machine").string() + " --load 'C:\\Pardovane\\2010\\QixWyn.arx' --script " +
                            (root_ / "script.txt").string() + " --save " + (root_ / dxf).string() + " > " +
                            (root_ / "out.txt").string() + " 2>&1";
    const int s = std::system(cmd.c_str());
    *out = qwtest::ReadFile(root_ / "out.txt");
    return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  }

  Drawing Read(const std::string& dxf) {
    const fs::path py = root_ / "read.py";
    std::ofstream(py) << qwtest::DxfReaderPreamble() <<
                         "doc = ezdxf.readfile(sys.argv[1])\n"
                         "a = audit_problems(doc)\n"
                         "print('AUDIT', len(a))\n"
                         "msp = doc.modelspace()\n"
                         "print('ENTITIES', len(msp))\n"
                         "for e in msp:\n"
                         "    print('LAYER', e.dxf.layer)\n"
                         "    print('TYPE', e.dxftype())\n"
                         "for e in msp.query('INSERT[layer==\"BOM\"]'):\n"
                         "    a = {x.dxf.tag: x.dxf.text for x in e.attribs}\n"
                         "    if a.get('NAME') and a.get('ENAME') and a.get('SPEC'): print('FILLED')\n"
                         "for e in msp.query('LINE'):\n"
                         "    s, t = e.dxf.start, e.dxf.end\n"
                         "    print('LINE %s %.9f %.9f %.9f %.9f' % (e.dxf.layer, s.x, s.y, t.x, t.y))\n"
                         "for name, g in doc.groups:\n"
                         "    if not name.startswith('*'): print('NAMED', name)\n"
                         "    print('GROUP', len(g), g.dxf.description.replace(' ', '_'))\n";
    const std::string cmd = "/usr/bin/python3 " + py.string() + " " + (root_ / dxf).string() + " > " +
                            (root_ / "read.txt").string() + " 2>&1";
    const int s = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) == 0) << qwtest::ReadFile(root_ / "read.txt");
    Drawing d;
    std::istringstream in(qwtest::ReadFile(root_ / "read.txt"));
    std::string word;
    while (in >> word) {
      if (word == "AUDIT") {
        in >> d.auditErrors;
      } else if (word == "ENTITIES") {
        in >> d.entities;
      } else if (word == "TYPE") {
        in >> word;
        ++d.types[word];
      } else if (word == "FILLED") {
        ++d.filledBalloons;
      } else if (word == "LAYER") {
        in >> word;
        ++d.layers[word];
      } else if (word == "LINE") {
        std::vector<double> l(4);
        in >> word >> l[0] >> l[1] >> l[2] >> l[3];
        d.lines.push_back(l);
        d.lineLayers.push_back(word);
      } else if (word == "GROUP") {
        int n;
        in >> n >> word;
        d.groups.emplace_back(word, n);
      } else if (word == "NAMED") {
        in >> word;
        ADD_FAILURE() << "group with a name: " << word;
      }
    }
    return d;
  }

  // The option file of the install folder: the seven leading switches
  // (centre lines, Mult Draw, next state, model display, polylines, groups,
  // fixed angle on), no fixed angle, a 15 degree increment, coordinates,
  // specification and English on.
  void WriteOptions(std::initializer_list<int> switches) {
    std::string opt = "PDV DRAW Option Data File V1.0 ";
    opt += '\x1A';
    opt += '\0';
    auto i32 = [&](int v) {
      for (int k = 0; k < 4; ++k) opt += static_cast<char>((static_cast<unsigned>(v) >> (8 * k)) & 0xFF);
    };
    auto f64 = [&](double v) {
      unsigned long long bits;
      std::memcpy(&bits, &v, 8);
      for (int k = 0; k < 8; ++k) opt += static_cast<char>((bits >> (8 * k)) & 0xFF);
    };
    for (int v : switches) i32(v);
    f64(0.0);
    i32(1);
    f64(kPi / 12);
    for (int v : {1, 1, 1}) i32(v);
    ASSERT_EQ(opt.size(), 93u);
    std::ofstream(root_ / "machine" / "drive_c" / "Pardovane" / "2010" / "PDVOPTION.DAT", std::ios::binary) << opt;
  }

  fs::path root_;
};

TEST_F(Demo, EntitiesAreTurnedAndMovedToThePickedPointAndAngle) {
  std::string out;
  ASSERT_EQ(Host("(QIXWYN_QIXWYNR)\n0,0\n0\n", "home.dxf", &out), 0) << out;
  ASSERT_EQ(Host("(QIXWYN_QIXWYNR)\n240,150\n45\n", "placed.dxf", &out), 0) << out;
  const Drawing home = Read("home.dxf");
  const Drawing placed = Read("placed.dxf");
  EXPECT_EQ(home.auditErrors, 0);
  EXPECT_EQ(placed.auditErrors, 0);
  ASSERT_FALSE(home.lines.empty());
  ASSERT_EQ(home.lines.size(), placed.lines.size());
  const double c = std::cos(kPi / 4), s = std::sin(kPi / 4);
  for (std::size_t i = 0; i < home.lines.size(); ++i) {
    const auto& h = home.lines[i];
    const auto& p = placed.lines[i];
    for (int k = 0; k < 4; k += 2) {
      EXPECT_NEAR(p[k], 240 + c * h[k] - s * h[k + 1], 1e-6) << "line " << i;
      EXPECT_NEAR(p[k + 1], 150 + s * h[k] + c * h[k + 1], 1e-6) << "line " << i;
    }
  }
  ASSERT_EQ(placed.groups.size(), 1u);
  // Korean texts without an option file.
  EXPECT_EQ(placed.groups[0].first, "카플링_작도__리지드_카플링");
  EXPECT_EQ(placed.groups[0].second, placed.entities);
}

TEST_F(Demo, TheDemoScriptPlacesEveryCouplingAndOneUTakesAwayOnePart) {
  // The demo's options: Mult Draw with Next State, English, balloons, no
  // specification texts.
  WriteOptions({1, 1, 1, 1, 1, 1, 0});
  const std::string demo = qwtest::ReadFile(fs::path(QW_SOURCE_DIR) / "tools" / "demo.scr");
  std::string out;
  ASSERT_EQ(Host(demo, "demo.dxf", &out), 0) << out;
  ASSERT_EQ(Host(demo + "U\n", "undone.dxf", &out), 0) << out;
  const Drawing d = Read("demo.dxf");
  const Drawing u = Read("undone.dxf");
  EXPECT_EQ(d.auditErrors, 0);
  EXPECT_EQ(u.auditErrors, 0);

  // Five couplings, the Oldham coupling twice (Mult Draw); every entity in
  // one anonymous group, on the product's layers.
  ASSERT_EQ(d.groups.size(), 6u);
  int grouped = 0;
  for (const auto& g : d.groups) grouped += g.second;
  EXPECT_EQ(grouped, d.entities);
  for (const char* part : {"Helical", "Jaw", "Disk", "Oldham", "Rigid"}) {
    int n = 0;
    for (const auto& g : d.groups) n += g.first == std::string("Coupling_Drafter__") + part + "_Coupling";
    EXPECT_EQ(n, std::string(part) == "Oldham" ? 2 : 1) << part;
  }
  for (const auto& [layer, n] : d.layers)
    EXPECT_TRUE(layer == "0" || layer == "CENTER" || layer == "HIDDEN" || layer == "THIN" || layer == "BOM") << layer;
  // A balloon on each part placed in its front view (helical, disk, the
  // first Oldham coupling, rigid), the rigid coupling's section hatched, a
  // break line at both shaft ends of each front view.
  EXPECT_EQ(d.types.at("INSERT"), 4);
  EXPECT_EQ(d.filledBalloons, 4);
  EXPECT_EQ(d.types.at("HATCH"), 1);
  EXPECT_EQ(d.types.at("SPLINE"), 8);
  EXPECT_EQ(d.types.at("LEADER"), 4);
  EXPECT_GT(d.layers.count("CENTER"), 0u);
  EXPECT_GT(d.layers.count("HIDDEN"), 0u);

  // One U: exactly the last part (the rigid coupling) is gone.
  ASSERT_EQ(u.groups.size(), 5u);
  EXPECT_EQ(u.entities, d.entities - d.groups.back().second);
  for (const auto& g : u.groups) EXPECT_NE(g.first, "Coupling_Drafter__Rigid_Coupling");
}

}  // namespace

namespace {

// A part script that calls every centre-mark, hatch, spline, draw-data,
// balloon, leader and geometry method, placed by the host program in a
// moved and turned UCS, once plain and once mirrored. The saved drawing is
// read back by ezdxf, audited, and its hatches, splines, balloons and
// leaders compared with where the part puts them.
const char* const kFixtureScript = R"lua(
local function P(x, y) return Point(x, y, 0, 0) end
function QIXWYNR_Draw(view, d, dax)
  d:set_layer(3)
  d:ads_print("fixture " .. (d:mirror_state() and "mirrored" or "plain") .. " %s")
  d:draw_circle_cenline(0, 20)
  d:draw_circle_pclline(2, P(40, 0), 0, 10)
  d:put_pclline(0, P(0, -20), 0, 5, 5)
  d:draw_cenline(P(60, 0), 0, 4, 10, 10, 2)
  local sq = PolyLine()
  sq:add(Point(0, 0, 0, 5 * math.sqrt(2)))
  sq:add(P(10, 0)) sq:add(P(10, 10)) sq:add(P(0, 10))
  d:put_hatch(P(100, 0), sq, 1, 0, "ANSI31", 0)
  local tri = PolyLine()
  tri:add(P(0, 0)) tri:add(P(10, 0)) tri:add(P(0, 10))
  d:put_hatch_layer(P(130, 0), tri, 1, 0, "ANSI31", 4, 1)
  local k = Values()
  for _, v in ipairs({0, 0, 0, 1, 1, 1}) do k:add(v) end
  local cp = PolyLine()
  cp:add(P(0, 30)) cp:add(P(5, 40)) cp:add(P(10, 30))
  d:put_spline(cp, k, 2, false, 0)
  local fit = PolyLine()
  fit:add(P(20, 30)) fit:add(P(25, 35)) fit:add(P(30, 30)) fit:add(P(35, 35))
  d:put_spline_fit(fit, 3.7, false, 2)
  d:drawData("FIXTURE.JSON", P(0, 60), "figure", 1)
  d:put_bm(P(20, 50), {NAME = "fixture", ENAME = "Fixture part", SPEC = "FX-1", REMARK = "QTY 2"}, 2, 2)
  d:put_leader(P(1, 2), P(3, 4))
  d:put_leader2(P(0, 0), P(-5, 5), P(-9, 5))
  local out = P(-1, -1)
  local rc = d:acdbInters(P(0, 0), P(2, 0), P(1, -1), P(1, 1), 1, out)
  local far = d:acutPolar(Point(1, 2, 3, 0), 0, 5)
  d:ads_print(string.format("geometry %.4f %.4f %d %.1f,%.1f %.1f,%.1f,%.1f", d:acutAngle(P(0, 0), P(0, 1)),
                            d:acutDistance(P(0, 0), P(3, 4)), rc, out.x, out.y, far.x, far.y, far.z))
end
function QIXWYNR_Model() return "FX" end
function QIXWYNR_Slide() return "FX_F" end
)lua";

const char* const kFixtureFigure = R"json({"figure": [
  {"type": "line", "data": [{"type": "start", "pos": {"x": 0, "y": 0}}, {"type": "end", "pos": {"x": 10, "y": 0}}]},
  {"type": "polyline", "data": [{"type": "layer", "layer": 2}, {"type": "point", "pos": {"x": 0, "y": 5}},
     {"type": "point", "pos": {"x": 10, "y": 5}, "ratio": {"r": 5, "flag": 1}}]},
  {"type": "spline", "flag": 0, "data": [{"type": "point", "pos": {"x": 0, "y": 10}},
     {"type": "point", "pos": {"x": 10, "y": 10}}, {"type": "degree", "degree": 1},
     {"type": "knot", "knot": 0}, {"type": "knot", "knot": 0}, {"type": "knot", "knot": 1}, {"type": "knot", "knot": 1}]}
]})json";

// What the reader prints, one item a line.
const char* const kFixtureReader = R"py(
doc = ezdxf.readfile(sys.argv[1])
print("AUDIT", len(audit_problems(doc)))
msp = doc.modelspace()
for e in msp.query("HATCH"):
    for path in e.paths:
        vs = path.vertices
        print("HATCH", e.dxf.layer, e.dxf.pattern_name, len(vs), " ".join("%.9f %.9f %.9f" % (v[0], v[1], v[2]) for v in vs))
for e in msp.query("SPLINE"):
    print("SPLINE", e.dxf.layer, e.dxf.degree, len(e.control_points), len(e.fit_points),
          " ".join("%.9f %.9f" % (p[0], p[1]) for p in list(e.control_points) + list(e.fit_points)))
for e in msp.query("INSERT"):
    values = " ".join("%s=%s" % (a.dxf.tag, a.dxf.text.replace(" ", "_")) for a in e.attribs)
    print("INSERT", e.dxf.name, e.dxf.layer, "%.9f %.9f %.9f %.9f" % (e.dxf.insert.x, e.dxf.insert.y, e.dxf.xscale, e.dxf.rotation), values)
for e in msp.query("LEADER"):
    print("LEADER", len(e.vertices), " ".join("%.9f %.9f" % (v[0], v[1]) for v in e.vertices))
for kind in ("LINE", "LWPOLYLINE"):
    print("COUNT", kind, len(msp.query(kind)))
)py";

struct Placed {
  bool mirror;
  double ox, oy, turn;  // UCS origin and turn (degrees) in the world
  // World point of a part point (after the mirror rule) placed at the UCS
  // origin with angle 0.
  std::pair<double, double> W(double x, double y) const {
    const double a = turn * kPi / 180.0, c = std::cos(a), s = std::sin(a);
    if (mirror) x = -x;
    return {ox + c * x - s * y, oy + s * x + c * y};
  }
};

TEST_F(Demo, EveryNewPrimitiveInATurnedUcsPlainAndMirrored) {
  WriteOptions({1, 0, 0, 0, 1, 1, 0});  // centre lines, polylines, groups; one part a command
  const fs::path install = root_ / "machine" / "drive_c" / "Pardovane";
  std::ofstream(install / "SPEC" / "QIXWYN.LUA") << kFixtureScript;
  std::ofstream(install / "2010" / "FIXTURE.JSON") << kFixtureFigure;
  std::ofstream(root_ / "fixture.py") << qwtest::DxfReaderPreamble() << kFixtureReader;

  for (const Placed& run : {Placed{false, 50, 20, 30}, Placed{true, 50, 20, 30}}) {
    SCOPED_TRACE(run.mirror ? "mirrored" : "plain");
    std::string script = "UCS O 50,20\nUCS Z 30\n(QIXWYN_QIXWYNR)\n";
    script += run.mirror ? "!press tab\n0,0\n0\n" : "0,0\n0\n";
    std::string out;
    ASSERT_EQ(Host(script, "fixture.dxf", &out), 0) << out;
    EXPECT_NE(out.find(run.mirror ? "fixture mirrored %s" : "fixture plain %s"), std::string::npos) << out;
    EXPECT_NE(out.find("geometry 1.5708 5.0000 5100 1.0,0.0 6.0,2.0,3.0"), std::string::npos) << out;
    EXPECT_EQ(out.find("not yet available"), std::string::npos);

    const std::string cmd = "/usr/bin/python3 " + (root_ / "fixture.py").string() + " " +
                            (root_ / "fixture.dxf").string() + " > " + (root_ / "read.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << qwtest::ReadFile(root_ / "read.txt");
    std::istringstream in(qwtest::ReadFile(root_ / "read.txt"));
    std::map<std::string, int> seen;
    std::string word;
    auto near = [](double a, double b) { return std::fabs(a - b) < 1e-6; };
    auto at = [&](double gx, double gy, double x, double y) {
      const auto w = run.W(x, y);
      EXPECT_TRUE(near(gx, w.first) && near(gy, w.second))
          << "(" << gx << ", " << gy << ") is not (" << w.first << ", " << w.second << ") of (" << x << ", " << y << ")";
    };
    while (in >> word) {
      ++seen[word];
      if (word == "AUDIT") {
        int n = -1;
        in >> n;
        EXPECT_EQ(n, 0);
      } else if (word == "HATCH") {
        std::string layer, pattern;
        int n = 0;
        in >> layer >> pattern >> n;
        EXPECT_EQ(pattern, "ANSI31");
        ASSERT_EQ(n, layer == "THIN" ? 3 : 4) << layer;
        std::vector<double> xs = {100, 110, 110, 100}, ys = {0, 0, 10, 10};
        // A quarter circle from the first point, turned round by the mirror.
        std::vector<double> bulges = {std::tan(kPi / 8) * (run.mirror ? -1 : 1), 0, 0, 0};
        if (layer == "THIN") xs = {130, 140, 130}, ys = {0, 0, 10}, bulges = {0, 0, 0};
        for (int i = 0; i < n; ++i) {
          double x, y, b;
          in >> x >> y >> b;
          at(x, y, xs[i], ys[i]);
          EXPECT_NEAR(b, bulges[i], 1e-6) << i;
        }
      } else if (word == "SPLINE") {
        std::string layer;
        int degree, ctrl, fit;
        in >> layer >> degree >> ctrl >> fit;
        std::vector<std::pair<double, double>> pts(ctrl + fit);
        for (auto& p : pts) in >> p.first >> p.second;
        if (ctrl == 3) {
          EXPECT_EQ(layer, "CENTER");
          EXPECT_EQ(degree, 2);
          const double xs[] = {0, 5, 10}, ys[] = {30, 40, 30};
          for (int i = 0; i < 3; ++i) at(pts[i].first, pts[i].second, xs[i], ys[i]);
        } else if (fit == 4) {
          EXPECT_EQ(layer, "HIDDEN");
          EXPECT_EQ(degree, 3);  // 3.7 cut toward zero
          const double xs[] = {20, 25, 30, 35}, ys[] = {30, 35, 30, 35};
          for (int i = 0; i < 4; ++i) at(pts[i].first, pts[i].second, xs[i], ys[i]);
        } else {
          // The draw-data figure's spline, placed at (0, 60), on its layer kind.
          EXPECT_EQ(layer, "HIDDEN");
          EXPECT_EQ(degree, 1);
          ASSERT_EQ(ctrl, 2);
          at(pts[0].first, pts[0].second, 0, 70);
          at(pts[1].first, pts[1].second, 10, 70);
        }
      } else if (word == "INSERT") {
        std::string name, layer, values;
        double x, y, scale, rotation;
        in >> name >> layer >> x >> y >> scale >> rotation >> values;
        std::string rest;
        std::getline(in, rest);
        values += rest;
        EXPECT_EQ(name, "PDVBM");
        EXPECT_EQ(layer, "BOM");
        at(x, y, 20, 50);
        EXPECT_NEAR(scale, 2.0, 1e-9);
        EXPECT_NEAR(rotation, 30.0, 1e-6);
        EXPECT_EQ(values, "ENAME=Fixture_part NAME=fixture REMARK=QTY_2 SPEC=FX-1");
      } else if (word == "LEADER") {
        int n;
        in >> n;
        std::vector<std::pair<double, double>> v(n);
        for (auto& p : v) in >> p.first >> p.second;
        // Leaders take the script's points as they are: no mirror, no UCS
        // turn; the placement then moves them with the part.
        const std::vector<std::pair<double, double>> want =
            n == 2 ? std::vector<std::pair<double, double>>{{1, 2}, {3, 4}}
                   : std::vector<std::pair<double, double>>{{0, 0}, {-5, 5}, {-9, 5}};
        for (int i = 0; i < n; ++i) {
          EXPECT_NEAR(v[i].first, want[i].first + 50, 1e-6) << i;
          EXPECT_NEAR(v[i].second, want[i].second + 20, 1e-6) << i;
        }
      } else if (word == "COUNT") {
        std::string kind;
        int n;
        in >> kind >> n;
        // Lines: 2 + 2 + 1 centre lines, 8 for pattern 4, the figure's line.
        EXPECT_EQ(n, kind == "LINE" ? 14 : 1) << kind;
      }
    }
    EXPECT_EQ(seen["HATCH"], 2);
    EXPECT_EQ(seen["SPLINE"], 3);
    EXPECT_EQ(seen["INSERT"], 1);
    EXPECT_EQ(seen["LEADER"], 2);
  }
}

// Each part's balloon, read back with ezdxf: where it lies in the UCS given
// on the command line (origin, x and y axes), how far the end of the
// part's leader is from the balloon's circle and from its plane, and its
// NAME and SPEC; and how many balloons and leaders each part's group has.
const char* const kBalloonReader = R"py(
from ezdxf.math import UCS, Vec3
v = [float(x) for x in sys.argv[2:11]]
ucs = UCS(origin=v[0:3], ux=v[3:6], uy=v[6:9])
doc = ezdxf.readfile(sys.argv[1])
print("AUDIT", len(audit_problems(doc)))
for name, g in doc.groups:
    balloons = [e for e in g if e.dxftype() == "INSERT"]
    leaders = [e for e in g if e.dxftype() == "LEADER"]
    print("GROUP", len(balloons), len(leaders))
    for b in balloons:
        a = {x.dxf.tag: x.dxf.text for x in b.attribs}
        centre = b.ocs().to_wcs(b.dxf.insert)
        normal = Vec3(b.dxf.extrusion).normalize()
        u = ucs.from_wcs(centre)
        for l in leaders:
            end = Vec3(l.vertices[-1]) - centre
            print("BALLOON %.9f %.9f %.9f %.9f %.9f %s %s" % (u.x, u.y, u.z, end.magnitude - 0.5 * b.dxf.xscale,
                  end.dot(normal), a.get("NAME", "-"), a.get("SPEC", "-")))
)py";

// All five couplings placed in a moved and turned UCS, also tilted, plain
// and mirrored, each once directly and once after the specification
// dialog confirmed its size unchanged: the balloons of both ways carry the
// same NAME (the size and the bores, once) and SPEC (the size), and each
// part's leader ends on its balloon's circle.
TEST_F(Demo, BalloonsAlikeDirectAndThroughSpecAndLeadersEndOnThemInAnyUcs) {
  WriteOptions({1, 0, 0, 1, 1, 1, 0});  // centre lines, balloons, polylines, groups; one part a command
  std::ofstream(root_ / "balloons.py") << qwtest::DxfReaderPreamble() << kBalloonReader;
  struct Coupling {
    const char* function;
    const char* name;  // NAME of the size and bores the command starts with
    const char* spec;
  };
  const Coupling couplings[] = {{"(QIXWYN_QIXWYNH)", "HC-25-8-8", "HC-25"},
                                {"(QIXWYN_QIXWYNJ)", "JC-30-10-10", "JC-30"},
                                {"(QIXWYN_QIXWYND)", "DC-34-10-12", "DC-34"},
                                {"(QIXWYN_QIXWYNO)", "OC-25-8-8", "OC-25"},
                                {"(QIXWYN_QIXWYNR)", "RC-25-8-8", "RC-25"}};
  const double c = std::cos(kPi / 6), s = std::sin(kPi / 6), ct = std::cos(kPi / 3), st = std::sin(kPi / 3);
  struct Ucs {
    const char* name;
    const char* commands;
    double axes[9];  // origin, x axis, y axis in the world
  };
  const Ucs systems[] = {
      {"moved and turned", "UCS O 50,20\nUCS Z 30\n", {50, 20, 0, c, s, 0, -s, c, 0}},
      {"moved, turned and tilted", "UCS O 50,20\nUCS Z 30\nUCS X 60\n", {50, 20, 0, c, s, 0, -s * ct, c * ct, st}},
  };
  for (const Ucs& ucs : systems) {
    for (const bool mirror : {false, true}) {
      SCOPED_TRACE(std::string(ucs.name) + (mirror ? ", mirrored" : ", plain"));
      // Coupling i at (100 i, 0) directly, at (100 i, 120) through Spec and
      // OK with nothing changed.
      std::string script = ucs.commands;
      const std::string tab = mirror ? "!press tab\n" : "";
      for (int i = 0; i < 5; ++i) {
        const std::string x = std::to_string(100 * i);
        script += std::string(couplings[i].function) + "\n" + tab + x + ",0\n0\n";
        // (the dialog reads the options afresh, mirror off: Tab comes after it)
        script += std::string(couplings[i].function) + "\nSpec\n!dialog click 1\n" + tab + x + ",120\n0\n";
      }
      std::string out;
      ASSERT_EQ(Host(script, "balloons.dxf", &out), 0) << out;

      std::string cmd = "/usr/bin/python3 " + (root_ / "balloons.py").string() + " " + (root_ / "balloons.dxf").string();
      for (double v : ucs.axes) {
        char number[32];
        std::snprintf(number, sizeof number, " %.17g", v);
        cmd += number;
      }
      cmd += " > " + (root_ / "read.txt").string() + " 2>&1";
      ASSERT_EQ(std::system(cmd.c_str()), 0) << qwtest::ReadFile(root_ / "read.txt");
      std::istringstream in(qwtest::ReadFile(root_ / "read.txt"));
      std::map<std::pair<int, int>, std::pair<std::string, std::string>> texts;  // (coupling, way) -> NAME, SPEC
      int groups = 0;
      std::string word;
      while (in >> word) {
        if (word == "AUDIT") {
          int n = -1;
          in >> n;
          EXPECT_EQ(n, 0);
        } else if (word == "GROUP") {
          int balloons = 0, leaders = 0;
          in >> balloons >> leaders;
          EXPECT_EQ(balloons, 1);
          EXPECT_EQ(leaders, 1);
          ++groups;
        } else if (word == "BALLOON") {
          double ux, uy, uz, gap, off;
          std::string name, spec;
          in >> ux >> uy >> uz >> gap >> off >> name >> spec;
          // The part it belongs to: the placement point nearest to it.
          const int i = static_cast<int>(std::lround(ux / 100.0)), way = uy > 60 ? 1 : 0;
          SCOPED_TRACE(std::string(couplings[std::clamp(i, 0, 4)].function) + (way ? " through Spec" : " directly"));
          ASSERT_TRUE(i >= 0 && i < 5) << ux;
          EXPECT_TRUE(texts.emplace(std::make_pair(i, way), std::make_pair(name, spec)).second);
          // Over the right hub: mirrored, to the left of the insertion point.
          EXPECT_EQ(ux < 100.0 * i, mirror) << ux;
          EXPECT_NEAR(uz, 0.0, 1e-6);
          EXPECT_NEAR(gap, 0.0, 1e-6) << "the leader does not end on the balloon's circle";
          EXPECT_NEAR(off, 0.0, 1e-6) << "the leader ends outside the balloon's plane";
        }
      }
      EXPECT_EQ(groups, 10);
      ASSERT_EQ(texts.size(), 10u) << qwtest::ReadFile(root_ / "read.txt");
      for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(couplings[i].function);
        const auto& direct = texts[std::make_pair(i, 0)];
        const auto& throughSpec = texts[std::make_pair(i, 1)];
        EXPECT_EQ(direct.first, couplings[i].name);
        EXPECT_EQ(direct.second, couplings[i].spec);
        EXPECT_EQ(throughSpec, direct);
      }
    }
  }
}

// Half the outline's height across the axis: half the outer diameter of
// the placed size (front view, angle 0).
double OutlineHalfHeight(const Drawing& d) {
  double top = 0;
  for (std::size_t i = 0; i < d.lines.size(); ++i)
    if (d.lineLayers[i] == "0") top = std::max({top, std::fabs(d.lines[i][1]), std::fabs(d.lines[i][3])});
  return top;
}

// The specification dialog on the road of a part command: the size chosen
// in the data view and a typed bore reach the placed part, and the next run
// of the command starts from that choice.
TEST_F(Demo, SpecificationDialogChoiceReachesThePlacedPartAndTheNextRun) {
  const std::string script =
      "(QIXWYN_QIXWYNH)\n"
      "Spec\n"
      "!dialog type 1126 \"12\"\n"
      "!dialog focus 1017\n"
      "!dialog click 1047\n"
      "!dialog select 1094 5\n"
      "!dialog click 1\n"
      "!dialog click 1\n"
      "0,0\n"
      "0\n"
      "(QIXWYN_QIXWYNH)\n"
      "Spec\n"
      "!dialog dump\n"
      "!dialog click 2\n"
      "x\n";
  std::string out;
  ASSERT_EQ(Host(script, "spec.dxf", &out), 0) << out;
  const Drawing d = Read("spec.dxf");
  EXPECT_EQ(d.auditErrors, 0);
  ASSERT_EQ(d.groups.size(), 1u);
  EXPECT_NEAR(OutlineHalfHeight(d), 22.0, 1e-6);  // HC-44
  // The next run shows the same size and the model code of the choice: the
  // size and the two bores, the right one pulled into the size's range.
  EXPECT_NE(out.find("sel=5 [\"HC-16"), std::string::npos) << out;
  EXPECT_NE(out.find("1083 EDIT \"HC-44-12-10\""), std::string::npos) << out;
}

TEST_F(Demo, SpecificationDialogCancelAndExit) {
  std::string out;
  // Cancel after choosing a size: the drag goes on with the preview it had,
  // while the chosen size stays remembered for the next run.
  ASSERT_EQ(Host("(QIXWYN_QIXWYNH)\nSpec\n!dialog select 1017 0\n!dialog click 2\n0,0\n0\n"
                 "(QIXWYN_QIXWYNH)\nSpec\n!dialog dump\n!dialog click 2\nx\n",
                 "cancel.dxf", &out),
            0)
      << out;
  const Drawing c = Read("cancel.dxf");
  ASSERT_EQ(c.groups.size(), 1u);
  EXPECT_NEAR(OutlineHalfHeight(c), 12.5, 1e-6);  // HC-25, the first size
  EXPECT_NE(out.find("sel=0 [\"HC-16"), std::string::npos) << out;
  // Exit: the command ends at once and nothing is placed.
  ASSERT_EQ(Host("(QIXWYN_QIXWYNH)\nSpec\n!dialog click 1025\n", "exit.dxf", &out), 0) << out;
  EXPECT_EQ(Read("exit.dxf").entities, 0);
}

}  // namespace
