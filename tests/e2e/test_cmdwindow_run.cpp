// The command window end to end: the host program starts the staged
// installation, whose start-up plug-in (the command window) is registered in
// the registry of the machine root; the command window's items start parts
// in the drawing plug-in, and its layout is kept from one run to the next.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <fstream>
#include <sstream>
#include <string>

#include "staged_host.h"
#include "support/files.h"
#include "win/codepage.h"
#include "win/usertext.h"

namespace {

namespace fs = std::filesystem;

class CommandWindowRun : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("cmdwindow-e2e-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    machine_ = root_ / "machine";
    CopyStagedInstallation(machine_, "PDVDRU2010.x64.ARX");
    if (HasFatalFailure()) return;
    // The start-up registration the setup program writes for row "DRU".
    std::ofstream(machine_ / "registry.txt") << StartupRegistration();
  }
  void TearDown() override { fs::remove_all(root_); }

  // Runs the host on the script (piped: the same lines as its standard
  // input, an interactive session without a terminal).
  int Host(const std::string& script, std::string* out, bool piped = false) {
    std::ofstream(root_ / "script.txt") << script;
    const std::string cmd = "cd " + root_.string() + " && " + QW_CADHOST + " --machine " + machine_.string() +
                            (piped ? " < " : " --script ") + (root_ / "script.txt").string() + " --save " +
                            (root_ / "out.dxf").string() + " > " + (root_ / "out.txt").string() + " 2>&1";
    const int s = std::system(cmd.c_str());
    *out = qwtest::ReadFile(root_ / "out.txt");
    return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  }

  // "AUDIT n", "ENTITIES n", "GROUPS n" and "LAYER name colour linetype" of
  // the saved drawing, read back by ezdxf.
  std::string Read() { return ReadSavedDrawing(root_ / "out.dxf", root_); }

  // The stored layout's lines in the registry file.
  std::string LayoutSection() {
    std::string reg = qwtest::ReadFile(machine_ / "registry.txt");
    std::size_t at = reg.find("[HKEY_CURRENT_USER\\Software\\Ostrelind\\PDVHOV]");
    if (at == std::string::npos) return "";
    std::size_t end = reg.find("\n[", at + 1);
    return reg.substr(at, end == std::string::npos ? std::string::npos : end - at);
  }

  fs::path root_, machine_;
};

TEST_F(CommandWindowRun, StartsWithTheHostAndItsItemsPlaceCouplings) {
  std::string out;
  // The window's set-up tick, the toggle command, then two items: the
  // helical coupling through its item command, placed at a typed point and
  // angle, then the jaw coupling by a double click on its icon.
  const int rc = Host(
      "!clock 1000\n"
      "QIXWYN\n"
      "!dialog dump\n"
      "!dialog snapshot " + (root_ / "cmdwindow.png").string() + "\n"
      "QIXWYNH\n"
      "100,50\n"
      "30\n"
      "!dialog dblclick 1109 1\n"
      "300,50\n"
      "0\n",
      &out);
  EXPECT_EQ(rc, 0) << out;
  EXPECT_NE(out.find(Korean(win::UserText::kMenuGroupLoaded, {L"QIXWYN"})), std::string::npos) << out;
  EXPECT_NE(out.find(Korean(win::UserText::kMenuInMenuBar, {L"QIXWYN"})), std::string::npos) << out;
  EXPECT_NE(out.find("QIXWYN coupling drafter 2010 version 1.0"), std::string::npos) << out;
  EXPECT_NE(out.find("1109 SysListView32 rows=8 sel=[0] focus=0 [\"헬리컬 카플링\", \"죠 카플링\", \"디스크 카플링\", "
                     "\"올덤 카플링\", \"리지드 카플링\", \"작도옵션\", \"도면옵션\", \"웹 사이트\"]"),
            std::string::npos)
      << out;
  // The window's picture: a PNG of the header's size.
  const std::string png = qwtest::ReadFile(root_ / "cmdwindow.png");
  ASSERT_GT(png.size(), 24u) << out;
  EXPECT_EQ(png.compare(1, 3, "PNG"), 0);
  auto be32 = [&](std::size_t at) {
    return (static_cast<unsigned>(static_cast<unsigned char>(png[at])) << 24) |
           (static_cast<unsigned>(static_cast<unsigned char>(png[at + 1])) << 16) |
           (static_cast<unsigned>(static_cast<unsigned char>(png[at + 2])) << 8) |
           static_cast<unsigned>(static_cast<unsigned char>(png[at + 3]));
  };
  EXPECT_EQ(be32(16), 200u);
  EXPECT_EQ(be32(20), 360u);
  EXPECT_EQ(out.find("Function Loading error"), std::string::npos) << out;
  EXPECT_EQ(out.find("Function Error"), std::string::npos) << out;
  const std::string drawing = Read();
  EXPECT_NE(drawing.find("AUDIT 0"), std::string::npos) << drawing;
  EXPECT_NE(drawing.find("GROUPS 2"), std::string::npos) << drawing;
  EXPECT_EQ(drawing.find("ENTITIES 0\n"), std::string::npos) << drawing;
}

