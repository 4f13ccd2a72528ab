/*
 * Runs the modal dialog in which a part's size, bores, view and drawing angle are chosen before
 * the drawer places it. The constructor copies settings and the last selection from the
 * CPdvDrawEx, and the drawing options from the option file. OnInitDialog captions the dialog,
 * fills the size list and lays the controls out through five LayoutGrid tables from the layout
 * file. DoDataExchange's save path ends in SaveChoice, which writes the selection back to the
 * drawer and DrawOptions. The size and bore handlers query the drawer and then save, and angle
 * changes reach the option file at once.
 */
#include "drawplugin/specdlg.h"

#include <cmath>
#include <cwchar>
#include <string>

#include "cad/acdb.h"
#include "cad/aced.h"
#include "cad/ads.h"
#include "drawplugin/dataview.h"
#include "drawplugin/frame.h"
#include "drawplugin/resources.h"
#include "drawplugin/slide_gdi.h"
#include "drawplugin/specdlg_text.h"
#include "engine/drawsettings.h"
#include "engine/viewstate.h"
#include "settings/angles.h"
#include "settings/folders.h"
#include "settings/jsonread.h"
#include "settings/options.h"
#include "win/codepage.h"
#include "win/gdi.h"
#include "win/textcase.h"
#include "win/usertext.h"

using namespace specdlg;

// Shared by every dialog instance: while it is true, the next paint clears it and runs
// OnSizeSelected once. It stays cleared for later dialogs unless it is set again.
bool SpecDialogFirstPaint = true;

