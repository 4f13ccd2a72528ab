// ZelSetup: the setup program. Registers the product's plug-in with the
// host installations the user ticks in its dialog, or removes the
// registration ("/U"). Its own file name chooses the product.
//
// Here its dialog is driven by a script in the host program's notation
// (dialog actions, message box answers, clock steps), read from --script
// FILE or else from standard input, one line at a time as the dialog asks
// for input.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "setup_dialog.h"
#include "win/codepage.h"
#include "win/dialog.h"
#include "win/dialog_script.h"
#include "win/path.h"
#include "win/sinks.h"

namespace {

const char kUsage[] =
    "usage: ZelSetup [--machine DIR] [--script FILE] [--snapshots DIR] [/U]\n"
    "\n"
    "Registers the product chosen by the program's file name with the host\n"
    "installations ticked in its dialog; with /U (or -U) removes the\n"
    "registration.\n"
    "\n"
    "  --machine DIR     machine root (default: $QIXWYN_MACHINE)\n"
    "  --script FILE     the dialog's input: dialog actions (!dialog ...), message\n"
    "                    box answers (!box ...) and clock steps (!clock MS), one a\n"
    "                    line, as in the host program's scripts; without it they\n"
    "                    are read from standard input\n"
    "  --snapshots DIR   write each dialog as a PNG file when it opens and closes\n"
    "\n"
    "Exit status: 0 when the registration was written (or removed) and the final\n"
    "message shown; 1 when the setup did not complete (cancelled, no host, an\n"
    "error); 2 for a wrong command line.\n";

int Usage(const std::string& problem) {
  std::cerr << "ZelSetup: " << problem << "\n\n" << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string machine, script, snapshots;
  std::vector<std::string> commandLine;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) return false;
      *out = argv[++i];
      return true;
    };
    if (a == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (a == "--machine") {
      if (!value(&machine)) return Usage("--machine needs a folder");
    } else if (a == "--script") {
      if (!value(&script)) return Usage("--script needs a file");
    } else if (a == "--snapshots") {
      if (!value(&snapshots)) return Usage("--snapshots needs a folder");
    } else {
      commandLine.push_back(win::WideToCp949(win::Utf8ToWide(a)));
    }
  }
  if (!machine.empty()) win::SetMachineRoot(machine);

  std::FILE* input = stdin;
  if (!script.empty()) {
    input = std::fopen(script.c_str(), "rb");
    if (!input) return Usage("cannot read the script " + script);
  }
  win::SetCommandLineListener([](std::wstring_view text) { std::cout << win::WideToUtf8(text) << std::flush; });
  win::SetMessageBoxListener([](const win::MessageBoxRecord& box) {
    std::cout << "[message box] " << win::WideToUtf8(box.caption) << ": " << win::WideToUtf8(box.text) << " -> "
              << box.answer << "\n"
              << std::flush;
  });
  win::DialogScriptReader reader([input](std::string* line) { return win::ReadScriptLine(input, line); });
  win::SetDialogInputSource(reader.Source());
  std::string problem;
  if (!snapshots.empty() && !win::WriteDialogSnapshots(snapshots, &problem)) return Usage(problem);

  bool completed = setup::RunSetup(commandLine);

  win::SetDialogInputSource({});
  win::SetCommandLineListener({});
  win::SetMessageBoxListener({});
  if (input != stdin) std::fclose(input);
  int cancelled = win::DialogsCancelledForWantOfInput();
  if (cancelled) std::cerr << "ZelSetup: the dialog was cancelled for want of input\n";
  return completed && !cancelled ? 0 : 1;
}
