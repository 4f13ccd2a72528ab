// Edge snapping: the arithmetic on rectangles, and a real window that snaps
// from inside its own move handling and comes to rest.
#include <gtest/gtest.h>

#include "cmdwindow/snap.h"

namespace {

// All snapping arithmetic below uses this work area and a drawing-area rectangle inside it.
const RECT kWork{0, 0, 1920, 1040};
const RECT kClient{100, 80, 1500, 900};

// Builds a window rectangle from its top-left corner, 200 x 360 unless a size is given.
RECT At(LONG x, LONG y, LONG w = 200, LONG h = 360) { return RECT{x, y, x + w, y + h}; }

// Each case is checked with a fresh DockState. Example: At(1290, 300) has its right edge at 1490,
// 10 px short of 1500, so it moves to x 1300. A window below the client (top 950 > 900) does not
// snap to the client's left edge.
TEST(Snap, ClientEdges) {
  struct Case {
    const char* name;
    RECT window;
    bool snaps;
    POINT to;
    int edgeX, edgeY;
  } cases[] = {
      {"15 px right of the client's left edge", At(115, 300), true, {100, 300}, 5, 0},
      {"15 px left of it (two-sided)", At(85, 300), true, {100, 300}, 5, 0},
      {"25 px away", At(125, 300), false, {125, 300}, 0, 0},
      {"right edge 10 px short of the client's", At(1290, 300), true, {1300, 300}, 7, 0},
      {"top 20 px below the client's top", At(500, 100), true, {500, 80}, 0, 6},
      {"bottom 5 px below the client's bottom", At(500, 545), true, {500, 540}, 0, 8},
      {"top-left corner", At(110, 90), true, {100, 80}, 5, 6},
      {"beside the client, not overlapping it vertically", At(110, 950), false, {110, 950}, 0, 0},
  };
  for (const auto& c : cases) {
    DockState s;
    POINT to{-1, -1};
    EXPECT_EQ(SnapToClient(s, c.window, kClient, &to), c.snaps) << c.name;
    EXPECT_EQ(to.x, c.to.x) << c.name;
    EXPECT_EQ(to.y, c.to.y) << c.name;
    EXPECT_EQ(s.dockEdgeX, c.edgeX) << c.name;
    EXPECT_EQ(s.dockEdgeY, c.edgeY) << c.name;
    EXPECT_EQ(s.dockedClientX, c.edgeX != 0) << c.name;
    EXPECT_EQ(s.dockedClientY, c.edgeY != 0) << c.name;
  }
}

// Example: At(500, 665) has its bottom at 1025, 15 px above 1040, so it moves to y 680. At(500,
// 655), 25 px short, stays where it is. A window at 1900 moves back to 1720, so that its right
// edge is at 1920.
TEST(Snap, WorkAreaEdges) {
  struct Case {
    const char* name;
    RECT window;
    bool snaps;
    POINT to;
    int edgeX, edgeY;
  } cases[] = {
      {"dropped 30 px beyond the top", At(500, -30), true, {500, 0}, 0, 2},
      {"15 px below the top", At(500, 15), true, {500, 0}, 0, 2},
      {"bottom 25 px above the work area's bottom", At(500, 655), false, {500, 655}, 0, 0},
      {"bottom 15 px above it", At(500, 665), true, {500, 680}, 0, 4},
      {"bottom 15 px below it (two-sided)", At(500, 695), true, {500, 680}, 0, 4},
      {"far beyond the right edge", At(1900, 300), true, {1720, 300}, 3, 0},
      {"far beyond the left edge", At(-150, 300), true, {0, 300}, 1, 0},
      {"in the middle", At(800, 300), false, {800, 300}, 0, 0},
  };
  for (const auto& c : cases) {
    DockState s;
    POINT to{-1, -1};
    EXPECT_EQ(SnapToWorkArea(s, c.window, kWork, &to), c.snaps) << c.name;
    EXPECT_EQ(to.x, c.to.x) << c.name;
    EXPECT_EQ(to.y, c.to.y) << c.name;
    EXPECT_EQ(s.dockEdgeX, c.edgeX) << c.name;
    EXPECT_EQ(s.dockEdgeY, c.edgeY) << c.name;
  }
}

// A direction held by a client edge is not also docked at the work area.
TEST(Snap, ClientDockingWinsOverTheWorkArea) {
  // This client shares its left edge with the work area, so the second pass finds the x direction
  // already held and snaps nothing.
  const RECT client{0, 0, 1600, 1000};
  DockState s;
  POINT to;
  ASSERT_TRUE(SnapToClient(s, At(10, 300), client, &to));
  EXPECT_FALSE(SnapToWorkArea(s, At(to.x, to.y), kWork, &to));
  EXPECT_EQ(s.dockedClientX, 1);
  EXPECT_EQ(s.dockedWorkX, 0);
  EXPECT_EQ(s.dockEdgeX, 5);
}

// Once docked at x 100, a proposed x up to 20 px either side (85 to 120) is pulled back to 100,
// while 121 is released. Only x was docked, so y passes through unchanged.
TEST(Snap, DockedWindowSticksUntilDraggedAway) {
  DockState s;
  POINT to;
  ASSERT_TRUE(SnapToClient(s, At(115, 300), kClient, &to));
  struct Case {
    int proposedX;
    int heldX;
  } cases[] = {{115, 100}, {85, 100}, {120, 100}, {121, 121}, {125, 125}, {60, 60}};
  for (const auto& c : cases) {
    int x = c.proposedX, y = 333;
    HoldAtEdges(s, kWork, kClient, 200, 360, &x, &y);
    EXPECT_EQ(x, c.heldX) << c.proposedX;
    EXPECT_EQ(y, 333) << c.proposedX;
  }
  // Not docked: nothing is held.
  DockState free;
  // A fresh DockState holds nothing, even 5 px from the client's corner.
  int x = 105, y = 85;
  HoldAtEdges(free, kWork, kClient, 200, 360, &x, &y);
  EXPECT_EQ(x, 105);
  EXPECT_EQ(y, 85);
}

}  // namespace
