// Hostile cases through the host program: part scripts that loop, recurse,
// allocate or try to end the host, damaged files, unusable arguments and
// typed lines that mean harm. Each case runs the host on a copy of the
// staged installation and checks its exit code, what it printed and the
// drawing it saved (read back and audited by ezdxf). The host runs under a
// limit of CPU time and a far longer `timeout`, so a case that spins or
// hangs fails instead of holding up the suite, however busy the machine.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "case_names.h"
#include "support/check_dxf.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;

void Replace(const fs::path& file, const std::string& from, const std::string& to) {
  std::string text = qwtest::ReadFile(file);
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " not in " << file;
  text.replace(at, from.size(), to);
  std::ofstream(file, std::ios::binary) << text;
}

// The helical coupling's script, with a statement put where the part draws
// its slits.
std::function<void(const fs::path&)> HelicalDoes(const std::string& statement) {
  return [statement](const fs::path& machine) {
    Replace(machine / "drive_c/Pardovane/SPEC/QIXWYNH.LUA", "  C.through_bores(c)\n",
            "  " + statement + "\n  C.through_bores(c)\n");
  };
}

// A rigid coupling placed at the origin, then the helical one at 200,0.
const char kRigidThenHelical[] = "(QIXWYN_QIXWYNR)\n0,0\n\n(QIXWYN_QIXWYNH)\n200,0\n\n";

// Keeps 64 KB more on every turn, so the memory limit comes after about a
// thousand turns of one copy each. Each string begins with its number:
// long strings that differ only at their end share their hash, and every
// new one would be compared with all the others in full.
const char kEndlessAllocation[] =
    "local big = string.rep('x', 65536) local t = {} while true do t[#t + 1] = #t .. big end";

