// The placement base: the frame and the drag mode a placement object keeps,
// and the hooks it installs for its life.
#include <cmath>

#include "cad/acdb.h"
#include "engine/drawsettings.h"
#include "engine/symdraw.h"
#include "engine/viewstate.h"
#include "placement_internal.h"

using placement::ReadShort;
using placement::SetShort;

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
  placement::CopyText(names[2], 80, name);
  placement::CopyText(DragState.partName, 60, name);
}

void CSymDraw::PublishFrame(ads_point ucsOriginOut, ads_point ecsOriginOut, ads_point zAxisOut) const {
  CopyPoint(ucsOriginOut, ucsOrigin);
  CopyPoint(ecsOriginOut, ecsOrigin);
  CopyPoint(zAxisOut, zAxis);
}

