// Scroll bar values of windows.
#include "win/scrollbar.h"

#include <algorithm>
#include <map>

#include "win/window.h"

namespace {

// The values of a window that never set any: a range of 0 to 100, no page, and position 0.
struct Bar {
  int min = 0;
  int max = 100;
  UINT page = 0;
  int pos = 0;
};

struct Bars {
  // Indexed by SB_HORZ (0) and SB_VERT (1).
  Bar bars[2];
};

// Values by window; entries of destroyed windows are dropped as they are
// met (handles are never reused, so a dead entry is never mistaken).
std::map<HWND, Bars>& Table() {
  static auto* t = new std::map<HWND, Bars>;
  return *t;
}

Bar* Find(HWND hwnd, int bar) {
  if (bar != SB_HORZ && bar != SB_VERT) return nullptr;
  auto& t = Table();
  // A destroyed window's entry is dropped when it is met, and once there are more than 256 entries
  // every dead one is swept.
  if (!IsWindow(hwnd)) {
    t.erase(hwnd);
    return nullptr;
  }
  if (t.size() > 256)
    for (auto it = t.begin(); it != t.end();) it = IsWindow(it->first) ? std::next(it) : t.erase(it);
  // Creates a default entry on first use, even when the call only reads.
  return &t[hwnd].bars[bar];
}

void Clamp(Bar& b) {
  // Keeps max ≥ min, page ≤ range, and pos within min..max − (page − 1), using 64 bits against
  // overflow; e.g. 0..100 with page 10 gives a top of 91, so pos 120 becomes 91, while page 0 lets
  // pos reach max.
  if (b.max < b.min) b.max = b.min;
  long long range = static_cast<long long>(b.max) - b.min + 1;
  if (b.page > range) b.page = static_cast<UINT>(range);
  long long top = static_cast<long long>(b.max) - std::max<long long>(static_cast<long long>(b.page) - 1, 0);
  b.pos = static_cast<int>(std::clamp<long long>(b.pos, b.min, std::max<long long>(top, b.min)));
}

}  // namespace

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL) {
  Bar* b = Find(hwnd, bar);
  if (!b || !info) return 0;
  if (info->fMask & SIF_RANGE) {
    b->min = info->nMin;
    b->max = info->nMax;
  }
  if (info->fMask & SIF_PAGE) b->page = info->nPage;
  if (info->fMask & SIF_POS) b->pos = info->nPos;
  Clamp(*b);
  // Returns the position after clamping; the redraw flag is ignored.
  return b->pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
  Bar* b = Find(hwnd, bar);
  if (!b || !info) return FALSE;
  if (info->fMask & SIF_RANGE) {
    info->nMin = b->min;
    info->nMax = b->max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = b->page;
  if (info->fMask & SIF_POS) info->nPos = b->pos;
  // There is no separate drag position, so the track position reports pos.
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = b->pos;
  return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL) {
  Bar* b = Find(hwnd, bar);
  if (!b) return 0;
  int old = b->pos;
  b->pos = pos;
  Clamp(*b);
  // Returns the position as it was before the change.
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  Bar* b = Find(hwnd, bar);
  return b ? b->pos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL) {
  Bar* b = Find(hwnd, bar);
  if (!b) return FALSE;
  b->min = minPos;
  b->max = maxPos;
  Clamp(*b);
  return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
  Bar* b = Find(hwnd, bar);
  if (!b || !minPos || !maxPos) return FALSE;
  *minPos = b->min;
  *maxPos = b->max;
  return TRUE;
}
