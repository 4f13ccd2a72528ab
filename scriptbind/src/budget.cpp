// Budgets of script code: the runs in progress, the count hook that stops a
// run past its time, and the outcome each run reports to the host.

#include "scriptbind/budget.h"

#include <time.h>

#include <chrono>
#include <cstdio>
#include <string>

#include <lua.hpp>

namespace lua_ex {

namespace {

using Clock = thread_cpu_clock;
// Pauses between stretches of code outside every run are told by the wall
// clock: a thread that waits uses no CPU time.
using WallClock = std::chrono::steady_clock;

// Instructions between two looks at the clock: often enough to stop within
// a few microseconds of the deadline, rare enough to cost nothing.
constexpr int kHookCount = 1000;

double g_seconds = 5.0;

}  // namespace

namespace {

// Runs in progress, innermost first.
thread_local script_run::record* g_runs = nullptr;
// The budget of code that runs outside every run, from the hook's first
// look at it until a run begins or ends.
thread_local script_run::record g_unscoped;
thread_local WallClock::time_point g_lastUnscopedLook;

const void* StateIdentity(lua_State* L) { return lua_topointer(L, LUA_REGISTRYINDEX); }

script_run::record* FindRun(const void* registry) {
  for (script_run::record* r = g_runs; r; r = r->next)
    if (r->registry == registry) return r;
  return nullptr;
}

void ForgetUnscoped() { g_unscoped.registry = nullptr; }

std::chrono::nanoseconds Budget() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(g_seconds));
}

script_run::time_used StartingNow() {
  script_run::time_used t;
  t.started = WallClock::now();
  return t;
}

// Whether the run has used its time (see script_run::time_used).
bool OverTime(script_run::time_used* t) {
  const WallClock::time_point wall = WallClock::now();
  const std::chrono::nanoseconds budget = Budget();
  if (!t->cpuRead) {
    // CPU time used so far is at most the wall time since the start.
    if (wall - t->started < budget / 50) return false;
    // It was below that at the look before, a thousand instructions ago;
    // waits and a busy machine since then are not counted.
    t->cpuRead = true;
    t->used = budget / 50;
  } else {
    if (t->used + (wall - t->wallMark) < budget) return false;
    t->used += Clock::now() - t->cpuMark;
  }
  t->cpuMark = Clock::now();
  t->wallMark = wall;
  return t->used >= budget;
}

std::string (*g_timeStopText)(double seconds) = nullptr;

std::string TimeReason() {
  if (g_timeStopText) return g_timeStopText(g_seconds);
  char text[96];
  std::snprintf(text, sizeof text, "script stopped: it ran longer than %g seconds", g_seconds);
  return text;
}

void BudgetHook(lua_State* L, lua_Debug*) {
  const void* registry = StateIdentity(L);
  script_run::record* r = FindRun(registry);
  if (!r) {
    // Code outside every run: a new stretch of it (another state, or the
    // first look after a pause, when the code before has long returned)
    // starts its own budget.
    const WallClock::time_point wall = WallClock::now();
    if (g_unscoped.registry != registry || wall - g_lastUnscopedLook > std::chrono::milliseconds(500)) {
      g_unscoped.registry = registry;
      g_unscoped.time = StartingNow();
      g_unscoped.stopped = false;
    }
    g_lastUnscopedLook = wall;
    r = &g_unscoped;
  }
  if (!r->stopped && OverTime(&r->time)) {
    r->stopped = true;
    r->failed = true;
    r->reason = TimeReason();
  }
  if (r->stopped) {
    // Every further instruction of this thread raises again, so a pcall in
    // the script only delays the end by an instruction.
    if (lua_gethookcount(L) != 1) lua_sethook(L, &BudgetHook, LUA_MASKCOUNT, 1);
    lua_pushstring(L, r->reason.c_str());
    lua_error(L);
  }
  if (lua_gethookcount(L) != kHookCount) lua_sethook(L, &BudgetHook, LUA_MASKCOUNT, kHookCount);
}

int CollectGarbage(lua_State* L) {
  lua_gc(L, LUA_GCCOLLECT, 0);
  return 0;
}

}  // namespace

thread_cpu_clock::time_point thread_cpu_clock::now() noexcept {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return time_point(std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec));
}

void SetRunTimeLimit(double seconds) { g_seconds = seconds > 0.0 ? seconds : 5.0; }
void SetTimeStopText(std::string (*text)(double seconds)) { g_timeStopText = text; }
double RunTimeLimit() { return g_seconds; }

script_run::script_run(lua_State* L) : record_(nullptr), owner_(false) {
  const void* registry = StateIdentity(L);
  record_ = FindRun(registry);
  if (record_) return;
  owner_ = true;
  record_ = &own_;
  own_.registry = registry;
  own_.time = StartingNow();
  own_.next = g_runs;
  g_runs = record_;
  ForgetUnscoped();
  state_ = L;
}

script_run::~script_run() {
  if (!owner_) return;
  for (record** p = &g_runs; *p; p = &(*p)->next) {
    if (*p == record_) {
      *p = record_->next;
      break;
    }
  }
  ForgetUnscoped();
  lua_State* L = state_;
  // A stopped thread raises on every instruction; the state's next run
  // starts with the usual count again.
  if (record_->stopped) lua_sethook(L, &BudgetHook, LUA_MASKCOUNT, kHookCount);
  // After a memory failure the garbage goes at once, so what the host does
  // next on the state finds room.
  if (detail::TakeMemoryRefusal(L) || record_->stopped) {
    // The collection itself needs a few bytes, which the limit may refuse.
    const std::size_t limit = detail::MemoryLimit(L);
    SetMemoryLimit(L, 0);
    if (lua_cpcall(L, &CollectGarbage, nullptr) != 0) lua_pop(L, 1);
    SetMemoryLimit(L, limit);
  }
}

bool script_run::Stopped() const { return record_->stopped; }
const char* script_run::Reason() const { return record_->reason.c_str(); }
bool script_run::Failed() const { return record_->failed; }

void StopRun(const char* reason) {
  if (!g_runs || g_runs->stopped) return;
  g_runs->stopped = true;
  g_runs->failed = true;
  g_runs->reason = reason ? reason : "script stopped";
}

bool RunStopped() { return g_runs && g_runs->stopped; }

namespace detail {

void InstallBudgetHook(lua_State* L) {
  ForgetUnscoped();  // a new state may reuse a closed one's address
  lua_sethook(L, &BudgetHook, LUA_MASKCOUNT, kHookCount);
}

void NoteRunFailed(lua_State* L) {
  if (script_run::record* r = FindRun(StateIdentity(L))) r->failed = true;
}

}  // namespace detail

}  // namespace lua_ex
