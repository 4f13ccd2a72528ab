// The main road end to end: the host program loads the staged drawing
// plug-in, the coupling functions place parts from scripted input, and the
// saved drawing is read back and audited by ezdxf.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr double kPi = 3.141592653589793;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Drawing {
  int auditErrors = -1;
  std::vector<std::vector<double>> lines;           // x1 y1 x2 y2
  std::vector<std::pair<std::string, int>> groups;  // description, entity count
  std::map<std::string, int> layers;                // entities per layer
  int entities = 0;
};

class Demo : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("demo-e2e-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    ASSERT_TRUE(fs::exists(fs::path(QW_STAGE_DIR) / "drive_c" / "Pardovane" / "2010" / "QixWyn.arx"))
        << "the staged installation is missing; build everything first";
    fs::create_directories(root_ / "machine");
    fs::copy(QW_STAGE_DIR, root_ / "machine", fs::copy_options::recursive);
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
    *out = ReadFile(root_ / "out.txt");
    return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  }

  Drawing Read(const std::string& dxf) {
    const fs::path py = root_ / "read.py";
    std::ofstream(py) << "import sys, ezdxf\n"
                         "doc = ezdxf.readfile(sys.argv[1])\n"
                         "a = doc.audit()\n"
                         "print('AUDIT', len(a.errors))\n"
                         "msp = doc.modelspace()\n"
                         "print('ENTITIES', len(msp))\n"
                         "for e in msp:\n"
                         "    print('LAYER', e.dxf.layer)\n"
                         "for e in msp.query('LINE'):\n"
                         "    s, t = e.dxf.start, e.dxf.end\n"
                         "    print('LINE %.9f %.9f %.9f %.9f' % (s.x, s.y, t.x, t.y))\n"
                         "for name, g in doc.groups:\n"
                         "    if not name.startswith('*'): print('NAMED', name)\n"
                         "    print('GROUP', len(g), g.dxf.description.replace(' ', '_'))\n";
    const std::string cmd = "/usr/bin/python3 " + py.string() + " " + (root_ / dxf).string() + " > " +
                            (root_ / "read.txt").string() + " 2>&1";
    const int s = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) == 0) << ReadFile(root_ / "read.txt");
    Drawing d;
    std::istringstream in(ReadFile(root_ / "read.txt"));
    std::string word;
    while (in >> word) {
      if (word == "AUDIT") {
        in >> d.auditErrors;
      } else if (word == "ENTITIES") {
        in >> d.entities;
      } else if (word == "LAYER") {
        in >> word;
        ++d.layers[word];
      } else if (word == "LINE") {
        std::vector<double> l(4);
        in >> l[0] >> l[1] >> l[2] >> l[3];
        d.lines.push_back(l);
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
  // The demo's options: Mult Draw with Next State, English, no texts.
  {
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
    for (int v : {1, 1, 1, 0, 1, 1, 0}) i32(v);
    f64(0.0);
    i32(1);
    f64(kPi / 12);
    for (int v : {1, 1, 1}) i32(v);
    ASSERT_EQ(opt.size(), 93u);
    std::ofstream(root_ / "machine" / "drive_c" / "Pardovane" / "2010" / "PDVOPTION.DAT", std::ios::binary) << opt;
  }
  const std::string demo = ReadFile(fs::path(QW_SOURCE_DIR) / "tools" / "demo.scr");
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
    EXPECT_TRUE(layer == "0" || layer == "CENTER" || layer == "HIDDEN" || layer == "THIN") << layer;
  EXPECT_GT(d.layers.count("CENTER"), 0u);
  EXPECT_GT(d.layers.count("HIDDEN"), 0u);

  // One U: exactly the last part (the rigid coupling) is gone.
  ASSERT_EQ(u.groups.size(), 5u);
  EXPECT_EQ(u.entities, d.entities - d.groups.back().second);
  for (const auto& g : u.groups) EXPECT_NE(g.first, "Coupling_Drafter__Rigid_Coupling");
}

}  // namespace
