// The coupling drawers: CPdvQIXWYN draws the helical, jaw, Oldham and rigid
// couplings, whose two hubs share one bore range; CPdvQIXWYND the disk
// coupling, whose right hub has a bore range of its own (row values 41 and
// 42). Both fill the specification dialog's bore combos with the standard
// bores that fit the chosen size and pull a typed bore into its range.
#pragma once
#include <string>

#include "engine/drawer.h"

// Standard bores in millimetres, ascending.
constexpr int kStandardBoreCount = 28;
extern const double StandardBores[kStandardBoreCount];

// The standard bores a combo lists for a bore range: from the largest
// standard bore not above `low` to the smallest not below `high`; empty when
// either end has no such bore.
std::wstring FormatBore(double bore);
void StandardBoreIndexes(double low, double high, int& first, int& last);

class CPdvQIXWYN : public CPdvDrawEx {
 public:
  CPdvQIXWYN(const wchar_t* specPath, const char* name);

  void InitSpecSelection() override;
  std::wstring QueryModelText(SpecDialogState* dialog) override;
  std::wstring QuerySlideName(SpecDialogState* dialog) override;
  void SetPartCaptions(SpecDialogState* dialog) override;
  int GetSelectedRowValue(SpecDialogState* dialog) override;
  int CheckSpecValues(SpecDialogState* dialog, int showMessage) override;
  void UpdateSpecControls(SpecDialogState* dialog, int force) override;
  void RunDrawScript() override;

  int comboRow = -1;
};

class CPdvQIXWYND : public CPdvDrawEx {
 public:
  CPdvQIXWYND(const wchar_t* specPath, const char* name);

  void InitSpecSelection() override;
  std::wstring QueryModelText(SpecDialogState* dialog) override;
  std::wstring QuerySlideName(SpecDialogState* dialog) override;
  void SetPartCaptions(SpecDialogState* dialog) override;
  int GetSelectedRowValue(SpecDialogState* dialog) override;
  int CheckSpecValues(SpecDialogState* dialog, int showMessage) override;
  void UpdateSpecControls(SpecDialogState* dialog, int force) override;
  void RunDrawScript() override;

  int comboRow = -1;
};
