// What the draw-option and layer-option dialogs show and store, apart from
// their windows: the shown values of an option record (angles in degrees),
// the angle-increment presets, layer-name checks, the entries and names of
// a colour list, the linetype file and the layer settings applied to the
// drawing.
#pragma once
#include <string>
#include <vector>

#include "settings/angles.h"
#include "settings/options.h"

// --- draw options -------------------------------------------------------------------
// The record's stored fields as the draw-option dialog shows them: the same
// fields (nextState: 0 "Same State", 1 "Next State"), the angles drawAngle
// and increment in degrees; mirror is not shown.
using DrawOptionValues = OptionRecord;
DrawOptionValues ShownValues(const OptionRecord& record);
// Copies the shown values into the record (angles to radians; mirror kept).
// False, and the record untouched, when an angle cannot be stored
// (IsStorableDegrees).
bool StoreShownValues(const DrawOptionValues& shown, OptionRecord& record);
// The increment presets "90" ... "5" ("%g"), and the current increment as a
// ninth entry when no preset lies within 0.1 degrees of it; *selected is
// the entry to select.
std::vector<std::wstring> IncrementEntries(double incrementDegrees, int* selected);
// A number as the dialog shows it: up to 15 significant digits.
std::wstring FormatNumber(double value);

// --- layer options --------------------------------------------------------------------
// Trims blanks from both ends of the name in place; true when the name is
// unusable (empty, only blanks, or holding one of  " ` * , / : ; < = > ? \ | ).
bool ValidateLayerName(std::wstring& name);
// Entries of a row's colour list: 1 to 8, the row's colour when it lies
// from 8 to 255, then "Other..." (kOtherColour).
constexpr int kOtherColour = 258;
std::vector<int> ColourEntries(int rowColour);
// The first entry, the last one not counted, of that value; -1 when none.
int FindColourEntry(const std::vector<int>& entries, int value);
// The name drawn for an entry (the last entry is "Other...").
std::wstring ColourName(int value, bool lastEntry, int english);
// The entry chosen after the colour dialog: the entry of the chosen colour,
// inserted before "Other..." when the list lacks it. Answers its position.
int TakeDialogColour(std::vector<int>& entries, int chosen);

// The linetype file ACAD.LIN: lines that begin with '*' and hold a comma,
// read whole with their CR/LF stripped; the name lies between the '*' and
// the first comma, the description after it.
struct LinetypeLine {
  std::wstring name;
  std::wstring description;
};
// false when the file is not on the support path or cannot be read.
bool ReadLinetypeFile(std::vector<LinetypeLine>& lines);
std::vector<LinetypeLine> ParseLinetypeLines(const std::string& bytes);

// Sets colour and (when given) linetype on the layer of that name in the
// working database; a layer that does not exist is not created. A linetype
// the drawing lacks is loaded from ACAD.LIN first. Answers whether the
// layer was changed.
bool ApplyLayerSettings(const std::wstring& layer, int colour, const std::wstring* linetype);
