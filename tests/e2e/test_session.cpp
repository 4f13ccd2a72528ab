// Interactive sessions end to end: the host program on a terminal (a
// pseudo-terminal the test types into) and make run's script. A placed part
// survives Ctrl+C, Esc, Ctrl+\, the keys of a terminal, SIGINT, SIGTERM,
// SIGHUP, SIGQUIT and a second session, and the terminal keeps its modes; in
// an open dialog those keys are the dialog's; SAVE and SAVEAS write the
// drawing while the session runs; answers typed on a command's line show
// after their prompts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "staged_host.h"
#include "support/check_dxf.h"
#include "support/files.h"
#include "win/codepage.h"
#include "win/usertext.h"

namespace {

namespace fs = std::filesystem;

// "AUDIT n" and "GROUPS n" of a saved drawing, read back by ezdxf (the
// placed parts are anonymous groups); the reader's error when it fails.
std::string Drawing(const fs::path& dxf) {
  const fs::path py = dxf.parent_path() / "read.py";
  std::ofstream(py) << qwtest::DxfReaderPreamble() <<
                       "doc = ezdxf.readfile(sys.argv[1])\n"
                       "print('AUDIT %d GROUPS %d' % (len(audit_problems(doc)), len(list(doc.groups))))\n";
  const fs::path out = dxf.parent_path() / "read.txt";
  const std::string cmd = "/usr/bin/python3 " + py.string() + " '" + dxf.string() + "' > " + out.string() + " 2>&1";
  std::system(cmd.c_str());
  std::string text = qwtest::ReadFile(out);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// How many times `what` occurs in `text`.
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// Runs a program in a child process whose files may grow to `maxFileBytes`
// at most (RLIMIT_FSIZE), with TMPDIR set; answers its exit status (-1 when
// it did not exit) and what it wrote to standard output and error.
std::pair<int, std::string> RunWithFileLimit(const std::vector<std::string>& argv, const fs::path& cwd,
                                             const fs::path& tmp, rlim_t maxFileBytes) {
  int out[2];
  if (::pipe(out) != 0) return {-1, "pipe failed"};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::dup2(out[1], 2);
    ::close(out[0]);
    ::close(out[1]);
    const rlimit limit{maxFileBytes, maxFileBytes};
    if (::chdir(cwd.c_str()) != 0 || ::setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    ::setenv("TMPDIR", tmp.c_str(), 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    _exit(127);
  }
  ::close(out[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

// A program on a pseudo-terminal: what it writes is kept, keys are typed
// into it. Waits are bounded only to keep a broken host from hanging the
// test; no outcome depends on how fast the program is. Without a terminal
// (piped) the program reads a pipe the test writes and writes to one it
// reads.
class Terminal {
 public:
  Terminal(const std::vector<std::string>& argv, const fs::path& cwd, bool piped = false) {
    int in[2] = {-1, -1}, out[2] = {-1, -1}, child = -1;
    if (piped) {
      if (::pipe(in) != 0 || ::pipe(out) != 0) return;
      fd_ = out[0];
      input_ = in[1];
    } else {
      winsize size{};
      size.ws_row = 50;
      size.ws_col = 200;
      if (::openpty(&fd_, &child, nullptr, nullptr, &size) != 0) return;
      // The modes the program finds, read before it starts.
      if (::tcgetattr(child, &before_) != 0) return;
      input_ = fd_;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      if (piped) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
      } else {
        ::close(fd_);
        if (::login_tty(child) != 0) _exit(125);
      }
      if (::chdir(cwd.c_str()) != 0) _exit(126);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      ::execv(args[0], args.data());
      _exit(127);
    }
    if (piped) {
      ::close(in[0]);
      ::close(out[1]);
    } else {
      ::close(child);
    }
  }
  ~Terminal() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (input_ >= 0 && input_ != fd_) ::close(input_);
    if (fd_ >= 0) ::close(fd_);
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  const std::string& output() const { return out_; }

  // Waits for text after what the last Expect found; false when the
  // program's output ended without it.
  bool Expect(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    for (;;) {
      const std::size_t at = out_.find(text, seen_);
      if (at != std::string::npos) {
        seen_ = at + text.size();
        return true;
      }
      if (eof_ || std::chrono::steady_clock::now() > deadline) return false;
      Pump(200);
    }
  }
  void Type(const std::string& keys) {
    if (::write(input_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) ADD_FAILURE() << "cannot type";
  }
  void Signal(int sig) { ::kill(pid_, sig); }
  // Ends the program's input: Ctrl+D on the terminal, else the pipe closed.
  void EndInput() {
    if (input_ == fd_) {
      Type("\x04");
    } else if (input_ >= 0) {
      ::close(input_);
      input_ = -1;
    }
  }
  // The exit status once the program ended; -N when signal N killed it.
  int Wait() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (!eof_ && std::chrono::steady_clock::now() < deadline) Pump(200);
    int status = 0;
    if (!eof_) ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
    reaped_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? -WTERMSIG(status) : -1000;
  }
  // Whether the terminal's modes now are those the program found when it
  // started (the master reads the terminal's modes even after the program
  // closed it).
  bool ModesAsBefore() const {
    termios now;
    if (::tcgetattr(fd_, &now) != 0) return false;
    return now.c_iflag == before_.c_iflag && now.c_oflag == before_.c_oflag && now.c_cflag == before_.c_cflag &&
           now.c_lflag == before_.c_lflag && std::memcmp(now.c_cc, before_.c_cc, sizeof now.c_cc) == 0;
  }

 private:
  void Pump(int ms) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return;
    char buf[4096];
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n <= 0)
      eof_ = true;  // EIO: the program closed the terminal
    else
      out_.append(buf, static_cast<std::size_t>(n));
  }

  pid_t pid_ = -1;
  int fd_ = -1;     // what the program writes
  int input_ = -1;  // what the program reads
  termios before_{};
  bool eof_ = false, reaped_ = false;
  std::string out_;
  std::size_t seen_ = 0;
};

// The prompts of the helical coupling with the staged (Korean) options.
const char kPointPrompt[] = "<삽입점> :";
const char kAnglePrompt[] = "각도 <";
const char kCommandPrompt[] = "Command: ";

class Session : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("session-e2e-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
    ASSERT_TRUE(fs::exists(fs::path(QW_STAGE_DIR) / "drive_c" / "Pardovane" / "2010" / "QixWyn.arx"))
        << "the staged installation is missing; build everything first";
  }
  void TearDown() override { fs::remove_all(root_); }

  // A machine root with the staged installation (the drawing plug-in only).
  fs::path Machine() {
    const fs::path machine = root_ / "machine";
    fs::create_directories(machine);
    fs::copy(QW_STAGE_DIR, machine, fs::copy_options::recursive);
    return machine;
  }
  std::vector<std::string> Host(const fs::path& machine, const std::string& save) {
    std::vector<std::string> argv = {QW_CADHOST, "--machine", machine.string(), "--load",
                                     "C:\\Pardovane\\2010\\QixWyn.arx"};
    if (!save.empty()) argv.insert(argv.end(), {"--save", save});
    return argv;
  }

  // Places one helical coupling by typed answers, then starts the next one
  // and leaves it at its point prompt.
  static void PlaceOneAndStartTheNext(Terminal& t) {
    ASSERT_TRUE(t.Expect(kCommandPrompt)) << t.output();
    t.Type("(QIXWYN_QIXWYNH)\n");
    ASSERT_TRUE(t.Expect(kPointPrompt)) << t.output();
    t.Type("100,50\n");
    ASSERT_TRUE(t.Expect(kAnglePrompt)) << t.output();
    t.Type("30\n");
    ASSERT_TRUE(t.Expect(kCommandPrompt)) << t.output();
    t.Type("(QIXWYN_QIXWYNH)\n");
    ASSERT_TRUE(t.Expect(kPointPrompt)) << t.output();
  }

  // Sets the machine root's `english` drawing option with the option tool.
  static void SetEnglish(const fs::path& machine, bool english) {
    const std::string set =
        std::string(QW_QWOPTIONS) + " " + machine.string() + " english=" + (english ? "1" : "0") + " > /dev/null";
    ASSERT_EQ(std::system(set.c_str()), 0);
  }

  // Runs the host on `input` without a terminal: as its script (--script)
  // or piped into its standard input, with `save` as its --save target
  // unless empty; answers the exit status and *out what it wrote.
  int RunWithoutTerminal(const fs::path& machine, const std::string& input, bool piped, const fs::path& save,
                         std::string* out) {
    std::ofstream(root_ / "input.txt") << input;
    const std::string cmd = "cd " + root_.string() + " && " + QW_CADHOST + " --machine " + machine.string() +
                            " --load 'C:\\Pardovane\\2010\\QixWyn.arx'" +
                            (save.empty() ? std::string() : " --save " + save.string()) +
                            (piped ? " < " : " --script ") + (root_ / "input.txt").string() + " > " +
                            (root_ / "out.txt").string() + " 2>&1";
    const int s = std::system(cmd.c_str());
    *out = qwtest::ReadFile(root_ / "out.txt");
    return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  }

  fs::path root_;
};

// --- what ends or cancels a prompt -----------------------------------------------------

struct PromptEnd {
  const char* name;
  const char* keys;  // typed at the point prompt ("" when a signal is sent)
  int signal;        // sent at the point prompt (0: none)
  int status;        // of the host: 0 when the prompt is only cancelled
};

const PromptEnd kPromptEnds[] = {
    {"CtrlC", "\x03", 0, 0},
    {"EscKey", "\x1B", 0, 0},
    {"Sigint", "", SIGINT, 0},
    {"Sigterm", "", SIGTERM, 128 + SIGTERM},
    {"Sighup", "", SIGHUP, 128 + SIGHUP},
    {"CtrlBackslash", "\x1C", 0, 128 + SIGQUIT},
    {"Sigquit", "", SIGQUIT, 128 + SIGQUIT},
};

void PrintTo(const PromptEnd& c, std::ostream* os) { *os << c.name; }

class PromptEndTest : public Session, public ::testing::WithParamInterface<PromptEnd> {};

TEST_P(PromptEndTest, ThePlacedPartIsSaved) {
  const PromptEnd& c = GetParam();
  const fs::path dxf = root_ / "out.dxf";
  Terminal t(Host(Machine(), dxf.string()), root_);
  ASSERT_TRUE(t.started());
  PlaceOneAndStartTheNext(t);
  if (*c.keys) t.Type(c.keys);
  if (c.signal) t.Signal(c.signal);
  if (c.status == 0) {
    // Only the prompt is cancelled: the command ends, the host goes on.
    ASSERT_TRUE(t.Expect("*Cancel*")) << t.output();
    ASSERT_TRUE(t.Expect(kCommandPrompt)) << t.output();
    // At the command prompt the same key shows a fresh prompt.
    if (*c.keys) t.Type(c.keys);
    if (c.signal) t.Signal(c.signal);
    ASSERT_TRUE(t.Expect(kCommandPrompt)) << t.output();
    // Arrow and function keys type nothing; Ctrl+D at the prompt ends the
    // session normally.
    t.Type("\x1B[A\x1B[B\x1BOP\x1B[15~\n");
    ASSERT_TRUE(t.Expect(kCommandPrompt)) << t.output();
    t.Type("\x04");
  }
  EXPECT_EQ(t.Wait(), c.status) << t.output();
  EXPECT_EQ(t.output().find("Unknown command"), std::string::npos) << t.output();
  // One line at the end says where the drawing went: after Ctrl+D as after
  // a signal.
  EXPECT_EQ(Count(t.output(), "cadhost: "), 1u) << t.output();
  const std::string endLine = c.status ? "도면 저장 위치: " + dxf.string()
                                       : "cadhost: " + Korean(win::UserText::kHostEndSaved,
                                                              {win::Utf8ToWide(dxf.string())});
  EXPECT_NE(t.output().find(endLine + "\r\n"), std::string::npos) << t.output();
  EXPECT_EQ(Drawing(dxf), "AUDIT 0 GROUPS 1") << t.output();
  // However the session ended, the terminal is as the host found it.
  EXPECT_TRUE(t.ModesAsBefore());
}

INSTANTIATE_TEST_SUITE_P(Session, PromptEndTest, ::testing::ValuesIn(kPromptEnds),
                         [](const ::testing::TestParamInfo<PromptEnd>& i) { return std::string(i.param.name); });

// --- a dialog open on the terminal ------------------------------------------------------

// The specification dialog open on the terminal: Esc, Ctrl+C, SIGINT and
// the line !esc are the dialog's Esc (Cancel: back to the drag), never a
// cancel of the drag's prompt beneath it. A line that is no dialog action
// (a point, Enter) is refused with a word; the dialog goes on waiting.
struct DialogEsc {
  const char* name;
  const char* keys;  // typed while the dialog waits ("" when a signal is sent)
  int signal;
};

const DialogEsc kDialogEscs[] = {
    {"EscKey", "\x1B", 0},
    {"CtrlC", "\x03", 0},
    {"Sigint", "", SIGINT},
    {"EscLine", "!esc\n", 0},
};

void PrintTo(const DialogEsc& c, std::ostream* os) { *os << c.name; }

class DialogEscTest : public Session, public ::testing::WithParamInterface<DialogEsc> {};

TEST_P(DialogEscTest, CancelsTheDialogAndTheDragGoesOn) {
  const DialogEsc& c = GetParam();
  const fs::path dxf = root_ / "out.dxf";
  Terminal t(Host(Machine(), dxf.string()), root_);
  ASSERT_TRUE(t.started());
  PlaceOneAndStartTheNext(t);
  t.Type("s\n!dialog dump\n");
  ASSERT_TRUE(t.Expect("1017 LISTBOX")) << t.output();
  // The staged options are Korean: so is the host's word.
  const std::string refused = "\" is open: answer it with !dialog";
  const std::string refusedKorean = "\"이(가) 열려 있습니다. !dialog 동작";
  for (const char* line : {"200,50\n", "\n"}) {
    t.Type(line);
    ASSERT_TRUE(t.Expect(refusedKorean)) << t.output();
  }
  const std::size_t dialogFrom = t.output().size();
  if (*c.keys) t.Type(c.keys);
  if (c.signal) t.Signal(c.signal);
  ASSERT_TRUE(t.Expect(kPointPrompt)) << t.output();
  t.Type("200,50\n");
  ASSERT_TRUE(t.Expect(kAnglePrompt)) << t.output();
  t.Type("0\n");
  ASSERT_TRUE(t.Expect(kCommandPrompt)) << t.output();
  t.Type("\x04");
  EXPECT_EQ(t.Wait(), 0) << t.output();
  const std::string after = t.output().substr(dialogFrom);
  EXPECT_EQ(after.find("*Cancel*"), std::string::npos) << after;
  EXPECT_EQ(after.find("No dialog action is left"), std::string::npos) << after;
  EXPECT_EQ(t.output().find(refused), std::string::npos) << t.output();
  // Both parts are placed: the refused point did not place one.
  EXPECT_EQ(Drawing(dxf), "AUDIT 0 GROUPS 2") << t.output();
}

INSTANTIATE_TEST_SUITE_P(Session, DialogEscTest, ::testing::ValuesIn(kDialogEscs),
                         [](const ::testing::TestParamInfo<DialogEsc>& i) { return std::string(i.param.name); });

// --- the keys of the prompt -------------------------------------------------------------

// Tab at the point prompt mirrors the part as the script line !press tab
// does, also when typed in the middle of the point: the text typed before
// it stays on the line.
struct TabKeys {
  const char* name;
  const char* keys;  // typed at the disk coupling's point prompt
};

const TabKeys kTabKeys[] = {
    {"OnAnEmptyLine", "\t260,0\n"},
    {"InsideTheTypedPoint", "26\t0,0\n"},
};

void PrintTo(const TabKeys& c, std::ostream* os) { *os << c.name; }

class TabKeyTest : public Session, public ::testing::WithParamInterface<TabKeys> {};

TEST_P(TabKeyTest, MirrorsAsPressTabDoes) {
  const fs::path machine = Machine();
  const fs::path typed = root_ / "typed.dxf", pressed = root_ / "pressed.dxf", plain = root_ / "plain.dxf";
  {
    Terminal t(Host(machine, typed.string()), root_);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.Expect(kCommandPrompt)) << t.output();
    t.Type("(QIXWYN_QIXWYND)\n");
    ASSERT_TRUE(t.Expect(kPointPrompt)) << t.output();
    t.Type(GetParam().keys);
    ASSERT_TRUE(t.Expect(kAnglePrompt)) << t.output();
    t.Type("-15\n");
    ASSERT_TRUE(t.Expect(kCommandPrompt)) << t.output();
    t.Type("\x04");
    ASSERT_EQ(t.Wait(), 0) << t.output();
  }
  std::string out;
  ASSERT_EQ(RunWithoutTerminal(machine, "(QIXWYN_QIXWYND)\n!press tab\n260,0\n-15\n", false, pressed, &out), 0)
      << out;
  ASSERT_EQ(RunWithoutTerminal(machine, "(QIXWYN_QIXWYND)\n260,0\n-15\n", false, plain, &out), 0) << out;
  for (const fs::path& dxf : {typed, pressed, plain}) EXPECT_EQ(Drawing(dxf), "AUDIT 0 GROUPS 1") << dxf;
  EXPECT_EQ(qwtest::ReadFile(typed), qwtest::ReadFile(pressed));
  EXPECT_NE(qwtest::ReadFile(typed), qwtest::ReadFile(plain));
}

INSTANTIATE_TEST_SUITE_P(Session, TabKeyTest, ::testing::ValuesIn(kTabKeys),
                         [](const ::testing::TestParamInfo<TabKeys>& i) { return std::string(i.param.name); });

// The input ending at an open prompt cancels it as Esc does. On a terminal
// (Ctrl+D) nothing more is said; a script or piped input that ends there
// gets one line on it, in the session's language.
enum class InputKindOfRun { kTerminal, kPiped, kScript };

struct InputEnd {
  const char* name;
  InputKindOfRun kind;
  bool english;
};

const InputEnd kInputEnds[] = {
    {"TerminalKorean", InputKindOfRun::kTerminal, false}, {"TerminalEnglish", InputKindOfRun::kTerminal, true},
    {"PipedKorean", InputKindOfRun::kPiped, false},       {"PipedEnglish", InputKindOfRun::kPiped, true},
    {"ScriptKorean", InputKindOfRun::kScript, false},     {"ScriptEnglish", InputKindOfRun::kScript, true},
};

void PrintTo(const InputEnd& c, std::ostream* os) { *os << c.name; }

class InputEndTest : public Session, public ::testing::WithParamInterface<InputEnd> {};

TEST_P(InputEndTest, CancelsThePromptAsEscDoes) {
  const InputEnd& c = GetParam();
  const fs::path machine = Machine(), dxf = root_ / "out.dxf";
  SetEnglish(machine, c.english);
  if (HasFatalFailure()) return;
  const std::string prompt = c.english ? "<Insert Point> : " : "<삽입점> : ";
  std::string out;
  int status = 0;
  if (c.kind == InputKindOfRun::kTerminal) {
    Terminal t(Host(machine, dxf.string()), root_);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.Expect(kCommandPrompt)) << t.output();
    t.Type("(QIXWYN_QIXWYND)\n");
    ASSERT_TRUE(t.Expect(prompt)) << t.output();
    t.Type("\x04");
    status = t.Wait();
    out = t.output();
    out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
  } else {
    status = RunWithoutTerminal(machine, "(QIXWYN_QIXWYND)\n", c.kind == InputKindOfRun::kPiped, dxf, &out);
  }
  // A script must answer every prompt it opens; a session may end at one.
  EXPECT_EQ(status, c.kind == InputKindOfRun::kScript ? 1 : 0) << out;
  const std::size_t at = out.find(prompt);
  ASSERT_NE(at, std::string::npos) << out;
  const std::size_t end = out.find(kCommandPrompt, at);
  ASSERT_NE(end, std::string::npos) << out;
  std::string said = "*Cancel*\n\n";  // as Esc: the cancel, then the command prompt on a line of its own
  if (c.kind != InputKindOfRun::kTerminal)
    said.insert(8, "\n; " + win::WideToUtf8(win::TextIn(c.english, win::UserText::kInputEndedAtPrompt)));
  EXPECT_EQ(out.substr(at + prompt.size(), end - at - prompt.size()), said) << out;
  EXPECT_EQ(Drawing(dxf), "AUDIT 0 GROUPS 0") << out;
}

