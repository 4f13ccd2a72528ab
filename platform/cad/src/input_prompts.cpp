// Prompts: acedInitGet and keywords, acedGetPoint / Angle / String / Input,
// acedDragGen, and the window-message filters every mouse and key event
// passes through before the host acts on it.
#include <algorithm>
#include <cmath>
#include <cwctype>
#include <set>

#include "app_internal.h"
#include "cad/acdb.h"
#include "input_internal.h"
#include "win/dialog.h"
#include "win/timer.h"
#include "win/window.h"

namespace cad::app {
namespace {

// State shared by every prompt. flags, keywords and armed hold the pending acedInitGet settings.
// lastInput is what acedGetInput returns. lastPoint is the base for relative typed points.
// keysDown drives the Shift and Ctrl mouse flags and key repeat.
struct PromptState {
  int flags = 0;
  std::vector<std::wstring> keywords;
  bool armed = false;
  std::wstring lastInput;
  bool hasLastInput = false;
  double lastPoint[3] = {0, 0, 0};
  std::vector<AcedFilterWinMsgFn> filters;
  std::set<WPARAM> keysDown;
};
PromptState& PS() {
  // Built on first use and kept for the rest of the process.
  static PromptState s;
  return s;
}

struct InitGet {
  int flags = 0;
  std::vector<std::wstring> keywords;
};
// The acedInitGet settings apply to the next input call only.
InitGet TakeInitGet() {
  // The state is cleared even when nothing was armed, so a stale acedInitGet never reaches a later
  // call.
  InitGet g;
  if (PS().armed) {
    g.flags = PS().flags;
    g.keywords = PS().keywords;
  }
  PS().armed = false;
  PS().flags = 0;
  PS().keywords.clear();
  return g;
}

void SetLastInput(const std::wstring& s) {
  PS().lastInput = s;
  PS().hasLastInput = true;
}

// Runs the filters on a message; true when one swallowed it.
bool Filter(MSG& msg) {
  // Works from a copy, so a filter may register or remove filters while it runs. Filters removed
  // in the meantime are skipped, and filters added in the meantime do not see this message.
  std::vector<AcedFilterWinMsgFn> copy = PS().filters;
  for (AcedFilterWinMsgFn f : copy) {
    auto& live = PS().filters;
    if (std::find(live.begin(), live.end(), f) == live.end()) continue;
    BOOL swallow = FALSE;
    {
      // The filter runs under the module that holds its address. If it throws, the failure is
      // reported and the message counts as not swallowed.
      ModuleScope scope(ModuleOfAddress(reinterpret_cast<const void*>(f)));
      try {
        swallow = f(&msg);
      } catch (...) {
        Print(L"\n; A window-message filter failed" + CaughtExceptionText() + L"; the message went on unchanged.\n");
      }
    }
    if (swallow) return true;
  }
  return false;
}

// A message of the drawing view, with the screen position of the mouse in
// pt; a mouse event also moves the cursor there.
MSG MakeMsg(UINT message, WPARAM wParam, LPARAM lParam, bool mouseEvent) {
  MSG m;
  m.hwnd = DrawingView();
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = GetTickCount();
  int x, y;
  LastMouse(&x, &y);
  POINT p{x, y};
  // Without a drawing view, pt keeps the client coordinates.
  if (m.hwnd) ClientToScreen(m.hwnd, &p);
  if (mouseEvent) SetCursorPos(p.x, p.y);
  m.pt = p;
  return m;
}

// Only Shift and Ctrl are reported. Button-state flags are never set.
WPARAM MouseFlags() {
  WPARAM w = 0;
  auto& k = PS().keysDown;
  if (k.count(VK_SHIFT)) w |= MK_SHIFT;
  if (k.count(VK_CONTROL)) w |= MK_CONTROL;
  return w;
}

// The cast through short keeps negative coordinates, such as those left of or above the view,
// negative.
int PixelX(LPARAM l) { return static_cast<short>(LOWORD(static_cast<UINT_PTR>(l))); }
int PixelY(LPARAM l) { return static_cast<short>(HIWORD(static_cast<UINT_PTR>(l))); }

// What the host does with a message as the filters left it.
bool ActOn(const MSG& m, const std::wstring* typed, Action* out, const std::function<void(const double*)>& onMove) {
  // Returns true only when the host must act. A mouse move reports its point but returns false. A
  // right click is Enter with empty text. A real Enter or Space key with no typed text also
  // answers empty.
  switch (m.message) {
    case WM_MOUSEMOVE: {
      double pt[3];
      cad::PixelToPoint(PixelX(m.lParam), PixelY(m.lParam), pt);
      if (onMove) onMove(pt);
      return false;
    }
    case WM_LBUTTONDOWN:
      out->kind = Action::Pick;
      cad::PixelToPoint(PixelX(m.lParam), PixelY(m.lParam), out->point);
      return true;
    case WM_RBUTTONDOWN:
      out->kind = Action::Text;
      out->text.clear();
      return true;
    case WM_KEYDOWN:
      if (m.wParam == VK_RETURN || m.wParam == VK_SPACE) {
        out->kind = Action::Text;
        out->text = typed ? *typed : std::wstring();
        return true;
      }
      if (m.wParam == VK_ESCAPE) {
        out->kind = Action::Cancel;
        return true;
      }
      return false;
    default:
      return false;
  }
}

// Passes one message through the filters and acts on what comes out.
bool Dispatch(UINT message, WPARAM wParam, LPARAM lParam, const std::wstring* typed, Action* out,
              const std::function<void(const double*)>& onMove, bool mouseEvent = false) {
  MSG m = MakeMsg(message, wParam, lParam, mouseEvent);
  // When a filter swallows the message, it is consumed with no action and NextAction waits for the
  // next event.
  if (Filter(m)) return false;
  return ActOn(m, typed, out, onMove);
}

LPARAM KeyLParam(bool down, bool repeat) {
  // Repeat count 1. Bit 30 marks a key that was already down, and a key-up also sets bit 31.
  LPARAM l = 1;
  if (repeat) l |= LPARAM(1) << 30;
  if (!down) l |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
  return l;
}

}  // namespace

Action NextAction(const std::function<void(const double*)>& onMove) {
  for (;;) {
    // The host's message loop runs while it waits for input: messages that
    // were posted to windows are delivered first.
    cad::DeliverPostedMessages();
    InputEvent e;
    // When input runs out, the default Action has kind Exhausted, and the prompts treat that as a
    // cancel.
    if (!PopEvent(e)) return Action{};
    Action a;
    bool acted = false;
    // A point-based event is converted to pixels with z 0. Otherwise the event may reuse the last
    // mouse position.
    if (e.atPoint) {
      ads_point p = {e.px, e.py, 0.0};
      cad::PointToPixel(p, &e.x, &e.y);
    } else if (e.atLastMouse) {
      LastMouse(&e.x, &e.y);
    }
    switch (e.kind) {
      case InputKind::Clock:
      case InputKind::BoxAnswer:
      case InputKind::ColorAnswer:
      case InputKind::Dialog:  // a modeless dialog takes the action while a prompt waits
        // These events drive the host rather than answering a prompt, so the loop goes on to the
        // next event.
        CarryOut(e);
        break;
      case InputKind::Text: {
        // The typed line ends with Enter; a filter may turn that key into
        // something else, and the host then acts on that instead.
        acted = Dispatch(WM_KEYDOWN, VK_RETURN, KeyLParam(true, false), &e.text, &a, onMove);
        // The typed-ahead mark is copied even when a filter turned Enter into something else.
        a.typedAhead = e.typedAhead;
        Action ignored;
        // The matching key-up is always sent so filters see a full press, and its outcome is
        // ignored.
        Dispatch(WM_KEYUP, VK_RETURN, KeyLParam(false, false), nullptr, &ignored, onMove);
        break;
      }
      case InputKind::Esc: {
        acted = Dispatch(WM_KEYDOWN, VK_ESCAPE, KeyLParam(true, false), nullptr, &a, onMove);
        Action ignored;
        Dispatch(WM_KEYUP, VK_ESCAPE, KeyLParam(false, false), nullptr, &ignored, onMove);
        break;
      }
      case InputKind::MouseMove: {
        // The cursor is where the event puts it, whatever a filter makes of
        // the message.
        SetLastMouse(e.x, e.y);
        acted = Dispatch(WM_MOUSEMOVE, MouseFlags(), MAKELPARAM(e.x, e.y), nullptr, &a, onMove, true);
        break;
      }
      case InputKind::MouseDown:
      case InputKind::MouseUp: {
        bool down = e.kind == InputKind::MouseDown;
        // Any button other than left or right is sent as the middle button.
        UINT msg = e.button == MouseButton::Left    ? (down ? WM_LBUTTONDOWN : WM_LBUTTONUP)
                   : e.button == MouseButton::Right ? (down ? WM_RBUTTONDOWN : WM_RBUTTONUP)
                                                    : (down ? WM_MBUTTONDOWN : WM_MBUTTONUP);
        SetLastMouse(e.x, e.y);
        acted = Dispatch(msg, MouseFlags(), MAKELPARAM(e.x, e.y), nullptr, &a, onMove, true);
        break;
      }
      case InputKind::KeyDown:
      case InputKind::KeyUp: {
        bool down = e.kind == InputKind::KeyDown;
        // keysDown is updated before dispatch. A second key-down of a held key is marked as a
        // repeat.
        bool repeat = down && PS().keysDown.count(e.key);
        if (down)
          PS().keysDown.insert(e.key);
        else
          PS().keysDown.erase(e.key);
        acted = Dispatch(down ? WM_KEYDOWN : WM_KEYUP, e.key, KeyLParam(down, repeat), nullptr, &a, onMove);
        break;
      }
    }
    if (acted) return a;
  }
}

// Splits on whitespace and commas and drops empty pieces, so "Yes No,,Maybe" gives three keywords.
std::vector<std::wstring> SplitKeywords(std::wstring_view list) {
  std::vector<std::wstring> out;
  std::wstring cur;
  for (wchar_t c : list) {
    if (std::iswspace(c) || c == L',') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// Returns the first keyword, in list order, that matches. Keywords without lowercase letters match
// only whole, ignoring case. For "LType", the abbreviation "lt" matches, "lty" matches as a prefix
// of at least two characters, and "l" does not match.
bool MatchKeyword(const std::vector<std::wstring>& keywords, std::wstring_view input, std::wstring* keyword) {
  std::wstring in = Trim(input);
  if (in.empty()) return false;
  for (const auto& k : keywords) {
    bool match = EqualNoCase(k, in);
    bool hasLower = std::any_of(k.begin(), k.end(), [](wchar_t c) { return std::iswlower(c); });
    if (!match && hasLower) {
      std::wstring caps;
      for (wchar_t c : k)
        if (std::iswupper(c) || std::iswdigit(c)) caps.push_back(c);
      std::size_t lead = 0;
      while (lead < k.size() && !std::iswlower(k[lead])) ++lead;
      if (!caps.empty() && EqualNoCase(caps, in)) match = true;
      // A leading part at least as long as the leading capitals.
      if (!match && lead > 0 && in.size() >= lead && in.size() <= k.size() &&
          EqualNoCase(std::wstring_view(k).substr(0, in.size()), in))
        match = true;
    }
    if (match) {
      if (keyword) *keyword = k;
      return true;
    }
  }
  return false;
}

bool ParseReal(std::wstring_view text, double* v) {
  std::wstring t = Trim(text);
  if (t.empty()) return false;
  wchar_t* end = nullptr;
  // The whole trimmed text must be consumed, so "12x" fails. Non-finite results such as "inf" are
  // rejected.
  double d = std::wcstod(t.c_str(), &end);
  if (!end || *end != L'\0' || !std::isfinite(d)) return false;
  *v = d;
  return true;
}

bool ParsePoint(std::wstring_view text, const double* base, double* out) {
  std::wstring t = Trim(text);
  if (t.empty()) return false;
  // Without a base, a relative point is measured from the origin.
  bool relative = t[0] == L'@';
  if (relative) t.erase(0, 1);
  double origin[3] = {0, 0, 0};
  if (relative && base) std::copy_n(base, 3, origin);
  double p[3];
  std::size_t lt = t.find(L'<');
  if (lt != std::wstring::npos) {
    double dist, ang;
    // In polar form the angle is in degrees in the xy plane, and z comes from the origin. For
    // example, "@2<90" from (1,1,0) gives about (1,3,0).
    if (!ParseReal(t.substr(0, lt), &dist) || !ParseReal(t.substr(lt + 1), &ang)) return false;
    double a = ang * M_PI / 180.0;
    p[0] = origin[0] + dist * std::cos(a);
    p[1] = origin[1] + dist * std::sin(a);
    p[2] = origin[2];
  } else {
    std::vector<double> v;
    std::size_t start = 0;
    for (;;) {
      std::size_t comma = t.find(L',', start);
      double d;
      // An empty field, as in "1,,2", fails the whole point.
      if (!ParseReal(t.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start), &d))
        return false;
      v.push_back(d);
      if (comma == std::wstring::npos) break;
      start = comma + 1;
    }
    if (v.size() < 2 || v.size() > 3) return false;
    // Offsets are added to the origin. For example, "@1,2" from (5,5,5) gives (6,7,5).
    p[0] = origin[0] + v[0];
    p[1] = origin[1] + v[1];
    p[2] = origin[2] + (v.size() == 3 ? v[2] : 0.0);
  }
  // The typed numbers may each be fine and their result still no point.
  if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return false;
  std::copy_n(p, 3, out);
  return true;
}

void ForgetFiltersOf(Module* m) {
  auto& f = PS().filters;
  std::size_t before = f.size();
  // Removes every filter whose address lies in module m. One notice is printed however many
  // filters were removed.
  f.erase(std::remove_if(f.begin(), f.end(),
                         [&](AcedFilterWinMsgFn fn) { return ModuleOfAddress(reinterpret_cast<const void*>(fn)) == m; }),
          f.end());
  if (f.size() != before) Print(L"\n; " + m->name + L" left a window-message filter registered; it was removed.\n");
}

}  // namespace cad::app

using namespace cad::app;

namespace {

// Shows the answer `text` of the action `a` after its prompt.
void Echo(const Action& a, const std::wstring& text) {
  if (!text.empty() && ShowAnswer(a)) Print(text);
}

void ShowPrompt(const ACHAR* prompt) {
  if (prompt && *prompt) Print(prompt);
}

// Running out of input is counted by ReportExhausted. Any other cancel is counted by CountCancel.
// Either way the caller gets RTCAN.
int Cancelled(const Action& a) {
  Print(L"*Cancel*");
  if (a.kind == Action::Exhausted)
    ReportExhausted();
  else
    CountCancel();
  Print(L"\n");
  return RTCAN;
}

// The remembered point becomes the base for the next relative typed point.
void Remember(const double* p) { std::copy_n(p, 3, PS().lastPoint); }

// Callers test for this value and loop on it, so it is never returned to a client.
constexpr int kAskAgain = 1;

// What every prompt reads alike from a typed line: Enter (RTNONE, or ask
// again under RSG_NONULL) and a keyword (RTKWORD). 0 when it is neither.
int EmptyOrKeyword(const std::wstring& text, const InitGet& g) {
  // Under RSG_NONULL an empty answer makes the prompt ask again.
  if (text.empty()) return (g.flags & RSG_NONULL) ? kAskAgain : RTNONE;
  std::wstring kw;
  if (!MatchKeyword(g.keywords, text, &kw)) return 0;
  SetLastInput(kw);
  return RTKWORD;
}

// Any other text after RSG_OTHER, read back with acedGetInput.
int OtherText(const std::wstring& text, int code) {
  // The text is kept so that acedGetInput can read it back.
  SetLastInput(text);
  return code;
}

}  // namespace

int acedInitGet(int flags, const ACHAR* keywords) {
  PS().flags = flags;
  // A null keyword string clears any keyword list set earlier.
  PS().keywords = keywords ? SplitKeywords(keywords) : std::vector<std::wstring>{};
  PS().armed = true;
  return RTNORM;
}

int acedGetInput(ACHAR* str, std::size_t len) {
  if (!str || len == 0) return RTERROR;
  // lastInput stays available until the next keyword or RSG_OTHER answer replaces it.
  if (!PS().hasLastInput) {
    str[0] = L'\0';
    return RTERROR;
  }
  CopyOut(PS().lastInput, str, len);
  return RTNORM;
}

int acedGetPoint(const ads_point base, const ACHAR* prompt, ads_point result) {
  // Settings are taken before the null check, so a failing call still uses up the pending
  // acedInitGet.
  InitGet g = TakeInitGet();
  if (!result) return RTERROR;
  ShowPrompt(prompt);
  for (;;) {
    Action a = NextAction(nullptr);
    switch (a.kind) {
      case Action::Pick:
        std::copy_n(a.point, 3, result);
        Remember(result);
        return RTNORM;
      case Action::Text: {
        Echo(a, a.text);
        if (int rc = EmptyOrKeyword(a.text, g)) {
          // Leaving the switch shows the prompt again.
          if (rc == kAskAgain) break;
          return rc;
        }
        // A relative point is measured from base, or from the last point when no base is given.
        if (ParsePoint(a.text, base ? base : PS().lastPoint, result)) {
          Remember(result);
          return RTNORM;
        }
        // Under RSG_OTHER, unreadable text is returned as a keyword.
        if (g.flags & RSG_OTHER) return OtherText(a.text, RTKWORD);
        Print(L"\nInvalid point.\n");
        break;
      }
      default:
        return Cancelled(a);
    }
    ShowPrompt(prompt);
  }
}

// A typed number is read as degrees and normalised to [0, 2π); for example, "-90" gives 3π/2. A
// point answer needs two points, unless base supplies the first.
int acedGetAngle(const ads_point base, const ACHAR* prompt, ads_real* result) {
  InitGet g = TakeInitGet();
  if (!result) return RTERROR;
  ShowPrompt(prompt);
  double first[3];
  bool haveFirst = false;
  if (base) {
    std::copy_n(base, 3, first);
    haveFirst = true;
  }
  for (;;) {
    Action a = NextAction(nullptr);
    double pt[3];
    bool gotPoint = false;
    switch (a.kind) {
      case Action::Pick:
        std::copy_n(a.point, 3, pt);
        gotPoint = true;
        break;
      case Action::Text: {
        Echo(a, a.text);
        double deg;
        if (int rc = EmptyOrKeyword(a.text, g)) {
          if (rc == kAskAgain) break;
          return rc;
        }
        // A number is tried before a point, so "1,2" fails as a number and is then read as a
        // point.
        if (ParseReal(a.text, &deg)) {
          *result = std::fmod(deg, 360.0) * M_PI / 180.0;
          if (*result < 0) *result += 2 * M_PI;
          return RTNORM;
        }
        if (ParsePoint(a.text, haveFirst ? first : PS().lastPoint, pt)) {
          gotPoint = true;
          break;
        }
        if (g.flags & RSG_OTHER) return OtherText(a.text, RTKWORD);
        Print(L"\nRequires valid numeric angle or second point.\n");
        break;
      }
      default:
        return Cancelled(a);
    }
    if (gotPoint) {
      Remember(pt);
      // The first point becomes the vertex, and the user is asked for a second.
      if (!haveFirst) {
        std::copy_n(pt, 3, first);
        haveFirst = true;
        Print(L"\nSpecify second point: ");
        continue;
      }
      *result = acutAngle(first, pt);
      return RTNORM;
    }
    ShowPrompt(prompt);
  }
}

int acedGetString(int cronly, const ACHAR* prompt, ACHAR* result, std::size_t len) {
  // The pending acedInitGet is used up but has no effect on this prompt.
  TakeInitGet();
  if (!result || len == 0) return RTERROR;
  ShowPrompt(prompt);
  for (;;) {
    Action a = NextAction(nullptr);
    if (a.kind == Action::Pick) continue;  // a click is no text
    if (a.kind != Action::Text) {
      result[0] = L'\0';
      return Cancelled(a);
    }
    std::wstring text = a.text;
    // When cronly is zero, only the text before the first space is the answer. For "abc def",
    // "abc" is returned and "def" is queued as typed-ahead input for the next prompt.
    if (!cronly) {
      // A blank ends the text as Enter would; the rest is the next input.
      std::size_t sp = text.find(L' ');
      if (sp != std::wstring::npos) {
        PushFront(cad::InputEvent::TypedAhead(text.substr(sp + 1)));
        text.resize(sp);
      }
    }
    Echo(a, text);
    // Returns RTINPUTTRUNCATED when CopyOut reports that the text did not fit.
    return CopyOut(text, result, len) ? RTNORM : RTINPUTTRUNCATED;
  }
}

// Each mouse move calls the callback with the UCS point and an identity matrix. The answered point
// is passed to the callback once more, unless that exact point was the last one it saw.
int acedDragGen(const ads_name ss, const ACHAR* prompt, int, AcedDragCallback callback, ads_point p) {
  InitGet g = TakeInitGet();
  std::int32_t n = 0;
  if (!ss || !p || acedSSLength(ss, &n) != RTNORM) return RTERROR;
  double last[3] = {0, 0, 0};
  bool called = false;
  auto call = [&](const double* pt) {
    if (!callback) return;
    ads_point q = {pt[0], pt[1], pt[2]};
    ads_matrix m = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    // The callback runs under the module that holds its address. If it throws, the failure is
    // reported and the drag goes on.
    ModuleScope scope(ModuleOfAddress(reinterpret_cast<const void*>(callback)));
    try {
      callback(q, m);
    } catch (...) {
      Print(L"\n; The drag callback failed" + CaughtExceptionText() + L".\n");
    }
    std::copy_n(pt, 3, last);
    called = true;
  };
  // The callback sees the answered point before the drag returns it.
  auto finish = [&](const double* pt) {
    if (!called || last[0] != pt[0] || last[1] != pt[1] || last[2] != pt[2]) call(pt);
    std::copy_n(pt, 3, p);
    Remember(pt);
    return RTNORM;
  };
  ShowPrompt(prompt);
  for (;;) {
    Action a = NextAction(call);
    switch (a.kind) {
      case Action::Pick:
        return finish(a.point);
      case Action::Text: {
        Echo(a, a.text);
        double pt[3];
        if (int rc = EmptyOrKeyword(a.text, g)) {
          if (rc == kAskAgain) break;
          return rc;
        }
        // A relative typed point is always measured from the last remembered point.
        if (ParsePoint(a.text, PS().lastPoint, pt)) return finish(pt);
        // Here RSG_OTHER text is returned as RTSTR, not RTKWORD.
        if (g.flags & RSG_OTHER) return OtherText(a.text, RTSTR);
        Print(L"\nInvalid point.\n");
        break;
      }
      default:
        return Cancelled(a);
    }
    ShowPrompt(prompt);
  }
}

bool acedRegisterFilterWinMsg(AcedFilterWinMsgFn filter) {
  auto& f = PS().filters;
  // Null filters and duplicates are refused. New filters run after the ones registered earlier.
  if (!filter || std::find(f.begin(), f.end(), filter) != f.end()) return false;
  f.push_back(filter);
  return true;
}

bool acedRemoveFilterWinMsg(AcedFilterWinMsgFn filter) {
  auto& f = PS().filters;
  auto it = std::find(f.begin(), f.end(), filter);
  // Returns false when the filter was never registered or was already removed.
  if (it == f.end()) return false;
  f.erase(it);
  return true;
}

int acedPrompt(const ACHAR* text) {
  // A null text prints nothing and still returns RTNORM.
  if (text) Print(text);
  return RTNORM;
}
