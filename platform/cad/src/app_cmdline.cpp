// The command line: what is typed at the command prompt runs as an
// AutoLISP expression "(NAME args...)", a registered command, a "C:"
// function or a host command; the command loop feeds it from the input.
#include <cmath>
#include <cwctype>
#include <sstream>

#include "app_internal.h"
#include "win/dialog.h"
#include "cad/acdb.h"
#include "cad/commands.h"
#include "input_internal.h"

namespace cad::app {
namespace {

// Answers of host commands, taken from the input as the prompts would.
class QueueCommandInput : public CommandInput {
 public:
  bool Next(CommandToken& t) override {
    Action a = NextAction(nullptr);
    t = CommandToken{};
    switch (a.kind) {
      case Action::Pick:
        t.kind = CommandToken::Kind::Point;
        for (int i = 0; i < 3; ++i) t.point[i] = a.point[i];
        return true;
      case Action::Text:
        if (!a.text.empty() && ShowAnswer(a)) Print(a.text);
        t.kind = CommandToken::Kind::Text;
        t.text = a.text;
        return true;
      case Action::Cancel:
        CountCancel();
        t.kind = CommandToken::Kind::Cancel;
        return true;
      case Action::Exhausted:
        ReportExhausted();
        t.kind = CommandToken::Kind::Cancel;
        return true;
    }
    return false;
  }
  bool Interactive() const override { return true; }
};

std::wstring FormatReal(double v) {
  std::wostringstream os;
  os.precision(6);
  os << v;
  std::wstring s = os.str();
  if (s.find_first_of(L".e") == std::wstring::npos) s += L".0";
  return s;
}

std::wstring FormatResult(const resbuf* rb) {
  if (!rb) return L"nil";
  std::wstring out;
  bool many = rb->rbnext != nullptr;
  if (many) out += L"(";
  for (const resbuf* p = rb; p; p = p->rbnext) {
    if (p != rb) out += L" ";
    switch (p->restype) {
      case RTNIL: out += L"nil"; break;
      case RTT: out += L"T"; break;
      case RTVOID: break;
      case RTSHORT: out += std::to_wstring(p->resval.rint); break;
      case RTLONG: out += std::to_wstring(p->resval.rlong); break;
      case RTREAL:
      case RTANG: out += FormatReal(p->resval.rreal); break;
      case RTSTR: out += L"\"" + std::wstring(p->resval.rstring ? p->resval.rstring : L"") + L"\""; break;
      case RTPOINT:
      case RT3DPOINT:
        out += L"(" + FormatReal(p->resval.rpoint[0]) + L" " + FormatReal(p->resval.rpoint[1]) + L" " +
               FormatReal(p->resval.rpoint[2]) + L")";
        break;
      default: out += L"<" + std::to_wstring(p->restype) + L">"; break;
    }
  }
  if (many) out += L")";
  return out;
}

void Append(resbuf*& head, resbuf*& tail, resbuf* n) {
  if (!n) return;
  if (tail)
    tail->rbnext = n;
  else
    head = n;
  tail = n;
}

// Reads "(NAME arg ...)": arguments are strings in double quotes, numbers,
// nil and T. false with a message for anything else.
bool ParseExpression(const std::wstring& text, std::wstring* name, resbuf** args, std::wstring* error) {
  *args = nullptr;
  resbuf* tail = nullptr;
  std::size_t i = 0, n = text.size();
  auto skip = [&] {
    while (i < n && std::iswspace(text[i])) ++i;
  };
  auto fail = [&](const std::wstring& e) {
    if (*args) acutRelRb(*args);
    *args = nullptr;
    *error = e;
    return false;
  };
  skip();
  if (i >= n || text[i] != L'(') return fail(L"malformed expression");
  ++i;
  skip();
  std::size_t start = i;
  while (i < n && !std::iswspace(text[i]) && text[i] != L'(' && text[i] != L')' && text[i] != L'"') ++i;
  *name = text.substr(start, i - start);
  if (name->empty()) return fail(L"malformed expression");
  for (;;) {
    skip();
    if (i >= n) return fail(L"malformed list on input");
    if (text[i] == L')') {
      ++i;
      skip();
      if (i != n) return fail(L"extra text after the expression");
      return true;
    }
    if (text[i] == L'"') {
      std::wstring s;
      ++i;
      bool closed = false;
      while (i < n) {
        wchar_t c = text[i++];
        if (c == L'"') {
          closed = true;
          break;
        }
        if (c == L'\\' && i < n) {
          wchar_t e = text[i++];
          s.push_back(e == L'n' ? L'\n' : e == L't' ? L'\t' : e);
        } else {
          s.push_back(c);
        }
      }
      if (!closed) return fail(L"malformed string on input");
      Append(*args, tail, acutBuildList(RTSTR, s.c_str(), 0));
      continue;
    }
    start = i;
    while (i < n && !std::iswspace(text[i]) && text[i] != L')' && text[i] != L'(') ++i;
    std::wstring atom = text.substr(start, i - start);
    if (atom.empty()) return fail(L"nested expressions are not supported here");
    if (EqualNoCase(atom, L"nil")) {
      Append(*args, tail, acutNewRb(RTNIL));
      continue;
    }
    if (EqualNoCase(atom, L"T")) {
      Append(*args, tail, acutNewRb(RTT));
      continue;
    }
    double v;
    if (!ParseReal(atom, &v)) return fail(L"bad argument: " + atom);
    bool integral = atom.find_first_of(L".eE") == std::wstring::npos && std::fabs(v) <= 2147483647.0;
    resbuf* rb = nullptr;
    if (integral && v >= -32768 && v <= 32767) {
      rb = acutNewRb(RTSHORT);
      if (rb) rb->resval.rint = static_cast<short>(v);
    } else if (integral) {
      rb = acutNewRb(RTLONG);
      if (rb) rb->resval.rlong = static_cast<std::int32_t>(v);
    } else {
      rb = acutNewRb(RTREAL);
      if (rb) rb->resval.rreal = v;
    }
    Append(*args, tail, rb);
  }
}

int RunExpression(const std::wstring& text) {
  std::wstring name, error;
  resbuf* args = nullptr;
  if (!ParseExpression(text, &name, &args, &error)) {
    Print(L"\n; error: " + error + L"\n");
    return RTERROR;
  }
  if (!LispDefined(name)) {
    if (args) acutRelRb(args);
    Print(L"\n; error: no function definition: " + Upper(name) + L"\n");
    return RTERROR;
  }
  resbuf* result = nullptr;
  int rc = InvokeLisp(name, args, &result);
  if (args) acutRelRb(args);
  if (rc == RTNORM && result && result->restype != RTVOID) Print(L"\n" + FormatResult(result));
  if (result) acutRelRb(result);
  if (rc != RTNORM) Print(L"\n; error: " + Upper(name) + L" failed\n");
  return rc;
}

}  // namespace
}  // namespace cad::app

