/*
 * Tests the tooltip control against a frame at screen (100,100) holding an 800x600 view.
 * SetUpLikePlacement creates the tip on the view and adds one tool for it. Tests then relay mouse
 * messages, set text, switch the tip on or off and move the clock, and read the outcome back
 * through GetTooltipState. Delays are measured on the test clock that AdvanceClock moves.
 */
#include <gtest/gtest.h>

#include <memory>

#include "case_names.h"
#include "win/timer.h"
#include "win/tooltip.h"
#include "win/window_host.h"

namespace {

// A frame with a drawing view, and a tooltip on the view set up the way the
// placement code sets it up.
class TooltipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::DestroyAllWindows();
    win::KillAllTimers();
    win::WindowSpec f;
    f.className = L"Frame";
    f.style = WS_VISIBLE | WS_POPUP;
    f.rect = {100, 100, 900, 700};
    frame = win::CreateWindowObject(f);
    win::WindowSpec v;
    v.className = L"View";
    v.style = WS_CHILD | WS_VISIBLE;
    v.rect = {0, 0, 800, 600};
    v.parent = frame;
    view = win::CreateWindowObject(v);
    // Only the object is made here; its window exists once Create runs in SetUpLikePlacement.
    tip = std::make_unique<CToolTipCtrl>();
  }
  void TearDown() override {
    tip.reset();
    win::DestroyAllWindows();
    win::KillAllTimers();
  }

  void SetUpLikePlacement(DWORD style = TTS_ALWAYSTIP) {
    ASSERT_TRUE(tip->Create(view, style));
    // Setting only the automatic delay of 10 ms derives the others, which SetUpAsThePlacementDoes
    // reads back as autopop 100 and reshow 2.
    tip->SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, MAKELPARAM(10, 0));
    // The tool uses the view itself as its id and starts with empty text, so nothing shows until
    // text is set.
    ASSERT_TRUE(tip->AddTool(view, L""));
    tip->SendMessage(TTM_SETMAXTIPWIDTH, 0, 500);
  }
  MSG Mouse(UINT msg, int x, int y) {
    MSG m{};
    m.hwnd = view;
    m.message = msg;
    // Positions are in the view's client coordinates; the view sits at the frame's corner, so
    // (40,30) is (140,130) on the screen.
    m.lParam = MAKELPARAM(x, y);
    return m;
  }
  win::TooltipState State() {
    win::TooltipState s;
    // Fails the test when the handle no longer names a tooltip, for example after it was
    // destroyed.
    EXPECT_TRUE(win::GetTooltipState(tip->GetSafeHwnd(), &s));
    return s;
  }
  // What the drag does on every still mouse position: relay, text, activate.
  void Update(const wchar_t* text, MSG& lastMove) {
    // Each call relays the latest move, so relayCount grows by one per Update and lastRelayed is
    // that move.
    tip->RelayEvent(&lastMove);
    tip->UpdateTipText(text, view, 0);
    tip->Activate(TRUE);
  }

  HWND frame = nullptr;
  HWND view = nullptr;
  std::unique_ptr<CToolTipCtrl> tip;
};

TEST_F(TooltipTest, SetUpAsThePlacementDoes) {
  SetUpLikePlacement();
  auto s = State();
  EXPECT_EQ(s.style, TTS_ALWAYSTIP);
  EXPECT_EQ(s.initialDelay, 10);
  EXPECT_EQ(s.autoPopDelay, 100);
  EXPECT_EQ(s.reshowDelay, 2);
  EXPECT_EQ(s.maxTipWidth, 500);
  ASSERT_EQ(s.tools.size(), 1u);
  EXPECT_EQ(s.tools[0].flags & TTF_IDISHWND, TTF_IDISHWND);
  EXPECT_EQ(reinterpret_cast<HWND>(s.tools[0].id), view);
  EXPECT_TRUE(s.tools[0].text.empty());
  EXPECT_FALSE(s.shown);
  // SetMaxTipWidth returns the previous width.
  EXPECT_EQ(tip->SetMaxTipWidth(300), 500);
  EXPECT_FALSE(tip->AddTool(view, L"twice"));  // one tool per window and id
}