namespace {

// Keeps the angle box out of the data exchange for a handler that has no
// business with it (a bore typed or left): a text there that is no number
// is reported when a size is chosen and on OK, not at every key of a bore.
struct AngleLeftOut {
  // Sets the flag for the scope and restores its earlier value on every exit, so nested uses and
  // early returns leave it as they found it. Copying is deleted because the object holds a
  // reference.
  explicit AngleLeftOut(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
  ~AngleLeftOut() { flag_ = was_; }
  AngleLeftOut(const AngleLeftOut&) = delete;
  AngleLeftOut& operator=(const AngleLeftOut&) = delete;

 private:
  bool& flag_;
  const bool was_;
};

// Strings of the dialog itself.
constexpr int kStrState = 1, kStrSpecification = 3, kStrDrawOption = 4, kStrOption = 5, kStrAngle = 6;
constexpr int kStrDataView = 21, kStrSupplier = 26, kStrOk = 43, kStrCancel = 44, kStrExit = 45;

std::wstring Widen(const std::string& bytes) { return win::Cp949ToWide(bytes.c_str()); }

// The options as the option and layer files hold them.
OptionSet LoadedOptionSet() {
  OptionSet set;
  MakeLoadedOptionSet(set);
  return set;
}

// The angle as the host writes angles (its angle units, precision 10); a
// precision the host refuses gives the degrees as "%g", so the box never
// goes blank.
std::wstring AngleText(double radians) {
  wchar_t text[64] = {};
  if (acdbAngToS(radians, -1, 10, text) == RTNORM) return text;
  return cad::Format(L"%g", RadiansToDegrees(radians));
}

}  // namespace

BEGIN_MESSAGE_MAP(CPdvSpecDlg, CDialog)
  ON_BN_CLICKED(kSlideButton, &CPdvSpecDlg::OnNextView)
  ON_CBN_SELCHANGE(kViewCombo, &CPdvSpecDlg::OnViewChanged)
  ON_BN_CLICKED(kAngleCheck, &CPdvSpecDlg::OnAngleCheck)
  ON_BN_CLICKED(kAnglePick, &CPdvSpecDlg::OnPickAngle)
  ON_EN_UPDATE(kAngleEdit, &CPdvSpecDlg::OnAngleEdit)
  ON_BN_CLICKED(kExitButton, &CPdvSpecDlg::OnExit)
  ON_BN_CLICKED(kOptionButton, &CPdvSpecDlg::OnOptions)
  ON_WM_SIZE()
  ON_LBN_SELCHANGE(kSizeList, &CPdvSpecDlg::OnSizeSelected)
  ON_WM_DRAWITEM()
  ON_WM_PAINT()
  ON_LBN_DBLCLK(kSizeList, &CPdvSpecDlg::OnDataView)
  ON_BN_CLICKED(kDataViewButton, &CPdvSpecDlg::OnDataView)
  ON_CBN_EDITCHANGE(kIdBoreComboL, &CPdvSpecDlg::OnBoreEdit)
  ON_CBN_EDITCHANGE(kIdBoreComboR, &CPdvSpecDlg::OnBoreEdit)
  ON_CBN_KILLFOCUS(kIdBoreComboL, &CPdvSpecDlg::OnBoreKillFocusL)
  ON_CBN_KILLFOCUS(kIdBoreComboR, &CPdvSpecDlg::OnBoreKillFocusR)
END_MESSAGE_MAP()

CPdvSpecDlg::CPdvSpecDlg(CPdvDrawEx* d, CWnd* parent) : CDialog(kDialog, parent), drawer(d) {
  // Registered before DoModal needs the kDialog template; the registration itself happens only
  // once however many dialogs are made.
  RegisterDrawPluginResources();
  if (drawer) {
    specPath = drawer->GetSpecPath();
    commandName = drawer->GetName();
    partCode = drawer->GetPartCode();
    height = drawer->dialogHeight;
    width = drawer->dialogWidth;
    layoutFile = drawer->GetDialogLayout();
    configFile = drawer->GetDialogConfig();
    slideLibrary = ProductFilePath(Widen(drawer->GetSlideFile()));
    subdataIndex = drawer->subdataIndex;
    specText = Widen(drawer->GetDiaSpec());
  }
  // The drawing options as the files hold them now.
  OptionSet set = LoadedOptionSet();
  // fileAngleOn_ and fileAngle_ record what the option file holds, so StoreAngleOptions writes
  // only when the angle differs from it.
  ReadOptions(set.options);
  set.options.CopyTo(DrawOptions);
  angleOn = DrawOptions.drawAngleOn;
  angleDegrees = RadiansToDegrees(DrawOptions.drawAngle);
  fileAngleOn_ = DrawOptions.drawAngleOn;
  fileAngle_ = DrawOptions.drawAngle;
  english = win::UserTextLanguage();  // the session's language, set by ReadOptions
  if (drawer) {
    viewIndex = drawer->selection.view;
    listIndex = drawer->selection.listIndex;
    bolt = drawer->selection.bolt;
    shaft = drawer->selection.shaft;
    // The bores are held as text in %g form because the combos exchange text: 12.50 shows as 12.5.
    insideL = FormatNumber(drawer->selection.insideL);
    insideR = FormatNumber(drawer->selection.insideR);
  }
}

CPdvSpecDlg::~CPdvSpecDlg() = default;

// --- what the drawer fills ------------------------------------------------------------

void CPdvSpecDlg::ResetCombo(int id) { SendDlgItemMessage(id, CB_RESETCONTENT); }

void CPdvSpecDlg::AddComboString(int id, const std::wstring& text) {
  SendDlgItemMessage(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void CPdvSpecDlg::SetItemText(int id, const std::wstring& text) { SetDlgItemText(id, text.c_str()); }

std::wstring CPdvSpecDlg::LoadBilingualString(int id, int english) {
  wchar_t buffer[512] = {};
  // The buffer starts zeroed, so a missing string gives an empty caption; BilingualPart picks the
  // wanted language's half.
  LoadStringW(AfxGetResourceHandle(), static_cast<UINT>(id), buffer, 512);
  return BilingualPart(buffer, english);
}

std::wstring CPdvSpecDlg::FormatNumber(double value) { return cad::Format(L"%g", value); }

int CPdvSpecDlg::IsValidNumber(const std::wstring& text) {
  std::wstring message;
  // Gives 1 for text IsValidBoreText accepts; otherwise it shows that check's message and gives 0.
  if (IsValidBoreText(text, message)) return 1;
  AfxMessageBox(message.c_str());
  return 0;
}

void CPdvSpecDlg::RedrawSlide() {
  // Invalidated without erasing, because the slide drawing fills its own background.
  if (CWnd* slide = GetDlgItem(kSlideButton)) slide->Invalidate(FALSE);
}

// --- data -----------------------------------------------------------------------------

bool CPdvSpecDlg::HasSize() const {
  // A size exists only when listIndex lies within dia and that item's daxidx names a row of the
  // drawer's file.
  if (!drawer || listIndex < 0 || listIndex >= dia.GetSize()) return false;
  const int row = dia[listIndex].daxidx;
  return row >= 0 && row < drawer->file.rowData.GetSize();
}

void CPdvSpecDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kSizeList, sizeList);
  DDX_LBIndex(dx, kSizeList, listIndex);
  DDX_Control(dx, kViewCombo, viewCombo);
  DDX_Check(dx, kAngleCheck, angleOn);
  // On a save, the angle must be storable. Otherwise a message is shown, focus goes to the box and
  // Fail ends the exchange, so SaveChoice is not reached and UpdateData answers FALSE. With
  // angleSkipped_ set, the box is neither read nor written.
  if (!angleSkipped_) {
    DDX_Text(dx, kAngleEdit, angleDegrees);
    if (dx->m_bSaveAndValidate && !IsStorableDegrees(angleDegrees)) {
      AfxMessageBox(win::Text(win::UserText::kEnterStorableAngle, {MaxAngleDegreesText()}).c_str());
      dx->PrepareEditCtrl(kAngleEdit);
      dx->Fail();
    }
  }
  DDX_CBIndex(dx, kViewCombo, viewIndex);
  DDX_Control(dx, kPartCode, partCodeStatic);
  DDX_Control(dx, kSpecText, specStatic);
  DDX_Text(dx, kSpecText, specText);
  DDX_Control(dx, kNote, noteStatic);
  DDX_Text(dx, kCodeEdit, codeText);
  DDX_Control(dx, kCodeEdit, codeEdit);
  DDX_Control(dx, kTicker, ticker);
  DDX_Check(dx, kIdBoltCheck, bolt);
  DDX_Control(dx, kIdBoreComboL, insideLCombo);
  DDX_Control(dx, kIdBoreComboR, insideRCombo);
  DDX_Text(dx, kIdBoreComboL, insideL);
  DDX_Text(dx, kIdBoreComboR, insideR);
  // Only a save that got this far writes the choice to the drawer and the options.
  if (dx->m_bSaveAndValidate) SaveChoice();
}

bool CPdvSpecDlg::SaveAroundAngle() {
  // A failed save is retried once with the angle left out, so the size and bores are still taken
  // after the angle message. The flag is left set, and callers restore it.
  if (angleSkipped_) return UpdateData(TRUE);
  if (UpdateData(TRUE)) return true;
  angleSkipped_ = true;
  return UpdateData(TRUE);
}

void CPdvSpecDlg::SaveChoice() {
  // An empty view list has no selection: the first view stays chosen.
  if (viewIndex < 0) viewIndex = 0;
  // A list without a selection (or one past the table) has no size.
  if (listIndex < 0 || listIndex >= dia.GetSize()) listIndex = -1;
  DrawOptions.drawAngleOn = angleOn;
  DrawOptions.drawAngle = DegreesToRadians(angleDegrees);
  if (!drawer) return;
  SpecSelection& s = drawer->selection;
  s.view = viewIndex;
  s.bolt = bolt;
  // Text that is no number reads as 0, and an infinite value is also set to 0.
  s.insideL = std::wcstod(insideL.c_str(), nullptr);
  s.insideR = std::wcstod(insideR.c_str(), nullptr);
  if (!std::isfinite(s.insideL)) s.insideL = 0.0;
  if (!std::isfinite(s.insideR)) s.insideR = 0.0;
  if (HasSize()) {
    s.listIndex = listIndex;
    const CDiaItem& item = dia[listIndex];
    const auto& values = drawer->file.rowData[item.daxidx].values;
    const double first = values[0];
    // The shaft is the row's first value truncated toward zero, so 25.7 gives 25. Non-finite
    // values and magnitudes of 2e9 or more give 0, which keeps the cast within int.
    const int value = std::isfinite(first) && std::fabs(first) < 2e9 ? static_cast<int>(first) : 0;
    s.shaft = value;
    shaft = value;
    drawer->currentItem = item;
  }
  // The code goes to the drawer with blanks removed, even when no size is chosen.
  const std::wstring code = WithoutBlanks(codeText);
  drawer->currentCode = code;
  s.code = code;
}

// --- initialisation -----------------------------------------------------------------

BOOL CPdvSpecDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Tab stops for the size list's columns; they are set before the list is filled by the
  // captioning below.
  const int tabs[2] = {55, 60};
  sizeList.SetTabStops(2, tabs);
  // Captioning also reads the decoration and fills the size list, so both happen before the layout
  // file is read.
  ApplyLanguage(DrawOptions.english);

