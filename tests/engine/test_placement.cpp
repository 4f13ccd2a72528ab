// The placement loop driven by scripted input through the host's input
// queue and the real message filter.
#include <cmath>
#include <deque>
#include <memory>

#include "win/codepage.h"

#include "test_placement_support.h"

namespace placetest {
namespace {

std::vector<int> Views(const TestPart& p) {
  std::vector<int> v;
  for (const auto& d : p.drawn) v.push_back(d.view);
  return v;
}

// The end of the part's first line, (10, 0) in its own frame.
void ExpectPlaced(const LineEnds& l, double x, double y, double angle, double length = 10.0) {
  EXPECT_NEAR(l.x1, x, 1e-9);
  EXPECT_NEAR(l.y1, y, 1e-9);
  EXPECT_NEAR(l.x2, x + length * std::cos(angle), 1e-9);
  EXPECT_NEAR(l.y2, y + length * std::sin(angle), 1e-9);
}

TEST_F(PlacementTest, ShiftStepsViewStatesBothWays) {
  struct Case {
    const char* name;
    bool ctrl;
    std::vector<int> views;
  };
  const Case cases[] = {
      {"Shift", false, {0, 1, 2, 0}},
      {"CtrlShift", true, {0, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    auto part = std::make_unique<TestPart>();
    for (int i = 0; i < 3; ++i) Shift(c.ctrl);
    Type(L"10,20");
    Enter();
    part->RunPlacementLoop();
    EXPECT_EQ(Views(*part), c.views);
    EXPECT_EQ(part->viewIndex, c.views.back());
    EXPECT_EQ(EntityCount(), 2);  // only the last preview was kept
    EXPECT_EQ(cad::LiveSelectionSetCount(), 0);
  }
}

TEST_F(PlacementTest, ShiftSetsTheBaseAngleOfTheNewState) {
  auto part = std::make_unique<TestPart>();
  Shift();
  Type(L"0,0");
  Enter();
  part->RunPlacementLoop();
  EXPECT_DOUBLE_EQ(DragState.baseAngle, kPi / 2);
}

TEST_F(PlacementTest, TabMirrorsAndCtrlTabStepsTheDrawType) {
  struct Case {
    const char* name;
    int drawTypeCount;
    bool ctrl;
    std::vector<int> mirrors;
    std::vector<int> drawTypes;
  };
  const Case cases[] = {
      {"Tab", 0, false, {0, 1, 0}, {0, 0, 0}},
      {"CtrlTabWithDrawTypes", 2, true, {0, 0, 0}, {0, 1, 0}},
      {"CtrlTabWithoutDrawTypes", 0, true, {0, 1, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    auto part = std::make_unique<TestPart>();
    part->drawTypeCount = c.drawTypeCount;
    Tab(c.ctrl);
    Tab(c.ctrl);
    Type(L"0,0");
    Enter();
    part->RunPlacementLoop();
    std::vector<int> mirrors, types;
    for (const auto& d : part->drawn) {
      mirrors.push_back(d.mirror);
      types.push_back(d.drawType);
    }
    EXPECT_EQ(mirrors, c.mirrors);
    EXPECT_EQ(types, c.drawTypes);
  }
}

TEST_F(PlacementTest, WithoutMirrorPermissionTabDoesNothingAndTheOptionIsKept) {
  DrawOptions.mirror = 1;
  auto part = std::make_unique<TestPart>();
  MirrorEnabled = 0;  // as the specification's DRAWTYPE says after construction
  Tab();
  Type(L"0,0");
  Enter();
  part->RunPlacementLoop();
  ASSERT_EQ(part->drawn.size(), 1u);
  EXPECT_EQ(part->drawn[0].mirror, 0);
  EXPECT_EQ(DrawOptions.mirror, 1);
  EXPECT_NE(Transcript().find(L"(SHIFT:State)/<Insert Point>"), std::wstring::npos);
}

TEST_F(PlacementTest, SpecificationDialogAnswers) {
  struct Case {
    const char* name;
    bool keyword;  // "S" or an empty answer opens it
    int answer;
    int draws;     // previews drawn
    int entities;  // left in the drawing
  };
  const Case cases[] = {
      {"KeywordOk", true, 1, 2, 2},
      {"EnterOk", false, 1, 2, 2},
      {"KeywordCancel", true, 2, 1, 2},
      {"EnterCancel", false, 2, 1, 2},
      {"KeywordExit", true, 3, 1, 0},
      {"EnterExit", false, 3, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    auto part = std::make_unique<TestPart>();
    part->specAnswers = {c.answer};
    if (c.keyword)
      Type(L"S");
    else
      Enter();
    if (c.answer != 3) {
      Type(L"0,0");
      Enter();
    }
    part->RunPlacementLoop();
    EXPECT_EQ(part->specCalls, 1);
    EXPECT_FALSE(part->filterDuringSpec);  // the editor hooks are down meanwhile
    EXPECT_TRUE(PlacementFilterInstalled());
    EXPECT_EQ(static_cast<int>(part->drawn.size()), c.draws);
    EXPECT_EQ(EntityCount(), c.entities);
    EXPECT_EQ(cad::ExhaustedPrompts(), 0);
  }
}

TEST_F(PlacementTest, AngleAnswers) {
  struct Case {
    const char* name;
    std::vector<std::wstring> answers;
    double angle;
    bool repeatMessage;
  };
  const Case cases[] = {
      {"Enter", {L""}, 0.0, false},
      {"Degrees", {L"45"}, kPi / 4, false},
      {"Negative", {L"-15"}, -15 * kPi / 180, false},
      {"NotANumberAsksAgain", {L"abc", L"30"}, kPi / 6, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    auto part = std::make_unique<TestPart>();
    Type(L"100,50");
    for (const auto& a : c.answers) Type(a);
    part->RunPlacementLoop();
    EXPECT_NEAR(part->angle, c.angle, 1e-12);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    ExpectPlaced(lines[0], 100, 50, c.angle);
    EXPECT_EQ(Occurrences(Transcript(), L"Requires valid numeric angle or second point."), c.repeatMessage ? 1 : 0);
    // The prompt repeats with its text after a refused answer.
    EXPECT_EQ(Occurrences(Transcript(), L"Angle <0.0000> : "), c.repeatMessage ? 2 : 1);
  }
}

TEST_F(PlacementTest, ShiftStillWorksAfterARefusedAngle) {
  auto part = std::make_unique<TestPart>();
  Type(L"0,0");
  Type(L"abc");
  Shift();
  Enter();
  part->RunPlacementLoop();
  EXPECT_EQ(Views(*part), (std::vector<int>{0, 1}));
  EXPECT_EQ(EntityCount(), 2);
}

TEST_F(PlacementTest, AngleFromTheMouse) {
  auto part = std::make_unique<TestPart>();
  Type(L"10,10");
  ClickAt(10, 30);  // straight up from the point
  part->RunPlacementLoop();
  // The click lands on a pixel: the angle is that of the pixel's point.
  EXPECT_NEAR(part->angle, kPi / 2, 0.01);
  ExpectPlaced(Lines()[0], 10, 10, part->angle);
}

TEST_F(PlacementTest, UndoAtTheAnglePromptKeepsThePreview) {
  auto part = std::make_unique<TestPart>();
  Type(L"5,5");
  Type(L"U");
  Type(L"20,30");
  Enter();
  part->RunPlacementLoop();
  EXPECT_EQ(part->drawn.size(), 1u);
  ExpectPlaced(Lines()[0], 20, 30, 0.0);
  EXPECT_EQ(Occurrences(Transcript(), L"<Insert Point> : "), 2);
}

TEST_F(PlacementTest, FixedDrawingAngleSkipsTheAnglePrompt) {
  struct Case {
    const char* name;
    double stored;  // the option file's angle
    double placed;
  };
  const Case cases[] = {
      {"Angle", kPi / 6, kPi / 6},
      // An option file with no number there: the part still lands on the
      // point, unturned, rather than not being moved at all.
      {"NotANumber", std::nan(""), 0.0},
      {"Infinite", HUGE_VAL, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    DrawOptions.drawAngleOn = 1;
    DrawOptions.drawAngle = c.stored;
    auto part = std::make_unique<TestPart>();
    Type(L"40,-10");
    part->RunPlacementLoop();
    EXPECT_EQ(Transcript().find(L"Angle <"), std::wstring::npos);
    ASSERT_EQ(Lines().size(), 2u);
    ExpectPlaced(Lines()[0], 40, -10, c.placed);
    EXPECT_EQ(cad::ExhaustedPrompts(), 0);
  }
}

TEST_F(PlacementTest, MultDrawSameAndNextState) {
  struct Case {
    const char* name;
    int nextState;
    std::vector<int> views;
  };
  const Case cases[] = {
      {"NextState", 1, {0, 1, 2, 0}},
      {"SameState", 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    DrawOptions.multDraw = 1;
    DrawOptions.nextState = c.nextState;
    auto part = std::make_unique<TestPart>();
    for (int i = 0; i < 3; ++i) {
      Type(std::to_wstring(i * 50) + L",0");
      Enter();
    }
    Type(L"x");
    part->RunPlacementLoop();
    EXPECT_EQ(Views(*part), c.views);
    EXPECT_EQ(EntityCount(), 6);
    EXPECT_EQ(Groups().size(), 3u);
  }
}

// A command after a Mult Draw run whose last preview was discarded: its
// preview holds its own entities only, and placing it moves nothing else,
// however many entities the drawing held before (a sweep, so that the
// walks start from every position of a long entity list).
TEST_F(PlacementTest, TheNextCommandCollectsOnlyItsOwnPreview) {
  for (int before = 0; before <= 70; ++before) {
    SCOPED_TRACE(before);
    TearDown();
    SetUp();
    for (int i = 0; i < before; ++i) TestPart::Line(-100, i, -90, i);
    DrawOptions.multDraw = 1;
    DrawOptions.nextState = 1;
    {
      auto first = std::make_unique<TestPart>();
      for (int i = 0; i < 3; ++i) {
        Type(std::to_wstring(i * 50) + L",0");
        Enter();
      }
      Type(L"x");
      first->RunPlacementLoop();
    }
    const auto earlier = Lines();
    ASSERT_EQ(earlier.size(), before + 6u);
    auto second = std::make_unique<TestPart>();
    Type(L"0,100");
    Enter();
    Type(L"x");
    second->RunPlacementLoop();
    const auto groups = Groups();
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups.back().count, 2u);
    const auto now = Lines();
    ASSERT_EQ(now.size(), earlier.size() + 2);
    for (std::size_t i = 0; i < earlier.size(); ++i) {
      EXPECT_EQ(now[i].x1, earlier[i].x1) << i;
      EXPECT_EQ(now[i].y1, earlier[i].y1) << i;
    }
    ExpectPlaced(now[earlier.size()], 0, 100, 0.0);
  }
}

TEST_F(PlacementTest, ExitAndEscAtEachPrompt) {
  struct Case {
    const char* name;
    bool multDraw;
    std::vector<std::wstring> answers;  // "!esc" is Esc
    int draws;
    int entities;
    std::deque<int> dialog = {};  // the specification dialog's answers
  };
  const Case cases[] = {
      {"ExitAtPoint", false, {L"x"}, 1, 0},
      {"EscAtPoint", false, {L"!esc"}, 1, 0},
      {"ExitAtAngle", false, {L"0,0", L"X"}, 1, 0},
      {"EscAtAngle", false, {L"0,0", L"!esc"}, 1, 0},
      {"ExitAtAngleMultDrawGoesOn", true, {L"0,0", L"x", L"5,5", L"", L"x"}, 3, 2},
      {"ExitAtPointMultDrawEnds", true, {L"0,0", L"", L"Exit"}, 2, 2},
      {"EscAtPointMultDrawEnds", true, {L"0,0", L"", L"!esc"}, 2, 2},
      // the specification dialog (an empty answer, then Spec) answers Exit
      {"DialogExitMultDrawEnds", true, {L"0,0", L"", L""}, 2, 2, {3}},
      {"DialogExitFromSpecMultDrawEnds", true, {L"0,0", L"", L"S"}, 2, 2, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    DrawOptions.multDraw = c.multDraw ? 1 : 0;
    auto part = std::make_unique<TestPart>();
    part->specAnswers = c.dialog;
    for (const auto& a : c.answers) {
      if (a == L"!esc")
        Esc();
      else
        Type(a);
    }
    part->RunPlacementLoop();
    EXPECT_EQ(static_cast<int>(part->drawn.size()), c.draws);
    EXPECT_EQ(EntityCount(), c.entities);
    EXPECT_EQ(cad::LiveSelectionSetCount(), 0);
    EXPECT_EQ(cad::ExhaustedPrompts(), 0);
  }
}

TEST_F(PlacementTest, OptionAtBothPrompts) {
  auto part = std::make_unique<TestPart>();
  part->optionAnswer = 1;
  Type(L"O");  // point prompt: request 255, the preview is drawn again
  Type(L"0,0");
  Type(L"O");  // angle prompt: request 0, answer ignored
  Enter();
  part->RunPlacementLoop();
  EXPECT_EQ(part->optionRequests, (std::vector<int>{255, 0}));
  EXPECT_EQ(part->drawn.size(), 2u);
  EXPECT_EQ(EntityCount(), 2);
}

// Option at the point prompt whose redraw makes nothing ends the command
// as any empty redraw does: nothing placed, no selection set left.
TEST_F(PlacementTest, OptionWhoseRedrawMakesNothingEndsTheCommand) {
  auto part = std::make_unique<TestPart>();
  part->optionAnswer = 1;
  part->drawNothingFrom = 1;
  Type(L"O");
  part->RunPlacementLoop();
  EXPECT_EQ(part->optionRequests, (std::vector<int>{255}));
  EXPECT_EQ(part->drawn.size(), 2u);
  EXPECT_NE(Transcript().find(L"작도 데이터가 없어 작도가 자동으로 취소되었습니다."), std::wstring::npos);
  EXPECT_EQ(EntityCount(), 0);
  EXPECT_EQ(cad::LiveSelectionSetCount(), 0);
  EXPECT_EQ(cad::ExhaustedPrompts(), 0);
}

// Ctrl held during the angle drag snaps the angle to the nearest step of
// the angle increment; the same cursor without Ctrl turns the part freely.
TEST_F(PlacementTest, CtrlDuringTheAngleDragSnapsToTheStep) {
  const double step = kPi / 12, cursor = 20 * kPi / 180;
  for (const bool ctrl : {false, true}) {
    SCOPED_TRACE(ctrl ? "Ctrl" : "no Ctrl");
    TearDown();
    SetUp();
    DrawOptions.incrementOn = 1;
    DrawOptions.increment = step;
    auto part = std::make_unique<TestPart>();
    Type(L"0,0");
    const double x = 100 * std::cos(cursor), y = 100 * std::sin(cursor);
    MoveTo(x, y);
    if (ctrl) Hold(VK_CONTROL);
    ClickAt(x, y);
    part->RunPlacementLoop();
    if (ctrl)
      EXPECT_NEAR(part->angle, step, 1e-9);
    else
      EXPECT_NEAR(part->angle, cursor, 0.01);
    ASSERT_EQ(Lines().size(), 2u);
    ExpectPlaced(Lines()[0], 0, 0, part->angle);
  }
}

// The undo groups around each part run their commands without echo, and
// CMDECHO is as it was afterwards.
TEST_F(PlacementTest, UndoCommandsRunQuietlyAndCmdechoIsRestored) {
  for (const int echo : {1, 0}) {
    SCOPED_TRACE(echo);
    TearDown();
    SetUp();
    resbuf v{};
    v.restype = RTSHORT;
    v.resval.rint = static_cast<short>(echo);
    ASSERT_EQ(acedSetVar(L"CMDECHO", &v), RTNORM);
    DrawOptions.multDraw = 1;
    auto part = std::make_unique<TestPart>();
    Type(L"0,0");
    Enter();
    Type(L"x");  // the second preview is discarded
    part->RunPlacementLoop();
    EXPECT_EQ(EntityCount(), 2);
    EXPECT_EQ(Transcript().find(L"UNDO"), std::wstring::npos) << win::WideToUtf8(Transcript());
    resbuf after{};
    ASSERT_EQ(acedGetVar(L"CMDECHO", &after), RTNORM);
    EXPECT_EQ(after.resval.rint, echo);
  }
}

TEST_F(PlacementTest, GroupsAndUndo) {
  struct Case {
    const char* name;
    int group;
    std::size_t groups;
  };
  for (const Case& c : {Case{"NotGrouped", 0, 0}, Case{"Grouped", 1, 2}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    DrawOptions.group = c.group;
    DrawOptions.multDraw = 1;
    auto part = std::make_unique<TestPart>();
    part->SetPartName(L"Test Part");
    Type(L"0,0");
    Enter();
    Type(L"50,0");
    Enter();
    Type(L"x");
    part->RunPlacementLoop();
    part.reset();
    const auto groups = Groups();
    ASSERT_EQ(groups.size(), c.groups);
    for (const auto& g : groups) {
      EXPECT_EQ(g.description, L"  Test Part");
      EXPECT_EQ(g.count, 2u);
    }
    ASSERT_EQ(EntityCount(), 4);
    // One U takes away exactly the last part.
    resbuf* u = acutBuildList(RTSTR, L"_U", 0);
    EXPECT_EQ(acedCmd(u), RTNORM);
    acutRelRb(u);
    EXPECT_EQ(EntityCount(), 2);
    EXPECT_EQ(Groups().size(), c.groups / 2);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    ExpectPlaced(lines[0], 0, 0, 0.0);
  }
}

TEST_F(PlacementTest, APreviewWithoutEntitiesEndsTheCommand) {
  auto part = std::make_unique<TestPart>();
  part->drawNothingFrom = 1;
  Shift();  // the redraw after Shift gives nothing
  Type(L"0,0");
  part->RunPlacementLoop();
  EXPECT_NE(Transcript().find(L"작도 데이터가 없어 작도가 자동으로 취소되었습니다."), std::wstring::npos);
  EXPECT_EQ(EntityCount(), 0);
  EXPECT_EQ(cad::LiveSelectionSetCount(), 0);
}

TEST_F(PlacementTest, AFailureInsideADrawEndsTheCommandCleanly) {
  struct Case {
    const char* name;
    int throwOnDraw;  // 0 the first preview, 1 the redraw after Shift
    bool halfWay;     // the draw made a line before it failed
    bool english;     // the language of the message, the reason inside it too
  };
  const Case cases[] = {
      {"FirstPreview", 0, false, true},
      {"RedrawAfterShift", 1, false, true},
      {"HalfWayThroughARedraw", 1, true, true},
      {"FirstPreviewInKorean", 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    win::SetUserTextEnglish(c.english);
    {
      auto part = std::make_unique<TestPart>();
      part->throwOnDraw = c.throwOnDraw;
      part->throwHalfWay = c.halfWay;
      Shift();
      Type(L"0,0");
      Enter();
      part->RunPlacementLoop();
      const std::wstring said = win::TextIn(
          c.english, win::UserText::kPartNotDrawn, {win::TextIn(c.english, win::UserText::kIndexOutsideArray, {L"7", L"3"})});
      EXPECT_NE(Transcript().find(said), std::wstring::npos) << win::WideToUtf8(Transcript());
      EXPECT_EQ(EntityCount(), 0);  // nothing half-made stays behind
      EXPECT_EQ(cad::LiveSelectionSetCount(), 0);
    }
    // The undo group was closed: a later part is undone on its own.
    cad::ClearInput();
    auto part = std::make_unique<TestPart>();
    Type(L"0,0");
    Enter();
    part->RunPlacementLoop();
    part.reset();
    EXPECT_EQ(EntityCount(), 2);
    resbuf* u = acutBuildList(RTSTR, L"_U", 0);
    acedCmd(u);
    acutRelRb(u);
    EXPECT_EQ(EntityCount(), 0);
    EXPECT_FALSE(PlacementFilterInstalled());
  }
}

TEST_F(PlacementTest, PreviewCollectsOnlyNewMainEntities) {
  struct Case {
    const char* name;
    int before;  // entities in the drawing before the preview
  };
  for (const Case& c : {Case{"EmptyDrawing", 0}, Case{"WithEntities", 3}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    for (int i = 0; i < c.before; ++i) TestPart::Line(100 + i, 0, 100 + i, 10);
    // A polyline with vertices before the marker: its sub-entities must not
    // confuse the walk.
    const ads_point o = {0, 0, 0};
    resbuf* pl = acutBuildList(RTDXF0, L"POLYLINE", 66, 1, 10, o, 0);
    acdbEntMake(pl);
    acutRelRb(pl);
    for (int i = 0; i < 2; ++i) {
      const ads_point v = {double(i), 1.0, 0};
      resbuf* vx = acutBuildList(RTDXF0, L"VERTEX", 10, v, 0);
      acdbEntMake(vx);
      acutRelRb(vx);
    }
    resbuf* end = acutBuildList(RTDXF0, L"SEQEND", 0);
    acdbEntMake(end);
    acutRelRb(end);
    const int start = EntityCount();

    TestPart part;
    EXPECT_EQ(part.DrawPreview(), 2);
    EXPECT_EQ(EntityCount(), start + 2);
    part.ErasePreview();
    EXPECT_EQ(EntityCount(), start);
    EXPECT_EQ(cad::LiveSelectionSetCount(), 0);
  }
}

TEST_F(PlacementTest, ViewIndexOutsideTheTable) {
  struct Case {
    const char* name;
    int count;  // view states
    int remembered;
    int used;
  };
  const Case cases[] = {
      {"PastAShorterTable", 3, 7, 2},
      {"Negative", 3, -4, 0},
      {"EmptyTable", 0, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (c.count == 0) ResetViewStates(9, 0, 0.0);  // an unknown view empties it
    auto part = std::make_unique<TestPart>();
    part->viewIndex = c.remembered;
    Shift();  // nothing on an empty table
    Type(L"0,0");
    Enter();
    part->RunPlacementLoop();
    ASSERT_FALSE(part->drawn.empty());
    EXPECT_EQ(part->drawn[0].view, c.used);
    EXPECT_EQ(EntityCount(), 2);
  }
}

TEST_F(PlacementTest, PromptsInBothLanguages) {
  struct Case {
    bool mirror, english;
    const wchar_t* hint;
    const wchar_t* point;
    const wchar_t* angle;
  };
  const Case cases[] = {
      {false, true, L"Tab", L"\nSpec/Option/eXit/(SHIFT:State)/<Insert Point> : ",
       L"\nUndo/Option/eXit/(SHIFT:State)/Angle <0.0000> : "},
      {true, true, L"*Tab", L"\nSpec/Option/eXit/(SHIFT:State *Tab:Mirror)/<Insert Point> : ",
       L"\nUndo/Option/eXit/(SHIFT:State *Tab:Mirror)/Angle <0.0000> : "},
      {false, false, L"Tab", L"\n사양설정(S)/옵션(O)/작도취소(X)/(SHIFT:작도상태)/<삽입점> : ",
       L"\n명령취소(U)/옵션(O)/작도취소(X)/(SHIFT:작도상태)/각도 <0.0000> : "},
      {true, false, L"Tab", L"\n사양설정(S)/옵션(O)/작도취소(X)/(SHIFT:작도상태 Tab:좌우대칭)/<삽입점> : ",
       L"\n명령취소(U)/옵션(O)/작도취소(X)/(SHIFT:작도상태 Tab:좌우대칭)/각도 <0.0000> : "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PointPrompt(c.mirror, c.english, c.hint), c.point);
    EXPECT_EQ(AnglePrompt(c.mirror, c.english, c.hint), c.angle);
  }
}

}  // namespace
}  // namespace placetest
