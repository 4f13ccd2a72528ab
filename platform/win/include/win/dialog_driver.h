// Driving dialogs as a user would: the dialog actions of the host's script.
//
// An action is one line of words; it is aimed at the innermost open dialog
// (win::InnermostDialog). A CONTROL is a control id (a number, as in the
// template) or the control's visible text in double quotes ("&&" marks
// left out; "" inside quotes is one quote), matched exactly; "dialog" names
// the dialog itself where a point is given. ROW is a 0-based row index.
// The controls of a visible child dialog (a page on a tab) count as the
// dialog's own, after its direct controls; the dump lists them after the
// page.
//
//   click CONTROL              left click in the middle of the control
//   dblclick CONTROL [ROW]     double click (on the row of a list)
//   select CONTROL ROW [shift|ctrl]
//                              a user's choice of the row of a list box,
//                              combo box (drop down, choose, close), list
//                              view or tab control
//   pick CONTROL "TEXT"        the same for the row whose text is TEXT,
//                              or else whose first column (the text
//                              before a tab) is TEXT, without regard to
//                              case: "HC-38\t[19]" answers to "HC-38"
//   type CONTROL "TEXT"        focus, select all, type TEXT key by key
//   focus CONTROL              the control gets the focus
//   check CONTROL on|off       click a check box or radio button until it
//                              is in that state
//   key KEY                    a key pressed and released at the focus,
//                              through the dialog keyboard: enter, esc, tab,
//                              space, up, down, left, right, home, end,
//                              delete, backspace, pageup, pagedown, f1-f12,
//                              a letter or digit; "shift+" / "ctrl+" before
//                              a key hold that key with it
//   mousedown|mouseup|mousemove|rclick CONTROL X Y
//                              the left button pressed, released, the mouse
//                              moved, or a right click at (X, Y) of the
//                              control's client area
//   resize W H                 the dialog's window becomes W x H pixels
//   close                      the close box of the caption (WM_CLOSE)
//   dump                       every control's class, id, text, state and
//                              selection to the command line
//   snapshot FILE              the dialog as a PNG file
#pragma once
#include <string>
#include <string_view>

#include "win/types.h"

namespace win {

// Runs the action on the innermost dialog; false with a message when it
// cannot be read, there is no dialog, or its control is not there.
bool RunDialogAction(std::wstring_view action, std::wstring* error);

// The dump of a dialog: a heading line, then one line per control.
std::wstring DumpDialog(HWND dialog);

// Writes the dialog (frame and caption included) as a PNG file.
bool SnapshotDialog(HWND dialog, const std::string& path, std::wstring* error);

}  // namespace win
