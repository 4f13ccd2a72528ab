// The host's script notation: one input per line, and '!' lines for Esc,
// keys, the mouse, the clock, message boxes and dialogs.
#include <cmath>
#include <cwctype>
#include <sstream>

#include "app_internal.h"
#include "input_internal.h"
#include "win/sinks.h"

namespace {

using cad::InputEvent;
using cad::MouseButton;

// Names are matched case-insensitively against the table first, and several names share one code,
// such as ctrl and control. Otherwise a single letter or digit becomes its upper-case character as
// the code, so "a" gives 'A'.
bool KeyCode(const std::wstring& name, WPARAM* vk) {
  static const struct {
    const wchar_t* name;
    WPARAM vk;
  } keys[] = {{L"shift", VK_SHIFT}, {L"ctrl", VK_CONTROL},    {L"control", VK_CONTROL}, {L"tab", VK_TAB},
              {L"enter", VK_RETURN}, {L"return", VK_RETURN}, {L"space", VK_SPACE},     {L"esc", VK_ESCAPE},
              {L"escape", VK_ESCAPE}, {L"ime", VK_PROCESSKEY}, {L"alt", VK_MENU},      {L"backspace", VK_BACK},
              {L"left", VK_LEFT},    {L"right", VK_RIGHT},    {L"up", VK_UP},          {L"down", VK_DOWN},
              {L"f1", VK_F1}};
  for (auto& k : keys)
    if (cad::app::EqualNoCase(name, k.name)) {
      *vk = k.vk;
      return true;
    }
  if (name.size() == 1 && (std::iswdigit(name[0]) || std::iswalpha(name[0]))) {
    *vk = static_cast<WPARAM>(std::towupper(name[0]));
    return true;
  }
  return false;
}

bool BoxAnswer(const std::wstring& name, int* answer) { return win::MessageBoxAnswerFromName(name, answer); }

// Parses through ParseReal and accepts only whole values within ±32767. So "12.0" gives 12, while
// "12.5" and "40000" fail.
bool Integer(const std::wstring& s, int* v) {
  double d;
  if (!cad::app::ParseReal(s, &d) || d != std::floor(d) || std::fabs(d) > 32767) return false;
  *v = static_cast<int>(d);
  return true;
}

// Where a mouse event happens: "X Y" pixels, "x,y" a drawing point, or
// nothing (the last mouse position, taken when the event runs).
bool Position(const std::vector<std::wstring>& args, InputEvent* e, bool* given, std::wstring* error) {
  *given = false;
  // With no arguments, given stays false and the event keeps its coordinates, which still counts
  // as success.
  if (args.empty()) return true;
  // A single word containing a comma is read as a drawing point. Only x and y are kept, and the
  // event is marked atPoint.
  if (args.size() == 1 && args[0].find(L',') != std::wstring::npos) {
    double p[3];
    if (!cad::app::ParsePoint(args[0], nullptr, p)) {
      *error = L"bad drawing point " + args[0];
      return false;
    }
    e->atPoint = true;
    e->px = p[0];
    e->py = p[1];
    *given = true;
    return true;
  }
  // Exactly two integers are read as pixels. Any other shape, such as "10" or "10 20 30", is an
  // error.
  if (args.size() == 2 && Integer(args[0], &e->x) && Integer(args[1], &e->y)) {
    *given = true;
    return true;
  }
  *error = L"expected pixels \"X Y\" or a drawing point \"x,y\"";
  return false;
}

}  // namespace