struct Case {
  const char* name;
  std::function<void(const fs::path& machine)> setup;  // may be empty
  std::string script;
  std::string args;      // more arguments ({save} stands for the drawing's path)
  int exit;              // the host's exit code
  std::vector<std::string> printed;  // texts the output must hold
  std::vector<std::string> absent;   // texts it must not hold
  // The saved drawing: -1 none expected; otherwise the number of placed
  // parts (groups) it must hold.
  int parts;
  bool processLimit = false;  // run under a limit of the address space
  bool noMachine = false;     // neither --machine nor QIXWYN_MACHINE
  bool nearOrigin = true;     // every entity left of x = 100
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string SaveArg() { return "--save {save}"; }

const Case kCases[] = {
    // Scripts: the helical part stops, the rigid part placed before stays.
    {"EndlessLoop", HelicalDoes("while true do end"), kRigidThenHelical, SaveArg(), 0,
     {"스크립트 중지: 5초 넘게 실행되었습니다", "작도 중 오류가 발생했습니다"}, {}, 1},
    {"EndlessTailRecursion", HelicalDoes("local function f(n) return f(n + 1) end f(1)"), kRigidThenHelical,
     SaveArg(), 0, {"스크립트 중지: 5초 넘게 실행되었습니다"}, {}, 1},
    {"LoopCatchingItsStop", HelicalDoes("while true do pcall(function() while true do end end) end"),
     kRigidThenHelical, SaveArg(), 0, {"스크립트 중지: 5초 넘게 실행되었습니다"}, {}, 1},
    {"BillionSlits", HelicalDoes("for k = 1, 1e9 do C.line(c, k, -R, k, R) end"), kRigidThenHelical, SaveArg(), 0,
     {"스크립트 중지: 한 번의 작도에서 객체를 20000개 넘게 만들었습니다"}, {}, 1},
    {"EndlessAllocation", HelicalDoes(kEndlessAllocation), kRigidThenHelical, SaveArg(), 0,
     {"not enough memory", "작도 중 오류가 발생했습니다"}, {}, 1},
    {"EndlessAllocationUnderAProcessLimit", HelicalDoes(kEndlessAllocation), kRigidThenHelical, SaveArg(), 0,
     {"not enough memory"}, {}, 1, true},
    {"EndlessArrayGrowth",
     HelicalDoes("local big, q = PolyLine(), Point(1, 2, 3, 4) for k = 1, 1000 do big:add(q) end "
                 "local keep = {} while true do local n = PolyLine() n:set(big) keep[#keep + 1] = n end"),
     kRigidThenHelical,
     SaveArg(), 0, {"not enough memory"}, {}, 1},
    {"OsExit", HelicalDoes("os.exit(3)"), kRigidThenHelical, SaveArg(), 0,
     {"os.exit 함수는 이 프로그램 안에서 쓸 수 없습니다"}, {}, 1},
    {"OsExecute", HelicalDoes("os.execute('echo started > started.txt')"), kRigidThenHelical, SaveArg(), 0,
     {"os.execute 함수는 이 프로그램 안에서 쓸 수 없습니다"}, {}, 1},
    {"IoPopen", HelicalDoes("io.popen('echo started > started.txt')"), kRigidThenHelical, SaveArg(), 0,
     {"io.popen 함수는 이 프로그램 안에서 쓸 수 없습니다"}, {}, 1},
    {"ErrorHalfWay", HelicalDoes("error('half drawn')"), kRigidThenHelical, SaveArg(), 0,
     {"half drawn", "작도 중 오류가 발생했습니다"}, {}, 1},
    {"StackOverflow", HelicalDoes("local function f(n) return 1 + f(n + 1) end f(1)"), kRigidThenHelical,
     SaveArg(), 0, {"stack overflow", "levels skipped"}, {}, 1},
    {"EndlessLoopWhileLoading",
     [](const fs::path& m) {
       std::ofstream(m / "drive_c/Pardovane/SPEC/QIXWYNH.LUA", std::ios::app) << "\nwhile true do end\n";
     },
     kRigidThenHelical, SaveArg(), 0, {"스크립트 중지: 5초 넘게 실행되었습니다"}, {}, 1},
    // Damaged files.
    {"UnreadableSpecification",
     [](const fs::path& m) { std::ofstream(m / "drive_c/Pardovane/2010/qixwyn/qixwyn.json") << "{\"QIXWYNH\": "; },
     "(QIXWYN_QIXWYNH)\n", SaveArg(), 0,
     {"Failed to parse configuration", "qixwyn//qixwyn.json"}, {".Dax", "DaxFile Read Error"}, 0},
    {"TruncatedSizeTable",
     [](const fs::path& m) { fs::resize_file(m / "drive_c/Pardovane/DATA/QIXWYNH.DAX", 40); },
     kRigidThenHelical, SaveArg(), 0, {"DaxFile Read Error"}, {}, 1},
    {"GarbageOptionAndLayerFiles",
     [](const fs::path& m) {
       std::ofstream(m / "drive_c/Pardovane/2010/PDVOPTION.DAT") << "garbage";
       std::ofstream(m / "drive_c/Pardovane/2010/PDVLAYER.DAT") << "garbage";
     },
     "(QIXWYN_QIXWYNR)\n0,0\n\n", SaveArg(), 0, {}, {}, 1},
    {"DamagedRegistry", [](const fs::path& m) { std::ofstream(m / "registry.txt") << "not a registry\n"; },
     "(QIXWYN_QIXWYNR)\n0,0\n\n", SaveArg(), 1, {"registry.txt 파일은 레지스트리 파일이 아닙니다"}, {}, 1},
    // Unusable arguments.
    {"ScriptIsAFolder", nullptr, "", "--script .", 2, {"is a folder"}, {}, -1},
    // A script handed over through a pipe, as a shell's <(...) does, is read
    // to its end; a device is no script.
    {"ScriptThroughAPipe",
     [](const fs::path& m) {
       const fs::path fifo = m / "script.fifo";
       ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
       const std::string writer = "timeout 120 sh -c \"printf '(QIXWYN_QIXWYNR)\\n0,0\\n\\n' > " + fifo.string() + "\" &";
       ASSERT_EQ(std::system(writer.c_str()), 0);
     },
     "", "--script machine/script.fifo " + SaveArg(), 0, {}, {}, 1},
    {"ScriptIsADevice", nullptr, "", "--script /dev/zero", 2, {"is neither a regular file nor a pipe"}, {}, -1},
    {"SaveToAnEmptyName", nullptr, "", "--save ''", 2, {"--save needs a file name"}, {}, -1},
    {"SaveToADevice", nullptr, "(QIXWYN_QIXWYNR)\n0,0\n\n", "--save /dev/null", 1, {"은(는) 일반 파일이 아닙니다"}, {},
     -1},
    {"SaveToAFifo", [](const fs::path& m) { ::mkfifo((m / "fifo.dxf").c_str(), 0600); }, "(QIXWYN_QIXWYNR)\n",
     "--save machine/fifo.dxf", 1, {"은(는) 일반 파일이 아닙니다"}, {}, -1},
    {"SaveToAFolder", nullptr, "", "--save machine", 1, {"은(는) 일반 파일이 아닙니다"}, {}, -1},
    {"SaveThroughALink",
     // A relative link, read from the link's own folder.
     [](const fs::path& m) { fs::create_symlink("machine/drive_c/target.dxf", m.parent_path() / "link.dxf"); },
     "(QIXWYN_QIXWYNR)\n0,0\n\n", "--save link.dxf", 0, {}, {}, 1},
    {"MachineRootEmpty", nullptr, "", "--machine ''", 2, {"--machine is given more than once"}, {}, -1},
    {"MachineRootMissing", nullptr, "(QIXWYN_QIXWYNR)\n", SaveArg(), 1, {"머신 루트가 없습니다"}, {}, 0,
     false, true},
    // Typed lines.
    {"RelativePointsThatOverflow", nullptr,
     "(QIXWYN_QIXWYNR)\n1e308,0\n\n(QIXWYN_QIXWYNR)\n@1e308,1e308\n@1e308<0\n5,5\n\n", SaveArg(), 0,
     {"@1e308,1e308\nInvalid point.", "@1e308<0\nInvalid point."}, {}, 2, false, false, false},
    {"ControlCharactersAreShownEscaped", nullptr, "\x1b[2J\x07\n", SaveArg(), 0, {"\\x1B[2J\\x07"},
     {"\x1b", "\x07"}, 0},
};

class Hostile : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("hostile-e2e-" + std::to_string(::getpid()) + "-" + GetParam().name);
    fs::remove_all(root_);
    ASSERT_TRUE(fs::exists(fs::path(QW_STAGE_DIR) / "drive_c" / "Pardovane" / "2010" / "QixWyn.arx"))
        << "the staged installation is missing; build everything first";
    fs::create_directories(root_ / "machine");
    fs::copy(QW_STAGE_DIR, root_ / "machine", fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Runs the host in the case's folder; answers the exit code (-1 when it
  // did not exit by itself, as at its CPU limit, 124 when the harness's
  // timeout ended it). The host's script budgets count CPU time, so on a
  // busy machine a case takes longer but not more CPU time.
  int Host(const Case& c, std::string* out) {
    std::ofstream(root_ / "script.txt", std::ios::binary) << c.script;
    std::string args = c.args;
    const std::size_t at = args.find("{save}");
    if (at != std::string::npos) args.replace(at, 6, (root_ / "out.dxf").string());
    std::string prefix = "ulimit -t 60 && ";
    if (c.processLimit) prefix += "ulimit -v 1500000 && ";
    if (c.noMachine) prefix += "env -u QIXWYN_MACHINE ";
    std::string cmd = "cd " + root_.string() + " && " + prefix + "timeout -k 5 900 " + QW_CADHOST;
    if (!c.noMachine) cmd += " --machine " + (root_ / "machine").string();
    cmd += " --load 'C:\\Pardovane\\2010\\QixWyn.arx'";
    if (args.find("--script") == std::string::npos) cmd += " --script " + (root_ / "script.txt").string();
    cmd += " " + args + " > " + (root_ / "out.txt").string() + " 2>&1";
    const int s = std::system(cmd.c_str());
    *out = qwtest::ReadFile(root_ / "out.txt");
    return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  }

  // "groups entities maxx", or "AUDIT n" when the audit found errors.
  std::string ReadDrawing(const fs::path& dxf) {
    const fs::path py = root_ / "read.py";
    std::ofstream(py) << qwtest::DxfReaderPreamble() <<
                         "doc = ezdxf.readfile(sys.argv[1])\n"
                         "a = audit_problems(doc)\n"
                         "if a: print('AUDIT', len(a)); sys.exit()\n"
                         "msp = doc.modelspace()\n"
                         "print(len(list(doc.groups)), len(msp), doc.header['$EXTMAX'][0] if len(msp) else 0)\n"
                         "# The header's extents hold the entities, and not much more.\n"
                         "from ezdxf import bbox\n"
                         "try:\n"
                         "    box = bbox.extents(msp, fast=True)\n"
                         "except ArithmeticError:  # the reader's own sums overflow near 1e308\n"
                         "    box = None\n"
                         "lo, hi = doc.header['$EXTMIN'], doc.header['$EXTMAX']\n"
                         "for i in (0, 1) if box and box.has_data else ():\n"
                         "    eps = 1e-6 * max(1.0, abs(box.extmin[i]), abs(box.extmax[i]))\n"
                         "    size = box.extmax[i] - box.extmin[i]\n"
                         "    if lo[i] > box.extmin[i] + eps or hi[i] < box.extmax[i] - eps or hi[i] - lo[i] > 2 * size + 1:\n"
                         "        print('EXTENTS', lo, hi, box.extmin, box.extmax)\n";
    const std::string cmd = "/usr/bin/python3 " + py.string() + " " + dxf.string() + " > " +
                            (root_ / "read.txt").string() + " 2>&1";
    const int s = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) == 0) << qwtest::ReadFile(root_ / "read.txt");
    return qwtest::ReadFile(root_ / "read.txt");
  }

  fs::path root_;
};

