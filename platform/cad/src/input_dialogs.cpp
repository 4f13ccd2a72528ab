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

namespace cad {
namespace {

int g_failedActions = 0;

bool DialogStep(HWND) {
  std::wstring action;
  if (!TakeDialogAction(action)) return false;
  RunDialogActionFromScript(action);
  return true;
}

[[maybe_unused]] const bool kInstalled = (win::SetDialogInputSource(&DialogStep), true);

}  // namespace

void RunDialogActionFromScript(const std::wstring& action) {
  if (!win::InnermostDialog()) {
    ++g_failedActions;
    app::Print(L"\n; No dialog is open for the action \"" + action + L"\"; it was ignored.\n");
    return;
  }
  if (EchoInput()) app::Print(L"\n[dialog] " + action);
  std::wstring error;
  if (!win::RunDialogAction(action, &error)) {
    ++g_failedActions;
    app::Print(L"\n; The dialog action \"" + action + L"\" was not carried out: " + error + L".\n");
  }
}

int FailedDialogActions() { return g_failedActions; }
void ResetFailedDialogActions() { g_failedActions = 0; }

}  // namespace cad
