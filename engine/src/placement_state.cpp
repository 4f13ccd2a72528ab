// The shared drag state and the system variables the placement reads.
#include <cmath>
#include <cwchar>

#include "cad/acdb.h"
#include "engine/drawsettings.h"
#include "engine/symdraw.h"
#include "engine/viewstate.h"
#include "placement_internal.h"
#include "settings/angles.h"

// The one drag state shared by the loop, the drag callback, the message filter and the hooks; its
// constructor runs when the module loads and reads PLATFORM then.
PlacementState DragState;

namespace placement {

void CopyText(wchar_t* to, std::size_t size, const wchar_t* from) {
  if (size == 0) return;
  std::size_t n = 0;
  if (from) {
    // Copying stops one short of size so that the terminator always fits: UpdateStateText's size
    // 12 keeps at most 11 characters.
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
  // Angles and shorts are accepted as well, the short widened to double; any other type leaves out
  // untouched.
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
  // A 2D point gets z = 0.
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
  // The value is cut to a short, which is what an RTSHORT buffer holds.
  rb.resval.rint = static_cast<short>(value);
  acedSetVar(name, &rb);
}

int ReadCrossCursorFlag() {
  resbuf rb{};
  if (acedGetVar(L"PLATFORM", &rb) != RTNORM || rb.restype != RTSTR) return 0;
  int flag = 0;
  // Only the first 32 characters of a string result are compared, and the string is then freed
  // with acutDelString.
  if (rb.resval.rstring) {
    flag = std::wcsncmp(rb.resval.rstring, L"Microsoft Windows NT Version 5.1", 32) == 0 ? 1 : 0;
    acutDelString(rb.resval.rstring);
  }
  return flag;
}

}  // namespace placement

using placement::ReadPoint;
using placement::ReadReal;
using placement::ReadShort;

namespace {
constexpr double kTwoPi = 2.0 * kPi;
}  // namespace

PlacementState::PlacementState() {
  Reset();
  // Reset clears crossCursor, so the flag is read only after it.
  crossCursor = placement::ReadCrossCursorFlag();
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
  // A change in either VIEWSIZE or VIEWCTR is stored and reported as 1, and the drag callback then
  // recomputes the pick box.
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
  // A view 100 units high shown on 500 pixels with PICKBOX 10 gives 100 / 500 × 10 × 0.5 = 1
  // drawing unit; a zero or missing screen height gives 0.
  pickBoxSize = screen[1] > 0.0 ? viewSize / screen[1] * pickBox * 0.5 : 0.0;
}

int PlacementState::GetOrthoMode() { return ReadShort(L"ORTHOMODE"); }

int PlacementState::GetCmdActive() { return ReadShort(L"CMDACTIVE"); }

void PlacementState::SetIdentity(ads_matrix m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = r == c ? 1.0 : 0.0;
}

void PlacementState::ProjectToXyPlane(const ads_point p, ads_point out) const {
  // The point slides along the view direction by its z and drops to z = 0; in a plan view (0, 0,
  // 1), x and y stay as they are.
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
  // The cursor's angle, taken from baseAngle in [0, 2π), is rounded to the nearest step: with a
  // 45° step, base 0 and the cursor at 50°, 50/45 + 0.5 floors to 1, giving 45°.
  const double k = std::floor(d / increment + 0.5);
  double r = k * increment + baseAngle;
  if (!std::isfinite(r)) return baseAngle;
  // A snap that lands past 2π is brought back by one turn.
  if (r > kTwoPi) r -= kTwoPi;
  return r;
}

double PlacementState::FootOnRay(const ads_point p0, double a, const ads_point p, ads_point out) {
  const double s = std::sin(a), c = std::cos(a);
  // d is p's signed distance from the line through p0 at angle a, and out becomes the foot on that
  // line, with its z untouched; for a = 0, p0 at the origin and p = (3, 2): d = −2 and out = (3,
  // 0).
  const double d = s * (p[0] - p0[0]) - c * (p[1] - p0[1]);
  out[0] = p[0] - d * s;
  out[1] = p[1] + d * c;
  return std::fabs(d);
}

void UpdateStateText(int index) {
  placement::CopyText(DragState.stateText, 12, GetViewStateText(index, DrawOptions.english));
}

void ClearRubberBand() {
  // Drawing the same XOR vector again erases it; the flag keeps a second call from drawing it
  // back.
  if (DragState.rubberDrawn) acedGrDraw(DragState.pickPoint, DragState.rubberEnd, -1, 1);
  DragState.rubberDrawn = 0;
}

double FixedDrawAngle() {
  // A non-finite angle, or the option off, gives 0.
  return DrawOptions.drawAngleOn && std::isfinite(DrawOptions.drawAngle) ? DrawOptions.drawAngle : 0.0;
}
