// Prompts and drags fed from the input queue: every kind of event, keyword
// matching, the window-message filters that may rewrite a message before
// the host acts on it, and cancellation when the input runs out.
#include <array>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "cad/acdb.h"
#include "support/host_fixture.h"
#include "win/timer.h"
#include "win/usertext.h"
#include "win/window_host.h"

namespace {

using cad::InputEvent;

class Input : public HostTest {
 protected:
  // Each test gets a fresh one-line entity in ss_ for drags. Moves() is static storage, so the
  // points recorded by earlier tests are cleared here.
  void SetUp() override {
    HostTest::SetUp();
    ads_point a = {0, 0, 0}, b = {1, 0, 0};
    resbuf* line = acutBuildList(RTDXF0, L"LINE", 10, a, 11, b, 0);
    ASSERT_EQ(acdbEntMake(line), RTNORM);
    acutRelRb(line);
    ads_name ent, none = {0, 0};
    ASSERT_EQ(acdbEntLast(ent), RTNORM);
    ASSERT_EQ(acedSSAdd(ent, none, ss_), RTNORM);
    Moves().clear();
  }
  void TearDown() override {
    acedSSFree(ss_);
    // Only filters registered through AddFilter are removed, which is why tests register through
    // it.
    for (auto f : filters_) acedRemoveFilterWinMsg(f);
    HostTest::TearDown();
  }
  void AddFilter(AcedFilterWinMsgFn f) {
    ASSERT_TRUE(acedRegisterFilterWinMsg(f));
    filters_.push_back(f);
  }

  // Static because Callback is a plain function pointer with no user data, so recorded points need
  // a place outside the fixture.
  static std::vector<std::array<double, 2>>& Moves() {
    static std::vector<std::array<double, 2>> m;
    return m;
  }
  static int Callback(ads_point pt, ads_matrix) {
    Moves().push_back({pt[0], pt[1]});
    return RTNORM;
  }
  // A mouse event at a drawing point.
  static InputEvent At(InputEvent e, double x, double y) {
    e.atPoint = true;
    e.px = x;
    e.py = y;
    return e;
  }
  static std::wstring LastInput() {
    ACHAR buf[64];
    return acedGetInput(buf) == RTNORM ? buf : L"<none>";
  }

