// The product's specification dialog driven by the host's dialog actions,
// in the staged installation's default (Korean) texts: the README's example
// runs as it is written there, a size row is picked by the text a user sees
// of it, a script whose dialog actions failed ends with exit status 1, the
// dialog paints when it opens whether or not pictures are taken, and a
// refused bore is said once for one action.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "case_names.h"
#include "staged_host.h"

namespace {

namespace fs = std::filesystem;

// The first code block after the line beginning `intro` inside the README
// section headed `heading` ("" when there is none).
std::string ReadmeExample(const std::string& heading, const std::string& intro) {
  const std::string readme = qwtest::ReadFile(fs::path(QW_SOURCE_DIR) / "README.md");
  const std::size_t section = readme.find("\n" + heading + "\n");
  if (section == std::string::npos) return "";
  const std::size_t next = readme.find("\n#", section + heading.size() + 2);
  const std::size_t at = readme.find("\n" + intro, section);
  if (at == std::string::npos || at > next) return "";
  const std::size_t open = readme.find("\n```\n", at);
  if (open == std::string::npos || open > next) return "";
  const std::size_t close = readme.find("\n```\n", open + 4);
  if (close == std::string::npos) return "";
  return readme.substr(open + 5, close - open - 4);
}

class SpecDialogRun : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("spec-dialog-e2e-" + std::to_string(::getpid()) + "-" +
             qwtest::CaseIdentifier(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
    CopyStagedInstallation(root_ / "machine");
  }
  void TearDown() override { fs::remove_all(root_); }

  // Runs the host with the drawing plug-in on the script; answers its exit
  // status and puts what it printed into *out.
  int Host(const std::string& script, std::string* out, const std::string& options = "") {
    std::ofstream(root_ / "script.scr", std::ios::binary) << script;
    const std::string cmd = "cd " + root_.string() + " && " + QW_CADHOST + " --machine " +
                            (root_ / "machine").string() + " --load 'C:\\Pardovane\\2010\\QixWyn.arx' --script " +
                            (root_ / "script.scr").string() + " --save " + (root_ / "out.dxf").string() + " " +
                            options + " > " + (root_ / "out.txt").string() + " 2>&1";
    const int s = std::system(cmd.c_str());
    *out = qwtest::ReadFile(root_ / "out.txt");
    return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  }

  // The saved drawing, read back and audited by ezdxf: "AUDIT 0" and the
  // number of groups (placed parts).
  std::string Drawing() {
    const std::string read = ReadSavedDrawing(root_ / "out.dxf", root_);
    const std::size_t groups = read.find("GROUPS ");
    return read.substr(0, read.find('\n')) + ", " +
           (groups == std::string::npos ? read : read.substr(groups, read.find('\n', groups) - groups));
  }

  fs::path root_;
};

TEST_F(SpecDialogRun, ReadmeExampleRunsAsWritten) {
  const std::string example = ReadmeExample("### Dialog actions", "Example:");
  ASSERT_NE(example.find("!dialog"), std::string::npos) << "no example in the README's \"Dialog actions\"";
  std::string out;
  EXPECT_EQ(Host(example, &out), 0) << out;
  EXPECT_NE(out.find("sel=4 [\"HC-16"), std::string::npos) << out;
  EXPECT_NE(out.find("1083 EDIT \"HC-38-12-8\""), std::string::npos) << out;
  EXPECT_NE(out.find("1129 BUTTON auto-check \"볼트작도\" unchecked"), std::string::npos) << out;
  EXPECT_EQ(out.find("not carried out"), std::string::npos) << out;
  EXPECT_EQ(out.find("cadhost: " + Korean(win::UserText::kHostDialogActionsFailed, {L"1"})), std::string::npos) << out;
  EXPECT_EQ(out.find("cadhost: " + Korean(win::UserText::kHostDialogsCancelled, {L"1"})), std::string::npos) << out;
  EXPECT_EQ(Drawing(), "AUDIT 0, GROUPS 1");
}

struct ActionCase {
  const char* name;
  const char* action;   // one dialog action in the specification dialog
  int exit;             // the host's exit status
  const char* printed;  // a text the output holds
};
void PrintTo(const ActionCase& c, std::ostream* os) { *os << c.name; }

const ActionCase kActionCases[] = {
    // A size row "HC-44\t[22]" answers to the text before its tab.
    {"RowPickedByItsFirstColumn", "pick 1017 \"hc-44\"", 0, "1083 EDIT \"HC-44-"},
    {"RowPickedByItsWholeText", "pick 1017 \"HC-19\t[8]\"", 0, "1083 EDIT \"HC-19-"},
    {"NoSuchRow", "pick 1017 \"HC-99\"", 1, "has no row \"HC-99\""},
    {"NoSuchControl", "click 4242", 1, "was not carried out"},
    {"NoSuchAction", "hatch 1017", 1, "was not carried out"},
};

class SpecDialogAction : public SpecDialogRun, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(SpecDialogAction, OutcomeShowsInTheExitStatus) {
  const ActionCase& c = GetParam();
  std::string out;
  const std::string script =
      std::string("(QIXWYN_QIXWYNH)\ns\n!dialog ") + c.action + "\n!dialog dump\n!dialog click \"확인\"\n0,0\n0\n";
  EXPECT_EQ(Host(script, &out), c.exit) << out;
  EXPECT_NE(out.find(c.printed), std::string::npos) << out;
  EXPECT_EQ(out.find("cadhost: " + Korean(win::UserText::kHostDialogActionsFailed, {L"1"})) != std::string::npos,
            c.exit == 1)
      << out;
  // The dialog went on after the failed action: the part is placed.
  EXPECT_EQ(Drawing(), "AUDIT 0, GROUPS 1");
}

INSTANTIATE_TEST_SUITE_P(Cases, SpecDialogAction, ::testing::ValuesIn(kActionCases), qwtest::CaseName());

TEST_F(SpecDialogRun, ActionWithoutAnOpenDialogFails) {
  std::string out;
  EXPECT_EQ(Host("!dialog click \"확인\"\n(QIXWYN_QIXWYNH)\n0,0\n0\n", &out), 1) << out;
  EXPECT_NE(out.find("; " + Korean(win::UserText::kDialogActionNoDialog, {L"click \"확인\""})), std::string::npos)
      << out;
  EXPECT_EQ(Drawing(), "AUDIT 0, GROUPS 1");
}

// The dialog paints when it opens, as on a desktop, not when a picture is
// first taken: the same script gives the same output and drawing with and
// without --snapshots and a snapshot action. The first paint of the
// specification dialog runs its size update, which taken late replaced a
// bore typed as 1.2.3 without a word.
TEST_F(SpecDialogRun, PicturesChangeNothing) {
  struct Variant {
    const char* name;
    const char* options;
    const char* action;  // a dialog line before the first dump
  };
  const Variant variants[] = {{"plain", "", ""},
                              {"--snapshots", "--snapshots pictures", ""},
                              {"snapshot action", "", "!dialog snapshot picture.png\n"},
                              {"both", "--snapshots pictures", "!dialog snapshot picture.png\n"}};
  std::string firstOut, firstDxf;
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.name);
    fs::remove_all(root_);
    CopyStagedInstallation(root_ / "machine");
    const std::string script = std::string("(QIXWYN_QIXWYNH)\ns\n!dialog type 1126 \"1.2.3\"\n") + v.action +
                               "!dialog dump\n!dialog type 1126 \"12\"\n!dialog dump\n!dialog click \"확인\"\n0,0\n0\n";
    std::string out;
    EXPECT_EQ(Host(script, &out, v.options), 0) << out;
    // The echo of the snapshot action is the one line it adds.
    if (const std::size_t at = out.find("\n[dialog] snapshot "); at != std::string::npos)
      out.erase(at, out.find('\n', at + 1) - at);
    // The leak checker's list of suppressions used (in a sanitizer build)
    // counts font library allocations, which a picture adds to.
    if (const std::size_t at = out.find("Suppressions used:"); at != std::string::npos)
      out.erase(out.rfind("\n-----", at));
    EXPECT_NE(out.find("1126 COMBOBOX drop-down \"1.2.3\""), std::string::npos) << out;
    EXPECT_NE(out.find("1083 EDIT \"HC-25-12-8\""), std::string::npos) << out;
    EXPECT_EQ(Drawing(), "AUDIT 0, GROUPS 1");
    const std::string dxf = qwtest::ReadFile(root_ / "out.dxf");
    if (firstOut.empty()) {
      firstOut = out;
      firstDxf = dxf;
      continue;
    }
    EXPECT_EQ(out, firstOut);
    EXPECT_TRUE(dxf == firstDxf) << "the drawing differs";
  }
}

