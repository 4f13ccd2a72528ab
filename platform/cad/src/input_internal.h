// The input engine's inner interface, shared by the prompt functions, the
// command line and the queue. Not a public header.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "cad/aced.h"

namespace cad {
// Runs a dialog action of the script on the innermost open dialog, or
// reports that no dialog is open for it; what cannot be carried out is
// reported on the command line and counted (FailedDialogActions).
void RunDialogActionFromScript(const std::wstring& action);
}  // namespace cad

namespace cad::app {

bool PeekEvent(InputEvent& e);
// The next event when one is queued, without asking the provider for more.
bool PeekQueued(InputEvent& e);
bool PopEvent(InputEvent& e);
void PushFront(const InputEvent& e);
// Carries out input that drives the host rather than answering a prompt
// (IsDialogInput): a dialog action, a clock step, a message-box or
// colour-dialog answer.
void CarryOut(const InputEvent& e);
// A colour-dialog answer for the next colour dialog (-1: cancel).
void QueueColorAnswer(int answer);
// A prompt cancelled because the input ran out: counted as a cancel and in
// ExhaustedPrompts, and said on a line of its own where the end of input is
// reported (SetInputEndReported). The caller shows the cancel as Esc would.
void ReportExhausted();
void CountCancel();

// What the host does with the next input, after the filters had their say.
struct Action {
  enum Kind { Pick, Text, Cancel, Exhausted } kind = Exhausted;
  std::wstring text;          // Text
  bool typedAhead = false;    // Text: an answer typed ahead (InputEvent::typedAhead)
  double point[3] = {0, 0, 0};  // Pick: UCS point of the click
};
// Whether a typed answer is written after its prompt: where typed input is
// echoed (EchoInput), and always for an answer typed ahead.
inline bool ShowAnswer(const Action& a) { return EchoInput() || a.typedAhead; }
// Takes events until one asks the host to act. Every mouse move (also one a
// filter made) goes to onMove with its UCS point.
Action NextAction(const std::function<void(const double*)>& onMove);

// Keyword list of acedInitGet and matching.
std::vector<std::wstring> SplitKeywords(std::wstring_view list);
bool MatchKeyword(const std::vector<std::wstring>& keywords, std::wstring_view input, std::wstring* keyword);

// Typed numbers and points. A point may be absolute ("x,y[,z]") or relative
// to base ("@dx,dy[,dz]", "@dist<angle-in-degrees").
bool ParseReal(std::wstring_view text, double* v);
bool ParsePoint(std::wstring_view text, const double* base, double* out);

// Host windows (created on demand).
HWND DrawingView();
void LastMouse(int* x, int* y);
void SetLastMouse(int x, int y);

}  // namespace cad::app