// A damaged key line above the start-up registration loses neither the
// registration nor the start: the command window loads, the line is named,
// and the host goes on as usual.
TEST_F(CommandWindowRun, ADamagedLineKeepsTheStartUpRegistration) {
  const fs::path file = machine_ / "registry.txt";
  std::string text = qwtest::ReadFile(file);
  const std::string line = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Autodesk]\n";
  const std::size_t at = text.find(line);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, line.size(), "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Autodesk\n");
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  std::string out;
  EXPECT_EQ(Host("QIXWYNR\n0,0\n\n", &out), 0) << out;
  EXPECT_NE(out.find(file.string() + "에서 손상된 줄 1개(줄 3)"), std::string::npos) << out;
  EXPECT_NE(out.find(Korean(win::UserText::kMenuGroupLoaded, {L"QIXWYN"})), std::string::npos) << out;
  EXPECT_NE(Read().find("GROUPS 1"), std::string::npos) << out;
}

// Settings files that cannot be used in full, read by both plug-ins before
// every command: each is said once in the session. The option file keeps
// its English option and every other field; its fixed angle, no number,
// takes its default. The layer file is no layer file: its defaults are used.
TEST_F(CommandWindowRun, SettingsFilesThatCannotBeReadAreSaidOnce) {
  const auto int32 = [](std::uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
  };
  const auto float64 = [&](double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    return int32(static_cast<std::uint32_t>(u)) + int32(static_cast<std::uint32_t>(u >> 32));
  };
  const fs::path install = machine_ / "drive_c" / "Pardovane" / "2010";
  // The stored fields in file order: the defaults, but English on and the
  // fixed angle no number.
  std::ofstream(install / "PDVOPTION.DAT", std::ios::binary)
      << std::string("PDV DRAW Option Data File V1.0 \x1A\0", 33) + int32(1) + int32(0) + int32(1) + int32(1) +
             int32(1) + int32(1) + int32(0) + float64(std::numeric_limits<double>::quiet_NaN()) + int32(0) +
             float64(0.2617993877991494) + int32(0) + int32(0) + int32(1);
  std::ofstream(install / "PDVLAYER.DAT", std::ios::binary) << "no layer file";
  std::string out;
  ASSERT_EQ(Host("!clock 1000\nQIXWYNR\n0,0\n\nQIXWYNH\n100,0\n\n", &out), 0) << out;
  const auto count = [&](const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++n;
    return n;
  };
  const std::wstring option = L"C:\\Pardovane\\2010\\PDVOPTION.DAT";
  const std::wstring layer = L"C:\\Pardovane\\2010\\PDVLAYER.DAT";
  EXPECT_EQ(count(win::WideToUtf8(win::TextIn(true, win::UserText::kOptionAngleDefaulted, {option, L"drawAngle"}))), 1u)
      << out;
  EXPECT_EQ(count(win::WideToUtf8(win::TextIn(true, win::UserText::kSettingsFileUnreadable, {layer}))), 1u) << out;
  EXPECT_NE(out.find("<Insert Point>"), std::string::npos) << out;
  const std::string drawing = Read();
  EXPECT_NE(drawing.find("GROUPS 2"), std::string::npos) << drawing;
  EXPECT_NE(drawing.find("LAYER THIN 3 Continuous"), std::string::npos) << drawing;
}