  ads_name ss_;
  std::vector<AcedFilterWinMsgFn> filters_;
};

TEST_F(Input, KeywordsMatchInFullByCapitalsOrByALeadingPart) {
  struct Case {
    const wchar_t* typed;
    const wchar_t* keyword;  // nullptr: no match
  } cases[] = {
      {L"Spec", L"Spec"},   {L"spec", L"Spec"},    {L"S", L"Spec"},     {L"sp", L"Spec"},   {L"spe", L"Spec"},
      {L"specs", nullptr},  {L"o", L"Option"},     {L"e", L"Exit"},     {L"exit", L"Exit"}, {L"EXIT", L"Exit"},
      {L"x", L"eXit"},      {L"X", L"eXit"},       {L"xit", nullptr},   {L"SHIFT", L"SHIFT"},
      {L"sh", nullptr},     {L"lw", L"LWeight"},   {L"l", nullptr},     {L"lwe", L"LWeight"},
      {L" s ", L"Spec"},    {L"q", nullptr},
  };
  for (auto& c : cases) {
    cad::ClearInput();
    // Escape follows each entry: an entry that matches no keyword makes the prompt ask again, and
    // the Escape then cancels with RTCAN.
    cad::QueueInput({InputEvent::Typed(c.typed), InputEvent::Escape()});
    // "S" matches Spec and "x" matches eXit through their capitals. SHIFT is all capitals, so only
    // the whole word matches and "sh" fails. "lw" needs both capitals of LWeight, so "l" fails. "
    // s " is trimmed to "s".
    acedInitGet(0, L"Spec Option Exit eXit SHIFT LWeight");
    ads_point p;
    int rc = acedGetPoint(nullptr, L"", p);
    if (c.keyword) {
      EXPECT_EQ(rc, RTKWORD) << c.typed;
      EXPECT_EQ(LastInput(), c.keyword) << c.typed;
    } else {
      EXPECT_EQ(rc, RTCAN) << c.typed << " must ask again";
    }
  }
}

struct DragCase {
  const char* name;
  std::vector<InputEvent> events;
  int flags;
  int rc;
  double x, y;               // the point for RTNORM
  const wchar_t* input;      // acedGetInput after RTKWORD / RTSTR
  int exhausted;             // prompts cancelled for want of input
};

// The size of one pixel of the view in drawing units: a click lands on the
// pixel nearest to a drawing point.
double PixelSize() {
  resbuf size{}, screen{};
  acedGetVar(L"VIEWSIZE", &size);
  acedGetVar(L"SCREENSIZE", &screen);
  // View height in drawing units divided by view height in pixels.
  return size.resval.rreal / screen.resval.rpoint[1];
}

TEST_F(Input, DragAnswersEveryKindOfEvent) {
  const std::vector<DragCase> cases = {
      {"click at a point", {At(InputEvent::Move(0, 0), 10, 20), At(InputEvent::Down(cad::MouseButton::Left, 0, 0), 10, 20)},
       0, RTNORM, 10, 20, nullptr, 0},
      {"typed point", {InputEvent::Typed(L"3,4")}, 0, RTNORM, 3, 4, nullptr, 0},
      {"typed 3d point", {InputEvent::Typed(L"3,4,5")}, 0, RTNORM, 3, 4, nullptr, 0},
      {"Enter", {InputEvent::Enter()}, 0, RTNONE, 0, 0, nullptr, 0},
      {"Enter key", {InputEvent::Key(true, VK_RETURN)}, 0, RTNONE, 0, 0, nullptr, 0},
      {"Space key", {InputEvent::Key(true, VK_SPACE)}, 0, RTNONE, 0, 0, nullptr, 0},
      {"right click", {InputEvent::Down(cad::MouseButton::Right, 5, 5)}, 0, RTNONE, 0, 0, nullptr, 0},
      {"keyword by capital", {InputEvent::Typed(L"x")}, 0, RTKWORD, 0, 0, L"eXit", 0},
      {"keyword in full", {InputEvent::Typed(L"OPTION")}, 0, RTKWORD, 0, 0, L"Option", 0},
      {"other text", {InputEvent::Typed(L"45")}, RSG_OTHER, RTSTR, 0, 0, L"45", 0},
      {"bad text asks again", {InputEvent::Typed(L"45"), InputEvent::Typed(L"1,1")}, 0, RTNORM, 1, 1, nullptr, 0},
      {"Esc", {InputEvent::Escape()}, 0, RTCAN, 0, 0, nullptr, 0},
      {"Enter refused with NONULL", {InputEvent::Enter(), InputEvent::Escape()}, RSG_NONULL, RTCAN, 0, 0, nullptr, 0},
      {"keys alone do not answer",
       {InputEvent::Key(true, VK_SHIFT), InputEvent::Key(false, VK_SHIFT), InputEvent::Key(true, VK_CONTROL),
        InputEvent::Key(true, VK_TAB), InputEvent::Key(false, VK_PROCESSKEY)},
       0, RTCAN, 0, 0, nullptr, 1},
      {"middle button and clock do not answer",
       {InputEvent::Down(cad::MouseButton::Middle, 1, 1), InputEvent::Up(cad::MouseButton::Middle, 1, 1),
        InputEvent::Advance(100)},
       0, RTCAN, 0, 0, nullptr, 1},
      {"empty queue", {}, 0, RTCAN, 0, 0, nullptr, 1},
  };
  for (const auto& c : cases) {
    cad::ClearInput();
    cad::ResetExhaustedPrompts();
    cad::QueueInput(c.events);
    // Set again for every case because acedInitGet applies to one prompt only.
    acedInitGet(c.flags, L"Spec Option Exit eXit");
    // Prefilled with -1 so that an untouched point cannot pass the checks by accident.
    ads_point p = {-1, -1, -1};
    int rc = acedDragGen(ss_, L"\nPoint: ", 0, Callback, p);
    EXPECT_EQ(rc, c.rc) << c.name;
    if (c.rc == RTNORM) {
      // A clicked point is snapped to a pixel, so it may be off by up to one pixel; typed points
      // must match almost exactly.
      double tol = c.events.front().atPoint ? PixelSize() : 1e-9;
      EXPECT_NEAR(p[0], c.x, tol) << c.name;
      EXPECT_NEAR(p[1], c.y, tol) << c.name;
      // The callback saw the answered point last.
      ASSERT_FALSE(Moves().empty()) << c.name;
      EXPECT_EQ(Moves().back()[0], p[0]) << c.name;
      EXPECT_EQ(Moves().back()[1], p[1]) << c.name;
    }
    if (c.input) {
      EXPECT_EQ(LastInput(), c.input) << c.name;
    }
    // Only cases whose queue empties before an answer count an exhausted prompt; every case must
    // also consume all its events.
    EXPECT_EQ(cad::ExhaustedPrompts(), c.exhausted) << c.name;
    EXPECT_EQ(cad::PendingInputCount(), 0u) << c.name;
  }
}

TEST_F(Input, MouseMovesReachTheCallbackAtTheirDrawingPoints) {
  ads_point a = {12.5, -3.25, 0};
  int x, y;
  // The round trip through the pixel grid may move the point by up to one pixel.
  cad::PointToPixel(a, &x, &y);
  ads_point back;
  cad::PixelToPoint(x, y, back);
  resbuf rb{};
  ASSERT_EQ(acedGetVar(L"VIEWSIZE", &rb), RTNORM);
  double pixel = rb.resval.rreal / 800.0;
  EXPECT_NEAR(back[0], a[0], pixel);
  EXPECT_NEAR(back[1], a[1], pixel);

  cad::QueueInput({InputEvent::Move(x, y), InputEvent::Move(x + 10, y), InputEvent::Escape()});
  ads_point p;
  EXPECT_EQ(acedDragGen(ss_, L"", 0, Callback, p), RTCAN);
  ASSERT_EQ(Moves().size(), 2u);
  EXPECT_NEAR(Moves()[0][0], back[0], 1e-9);
  // A move 10 pixels to the right shifts the drawing x by 10 pixel sizes.
  EXPECT_NEAR(Moves()[1][0] - Moves()[0][0], 10 * pixel, 1e-9);
  // A null selection set is refused outright.
  EXPECT_EQ(acedDragGen(nullptr, L"", 0, Callback, p), RTERROR);
}

// Turns Shift into a click where the mouse last was, swallows Esc, and
// turns Ctrl into a one-pixel mouse move; records the last message.
MSG LastSeen;
int LastMouseX = 0, LastMouseY = 0;
// Mouse coordinates are kept from each WM_MOUSEMOVE's lParam in client pixels. Returning TRUE
// swallows the message; FALSE passes it on, including any rewrite.
BOOL Rewriter(MSG* m) {
  LastSeen = *m;
  if (m->message == WM_MOUSEMOVE) {
    LastMouseX = LOWORD(static_cast<UINT_PTR>(m->lParam));
    LastMouseY = HIWORD(static_cast<UINT_PTR>(m->lParam));
  } else if (m->message == WM_KEYDOWN && m->wParam == VK_SHIFT) {
    m->message = WM_LBUTTONDOWN;
    m->wParam = 0;
    m->lParam = MAKELPARAM(LastMouseX, LastMouseY);
  } else if (m->message == WM_KEYDOWN && m->wParam == VK_CONTROL) {
    m->message = WM_MOUSEMOVE;
    m->wParam = 0;
    // A one-pixel step down the client area is a step toward smaller drawing y, which is what the
    // second block of the test checks.
    m->lParam = MAKELPARAM(LastMouseX, LastMouseY + 1);
  } else if (m->message == WM_KEYDOWN && m->wParam == VK_ESCAPE) {
    return TRUE;
  }
  return FALSE;
}

TEST_F(Input, FiltersRewriteMessagesAndTheHostActsOnTheRewrite) {
  AddFilter(Rewriter);
  // The same function cannot be registered twice.
  EXPECT_FALSE(acedRegisterFilterWinMsg(Rewriter)) << "registered once only";
  ads_point p;

  // Shift becomes a click at the last mouse position.
  cad::QueueInput({At(InputEvent::Move(0, 0), 7, 8), InputEvent::Key(true, VK_SHIFT)});
  ASSERT_EQ(acedDragGen(ss_, L"", 0, Callback, p), RTNORM);
  EXPECT_NEAR(p[0], 7, PixelSize());
  EXPECT_NEAR(p[1], 8, PixelSize());
  // The filtered messages are addressed to the drawing view window.
  EXPECT_EQ(LastSeen.hwnd, adsw_acadDocWnd());
  cad::ClearInput();

  // Esc is swallowed: the drag goes on; Ctrl moves the cursor one pixel down.
  Moves().clear();
  cad::QueueInput({At(InputEvent::Move(0, 0), 7, 8), InputEvent::Escape(), InputEvent::Key(true, VK_CONTROL),
                   InputEvent::Typed(L"1,2")});
  ASSERT_EQ(acedDragGen(ss_, L"", 0, Callback, p), RTNORM);
  // The moves recorded are the initial move, the move rewritten from Ctrl, and the typed answer
  // "1,2". The swallowed Esc adds none.
  ASSERT_EQ(Moves().size(), 3u);
  EXPECT_LT(Moves()[1][1], Moves()[0][1]);
  EXPECT_DOUBLE_EQ(Moves()[1][0], Moves()[0][0]);
  EXPECT_NEAR(p[0], 1, 1e-9);
  // The rewritten move went to the drag only: the cursor stayed, and a click
  // where the mouse is lands there.
  InputEvent click = InputEvent::Down(cad::MouseButton::Left, 0, 0);
  click.atLastMouse = true;
  cad::QueueInput({At(InputEvent::Move(0, 0), 7, 8), InputEvent::Key(true, VK_CONTROL), click});
  ASSERT_EQ(acedDragGen(ss_, L"", 0, Callback, p), RTNORM);
  ads_point at = {7, 8, 0}, pixel;
  int px, py;
  cad::PointToPixel(at, &px, &py);
  // The expected point is (7,8) snapped to its pixel, where the real cursor still is despite the
  // rewritten move.
  cad::PixelToPoint(px, py, pixel);
  EXPECT_NEAR(p[0], pixel[0], 1e-9);
  EXPECT_NEAR(p[1], pixel[1], 1e-9);

  // A second press of a held key is a repeat (bit 30 of lParam).
  acedRemoveFilterWinMsg(Rewriter);
  filters_.clear();
  // Rewriter is swapped for a filter that only records, so the Tab presses reach the host
  // unchanged.
  AddFilter([](MSG* m) -> BOOL {
    LastSeen = *m;
    return FALSE;
  });
  cad::QueueInput({InputEvent::Key(true, VK_TAB), InputEvent::Key(true, VK_TAB)});
  // Tab does not answer a drag, so the drag cancels when the queue runs out.
  EXPECT_EQ(acedDragGen(ss_, L"", 0, Callback, p), RTCAN);
  EXPECT_EQ(LastSeen.message, WM_KEYDOWN);
  EXPECT_NE(LastSeen.lParam & (LPARAM(1) << 30), 0);
}

TEST_F(Input, FilterOnTypedEnterCanTurnItIntoAClick) {
  AddFilter([](MSG* m) -> BOOL {
    if (m->message == WM_KEYDOWN && m->wParam == VK_RETURN) {
      m->message = WM_LBUTTONDOWN;
      m->lParam = MAKELPARAM(0, 0);
    }
    return FALSE;
  });
  // The typed text reaches the filter as key messages ending in VK_RETURN. Turning that into a
  // click at pixel (0,0) answers with the view corner instead of 5,5.
  cad::QueueInput(InputEvent::Typed(L"5,5"));
  ads_point p;
  ASSERT_EQ(acedDragGen(ss_, L"", 0, Callback, p), RTNORM);
  ads_point corner;
  cad::PixelToPoint(0, 0, corner);
  EXPECT_NEAR(p[0], corner[0], 1e-9);
  EXPECT_NEAR(p[1], corner[1], 1e-9);
}

TEST_F(Input, GetPointAngleAndStringReadTheirAnswers) {
  ads_point base = {1, 1, 0}, p;
  cad::QueueInput({InputEvent::Typed(L"@2,3")});
  // "@2,3" is relative to base (1,1), giving (3,4). "@2<90" is distance 2 at 90 degrees from the
  // base, giving (1,3).
  ASSERT_EQ(acedGetPoint(base, L"\nP: ", p), RTNORM);
  EXPECT_DOUBLE_EQ(p[0], 3);
  EXPECT_DOUBLE_EQ(p[1], 4);
  cad::QueueInput({InputEvent::Typed(L"@2<90")});
  ASSERT_EQ(acedGetPoint(base, L"\nP: ", p), RTNORM);
  EXPECT_NEAR(p[0], 1, 1e-12);
  EXPECT_NEAR(p[1], 3, 1e-12);
  cad::QueueInput({InputEvent::Typed(L"abc")});
  acedInitGet(RSG_OTHER, L"Undo");
  // Under RSG_OTHER, acedGetPoint returns free text as RTKWORD, while acedDragGen returns it as
  // RTSTR.
  EXPECT_EQ(acedGetPoint(nullptr, L"", p), RTKWORD);
  EXPECT_EQ(LastInput(), L"abc");
  // acedInitGet applies to one call only.
  cad::QueueInput({InputEvent::Typed(L"u"), InputEvent::Enter()});
  acedInitGet(0, L"Undo");
  EXPECT_EQ(acedGetPoint(nullptr, L"", p), RTKWORD);
  EXPECT_EQ(acedGetPoint(nullptr, L"", p), RTNONE);

  double a = 0;
  cad::QueueInput({InputEvent::Typed(L"90")});
  ASSERT_EQ(acedGetAngle(nullptr, L"", &a), RTNORM);
  // A typed number is degrees (90 gives pi/2). With a base, the angle runs from the base to the
  // typed point: (1,1) to (1,2) is pi/2. Without a base, two points are asked: (0,0) to (-1,0) is
  // pi.
  EXPECT_NEAR(a, M_PI / 2, 1e-12);
  cad::QueueInput({InputEvent::Typed(L"1,2")});
  ASSERT_EQ(acedGetAngle(base, L"", &a), RTNORM);
  EXPECT_NEAR(a, M_PI / 2, 1e-12);
  cad::QueueInput({InputEvent::Typed(L"0,0"), InputEvent::Typed(L"-1,0")});
  ASSERT_EQ(acedGetAngle(nullptr, L"", &a), RTNORM);
  EXPECT_NEAR(a, M_PI, 1e-12);
  cad::QueueInput({InputEvent::Typed(L"abc"), InputEvent::Escape()});
  EXPECT_EQ(acedGetAngle(nullptr, L"", &a), RTCAN);
  EXPECT_NE(Transcript().find(L"Requires valid numeric angle"), std::wstring::npos);
}

TEST_F(Input, GetStringStopsAtABlankAndNeverOverrunsTheBuffer) {
  ACHAR s[8];
  cad::QueueInput({InputEvent::Typed(L"two words")});
  // Mode 0 ends the answer at the blank, and the rest of the line answers the next call.
  EXPECT_EQ(acedGetString(0, L"", s), RTNORM);
  EXPECT_STREQ(s, L"two");
  EXPECT_EQ(acedGetString(0, L"", s), RTNORM);
  EXPECT_STREQ(s, L"words");
  cad::QueueInput({InputEvent::Typed(L"a much longer text")});
  // Mode 1 keeps blanks. An 8-character buffer holds 7 characters plus the terminator, so "a much
  // " is returned as truncated, and the rest is dropped because the next call finds no input.
  EXPECT_EQ(acedGetString(1, L"", s), RTINPUTTRUNCATED);
  EXPECT_STREQ(s, L"a much ");
  EXPECT_EQ(acedGetString(1, L"", s), RTCAN);
  EXPECT_EQ(cad::ExhaustedPrompts(), 1);
  EXPECT_NE(Transcript().find(win::Text(win::UserText::kInputEndedAtPrompt)), std::wstring::npos);
}

// A prompt the input ends at is cancelled as Esc cancels it: the prompt
// functions and the host's own commands show the same. Where the end of
// input is reported (scripts, piped input), one line in the session's
// language says so; where it is not (a terminal's Ctrl+D), nothing more.
TEST_F(Input, APromptTheInputEndsAtIsCancelledAsEscDoes) {
  // Each prompt's transcript, "{}" where the line on the end of input goes.
  const struct {
    std::function<int()> ask;
    std::wstring shown;
  } prompts[] = {
      {[] {
         ads_point p;
         return acedGetPoint(nullptr, L"", p);
       },
       L"*Cancel*{}\n"},
      {[] { return cad::RunCommandLine(L"UCS"); }, L"\nEnter an option [World/Origin/X/Z] <World>: {}\n*Cancel*"},
  };
  // Replaces the "{}" placeholder with the line expected at the end of input.
  const auto shown = [](std::wstring text, const std::wstring& line) { return text.replace(text.find(L"{}"), 2, line); };
  for (const auto& prompt : prompts)
    for (bool english : {false, true})
      for (bool reported : {false, true}) {
        SCOPED_TRACE(testing::Message() << win::WideToUtf8(prompt.shown) << " english " << english << " reported "
                                        << reported);
        win::SetUserTextEnglish(english);
        cad::SetInputEndReported(reported);
        win::CommandLineClear();
        cad::QueueInput(InputEvent::Escape());
        // A queued Escape cancels without any end-of-input line.
        EXPECT_EQ(prompt.ask(), RTCAN);
        EXPECT_EQ(Transcript(), shown(prompt.shown, L""));
        win::CommandLineClear();
        cad::ResetExhaustedPrompts();
        // The queue is now empty, so the same prompt is cancelled for want of input. That is
        // counted once, and the line appears only when reported.
        EXPECT_EQ(prompt.ask(), RTCAN);
        EXPECT_EQ(cad::ExhaustedPrompts(), 1);
        const std::wstring line = L"\n; " + win::TextIn(english, win::UserText::kInputEndedAtPrompt);
        EXPECT_EQ(Transcript(), shown(prompt.shown, reported ? line : L""));
      }
}

TEST_F(Input, ExhaustedInputCancelsEveryPromptAndIsCounted) {
  ads_point p;
  double a;
  ACHAR s[10];
  EXPECT_EQ(acedGetPoint(nullptr, L"", p), RTCAN);
  EXPECT_EQ(acedGetAngle(nullptr, L"", &a), RTCAN);
  EXPECT_EQ(acedGetString(0, L"", s), RTCAN);
  EXPECT_EQ(acedDragGen(ss_, L"", 0, Callback, p), RTCAN);
  // Each of the four prompts above ran on an empty queue.
  EXPECT_EQ(cad::ExhaustedPrompts(), 4);
  // A provider may refill the queue when it runs dry.
  int calls = 0;
  cad::SetInputProvider([&] {
    // The provider refills the queue only on its first call. Returning false on the second lets
    // the next prompt cancel.
    if (++calls > 1) return false;
    cad::QueueInput(InputEvent::Typed(L"9,9"));
    return true;
  });
  EXPECT_EQ(acedGetPoint(nullptr, L"", p), RTNORM);
  EXPECT_EQ(acedGetPoint(nullptr, L"", p), RTCAN);
  // Cleared so that later tests see an empty queue again.
  cad::SetInputProvider(nullptr);
}

TEST_F(Input, XorVectorsVanishWhenDrawnTwiceAndRedrawClearsTheScreen) {
  ads_point a = {0, 0, 0}, b = {5, 5, 0};
  ASSERT_EQ(acedGrDraw(a, b, -1, 1), RTNORM);
  ASSERT_EQ(cad::ScreenVectors().size(), 1u);
  // Colour -1 draws by XOR, so the same segment drawn back over itself erases it.
  ASSERT_EQ(acedGrDraw(b, a, -1, 1), RTNORM);
  EXPECT_TRUE(cad::ScreenVectors().empty());
  acedGrDraw(a, b, 3, 0);
  acedGrDraw(a, b, 3, 0);
  // A plain colour draws without XOR, so both copies stay.
  EXPECT_EQ(cad::ScreenVectors().size(), 2u);
  ads_point bad = {NAN, 0, 0};
  EXPECT_EQ(acedGrDraw(a, bad, 1, 0), RTERROR);

  // Mode 2 blanks the entity and mode 1 shows it again. An unknown mode is refused, and a null
  // name with mode 1 redraws the whole screen, clearing the vectors.
  EXPECT_EQ(acedRedraw(ss_, 2), RTNORM);
  EXPECT_EQ(cad::BlankedEntityCount(), 1u);
  EXPECT_EQ(acedRedraw(ss_, 1), RTNORM);
  EXPECT_EQ(cad::BlankedEntityCount(), 0u);
  EXPECT_EQ(acedRedraw(ss_, 9), RTERROR);
  EXPECT_EQ(acedRedraw(nullptr, 1), RTNORM);
  EXPECT_TRUE(cad::ScreenVectors().empty());
}

// A preview that is blanked and then erased, again and again, must not leave
// its names behind in the host's blanked set.
TEST_F(Input, BlankedNamesOfErasedEntitiesAreForgotten) {
  ads_point a = {0, 0, 0}, b = {1, 1, 0};
  for (int i = 0; i < 2000; ++i) {
    resbuf* line = acutBuildList(RTDXF0, L"LINE", 10, a, 11, b, 0);
    ASSERT_EQ(acdbEntMake(line), RTNORM);
    acutRelRb(line);
    ads_name e;
    ASSERT_EQ(acdbEntLast(e), RTNORM);
    ASSERT_EQ(acedRedraw(e, 2), RTNORM);
    ASSERT_EQ(acdbEntDel(e), RTNORM);
  }
  // Names of erased entities are pruned, though not necessarily right away, so the count only has
  // to stay well below 2000.
  EXPECT_LT(cad::BlankedEntityCount(), 200u);
  // A blanked entity that still lives stays blanked through the pruning.
  resbuf* line = acutBuildList(RTDXF0, L"LINE", 10, a, 11, b, 0);
  ASSERT_EQ(acdbEntMake(line), RTNORM);
  acutRelRb(line);
  ads_name keep;
  ASSERT_EQ(acdbEntLast(keep), RTNORM);
  ASSERT_EQ(acedRedraw(keep, 2), RTNORM);
  for (int i = 0; i < 500; ++i) {
    resbuf* l = acutBuildList(RTDXF0, L"LINE", 10, a, 11, b, 0);
    ASSERT_EQ(acdbEntMake(l), RTNORM);
    acutRelRb(l);
    ads_name e;
    ASSERT_EQ(acdbEntLast(e), RTNORM);
    ASSERT_EQ(acedRedraw(e, 2), RTNORM);
    ASSERT_EQ(acdbEntDel(e), RTNORM);
  }
  const std::size_t before = cad::BlankedEntityCount();
  ASSERT_EQ(acedRedraw(keep, 1), RTNORM);
  // Unblanking the surviving entity drops the count by exactly one, so pruning had kept its name.
  EXPECT_EQ(cad::BlankedEntityCount(), before - 1);
}

TEST_F(Input, HostWindowsAreTheFrameViewAndMdiClient) {
  AcadMainFrame* f = acedGetAcadFrame();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(IsWindow(f->m_hWnd));
  EXPECT_TRUE(IsWindow(f->m_hWndMDIClient));
  ASSERT_NE(f->GetActiveFrame(), nullptr);
  ASSERT_NE(f->GetActiveFrame()->GetActiveView(), nullptr);
  HWND view = f->GetActiveFrame()->GetActiveView()->GetSafeHwnd();
  // The active view is the drawing window and holds the keyboard focus.
  EXPECT_EQ(view, adsw_acadDocWnd());
  EXPECT_EQ(GetFocus(), view);
  EXPECT_EQ(GetActiveWindow(), f->m_hWnd);
  RECT r;
  GetClientRect(view, &r);
  resbuf rb{};
  ASSERT_EQ(acedGetVar(L"SCREENSIZE", &rb), RTNORM);
  // SCREENSIZE matches the view's client area in pixels.
  EXPECT_EQ(rb.resval.rpoint[0], r.right);
  EXPECT_EQ(rb.resval.rpoint[1], r.bottom);
}

TEST_F(Input, PostedMessagesArriveWhileTheHostWaitsForInput) {
  static std::vector<UINT> got;
  got.clear();
  win::WindowSpec spec;
  spec.className = L"Poster";
  spec.proc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m >= WM_USER) got.push_back(m);
    return DefWindowProcW(h, m, w, l);
  };
  HWND target = win::CreateWindowObject(spec);
  ASSERT_NE(target, nullptr);
  // Each waits for the next input taken at an open prompt.
  ASSERT_TRUE(PostMessageW(target, WM_USER + 1, 0, 0));
  cad::QueueInput(InputEvent::Typed(L"1,1"));
  ads_point p;
  ASSERT_EQ(acedGetPoint(nullptr, L"", p), RTNORM);
  EXPECT_EQ(got, std::vector<UINT>{WM_USER + 1});
  ASSERT_TRUE(PostMessageW(target, WM_USER + 2, 0, 0));
  cad::QueueInput({InputEvent::Move(3, 3), InputEvent::Escape()});
  EXPECT_EQ(acedDragGen(ss_, L"", 0, Callback, p), RTCAN);
  EXPECT_EQ(got, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
  // All posted messages have been dispatched.
  EXPECT_EQ(win::PendingMessageCount(), 0u);
}

