// The window class of the dialog framework, and its message maps.
//
// A CWnd wraps a window handle. Windows made through the framework (Create,
// CreateEx, dialogs) or taken over (SubclassWindow, SubclassDlgItem,
// DDX_Control) are "permanent": their messages go through the object's
// WindowProc, which looks them up in the message map of the object's
// class and its bases (most derived first) and hands what no entry takes to
// DefWindowProc (the window's previous procedure). CWnd::FromHandle answers
// the permanent object, or a temporary wrapper that lives until the window
// is destroyed.
//
// Message maps are tables written with macros in the class's source file:
//
//   class CMyDialog : public CDialog {
//     ...
//     void OnBrowse();
//     void OnItemChanged(NMHDR* nm, LRESULT* result);
//     DECLARE_MESSAGE_MAP()
//   };
//   BEGIN_MESSAGE_MAP(CMyDialog, CDialog)
//     ON_BN_CLICKED(IDC_BROWSE, &CMyDialog::OnBrowse)
//     ON_NOTIFY(LVN_ITEMCHANGED, IDC_LIST, &CMyDialog::OnItemChanged)
//     ON_WM_TIMER()
//   END_MESSAGE_MAP()
//
// The handlers' forms are those of the framework (OnTimer(UINT_PTR),
// OnSize(UINT, int, int), OnLButtonDown(UINT, CPoint), OnPaint(),
// OnCtlColor(HDC, CWnd*, UINT) -> HBRUSH, ...; see the ON_WM_* macros
// below). Notifications of a child whose CWnd is permanent are first
// offered to the child ("reflected": ON_CONTROL_REFLECT, ON_NOTIFY_REFLECT,
// and the DrawItem / MeasureItem of owner-drawn control classes), then to
// the parent's map.
//
// An exception that leaves a handler is caught by the framework, reported
// on the command line with the window it happened in, and the message
// counts as handled: nothing unwinds into the host or into Lua.
#pragma once
#include <string>

#include "frame/types.h"
#include "win/controls.h"
#include "win/sinks.h"
#include "win/timer.h"
#include "win/window_host.h"

struct WinFontTag;
using HFONT = WinFontTag*;
struct WinBrushTag;
using HBRUSH = WinBrushTag*;
struct NMHDR;

class CWnd;
class CDataExchange;

