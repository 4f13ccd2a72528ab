// Interactive placement of a drawn part: the placement base class of every
// drawer, the one global drag state that the placement loop, its drag
// callback and the window-message filter share, the hooks that are
// installed while a drawer exists (editor and document reactors, the
// message filter on the drawing view, the tooltip), and the small geometry
// helpers they use.
#pragma once
#include <string>

#include "cad/aced.h"
#include "cad/ads.h"
#include "cad/docman.h"
#include "engine/dax.h"
#include "win/messages.h"

class CToolTipCtrl;
class AcadViewWnd;

// The key or click that ended a drag, recorded by the message filter.
enum PlacementKey : int {
  kKeyNone = 0,
  kKeyShift = 1,
  kKeyPoint = 2,  // a click, Enter, Space, or a key taken by the input method
  kKeyTab = 3,
};

// The shared drag state. One global object for the life of the plug-in.
// The view-state table and the mirror permission it works with are the
// globals ViewStates, ViewStateCount and MirrorEnabled (engine/viewstate.h).
struct PlacementState {
  PlacementState();

  ads_point pickPoint;     // taken insertion point on the UCS XY plane
  ads_point pickPointWcs;  // the same in world coordinates
  ads_point zAxis, ucsOrigin, ecsOrigin;  // copies of the placement object's frame
  double relAngle;    // angle of the angle drag relative to baseAngle
  int phase;          // 1 point drag, 2 angle drag, 0 before the first drag
  double viewSize;    // VIEWSIZE at the last check
  ads_point viewCenter;
  ads_point viewDir;  // VIEWDIR read when the hooks were installed
  double increment;   // angle step (radians)
  double baseAngle;   // angle of the current view state
  std::wstring tipText;
  int rubberDrawn;
  ads_point rubberEnd;
  double pickBoxSize;  // half the pick box, in drawing units
  int keyCode;         // PlacementKey
  int ctrlDown;
  wchar_t stateText[12];
  wchar_t titleKorean[50];
  wchar_t titleEnglish[50];
  wchar_t partName[60];
  int crossCursor;  // the host runs on the platform that needs the cross cursor
  int middleButtonDown;
  int lastMouseX, lastMouseY;

  // Resets every field to its state at plug-in load (tests use it too).
  void Reset();

  void UpdateViewSize();
  // Reads VIEWSIZE and VIEWCTR; 1 (and stores them) when either changed.
  int ViewChanged();
  void UpdatePickBox();
  static int GetOrthoMode();
  static int GetCmdActive();
  static void SetIdentity(ads_matrix m);

  // (x - z*vx*vz, y - z*vy*vz, 0) with viewDir = (vx, vy, vz).
  void ProjectToXyPlane(const ads_point p, ads_point out) const;
  // The angle step nearest to the direction from pickPoint to p, counted
  // from baseAngle; 0 when there is no usable step.
  double SnapAngle(const ads_point p) const;
  // The foot of p on the line through p0 at angle a (z of out untouched);
  // answers the distance of p from that line.
  static double FootOnRay(const ads_point p0, double a, const ads_point p, ads_point out);
};

extern PlacementState DragState;

// --- reactors ----------------------------------------------------------------
class CTagEdReactor : public AcEditorReactor {
 public:
  void beginDwgOpen(const ACHAR* fileName) override;
  void lispEnded() override;
  void lispCancelled() override;
  bool busy = false;
};

class CDocReactor : public AcApDocManagerReactor {
 public:
  void documentCreated(AcApDocument*) override;
  void documentToBeDestroyed(AcApDocument*) override;
  void documentActivated(AcApDocument*) override;
};

// The hook objects, alive while a placement object exists (the editor
// reactor, tooltip and filter are taken down around the specification
// dialog).
extern CTagEdReactor* PlacementEditorReactor;
extern CDocReactor* PlacementDocReactor;
extern CToolTipCtrl* PlacementTooltip;

void InstallPlacementHooks();
void RemovePlacementHooks();
void InstallEditorHooks();
void RemoveEditorHooks();
void ReinstallEditorHooks();
// Whether PlacementMessageFilter is registered with the host right now.
bool PlacementFilterInstalled();

// DragState.stateText := the name of the main view of entry `index`.
void UpdateStateText(int index);
// The active view of the host's active document window, or null.
AcadViewWnd* GetDrawingView();
void UpdateDragTooltip();
// Draws the rubber-band line once more (XOR, so it goes) when it is shown.
void ClearRubberBand();
void SetCrossCursorOnXp();