INSTANTIATE_TEST_SUITE_P(Session, InputEndTest, ::testing::ValuesIn(kInputEnds),
                         [](const ::testing::TestParamInfo<InputEnd>& i) { return std::string(i.param.name); });

// A command the command window sends at the command prompt runs at once on
// a terminal too: a double click on an item after a clock step shows the
// part's point prompt before anything more is typed.
TEST_F(Session, AnItemDoubleClickedAfterAClockStepRunsAtOnce) {
  const fs::path machine = Machine(), dxf = root_ / "out.dxf";
  std::ofstream(machine / "registry.txt") << StartupRegistration();
  Terminal t(Host(machine, dxf.string()), root_);
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.Expect(kCommandPrompt)) << t.output();
  t.Type("!clock 1000\n");
  t.Type("QIXWYN\n");
  ASSERT_TRUE(t.Expect(kCommandPrompt)) << t.output();
  t.Type("!clock 10\n");
  t.Type("!dialog dblclick 1109 1\n");
  ASSERT_TRUE(t.Expect(kPointPrompt)) << t.output();
  t.Type("300,50\n");
  ASSERT_TRUE(t.Expect(kAnglePrompt)) << t.output();
  t.Type("0\n");
  ASSERT_TRUE(t.Expect(kCommandPrompt)) << t.output();
  t.Type("\x04");
  EXPECT_EQ(t.Wait(), 0) << t.output();
  EXPECT_EQ(t.output().find("Unknown command"), std::string::npos) << t.output();
  EXPECT_EQ(Drawing(dxf), "AUDIT 0 GROUPS 1") << t.output();
}

