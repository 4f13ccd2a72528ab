// The placement base, the shared drag state, the hooks installed while a
// drawer exists, the window-message filter and the drag callback.
#include "engine/symdraw.h"

#include <cmath>
#include <cstdlib>
#include <cwchar>

#include "cad/acdb.h"
#include "cad/database.h"
#include "cad/rxapp.h"
#include "engine/drawsettings.h"
#include "engine/viewstate.h"
#include "settings/angles.h"
#include "win/tooltip.h"
#include "win/window.h"

PlacementState DragState;

CTagEdReactor* PlacementEditorReactor = nullptr;
CDocReactor* PlacementDocReactor = nullptr;
CToolTipCtrl* PlacementTooltip = nullptr;

namespace {

constexpr double kTwoPi = 2.0 * kPi;

// A copy of the last mouse move the filter saw in the drawing view; the
// tooltip is fed from it when the cursor rests.
MSG LastMouseMessage{};
bool FilterRegistered = false;

void CopyText(wchar_t* to, std::size_t size, const wchar_t* from) {
  if (size == 0) return;
  std::size_t n = 0;
  if (from) {
    while (n + 1 < size && from[n]) {
      to[n] = from[n];
      ++n;
    }
  }
  to[n] = L'\0';
}

bool ReadReal(const wchar_t* name, double& out) {
  resbuf rb{};
  if (acedGetVar(name, &rb) != RTNORM) return false;
  if (rb.restype == RTREAL || rb.restype == RTANG) {
    out = rb.resval.rreal;
    return true;
  }
  if (rb.restype == RTSHORT) {
    out = rb.resval.rint;
    return true;
  }
  return false;
}

bool ReadPoint(const wchar_t* name, ads_point out) {
  resbuf rb{};
  if (acedGetVar(name, &rb) != RTNORM) return false;
  if (rb.restype != RT3DPOINT && rb.restype != RTPOINT) return false;
  out[0] = rb.resval.rpoint[0];
  out[1] = rb.resval.rpoint[1];
  out[2] = rb.restype == RT3DPOINT ? rb.resval.rpoint[2] : 0.0;
  return true;
}

int ReadShort(const wchar_t* name) {
  resbuf rb{};
  if (acedGetVar(name, &rb) != RTNORM || rb.restype != RTSHORT) return 0;
  return rb.resval.rint;
}

void SetShort(const wchar_t* name, int value) {
  resbuf rb{};
  rb.restype = RTSHORT;
  rb.resval.rint = static_cast<short>(value);
  acedSetVar(name, &rb);
}

int ReadCrossCursorFlag() {
  resbuf rb{};
  if (acedGetVar(L"PLATFORM", &rb) != RTNORM || rb.restype != RTSTR) return 0;
  int flag = 0;
  if (rb.resval.rstring) {
    flag = std::wcsncmp(rb.resval.rstring, L"Microsoft Windows NT Version 5.1", 32) == 0 ? 1 : 0;
    acutDelString(rb.resval.rstring);
  }
  return flag;
}

// The drawing view's window; null when there is none or it is gone.
HWND DrawingViewWindow() {
  AcadViewWnd* view = GetDrawingView();
  HWND hwnd = view ? view->GetSafeHwnd() : nullptr;
  return hwnd && IsWindow(hwnd) ? hwnd : nullptr;
}

AcEditor* TheEditor() {
  if (AcRxDictionary* reg = acrxSysRegistry()) {
    if (AcEditor* ed = AcEditor::cast(reg->at(L"AcEditor"))) return ed;
  }
  return acedEditor;
}

void SetTipDelay(int ms) {
  if (PlacementTooltip && PlacementTooltip->GetSafeHwnd())
    PlacementTooltip->SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, MAKELPARAM(ms, 0));
}

// Creates (or creates again) the tooltip window on the drawing view with
// the view as its one tool. Never on a missing view.
void CreateTooltipWindow(int delay) {
  HWND view = DrawingViewWindow();
  if (!PlacementTooltip || !view) return;
  if (!PlacementTooltip->Create(view, TTS_ALWAYSTIP)) return;
  SetTipDelay(delay);
  PlacementTooltip->AddTool(view, L"");
}

std::wstring RealText(double v) {
  wchar_t buf[64] = {};
  if (acdbRToS(v, -1, -1, buf) != RTNORM) std::swprintf(buf, 64, L"%.4f", v);
  return buf;
}

