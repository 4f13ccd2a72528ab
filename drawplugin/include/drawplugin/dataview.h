// The data view: the whole size table of the part as a list, one line per
// size of the specification dialog's size list (number, label and the
// values the specification's DATAVIEW picks), with the slide of the
// selected line beside it. OK (or a double click on a line) confirms the
// line; the owner then selects that size. The dialog can be resized: the
// list stretches both ways, the slide in height, the buttons follow the
// bottom edge and the centre.
#pragma once
#include "drawplugin/anchorlayout.h"
#include "engine/drawer.h"
#include "frame/controls.h"
#include "frame/dialog.h"

class CPdvSpecDlg;
struct NMHDR;

class CDaxViewDlg : public CDialog, public DataViewState {
 public:
  explicit CDaxViewDlg(CPdvSpecDlg* owner);

  // The first selected line of the list, -1 when none.
  static int FindSelectedItem(const CListCtrl& list);
  int GetSelectedRow() const override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  CAnchorLayout layout;
  CListCtrl list;
  CPdvSpecDlg* specOwner;

 protected:
  void OnSize(UINT type, int cx, int cy);
  void OnDrawItem(int id, DRAWITEMSTRUCT* item);
  void OnDoubleClick(NMHDR* header, LRESULT* result);
  void OnColumnClick(NMHDR* header, LRESULT* result);
  void OnItemChanged(NMHDR* header, LRESULT* result);

  DECLARE_MESSAGE_MAP()
};