TEST_F(Session, SigtermWithoutASaveTargetWritesARecoveryFile) {
  Terminal t(Host(Machine(), ""), root_);
  ASSERT_TRUE(t.started());
  PlaceOneAndStartTheNext(t);
  t.Signal(SIGTERM);
  ASSERT_TRUE(t.Expect("도면 저장 위치: ")) << t.output();
  ASSERT_TRUE(t.Expect("\n")) << t.output();
  EXPECT_EQ(t.Wait(), 128 + SIGTERM) << t.output();
  const std::string& out = t.output();
  const std::size_t at = out.find("도면 저장 위치: ") + std::string("도면 저장 위치: ").size();
  std::string path = out.substr(at, out.find_first_of("\r\n", at) - at);
  EXPECT_EQ(fs::path(path).parent_path(), root_) << path;
  EXPECT_EQ(Drawing(path), "AUDIT 0 GROUPS 1") << out;
}

// A fault leaves nothing to save from, but the host still gives the
// terminal its modes back before it dies of it.
TEST_F(Session, AFaultStillGivesTheTerminalBack) {
  Terminal t(Host(Machine(), (root_ / "out.dxf").string()), root_);
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.Expect(kCommandPrompt)) << t.output();
  EXPECT_FALSE(t.ModesAsBefore()) << "the host reads the keys one by one";
  t.Signal(SIGSEGV);
  EXPECT_EQ(t.Wait(), -SIGSEGV) << t.output();
  EXPECT_TRUE(t.ModesAsBefore());
}