std::wstring AngleText(double v) {
  wchar_t buf[64] = {};
  if (acdbAngToS(v, -1, 10, buf) != RTNORM) std::swprintf(buf, 64, L"%.4f", RadiansToDegrees(v));
  return buf;
}

// Appends the specification line (titles and part name) when asked for.
void AppendSpecLine(std::wstring& tip) {
  if (!DrawOptions.specification) return;
  if (DrawOptions.coordinates) tip += L"\n";
  tip += DrawOptions.english ? DragState.titleEnglish : DragState.titleKorean;
  tip += L"  ";
  tip += DragState.partName;
}

}  // namespace

// --- drag state ------------------------------------------------------------------

PlacementState::PlacementState() {
  Reset();
  crossCursor = ReadCrossCursorFlag();
}

void PlacementState::Reset() {
  for (double* p : {pickPoint, pickPointWcs, zAxis, ucsOrigin, ecsOrigin, viewCenter, viewDir, rubberEnd})
    p[0] = p[1] = p[2] = 0.0;
  relAngle = 0.0;
  phase = 0;
  viewSize = 0.0;
  increment = 0.0;
  baseAngle = 0.0;
  tipText.clear();
  rubberDrawn = 0;
  pickBoxSize = 0.0;
  keyCode = kKeyNone;
  ctrlDown = 0;
  stateText[0] = titleKorean[0] = titleEnglish[0] = partName[0] = L'\0';
  crossCursor = 0;
  middleButtonDown = 0;
  lastMouseX = lastMouseY = 0;
  MirrorEnabled = 1;
}

void PlacementState::UpdateViewSize() {
  ReadReal(L"VIEWSIZE", viewSize);
  ReadPoint(L"VIEWCTR", viewCenter);
}

int PlacementState::ViewChanged() {
  double size = viewSize;
  ads_point centre = {viewCenter[0], viewCenter[1], viewCenter[2]};
  ReadReal(L"VIEWSIZE", size);
  ReadPoint(L"VIEWCTR", centre);
  if (size == viewSize && centre[0] == viewCenter[0] && centre[1] == viewCenter[1] &&
      centre[2] == viewCenter[2])
    return 0;
  viewSize = size;
  CopyPoint(viewCenter, centre);
  return 1;
}

void PlacementState::UpdatePickBox() {
  ads_point screen = {0, 0, 0};
  ReadPoint(L"SCREENSIZE", screen);
  const int pickBox = static_cast<short>(ReadShort(L"PICKBOX"));
  pickBoxSize = screen[1] > 0.0 ? viewSize / screen[1] * pickBox * 0.5 : 0.0;
}

int PlacementState::GetOrthoMode() { return ReadShort(L"ORTHOMODE"); }

int PlacementState::GetCmdActive() { return ReadShort(L"CMDACTIVE"); }

void PlacementState::SetIdentity(ads_matrix m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = r == c ? 1.0 : 0.0;
}

void PlacementState::ProjectToXyPlane(const ads_point p, ads_point out) const {
  const double x = p[0] - p[2] * viewDir[0] * viewDir[2];
  const double y = p[1] - p[2] * viewDir[1] * viewDir[2];
  out[0] = x;
  out[1] = y;
  out[2] = 0.0;
}

double PlacementState::SnapAngle(const ads_point p) const {
  // A step that is not a finite positive number gives no step at all; the
  // count of steps is kept in floating point, so a tiny step cannot
  // overflow an integer.
  if (!(increment > 0.0) || !std::isfinite(increment)) return 0.0;
  double d = acutAngle(pickPoint, p) - baseAngle;
  if (d < 0.0) d += kTwoPi;
  const double k = std::floor(d / increment + 0.5);
  double r = k * increment + baseAngle;
  if (!std::isfinite(r)) return baseAngle;
  if (r > kTwoPi) r -= kTwoPi;
  return r;
}

double PlacementState::FootOnRay(const ads_point p0, double a, const ads_point p, ads_point out) {
  const double s = std::sin(a), c = std::cos(a);
  const double d = s * (p[0] - p0[0]) - c * (p[1] - p0[1]);
  out[0] = p[0] - d * s;
  out[1] = p[1] + d * c;
  return std::fabs(d);
}

