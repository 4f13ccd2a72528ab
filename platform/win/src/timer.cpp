/*
 * Runs timers on a virtual millisecond clock that moves only when AdvanceClock is called. SetTimer
 * records a timer due at now plus its period. AdvanceClock fires every timer that falls due up to
 * its target, earliest first, through the timer's callback or as a WM_TIMER message to its window,
 * and GetTickCount reads the same clock. All state sits in one process-wide Clock. Timers are
 * identified by window and id, and windowless timers get fresh ids counted up from nextFreeId.
 */
#include "win/timer.h"

#include <algorithm>
#include <vector>

#include "win/window.h"

namespace {

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT period = 0;
  TIMERPROC proc = nullptr;
  std::uint64_t due = 0;
  // Set from nextOrder on every SetTimer, so a reset timer ranks after timers set earlier.
  std::uint64_t order = 0;  // breaks ties between timers due together
};

struct Clock {
  std::uint64_t now = 0;
  std::vector<Timer> timers;
  std::uint64_t nextOrder = 0;
  UINT_PTR nextFreeId = 0x7FFE0000;  // ids for timers without a window
};

Clock& C() {
  static Clock c;
  return c;
}

// Windowless timers have a null hwnd, so among them the id alone identifies a timer.
std::vector<Timer>::iterator Find(HWND hwnd, UINT_PTR id) {
  auto& t = C().timers;
  return std::find_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == hwnd && x.id == id; });
}

// The timer that falls due first, no later than `limit`.
std::vector<Timer>::iterator NextDue(std::uint64_t limit) {
  auto& t = C().timers;
  auto best = t.end();
  for (auto it = t.begin(); it != t.end(); ++it) {
    if (it->due > limit) continue;
    // Equal due times are broken by order, so timers set earlier fire first.
    if (best == t.end() || it->due < best->due || (it->due == best->due && it->order < best->order)) best = it;
  }
  return best;
}

}  // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  auto& c = C();
  // A non-null window must exist; windowless timers are always accepted.
  if (hwnd && !IsWindow(hwnd)) return 0;
  // Clamping keeps the period above zero; with a zero period AdvanceClock would fire the same
  // timer forever.
  elapse = std::clamp(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  auto it = Find(hwnd, id);
  // A windowless call with id 0 or an unknown id gets a fresh id. Reusing a live windowless id
  // resets that timer in place.
  if (!hwnd && (id == 0 || it == c.timers.end())) {
    do {
      id = ++c.nextFreeId;
    } while (Find(nullptr, id) != c.timers.end());
    it = c.timers.end();
  }
  if (it == c.timers.end()) {
    c.timers.push_back(Timer{});
    it = c.timers.end() - 1;
  }
  it->hwnd = hwnd;
  it->id = id;
  it->period = elapse;
  it->proc = proc;
  // Resetting a timer restarts its period from now. For example, a 100 ms timer reset at 250 next
  // falls due at 350.
  it->due = c.now + elapse;
  it->order = c.nextOrder++;
  return id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto it = Find(hwnd, id);
  if (it == C().timers.end()) return FALSE;
  C().timers.erase(it);
  return TRUE;
}

// Truncated to 32 bits, like the system counter it replaces.
DWORD GetTickCount() { return static_cast<DWORD>(C().now); }
std::uint64_t GetTickCount64() { return C().now; }

namespace win {

int AdvanceClock(std::uint64_t ms) {
  auto& c = C();
  const std::uint64_t end = c.now + ms;
  int fired = 0;
  for (;;) {
    auto it = NextDue(end);
    if (it == c.timers.end()) break;
    // max keeps the clock from running backward, so handlers see the time their timer fell due.
    c.now = std::max(c.now, it->due);
    // Schedule the next period before the handler runs, so that a handler
    // that kills or restarts its own timer is not undone afterwards.
    Timer t = *it;
    // Example: a 100 ms timer set at time 0 and advanced by 250 fires at 100 and 200. The call
    // returns 2 and the clock ends at 250.
    it->due += it->period;
    ++fired;
    if (t.proc)
      t.proc(t.hwnd, WM_TIMER, t.id, static_cast<DWORD>(c.now));
    else if (t.hwnd)
      SendMessageW(t.hwnd, WM_TIMER, t.id, 0);
  }
  c.now = end;
  return fired;
}

std::uint64_t ClockNow() { return C().now; }

std::optional<std::uint64_t> NextTimerDue() {
  // UINT64_MAX as the limit lets every timer qualify.
  auto it = NextDue(UINT64_MAX);
  if (it == C().timers.end()) return std::nullopt;
  return it->due;
}

std::size_t TimerCount(HWND hwnd) {
  const auto& t = C().timers;
  // A null window counts all timers, windowless ones included.
  if (!hwnd) return t.size();
  return static_cast<std::size_t>(std::count_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == hwnd; }));
}

void KillAllTimers() { C().timers.clear(); }

void KillWindowTimers(HWND hwnd) {
  // A null window is ignored, so windowless timers are only removed by KillTimer or KillAllTimers.
  if (!hwnd) return;
  auto& t = C().timers;
  t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == hwnd; }), t.end());
}

}  // namespace win