  const std::string path = ProductFilePathA(layoutFile);
  LayoutReader reader;
  // Without a readable layout, FALSE is returned and the dialog stays open with its template
  // positions. The grids, sizing, fonts, initial code query and ticker are then skipped.
  if (path.empty() || !FitsPathBuffer(win::Cp949ToWide(path)) || !LoadLayoutSection(reader, layout, path, "data")) return FALSE;
  // Set before the resize below, which reaches LayoutControls through OnSize; that does nothing
  // until this flag is true.
  layoutLoaded_ = true;
  RegisterLayoutControls();
  mainGrid.SetTable(layout.Group("main"));
  slideGrid.SetTable(layout.Group("slide"));
  diaGrid.SetTable(layout.Group("dia"));
  specGrid.SetTable(layout.Group("spec"));
  drawGrid.SetTable(layout.Group("draw"));
  LayoutControls();
  ReadDecoration();
  ShowPartCode();
  // The size comes from the drawer. The WM_SIZE this sends lays the controls out again for it, and
  // only then is the window centred.
  SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
  CenterWindow();
  ApplyTextStyles();
  // The controls are read into the members first, so the drawer's queries see the current
  // selection; the results are then pushed back to the controls.
  if (drawer && HasSize() && UpdateData(TRUE)) {
    codeText = drawer->QueryModelText(this);
    drawer->GetSelectedRowValue(this);
    UpdateData(FALSE);
  }
  EnableAngle();
  StartTicker();
  // The supplier button is enabled only when corp is not empty.
  if (CWnd* supplier = GetDlgItem(kSupplierButton)) supplier->EnableWindow(corp.empty() ? FALSE : TRUE);
  if (drawer && HasSize()) drawer->UpdateSpecControls(this, 1);
  UpdateData(FALSE);
  return TRUE;
}

