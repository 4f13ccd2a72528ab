// Data exchange between a dialog's controls and its members.
//
// DoDataExchange lists DDX_ calls (and DDV_ checks after the DDX_ of the
// same control). UpdateData(FALSE) moves the members into the controls;
// UpdateData(TRUE) reads them back and validates: a field that cannot be
// read or fails a check shows a message box, gets the focus (an edit field
// its whole text selected), and UpdateData answers FALSE with the members
// read so far changed and the rest as they were.
#pragma once
#include <string>

#include "frame/wnd.h"

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  // The control of the dialog with that id, remembered for Fail.
  HWND PrepareCtrl(int id);
  HWND PrepareEditCtrl(int id);
  // Gives the last prepared control the focus and ends the exchange.
  [[noreturn]] void Fail();

 private:
  HWND last_ = nullptr;
  bool lastIsEdit_ = false;
};

namespace frame {
// Thrown by CDataExchange::Fail; caught by UpdateData.
struct DataExchangeFailed {};
}  // namespace frame

// Makes the control object permanent for the dialog's control (once).
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDX_Text(CDataExchange* dx, int id, std::wstring& value);
// Numbers: blanks around the number are allowed; anything else fails with
// "Enter a whole number." / "Enter a number." (in the message language).
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, long& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
void DDX_Text(CDataExchange* dx, int id, float& value);
// BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
void DDX_Check(CDataExchange* dx, int id, int& value);
// `id` is the first radio button of a group (the buttons up to the next
// WS_GROUP); value is the index of the checked one, -1 for none.
void DDX_Radio(CDataExchange* dx, int id, int& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_LBIndex(CDataExchange* dx, int id, int& index);
// The combo box's text; loading selects the first row starting with it
// (exact: equal to it), or sets the edit field's text.
void DDX_CBString(CDataExchange* dx, int id, std::wstring& value);
void DDX_CBStringExact(CDataExchange* dx, int id, std::wstring& value);
// The selected row's text ("" when none); loading selects the first row
// starting with it.
void DDX_LBString(CDataExchange* dx, int id, std::wstring& value);

void DDV_MinMaxInt(CDataExchange* dx, int value, int min, int max);
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT min, UINT max);
void DDV_MinMaxDouble(CDataExchange* dx, double value, double min, double max);
// Limits the edit field when loading; fails a longer text when saving.
void DDV_MaxChars(CDataExchange* dx, const std::wstring& value, int max);
