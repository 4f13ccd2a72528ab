// Host commands: answers from acedCmd lists or the interactive command line,
// prompting, keyword matching and dispatch.
#include <cmath>
#include <cstdarg>
#include <cwchar>

#include "cad/acdb.h"
#include "cad/database.h"
#include "cmd_internal.h"

namespace cad {

namespace {
ExternalCommandHandler g_external = nullptr;

short CmdEcho() {
  resbuf rb;
  if (acedGetVar(L"CMDECHO", &rb) != RTNORM) return 1;
  return rb.resval.rint;
}

std::wstring TokenText(const CommandToken& t) {
  switch (t.kind) {
    case CommandToken::Kind::Text: return t.text;
    case CommandToken::Kind::Point: return Num(t.point[0]) + L"," + Num(t.point[1]) + L"," + Num(t.point[2]);
    case CommandToken::Kind::Real: return Num(t.real);
    case CommandToken::Kind::Integer: return std::to_wstring(t.integer);
    default: return L"";
  }
}

std::wstring Normalize(const std::wstring& name) {
  std::size_t i = 0;
  while (i < name.size() && (name[i] == L'_' || name[i] == L'.')) ++i;
  return UpperKey(name.substr(i));
}

using CmdFn = int (*)(Prompter&);
CmdFn Lookup(const std::wstring& upper) {
  if (upper == L"LAYER" || upper == L"-LAYER") return CmdLayer;
  if (upper == L"-INSERT" || upper == L"INSERT") return CmdInsert;
  if (upper == L"-BHATCH") return CmdBhatch;
  if (upper == L"UNDO") return CmdUndo;
  if (upper == L"U") return CmdU;
  if (upper == L"UCS") return CmdUcs;
  if (upper == L"SAVE") return CmdSave;
  if (upper == L"SAVEAS") return CmdSaveAs;
  return nullptr;
}

// Marks the command as running in CMDACTIVE for its duration.
struct ActiveGuard {
  short old = 0;
  ActiveGuard() {
    resbuf rb;
    if (acedGetVar(L"CMDACTIVE", &rb) == RTNORM) old = rb.resval.rint;
    resbuf v{};
    v.restype = RTSHORT;
    v.resval.rint = static_cast<short>(old | 1);
    SetSysVarInternal(L"CMDACTIVE", v);
  }
  ~ActiveGuard() {
    resbuf v{};
    v.restype = RTSHORT;
    v.resval.rint = old;
    SetSysVarInternal(L"CMDACTIVE", v);
  }
};
}  // namespace

std::wstring Num(double v) {
  wchar_t buf[64];
  std::swprintf(buf, 64, L"%.15g", v);
  return buf;
}

// --- answers from a result-buffer list --------------------------------------------------
ResbufInput::ResbufInput(const resbuf* list) : cur_(list), echo_(CmdEcho() != 0) {}

bool ResbufInput::Next(CommandToken& t) {
  t = CommandToken();
  if (!cur_) return false;
  const resbuf* rb = cur_;
  switch (rb->restype) {
    case RTSTR:
      t.kind = CommandToken::Kind::Text;
      t.text = rb->resval.rstring ? rb->resval.rstring : L"";
      break;
    case RTPOINT:
    case RT3DPOINT:
      t.kind = CommandToken::Kind::Point;
      ads_point_set(rb->resval.rpoint, t.point);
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
  cur_ = rb->rbnext;
  return true;
}

// --- prompting ----------------------------------------------------------------------------
Prompter::St Prompter::Ask(const std::wstring& prompt, CommandToken& t) {
  if (in_.EchoPrompts()) Print(prompt);
  if (!in_.Next(t) || t.kind == CommandToken::Kind::End) {
    t.kind = CommandToken::Kind::End;
    return St::End;
  }
  if (t.kind == CommandToken::Kind::Cancel) return St::Cancel;
  if (in_.EchoAnswers()) Print(TokenText(t));
  return St::Ok;
}

bool Prompter::Reject(const std::wstring& message) {
  Print(L"\n" + message);
  return in_.Interactive();
}

void Prompter::Message(const std::wstring& text) {
  if (in_.EchoPrompts()) Print(text);
}

int Prompter::Stopped(St st) {
  Print(L"\n*Cancel*");
  return st == St::Cancel ? RTCAN : RTERROR;
}

bool IsEmpty(const CommandToken& t) { return t.kind == CommandToken::Kind::Text && t.text.empty(); }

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

int MatchKeyword(const CommandToken& t, const std::vector<std::wstring>& options) {
  if (t.kind != CommandToken::Kind::Text) return -1;
  std::wstring a = t.text;
  while (!a.empty() && a.front() == L'_') a.erase(a.begin());
  std::size_t b = a.find_last_not_of(L' ');
  a = b == std::wstring::npos ? L"" : a.substr(0, b + 1);
  a = UpperKey(a);
  if (a.empty()) return -1;
  for (std::size_t i = 0; i < options.size(); ++i) {
    const std::wstring& opt = options[i];
    std::wstring full = UpperKey(opt);
    // The abbreviation: the capital letters (and digits) of the option.
    std::wstring abbrev;
    for (wchar_t c : opt)
      if ((c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'?') abbrev += c;
    if (abbrev.empty()) abbrev = full;
    if (a == abbrev || a == full) return static_cast<int>(i);
    // Any longer prefix of the option also matches when the abbreviation
    // is its start ("LOC" for "LOck").
    if (full.compare(0, abbrev.size(), abbrev) == 0 && a.size() >= abbrev.size() && a.size() <= full.size() &&
        full.compare(0, a.size(), a) == 0)
      return static_cast<int>(i);
  }
  return -1;
}

bool PointOf(const CommandToken& t, Vec3& p) {
  if (t.kind == CommandToken::Kind::Point) {
    p = V(t.point);
    return Finite(p);
  }
  if (t.kind != CommandToken::Kind::Text) return false;
  std::vector<double> v;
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
  if (t.kind == CommandToken::Kind::Text && !t.text.empty()) return acdbDisToF(t.text.c_str(), -1, &v) == RTNORM;
  return false;
}

bool AngleOf(const CommandToken& t, double& radians) {
  if (t.kind == CommandToken::Kind::Real || t.kind == CommandToken::Kind::Integer) {
    double deg = t.kind == CommandToken::Kind::Real ? t.real : t.integer;
    if (!std::isfinite(deg)) return false;
    radians = deg * M_PI / 180.0;
    return true;
  }
  if (t.kind == CommandToken::Kind::Text && !t.text.empty()) return acdbAngToF(t.text.c_str(), -1, &radians) == RTNORM;
  return false;
}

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
bool IsHostCommand(const std::wstring& name) { return Lookup(Normalize(name)) != nullptr; }

void SetExternalCommandHandler(ExternalCommandHandler handler) { g_external = handler; }

int RunHostCommand(const std::wstring& name, CommandInput& input) {
  std::wstring upper = Normalize(name);
  CmdFn fn = Lookup(upper);
  if (!fn) {
    Print(L"\nUnknown command \"" + upper + L"\".");
    return RTERROR;
  }
  DbImpl& db = Db();
  Prompter p(input, db);
  ActiveGuard active;
  // Undo and saving change nothing that could be undone.
  if (fn == CmdUndo || fn == CmdU || fn == CmdSave || fn == CmdSaveAs) return fn(p);
  // Every other command is one undoable operation (or part of the open
  // undo group).
  UndoOp op(db);
  return fn(p);
}

}  // namespace cad

using namespace cad;

int acedCmd(const resbuf* rbp) {
  if (!rbp) return RTNORM;
  ResbufInput input(rbp);
  int result = RTNORM;
  CommandToken t;
  // The list may hold several commands in a row, as typed.
  while (input.Next(t)) {
    if (t.kind != CommandToken::Kind::Text) return RTERROR;
    if (t.text.empty()) continue;  // Enter at the command prompt
    if (input.EchoPrompts()) Print(L"\nCommand: " + t.text);
    if (IsHostCommand(t.text)) {
      result = RunHostCommand(t.text, input);
    } else if (g_external) {
      int r = RTERROR;
      if (!g_external(t.text, input, &r)) {
        Print(L"\nUnknown command \"" + UpperKey(t.text) + L"\".");
        return RTERROR;
      }
      result = r;
    } else {
      result = RunHostCommand(t.text, input);
    }
    if (result != RTNORM) return result;
  }
  if (input.BadItem()) return RTERROR;
  return result;
}

int acedCommand(int rtype, ...) {
  va_list ap;
  va_start(ap, rtype);
  resbuf* rb = BuildListV(rtype, ap);
  va_end(ap);
  if (!rb && rtype != 0) return RTERROR;
  int r = acedCmd(rb);
  acutRelRb(rb);
  return r;
}
