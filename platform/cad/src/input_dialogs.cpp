// Dialogs take their input from the host's script: a modal dialog's loop
// asks for the next step here, and gets the next dialog action of the
// input queue (clock steps and message-box answers before it are carried
// out on the way). Anything else next in the queue is input for a prompt
// after the dialog: the dialog has no more input.
#include "app_internal.h"
#include "cad/aced.h"
#include "input_internal.h"
#include "win/dialog.h"
#include "win/dialog_driver.h"
#include "win/usertext.h"

namespace cad {
namespace {

int g_failedActions = 0;
HWND g_awaiting = nullptr;

// Names the dialog whose loop asks for input for as long as it asks; a
// dialog opened on the way (by a timer) names itself and gives the name
// back.
class Awaiting {
 public:
  explicit Awaiting(HWND dialog) : outer_(g_awaiting) { g_awaiting = dialog; }
  ~Awaiting() { g_awaiting = outer_; }
  Awaiting(const Awaiting&) = delete;
  Awaiting& operator=(const Awaiting&) = delete;

 private:
  HWND outer_;
};

bool DialogStep(HWND dialog) {
  std::wstring action;
  {
    const Awaiting asking(dialog);
    if (!TakeDialogAction(action)) return false;
  }
  RunDialogActionFromScript(action);
  return true;
}

[[maybe_unused]] const bool kInstalled = (win::SetDialogInputSource(&DialogStep), true);

}  // namespace

void RunDialogActionFromScript(const std::wstring& action) {
  if (!win::InnermostDialog()) {
    ++g_failedActions;
    app::Print(L"\n; " + win::Text(win::UserText::kDialogActionNoDialog, {action}) + L"\n");
    return;
  }
  if (EchoInput()) app::Print(L"\n[dialog] " + action);
  std::wstring error;
  if (!win::RunDialogAction(action, &error)) {
    ++g_failedActions;
    app::Print(L"\n; The dialog action \"" + action + L"\" was not carried out: " + error + L".\n");
  }
}

HWND DialogAwaitingInput() { return g_awaiting; }

int FailedDialogActions() { return g_failedActions; }
void ResetFailedDialogActions() { g_failedActions = 0; }

}  // namespace cad