// A signal that ends the host while its input is piped in saves the drawing
// as on a terminal.
class PipedSignalTest : public Session, public ::testing::WithParamInterface<int> {};

TEST_P(PipedSignalTest, SavesTheDrawing) {
  const int sig = GetParam();
  const fs::path dxf = root_ / "out.dxf";
  Terminal t(Host(Machine(), dxf.string()), root_, true);
  ASSERT_TRUE(t.started());
  t.Type("(QIXWYN_QIXWYNH)\n100,50\n30\n(QIXWYN_QIXWYNH)\n");
  ASSERT_TRUE(t.Expect(kPointPrompt)) << t.output();
  ASSERT_TRUE(t.Expect(kPointPrompt)) << t.output();
  t.Signal(sig);
  EXPECT_EQ(t.Wait(), 128 + sig) << t.output();
  EXPECT_NE(t.output().find("도면 저장 위치: " + dxf.string() + "\n"), std::string::npos) << t.output();
  EXPECT_EQ(Drawing(dxf), "AUDIT 0 GROUPS 1") << t.output();
}

INSTANTIATE_TEST_SUITE_P(Session, PipedSignalTest, ::testing::Values(SIGQUIT, SIGUSR1),
                         [](const ::testing::TestParamInfo<int>& i) { return std::string(sigabbrev_np(i.param)); });

// Answers typed on a command's line after its name are shown after their
// prompts on a terminal as they are when the input is piped in.
struct TypedAhead {
  const char* name;
  const char* line;                   // typed at the command prompt
  std::vector<std::string> answered;  // prompt tails with their answers
  const char* groups;                 // the drawing at the end
};

const TypedAhead kTypedAheads[] = {
    {"PartCommand", "QIXWYNH 50,50 30\n", {"<삽입점> : 50,50", "> : 30"}, "AUDIT 0 GROUPS 1"},
    {"Undo", "QIXWYNH 50,50 30\nUNDO 2\n", {"> : 30", "<1>: 2"}, "AUDIT 0 GROUPS 0"},
};

void PrintTo(const TypedAhead& c, std::ostream* os) { *os << c.name; }

class TypedAheadTest : public Session, public ::testing::WithParamInterface<TypedAhead> {};

TEST_P(TypedAheadTest, AnswersShowAfterTheirPrompts) {
  const TypedAhead& c = GetParam();
  const fs::path machine = Machine(), dxf = root_ / "out.dxf";
  std::ofstream(machine / "registry.txt") << StartupRegistration();
  for (bool piped : {false, true}) {
    SCOPED_TRACE(piped ? "piped" : "terminal");
    Terminal t(Host(machine, dxf.string()), root_, piped);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.Expect(kCommandPrompt)) << t.output();
    t.Type(c.line);
    for (const std::string& answered : c.answered) ASSERT_TRUE(t.Expect(answered)) << t.output();
    ASSERT_TRUE(t.Expect(kCommandPrompt)) << t.output();
    t.EndInput();
    EXPECT_EQ(t.Wait(), 0) << t.output();
    EXPECT_EQ(Drawing(dxf), c.groups) << t.output();
  }
}

INSTANTIATE_TEST_SUITE_P(Session, TypedAheadTest, ::testing::ValuesIn(kTypedAheads),
                         [](const ::testing::TestParamInfo<TypedAhead>& i) { return std::string(i.param.name); });

// --- the end of a session ---------------------------------------------------------------