// The window-message filter: always 0 (never swallows), may rewrite msg.
BOOL PlacementMessageFilter(MSG* msg);
// The drag callback of both drags: the preview's transformation.
int PlacementDragCallback(ads_point pt, ads_matrix mat);

// The fixed drawing angle of the options (radians): 0 when the option is off
// or the option file holds no finite number for it.
double FixedDrawAngle();

// The first buffer of the list with that type, or null.
resbuf* FindResbuf(resbuf* list, int type);

// --- geometry helpers --------------------------------------------------------
void CopyPoint(ads_point to, const ads_point from);
// b := b - a.
void SubtractPoint(const ads_point a, ads_point b);
void GetUcsOrigin(ads_point out);
void GetUcsZAxis(ads_point out);
void UcsToWcs(const ads_point point, ads_point out);
void WcsToEcs(const ads_point point, ads_point out, const ads_point normal, int disp);
// Writes the 3x3 rotation part of m for the turn by a about the unit axis u.
int AxisRotation(const ads_point u, double a, ads_matrix m);

// --- the placement base --------------------------------------------------------
class CSymDraw : public CPdvDax {
 public:
  CSymDraw();
  ~CSymDraw() override;
  CSymDraw(const CSymDraw&) = delete;
  CSymDraw& operator=(const CSymDraw&) = delete;

  // 1 draw again, 3 leave the command, anything else no change.
  virtual int EditSpec();
  // Draws the part once (the preview).
  virtual void Draw();
  // 1 when the drawing options may have changed.
  virtual int EditOptions(int request);
  virtual void ApplyVariant();

  // The whole interaction of one part command.
  void RunPlacementLoop();
  // Draws the part and collects its entities into `preview`; their count.
  int DrawPreview();
  // Deletes the preview's entities and frees the set; 1.
  int ErasePreview();
  // `preview` := the main entities after the marker (all zero: the whole drawing).
  void CollectNewEntities(const ads_name marker);
  void NextViewState();
  void PrevViewState();
  void PublishFrame(ads_point ucsOriginOut, ads_point ecsOriginOut, ads_point zAxisOut) const;
  // The part's name for the group description and the tooltip (at most 59
  // characters are kept).
  void SetPartName(const wchar_t* name);

  wchar_t* TitleKorean() { return names[0]; }
  wchar_t* TitleEnglish() { return names[1]; }
  wchar_t* PartName() { return names[2]; }

  int drawTypeIndex = 0;
  int drawTypeCount = 0;
  int viewIndex = 0;
  double transform[4][4];
  ads_name preview = {0, 0};
  ads_point insertPoint = {0, 0, 0};
  double angle = 0.0;
  int previewCount = 0;
  ads_point ucsOrigin = {0, 0, 0};
  ads_point ecsOrigin = {0, 0, 0};
  ads_point zAxis = {0, 0, 1};
  int optionRequest = 255;
  resbuf savedDragMode{};
  wchar_t names[14][80];

 private:
  // How a drag of the loop ended: a point or an angle taken, the part
  // left (Exit, Esc), back to the point drag (Undo), or a redraw that made
  // nothing, which ends the command.
  enum class DragEnd { kTaken, kLeft, kBackToPoint, kNothingDrawn };

  // One pass of the loop: one part placed or discarded. Answers whether
  // the command goes on.
  bool PlaceOnePart(bool& undoOpen);
  // The steps of a pass: the point drag (which sets endCommand on Exit,
  // Esc or the dialog's third answer), the angle drag, Shift and Tab during
  // a drag, the specification dialog, and keeping or discarding the part.
  DragEnd DragInsertionPoint(const wchar_t* tabHint, bool& endCommand);
  DragEnd DragPartAngle(const wchar_t* tabHint);
  bool ApplyDragKey();
  bool RunSpecDialogStep(bool& endCommand);
  void KeepPlacedPart();
  void DiscardPreviewStep();
  void DropPreview();
};

// Undo group around one placed part (CMDECHO kept quiet meanwhile).
void BeginUndoGroup();
void EndUndoGroup();
// Puts every entity of the set into a new anonymous group.
void MakeAnonymousGroup(const ads_name set, const wchar_t* description);

// The prompts of the two drags, formatted for the current options.
std::wstring PointPrompt(bool mirrorEnabled, bool english, const wchar_t* tabHint);
std::wstring AnglePrompt(bool mirrorEnabled, bool english, const wchar_t* tabHint);