TEST_F(Input, FailingWindowProceduresAndTimersAreReportedAndTheHostGoesOn) {
  static std::vector<std::wstring> got;
  got.clear();
  win::WindowSpec spec;
  spec.className = L"Fragile";
  spec.proc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_USER + 1) throw std::out_of_range("index 7 outside the array");
    if (m >= WM_USER) got.push_back(L"message " + std::to_wstring(m - WM_USER));
    return DefWindowProcW(h, m, w, l);
  };
  HWND target = win::CreateWindowObject(spec);
  ASSERT_NE(target, nullptr);
  // WM_USER+1 throws. The other two messages must still arrive, in posting order.
  for (UINT m : {WM_USER + 0, WM_USER + 1, WM_USER + 2}) PostMessageW(target, m, 0, 0);
  // Each timer kills itself first so that it fires only once. The first throws and the second
  // still runs.
  SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    throw std::runtime_error("timer failed");
  });
  SetTimer(nullptr, 0, 150, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    got.push_back(L"timer");
  });
  std::uint64_t start = win::ClockNow();
  cad::QueueInput({InputEvent::Advance(200), InputEvent::Typed(L"1,1")});
  ads_point p;
  ASSERT_EQ(acedGetPoint(nullptr, L"", p), RTNORM);
  EXPECT_EQ(got, (std::vector<std::wstring>{L"message 0", L"message 2", L"timer"}));
  // The virtual clock advances by exactly the Advance amount.
  EXPECT_EQ(win::ClockNow(), start + 200);
  // Two failure reports: one for the window procedure and one for the timer.
  EXPECT_EQ(Occurrences(Transcript(), L"failed ("), 2) << Transcript();
  EXPECT_NE(Transcript().find(L"index 7 outside the array"), std::wstring::npos);
}