// The save target cannot take the drawing when the session ends: the drawing
// goes to a recovery file, in the working folder or else in the temporary
// folder, named on standard error, and the exit status is 1.
struct LostTarget {
  const char* name;
  bool targetBecomesFolder;   // else the working folder (the target's too) is removed
  bool recoveryInWorkFolder;  // else in TMPDIR
  win::UserText why;          // about the target, or about its folder
};

const LostTarget kLostTargets[] = {
    {"TargetBecomesAFolder", true, true, win::UserText::kSaveNotRegularFile},
    {"TargetFolderAndWorkingFolderGone", false, false, win::UserText::kSaveFolderMissing},
};

void PrintTo(const LostTarget& c, std::ostream* os) { *os << c.name; }

class LostTargetTest : public Session, public ::testing::WithParamInterface<LostTarget> {};

TEST_P(LostTargetTest, TheDrawingGoesToTheRecoveryFile) {
  const LostTarget& c = GetParam();
  const fs::path work = root_ / "work", tmp = root_ / "tmp", dxf = work / "out.dxf";
  fs::create_directories(work);
  fs::create_directories(tmp);
  std::vector<std::string> argv = Host(Machine(), dxf.string());
  argv.insert(argv.begin(), {"/usr/bin/env", "TMPDIR=" + tmp.string()});
  Terminal t(argv, work);
  ASSERT_TRUE(t.started());
  PlaceOneAndStartTheNext(t);
  if (c.targetBecomesFolder)
    fs::create_directory(dxf);
  else
    fs::remove_all(work);
  t.Type("\x04");
  EXPECT_EQ(t.Wait(), 1) << t.output();
  const fs::path recovery =
      (c.recoveryInWorkFolder ? work : tmp) / ("cadhost-recovery-" + std::to_string(t.pid()) + ".dxf");
  EXPECT_NE(t.output().find(dxf.string()), std::string::npos) << "the failed target is named: " << t.output();
  const fs::path named = c.targetBecomesFolder ? dxf : work;
  EXPECT_NE(t.output().find(Korean(c.why, {win::Utf8ToWide(named.string())})), std::string::npos) << t.output();
  EXPECT_NE(t.output().find(Korean(win::UserText::kHostRecoverySaved, {win::Utf8ToWide(recovery.string())})),
            std::string::npos)
      << t.output();
  // The failure and the recovery file are what the end says; no line claims
  // the drawing went to the target.
  EXPECT_EQ(t.output().find(Korean(win::UserText::kHostEndSaved, {win::Utf8ToWide(dxf.string())})),
            std::string::npos)
      << t.output();
  EXPECT_EQ(Drawing(recovery), "AUDIT 0 GROUPS 1") << t.output();
}

INSTANTIATE_TEST_SUITE_P(Session, LostTargetTest, ::testing::ValuesIn(kLostTargets),
                         [](const ::testing::TestParamInfo<LostTarget>& i) { return std::string(i.param.name); });

// A file size limit that neither the save target nor a recovery file fits:
// the drawing is lost, and both failures are said, each naming the file
// that could not be written (never a temporary file).
TEST_F(Session, WhenTheRecoveryFileFailsTooBothFailuresAreSaid) {
  const fs::path tmp = root_ / "tmp", dxf = root_ / "out.dxf";
  fs::create_directories(tmp);
  std::ofstream(root_ / "script.txt") << "(QIXWYN_QIXWYNH)\n100,50\n30\n";
  std::vector<std::string> argv = Host(Machine(), dxf.string());
  argv.insert(argv.end(), {"--script", (root_ / "script.txt").string()});
  // Room for the option and registry files, none for a drawing.
  const auto [status, out] = RunWithFileLimit(argv, root_, tmp, 4 << 10);
  EXPECT_EQ(status, 1) << out;
  const auto cannotWrite = [](const fs::path& file) {
    return Korean(win::UserText::kSaveCannotWrite,
                  {win::Utf8ToWide(file.string()), win::Utf8ToWide(std::strerror(EFBIG))});
  };
  EXPECT_NE(out.find(cannotWrite(dxf)), std::string::npos) << out;
  EXPECT_EQ(out.find(".tmp"), std::string::npos) << out;
  const std::size_t at = out.find("cadhost-recovery-");
  ASSERT_NE(at, std::string::npos) << out;
  const std::string name = out.substr(at, out.find(".dxf", at) + 4 - at);
  const std::string why = cannotWrite(root_ / name) + "; " + cannotWrite(tmp / name);
  EXPECT_NE(out.find(Korean(win::UserText::kHostRecoveryFailed, {win::Utf8ToWide(why)})), std::string::npos)
      << out;
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(root_)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"machine", "script.txt", "tmp"}));
  EXPECT_TRUE(fs::is_empty(tmp));
}

// Two host programs on one machine root would write their registry and
// option files over each other's: the second refuses before it loads
// anything, and the first goes on.
TEST_F(Session, ASecondHostOnTheMachineRootRefuses) {
  const fs::path machine = Machine();
  const fs::path dxf = root_ / "out.dxf";
  Terminal first(Host(machine, dxf.string()), root_);
  ASSERT_TRUE(first.started());
  PlaceOneAndStartTheNext(first);
  // The option file the second host would read its language from is
  // damaged: it says nothing about it, only that the root is in use.
  std::ofstream(machine / "drive_c" / "Pardovane" / "2010" / "PDVOPTION.DAT") << "damaged";
  std::ofstream(root_ / "script.txt") << "(QIXWYN_QIXWYNH)\n300,50\n0\n";
  const std::string cmd = std::string(QW_CADHOST) + " --machine " + machine.string() +
                          " --load 'C:\\Pardovane\\2010\\QixWyn.arx' --script " + (root_ / "script.txt").string() +
                          " --save " + (root_ / "second.dxf").string() + " > " + (root_ / "second.txt").string() +
                          " 2>&1";
  const int s = std::system(cmd.c_str());
  const std::string second = qwtest::ReadFile(root_ / "second.txt");
  EXPECT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) == 1) << second;
  EXPECT_EQ(second, "cadhost: " +
                        Korean(win::UserText::kHostMachineRootInUse,
                               {win::Utf8ToWide(machine.string()), std::to_wstring(first.pid())}) +
                        "\n");
  EXPECT_FALSE(fs::exists(root_ / "second.dxf"));
  first.Type("\x04");
  EXPECT_EQ(first.Wait(), 0) << first.output();
  EXPECT_EQ(Drawing(dxf), "AUDIT 0 GROUPS 1");
}

