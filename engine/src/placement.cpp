// The placement loop: preview, point drag, angle drag, transformation,
// grouping and one undo group per placed part.
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <exception>
#include <string>

#include "cad/acdb.h"
#include "cad/aced.h"
#include "cad/dbobjects.h"
#include "engine/drawsettings.h"
#include "engine/symdraw.h"
#include "engine/viewstate.h"
#include "settings/angles.h"
#include "win/usertext.h"
#include "win/codepage.h"
#include "win/textcase.h"

namespace {


// Runs one host command from a list of texts with CMDECHO at 0, and puts
// CMDECHO back afterwards.
void QuietCommand(std::initializer_list<const wchar_t*> words) {
  resbuf echo{};
  // The old value is put back only when it was read as a short, so a failed read leaves CMDECHO at
  // 0.
  const bool haveEcho = acedGetVar(L"CMDECHO", &echo) == RTNORM && echo.restype == RTSHORT;
  resbuf zero{};
  zero.restype = RTSHORT;
  zero.resval.rint = 0;
  acedSetVar(L"CMDECHO", &zero);

  resbuf* head = nullptr;
  // tail always points at the link to fill next, so each word is appended in order; a word whose
  // buffer cannot be built is left out.
  resbuf** tail = &head;
  for (const wchar_t* w : words) {
    resbuf* rb = acutBuildList(RTSTR, w, 0);
    if (!rb) continue;
    *tail = rb;
    tail = &rb->rbnext;
  }
  // When no word could be built, no command is sent; otherwise the list is freed after acedCmd
  // returns.
  if (head) {
    acedCmd(head);
    acutRelRb(head);
  }
  if (haveEcho) acedSetVar(L"CMDECHO", &echo);
}

// Whether the walk's entity belongs in a preview: a main entity, not an
// attribute, attribute definition or the end marker that follows a block
// reference's attributes. Its class tells, without reading its groups.
bool IsMainEntity(const ads_name ent) {
  AcDbObjectId id;
  // An entity whose id or object cannot be had counts as not main, so the preview leaves it out.
  if (acdbGetObjectId(id, ent) != Acad::eOk) return false;
  AcDbEntity* e = nullptr;
  if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) return false;
  const bool main = !e->isKindOf(AcDbKind::Attribute) && !e->isKindOf(AcDbKind::AttributeDefinition) &&
                    !e->isKindOf(AcDbKind::SequenceEnd);
  e->close();
  return main;
}

bool SameKeyword(const wchar_t* a, const wchar_t* b) { return win::EqualNoCase(a, b); }

bool SetIsLive(const ads_name set) {
  std::int32_t n = 0;
  // A nil name, or one the length call rejects, counts as not live; n is read only to test the
  // call.
  return !ads_name_nil(set) && acedSSLength(set, &n) == RTNORM;
}

}  // namespace

// The keywords in the text match the ones DragInsertionPoint gives acedInitGet; tabHint takes the
// place where Tab is named, and Shift is always the state key.
std::wstring PointPrompt(bool mirrorEnabled, bool english, const wchar_t* tabHint) {
  if (!mirrorEnabled)
    return english ? cad::Format(L"\nSpec/Option/eXit/(%s:State)/<Insert Point> : ", L"SHIFT")
                   : cad::Format(L"\n사양설정(S)/옵션(O)/작도취소(X)/(%s:작도상태)/<삽입점> : ", L"SHIFT");
  return english ? cad::Format(L"\nSpec/Option/eXit/(%s:State %s:Mirror)/<Insert Point> : ", L"SHIFT", tabHint)
                 : cad::Format(L"\n사양설정(S)/옵션(O)/작도취소(X)/(%s:작도상태 %s:좌우대칭)/<삽입점> : ",
                               L"SHIFT", tabHint);
}

// Same as the point prompt, but Undo takes the place of Spec, matching the keywords given before
// the angle drag.
std::wstring AnglePrompt(bool mirrorEnabled, bool english, const wchar_t* tabHint) {
  if (!mirrorEnabled)
    return english ? cad::Format(L"\nUndo/Option/eXit/(%s:State)/Angle <0.0000> : ", L"SHIFT")
                   : cad::Format(L"\n명령취소(U)/옵션(O)/작도취소(X)/(%s:작도상태)/각도 <0.0000> : ", L"SHIFT");
  return english ? cad::Format(L"\nUndo/Option/eXit/(%s:State %s:Mirror)/Angle <0.0000> : ", L"SHIFT", tabHint)
                 : cad::Format(L"\n명령취소(U)/옵션(O)/작도취소(X)/(%s:작도상태 %s:좌우대칭)/각도 <0.0000> : ",
                               L"SHIFT", tabHint);
}

