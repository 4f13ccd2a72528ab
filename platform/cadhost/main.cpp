// cadhost: the host program. Starts like the CAD host (start-up plug-ins
// from the registry, then those named on the command line), opens a new
// drawing, runs a script or an interactive command line, and saves the
// drawing as DXF.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cwchar>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cad/aced.h"
#include "cad/database.h"
#include "cad/docman.h"
#include "cad/rxapp.h"
#include "cad/session.h"
#include "language.h"
#include "startup.h"
#include "terminal.h"
#include "win/codepage.h"
#include "win/controlchar.h"
#include "win/dialog.h"
#include "win/dialog_script.h"
#include "win/module.h"
#include "win/path.h"
#include "win/registry_file.h"
#include "win/session_notes.h"
#include "win/sinks.h"
#include "win/timer.h"
#include "win/usertext.h"
#include "win/whole_file.h"
#include "win/window_host.h"

namespace {

const char kUsage[] =
    "usage: cadhost [--machine DIR] [--load MODULE]... [--script FILE] [--save FILE.dxf]\n"
    "               [--snapshots DIR]\n"
    "\n"
    "Starts the CAD host stand-in: loads the start-up plug-ins registered in the\n"
    "registry of the machine root (LOADCTRLS 2), then each --load MODULE, opens a\n"
    "new drawing, runs the script (or, without --script, an interactive command\n"
    "line on the terminal: Esc or Ctrl+C cancels a prompt, or is the Esc of an\n"
    "open dialog; Ctrl+D ends) and saves the drawing as DXF. The commands SAVE\n"
    "and SAVEAS save it while it runs.\n"
    "SIGTERM, SIGHUP and SIGQUIT (Ctrl+\\) end the host after it saved the drawing\n"
    "(with no --save, to a recovery file named on standard error), as does every\n"
    "other signal that would end it; the terminal gets back the modes it had.\n"
    "\n"
    "  --machine DIR    machine root (C:\\ is DIR/drive_c, the registry is\n"
    "                   DIR/registry.txt); default: $QIXWYN_MACHINE\n"
    "  --load MODULE    load a plug-in (a Windows path on the machine root, or a\n"
    "                   host path); may be given more than once\n"
    "  --script FILE    run the inputs of FILE (UTF-8, one input a line; see the\n"
    "                   README, \"The host program's script syntax\")\n"
    "  --save FILE.dxf  save the drawing there at the end (DXF R2000); a regular\n"
    "                   file or a new name (a symbolic link is written through)\n"
    "  --snapshots DIR  write every dialog as a PNG file into DIR when it opens\n"
    "                   and when it closes\n"
    "  --help           show this text\n"
    "\n"
    "Exit status: 0 when the script ran to its end without a prompt or dialog\n"
    "cancelled for want of input or a dialog action that could not be carried out\n"
    "(an interactive session may end at a prompt), and the drawing was saved when\n"
    "asked; 1 when a prompt or dialog was cancelled so, a dialog action failed,\n"
    "a start-up step failed (a plug-in, a registry file that cannot be read, a\n"
    "machine root another host program uses, a lock file cadhost.lock that\n"
    "cannot be made or locked), or the save target is not a regular file or the\n"
    "save failed (the drawing then goes to a recovery file named on standard\n"
    "error); 2 for a wrong\n"
    "command line, a machine root that is not a folder or a script that cannot be\n"
    "read; 128+N when signal N ended the host.\n";

struct Options {
  std::string machine;
  std::vector<std::string> loads;
  std::string script;
  std::string save;
  bool machineGiven = false, scriptGiven = false, saveGiven = false;
  std::string snapshots;
};

int Usage(const std::string& problem) {
  std::cerr << "cadhost: " << problem << "\n\n" << kUsage;
  return 2;
}

// What makes the options unusable, or "" when they will do: empty names,
// a script that is not a readable file, a machine root (given or from
// QIXWYN_MACHINE) that is not a folder.
std::string CheckOptions(const Options& opt) {
  struct stat st;
  if (opt.scriptGiven) {
    if (opt.script.empty()) return "--script needs a file name";
    if (::stat(opt.script.c_str(), &st) != 0) return "cannot read the script " + opt.script + ": " + std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return "the script " + opt.script + " is a folder";
    if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode))
      return "the script " + opt.script + " is neither a regular file nor a pipe";
  }
  if (opt.saveGiven && opt.save.empty()) return "--save needs a file name";
  if (opt.machineGiven) {
    if (opt.machine.empty()) return "--machine needs a folder";
    if (::stat(opt.machine.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return "the machine root " + opt.machine + " is not a folder";
  } else if (const char* env = std::getenv("QIXWYN_MACHINE"); env && *env) {
    if (::stat(env, &st) != 0 || !S_ISDIR(st.st_mode))
      return std::string("the machine root ") + env + " (QIXWYN_MACHINE) is not a folder";
  }
  for (const std::string& m : opt.loads)
    if (m.empty()) return "--load needs a module";
  return {};
}

// Text for the terminal: control characters (but line breaks and tabs) are
// shown as \xNN, so nothing typed or printed can drive the terminal.
std::string TerminalText(std::wstring_view text) {
  std::wstring shown;
  shown.reserve(text.size());
  for (wchar_t c : text) {
    const bool control = win::IsControlCharacter(c) && c != L'\n' && c != L'\t';
    if (!control) {
      shown.push_back(c);
      continue;
    }
    wchar_t code[8];
    std::swprintf(code, 8, L"\\x%02X", static_cast<unsigned>(c));
    shown += code;
  }
  return win::WideToUtf8(shown);
}

// The largest script read: far more input lines than any session types.
constexpr std::size_t kMaxScriptBytes = std::size_t{64} << 20;

// The script's text, read whole; false with errno set when it cannot be.
bool ReadText(const std::string& path, std::wstring* text) {
  std::string s;
  if (!win::ReadFileOrPipeWhole(path, s, kMaxScriptBytes)) return false;
  if (s.size() >= 3 && s.compare(0, 3, "\xEF\xBB\xBF") == 0) s.erase(0, 3);
  *text = win::Utf8ToWide(s);
  return true;
}

// A plug-in given on the command line: a Windows path as it is, a host path
// in its Windows form (Z:\... or C:\... under the machine root).
std::wstring ModulePath(const std::string& arg) {
  if (win::IsWindowsPathText(win::Utf8ToWide(arg))) return win::Utf8ToWide(arg);
  std::string host = arg;
  if (!host.empty() && host[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) host = std::string(cwd) + "/" + host;
  }
  return win::ToWindowsPath(host);
}

// Signals. Ctrl+C (SIGINT) cancels the open prompt of an interactive
// session as Esc does (on a terminal, a modal dialog waiting for input gets
// it as its Esc); SIGTERM, SIGHUP, SIGQUIT (Ctrl+\ on a terminal) and every
// other signal that would end the program (and SIGINT while a script runs)
// end the host: its input stops, the open prompts are cancelled, the
// drawing is saved (to the --save target, else to a recovery file) and the
// terminal gets its modes back. A fault (SIGSEGV and the like) leaves
// nothing to save from; the terminal still gets its modes back before the
// host dies of it.
volatile std::sig_atomic_t g_interrupted = 0;
volatile std::sig_atomic_t g_endSignal = 0;
volatile std::sig_atomic_t g_continued = 0;
volatile std::sig_atomic_t g_interruptCancels = 0;
int g_wake[2] = {-1, -1};  // written by the handler: wakes a wait for input
// A line typed on the terminal whose line break is not shown yet.
bool g_lineOpen = false;

// The signals that end the host as SIGTERM does: every one whose default
// action ends a program, but the faults and those the host ignores.
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                                  SIGVTALRM, SIGPROF, SIGPOLL, SIGXCPU, SIGSTKFLT, SIGPWR};
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

