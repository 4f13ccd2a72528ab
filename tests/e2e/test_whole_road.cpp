// The whole road as a user meets it: a fresh machine with two host
// installations; the setup program, answered by a script, registers the
// product with both; the host starts, loads the command window at start-up
// and the five couplings are placed from its items; the drawing is saved and
// audited; the uninstall launcher runs the setup program with "/U", and the
// registry holds what it held before the setup ran. It is gone once with the
// staged installation and the build's host program, and once from copies of
// both on a machine from which the build and source folders are out of
// reach.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/check_dxf.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;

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

  // Gives the machine its two host installations; the registry as it is then.
  std::string InstallHosts() {
    const std::string hostinstall = std::string(QW_BINARY_DIR) + "/tools/hostinstall/hostinstall";
    EXPECT_EQ(Shell(hostinstall + " --machine " + Q(machine_) +
                    " --product ACAD-8001:409 --location 'C:\\Program Files\\AutoCAD 2010'"
                    " --profile '<<Unnamed Profile>>' --current"),
              0);
    EXPECT_EQ(Shell(hostinstall + " --machine " + Q(machine_) +
                    " --product ACAD-8001:412 --location 'C:\\Program Files\\AutoCAD 2010 Korean' --profile Korean"),
              0);
    return qwtest::ReadFile(machine_ / "registry.txt");
  }

  // The road from the setup to the uninstall, each program run through
  // `run` (a command line, answering its exit status) with the host program
  // `host`; `before` is the registry before the setup.
  void Road(const std::string& host, const std::string& before, const std::function<int(const std::string&)>& run);

  fs::path root_, machine_, folder_;
};

void WholeRoad::Road(const std::string& host, const std::string& before,
                     const std::function<int(const std::string&)>& run) {
  // Setup: the current installation is ticked; the Korean one is added.
  std::ofstream(root_ / "install.scr")
      << "!dialog pick 1002 \"C:\\Program Files\\AutoCAD 2010 Korean {ACAD-8001:412}\"\n!dialog click 1\n";
  ASSERT_EQ(run(Q(folder_ / "DRUSETUP.x64.EXE") + " --machine " + Q(machine_) + " --script install.scr > setup.txt 2>&1"),
            0)
      << qwtest::ReadFile(root_ / "setup.txt");
  const std::string installed = qwtest::ReadFile(machine_ / "registry.txt");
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
  ASSERT_EQ(run(host + " --machine " + Q(machine_) + " --script host.scr --save couplings.dxf > host.txt 2>&1"), 0)
      << qwtest::ReadFile(root_ / "host.txt");
  std::ofstream(root_ / "read.py") << qwtest::DxfReaderPreamble() <<
                                      "doc = ezdxf.readfile(sys.argv[1])\n"
                                      "print('AUDIT', len(audit_problems(doc)))\n"
                                      "print('GROUPS', len(list(doc.groups)))\n";
  ASSERT_EQ(Shell("/usr/bin/python3 read.py couplings.dxf > read.txt 2>&1"), 0) << qwtest::ReadFile(root_ / "read.txt");
  EXPECT_EQ(qwtest::ReadFile(root_ / "read.txt"), "AUDIT 0\nGROUPS 5\n");
  EXPECT_EQ(qwtest::ReadFile(root_ / "host.txt").find("Unknown command"), std::string::npos) << qwtest::ReadFile(root_ / "host.txt");

  // Uninstall: the launcher starts the setup program from its folder with
  // "/U"; the setup program reads its answers from the standard input it
  // inherits. The pipe ends when the setup program has ended too.
  std::ofstream(root_ / "remove.scr")
      << "!dialog pick 1002 \"C:\\Program Files\\AutoCAD 2010 Korean {ACAD-8001:412}\"\n!dialog click 1\n";
  ASSERT_EQ(run("(QIXWYN_MACHINE=" + Q(machine_) + " " + Q(folder_ / "DRUUninstall.x64.exe") +
                " < remove.scr; echo \"launcher exit $?\") 2>&1 | cat > remove.txt"),
            0);
  const std::string removal = qwtest::ReadFile(root_ / "remove.txt");
  EXPECT_NE(removal.find("launcher exit 0"), std::string::npos) << removal;
  EXPECT_NE(removal.find("설정해제가 완료 되었습니다."), std::string::npos) << removal;
  // The command window keeps its own layout in the registry; everything
  // else is as it was.
  EXPECT_EQ(Without(qwtest::ReadFile(machine_ / "registry.txt"), "HKEY_CURRENT_USER\\Software\\Ostrelind"), before);
}

TEST_F(WholeRoad, SetupHostAndUninstall) {
  const std::string before = InstallHosts();
  Road(QW_CADHOST, before, [this](const std::string& line) { return Shell(line); });
}