// A plug-in's filter, drag callback or command that throws is reported with
// what the exception says, and the host goes on.
TEST_F(Input, FailingFiltersDragCallbacksAndCommandsSayWhatFailed) {
  AddFilter([](MSG* m) -> BOOL {
    if (m->message == WM_MOUSEMOVE) throw std::out_of_range("filter row 3");
    return FALSE;
  });
  cad::QueueInput({InputEvent::Move(5, 5), InputEvent::Typed(L"1,1")});
  ads_point p;
  // The filter throws on the mouse move, but the move goes on unchanged and the typed point still
  // answers.
  ASSERT_EQ(acedGetPoint(nullptr, L"", p), RTNORM);
  cad::QueueInput(InputEvent::Typed(L"2,2"));
  // The callback throws on every call, yet the drag still returns the typed point.
  ASSERT_EQ(acedDragGen(ss_, L"", 0, [](ads_point, ads_matrix) -> int { throw std::length_error("drag row 9"); }, p),
            RTNORM);
  ASSERT_EQ(acedRegCmds->addCommand(L"THROWING_GROUP", L"THROWING", L"THROWING", ACRX_CMD_MODAL,
                                    [] { throw std::invalid_argument("command row 5"); }),
            0);
  // A throwing command returns RTERROR; its group is removed so that it does not outlive the test.
  EXPECT_EQ(cad::RunCommandLine(L"THROWING"), RTERROR);
  acedRegCmds->removeGroup(L"THROWING_GROUP");
  const std::wstring t = Transcript();
  EXPECT_NE(t.find(L"A window-message filter failed (filter row 3); the message went on unchanged."),
            std::wstring::npos) << t;
  EXPECT_NE(t.find(L"The drag callback failed (drag row 9)."), std::wstring::npos) << t;
  EXPECT_NE(t.find(L"The command THROWING failed (command row 5)."), std::wstring::npos) << t;
}