void CPdvSpecDlg::ApplyLanguage(int lang) {
  english = lang;
  FillViewCombo();
  ApplyCaptions();
}

void CPdvSpecDlg::FillViewCombo() {
  if (!viewCombo.GetSafeHwnd()) return;
  viewCombo.ResetContent();
  const int count = GetViewStateCount();
  for (int i = 0; i < count; ++i) viewCombo.AddString(GetViewStateName(i, english));
  // viewIndex is pulled into 0..count-1: with three views 5 becomes 2, and with none it becomes 0
  // while the combo shows no selection.
  if (viewIndex >= count) viewIndex = count - 1;
  if (viewIndex < 0) viewIndex = 0;
  viewCombo.SetCurSel(count > 0 ? viewIndex : -1);
  viewCount = count;
}

void CPdvSpecDlg::ApplyCaptions() {
  SetDlgItemText(IDOK, LoadBilingualString(kStrOk).c_str());
  SetDlgItemText(IDCANCEL, LoadBilingualString(kStrCancel).c_str());
  SetDlgItemText(kExitButton, LoadBilingualString(kStrExit).c_str());
  wchar_t name[50] = {};
  // The title comes from the first PartCommands row whose name2 matches the command name without
  // case; with no match, the title is empty.
  AnsiToWide(commandName.c_str(), name, 50);
  std::wstring title;
  for (const PartCommandEntry& row : PartCommands) {
    if (win::EqualNoCase(row.name2, name)) {
      title = SpecDialogTitle(english == 1 ? row.titleEnglish : row.titleKorean, name);
      break;
    }
  }
  SetWindowText(title.c_str());
  const struct {
    int id, string;
  } captions[] = {{kSlideGroup, kStrState},    {kDrawGroup, kStrDrawOption}, {kCodeGroup, kStrSpecification},
                  {kDataViewButton, kStrDataView}, {kOptionButton, kStrOption}, {kAnglePick, kStrAngle},
                  {kSupplierButton, kStrSupplier}};
  for (const auto& c : captions) SetDlgItemText(c.id, LoadBilingualString(c.string).c_str());
  // The decoration is read again so that the note and size list follow the new language.
  ReadDecoration();
  if (drawer) drawer->SetPartCaptions(this);
}

void CPdvSpecDlg::FillSizeList() {
  // dia is rebuilt from the drawer's rows, and each item keeps its row number in daxidx before
  // sorting. List positions therefore need not equal row numbers, so HasSize and SaveChoice go
  // through daxidx.
  dia.clear();
  if (sizeList.GetSafeHwnd()) sizeList.ResetContent();
  if (!drawer) return;
  const auto& rows = drawer->file.rowData;
  for (int i = 0; i < rows.GetSize(); ++i) {
    CDiaItem item;
    item.SetFromDaxRow(rows[i], subdataIndex);
    item.daxidx = i;
    dia.AddItem(item);
  }
  dia.SortByIndex();
  if (!sizeList.GetSafeHwnd()) return;
  for (const CDiaItem& item : dia) sizeList.AddString(SizeListLine(item).c_str());
  listIndex = ClampListIndex(listIndex, dia.GetSize());
  sizeList.SetCurSel(listIndex);
}

void CPdvSpecDlg::ReadDecoration() {
  Decoration d;
  // d starts from the current supplier and note, so an unread file leaves them as they were. The
  // note control is rewritten only when the note changed, and the size list is refilled in every
  // case.
  d.corp = corp;
  d.noteTitle[0] = noteTitle[0];
  d.noteTitle[1] = noteTitle[1];
  JsonSyntaxError syntax;
  const DecorationStatus status = ReadDecorationText(ReadAll(specPath), commandName, english, d, &syntax);
  ReportDecorationStatus(status, specPath, &syntax);
  if (status == DecorationStatus::kRead) {
    corp = d.corp;
    if (d.noteChanged) {
      noteTitle[0] = d.noteTitle[0];
      noteTitle[1] = d.noteTitle[1];
      if (CWnd* note = GetDlgItem(kNote)) {
        note->SetWindowText(noteTitle[english == 1 ? 1 : 0].c_str());
        note->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
      }
    }
  }
  FillSizeList();
}