namespace frame {

// One entry of a message map: the message, for WM_COMMAND / WM_NOTIFY the
// notification code and the control id range, and the handler's thunk
// (answers whether it handled the message and sets the result).
struct MessageMapEntry {
  UINT message;
  UINT code;
  UINT idFirst;
  UINT idLast;
  bool (*call)(CWnd* self, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
};
struct MessageMap {
  const MessageMap* (*base)();
  const MessageMapEntry* entries;  // ends with a null call
};

// Reflected messages: the notification a parent passes back to its child.
constexpr UINT kReflect = 0xBC00;

// Reports an exception caught in a handler of the window (command line).
void ReportHandlerError(HWND hwnd, const char* what);

// The module whose resources dialogs are made from: by default the module
// the framework is linked into.
HINSTANCE ResourceHandle();
void SetResourceHandle(HINSTANCE module);

}  // namespace frame

inline HINSTANCE AfxGetResourceHandle() { return frame::ResourceHandle(); }
inline void AfxSetResourceHandle(HINSTANCE module) { frame::SetResourceHandle(module); }
// A message box owned by the active window.
int AfxMessageBox(LPCWSTR text, UINT type = MB_OK, UINT helpId = 0);

constexpr UINT CTLCOLOR_MSGBOX = 0;
constexpr UINT CTLCOLOR_EDIT = 1;
constexpr UINT CTLCOLOR_LISTBOX = 2;
constexpr UINT CTLCOLOR_BTN = 3;
constexpr UINT CTLCOLOR_DLG = 4;
constexpr UINT CTLCOLOR_SCROLLBAR = 5;
constexpr UINT CTLCOLOR_STATIC = 6;

#define DECLARE_MESSAGE_MAP()                                   \
 protected:                                                     \
  static const ::frame::MessageMap* GetThisMessageMap();        \
  const ::frame::MessageMap* GetMessageMap() const override;    \
                                                                \
 private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                   \
  const ::frame::MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const ::frame::MessageMap* theClass::GetThisMessageMap() {                     \
    using ThisClass [[maybe_unused]] = theClass;                                 \
    using TheBaseClass = baseClass;                                              \
    static const ::frame::MessageMapEntry entries[] = {

#define END_MESSAGE_MAP()                                                 \
  { 0, 0, 0, 0, nullptr }                                                 \
  }                                                                       \
  ;                                                                       \
  static const ::frame::MessageMap map = {&TheBaseClass::GetThisMessageMap, entries}; \
  return &map;                                                            \
  }

// Handler thunks. `fn` is a pointer to a member of ThisClass.
#define FRAME_THUNK(body) \
  [](CWnd * self_, UINT msg_, WPARAM wp_, LPARAM lp_, LRESULT * res_) -> bool { \
    auto* t_ = static_cast<ThisClass*>(self_);                                  \
    (void)t_, (void)msg_, (void)wp_, (void)lp_, (void)res_;                     \
    body;                                                                       \
    return true;                                                                \
  }

#define ON_COMMAND(id, fn) {WM_COMMAND, 0, static_cast<UINT>(id), static_cast<UINT>(id), FRAME_THUNK((t_->*(fn))())},
#define ON_COMMAND_RANGE(first, last, fn) \
  {WM_COMMAND, 0, static_cast<UINT>(first), static_cast<UINT>(last), FRAME_THUNK((t_->*(fn))(LOWORD(wp_)))},
#define ON_CONTROL(code, id, fn) \
  {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), FRAME_THUNK((t_->*(fn))())},
#define ON_CONTROL_RANGE(code, first, last, fn)                                       \
  {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(first), static_cast<UINT>(last), \
   FRAME_THUNK((t_->*(fn))(LOWORD(wp_)))},
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_BN_SETFOCUS(id, fn) ON_CONTROL(BN_SETFOCUS, id, fn)
#define ON_BN_KILLFOCUS(id, fn) ON_CONTROL(BN_KILLFOCUS, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_UPDATE(id, fn) ON_CONTROL(EN_UPDATE, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_EN_MAXTEXT(id, fn) ON_CONTROL(EN_MAXTEXT, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
#define ON_LBN_SELCANCEL(id, fn) ON_CONTROL(LBN_SELCANCEL, id, fn)
#define ON_LBN_SETFOCUS(id, fn) ON_CONTROL(LBN_SETFOCUS, id, fn)
#define ON_LBN_KILLFOCUS(id, fn) ON_CONTROL(LBN_KILLFOCUS, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_DBLCLK(id, fn) ON_CONTROL(CBN_DBLCLK, id, fn)
#define ON_CBN_SETFOCUS(id, fn) ON_CONTROL(CBN_SETFOCUS, id, fn)
#define ON_CBN_KILLFOCUS(id, fn) ON_CONTROL(CBN_KILLFOCUS, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_CBN_EDITUPDATE(id, fn) ON_CONTROL(CBN_EDITUPDATE, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_CBN_CLOSEUP(id, fn) ON_CONTROL(CBN_CLOSEUP, id, fn)
#define ON_CBN_SELENDOK(id, fn) ON_CONTROL(CBN_SELENDOK, id, fn)
#define ON_CBN_SELENDCANCEL(id, fn) ON_CONTROL(CBN_SELENDCANCEL, id, fn)
#define ON_STN_CLICKED(id, fn) ON_CONTROL(STN_CLICKED, id, fn)
#define ON_STN_DBLCLK(id, fn) ON_CONTROL(STN_DBLCLK, id, fn)

#define ON_NOTIFY(code, id, fn)                                                              \
  {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id),           \
   FRAME_THUNK((t_->*(fn))(reinterpret_cast<NMHDR*>(lp_), res_))},
