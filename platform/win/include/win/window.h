// Windows and window messages of the stand-in.
//
// A window is an object of this library with a class name, a text, styles,
// a parent (child windows) or an owner (top-level windows), a control id,
// visibility, an enabled state and a rectangle. Top-level rectangles are in
// screen coordinates, child rectangles in the client coordinates of the
// parent; the client area is the window rectangle less the frame and caption
// that the styles ask for (see GetSystemMetrics for the sizes).
//
// Every window has a window procedure; it hands the messages it does not
// handle to DefWindowProcW, which keeps the window text (SetWindowTextW and
// GetWindowTextW go through WM_SETTEXT and WM_GETTEXT, so a control may keep
// its text itself) and gives an activated window the focus. Creating a window
// activates nothing. SendMessageW calls the procedure at once, on the
// caller's stack; PostMessageW queues the message, and PeekMessageW /
// DispatchMessageW or win::PumpMessages (win/window_host.h) deliver it
// later. Messages to a destroyed window fail (SendMessageW answers 0,
// PostMessageW FALSE, queued ones are dropped).
//
// Handles are never reused: a destroyed window's handle stays invalid for
// the life of the process.
//
// Windows, timers and tooltips belong to the host's main thread, the thread
// that made them: call them from that thread only.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "win/messages.h"
#include "win/types.h"

struct WinMenuTag;
using HMENU = WinMenuTag*;  // for a child window: its control id
struct WinCursorTag;
using HCURSOR = WinCursorTag*;
using ATOM = WORD;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

struct WNDCLASSW {
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE hInstance = nullptr;
  void* hIcon = nullptr;
  HCURSOR hCursor = nullptr;
  void* hbrBackground = nullptr;
  LPCWSTR lpszMenuName = nullptr;
  LPCWSTR lpszClassName = nullptr;
};

struct CREATESTRUCTW {
  void* lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
};

struct WINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  UINT flags;
};

struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

// --- styles --------------------------------------------------------------
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;  // WS_BORDER | WS_DLGFRAME
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;

constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_MDICHILD = 0x00000040;

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// --- window longs ----------------------------------------------------------
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_ID = -12;
constexpr int GWLP_USERDATA = -21;
constexpr int GWLP_HWNDPARENT = -8;

// --- ShowWindow ----------------------------------------------------------
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// --- SetWindowPos --------------------------------------------------------
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
constexpr UINT SWP_NOSENDCHANGING = 0x0400;
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);

// --- GetWindow / GetAncestor ---------------------------------------------
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;
constexpr UINT GA_PARENT = 1;
constexpr UINT GA_ROOT = 2;
constexpr UINT GA_ROOTOWNER = 3;

// --- PeekMessage ---------------------------------------------------------
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// --- WM_SIZE, WM_ACTIVATE -------------------------------------------------
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;

// --- RedrawWindow --------------------------------------------------------
constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_INTERNALPAINT = 0x0002;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;

// --- system metrics and parameters -----------------------------------------
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CXFIXEDFRAME = 7;
constexpr int SM_CYFIXEDFRAME = 8;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_CXMIN = 28;
constexpr int SM_CYMIN = 29;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXSIZEFRAME = 32;
constexpr int SM_CYSIZEFRAME = 33;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;
constexpr int SM_CYSMCAPTION = 51;
constexpr int SM_CXMAXIMIZED = 61;
constexpr int SM_CYMAXIMIZED = 62;
constexpr int SM_CXVIRTUALSCREEN = 78;
constexpr int SM_CYVIRTUALSCREEN = 79;
constexpr int SM_CMONITORS = 80;

constexpr UINT SPI_GETWORKAREA = 0x0030;

// --- the Windows entry points ---------------------------------------------
ATOM RegisterClassW(const WNDCLASSW* wc);
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
// The class background brush (hbrBackground: a brush, or a system colour
// index + 1) with GCLP_HBRBACKGROUND; other indexes answer 0. Setting it
// changes the class and every window of it. DefWindowProcW's WM_ERASEBKGND
// fills the client area with it (nothing without one, answering 0).
constexpr int GCLP_HBRBACKGROUND = -10;
using ULONG_PTR = std::uintptr_t;
ULONG_PTR GetClassLongPtrW(HWND hwnd, int index);
ULONG_PTR SetClassLongPtrW(HWND hwnd, int index, LONG_PTR value);
// Classes "STATIC", "BUTTON", "EDIT", "LISTBOX", "COMBOBOX" (win/controls.h),
// "SysListView32", "SysTabControl32" (win/commctrl.h), "#32770" (dialogs,
// win/dialog.h), "SCROLLBAR" and "MDICLIENT" are known from the start;
// "tooltips_class32" is the tooltip of win/tooltip.h. Window longs at
// offsets of 0 and more (DWLP_MSGRESULT, DWLP_USER, ...) are kept per window.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     void* param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);

