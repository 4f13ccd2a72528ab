// The input queue: events waiting for the prompts, the provider that refills
// it, the count of prompts cancelled for want of input, and CMDACTIVE.
#include <deque>
#include <map>

#include "app_internal.h"
#include "cad/database.h"
#include "cad/session.h"
#include "input_internal.h"
#include "win/codepage.h"
#include "win/sinks.h"
#include "win/timer.h"
#include "win/usertext.h"
#include "win/window_host.h"

namespace cad {

// Each factory starts from a default InputEvent and sets only the fields its kind reads. Some
// factories build on others: TypedAhead on Typed, Down on Move, and Up on Down. So an Up made from
// the same arguments carries the same button and position as the matching Down.
InputEvent InputEvent::Typed(std::wstring t) {
  InputEvent e;
  e.kind = InputKind::Text;
  e.text = std::move(t);
  return e;
}
InputEvent InputEvent::TypedAhead(std::wstring t) {
  InputEvent e = Typed(std::move(t));
  e.typedAhead = true;
  return e;
}
InputEvent InputEvent::Escape() {
  InputEvent e;
  e.kind = InputKind::Esc;
  return e;
}
InputEvent InputEvent::Move(int x, int y) {
  InputEvent e;
  e.kind = InputKind::MouseMove;
  e.x = x;
  e.y = y;
  return e;
}
InputEvent InputEvent::Down(MouseButton b, int x, int y) {
  InputEvent e = Move(x, y);
  e.kind = InputKind::MouseDown;
  e.button = b;
  return e;
}
InputEvent InputEvent::Up(MouseButton b, int x, int y) {
  InputEvent e = Down(b, x, y);
  e.kind = InputKind::MouseUp;
  return e;
}
InputEvent InputEvent::Key(bool down, WPARAM vk) {
  InputEvent e;
  e.kind = down ? InputKind::KeyDown : InputKind::KeyUp;
  e.key = vk;
  return e;
}
InputEvent InputEvent::Advance(unsigned ms) {
  InputEvent e;
  e.kind = InputKind::Clock;
  e.ms = ms;
  return e;
}
InputEvent InputEvent::Box(int answer) {
  InputEvent e;
  e.kind = InputKind::BoxAnswer;
  e.answer = answer;
  return e;
}
InputEvent InputEvent::Color(int answer) {
  InputEvent e;
  e.kind = InputKind::ColorAnswer;
  e.answer = answer;
  return e;
}
InputEvent InputEvent::DialogAction(std::wstring action) {
  InputEvent e;
  e.kind = InputKind::Dialog;
  e.text = std::move(action);
  return e;
}

namespace {
// All input state for the process lives here and is reached only through QS(). The events deque is
// consumed from the front. The provider is called to refill the deque when it is empty. The
// exhausted and cancels fields are separate counters.
struct QueueState {
  std::deque<InputEvent> events;
  std::function<bool()> provider;
  // Points at a flag that may be set asynchronously. While it is nonzero, PeekEvent empties the
  // queue and reports no input.
  const volatile std::sig_atomic_t* stop = nullptr;
  int exhausted = 0;
  int cancels = 0;
  bool echo = true;
  bool endReported = true;
  std::map<int, int> active;  // CMDACTIVE bit -> nesting count
};
QueueState& QS() {
  static QueueState s;
  return s;
}

// Runs after every add or remove, so CMDACTIVE always holds the OR of the bits that are currently
// nested. The value is narrowed to short to fit RTSHORT.
void PublishCommandActive() {
  resbuf rb{};
  rb.restype = RTSHORT;
  rb.resval.rint = static_cast<short>(CommandActiveFlags());
  SetSysVarInternal(L"CMDACTIVE", rb);
}
}  // namespace

namespace {
// Runs one step of the message loop; false when a handler failed, which is
// reported.
template <typename F>
bool Guarded(const F& step) {
  try {
    step();
    return true;
  } catch (...) {
    app::Print(L"\n; A window procedure or timer failed" + app::CaughtExceptionText() + L"; the host went on.\n");
  }
  return false;
}
// Bounds the retries after failures, so handlers that fail and post again
// cannot keep the host in its loop.
constexpr int kMaxFailures = 100;
}  // namespace

// Pumps the posted messages. When a handler throws, Guarded reports it and pumping starts again.
// This stops at the first pass that completes or after kMaxFailures failed passes.
void DeliverPostedMessages() {
  for (int failures = 0; failures < kMaxFailures; ++failures)
    if (Guarded([] { win::PumpMessages(); })) return;
}

void AdvanceHostClock(std::uint64_t ms) {
  // The target is fixed once, so each retry advances only what is left. For example, with the
  // clock at 1000 and ms 500, the target is 1500; if the clock stops at 1200, the retry advances
  // 300.
  const std::uint64_t target = win::ClockNow() + ms;
  // A failed timer leaves the clock at its due time; the rest of the way
  // is gone again.
  for (int failures = 0; failures < kMaxFailures; ++failures)
    if (Guarded([&] { win::AdvanceClock(target - win::ClockNow()); })) return;
}

void QueueInput(const InputEvent& ev) { QS().events.push_back(ev); }
// Events are appended in vector order, so the vector's first element is consumed first.
void QueueInput(const std::vector<InputEvent>& evs) {
  for (auto& e : evs) QS().events.push_back(e);
}
// Only the queued events are dropped; the provider, the counters and the flags stay as they are.
void ClearInput() { QS().events.clear(); }
std::size_t PendingInputCount() { return QS().events.size(); }
void SetInputProvider(std::function<bool()> provider) { QS().provider = std::move(provider); }
void SetInputStopFlag(const volatile std::sig_atomic_t* flag) { QS().stop = flag; }
int ExhaustedPrompts() { return QS().exhausted; }
void SetEchoInput(bool echo) { QS().echo = echo; }
bool EchoInput() { return QS().echo; }
void SetInputEndReported(bool reported) { QS().endReported = reported; }
void ResetExhaustedPrompts() { QS().exhausted = 0; }

// Each key is the bits value passed to AddCommandActive, and it counts only while its nesting
// count is positive. For example, {1:2, 32:1} yields 33.
int CommandActiveFlags() {
  int flags = 0;
  for (auto& [bit, n] : QS().active)
    if (n > 0) flags |= bit;
  return flags;
}

// Clock, message-box and colour answers count as dialog input. This lets a waiting dialog consume
// them in the order they were scripted.
bool IsDialogInput(const InputEvent& e) {
  return e.kind == InputKind::Dialog || e.kind == InputKind::Clock || e.kind == InputKind::BoxAnswer ||
         e.kind == InputKind::ColorAnswer;
}

// Peeks, which may refill the queue from the provider. Clock, box and colour events are popped and
// carried out in place. The first non-dialog event stays queued and ends the loop with false. The
// first Dialog event is popped, and its text is returned.
bool TakeDialogAction(std::wstring& action) {
  for (;;) {
    InputEvent e;
    if (!app::PeekEvent(e)) return false;
    if (!IsDialogInput(e)) return false;
    if (e.kind != InputKind::Dialog) {
      app::PopEvent(e);
      app::CarryOut(e);
      continue;
    }
    app::PopEvent(e);
    action = e.text;
    return true;
  }
}

}  // namespace cad

