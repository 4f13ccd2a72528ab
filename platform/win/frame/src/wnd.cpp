/*
 * Binds C++ window objects to Windows handles and routes messages through them. A process-wide
 * Maps holds three things: the permanent bindings made by Attach, throwaway wrappers that
 * FromHandle makes for unbound handles, and a stack of the messages being handled. Windows made by
 * CreateEx or taken over by SubclassWindow send every message to Route. Route pushes the message,
 * calls the virtual WindowProc, reports exceptions instead of letting them escape, and on
 * WM_NCDESTROY detaches the object through CWndAccess::Gone. WindowProc tries OnWndMsg, which
 * offers commands, notifications, owner-draw and colour messages to the child concerned, as
 * reflected messages, and searches the message maps from derived to base, before falling back to
 * the saved procedure.
 */
#include "frame/wnd.h"

#include <exception>
#include <map>
#include <memory>
#include <vector>

#include "frame/ddx.h"
#include "frame_internal.h"
#include "win/codepage.h"
#include "win/commctrl.h"
#include "win/dialog.h"
#include "win/module.h"
#include "win/window_host.h"

namespace frame {
namespace {

// permanent holds non-owning pointers to bound objects. temporary owns the wrappers it holds.
// current is a stack because a handler can send messages that are handled before it returns.
// resources is filled in lazily.
struct Maps {
  std::map<HWND, CWnd*> permanent;
  std::map<HWND, std::unique_ptr<CWnd>> temporary;
  std::vector<MSG> current;
  HINSTANCE resources = nullptr;
};
// A function-local static, so it is built on first use.
Maps& M() {
  static Maps m;
  return m;
}

// Only its address matters: it lets ModuleFromAddress find the module that contains this code.
const char kMarker = 0;  // an address inside the module the framework is linked into

}  // namespace

// The window's title and class are added only while the window exists, and the title is cut to 255
// characters. A null `what` reads as empty text.
void ReportHandlerError(HWND hwnd, const char* what) {
  std::wstring where;
  if (IsWindow(hwnd)) {
    wchar_t cls[64];
    int n = GetClassNameW(hwnd, cls, 64);
    wchar_t text[256];
    GetWindowTextW(hwnd, text, 256);
    where = L" of the window \"" + std::wstring(text) + L"\" (" + std::wstring(cls, static_cast<std::size_t>(n)) + L")";
  }
  win::CommandLineWrite(L"\n; An error in a message handler" + where + L": " + win::Utf8ToWide(what ? what : "") +
                        L"; the window goes on.\n");
}

HINSTANCE ResourceHandle() {
  // Defaults to the module holding this code. Passing null to SetResourceHandle brings that
  // default back on the next call.
  if (!M().resources) M().resources = win::ModuleFromAddress(&kMarker);
  return M().resources;
}
void SetResourceHandle(HINSTANCE module) { M().resources = module; }

void PushMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  MSG m;
  m.hwnd = h;
  m.message = msg;
  m.wParam = wp;
  m.lParam = lp;
  M().current.push_back(m);
}
void PopMessage() {
  // Popping an empty stack does nothing.
  if (!M().current.empty()) M().current.pop_back();
}

void Register(HWND h, CWnd* w) {
  // Any temporary wrapper for the handle is dropped, so from now on FromHandle returns the bound
  // object.
  M().temporary.erase(h);
  M().permanent[h] = w;
}
void Unregister(HWND h, CWnd* w) {
  auto it = M().permanent.find(h);
  // The entry is removed only when it names this object, so a stale object cannot unbind a handle
  // that was rebound to another.
  if (it != M().permanent.end() && it->second == w) M().permanent.erase(it);
}

// Relies on the WM_CTLCOLOR messages being numbered contiguously from WM_CTLCOLORMSGBOX to
// WM_CTLCOLORSTATIC.
bool IsCtlColor(UINT msg) { return msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC; }

// Messages whose answer is not a plain "handled" but the value itself.
bool ReturnsDirectly(UINT msg) { return msg == WM_INITDIALOG || IsCtlColor(msg); }

LRESULT Route(CWnd* self, HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  PushMessage(h, msg, wp, lp);
  LRESULT r = 0;
  try {
    // When the handler throws, the message answers 0.
    r = self->WindowProc(msg, wp, lp);
  } catch (const std::exception& e) {
    ReportHandlerError(h, e.what());
  } catch (...) {
    ReportHandlerError(h, "an unknown error");
  }
  PopMessage();
  // Done after PopMessage, since PostNcDestroy may delete self.
  if (msg == WM_NCDESTROY) CWndAccess::Gone(self, h);
  return r;
}

}  // namespace frame