void CPdvSpecDlg::ShowPartCode() { SetDlgItemText(kPartCode, Widen(partCode).c_str()); }

// The text-style file named by the specification gives the part code, the
// note, the specification text and the model code their fonts.
void CPdvSpecDlg::ApplyTextStyles() {
  const std::string path = ProductFilePathA(configFile);
  if (path.empty()) return;  // said where it was refused
  // An overlong path is reported as unreadable, and only a fully read style file changes any font.
  if (!FitsPathBuffer(win::Cp949ToWide(path))) {
    ReportDecorationStatus(DecorationStatus::kUnreadable);
    return;
  }
  TextStyles styles;
  JsonSyntaxError syntax;
  const DecorationStatus status = ReadTextStylesText(ReadAll(win::Cp949ToWide(path)), styles, &syntax);
  ReportDecorationStatus(status, win::Cp949ToWide(path), &syntax);
  if (status != DecorationStatus::kRead) return;
  // A style is applied only when the file has it and its control has a window.
  const auto applyStatic = [](CFontStatic& control, const StaticStyle& style) {
    if (control.GetSafeHwnd() == nullptr) return;
    control.SetFontStyle(style.face, static_cast<int>(style.height), style.colour, style.flags);
    control.Invalidate();
  };
  if (styles.hasPartCode) applyStatic(partCodeStatic, styles.partCode);
  if (styles.hasNote) applyStatic(noteStatic, styles.note);
  if (styles.hasSpec) applyStatic(specStatic, styles.spec);
  if (styles.hasModel && codeEdit.GetSafeHwnd() != nullptr) {
    const ModelStyle& m = styles.model;
    codeEdit.SetStyle(m.italic, m.bold, m.underline, m.antialias);
    codeEdit.SetHeight(static_cast<int>(m.height));
    codeEdit.SetFace(m.face, TRUE);
  }
}

// The supplier ticker shows the next supplier text (the built-in one when
// the specification lists none) in the language of the options.
void CPdvSpecDlg::StartTicker() {
  if (ticker.GetSafeHwnd() == nullptr) return;
  ticker.Stop();
  ticker.SetTickerText(corp.Next().Text(english));
  ticker.linkOnDoubleClick = true;
  ticker.Start();
}

// --- layout ---------------------------------------------------------------------------

void CPdvSpecDlg::RegisterLayoutControls() {
  const struct {
    LayoutGrid* grid;
    const char* name;
    int id;
  } controls[] = {
      {&mainGrid, "slide_group", kSlideGroup}, {&mainGrid, "model_a", kPartCode},
      {&mainGrid, "dia_group", kSizeGroup},    {&mainGrid, "spec_group", kCodeGroup},
      {&mainGrid, "draw_group", kDrawGroup},   {&mainGrid, "ok", IDOK},
      {&mainGrid, "cancel", IDCANCEL},         {&mainGrid, "exit", kExitButton},
      {&mainGrid, "logo", kLogo},              {&slideGrid, "slide", kSlideButton},
      {&slideGrid, "combo", kViewCombo},       {&diaGrid, "model", kSpecText},
      {&diaGrid, "list", kSizeList},           {&diaGrid, "note", kNote},
      {&diaGrid, "dataview", kDataViewButton}, {&diaGrid, "sinside_l", kIdInsideLabelL},
      {&diaGrid, "inside_l", kIdBoreComboL},     {&diaGrid, "sinside_r", kIdInsideLabelR},
      {&diaGrid, "inside_r", kIdBoreComboR},     {&diaGrid, "bolt", kIdBoltCheck},
      {&specGrid, "model_t", kCodeLabel},      {&specGrid, "model", kCodeEdit},
      {&specGrid, "ticker", kTicker},          {&specGrid, "info", kSupplierButton},
      {&drawGrid, "ang_chk", kAngleCheck},     {&drawGrid, "ang_btn", kAnglePick},
      {&drawGrid, "ang", kAngleEdit},          {&drawGrid, "option", kOptionButton},
  };
  // The names are those used by the layout file's group tables. A missing control is registered
  // with no window and a zero size.
  for (const auto& c : controls) c.grid->RegisterControl(c.name, ::GetDlgItem(m_hWnd, c.id));
}

