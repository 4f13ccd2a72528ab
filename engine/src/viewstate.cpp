/*
 * Keeps a global, fixed-capacity list of view states. Each entry holds Korean and English names,
 * the index of its main entry and an angle, and is built from a view code and an optional variant
 * pair. Append adds a main entry and, for sub-states 1 to 3, two variant entries whose baseIndex
 * points back to that main entry. The angle and text lookups therefore resolve through the main
 * entry. Reset clears the list before appending, Add respects kViewStateAppendLimit, and the index
 * helpers clamp and wrap over the current count.
 */
#include "engine/viewstate.h"

#include <cwchar>

#include "settings/angles.h"

ViewStateEntry ViewStates[kViewStateCapacity] = {};
int ViewStateCount = 0;
int MirrorEnabled = 1;

namespace {


struct ViewNames {
  const wchar_t* korean;
  const wchar_t* english;
};

// Indexed by view code, from 0 to 8. Code 8 has a blank Korean name and an empty English name.
constexpr ViewNames kViewNames[] = {
    {L"정면도", L"Front"},      {L"측면도", L"Side"},   {L"평면도", L"Top"},
    {L"좌측면도", L"L Side"},   {L"우측면도", L"R Side"}, {L"배면도", L"Rear"},
    {L"하면도", L"Bottom"},     {L"3D 솔리드", L"3D SOLID"}, {L" ", L""},
};
constexpr int kViewCodes = sizeof kViewNames / sizeof kViewNames[0];

// Variant pairs of sub-states 1..3: first and second variant.
constexpr ViewNames kVariantNames[3][2] = {
    {{L"  좌측", L"  Left"}, {L"  우측", L"  Right"}},
    {{L"  상측", L"  Upper"}, {L"  하측", L"  Lower"}},
    {{L"  절반", L"  Half"}, {L"  1/4", L"  Quarter"}},
};

void Put(int at, const ViewNames& names, int baseIndex, double angle) {
  ViewStateEntry& e = ViewStates[at];
  // Names are cut to nine characters, and the terminator is written at index 9 in every case.
  std::wcsncpy(e.nameKorean, names.korean, 9);
  e.nameKorean[9] = L'\0';
  std::wcsncpy(e.nameEnglish, names.english, 9);
  e.nameEnglish[9] = L'\0';
  e.baseIndex = baseIndex;
  e.angle = angle;
}

void Append(int view, int subState, double angle) {
  if (view < 0 || view >= kViewCodes) return;
  const int n = ViewStateCount;
  // A full list ignores the call.
  if (n + 1 > kViewStateCapacity) return;
  Put(n, kViewNames[view], n, angle);
  ViewStateCount = n + 1;
  // Both variants are added only when both fit; otherwise the main entry stands alone. For
  // example, with n at capacity minus 2, only the main entry is added.
  if (subState >= 1 && subState <= 3 && n + 3 <= kViewStateCapacity) {
    Put(n + 1, kVariantNames[subState - 1][0], n, angle);
    Put(n + 2, kVariantNames[subState - 1][1], n, angle);
    ViewStateCount = n + 3;
  }
}

bool Valid(int index) { return index >= 0 && index < ViewStateCount; }

}  // namespace

void ResetViewStates(int view, int subState, double angle) {
  ViewStateCount = 0;
  Append(view, subState, angle);
}

void AddViewState(int view, int subState, double angle) {
  // The append limit applies only here; ResetViewStates always appends to an empty list.
  if (ViewStateCount >= kViewStateAppendLimit) return;
  Append(view, subState, angle);
}

void ResetViewStatesQuarterTurns(int view, int subState, int quarterTurns) {
  // For example, 3 quarter turns is 3π/2.
  ResetViewStates(view, subState, quarterTurns * (kPi / 2));
}

void AddViewStateQuarterTurns(int view, int subState, int quarterTurns) {
  AddViewState(view, subState, quarterTurns * (kPi / 2));
}

int GetViewStateCount() { return ViewStateCount; }

const wchar_t* GetViewStateName(int index, int english) {
  if (!Valid(index)) return nullptr;
  return english ? ViewStates[index].nameEnglish : ViewStates[index].nameKorean;
}

// Variants share their main entry's angle, because the angle is read through baseIndex.
double GetViewStateAngle(int index) {
  if (!Valid(index)) return 0.0;
  int base = ViewStates[index].baseIndex;
  return Valid(base) ? ViewStates[base].angle : 0.0;
}

// Unlike GetViewStateName, this returns the main entry's name, so a variant reports its view's
// name rather than its own.
const wchar_t* GetViewStateText(int index, int english) {
  if (!Valid(index)) return L"";
  int base = ViewStates[index].baseIndex;
  const wchar_t* name = GetViewStateName(base, english);
  return name ? name : L"";
}

void SetMirrorEnabled(int enabled) { MirrorEnabled = enabled; }

// With 3 entries, 5 becomes 2 and -1 becomes 0. An empty list gives 0.
int ClampViewIndex(int index) {
  if (ViewStateCount <= 0 || index < 0) return 0;
  return index >= ViewStateCount ? ViewStateCount - 1 : index;
}

// Wraps forward, so with 3 entries, 2 goes to 0. PrevViewIndex wraps 0 to 2. With no entries, both
// return the index unchanged.
int NextViewIndex(int index) {
  if (ViewStateCount <= 0) return index;
  int next = ClampViewIndex(index) + 1;
  return next >= ViewStateCount ? 0 : next;
}

int PrevViewIndex(int index) {
  if (ViewStateCount <= 0) return index;
  int cur = ClampViewIndex(index);
  return (cur == 0 ? ViewStateCount : cur) - 1;
}
