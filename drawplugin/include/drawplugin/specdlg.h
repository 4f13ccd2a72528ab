// The specification dialog: the user chooses the size, view, bores, bolts
// and fixed drawing angle of the part the drawer is about to place, with a
// slide preview, the model code, a note and the supplier ticker; it also
// opens the drawing options and the data view of the whole size table.
//
// The dialog reads its starting values from the drawer's remembered choice
// and the drawing options, and writes the choice back into the drawer every
// time it saves its data (Cancel does not undo that). DoModal answers 1
// (OK), 2 (Cancel) or 3 (Exit: the part command ends).
//
// Its controls are placed by the layout file the specification names
// (without one they keep their template places); fonts, note and supplier
// texts come from the specification and its text-style file.
#pragma once
#include <string>

#include "drawplugin/asciiio.h"
#include "drawplugin/decoration.h"
#include "drawplugin/fontcontrols.h"
#include "drawplugin/layout.h"
#include "drawplugin/ticker.h"
#include "engine/drawer.h"
#include "frame/controls.h"
#include "frame/ddx.h"
#include "frame/dialog.h"

// Control and string ids of the dialog and the data view.
namespace specdlg {
constexpr UINT kDialog = 177;
constexpr UINT kDataViewDialog = 175;
constexpr int kSlideGroup = 1001, kSizeGroup = 1002, kCodeGroup = 1003, kDrawGroup = 1004;
constexpr int kCodeLabel = 1007, kViewCombo = 1014, kSlideButton = 1015, kSizeList = 1017;
constexpr int kAnglePick = 1022, kAngleEdit = 1023, kOptionButton = 1024, kExitButton = 1025;
constexpr int kAngleCheck = 1026, kDataViewButton = 1047, kSupplierButton = 1049, kSpecText = 1050;
constexpr int kNote = 1059, kLogo = 1066, kPartCode = 1080, kCodeEdit = 1083, kDataList = 1094;
constexpr int kTicker = 1111, kExitResult = 3;
constexpr UINT kLogoBitmap = 111;
}  // namespace specdlg

// Set while no specification dialog has painted since the plug-in loaded.
extern bool SpecDialogFirstPaint;

class CPdvSpecDlg : public CDialog, public SpecDialogState, private CAsciiIO {
 public:
  CPdvSpecDlg(CPdvDrawEx* drawer, CWnd* parent);
  ~CPdvSpecDlg() override;

  // SpecDialogState: what the drawer fills and reads.
  void ResetCombo(int id) override;
  void AddComboString(int id, const std::wstring& text) override;
  void SetItemText(int id, const std::wstring& text) override;
  std::wstring LoadBilingualString(int id) override { return LoadBilingualString(id, english); }

  // String-table entry `id` of the plug-in in the language.
  static std::wstring LoadBilingualString(int id, int english);
  static std::wstring FormatNumber(double value);
  static int IsValidNumber(const std::wstring& text);

  virtual void ApplyCaptions();
  void ApplyLanguage(int english);
  void RedrawSlide();

  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  CPdvDia& SizeItems() { return dia; }
  CPdvDrawEx* Drawer() const { return drawer; }
  // The path of the specification's SLIDE "file" (a name relative to the
  // install folder); empty when the name was refused (ProductFilePath).
  const std::wstring& SlideLibrary() const { return slideLibrary; }

  CCorpInfo corp;
  CPdvDrawEx* drawer = nullptr;
  std::wstring specPath;
  std::string commandName;
  int width = 0, height = 0;
  std::string layoutFile, partCode, configFile;
  std::wstring slideLibrary;
  std::wstring noteTitle[2];
  int subdataIndex = -1;
  int viewCount = 0;
  CComboBox viewCombo;
  CListBox sizeList;
  int angleOn = 0;
  double angleDegrees = 0.0;
  CFontStatic partCodeStatic, noteStatic, specStatic;
  std::wstring specText;
  std::wstring codeText;
  LayoutGrid mainGrid, slideGrid, diaGrid, specGrid, drawGrid;
  LayoutSection layout;
  CExEdit codeEdit;
  CTicker ticker;
  CComboBox insideLCombo, insideRCombo;

 protected:
  void OnNextView();
  void OnViewChanged();
  void OnAngleCheck();
  void OnPickAngle();
  void OnAngleEdit();
  void OnExit();
  void OnOptions();
  void OnSize(UINT type, int cx, int cy);
  void OnSizeSelected();
  void OnDrawItem(int id, DRAWITEMSTRUCT* item);
  void OnPaint();
  void OnDataView();
  void OnBoreEdit();
  void OnBoreKillFocusL();
  void OnBoreKillFocusR();

 private:
  void OnBoreKillFocus(CComboBox& combo, std::wstring& text);
  // The bore filter on a combo's text: a text it refuses is said, selected
  // and keeps (or takes) the focus. A text is said once: refused again
  // unchanged (one click that moves the focus several times, another try
  // to leave), it only beeps.
  bool BoreRefused(CComboBox& combo);
  // The focus went to Cancel or Exit, which close the dialog without
  // saving: a bore they leave is not held.
  bool LeavingWithoutSaving() const;
  // Bores that passed the filter, written back as numbers: pulled into the
  // size's range, with the model code and the slide they give.
  void TakeBores();
  void FillViewCombo();
  void FillSizeList();
  void ReadDecoration();
  void ApplyTextStyles();
  void StartTicker();
  void ShowPartCode();
  void RegisterLayoutControls();
  void LayoutControls();
  void EnableAngle();
  // The size list has a selected size that names a row of the table.
  bool HasSize() const;
  // Writes the option file when the fixed angle differs from what it holds;
  // a failed write is said on the command line (once per dialog; the angle
  // still holds for this drawing).
  void StoreAngleOptions();
  // The choice into the drawer (data saving after the controls are read).
  void SaveChoice();
  // Saves the controls for a handler that goes on whatever the angle box
  // holds: a text there that is no number is reported by the first try,
  // and the rest is saved without it. The box stays out of the data
  // exchange until the handler ends, so its text is neither reported again
  // nor overwritten (OK refuses it until it is mended).
  bool SaveAroundAngle();

  bool layoutLoaded_ = false;
  bool saving_ = false;
  bool angleSkipped_ = false;  // the angle box is out of the data exchange
  int fileAngleOn_ = 0;
  double fileAngle_ = 0.0;
  bool angleWriteReported_ = false;
  // The bore texts last refused and said (left, right combo); typing in a
  // bore forgets them.
  std::wstring refusedL_, refusedR_;

  DECLARE_MESSAGE_MAP()
};

// The drawer's dialog runner: the dialog over the host's main window.
int RunSpecDialog(CPdvDrawEx& drawer);
