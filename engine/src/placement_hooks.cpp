// The hooks installed while a placement object exists: the document
// reactor, and the editor hooks (editor reactor, tooltip, message filter)
// that come down around the specification dialog.
#include "cad/acdb.h"
#include "cad/database.h"
#include "cad/rxapp.h"
#include "engine/symdraw.h"
#include "placement_internal.h"
#include "win/tooltip.h"
#include "win/window.h"

CTagEdReactor* PlacementEditorReactor = nullptr;
CDocReactor* PlacementDocReactor = nullptr;

namespace {

bool FilterRegistered = false;

AcEditor* TheEditor() {
  if (AcRxDictionary* reg = acrxSysRegistry()) {
    if (AcEditor* ed = AcEditor::cast(reg->at(L"AcEditor"))) return ed;
  }
  return acedEditor;
}

}  // namespace

void InstallPlacementHooks() {
  DragState.keyCode = kKeyNone;
  DragState.UpdatePickBox();
  placement::ReadPoint(L"VIEWDIR", DragState.viewDir);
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
  placement::CreateTooltipWindow(10);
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

AcadViewWnd* GetDrawingView() {
  AcadMainFrame* frame = acedGetAcadFrame();
  if (!frame) return nullptr;
  AcadChildFrame* child = frame->GetActiveFrame();
  if (!child) return nullptr;
  return child->GetActiveView();
}

namespace placement {

// The drawing view's window; null when there is none or it is gone.
HWND DrawingViewWindow() {
  AcadViewWnd* view = GetDrawingView();
  HWND hwnd = view ? view->GetSafeHwnd() : nullptr;
  return hwnd && IsWindow(hwnd) ? hwnd : nullptr;
}

}  // namespace placement

void SetCrossCursorOnXp() {
  // Only on the platform named by PLATFORM does the drag lose the
  // cross-hair cursor; there it is put back on every message of the view.
  if (!DragState.crossCursor) return;
  SetCursor(LoadCursorW(nullptr, IDC_CROSS));
}
