// The session's language end to end: the host program reads the `english`
// option of the installation it starts before it says anything, so the
// registry's notices, the lock, the menu, the command window's notes, the
// parts and the saves all speak the option's language from the first line
// to the last.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "staged_host.h"
#include "support/files.h"
#include "win/codepage.h"
#include "win/usertext.h"

namespace {

namespace fs = std::filesystem;

// The lines of `text` holding a Hangul letter or syllable.
std::string HangulLines(const std::string& text) {
  std::istringstream in(text);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    for (wchar_t c : win::Utf8ToWide(line)) {
      if ((c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F)) {
        out += line + "\n";
        break;
      }
    }
  }
  return out;
}

class SessionLanguage : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("language-e2e-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + std::to_string(GetParam()));
    fs::remove_all(root_);
    machine_ = root_ / "machine";
    CopyStagedInstallation(machine_, "PDVDRU2010.x64.ARX");
    if (HasFatalFailure()) return;
    // The command window registered for start-up, and a line the registry
    // passes over (line 10).
    std::ofstream(machine_ / "registry.txt") << StartupRegistration("damaged line\n");
    // A command item without "cmd", which the command window passes over.
    const fs::path commands = machine_ / "drive_c" / "Pardovane" / "2010" / "QIXWYNCMD.JSON";
    std::string json = qwtest::ReadFile(commands);
    const std::size_t at = json.find("\"commands\": [");
    ASSERT_NE(at, std::string::npos);
    json.insert(at + 13, win::WideToCp949(L"\n    { \"title\": [\"없음\", \"Nothing\"] },"));  // a code page 949 file
    std::ofstream(commands) << json;
    const std::string options = std::string(QW_QWOPTIONS) + " " + machine_.string() +
                                " english=" + (GetParam() ? "1" : "0") + " > /dev/null";
    ASSERT_EQ(std::system(options.c_str()), 0);
  }
  void TearDown() override { fs::remove_all(root_); }

  bool english() const { return GetParam(); }
  std::string Text(win::UserText id, std::initializer_list<std::wstring_view> args = {}) const {
    return win::WideToUtf8(win::TextIn(english(), id, args));
  }

  // Runs the host on the script; its exit status and everything it said.
  int Host(const std::string& script, std::string* out) {
    std::ofstream(root_ / "script.txt") << script;
    // A sanitizer build's leak checker lists the suppressions it used after
    // the host's last line unless told not to.
    const char* lsan = std::getenv("LSAN_OPTIONS");
    const std::string sanitizer =
        lsan && *lsan ? "LSAN_OPTIONS='" + std::string(lsan) + ":print_suppressions=0' " : std::string();
    const std::string cmd = "cd " + root_.string() + " && " + sanitizer + QW_CADHOST + " --machine " + machine_.string() +
                            " --script " + (root_ / "script.txt").string() + " --save " +
                            (root_ / "out.dxf").string() + " > " + (root_ / "out.txt").string() + " 2>&1";
    const int s = std::system(cmd.c_str());
    *out = qwtest::ReadFile(root_ / "out.txt");
    return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  }

  fs::path root_, machine_;
};

// The parts of `text` around the marks \x01 (where an argument stood that
// the test cannot know in advance).
std::vector<std::string> Pieces(const std::string& text) {
  std::vector<std::string> pieces;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find('\x01', from)) != std::string::npos; from = at + 1)
    pieces.push_back(text.substr(from, at - from));
  pieces.push_back(text.substr(from));
  return pieces;
}

TEST_P(SessionLanguage, EveryLineFollowsTheOptionFromTheFirst) {
  std::string out;
  // A dialog action with no dialog open; the command window's set-up, a
  // helical coupling placed from its item command, and the toggle command
  // that hides the window (its layout is written to the registry, which sets
  // the damaged file aside); a SAVEAS; then a part whose specification
  // dialog and point prompt the script leaves without answers.
  const fs::path copy = root_ / "copy.dxf";
  EXPECT_EQ(Host("!dialog click 1\n!clock 1000\nQIXWYNH\n100,50\n30\nQIXWYN\nSAVEAS\n" + copy.string() +
                     "\n(QIXWYN_QIXWYNH)\ns\n",
                 &out),
            1)
      << out;
  const std::wstring registry = win::Utf8ToWide((machine_ / "registry.txt").string());
  const std::wstring commands = L"C:\\Pardovane\\2010\\QIXWYNCMD.JSON";
  const std::string expected[] = {
      Text(win::UserText::kRegistryLinesPassedOver, {registry, L"1", L"10"}),
      Text(win::UserText::kMenuGroupLoaded, {L"QIXWYN"}),
      Text(win::UserText::kCommandItemPassedOver,
           {commands, L"1", english() ? L"Nothing" : L"없음", win::TextIn(english(), win::UserText::kReasonNoCommand)}),
      Text(win::UserText::kRegistryFileKeptAside, {registry, registry + L".damaged"}),
      english() ? "/Angle <0.0000> : " : "/각도 <0.0000> : ",
      Text(win::UserText::kSaveDrawingSaved, {win::Utf8ToWide(copy.string())}),
      Text(win::UserText::kInputEndedAtPrompt),
      "cadhost: " + Text(win::UserText::kHostPromptsCancelled, {L"1"}) + "\n",
      "cadhost: " + Text(win::UserText::kHostDialogsCancelled, {L"1"}) + "\n",
      "cadhost: " + Text(win::UserText::kHostDialogActionsFailed, {L"1"}) + "\n",
  };
  for (const std::string& line : expected) EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  EXPECT_NE(out.find("; " + Text(win::UserText::kDialogActionNoDialog, {L"click 1"})), std::string::npos) << out;
  for (const std::string& piece : Pieces(Text(win::UserText::kDialogActionNoneLeft, {L"\x01"})))
    EXPECT_NE(out.find(piece), std::string::npos) << piece << "\n" << out;
  // The line that ends the session is the last the host says.
  std::string last = out;
  while (!last.empty() && last.back() == '\n') last.pop_back();
  last.erase(0, last.rfind('\n') + 1);
  EXPECT_EQ(last, "cadhost: " + Text(win::UserText::kHostEndSaved, {win::Utf8ToWide((root_ / "out.dxf").string())}))
      << out;
  if (english()) {
    EXPECT_EQ(HangulLines(out), "") << out;
  }
  const std::string drawing = ReadSavedDrawing(root_ / "out.dxf", root_);
  EXPECT_NE(drawing.find("AUDIT 0"), std::string::npos) << drawing;
}

TEST_P(SessionLanguage, ARefusedStartSpeaksTheOptionsLanguage) {
  // Another host holds the machine root's lock.
  const int fd = ::open((machine_ / "cadhost.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  ASSERT_EQ(::write(fd, "4242\n", 5), 5);
  std::string out;
  EXPECT_EQ(Host("", &out), 1) << out;
  ::close(fd);
  EXPECT_NE(out.find(Text(win::UserText::kHostMachineRootInUse, {win::Utf8ToWide(machine_.string()), L"4242"})),
            std::string::npos)
      << out;
  if (english()) {
    EXPECT_EQ(HangulLines(out), "") << out;
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, SessionLanguage, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "English" : "Korean");
                         });

}  // namespace