extern "C" void OnFault(int sig) {
  cadhost::RestoreTerminalModes();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

extern "C" void OnSignal(int sig) {
  const int saved = errno;
  if (sig == SIGCONT)
    g_continued = 1;
  else if (sig == SIGINT && g_interruptCancels)
    g_interrupted = 1;
  else if (!g_endSignal)
    g_endSignal = sig;
  if (g_wake[1] >= 0) {
    const char c = 0;
    [[maybe_unused]] ssize_t n = write(g_wake[1], &c, 1);
  }
  errno = saved;
}

void InstallSignalHandlers(bool interactive) {
  g_interruptCancels = interactive;
  if (pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a wait for input wakes up
  for (int sig : {SIGINT, SIGCONT}) sigaction(sig, &sa, nullptr);
  for (int sig : kEndingSignals) sigaction(sig, &sa, nullptr);
  struct sigaction fault {};
  fault.sa_handler = OnFault;
  sigemptyset(&fault.sa_mask);
  fault.sa_flags = SA_NODEFER;
  for (int sig : kFaultSignals) sigaction(sig, &fault, nullptr);
  // Output to a reader that went away fails, and so does a write beyond the
  // file size limit; neither ends the host before the drawing is saved.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  cad::SetInputStopFlag(&g_endSignal);
}

// A message of the table for standard error; its arguments are host texts.
std::string HostText(win::UserText id, const std::string& first = {}, const std::string& second = {}) {
  const std::wstring a = win::Utf8ToWide(first), b = win::Utf8ToWide(second);
  return win::TextUtf8(id, {a, b});
}

std::string SignalName(int sig) {
  const char* abbrev = sigabbrev_np(sig);
  return abbrev ? std::string("SIG") + abbrev : "signal " + std::to_string(sig);
}

// Where the drawing goes when a signal ends a host without a save target,
// or when the save target cannot take it at the end: a new file in the
// working folder, else in the temporary folder. Empty when neither takes
// it; *error then says why for each.
std::string SaveRecovery(const AcDbDatabase& db, std::string* error) {
  const std::string name = "cadhost-recovery-" + std::to_string(::getpid()) + ".dxf";
  std::vector<std::string> folders;
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd)) folders.emplace_back(cwd);
  const char* tmp = std::getenv("TMPDIR");
  folders.emplace_back(tmp && *tmp ? tmp : "/tmp");
  error->clear();
  for (const std::string& folder : folders) {
    const std::string path = folder + "/" + name;
    std::string why;
    if (cad::SaveDxf(db, path, &why)) return path;
    *error += (error->empty() ? "" : "; ") + why;
  }
  return {};
}

