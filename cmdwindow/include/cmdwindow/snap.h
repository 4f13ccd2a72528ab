// Edge snapping of the command window: it snaps to the edges of the screen's
// work area and of the host's drawing area (the MDI client window) when it
// comes within kSnapDistance pixels, and sticks there until it is dragged
// farther away. All rectangles are in screen coordinates.
#pragma once
#include "win/types.h"

constexpr int kSnapDistance = 20;

// Edge codes: horizontal 1 work-area left, 3 work-area right, 5 client left,
// 7 client right; vertical 2 work-area top, 4 work-area bottom, 6 client
// top, 8 client bottom; 0 none.
struct DockState {
  int dockEdgeX = 0;
  int dockEdgeY = 0;
  int dockedWorkX = 0;
  int dockedWorkY = 0;
  int dockedClientX = 0;
  int dockedClientY = 0;
  bool Docked() const { return dockedWorkX || dockedWorkY || dockedClientX || dockedClientY; }
};

// The client edges near `window`: sets the client flags and edge codes and
// the snapped top-left corner in *topLeft. True when either flag is set
// (the window should then move there).
bool SnapToClient(DockState& state, const RECT& window, const RECT& client, POINT* topLeft);
// The work-area edges, on the window as SnapToClient left it; the top, right
// and left tests are one-sided (a window beyond the edge snaps back too).
bool SnapToWorkArea(DockState& state, const RECT& window, const RECT& work, POINT* topLeft);
// A docked window about to move to (*x, *y) with size w x h keeps to the
// edges it is docked at while the proposed position is within the snap
// distance of them.
void HoldAtEdges(const DockState& state, const RECT& work, const RECT& client, int w, int h, int* x, int* y);