void BeginUndoGroup() {
  // Full undo control is set first, so the group opens whatever undo control the drawing had.
  QuietCommand({L"_.UNDO", L"_CONTROL", L"_ALL"});
  QuietCommand({L"_.UNDO", L"_GROUP"});
}

void EndUndoGroup() { QuietCommand({L"_.UNDO", L"_END"}); }

void MakeAnonymousGroup(const ads_name set, const wchar_t* description) {
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  if (!db) return;
  AcDbGroup* group = new AcDbGroup;
  AcDbDictionary* dict = nullptr;
  // On a failure before setAt, no dictionary owns the group, so it is deleted here.
  if (db->getGroupDictionary(dict, AcDb::kForWrite) != Acad::eOk || !dict) {
    delete group;
    return;
  }
  AcDbObjectId id;
  // The name "*" asks for an anonymous group; once setAt succeeds, the dictionary owns the group,
  // so it is closed at the end and not deleted.
  const Acad::ErrorStatus es = dict->setAt(L"*", group, id);
  dict->close();
  if (es != Acad::eOk) {
    delete group;
    return;
  }
  group->setDescription(description ? description : L"");
  std::int32_t n = 0;
  // A failed length call leaves n at 0 and the group empty; names that cannot be read or turned
  // into ids are skipped.
  acedSSLength(set, &n);
  for (std::int32_t i = 0; i < n; ++i) {
    ads_name ent;
    if (acedSSName(set, i, ent) != RTNORM) continue;
    AcDbObjectId entId;
    if (acdbGetObjectId(entId, ent) == Acad::eOk) group->append(entId);
  }
  group->close();
}

// --- preview ---------------------------------------------------------------------------

void CSymDraw::CollectNewEntities(const ads_name marker) {
  ads_name none = {0, 0};
  // Adding a nil name to a nil set makes a new, empty selection set in preview, which the walk
  // fills.
  acedSSAdd(none, none, preview);
  ads_name current;
  // A nil marker means the drawing had no entity before the draw, so the walk starts at the first
  // entity; otherwise it starts after the marker, which itself is not added.
  if (ads_name_nil(marker)) {
    if (acdbEntNext(none, current) != RTNORM) return;
    // The drawing's first entity starts the walk; it is a main entity.
    acedSSAdd(current, preview, preview);
  } else {
    ads_name_set(marker, current);
  }
  // The walk ends where acdbEntNext does; an entity is only read when the
  // step found one.
  for (;;) {
    ads_name next;
    if (acdbEntNext(current, next) != RTNORM) break;
    if (IsMainEntity(next)) acedSSAdd(next, preview, preview);
    ads_name_set(next, current);
  }
}

int CSymDraw::DrawPreview() {
  ads_name marker = {0, 0};
  // The marker is moved past acdbEntLast through any sub-entities that follow it, so it is the
  // very last entity and everything the draw appends comes after it.
  if (acdbEntLast(marker) == RTNORM) {
    ads_name next;
    while (acdbEntNext(marker, next) == RTNORM) ads_name_set(next, marker);
  } else {
    // An empty drawing gives a nil marker, which CollectNewEntities reads as "start at the first
    // entity".
    ads_name_clear(marker);
  }

  // Without mirroring allowed the part is drawn unmirrored; the option
  // keeps its value whatever the drawing does.
  struct MirrorGuard {
    // saved and active are set before the constructor body runs, so the value put back is the one
    // from before the draw.
    int saved = DrawOptions.mirror;
    bool active = !MirrorEnabled;
    MirrorGuard() {
      if (active) DrawOptions.mirror = 0;
    }
    ~MirrorGuard() {
      if (active) DrawOptions.mirror = saved;
    }
  };
  {
    MirrorGuard guard;
    try {
      Draw();
    } catch (...) {
      // What the draw made before it failed goes with it.
      CollectNewEntities(marker);
      // ErasePreview deletes what was collected and frees the set before the exception goes on.
      ErasePreview();
      throw;
    }
  }

  CollectNewEntities(marker);
  std::int32_t n = 0;
  acedSSLength(preview, &n);
  previewCount = n;
  // An empty draw frees the set and returns 0, which each caller in this file treats as nothing
  // drawn, ending the command.
  if (previewCount == 0) {
    acutPrintf(L"\n작도 데이터가 없어 작도가 자동으로 취소되었습니다.");
    acedSSFree(preview);
    ads_name_clear(preview);
    return 0;
  }
  // Mode 2 of acedRedraw blanks the new entities on screen before the drag starts.
  acedRedraw(preview, 2);
  return previewCount;
}