TEST_P(Hostile, HostSurvivesAndReports) {
  const Case& c = GetParam();
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer reserves more address space than any useful limit.
  if (c.processLimit) GTEST_SKIP() << "no process limit under AddressSanitizer";
#endif
  if (c.setup) c.setup(root_ / "machine");
  std::string out;
  const int code = Host(c, &out);
  EXPECT_EQ(code, c.exit) << out;
  for (const std::string& p : c.printed) EXPECT_NE(out.find(p), std::string::npos) << "missing: " << p << "\n" << out;
  for (const std::string& a : c.absent) EXPECT_EQ(out.find(a), std::string::npos) << "present: " << a << "\n" << out;
  EXPECT_FALSE(fs::exists(root_ / "started.txt")) << "a script started a program";
  EXPECT_LT(std::count(out.begin(), out.end(), '\n'), 400) << "the output runs long";

  if (c.parts < 0) return;
  fs::path dxf = root_ / "out.dxf";
  if (std::string(c.name) == "SaveThroughALink") {
    EXPECT_TRUE(fs::is_symlink(root_ / "link.dxf"));
    dxf = root_ / "machine" / "drive_c" / "target.dxf";
  }
  ASSERT_TRUE(fs::is_regular_file(dxf)) << out;
  std::istringstream read(ReadDrawing(dxf));
  int groups = -1, entities = -1;
  double maxX = 0.0;
  read >> groups >> entities >> maxX;
  EXPECT_EQ(read.str().find("EXTENTS"), std::string::npos) << read.str();
  EXPECT_EQ(groups, c.parts) << read.str();
  if (c.parts > 0) {
    EXPECT_GT(entities, 0);
  }
  if (c.nearOrigin) {
    EXPECT_LT(maxX, 100.0) << "a part of the failed command was placed";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Hostile, ::testing::ValuesIn(kCases), qwtest::CaseName());

}  // namespace
