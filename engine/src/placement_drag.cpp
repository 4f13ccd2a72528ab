// The drag callback of both drags: the preview's transformation while the
// insertion point is dragged (phase 1) and while the angle is (phase 2),
// with the tooltip's text and the rubber band of a snapped angle.
#include <cmath>

#include "cad/acdb.h"
#include "engine/drawsettings.h"
#include "engine/symdraw.h"
#include "placement_internal.h"

namespace {

// How the angle drag turns the part toward the cursor.
enum class AngleDragMode {
  kSnapNearStep,  // to the nearest angle step when the cursor is within two pick boxes of its ray
  kOrthogonal,    // along the axis of the cursor's larger offset from the point
  kSnapToStep,    // always to the nearest angle step
  kFree,          // straight to the cursor
};

// With a usable angle step, ORTHOMODE orthogonalises and Ctrl snaps (both
// together only snap near a step); without one, either orthogonalises and
// both together cancel out.
AngleDragMode ChooseAngleDragMode(bool stepUsable, bool ortho, bool ctrl) {
  if (stepUsable) {
    if (ortho) return ctrl ? AngleDragMode::kSnapNearStep : AngleDragMode::kOrthogonal;
    return ctrl ? AngleDragMode::kSnapToStep : AngleDragMode::kSnapNearStep;
  }
  return ortho != ctrl ? AngleDragMode::kOrthogonal : AngleDragMode::kFree;
}

// Phase 1: the part at the cursor, turned by the fixed drawing angle when
// that option is on.
void DragPoint(PlacementState& s, ads_point pt, ads_matrix mat) {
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

  s.tipText = placement::PointTipText(pt);
  UpdateDragTooltip();
}

// Phase 2: the part at the taken point, turned toward the cursor as the
// mode says; a snapped angle shows its ray as a rubber band.
void DragAngle(PlacementState& s, ads_point pt, ads_matrix mat) {
  ads_point p;
  s.ProjectToXyPlane(pt, p);
  ads_point target = {p[0], p[1], p[2]};
  bool snapped = false;

  const bool stepUsable = DrawOptions.incrementOn && s.increment > 0.0 && std::isfinite(s.increment);
  switch (ChooseAngleDragMode(stepUsable, PlacementState::GetOrthoMode() != 0, s.ctrlDown != 0)) {
    case AngleDragMode::kOrthogonal:
      if (std::fabs(s.pickPoint[1] - p[1]) >= std::fabs(s.pickPoint[0] - p[0]))
        target[0] = s.pickPoint[0];
      else
        target[1] = s.pickPoint[1];
      break;
    case AngleDragMode::kSnapToStep:
      snapped = true;
      PlacementState::FootOnRay(s.pickPoint, s.SnapAngle(p), p, target);
      break;
    case AngleDragMode::kSnapNearStep: {
      ads_point foot = {p[0], p[1], p[2]};
      const double d = PlacementState::FootOnRay(s.pickPoint, s.SnapAngle(p), p, foot);
      if (d <= 2.0 * s.pickBoxSize) {
        CopyPoint(target, foot);
        snapped = true;
      }
      break;
    }
    case AngleDragMode::kFree:
      break;
  }

  const double absolute = target[0] == s.pickPoint[0] && target[1] == s.pickPoint[1]
                              ? s.baseAngle
                              : acutAngle(s.pickPoint, target);
  s.relAngle = absolute - s.baseAngle;

  AxisRotation(s.zAxis, s.relAngle, mat);
  mat[0][3] = s.pickPointWcs[0];
  mat[1][3] = s.pickPointWcs[1];
  mat[2][3] = s.pickPointWcs[2];

  s.tipText = placement::AngleTipText(s.relAngle);
  UpdateDragTooltip();

  if (snapped) {
    acutPolar(s.pickPoint, absolute, 2.0 * s.viewSize, s.rubberEnd);
    acedGrDraw(s.pickPoint, s.rubberEnd, -1, 1);
    s.rubberDrawn = 1;
  }
}

}  // namespace

int PlacementDragCallback(ads_point pt, ads_matrix mat) {
  PlacementState& s = DragState;
  if (s.ViewChanged())
    s.UpdatePickBox();
  else
    ClearRubberBand();
  s.rubberDrawn = 0;

  if (s.phase == 1) DragPoint(s, pt, mat);
  if (s.phase == 2) DragAngle(s, pt, mat);
  return RTNORM;
}