int CSymDraw::ErasePreview() {
  std::int32_t n = 0;
  acedSSLength(preview, &n);
  // previewCount takes the count from before the deletion, and 1 is returned on every path.
  previewCount = n;
  for (std::int32_t i = 0; i < n; ++i) {
    ads_name ent;
    if (acedSSName(preview, i, ent) == RTNORM) acdbEntDel(ent);
  }
  acedSSFree(preview);
  ads_name_clear(preview);
  return 1;
}

// Frees the preview set when it is still live (the entities stay).
void CSymDraw::DropPreview() {
  if (SetIsLive(preview)) acedSSFree(preview);
  ads_name_clear(preview);
}

void CSymDraw::NextViewState() {
  // The view index steps through the view-state table, and the drag's base angle follows it, so
  // the preview's angle is measured from the new state's angle.
  viewIndex = NextViewIndex(viewIndex);
  DragState.baseAngle = GetViewStateAngle(viewIndex);
}

void CSymDraw::PrevViewState() {
  viewIndex = PrevViewIndex(viewIndex);
  DragState.baseAngle = GetViewStateAngle(viewIndex);
}

// --- the loop ----------------------------------------------------------------------------

void CSymDraw::RunPlacementLoop() {
  // A remembered view index past the current table is pulled back into it.
  viewIndex = ClampViewIndex(viewIndex);
  // The first part starts from the last placed angle and from fresh view, pick-box and base-angle
  // values.
  DragState.relAngle = angle;
  DragState.UpdateViewSize();
  DragState.UpdatePickBox();
  DragState.baseAngle = GetViewStateAngle(viewIndex);

  bool undoOpen = false;
  try {
    while (PlaceOnePart(undoOpen)) {
    }
  } catch (const std::exception& e) {
    // A failure inside a draw (a row outside the table, ...) ends the
    // command: nothing half-made stays behind.
    if (SetIsLive(preview)) ErasePreview();
    // undoOpen is true only between BeginUndoGroup and its matching end, so the group is closed
    // once here and never twice.
    if (undoOpen) EndUndoGroup();
    ClearRubberBand();
    // The exception text is in the code page, as ratio() builds it, and is widened before
    // printing.
    const std::wstring what = win::Cp949ToWide(e.what());
    acutPrintf(L"\n%s", win::Text(win::UserText::kPartNotDrawn, {what}).c_str());
  }
}

bool CSymDraw::PlaceOnePart(bool& undoOpen) {
  BeginUndoGroup();
  // Setting the flag right after opening the group makes any throw from here on close the group in
  // RunPlacementLoop.
  undoOpen = true;
  const auto endCommandNow = [&] {
    EndUndoGroup();
    undoOpen = false;
    return false;
  };
  if (DrawPreview() == 0) return endCommandNow();

  DragState.keyCode = kKeyNone;
  DragState.ctrlDown = 0;
  // tabHint is "*Tab" exactly when there are draw types, the case in which Ctrl+Tab steps through
  // them in ApplyDragKey.
  const wchar_t* tabHint = drawTypeCount != 0 ? L"*Tab" : L"Tab";
  bool endCommand = false;  // Exit, Esc or the dialog's third answer at the point prompt
  DragEnd end = DragEnd::kBackToPoint;
  // Undo in the angle drag returns kBackToPoint, and the point is dragged again; with a fixed
  // drawing angle on, the angle drag is skipped and that angle is used.
  while (end == DragEnd::kBackToPoint) {
    end = DragInsertionPoint(tabHint, endCommand);
    if (end != DragEnd::kTaken) break;
    if (DrawOptions.drawAngleOn) {
      angle = FixedDrawAngle();
      break;
    }
    end = DragPartAngle(tabHint);
  }
  // kNothingDrawn means a redraw came out empty and its set is already freed, so only the undo
  // group is closed.
  if (end == DragEnd::kNothingDrawn) return endCommandNow();

  // kTaken keeps the part; kLeft, from Exit, Esc or the dialog's end, erases the preview and takes
  // the step off the undo list.
  if (end == DragEnd::kTaken)
    KeepPlacedPart();
  else
    DiscardPreviewStep();
  undoOpen = false;
  // Exit during the angle drag returns kLeft without setting endCommand, so with multDraw on the
  // loop carries on with the next part.
  return DrawOptions.multDraw && !endCommand;
}

