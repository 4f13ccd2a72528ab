/*
 * Shows one list row per size item of the owning spec dialog, with columns taken from the drawer's
 * data-view settings, and leaves the chosen row in selectedRow when the dialog closes through OK
 * or a double click. OnInitDialog anchors the controls, fills the list, restores the owner's
 * listIndex selection and sets the bilingual button captions, and OnSize reruns the layout. Each
 * selection change invalidates the owner-drawn slide button. OnDrawItem then asks the drawer for
 * the current row's slide name and paints it. Without specOwner there is no drawer, so the list
 * stays empty.
 */
#include "drawplugin/dataview.h"

#include <string>
#include <vector>

#include "drawplugin/dataview_rows.h"
#include "drawplugin/slide_gdi.h"
#include "drawplugin/specdlg.h"
#include "settings/folders.h"
#include "win/commctrl.h"

using namespace specdlg;

namespace {
// String ids passed to LoadBilingualString for the OK and Cancel button captions.
constexpr int kStrOk = 34, kStrCancel = 35;
}

BEGIN_MESSAGE_MAP(CDaxViewDlg, CDialog)
  ON_WM_SIZE()
  ON_WM_DRAWITEM()
  ON_NOTIFY(NM_DBLCLK, kDataList, &CDaxViewDlg::OnDoubleClick)
  ON_NOTIFY(LVN_COLUMNCLICK, kDataList, &CDaxViewDlg::OnColumnClick)
  ON_NOTIFY(LVN_ITEMCHANGED, kDataList, &CDaxViewDlg::OnItemChanged)
END_MESSAGE_MAP()

CDaxViewDlg::CDaxViewDlg(CPdvSpecDlg* o) : CDialog(kDataViewDialog, o), specOwner(o) { owner = o; }

void CDaxViewDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kDataList, list);
}

// Returns the index of the first selected item, or -1 when the control has no window or nothing is
// selected; the selected count lets the empty case skip the scan.
int CDaxViewDlg::FindSelectedItem(const CListCtrl& list) {
  if (!list.GetSafeHwnd() || list.GetSelectedCount() == 0) return -1;
  const int count = list.GetItemCount();
  for (int i = 0; i < count; ++i)
    if (list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) return i;
  return -1;
}

int CDaxViewDlg::GetSelectedRow() const { return FindSelectedItem(list); }

BOOL CDaxViewDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The layout gets the dialog handle and its starting client rectangle before any control is
  // anchored to it.
  if (m_hWnd) {
    layout.owner = m_hWnd;
    GetClientRect(&layout.lastClient);
  }
  layout.AddControl(::GetDlgItem(m_hWnd, kDataList), kAnchorAll);
  // The slide button stretches vertically with the dialog, while OK and Cancel only follow the
  // bottom edge.
  layout.AddControl(::GetDlgItem(m_hWnd, kSlideButton), kAnchorTop | kAnchorLeft | kAnchorBottom);
  layout.AddControl(::GetDlgItem(m_hWnd, IDOK), kAnchorBottom);
  layout.AddControl(::GetDlgItem(m_hWnd, IDCANCEL), kAnchorBottom);
  layout.Layout(TRUE);
  if (specOwner) SetWindowText(specOwner->GetWindowText().c_str());

  list.ModifyStyle(0, LVS_SHOWSELALWAYS);
  list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  CPdvDrawEx* drawer = specOwner ? specOwner->Drawer() : nullptr;
  if (drawer) {
    // The two fixed columns NO and TYPE come first, then one per configured caption, in the same
    // order as the cells built below.
    const std::vector<DataViewColumn> columns = DataViewColumns(drawer->dataView);
    for (std::size_t c = 0; c < columns.size(); ++c)
      list.InsertColumn(static_cast<int>(c), columns[c].caption.c_str(),
                        columns[c].rightAligned ? LVCFMT_RIGHT : LVCFMT_LEFT, columns[c].width);
    const CPdvDia& sizes = specOwner->SizeItems();
    for (int k = 0; k < sizes.GetSize(); ++k) {
      // cells[0] becomes the item and the remaining cells its subitems; DataViewLine always
      // returns at least two cells, so cells[0] exists.
      const std::vector<std::wstring> cells = DataViewLine(k, sizes[k], drawer->file, drawer->dataView);
      const int line = list.InsertItem(k, cells[0].c_str());
      for (std::size_t c = 1; c < cells.size(); ++c) list.SetItemText(line, static_cast<int>(c), cells[c].c_str());
    }
  }
  list.SetFocus();
  // The owner's earlier row is selected and focused only when it is a valid index into the filled
  // list.
  if (specOwner && specOwner->listIndex >= 0 && specOwner->listIndex < list.GetItemCount()) {
    list.SetItemState(specOwner->listIndex, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.EnsureVisible(specOwner->listIndex, TRUE);
  }
  // Without an owner the captions are loaded for language 0.
  const int lang = specOwner ? specOwner->english : 0;
  SetDlgItemText(IDOK, CPdvSpecDlg::LoadBilingualString(kStrOk, lang).c_str());
  SetDlgItemText(IDCANCEL, CPdvSpecDlg::LoadBilingualString(kStrCancel, lang).c_str());
  return TRUE;
}

void CDaxViewDlg::OnSize(UINT, int, int) {
  layout.Layout(TRUE);
  Invalidate(FALSE);
}

void CDaxViewDlg::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
  // Only the slide button is owner-drawn here. Nothing is painted without an owner or drawer, or
  // when the drawer gives no slide name for the current row.
  if (id != kSlideButton || !specOwner || !specOwner->Drawer()) return;
  UpdateData(TRUE);
  const std::wstring& library = specOwner->SlideLibrary();
  const std::wstring name = specOwner->Drawer()->QueryRowSlideName(this);
  if (name.empty()) return;
  DrawSlideButton(id, item, library.c_str(), name.c_str(), 0.0);
}

// A double click that lands on a selected row closes the dialog as OK, while one on empty space
// leaves it open.
void CDaxViewDlg::OnDoubleClick(NMHDR*, LRESULT* result) {
  selectedRow = FindSelectedItem(list);
  if (selectedRow >= 0) {
    OnOK();
    return;
  }
  *result = 0;
}

void CDaxViewDlg::OnColumnClick(NMHDR*, LRESULT* result) { *result = 0; }

// Any item change repaints the slide button so that it shows the slide for the newly selected row.
void CDaxViewDlg::OnItemChanged(NMHDR*, LRESULT* result) {
  if (specOwner) {
    if (CWnd* slide = GetDlgItem(kSlideButton)) slide->Invalidate(FALSE);
  }
  *result = 0;
}

void CDaxViewDlg::OnOK() {
  // The selection is read while the list still exists, so the caller can use selectedRow after the
  // dialog ends; it is -1 when nothing is selected.
  selectedRow = FindSelectedItem(list);
  CDialog::OnOK();
}