// A machine root where the lock file cannot be made or locked: the host
// says so and ends before it loads or changes anything.
TEST_F(Session, AMachineRootThatCannotTakeTheLockRefuses) {
  const fs::path machine = Machine(), lock = machine / "cadhost.lock";
  std::ofstream(root_ / "script.txt") << "(QIXWYN_QIXWYNH)\n300,50\n0\n";
  const std::string registry = qwtest::ReadFile(machine / "registry.txt");
  struct Case {
    const char* name;
    bool folder;  // the lock file is a folder; else a link into a missing folder
    int err;
  };
  for (const Case& c : {Case{"a folder", true, EISDIR}, Case{"a link into a missing folder", false, ENOENT}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all(lock);
    if (c.folder)
      fs::create_directory(lock);
    else
      fs::create_symlink(root_ / "missing" / "cadhost.lock", lock);
    const std::string cmd = std::string(QW_CADHOST) + " --machine " + machine.string() +
                            " --load 'C:\\Pardovane\\2010\\QixWyn.arx' --script " +
                            (root_ / "script.txt").string() + " --save " + (root_ / "out.dxf").string() + " > " +
                            (root_ / "out.txt").string() + " 2>&1";
    const int s = std::system(cmd.c_str());
    const std::string out = qwtest::ReadFile(root_ / "out.txt");
    EXPECT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) == 1) << out;
    EXPECT_NE(out.find("cadhost: " + Korean(win::UserText::kHostLockFailed,
                                            {win::Utf8ToWide(lock.string()), win::Utf8ToWide(std::strerror(c.err))})),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("Command:"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(root_ / "out.dxf"));
    EXPECT_EQ(qwtest::ReadFile(machine / "registry.txt"), registry);
  }
}

// --- SAVE and SAVEAS --------------------------------------------------------------------

// SAVE writes the drawing to the save target while the session runs: a
// host that is killed afterwards has lost nothing that was saved.
TEST_F(Session, SaveWritesTheDrawingWhileTheSessionRuns) {
  const fs::path dxf = root_ / "out.dxf";
  Terminal t(Host(Machine(), dxf.string()), root_);
  ASSERT_TRUE(t.started());
  PlaceOneAndStartTheNext(t);
  t.Type("\x1B");
  ASSERT_TRUE(t.Expect(kCommandPrompt)) << t.output();
  t.Type("SAVE\n");
  ASSERT_TRUE(t.Expect(Korean(win::UserText::kSaveDrawingSaved, {win::Utf8ToWide(dxf.string())}))) << t.output();
  ASSERT_TRUE(t.Expect(kCommandPrompt)) << t.output();
  EXPECT_EQ(Drawing(dxf), "AUDIT 0 GROUPS 1") << t.output();
  t.Signal(SIGKILL);
  EXPECT_EQ(t.Wait(), -SIGKILL);
  EXPECT_EQ(Drawing(dxf), "AUDIT 0 GROUPS 1");
}

TEST_F(Session, SaveasNamesTheDrawingAndRefusesWhatSaveRefuses) {
  const fs::path machine = Machine();
  const fs::path copy = root_ / "copy.dxf";
  fs::create_directories(root_ / "folder.dxf");
  std::ofstream(root_ / "script.txt") << "(QIXWYN_QIXWYNH)\n100,50\n30\n"
                                         "SAVEAS\n" << (root_ / "folder.dxf").string() << "\n"
                                         "SAVEAS\n" << copy.string() << "\n"
                                         "(QIXWYN_QIXWYNH)\n200,50\n0\n"
                                         "SAVE\n";
  const std::string cmd = "cd " + root_.string() + " && " + QW_CADHOST + " --machine " + machine.string() +
                          " --load 'C:\\Pardovane\\2010\\QixWyn.arx' --script " + (root_ / "script.txt").string() +
                          " > " + (root_ / "out.txt").string() + " 2>&1";
  const int s = std::system(cmd.c_str());
  const std::string out = qwtest::ReadFile(root_ / "out.txt");
  EXPECT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) == 0) << out;
  const std::wstring folder = win::Utf8ToWide((root_ / "folder.dxf").string());
  EXPECT_NE(out.find(Korean(win::UserText::kSaveDrawingNotSaved,
                            {folder, win::TextIn(false, win::UserText::kSaveNotRegularFile, {folder})})),
            std::string::npos)
      << out;
  // SAVE asks for no name once SAVEAS gave one: it writes there again.
  const std::string saved = Korean(win::UserText::kSaveDrawingSaved, {win::Utf8ToWide(copy.string())});
  EXPECT_EQ(Count(out, saved), 2u) << out;
  // SAVE wrote both parts to the name SAVEAS gave.
  EXPECT_EQ(Drawing(copy), "AUDIT 0 GROUPS 2") << out;
  EXPECT_TRUE(fs::is_directory(root_ / "folder.dxf"));
  // Without a save target the end says that the drawing was not saved then,
  // and where SAVE wrote it last.
  EXPECT_NE(out.find("cadhost: " + Korean(win::UserText::kHostEndNotSavedLastFile, {win::Utf8ToWide(copy.string())}) +
                     "\n"),
            std::string::npos)
      << out;
}

// A Windows path answered at SAVEAS is mapped as the system maps every
// Windows path (C: on the machine root, without regard to case; Z: on the
// host's root); one that cannot be mapped is refused. No file is ever
// named after the Windows path in the working folder.
TEST_F(Session, SaveasMapsWindowsPaths) {
  const fs::path machine = Machine(), drawings = machine / "drive_c" / "Drawings";
  fs::create_directories(drawings);
  std::string zPath = "Z:" + (root_ / "z.dxf").string();
  std::replace(zPath.begin(), zPath.end(), '/', '\\');
  struct Case {
    const char* answer;
    std::string savedAs;  // the host path it is saved as; empty when refused
  };
  const Case cases[] = {
      {"C:\\drawings\\a.dxf", (drawings / "a.dxf").string()},
      {"c:/DRAWINGS/b.dxf", (drawings / "b.dxf").string()},
      {"C:\\drawings\\c", (drawings / "c.dxf").string()},
      {zPath.c_str(), (root_ / "z.dxf").string()},
      {"D:\\d.dxf", ""},
      {"C:\\..\\up.dxf", ""},
      {"\\\\server\\share\\n.dxf", ""},
  };
  std::ofstream script(root_ / "script.txt");
  script << "(QIXWYN_QIXWYNH)\n100,50\n30\n";
  for (const Case& c : cases) script << "SAVEAS\n" << c.answer << "\n";
  script << "SAVEAS\nC:\\missing\\m.dxf\n";
  script.close();
  const std::string cmd = "cd " + root_.string() + " && " + QW_CADHOST + " --machine " + machine.string() +
                          " --load 'C:\\Pardovane\\2010\\QixWyn.arx' --script " +
                          (root_ / "script.txt").string() + " > " + (root_ / "out.txt").string() + " 2>&1";
  std::system(cmd.c_str());
  const std::string out = qwtest::ReadFile(root_ / "out.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    if (c.savedAs.empty()) {
      EXPECT_NE(out.find(Korean(win::UserText::kHostSaveAsUnmapped, {win::Utf8ToWide(c.answer)})), std::string::npos)
          << out;
    } else {
      EXPECT_NE(out.find(Korean(win::UserText::kSaveDrawingSaved, {win::Utf8ToWide(c.savedAs)})), std::string::npos)
          << out;
      EXPECT_EQ(Drawing(c.savedAs), "AUDIT 0 GROUPS 1") << out;
    }
  }
  // A save that fails names its target, not the temporary file beside it,
  // and says that its folder does not exist.
  EXPECT_NE(out.find((machine / "drive_c" / "missing" / "m.dxf").string()), std::string::npos) << out;
  EXPECT_NE(out.find(Korean(win::UserText::kSaveFolderMissing,
                            {win::Utf8ToWide((machine / "drive_c" / "missing").string())})),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find(".tmp"), std::string::npos) << out;
  for (const auto& e : fs::directory_iterator(root_))
    EXPECT_EQ(e.path().filename().string().find_first_of(":\\"), std::string::npos) << e.path();
}