void CWndAccess::Gone(CWnd* w, HWND h) {
  frame::Unregister(h, w);
  // When the object has already been detached or bound to another handle, only the map entry is
  // removed. Otherwise the state is cleared first, so the destructor does not try to restore the
  // procedure of a destroyed window.
  if (w->m_hWnd != h) return;
  w->m_hWnd = nullptr;
  w->subclassed_ = false;
  w->oldProc_ = {};
  w->PostNcDestroy();  // may delete the object
}

int AfxMessageBox(LPCWSTR text, UINT type, UINT) { return ::MessageBoxW(::GetActiveWindow(), text, L"", type); }

CWnd::CWnd() = default;

CWnd::~CWnd() {
  // The old procedure is restored before the binding is dropped.
  if (subclassed_) UnsubclassWindow();
  if (m_hWnd) Detach();
}

const frame::MessageMap* CWnd::GetThisMessageMap() {
  // The entry with a null call ends the list, and the null base ends the walk up the class chain.
  static const frame::MessageMapEntry entries[] = {{0, 0, 0, 0, nullptr}};
  static const frame::MessageMap map = {nullptr, entries};
  return &map;
}
const frame::MessageMap* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  auto it = frame::M().permanent.find(hwnd);
  return it == frame::M().permanent.end() ? nullptr : it->second;
}

// Each call first drops wrappers whose windows are gone. A returned temporary stays valid until
// its window dies and a later FromHandle runs, or until the handle is bound with Register.
CWnd* CWnd::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  if (CWnd* p = FromHandlePermanent(hwnd)) return p;
  auto& temps = frame::M().temporary;
  // Wrappers of windows that are gone go first.
  for (auto it = temps.begin(); it != temps.end();) {
    if (!IsWindow(it->first))
      it = temps.erase(it);
    else
      ++it;
  }
  if (!IsWindow(hwnd)) return nullptr;
  auto& slot = temps[hwnd];
  if (!slot) {
    slot = std::make_unique<CWnd>();
    slot->m_hWnd = hwnd;
  }
  return slot.get();
}

BOOL CWnd::Attach(HWND hwnd) {
  // Refuses a handle that is not a window, an object that is already bound, and a handle that
  // another object holds.
  if (!IsWindow(hwnd) || m_hWnd || FromHandlePermanent(hwnd)) return FALSE;
  m_hWnd = hwnd;
  frame::Register(hwnd, this);
  return TRUE;
}

HWND CWnd::Detach() {
  HWND h = m_hWnd;
  if (h) frame::Unregister(h, this);
  m_hWnd = nullptr;
  return h;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
  if (!Attach(hwnd)) return FALSE;
  // PreSubclassWindow runs once the object is bound but before it receives messages. The replaced
  // procedure is kept for DefWindowProc.
  PreSubclassWindow();
  oldProc_ = win::SetWindowProc(hwnd, [this](HWND h, UINT m, WPARAM w, LPARAM l) { return frame::Route(this, h, m, w, l); });
  subclassed_ = true;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  // A null parent or a missing item gives FALSE without touching this object.
  HWND item = parent ? ::GetDlgItem(parent->m_hWnd, static_cast<int>(id)) : nullptr;
  return item ? SubclassWindow(item) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  if (!subclassed_) return nullptr;
  HWND h = m_hWnd;
  // The procedure is put back only while the window still exists.
  if (IsWindow(h)) win::SetWindowProc(h, oldProc_);
  oldProc_ = {};
  subclassed_ = false;
  return Detach();
}

BOOL CWnd::Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  void* param) {
  // WS_CHILD is always added, so Create makes child windows only.
  return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, void* param) {
  if (m_hWnd || !className) return FALSE;
  WNDPROC classProc = win::ClassProc(className);
  if (!classProc) return FALSE;
  // The object takes the window's messages from WM_CREATE on; what it does
  // not handle goes to the class's procedure.
  oldProc_ = classProc;
  subclassed_ = true;
  win::WindowSpec spec;
  spec.className = className;
  spec.text = windowName ? windowName : L"";
  spec.style = style;
  spec.exStyle = exStyle;
  spec.rect = rect;
  spec.parent = SafeHandle(parent);
  spec.id = static_cast<int>(id);
  spec.createParam = param;
  // The first message arrives before CreateWindowObject returns, so binding here lets handlers see
  // m_hWnd during creation. WM_NCDESTROY is left out so that a failed creation does not register
  // the handle.
  spec.proc = [this](HWND h, UINT m, WPARAM w, LPARAM l) {
    if (!m_hWnd && m != WM_NCDESTROY) {
      m_hWnd = h;
      frame::Register(h, this);
    }
    return frame::Route(this, h, m, w, l);
  };
  HWND h = win::CreateWindowObject(spec);
  // Undoes everything, including a binding made by messages sent during the failed creation.
  if (!h) {
    subclassed_ = false;
    oldProc_ = {};
    if (m_hWnd) Detach();
    return FALSE;
  }
  return TRUE;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }

