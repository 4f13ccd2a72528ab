// The host program end to end: a machine root whose registry registers the
// test plug-in for start-up, a script that drags lines into the drawing,
// and the saved DXF read back and audited by an independent reader.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/check_dxf.h"
#include "support/files.h"
#include "win/codepage.h"
#include "win/path.h"
#include "win/registry.h"
#include "win/usertext.h"


namespace {

namespace fs = std::filesystem;

struct HostRun {
  int status = -1;
  std::string out;
};

class HostProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("cadhost-e2e-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "drive_c" / "Plug");
    fs::copy_file(QW_E2E_PLUGIN, root_ / "drive_c" / "Plug" / "E2EPLUGIN.ARX");
    win::SetMachineRoot(root_.string());
    const std::wstring apps = L"SOFTWARE\\Autodesk\\AutoCAD\\R18.0\\ACAD-9001:409\\Applications\\";
    Register(apps + L"E2E", 2, L"C:\\Plug\\E2EPLUGIN.ARX");
    // Registered, but to load on demand only: not loaded at start.
    Register(apps + L"Later", 4, L"C:\\Plug\\LATER.ARX");
  }
  void TearDown() override { fs::remove_all(root_); }

  static void Register(const std::wstring& key, DWORD loadCtrls, const std::wstring& loader) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY,
                              nullptr, &k, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(k, L"LOADCTRLS", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&loadCtrls), sizeof loadCtrls);
    RegSetValueExW(k, L"LOADER", 0, REG_SZ, reinterpret_cast<const BYTE*>(loader.c_str()),
                   static_cast<DWORD>((loader.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(k);
  }

  HostRun Host(const std::string& script, const std::string& extra = "") {
    fs::path file = root_ / "script.txt";
    std::ofstream(file) << script;
    std::string cmd = std::string(QW_CADHOST) + " --machine " + root_.string() + " --script " + file.string() +
                      " --save " + (root_ / "out.dxf").string() + " " + extra + " > " + (root_ / "out.txt").string() +
                      " 2>&1";
    HostRun r;
    int s = std::system(cmd.c_str());
    r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    r.out = qwtest::ReadFile(root_ / "out.txt");
    return r;
  }

  // The LINE entities of the saved drawing as "x1 y1 x2 y2" lines, after a
  // load and audit by ezdxf; "AUDIT n" when the audit found errors.
  std::string Lines() {
    fs::path py = root_ / "read.py";
    std::ofstream(py) << qwtest::DxfReaderPreamble() <<
                         "doc = ezdxf.readfile(sys.argv[1])\n"
                         "a = audit_problems(doc)\n"
                         "if a: print('AUDIT', len(a))\n"
                         "for e in doc.modelspace().query('LINE'):\n"
                         "    s, t = e.dxf.start, e.dxf.end\n"
                         "    print('%.6f %.6f %.6f %.6f' % (s.x, s.y, t.x, t.y))\n";
    std::string cmd = "/usr/bin/python3 " + py.string() + " " + (root_ / "out.dxf").string() + " > " +
                      (root_ / "lines.txt").string() + " 2>&1";
    int s = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) == 0) << qwtest::ReadFile(root_ / "lines.txt");
    return qwtest::ReadFile(root_ / "lines.txt");
  }

  // The shared checker: loads and audits the saved drawing with ezdxf and
  // compares it with the expectations (JSON). Answers its report when it
  // fails, else "".
  std::string Check(const std::string& expectJson) {
    bool ok = false;
    std::string report = qwtest::CheckDxf(root_ / "out.dxf", expectJson, &ok);
    return ok ? std::string() : report;
  }

  fs::path root_;
};

// A drawing closed by a plug-in cannot be saved: the host says so and
// fails, and no file is written.
TEST_F(HostProgram, SaveWithoutAnOpenDrawingIsReported) {
  HostRun r = Host("(E2EPLUGIN_CLOSE)\n");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("cadhost: 도면을 " + (root_ / "out.dxf").string() +
                       "에 저장할 수 없습니다: 도면이 열려 있지 않습니다(닫혔거나 열린 적이 없음)."),
            std::string::npos)
      << r.out;
  EXPECT_FALSE(fs::exists(root_ / "out.dxf"));
}

TEST_F(HostProgram, ScriptDragsLinesAndTheSavedDrawingAuditsClean) {
  HostRun r = Host(
      "# start-up plug-in from the registry; its command drags a line\n"
      "E2EPLUGINLINE\n"
      "10,20\n"
      "!move 10,40\n"
      "!press tab\n"
      "(E2EPLUGIN_LINE)\n"
      "0,0\n"
      "45\n"
      "E2EPLUGINLINE 5,5\n"
      "\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("[E2EPLUGIN] init"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("placed, tabs 1"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("LATER"), std::string::npos) << "a plug-in without start-up load control was loaded";

  EXPECT_EQ(Check(R"({"exact_count": true, "entities": [
      {"type": "LINE", "layer": "0", "dxf": {"start": [10, 20, 0]}},
      {"type": "LINE", "dxf": {"start": [0, 0, 0], "end": [7.0710678118654755, 7.0710678118654755, 0]}},
      {"type": "LINE", "dxf": {"start": [5, 5, 0], "end": [15, 5, 0]}}]})"),
            "");
  std::istringstream lines(Lines());
  std::string first;
  ASSERT_TRUE(std::getline(lines, first));
  ASSERT_NE(first.rfind("AUDIT", 0), 0u) << first;
  double x1, y1, x2, y2;
  // Turned by the Tab click near (10,40): straight up within a pixel.
  std::istringstream(first) >> x1 >> y1 >> x2 >> y2;
  EXPECT_DOUBLE_EQ(x1, 10);
  EXPECT_DOUBLE_EQ(y1, 20);
  EXPECT_NEAR(x2, 10, 0.2);
  EXPECT_NEAR(y2, 30, 0.01);
  std::string second, third, more;
  ASSERT_TRUE(std::getline(lines, second));
  std::istringstream(second) >> x1 >> y1 >> x2 >> y2;
  EXPECT_NEAR(x2, 10 * std::sqrt(0.5), 1e-6) << second;
  EXPECT_NEAR(y2, 10 * std::sqrt(0.5), 1e-6) << second;
  ASSERT_TRUE(std::getline(lines, third));
  EXPECT_EQ(third, "5.000000 5.000000 15.000000 5.000000");
  EXPECT_FALSE(std::getline(lines, more)) << more;
}

