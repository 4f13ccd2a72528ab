// The CAD host's editor services: AutoLISP functions, user input (prompts,
// keywords, dragging), window-message filters, screen vectors, file search
// on the support path and the host's windows.
//
// Input comes from one queue of events (typed lines, Enter, Esc, mouse moves
// and clicks in pixels of the drawing view, key presses and releases, clock
// steps, message-box answers). Every mouse and key event passes through the
// registered window-message filters, which may rewrite the message in place;
// the host then acts on the message as rewritten. When the queue runs dry
// and no provider adds more, the open prompt is cancelled (RTCAN) and this is
// reported, so nothing ever waits for input that cannot come.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cad/ads.h"
#include "win/messages.h"
#include "win/types.h"

// --- AutoLISP functions ---------------------------------------------------------
// Defines (or redefines) a function of the calling module in the current
// document. A name "C:XXX" is also a command XXX typed at the command line.
// RTNORM, or RTERROR for an empty name, a name with blanks or parentheses,
// or a negative code.
int acedDefun(const ACHAR* name, int funcNumber);
// Removes a function that the calling module defined with that code: RTNORM,
// or RTERROR when there is no such function of this module and code.
int acedUndef(const ACHAR* name, int funcNumber);
// The code of the function being invoked; -1 when none is.
int acedGetFunCode();
// The arguments of the function being invoked (owned by the host), or null.
resbuf* acedGetArgs();
// The invoked function's result. RTERROR outside an invocation.
int acedRetVoid();
int acedRetNil();
int acedRetT();
int acedRetInt(int value);
int acedRetReal(ads_real value);
int acedRetStr(const ACHAR* text);
// Invokes an AutoLISP function: args begins with the name (RTSTR), then the
// arguments. RTNORM when the function ran (its result, or null, in *result,
// released by the caller); RTERROR when no such function is defined or its
// module reported an error.
int acedInvoke(const resbuf* args, resbuf** result);

// --- input ------------------------------------------------------------------------
constexpr int RSG_NONULL = 0x0001;
constexpr int RSG_NOZERO = 0x0002;
constexpr int RSG_NONEG = 0x0004;
constexpr int RSG_NOLIM = 0x0008;
constexpr int RSG_GETZ = 0x0010;
constexpr int RSG_DASH = 0x0020;
constexpr int RSG_2D = 0x0040;
constexpr int RSG_OTHER = 0x0080;

// Flags and keywords (separated by blanks) for the next input call only. A
// keyword is accepted in full or by its capital letters ("eXit": "x"), or by
// a leading part at least as long as its leading capitals, always without
// regard to case; the first keyword of the list that matches wins.
int acedInitGet(int flags, const ACHAR* keywords);
// The keyword (as written in the keyword list) or, after RSG_OTHER, the text
// of the last input call. RTNORM; RTERROR when there is none. The text is cut
// to the buffer (len includes the terminator).
int acedGetInput(ACHAR* str, std::size_t len);
template <std::size_t N>
int acedGetInput(ACHAR (&str)[N]) {
  return acedGetInput(str, N);
}
// Points are in the current UCS. Typed points: "x,y", "x,y,z", "@dx,dy" and
// "@dist<angle" (relative to the base point or the last point).
int acedGetPoint(const ads_point base, const ACHAR* prompt, ads_point result);
// An angle in radians: typed in degrees, or given by a point (from the base
// point, or by two points when there is none).
int acedGetAngle(const ads_point base, const ACHAR* prompt, ads_real* result);
// A text; with cronly 0 a blank ends it. RTINPUTTRUNCATED when it does not
// fit the buffer (len includes the terminator; the text is cut).
int acedGetString(int cronly, const ACHAR* prompt, ACHAR* result, std::size_t len);
template <std::size_t N>
int acedGetString(int cronly, const ACHAR* prompt, ACHAR (&result)[N]) {
  return acedGetString(cronly, prompt, result, N);
}
// Drags a selection set: each cursor position (UCS) goes to the callback,
// which answers RTNORM and a transformation for the drag image. Answers
// RTNORM with the picked or typed point in p (the callback sees that point
// first), RTKWORD, RTNONE (empty answer), RTCAN, or RTSTR for other text
// after RSG_OTHER (read it with acedGetInput).
using AcedDragCallback = int (*)(ads_point pt, ads_matrix mt);
int acedDragGen(const ads_name ss, const ACHAR* prompt, int cursor, AcedDragCallback callback, ads_point p);
// Draws a temporary vector (UCS). Colour -1 draws in XOR: the same vector
// drawn twice is gone. Such vectors vanish at a redraw of the whole screen.
int acedGrDraw(const ads_point from, const ads_point to, int color, int highlight);
// Redraws an entity or every entity of a selection set: mode 1 draw, 2 blank,
// 3 highlight, 4 unhighlight. A null name redraws the whole screen (mode 0
// or 1) and clears the temporary vectors. RTERROR for an unknown name or mode.
int acedRedraw(const ads_name name, int mode);
// Prints text on the command line.
int acedPrompt(const ACHAR* text);