TEST_F(TooltipTest, TipAppearsAfterTheInitialDelayAndFollowsTheCursor) {
  SetUpLikePlacement();
  MSG move = Mouse(WM_MOUSEMOVE, 40, 30);
  Update(L"Front (10,20)", move);
  EXPECT_FALSE(State().shown);  // 10 ms have not passed
  win::AdvanceClock(10);
  auto s = State();
  ASSERT_TRUE(s.shown);
  EXPECT_EQ(s.shownText, L"Front (10,20)");
  EXPECT_EQ(s.shownAt.x, 140);  // screen position of the cursor
  EXPECT_EQ(s.shownAt.y, 130);
  EXPECT_TRUE(IsWindowVisible(tip->GetSafeHwnd()));
  EXPECT_EQ(GetActiveWindow(), nullptr);  // showing a tip activates nothing

  MSG next = Mouse(WM_MOUSEMOVE, 50, 35);
  Update(L"Front (11,21)", next);
  s = State();
  EXPECT_TRUE(s.shown);
  EXPECT_EQ(s.shownText, L"Front (11,21)");
  EXPECT_EQ(s.shownAt.x, 150);
  EXPECT_EQ(s.relayCount, 2);
  EXPECT_EQ(s.lastRelayed.lParam, next.lParam);
}

TEST_F(TooltipTest, ZeroDelayShowsAtOnceAndAutoPopHidesLater) {
  SetUpLikePlacement();
  tip->SetDelayTime(TTDT_AUTOMATIC, 0);
  tip->SetDelayTime(TTDT_AUTOPOP, 50);
  MSG move = Mouse(WM_MOUSEMOVE, 5, 5);
  Update(L"tip", move);
  EXPECT_TRUE(State().shown);
  win::AdvanceClock(49);
  EXPECT_TRUE(State().shown);
  // The autopop delay runs from when the tip appears: it is still shown at 49 ms and hidden at 50.
  win::AdvanceClock(1);
  EXPECT_FALSE(State().shown);
}

// An action applied to a tip already shown; each action must hide it and clear the shown text.
struct HideCase {
  const char* name;
  std::function<void(CToolTipCtrl&, HWND view)> action;
};
void PrintTo(const HideCase& c, std::ostream* os) { *os << c.name; }

class TooltipHides : public TooltipTest, public ::testing::WithParamInterface<HideCase> {};

TEST_P(TooltipHides, ShownTipGoesAway) {
  SetUpLikePlacement();
  tip->SetDelayTime(0);
  MSG move = Mouse(WM_MOUSEMOVE, 5, 5);
  Update(L"tip", move);
  ASSERT_TRUE(State().shown);
  GetParam().action(*tip, view);
  auto s = State();
  EXPECT_FALSE(s.shown);
  EXPECT_TRUE(s.shownText.empty());
  EXPECT_FALSE(IsWindowVisible(tip->GetSafeHwnd()));
}

// Cases: Pop, deactivation, empty text, a relayed middle button press, and a move to x = 900,
// beyond the view's 800-pixel width.
INSTANTIATE_TEST_SUITE_P(
    Cases, TooltipHides,
    ::testing::Values(
        HideCase{"pop", [](CToolTipCtrl& t, HWND) { t.Pop(); }},
        HideCase{"deactivate", [](CToolTipCtrl& t, HWND) { t.Activate(FALSE); }},
        HideCase{"empty_text", [](CToolTipCtrl& t, HWND v) { t.UpdateTipText(L"", v, 0); }},
        HideCase{"middle_button", [](CToolTipCtrl& t, HWND v) {
                   MSG m{v, WM_MBUTTONDOWN, 0, MAKELPARAM(5, 5), 0, {0, 0}};
                   t.RelayEvent(&m);
                 }},
        HideCase{"move_off_the_tool", [](CToolTipCtrl& t, HWND v) {
                   MSG m{v, WM_MOUSEMOVE, 0, MAKELPARAM(900, 5), 0, {0, 0}};
                   t.RelayEvent(&m);
                 }}),
    qwtest::CaseName());

