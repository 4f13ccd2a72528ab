/*
 * Implements the tooltip window class. Each tooltip window keeps a Tip in a map keyed by its
 * handle; the entry is made on WM_CREATE and erased on WM_NCDESTROY. Tools are added, changed and
 * removed through TTM_ messages. Mouse messages relayed with TTM_RELAYEVENT pick the tool under
 * the cursor and start the show timer for the initial delay. When it fires, the tip appears below
 * the cursor if allowed, and the auto-pop timer, a button press, TTM_POP or deactivation hide it
 * again. CToolTipCtrl wraps one such window and turns its calls into these messages.
 */
#include "win/tooltip.h"

#include <algorithm>
#include <map>

#include "win/timer.h"
#include "win/window.h"

namespace {

// Both timer ids are set on the tooltip window itself, so their WM_TIMER messages reach
// TooltipProc.
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kAutoPopTimer = 2;
constexpr int kDefaultInitial = 500;  // the double-click time
constexpr int kCursorHeight = 20;      // the tip sits below the cursor

// pendingTool and shownTool are indexes into state.tools; -1 means none. TTM_DELTOOLW shifts them
// when a tool before them is removed.
struct Tip {
  win::TooltipState state;
  int pendingTool = -1;  // tool the cursor rests on, tip not shown yet
  POINT pendingAt{0, 0};
  bool pendingReady = false;  // its initial delay has passed
  int shownTool = -1;
};

// A std::map keeps each Tip at a fixed address until its entry is erased, so the pointers that
// Find returns stay valid across insertions.
std::map<HWND, Tip>& Tips() {
  static std::map<HWND, Tip> tips;
  return tips;
}

Tip* Find(HWND h) {
  auto it = Tips().find(h);
  return it == Tips().end() ? nullptr : &it->second;
}

// A negative ms restores the defaults. TTDT_AUTOMATIC sets all three delays from one base: 400
// gives initial 400, auto-pop 4000 and reshow 80, and a reset gives 500, 5000 and 100. Unknown
// selectors change nothing.
void SetDelays(win::TooltipState& s, WPARAM which, int ms) {
  bool reset = ms < 0;
  switch (which) {
    case TTDT_AUTOMATIC: {
      int base = reset ? kDefaultInitial : ms;
      s.initialDelay = base;
      s.autoPopDelay = base * 10;
      s.reshowDelay = base / 5;
      break;
    }
    case TTDT_INITIAL:
      s.initialDelay = reset ? kDefaultInitial : ms;
      break;
    case TTDT_AUTOPOP:
      s.autoPopDelay = reset ? kDefaultInitial * 10 : ms;
      break;
    case TTDT_RESHOW:
      s.reshowDelay = reset ? kDefaultInitial / 5 : ms;
      break;
    default:
      break;
  }
}

// A tool's identity is its window and id pair; rectangle and text play no part.
bool SameTool(const win::TooltipTool& t, const TOOLINFOW& ti) {
  return t.hwnd == ti.hwnd && t.id == ti.uId;
}

int FindTool(const Tip& tip, const TOOLINFOW* ti) {
  if (!ti) return -1;
  const auto& tools = tip.state.tools;
  for (std::size_t i = 0; i < tools.size(); ++i)
    if (SameTool(tools[i], *ti)) return static_cast<int>(i);
  return -1;
}

// The tool under a mouse message (client coordinates of msg.hwnd).
int ToolAt(const Tip& tip, const MSG& m) {
  // Coordinates are read as signed 16-bit values, so positions left of or above the client area
  // stay negative and miss every rectangle.
  POINT p{static_cast<LONG>(static_cast<short>(LOWORD(static_cast<UINT_PTR>(m.lParam)))),
          static_cast<LONG>(static_cast<short>(HIWORD(static_cast<UINT_PTR>(m.lParam))))};
  const auto& tools = tip.state.tools;
  for (std::size_t i = 0; i < tools.size(); ++i) {
    const auto& t = tools[i];
    // A TTF_IDISHWND tool covers the whole client area of the window whose handle is its id. Other
    // tools cover their rectangle in their window's client coordinates. The first match in
    // insertion order wins.
    if (t.flags & TTF_IDISHWND) {
      HWND toolWnd = reinterpret_cast<HWND>(t.id);
      RECT client;
      if (toolWnd == m.hwnd && GetClientRect(toolWnd, &client) && PtInRect(&client, p)) return static_cast<int>(i);
    } else if (t.hwnd == m.hwnd && PtInRect(&t.rect, p)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

HWND ToolWindow(const win::TooltipTool& t) {
  return (t.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.id) : t.hwnd;
}

// Both timers and the pending tool are cleared even when nothing is shown; the window is hidden
// only if the tip was showing.
void Hide(HWND h, Tip& tip) {
  KillTimer(h, kShowTimer);
  KillTimer(h, kAutoPopTimer);
  tip.pendingTool = -1;
  tip.pendingReady = false;
  if (tip.state.shown) {
    tip.state.shown = false;
    tip.state.shownText.clear();
    tip.shownTool = -1;
    ShowWindow(h, SW_HIDE);
  }
}

// Whether the tip of this tool may appear now.
bool MayShow(const Tip& tip, int tool) {
  if (!tip.state.active || tool < 0) return false;
  const auto& t = tip.state.tools[static_cast<std::size_t>(tool)];
  if (t.text.empty()) return false;
  if (tip.state.style & TTS_ALWAYSTIP) return true;
  HWND toolWnd = ToolWindow(t);
  // Without TTS_ALWAYSTIP, the tool's top-level window must be the active window, so with no
  // active window no tip appears.
  return GetActiveWindow() && GetAncestor(toolWnd, GA_ROOT) == GetActiveWindow();
}

void ShowAt(HWND h, Tip& tip, int tool, POINT cursor) {
  KillTimer(h, kShowTimer);
  tip.pendingTool = -1;
  tip.pendingReady = false;
  const auto& t = tip.state.tools[static_cast<std::size_t>(tool)];
  tip.state.shown = true;
  tip.state.shownText = t.text;
  tip.state.shownAt = cursor;
  tip.shownTool = tool;
  // Width is about 7 pixels per character plus 8, capped by a positive maximum width. For example,
  // 10 characters give 78, or 60 with a maximum of 60. The height is always 20.
  int width = static_cast<int>(t.text.size()) * 7 + 8;
  if (tip.state.maxTipWidth > 0) width = std::min(width, tip.state.maxTipWidth);
  SetWindowPos(h, HWND_TOPMOST, cursor.x, cursor.y + kCursorHeight, width, 20,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // The auto-pop timer restarts on every show, so a tip that follows the cursor stays up a full
  // auto-pop delay after the last move. A delay of zero or less leaves it up until something hides
  // it.
  if (Tip* again = Find(h); again && again->state.autoPopDelay > 0)
    SetTimer(h, kAutoPopTimer, static_cast<UINT>(again->state.autoPopDelay), nullptr);
}

// Shows the tip the cursor rests on once its delay has passed and it may
// appear (its text may come, or the tooltip be activated, after the move).
void TryShow(HWND h, Tip& tip) {
  int tool = tip.pendingTool;
  // The index is checked against the list because tools may have been removed since the cursor
  // came to rest.
  if (!tip.pendingReady || tool < 0 || static_cast<std::size_t>(tool) >= tip.state.tools.size()) return;
  if (MayShow(tip, tool)) ShowAt(h, tip, tool, tip.pendingAt);
}

void Relay(HWND h, Tip& tip, const MSG* m) {
  if (!m) return;
  // Every relayed message is counted and kept, including those that are otherwise ignored.
  tip.state.relayCount++;
  tip.state.lastRelayed = *m;
  switch (m->message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      Hide(h, tip);
      return;
    case WM_MOUSEMOVE:
      break;
    default:
      return;
  }
  int tool = ToolAt(tip, *m);
  // Leaving all tools, or relaying while inactive, hides the tip and drops any pending show.
  if (tool < 0 || !tip.state.active) {
    Hide(h, tip);
    return;
  }
  POINT cursor{static_cast<LONG>(static_cast<short>(LOWORD(static_cast<UINT_PTR>(m->lParam)))),
               static_cast<LONG>(static_cast<short>(HIWORD(static_cast<UINT_PTR>(m->lParam))))};
  // The stored position is in screen coordinates, ready for SetWindowPos.
  ClientToScreen(m->hwnd, &cursor);
  // Over the tip's own tool, the tip moves at once with no new delay.
  if (tip.state.shown && tip.shownTool == tool) {
    ShowAt(h, tip, tool, cursor);  // follows the cursor
    return;
  }
  // Moving to another tool hides the current tip, and the new tool waits its own initial delay.
  if (tip.state.shown) Hide(h, tip);
  tip.pendingTool = tool;
  tip.pendingAt = cursor;
  // An initial delay of zero or less shows the tip on this same move.
  tip.pendingReady = tip.state.initialDelay <= 0;
  if (tip.pendingReady)
    TryShow(h, tip);
  else
    SetTimer(h, kShowTimer, static_cast<UINT>(tip.state.initialDelay), nullptr);
}

// Every message except WM_CREATE needs the window's Tip. Messages that arrive before it exists, or
// after WM_NCDESTROY, go to DefWindowProcW.
LRESULT TooltipProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CREATE) {
    auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lp);
    Tip tip;
    tip.state.owner = cs ? cs->hwndParent : nullptr;
    // Only the low 16 bits, the class-specific TTS_ style bits, are kept.
    tip.state.style = cs ? (static_cast<DWORD>(cs->style) & 0xFFFF) : 0;
    // A new tooltip starts with initial 500, auto-pop 5000 and reshow 100.
    SetDelays(tip.state, TTDT_AUTOMATIC, -1);
    Tips()[h] = tip;
    return 0;
  }
  Tip* tip = Find(h);
  if (!tip) return DefWindowProcW(h, msg, wp, lp);
  auto& s = tip->state;
  switch (msg) {
    case TTM_ACTIVATE:
      // Activating can show a tip whose delay has already passed; deactivating hides it.
      s.active = wp != 0;
      if (s.active)
        TryShow(h, *tip);
      else
        Hide(h, *tip);
      return 0;
    case TTM_SETDELAYTIME:
      // The low word is read as signed, so -1 sent by SetDelayTime restores a default.
      SetDelays(s, wp, static_cast<short>(LOWORD(static_cast<UINT_PTR>(lp))));
      return 0;
    case TTM_GETDELAYTIME:
      switch (wp) {
        case TTDT_AUTOPOP:
          return s.autoPopDelay;
        case TTDT_RESHOW:
          return s.reshowDelay;
        // TTDT_INITIAL and any unknown selector report the initial delay.
        default:
          return s.initialDelay;
      }
    case TTM_SETMAXTIPWIDTH: {
      int old = s.maxTipWidth;
      s.maxTipWidth = static_cast<int>(lp);
      return old;
    }
    case TTM_GETMAXTIPWIDTH:
      return s.maxTipWidth;
    case TTM_GETTOOLCOUNT:
      return static_cast<LRESULT>(s.tools.size());
    case TTM_ADDTOOLW: {
      auto* ti = reinterpret_cast<const TOOLINFOW*>(lp);
      // A second tool with the same window and id is refused with FALSE.
      if (!ti || FindTool(*tip, ti) >= 0) return FALSE;
      win::TooltipTool t;
      t.flags = ti->uFlags;
      t.hwnd = ti->hwnd;
      t.id = ti->uId;
      t.rect = ti->rect;
      // A null text is stored as empty, and MayShow never shows a tool with empty text.
      t.text = ti->lpszText ? ti->lpszText : L"";
      s.tools.push_back(t);
      return TRUE;
    }
    case TTM_DELTOOLW: {
      int i = FindTool(*tip, reinterpret_cast<const TOOLINFOW*>(lp));
      if (i >= 0) {
        // The tip is hidden first if it belongs to the removed tool. Later indexes are then
        // shifted down so they keep naming the same tools. For example, with tool 3 shown,
        // deleting tool 1 makes shownTool 2.
        if (tip->shownTool == i || tip->pendingTool == i) Hide(h, *tip);
        s.tools.erase(s.tools.begin() + i);
        if (tip->shownTool > i) tip->shownTool--;
        if (tip->pendingTool > i) tip->pendingTool--;
      }
      return 0;
    }
    case TTM_UPDATETIPTEXTW: {
      auto* ti = reinterpret_cast<const TOOLINFOW*>(lp);
      int i = FindTool(*tip, ti);
      if (i < 0) return 0;
      s.tools[static_cast<std::size_t>(i)].text = ti->lpszText ? ti->lpszText : L"";
      // New text on the shown tool changes shownText in place without resizing the window; empty
      // text hides the tip.
      if (s.shown && tip->shownTool == i) {
        if (s.tools[static_cast<std::size_t>(i)].text.empty())
          Hide(h, *tip);
        else
          s.shownText = s.tools[static_cast<std::size_t>(i)].text;
      } else if (tip->pendingTool == i) {
        // A resting cursor whose delay has passed may now get its tip, because the text has
        // arrived.
        TryShow(h, *tip);
      }
      return 0;
    }
    case TTM_GETTEXTW: {
      auto* ti = reinterpret_cast<TOOLINFOW*>(lp);
      int i = FindTool(*tip, ti);
      // wp is the buffer size in characters, terminator included. For example, with text "Save
      // file" and wp 5, "Save" is copied and 4 is returned.
      if (i < 0 || !ti->lpszText || wp == 0) return 0;
      const std::wstring& text = s.tools[static_cast<std::size_t>(i)].text;
      std::size_t n = std::min<std::size_t>(text.size(), wp - 1);
      std::copy_n(text.data(), n, ti->lpszText);
      ti->lpszText[n] = L'\0';
      return static_cast<LRESULT>(n);
    }
    case TTM_RELAYEVENT:
      Relay(h, *tip, reinterpret_cast<const MSG*>(lp));
      return 0;
    case TTM_POP:
      s.popCount++;
      Hide(h, *tip);
      return 0;
    case WM_TIMER:
      // The show timer is one-shot: it is killed before the tip is marked ready.
      if (wp == kShowTimer) {
        KillTimer(h, kShowTimer);
        tip->pendingReady = true;
        TryShow(h, *tip);
      } else if (wp == kAutoPopTimer) {
        Hide(h, *tip);
      }
      return 0;
    case WM_NCDESTROY:
      // After this, later messages to the handle fall through to DefWindowProcW.
      Tips().erase(h);
      return 0;
    default:
      return DefWindowProcW(h, msg, wp, lp);
  }
}

// Tooltip windows of this class run TooltipProc, whoever creates them.
const ATOM kTooltipClass = [] {
  WNDCLASSW wc;
  wc.lpfnWndProc = TooltipProc;
  wc.lpszClassName = TOOLTIPS_CLASSW;
  return RegisterClassW(&wc);
}();

}  // namespace

namespace win {

// Returns false when the handle has no tooltip state or the window no longer exists. A null state
// pointer just tests for that.
bool GetTooltipState(HWND tooltip, TooltipState* state) {
  Tip* tip = Find(tooltip);
  if (!tip || !IsWindow(tooltip)) return false;
  if (state) *state = tip->state;
  return true;
}

}  // namespace win

// --- CToolTipCtrl ----------------------------------------------------------------

CToolTipCtrl::~CToolTipCtrl() { DestroyWindow(); }

// The parent must exist. Any earlier window is destroyed first, so an object owns at most one
// tooltip window. It starts at zero size until ShowAt places it.
BOOL CToolTipCtrl::Create(HWND parent, DWORD style) {
  if (!IsWindow(parent)) return FALSE;
  DestroyWindow();
  m_hWnd = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | style, 0, 0, 0,
                           0, parent, nullptr, nullptr, nullptr);
  return m_hWnd ? TRUE : FALSE;
}

