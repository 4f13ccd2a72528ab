// A plug-in for the dialog tests: the command DLGTEST opens one dialog with
// every control class, in Korean and English, made with the class layer;
// its notifications write what happened into the status line, and OK
// prints the exchanged values as "[DLG] ...".
#include <string>

#include "cad/aced.h"
#include "cad/rxapp.h"
#include "frame/controls.h"
#include "frame/ddx.h"
#include "frame/dialog.h"
#include "win/commctrl.h"
#include "win/gdi.h"
#include "win/resources.h"

namespace {

// The control ids count up from 1001 without gaps, so IDC_FRONT and IDC_SIDE are adjacent.
// DDX_Radio counts its index from IDC_FRONT and ON_CONTROL_RANGE covers IDC_FRONT..IDC_SIDE, so
// both depend on that. IDB_SWATCH must stay 301, the number the picture control's "#301" text
// names.
enum : int {
  IDD_CONTROLS = 300,
  IDB_SWATCH = 301,
  IDC_NAME = 1001,
  IDC_SIZE,
  IDC_FRONT,
  IDC_SIDE,
  IDC_HATCH,
  IDC_CENTRE,
  IDC_LIST,
  IDC_UNITS,
  IDC_MATERIAL,
  IDC_COLOUR,
  IDC_PARTS,
  IDC_TABS,
  IDC_STATUS,
  IDC_APPLY,
  IDC_PICTURE,
  IDC_SWATCH,
};

// A 16 x 16 BMP: a red square with a blue diagonal.
std::vector<BYTE> SwatchBmp() {
  // Each 24-bit row is 16 × 3 = 48 bytes, a multiple of 4, so rows need no padding. The 54-byte
  // offset is the 14-byte file header plus the 40-byte info header.
  const int w = 16, h = 16, row = w * 3;
  std::vector<BYTE> b(54 + row * h, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<BYTE>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  // The header fields are the file size at 2, the pixel offset at 10, the info header size at 14,
  // width and height at 18 and 22, one plane at 26 and 24 bits at 28. The other fields stay zero,
  // which means uncompressed. A positive height stores rows bottom-up, so the x == y diagonal runs
  // from bottom-left to top-right.
  put32(2, static_cast<std::uint32_t>(b.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, w);
  put32(22, h);
  b[26] = 1;
  b[28] = 24;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::size_t p = 54 + static_cast<std::size_t>(y * row + x * 3);
      bool diagonal = x == y;
      // Pixels are stored in blue, green, red byte order.
      b[p] = diagonal ? 200 : 30;       // blue
      b[p + 1] = 30;                    // green
      b[p + 2] = diagonal ? 30 : 210;   // red
    }
  return b;
}

win::DialogTemplate ControlsTemplate() {
  win::DialogTemplate t;
  t.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  t.cx = 330;
  t.cy = 230;
  t.caption = L"컨트롤 시험 Controls";
  const DWORD v = WS_VISIBLE, tab = WS_TABSTOP;
  // WS_GROUP on Front starts the radio group and WS_GROUP on Hatch ends it, so only Front and Side
  // exclude each other. CBS_HASSTRINGS lets the owner-drawn colour combo read its item text back.
  // SS_NOTIFY lets the status line send the click handled by OnStatusClicked.
  t.items = {
      {L"STATIC", L"이름 &Name:", IDC_STATIC, v, 0, 7, 9, 50, 8},
      {L"EDIT", L"축 커플링", IDC_NAME, v | tab | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 60, 7, 100, 12},
      {L"STATIC", L"크기 Size:", IDC_STATIC, v, 0, 7, 25, 50, 8},
      {L"EDIT", L"", IDC_SIZE, v | tab | ES_NUMBER, WS_EX_CLIENTEDGE, 60, 23, 40, 12},
      {L"BUTTON", L"보기 View", IDC_STATIC, v | BS_GROUPBOX, 0, 7, 40, 153, 48},
      {L"BUTTON", L"정면 &Front", IDC_FRONT, v | tab | WS_GROUP | BS_AUTORADIOBUTTON, 0, 14, 52, 60, 10},
      {L"BUTTON", L"측면 &Side", IDC_SIDE, v | BS_AUTORADIOBUTTON, 0, 14, 66, 60, 10},
      {L"BUTTON", L"해치 &Hatch", IDC_HATCH, v | tab | WS_GROUP | BS_AUTOCHECKBOX, 0, 84, 52, 70, 10},
      {L"BUTTON", L"중심선 Centre", IDC_CENTRE, v | tab | BS_AUTO3STATE, 0, 84, 66, 70, 10},
      {L"LISTBOX", L"", IDC_LIST, v | tab | LBS_NOTIFY | LBS_USETABSTOPS | WS_VSCROLL, WS_EX_CLIENTEDGE, 7, 94, 153, 44},
      {L"COMBOBOX", L"", IDC_UNITS, v | tab | CBS_DROPDOWNLIST, 0, 170, 7, 70, 60},
      {L"COMBOBOX", L"", IDC_MATERIAL, v | tab | CBS_DROPDOWN, 0, 250, 7, 73, 60},
      {L"COMBOBOX", L"", IDC_COLOUR, v | tab | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 0, 170, 25, 70, 60},
      {L"BUTTON", L"", IDC_SWATCH, v | BS_OWNERDRAW, 0, 250, 24, 20, 14},
      {L"STATIC", L"#301", IDC_PICTURE, v | SS_BITMAP, 0, 280, 24, 16, 16},
      {L"SysListView32", L"", IDC_PARTS, v | tab | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, WS_EX_CLIENTEDGE, 170, 44, 153, 60},
      {L"SysTabControl32", L"", IDC_TABS, v | tab, 0, 170, 110, 153, 40},
      {L"STATIC", L"", IDC_STATIC, v | SS_ETCHEDHORZ, 0, 7, 170, 316, 1},
      {L"STATIC", L"준비 Ready", IDC_STATUS, v | SS_NOTIFY | SS_SUNKEN, 0, 7, 178, 316, 12},
      {L"BUTTON", L"적용 &Apply", IDC_APPLY, v | tab, 0, 157, 209, 50, 14},
      {L"BUTTON", L"확인 OK", IDOK, v | tab | BS_DEFPUSHBUTTON, 0, 215, 209, 50, 14},
      {L"BUTTON", L"취소 Cancel", IDCANCEL, v | tab, 0, 273, 209, 50, 14},
  };
  return t;
}

// The lambda runs once during static initialisation and registers the dialog template, the swatch
// bitmap and a string under this module's ids.
const win::ResourceRegistration kResources(&kResources, [] {
  win::ModuleResources r;
  r.dialogs[IDD_CONTROLS] = ControlsTemplate();
  r.bitmaps[IDB_SWATCH] = SwatchBmp();
  r.strings[IDD_CONTROLS] = L"컨트롤 시험";
  return r;
}());

// The item data of each colour-combo entry indexes this table: 0 red, 1 green, 2 blue.
const COLORREF kColours[] = {RGB(200, 0, 0), RGB(0, 150, 0), RGB(0, 0, 200)};

// An owner-drawn combo box of colours: a swatch and the colour's name.
class CColourCombo : public CComboBox {
 public:
  void MeasureItem(MEASUREITEMSTRUCT* mis) override { mis->itemHeight = 16; }
  // The background is filled before the itemID check, so the combo face is cleared even when there
  // is no item (-1). The swatch is a 20-pixel box inset by 2, and the text starts at 26 to clear
  // it. Taking the item data modulo 3 keeps it inside kColours.
  void DrawItem(DRAWITEMSTRUCT* dis) override {
    bool selected = (dis->itemState & ODS_SELECTED) != 0;
    FillRect(dis->hDC, &dis->rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (dis->itemID == static_cast<UINT>(-1)) return;
    RECT sw{dis->rcItem.left + 2, dis->rcItem.top + 2, dis->rcItem.left + 22, dis->rcItem.bottom - 2};
    FillSolidRect(dis->hDC, &sw, kColours[dis->itemData % 3]);
    std::wstring text;
    GetLBText(static_cast<int>(dis->itemID), text);
    RECT t = dis->rcItem;
    t.left += 26;
    SetBkMode(dis->hDC, TRANSPARENT);
    SetTextColor(dis->hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawTextW(dis->hDC, text.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER);
  }
};

class CControlsDialog : public CDialog {
 public:
  CControlsDialog() : CDialog(IDD_CONTROLS) {}
  std::wstring name;
  // These members are the exchanged values; centre starts indeterminate, which the 3-state
  // checkbox can show.
  int size = 25;
  int view = 0;
  int hatch = BST_UNCHECKED;
  int centre = BST_INDETERMINATE;
  int units = 0;

 protected:
  CColourCombo colour_;
  CListCtrl parts_;
  CTabCtrl tabs_;
  CListBox list_;
  CComboBox units_, material_;

  // The control bindings come before the value exchanges. DDV_MinMaxInt follows the DDX_Text of
  // size so it checks the value just read, 1..500. The radio index is 0 for Front and 1 for Side.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, IDC_COLOUR, colour_);
    DDX_Control(dx, IDC_PARTS, parts_);
    DDX_Control(dx, IDC_TABS, tabs_);
    DDX_Control(dx, IDC_LIST, list_);
    DDX_Control(dx, IDC_UNITS, units_);
    DDX_Control(dx, IDC_MATERIAL, material_);
    DDX_Text(dx, IDC_NAME, name);
    DDX_Text(dx, IDC_SIZE, size);
    DDV_MinMaxInt(dx, size, 1, 500);
    DDX_Radio(dx, IDC_FRONT, view);
    DDX_Check(dx, IDC_HATCH, hatch);
    DDX_Check(dx, IDC_CENTRE, centre);
    DDX_CBIndex(dx, IDC_UNITS, units);
  }

  // name is read from the edit first so that the exchange run by the base OnInitDialog writes the
  // template text back rather than an empty string. The controls are bound here by hand so they
  // can be filled before that base call.
  BOOL OnInitDialog() override {
    name = GetDlgItemText(IDC_NAME);
    CDataExchange dx(this, FALSE);
    DDX_Control(&dx, IDC_COLOUR, colour_);
    DDX_Control(&dx, IDC_PARTS, parts_);
    DDX_Control(&dx, IDC_TABS, tabs_);
    DDX_Control(&dx, IDC_LIST, list_);
    DDX_Control(&dx, IDC_UNITS, units_);
    DDX_Control(&dx, IDC_MATERIAL, material_);
    const int stops = 40;
    // The tab stop lines up the English halves of the list entries in a column.
    list_.SetTabStops(stops);
    for (const wchar_t* s : {L"헬리컬\tHelical", L"조\tJaw", L"디스크\tDisk", L"올덤\tOldham"}) list_.AddString(s);
    units_.AddString(L"mm");
    units_.AddString(L"inch");
    material_.AddString(L"강철 Steel");
    material_.AddString(L"알루미늄 Aluminium");
    const wchar_t* colours[] = {L"빨강 Red", L"초록 Green", L"파랑 Blue"};
    // AddString returns the index of the new item, and the colour index is stored as item data so
    // drawing does not depend on the position.
    for (int i = 0; i < 3; ++i) colour_.SetItemData(colour_.AddString(colours[i]), static_cast<DWORD_PTR>(i));
    colour_.SetCurSel(0);
    parts_.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    parts_.InsertColumn(0, L"부품 Part", LVCFMT_LEFT, 110);
    parts_.InsertColumn(1, L"크기 Size", LVCFMT_RIGHT, 90);
    const wchar_t* rows[][2] = {{L"허브 Hub", L"25"}, {L"스파이더 Spider", L"30"}, {L"볼트 Bolt", L"M6"}};
    for (int i = 0; i < 3; ++i) {
      parts_.InsertItem(i, rows[i][0]);
      parts_.SetItemText(i, 1, rows[i][1]);
    }
    tabs_.InsertItem(0, L"일반 General");
    tabs_.InsertItem(1, L"설정 Settings");
    return CDialog::OnInitDialog();
  }

  void Status(const std::wstring& s) { SetDlgItemText(IDC_STATUS, s.c_str()); }
  void OnNameChange() { Status(L"이름 name: " + GetDlgItemText(IDC_NAME)); }
  void OnView(UINT id) { Status(id == IDC_FRONT ? L"보기 view: front" : L"보기 view: side"); }
  void OnHatch() { Status(L"해치 hatch: " + std::to_wstring(IsDlgButtonChecked(IDC_HATCH))); }
  // The status shows the selected index and only the part of the entry before the tab.
  void OnListChange() {
    std::wstring t;
    list_.GetText(list_.GetCurSel(), t);
    Status(L"목록 list: " + std::to_wstring(list_.GetCurSel()) + L" " + t.substr(0, t.find(L'\t')));
  }
  void OnListDouble() { Status(L"목록 list: double-click " + std::to_wstring(list_.GetCurSel())); }
  void OnUnits() { Status(L"단위 units: " + std::to_wstring(units_.GetCurSel())); }
  void OnMaterialEdit() { Status(L"재질 material: " + material_.GetWindowText()); }
  void OnMaterialDrop() { Status(L"재질 material: dropped"); }
  void OnColour() {
    // The swatch button is owner-drawn, so it is invalidated to repaint in the newly chosen
    // colour.
    GetDlgItem(IDC_SWATCH)->Invalidate();
    Status(L"색 colour: " + std::to_wstring(colour_.GetCurSel()));
  }
  void OnPartChanged(NMHDR* nm, LRESULT*) {
    auto* lv = reinterpret_cast<NMLISTVIEW*>(nm);
    // LVN_ITEMCHANGED arrives for every state change, deselection included, so only a change into
    // the selected state is reported.
    if ((lv->uNewState & LVIS_SELECTED) && !(lv->uOldState & LVIS_SELECTED))
      Status(L"부품 part: " + parts_.GetItemText(lv->iItem, 0));
  }
  void OnPartDouble(NMHDR* nm, LRESULT*) {
    Status(L"부품 part: double-click " + std::to_wstring(reinterpret_cast<NMITEMACTIVATE*>(nm)->iItem));
  }
  void OnTab(NMHDR*, LRESULT*) { Status(L"탭 tab: " + std::to_wstring(tabs_.GetCurSel())); }
  void OnStatusClicked() { Status(L"상태 status clicked"); }
  void OnApply() {
    // UpdateData(TRUE) runs the size check; when it fails, nothing is reported.
    if (UpdateData(TRUE)) Status(L"적용 applied: " + name + L" " + std::to_wstring(size));
  }
  void OnDrawItem(int id, DRAWITEMSTRUCT* dis) {
    if (id != IDC_SWATCH) {
      CDialog::OnDrawItem(id, dis);  // the colour combo box draws itself
      return;
    }
    int i = colour_.GetCurSel();
    // With no selection (-1) the swatch shows the button face colour instead of a table entry.
    FillSolidRect(dis->hDC, &dis->rcItem, i < 0 ? GetSysColor(COLOR_BTNFACE) : kColours[i % 3]);
    FrameRect(dis->hDC, &dis->rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  void OnOK() override {
    // If validation fails the dialog stays open, and no line is printed.
    if (!UpdateData(TRUE)) return;
    acedPrompt((L"\n[DLG] OK name=" + name + L" size=" + std::to_wstring(size) + L" view=" + std::to_wstring(view) +
                L" hatch=" + std::to_wstring(hatch) + L" centre=" + std::to_wstring(centre) +
                L" units=" + std::to_wstring(units))
                   .c_str());
    EndDialog(IDOK);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CControlsDialog, CDialog)
  ON_EN_CHANGE(IDC_NAME, &CControlsDialog::OnNameChange)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_FRONT, IDC_SIDE, &CControlsDialog::OnView)
  ON_BN_CLICKED(IDC_HATCH, &CControlsDialog::OnHatch)
  ON_LBN_SELCHANGE(IDC_LIST, &CControlsDialog::OnListChange)
  ON_LBN_DBLCLK(IDC_LIST, &CControlsDialog::OnListDouble)
  ON_CBN_SELCHANGE(IDC_UNITS, &CControlsDialog::OnUnits)
  ON_CBN_EDITCHANGE(IDC_MATERIAL, &CControlsDialog::OnMaterialEdit)
  ON_CBN_DROPDOWN(IDC_MATERIAL, &CControlsDialog::OnMaterialDrop)
  ON_CBN_SELCHANGE(IDC_COLOUR, &CControlsDialog::OnColour)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_PARTS, &CControlsDialog::OnPartChanged)
  ON_NOTIFY(NM_DBLCLK, IDC_PARTS, &CControlsDialog::OnPartDouble)
  ON_NOTIFY(TCN_SELCHANGE, IDC_TABS, &CControlsDialog::OnTab)
  ON_STN_CLICKED(IDC_STATUS, &CControlsDialog::OnStatusClicked)
  ON_BN_CLICKED(IDC_APPLY, &CControlsDialog::OnApply)
  ON_WM_DRAWITEM()
END_MESSAGE_MAP()

void RunDialog() {
  // DoModal returns IDOK (1) through OnOK or IDCANCEL (2) when cancelled, and that value is
  // printed after the dialog closes.
  CControlsDialog dlg;
  INT_PTR r = dlg.DoModal();
  acedPrompt((L"\n[DLG] result " + std::to_wstring(r)).c_str());
}

}  // namespace

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* appId) {
  switch (msg) {
    case AcRx::kInitAppMsg:
      // unlockApplication lets the module be unloaded later. The unload message then removes
      // DLG_GROUP, so the registered DLGTEST command is removed with it.
      acrxDynamicLinker->unlockApplication(appId);
      acrxDynamicLinker->registerAppMDIAware(appId);
      acedRegCmds->addCommand(L"DLG_GROUP", L"DLGTEST", L"DLGTEST", ACRX_CMD_MODAL, RunDialog);
      break;
    case AcRx::kUnloadAppMsg:
      acedRegCmds->removeGroup(L"DLG_GROUP");
      break;
    default:
      break;
  }
  return AcRx::kRetOK;
}
