// System metrics and parameters of the stand-in's one fixed screen.
#include "win/window_host.h"

#include "frame_sizes.h"

using namespace win::frame;

// Answers with the fixed screen size and the frame sizes from frame_sizes.h.
int GetSystemMetrics(int index) {
  using win::kScreenHeight;
  using win::kScreenWidth;
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXVIRTUALSCREEN:
      return kScreenWidth;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
      return kScreenHeight;
    case SM_CYFULLSCREEN:
      // Full-screen client height leaves out the task bar and one caption.
      return kScreenHeight - win::kTaskBarHeight - kCaption;
    case SM_CXMAXIMIZED:
      // A maximized window overhangs each screen edge by one sizing frame, so two frames are added
      // to the width. The height below is the work area plus the same two frames.
      return kScreenWidth + 2 * kSizeFrame;
    case SM_CYMAXIMIZED:
      return kScreenHeight - win::kTaskBarHeight + 2 * kSizeFrame;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
      return kScrollBar;
    case SM_CYCAPTION:
      return kCaption;
    case SM_CYSMCAPTION:
      return kSmallCaption;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return kBorder;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME:
      return kFixedFrame;
    case SM_CXSIZEFRAME:
    case SM_CYSIZEFRAME:
      return kSizeFrame;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      // These fixed sizes are not derived from the frame constants.
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CYMENU:
      return 20;
    case SM_CXMIN:
      return 136;
    case SM_CYMIN:
      return 39;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 4;
    case SM_CMONITORS:
      return 1;
    default:
      // Any metric not listed reports 0.
      return 0;
  }
}

BOOL SystemParametersInfoW(UINT action, UINT, void* pvParam, UINT) {
  // Only the work-area query with a non-null buffer is answered. The work area starts at the
  // top-left corner and leaves out the task bar at the bottom.
  if (action == SPI_GETWORKAREA && pvParam) {
    *static_cast<RECT*>(pvParam) = {0, 0, win::kScreenWidth, win::kScreenHeight - win::kTaskBarHeight};
    return TRUE;
  }
  // Every other action fails and leaves the buffer untouched.
  return FALSE;
}