// --- reactors ----------------------------------------------------------------------

void CTagEdReactor::beginDwgOpen(const ACHAR*) { busy = true; }
void CTagEdReactor::lispEnded() { busy = false; }
void CTagEdReactor::lispCancelled() { busy = false; }

void CDocReactor::documentCreated(AcApDocument*) { ReinstallEditorHooks(); }
void CDocReactor::documentToBeDestroyed(AcApDocument*) { ReinstallEditorHooks(); }
void CDocReactor::documentActivated(AcApDocument*) { ReinstallEditorHooks(); }

// --- hooks ---------------------------------------------------------------------------

void InstallPlacementHooks() {
  DragState.keyCode = kKeyNone;
  DragState.UpdatePickBox();
  ReadPoint(L"VIEWDIR", DragState.viewDir);
  if (!PlacementDocReactor) {
    PlacementDocReactor = new CDocReactor;
    if (acDocManager) acDocManager->addReactor(PlacementDocReactor);
  }
  InstallEditorHooks();
}

void RemovePlacementHooks() {
  if (PlacementDocReactor) {
    if (acDocManager) acDocManager->removeReactor(PlacementDocReactor);
    delete PlacementDocReactor;
    PlacementDocReactor = nullptr;
  }
  RemoveEditorHooks();
}

void InstallEditorHooks() {
  if (PlacementEditorReactor) return;
  PlacementEditorReactor = new CTagEdReactor;
  if (AcEditor* ed = TheEditor()) ed->addReactor(PlacementEditorReactor);

  PlacementTooltip = new CToolTipCtrl;
  CreateTooltipWindow(10);
  if (PlacementTooltip->GetSafeHwnd()) PlacementTooltip->SetMaxTipWidth(500);

  FilterRegistered = acedRegisterFilterWinMsg(PlacementMessageFilter) || FilterRegistered;
}

void RemoveEditorHooks() {
  if (PlacementEditorReactor) {
    if (AcEditor* ed = TheEditor()) ed->removeReactor(PlacementEditorReactor);
    delete PlacementEditorReactor;
    PlacementEditorReactor = nullptr;
  }
  acedRemoveFilterWinMsg(PlacementMessageFilter);
  FilterRegistered = false;
  delete PlacementTooltip;  // destroys its window
  PlacementTooltip = nullptr;
}

void ReinstallEditorHooks() {
  RemoveEditorHooks();
  InstallEditorHooks();
}

bool PlacementFilterInstalled() { return FilterRegistered; }

void UpdateStateText(int index) {
  CopyText(DragState.stateText, 12, GetViewStateText(index, DrawOptions.english));
}

AcadViewWnd* GetDrawingView() {
  AcadMainFrame* frame = acedGetAcadFrame();
  if (!frame) return nullptr;
  AcadChildFrame* child = frame->GetActiveFrame();
  if (!child) return nullptr;
  return child->GetActiveView();
}

void UpdateDragTooltip() {
  if (!DrawOptions.coordinates && !DrawOptions.specification) return;
  if (!PlacementTooltip || !PlacementTooltip->GetSafeHwnd()) return;
  HWND view = DrawingViewWindow();
  if (!view) return;
  if (LastMouseMessage.hwnd) PlacementTooltip->RelayEvent(&LastMouseMessage);
  PlacementTooltip->UpdateTipText(DragState.tipText.c_str(), view, 0);
  PlacementTooltip->Activate(TRUE);
}

void SetCrossCursorOnXp() {
  // Only on the platform named by PLATFORM does the drag lose the
  // cross-hair cursor; there it is put back on every message of the view.
  if (!DragState.crossCursor) return;
  SetCursor(LoadCursorW(nullptr, IDC_CROSS));
}

// --- the window-message filter ------------------------------------------------------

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

// --- the drag callback -----------------------------------------------------------------

