/*
 * Checks the view-state table: ResetViewStates starts it with one main view and its variants,
 * AddViewState appends more, and the name, text, angle and index-step functions read it back.
 * Table() snapshots every entry so a whole table is compared with one EXPECT_EQ. Some tests write
 * ViewStates and ViewStateCount directly to set up a case, so the fixture's TearDown puts those
 * globals back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/viewstate.h"

namespace {

// One table entry as compared here; base is the index of the main entry that the row belongs to,
// so a variant carries its main view's index.
struct Expect {
  std::wstring korean;
  std::wstring english;
  int base;
};

std::vector<Expect> Table() {
  std::vector<Expect> out;
  for (int i = 0; i < GetViewStateCount(); ++i)
    out.push_back({GetViewStateName(i, 0), GetViewStateName(i, 1), ViewStates[i].baseIndex});
  return out;
}

bool operator==(const Expect& a, const Expect& b) {
  return a.korean == b.korean && a.english == b.english && a.base == b.base;
}
// Used by gtest in failure messages; it prints the base and the English name's length instead of
// the wide text.
void PrintTo(const Expect& e, std::ostream* os) {
  *os << "base " << e.base << " (" << e.english.size() << " wide chars)";
}

class ViewStateTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ViewStateCount = 0;
    MirrorEnabled = 1;
  }
};

// Sub-state 1 adds the Left and Right variants, 3 adds Half and Quarter, and 0 adds none. Side
// lands at index 3, so its base is 3, and Top's variants share base 4.
TEST_F(ViewStateTest, DefaultAndListBuildMainViewsAndVariants) {
  ResetViewStates(0, 1, 0.0);
  AddViewState(1, 0, 0.0);
  AddViewState(2, 3, 0.0);
  std::vector<Expect> expected = {
      {L"정면도", L"Front", 0}, {L"  좌측", L"  Left", 0},  {L"  우측", L"  Right", 0},
      {L"측면도", L"Side", 3},  {L"평면도", L"Top", 4},     {L"  절반", L"  Half", 4},
      {L"  1/4", L"  Quarter", 4},
  };
  EXPECT_EQ(Table(), expected);
}

TEST_F(ViewStateTest, EveryViewCodeAndVariantPairHasItsNames) {
  const Expect views[] = {
      {L"정면도", L"Front", 0},   {L"측면도", L"Side", 0},   {L"평면도", L"Top", 0},
      {L"좌측면도", L"L Side", 0}, {L"우측면도", L"R Side", 0}, {L"배면도", L"Rear", 0},
      {L"하면도", L"Bottom", 0},  {L"3D 솔리드", L"3D SOLID", 0}, {L" ", L"", 0},
  };
  // Codes 0 to 8 each give one main entry. Code 8 has a blank Korean name and an empty English
  // one.
  for (int v = 0; v < 9; ++v) {
    ResetViewStates(v, 0, 0.0);
    EXPECT_EQ(Table(), std::vector<Expect>{views[v]}) << "view " << v;
  }
  const Expect upper{L"  상측", L"  Upper", 0}, lower{L"  하측", L"  Lower", 0};
  ResetViewStates(0, 2, 0.0);
  EXPECT_EQ(Table(), (std::vector<Expect>{views[0], upper, lower}));
}

// An unknown code leaves a reset table empty and adds nothing when appended. A sub-state outside
// 1..3 still appends the main view, so the count goes 1, 2, 3.
TEST_F(ViewStateTest, UnknownCodesAndSubStates) {
  ResetViewStates(9, 1, 0.0);
  EXPECT_EQ(GetViewStateCount(), 0);
  ResetViewStates(-1, 0, 0.0);
  EXPECT_EQ(GetViewStateCount(), 0);
  ResetViewStates(0, 0, 0.0);
  AddViewState(9, 0, 0.0);
  EXPECT_EQ(GetViewStateCount(), 1);
  AddViewState(1, 4, 0.0);  // a sub-state outside 1..3 adds no variants
  AddViewState(2, -1, 0.0);
  EXPECT_EQ(GetViewStateCount(), 3);
}

// Reset gives 1 entry and 11 appends reach 12. An append with sub-state 2 then brings main plus
// two variants to 15, and the next append is refused. With plain appends the count stops at 13.
TEST_F(ViewStateTest, AppendsStopAtThirteenSoTheTableHoldsAtMostFifteen) {
  ResetViewStates(0, 0, 0.0);
  for (int i = 0; i < 11; ++i) AddViewState(1, 0, 0.0);
  ASSERT_EQ(GetViewStateCount(), 12);
  AddViewState(2, 2, 0.0);
  EXPECT_EQ(GetViewStateCount(), 15);
  AddViewState(3, 0, 0.0);
  EXPECT_EQ(GetViewStateCount(), 15);
  EXPECT_EQ(std::wstring(GetViewStateName(14, 1)), L"  Lower");

  ResetViewStates(0, 0, 0.0);
  for (int i = 0; i < 20; ++i) AddViewState(1, 0, 0.0);
  EXPECT_EQ(GetViewStateCount(), 13);
}

// The third argument is in quarter turns: index 1 (1 turn) and index 4 (2 turns) give pi/2 and pi.
// Index 2 is a variant of index 1, so it reports pi/2 despite its stored 99.
TEST_F(ViewStateTest, AnglesComeFromTheMainEntry) {
  ResetViewStatesQuarterTurns(0, 0, 0);
  AddViewStateQuarterTurns(1, 1, 1);
  AddViewStateQuarterTurns(2, 0, 2);
  ViewStates[2].angle = 99;  // a variant's own angle is not used
  EXPECT_DOUBLE_EQ(GetViewStateAngle(0), 0.0);
  EXPECT_DOUBLE_EQ(GetViewStateAngle(1), 3.141592653589793 / 2);
  EXPECT_DOUBLE_EQ(GetViewStateAngle(2), 3.141592653589793 / 2);
  EXPECT_DOUBLE_EQ(GetViewStateAngle(4), 3.141592653589793);
}

// Code 3 with sub-state 1 makes three entries, so 3 is already out of range.
TEST_F(ViewStateTest, InvalidIndexGivesNoNameEmptyTextAndAngleZero) {
  ResetViewStates(3, 1, 1.0);
  for (int index : {-1, 3, 100}) {
    EXPECT_EQ(GetViewStateName(index, 0), nullptr) << index;
    EXPECT_EQ(std::wstring(GetViewStateText(index, 1)), L"") << index;
    EXPECT_EQ(GetViewStateAngle(index), 0.0) << index;
  }
  EXPECT_EQ(std::wstring(GetViewStateName(0, 1)), L"L Side");
  // A variant is announced by its main view's name.
  EXPECT_EQ(std::wstring(GetViewStateText(2, 1)), L"L Side");
  EXPECT_EQ(std::wstring(GetViewStateText(2, 0)), L"좌측면도");
}

// Next and Prev first clamp the index into 0..count-1, then step with wrap-around. For example, 7
// in a table of 3 clamps to 2, giving next 0 and prev 1. When the count is 0, clamping gives 0 and
// the steps return the index unchanged.
TEST_F(ViewStateTest, IndexStepsClampWrapAndDoNothingOnAnEmptyTable) {
  struct Case {
    int count;
    int index;
    int clamped, next, prev;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0},  {0, 5, 0, 5, 5},    // empty table: steps change nothing
      {3, 0, 0, 1, 2},  {3, 2, 2, 0, 1},    // wrap both ways
      {3, 7, 2, 0, 1},  {3, -4, 0, 1, 2},   // a remembered index past a shorter table
      {1, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ViewStateCount = c.count;
    EXPECT_EQ(ClampViewIndex(c.index), c.clamped) << c.count << "/" << c.index;
    EXPECT_EQ(NextViewIndex(c.index), c.next) << c.count << "/" << c.index;
    EXPECT_EQ(PrevViewIndex(c.index), c.prev) << c.count << "/" << c.index;
  }
}

}  // namespace
