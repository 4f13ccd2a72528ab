// The layer-option dialog and its linetype chooser: names, colours and
// linetypes of the centre, thin and hidden layers (PDVLAYER.DAT), applied to
// the layers of the current drawing that have those names.
#include <string_view>

#include "cad/aced.h"
#include "cmdwindow/bitmapex.h"
#include "cmdwindow/frame.h"
#include "cmdwindow/optiondlg.h"
#include "cmdwindow/resources.h"
#include "win/commctrl.h"
#include "win/gdi.h"
#include "win/resources.h"
#include "win/textcase.h"
#include "win/usertext.h"

namespace {

// Control ids for the three rows, in the order of options.layers: centre, thin, then hidden. Each
// array holds one kind of control per row.
constexpr int kNameEdit[3] = {1035, 1036, 1046};
constexpr int kColourCombo[3] = {1042, 1044, 1047};
constexpr int kLinetypeCombo[3] = {1043, 1045, 1051};
constexpr int kLinetypeButton[3] = {1055, 1056, 1057};
constexpr int kGroupBox[3] = {1115, 1116, 1117};
// The longest linetype the layer table holds.
constexpr std::size_t kMaxLinetype = 119;

// Maps a control id to its row 0..2 in the given array, or -1 when the id is none of the three, so
// handlers can ignore other controls.
int RowOf(const int (&ids)[3], UINT id) {
  for (int r = 0; r < 3; ++r)
    if (ids[r] == static_cast<int>(id)) return r;
  return -1;
}

// Copies a text into a fixed field only when it fits whole.
template <std::size_t N>
bool CopyWhole(wchar_t (&to)[N], const std::wstring& from) {
  // Room is needed for the terminator. With N = 32, a 31-character text is copied and a
  // 32-character one is refused, which leaves the field as it was.
  if (from.size() >= N) return false;
  std::wstring_view(from).copy(to, from.size());
  to[from.size()] = L'\0';
  return true;
}

// The text of a combo box entry, measured first; empty when there is none.
std::wstring EntryText(const CComboBox& combo, int index) {
  // GetLBTextLen returns CB_ERR for an index the list lacks, so a bad index yields an empty text
  // rather than a failed read.
  if (index < 0 || combo.GetLBTextLen(index) < 0) return L"";
  std::wstring text;
  combo.GetLBText(index, text);
  return text;
}

// Accepts 1 to kMaxLinetype characters; the combos, the chooser and the stored field all filter
// names through this.
bool UsableLinetypeName(const std::wstring& name) { return !name.empty() && name.size() <= kMaxLinetype; }

}  // namespace

// --- the layer-option dialog ----------------------------------------------------------------
BEGIN_MESSAGE_MAP(CPdvOptionLayer, CDialog)
  ON_WM_DRAWITEM()
  ON_CONTROL_RANGE(CBN_SELCHANGE, 1042, 1047, &CPdvOptionLayer::OnColourChangedRow)
  ON_CONTROL_RANGE(BN_CLICKED, 1055, 1057, &CPdvOptionLayer::OnLinetypeButton)
END_MESSAGE_MAP()

CPdvOptionLayer::CPdvOptionLayer() : CDialog(IDD_LAYER_OPTION) {
  // Both files are read before the window exists, so OnInitDialog fills the controls from them.
  ReadOptions(options.options);
  ReadLayers(options.layers);
  english = win::UserTextLanguage();  // ReadOptions set the session's language
  // rowColour is each row's working colour; only OnColourChanged changes it, and DoDataExchange
  // copies it back.
  for (int r = 0; r < 3; ++r) rowColour[r] = options.layers[r].colour;
}

BOOL CPdvOptionLayer::DestroyWindow() {
  swatches.DeleteImageList();
  return CDialog::DestroyWindow();
}

void CPdvOptionLayer::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  for (int r = 0; r < 3; ++r) {
    DDX_Control(dx, kColourCombo[r], colourCombo[r]);
    DDX_Control(dx, kLinetypeCombo[r], linetypeCombo[r]);
  }
  // Loading only binds the combos; OnInitDialog puts the values into the controls.
  if (!dx->m_bSaveAndValidate) return;
  for (int r = 0; r < 3; ++r) {
    LayerEntry& row = options.layers[r];
    // A name too long for the field is refused by CopyWhole, which keeps the name read from the
    // file.
    CopyWhole(row.name, GetDlgItemText(kNameEdit[r]));
    // The row's colour as the user chose it: never a failed selection or
    // the "Other..." entry.
    row.colour = rowColour[r];
    const std::wstring linetype = EntryText(linetypeCombo[r], linetypeCombo[r].GetCurSel());
    // No selection gives an empty text, which fails the check and keeps the linetype read from the
    // file.
    if (UsableLinetypeName(linetype)) CopyWhole(row.linetype, linetype);
  }
}