int PlacementDragCallback(ads_point pt, ads_matrix mat) {
  PlacementState& s = DragState;
  if (s.ViewChanged())
    s.UpdatePickBox();
  else
    ClearRubberBand();
  s.rubberDrawn = 0;

  const wchar_t* mark = DrawOptions.mirror && MirrorEnabled ? L"*" : L" ";

  if (s.phase == 1) {
    if (!DrawOptions.drawAngleOn) {
      mat[0][0] = mat[1][1] = 1.0;
      mat[0][1] = mat[1][0] = 0.0;
    } else {
      AxisRotation(s.zAxis, FixedDrawAngle(), mat);
    }
    ads_point w;
    UcsToWcs(pt, w);
    mat[0][3] = w[0];
    mat[1][3] = w[1];
    mat[2][3] = w[2];

    s.tipText.clear();
    if (DrawOptions.coordinates)
      s.tipText = std::wstring(mark) + s.stateText + L" (" + RealText(pt[0]) + L"," + RealText(pt[1]) + L")";
    AppendSpecLine(s.tipText);
    UpdateDragTooltip();
    return RTNORM;
  }

  if (s.phase == 2) {
    ads_point p;
    s.ProjectToXyPlane(pt, p);
    ads_point target = {p[0], p[1], p[2]};
    bool snapped = false;

    const bool ortho = PlacementState::GetOrthoMode() != 0;
    const bool ctrl = s.ctrlDown != 0;
    int mode;
    if (DrawOptions.incrementOn && s.increment > 0.0 && std::isfinite(s.increment))
      mode = ortho ? (ctrl ? 0 : 1) : (ctrl ? 2 : 0);
    else
      mode = ortho != ctrl ? 1 : 3;

    if (mode == 1) {
      if (std::fabs(s.pickPoint[1] - p[1]) >= std::fabs(s.pickPoint[0] - p[0]))
        target[0] = s.pickPoint[0];
      else
        target[1] = s.pickPoint[1];
    } else if (mode == 2) {
      snapped = true;
      PlacementState::FootOnRay(s.pickPoint, s.SnapAngle(p), p, target);
    } else if (mode == 0) {
      ads_point foot = {p[0], p[1], p[2]};
      const double d = PlacementState::FootOnRay(s.pickPoint, s.SnapAngle(p), p, foot);
      if (d <= 2.0 * s.pickBoxSize) {
        CopyPoint(target, foot);
        snapped = true;
      }
    }

    const double absolute = target[0] == s.pickPoint[0] && target[1] == s.pickPoint[1]
                                ? s.baseAngle
                                : acutAngle(s.pickPoint, target);
    s.relAngle = absolute - s.baseAngle;

    AxisRotation(s.zAxis, s.relAngle, mat);
    mat[0][3] = s.pickPointWcs[0];
    mat[1][3] = s.pickPointWcs[1];
    mat[2][3] = s.pickPointWcs[2];

    s.tipText.clear();
    if (DrawOptions.coordinates)
      s.tipText = std::wstring(mark) + s.stateText + L" (" + (DrawOptions.english ? L"Angle" : L"각도") +
                  L" : " + AngleText(s.relAngle) + L")";
    AppendSpecLine(s.tipText);
    UpdateDragTooltip();

    if (snapped) {
      acutPolar(s.pickPoint, absolute, 2.0 * s.viewSize, s.rubberEnd);
      acedGrDraw(s.pickPoint, s.rubberEnd, -1, 1);
      s.rubberDrawn = 1;
    }
    return RTNORM;
  }
  return RTNORM;
}

void ClearRubberBand() {
  if (DragState.rubberDrawn) acedGrDraw(DragState.pickPoint, DragState.rubberEnd, -1, 1);
  DragState.rubberDrawn = 0;
}

double FixedDrawAngle() {
  return DrawOptions.drawAngleOn && std::isfinite(DrawOptions.drawAngle) ? DrawOptions.drawAngle : 0.0;
}

resbuf* FindResbuf(resbuf* list, int type) {
  for (resbuf* rb = list; rb; rb = rb->rbnext)
    if (rb->restype == type) return rb;
  return nullptr;
}

// --- geometry helpers --------------------------------------------------------------------

void CopyPoint(ads_point to, const ads_point from) {
  to[0] = from[0];
  to[1] = from[1];
  to[2] = from[2];
}

void SubtractPoint(const ads_point a, ads_point b) {
  b[0] -= a[0];
  b[1] -= a[1];
  b[2] -= a[2];
}

void GetUcsOrigin(ads_point out) {
  out[0] = out[1] = out[2] = 0.0;
  ReadPoint(L"UCSORG", out);
}