void CPdvSpecDlg::LayoutControls() {
  if (!layoutLoaded_) return;
  RECT client;
  GetClientRect(&client);
  // The main grid first places the group boxes over the whole client area, so the inner grids
  // below read the boxes' new rectangles.
  mainGrid.ApplyLayout(client.right, client.bottom, 0, 0, -1);
  const struct {
    int id;
    const char* name;
    LayoutGrid* grid;
    int top;
  } groups[] = {{kSlideGroup, "slide_group", &slideGrid, 5},
                {kSizeGroup, "dia_group", &diaGrid, 5},
                {kCodeGroup, "spec_group", &specGrid, 5},
                {kDrawGroup, "draw_group", &drawGrid, 2}};
  for (const auto& g : groups) {
    HWND box = ::GetDlgItem(m_hWnd, g.id);
    if (!box) continue;
    RECT r;
    ::GetWindowRect(box, &r);
    // The box rectangle comes in screen coordinates and is turned into client ones, the frame the
    // inner grid's origin is given in.
    ScreenToClient(&r);
    const int index = mainGrid.FindControl(g.name);
    const bool placed = index >= 0 && mainGrid.controls[index].placed;
    // The inner grid is laid into the box with its origin top pixels down, 2 for the drawing
    // group. A box the main grid did not place gets show 0, which hides its contents too.
    g.grid->ApplyLayout(r.right - r.left, r.bottom - r.top, r.left, r.top + g.top, placed ? -1 : 0);
  }
}

void CPdvSpecDlg::OnSize(UINT, int, int) { LayoutControls(); }

// --- handlers -------------------------------------------------------------------------

void CPdvSpecDlg::OnSizeSelected() {
  if (!drawer) return;
  // The size is taken whatever the angle box holds: the bores, the model
  // code and the slide follow it.
  const bool skipped = angleSkipped_;
  if (SaveAroundAngle()) {
    if (HasSize()) {
      // The drawer updates the specification controls and checks values for the new size before
      // the code and row values are read.
      drawer->UpdateSpecControls(this, 0);
      drawer->CheckSpecValues(this, 0);
      codeText = drawer->QueryModelText(this);
      drawer->GetSelectedRowValue(this);
      // The bores pulled into the size's range and the code they give go
      // to the drawer now: Cancel keeps the size, and a part placed then
      // is named by it.
      SaveChoice();
    }
    RedrawSlide();
    UpdateData(FALSE);
  }
  angleSkipped_ = skipped;
}

void CPdvSpecDlg::OnBoreEdit() {
  // Loading the data sets the combos' texts; that is no typing.
  if (!drawer || saving_) return;
  // Typing forgets the texts refused before, so a refusal of the new text shows its message again.
  refusedL_.clear();
  refusedR_.clear();
  saving_ = true;
  const AngleLeftOut angle(angleSkipped_);
  // With the angle left out, a bad angle text cannot stop the code from following the bore being
  // typed.
  if (UpdateData(TRUE)) {
    codeText = drawer->QueryModelText(this);
    // Only the code box changes: the bore being typed keeps its text and
    // caret.
    SetDlgItemText(kCodeEdit, codeText.c_str());
  }
  saving_ = false;
}

void CPdvSpecDlg::OnBoreKillFocusL() { OnBoreKillFocus(insideLCombo, insideL); }
void CPdvSpecDlg::OnBoreKillFocusR() { OnBoreKillFocus(insideRCombo, insideR); }

void CPdvSpecDlg::OnBoreKillFocus(CComboBox& combo, std::wstring& text) {
  if (!drawer || saving_) return;
  const AngleLeftOut angle(angleSkipped_);
  if (!UpdateData(TRUE)) return;
  // Leaving for Cancel or Exit checks the text silently; otherwise BoreRefused reports the text
  // and keeps focus in the combo.
  if (LeavingWithoutSaving()) {
    std::wstring message;
    if (!IsValidBoreText(combo.GetWindowText(), message)) return;
  } else if (BoreRefused(combo)) {
    return;
  }
  // The accepted text is rewritten in %g form, so "012.50" becomes "12.5", before the bores are
  // taken.
  text = FormatNumber(std::wcstod(text.c_str(), nullptr));
  TakeBores();
}

bool CPdvSpecDlg::LeavingWithoutSaving() const {
  const HWND focus = ::GetFocus();
  return focus && (focus == ::GetDlgItem(m_hWnd, IDCANCEL) || focus == ::GetDlgItem(m_hWnd, kExitButton));
}

bool CPdvSpecDlg::BoreRefused(CComboBox& combo) {
  const std::wstring text = combo.GetWindowText();
  std::wstring& said = &combo == &insideLCombo ? refusedL_ : refusedR_;
  // A text refused before is answered with a beep rather than a second message box.
  if (text == said && !said.empty()) {
    MessageBeep(MB_ICONEXCLAMATION);
  } else {
    if (IsValidNumber(text)) return false;
    said = text;
  }
  // The refused text is selected, and focus returns to the combo unless the combo already holds
  // it. The edit inside a dropdown combo is its child window, hence the IsChild test.
  combo.SetEditSel(0, -1);
  const HWND focus = ::GetFocus();
  if (!focus || (focus != combo.m_hWnd && !::IsChild(combo.m_hWnd, focus))) combo.SetFocus();
  return true;
}