// SAVEAS to a file that is there asks whether to replace it, and a script
// or piped input answers as at any prompt: an answer that is neither yes nor
// no asks again, No keeps the file, yes (in either language) replaces it.
// The session's last line says where the drawing went, in the session's
// language: the save target, or without one that the drawing was not saved
// at the end and where SAVEAS wrote it last.
struct SaveasSession {
  const char* name;
  bool english;
  bool piped;            // input piped in; else --script
  bool saveTarget;       // --save out.dxf
  const char* yes;       // the answer that replaces old.dxf
};

const SaveasSession kSaveasSessions[] = {
    {"ScriptKorean", false, false, false, "y"},
    {"PipedEnglish", true, true, false, "예"},
    {"ScriptEnglishWithSaveTarget", true, false, true, "Yes"},
    {"PipedKoreanWithSaveTarget", false, true, true, "예"},
};

void PrintTo(const SaveasSession& c, std::ostream* os) { *os << c.name; }

class SaveasSessionTest : public Session, public ::testing::WithParamInterface<SaveasSession> {};

TEST_P(SaveasSessionTest, TheReplaceQuestionIsAnsweredAndTheEndSaysWhereTheDrawingWent) {
  const SaveasSession& c = GetParam();
  const fs::path machine = Machine(), old = root_ / "old.dxf", out = root_ / "out.dxf";
  if (c.english) SetEnglish(machine, true);
  if (HasFatalFailure()) return;
  std::ofstream(old) << "old";
  std::string text;
  EXPECT_EQ(RunWithoutTerminal(machine,
                               std::string("(QIXWYN_QIXWYNH)\n100,50\n30\n"
                                           "SAVEAS\nold\nmaybe\nn\n"
                                           "SAVEAS\nold\n") + c.yes + "\n",
                               c.piped, c.saveTarget ? out : fs::path(), &text),
            0)
      << text;
  const auto said = [&](win::UserText id, const std::string& arg = {}) {
    return win::WideToUtf8(win::TextIn(c.english, id, {win::Utf8ToWide(arg)}));
  };
  // Asked twice; the first answer that is neither asks again.
  EXPECT_EQ(Count(text, said(win::UserText::kSaveReplaceQuestion, "old.dxf")), 3u) << text;
  EXPECT_EQ(Count(text, said(win::UserText::kSaveReplaceAnswer)), 1u) << text;
  const std::size_t kept = text.find(said(win::UserText::kSaveFileKept, "old.dxf"));
  const std::size_t saved = text.find(said(win::UserText::kSaveDrawingSaved, "old.dxf"));
  EXPECT_NE(kept, std::string::npos) << text;
  EXPECT_NE(saved, std::string::npos) << text;
  EXPECT_LT(kept, saved) << text;
  EXPECT_EQ(Drawing(old), "AUDIT 0 GROUPS 1") << text;
  const std::string end = c.saveTarget ? said(win::UserText::kHostEndSaved, out.string())
                                       : said(win::UserText::kHostEndNotSavedLastFile, "old.dxf");
  EXPECT_NE(text.find("cadhost: " + end + "\n"), std::string::npos) << text;
  EXPECT_EQ(Count(text, "cadhost: "), 1u) << text;
  if (c.saveTarget) {
    EXPECT_EQ(Drawing(out), "AUDIT 0 GROUPS 1") << text;
  }
  if (c.english) {
    // The save messages and the end are English (the answers typed aside).
    std::string after = text.substr(std::min(text.find("SAVEAS"), text.size()));
    for (std::size_t at; (at = after.find(c.yes)) != std::string::npos;) after.erase(at, std::strlen(c.yes));
    EXPECT_EQ(after.find_first_of("\xEA\xEB\xEC\xED"), std::string::npos) << after;
  }
}

INSTANTIATE_TEST_SUITE_P(Session, SaveasSessionTest, ::testing::ValuesIn(kSaveasSessions),
                         [](const ::testing::TestParamInfo<SaveasSession>& i) { return std::string(i.param.name); });

// A session without a save target that saved nothing says so at its end.
TEST_F(Session, WithoutASaveTargetTheEndSaysTheDrawingWasNotSaved) {
  std::ofstream(root_ / "input.txt") << "(QIXWYN_QIXWYNH)\n100,50\n30\n";
  const std::string cmd = "cd " + root_.string() + " && " + QW_CADHOST + " --machine " + Machine().string() +
                          " --load 'C:\\Pardovane\\2010\\QixWyn.arx' < " + (root_ / "input.txt").string() +
                          " > " + (root_ / "out.txt").string() + " 2>&1";
  const int s = std::system(cmd.c_str());
  const std::string text = qwtest::ReadFile(root_ / "out.txt");
  EXPECT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) == 0) << text;
  EXPECT_NE(text.find("cadhost: " + Korean(win::UserText::kHostEndNotSaved, {}) + "\n"), std::string::npos) << text;
  EXPECT_EQ(Count(text, "cadhost: "), 1u) << text;
}

// --- make run ---------------------------------------------------------------------------

// A build folder of its own for make run's script: the programs and the
// staged installation of the real build, the session's files under it.
class RunScript : public Session {
 protected:
  void SetUp() override {
    Session::SetUp();
    build_ = root_ / "build";
    fs::create_directories(build_);
    for (const char* part : {"platform", "tools", "stage"})
      fs::create_directory_symlink(fs::path(QW_BINARY_DIR) / part, build_ / part);
  }
  std::vector<std::string> Run() const {
    return {"/bin/sh", std::string(QW_SOURCE_DIR) + "/tools/run.sh", build_.string()};
  }
  fs::path build_;
};

struct FileState {
  ino_t inode;
  std::string bytes;
};
FileState StateOf(const fs::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return {st.st_ino, qwtest::ReadFile(p)};
}