BOOL CPdvOptionLayer::OnInitDialog() {
  CDialog::OnInitDialog();
  // The swatch strip is decoded from a bitmap resource; when the resource is absent the image list
  // is not created.
  if (const auto* bmp = win::FindBitmapResource(CommandWindowModule(), MAKEINTRESOURCEW(IDB_SWATCHES))) {
    CBitmapEx strip;
    HBITMAP bitmap = nullptr;
    strip.LoadBytes(std::string_view(reinterpret_cast<const char*>(bmp->data()), bmp->size()));
    strip.MakeBitmap(bitmap);
    // These are 12-pixel images with white masked out. DrawColourItem uses image value-1 for
    // colours 1 to 8, and image 7 for the last entry.
    swatches.Create(12, 12, ILC_COLOR24 | ILC_MASK, 12, 1);
    if (bitmap) {
      swatches.Add(bitmap, RGB(255, 255, 255));
      DeleteObject(bitmap);
    }
  }
  for (int r = 0; r < 3; ++r) {
    SetDlgItemText(kNameEdit[r], options.layers[r].name);
    // Filled after rowColour is set, so the row's own colour gets an entry.
    FillColourCombo(r);
  }
  const bool en = english != 0;
  SetWindowText((L" " + captionPrefix + L" - " + (en ? L"Layer Option" : L"도면층 옵션")).c_str());
  const wchar_t* groups[3][2] = {{L"중 심 선", L"CENTER"}, {L"가 는 선", L"THIN"}, {L"은  선", L"HIDDEN"}};
  for (int r = 0; r < 3; ++r) SetDlgItemText(kGroupBox[r], groups[r][en ? 1 : 0]);
  SetDlgItemText(IDOK, en ? L"OK" : L"확인");
  SetDlgItemText(IDCANCEL, en ? L"Cancel" : L"취소");
  // The linetype combos are filled before SelectLinetype runs, since it searches their entries.
  FillLinetypeCombos();
  for (int r = 0; r < 3; ++r) SelectLinetype(r, options.layers[r].linetype);
  return TRUE;
}

void CPdvOptionLayer::FillColourCombo(int row) {
  CComboBox& combo = colourCombo[row];
  combo.ResetContent();
  colourEntries[row] = ColourEntries(rowColour[row]);
  // Each colour number is passed in place of a string, and DrawColourItem reads it back as
  // itemData.
  for (int value : colourEntries[row]) combo.AddString(reinterpret_cast<LPCWSTR>(static_cast<UINT_PTR>(value)));
  // A row colour without an entry, such as 0 or 256, gives -1 and leaves nothing selected.
  combo.SetCurSel(FindColourEntry(colourEntries[row], rowColour[row]));
}

void CPdvOptionLayer::FillLinetypeCombos() {
  for (CComboBox& combo : linetypeCombo) combo.AddString(L"Continuous");
  std::vector<LinetypeLine> lines;
  // Without ACAD.LIN, each combo offers only Continuous.
  if (!ReadLinetypeFile(lines)) {
    acutPrintf(L"ACAD.LIN Not Found!!\n");
    return;
  }
  for (const LinetypeLine& line : lines) {
    if (!UsableLinetypeName(line.name)) continue;
    for (CComboBox& combo : linetypeCombo) combo.AddString(line.name.c_str());
  }
}

// CB_FINDSTRING picks the first entry that begins with the name, ignoring case, so CONTINUOUS from
// the chooser finds Continuous; an unlisted name clears the selection.
void CPdvOptionLayer::SelectLinetype(int row, const std::wstring& name) {
  CComboBox& combo = linetypeCombo[row];
  // From the second entry on, wrapping round to the first.
  combo.SetCurSel(name.empty() ? -1 : combo.FindString(0, name.c_str()));
}

void CPdvOptionLayer::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
  // This handler draws only the colour combos; other ids are ignored.
  const int row = RowOf(kColourCombo, static_cast<UINT>(id));
  if (row >= 0 && item) DrawColourItem(colourCombo[row], item);
}