BOOL CToolTipCtrl::DestroyWindow() {
  HWND h = m_hWnd;
  // The handle is cleared before destruction, so messages sent during it see no window through
  // this object.
  m_hWnd = nullptr;
  return (h && IsWindow(h)) ? ::DestroyWindow(h) : FALSE;
}

void CToolTipCtrl::FillToolInfo(TOOLINFOW& ti, HWND toolWindow, UINT_PTR toolId) const {
  ti = TOOLINFOW{};
  // Id 0 means the tool is the window itself. The tool is keyed by its parent and its own handle,
  // with TTF_IDISHWND, so it covers the window's whole client area.
  if (toolId == 0) {
    ti.uFlags = TTF_IDISHWND;
    ti.hwnd = GetParent(toolWindow);
    ti.uId = reinterpret_cast<UINT_PTR>(toolWindow);
  } else {
    ti.hwnd = toolWindow;
    ti.uId = toolId;
  }
}

BOOL CToolTipCtrl::AddTool(HWND toolWindow, LPCWSTR text, const RECT* toolRect, UINT_PTR toolId) {
  if (!IsWindow(toolWindow)) return FALSE;
  TOOLINFOW ti;
  // With a rectangle, the tool is keyed by this window and id even when the id is 0, and no
  // TTF_IDISHWND is set.
  if (toolRect) {
    ti = TOOLINFOW{};
    ti.hwnd = toolWindow;
    ti.uId = toolId;
    ti.rect = *toolRect;
  } else {
    FillToolInfo(ti, toolWindow, toolId);
  }
  // The local copy outlives the send, during which the handler copies the text into the tool.
  std::wstring copy = text ? text : L"";
  ti.lpszText = copy.data();
  return static_cast<BOOL>(SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
}

void CToolTipCtrl::DelTool(HWND toolWindow, UINT_PTR toolId) {
  TOOLINFOW ti;
  // DelTool and UpdateTipText build the key the way AddTool does without a rectangle, so they
  // reach only such tools.
  FillToolInfo(ti, toolWindow, toolId);
  SendMessage(TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(LPCWSTR text, HWND toolWindow, UINT_PTR toolId) {
  TOOLINFOW ti;
  FillToolInfo(ti, toolWindow, toolId);
  std::wstring copy = text ? text : L"";
  ti.lpszText = copy.data();
  SendMessage(TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::Activate(BOOL activate) { SendMessage(TTM_ACTIVATE, activate ? TRUE : FALSE, 0); }
void CToolTipCtrl::RelayEvent(MSG* msg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }
void CToolTipCtrl::Pop() { SendMessage(TTM_POP, 0, 0); }
// MAKELPARAM keeps the low 16 bits of the delay, which the handler reads back as a signed value.
void CToolTipCtrl::SetDelayTime(UINT delay) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, MAKELPARAM(static_cast<int>(delay), 0)); }
void CToolTipCtrl::SetDelayTime(DWORD which, int ms) { SendMessage(TTM_SETDELAYTIME, which, MAKELPARAM(ms, 0)); }
int CToolTipCtrl::SetMaxTipWidth(int width) { return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, width)); }
int CToolTipCtrl::GetToolCount() const {
  // Sends directly because the member SendMessage is not const.
  return m_hWnd ? static_cast<int>(::SendMessageW(m_hWnd, TTM_GETTOOLCOUNT, 0, 0)) : 0;
}

LRESULT CToolTipCtrl::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Without a window, every message returns 0.
  return m_hWnd ? ::SendMessageW(m_hWnd, msg, wParam, lParam) : 0;
}
