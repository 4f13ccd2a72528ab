// cadhost: the host program. Starts like the CAD host (start-up plug-ins
// from the registry, then those named on the command line), opens a new
// drawing, runs a script or an interactive command line, and saves the
// drawing as DXF.
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwchar>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cad/aced.h"
#include "cad/database.h"
#include "cad/docman.h"
#include "cad/rxapp.h"
#include "startup.h"
#include "win/codepage.h"
#include "win/dialog.h"
#include "win/dialog_script.h"
#include "win/module.h"
#include "win/path.h"
#include "win/registry.h"
#include "win/sinks.h"
#include "win/timer.h"
#include "win/window.h"

namespace {

const char kUsage[] =
    "usage: cadhost [--machine DIR] [--load MODULE]... [--script FILE] [--save FILE.dxf]\n"
    "               [--snapshots DIR]\n"
    "\n"
    "Starts the CAD host stand-in: loads the start-up plug-ins registered in the\n"
    "registry of the machine root (LOADCTRLS 2), then each --load MODULE, opens a\n"
    "new drawing, runs the script (or, without --script, an interactive command\n"
    "line on the terminal) and saves the drawing as DXF.\n"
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
    "cancelled for want of input (and the drawing was saved when asked); 1 when a\n"
    "prompt or dialog was cancelled so, a start-up step failed (a plug-in, or a\n"
    "registry file that cannot be read), or the save target is not a regular file\n"
    "or the save failed; 2 for a wrong command line or a script that cannot be\n"
    "read.\n";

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
// a script that is not a readable file, a machine root that is not a folder.
std::string CheckOptions(const Options& opt) {
  struct stat st;
  if (opt.scriptGiven) {
    if (opt.script.empty()) return "--script needs a file name";
    if (::stat(opt.script.c_str(), &st) != 0) return "cannot read the script " + opt.script + ": " + std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return "the script " + opt.script + " is a folder";
  }
  if (opt.saveGiven && opt.save.empty()) return "--save needs a file name";
  if (opt.machineGiven) {
    if (opt.machine.empty()) return "--machine needs a folder";
    if (::stat(opt.machine.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return "the machine root " + opt.machine + " is not a folder";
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
    const bool control = (c < 0x20 && c != L'\n' && c != L'\t') || (c >= 0x7F && c < 0xA0);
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

bool ReadText(const std::string& path, std::wstring* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::string s = bytes.str();
  if (s.size() >= 3 && s.compare(0, 3, "\xEF\xBB\xBF") == 0) s.erase(0, 3);
  *text = win::Utf8ToWide(s);
  return true;
}

// A plug-in given on the command line: a Windows path as it is, a host path
// in its Windows form (Z:\... or C:\... under the machine root).
std::wstring ModulePath(const std::string& arg) {
  bool windows = arg.size() >= 2 && arg[1] == ':';
  if (windows || arg.find('\\') != std::string::npos) return win::Utf8ToWide(arg);
  std::string host = arg;
  if (!host.empty() && host[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) host = std::string(cwd) + "/" + host;
  }
  return win::ToWindowsPath(host);
}

// Interactive input: one line from the terminal at a time, in the script
// notation. While the host waits for that line its clock follows the real
// time (it sleeps until the next timer falls due), so timers fire when they
// would, and messages posted to windows are delivered.
bool ReadTerminal() {
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  using std::chrono::steady_clock;
  static std::string pending;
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
  for (;;) {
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
    int timeout = -1;  // no timer: wait for the terminal alone
    if (std::optional<std::uint64_t> due = win::NextTimerDue()) {
      std::uint64_t now = win::ClockNow();
      timeout = static_cast<int>(std::clamp<std::uint64_t>(*due > now ? *due - now : 0, 1, 1000));
    }
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    int ready = poll(&fd, 1, timeout);
    tick();
    if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
    char buf[4096];
    ssize_t n = ready < 0 ? -1 : read(STDIN_FILENO, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0)
      ended = true;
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
  cad::QueueInput(events);
  return true;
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
  // The drawing can only be saved to a regular file or a new name: refused
  // before anything runs, so no work is lost.
  if (opt.saveGiven) {
    std::string error;
    if (!cad::ResolveSaveTarget(opt.save, nullptr, &error)) {
      std::cerr << "cadhost: cannot save to " << opt.save << ": " << error << "\n";
      return 1;
    }
  }

  std::vector<cad::InputEvent> script;
  if (opt.scriptGiven) {
    std::wstring text, error;
    if (!ReadText(opt.script, &text)) return Usage("cannot read the script " + opt.script);
    if (!cad::ParseScript(text, script, &error))
      return Usage("script " + opt.script + ": " + TerminalText(error));
  }
  if (!opt.machine.empty()) win::SetMachineRoot(opt.machine);
  if (win::MachineRoot().empty())
    std::cerr << "cadhost: the machine root is missing (give --machine DIR or set QIXWYN_MACHINE): "
                 "there is no C: drive and no registry\n";

  win::SetCommandLineListener([](std::wstring_view text) { std::cout << TerminalText(text) << std::flush; });
  win::SetMessageBoxListener([](const win::MessageBoxRecord& box) {
    std::cout << "\n[message box] " << TerminalText(box.caption) << ": " << TerminalText(box.text)
              << " -> " << box.answer << "\n"
              << std::flush;
  });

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
  for (const std::wstring& module : cadhost::StartupModules(&cad::SetProfileKey))
    if (acedArxLoad(module.c_str()) != RTNORM) startFailed = true;
  // A registry that could not be read registers nothing: its start-up
  // plug-ins are missing, which is a failed start (reported by the registry).
  if (!win::RegistryLoadError().empty()) startFailed = true;
  for (const std::string& m : opt.loads)
    if (acedArxLoad(ModulePath(m).c_str()) != RTNORM) startFailed = true;

  AcApDocument* doc = cad::NewDocument();
  if (!opt.scriptGiven) {
    // A terminal shows what is typed already.
    cad::SetEchoInput(!isatty(STDIN_FILENO));
    cad::SetInputProvider(ReadTerminal);
  } else {
    cad::SetInputProvider(nullptr);
    cad::QueueInput(script);
  }
  cad::RunCommandLoop();
  std::cout << "\n" << std::flush;

  bool saveFailed = false;
  if (opt.saveGiven && doc) {
    std::string error;
    if (!cad::SaveDxf(*doc->database(), opt.save, &error)) {
      std::cerr << "cadhost: cannot save " << opt.save << ": " << error << "\n";
      saveFailed = true;
    }
  }
  cad::SetInputProvider(nullptr);
  cad::CloseAllDocuments();
  cad::UnloadAllModules();
  win::KillAllTimers();
  win::DestroyAllWindows();
  std::cout << "\n" << std::flush;
  win::SetCommandLineListener({});
  win::SetMessageBoxListener({});

  int cancelled = cad::ExhaustedPrompts();
  if (cancelled) std::cerr << "cadhost: " << cancelled << " prompt(s) cancelled for want of input\n";
  int dialogs = win::DialogsCancelledForWantOfInput();
  if (dialogs) std::cerr << "cadhost: " << dialogs << " dialog(s) cancelled for want of input\n";
  return cancelled || dialogs || saveFailed || startFailed ? 1 : 0;
}
