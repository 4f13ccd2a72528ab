// The whole road as a user meets it: a fresh machine with two host
// installations; the setup program, answered by a script, registers the
// product with both; the host starts, loads the command window at start-up
// and the five couplings are placed from its items; the drawing is saved and
// audited; the uninstall launcher runs the setup program with "/U", and the
// registry holds what it held before the setup ran.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The registry file without the sections under `prefix`.
std::string Without(const std::string& registry, const std::string& prefix) {
  std::istringstream in(registry);
  std::string out, line;
  bool skipping = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '[') skipping = line.compare(1, prefix.size(), prefix) == 0;
    if (!skipping) out += line + "\n";
  }
  return out;
}

class WholeRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("whole-road-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    machine_ = root_ / "machine";
    folder_ = machine_ / "drive_c" / "Pardovane" / "2010";
    fs::create_directories(machine_);
    fs::copy(QW_STAGE_DIR, machine_, fs::copy_options::recursive);
    for (const char* f : {"DRUSETUP.x64.EXE", "DRUUninstall.x64.exe", "PDVDRU2010.x64.ARX", "QixWyn.arx"})
      ASSERT_TRUE(fs::exists(folder_ / f)) << f << " is not staged; build everything first";
  }
  void TearDown() override { if (!HasFailure()) fs::remove_all(root_); }

  // Runs a shell command line in the test's folder; its exit status.
  int Shell(const std::string& line) {
    int s = std::system(("cd '" + root_.string() + "' && " + line).c_str());
    return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  }
  std::string Q(const fs::path& p) { return "'" + p.string() + "'"; }

  fs::path root_, machine_, folder_;
};

TEST_F(WholeRoad, SetupHostAndUninstall) {
  const std::string hostinstall = std::string(QW_BINARY_DIR) + "/tools/hostinstall/hostinstall";
  ASSERT_EQ(Shell(hostinstall + " --machine " + Q(machine_) +
                  " --product ACAD-8001:409 --location 'C:\\Program Files\\AutoCAD 2010'"
                  " --profile '<<Unnamed Profile>>' --current"),
            0);
  ASSERT_EQ(Shell(hostinstall + " --machine " + Q(machine_) +
                  " --product ACAD-8001:412 --location 'C:\\Program Files\\AutoCAD 2010 Korean' --profile Korean"),
            0);
  const std::string before = ReadFile(machine_ / "registry.txt");

  // Setup: the current installation is ticked; the Korean one is added.
  std::ofstream(root_ / "install.scr")
      << "!dialog pick 1002 \"C:\\Program Files\\AutoCAD 2010 Korean {ACAD-8001:412}\"\n!dialog click 1\n";
  ASSERT_EQ(Shell(Q(folder_ / "DRUSETUP.x64.EXE") + " --machine " + Q(machine_) + " --script install.scr > setup.txt 2>&1"),
            0)
      << ReadFile(root_ / "setup.txt");
  const std::string installed = ReadFile(machine_ / "registry.txt");
  for (const char* product : {"ACAD-8001:409", "ACAD-8001:412"}) {
    std::string app = std::string("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Autodesk\\AutoCAD\\R18.0\\") + product +
                      "\\Applications\\DRU_QIX]\n\"DESCRIPTION\"=sz:\"DRU_QIX\"\n\"LOADCTRLS\"=dword:0x00000002\n"
                      "\"LOADER\"=sz:\"C:\\\\Pardovane\\\\2010\\\\PDVDRU2010.x64.ARX\"\n";
    EXPECT_NE(installed.find(app), std::string::npos) << product << "\n" << installed;
  }
  EXPECT_NE(installed.find("AutoCAD 2010\\\\support\\\\color;C:\\\\Pardovane\\\\2010\"\n"), std::string::npos);
  EXPECT_NE(installed.find("AutoCAD 2010 Korean\\\\support\\\\color;C:\\\\Pardovane\\\\2010\"\n"), std::string::npos);

  // The host starts the current installation: the command window loads at
  // start-up, and its item commands place the five couplings.
  // No plug-in is named on the command line: the drawing plug-in is loaded
  // by the command window when its first item starts.
  std::ofstream(root_ / "host.scr") << "QIXWYNH\n0,0\n!enter\n"
                                       "QIXWYNJ\n!move 170,20\n!press shift\n!click 170,20\n30\n"
                                       "QIXWYND\n!move 260,0\n!press tab\n!click 260,0\n-15\n"
                                       "QIXWYNO\n0,150\n0\n"
                                       "QIXWYNR\n240,150\n45\n";
  ASSERT_EQ(Shell(std::string(QW_CADHOST) + " --machine " + Q(machine_) +
                  " --script host.scr --save couplings.dxf > host.txt 2>&1"),
            0)
      << ReadFile(root_ / "host.txt");
  std::ofstream(root_ / "read.py") << "import sys, ezdxf\n"
                                      "doc = ezdxf.readfile(sys.argv[1])\n"
                                      "print('AUDIT', len(doc.audit().errors))\n"
                                      "print('GROUPS', len(list(doc.groups)))\n";
  ASSERT_EQ(Shell("/usr/bin/python3 read.py couplings.dxf > read.txt 2>&1"), 0) << ReadFile(root_ / "read.txt");
  EXPECT_EQ(ReadFile(root_ / "read.txt"), "AUDIT 0\nGROUPS 5\n");
  EXPECT_EQ(ReadFile(root_ / "host.txt").find("Unknown command"), std::string::npos) << ReadFile(root_ / "host.txt");

  // Uninstall: the launcher starts the setup program from its folder with
  // "/U"; the setup program reads its answers from the standard input it
  // inherits. The pipe ends when the setup program has ended too.
  std::ofstream(root_ / "remove.scr")
      << "!dialog pick 1002 \"C:\\Program Files\\AutoCAD 2010 Korean {ACAD-8001:412}\"\n!dialog click 1\n";
  ASSERT_EQ(Shell("(QIXWYN_MACHINE=" + Q(machine_) + " " + Q(folder_ / "DRUUninstall.x64.exe") +
                  " < remove.scr; echo \"launcher exit $?\") 2>&1 | cat > remove.txt"),
            0);
  const std::string removal = ReadFile(root_ / "remove.txt");
  EXPECT_NE(removal.find("launcher exit 0"), std::string::npos) << removal;
  EXPECT_NE(removal.find("설정해제가 완료 되었습니다."), std::string::npos) << removal;
  // The command window keeps its own layout in the registry; everything
  // else is as it was.
  EXPECT_EQ(Without(ReadFile(machine_ / "registry.txt"), "HKEY_CURRENT_USER\\Software\\Ostrelind"), before);
}

}  // namespace