#define ON_NOTIFY_RANGE(code, first, last, fn)                                               \
  {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(first), static_cast<UINT>(last),      \
   FRAME_THUNK((t_->*(fn))(static_cast<UINT>(wp_), reinterpret_cast<NMHDR*>(lp_), res_))},

// Reflected notifications, handled by the control's own class.
#define ON_CONTROL_REFLECT(code, fn) \
  {frame::kReflect + WM_COMMAND, static_cast<UINT>(code), 0, 0xFFFFFFFFu, FRAME_THUNK((t_->*(fn))())},
#define ON_NOTIFY_REFLECT(code, fn)                                              \
  {frame::kReflect + WM_NOTIFY, static_cast<UINT>(code), 0, 0xFFFFFFFFu,       \
   FRAME_THUNK((t_->*(fn))(reinterpret_cast<NMHDR*>(lp_), res_))},
// HBRUSH CtlColor(HDC dc, UINT ctlType): answering null leaves the colours to the parent.
#define ON_WM_CTLCOLOR_REFLECT()                                                                  \
  {frame::kReflect + WM_CTLCOLORSTATIC, 0, 0, 0,                                                  \
   [](CWnd* self_, UINT msg_, WPARAM wp_, LPARAM, LRESULT* res_) -> bool {                        \
     HBRUSH b_ = static_cast<ThisClass*>(self_)->CtlColor(reinterpret_cast<HDC>(wp_), msg_ - frame::kReflect - WM_CTLCOLORMSGBOX); \
     *res_ = reinterpret_cast<LRESULT>(b_);                                                       \
     return b_ != nullptr;                                                                        \
   }},

// Any message: LRESULT fn(WPARAM, LPARAM).
#define ON_MESSAGE(message, fn) \
  {static_cast<UINT>(message), 0, 0, 0, FRAME_THUNK(*res_ = (t_->*(fn))(wp_, lp_))},

#define ON_WM_CREATE() \
  {WM_CREATE, 0, 0, 0, FRAME_THUNK(*res_ = t_->OnCreate(reinterpret_cast<CREATESTRUCTW*>(lp_)))},
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, 0, FRAME_THUNK(t_->OnDestroy())},
#define ON_WM_CLOSE() {WM_CLOSE, 0, 0, 0, FRAME_THUNK(t_->OnClose())},
#define ON_WM_PAINT() {WM_PAINT, 0, 0, 0, FRAME_THUNK(t_->OnPaint())},
#define ON_WM_ERASEBKGND() \
  {WM_ERASEBKGND, 0, 0, 0, FRAME_THUNK(*res_ = t_->OnEraseBkgnd(reinterpret_cast<HDC>(wp_)))},
#define ON_WM_TIMER() {WM_TIMER, 0, 0, 0, FRAME_THUNK(t_->OnTimer(static_cast<UINT_PTR>(wp_)))},
#define ON_WM_SIZE()                                                                      \
  {WM_SIZE, 0, 0, 0,                                                                      \
   FRAME_THUNK(t_->OnSize(static_cast<UINT>(wp_), LOWORD(static_cast<UINT_PTR>(lp_)), HIWORD(static_cast<UINT_PTR>(lp_))))},
#define ON_WM_SHOWWINDOW() \
  {WM_SHOWWINDOW, 0, 0, 0, FRAME_THUNK(t_->OnShowWindow(static_cast<BOOL>(wp_), static_cast<UINT>(lp_)))},
#define ON_WM_ENABLE() {WM_ENABLE, 0, 0, 0, FRAME_THUNK(t_->OnEnable(static_cast<BOOL>(wp_)))},
#define ON_WM_GETMINMAXINFO() \
  {WM_GETMINMAXINFO, 0, 0, 0, FRAME_THUNK(t_->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lp_)))},
#define ON_WM_SETFOCUS() \
  {WM_SETFOCUS, 0, 0, 0, FRAME_THUNK(t_->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wp_))))},
#define ON_WM_KILLFOCUS() \
  {WM_KILLFOCUS, 0, 0, 0, FRAME_THUNK(t_->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wp_))))},