void GetUcsZAxis(ads_point out) {
  ads_point x = {1, 0, 0}, y = {0, 1, 0};
  ReadPoint(L"UCSXDIR", x);
  ReadPoint(L"UCSYDIR", y);
  out[0] = x[1] * y[2] - x[2] * y[1];
  out[1] = x[2] * y[0] - x[0] * y[2];
  out[2] = x[0] * y[1] - x[1] * y[0];
  for (int i = 0; i < 3; ++i)
    if (std::fabs(out[i]) < 1e-10) out[i] = 0.0;
}

void UcsToWcs(const ads_point point, ads_point out) {
  resbuf from{}, to{};
  from.restype = RTSHORT;
  from.resval.rint = 1;
  to.restype = RTSHORT;
  to.resval.rint = 0;
  ads_point result = {point[0], point[1], point[2]};
  acedTrans(point, &from, &to, 0, result);
  CopyPoint(out, result);
}

void WcsToEcs(const ads_point point, ads_point out, const ads_point normal, int disp) {
  resbuf from{}, to{};
  from.restype = RTSHORT;
  from.resval.rint = 0;
  to.restype = RT3DPOINT;
  CopyPoint(to.resval.rpoint, normal);
  ads_point result = {point[0], point[1], point[2]};
  acedTrans(point, &from, &to, disp, result);
  CopyPoint(out, result);
}

int AxisRotation(const ads_point u, double a, ads_matrix m) {
  const double c = std::cos(a), s = std::sin(a);
  const double ux = u[0], uy = u[1], uz = u[2];
  m[0][0] = ux * ux + (1 - ux * ux) * c;
  m[1][1] = uy * uy + (1 - uy * uy) * c;
  m[2][2] = uz * uz + (1 - uz * uz) * c;
  m[0][1] = (1 - c) * ux * uy - uz * s;
  m[1][0] = (1 - c) * ux * uy + uz * s;
  m[0][2] = (1 - c) * ux * uz + uy * s;
  m[2][0] = (1 - c) * ux * uz - uy * s;
  m[1][2] = (1 - c) * uy * uz - ux * s;
  m[2][1] = (1 - c) * uy * uz + ux * s;
  return 1;
}

// --- the placement base ---------------------------------------------------------------------

CSymDraw::CSymDraw() {
  PlacementState::SetIdentity(transform);
  savedDragMode.restype = RTSHORT;
  savedDragMode.resval.rint = 2;
  acedGetVar(L"DRAGMODE", &savedDragMode);
  // Only a real change is made: a needless one would be an undo step of its own.
  if (ReadShort(L"DRAGMODE") != 2) SetShort(L"DRAGMODE", 2);

  GetUcsOrigin(ucsOrigin);
  GetUcsZAxis(zAxis);
  WcsToEcs(ucsOrigin, ecsOrigin, zAxis, 0);

  CopyPoint(DragState.zAxis, zAxis);
  CopyPoint(DragState.ecsOrigin, ecsOrigin);
  CopyPoint(DragState.ucsOrigin, ucsOrigin);
  angle = 0.0;
  DragState.relAngle = 0.0;
  // A step from the option file that is not a finite positive number is no step.
  DragState.increment =
      std::isfinite(DrawOptions.increment) && DrawOptions.increment > 0.0 ? DrawOptions.increment : 0.0;

  for (auto& n : names) n[0] = L'\0';
  DragState.baseAngle = 0.0;

  InstallPlacementHooks();

  drawTypeCount = 0;
  MirrorEnabled = 1;
  optionRequest = 255;
}

CSymDraw::~CSymDraw() {
  RemovePlacementHooks();
  if (savedDragMode.restype == RTSHORT && ReadShort(L"DRAGMODE") != savedDragMode.resval.rint)
    acedSetVar(L"DRAGMODE", &savedDragMode);
}

int CSymDraw::EditSpec() { return 0; }
void CSymDraw::Draw() {}
int CSymDraw::EditOptions(int) { return 0; }
void CSymDraw::ApplyVariant() {}

void CSymDraw::SetPartName(const wchar_t* name) {
  CopyText(names[2], 80, name);
  CopyText(DragState.partName, 60, name);
}

void CSymDraw::PublishFrame(ads_point ucsOriginOut, ads_point ecsOriginOut, ads_point zAxisOut) const {
  CopyPoint(ucsOriginOut, ucsOrigin);
  CopyPoint(ecsOriginOut, ecsOrigin);
  CopyPoint(zAxisOut, zAxis);
}
