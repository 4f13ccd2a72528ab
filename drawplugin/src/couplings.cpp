// The coupling drawers and their command handlers.
#include "drawplugin/couplings.h"

#include <climits>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <exception>
#include <memory>

#include "cad/ads.h"
#include "drawplugin/frame.h"
#include "engine/drawsettings.h"
#include "win/codepage.h"
#include "win/sinks.h"
#include "win/textcase.h"
#include "win/usertext.h"

const double StandardBores[kStandardBoreCount] = {3,  4,  5,  6,  6.35, 8,  9.525, 10, 12, 12.7,
                                                  14, 15, 16, 18, 19,   20, 22,    23, 24, 25,
                                                  26, 28, 30, 32, 34,   35, 36,    38};

std::wstring FormatBore(double bore) { return cad::Format(L"%g", bore); }

void StandardBoreIndexes(double low, double high, int& first, int& last) {
  first = kStandardBoreCount - 1;
  for (int i = kStandardBoreCount - 1; i >= 0; --i) {
    if (StandardBores[i] <= low) {
      first = i;
      break;
    }
  }
  last = 0;
  for (int i = 0; i < kStandardBoreCount; ++i) {
    if (StandardBores[i] >= high) {
      last = i;
      break;
    }
  }
}

namespace {

void InitCouplingSelection(CPdvDrawEx& d) {
  SpecSelection s;
  s.view = 0;
  s.listIndex = d.defaultListIndex;
  s.daxRow = d.currentItem.daxidx;
  s.bolt = 1;
  s.shaft = 2;
  s.insideL = d.defaultL;
  s.insideR = d.defaultR;
  SpecSelectionMap.emplace(d.name, s);
}

void SetCouplingCaptions(SpecDialogState* dialog) {
  if (!dialog) return;
  dialog->SetItemText(kIdSizeGroup, dialog->LoadBilingualString(28));
  dialog->SetItemText(kIdBoltCheck, dialog->LoadBilingualString(11));
  dialog->SetItemText(kIdInsideLabelL, dialog->LoadBilingualString(12));
  dialog->SetItemText(kIdInsideLabelR, dialog->LoadBilingualString(13));
}

// Value 0 of the row truncated toward zero. The table is outside input: a
// value past the range of int is held at its end, and one that is not a
// number reads as 0.
int FirstValueOf(const CPdvDax::_DAX_FILE::_dax_row& row) {
  const double v = row.values[0];
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

// A bore pulled into its range; one that is not a number reads as 0.
double PulledIntoRange(double v, const BoreRange& r) {
  if (std::isnan(v)) v = 0.0;
  if (v > r.high) return r.high;
  if (v < r.low) return r.low;
  return v;
}

// Pulls a bore text into its range: true when the text was rewritten.
bool PullIntoRange(std::wstring& text, const BoreRange& r) {
  double v = std::wcstod(text.c_str(), nullptr);
  if (std::isnan(v)) v = 0.0;  // a typed "nan" is no number either
  const double pulled = PulledIntoRange(v, r);
  if (pulled == v) return false;
  text = FormatBore(pulled);
  return true;
}

int CheckBores(SpecDialogState* dialog, const BoreRange& left, const BoreRange& right, int showMessage) {
  const bool changedL = PullIntoRange(dialog->insideL, left);
  const bool changedR = PullIntoRange(dialog->insideR, right);
  const int changed = changedL || changedR ? 1 : 0;
  if (changed == 1 && showMessage == 1) {
    const std::wstring text = cad::Format(L"Range is %g ~ %g", left.low, left.high);
    MessageBoxW(nullptr, text.c_str(), L"Value - Error", MB_ICONEXCLAMATION);
  }
  return changed;
}

void FillBoreCombos(SpecDialogState* dialog, int& comboRow, const BoreRange& left, const BoreRange& right) {
  comboRow = dialog->listIndex;
  int firstL, lastL, firstR, lastR;
  StandardBoreIndexes(left.low, left.high, firstL, lastL);
  StandardBoreIndexes(right.low, right.high, firstR, lastR);
  dialog->ResetCombo(kIdBoreComboL);
  dialog->ResetCombo(kIdBoreComboR);
  for (int i = firstL; i <= lastL; ++i) dialog->AddComboString(kIdBoreComboL, FormatBore(StandardBores[i]));
  for (int i = firstR; i <= lastR; ++i) dialog->AddComboString(kIdBoreComboR, FormatBore(StandardBores[i]));
}

bool EqualNoCase(const wchar_t* a, const wchar_t* b) {
  return a && b && win::EqualNoCase(a, b);
}

// The drawer's title lookup over the part command table.
bool PartTitleOf(const wchar_t* name2, std::wstring& korean, std::wstring& english) {
  for (const PartCommandEntry& row : PartCommands) {
    if (EqualNoCase(row.name2, name2)) {
      korean = row.titleKorean;
      english = row.titleEnglish;
      return true;
    }
  }
  return false;
}

// One whole part command. The drawer is owned here, so its destructor
// (which remembers the choice and takes the hooks down) always runs.
int RunCouplingCommand(PartCommandHandler handler, const wchar_t* specPath, const char* name) {
  try {
    auto drawer = NewCouplingDrawer(handler, specPath ? specPath : L"", name ? name : "");
    drawer->Prepare();
    drawer->Place();
  } catch (const std::exception& e) {
    const std::wstring what = win::Cp949ToWide(e.what());
    acutPrintf(L"\n%s", win::Text(win::UserText::kPartCommandFailed, {what}).c_str());
  }
  return 0;
}

}  // namespace

// --- CPdvQIXWYN and CPdvQIXWYND ---------------------------------------------------

// The engine finds a command's title through the plug-in's command table;
// every coupling drawer makes sure the lookup is in place before Prepare.
CPdvQIXWYN::CPdvQIXWYN(const wchar_t* specPath, const char* name) : CPdvQIXWYN(specPath, name, false) {}

CPdvQIXWYN::CPdvQIXWYN(const wchar_t* specPath, const char* name, bool ownRightRange)
    : CPdvDrawEx(specPath, name), ownRightRange_(ownRightRange) {
  SetPartTitleLookup(&PartTitleOf);
}

void CPdvQIXWYN::BoreRanges(const CPdvDax::_DAX_FILE::_dax_row& row, BoreRange& left, BoreRange& right) const {
  left = {row.values[3], row.values[4]};
  right = ownRightRange_ ? BoreRange{row.values[kRightBoreLow], row.values[kRightBoreHigh]} : left;
}

// The part script draws the bores it is given, so they reach it pulled
// into the chosen row's ranges; the choice itself stays as it was.
void CPdvQIXWYN::RunDrawScript() {
  BoreRange left, right;
  BoreRanges(file.rowData[currentItem.daxidx], left, right);
  struct KeepChoice {
    SpecSelection& s;
    const double l = s.insideL, r = s.insideR;
    ~KeepChoice() {
      s.insideL = l;
      s.insideR = r;
    }
  } keep{selection};
  selection.insideL = PulledIntoRange(selection.insideL, left);
  selection.insideR = PulledIntoRange(selection.insideR, right);
  CPdvDrawEx::RunDrawScript();
}

void CPdvQIXWYN::InitSpecSelection() { InitCouplingSelection(*this); }
void CPdvQIXWYN::SetPartCaptions(SpecDialogState* d) { SetCouplingCaptions(d); }
int CPdvQIXWYN::GetSelectedRowValue(SpecDialogState* d) { return FirstValueOf(SelectedRow(d)); }
int CPdvQIXWYN::CheckSpecValues(SpecDialogState* d, int showMessage) {
  BoreRange left, right;
  BoreRanges(SelectedRow(d), left, right);
  return CheckBores(d, left, right, showMessage);
}
void CPdvQIXWYN::UpdateSpecControls(SpecDialogState* d, int force) {
  if (force == 0 && comboRow == d->listIndex) return;
  BoreRange left, right;
  BoreRanges(SelectedRow(d), left, right);
  FillBoreCombos(d, comboRow, left, right);
}

// --- command handlers ---------------------------------------------------------------

std::unique_ptr<CPdvQIXWYN> NewCouplingDrawer(PartCommandHandler handler, const wchar_t* specPath,
                                              const char* name) {
  if (handler == &RunQixwynDiskCommand) return std::make_unique<CPdvQIXWYND>(specPath, name);
  return std::make_unique<CPdvQIXWYN>(specPath, name);
}

int RunQixwynCommand(const wchar_t* specPath, const char* name) {
  return RunCouplingCommand(&RunQixwynCommand, specPath, name);
}

int RunQixwynDiskCommand(const wchar_t* specPath, const char* name) {
  return RunCouplingCommand(&RunQixwynDiskCommand, specPath, name);
}
