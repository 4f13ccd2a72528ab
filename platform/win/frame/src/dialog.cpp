/*
 * Runs dialog boxes from templates, modal through DoModal and modeless through Create, and binds
 * each CDialog object to its window. Before the system creates the window, the object is parked in
 * pendingDialog, and the shared dialog procedure attaches it at the first message from a window
 * without a permanent object. WM_INITDIALOG then goes to OnInitDialog, and every other message
 * goes to OnWndMsg. OnInitDialog fills the controls with UpdateData(FALSE), and OK saves them with
 * UpdateData(TRUE), closing only when that exchange succeeds.
 */
#include "frame/dialog.h"

#include <exception>

#include "frame/ddx.h"
#include "frame_internal.h"

namespace {
// The dialog being made: its object binds to the window at the first
// message the dialog procedure gets.
CDialog* pendingDialog = nullptr;
}  // namespace

CDialog::CDialog() = default;
CDialog::CDialog(UINT idTemplate, CWnd* parent) : m_nIDTemplate(idTemplate), m_pParentWnd(parent) {}
CDialog::CDialog(LPCWSTR templateName, CWnd* parent) : m_lpszTemplateName(templateName), m_pParentWnd(parent) {}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
END_MESSAGE_MAP()

LPCWSTR CDialog::TemplateName() const {
  // With no name set, the numeric id is turned into a resource name.
  return m_lpszTemplateName ? m_lpszTemplateName : MAKEINTRESOURCEW(m_nIDTemplate);
}

INT_PTR CDialog::CALLBACK_DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hwnd));
  if (!self) {
    // A message for an unbound window when no dialog is pending, or a WM_NCDESTROY that arrives
    // before any binding, gets default dialog handling.
    if (!pendingDialog || message == WM_NCDESTROY) return FALSE;
    self = pendingDialog;
    pendingDialog = nullptr;
    self->Attach(hwnd);
  }
  // Pushed so that GetCurrentMessage reports this message to the handlers.
  frame::PushMessage(hwnd, message, wParam, lParam);
  BOOL handled = FALSE;
  LRESULT result = 0;
  // Exceptions are caught here so they do not unwind through the system's dialog code. On
  // WM_INITDIALOG the answer becomes TRUE, so the system still sets the default focus.
  try {
    if (message == WM_INITDIALOG) {
      handled = TRUE;
      result = self->OnInitDialog();
    } else {
      handled = self->OnWndMsg(message, wParam, lParam, &result);
    }
  } catch (const std::exception& e) {
    frame::ReportHandlerError(hwnd, e.what());
    handled = TRUE;
    result = message == WM_INITDIALOG ? TRUE : 0;
  } catch (...) {
    frame::ReportHandlerError(hwnd, "an unknown error");
    handled = TRUE;
    result = message == WM_INITDIALOG ? TRUE : 0;
  }
  frame::PopMessage();
  // Gone detaches the object, and PostNcDestroy may delete it, so self is not used after this
  // point.
  if (message == WM_NCDESTROY) {
    CWndAccess::Gone(self, hwnd);
    return FALSE;
  }
  if (!handled) return FALSE;
  // WM_INITDIALOG and the WM_CTLCOLOR messages return their value itself, such as a brush. Any
  // other handled result goes through DWLP_MSGRESULT, and TRUE marks it handled.
  if (frame::ReturnsDirectly(message)) return static_cast<INT_PTR>(result);
  ::SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
  return TRUE;
}

INT_PTR CDialog::DoModal() {
  // An object that already owns a window cannot run a second dialog.
  if (m_hWnd) return -1;
  HWND owner = SafeHandle(m_pParentWnd);
  if (!owner) owner = ::GetActiveWindow();
  // The template is looked up first so that a missing one is reported by name, instead of only
  // failing inside DialogBoxParamW.
  if (!win::FindDialogTemplate(frame::ResourceHandle(), TemplateName())) {
    win::CommandLineWrite(L"\n; The dialog template " + win::ResourceKey(TemplateName()).Text() +
                          L" is not among the module's resources.\n");
    return -1;
  }
  pendingDialog = this;
  INT_PTR r = ::DialogBoxParamW(frame::ResourceHandle(), TemplateName(), owner, &CDialog::CALLBACK_DialogProc,
                                reinterpret_cast<LPARAM>(this));
  // Cleared when no message ever claimed the object, so a later unbound window is not attached to
  // it.
  if (pendingDialog == this) pendingDialog = nullptr;
  return r;
}

BOOL CDialog::Create(UINT idTemplate, CWnd* parent) {
  m_nIDTemplate = idTemplate;
  m_lpszTemplateName = nullptr;
  return Create(TemplateName(), parent);
}

BOOL CDialog::Create(LPCWSTR templateName, CWnd* parent) {
  if (m_hWnd) return FALSE;
  // An integer resource id goes into m_nIDTemplate with a null name, so TemplateName rebuilds the
  // same name.
  m_lpszTemplateName = IS_INTRESOURCE(templateName) ? nullptr : templateName;
  if (IS_INTRESOURCE(templateName)) m_nIDTemplate = static_cast<UINT>(reinterpret_cast<UINT_PTR>(templateName));
  if (parent) m_pParentWnd = parent;
  pendingDialog = this;
  HWND h = ::CreateDialogParamW(frame::ResourceHandle(), templateName, SafeHandle(m_pParentWnd),
                                &CDialog::CALLBACK_DialogProc, reinterpret_cast<LPARAM>(this));
  if (pendingDialog == this) pendingDialog = nullptr;
  return h != nullptr;
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // When the exchange fails, the dialog stays open with focus on the refused control.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int result) { ::EndDialog(m_hWnd, result); }

// For WM_NEXTDLGCTL, a wParam of 0 moves to the next control and 1 to the previous one; with
// lParam TRUE, wParam is the control's handle.
void CDialog::NextDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
void CDialog::GotoDlgCtrl(CWnd* control) {
  ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(SafeHandle(control)), TRUE);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Message-map entries and the reflecting child get the command first, and only an unclaimed
  // click reaches the default OK and Cancel handling.
  if (CWnd::OnCommand(wParam, lParam)) return TRUE;
  if (HIWORD(wParam) != BN_CLICKED) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK:
      OnOK();
      return TRUE;
    case IDCANCEL:
      OnCancel();
      return TRUE;
    default:
      return FALSE;
  }
}
