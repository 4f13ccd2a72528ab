// The coupling drawers: CPdvQIXWYN draws the helical, jaw, Oldham and rigid
// couplings, whose two hubs share one bore range; CPdvQIXWYND the disk
// coupling, whose right hub has a bore range of its own (row values 41 and
// 42). Both fill the specification dialog's bore combos with the standard
// bores that fit the chosen size and pull a typed bore into its range.
#pragma once
#include <memory>
#include <string>

#include "drawplugin/frame.h"
#include "engine/drawer.h"

// Standard bores in millimetres, ascending.
constexpr int kStandardBoreCount = 28;
extern const double StandardBores[kStandardBoreCount];

// The standard bores a combo lists for a bore range: from the largest
// standard bore not above `low` to the smallest not below `high`; empty when
// either end has no such bore.
std::wstring FormatBore(double bore);
void StandardBoreIndexes(double low, double high, int& first, int& last);

// The row values of the right hub's own bore range (CPdvQIXWYND).
constexpr int kRightBoreLow = 41;
constexpr int kRightBoreHigh = 42;

struct BoreRange {
  double low;
  double high;
};

class CPdvQIXWYN : public CPdvDrawEx {
 public:
  CPdvQIXWYN(const wchar_t* specPath, const char* name);

  void InitSpecSelection() override;
  void SetPartCaptions(SpecDialogState* dialog) override;
  int GetSelectedRowValue(SpecDialogState* dialog) override;
  int CheckSpecValues(SpecDialogState* dialog, int showMessage) override;
  void UpdateSpecControls(SpecDialogState* dialog, int force) override;
  // Draws with the chosen bores pulled into the row's ranges.
  void RunDrawScript() override;

  // The bore ranges of a table row: the left hub's in values 3 and 4, the
  // right hub's in 41 and 42 when it has a range of its own, else the left
  // one's. A row too short for them throws the index error.
  void BoreRanges(const CPdvDax::_DAX_FILE::_dax_row& row, BoreRange& left, BoreRange& right) const;
  bool HasOwnRightRange() const { return ownRightRange_; }

  int comboRow = -1;

 protected:
  CPdvQIXWYN(const wchar_t* specPath, const char* name, bool ownRightRange);

 private:
  bool ownRightRange_ = false;
};

// The disk coupling: the right hub has a bore range of its own.
class CPdvQIXWYND : public CPdvQIXWYN {
 public:
  CPdvQIXWYND(const wchar_t* specPath, const char* name) : CPdvQIXWYN(specPath, name, true) {}
};

// The drawer a part command's handler makes: CPdvQIXWYND for
// RunQixwynDiskCommand, CPdvQIXWYN for every other handler.
std::unique_ptr<CPdvQIXWYN> NewCouplingDrawer(PartCommandHandler handler, const wchar_t* specPath,
                                              const char* name);
