// Dialogs of the framework: a template of the resource module, a modal run
// (DoModal) or a modeless window (Create), OnInitDialog, OnOK, OnCancel.
//
// DoModal answers what EndDialog was given (IDOK, IDCANCEL, ...), or -1
// when the template is missing. The dialog's owner is the parent given to
// the constructor, else the active window. The default OnInitDialog moves
// the members into the controls (UpdateData(FALSE)) and answers TRUE (the
// first control gets the focus); the default OnOK takes them back
// (UpdateData(TRUE)) and ends with IDOK only when that succeeded; the
// default OnCancel ends with IDCANCEL. IDOK and IDCANCEL commands go to
// OnOK and OnCancel unless the message map takes them.
#pragma once
#include "frame/wnd.h"
#include "win/dialog.h"

class CDialog : public CWnd {
 public:
  CDialog();
  explicit CDialog(UINT idTemplate, CWnd* parent = nullptr);
  explicit CDialog(LPCWSTR templateName, CWnd* parent = nullptr);

  virtual INT_PTR DoModal();
  // A modeless dialog; shown when its template has WS_VISIBLE. (The
  // window-class form stays callable beside it.)
  using CWnd::Create;
  virtual BOOL Create(UINT idTemplate, CWnd* parent = nullptr);
  BOOL Create(LPCWSTR templateName, CWnd* parent = nullptr);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  void EndDialog(int result);

  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* control);
  void SetDefID(UINT id) { SendMessage(DM_SETDEFID, id); }
  DWORD GetDefID() const { return static_cast<DWORD>(SendMessage(DM_GETDEFID)); }
  void MapDialogRect(RECT* rect) const { ::MapDialogRect(m_hWnd, rect); }

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  UINT m_nIDTemplate = 0;
  LPCWSTR m_lpszTemplateName = nullptr;
  CWnd* m_pParentWnd = nullptr;

  // The dialog procedure that binds dialogs to their objects.
  static INT_PTR CALLBACK_DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()
 private:
  LPCWSTR TemplateName() const;
};
