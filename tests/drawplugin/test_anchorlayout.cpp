// The child-anchor layout: the arithmetic of each anchor and pin, and real
// windows that follow their owner's client area over several resizes.
#include <gtest/gtest.h>

#include "drawplugin/anchorlayout.h"
#include "win/window_host.h"

// RECT lives in the global namespace: so must its operators for gtest.
static bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
static std::ostream& operator<<(std::ostream& os, const RECT& r) {
  return os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace {

TEST(AnchorLayout, MovesEachControlByItsAnchors) {
  const RECT before{0, 0, 300, 200};
  const RECT bigger{0, 0, 340, 220};  // 40 x 20 larger
  const RECT control{100, 50, 150, 80};
  const struct {
    const char* name;
    UINT flags;
    RECT after, expected;
  } cases[] = {
      {"AllFourStretchBothWays", kAnchorAll, bigger, {100, 50, 190, 100}},
      {"TopLeftBottomStretchesInHeightOnly", kAnchorTop | kAnchorLeft | kAnchorBottom, bigger, {100, 50, 150, 100}},
      {"BottomMovesDownAndKeepsTheCentre", kAnchorBottom, bigger, {120, 70, 170, 100}},
      {"RightOnlyFollowsTheRightEdge", kAnchorRight | kAnchorTop, bigger, {140, 50, 190, 80}},
      {"TopLeftStays", kAnchorTop | kAnchorLeft, bigger, control},
      {"OddWidth300To301MovesTheCentreBy0", kAnchorTop, {0, 0, 301, 200}, control},
      {"OddWidth301To302MovesBy1", kAnchorTop, {0, 0, 302, 200}, {101, 50, 151, 80}},
      {"Shrinking", kAnchorAll, {0, 0, 250, 150}, {100, 50, 100, 30}},
      {"Pins", kPinTop | kPinLeft | kPinRight | kPinBottom | kAnchorAll, bigger, {0, 0, 340, 220}},
      {"PinLeftKeepsTheMovedRight", kAnchorRight | kAnchorTop | kPinLeft, bigger, {0, 50, 190, 80}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RECT r = control;
    MoveAnchored(r, c.flags, before, c.after);
    EXPECT_EQ(r, c.expected);
  }
  // The 301 to 302 case from a width that was itself odd the other way.
  RECT r = control;
  MoveAnchored(r, 0, {0, 0, 301, 201}, {0, 0, 302, 202});
  EXPECT_EQ(r, (RECT{101, 51, 151, 81}));
}

class AnchorWindows : public ::testing::Test {
 protected:
  void SetUp() override { win::DestroyAllWindows(); }
  void TearDown() override { win::DestroyAllWindows(); }
  HWND Make(HWND parent, RECT r) {
    win::WindowSpec s;
    s.className = parent ? L"Child" : L"Frame";
    s.style = parent ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_CAPTION | WS_THICKFRAME;
    s.rect = r;
    s.parent = parent;
    return win::CreateWindowObject(s);
  }
  static RECT ChildRect(HWND owner, HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ScreenToClient(owner, &a);
    ScreenToClient(owner, &b);
    return RECT{a.x, a.y, b.x, b.y};
  }
};

TEST_F(AnchorWindows, ControlsFollowTheOwnerAcrossResizes) {
  HWND owner = Make(nullptr, {100, 100, 500, 400});
  HWND list = Make(owner, {120, 10, 300, 150});
  HWND button = Make(owner, {150, 160, 200, 180});
  ASSERT_TRUE(owner && list && button);

  CAnchorLayout layout;
  layout.owner = owner;
  GetClientRect(owner, &layout.lastClient);
  EXPECT_TRUE(layout.AddControl(list, kAnchorAll));
  EXPECT_TRUE(layout.AddControl(button, kAnchorBottom));
  EXPECT_FALSE(layout.AddControl(nullptr, kAnchorAll));  // nothing registered
  int count = 0;
  for (AnchorItem* i = layout.head.next; i; i = i->next) ++count;
  EXPECT_EQ(count, 2);

  // Three resizes, each by an odd width: the moves accumulate from the
  // rectangles the last layout left.
  RECT w;
  GetWindowRect(owner, &w);
  const int steps[3][2] = {{41, 20}, {-3, 7}, {1, -1}};
  int dw = 0, dh = 0;
  for (const auto& s : steps) {
    w.right += s[0];
    w.bottom += s[1];
    dw += s[0];
    dh += s[1];
    MoveWindow(owner, w.left, w.top, w.right - w.left, w.bottom - w.top, FALSE);
    EXPECT_TRUE(layout.Layout(TRUE));
  }
  EXPECT_EQ(ChildRect(owner, list), (RECT{120, 10, 300 + dw, 150 + dh}));
  RECT client;
  GetClientRect(owner, &client);
  EXPECT_TRUE(client == layout.lastClient);
  // The button keeps its place relative to the centre: the sum of each
  // step's difference of halved widths.
  RECT b = ChildRect(owner, button);
  EXPECT_EQ(b.top, 160 + dh);
  EXPECT_EQ(b.right - b.left, 50);

  // An owner that is gone: nothing moves.
  DestroyWindow(owner);
  EXPECT_FALSE(layout.Layout(TRUE));
}

}  // namespace
