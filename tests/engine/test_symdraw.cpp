// The window-message filter, the drag callback, the geometry helpers and
// the hooks of the placement base.
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "cad/aced.h"
#include "test_placement_support.h"
#include "win/codepage.h"
#include "win/tooltip.h"

namespace placetest {
namespace {

// Gives the drawing view's window, or null when there is no view. The filter acts only on messages
// addressed to this window.
HWND View() {
  AcadViewWnd* v = GetDrawingView();
  return v ? v->GetSafeHwnd() : nullptr;
}

// Builds a message addressed to the view, so the filter treats it as its own.
MSG Msg(UINT message, WPARAM wParam, LPARAM lParam = 0) {
  MSG m{};
  m.hwnd = View();
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  return m;
}

using SymDrawTest = PlacementTest;

// keyBefore and keyAfter are DragState.keyCode, and phase 1 is the point drag and phase 2 the
// angle drag. Shift, or Tab when mirroring is allowed, becomes a left click at the last mouse
// position and sets key 1 or 3. A Ctrl change in the angle drag becomes a one-pixel move: down
// gives (40, 31), up gives (41, 30). Return, Space, an IME key-up and a left click set key 2.
// Other keys and the right button leave the message as it is.
TEST_F(SymDrawTest, FilterMessageTable) {
  struct Case {
    const char* name;
    UINT message;
    WPARAM wParam;
    int keyBefore, ctrlBefore, phase, viewStates, mirror;
    int keyAfter, ctrlAfter;
    UINT rewrittenTo;  // 0: unchanged
    int lx, ly;        // lParam of the rewritten message
  };
  // The last mouse position is (40, 30).
  const Case cases[] = {
      {"ShiftDown", WM_KEYDOWN, VK_SHIFT, 0, 0, 1, 3, 1, 1, 0, WM_LBUTTONDOWN, 40, 30},
      {"ShiftRepeatWhilePending", WM_KEYDOWN, VK_SHIFT, 1, 0, 1, 3, 1, 1, 0, 0, 0, 0},
      {"ShiftWithoutViewStates", WM_KEYDOWN, VK_SHIFT, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0},
      {"CtrlDownPointDrag", WM_KEYDOWN, VK_CONTROL, 0, 0, 1, 3, 1, 0, 1, 0, 0, 0},
      {"CtrlDownAngleDrag", WM_KEYDOWN, VK_CONTROL, 0, 0, 2, 3, 1, 0, 1, WM_MOUSEMOVE, 40, 31},
      {"CtrlRepeat", WM_KEYDOWN, VK_CONTROL, 0, 1, 2, 3, 1, 0, 1, 0, 0, 0},
      {"TabDown", WM_KEYDOWN, VK_TAB, 0, 0, 1, 3, 1, 3, 0, WM_LBUTTONDOWN, 40, 30},
      {"TabWithoutMirror", WM_KEYDOWN, VK_TAB, 0, 0, 1, 3, 0, 0, 0, 0, 0, 0},
      {"Return", WM_KEYDOWN, VK_RETURN, 0, 0, 1, 3, 1, 2, 0, 0, 0, 0},
      {"Space", WM_KEYDOWN, VK_SPACE, 1, 0, 1, 3, 1, 2, 0, 0, 0, 0},
      {"OtherKeyDown", WM_KEYDOWN, 'A', 1, 0, 1, 3, 1, 1, 0, 0, 0, 0},
      {"ShiftUp", WM_KEYUP, VK_SHIFT, 1, 0, 1, 3, 1, 0, 0, 0, 0, 0},
      {"TabUp", WM_KEYUP, VK_TAB, 3, 0, 1, 3, 1, 0, 0, 0, 0, 0},
      {"CtrlUpPointDrag", WM_KEYUP, VK_CONTROL, 0, 1, 1, 3, 1, 0, 0, 0, 0, 0},
      {"CtrlUpAngleDrag", WM_KEYUP, VK_CONTROL, 0, 1, 2, 3, 1, 0, 0, WM_MOUSEMOVE, 41, 30},
      {"ImeKeyUp", WM_KEYUP, VK_PROCESSKEY, 0, 0, 1, 3, 1, 2, 0, 0, 0, 0},
      {"LeftButton", WM_LBUTTONDOWN, 0, 0, 0, 1, 3, 1, 2, 0, 0, 0, 0},
      {"RightButton", WM_RBUTTONDOWN, 0, 0, 0, 1, 3, 1, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto part = std::make_unique<TestPart>();
    // Only zero versus nonzero in viewStates matters: zero picks the first setup, and any other
    // value picks the reset plus two added states.
    if (c.viewStates == 0) ResetViewStates(9, 0, 0.0);
    else {
      ResetViewStates(0, 0, 0.0);
      AddViewState(1, 0, 0.0);
      AddViewState(2, 0, 0.0);
    }
    MirrorEnabled = c.mirror;
    DragState.keyCode = c.keyBefore;
    DragState.ctrlDown = c.ctrlBefore;
    DragState.phase = c.phase;
    // A rewritten message is expected at this position, not at the message's own (5, 6).
    DragState.lastMouseX = 40;
    DragState.lastMouseY = 30;
    // The lParam (5, 6) tells a message left untouched from one that was rewritten.
    MSG m = Msg(c.message, c.wParam, MAKELPARAM(5, 6));
    // The filter returns 0 in every case, so the message always goes on, rewritten or not.
    EXPECT_EQ(PlacementMessageFilter(&m), 0);  // never swallowed
    EXPECT_EQ(DragState.keyCode, c.keyAfter);
    EXPECT_EQ(DragState.ctrlDown, c.ctrlAfter);
    if (c.rewrittenTo) {
      EXPECT_EQ(m.message, c.rewrittenTo);
      // Rewritten messages carry wParam 0, whatever key produced them.
      EXPECT_EQ(m.wParam, 0u);
      EXPECT_EQ(m.lParam, MAKELPARAM(c.lx, c.ly));
    } else {
      EXPECT_EQ(m.message, c.message);
      EXPECT_EQ(m.wParam, c.wParam);
      EXPECT_EQ(m.lParam, MAKELPARAM(5, 6));
    }
  }
}

TEST_F(SymDrawTest, FilterMouseAndMiddleButton) {
  auto part = std::make_unique<TestPart>();
  MSG move = Msg(WM_MOUSEMOVE, 0, MAKELPARAM(12, 34));
  // A plain move records the cursor position that a later rewritten click will use.
  PlacementMessageFilter(&move);
  EXPECT_EQ(DragState.lastMouseX, 12);
  EXPECT_EQ(DragState.lastMouseY, 34);
  MSG down = Msg(WM_MBUTTONDOWN, 0);
  PlacementMessageFilter(&down);
  EXPECT_EQ(DragState.middleButtonDown, 1);
  MSG panned = Msg(WM_MOUSEMOVE, 0, MAKELPARAM(99, 99));
  PlacementMessageFilter(&panned);  // a pan with the middle button: not a cursor move
  EXPECT_EQ(DragState.lastMouseX, 12);
  MSG up = Msg(WM_MBUTTONUP, 0);
  PlacementMessageFilter(&up);
  EXPECT_EQ(DragState.middleButtonDown, 0);
}

// A message for another window is neither changed nor recorded. With no Lisp running, the filter
// also clears a pending key and Ctrl.
TEST_F(SymDrawTest, FilterLeavesOtherWindowsAndIdleTimesAlone) {
  auto part = std::make_unique<TestPart>();
  DragState.lastMouseX = 3;
  // Another window's message: untouched.
  MSG other = Msg(WM_KEYDOWN, VK_SHIFT);
  other.hwnd = nullptr;
  PlacementMessageFilter(&other);
  EXPECT_EQ(other.message, WM_KEYDOWN);
  EXPECT_EQ(DragState.keyCode, 0);
  // Nothing running: a pending key and Ctrl are forgotten, the message is
  // left as it is.
  DragState.keyCode = 1;
  DragState.ctrlDown = 1;
  LispRunning(false);
  MSG key = Msg(WM_KEYDOWN, VK_TAB);
  PlacementMessageFilter(&key);
  EXPECT_EQ(key.message, WM_KEYDOWN);
  EXPECT_EQ(DragState.keyCode, 0);
  EXPECT_EQ(DragState.ctrlDown, 0);
}

TEST_F(SymDrawTest, BusyEditorReactorLetsEverythingPass) {
  auto part = std::make_unique<TestPart>();
  ASSERT_NE(PlacementEditorReactor, nullptr);
  // While a drawing is being opened, even a left click leaves keyCode at 0. After lispEnded, the
  // same message sets it to 2.
  PlacementEditorReactor->beginDwgOpen(L"x.dwg");
  MSG m = Msg(WM_LBUTTONDOWN, 0);
  PlacementMessageFilter(&m);
  EXPECT_EQ(DragState.keyCode, 0);
  PlacementEditorReactor->lispEnded();
  PlacementMessageFilter(&m);
  EXPECT_EQ(DragState.keyCode, 2);
}

TEST_F(SymDrawTest, HooksLiveWithThePlacementObject) {
  resbuf v{};
  v.restype = RTSHORT;
  v.resval.rint = 1;
  // DRAGMODE is set to 1 first, so the 2 read inside the block shows that the placement object
  // changed it.
  acedSetVar(L"DRAGMODE", &v);
  {
    TestPart part;
    EXPECT_TRUE(PlacementFilterInstalled());
    EXPECT_NE(PlacementDocReactor, nullptr);
    ASSERT_NE(PlacementTooltip, nullptr);
    EXPECT_NE(PlacementTooltip->GetSafeHwnd(), nullptr);
    resbuf r{};
    acedGetVar(L"DRAGMODE", &r);
    EXPECT_EQ(r.resval.rint, 2);
    // A new document, the activation of another and the end of one each
    // put new editor hooks in place.
    AcApDocument* second = nullptr;
    // The order matters: the second document is made, the first is activated again, and then the
    // second is closed. Each step must replace the tooltip window and keep the filter and editor
    // reactor in place.
    const std::function<void()> events[] = {
        [&] { second = cad::NewDocument(); },
        [&] { cad::ActivateDocument(doc_); },
        [&] { cad::CloseDocument(second); },
    };
    for (const auto& event : events) {
      HWND tipBefore = PlacementTooltip->GetSafeHwnd();
      event();
      ASSERT_NE(PlacementTooltip, nullptr);
      EXPECT_NE(PlacementTooltip->GetSafeHwnd(), tipBefore);
      EXPECT_NE(PlacementEditorReactor, nullptr);
      EXPECT_TRUE(PlacementFilterInstalled());
    }
  }
  // When the placement object is destroyed, the filter is removed and all three hook pointers go
  // back to null.
  EXPECT_FALSE(PlacementFilterInstalled());
  EXPECT_EQ(PlacementDocReactor, nullptr);
  EXPECT_EQ(PlacementEditorReactor, nullptr);
  EXPECT_EQ(PlacementTooltip, nullptr);
}

TEST_F(SymDrawTest, CrossCursorOnlyOnThePlatformThatNeedsIt) {
  auto part = std::make_unique<TestPart>();
  const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  const HCURSOR cross = LoadCursorW(nullptr, IDC_CROSS);
  ASSERT_NE(arrow, cross);
  for (int flag : {0, 1}) {
    SCOPED_TRACE(flag);
    DragState.crossCursor = flag;
    // The arrow is set before each move, so the cursor checked afterwards comes from this move
    // alone.
    SetCursor(arrow);
    MSG m = Msg(WM_MOUSEMOVE, 0, MAKELPARAM(7, 8));
    PlacementMessageFilter(&m);
    EXPECT_EQ(GetCursor(), flag ? cross : arrow);
  }
}

// About z by 30 degrees, m[0][1] is -sin, which is a counterclockwise turn. About x by 90 degrees,
// m[2][1] = 1 sends y to z.
TEST_F(SymDrawTest, AxisRotationAboutZ) {
  ads_matrix m;
  PlacementState::SetIdentity(m);
  const ads_point z = {0, 0, 1};
  AxisRotation(z, kPi / 6, m);
  EXPECT_NEAR(m[0][0], std::cos(kPi / 6), 1e-15);
  EXPECT_NEAR(m[0][1], -std::sin(kPi / 6), 1e-15);
  EXPECT_NEAR(m[1][0], std::sin(kPi / 6), 1e-15);
  EXPECT_NEAR(m[2][2], 1.0, 1e-15);
  // About x: y turns into z.
  const ads_point x = {1, 0, 0};
  AxisRotation(x, kPi / 2, m);
  EXPECT_NEAR(m[2][1], 1.0, 1e-15);
  EXPECT_NEAR(m[1][2], -1.0, 1e-15);
}

TEST_F(SymDrawTest, SnapAngleSteps) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    double increment, base;
    double degrees;  // direction of the cursor from the picked point
    double expected; // radians
  };
  // Traced with 15-degree steps: 37/15 = 2.47 rounds to 2, which is 30 degrees, and 37.5/15 = 2.5
  // rounds up to 45 degrees. From base 45 with 90-degree steps, 100 snaps to 135. From base 90, 10
  // is -80 and snaps to -90, which gives 0. A zero, infinite or NaN step gives 0, and a tiny step
  // returns the cursor's own angle.
  const Case cases[] = {
      {"RoundsDown", kPi / 12, 0, 37, kPi / 6},
      {"HalfRoundsUp", kPi / 12, 0, 37.5, 3 * kPi / 12},
      {"FromTheBaseAngle", kPi / 2, kPi / 4, 100, 3 * kPi / 4},
      {"BelowTheBaseWraps", kPi / 2, kPi / 2, 10, 0.0 + 2 * kPi - 2 * kPi},
      {"NoIncrement", 0.0, 0, 37, 0.0},
      {"Tiny", 1e-300, 0, 37, 37 * kPi / 180},
      {"Infinite", inf, 0, 37, 0.0},
      {"NotANumber", nan, 0, 37, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DragState.Reset();
    DragState.increment = c.increment;
    DragState.baseAngle = c.base;
    const double a = c.degrees * kPi / 180;
    const ads_point p = {10 * std::cos(a), 10 * std::sin(a), 0};
    const double r = DragState.SnapAngle(p);
    EXPECT_TRUE(std::isfinite(r));
    // The angles are compared modulo 2π. Adding 4π first keeps fmod's argument positive, so -0 and
    // 2π match 0.
    EXPECT_NEAR(std::fmod(r + 4 * kPi, 2 * kPi), std::fmod(c.expected + 4 * kPi, 2 * kPi), 1e-9);
  }
}

TEST_F(SymDrawTest, FootOnRayAndProjection) {
  const ads_point p0 = {1, 1, 0}, p = {1, 5, 0};
  ads_point out = {0, 0, 7};
  // Along angle 0 from (1, 1), the foot of (1, 5) is (1, 1), and the returned 4 is the distance
  // from p to that foot.
  EXPECT_NEAR(PlacementState::FootOnRay(p0, 0.0, p, out), 4.0, 1e-12);
  EXPECT_NEAR(out[0], 1.0, 1e-12);
  EXPECT_NEAR(out[1], 1.0, 1e-12);
  EXPECT_EQ(out[2], 7.0);  // z untouched

  DragState.viewDir[0] = 0.6;
  DragState.viewDir[1] = 0.0;
  DragState.viewDir[2] = 0.8;
  const ads_point q = {2, 3, 5};
  ads_point r;
  DragState.ProjectToXyPlane(q, r);
  // With viewDir (0.6, 0, 0.8) and z = 5, x moves by 5·0.6·0.8 = 2.4 to -0.4. y stays at 3, since
  // viewDir has no y part.
  EXPECT_NEAR(r[0], 2 - 5 * 0.6 * 0.8, 1e-12);
  EXPECT_NEAR(r[1], 3.0, 1e-12);
  EXPECT_EQ(r[2], 0.0);
}

// The angle drag's modes with 15-degree steps, base angle 0, the picked
// point at the origin and a pick box of 1 drawing unit.
TEST_F(SymDrawTest, AngleDragModes) {
  auto part = std::make_unique<TestPart>();
  struct Case {
    const char* name;
    int incrementOn, ortho, ctrl;
    double degrees, distance;
    double expected;  // degrees
    bool rubber;
  };
  const Case cases[] = {
      {"StepWithinReach", 1, 0, 0, 37, 10, 30, true},
      {"StepOutOfReach", 1, 0, 0, 37, 100, 37, false},
      {"CtrlForcesTheStep", 1, 0, 1, 37, 100, 30, true},
      {"OrthoLocksHorizontal", 1, 1, 0, 37, 100, 0, false},
      {"OrthoWithCtrlSteps", 1, 1, 1, 37, 10, 30, true},
      {"FreeFollowsTheCursor", 0, 0, 0, 37, 100, 37, false},
      {"CtrlLocksVertical", 0, 0, 1, 60, 100, 90, false},
      {"DiagonalLocksVertical", 0, 0, 1, 45, 100, 90, false},
      {"OrthoAndCtrlFree", 0, 1, 1, 37, 100, 37, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the band before each case makes rubberDrawn reflect only this case's callback.
    ClearRubberBand();
    DragState.phase = 2;
    DragState.increment = kPi / 12;
    DragState.baseAngle = 0.0;
    DragState.pickBoxSize = 1.0;
    DragState.UpdateViewSize();
    for (int i = 0; i < 3; ++i) DragState.pickPoint[i] = DragState.pickPointWcs[i] = 0.0;
    DragState.ctrlDown = c.ctrl;
    DrawOptions.incrementOn = c.incrementOn;
    resbuf o{};
    o.restype = RTSHORT;
    o.resval.rint = static_cast<short>(c.ortho);
    acedSetVar(L"ORTHOMODE", &o);
    const double a = c.degrees * kPi / 180;
    ads_point pt = {c.distance * std::cos(a), c.distance * std::sin(a), 0};
    // cos and sin of 45 degrees differ in the last bit, so y is set equal to x to land exactly on
    // the diagonal.
    if (c.degrees == 45) pt[1] = pt[0];  // exactly on the diagonal
    ads_matrix m;
    PlacementState::SetIdentity(m);
    EXPECT_EQ(PlacementDragCallback(pt, m), RTNORM);
    EXPECT_NEAR(DragState.relAngle * 180 / kPi, c.expected, 1e-9);
    // m[1][0] equals sin(relAngle), so the matrix turns the preview by the relative angle, with
    // base angle 0.
    EXPECT_NEAR(m[1][0], std::sin(DragState.relAngle), 1e-12);
    EXPECT_EQ(DragState.rubberDrawn, c.rubber ? 1 : 0);
  }
  ClearRubberBand();
}

// With the cursor on the picked point, the angle is 0, not the 90-degree base angle and not a
// value from an undefined direction.
TEST_F(SymDrawTest, CursorOnThePickedPointGivesAngleZero) {
  auto part = std::make_unique<TestPart>();
  DragState.phase = 2;
  DragState.baseAngle = kPi / 2;
  DrawOptions.incrementOn = 0;
  ads_point pt = {0, 0, 0};
  ads_matrix m;
  PlacementState::SetIdentity(m);
  PlacementDragCallback(pt, m);
  EXPECT_EQ(DragState.relAngle, 0.0);
}

TEST_F(SymDrawTest, PointDragMatrixAndTooltipText) {
  auto part = std::make_unique<TestPart>();
  part->SetPartName(L"Jaw Coupling");
  DragState.phase = 1;
  UpdateStateText(0);
  DrawOptions.coordinates = 1;
  DrawOptions.specification = 1;
  DrawOptions.mirror = 0;
  ads_point pt = {12.5, -3, 0};
  ads_matrix m;
  PlacementState::SetIdentity(m);
  PlacementDragCallback(pt, m);
  // The point drag puts the cursor position in the translation column of m.
  EXPECT_EQ(m[0][3], 12.5);
  EXPECT_EQ(m[1][3], -3.0);
  wchar_t x[64], y[64];
  // -1 for units and precision makes acdbRToS use the drawing's current settings, so the expected
  // text follows whatever they are.
  acdbRToS(12.5, -1, -1, x);
  acdbRToS(-3, -1, -1, y);
  EXPECT_EQ(DragState.tipText, std::wstring(L" Front (") + x + L"," + y + L")\n  Jaw Coupling");

  // Mirrored, Korean, coordinates only.
  DrawOptions.mirror = 1;
  DrawOptions.english = 0;
  DrawOptions.specification = 0;
  UpdateStateText(0);
  PlacementDragCallback(pt, m);
  // The mirrored, non-English tip starts with "*" and the Korean state name, and has no
  // specification line.
  EXPECT_EQ(DragState.tipText.substr(0, 4), L"*정면도");

  // A fixed drawing angle turns the preview already during the point drag.
  DrawOptions.drawAngleOn = 1;
  DrawOptions.drawAngle = kPi / 2;
  PlacementDragCallback(pt, m);
  // A fixed angle of π/2 sets m[0][1] to -sin(π/2) = -1 even in phase 1.
  EXPECT_NEAR(m[0][1], -1.0, 1e-12);
}

// The tooltip on the drawing view: made with its delay and width, fed the
// resting cursor's move with the drag's text, popped by the middle button
// and made again when the view is activated.
TEST_F(SymDrawTest, TooltipShowsTheTextWhereTheCursorRests) {
  // The tooltip is made with a 10 ms delay and width 500, and its single tool is keyed by the
  // view's window handle.
  auto part = std::make_unique<TestPart>();
  win::TooltipState st;
  ASSERT_TRUE(win::GetTooltipState(PlacementTooltip->GetSafeHwnd(), &st));
  EXPECT_EQ(st.owner, View());
  EXPECT_TRUE(st.style & TTS_ALWAYSTIP);
  EXPECT_EQ(st.initialDelay, 10);
  EXPECT_EQ(st.maxTipWidth, 500);
  ASSERT_EQ(st.tools.size(), 1u);
  EXPECT_EQ(st.tools[0].id, reinterpret_cast<UINT_PTR>(View()));

  DrawOptions.coordinates = 1;
  DragState.tipText = L" Front (1,2)";
  MSG move = Msg(WM_MOUSEMOVE, 0, MAKELPARAM(40, 50));
  // The first move to (40, 50) only lowers the delay to 1 and relays nothing. A second move at the
  // same position counts as resting: the delay drops to 0, and the move and the drag's text are
  // relayed, so the tip shows.
  PlacementMessageFilter(&move);  // a move: the tip waits a moment
  ASSERT_TRUE(win::GetTooltipState(PlacementTooltip->GetSafeHwnd(), &st));
  EXPECT_EQ(st.initialDelay, 1);
  EXPECT_EQ(st.relayCount, 0);
  MSG rest = Msg(WM_MOUSEMOVE, 0, MAKELPARAM(40, 50));
  PlacementMessageFilter(&rest);  // the cursor rests: at once, with the text
  ASSERT_TRUE(win::GetTooltipState(PlacementTooltip->GetSafeHwnd(), &st));
  EXPECT_EQ(st.initialDelay, 0);
  EXPECT_EQ(st.relayCount, 1);
  EXPECT_EQ(st.lastRelayed.message, static_cast<UINT>(WM_MOUSEMOVE));
  EXPECT_EQ(st.lastRelayed.lParam, MAKELPARAM(40, 50));
  EXPECT_TRUE(st.active);
  ASSERT_EQ(st.tools.size(), 1u);
  EXPECT_EQ(st.tools[0].text, L" Front (1,2)");
  EXPECT_TRUE(st.shown);
  EXPECT_EQ(st.shownText, L" Front (1,2)");

  MSG middle = Msg(WM_MBUTTONDOWN, 0);
  // The middle button pops the tip, as it also starts a pan.
  PlacementMessageFilter(&middle);
  ASSERT_TRUE(win::GetTooltipState(PlacementTooltip->GetSafeHwnd(), &st));
  EXPECT_EQ(st.popCount, 1);
  EXPECT_FALSE(st.shown);

  const HWND before = PlacementTooltip->GetSafeHwnd();
  MSG activate = Msg(WM_ACTIVATE, WA_ACTIVE);
  // Activating the view destroys the old tooltip window and makes a new one with the same owner
  // and a single tool. Its delay is 1, not the 10 used at creation.
  PlacementMessageFilter(&activate);
  ASSERT_NE(PlacementTooltip->GetSafeHwnd(), before);
  EXPECT_FALSE(IsWindow(before));
  ASSERT_TRUE(win::GetTooltipState(PlacementTooltip->GetSafeHwnd(), &st));
  EXPECT_EQ(st.owner, View());
  EXPECT_EQ(st.initialDelay, 1);
  EXPECT_EQ(st.tools.size(), 1u);
}

// The angle drag's tip: the state, the angle relative to the view state's
// own, and the specification line.
TEST_F(SymDrawTest, AngleDragTooltipText) {
  auto part = std::make_unique<TestPart>();
  part->SetPartName(L"Disk Coupling");
  DragState.phase = 2;
  DragState.baseAngle = 0.0;
  DrawOptions.incrementOn = 0;
  DrawOptions.coordinates = 1;
  DrawOptions.specification = 1;
  // Straight up from the origin is 90 degrees. With base 0 and increments off, relAngle is π/2 and
  // the tip shows 90.0000.
  ads_point pt = {0, 5, 0};  // straight up from the picked origin
  ads_matrix m;
  PlacementState::SetIdentity(m);
  const std::wstring angle = L"90.0000";  // degrees, four places
  struct Case {
    int english, mirror;
    std::wstring tip;
  };
  // The English, unmirrored tip names "Angle". The Korean, mirrored one starts with "*" and uses
  // the Korean labels. Both keep the part name on a second line.
  const Case cases[] = {
      {1, 0, L" Front (Angle : " + angle + L")\n  Disk Coupling"},
      {0, 1, L"*정면도 (각도 : " + angle + L")\n  Disk Coupling"},
  };
  for (const Case& c : cases) {
    DrawOptions.english = c.english;
    DrawOptions.mirror = c.mirror;
    UpdateStateText(0);
    PlacementDragCallback(pt, m);
    EXPECT_NEAR(DragState.relAngle, kPi / 2, 1e-12);
    EXPECT_EQ(DragState.tipText, c.tip) << win::WideToUtf8(DragState.tipText);
  }
}

// With both the coordinate and the specification option off, the callback writes no tip text and
// the tooltip is neither shown nor relayed.
TEST_F(SymDrawTest, BothTooltipOptionsOffLeaveTheTipAlone) {
  auto part = std::make_unique<TestPart>();
  DragState.phase = 1;
  DrawOptions.coordinates = 0;
  DrawOptions.specification = 0;
  ads_point pt = {1, 2, 0};
  ads_matrix m;
  PlacementState::SetIdentity(m);
  PlacementDragCallback(pt, m);
  EXPECT_TRUE(DragState.tipText.empty());
  win::TooltipState st;
  ASSERT_TRUE(win::GetTooltipState(PlacementTooltip->GetSafeHwnd(), &st));
  EXPECT_FALSE(st.shown);
  EXPECT_EQ(st.relayCount, 0);
}

}  // namespace
}  // namespace placetest
