/*
 * Captures what the program would show the user, all in one process-wide Sinks object reached
 * through S(). Command-line text is added to a transcript and also passed to an optional listener.
 * Each message box is logged with its answer, and beeps are counted. Callers queue answers with
 * QueueMessageBoxAnswer before the code that shows boxes runs. Each box takes the oldest queued
 * answer, or a default from its button type once the queue is empty.
 */
#include "win/sinks.h"

#include <deque>
#include <mutex>

#include "win/codepage.h"
#include "win/textcase.h"

namespace win {
namespace {
// transcript holds everything written since the last CommandLineClear. answers is consumed
// first-in first-out by MessageBoxW.
struct Sinks {
  std::wstring transcript;
  std::function<void(std::wstring_view)> lineListener;
  std::vector<MessageBoxRecord> boxes;
  std::deque<int> answers;
  std::function<void(const MessageBoxRecord&)> boxListener;
  // Raised only by MessageBeep; no function here resets it.
  int beeps = 0;
};
Sinks& S() {
  static Sinks s;
  return s;
}

int DefaultAnswer(UINT type) {
  // The low four bits of the type select the button set. Yes/No and Yes/No/Cancel boxes default to
  // IDYES, and every other set, OK/Cancel included, defaults to IDOK.
  switch (type & 0xF) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return IDYES;
    default:
      return IDOK;
  }
}
}  // namespace

void CommandLineWrite(std::wstring_view text) {
  S().transcript.append(text);
  // The listener runs after the append, so CommandLineText already includes the text it is given.
  if (S().lineListener) S().lineListener(text);
}
std::wstring CommandLineText() { return S().transcript; }
void CommandLineClear() { S().transcript.clear(); }
void SetCommandLineListener(std::function<void(std::wstring_view)> listener) {
  S().lineListener = std::move(listener);
}

const std::vector<MessageBoxRecord>& MessageBoxes() { return S().boxes; }
void MessageBoxesClear() { S().boxes.clear(); }
void QueueMessageBoxAnswer(int answer) { S().answers.push_back(answer); }
void SetMessageBoxListener(std::function<void(const MessageBoxRecord&)> listener) {
  S().boxListener = std::move(listener);
}

int BeepCount() { return S().beeps; }

}  // namespace win

BOOL MessageBeep(UINT) {
  ++win::S().beeps;
  return TRUE;
}

int MessageBoxW(HWND, const wchar_t* text, const wchar_t* caption, UINT type) {
  auto& s = win::S();
  win::MessageBoxRecord rec;
  rec.text = text ? text : L"";
  rec.caption = caption ? caption : L"";
  rec.type = type;
  // A queued answer is used even when it is not one of the box's buttons.
  if (!s.answers.empty()) {
    rec.answer = s.answers.front();
    s.answers.pop_front();
  } else {
    rec.answer = win::DefaultAnswer(type);
  }
  s.boxes.push_back(rec);
  // The listener sees the record after it is stored, so MessageBoxes() already contains it.
  if (s.boxListener) s.boxListener(rec);
  return rec.answer;
}

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
  // Narrow text is converted from code page 949 first, so both entry points log wide records.
  std::wstring t = win::Cp949ToWide(text ? text : "");
  std::wstring c = win::Cp949ToWide(caption ? caption : "");
  return MessageBoxW(owner, t.c_str(), c.c_str(), type);
}

namespace win {
// Accepts a button name in any case, or a one- or two-digit decimal from 1 to 11. For example,
// "Retry" gives 4, "7" gives 7, and "0", "12" and "007" are refused. On false, *answer is left
// unchanged.
bool MessageBoxAnswerFromName(std::wstring_view name, int* answer) {
  static const struct {
    const wchar_t* name;
    int answer;
  } boxes[] = {{L"ok", IDOK}, {L"cancel", IDCANCEL}, {L"abort", 3}, {L"retry", 4},
               {L"ignore", 5}, {L"yes", IDYES},       {L"no", IDNO}};
  for (auto& b : boxes)
    if (EqualNoCase(name, b.name)) {
      *answer = b.answer;
      return true;
    }
  if (name.empty() || name.size() > 2) return false;
  int v = 0;
  for (wchar_t c : name) {
    if (c < L'0' || c > L'9') return false;
    v = v * 10 + (c - L'0');
  }
  if (v < 1 || v > 11) return false;
  *answer = v;
  return true;
}
}  // namespace win
