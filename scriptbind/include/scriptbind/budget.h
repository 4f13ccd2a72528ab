#pragma once
// Budgets of script code: a run of script code that the host starts (a
// chunk, a call of a script function, the finalizers at close) may take so
// much time, and a state may hold so much memory. Past either the script
// stops with an error; nothing a script does can hang the host or grow it
// without bound.
//
// The time budget counts the CPU time of the thread that runs the script
// (what the script and the host functions it calls spend), so a busy
// machine, or a wait inside a host function, takes nothing from it (a
// run's first fiftieth of its budget is counted by the wall clock; see
// script_run::time_used). It is checked by a count hook that InitRuntime
// installs on every state (coroutines inherit it). The hook raises the
// stop error in whatever thread runs, and keeps raising it on every
// instruction until the run ends, so a script that catches the error with
// pcall cannot go on.
// Code that runs outside every run (a finalizer run by a collection step, a
// metamethod set off by the host) gets a budget of its own from the moment
// the hook first sees it, afresh after a pause.

#include <chrono>
#include <cstddef>
#include <string>

struct lua_State;

namespace lua_ex {

// CPU time of the calling thread (CLOCK_THREAD_CPUTIME_ID): the clock of
// the time budget.
struct thread_cpu_clock {
  using duration = std::chrono::nanoseconds;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<thread_cpu_clock>;
  static constexpr bool is_steady = true;
  static time_point now() noexcept;
};

// Seconds of CPU time one run may take (process-wide; 5 unless set).
void SetRunTimeLimit(double seconds);
// The words a run stopped by the time budget ends with, given the limit in
// seconds (the host's own language); null restores the built-in English.
void SetTimeStopText(std::string (*text)(double seconds));
double RunTimeLimit();

// Bytes the state may hold; 0 removes the limit. An allocation that would
// pass it fails and Lua raises "not enough memory". False when the state has
// an allocator of its own (InitRuntime gives every other main state its
// accounting heap).
bool SetMemoryLimit(lua_State* L, std::size_t bytes);
// Bytes the state holds (0 for a state with an allocator of its own).
std::size_t MemoryInUse(lua_State* L);

// One run of script code on a state, from the host's side. Runs nest: a run
// begun while another on the same state is under way shares its deadline
// and its outcome. When the outermost run ends after a memory failure, the
// state's garbage is collected, so the host can go on using the state.
class script_run {
 public:
  explicit script_run(lua_State* L);
  ~script_run();
  script_run(const script_run&) = delete;
  script_run& operator=(const script_run&) = delete;

  // A budget stopped the run (time, or StopRun); its reason.
  bool Stopped() const;
  const char* Reason() const;
  // A call in the run ended with an error (a stop included).
  bool Failed() const;

  // The time a run has used. The CPU clock costs a system call to read and
  // never runs ahead of the wall clock, so it is read only when the wall
  // clock since the last reading could have spent the budget. It is first
  // read once the run has gone on for a fiftieth of its budget by the wall
  // clock, and what ran before counts as that fiftieth; a run that ends
  // sooner never reads it.
  struct time_used {
    std::chrono::steady_clock::time_point started;   // wall clock at the start
    std::chrono::steady_clock::time_point wallMark;  // wall clock at the last CPU reading
    thread_cpu_clock::time_point cpuMark;            // the last CPU reading
    std::chrono::nanoseconds used{0};                // time used up to the marks
    bool cpuRead = false;                            // the CPU clock has been read
  };

  // What a run (and the runs nested in it) shares.
  struct record {
    const void* registry = nullptr;  // identifies the state (shared by its threads)
    time_used time;
    bool stopped = false;
    bool failed = false;
    std::string reason;
    record* next = nullptr;
  };

 private:
  record own_;
  record* record_;
  bool owner_;
  lua_State* state_ = nullptr;
};

// Stops the innermost run in progress with the reason (for budgets the host
// keeps itself, such as entities made per draw): the script ends with that
// error at its next few instructions. Does nothing outside a run.
void StopRun(const char* reason);
// Whether the innermost run in progress has been stopped.
bool RunStopped();

namespace detail {
// Installs the count hook on the state (InitRuntime does it).
void InstallBudgetHook(lua_State* L);
// Notes that a call in the run on this state failed.
void NoteRunFailed(lua_State* L);
// Whether a block was refused for the memory limit since the last question.
bool TakeMemoryRefusal(lua_State* L);
// The state's memory limit (0: none).
std::size_t MemoryLimit(lua_State* L);
}  // namespace detail

}  // namespace lua_ex
