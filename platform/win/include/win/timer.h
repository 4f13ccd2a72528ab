// Timers on the host's clock.
//
// The stand-in has its own millisecond clock. It only moves when
// win::AdvanceClock is called: a script advances it by the amounts it names,
// the interactive host program by the real time that passed. While the
// clock moves, every timer that falls due fires at its due time, in the
// order of the due times (timers due at the same moment in the order they
// were set), with GetTickCount answering that due time: a timer with a
// callback calls it, a timer without one sends WM_TIMER (wParam the timer
// id, lParam 0) to its window's procedure. A periodic timer fires once for
// every period that passes. A timer set or killed by a handler takes effect
// at once, also within the same advance.
#pragma once
#include <cstdint>
#include <optional>

#include "win/types.h"

using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

constexpr UINT USER_TIMER_MINIMUM = 0x0000000A;
constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

// With a window: (window, id) names the timer; setting it again restarts it
// with the new period and callback; answers the id (0 when the window is not
// a window). Without a window: id is ignored unless it names an existing
// timer without window; a new id is made and answered. Periods below
// USER_TIMER_MINIMUM are raised to it, above USER_TIMER_MAXIMUM lowered.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
DWORD GetTickCount();
std::uint64_t GetTickCount64();

namespace win {
// Moves the clock forward and fires the timers that fall due (see above).
// Answers how many timers fired.
int AdvanceClock(std::uint64_t ms);
// The clock now, in milliseconds since the library was loaded.
std::uint64_t ClockNow();
// When the next timer falls due, if any: lets the interactive host program
// sleep until then.
std::optional<std::uint64_t> NextTimerDue();
// Number of running timers (of one window, or of all with null).
std::size_t TimerCount(HWND hwnd = nullptr);
// Stops every timer (the host program's shut-down, tests).
void KillAllTimers();
// Stops the timers of one window; DestroyWindow calls it.
void KillWindowTimers(HWND hwnd);
}  // namespace win