TEST_F(TooltipTest, NothingShowsWhileInactiveOrWithoutText) {
  SetUpLikePlacement();
  tip->SetDelayTime(0);
  MSG move = Mouse(WM_MOUSEMOVE, 5, 5);
  tip->RelayEvent(&move);  // the tool's text is still empty
  EXPECT_FALSE(State().shown);
  tip->Activate(FALSE);
  tip->UpdateTipText(L"tip", view, 0);
  tip->RelayEvent(&move);
  EXPECT_FALSE(State().shown);
  tip->Activate(TRUE);  // the move came while it was off: nothing pending
  EXPECT_FALSE(State().shown);
  // A pending tip does not appear when the tooltip is switched off meanwhile.
  tip->SetDelayTime(20);
  tip->RelayEvent(&move);
  tip->Activate(FALSE);
  win::AdvanceClock(100);
  EXPECT_FALSE(State().shown);
  // Switching off cancels the pending tip without counting as a pop; an explicit Pop counts even
  // with nothing shown.
  EXPECT_EQ(State().popCount, 0);
  tip->Pop();
  EXPECT_EQ(State().popCount, 1);
}

TEST_F(TooltipTest, WithoutAlwaysTipOnlyTheActiveWindowShowsTips) {
  // Without TTS_ALWAYSTIP a relayed move shows nothing until the frame is the active window.
  SetUpLikePlacement(0);
  tip->SetDelayTime(0);
  tip->UpdateTipText(L"tip", view, 0);
  MSG move = Mouse(WM_MOUSEMOVE, 5, 5);
  tip->RelayEvent(&move);
  EXPECT_FALSE(State().shown);
  tip->UpdateTipText(L"still inactive", view, 0);
  EXPECT_FALSE(State().shown);
  SetActiveWindow(frame);
  tip->RelayEvent(&move);
  EXPECT_TRUE(State().shown);
}

TEST_F(TooltipTest, CreatingAgainAndDeletingReleaseTheWindow) {
  SetUpLikePlacement();
  HWND first = tip->GetSafeHwnd();
  // The view was activated: the tooltip window is made again.
  ASSERT_TRUE(tip->Create(view, TTS_ALWAYSTIP));
  // Creating again destroys the earlier window, drops its state and does not carry the tool over.
  EXPECT_FALSE(IsWindow(first));
  EXPECT_FALSE(win::GetTooltipState(first, nullptr));
  EXPECT_EQ(tip->GetToolCount(), 0);
  HWND second = tip->GetSafeHwnd();
  tip.reset();
  EXPECT_FALSE(IsWindow(second));

  // A tooltip whose view goes away goes with it (it is owned by the frame).
  tip = std::make_unique<CToolTipCtrl>();
  SetUpLikePlacement();
  HWND third = tip->GetSafeHwnd();
  // Destroying the frame takes the view and the tooltip window with it.
  DestroyWindow(frame);
  EXPECT_FALSE(IsWindow(third));
  tip.reset();  // destroying an already destroyed window is harmless
  EXPECT_FALSE(CToolTipCtrl().Create(view));  // no view any more
}

TEST_F(TooltipTest, PlainMessagesWorkLikeTheWrapper) {
  // The same flow through raw messages: a tool with numeric id 7 and a rectangle, no TTF_IDISHWND,
  // and a zero automatic delay, so a move inside the rectangle shows at once.
  HWND h = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, view, nullptr,
                           nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  TOOLINFOW ti;
  ti.uFlags = 0;
  ti.hwnd = view;
  ti.uId = 7;
  ti.rect = {0, 0, 100, 100};
  wchar_t text[] = L"corner";
  ti.lpszText = text;
  EXPECT_TRUE(SendMessageW(h, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
  SendMessageW(h, TTM_SETDELAYTIME, TTDT_AUTOMATIC, MAKELPARAM(0, 0));
  MSG inside{view, WM_MOUSEMOVE, 0, MAKELPARAM(50, 50), 0, {0, 0}};
  SendMessageW(h, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&inside));
  win::TooltipState s;
  ASSERT_TRUE(win::GetTooltipState(h, &s));
  EXPECT_TRUE(s.shown);
  EXPECT_EQ(s.shownText, L"corner");
  wchar_t out[4];
  TOOLINFOW query = ti;
  query.lpszText = out;
  // The count 4 is the buffer size: "corner" is cut to three characters plus the terminator, and 3
  // is returned.
  EXPECT_EQ(SendMessageW(h, TTM_GETTEXTW, 4, reinterpret_cast<LPARAM>(&query)), 3);
  EXPECT_STREQ(out, L"cor");
  // A zero automatic delay also gives a zero autopop delay.
  EXPECT_EQ(SendMessageW(h, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 0);
  DestroyWindow(h);
}

}  // namespace