bool CSymDraw::ApplyDragKey() {
  PlacementState& s = DragState;
  // Shift steps the view state, going back when Ctrl is down, and redraws; any key other than
  // Shift or Tab changes nothing and returns true.
  if (s.keyCode == kKeyShift) {
    ErasePreview();
    if (s.ctrlDown)
      PrevViewState();
    else
      NextViewState();
    return DrawPreview() != 0;
  }
  if (s.keyCode == kKeyTab) {
    if (s.ctrlDown && drawTypeCount > 0) {
      // The index wraps: with 3 draw types, index 2 goes to 0.
      drawTypeIndex = drawTypeIndex + 1 >= drawTypeCount ? 0 : drawTypeIndex + 1;
      ErasePreview();
    } else {
      ErasePreview();
      // The mirror option flips between 0 and 1.
      DrawOptions.mirror = !DrawOptions.mirror;
    }
    return DrawPreview() != 0;
  }
  return true;
}

bool CSymDraw::RunSpecDialogStep(bool& endCommand) {
  DragState.keyCode = kKeyNone;
  // The editor hooks are off while the dialog is open and are put back on both the normal and the
  // throwing path.
  RemoveEditorHooks();
  int r;
  try {
    r = EditSpec();
  } catch (...) {
    InstallEditorHooks();
    throw;
  }
  InstallEditorHooks();
  // Answer 1 redraws the preview with the new specification; 3 ends the command, and the point
  // drag then discards the preview; any other answer keeps the preview as it is.
  if (r == 1) {
    ErasePreview();
    return DrawPreview() != 0;
  }
  if (r == 3) endCommand = true;
  return true;
}

CSymDraw::DragEnd CSymDraw::DragInsertionPoint(const wchar_t* tabHint, bool& endCommand) {
  PlacementState& s = DragState;
  // The drag repeats until a point is taken, a redraw comes out empty, or endCommand is set, which
  // gives kLeft.
  while (!endCommand) {
    s.phase = 1;
    UpdateStateText(viewIndex);
    acedInitGet(0, L"Spec Option Exit eXit");
    const std::wstring prompt = PointPrompt(MirrorEnabled != 0, DrawOptions.english != 0, tabHint);
    // While a key from the message filter is pending, the prompt passed is empty.
    const int rc =
        acedDragGen(preview, s.keyCode != kKeyNone ? L"" : prompt.c_str(), 0, PlacementDragCallback, insertPoint);
    if (rc == RTKWORD) {
      wchar_t kw[64] = {};
      acedGetInput(kw);
      if (SameKeyword(kw, L"Spec")) {
        if (!RunSpecDialogStep(endCommand)) return DragEnd::kNothingDrawn;
      } else if (SameKeyword(kw, L"Option")) {
        s.keyCode = kKeyNone;
        if (EditOptions(optionRequest) == 1) {
          ErasePreview();
          if (DrawPreview() == 0) return DragEnd::kNothingDrawn;
        }
      } else if (SameKeyword(kw, L"Exit")) {
        endCommand = true;
      }
    } else if (rc == RTNONE) {
      // RTNONE opens the specification dialog, as the Spec keyword does.
      if (!RunSpecDialogStep(endCommand)) return DragEnd::kNothingDrawn;
    } else if (rc == RTNORM) {
      // Only a click, Enter or Space that the filter marked as kKeyPoint takes the point; the
      // click the filter makes up for Shift or Tab also returns RTNORM and goes to ApplyDragKey.
      if (s.keyCode == kKeyPoint) {
        // The point is projected onto the XY plane along the view direction, and its WCS copy is
        // kept for the final transformation.
        s.ProjectToXyPlane(insertPoint, s.pickPoint);
        UcsToWcs(insertPoint, s.pickPointWcs);
        return DragEnd::kTaken;
      }
      if (!ApplyDragKey()) return DragEnd::kNothingDrawn;
    } else if (rc == RTCAN) {
      endCommand = true;
    }
  }
  return DragEnd::kLeft;
}

