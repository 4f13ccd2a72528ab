// The two option dialogs that the command window shows modally: the
// draw-option dialog (PDVOPTION.DAT) and the layer-option dialog
// (PDVLAYER.DAT, applied to the drawing's layers), with the linetype
// chooser of the layer dialog.
#pragma once
#include <string>
#include <vector>

#include "cmdwindow/optionvalues.h"
#include "frame/controls.h"
#include "frame/ddx.h"
#include "frame/dialog.h"
#include "settings/options.h"

// Shows the dialog with the header's cmd as its caption prefix; IDOK or
// IDCANCEL.
INT_PTR ShowDrawOptionDialog(const std::wstring& captionPrefix);
INT_PTR ShowLayerOptionDialog(const std::wstring& captionPrefix);

// Closes an option dialog with IDOK when its file was written; otherwise
// reports the file with a message box in the dialog's language (`english`
// 1 or 0) and leaves the dialog open.
void EndWhenWritten(CDialog& dialog, bool written, const std::wstring& path, int english);

class CPdvOptionBasic : public CDialog {
 public:
  // Reads the option file (defaults without one).
  CPdvOptionBasic();

  std::wstring captionPrefix;
  CComboBox incrementCombo;
  DrawOptionValues shown;
  OptionSet options;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  // Takes the values and writes the option file; closes with IDOK only when
  // both worked (a failed exchange shows its one message, a file that cannot
  // be written is reported; the dialog stays open either way).
  void OnOK() override;
  void SetCaptions();
  void EnableStateRadios(int enable);

 private:
  void OnMultDrawClicked();
  void OnDrawAngleClicked();
  void OnEnglishClicked();
  void OnIncrementClicked();

  DECLARE_MESSAGE_MAP()
};

class CPdvOptionLayer : public CDialog {
 public:
  // Reads the option file (for the English flag) and the layer file.
  CPdvOptionLayer();

  std::wstring captionPrefix;
  CImageList swatches;
  int english = 0;
  CComboBox colourCombo[3];
  CComboBox linetypeCombo[3];
  OptionSet options;
  // Each row's colour as chosen so far, and the values of its colour list.
  int rowColour[3] = {7, 7, 7};
  std::vector<int> colourEntries[3];

  BOOL DestroyWindow() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  // Checks the three names (usable characters, at most kMaxLayerTextBytes
  // in the file), writes the layer file and, only once it is written,
  // applies the rows to the drawing's layers and closes with IDOK. A refused
  // name or a failed write is reported and changes nothing.
  void OnOK() override;
  void FillColourCombo(int row);
  void FillLinetypeCombos();
  void DrawColourItem(CComboBox& combo, const DRAWITEMSTRUCT* item);
  void OnColourChanged(int row);
  // Runs the linetype chooser; after OK `name` holds the chosen linetype.
  INT_PTR ChooseLinetype(std::wstring& name);
  // Selects the entry of a row's linetype list that begins with the name.
  void SelectLinetype(int row, const std::wstring& name);

 private:
  void OnDrawItem(int id, DRAWITEMSTRUCT* item);
  void OnColourChangedRow(UINT id);
  void OnLinetypeButton(UINT id);

  DECLARE_MESSAGE_MAP()
};

// The linetype chooser: "CONTINUOUS" and every linetype of ACAD.LIN with
// its description; `name` is the linetype given in and chosen out.
class CLTTYPE : public CDialog {
 public:
  explicit CLTTYPE(CWnd* parent);

  CListCtrl list;
  std::wstring name;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  // The row to preselect: the last one named `name`, else 0.
  int FillList();
  void SelectRow(int row);
  int GetSelectedRow() const;

 private:
  void OnListDblClk(NMHDR*, LRESULT* result);

  DECLARE_MESSAGE_MAP()
};
