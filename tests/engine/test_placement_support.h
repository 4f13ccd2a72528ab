// Shared by the placement tests: a host with one open drawing in which an
// AutoLISP function is running (so the message filter is live), scripted
// input, and a small part whose drawing tells which view state and mirror
// it was drawn with.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "cad/acdb.h"
#include "cad/aced.h"
#include "cad/database.h"
#include "cad/dbobjects.h"
#include "cad/docman.h"
#include "engine/dax_index_error.h"
#include "engine/drawsettings.h"
#include "engine/symdraw.h"
#include "engine/viewstate.h"
#include "win/path.h"
#include "win/sinks.h"
#include "win/usertext.h"
#include "win/window_host.h"
#include "support/host.h"
#include "support/machine_root.h"

namespace placetest {

// Kept equal to the points tests' constant, so angles computed here and in the code under test
// compare within the small tolerances the tests use.
constexpr double kPi = 3.141592653589793;

// A part of two lines from its origin: (0,0)-(10,0) and (0,0)-(0,h) with
// h = 5 + the view index, the first mirrored to (-10,0) when mirroring.
class TestPart : public CSymDraw {
 public:
  // One entry per call to Draw, recorded before any throw or empty return, so a failed or empty
  // draw still counts as a drawn preview.
  struct Drawn {
    int view;
    int mirror;
    int drawType;
  };
  std::vector<Drawn> drawn;
  std::deque<int> specAnswers;  // EditSpec's answers, 2 when none is left
  int specCalls = 0;
  bool filterDuringSpec = true;
  std::vector<int> optionRequests;
  int optionAnswer = 0;
  // A negative value never matches a draw index, so by default every draw makes both lines and
  // none throws.
  int drawNothingFrom = -1;  // draw nothing from this draw on
  int throwOnDraw = -1;      // throw the index error at this draw
  bool throwHalfWay = false; // ... after its first line rather than before

  // With throwOnDraw 1 and throwHalfWay set, the second draw makes the (10,0) line and then
  // throws, so the (0,h) line is never made.
  void Draw() override {
    const int n = static_cast<int>(drawn.size());
    drawn.push_back({viewIndex, DrawOptions.mirror, drawTypeIndex});
    if (n == throwOnDraw && !throwHalfWay) ThrowIndexError(7, 3);
    if (drawNothingFrom >= 0 && n >= drawNothingFrom) return;
    const double sx = DrawOptions.mirror ? -1.0 : 1.0;
    Line(0, 0, 10 * sx, 0);
    if (n == throwOnDraw) ThrowIndexError(7, 3);
    // The height shows the view state in the drawing: view 2 gives the line (0,0)-(0,7).
    Line(0, 0, 0, 5 + viewIndex);
  }
  int EditSpec() override {
    ++specCalls;
    // Records whether the placement filter is up while the dialog runs.
    filterDuringSpec = PlacementFilterInstalled();
    // An empty queue answers 2, so a test that never fills specAnswers still gets an answer.
    if (specAnswers.empty()) return 2;
    const int r = specAnswers.front();
    specAnswers.pop_front();
    return r;
  }
  int EditOptions(int request) override {
    optionRequests.push_back(request);
    return optionAnswer;
  }

  // Static, so a test can put lines on layer 0 before any part exists; DXF codes 10 and 11 are the
  // start and end points.
  static void Line(double x1, double y1, double x2, double y2) {
    const ads_point a = {x1, y1, 0}, b = {x2, y2, 0};
    resbuf* rb = acutBuildList(RTDXF0, L"LINE", 8, L"0", 10, a, 11, b, 0);
    acdbEntMake(rb);
    acutRelRb(rb);
  }
};

struct LineEnds {
  double x1, y1, x2, y2;
};

class PlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The machine root needs this directory before the host starts.
    std::filesystem::create_directories(root_ / "drive_c");
    doc_ = qwtest::StartHost();
    LispRunning(true);