// --- window-message filters -----------------------------------------------------
// A filter sees each mouse and keyboard message of the host before the host
// acts on it, may rewrite it in place, and answers non-zero to swallow it.
using AcedFilterWinMsgFn = BOOL (*)(MSG* msg);
bool acedRegisterFilterWinMsg(AcedFilterWinMsgFn filter);
bool acedRemoveFilterWinMsg(AcedFilterWinMsgFn filter);

// --- files -----------------------------------------------------------------------------
// Looks a file up: a path with a folder is taken as it is; a bare name is
// searched in the current folder, the host's support folders and the
// profile's support path (ACAD value). RTNORM with the Windows form of the
// path in result (len includes the terminator); RTERROR when not found or
// when the path does not fit.
int acedFindFile(const ACHAR* fileName, ACHAR* result, std::size_t len);
template <std::size_t N>
int acedFindFile(const ACHAR* fileName, ACHAR (&result)[N]) {
  return acedFindFile(fileName, result, N);
}

// --- colours ---------------------------------------------------------------------------
// The RGB value of a colour index (1 to 255; 7 is white) as a COLORREF
// (0x00BBGGRR). 0 (ByBlock), 256 (ByLayer) and anything else out of range
// answer the value of 7.
DWORD acedGetRGB(int color);
// The host's colour dialog on a colour index: RTNORM with the chosen index
// in color (1 to 255, or 0 and 256 when bAllowMetaColor), RTCAN when it is
// cancelled (color unchanged). The answer comes from the input: a queued
// colour answer (script line "!color N" or "!color cancel"); without one the
// dialog is cancelled and this is reported.
int acedSetColorDialog(int& color, bool bAllowMetaColor, int nCurLayerColor);

// --- host windows -------------------------------------------------------------------
// The drawing view of a document window.
class AcadViewWnd {
 public:
  HWND m_hWnd = nullptr;
  HWND GetSafeHwnd() const { return m_hWnd; }
};
// A document window (MDI child frame) with its view.
class AcadChildFrame {
 public:
  HWND m_hWnd = nullptr;
  AcadViewWnd view;
  AcadViewWnd* GetActiveView() { return view.m_hWnd ? &view : nullptr; }
  HWND GetSafeHwnd() const { return m_hWnd; }
};
// The host's main frame with its MDI client.
class AcadMainFrame {
 public:
  HWND m_hWnd = nullptr;
  HWND m_hWndMDIClient = nullptr;
  AcadChildFrame child;
  AcadChildFrame* GetActiveFrame() { return child.m_hWnd ? &child : nullptr; }
  HWND GetSafeHwnd() const { return m_hWnd; }
};
AcadMainFrame* acedGetAcadFrame();
// The host asks a floating window whether it keeps the keyboard focus
// (answer TRUE) when the pointer leaves it.
constexpr UINT WM_ACAD_KEEPFOCUS = WM_USER + 0x6D01;
HWND adsw_acadMainWnd();
HWND adsw_acadDocWnd();

// --- host side -------------------------------------------------------------------
namespace cad {

enum class InputKind {
  Text,       // a typed line ended by Enter (empty: Enter alone)
  Esc,        // the Esc key
  MouseMove,  // to (x, y), pixels of the drawing view's client area
  MouseDown,  // a button pressed at (x, y)
  MouseUp,    // a button released at (x, y)
  KeyDown,    // a virtual key pressed (VK_SHIFT, VK_CONTROL, VK_TAB, ...)
  KeyUp,      // a virtual key released
  Clock,      // the host's clock advances by ms (timers fire)
  BoxAnswer,  // the next message box gets this answer (IDOK, IDYES, ...)
  Dialog,     // an action for the dialog that is open (text)
  ColorAnswer,  // the next colour dialog gets this answer (-1: cancel)
};
enum class MouseButton { Left, Right, Middle };

struct InputEvent {
  InputKind kind = InputKind::Text;
  std::wstring text;
  int x = 0, y = 0;
  MouseButton button = MouseButton::Left;
  WPARAM key = 0;
  unsigned ms = 0;
  int answer = 0;
  // Mouse events given as a drawing point (UCS) instead of pixels: mapped to
  // pixels with the view as it is when the event is taken.
  bool atPoint = false;
  double px = 0.0, py = 0.0;
  // A button event at wherever the mouse last was.
  bool atLastMouse = false;
  int line = 0;  // script line it came from, 0 when none
  // An answer typed ahead on a command's line ("UNDO 2"): shown after its
  // prompt even where typed input is not, since a terminal showed it only
  // on the command's line.
  bool typedAhead = false;