TEST_F(Input, FocusHandedToTheMainFrameGoesOnToTheDrawingView) {
  HWND frame = adsw_acadMainWnd();
  HWND view = adsw_acadDocWnd();
  win::WindowSpec spec;
  spec.className = L"Palette";
  spec.style = WS_VISIBLE;
  HWND palette = win::CreateWindowObject(spec);
  ASSERT_NE(palette, nullptr);
  SetFocus(palette);
  // The palette takes both focus and activation before the hand-back.
  ASSERT_EQ(GetActiveWindow(), palette);
  // A plug-in gives the keyboard back by posting WM_SETFOCUS to the frame.
  PostMessageW(frame, WM_SETFOCUS, 0, 0);
  cad::QueueInput(InputEvent::Typed(L"1,1"));
  ads_point p;
  // The posted WM_SETFOCUS is handled while the prompt waits, which moves focus to the view and
  // activates the frame.
  ASSERT_EQ(acedGetPoint(nullptr, L"", p), RTNORM);
  EXPECT_EQ(GetFocus(), view);
  EXPECT_EQ(GetActiveWindow(), frame);
  // Activating the frame again also leaves the focus on the view, never on
  // the frame itself.
  SetFocus(palette);
  SetActiveWindow(frame);
  EXPECT_EQ(GetFocus(), view);
}