void CPdvOptionLayer::DrawColourItem(CComboBox& combo, const DRAWITEMSTRUCT* item) {
  // Changes of focus alone are not drawn.
  if (!(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return;
  HDC dc = item->hDC;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  const COLORREF back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  const COLORREF fore = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  RECT r = item->rcItem;
  HBRUSH background = CreateSolidBrush(back);
  // An item of id -1 (no entry) gets only its background.
  if (item->itemID == static_cast<UINT>(-1)) {
    FillRect(dc, &r, background);
    DeleteObject(background);
    return;
  }
  // For an item of height h, the swatch is an (h-4) square inset by 2, and the text starts at h.
  // For h = 16 the swatch is 12 by 12 at (left+2, top+2), which matches the image size.
  const int height = r.bottom - r.top;
  const int count = combo.GetCount();
  const bool last = static_cast<int>(item->itemID) == count - 1;
  const int value = static_cast<int>(item->itemData);
  RECT swatch{r.left + 2, r.top + 2, r.left + 2 + (height - 4), r.bottom - 2};
  RECT textArea{r.left + height, r.top, r.right, r.bottom};
  FillRect(dc, &r, background);
  // The last entry is the Other choice, and it shows image 7 whatever its value.
  if (last) {
    swatches.Draw(dc, 7, POINT{swatch.left, swatch.top}, ILD_NORMAL);
  } else if (value >= 1 && value <= 8) {
    swatches.Draw(dc, value - 1, POINT{swatch.left, swatch.top}, ILD_NORMAL);
  } else {
    // Colours outside the strip are filled with the host's RGB for that index; 0, and 256 or
    // above, use colour 7.
    HBRUSH fill = CreateSolidBrush(acedGetRGB(value == 0 || value >= 256 ? 7 : value));
    FillRect(dc, &swatch, fill);
    DeleteObject(fill);
  }
  FillRect(dc, &textArea, background);
  DeleteObject(background);
  SetBkColor(dc, back);
  SetTextColor(dc, fore);
  const std::wstring name = ColourName(value, last, english);
  TextOutW(dc, textArea.left, textArea.top + 2, name.c_str(), static_cast<int>(name.size()));
}

void CPdvOptionLayer::OnColourChangedRow(UINT id) {
  // The range also covers the linetype combos, whose ids fall between the colour ids; RowOf
  // filters them out.
  const int row = RowOf(kColourCombo, id);
  if (row >= 0) OnColourChanged(row);
}

void CPdvOptionLayer::OnColourChanged(int row) {
  CComboBox& combo = colourCombo[row];
  std::vector<int>& entries = colourEntries[row];
  const int sel = combo.GetCurSel();
  if (sel < 0 || sel >= static_cast<int>(entries.size())) return;
  // A listed colour other than the last entry is taken directly. The last entry, or any value
  // above 256, opens the host colour dialog instead.
  if (sel != static_cast<int>(entries.size()) - 1 && entries[static_cast<std::size_t>(sel)] <= 256) {
    rowColour[row] = entries[static_cast<std::size_t>(sel)];
    return;
  }
  int colour = rowColour[row];
  if (acedSetColorDialog(colour, false, 256) == RTNORM) {
    rowColour[row] = colour;
    const std::size_t before = entries.size();
    // Example: with entries 1..8 and Other, choosing 30 inserts it before Other at index 8. The
    // combo gets a string at the same index, so both stay aligned.
    const int at = TakeDialogColour(entries, colour);
    if (entries.size() != before)
      combo.InsertString(at, reinterpret_cast<LPCWSTR>(static_cast<UINT_PTR>(colour)));
    combo.SetCurSel(at);
  } else {
    // On cancel, the selection returns to the row's colour, or to the last entry when that colour
    // has no entry; rowColour is unchanged.
    const int at = FindColourEntry(entries, rowColour[row]);
    combo.SetCurSel(at >= 0 ? at : static_cast<int>(entries.size()) - 1);
  }
}

void CPdvOptionLayer::OnLinetypeButton(UINT id) {
  const int row = RowOf(kLinetypeButton, id);
  if (row < 0) return;
  // The current selection is the chooser's starting name; a name too long to store starts it
  // empty.
  std::wstring name = EntryText(linetypeCombo[row], linetypeCombo[row].GetCurSel());
  if (name.size() > kMaxLinetype) name.clear();
  // Cancel leaves the combo as it was.
  if (ChooseLinetype(name) == IDOK) SelectLinetype(row, name);
}

INT_PTR CPdvOptionLayer::ChooseLinetype(std::wstring& name) {
  ModuleResourceScope resources;
  // The chooser is parented to the host's main window.
  CLTTYPE chooser(CWnd::FromHandle(adsw_acadMainWnd()));
  chooser.name = name;
  const INT_PTR result = chooser.DoModal();
  if (result == IDOK) name = chooser.name;
  return result;
}

void CPdvOptionLayer::OnOK() {
  for (int r = 0; r < 3; ++r) {
    std::wstring name = GetDlgItemText(kNameEdit[r]);
    // Returns true for an unusable name, and trims surrounding spaces from name in place.
    const bool unusable = ValidateLayerName(name);
    // Checked in the file's own bytes: a Korean character takes two of them.
    const LayerTextFit fit = unusable ? LayerTextFit::kFits : CheckLayerText(name);
    // An unusable name always gets the invalid-character message, since fit is forced to kFits for
    // it.
    if (unusable || fit != LayerTextFit::kFits) {
      const std::wstring text =
          fit == LayerTextFit::kTooLong
              ? win::TextIn(english != 0, win::UserText::kLayerNameTooLong) + L"\n\n" + name.substr(0, 32) + L"..."
              : std::wstring(english ? L"Invalid TCHARacters in Layer name.\n\n"
                                     : L"도면층이름에 부적합한 문자가 있습니다.\n\n") +
                    name;
      // The first failing row stops OK: the dialog stays open and nothing is written.
      MessageBox(text.c_str(), L"Pardovane Draw SYSTEM", MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    // The trimmed name goes back into the edit, so DoDataExchange stores it trimmed.
    SetDlgItemText(kNameEdit[r], name.c_str());
  }
  if (!UpdateData(TRUE)) return;
  // The file first: the drawing gets only what the file holds.
  if (!WriteLayers(options.layers)) {
    // On failure a message is shown, the dialog stays open, and the drawing is not touched.
    EndWhenWritten(*this, false, LayerFilePath(), english);
    return;
  }
  for (int r = 0; r < 3; ++r) {
    const std::wstring linetype = options.layers[r].linetype;
    // An empty linetype passes null, so only that layer's colour changes; a layer the drawing
    // lacks is left alone.
    ApplyLayerSettings(options.layers[r].name, options.layers[r].colour, linetype.empty() ? nullptr : &linetype);
  }
  EndWhenWritten(*this, true, LayerFilePath(), english);
}

// --- the linetype chooser ---------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CLTTYPE, CDialog)
  ON_NOTIFY(NM_DBLCLK, 1012, &CLTTYPE::OnListDblClk)
END_MESSAGE_MAP()

CLTTYPE::CLTTYPE(CWnd* parent) : CDialog(IDD_LINETYPE, parent) {}

void CLTTYPE::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, 1012, list);
  // OK without a row keeps the name given in.
  if (!dx->m_bSaveAndValidate) return;
  // -1 when no row is selected.
  const int row = GetSelectedRow();
  if (row < 0) return;
  const std::wstring text = list.GetItemText(row, 0);
  // The selected row's name replaces the given one only if it is usable.
  if (UsableLinetypeName(text)) name = text;
}

BOOL CLTTYPE::OnInitDialog() {
  CDialog::OnInitDialog();
  list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  // FillList returns the row to select, which is 0 (CONTINUOUS) unless a listed name matches.
  SelectRow(FillList());
  return TRUE;
}

int CLTTYPE::FillList() {
  list.InsertColumn(0, L"Linetype", LVCFMT_LEFT, 150);
  list.InsertColumn(1, L"Description", LVCFMT_LEFT, 350);
  list.InsertItem(0, L"CONTINUOUS");
  list.SetItemText(0, 1, L"Continuous ______________________");
  int preselect = 0;
  std::vector<LinetypeLine> lines;
  // Without ACAD.LIN, only CONTINUOUS is listed, and it gets selected.
  if (!ReadLinetypeFile(lines)) {
    acutPrintf(L"ACAD.LIN Not Found!!\n");
    return 0;
  }
  int row = 1;
  for (const LinetypeLine& line : lines) {
    if (!UsableLinetypeName(line.name)) continue;
    list.InsertItem(row, line.name.c_str());
    list.SetItemText(row, 1, line.description.c_str());
    // Names are compared ignoring case, and when several match the last one wins.
    if (!name.empty() && win::EqualNoCase(line.name, name)) preselect = row;
    ++row;
  }
  return preselect;
}

void CLTTYPE::SelectRow(int row) {
  list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  list.EnsureVisible(row, FALSE);
}

// Starting from -1 finds the first selected row, or gives -1 when there is none.
int CLTTYPE::GetSelectedRow() const { return list.GetNextItem(-1, LVNI_SELECTED); }

void CLTTYPE::OnListDblClk(NMHDR*, LRESULT* result) {
  *result = 0;
  // A double-click accepts like OK, so DoDataExchange takes the clicked row.
  OnOK();
}