std::wstring CWnd::GetWindowText() const {
  std::wstring t(static_cast<std::size_t>(::GetWindowTextLengthW(m_hWnd)) + 1, L'\0');
  int n = ::GetWindowTextW(m_hWnd, t.data(), static_cast<int>(t.size()));
  t.resize(static_cast<std::size_t>(n));
  return t;
}

void CWnd::SetDlgItemText(int id, LPCWSTR text) { ::SetDlgItemTextW(m_hWnd, id, text); }

std::wstring CWnd::GetDlgItemText(int id) const {
  HWND item = ::GetDlgItem(m_hWnd, id);
  if (!item) return L"";
  std::wstring t(static_cast<std::size_t>(::GetWindowTextLengthW(item)) + 1, L'\0');
  int n = ::GetWindowTextW(item, t.data(), static_cast<int>(t.size()));
  t.resize(static_cast<std::size_t>(n));
  return t;
}

int CWnd::GetDlgItemText(int id, std::wstring& text) const {
  text = GetDlgItemText(id);
  return static_cast<int>(text.size());
}

UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
  return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
}
void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) { ::SetDlgItemInt(m_hWnd, id, value, isSigned); }
void CWnd::CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
UINT CWnd::IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
void CWnd::CheckRadioButton(int first, int last, int check) { ::CheckRadioButton(m_hWnd, first, last, check); }

int CWnd::GetCheckedRadioButton(int first, int last) const {
  for (int id = first; id <= last; ++id)
    if (::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED) return id;
  // Returns the first checked id in increasing order, or 0 when none is checked.
  return 0;
}

void CWnd::ScreenToClient(RECT* r) const {
  // Both corners are converted, so the width and height are kept.
  POINT a{r->left, r->top}, b{r->right, r->bottom};
  ::ScreenToClient(m_hWnd, &a);
  ::ScreenToClient(m_hWnd, &b);
  *r = {a.x, a.y, b.x, b.y};
}

void CWnd::ClientToScreen(RECT* r) const {
  POINT a{r->left, r->top}, b{r->right, r->bottom};
  ::ClientToScreen(m_hWnd, &a);
  ::ClientToScreen(m_hWnd, &b);
  *r = {a.x, a.y, b.x, b.y};
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
  DWORD old = GetStyle(), now = (old & ~remove) | add;
  // Returns FALSE when the style would not change. The flags, such as SWP_FRAMECHANGED, are
  // applied without moving, sizing, reordering or activating.
  if (now == old) return FALSE;
  ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(now));
  if (flags) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, flags | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
  DWORD old = GetExStyle(), now = (old & ~remove) | add;
  if (now == old) return FALSE;
  ::SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(now));
  if (flags) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, flags | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
  RECT me, around;
  GetWindowRect(&me);
  HWND owner = alternateOwner ? alternateOwner->m_hWnd : ::GetParent(m_hWnd);
  // A child window is centred in the owner's client area; a top-level window is centred on the
  // owner's window rectangle, or on the work area when there is no owner. For example, an area
  // from 0 to 800 and a width of 200 give x = 0 + (800 - 200) / 2 = 300.
  if (owner && (GetStyle() & WS_CHILD)) {
    ::GetClientRect(owner, &around);
  } else if (owner) {
    ::GetWindowRect(owner, &around);
  } else {
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &around, 0);
  }
  int w = me.right - me.left, h = me.bottom - me.top;
  int x = around.left + ((around.right - around.left) - w) / 2;
  int y = around.top + ((around.bottom - around.top) - h) / 2;
  ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (const frame::DataExchangeFailed&) {
    return FALSE;
  }
  return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