  static InputEvent Typed(std::wstring t);
  static InputEvent TypedAhead(std::wstring t);  // Typed, typedAhead set
  static InputEvent Enter() { return Typed(L""); }
  static InputEvent Escape();
  static InputEvent Move(int x, int y);
  static InputEvent Down(MouseButton b, int x, int y);
  static InputEvent Up(MouseButton b, int x, int y);
  static InputEvent Key(bool down, WPARAM vk);
  static InputEvent Advance(unsigned ms);
  static InputEvent Box(int answer);
  static InputEvent DialogAction(std::wstring action);
  static InputEvent Color(int answer);
};

void QueueInput(const InputEvent& ev);
void QueueInput(const std::vector<InputEvent>& evs);
void ClearInput();
std::size_t PendingInputCount();
// Called when input is needed and the queue is empty; it may queue events
// and answers false when no more input will ever come.
void SetInputProvider(std::function<bool()> provider);
// Whether typed input is written after its prompt on the command line (on
// by default; a terminal that echoes what is typed turns it off).
void SetEchoInput(bool echo);
bool EchoInput();
// Whether a prompt cancelled because the input ran out says so in a line
// of its own after "*Cancel*" (on by default: a script or piped input that
// ends too early is worth a word; a user who ends a terminal session with
// Ctrl+D at a prompt has said it already, and the host turns it off).
void SetInputEndReported(bool reported);
// Prompts cancelled because the input ran out, since the last reset.
int ExhaustedPrompts();
void ResetExhaustedPrompts();
// Dialog actions of the input that were not carried out (no dialog open,
// no such control or row, a state it could not reach), since the last
// reset.
int FailedDialogActions();
void ResetFailedDialogActions();
// Takes the next queued event if it is a dialog action (clock steps and
// message-box answers before it are carried out). false otherwise.
bool TakeDialogAction(std::wstring& action);
// Whether the event is input that a modal dialog takes while it waits for
// its next step: a dialog action, a clock step, a message-box or colour
// answer. Anything else is input for a prompt.
bool IsDialogInput(const InputEvent& e);
// The modal dialog whose loop is waiting for its next step of input (the
// input provider is being asked on its behalf), else null. Input asked for
// while a dialog is open but a prompt waits (a point picked for the
// dialog) is the prompt's: null then.
HWND DialogAwaitingInput();

// The host's script notation, one line at a time (see the README). A line
// may give no event (comment) or several (a click is move, down, up). false
// with a message for a line that cannot be read.
bool ParseScriptLine(std::wstring_view line, std::vector<InputEvent>& out, std::wstring* error);
bool ParseScript(std::wstring_view text, std::vector<InputEvent>& out, std::wstring* error);

// Runs one input typed at the command prompt: "(NAME args...)" invokes an
// AutoLISP function, otherwise the first word names a registered command, a
// "C:" function or a host command. RTNORM when it ran; RTERROR when unknown
// or failed; RTCAN when cancelled.
int RunCommandLine(const std::wstring& text);
// The command prompt: takes inputs and runs them, with texts sent by
// sendStringToExecute first, until the input is exhausted. Answers the
// number of inputs run.
int RunCommandLoop();
// CMDACTIVE as the host reports it now.
int CommandActiveFlags();

// The host's message loop, run while it waits for input: delivers the
// messages posted to windows, and moves the host's clock by ms (due timers
// fire). A window procedure or timer that fails is reported on the command
// line and the rest are still delivered.
void DeliverPostedMessages();
void AdvanceHostClock(std::uint64_t ms);

// View mapping between pixels of the drawing view's client area and UCS
// points on the view plane (VIEWCTR, VIEWSIZE, SCREENSIZE).
void PixelToPoint(int x, int y, ads_point out);
void PointToPixel(const ads_point p, int* x, int* y);

struct ScreenVector {
  double from[3];
  double to[3];
  int color;
  int highlight;
};
// Temporary vectors on screen (acedGrDraw), oldest first.
std::vector<ScreenVector> ScreenVectors();
// How many entities acedRedraw left blanked (mode 2) and not drawn again.
std::size_t BlankedEntityCount();

// Creates the host's windows (main frame, MDI client, document frame and
// drawing view) when they do not exist yet; the drawing view has the client
// size SCREENSIZE gives. Safe to call more than once.
void EnsureHostWindows();

// The support folders searched by acedFindFile before the profile's path
// (Windows form).
void SetSupportFolders(std::vector<std::wstring> folders);
std::vector<std::wstring> SupportFolders();
// The profile's registry key read for its support path ("ACAD" value of
// <key>\General under HKEY_CURRENT_USER); empty: no profile.
void SetProfileKey(const std::wstring& key);

}  // namespace cad
