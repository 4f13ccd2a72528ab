#include "terminal.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include "win/usertext.h"
#include "win/window_host.h"

namespace cadhost {

namespace {

constexpr char kEsc = '\x1B';
constexpr char kCtrlC = '\x03';
constexpr char kCtrlD = '\x04';
constexpr char kCtrlU = '\x15';
constexpr char kBackspace = '\x08';
constexpr char kDelete = '\x7F';

// Columns a character takes on a terminal: two for the wide East Asian
// ranges (Hangul syllables, CJK ideographs, full-width forms), else one.
int Columns(char32_t c) {
  const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
                    (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                    (c >= 0xFFE0 && c <= 0xFFE6);
  return wide ? 2 : 1;
}

}  // namespace

int KeyReader::SequenceLength() const {
  if (in_.size() < 2) return -1;
  const char kind = in_[1];
  if (kind == 'O') return in_.size() < 3 ? -1 : 3;  // SS3: F1-F4, keypad arrows
  if (kind != '[') return 0;                      // Esc, then another key
  // CSI: parameter and intermediate bytes, then one final byte.
  for (std::size_t i = 2; i < in_.size(); ++i) {
    const auto b = static_cast<unsigned char>(in_[i]);
    if (b >= 0x40 && b <= 0x7E) return static_cast<int>(i + 1);
    if (b < 0x20 || b > 0x3F) return static_cast<int>(i);  // broken off: drop what came
  }
  return -1;
}

void KeyReader::EraseLast(std::string* echo) {
  if (line_.empty()) return;
  std::size_t start = line_.size() - 1;
  while (start > 0 && (static_cast<unsigned char>(line_[start]) & 0xC0) == 0x80) --start;
  // The code point, for its width.
  const auto lead = static_cast<unsigned char>(line_[start]);
  char32_t c = lead;
  std::size_t more = 0;
  if (lead >= 0xF0) c = lead & 0x07, more = 3;
  else if (lead >= 0xE0) c = lead & 0x0F, more = 2;
  else if (lead >= 0xC0) c = lead & 0x1F, more = 1;
  for (std::size_t i = 1; i <= more && start + i < line_.size(); ++i)
    c = (c << 6) | (static_cast<unsigned char>(line_[start + i]) & 0x3F);
  line_.erase(start);
  for (int i = Columns(c); i > 0; --i) *echo += "\b \b";
}

KeyReader::Step KeyReader::Next(std::string* line, std::string* echo, bool lone) {
  echo->clear();
  while (!in_.empty()) {
    const char b = in_[0];
    if (b == kEsc) {
      int n = SequenceLength();
      if (n < 0) {
        if (!lone) return Step::Incomplete;
        if (in_.size() >= 2) {  // a key's sequence broken off: no text either
          in_.clear();
          continue;
        }
      }
      if (n <= 0) {
        // The Esc key: what was typed on the line goes with the prompt.
        in_.erase(0, 1);
        line_.clear();
        return Step::Escape;
      }
      in_.erase(0, static_cast<std::size_t>(n));  // an arrow or function key: no text
      continue;
    }
    in_.erase(0, 1);
    if (b == kCtrlC) {  // cancels the prompt as Esc does
      line_.clear();
      return Step::Escape;
    }
    if (b == '\n' || b == '\r') {
      *line = line_;
      line_.clear();
      return Step::Line;
    }
    if (b == '\t') return Step::Tab;  // a key of the prompt, never typed text
    if (b == kCtrlD) {
      if (line_.empty()) return Step::End;
      continue;
    }
    if (b == kDelete || b == kBackspace) {
      EraseLast(echo);
      continue;
    }
    if (b == kCtrlU) {
      while (!line_.empty()) EraseLast(echo);
      continue;
    }
    if (static_cast<unsigned char>(b) < 0x20) continue;  // other control keys
    line_.push_back(b);
    echo->push_back(b);
  }
  return Step::None;
}

bool AnswerForWaitingDialog(std::vector<cad::InputEvent>* events, std::wstring* refusal) {
  const HWND dialog = cad::DialogAwaitingInput();
  if (!dialog) return true;
  const auto isEsc = [](const cad::InputEvent& e) { return e.kind == cad::InputKind::Esc; };
  if (!events->empty() && std::all_of(events->begin(), events->end(), isEsc)) {
    *events = {cad::InputEvent::DialogAction(L"key esc")};
    return true;
  }
  if (std::all_of(events->begin(), events->end(), [](const cad::InputEvent& e) { return cad::IsDialogInput(e); }))
    return true;
  wchar_t caption[256] = {};
  GetWindowTextW(dialog, caption, 256);
  std::wstring_view shown = caption;
  while (!shown.empty() && shown.front() == L' ') shown.remove_prefix(1);
  *refusal = win::Text(win::UserText::kDialogAwaitsAnswer, {shown});
  return false;
}

namespace {
// The modes the terminal had before the host changed them, kept where a
// signal handler finds them: set before the terminal is changed, forgotten
// once it has them back.
termios g_startModes;
volatile std::sig_atomic_t g_changed = 0;
}  // namespace

void RestoreTerminalModes() {
  if (g_changed) tcsetattr(STDIN_FILENO, TCSANOW, &g_startModes);
}

RawTerminal::RawTerminal() {
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &g_startModes) != 0) return;
  g_changed = 1;
  active_ = true;
  Apply();
}

RawTerminal::~RawTerminal() {
  RestoreTerminalModes();
  g_changed = 0;
}

void RawTerminal::Apply() const {
  if (!active_) return;
  termios raw = g_startModes;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  // Ctrl+C is a key of the command line (it cancels the prompt), not an
  // interrupt that would also reach the program that started the host;
  // Ctrl+Z and Ctrl+\ keep their signals.
  raw.c_lflag |= ISIG;
  raw.c_cc[VINTR] = _POSIX_VDISABLE;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

}  // namespace cadhost
