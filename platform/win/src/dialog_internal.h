// How a dialog looks (dialog_look.cpp): the template's font, its base
// units, images of bitmap and icon statics, and the dialog's background.
#pragma once
#include "win/dialog.h"

namespace win::detail {
// The font of a template (an HFONT as LPARAM; 0 when it cannot be made).
LPARAM MakeDialogFont(const DialogTemplate& t);
void DeleteDialogFont(LPARAM font);
// Base units of a font (0: the system font): the average width of the
// Latin letters and the line height.
SIZE DialogBaseUnitsOf(LPARAM font);
// SS_BITMAP / SS_ICON statics and BS_BITMAP buttons name their image in
// their text: loads it from the module and sets it.
void LoadItemImage(HINSTANCE module, HWND control, const DialogItem& item);
// WM_ERASEBKGND of a dialog: fills with the WM_CTLCOLORDLG brush.
LRESULT EraseDialog(HWND dialog, WPARAM dc);
}  // namespace win::detail

namespace win {
// The base units the dialog was laid out with.
SIZE DialogBaseUnits(HWND dialog);
}  // namespace win