namespace cad {

// Appends zero or more events for one line. A trimmed empty line is Enter, '#' starts a comment,
// and other lines not starting with '!' are typed as they are. After '!', the first word is a
// verb, matched case-insensitively, and the remaining whitespace-separated words are its
// arguments. On failure it returns false, with the message in error when error is non-null.
bool ParseScriptLine(std::wstring_view raw, std::vector<InputEvent>& out, std::wstring* error) {
  std::wstring err;
  std::wstring line = app::Trim(raw);
  if (line.empty()) {
    out.push_back(InputEvent::Enter());
    return true;
  }
  // A comment adds no event, unlike a blank line, which adds Enter.
  if (line[0] == L'#') return true;
  if (line[0] != L'!') {
    out.push_back(InputEvent::Typed(line));
    return true;
  }
  if (line.size() > 1 && line[1] == L'!') {  // "!!text" types "!text"
    out.push_back(InputEvent::Typed(line.substr(1)));
    return true;
  }
  std::wistringstream words(line.substr(1));
  std::wstring verb;
  words >> verb;
  std::vector<std::wstring> args;
  for (std::wstring w; words >> w;) args.push_back(w);
  // Takes the trimmed text after the first blank of the line and keeps its inner spacing. So
  // "!type a  b" yields "a  b", whereas args would split it into two words.
  auto rest = [&] {
    std::size_t p = line.find_first_of(L" \t");
    return p == std::wstring::npos ? std::wstring() : app::Trim(line.substr(p));
  };
  auto fail = [&](const std::wstring& e) {
    if (error) *error = e;
    return false;
  };
  auto noArgs = [&] { return args.empty() ? true : fail(L"!" + verb + L" takes no argument"); };
  // The verb is compared in upper case so "!Esc" and "!ESC" agree. Error messages still show the
  // verb as written.
  std::wstring v = app::Upper(verb);

  if (v == L"ENTER") {
    if (!noArgs()) return false;
    out.push_back(InputEvent::Enter());
  } else if (v == L"ESC") {
    if (!noArgs()) return false;
    out.push_back(InputEvent::Escape());
  } else if (v == L"TYPE") {
    out.push_back(InputEvent::Typed(rest()));
  } else if (v == L"PRESS" || v == L"HOLD" || v == L"RELEASE") {
    WPARAM vk;
    if (args.size() != 1 || !KeyCode(args[0], &vk)) return fail(L"!" + verb + L" needs one key name");
    // PRESS emits a down and then an up, HOLD only the down, and RELEASE only the up.
    if (v != L"RELEASE") out.push_back(InputEvent::Key(true, vk));
    if (v != L"HOLD") out.push_back(InputEvent::Key(false, vk));
  } else if (v == L"MOVE") {
    InputEvent e = InputEvent::Move(0, 0);
    bool given;
    if (!Position(args, &e, &given, &err)) return fail(err);
    if (!given) return fail(L"!move needs a position");
    out.push_back(e);
  } else if (v == L"CLICK" || v == L"RCLICK" || v == L"MDOWN" || v == L"MUP") {
    InputEvent at = InputEvent::Move(0, 0);
    bool given;
    if (!Position(args, &at, &given, &err)) return fail(err);
    if (given) out.push_back(at);
    MouseButton b = v == L"CLICK" ? MouseButton::Left : v == L"RCLICK" ? MouseButton::Right : MouseButton::Middle;
    // Without a position the button acts where the mouse last was.
    InputEvent down = at;
    down.kind = InputKind::MouseDown;
    down.button = b;
    // Down is copied from at, so both button events carry the same pixels or drawing point as the
    // Move.
    InputEvent up = down;
    up.kind = InputKind::MouseUp;
    down.atLastMouse = up.atLastMouse = !given;
    if (v != L"MUP") out.push_back(down);
    if (v != L"MDOWN") out.push_back(up);
  } else if (v == L"CLOCK") {
    double ms;
    // Accepts a whole number from 0 to 86400000, which always fits the unsigned field.
    if (args.size() != 1 || !app::ParseReal(args[0], &ms) || ms < 0 || ms > 86400000.0 || ms != std::floor(ms))
      return fail(L"!clock needs a whole number of milliseconds");
    out.push_back(InputEvent::Advance(static_cast<unsigned>(ms)));
  } else if (v == L"BOX") {
    int answer;
    if (args.size() != 1 || !BoxAnswer(args[0], &answer))
      return fail(L"!box needs ok, cancel, yes, no, abort, retry, ignore or a number");
    out.push_back(InputEvent::Box(answer));
  } else if (v == L"COLOR" || v == L"COLOUR") {
    // The word cancel leaves answer at -1, so Color(-1) is the cancel answer. Indices run from 0
    // to 256.
    int answer = -1;
    if (args.size() != 1 ||
        (!cad::app::EqualNoCase(args[0], L"cancel") && (!Integer(args[0], &answer) || answer < 0 || answer > 256)))
      return fail(L"!color needs a colour index from 0 to 256 or cancel");
    out.push_back(InputEvent::Color(answer));
  } else if (v == L"DIALOG") {
    if (rest().empty()) return fail(L"!dialog needs an action");
    out.push_back(InputEvent::DialogAction(rest()));
  } else {
    return fail(L"unknown directive !" + verb);
  }
  return true;
}

bool ParseScript(std::wstring_view text, std::vector<InputEvent>& out, std::wstring* error) {
  int lineNo = 0;
  std::size_t start = 0;
  // The test uses <= so that a last line with no line break after it is still read.
  while (start <= text.size()) {
    std::size_t nl = text.find(L'\n', start);
    std::wstring_view line = text.substr(start, nl == std::wstring_view::npos ? std::wstring_view::npos : nl - start);
    ++lineNo;
    // A final line without text after the last line break is no input.
    if (nl == std::wstring_view::npos && line.empty()) break;
    std::size_t first = out.size();
    std::wstring err;
    if (!ParseScriptLine(line, out, &err)) {
      if (error) *error = L"line " + std::to_wstring(lineNo) + L": " + err;
      return false;
    }
    for (std::size_t i = first; i < out.size(); ++i) out[i].line = lineNo;
    if (nl == std::wstring_view::npos) break;
    start = nl + 1;
  }
  return true;
}

}  // namespace cad