// One host program at a time on a machine root: two would each write their
// own registry and option files over the other's. The lock (the file
// cadhost.lock in the machine root, holding the pid) lasts as long as the
// process.
enum class MachineLock { kHeld, kInUse, kFailed };
// Takes the lock. kInUse with the holder's pid when another host has it;
// kFailed with the reason when the file cannot be created or locked.
MachineLock LockMachineRoot(const std::string& path, std::string* holder, std::string* error) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = std::strerror(errno);
    return MachineLock::kFailed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err != EWOULDBLOCK) {
      *error = std::strerror(err);
      ::close(fd);
      return MachineLock::kFailed;
    }
    char pid[32] = {};
    const ssize_t n = ::read(fd, pid, sizeof pid - 1);
    *holder = n > 0 ? std::string(pid, static_cast<std::size_t>(n)) : "?";
    while (!holder->empty() && (holder->back() == '\n' || holder->back() == ' ')) holder->pop_back();
    ::close(fd);
    return MachineLock::kInUse;
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] ssize_t n = ::write(fd, pid.data(), pid.size());
  }
  return MachineLock::kHeld;  // the descriptor stays open: the lock is held until the end
}

// Interactive input: one line from the terminal at a time, in the script
// notation. While the host waits for that line its clock follows the real
// time (it sleeps until the next timer falls due), so timers fire when they
// would, and messages posted to windows are delivered. On a terminal the
// keys are read one by one (cadhost::KeyReader): Esc and Ctrl+C cancel the
// prompt at once, Tab is the Tab key of the prompt (as `!press tab`), arrow
// and function keys type nothing. While a modal
// dialog waits for its next step, what is typed on a terminal answers the
// dialog or is refused with a word (cadhost::AnswerForWaitingDialog).
bool QueueTyped(const cadhost::RawTerminal& terminal, std::vector<cad::InputEvent> events) {
  std::wstring refusal;
  if (terminal.active() && !cadhost::AnswerForWaitingDialog(&events, &refusal)) {
    std::cout << "\ncadhost: " << TerminalText(refusal) << "\n" << std::flush;
    g_lineOpen = false;
    return true;
  }
  cad::QueueInput(events);
  return true;
}