namespace cad::app {

void AddCommandActive(int bits) {
  ++QS().active[bits];
  PublishCommandActive();
}
void RemoveCommandActive(int bits) {
  // A remove without a matching add creates the key through operator[], drops it to -1 and erases
  // it, so the flags are left unchanged.
  if (--QS().active[bits] <= 0) QS().active.erase(bits);
  PublishCommandActive();
}

int CancelCount() { return QS().cancels; }
void CountCancel() { ++QS().cancels; }

// The stop flag is checked before the first provider call and after each one. A missing provider,
// or one that returns false, ends with false. A provider that returns true without queuing
// anything is simply called again. The event is not removed.
bool PeekEvent(InputEvent& e) {
  auto& s = QS();
  auto stopped = [&s] {
    if (!s.stop || !*s.stop) return false;
    s.events.clear();
    return true;
  };
  if (stopped()) return false;
  while (s.events.empty()) {
    if (!s.provider || !s.provider() || stopped()) return false;
  }
  e = s.events.front();
  return true;
}

// Looks only at what is already queued: it never calls the provider, and it does not clear the
// queue when the stop flag is set.
bool PeekQueued(InputEvent& e) {
  auto& s = QS();
  if (s.events.empty() || (s.stop && *s.stop)) return false;
  e = s.events.front();
  return true;
}

// Goes through PeekEvent, so a pop can refill the queue from the provider and it honours the stop
// flag.
bool PopEvent(InputEvent& e) {
  if (!PeekEvent(e)) return false;
  QS().events.pop_front();
  return true;
}

// The event becomes the next one read, ahead of everything queued.
void PushFront(const InputEvent& e) { QS().events.push_front(e); }

// Acts only on the four dialog kinds that IsDialogInput accepts; it ignores every other kind.
void CarryOut(const InputEvent& e) {
  if (e.kind == InputKind::Dialog)
    RunDialogActionFromScript(e.text);
  else if (e.kind == InputKind::Clock)
    AdvanceHostClock(e.ms);
  else if (e.kind == InputKind::BoxAnswer)
    win::QueueMessageBoxAnswer(e.answer);
  else if (e.kind == InputKind::ColorAnswer)
    QueueColorAnswer(e.answer);
}

// Each exhausted prompt also counts as a cancel, so InvokeLisp sees CancelCount change and reports
// the call as cancelled. The message is printed only while endReported is set.
void ReportExhausted() {
  ++QS().exhausted;
  CountCancel();
  if (QS().endReported) Print(L"\n; " + win::Text(win::UserText::kInputEndedAtPrompt));
}

}  // namespace cad::app
