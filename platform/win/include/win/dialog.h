// Dialog boxes: made from a template (win/resources.h), modal or modeless,
// with the dialog keyboard and the dialog-item helpers.
//
// Creation: the dialog window (class "#32770", or a child window for a
// template with WS_CHILD) gets the template's caption, style and client
// size in dialog units (MapDialogRect: horizontal units are a quarter of
// the template font's average character width, vertical units an eighth of
// its height). Each item becomes a child control with its id, in tab order,
// and gets WM_SETFONT with the dialog's font. Then the dialog procedure gets
// WM_INITDIALOG (wParam the first WS_TABSTOP control, lParam the creation
// parameter); answering TRUE gives that control the focus. A dialog whose
// template has WS_VISIBLE, and every modal dialog, is shown after it.
// DS_CENTER (or a position of 0,0) centres a top-level dialog on its owner
// (the work area without owner); other positions count from the owner's
// client origin.
//
// The dialog procedure answers TRUE for a message it handled (the result is
// then DWLP_MSGRESULT, except for WM_INITDIALOG and the WM_CTLCOLOR*
// messages, whose result is the answer itself) or FALSE for the default
// handling: WM_CLOSE becomes WM_COMMAND IDCANCEL, DM_GETDEFID / DM_SETDEFID
// keep the default button, and the rest goes to DefWindowProcW.
//
// Modal dialogs (DialogBoxParamW) disable their owner's top-level window,
// run their own loop until EndDialog, then destroy the dialog, enable the
// owner again and activate it; they nest. The loop delivers posted messages
// and takes its input from the dialog input source (below): the host's
// script. When the source has nothing more, the dialog gets IDCANCEL (as
// if Cancel were pressed), the cancellation is reported on the command line
// and counted, and a dialog that still does not end is ended with IDCANCEL.
// An exception from a dialog's handler is reported there and the loop goes
// on. Timers fire while a dialog is open whenever the source moves the
// host's clock.
//
// The dialog keyboard (IsDialogMessageW): Tab / Shift+Tab move the focus
// between visible, enabled WS_TABSTOP controls (an edit gets its text
// selected), arrow keys move within a group (WS_GROUP starts one; an
// automatic radio button that gets the focus is clicked), Enter presses
// the default button (DM_GETDEFID, or the focused push button, else IDOK),
// Esc sends IDCANCEL, Space on a button clicks it. A control takes keys for
// itself with WM_GETDLGCODE.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "win/controls.h"
#include "win/resources.h"
#include "win/types.h"
#include "win/window.h"

using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

constexpr DWORD DS_ABSALIGN = 0x01;
constexpr DWORD DS_SYSMODAL = 0x02;
constexpr DWORD DS_3DLOOK = 0x04;
constexpr DWORD DS_FIXEDSYS = 0x08;
constexpr DWORD DS_NOFAILCREATE = 0x10;
constexpr DWORD DS_LOCALEDIT = 0x20;
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_NOIDLEMSG = 0x100;
constexpr DWORD DS_SETFOREGROUND = 0x200;
constexpr DWORD DS_CONTROL = 0x400;
constexpr DWORD DS_CENTER = 0x800;
constexpr DWORD DS_CENTERMOUSE = 0x1000;
constexpr DWORD DS_CONTEXTHELP = 0x2000;
constexpr DWORD DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;

constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr UINT DM_REPOSITION = WM_USER + 2;
constexpr LRESULT DC_HASDEFID = 0x534B;

constexpr int DWLP_MSGRESULT = 0;
constexpr int DWLP_DLGPROC = 8;
constexpr int DWLP_USER = 16;

constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDCLOSE = 8;
constexpr int IDHELP = 9;

HWND CreateDialogParamW(HINSTANCE module, LPCWSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
HWND CreateDialogIndirectParamW(HINSTANCE module, const win::DialogTemplate* dialogTemplate, HWND owner,
                                DLGPROC proc, LPARAM param);
inline HWND CreateDialogW(HINSTANCE module, LPCWSTR templateName, HWND owner, DLGPROC proc) {
  return CreateDialogParamW(module, templateName, owner, proc, 0);
}
// Answers what EndDialog was given, or -1 when the template is missing or
// the dialog could not be made.
INT_PTR DialogBoxParamW(HINSTANCE module, LPCWSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
INT_PTR DialogBoxIndirectParamW(HINSTANCE module, const win::DialogTemplate* dialogTemplate, HWND owner,
                                DLGPROC proc, LPARAM param);
// Ends a modal dialog's loop with the result (the dialog is destroyed when
// its loop returns); a modeless dialog is hidden. FALSE for a window that
// is not a dialog.
BOOL EndDialog(HWND dialog, INT_PTR result);
LRESULT DefDlgProcW(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL IsDialogMessageW(HWND dialog, MSG* msg);

BOOL MapDialogRect(HWND dialog, RECT* rect);
// LOWORD the horizontal, HIWORD the vertical base unit of the system font.
LONG GetDialogBaseUnits();

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int maxCount);
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
// The item's text as a number (leading and trailing blanks allowed, a sign
// only when `isSigned`); *translated tells whether it was one (0 otherwise).
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks `check` and clears the other radio buttons with ids first..last.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

namespace win {

// The dialog input source: runs one step of input for the innermost open
// dialog (a dialog action, a clock step) and answers true, or answers false
// when no more input for dialogs will come. The host's script installs it.
using DialogInputSource = std::function<bool(HWND dialog)>;
void SetDialogInputSource(DialogInputSource source);

// A source for tests: the actions are run in order through RunDialogAction
// (see win/dialog_driver.h); "!clock MS" entries advance the clock.
DialogInputSource ScriptedDialogInput(std::vector<std::wstring> actions);

// Told when a dialog has opened (after WM_INITDIALOG, shown) and when it is
// about to close (its loop ended or it is being destroyed, still whole).
enum class DialogEvent { Opened, Closing };
using DialogObserver = std::function<void(HWND dialog, DialogEvent event)>;
void SetDialogObserver(DialogObserver observer);

// Open dialogs (visible or not), oldest first, and the innermost: the most
// recent visible top-level dialog not ended yet (null when none).
std::vector<HWND> OpenDialogs();
HWND InnermostDialog();
bool IsDialog(HWND hwnd);
bool IsModalDialog(HWND hwnd);
// The template name the dialog was made from ("#101", "NAME", or empty for
// a template given directly).
std::wstring DialogTemplateName(HWND dialog);

// Modal dialogs cancelled because the input ran out, since the last reset.
int DialogsCancelledForWantOfInput();
void ResetDialogsCancelledForWantOfInput();

}  // namespace win
