// The window-message filter of the drawing view during placement: it
// records the key or click that ends a drag (Shift, Tab, a point), turns
// Shift and Tab into a click at the cursor, nudges the angle drag when Ctrl
// changes, and feeds the tooltip.
#include "cad/acdb.h"
#include "cad/database.h"
#include "engine/symdraw.h"
#include "engine/viewstate.h"
#include "placement_internal.h"
#include "win/tooltip.h"
#include "win/window.h"

using placement::CreateTooltipWindow;
using placement::DrawingViewWindow;
using placement::LastMouseMessage;
using placement::SetTipDelay;

BOOL PlacementMessageFilter(MSG* msg) {
  PlacementState& s = DragState;
  // Only while a command or an AutoLISP function runs (also an AutoLISP
  // function inside a command): otherwise a key pressed outside the
  // placement leaves nothing behind.
  const int active = PlacementState::GetCmdActive();
  if ((active & (1 | 32)) == 0 || (active & ~(1 | 32)) != 0) {
    ClearRubberBand();
    s.keyCode = kKeyNone;
    s.ctrlDown = 0;
    return 0;
  }
  if (!msg) return 0;
  if (!acdbHostApplicationServices() || !acdbHostApplicationServices()->workingDatabase()) return 0;
  const HWND view = DrawingViewWindow();
  if (!view || msg->hwnd != view) return 0;
  if (PlacementEditorReactor && PlacementEditorReactor->busy) return 0;
  if (GetActiveWindow() == GetFocus()) return 0;

  SetCrossCursorOnXp();

  const auto clickAtMouse = [&](int code) {
    s.keyCode = code;
    msg->message = WM_LBUTTONDOWN;
    msg->wParam = 0;
    msg->lParam = MAKELPARAM(s.lastMouseX, s.lastMouseY);
  };
  const auto nudge = [&](int dx, int dy) {
    msg->message = WM_MOUSEMOVE;
    msg->wParam = 0;
    msg->lParam = MAKELPARAM(s.lastMouseX + dx, s.lastMouseY + dy);
  };

  switch (msg->message) {
    case WM_KEYDOWN:
      switch (msg->wParam) {
        case VK_SHIFT:
          if (s.keyCode == kKeyNone && ViewStateCount > 0) clickAtMouse(kKeyShift);
          break;
        case VK_CONTROL:
          if (!s.ctrlDown) {
            s.ctrlDown = 1;
            if (s.phase == 2) nudge(0, 1);
          }
          break;
        case VK_TAB:
          if (s.keyCode == kKeyNone && MirrorEnabled) clickAtMouse(kKeyTab);
          break;
        case VK_RETURN:
        case VK_SPACE:
          s.keyCode = kKeyPoint;
          break;
        default:
          break;
      }
      break;
    case WM_KEYUP:
      switch (msg->wParam) {
        case VK_SHIFT:
        case VK_TAB:
          s.keyCode = kKeyNone;
          break;
        case VK_CONTROL:
          s.ctrlDown = 0;
          if (s.phase == 2) nudge(1, 0);
          break;
        case VK_PROCESSKEY:
          s.keyCode = kKeyPoint;
          break;
        default:
          break;
      }
      break;
    case WM_ACTIVATE:
      CreateTooltipWindow(1);
      break;
    case WM_MOUSEMOVE:
      if (!s.middleButtonDown) {
        const int x = static_cast<short>(LOWORD(static_cast<UINT_PTR>(msg->lParam)));
        const int y = static_cast<short>(HIWORD(static_cast<UINT_PTR>(msg->lParam)));
        if (x == s.lastMouseX && y == s.lastMouseY) {
          SetTipDelay(0);
          UpdateDragTooltip();
        } else {
          LastMouseMessage = *msg;
          s.lastMouseX = x;
          s.lastMouseY = y;
          SetTipDelay(1);
        }
      }
      break;
    case WM_LBUTTONDOWN:
      s.keyCode = kKeyPoint;
      break;
    case WM_MBUTTONDOWN:
      if (PlacementTooltip && PlacementTooltip->GetSafeHwnd()) PlacementTooltip->Pop();
      s.middleButtonDown = 1;
      break;
    case WM_MBUTTONUP:
      s.middleButtonDown = 0;
      break;
    default:
      break;
  }
  return 0;
}
