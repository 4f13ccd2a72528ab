// Host commands: answers from acedCmd lists or the interactive command line,
// prompting, keyword matching and dispatch.
#include <cmath>
#include <cstdarg>
#include <cwchar>

#include "cad/acdb.h"
#include "cad/database.h"
#include "cmd_internal.h"
#include "win/textcase.h"

namespace cad {

namespace {
// Fallback used by acedCmd for names that are not in the host table. While it is null, such names
// are reported as unknown. SetExternalCommandHandler replaces it.
ExternalCommandHandler g_external = nullptr;

// CMDECHO is looked up once and cached. If the variable is absent the result is 1, so answers echo
// by default. ResbufInput keeps only whether this value was nonzero when it was built.
short CmdEcho() {
  static SysVal* const echo = SessionVar(L"CMDECHO");
  return echo ? echo->i : 1;
}

// Echo form of an answer. A point prints as "x,y,z" using Num, for example "1,2,0". End, Cancel
// and any other kind print nothing.
std::wstring TokenText(const CommandToken& t) {
  switch (t.kind) {
    case CommandToken::Kind::Text: return t.text;
    case CommandToken::Kind::Point: return Num(t.point[0]) + L"," + Num(t.point[1]) + L"," + Num(t.point[2]);
    case CommandToken::Kind::Real: return Num(t.real);
    case CommandToken::Kind::Integer: return std::to_wstring(t.integer);
    default: return L"";
  }
}

// The command name without its "_" (global name) and "." (built-in
// command) prefixes.
std::wstring_view Bare(std::wstring_view name) {
  // For example "_.LAYER" gives "LAYER". A name made only of prefixes gives an empty view, which
  // matches no table entry.
  const std::size_t i = name.find_first_not_of(L"_.");
  return i == std::wstring_view::npos ? std::wstring_view() : name.substr(i);
}

using CmdFn = int (*)(Prompter&);
struct HostCommand {
  std::wstring_view name;
  CmdFn fn;
};
// Both the dashed and plain spellings of a command map to the same function. The search is linear
// and the first equal name wins.
constexpr HostCommand kHostCommands[] = {
    {L"LAYER", CmdLayer}, {L"-LAYER", CmdLayer}, {L"-INSERT", CmdInsert}, {L"INSERT", CmdInsert},
    {L"-BHATCH", CmdBhatch}, {L"UNDO", CmdUndo}, {L"U", CmdU}, {L"UCS", CmdUcs},
    {L"SAVE", CmdSave}, {L"SAVEAS", CmdSaveAs},
};

// The host command of a name as typed (prefixes and case do not matter).
CmdFn Lookup(std::wstring_view name) {
  // For example "_.-layer" is stripped to "-layer" and then matches "-LAYER", because the
  // comparison ignores case.
  const std::wstring_view bare = Bare(name);
  for (const HostCommand& c : kHostCommands)
    if (win::EqualNoCase(bare, c.name)) return c.fn;
  return nullptr;
}

int UnknownCommand(std::wstring_view name) {
  // The message shows the name upper-cased and without its prefixes. The caller gets RTERROR.
  Print(L"\nUnknown command \"" + UpperKey(std::wstring(Bare(name))) + L"\".");
  return RTERROR;
}

// Marks the command as running in CMDACTIVE for its duration.
struct ActiveGuard {
  // Members are initialized before the constructor body runs, so old holds the value from before
  // the bit is set. The destructor writes that whole value back, so a nested command leaves the
  // outer state as it was. If CMDACTIVE is missing, the guard does nothing.
  SysVal* const active = Active();
  const short old = active ? active->i : 0;
  ActiveGuard() {
    if (active) active->i = static_cast<short>(old | 1);
  }
  ~ActiveGuard() {
    if (active) active->i = old;
  }
  static SysVal* Active() {
    static SysVal* const v = SessionVar(L"CMDACTIVE");
    return v;
  }
};
}  // namespace

std::wstring Num(double v) {
  wchar_t buf[64];
  // %.15g gives at most 15 significant digits and drops trailing zeros. For example 0.5 gives
  // "0.5" and 1e20 gives "1e+20".
  std::swprintf(buf, 64, L"%.15g", v);
  return buf;
}

// --- answers from a result-buffer list --------------------------------------------------
ResbufInput::ResbufInput(const resbuf* list) : cur_(list), echo_(CmdEcho() != 0) {}

// Reads one list item per call and advances past it. It returns false at the end of the list, or
// on an item type it does not handle. That case also sets bad_ and clears cur_, so every later
// call ends too.
bool ResbufInput::Next(CommandToken& t) {
  // A fresh token that keeps the text's buffer: a command reads its answers
  // into one token.
  std::wstring text = std::move(t.text);
  text.clear();
  t = CommandToken();
  t.text = std::move(text);
  // At the end of the list the caller is left with the freshly reset token.
  if (!cur_) return false;
  const resbuf* rb = cur_;
  switch (rb->restype) {
    case RTSTR:
      t.kind = CommandToken::Kind::Text;
      // A null string reads as empty text, which is the same as pressing Enter.
      if (rb->resval.rstring) t.text.assign(rb->resval.rstring);
      break;
    case RTPOINT:
    case RT3DPOINT:
      t.kind = CommandToken::Kind::Point;
      ads_point_set(rb->resval.rpoint, t.point);
      // A 2D point gets z = 0.
      if (rb->restype == RTPOINT) t.point[2] = 0.0;
      break;
    case RTREAL:
    case RTORINT:
      t.kind = CommandToken::Kind::Real;
      t.real = rb->resval.rreal;
      break;
    case RTANG:
      // An angle handed over in radians.
      t.kind = CommandToken::Kind::Real;
      // AngleOf treats Real tokens as degrees, so radians are stored as degrees here. For example
      // π/2 becomes 90, which AngleOf turns back into π/2.
      t.real = rb->resval.rreal * 180.0 / M_PI;
      break;
    case RTSHORT:
      t.kind = CommandToken::Kind::Integer;
      t.integer = rb->resval.rint;
      break;
    case RTLONG:
      t.kind = CommandToken::Kind::Integer;
      t.integer = rb->resval.rlong;
      break;
    case RTNONE:
      t.kind = CommandToken::Kind::Text;  // an empty answer
      break;
    default:
      bad_ = true;
      cur_ = nullptr;
      t.kind = CommandToken::Kind::End;
      return false;
  }
  // The list advances only after an item was accepted.
  cur_ = rb->rbnext;
  return true;
}

// --- prompting ----------------------------------------------------------------------------
Prompter::St Prompter::Ask(const wchar_t* prompt, CommandToken& t) {
  if (in_.EchoPrompts()) Print(prompt);
  return Read(t);
}

Prompter::St Prompter::Read(CommandToken& t) {
  // A list that runs dry and an explicit End token are treated alike. The kind is forced to End so
  // callers see it either way.
  if (!in_.Next(t) || t.kind == CommandToken::Kind::End) {
    t.kind = CommandToken::Kind::End;
    return St::End;
  }
  if (t.kind == CommandToken::Kind::Cancel) return St::Cancel;
  if (in_.EchoAnswers()) Print(TokenText(t));
  return St::Ok;
}

// Returns true only for interactive input, and callers then ask again. On a scripted list a retry
// would consume the next item, so the command fails instead.
bool Prompter::Reject(const std::wstring& message) {
  Print(L"\n" + message);
  return in_.Interactive();
}

void Prompter::Message(const std::wstring& text) {
  if (in_.EchoPrompts()) Print(text);
}

// RTCAN is returned for a cancel. RTERROR is returned when the answers ran out in the middle of
// the command.
int Prompter::Stopped(St st) {
  Print(L"\n*Cancel*");
  return st == St::Cancel ? RTCAN : RTERROR;
}

// Enter appears as empty text. This includes RTNONE items and null RTSTR items.
bool IsEmpty(const CommandToken& t) { return t.kind == CommandToken::Kind::Text && t.text.empty(); }

// Numbers are turned back into text, so a name can be answered with a number: 12 gives "12".
// Points and other kinds fail.
bool TextOf(const CommandToken& t, std::wstring& s) {
  if (t.kind == CommandToken::Kind::Text) {
    s = t.text;
    return true;
  }
  if (t.kind == CommandToken::Kind::Integer) {
    s = std::to_wstring(t.integer);
    return true;
  }
  if (t.kind == CommandToken::Kind::Real) {
    s = Num(t.real);
    return true;
  }
  return false;
}

namespace {
// The abbreviation of an option: its capital letters and digits (and "?").
bool InAbbreviation(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'?'; }

// Whether the option's abbreviation is the answer (as it folds), and
// whether the abbreviation begins the option; sets its length. A character
// equal to the abbreviation's needs no folding.
void CompareAbbreviation(std::wstring_view answer, std::wstring_view opt, bool& isAnswer, bool& beginsOption,
                         std::size_t& length) {
  // Example with answer "lo" and option "LOck". The abbreviation letters are L and O, and the
  // folded 'l' and 'o' match them. Length 2 equals the answer's size, so isAnswer is true. opt
  // starts with "LO", so beginsOption is true. For "draW", opt[0] 'd' does not fold to 'W', so
  // beginsOption is false.
  isAnswer = beginsOption = true;
  length = 0;
  for (wchar_t c : opt) {
    if (!InAbbreviation(c)) continue;
    if (isAnswer && (length >= answer.size() || (answer[length] != c && win::FoldChar(answer[length]) != c)))
      isAnswer = false;
    if (beginsOption && opt[length] != c && win::FoldChar(opt[length]) != c) beginsOption = false;
    ++length;
  }
  // An answer longer than the abbreviation is not that abbreviation.
  if (length != answer.size()) isAnswer = false;
}
}  // namespace

// Leading underscores and trailing spaces are ignored, and the index of the first matching option
// is returned. Example with kArcOptions: "cl" matches CLose (0). "c" does not match CLose, because
// it is neither the two-letter abbreviation nor as long as it.
int MatchKeyword(std::wstring_view a, std::span<const std::wstring_view> options) {
  const std::size_t first = a.find_first_not_of(L'_');
  a = first == std::wstring_view::npos ? std::wstring_view() : a.substr(first);
  const std::size_t last = a.find_last_not_of(L' ');
  a = last == std::wstring_view::npos ? std::wstring_view() : a.substr(0, last + 1);
  // An empty answer matches nothing, so callers test for Enter with IsEmpty.
  if (a.empty()) return -1;
  int i = 0;
  for (std::wstring_view opt : options) {
    bool isAnswer = false, beginsOption = false;
    std::size_t length = 0;
    CompareAbbreviation(a, opt, isAnswer, beginsOption, length);
    // An option without capitals is its own abbreviation.
    if ((length > 0 && isAnswer) || (a.size() == opt.size() && win::EqualNoCase(a, opt))) return i;
    // Any longer prefix of the option also matches when the abbreviation
    // is its start ("LOC" for "LOck").
    if (length > 0 && beginsOption && a.size() >= length && a.size() <= opt.size() && win::StartsWithNoCase(opt, a))
      return i;
    ++i;
  }
  return -1;
}

int MatchKeyword(const CommandToken& t, std::span<const std::wstring_view> options) {
  // Points and numbers never match a keyword.
  return t.kind == CommandToken::Kind::Text ? MatchKeyword(t.text, options) : -1;
}

// A Point token must be finite. Text is parsed as "x,y" or "x,y,z". For example "1,2" gives
// (1,2,0), while "1,,2" and "1,2,3,4" fail.
bool PointOf(const CommandToken& t, Vec3& p) {
  if (t.kind == CommandToken::Kind::Point) {
    p = V(t.point);
    return Finite(p);
  }
  if (t.kind != CommandToken::Kind::Text) return false;
  std::vector<double> v;
  // The added comma lets the same loop handle the last number.
  std::wstring s = t.text + L",";
  std::wstring part;
  for (wchar_t c : s) {
    if (c != L',') {
      part += c;
      continue;
    }
    wchar_t* end = nullptr;
    double d = std::wcstod(part.c_str(), &end);
    while (end && *end == L' ') ++end;
    // Rejects an empty part, anything other than spaces after the number, and infinity or NaN.
    if (part.empty() || !end || *end || !std::isfinite(d)) return false;
    v.push_back(d);
    part.clear();
  }
  if (v.size() < 2 || v.size() > 3) return false;
  p = {v[0], v[1], v.size() == 3 ? v[2] : 0.0};
  return true;
}

bool RealOf(const CommandToken& t, double& v) {
  if (t.kind == CommandToken::Kind::Real) {
    v = t.real;
    return std::isfinite(v);
  }
  if (t.kind == CommandToken::Kind::Integer) {
    v = t.integer;
    return true;
  }
  // Text is read by acdbDisToF. Only a result of RTNORM counts as success.
  if (t.kind == CommandToken::Kind::Text && !t.text.empty()) return acdbDisToF(t.text.c_str(), -1, &v) == RTNORM;
  return false;
}

bool AngleOf(const CommandToken& t, double& radians) {
  // Numeric tokens are degrees, which is why RTANG items were converted to degrees on input.
  if (t.kind == CommandToken::Kind::Real || t.kind == CommandToken::Kind::Integer) {
    double deg = t.kind == CommandToken::Kind::Real ? t.real : t.integer;
    if (!std::isfinite(deg)) return false;
    radians = deg * M_PI / 180.0;
    return true;
  }
  if (t.kind == CommandToken::Kind::Text && !t.text.empty()) return acdbAngToF(t.text.c_str(), -1, &radians) == RTNORM;
  return false;
}

// Splits on commas, trims spaces from each name and drops empty ones. For example " a, ,b " gives
// {"a","b"}.
std::vector<std::wstring> SplitNames(const std::wstring& list) {
  std::vector<std::wstring> out;
  std::wstring cur;
  for (wchar_t c : list + L",") {
    if (c == L',') {
      std::size_t a = cur.find_first_not_of(L' '), b = cur.find_last_not_of(L' ');
      if (a != std::wstring::npos) out.push_back(cur.substr(a, b - a + 1));
      cur.clear();
    } else {
      cur += c;
    }
  }
  return out;
}

// --- dispatch -------------------------------------------------------------------------------
bool IsHostCommand(const std::wstring& name) { return Lookup(name) != nullptr; }

void SetExternalCommandHandler(ExternalCommandHandler handler) { g_external = handler; }

namespace {
// ActiveGuard is built before UndoOp, so it is destroyed after it, and CMDACTIVE stays set while
// the undo operation closes.
int Run(CmdFn fn, CommandInput& input) {
  DbImpl& db = Db();
  Prompter p(input, db);
  ActiveGuard active;
  // Undo and saving change nothing that could be undone.
  if (fn == CmdUndo || fn == CmdU || fn == CmdSave || fn == CmdSaveAs) return fn(p);
  // Every other command is one undoable operation (or part of the open
  // undo group).
  UndoOp op(db);
  // The UndoOp lives until fn returns, so every change the command makes falls inside it.
  return fn(p);
}
}  // namespace

int RunHostCommand(const std::wstring& name, CommandInput& input) {
  CmdFn fn = Lookup(name);
  // Only the host table is searched here. Unlike acedCmd, there is no fallback to the external
  // handler.
  return fn ? Run(fn, input) : UnknownCommand(name);
}

}  // namespace cad