void CPdvSpecDlg::TakeBores() {
  if (HasSize()) {
    drawer->CheckSpecValues(this, 0);
    codeText = drawer->QueryModelText(this);
    drawer->GetSelectedRowValue(this);
    SaveChoice();  // as for a size: the bores and code reach the drawer now
  }
  RedrawSlide();
  // saving_ is set while the new texts go into the controls, so OnBoreEdit and the kill-focus
  // handlers ignore what that causes.
  saving_ = true;
  UpdateData(FALSE);
  saving_ = false;
}

void CPdvSpecDlg::OnNextView() {
  if (!viewCombo.GetSafeHwnd()) return;
  // Wraps to the first view after the last. viewIndex is left alone here, because OnDrawItem takes
  // it from the combo.
  int next = viewCombo.GetCurSel() + 1;
  if (next >= viewCount) next = 0;
  viewCombo.SetCurSel(next);
  RedrawSlide();
}

void CPdvSpecDlg::OnViewChanged() {
  const int selected = viewCombo.GetCurSel();
  viewIndex = selected < 0 ? 0 : selected;
  RedrawSlide();
}

void CPdvSpecDlg::EnableAngle() {
  if (CWnd* pick = GetDlgItem(kAnglePick)) pick->EnableWindow(angleOn ? TRUE : FALSE);
  if (CWnd* edit = GetDlgItem(kAngleEdit)) edit->EnableWindow(angleOn ? TRUE : FALSE);
}

void CPdvSpecDlg::StoreAngleOptions() {
  // Writes only when the angle differs from what the file last held; the whole option set is
  // reloaded and the dialog's options are copied over it. A failed write keeps the recorded file
  // values, so the next change tries again.
  if (DrawOptions.drawAngleOn == fileAngleOn_ && DrawOptions.drawAngle == fileAngle_) return;
  OptionSet set = LoadedOptionSet();
  DrawOptions.CopyTo(set.options);
  if (WriteOptions(set.options)) {
    fileAngleOn_ = DrawOptions.drawAngleOn;
    fileAngle_ = DrawOptions.drawAngle;
  } else if (!angleWriteReported_) {
    // Said once per dialog: the angle is written again at every change.
    angleWriteReported_ = true;
    acutPrintf(L"\n%s\n", WriteFailedMessage(OptionFilePath(), DrawOptions.english).c_str());
  }
}

void CPdvSpecDlg::OnAngleCheck() {
  // The result is not used: the flag is read from the button itself, so it changes even when the
  // angle box fails validation.
  UpdateData(TRUE);
  angleOn = IsDlgButtonChecked(kAngleCheck) == BST_CHECKED ? 1 : 0;
  EnableAngle();
  RedrawSlide();
  DrawOptions.drawAngleOn = angleOn;
  StoreAngleOptions();
}

void CPdvSpecDlg::OnAngleEdit() {
  double degrees = 0.0;
  // Text that is no angle is ignored without a message; DoDataExchange reports it on save.
  if (!ReadAngleText(GetDlgItemText(kAngleEdit), degrees)) return;
  // The dialog filling the box with the angle it holds changes nothing.
  if (std::fabs(degrees - angleDegrees) < 1e-9) return;
  angleDegrees = degrees;
  RedrawSlide();
  DrawOptions.drawAngle = DegreesToRadians(angleDegrees);
  StoreAngleOptions();
}

void CPdvSpecDlg::OnPickAngle() {
  // The parent is enabled and the dialog hidden while the host asks for the angle in the drawing;
  // afterwards the parent is disabled again and the dialog shown.
  HWND parent = CWnd::SafeHandle(m_pParentWnd);
  ::EnableWindow(parent, TRUE);
  ShowWindow(SW_HIDE);
  ::SetFocus(parent);
  ads_real angle = 0.0;
  if (acedGetAngle(nullptr, L"\nAngle :", &angle) == RTNORM) {
    // The picked angle is stored relative to the chosen view's angle.
    angle -= GetViewStateAngle(viewIndex);
    SetDlgItemText(kAngleEdit, AngleText(angle).c_str());
    angleDegrees = RadiansToDegrees(angle);
    DrawOptions.drawAngle = angle;
    StoreAngleOptions();
    RedrawSlide();
  }
  ShowWindow(SW_SHOW);
  SetFocus();
  ::EnableWindow(parent, FALSE);
  EnableWindow(TRUE);
}

