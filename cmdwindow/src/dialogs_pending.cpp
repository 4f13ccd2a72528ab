// The option dialogs wait for the dialog framework; until then the command
// window says so and answers Cancel.
#include "cad/ads.h"
#include "cmdwindow/optiondlg.h"
#include "win/sinks.h"

INT_PTR ShowDrawOptionDialog(const std::wstring&) {
  acutPrintf(L"\nThe draw-option dialog is not available in this build.\n");
  return IDCANCEL;
}

INT_PTR ShowLayerOptionDialog(const std::wstring&) {
  acutPrintf(L"\nThe layer-option dialog is not available in this build.\n");
  return IDCANCEL;
}
