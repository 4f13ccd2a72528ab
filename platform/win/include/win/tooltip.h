// Tooltip controls.
//
// A tooltip is a top-level popup window of class "tooltips_class32", owned
// by the window it was created on, whose procedure handles the TTM_*
// messages below; CToolTipCtrl is the small C++ wrapper the product uses.
//
// Behaviour: tools are added with TTM_ADDTOOLW (a whole window with
// TTF_IDISHWND, or a rectangle of a window under an id). Mouse messages are
// relayed to the tooltip (TTM_RELAYEVENT). When the cursor comes to rest on
// a tool of an active tooltip, the initial delay starts (on the host's
// clock, see win/timer.h; 0 means at once); once it has passed the tip
// appears at the cursor as soon as it may: the tool's text is not empty
// and, without TTS_ALWAYSTIP, the tool's top-level window is the active
// window. A text set or an activation after the move still brings the tip
// up. A shown tip follows later relayed moves over its tool. It disappears
// on TTM_POP, on deactivation, on a relayed button press, on a relayed move
// away from every tool, when its text becomes empty, and after the
// auto-pop delay when that is not 0.
#pragma once
#include <string>
#include <vector>

#include "win/messages.h"
#include "win/types.h"

inline constexpr const wchar_t* TOOLTIPS_CLASSW = L"tooltips_class32";

constexpr DWORD TTS_ALWAYSTIP = 0x01;
constexpr DWORD TTS_NOPREFIX = 0x02;

constexpr UINT TTF_IDISHWND = 0x0001;
constexpr UINT TTF_CENTERTIP = 0x0002;
constexpr UINT TTF_SUBCLASS = 0x0010;

constexpr WPARAM TTDT_AUTOMATIC = 0;
constexpr WPARAM TTDT_RESHOW = 1;
constexpr WPARAM TTDT_AUTOPOP = 2;
constexpr WPARAM TTDT_INITIAL = 3;

constexpr UINT TTM_ACTIVATE = WM_USER + 1;         // wParam TRUE/FALSE
constexpr UINT TTM_SETDELAYTIME = WM_USER + 3;     // wParam TTDT_*, lParam LOWORD ms (-1: default)
constexpr UINT TTM_RELAYEVENT = WM_USER + 7;       // lParam MSG*
constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;
constexpr UINT TTM_GETDELAYTIME = WM_USER + 21;    // wParam TTDT_*
constexpr UINT TTM_SETMAXTIPWIDTH = WM_USER + 24;  // lParam pixels; answers the old width
constexpr UINT TTM_GETMAXTIPWIDTH = WM_USER + 25;
constexpr UINT TTM_POP = WM_USER + 28;
constexpr UINT TTM_ADDTOOLW = WM_USER + 50;        // lParam TOOLINFOW*
constexpr UINT TTM_DELTOOLW = WM_USER + 51;
constexpr UINT TTM_GETTEXTW = WM_USER + 56;        // wParam buffer size, lParam TOOLINFOW*
constexpr UINT TTM_UPDATETIPTEXTW = WM_USER + 57;  // lParam TOOLINFOW*

struct TOOLINFOW {
  UINT cbSize = sizeof(TOOLINFOW);
  UINT uFlags = 0;
  HWND hwnd = nullptr;  // the window that holds the tool (its rectangle)
  UINT_PTR uId = 0;     // tool id, or the tool window with TTF_IDISHWND
  RECT rect{0, 0, 0, 0};
  HINSTANCE hinst = nullptr;
  LPWSTR lpszText = nullptr;
  LPARAM lParam = 0;
};

namespace win {

struct TooltipTool {
  UINT flags = 0;
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  RECT rect{0, 0, 0, 0};
  std::wstring text;
};

// What a test can see of a tooltip.
struct TooltipState {
  HWND owner = nullptr;
  DWORD style = 0;
  bool active = true;
  int initialDelay = 0;
  int autoPopDelay = 0;
  int reshowDelay = 0;
  int maxTipWidth = -1;
  std::vector<TooltipTool> tools;
  bool shown = false;          // the tip is on screen
  std::wstring shownText;      // its text while shown
  POINT shownAt{0, 0};         // the cursor it was shown at (screen)
  int relayCount = 0;          // messages relayed so far
  MSG lastRelayed{};           // a copy of the last relayed message
  int popCount = 0;            // TTM_POP received
};

// False when the handle is not a tooltip.
bool GetTooltipState(HWND tooltip, TooltipState* state);

}  // namespace win

// The wrapper the product uses: one tooltip window, destroyed with the object.
class CToolTipCtrl {
 public:
  CToolTipCtrl() = default;
  ~CToolTipCtrl();
  CToolTipCtrl(const CToolTipCtrl&) = delete;
  CToolTipCtrl& operator=(const CToolTipCtrl&) = delete;

  // Creates the tooltip window on the parent; a window made earlier by this
  // object is destroyed first. FALSE when the parent is not a window.
  BOOL Create(HWND parent, DWORD style = 0);
  BOOL DestroyWindow();
  HWND GetSafeHwnd() const { return m_hWnd; }

  // Adds a tool. With no rectangle and id 0 the tool is the whole window.
  BOOL AddTool(HWND toolWindow, LPCWSTR text, const RECT* toolRect = nullptr, UINT_PTR toolId = 0);
  void DelTool(HWND toolWindow, UINT_PTR toolId = 0);
  void UpdateTipText(LPCWSTR text, HWND toolWindow, UINT_PTR toolId = 0);
  void Activate(BOOL activate);
  void RelayEvent(MSG* msg);
  void Pop();
  void SetDelayTime(UINT delay);                // automatic
  void SetDelayTime(DWORD which, int ms);
  int SetMaxTipWidth(int width);
  int GetToolCount() const;
  LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

  HWND m_hWnd = nullptr;

 private:
  void FillToolInfo(TOOLINFOW& ti, HWND toolWindow, UINT_PTR toolId) const;
};