void CPdvSpecDlg::OnOptions() {
  OptionSet set = LoadedOptionSet();
  // Any answer but 1 from the options dialog leaves this dialog unchanged.
  if (RequestOptionsDialog() != 1) return;
  const int before = DrawOptions.english;
  ReadOptions(set.options);
  set.options.CopyTo(DrawOptions);
  // These options were just read from the file, so they are recorded as its values. The angle box
  // and check follow them, and a language change recaptions the dialog.
  fileAngleOn_ = DrawOptions.drawAngleOn;
  fileAngle_ = DrawOptions.drawAngle;
  angleDegrees = RadiansToDegrees(DrawOptions.drawAngle);
  angleOn = DrawOptions.drawAngleOn;
  CheckDlgButton(kAngleCheck, angleOn ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemText(kAngleEdit, AngleText(DrawOptions.drawAngle).c_str());
  EnableAngle();
  RedrawSlide();
  if (DrawOptions.english != before) ApplyLanguage(DrawOptions.english);
}

void CPdvSpecDlg::OnOK() {
  // The bores are checked first, as leaving their combos checks them: OK
  // with a bore the filter refuses leaves the dialog open on that combo.
  // Both pass before either is taken (taking one pulls the other into the
  // size's range).
  if (drawer) {
    // The left bore is checked first and the right only if the left passes, so at most one refusal
    // is shown. Both bores are normalised before TakeBores.
    if (BoreRefused(insideLCombo) || BoreRefused(insideRCombo) || !UpdateData(TRUE)) return;
    insideL = FormatNumber(std::wcstod(insideL.c_str(), nullptr));
    insideR = FormatNumber(std::wcstod(insideR.c_str(), nullptr));
    TakeBores();
  }
  codeText = WithoutBlanks(GetDlgItemText(kCodeEdit));
  // OK needs a size from the list, checked after the bores were taken and the choice saved.
  const int selected = sizeList.GetSafeHwnd() ? sizeList.GetCurSel() : -1;
  if (selected < 0 || selected >= dia.GetSize()) {
    // Nothing is written without a size.
    // In the dialog's own language, which its language button may have changed.
    AfxMessageBox(win::TextIn(english == 1, win::UserText::kChooseSize).c_str(), MB_OK | MB_ICONEXCLAMATION);
    sizeList.SetFocus();
    return;
  }
  CDialog::OnOK();
}

void CPdvSpecDlg::OnExit() { EndDialog(kExitResult); }

void CPdvSpecDlg::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
  if (id != kSlideButton || !drawer) return;
  // The view and angle the controls show; a text in the angle box that is
  // no number keeps the last angle (the box is checked on OK).
  const int selected = viewCombo.GetSafeHwnd() ? viewCombo.GetCurSel() : -1;
  viewIndex = selected < 0 ? 0 : selected;
  // An unchecked angle box draws the slide unrotated.
  const double angle = angleOn ? DegreesToRadians(angleDegrees) : 0.0;
  const std::wstring& library = slideLibrary;
  const std::wstring name = drawer->QuerySlideName(this);
  DrawSlideButton(id, item, library.c_str(), name.c_str(), angle);
}

void CPdvSpecDlg::OnPaint() {
  PAINTSTRUCT ps;
  // Begin and end validate the area. While the flag is set, the first paint then runs
  // OnSizeSelected, so the bores, code and slide follow the initial size.
  BeginPaint(m_hWnd, &ps);
  EndPaint(m_hWnd, &ps);
  if (SpecDialogFirstPaint) {
    SpecDialogFirstPaint = false;
    OnSizeSelected();
  }
}

void CPdvSpecDlg::OnDataView() {
  if (!drawer) return;
  // Without a data-view slide, a message is printed on the host's command line and nothing opens.
  if (drawer->dataView.slide.empty()) {
    acutPrintf(L"\n데이터 보기 정보가 부족합니다.");
    return;
  }
  const bool skipped = angleSkipped_;
  if (SaveAroundAngle()) {
    CDaxViewDlg view(this);
    // On OK, the row chosen in the data view becomes the list selection and is handled as if
    // picked in the list.
    if (view.DoModal() == IDOK) {
      listIndex = view.selectedRow;
      UpdateData(FALSE);
      OnSizeSelected();
    }
  }
  angleSkipped_ = skipped;
}

// --- the runner -----------------------------------------------------------------------

int RunSpecDialog(CPdvDrawEx& drawer) {
  // The host's main window is the parent. The result is DoModal's: IDOK, IDCANCEL, kExitResult
  // from OnExit, or -1 when the dialog cannot be created.
  CPdvSpecDlg dialog(&drawer, CWnd::FromHandle(adsw_acadMainWnd()));
  return static_cast<int>(dialog.DoModal());
}