// The default procedure: keeps the text (WM_SETTEXT, WM_GETTEXT,
// WM_GETTEXTLENGTH), destroys on WM_CLOSE, erases with the class background
// (WM_ERASEBKGND), answers the control colour messages with the system
// colours (text COLOR_WINDOWTEXT; edit and list box on a COLOR_WINDOW
// brush, the others on COLOR_BTNFACE, background colour set to match),
// and answers 0 to the rest.
LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Looks at the posted messages of a window (null: of every window) within
// [minMsg, maxMsg] (both 0: every message); never waits.
BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT minMsg, UINT maxMsg, UINT removeFlags);
LRESULT DispatchMessageW(const MSG* msg);
BOOL TranslateMessage(const MSG* msg);

// Top-level windows in the order they were created; the callback answers
// FALSE to stop.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM param);
// Every descendant, depth first, siblings in Z order.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param);
// Top-level windows by class name (without regard to case) and text (exact);
// a null argument matches everything.
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName);
// Children of parent (null: top-level windows) after childAfter.
HWND FindWindowExW(HWND parent, HWND childAfter, LPCWSTR className, LPCWSTR windowName);
HWND GetDesktopWindow();

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int maxCount);
int GetWindowTextLengthW(HWND hwnd);
BOOL SetWindowTextW(HWND hwnd, LPCWSTR text);
// Code page 949 forms: a character the code page lacks reads as '?', the
// text is cut at whole characters, and text that is not code page 949 is
// refused (FALSE).
int GetWindowTextA(HWND hwnd, LPSTR buffer, int maxCount);
int GetWindowTextLengthA(HWND hwnd);
BOOL SetWindowTextA(HWND hwnd, LPCSTR text);
int GetClassNameW(HWND hwnd, LPWSTR buffer, int maxCount);

// The parent of a child; for a top-level WS_POPUP window its owner; else null.
HWND GetParent(HWND hwnd);
HWND SetParent(HWND child, HWND newParent);
HWND GetAncestor(HWND hwnd, UINT flags);
HWND GetWindow(HWND hwnd, UINT cmd);
HWND GetTopWindow(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);
LONG GetWindowLongW(HWND hwnd, int index);
LONG SetWindowLongW(HWND hwnd, int index, LONG value);

// Mouse capture: which window the mouse is held by while a button is down
// (a drag). SetCapture answers the window that had it and sends that one
// WM_CAPTURECHANGED; ReleaseCapture sends it to the window that had it. A
// destroyed window loses the capture.
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

// Focus and activation. SetFocus sends WM_KILLFOCUS and WM_SETFOCUS and
// activates the window's top-level window; SetActiveWindow sends
// WM_ACTIVATE to the window losing and the window gaining activation.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND hwnd);

BOOL ShowWindow(HWND hwnd, int cmd);
// Visible when the window and all its ancestors have WS_VISIBLE.
BOOL IsWindowVisible(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);

// Positions: top-level windows in screen coordinates, children in the
// parent's client coordinates. Sends WM_WINDOWPOSCHANGING (whose WINDOWPOS
// the procedure may change), then WM_WINDOWPOSCHANGED, WM_MOVE when the
// client origin moved and WM_SIZE when the client size changed.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL BringWindowToTop(HWND hwnd);
BOOL GetWindowRect(HWND hwnd, RECT* rect);  // screen coordinates
BOOL GetClientRect(HWND hwnd, RECT* rect);  // (0, 0, width, height)
BOOL ScreenToClient(HWND hwnd, POINT* point);
BOOL ClientToScreen(HWND hwnd, POINT* point);
// Converts points between the client coordinates of two windows (null: the
// screen); answers the offset as MAKELONG(dx, dy).
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
HWND WindowFromPoint(POINT point);

// Painting state: InvalidateRect marks the window as needing paint;
// UpdateWindow sends WM_PAINT to a window that needs it; a procedure that
// handles WM_PAINT validates the window (ValidateRect or BeginPaint), and
// DefWindowProcW validates it too.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, void* region, UINT flags);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);

int GetSystemMetrics(int index);
BOOL SystemParametersInfoW(UINT action, UINT uiParam, void* pvParam, UINT winIni);

// Cursors: the system cursors by id (module null), the current cursor and
// its screen position. Posted messages carry the position in MSG.pt.
inline const LPCWSTR IDC_ARROW = reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(32512));
inline const LPCWSTR IDC_IBEAM = reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(32513));
inline const LPCWSTR IDC_WAIT = reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(32514));
inline const LPCWSTR IDC_CROSS = reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(32515));
inline const LPCWSTR IDC_SIZEALL = reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(32646));
inline const LPCWSTR IDC_HAND = reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(32649));
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
BOOL GetCursorPos(POINT* point);
// Moves the cursor (kept on the screen); the host's input engine calls it
// for every mouse event it plays.
BOOL SetCursorPos(int x, int y);

// Rectangle helpers.
BOOL SetRect(RECT* rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* rect);
BOOL IsRectEmpty(const RECT* rect);
BOOL PtInRect(const RECT* rect, POINT point);
BOOL OffsetRect(RECT* rect, int dx, int dy);
BOOL InflateRect(RECT* rect, int dx, int dy);
BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* out, const RECT* a, const RECT* b);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL CopyRect(RECT* out, const RECT* in);

inline LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return SendMessageW(hwnd, msg, wParam, lParam);
}
inline BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return PostMessageW(hwnd, msg, wParam, lParam);
}
