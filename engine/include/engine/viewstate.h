// View states: the views a part offers (front, side, top, ...), some with
// two variants, in the order Shift steps through them during placement.
// One global table, filled from the part's specification when a part
// command starts and kept until the next specification replaces it.
#pragma once

struct ViewStateEntry {
  wchar_t nameKorean[10];
  wchar_t nameEnglish[10];
  int baseIndex;  // own index for a main view, its main view's for a variant
  double angle;   // radians
};

constexpr int kViewStateCapacity = 15;
// An append is refused once this many entries are present; an accepted one
// adds one or three entries, so the table never overflows.
constexpr int kViewStateAppendLimit = 13;

extern ViewStateEntry ViewStates[kViewStateCapacity];
extern int ViewStateCount;
// Whether the current part may be mirrored with Tab (part of the placement
// state; 1 at load).
extern int MirrorEnabled;

// Empties the table and appends the view (view code 0..8; sub-state 1..3
// adds the two variants of that pair). An unknown view code leaves the
// table empty.
void ResetViewStates(int view, int subState, double angle);
// Appends a view; nothing when 13 or more entries are present or the view
// code is unknown.
void AddViewState(int view, int subState, double angle);
void ResetViewStatesQuarterTurns(int view, int subState, int quarterTurns);
void AddViewStateQuarterTurns(int view, int subState, int quarterTurns);

int GetViewStateCount();
// The entry's own name (English when `english` is non-zero); null for an
// index outside the table.
const wchar_t* GetViewStateName(int index, int english);
// The angle of the entry's main view; 0 for an index outside the table.
double GetViewStateAngle(int index);
// The state text of an entry: its main view's name; empty for an index
// outside the table.
const wchar_t* GetViewStateText(int index, int english);
void SetMirrorEnabled(int enabled);

// Index helpers for the placement: a remembered index is clamped into the
// table (0 when it is empty); stepping wraps around and does nothing on an
// empty table.
int ClampViewIndex(int index);
int NextViewIndex(int index);
int PrevViewIndex(int index);
