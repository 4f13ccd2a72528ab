/*
 * Tests timers driven by a clock that moves only through AdvanceClock. The fixture's host window
 * records each WM_TIMER as a Tick of id and time since the test start. It then hands the id to
 * onTick, so a test can kill or set timers from inside the dispatch. Schedule cases list timers,
 * clock steps and the ticks expected across all the steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_names.h"
#include "win/timer.h"
#include "win/window_host.h"

namespace {

struct Tick {
  UINT_PTR id;
  std::uint64_t at;  // relative to the start of the test
  bool operator==(const Tick& o) const { return id == o.id && at == o.at; }
};

std::ostream& operator<<(std::ostream& os, const Tick& t) { return os << "{" << t.id << "@" << t.at << "}"; }

class TimerTest : public ::testing::Test {
 protected:
  // Clearing first keeps timers and windows left by another test from firing; start is read before
  // any timer exists.
  void SetUp() override {
    win::KillAllTimers();
    win::DestroyAllWindows();
    start = win::ClockNow();
    win::WindowSpec s;
    s.className = L"TimerHost";
    s.proc = [this](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      if (m == WM_TIMER) {
        // The tick is stored before onTick runs, so inside the handler ticks.size() already counts
        // the current tick.
        ticks.push_back({wp, win::ClockNow() - start});
        if (onTick) onTick(wp);
        return 0;
      }
      return DefWindowProcW(h, m, wp, lp);
    };
    wnd = win::CreateWindowObject(s);
    ASSERT_NE(wnd, nullptr);
  }
  void TearDown() override {
    win::KillAllTimers();
    win::DestroyAllWindows();
  }

  std::uint64_t start = 0;
  HWND wnd = nullptr;
  std::vector<Tick> ticks;
  std::function<void(UINT_PTR)> onTick;
};

struct Schedule {
  const char* name;
  std::vector<std::pair<UINT_PTR, UINT>> timers;  // id, period, set in this order
  std::vector<std::uint64_t> advances;
  std::vector<Tick> expected;
};
void PrintTo(const Schedule& c, std::ostream* os) { *os << c.name; }

class TimerSchedule : public TimerTest, public ::testing::WithParamInterface<Schedule> {};

TEST_P(TimerSchedule, FiresAtEachDueTimeInOrder) {
  const auto& c = GetParam();
  for (auto [id, period] : c.timers) ASSERT_EQ(SetTimer(wnd, id, period, nullptr), id);
  for (auto a : c.advances) win::AdvanceClock(a);
  EXPECT_EQ(ticks, c.expected);
}

// Worked cases: 400+400+199 ms leaves 1 ms short of 1000, and the last step fires it. At 500 both
// timers are due, and 1 fires before 2 because it was set first. A period of 0 becomes 10, so 25
// ms gives ticks at 10 and 20.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimerSchedule,
    ::testing::Values(
        Schedule{"one_period_in_small_steps", {{101, 1000}}, {400, 400, 199, 1}, {{101, 1000}}},
        Schedule{"two_periods_interleave",
                 {{1, 100}, {2, 250}},
                 {500},
                 {{1, 100}, {1, 200}, {2, 250}, {1, 300}, {1, 400}, {1, 500}, {2, 500}}},
        Schedule{"same_due_time_in_setting_order", {{9, 50}, {3, 50}}, {100}, {{9, 50}, {3, 50}, {9, 100}, {3, 100}}},
        Schedule{"period_below_minimum_is_raised", {{4, 0}}, {25}, {{4, 10}, {4, 20}}},
        Schedule{"nothing_before_due", {{5, 300}}, {299}, {}}),
    qwtest::CaseName());

TEST_F(TimerTest, OneShotTimerStopsItselfOnItsFirstTick) {
  SetTimer(wnd, 101, 1000, nullptr);
  onTick = [this](UINT_PTR id) { KillTimer(wnd, id); };
  // AdvanceClock returns the number of ticks delivered: 5000 ms would hold five, but the kill in
  // the first handler leaves one.
  EXPECT_EQ(win::AdvanceClock(5000), 1);
  EXPECT_EQ(ticks, (std::vector<Tick>{{101, 1000}}));
  EXPECT_EQ(win::TimerCount(wnd), 0u);
}

TEST_F(TimerTest, HandlersChangeTimersWithinTheSameAdvance) {
  SetTimer(wnd, 1, 100, nullptr);
  SetTimer(wnd, 2, 100, nullptr);
  onTick = [this](UINT_PTR id) {
    if (id == 1 && ticks.size() == 1) {
      KillTimer(wnd, 2);                 // due at the same moment: must not fire
      SetTimer(wnd, 3, 30, nullptr);     // falls due within this advance
      SetTimer(wnd, 1, 500, nullptr);    // restarts itself with another period
    }
  };
  win::AdvanceClock(200);
  // At 100 timer 1 fires, and its handler kills 2, sets 3 to fire at 130, 160 and 190, and moves 1
  // to 600. The next due time is then 190+30 = 220.
  EXPECT_EQ(ticks, (std::vector<Tick>{{1, 100}, {3, 130}, {3, 160}, {3, 190}}));
  ASSERT_TRUE(win::NextTimerDue().has_value());
  EXPECT_EQ(*win::NextTimerDue() - start, 220u);
}

TEST_F(TimerTest, CallbackGetsTheDueTimeAndWindowlessTimersGetTheirOwnIds) {
  static std::vector<std::pair<UINT_PTR, DWORD>> calls;
  calls.clear();
  TIMERPROC proc = [](HWND h, UINT msg, UINT_PTR id, DWORD time) {
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(msg, WM_TIMER);
    EXPECT_EQ(GetTickCount(), time);
    calls.emplace_back(id, time);
  };
  UINT_PTR a = SetTimer(nullptr, 0, 40, proc);
  UINT_PTR b = SetTimer(nullptr, 0, 60, proc);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  // Reusing a's id restarts it with period 100, so in 120 ms the calls are b at 60, a at 100 and b
  // again at 120.
  EXPECT_EQ(SetTimer(nullptr, a, 100, proc), a);  // restarts the named one
  win::AdvanceClock(120);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].first, b);
  EXPECT_EQ(calls[0].second, static_cast<DWORD>(start + 60));
  EXPECT_EQ(calls[1].first, a);
  EXPECT_EQ(calls[1].second, static_cast<DWORD>(start + 100));
  EXPECT_TRUE(KillTimer(nullptr, a));
  EXPECT_FALSE(KillTimer(nullptr, a));
  EXPECT_TRUE(ticks.empty());  // the window was never involved
}

TEST_F(TimerTest, TimersDieWithTheirWindowAndNeedAWindowThatExists) {
  SetTimer(wnd, 7, 10, nullptr);
  DestroyWindow(wnd);
  EXPECT_EQ(win::AdvanceClock(100), 0);
  // A destroyed window takes its timers with it and cannot take new ones: SetTimer returns 0.
  EXPECT_EQ(SetTimer(wnd, 7, 10, nullptr), 0u);
  EXPECT_EQ(win::TimerCount(), 0u);
  EXPECT_FALSE(win::NextTimerDue().has_value());
}

TEST_F(TimerTest, TickCountFollowsTheClockOnly) {
  DWORD before = GetTickCount();
  EXPECT_EQ(GetTickCount(), before);
  win::AdvanceClock(1234);
  EXPECT_EQ(GetTickCount() - before, 1234u);
  EXPECT_EQ(GetTickCount64(), win::ClockNow());
}

}  // namespace
