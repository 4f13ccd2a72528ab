// The host's windows (main frame, MDI client, document frame, drawing view),
// the mapping between view pixels and drawing points, and what is drawn on
// screen outside the database: temporary vectors and blanked entities.
#include <algorithm>
#include <cmath>
#include <utility>

#include "app_internal.h"
#include "cad/acdb.h"
#include "cad/database.h"
#include "db_model.h"
#include "input_internal.h"
#include "win/window_host.h"

namespace cad::app {
namespace {

constexpr int kViewWidth = 1200;
constexpr int kViewHeight = 800;

struct ViewState {
  AcadMainFrame frame;
  int mouseX = kViewWidth / 2;
  int mouseY = kViewHeight / 2;
  std::vector<ScreenVector> vectors;
  // Blanked entities carry the round they were blanked in; redrawing the
  // whole screen starts a new round, which shows every entity again.
  std::uint32_t blankRound = 1;
};
ViewState& VS() {
  static ViewState s;
  return s;
}

HWND MakeWindow(const wchar_t* cls, const wchar_t* text, DWORD style, RECT r, HWND parent,
                win::WindowProc proc = {}) {
  win::WindowSpec spec;
  spec.className = cls;
  spec.text = text;
  spec.style = style;
  spec.rect = r;
  spec.parent = parent;
  spec.proc = std::move(proc);
  return win::CreateWindowObject(spec);
}

// The main frame keeps no focus of its own: focus given to it (a plug-in
// posts WM_SETFOCUS to hand the keyboard back, or the frame is activated
// again after a dialog) goes on to the active drawing view.
LRESULT MainFrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SETFOCUS) {
    AcadChildFrame* child = VS().frame.GetActiveFrame();
    AcadViewWnd* view = child ? child->GetActiveView() : nullptr;
    if (view && IsWindow(view->m_hWnd) && GetFocus() != view->m_hWnd) {
      SetFocus(view->m_hWnd);
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void ReadPoint(const wchar_t* name, double* out) {
  resbuf rb{};
  out[0] = out[1] = out[2] = 0;
  if (acedGetVar(name, &rb) == RTNORM && (rb.restype == RTPOINT || rb.restype == RT3DPOINT))
    std::copy_n(rb.resval.rpoint, 3, out);
}

double ReadReal(const wchar_t* name, double fallback) {
  resbuf rb{};
  if (acedGetVar(name, &rb) != RTNORM) return fallback;
  if (rb.restype == RTREAL) return rb.resval.rreal;
  if (rb.restype == RTSHORT) return rb.resval.rint;
  return fallback;
}

struct Mapping {
  double cx, cy, scale, w, h;
};
Mapping CurrentMapping() {
  double ctr[3], screen[3];
  ReadPoint(L"VIEWCTR", ctr);
  ReadPoint(L"SCREENSIZE", screen);
  double size = ReadReal(L"VIEWSIZE", 1.0);
  double w = screen[0] > 0 ? screen[0] : kViewWidth;
  double h = screen[1] > 0 ? screen[1] : kViewHeight;
  double scale = size > 0 && std::isfinite(size) ? size / h : 1.0;
  return {ctr[0], ctr[1], scale, w, h};
}

bool SameEnds(const ScreenVector& v, const double* a, const double* b) {
  auto eq = [](const double* p, const double* q) { return p[0] == q[0] && p[1] == q[1] && p[2] == q[2]; };
  return (eq(v.from, a) && eq(v.to, b)) || (eq(v.from, b) && eq(v.to, a));
}

// The mark lives on the entity itself, so a preview blanked and erased
// again and again leaves nothing behind on the screen's side.
void ApplyRedraw(const ads_name ent, int mode) {
  cad::Entity* e = cad::EntityOf(ent);
  if (!e) return;
  if (mode == 2)
    e->blankedIn = VS().blankRound;
  else if (mode == 1)
    e->blankedIn = 0;
}

void ShowEveryEntity() {
  auto& round = VS().blankRound;
  if (++round == 0) round = 1;  // 0 marks an entity never blanked
}

}  // namespace

HWND DrawingView() {
  cad::EnsureHostWindows();
  return VS().frame.child.view.m_hWnd;
}

void LastMouse(int* x, int* y) {
  *x = VS().mouseX;
  *y = VS().mouseY;
}

void SetLastMouse(int x, int y) {
  VS().mouseX = x;
  VS().mouseY = y;
}

}  // namespace cad::app

using namespace cad::app;

namespace cad {

void EnsureHostWindows() {
  auto& f = VS().frame;
  if (f.m_hWnd && IsWindow(f.m_hWnd) && IsWindow(f.child.view.m_hWnd)) return;
  const DWORD child = WS_CHILD | WS_VISIBLE;
  f.m_hWnd = MakeWindow(L"HostMainFrame", L"cadhost", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 1600, 1000},
                        nullptr, MainFrameProc);
  RECT client{0, 0, 0, 0};
  GetClientRect(f.m_hWnd, &client);
  f.m_hWndMDIClient = MakeWindow(L"MDICLIENT", L"", child, client, f.m_hWnd);
  f.child.m_hWnd = MakeWindow(L"HostDocFrame", L"", child, RECT{0, 0, kViewWidth + 20, kViewHeight + 40},
                              f.m_hWndMDIClient);
  f.child.view.m_hWnd = MakeWindow(L"HostDrawingView", L"", child, RECT{0, 0, kViewWidth, kViewHeight}, f.child.m_hWnd);
  SetActiveWindow(f.m_hWnd);
  SetFocus(f.child.view.m_hWnd);
  resbuf rb{};
  rb.restype = RTPOINT;
  rb.resval.rpoint[0] = kViewWidth;
  rb.resval.rpoint[1] = kViewHeight;
  rb.resval.rpoint[2] = 0;
  SetSysVarInternal(L"SCREENSIZE", rb);
  VS().mouseX = kViewWidth / 2;
  VS().mouseY = kViewHeight / 2;
}

void PixelToPoint(int x, int y, ads_point out) {
  Mapping m = CurrentMapping();
  out[0] = m.cx + (x - m.w / 2.0) * m.scale;
  out[1] = m.cy + (m.h / 2.0 - y) * m.scale;
  out[2] = 0.0;
}

void PointToPixel(const ads_point p, int* x, int* y) {
  Mapping m = CurrentMapping();
  *x = static_cast<int>(std::lround(m.w / 2.0 + (p[0] - m.cx) / m.scale));
  *y = static_cast<int>(std::lround(m.h / 2.0 - (p[1] - m.cy) / m.scale));
}

std::vector<ScreenVector> ScreenVectors() { return VS().vectors; }
std::size_t BlankedEntityCount() {
  const std::uint32_t round = VS().blankRound;
  std::size_t n = 0;
  for (const DbImpl* db : AllDatabases())
    db->ents.ForEach([&](const Entity& e) { n += !e.dead && !e.erased && e.blankedIn == round; });
  return n;
}

}  // namespace cad

