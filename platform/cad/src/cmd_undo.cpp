// UNDO (Control, BEgin/Group, End, a number of steps) and U.
#include <cwchar>

#include "cmd_internal.h"

namespace cad {

namespace {
using St = Prompter::St;

// The loop stops at the first step that cannot be undone, reports it, and still answers RTNORM.
int UndoSteps(Prompter& p, long n) {
  for (long i = 0; i < n; ++i)
    if (!p.db().undo.UndoStep(p.db())) {
      p.Message(L"\nNothing to undo.");
      break;
    }
  return RTNORM;
}
}  // namespace

int CmdUndo(Prompter& p) {
  UndoJournal& j = p.db().undo;
  static constexpr std::wstring_view kOptions[] = {L"Control", L"BEgin", L"Group", L"End", L"Auto"};
  static constexpr std::wstring_view kControls[] = {L"All", L"None", L"One"};
  static constexpr std::wstring_view kAuto[] = {L"ON", L"OFF"};
  for (;;) {
    CommandToken t;
    St st = p.Ask(L"\nEnter the number of operations to undo or [Control/BEgin/End/Auto] <1>: ", t);
    if (st != St::Ok) return p.Stopped(st);
    if (IsEmpty(t)) return UndoSteps(p, 1);
    // Zero and negative integers fall through to keyword matching, which fails and asks again.
    if (t.kind == CommandToken::Kind::Integer && t.integer > 0) return UndoSteps(p, t.integer);
    if (t.kind == CommandToken::Kind::Text) {
      wchar_t* end = nullptr;
      // Text such as "3" counts as a step count, while "3x" goes on to keyword matching.
      long n = std::wcstol(t.text.c_str(), &end, 10);
      if (end && !*end && n > 0) return UndoSteps(p, n);
    }
    // Group (index 2) acts like BEgin, though the prompt does not show it.
    switch (MatchKeyword(t, kOptions)) {
      case 0:
        for (;;) {
          st = p.Ask(L"\nEnter an UNDO control option [All/None/One] <All>: ", t);
          if (st != St::Ok) return p.Stopped(st);
          int c = IsEmpty(t) ? 0 : MatchKeyword(t, kControls);
          if (c >= 0) {
            // Index 0 maps to All, 1 to None and 2 to One.
            j.SetControl(c == 0 ? UndoJournal::Control::All : c == 1 ? UndoJournal::Control::None
                                                                      : UndoJournal::Control::One);
            return RTNORM;
          }
          if (!p.Reject(L"Invalid option keyword.")) return p.Failed();
        }
      case 1:
      case 2:
        j.BeginGroup();
        return RTNORM;
      case 3:
        j.EndGroup();
        return RTNORM;
      case 4:
        for (;;) {
          st = p.Ask(L"\nEnter UNDO Auto mode [ON/OFF] <ON>: ", t);
          if (st != St::Ok) return p.Stopped(st);
          // An empty answer or either keyword ends the command.
          if (IsEmpty(t) || MatchKeyword(t, kAuto) >= 0) return RTNORM;
          if (!p.Reject(L"Invalid option keyword.")) return p.Failed();
        }
      default:
        if (p.Reject(L"Requires a positive number or an option keyword.")) continue;
        return p.Failed();
    }
  }
}

// U undoes one step without a prompt.
int CmdU(Prompter& p) { return UndoSteps(p, 1); }

}  // namespace cad
