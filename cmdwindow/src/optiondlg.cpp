// The draw-option dialog: the options of PDVOPTION.DAT, angles in degrees.
#include <cmath>

#include "cmdwindow/frame.h"
#include "cmdwindow/optiondlg.h"
#include "cmdwindow/resources.h"
#include "win/usertext.h"

namespace {

// Pairs a control id with its English and Korean caption.
struct ControlText {
  int id;
  const wchar_t* english;
  const wchar_t* korean;
};
// SetCaptions applies every pair each time the language changes, so a new captioned control
// belongs in this table.
const ControlText kTexts[] = {
    {1001, L"Center Line", L"중 심 선"},  {1002, L"Mult Draw", L"연속작도"},
    {1074, L"Same State", L"동일 상태"},  {1075, L"Next State", L"다음 상태"},
    {1003, L"Model Disp", L"품명 표시"},  {1004, L"Polyline Draw", L"폴리라인 작도"},
    {1006, L"Group", L"그룹 작성"},       {1028, L"Draw Angle", L"작도 각도"},
    {1039, L"Increment Angle", L"증분 각도"}, {1038, L"Coordinates", L"좌표 표시"},
    {1041, L"Specification", L"사양 표시"}, {1014, L"English", L"English"},
    {IDOK, L"OK", L"확인"},               {IDCANCEL, L"Cancel", L"취소"},
};

}  // namespace

BEGIN_MESSAGE_MAP(CPdvOptionBasic, CDialog)
  ON_BN_CLICKED(1002, &CPdvOptionBasic::OnMultDrawClicked)
  ON_BN_CLICKED(1028, &CPdvOptionBasic::OnDrawAngleClicked)
  ON_BN_CLICKED(1014, &CPdvOptionBasic::OnEnglishClicked)
  ON_BN_CLICKED(1039, &CPdvOptionBasic::OnIncrementClicked)
END_MESSAGE_MAP()

CPdvOptionBasic::CPdvOptionBasic() : CDialog(IDD_DRAW_OPTION) {
  // The record holds angles in radians; shown is the dialog's copy, with angles in degrees.
  ReadOptions(options.options);
  shown = ShownValues(options.options);
}

void CPdvOptionBasic::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, 1040, incrementCombo);
  DDX_Check(dx, 1001, shown.centerLine);
  DDX_Check(dx, 1002, shown.multDraw);
  DDX_Check(dx, 1003, shown.modelDisp);
  DDX_Check(dx, 1004, shown.polylineDraw);
  DDX_Check(dx, 1028, shown.drawAngleOn);
  DDX_Check(dx, 1006, shown.group);
  DDX_Check(dx, 1038, shown.coordinates);
  DDX_Check(dx, 1041, shown.specification);
  DDX_Check(dx, 1039, shown.incrementOn);
  DDX_Text(dx, 1037, shown.drawAngle);
  // Checked right after its exchange, so Fail stops the exchange before the later fields are read.
  if (dx->m_bSaveAndValidate && !IsStorableDegrees(shown.drawAngle)) {
    AfxMessageBox(win::Text(win::UserText::kEnterStorableAngle, {MaxAngleDegreesText()}).c_str());
    dx->Fail();
  }
  DDX_Check(dx, 1014, shown.english);
  int state = shown.nextState;
  // DDX_Radio gives -1 when neither radio is checked; the previous state is then kept.
  DDX_Radio(dx, 1074, state);
  if (state >= 0) shown.nextState = state;
  DDX_Text(dx, 1040, shown.increment);
  DDV_MinMaxDouble(dx, shown.increment, 0.0, 90.0);
  // The record changes only after every field has passed its check.
  if (dx->m_bSaveAndValidate) StoreShownValues(shown, options.options);
}

BOOL CPdvOptionBasic::OnInitDialog() {
  CDialog::OnInitDialog();
  SetCaptions();
  int selected = -1;
  // The preset matching the increment is selected; if none matches, the increment is appended as
  // its own entry.
  for (const std::wstring& entry : IncrementEntries(shown.increment, &selected))
    incrementCombo.AddString(entry.c_str());
  incrementCombo.SetCurSel(selected);
  // Runs after the combo is filled, so the exchange can put the increment text into it.
  UpdateData(FALSE);
  GetDlgItem(1037)->EnableWindow(shown.drawAngleOn);
  incrementCombo.EnableWindow(IsDlgButtonChecked(1039) == BST_CHECKED);
  EnableStateRadios(shown.multDraw);
  // The increment is shown but not changed here.
  incrementCombo.EnableWindow(FALSE);
  return TRUE;
}

void CPdvOptionBasic::SetCaptions() {
  const bool en = shown.english != 0;
  // captionPrefix is set by ShowModal before DoModal.
  SetWindowText((L" " + captionPrefix + L" - " + (en ? L"Draw Option" : L"작도 옵션")).c_str());
  for (const ControlText& t : kTexts) SetDlgItemText(t.id, en ? t.english : t.korean);
}

void CPdvOptionBasic::EnableStateRadios(int enable) {
  GetDlgItem(1074)->EnableWindow(enable != 0);
  GetDlgItem(1075)->EnableWindow(enable != 0);
}

// Mirrors the check box onto the state radios without exchanging data.
void CPdvOptionBasic::OnMultDrawClicked() { EnableStateRadios(IsDlgButtonChecked(1002) == BST_CHECKED); }

void CPdvOptionBasic::OnDrawAngleClicked() { GetDlgItem(1037)->EnableWindow(IsDlgButtonChecked(1028) == BST_CHECKED); }

void CPdvOptionBasic::OnIncrementClicked() { incrementCombo.EnableWindow(IsDlgButtonChecked(1039) == BST_CHECKED); }

void CPdvOptionBasic::OnEnglishClicked() {
  // Changes only the shown language, which is stored with the other values on OK.
  shown.english = IsDlgButtonChecked(1014) == BST_CHECKED ? 1 : 0;
  SetCaptions();
}

void CPdvOptionBasic::OnOK() {
  // Fails when an angle or the increment is out of range, which keeps the dialog open.
  if (!UpdateData(TRUE)) return;
  // The dialog speaks the language it shows now.
  EndWhenWritten(*this, WriteOptions(options.options) != 0, OptionFilePath(), shown.english);
}

void EndWhenWritten(CDialog& dialog, bool written, const std::wstring& path, int english) {
  if (written) {
    dialog.EndDialog(IDOK);
    return;
  }
  // A failed write shows the message for the path and leaves the dialog open, so the user can
  // retry or cancel.
  dialog.MessageBox(WriteFailedMessage(path, english).c_str(), L"Pardovane Draw SYSTEM", MB_OK | MB_ICONEXCLAMATION);
}

namespace {
// Sets the caption prefix before DoModal, since OnInitDialog reads it; the resource scope is held
// for the dialog's whole life.
template <class Dialog>
INT_PTR ShowModal(const std::wstring& captionPrefix) {
  ModuleResourceScope resources;
  Dialog dialog;
  dialog.captionPrefix = captionPrefix;
  return dialog.DoModal();
}
}  // namespace

INT_PTR ShowDrawOptionDialog(const std::wstring& captionPrefix) { return ShowModal<CPdvOptionBasic>(captionPrefix); }
INT_PTR ShowLayerOptionDialog(const std::wstring& captionPrefix) { return ShowModal<CPdvOptionLayer>(captionPrefix); }
