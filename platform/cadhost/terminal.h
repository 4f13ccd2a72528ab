// The host's command line on a terminal: the keys typed, taken one by one
// (the terminal in non-canonical mode), so that Esc cancels a prompt at once
// and the escape sequences of arrow and function keys are never read as
// typed text.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "cad/aced.h"

namespace cadhost {

// The input of one key or line typed at the terminal, made an answer for a
// modal dialog when one waits for its next step (cad::DialogAwaitingInput):
// Esc (the key, Ctrl+C, SIGINT, `!esc`) becomes the dialog's own Esc key,
// which its keyboard makes Cancel; dialog input (`!dialog`, `!box`,
// `!clock`, `!color`) stays as it is. Anything else (typed text, Enter, the
// keys and clicks of a prompt) is no answer to the dialog: false, with
// *refusal saying that the dialog is open and how to answer it; the caller
// drops the events and the dialog goes on waiting. With no dialog waiting
// the events stay as they are.
bool AnswerForWaitingDialog(std::vector<cad::InputEvent>* events, std::wstring* refusal);

// Turns the bytes a terminal sends for the keys into lines, Esc, Tab and
// the end of input, and says what to echo for them.
class KeyReader {
 public:
  enum class Step {
    None,        // nothing complete yet: more bytes are needed
    Line,        // a line ended by Enter (in *line)
    Escape,      // the Esc key, or Ctrl+C
    Tab,         // the Tab key; what is typed on the line stays there
    End,         // Ctrl+D on an empty line
    Incomplete,  // an Esc that may begin a key's sequence: Next(..., true)
                 // takes it as the Esc key when no more bytes come soon
  };

  void Feed(std::string_view bytes) { in_.append(bytes); }
  // Takes bytes until a step is complete. *echo gets what the terminal
  // should show for the keys taken (typed text, erased characters; the line
  // break of Enter is left to the caller). lone: an Esc at the end of the
  // bytes is the Esc key itself.
  Step Next(std::string* line, std::string* echo, bool lone = false);
  // Drops the line typed so far and the bytes not yet taken (Ctrl+C).
  void Discard() {
    in_.clear();
    line_.clear();
  }

 private:
  // The length of the key sequence at in_[0] == ESC, 0 when it is not one
  // (the Esc key), -1 when more bytes are needed to tell.
  int SequenceLength() const;
  void EraseLast(std::string* echo);

  std::string in_;
  std::string line_;
};

// Puts the terminal on standard input into non-canonical mode without echo,
// Ctrl+C read as a key (Ctrl+Z and Ctrl+\ keep their signals), for as long
// as it lives; Apply() sets that mode again (after the host was stopped and
// continued).
// Every end of the host gives the terminal back in the modes it had: the
// destructor does, and so does RestoreTerminalModes, which a handler of a
// fatal signal may call (it only calls tcsetattr). One lives at a time.
class RawTerminal {
 public:
  RawTerminal();
  ~RawTerminal();
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;
  bool active() const { return active_; }
  void Apply() const;

 private:
  bool active_ = false;
};

// Sets the terminal's modes as they were before a RawTerminal changed them;
// nothing when none is active. Safe in a signal handler.
void RestoreTerminalModes();

}  // namespace cadhost