TEST_F(RunScript, ASecondSessionRefusesAndTheFirstKeepsItsParts) {
  const fs::path run = build_ / "run";
  const fs::path module = run / "machine" / "drive_c" / "Pardovane" / "2010" / "QixWyn.arx";
  {
    Terminal first(Run(), root_);
    ASSERT_TRUE(first.started());
    // The installation as the setup program leaves it: the command window
    // is loaded at start-up.
    ASSERT_TRUE(first.Expect("registered the command window for start-up")) << first.output();
    ASSERT_TRUE(first.Expect(Korean(win::UserText::kMenuGroupLoaded, {L"QIXWYN"}))) << first.output();
    PlaceOneAndStartTheNext(first);

    const FileState moduleBefore = StateOf(module), registryBefore = StateOf(run / "machine" / "registry.txt");
    const std::string cmd = "/bin/sh " + std::string(QW_SOURCE_DIR) + "/tools/run.sh " + build_.string() +
                            " < /dev/null > " + (root_ / "second.txt").string() + " 2>&1";
    const int s = std::system(cmd.c_str());
    const std::string second = qwtest::ReadFile(root_ / "second.txt");
    EXPECT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) == 1) << second;
    EXPECT_NE(second.find("another session (host program pid " + std::to_string(first.pid()) + ")"),
              std::string::npos)
        << second;
    const FileState moduleAfter = StateOf(module), registryAfter = StateOf(run / "machine" / "registry.txt");
    EXPECT_EQ(moduleAfter.inode, moduleBefore.inode);
    EXPECT_TRUE(moduleAfter.bytes == moduleBefore.bytes);
    EXPECT_EQ(registryAfter.bytes, registryBefore.bytes);

    // The first session goes on; Ctrl+D at the open prompt is its normal
    // end.
    first.Type("\x04");
    EXPECT_EQ(first.Wait(), 0) << first.output();
  }
  EXPECT_EQ(Drawing(run / "drawing.dxf"), "AUDIT 0 GROUPS 1");

  // The next session keeps that drawing under a name of its own, and says
  // where in its first lines.
  Terminal next(Run(), root_);
  ASSERT_TRUE(next.started());
  ASSERT_TRUE(next.Expect("run: the previous drawing is kept as ")) << next.output();
  ASSERT_TRUE(next.Expect(kCommandPrompt)) << next.output();
  const std::string& out = next.output();
  const std::size_t at = out.find("kept as ") + 8;
  const std::string kept = out.substr(at, out.find_first_of("\r\n", at) - at);
  EXPECT_EQ(out.find("registered the command window"), std::string::npos) << "registered once: " << out;
  next.Type("\x04");
  EXPECT_EQ(next.Wait(), 0) << next.output();
  EXPECT_EQ(Drawing(kept), "AUDIT 0 GROUPS 1") << kept;
  EXPECT_EQ(Drawing(run / "drawing.dxf"), "AUDIT 0 GROUPS 0");
}

// A machine root that no longer registers the command window for start-up
// (its registration removed, a registry file that is no registry file at
// all): the next run says so, runs the setup program again as the first run
// did, and the host loads the command window.
TEST_F(RunScript, ALostStartUpRegistrationRunsTheSetupAgain) {
  const fs::path machine = build_ / "run" / "machine", registry = machine / "registry.txt";
  struct Case {
    const char* name;
    bool wholeFile;  // the file is replaced by one that is no registry file; else the section goes
    std::string said;
  };
  const Case cases[] = {
      {"registration removed", false,
       Korean(win::UserText::kHostStartupNotRegistered, {win::Utf8ToWide(machine.string()), L"PDVDRU2010.x64.ARX"})},
      {"no registry file", true, Korean(win::UserText::kHostNoInstallation, {win::Utf8ToWide(machine.string())})},
  };
  {
    Terminal first(Run(), root_);
    ASSERT_TRUE(first.Expect("registered the command window for start-up")) << first.output();
    ASSERT_TRUE(first.Expect(Korean(win::UserText::kMenuGroupLoaded, {L"QIXWYN"}))) << first.output();
    ASSERT_TRUE(first.Expect(kCommandPrompt)) << first.output();
    first.Type("\x04");
    EXPECT_EQ(first.Wait(), 0) << first.output();
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.wholeFile) {
      std::ofstream(registry, std::ios::trunc) << "not a registry\n";
    } else {
      std::istringstream lines(qwtest::ReadFile(registry));
      std::string kept, line;
      bool skip = false;
      while (std::getline(lines, line)) {
        if (!line.empty() && line[0] == '[') skip = line.find("\\Applications\\DRU_QIX]") != std::string::npos;
        if (!skip) kept += line + "\n";
      }
      std::ofstream(registry, std::ios::trunc) << kept;
    }
    Terminal next(Run(), root_);
    ASSERT_TRUE(next.started());
    ASSERT_TRUE(next.Expect(c.said)) << next.output();
    ASSERT_TRUE(next.Expect("run: the setup program runs again, as on the first run")) << next.output();
    ASSERT_TRUE(next.Expect("registered the command window for start-up")) << next.output();
    ASSERT_TRUE(next.Expect(Korean(win::UserText::kMenuGroupLoaded, {L"QIXWYN"}))) << next.output();
    ASSERT_TRUE(next.Expect(kCommandPrompt)) << next.output();
    next.Type("\x04");
    EXPECT_EQ(next.Wait(), 0) << next.output();
  }
  // Registered again, the next run starts at once.
  Terminal last(Run(), root_);
  ASSERT_TRUE(last.Expect(kCommandPrompt)) << last.output();
  last.Type("\x04");
  EXPECT_EQ(last.Wait(), 0) << last.output();
  EXPECT_EQ(last.output().find("runs again"), std::string::npos) << last.output();
}

// Staging puts a new file in place of the old one: a module that a host
// has mapped keeps its bytes while the staged file changes.
TEST_F(Session, StagingNeverRewritesALoadedModuleInPlace) {
  const fs::path staged = root_ / "MODULE.ARX", built = root_ / "built.arx";
  std::ofstream(staged, std::ios::binary) << std::string(4096, 'a');
  std::ofstream(built, std::ios::binary) << std::string(4096, 'b');
  const int fd = ::open(staged.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  void* map = ::mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE, fd, 0);
  ASSERT_NE(map, MAP_FAILED);
  const std::string cmd = std::string(QW_CMAKE) + " -DIN=" + built.string() + " -DOUT=" + staged.string() + " -P " +
                          QW_SOURCE_DIR + "/product/stage_file.cmake";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(std::string(static_cast<const char*>(map), 4096), std::string(4096, 'a'));
  EXPECT_EQ(qwtest::ReadFile(staged), std::string(4096, 'b'));
  ::munmap(map, 4096);
  ::close(fd);
  // Nothing is left beside it.
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(root_)) ++files;
  EXPECT_EQ(files, 2u);
}

}  // namespace
