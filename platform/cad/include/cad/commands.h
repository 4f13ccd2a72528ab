// Host commands (LAYER / -LAYER, -INSERT, -BHATCH, UNDO, U, UCS, SAVE, SAVEAS) with their
// answers from an input source: the answer list of acedCmd, or the
// interactive command line of the host program.
#pragma once
#include <string>

#include "cad/ads.h"

namespace cad {

struct CommandToken {
  enum class Kind {
    Text,     // typed text; an empty text is an empty answer (Enter)
    Point,    // a point (current UCS)
    Real,     // a number
    Integer,  // a whole number
    End,      // no more answers
    Cancel,   // Esc
  };
  Kind kind = Kind::End;
  std::wstring text;
  ads_point point{0.0, 0.0, 0.0};
  double real = 0.0;
  int integer = 0;
};

class CommandInput {
 public:
  virtual ~CommandInput() = default;
  // The next answer. Answers false (and sets an End token) when there is none.
  virtual bool Next(CommandToken& token) = 0;
  // Whether prompts are written to the command line.
  virtual bool EchoPrompts() const { return true; }
  // Whether the answers are written after their prompts (answers that the
  // user did not type, such as those of acedCmd).
  virtual bool EchoAnswers() const { return false; }
  // Interactive input: an answer in the wrong form is reported and the prompt
  // asks again. Otherwise the command ends with RTERROR and the remaining
  // answers are discarded.
  virtual bool Interactive() const { return false; }
};

// Answers taken from a result-buffer list (as acedCmd gets them). Prompts and
// answers are echoed when CMDECHO is not 0.
class ResbufInput : public CommandInput {
 public:
  explicit ResbufInput(const resbuf* list);
  bool Next(CommandToken& token) override;
  bool EchoPrompts() const override { return echo_; }
  bool EchoAnswers() const override { return echo_; }
  // A token that could not be read (unknown type): set when Next answered an
  // End early.
  bool BadItem() const { return bad_; }
  const resbuf* Rest() const { return cur_; }

 private:
  const resbuf* cur_;
  bool echo_;
  bool bad_ = false;
};

// Runs one host command to its end. name may carry the "_" and "." prefixes.
// Answers RTNORM, RTCAN when cancelled (Esc), or RTERROR (unknown command,
// an answer in the wrong form, answers running out before the command could
// finish). An unknown command prints "Unknown command".
int RunHostCommand(const std::wstring& name, CommandInput& input);
// Whether name (with or without prefixes) is a host command.
bool IsHostCommand(const std::wstring& name);

// Commands that are not host commands (those plug-ins register) are run for
// acedCmd by this handler: it answers false when it does not know the
// command, else sets *result. The editor side installs it.
using ExternalCommandHandler = bool (*)(const std::wstring& name, CommandInput& input, int* result);
void SetExternalCommandHandler(ExternalCommandHandler handler);

}  // namespace cad
