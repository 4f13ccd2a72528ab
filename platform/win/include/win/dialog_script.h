// Dialog input from a script in the host program's notation, for a program
// that runs dialogs and has no command line of its own (the setup program).
//
// One input a line (UTF-8): empty lines and lines starting with '#' are
// skipped; "!dialog ACTION" runs ACTION on the innermost dialog (see
// win/dialog_driver.h); "!box ANSWER" answers the next message box (ok,
// cancel, yes, no, abort, retry, ignore or a number); "!clock MS" moves the
// clock, so timers fire. Any other line, and an action that fails, is
// reported on the command line with its line number and skipped.
#pragma once
#include <cstdio>
#include <functional>
#include <string>

#include "win/dialog.h"

namespace win {

class DialogScriptReader {
 public:
  // nextLine gives the next line without its line break, or answers false
  // at the end of the script.
  using NextLine = std::function<bool(std::string* line)>;
  explicit DialogScriptReader(NextLine nextLine) : next_(std::move(nextLine)) {}
  // The input source to install with SetDialogInputSource: each call runs
  // lines until one dialog action or clock step has run; false at the end.
  DialogInputSource Source();
  // Runs one line; false when it is no input of this notation (reported).
  bool RunLine(const std::string& line);

 private:
  NextLine next_;
  int lineNo_ = 0;
};

// One line of a file, without its line break (and a CR before it); false at
// the end of the file.
bool ReadScriptLine(std::FILE* file, std::string* line);

// From now on every dialog is written as DIR/NNN-NAME-open.png when it
// opens and DIR/NNN-NAME-close.png when it closes (NNN counts the pictures,
// NAME is the dialog's template name). The folder is made when missing;
// false with a message when it cannot be. A picture that cannot be written
// is reported on standard error.
bool WriteDialogSnapshots(const std::string& dir, std::string* error);

}  // namespace win