#define FRAME_MOUSE(message, name) \
  {message, 0, 0, 0, FRAME_THUNK(t_->name(static_cast<UINT>(wp_), CPoint(lp_)))},
#define ON_WM_LBUTTONDOWN() FRAME_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() FRAME_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() FRAME_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() FRAME_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() FRAME_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_MOUSEMOVE() FRAME_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_MOUSEWHEEL()                                                                              \
  {WM_MOUSEWHEEL, 0, 0, 0,                                                                             \
   FRAME_THUNK(*res_ = t_->OnMouseWheel(LOWORD(wp_), static_cast<short>(HIWORD(wp_)), CPoint(lp_)))},
#define FRAME_KEY(message, name)                                                                      \
  {message, 0, 0, 0,                                                                                 \
   FRAME_THUNK(t_->name(static_cast<UINT>(wp_), LOWORD(static_cast<UINT_PTR>(lp_)), HIWORD(static_cast<UINT_PTR>(lp_))))},
#define ON_WM_KEYDOWN() FRAME_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() FRAME_KEY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() FRAME_KEY(WM_CHAR, OnChar)
#define ON_WM_GETDLGCODE() {WM_GETDLGCODE, 0, 0, 0, FRAME_THUNK(*res_ = t_->OnGetDlgCode())},
#define ON_WM_SETCURSOR()                                                                          \
  {WM_SETCURSOR, 0, 0, 0,                                                                          \
   FRAME_THUNK(*res_ = t_->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(wp_)),               \
                                      LOWORD(static_cast<UINT_PTR>(lp_)), HIWORD(static_cast<UINT_PTR>(lp_))))},
// HBRUSH OnCtlColor(HDC dc, CWnd* control, UINT ctlType), for every WM_CTLCOLOR* message.
#define ON_WM_CTLCOLOR()                                                                              \
  {WM_CTLCOLORMSGBOX, 0, 0, 0,                                                                       \
   FRAME_THUNK(*res_ = reinterpret_cast<LRESULT>(t_->OnCtlColor(reinterpret_cast<HDC>(wp_),          \
                                                               CWnd::FromHandle(reinterpret_cast<HWND>(lp_)), \
                                                               msg_ - WM_CTLCOLORMSGBOX)))},
#define ON_WM_DRAWITEM() \
  {WM_DRAWITEM, 0, 0, 0, FRAME_THUNK(t_->OnDrawItem(static_cast<int>(wp_), reinterpret_cast<DRAWITEMSTRUCT*>(lp_)))},
#define ON_WM_MEASUREITEM()                                     \
  {WM_MEASUREITEM, 0, 0, 0,                                    \
   FRAME_THUNK(t_->OnMeasureItem(static_cast<int>(wp_), reinterpret_cast<MEASUREITEMSTRUCT*>(lp_)))},

class CWnd {
 public:
  HWND m_hWnd = nullptr;