// The drawing plug-in's Option keyword opens the command window's
// draw-option dialog, and the next prompt follows the change; the layer
// dialog changes the thin layer the disk coupling made.
TEST_F(CommandWindowRun, OptionDialogsFromThePointPromptAndTheLayerItem) {
  std::string out;
  const int rc = Host(
      "!clock 1000\n"
      "QIXWYND\n"
      "200,50\n"
      "0\n"
      "QIXWYNH\n"
      "o\n"
      "!dialog check 1014 on\n"
      "!dialog click 1\n"
      "100,50\n"
      "0\n"
      "QIXWYNOPTL\n"
      "!dialog select 1044 8\n"
      "!color 42\n"
      "!dialog pick 1045 \"HIDDEN\"\n"
      "!dialog click 1\n",
      &out);
  EXPECT_EQ(rc, 0) << out;
  const std::size_t option = out.find("<삽입점> : o");
  ASSERT_NE(option, std::string::npos) << out;
  EXPECT_NE(out.find("Spec/Option/eXit/(SHIFT:State *Tab:Mirror)/<Insert Point> : 100,50", option), std::string::npos)
      << out;
  const std::string drawing = Read();
  EXPECT_NE(drawing.find("AUDIT 0"), std::string::npos) << drawing;
  EXPECT_NE(drawing.find("GROUPS 2"), std::string::npos) << drawing;
  EXPECT_NE(drawing.find("LAYER THIN 42 HIDDEN"), std::string::npos) << drawing;
}

// An item double-clicked at the command prompt runs its command at once,
// also after a clock step there: before the next line is read, which
// answers the command's prompts (none at all when the input ends there).
struct SentCommand {
  const char* name;
  bool piped;
  const char* answers;  // the lines after the double click
  const char* groups;   // of the saved drawing
  int status;
};

const SentCommand kSentCommands[] = {
    {"Script", false, "300,50\n0\n", "GROUPS 1", 0},
    {"Piped", true, "300,50\n0\n", "GROUPS 1", 0},
    {"PipedEndingThere", true, "", "GROUPS 0", 0},
    {"ScriptEndingThere", false, "", "GROUPS 0", 1},
};

void PrintTo(const SentCommand& c, std::ostream* os) { *os << c.name; }

class SentCommandTest : public CommandWindowRun, public ::testing::WithParamInterface<SentCommand> {};

TEST_P(SentCommandTest, RunsBeforeTheNextLineIsRead) {
  const SentCommand& c = GetParam();
  std::string out;
  const int rc = Host(std::string("!clock 1000\nQIXWYN\n!clock 10\n!dialog dblclick 1109 1\n") + c.answers, &out,
                      c.piped);
  EXPECT_EQ(rc, c.status) << out;
  const std::size_t clicked = out.find("[dialog] dblclick 1109 1");
  ASSERT_NE(clicked, std::string::npos) << out;
  // The jaw coupling's point prompt follows the click.
  EXPECT_NE(out.find("<삽입점> :", clicked), std::string::npos) << out;
  EXPECT_EQ(out.find("Unknown command"), std::string::npos) << out;
  const std::string drawing = Read();
  EXPECT_NE(drawing.find("AUDIT 0"), std::string::npos) << drawing;
  EXPECT_NE(drawing.find(c.groups), std::string::npos) << drawing;
}

INSTANTIATE_TEST_SUITE_P(CommandWindowRun, SentCommandTest, ::testing::ValuesIn(kSentCommands),
                         [](const ::testing::TestParamInfo<SentCommand>& i) { return std::string(i.param.name); });

TEST_F(CommandWindowRun, LayoutIsStoredAndRestoredByTheNextRun) {
  std::string out;
  ASSERT_EQ(Host("!clock 1000\nQIXWYN\n", &out), 0) << out;
  const std::string first = LayoutSection();
  for (const char* value : {"@=binary:", "\"450\"=binary:", "\"455\"=binary:", "\"456\"=binary:"})
    EXPECT_NE(first.find(value), std::string::npos) << value << "\n" << first;

  // The list was made smaller in between: the next run restores it and
  // stores it again as it found it.
  std::string reg = qwtest::ReadFile(machine_ / "registry.txt");
  const std::size_t at = reg.find("\"455\"=binary:");
  ASSERT_NE(at, std::string::npos);
  const std::string smaller = "\"455\"=binary:04 00 00 00 04 00 00 00 96 00 00 00 c8 00 00 00";
  reg.replace(at, reg.find('\n', at) - at, smaller);
  std::ofstream(machine_ / "registry.txt", std::ios::binary) << reg;
  ASSERT_EQ(Host("!clock 1000\n", &out), 0) << out;
  EXPECT_NE(LayoutSection().find(smaller), std::string::npos) << LayoutSection();
}

}  // namespace
