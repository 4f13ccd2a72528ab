// Scroll bars of windows (WS_VSCROLL, WS_HSCROLL).
//
// Each window keeps a range, a page and a position per bar. The position is
// kept within min .. max - max(page - 1, 0); a page larger than the range is
// cut to it. The values only describe the bar: nothing scrolls by itself, a
// control moves its own content and reports it here so that a picture of
// the window (win/render.h) draws the thumb where the content is. A bar
// whose range is empty (max <= min) or whose page covers it all draws no
// thumb. A destroyed window's values are gone with it.
#pragma once
#include "win/types.h"

constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
constexpr int SB_BOTH = 3;

// What WM_HSCROLL / WM_VSCROLL ask for (LOWORD of wParam).
constexpr int SB_LINEUP = 0;
constexpr int SB_LINELEFT = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_LINERIGHT = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGELEFT = 2;
constexpr int SB_PAGEDOWN = 3;
constexpr int SB_PAGERIGHT = 3;
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_TOP = 6;
constexpr int SB_LEFT = 6;
constexpr int SB_BOTTOM = 7;
constexpr int SB_RIGHT = 7;
constexpr int SB_ENDSCROLL = 8;

constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;
constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
constexpr UINT SIF_TRACKPOS = 0x0010;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

struct SCROLLINFO {
  UINT cbSize;
  UINT fMask;
  int nMin;
  int nMax;
  UINT nPage;
  int nPos;
  int nTrackPos;
};

// Sets the parts named by fMask (SB_HORZ or SB_VERT); answers the position
// after it was kept in range (0 for a window that is not one). redraw is
// ignored: pictures are taken when asked for.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw);
// Fills the parts named by fMask (nTrackPos is the position); FALSE for a
// window that is not one or a bar that is neither SB_HORZ nor SB_VERT.
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info);
// Answers the previous position.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos);