bool ReadTerminal(const cadhost::RawTerminal& terminal) {
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  using std::chrono::steady_clock;
  static std::string pending;
  static cadhost::KeyReader keys;
  static bool ended = false;
  static steady_clock::time_point last = steady_clock::now();
  auto tick = [] {
    auto ms = duration_cast<milliseconds>(steady_clock::now() - last).count();
    if (ms > 0) {
      cad::AdvanceHostClock(static_cast<std::uint64_t>(ms));
      last += milliseconds(ms);
    }
    cad::DeliverPostedMessages();
  };
  std::string line;
  bool lone = false;  // an Esc waits no longer for the rest of a key's sequence
  for (;;) {
    if (g_endSignal) return false;
    if (g_interrupted) {
      g_interrupted = 0;
      keys.Discard();
      return QueueTyped(terminal, {cad::InputEvent::Escape()});
    }
    if (g_continued) {
      g_continued = 0;
      terminal.Apply();
    }
    bool incomplete = false;
    if (terminal.active()) {
      std::string echo;
      const cadhost::KeyReader::Step step = keys.Next(&line, &echo, lone);
      lone = false;
      if (!echo.empty()) {
        if (g_lineOpen) std::cout << "\n";
        g_lineOpen = false;
        std::cout << echo << std::flush;
      }
      if (step == cadhost::KeyReader::Step::Line) {
        g_lineOpen = true;
        break;
      }
      if (step == cadhost::KeyReader::Step::Escape) return QueueTyped(terminal, {cad::InputEvent::Escape()});
      if (step == cadhost::KeyReader::Step::Tab) {
        // The Tab key is the script's `!press tab`; the text typed so far
        // stays on the line.
        std::vector<cad::InputEvent> press;
        cad::ParseScriptLine(L"!press tab", press, nullptr);
        return QueueTyped(terminal, std::move(press));
      }
      if (step == cadhost::KeyReader::Step::End) ended = true;
      incomplete = step == cadhost::KeyReader::Step::Incomplete;
      if (ended) {
        tick();
        return false;
      }
    } else {
      std::size_t nl = pending.find('\n');
      if (nl != std::string::npos) {
        line = pending.substr(0, nl);
        pending.erase(0, nl + 1);
        break;
      }
      if (ended) {
        tick();
        if (pending.empty()) return false;
        line.swap(pending);  // a last line without its line break
        break;
      }
    }
    int timeout = -1;  // no timer: wait for the terminal alone
    if (std::optional<std::uint64_t> due = win::NextTimerDue()) {
      std::uint64_t now = win::ClockNow();
      timeout = static_cast<int>(std::clamp<std::uint64_t>(*due > now ? *due - now : 0, 1, 1000));
    }
    // The rest of a key's sequence comes with it: an Esc followed by nothing
    // for a moment is the Esc key.
    if (incomplete) timeout = 50;
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_wake[0], POLLIN, 0}};
    int ready = poll(fds, g_wake[0] >= 0 ? 2 : 1, timeout);
    tick();
    if (ready > 0 && (fds[1].revents & POLLIN)) {
      char drain[64];
      while (read(g_wake[0], drain, sizeof drain) > 0) {
      }
    }
    if (ready == 0 && incomplete) lone = true;
    if (ready <= 0 || !(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    char buf[4096];
    ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0)
      ended = true;
    else if (terminal.active())
      keys.Feed(std::string_view(buf, static_cast<std::size_t>(n)));
    else
      pending.append(buf, static_cast<std::size_t>(n));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::vector<cad::InputEvent> events;
  std::wstring error;
  if (!cad::ParseScriptLine(win::Utf8ToWide(line), events, &error)) {
    // A line that cannot be read is no answer: the open prompt waits for
    // the next line, and nothing under way is lost.
    std::cout << "\ncadhost: " << TerminalText(error) << "; the line was ignored.\n" << std::flush;
    return true;
  }
  return QueueTyped(terminal, std::move(events));
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) return false;
      *out = argv[++i];
      return true;
    };
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (a == "--machine") {
      if (opt.machineGiven) return Usage("--machine is given more than once");
      if (!value(&opt.machine)) return Usage("--machine needs a folder");
      opt.machineGiven = true;
    } else if (a == "--load") {
      std::string m;
      if (!value(&m)) return Usage("--load needs a module");
      opt.loads.push_back(m);
    } else if (a == "--script") {
      if (opt.scriptGiven) return Usage("--script is given more than once");
      if (!value(&opt.script)) return Usage("--script needs a file");
      opt.scriptGiven = true;
    } else if (a == "--save") {
      if (opt.saveGiven) return Usage("--save is given more than once");
      if (!value(&opt.save)) return Usage("--save needs a file");
      opt.saveGiven = true;
    } else if (a == "--snapshots") {
      if (!opt.snapshots.empty()) return Usage("--snapshots is given more than once");
      if (!value(&opt.snapshots) || opt.snapshots.empty()) return Usage("--snapshots needs a folder");
    } else {
      return Usage("unknown argument " + a);
    }
  }
  if (std::string problem = CheckOptions(opt); !problem.empty()) return Usage(problem);

  std::vector<cad::InputEvent> script;
  if (opt.scriptGiven) {
    std::wstring text, error;
    if (!ReadText(opt.script, &text))
      return Usage("cannot read the script " + opt.script + ": " + std::strerror(errno));
    if (!cad::ParseScript(text, script, &error))
      return Usage("script " + opt.script + ": " + TerminalText(error));
  }
  if (!opt.machine.empty()) win::SetMachineRoot(opt.machine);
  // The lock is taken first, so the registry is read only while this host
  // holds it; its outcome is said once the session's language is known.
  const std::string lockFile = win::MachineRoot().empty() ? std::string() : win::MachineRoot() + "/cadhost.lock";
  std::string lockHolder, lockError;
  const MachineLock lock =
      lockFile.empty() ? MachineLock::kHeld : LockMachineRoot(lockFile, &lockHolder, &lockError);

  InstallSignalHandlers(!opt.scriptGiven);
  win::SetCommandLineListener([](std::wstring_view text) {
    // A line typed on the terminal ends where the host's next output
    // begins: on its own line break, else on one of its own.
    if (g_lineOpen && !text.empty()) {
      if (text.front() != L'\n') std::cout << "\n";
      g_lineOpen = false;
    }
    std::cout << TerminalText(text) << std::flush;
  });
  win::SetMessageBoxListener([](const win::MessageBoxRecord& box) {
    std::cout << "\n[message box] " << TerminalText(box.caption) << ": " << TerminalText(box.text)
              << " -> " << box.answer << "\n"
              << std::flush;
  });

  // The session's language comes from the option file of the plug-ins it
  // starts, read before anything is said; what reading the registry and the
  // option files has to say waits for it, and for the lock: a host refused
  // by the lock says only that.
  win::HoldNotes();
  const std::vector<std::wstring> startup = cadhost::StartupModules(&cad::SetProfileKey);
  std::vector<std::wstring> modules = startup;
  for (const std::string& m : opt.loads) modules.push_back(ModulePath(m));
  cadhost::ReadSessionLanguage(modules);
  switch (lock) {
    case MachineLock::kHeld:
      break;
    case MachineLock::kInUse:
      std::cerr << "cadhost: " << HostText(win::UserText::kHostMachineRootInUse, win::MachineRoot(), lockHolder)
                << "\n";
      return 1;
    case MachineLock::kFailed:
      std::cerr << "cadhost: " << HostText(win::UserText::kHostLockFailed, lockFile, lockError) << "\n";
      return 1;
  }
  win::ReleaseNotes();
  if (win::MachineRoot().empty())
    std::cerr << "cadhost: " << HostText(win::UserText::kHostMachineRootMissing) << "\n";
  // The drawing can only be saved to a regular file or a new name: refused
  // before anything runs, so no work is lost.
  if (opt.saveGiven) {
    std::string error;
    if (!win::ResolveSaveTarget(opt.save, nullptr, &error)) {
      std::cerr << "cadhost: " << HostText(win::UserText::kSaveDrawingNotSaved, opt.save, error) << "\n";
      return 1;
    }
  }

  if (!opt.snapshots.empty()) {
    std::string error;
    if (!win::WriteDialogSnapshots(opt.snapshots, &error)) return Usage(error);
  }

  cad::EnsureHostWindows();
  // The host's own support folder: the folder of the program.
  wchar_t self[1024];
  if (DWORD n = GetModuleFileNameW(nullptr, self, 1024)) {
    std::wstring folder(self, n);
    cad::SetSupportFolders({folder.substr(0, folder.find_last_of(L'\\'))});
  }
  bool startFailed = false;
  for (const std::wstring& module : startup)
    if (acedArxLoad(module.c_str()) != RTNORM) startFailed = true;
  // A registry that could not be read registers nothing: its start-up
  // plug-ins are missing, which is a failed start (reported by the registry).
  if (!win::RegistryLoadError().empty()) startFailed = true;
  for (std::size_t i = startup.size(); i < modules.size(); ++i)
    if (acedArxLoad(modules[i].c_str()) != RTNORM) startFailed = true;

  AcApDocument* doc = cad::NewDocument();
  if (opt.saveGiven) {
    cad::SetDrawingFile(opt.save);
    cad::SetSaveTarget(opt.save);
  }
  const bool interactive = !opt.scriptGiven;
  std::optional<cadhost::RawTerminal> terminal;
  if (interactive) {
    terminal.emplace();
    // The host echoes what is typed on a terminal itself.
    cad::SetEchoInput(!isatty(STDIN_FILENO));
    // Ctrl+D at an open prompt cancels it as Esc does, with no more words.
    cad::SetInputEndReported(!terminal->active());
    cad::SetInputProvider([&terminal] { return ReadTerminal(*terminal); });
  } else {
    cad::SetInputProvider(nullptr);
    cad::QueueInput(script);
  }
  cad::RunCommandLoop();
  std::cout << "\n" << std::flush;
  terminal.reset();

  const int endSignal = g_endSignal;
  // A script must answer every prompt it opens (an interactive session may
  // end at a prompt with Ctrl+D: that is its normal end). What it left
  // unanswered is said before the line that ends the session.
  const bool counted = !interactive && !endSignal;
  const int cancelled = counted ? cad::ExhaustedPrompts() : 0;
  const int dialogs = counted ? win::DialogsCancelledForWantOfInput() : 0;
  const int failedActions = counted ? cad::FailedDialogActions() : 0;
  const std::pair<int, win::UserText> counts[] = {{cancelled, win::UserText::kHostPromptsCancelled},
                                                  {dialogs, win::UserText::kHostDialogsCancelled},
                                                  {failedActions, win::UserText::kHostDialogActionsFailed}};
  for (const auto& [n, id] : counts)
    if (n) std::cerr << "cadhost: " << HostText(id, std::to_string(n)) << "\n";
  bool saveFailed = false;
  std::string savedTo;
  // The drawing may never have opened, or a plug-in may have closed it.
  const std::vector<AcApDocument*> open = cad::Documents();
  if (doc && std::find(open.begin(), open.end(), doc) == open.end()) doc = nullptr;
  if (opt.saveGiven) {
    std::string error;
    if (!doc) {
      std::cerr << "cadhost: "
                << HostText(win::UserText::kSaveDrawingNotSaved, opt.save,
                            win::TextUtf8(win::UserText::kHostDrawingNotOpen))
                << "\n";
      saveFailed = true;
    } else if (cad::SaveDxf(*doc->database(), opt.save, &error)) {
      savedTo = opt.save;
    } else {
      std::cerr << "cadhost: " << HostText(win::UserText::kSaveDrawingNotSaved, opt.save, error) << "\n";
      saveFailed = true;
    }
  }
  // The line that ends the session says where the drawing went; it is the
  // last line the host says, after what unloading the plug-ins has to say.
  std::string endLine;
  if (endSignal && doc) {
    std::string error;
    if (savedTo.empty()) savedTo = SaveRecovery(*doc->database(), &error);
    endLine = savedTo.empty() ? HostText(win::UserText::kHostEndedLost, SignalName(endSignal), error)
                              : HostText(win::UserText::kHostEndedSaved, SignalName(endSignal), savedTo);
  } else if (saveFailed && doc) {
    // The save target could not take the drawing at the end: it goes to a
    // recovery file as on a signal, so the session loses nothing.
    std::string error;
    savedTo = SaveRecovery(*doc->database(), &error);
    endLine = savedTo.empty() ? HostText(win::UserText::kHostRecoveryFailed, error)
                              : HostText(win::UserText::kHostRecoverySaved, savedTo);
  } else if (!endSignal && !saveFailed) {
    // Without a save target the drawing's file is the last one SAVE or
    // SAVEAS wrote, if any.
    const std::string lastSaved = opt.saveGiven ? std::string() : cad::DrawingFile();
    endLine = opt.saveGiven          ? HostText(win::UserText::kHostEndSaved, savedTo)
              : lastSaved.empty() ? HostText(win::UserText::kHostEndNotSaved)
                                  : HostText(win::UserText::kHostEndNotSavedLastFile, lastSaved);
  }
  cad::SetInputProvider(nullptr);
  cad::CloseAllDocuments();
  cad::UnloadAllModules();
  win::KillAllTimers();
  win::DestroyAllWindows();
  std::cout << "\n" << std::flush;
  win::SetCommandLineListener({});
  win::SetMessageBoxListener({});
  if (!endLine.empty()) std::cerr << "cadhost: " << endLine << "\n";

  if (endSignal) return 128 + endSignal;
  return cancelled || dialogs || failedActions || saveFailed || startFailed ? 1 : 0;
}