AcadMainFrame* acedGetAcadFrame() {
  cad::EnsureHostWindows();
  return &VS().frame;
}

HWND adsw_acadMainWnd() { return acedGetAcadFrame()->m_hWnd; }
HWND adsw_acadDocWnd() { return DrawingView(); }

int acedGrDraw(const ads_point from, const ads_point to, int color, int highlight) {
  if (!from || !to) return RTERROR;
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(from[i]) || !std::isfinite(to[i])) return RTERROR;
  auto& v = VS().vectors;
  if (color == -1) {
    auto it = std::find_if(v.begin(), v.end(),
                           [&](const cad::ScreenVector& s) { return s.color == -1 && SameEnds(s, from, to); });
    if (it != v.end()) {
      v.erase(it);
      return RTNORM;
    }
  }
  cad::ScreenVector s{};
  std::copy_n(from, 3, s.from);
  std::copy_n(to, 3, s.to);
  s.color = color;
  s.highlight = highlight;
  v.push_back(s);
  return RTNORM;
}

int acedRedraw(const ads_name name, int mode) {
  if (!name || ads_name_nil(name)) {
    if (mode != 0 && mode != 1) return RTERROR;
    VS().vectors.clear();
    ShowEveryEntity();
    return RTNORM;
  }
  if (mode < 1 || mode > 4) return RTERROR;
  std::int32_t n = 0;
  if (acedSSLength(name, &n) == RTNORM) {
    for (std::int32_t i = 0; i < n; ++i) {
      ads_name ent;
      if (acedSSName(name, i, ent) == RTNORM) ApplyRedraw(ent, mode);
    }
    return RTNORM;
  }
  const cad::Entity* e = cad::EntityOf(name);
  if (!e || e->erased) return RTERROR;
  ApplyRedraw(name, mode);
  return RTNORM;
}