    // The drag state and global options are reset for each run, since a test restarts the host
    // inside its case loop by calling TearDown and SetUp.
    DragState.Reset();
    SetGlobalOptionDefaults();
    // Angle snapping stays off unless a test turns it on.
    DrawOptions.incrementOn = 0;
    DrawOptions.group = 1;
    DrawOptions.english = 1;
    win::SetUserTextEnglish(true);
    // Leaves three view states; the tests expect the next two to have base angles of π/2 and π, as
    // after one or two presses of Shift.
    ResetViewStates(0, 0, 0.0);
    AddViewState(1, 0, kPi / 2);
    AddViewState(2, 0, kPi);
  }

  void TearDown() override {
    LispRunning(false);
    qwtest::StopHost();
    // A test may clear this global, and it outlives the host, so it is set back here.
    MirrorEnabled = 1;
  }

  // CMDACTIVE as while an AutoLISP function runs (or nothing runs).
  static void LispRunning(bool on) {
    resbuf v{};
    v.restype = RTSHORT;
    v.resval.rint = on ? 32 : 0;
    cad::SetSysVarInternal(L"CMDACTIVE", v);
  }

  // --- scripted input -----------------------------------------------------
  static void Type(const std::wstring& text) { cad::QueueInput(cad::InputEvent::Typed(text)); }
  static void Enter() { cad::QueueInput(cad::InputEvent::Enter()); }
  static void Esc() { cad::QueueInput(cad::InputEvent::Escape()); }
  static void MoveTo(double x, double y) {
    // atPoint makes the event carry the drawing coordinates px and py rather than the zero pixel
    // position.
    cad::InputEvent e = cad::InputEvent::Move(0, 0);
    e.atPoint = true;
    e.px = x;
    e.py = y;
    cad::QueueInput(e);
  }
  static void ClickAt(double x, double y) {
    MoveTo(x, y);
    cad::InputEvent d = cad::InputEvent::Down(cad::MouseButton::Left, 0, 0);
    // atLastMouse puts the button at the point MoveTo just set, so the click lands on the drawing
    // point (x, y).
    d.atLastMouse = true;
    cad::InputEvent u = cad::InputEvent::Up(cad::MouseButton::Left, 0, 0);
    u.atLastMouse = true;
    cad::QueueInput(d);
    cad::QueueInput(u);
  }
  static void Press(WPARAM key) {
    cad::QueueInput(cad::InputEvent::Key(true, key));
    cad::QueueInput(cad::InputEvent::Key(false, key));
  }
  // Hold has no matching release, so the key stays down for the events after it, as in the Ctrl
  // snapping test.
  static void Hold(WPARAM key) { cad::QueueInput(cad::InputEvent::Key(true, key)); }
  static void Release(WPARAM key) { cad::QueueInput(cad::InputEvent::Key(false, key)); }
  // Shift (or Ctrl+Shift) with the mouse in the view, as a user does it.
  static void Shift(bool ctrl = false) {
    // The mouse is placed in the view first; Ctrl is released only after Shift's release.
    MoveTo(1, 1);
    if (ctrl) Hold(VK_CONTROL);
    Press(VK_SHIFT);
    if (ctrl) Release(VK_CONTROL);
  }
  static void Tab(bool ctrl = false) {
    MoveTo(1, 1);
    if (ctrl) Hold(VK_CONTROL);
    Press(VK_TAB);
    if (ctrl) Release(VK_CONTROL);
  }

  // --- the drawing ------------------------------------------------------------
  static int EntityCount() { return acdbHostApplicationServices()->workingDatabase()->entityCount(); }

  static std::vector<LineEnds> Lines() {
    std::vector<LineEnds> out;
    ads_name e, none = {0, 0};
    // A null name asks for the first entity; the walk then follows drawing order, so tests can
    // compare the lines by index.
    int rc = acdbEntNext(none, e);
    while (rc == RTNORM) {
      resbuf* list = acdbEntGet(e);
      resbuf* type = FindResbuf(list, 0);
      resbuf* a = FindResbuf(list, 10);
      resbuf* b = FindResbuf(list, 11);
      // Entities other than LINE, and lines without both ends, are skipped.
      if (type && std::wstring(type->resval.rstring) == L"LINE" && a && b)
        out.push_back({a->resval.rpoint[0], a->resval.rpoint[1], b->resval.rpoint[0], b->resval.rpoint[1]});
      acutRelRb(list);
      ads_name next;
      rc = acdbEntNext(e, next);
      // The next name is copied into e; the loop ends when acdbEntNext returns something other
      // than RTNORM.
      ads_name_set(next, e);
    }
    return out;
  }

  struct GroupInfo {
    std::wstring description;
    unsigned count;
  };
  static std::vector<GroupInfo> Groups() {
    std::vector<GroupInfo> out;
    AcDbDictionary* dict = nullptr;
    acdbHostApplicationServices()->workingDatabase()->getGroupDictionary(dict, AcDb::kForRead);
    if (!dict) return out;
    // Only the keys *A1 to *A64 are probed, in that order; missing keys are skipped.
    for (unsigned i = 1; i <= 64; ++i) {
      AcDbObjectId id;
      const std::wstring key = L"*A" + std::to_wstring(i);
      if (dict->getAt(key.c_str(), id) != Acad::eOk) continue;
      AcDbObject* obj = nullptr;
      if (acdbOpenObject(obj, id, AcDb::kForRead) != Acad::eOk) continue;
      if (AcDbGroup* g = AcDbGroup::cast(obj)) {
        ACHAR* d = g->description();
        out.push_back({d ? d : L"", g->numEntities()});
        // description() returns an allocated copy, released here after it is copied.
        free(d);
      }
      // Every object that was opened is closed, whether or not it is a group.
      obj->close();
    }
    dict->close();
    return out;
  }

  static std::wstring Transcript() { return win::CommandLineText(); }

  qwtest::MachineRoot machine_;
  // Members are initialized in declaration order, so machine_ exists before its Path() is read.
  const std::filesystem::path root_ = machine_.Path();
  AcApDocument* doc_ = nullptr;
};

using qwtest::Occurrences;

}  // namespace placetest