TEST_F(HostProgram, ScriptEndingAtAnOpenPromptCancelsItAndFails) {
  HostRun r = Host("E2EPLUGINLINE\n");
  EXPECT_EQ(r.status, 1) << r.out;
  // Said in the session's language: Korean without an option file.
  EXPECT_NE(r.out.find("*Cancel*\n; " + win::WideToUtf8(win::TextIn(false, win::UserText::kInputEndedAtPrompt))),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("[E2EPLUGIN] discarded"), std::string::npos) << r.out;
  // The drawing is still saved, without the discarded preview.
  EXPECT_EQ(Check(R"({"exact_count": true, "entities": []})"), "");
}

TEST_F(HostProgram, WrongCommandLinesAndScriptsAreRefused) {
  EXPECT_EQ(Host("!nonsense\n").status, 2);
  EXPECT_EQ(Host("LINE\n", "--bogus").status, 2);
  HostRun help = Host("", "--help");
  EXPECT_EQ(help.status, 0);
  for (const char* word : {"--machine", "--load", "--script", "--save"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  // A module named on the command line that cannot be loaded.
  HostRun bad = Host("\n", "--load C:\\\\Plug\\\\MISSING.ARX");
  EXPECT_EQ(bad.status, 1) << bad.out;
}

// A machine root that does not exist, given or from the environment, is
// refused before anything runs: no plug-in, no script, no drawing.
TEST_F(HostProgram, AMachineRootThatIsNoFolderIsRefusedBeforeAnythingRuns) {
  std::ofstream(root_ / "script.txt") << "E2EPLUGINLINE 5,5\n\n";
  const std::string missing = (root_ / "missing").string();
  for (const std::string& how : {"--machine " + missing, std::string()}) {
    const std::string env = how.empty() ? "QIXWYN_MACHINE=" + missing + " " : "";
    const std::string cmd = env + QW_CADHOST + " " + how + " --script " + (root_ / "script.txt").string() +
                            " --save " + (root_ / "out.dxf").string() + " > " + (root_ / "out.txt").string() +
                            " 2>&1";
    const int s = std::system(cmd.c_str());
    const std::string out = qwtest::ReadFile(root_ / "out.txt");
    EXPECT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) == 2) << cmd << "\n" << out;
    EXPECT_NE(out.find("the machine root " + missing), std::string::npos) << out;
    EXPECT_NE(out.find("is not a folder"), std::string::npos) << out;
    EXPECT_EQ(out.find("Command:"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(root_ / "out.dxf")) << cmd;
  }
}

TEST_F(HostProgram, InteractiveLineThatCannotBeReadLeavesThePromptOpen) {
  std::ofstream(root_ / "typed.txt") << "(E2EPLUGIN_KW)\n!pres shift\nS\n";
  std::string cmd = std::string(QW_CADHOST) + " --machine " + root_.string() + " < " +
                    (root_ / "typed.txt").string() + " > " + (root_ / "out.txt").string() + " 2>&1";
  int s = std::system(cmd.c_str());
  std::string out = qwtest::ReadFile(root_ / "out.txt");
  EXPECT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) == 0) << out;
  EXPECT_NE(out.find("unknown directive !pres"), std::string::npos) << out;
  EXPECT_NE(out.find("\"Spec\""), std::string::npos) << "the keyword prompt was cancelled: " << out;
}

TEST_F(HostProgram, InteractiveHostsClockFollowsTheRealTime) {
  // The terminal stays open: a timer must fire while the host waits for the
  // next line, not only once a line comes.
  std::string cmd = std::string(QW_CADHOST) + " --machine " + root_.string() + " > " + (root_ / "out.txt").string() +
                    " 2>&1";
  FILE* terminal = popen(cmd.c_str(), "w");
  ASSERT_NE(terminal, nullptr);
  std::fputs("(E2EPLUGIN_TIMER)\n", terminal);
  std::fflush(terminal);
  bool ticked = false;
  for (int i = 0; i < 400 && !ticked; ++i) {
    ::usleep(25000);
    ticked = qwtest::ReadFile(root_ / "out.txt").find("[E2EPLUGIN] tick") != std::string::npos;
  }
  int status = pclose(terminal);
  EXPECT_TRUE(ticked) << qwtest::ReadFile(root_ / "out.txt");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << qwtest::ReadFile(root_ / "out.txt");
}

}  // namespace