// A bore the filter refuses is said once for one click, double click or
// key, however often that action moves the focus; refused again unchanged
// it only beeps. Cancel leaves the dialog without a word: it saves nothing.
struct RefusedBoreCase {
  const char* name;
  std::vector<std::pair<const char*, int>> actions;  // after "1.2.3" is typed: action, message boxes it shows
  int exit;
};
void PrintTo(const RefusedBoreCase& c, std::ostream* os) { *os << c.name; }

const RefusedBoreCase kRefusedBoreCases[] = {
    {"DoubleClickInTheSizeList", {{"dblclick 1017 3", 1}, {"key esc", 0}, {"click 2", 0}}, 0},
    {"ClickInTheSizeList", {{"click 1017", 1}, {"click 1017", 0}, {"click 2", 0}}, 0},
    {"TabKey", {{"key tab", 1}, {"key tab", 0}, {"click 2", 0}}, 0},
    // The check box cannot take the focus from the bore: the action fails.
    {"CheckBox", {{"check 1129 off", 1}, {"click 2", 0}}, 1},
    {"OkButtonAndEnter", {{"click 1", 1}, {"key enter", 0}, {"click 1", 0}, {"click 2", 0}}, 0},
    {"SupplierAfterTheMessage", {{"key tab", 1}, {"click 1049", 0}, {"click 2", 0}}, 0},
    {"CancelAtOnce", {{"click 2", 0}}, 0},
};