CSymDraw::DragEnd CSymDraw::DragPartAngle(const wchar_t* tabHint) {
  PlacementState& s = DragState;
  s.phase = 2;
  s.keyCode = kKeyNone;
  for (;;) {
    UpdateStateText(viewIndex);
    // RSG_OTHER lets any typed text through as RTSTR, which is read as an angle below.
    acedInitGet(RSG_OTHER, L"Undo Option Exit eXit");
    const std::wstring prompt = AnglePrompt(MirrorEnabled != 0, DrawOptions.english != 0, tabHint);
    const int rc =
        acedDragGen(preview, s.keyCode != kKeyNone ? L"" : prompt.c_str(), 0, PlacementDragCallback, insertPoint);
    // The rubber band is drawn in XOR, so it is wiped after each drag return before anything else
    // is drawn.
    ClearRubberBand();
    if (rc == RTKWORD) {
      wchar_t kw[64] = {};
      acedGetInput(kw);
      if (SameKeyword(kw, L"Undo")) {
        s.keyCode = kKeyNone;
        return DragEnd::kBackToPoint;
      }
      if (SameKeyword(kw, L"Option")) {
        EditOptions(0);
        s.keyCode = kKeyNone;
      } else if (SameKeyword(kw, L"Exit")) {
        return DragEnd::kLeft;
      }
    } else if (rc == RTNORM) {
      if (s.keyCode == kKeyPoint) {
        // The dragged angle, relative to the view state's base angle, becomes the part's angle.
        angle = s.relAngle;
        return DragEnd::kTaken;
      }
      if (!ApplyDragKey()) return DragEnd::kNothingDrawn;
    } else if (rc == RTNONE) {
      angle = 0.0;
      return DragEnd::kTaken;
    } else if (rc == RTSTR) {
      wchar_t text[512] = {};
      acedGetInput(text);
      double value = 0.0;
      if (text[0] == L'\0') {
        angle = 0.0;
        return DragEnd::kTaken;
      }
      // Mode 2 reads a decimal number, taken as degrees: "90" gives π/2; text that is not a
      // number, or an infinite value, prints the message and drags again.
      if (acdbDisToF(text, 2, &value) == RTNORM && std::isfinite(value)) {
        angle = DegreesToRadians(value);
        return DragEnd::kTaken;
      }
      acutPrintf(L"\nRequires valid numeric angle or second point.");
      // The prompt repeats with its text, and Shift and Tab work again.
      s.keyCode = kKeyNone;
    } else {
      // Any other return, such as RTCAN from Esc, leaves the angle drag without a part.
      return DragEnd::kLeft;
    }
  }
}

void CSymDraw::KeepPlacedPart() {
  // The final matrix turns the part by angle about the UCS z axis and moves it to the picked WCS
  // point, the same form of matrix that the drag callback builds.
  PlacementState::SetIdentity(transform);
  AxisRotation(zAxis, angle, transform);
  transform[0][3] = DragState.pickPointWcs[0];
  transform[1][3] = DragState.pickPointWcs[1];
  transform[2][3] = DragState.pickPointWcs[2];
  acedXformSS(preview, transform);
  if (DrawOptions.group) {
    const std::wstring description =
        std::wstring(DrawOptions.english ? TitleEnglish() : TitleKorean()) + L"  " + PartName();
    MakeAnonymousGroup(preview, description.c_str());
  }
  // Only the set is freed; the transformed entities stay in the drawing.
  DropPreview();
  // With both multiple drawing and the next-state option on, the next part starts in the next view
  // state.
  if (DrawOptions.multDraw && DrawOptions.nextState) NextViewState();
  EndUndoGroup();
}

void CSymDraw::DiscardPreviewStep() {
  ErasePreview();
  EndUndoGroup();
  // The discarded preview was made and erased inside this undo group; take
  // the group off the undo list, so that the user's next U undoes the last
  // placed part and not this empty step.
  QuietCommand({L"_.UNDO", L"1"});
}
