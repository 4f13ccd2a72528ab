// The host program drives a dialog with every control class from its
// script: the dump after each action shows what the notifications did, and
// --snapshots writes the dialog as it opens and closes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "staged_host.h"

namespace {

namespace fs = std::filesystem;

// Result of one host run: status stays -1 when the pipe cannot be opened or the host does not exit
// normally, and out holds its standard output and error together.
struct HostRun {
  int status = -1;
  std::string out;
};

// Writes the script next to the machine folder, loads the dialog plug-in into the host and
// collects everything it prints; with snapshots on, the host is also given the pictures folder.
HostRun RunHost(const fs::path& dir, const std::string& script, bool snapshots) {
  fs::path file = dir / "script.scr";
  std::ofstream(file) << script;
  std::string cmd = std::string(QW_CADHOST) + " --machine " + (dir / "machine").string() + " --load " +
                    QW_DIALOG_PLUGIN + " --script " + file.string() +
                    (snapshots ? " --snapshots " + (dir / "pictures").string() : "") + " 2>&1";
  HostRun r;
  FILE* p = popen(cmd.c_str(), "r");
  // Without a pipe the run answers status -1 and no output, which fails every test's status check.
  if (!p) return r;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int st = pclose(p);
  // A host ended by a signal reports -1, so it cannot pass as exit 0 or 1.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

class DialogRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named by process id only, so every test of this fixture in one run shares it;
    // removing it first gives each test an empty machine folder.
    dir = fs::temp_directory_path() / ("qw-dialog-run-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "machine");
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

// A file shorter than the eight signature bytes leaves the stream failed, so it counts as no PNG.
bool IsPng(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  char sig[8] = {};
  in.read(sig, 8);
  return in && std::string(sig, 8) == "\x89PNG\r\n\x1a\n";
}

TEST_F(DialogRun, ScriptDrivesEveryControlAndTheDumpsShowTheNotifications) {
  HostRun r = RunHost(dir,
                  "DLGTEST\n"
                  "!dialog dump\n"
                  "!dialog type 1001 \"축 커플링 B\"\n"
                  "!dialog type 1002 \"40\"\n"
                  "!dialog check \"측면 Side\" on\n"
                  "!dialog check 1005 on\n"
                  "!dialog select 1007 2\n"
                  "!dialog dump\n"
                  "!dialog pick 1008 \"inch\"\n"
                  "!dialog type 1009 \"황동\"\n"
                  "!dialog select 1010 2\n"
                  "!dialog select 1011 1\n"
                  "!dialog select 1012 1\n"
                  "!dialog dump\n"
                  "!dialog dblclick 1007 1\n"
                  "!dialog click 1013\n"
                  "!dialog dump\n"
                  "!dialog click \"확인 OK\"\n",
                  true);
  // Each find searches the whole output, so these checks do not tie a line to the dump it came
  // from, only to having appeared in some dump.
  EXPECT_EQ(r.status, 0) << r.out;
  // The first dump: the state the dialog opened in.
  EXPECT_NE(r.out.find("dialog \"컨트롤 시험 Controls\" #300"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1001 EDIT \"축 커플링\""), std::string::npos);
  EXPECT_NE(r.out.find("1006 BUTTON auto-3-state \"중심선 Centre\" indeterminate"), std::string::npos);
  EXPECT_NE(r.out.find("1012 SysTabControl32 sel=0 [\"일반 General\", \"설정 Settings\"]"), std::string::npos);
  // After the list: its notification wrote the status line.
  EXPECT_NE(r.out.find("1004 BUTTON auto-radio \"측면 &Side\" checked"), std::string::npos);
  EXPECT_NE(r.out.find("1007 LISTBOX rows=4 sel=2"), std::string::npos);
  EXPECT_NE(r.out.find("1013 STATIC \"목록 list: 2 디스크\""), std::string::npos);
  // The combo boxes, the list view and the tabs.
  EXPECT_NE(r.out.find("1008 COMBOBOX drop-list \"inch\" sel=1"), std::string::npos);
  EXPECT_NE(r.out.find("1009 COMBOBOX drop-down \"황동\""), std::string::npos);
  EXPECT_NE(r.out.find("1010 COMBOBOX drop-list \"파랑 Blue\" sel=2"), std::string::npos);
  EXPECT_NE(r.out.find("1011 SysListView32 rows=3 sel=[1] focus=1"), std::string::npos);
  EXPECT_NE(r.out.find("1012 SysTabControl32 sel=1"), std::string::npos);
  EXPECT_NE(r.out.find("1013 STATIC \"탭 tab: 1\""), std::string::npos);
  EXPECT_NE(r.out.find("1013 STATIC \"상태 status clicked\""), std::string::npos);
  EXPECT_NE(r.out.find("[DLG] OK name=축 커플링 B size=40 view=1 hatch=1 centre=2 units=1"), std::string::npos);
  EXPECT_NE(r.out.find("[DLG] result 1"), std::string::npos);
  // Snapshots are numbered in the order they are taken and carry the dialog id 300 and whether it
  // was opening or closing.
  EXPECT_TRUE(IsPng(dir / "pictures" / "001-300-open.png"));
  EXPECT_TRUE(IsPng(dir / "pictures" / "002-300-close.png"));
}

TEST_F(DialogRun, ADialogLeftOpenIsCancelledAndTheRunFails) {
  // The script ends with the dialog still open, so the host cancels it (result 2) and exits with
  // status 1.
  HostRun r = RunHost(dir, "DLGTEST\n!dialog type 1002 \"7\"\n", false);
  EXPECT_EQ(r.status, 1) << r.out;
  // The expected text is built from the same user-text entries the host uses, with the dialog's
  // caption and id as the argument.
  EXPECT_NE(r.out.find(Korean(win::UserText::kDialogActionNoneLeft, {L"\"컨트롤 시험 Controls\" (#300)"})),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("[DLG] result 2"), std::string::npos);
  EXPECT_NE(r.out.find("cadhost: " + Korean(win::UserText::kHostDialogsCancelled, {L"1"}) + "\n"), std::string::npos)
      << r.out;
}

TEST_F(DialogRun, ValidationFailureKeepsTheDialogAndReportsTheBox) {
  // The first Enter is refused by validation, the dump shows the dialog still open, and only the
  // second value is accepted.
  HostRun r = RunHost(dir,
                  "DLGTEST\n!dialog type 1002 \"900\"\n!dialog key enter\n!dialog dump\n"
                  "!dialog type 1002 \"12\"\n!dialog key enter\n",
                  false);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("[message box] : 1에서 500 사이의 정수를 입력하십시오."), std::string::npos) << r.out;
  // sel=0-3 covers all three characters of "900", with the focus back on the box.
  EXPECT_NE(r.out.find("1002 EDIT \"900\" sel=0-3 focus"), std::string::npos);
  EXPECT_NE(r.out.find("size=12"), std::string::npos);
}

}  // namespace