  CWnd();
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }
  // The handle of a window object that may be null.
  static HWND SafeHandle(const CWnd* w) { return w ? w->m_hWnd : nullptr; }

  // The permanent object of a window, else a temporary wrapper (null for
  // null); FromHandlePermanent answers only permanent objects.
  static CWnd* FromHandle(HWND hwnd);
  static CWnd* FromHandlePermanent(HWND hwnd);

  // Binds the object to a window without taking its messages.
  BOOL Attach(HWND hwnd);
  HWND Detach();
  // Takes the window's messages through this object (PreSubclassWindow is
  // called first).
  BOOL SubclassWindow(HWND hwnd);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  HWND UnsubclassWindow();

  virtual BOOL Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                      void* param = nullptr);
  BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                UINT id, void* param = nullptr);
  virtual BOOL DestroyWindow();

  // --- the window -----------------------------------------------------------------
  CWnd* GetDlgItem(int id) const;
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  void SetWindowText(LPCWSTR text) { ::SetWindowTextW(m_hWnd, text); }
  void GetWindowText(std::wstring& text) const { text = GetWindowText(); }
  std::wstring GetWindowText() const;
  int GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }
  void SetDlgItemText(int id, LPCWSTR text);
  int GetDlgItemText(int id, std::wstring& text) const;
  std::wstring GetDlgItemText(int id) const;
  UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
  void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  void CheckRadioButton(int first, int last, int check);
  // The id of the checked radio button among first..last, 0 when none.
  int GetCheckedRadioButton(int first, int last) const;
  LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessageW(m_hWnd, msg, wParam, lParam);
  }
  BOOL PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::PostMessageW(m_hWnd, msg, wParam, lParam);
  }
  LRESULT SendDlgItemMessage(int id, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendDlgItemMessageW(m_hWnd, id, msg, wParam, lParam);
  }
  BOOL ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }
  BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
  static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
  CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
  CWnd* GetTopLevelParent() const { return FromHandle(::GetAncestor(m_hWnd, GA_ROOT)); }
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
  }
  void MoveWindow(const RECT& r, BOOL repaint = TRUE) {
    ::MoveWindow(m_hWnd, r.left, r.top, r.right - r.left, r.bottom - r.top, repaint);
  }
  BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, cx, cy, flags);
  }
  void GetClientRect(RECT* r) const { ::GetClientRect(m_hWnd, r); }
  void GetWindowRect(RECT* r) const { ::GetWindowRect(m_hWnd, r); }
  void ScreenToClient(POINT* p) const { ::ScreenToClient(m_hWnd, p); }
  void ScreenToClient(RECT* r) const;
  void ClientToScreen(POINT* p) const { ::ClientToScreen(m_hWnd, p); }
  void ClientToScreen(RECT* r) const;
  void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
  void InvalidateRect(const RECT* r, BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, r, erase); }
  void UpdateWindow() { ::UpdateWindow(m_hWnd); }
  BOOL RedrawWindow(const RECT* r = nullptr, void* region = nullptr, UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE) {
    return ::RedrawWindow(m_hWnd, r, region, flags);
  }
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr) { return ::SetTimer(m_hWnd, id, elapse, proc); }
  BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
  void SetFont(HFONT font, BOOL redraw = TRUE) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
  }
  HFONT GetFont() const { return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)); }
  DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_STYLE)); }
  DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE)); }
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
  int MessageBox(LPCWSTR text, LPCWSTR caption = nullptr, UINT type = MB_OK) {
    return ::MessageBoxW(m_hWnd, text, caption ? caption : L"", type);
  }
  void CenterWindow(CWnd* alternateOwner = nullptr);
  BOOL IsChild(const CWnd* w) const { return w && ::IsChild(m_hWnd, w->m_hWnd); }

  // Data exchange between the controls and the object's members.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  virtual void DoDataExchange(CDataExchange* dx);

  // --- messages ----------------------------------------------------------------------
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The message map lookup (and the command and notification routing);
  // true when a handler took the message.
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  // A notification of this control sent to its parent, offered back to the
  // control first; true when the control handled it.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual void PreSubclassWindow() {}
  // After the window is gone (WM_NCDESTROY); an object made with new for a
  // modeless window may delete itself here.
  virtual void PostNcDestroy() {}
  // The default WM_DRAWITEM / WM_MEASUREITEM handling: offered to the
  // control's own object (its DrawItem / MeasureItem). A handler of the
  // parent calls these for the controls it does not draw itself.
  void OnDrawItem(int id, DRAWITEMSTRUCT* dis);
  void OnMeasureItem(int id, MEASUREITEMSTRUCT* mis);
  // The message being handled (its window, message, parameters).
  static const MSG* GetCurrentMessage();

 protected:
  static const ::frame::MessageMap* GetThisMessageMap();
  virtual const ::frame::MessageMap* GetMessageMap() const;
  // Looks the message up in the maps; reflected (frame::kReflect + msg) too.
  BOOL DispatchToMap(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

 private:
  friend struct CWndAccess;
  win::WindowProc oldProc_;
  bool subclassed_ = false;
};