// The run paths of an ELF file (RPATH and RUNPATH entries) and the
// libraries it needs, as readelf shows them; false when it is no ELF file.
bool DynamicSection(const fs::path& file, std::vector<std::string>* runPaths, std::vector<std::string>* needed) {
  std::ifstream in(file, std::ios::binary);
  char magic[4] = {};
  if (!in.read(magic, 4) || std::string(magic, 4) != "\x7f" "ELF") return false;
  const fs::path out = fs::temp_directory_path() / ("readelf-" + std::to_string(::getpid()) + ".txt");
  std::system(("readelf -d '" + file.string() + "' > '" + out.string() + "' 2>&1").c_str());
  std::istringstream text(qwtest::ReadFile(out));
  fs::remove(out);
  std::string line;
  while (std::getline(text, line)) {
    size_t open = line.find('['), close = line.rfind(']');
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    std::string value = line.substr(open + 1, close - open - 1);
    if (line.find("(NEEDED)") != std::string::npos) needed->push_back(value);
    if (line.find("(RUNPATH)") == std::string::npos && line.find("(RPATH)") == std::string::npos) continue;
    for (size_t at = 0; at <= value.size();) {
      size_t end = value.find(':', at);
      if (end == std::string::npos) end = value.size();
      runPaths->push_back(value.substr(at, end - at));
      at = end + 1;
    }
  }
  return true;
}

// The staged installation copied to another machine, with a host program
// copied into the host's installation folder, goes the whole road while the
// build and source folders are hidden (an empty folder mounted over them in
// a mount namespace of the programs' own), so nothing can be taken from
// there: every run path is relative to its file and stays inside the copy.
TEST_F(WholeRoad, FromACopiedInstallationWithTheBuildOutOfReach) {
  const std::string before = InstallHosts();
  const fs::path hostFolder = machine_ / "drive_c" / "Program Files" / "AutoCAD 2010";
  fs::create_directories(hostFolder);
  const fs::path hostProgram = QW_CADHOST;
  for (const fs::path& f : {hostProgram, hostProgram.parent_path() / "ACAD.LIN", fs::path(QW_CADSTUB), fs::path(QW_WINSTUB)})
    fs::copy_file(f, hostFolder / f.filename(), fs::copy_options::overwrite_existing);

  // Every program and library of the machine finds what it needs inside it.
  int elfFiles = 0;
  for (const auto& entry : fs::recursive_directory_iterator(machine_)) {
    std::vector<std::string> runPaths, needed;
    if (!entry.is_regular_file() || !DynamicSection(entry.path(), &runPaths, &needed)) continue;
    ++elfFiles;
    for (const std::string& n : needed) EXPECT_EQ(n.find('/'), std::string::npos) << entry.path() << " needs " << n;
    for (const std::string& r : runPaths) {
      ASSERT_EQ(r.rfind("$ORIGIN", 0), 0u) << entry.path() << " has the run path " << r;
      std::string rest = r.substr(std::string("$ORIGIN").size());
      while (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
      const fs::path resolved = (entry.path().parent_path() / rest).lexically_normal();
      const std::string inside = resolved.lexically_relative(machine_).string();
      EXPECT_TRUE(!inside.empty() && inside.rfind("..", 0) != 0) << entry.path() << " has the run path " << r;
    }
  }
  // The setup program, two launchers, the platform library, two plug-ins,
  // the host program and its library.
  EXPECT_GE(elfFiles, 8);

  if (Shell("unshare -m true > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "no mount namespace can be made here to hide the build folder; the run paths were checked";
  // A sanitizer build names its leak suppressions in the source folder: the
  // programs get a copy.
  std::string sanitizer;
  if (const char* lsan = std::getenv("LSAN_OPTIONS")) {
    std::string options = lsan;
    const std::string supp = std::string(QW_SOURCE_DIR) + "/tests/lsan.supp";
    if (size_t at = options.find(supp); at != std::string::npos) {
      fs::copy_file(supp, root_ / "lsan.supp", fs::copy_options::overwrite_existing);
      options.replace(at, supp.size(), (root_ / "lsan.supp").string());
    }
    sanitizer = "LSAN_OPTIONS=" + Q(options);
  }
  // Each step runs in a mount namespace of its own in which an empty folder
  // lies over the source folder, and over the build folder when that lies
  // elsewhere.
  const std::string source = QW_SOURCE_DIR, build = QW_BINARY_DIR;
  int step = 0;
  auto hidden = [&](const std::string& line) {
    const fs::path script = root_ / ("step" + std::to_string(++step) + ".sh");
    std::ofstream out(script);
    out << "mount -t tmpfs -o size=64k,mode=0555 none " << Q(source) << " || exit 100\n"
        << "test ! -e " << Q(build) << " || mount -t tmpfs -o size=64k,mode=0555 none " << Q(build)
        << " || exit 100\n"
        << "cd " << Q(root_) << " || exit 101\n"
        << "test -e " << Q(fs::path(build) / "CMakeCache.txt") << " && exit 102\n"
        << "test -e " << Q(fs::path(source) / "CMakeLists.txt") << " && exit 103\n"
        << "unset LD_LIBRARY_PATH\n";
    if (!sanitizer.empty()) out << "export " << sanitizer << "\n";
    out << line << "\n";
    out.close();
    return Shell("unshare -m sh " + Q(script));
  };
  Road(Q(hostFolder / hostProgram.filename()), before, hidden);
}

}  // namespace