using namespace cad;

// A null list does nothing. Each command reads its own answers from the same input, so the item
// after them is the next command name.
int acedCmd(const resbuf* rbp) {
  if (!rbp) return RTNORM;
  ResbufInput input(rbp);
  int result = RTNORM;
  CommandToken t;
  // The list may hold several commands in a row, as typed.
  while (input.Next(t)) {
    // A non-text item where a command name is expected fails the whole call.
    if (t.kind != CommandToken::Kind::Text) return RTERROR;
    if (t.text.empty()) continue;  // Enter at the command prompt
    if (input.EchoPrompts()) Print(L"\nCommand: " + t.text);
    if (CmdFn fn = Lookup(t.text)) {
      result = Run(fn, input);
    } else if (g_external) {
      int r = RTERROR;
      // A false return means the handler does not know the name. Otherwise r holds its result.
      if (!g_external(t.text, input, &r)) {
        Print(L"\nUnknown command \"" + UpperKey(t.text) + L"\".");
        return RTERROR;
      }
      result = r;
    } else {
      result = UnknownCommand(t.text);
    }
    // The first failing command stops the call, and the remaining items are never read.
    if (result != RTNORM) return result;
  }
  // An unsupported item also ends the loop through Next, so it has to be told apart from a normal
  // end here.
  if (input.BadItem()) return RTERROR;
  return result;
}

int acedCommand(int rtype, ...) {
  va_list ap;
  va_start(ap, rtype);
  resbuf* rb = BuildListV(rtype, ap);
  va_end(ap);
  // A null list is an error only when arguments were given. With rtype 0 the list is empty and
  // acedCmd returns RTNORM.
  if (!rb && rtype != 0) return RTERROR;
  int r = acedCmd(rb);
  acutRelRb(rb);
  return r;
}
