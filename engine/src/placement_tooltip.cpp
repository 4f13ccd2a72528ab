// The tooltip beside the cursor during placement: its window on the
// drawing view, its delays and its texts.
#include <cwchar>

#include "cad/acdb.h"
#include "engine/drawsettings.h"
#include "engine/symdraw.h"
#include "engine/viewstate.h"
#include "placement_internal.h"
#include "settings/angles.h"
#include "win/tooltip.h"
#include "win/window.h"

CToolTipCtrl* PlacementTooltip = nullptr;

namespace placement {

MSG LastMouseMessage{};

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

namespace {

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

// The mirror mark before the state's name: "*" while the part is mirrored.
const wchar_t* MirrorMark() { return DrawOptions.mirror && MirrorEnabled ? L"*" : L" "; }

}  // namespace

std::wstring PointTipText(const ads_point pt) {
  std::wstring tip;
  if (DrawOptions.coordinates)
    tip = std::wstring(MirrorMark()) + DragState.stateText + L" (" + RealText(pt[0]) + L"," + RealText(pt[1]) + L")";
  AppendSpecLine(tip);
  return tip;
}

std::wstring AngleTipText(double relAngle) {
  std::wstring tip;
  if (DrawOptions.coordinates)
    tip = std::wstring(MirrorMark()) + DragState.stateText + L" (" + (DrawOptions.english ? L"Angle" : L"각도") +
          L" : " + AngleText(relAngle) + L")";
  AppendSpecLine(tip);
  return tip;
}

}  // namespace placement

void UpdateDragTooltip() {
  if (!DrawOptions.coordinates && !DrawOptions.specification) return;
  if (!PlacementTooltip || !PlacementTooltip->GetSafeHwnd()) return;
  HWND view = placement::DrawingViewWindow();
  if (!view) return;
  if (placement::LastMouseMessage.hwnd) PlacementTooltip->RelayEvent(&placement::LastMouseMessage);
  PlacementTooltip->UpdateTipText(DragState.tipText.c_str(), view, 0);
  PlacementTooltip->Activate(TRUE);
}