using namespace cad::app;

namespace cad {

int RunCommandLine(const std::wstring& input) {
  std::wstring text = Trim(input);
  if (text.empty()) return RTNONE;
  if (text[0] == L'(') return RunExpression(text);

  // The first word is the command; the rest is typed ahead for its prompts.
  std::size_t sp = text.find_first_of(L" \t");
  std::wstring name = text.substr(0, sp);
  if (sp != std::wstring::npos) {
    // As at the host's command line, a blank ends each answer typed ahead.
    std::wistringstream words(text.substr(sp));
    std::vector<std::wstring> ahead;
    for (std::wstring w; words >> w;) ahead.push_back(w);
    for (std::size_t i = ahead.size(); i-- > 0;) app::PushFront(InputEvent::TypedAhead(ahead[i]));
  }
  int rc = RTNORM;
  if (RunRegisteredCommand(name, &rc)) return rc;

  std::wstring bare = name;
  while (!bare.empty() && (bare[0] == L'_' || bare[0] == L'.')) bare.erase(0, 1);
  if (!bare.empty() && LispDefined(L"C:" + bare)) {
    resbuf* result = nullptr;
    rc = InvokeLisp(L"C:" + bare, nullptr, &result);
    if (result) acutRelRb(result);
    return rc;
  }

  QueueCommandInput answers;
  AddCommandActive(1);
  {
    ModuleScope scope(nullptr);
    rc = RunHostCommand(name, answers);
  }
  RemoveCommandActive(1);
  return rc;
}

int RunCommandLoop() {
  int count = 0;
  bool prompted = false;  // "Command: " is shown and waits for its input
  for (;;) {
    // Between commands the host's message loop delivers posted messages.
    DeliverPostedMessages();
    std::wstring sent;
    bool echo = true;
    if (TakePendingString(sent, &echo)) {
      // Each line of a sent text is one input; the first is the command.
      std::wstring line;
      std::vector<std::wstring> lines;
      for (wchar_t c : sent) {
        if (c == L'\n' || c == L'\r') {
          lines.push_back(line);
          line.clear();
        } else {
          line.push_back(c);
        }
      }
      if (!line.empty()) lines.push_back(line);
      for (std::size_t i = lines.size(); i-- > 1;) PushFront(InputEvent::Typed(lines[i]));
      if (lines.empty()) continue;
      Print(L"\nCommand: ");
      if (echo) Print(lines[0]);
      prompted = false;
      RunCommandLine(lines[0]);
      ++count;
      continue;
    }
    InputEvent next;
    if (!prompted) {
      // A dialog action that is queued already runs before the prompt is
      // shown; the prompt is shown before more input is asked for (a
      // terminal shows it while it waits).
      if (PeekQueued(next) && next.kind == InputKind::Dialog && win::InnermostDialog()) {
        PopEvent(next);
        RunDialogActionFromScript(next.text);
        continue;
      }
      Print(L"\nCommand: ");
      prompted = true;
    }
    // Dialog actions, clock steps and message-box or colour answers at the
    // command prompt are carried out here, one at a time: a command one of
    // them sends (a modeless dialog's button, a timer) runs before more
    // input is asked for. After a dialog action the prompt is shown again.
    if (PeekEvent(next) && IsDialogInput(next)) {
      PopEvent(next);
      CarryOut(next);
      if (next.kind == InputKind::Dialog) prompted = false;
      continue;
    }
    prompted = false;
    Action a = NextAction(nullptr);
    if (a.kind == Action::Exhausted) return count;
    if (a.kind == Action::Cancel) {
      Print(L"*Cancel*");
      continue;
    }
    if (a.kind != Action::Text || a.text.empty()) continue;
    if (ShowAnswer(a)) Print(a.text);
    RunCommandLine(a.text);
    ++count;
  }
}

}  // namespace cad