const MSG* CWnd::GetCurrentMessage() {
  static MSG none;
  // With no message being handled, a zeroed static MSG is returned.
  return frame::M().current.empty() ? &none : &frame::M().current.back();
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT r = 0;
  if (!OnWndMsg(message, wParam, lParam, &r)) r = DefWindowProc(message, wParam, lParam);
  return r;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Unhandled messages go to the class or replaced procedure when one was saved, and otherwise to
  // the system default.
  if (oldProc_) return oldProc_(m_hWnd, message, wParam, lParam);
  return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::DispatchToMap(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  UINT key = message;
  // Every WM_CTLCOLOR message is looked up under WM_CTLCOLORMSGBOX, and every reflected one under
  // kReflect plus WM_CTLCOLORSTATIC.
  if (frame::IsCtlColor(message)) key = WM_CTLCOLORMSGBOX;
  if (message >= frame::kReflect && frame::IsCtlColor(message - frame::kReflect)) key = frame::kReflect + WM_CTLCOLORSTATIC;
  UINT code = 0, id = 0;
  bool command = key == WM_COMMAND || key == frame::kReflect + WM_COMMAND;
  bool notify = key == WM_NOTIFY || key == frame::kReflect + WM_NOTIFY;
  if (command) {
    code = HIWORD(wParam);
    id = LOWORD(wParam);
  } else if (notify) {
    auto* nm = reinterpret_cast<const NMHDR*>(lParam);
    if (!nm) return FALSE;
    code = nm->code;
    id = static_cast<UINT>(nm->idFrom);
  }
  // Maps are searched from derived to base. An entry whose call answers FALSE lets the search
  // continue, and the first TRUE wins.
  for (const frame::MessageMap* map = GetMessageMap(); map; map = map->base ? map->base() : nullptr) {
    for (const frame::MessageMapEntry* e = map->entries; e->call; ++e) {
      if (e->message != key) continue;
      // Command and notification entries also need an equal notification code and an id inside
      // [idFirst, idLast].
      if ((command || notify) && (e->code != code || id < e->idFirst || id > e->idLast)) continue;
      LRESULT r = 0;
      if (e->call(this, message, wParam, lParam, &r)) {
        *result = r;
        return TRUE;
      }
    }
  }
  return FALSE;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_COMMAND:
      if (OnCommand(wParam, lParam)) {
        *result = 0;
        return TRUE;
      }
      return FALSE;
    case WM_NOTIFY:
      return OnNotify(wParam, lParam, result);
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      // The window's own map comes first; only then is the message offered to the child concerned
      // as a reflected message.
      if (DispatchToMap(message, wParam, lParam, result)) return TRUE;
      HWND child = nullptr;
      if (message == WM_DRAWITEM && lParam)
        child = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem;
      else if (message == WM_MEASUREITEM)
        child = ::GetDlgItem(m_hWnd, static_cast<int>(wParam));
      else if (message != WM_DRAWITEM)
        child = reinterpret_cast<HWND>(lParam);
      CWnd* c = FromHandlePermanent(child);
      return (c && c != this && c->OnChildNotify(message, wParam, lParam, result)) ? TRUE : FALSE;
    }
    default:
      return DispatchToMap(message, wParam, lParam, result);
  }
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  LRESULT r = 0;
  auto control = reinterpret_cast<HWND>(lParam);
  // A nonzero lParam means the command came from a control, while menus and accelerators send 0.
  // The child's reflection comes before this window's map.
  if (control) {
    CWnd* child = FromHandlePermanent(control);
    if (child && child != this && child->OnChildNotify(WM_COMMAND, wParam, lParam, &r)) return TRUE;
  }
  return DispatchToMap(WM_COMMAND, wParam, lParam, &r);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto* nm = reinterpret_cast<const NMHDR*>(lParam);
  if (!nm) return FALSE;
  CWnd* child = FromHandlePermanent(nm->hwndFrom);
  if (child && child != this && child->OnChildNotify(WM_NOTIFY, wParam, lParam, result)) return TRUE;
  return DispatchToMap(WM_NOTIFY, wParam, lParam, result);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // The child sees the message under kReflect added to its number, in its own map.
  return DispatchToMap(frame::kReflect + message, wParam, lParam, result);
}

void CWnd::OnDrawItem(int id, DRAWITEMSTRUCT* dis) {
  LRESULT r = 0;
  // Forwarded only to a bound child other than this window, and the child's answer is discarded.
  CWnd* c = dis ? FromHandlePermanent(dis->hwndItem) : nullptr;
  if (c && c != this) c->OnChildNotify(WM_DRAWITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(dis), &r);
}

void CWnd::OnMeasureItem(int id, MEASUREITEMSTRUCT* mis) {
  LRESULT r = 0;
  CWnd* c = FromHandlePermanent(::GetDlgItem(m_hWnd, id));
  if (c && c != this) c->OnChildNotify(WM_MEASUREITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(mis), &r);
}