class RefusedBore : public SpecDialogRun, public ::testing::WithParamInterface<RefusedBoreCase> {};

TEST_P(RefusedBore, SaidOnceForOneAction) {
  const RefusedBoreCase& c = GetParam();
  std::string script = "(QIXWYN_QIXWYNH)\ns\n!dialog type 1126 \"1.2.3\"\n";
  for (const auto& [action, boxes] : c.actions) script += std::string("!dialog ") + action + "\n";
  script += "0,0\n0\n";
  std::string out;
  EXPECT_EQ(Host(script, &out), c.exit) << out;
  // What each action printed: from its echo to the next one.
  std::size_t at = out.find("\n[dialog] type 1126");
  ASSERT_NE(at, std::string::npos) << out;
  for (const auto& [action, boxes] : c.actions) {
    const std::string echo = std::string("\n[dialog] ") + action + "\n";
    at = out.find(echo, at + 1);
    ASSERT_NE(at, std::string::npos) << action << "\n" << out;
    const std::size_t end = out.find("\n[dialog] ", at + 1);
    const std::string printed = out.substr(at, end == std::string::npos ? std::string::npos : end - at);
    int shown = 0;
    for (std::size_t p = printed.find("[message box]"); p != std::string::npos; p = printed.find("[message box]", p + 1))
      ++shown;
    EXPECT_EQ(shown, boxes) << action << "\n" << out;
  }
  // The last Cancel closed the dialog: the part is placed after it.
  EXPECT_EQ(out.find("it gets Cancel"), std::string::npos) << out;
  EXPECT_EQ(Drawing(), "AUDIT 0, GROUPS 1");
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedBore, ::testing::ValuesIn(kRefusedBoreCases), qwtest::CaseName());

}  // namespace