TEST_F(Input, MouseEventsMoveTheCursorAndMessagesCarryItsPosition) {
  static std::vector<MSG> seen;
  seen.clear();
  AddFilter([](MSG* m) -> BOOL {
    seen.push_back(*m);
    return FALSE;
  });
  cad::QueueInput({InputEvent::Move(100, 50), InputEvent::Key(true, VK_SHIFT), InputEvent::Move(120, 70),
                   InputEvent::Down(cad::MouseButton::Left, 130, 80)});
  ads_point p;
  ASSERT_EQ(acedDragGen(ss_, L"", 0, Callback, p), RTNORM);
  // One message per event: the Shift key message is seen along with the three mouse messages.
  ASSERT_EQ(seen.size(), 4u);
  HWND view = adsw_acadDocWnd();
  auto screen = [&](int x, int y) {
    POINT s{x, y};
    ClientToScreen(view, &s);
    return s;
  };
  // MSG.pt is in screen coordinates. The key message carries the cursor position of the move
  // before it, (100,50).
  const POINT expect[] = {screen(100, 50), screen(100, 50), screen(120, 70), screen(130, 80)};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(seen[i].pt.x, expect[i].x) << i;
    EXPECT_EQ(seen[i].pt.y, expect[i].y) << i;
  }
  POINT cursor;
  ASSERT_TRUE(GetCursorPos(&cursor));
  // The real cursor ends where the last mouse event put it.
  EXPECT_EQ(cursor.x, expect[3].x);
  EXPECT_EQ(cursor.y, expect[3].y);
}

}  // namespace
