// Entities made from DXF group lists: the lists they give back, the lists
// that are refused, walking the drawing and deleting.
#include <cmath>

#include "cad/dbobjects.h"
#include "cad_test_util.h"
#include "case_names.h"

namespace cadtest {
namespace {

// Shared input points. P1 and P2 are corners of a 10 by 5 rectangle. Z is the unit z vector, given
// as the group 210 extrusion direction.
const double P0[3] = {0, 0, 0}, P1[3] = {10, 0, 0}, P2[3] = {10, 5, 0}, Z[3] = {0, 0, 1};

// One round-trip case. build makes the input group list, and expected is the exact rendered text
// the made entity must report. Groups left out of the input come back filled in, such as (100
// AcDbEntity), (410 Model) and layer (8 0).
struct GroupCase {
  const char* name;
  resbuf* (*build)();
  const char* expected;
};
// With this overload, gtest prints a case by its name alone instead of dumping the struct.
void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }


// The outputs show the host's group order, not the input order. In the arc case, 210 moves in
// front of the AcDbArc marker, and 51 = M_PI prints to ten significant digits as 3.141592654. In
// the control-point spline, 72 6 knots = 3 control points + degree 2 + 1. The polyline gets 43, 39
// and per-vertex 40/41/42 with zero defaults, and the bulge 1 stays on the first vertex.
const GroupCase kGroupCases[] = {
    {"line", [] { return acutBuildList(RTDXF0, L"LINE", 8, L"0", 10, P0, 11, P1, 210, Z, 0); },
     "(0 LINE) (100 AcDbEntity) (410 Model) (8 0) (100 AcDbLine) (10 0 0 0) (11 10 0 0) (210 0 0 1)"},
    {"circle with colour", [] { return acutBuildList(RTDXF0, L"CIRCLE", 100, L"AcDbEntity", 8, L"WALL", 62, 3, 100, L"AcDbCircle", 10, P2, 40, 2.5, 210, Z, 0); },
     "(0 CIRCLE) (100 AcDbEntity) (410 Model) (8 WALL) (62 3) (100 AcDbCircle) (10 10 5 0) (40 2.5) (210 0 0 1)"},
    {"arc", [] { return acutBuildList(RTDXF0, L"ARC", 10, P0, 40, 1.0, 50, 0.0, 51, M_PI, 210, Z, 0); },
     "(0 ARC) (100 AcDbEntity) (410 Model) (8 0) (100 AcDbCircle) (10 0 0 0) (40 1) (210 0 0 1) (100 AcDbArc) (50 0) (51 3.141592654)"},
    {"polyline with bulge", [] { return acutBuildList(RTDXF0, L"LWPOLYLINE", 100, L"AcDbEntity", 100, L"AcDbPolyline", 90, 2, 70, 1, 38, 2.0, 10, P0, 42, 1.0, 10, P1, 210, Z, 0); },
     "(0 LWPOLYLINE) (100 AcDbEntity) (410 Model) (8 0) (100 AcDbPolyline) (90 2) (70 1) (43 0) (38 2) (39 0) (10 0 0 0) (40 0) (41 0) (42 1) (10 10 0 0) (40 0) (41 0) (42 0) (210 0 0 1)"},
    {"ellipse", [] { return acutBuildList(RTDXF0, L"ELLIPSE", 10, P0, 11, P1, 210, Z, 40, 0.5, 41, 0.0, 42, M_PI, 0); },
     "(0 ELLIPSE) (100 AcDbEntity) (410 Model) (8 0) (100 AcDbEllipse) (10 0 0 0) (11 10 0 0) (210 0 0 1) (40 0.5) (41 0) (42 3.141592654)"},
    {"text", [] { return acutBuildList(RTDXF0, L"TEXT", 62, 1, 10, P2, 1, L"M12", 40, 2.5, 50, 0.0, 72, 0, 11, P2, 0); },
     "(0 TEXT) (100 AcDbEntity) (410 Model) (8 0) (62 1) (100 AcDbText) (10 10 5 0) (40 2.5) (1 M12) (50 0) (41 1) (51 0) (7 Standard) (71 0) (72 0) (11 10 5 0) (210 0 0 1) (100 AcDbText) (73 0)"},
    {"spline by control points", [] { return acutBuildList(RTDXF0, L"SPLINE", 100, L"AcDbEntity", 100, L"AcDbSpline", 70, 0, 71, 2, 72, 6, 40, 0.0, 40, 0.0, 40, 0.0, 40, 1.0, 40, 1.0, 40, 1.0, 73, 3, 74, 0, 10, P0, 10, P2, 10, P1, 0); },
     "(0 SPLINE) (100 AcDbEntity) (410 Model) (8 0) (100 AcDbSpline) (210 0 0 1) (70 0) (71 2) (72 6) (73 3) (74 0) (42 1e-10) (43 1e-10) (40 0) (40 0) (40 0) (40 1) (40 1) (40 1) (10 0 0 0) (10 10 5 0) (10 10 0 0)"},
    {"spline by fit points", [] { return acutBuildList(RTDXF0, L"SPLINE", 70, 1, 71, 3, 73, 0, 74, 3, 11, P0, 11, P2, 11, P1, 0); },
     "(0 SPLINE) (100 AcDbEntity) (410 Model) (8 0) (100 AcDbSpline) (210 0 0 1) (70 1) (71 3) (72 0) (73 0) (74 3) (42 1e-10) (43 1e-10) (44 1e-10) (11 0 0 0) (11 10 5 0) (11 10 0 0)"},
    {"leader", [] { return acutBuildList(RTDXF0, L"LEADER", 100, L"AcDbEntity", 100, L"AcDbLeader", 76, 3, 10, P0, 10, P2, 10, P1, 0); },
     "(0 LEADER) (100 AcDbEntity) (410 Model) (8 0) (100 AcDbLeader) (3 Standard) (71 1) (72 0) (73 3) (74 0) (75 0) (40 0) (41 0) (76 3) (10 0 0 0) (10 10 5 0) (10 10 0 0) (210 0 0 1) (211 1 0 0)"},
    {"hatch with polyline path", [] { return acutBuildList(RTDXF0, L"HATCH", 100, L"AcDbEntity", 100, L"AcDbHatch", 10, P0, 210, Z, 2, L"SOLID", 70, 1, 71, 0, 91, 1, 92, 2, 72, 0, 73, 1, 93, 3, 10, P0, 10, P1, 10, P2, 97, 0, 75, 0, 76, 1, 98, 0, 0); },
     "(0 HATCH) (100 AcDbEntity) (410 Model) (8 0) (100 AcDbHatch) (10 0 0 0) (210 0 0 1) (2 SOLID) (70 1) (71 0) (91 1) (92 2) (72 0) (73 1) (93 3) (10 0 0 0) (10 10 0 0) (10 10 5 0) (97 0) (75 0) (76 1) (98 0)"},
    {"hatch with edge path", [] { return acutBuildList(RTDXF0, L"HATCH", 10, P0, 210, Z, 2, L"SOLID", 70, 1, 91, 1, 92, 1, 93, 2, 72, 1, 10, P1, 11, P0, 72, 2, 10, P0, 40, 10.0, 50, 180.0, 51, 0.0, 73, 0, 97, 0, 75, 0, 76, 1, 98, 1, 10, P2, 0); },
     "(0 HATCH) (100 AcDbEntity) (410 Model) (8 0) (100 AcDbHatch) (10 0 0 0) (210 0 0 1) (2 SOLID) (70 1) (71 0) (91 1) (92 1) (93 2) (72 1) (10 10 0 0) (11 0 0 0) (72 2) (10 0 0 0) (40 10) (50 180) (51 0) (73 0) (97 0) (75 0) (76 1) (98 1) (10 10 5 0)"},
};

// Joins CadTest's drawing with one GroupCase parameter.
class GroupListTest : public CadTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(GroupListTest, EntGetGivesTheHostGroupList) {
  // ASSERT stops the case on a refused make, so LastGroups is never read from an empty drawing.
  ASSERT_EQ(Make(GetParam().build()), RTNORM);
  // The comparison is on the whole text, so any group that is extra, missing, reordered or
  // formatted differently fails the case.
  EXPECT_EQ(LastGroups(), GetParam().expected);
}

// What acdbEntGet gives is read by acdbEntMake into the same entity.
TEST_P(GroupListTest, EntGetListMakesTheSameEntity) {
  ASSERT_EQ(Make(GetParam().build()), RTNORM);
  ads_name e;
  ASSERT_EQ(acdbEntLast(e), RTNORM);
  // Feeds the list acdbEntGet returned straight back into a make, unchanged.
  ASSERT_EQ(Make(acdbEntGet(e)), RTNORM);
  // Two entities now exist. The newest, the copy, is the one LastGroups reports next.
  EXPECT_EQ(EntityCount(), 2);
  EXPECT_EQ(LastGroups(), GetParam().expected);
}

// Runs both tests above once for each entry of kGroupCases.
INSTANTIATE_TEST_SUITE_P(Types, GroupListTest, ::testing::ValuesIn(kGroupCases), qwtest::CaseName());

// A list that must be refused. It has no expected text, because nothing may be stored.
struct RefusalCase {
  const char* name;
  resbuf* (*build)();
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

// In "polyline count differs", 90 promises 3 vertices but only two 10 groups follow. In "spline
// knots wrong", degree 2 with 3 control points needs 3 + 2 + 1 = 6 knots, but 72 says 5. In
// "weights without control points", 41 weights come with fit points only.
const RefusalCase kRefusals[] = {
    {"unknown type", [] { return acutBuildList(RTDXF0, L"BANANA", 10, P0, 0); }},
    {"not finite", [] { return acutBuildList(RTDXF0, L"CIRCLE", 10, P0, 40, std::nan(""), 0); }},
    {"infinite point", [] {
       // HUGE_VAL puts an infinite x in the start point.
       const double inf[3] = {HUGE_VAL, 0, 0};
       return acutBuildList(RTDXF0, L"LINE", 10, inf, 11, P1, 0);
     }},
    {"zero radius", [] { return acutBuildList(RTDXF0, L"CIRCLE", 10, P0, 40, 0.0, 0); }},
    {"negative radius", [] { return acutBuildList(RTDXF0, L"ARC", 10, P0, 40, -1.0, 50, 0.0, 51, 1.0, 0); }},
    {"ellipse ratio above 1", [] { return acutBuildList(RTDXF0, L"ELLIPSE", 10, P0, 11, P1, 40, 1.5, 0); }},
    {"ellipse ratio 0", [] { return acutBuildList(RTDXF0, L"ELLIPSE", 10, P0, 11, P1, 40, 0.0, 0); }},
    {"polyline count differs", [] { return acutBuildList(RTDXF0, L"LWPOLYLINE", 90, 3, 10, P0, 10, P1, 0); }},
    {"polyline without vertices", [] { return acutBuildList(RTDXF0, L"LWPOLYLINE", 90, 0, 0); }},
    {"spline knots wrong", [] { return acutBuildList(RTDXF0, L"SPLINE", 71, 2, 72, 5, 40, 0.0, 40, 0.0, 40, 0.0, 40, 1.0, 40, 1.0, 73, 3, 10, P0, 10, P2, 10, P1, 0); }},
    // A reader cannot make a degree 5 curve through three fit points.
    {"too few fit points for the degree", [] { return acutBuildList(RTDXF0, L"SPLINE", 71, 5, 74, 3, 11, P0, 11, P1, 11, P2, 0); }},
    {"weights without control points", [] { return acutBuildList(RTDXF0, L"SPLINE", 71, 3, 74, 2, 41, 1.0, 41, 1.0, 11, P0, 11, P1, 0); }},
    {"leader with one point", [] { return acutBuildList(RTDXF0, L"LEADER", 76, 1, 10, P0, 0); }},
    {"unknown text style", [] { return acutBuildList(RTDXF0, L"TEXT", 10, P0, 40, 1.0, 1, L"x", 7, L"NOSUCH", 0); }},
    {"unknown linetype", [] { return acutBuildList(RTDXF0, L"LINE", 6, L"NOSUCH", 10, P0, 11, P1, 0); }},
    {"unknown block", [] { return acutBuildList(RTDXF0, L"INSERT", 2, L"NOSUCH", 10, P0, 0); }},
    {"invalid layer name", [] { return acutBuildList(RTDXF0, L"LINE", 8, L"A<B", 10, P0, 11, P1, 0); }},
    {"unregistered application", [] { return acutBuildList(RTDXF0, L"LINE", 10, P0, 11, P1, -3, 1001, L"NOAPP", 1000, L"x", 0); }},
    {"line without end", [] { return acutBuildList(RTDXF0, L"LINE", 10, P0, 0); }},
    {"colour out of range", [] { return acutBuildList(RTDXF0, L"LINE", 62, 300, 10, P0, 11, P1, 0); }},
};

class RefusalTest : public CadTest, public ::testing::WithParamInterface<RefusalCase> {};

// Beyond the status, this checks that a refused make leaves no trace: no entity and no layer made
// along the way.
TEST_P(RefusalTest, RefusedAndNothingStored) {
  int layersBefore = 0;
  // acdbTblNext with 1 rewinds to the first layer record, and 0 steps on. Each record list is
  // released as it is counted.
  for (resbuf* t = acdbTblNext(L"LAYER", 1); t; t = acdbTblNext(L"LAYER", 0)) ++layersBefore, acutRelRb(t);
  // On failure the message names the case.
  EXPECT_EQ(Make(GetParam().build()), RTERROR) << GetParam().name;
  EXPECT_EQ(EntityCount(), 0);
  int layersAfter = 0;
  // Same count after the make. A make that created a layer and then failed would raise it.
  for (resbuf* t = acdbTblNext(L"LAYER", 1); t; t = acdbTblNext(L"LAYER", 0)) ++layersAfter, acutRelRb(t);
  EXPECT_EQ(layersAfter, layersBefore) << "a refused entity must not leave a layer behind";
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusalTest, ::testing::ValuesIn(kRefusals), qwtest::CaseName());

TEST_F(CadTest, XdataStringsAreLimitedTo255Bytes) {
  // Xdata needs a registered application. A list naming an unregistered one is refused, as the
  // refusal cases show.
  ASSERT_EQ(acdbRegApp(L"PDVSPECDATA"), RTNORM);
  // ok is exactly 255 bytes and passes. tooLong is one byte over.
  std::wstring ok(255, L'a'), tooLong(256, L'a');
  // Korean text counts in code page 949 bytes: 128 characters are 256 bytes.
  std::wstring korean(128, L'\uAC00');
  // Only this first list fits the limit, with a 1070 integer ahead of the 255-byte string.
  EXPECT_EQ(Make(acutBuildList(RTDXF0, L"TEXT", 10, P0, 40, 1.0, 1, L"t", -3, 1001, L"PDVSPECDATA", 1070, 1, 1000,
                               ok.c_str(), 0)),
            RTNORM);
  EXPECT_EQ(Make(acutBuildList(RTDXF0, L"TEXT", 10, P0, 40, 1.0, 1, L"t", -3, 1001, L"PDVSPECDATA", 1000,
                               tooLong.c_str(), 0)),
            RTERROR);
  EXPECT_EQ(Make(acutBuildList(RTDXF0, L"TEXT", 10, P0, 40, 1.0, 1, L"t", -3, 1001, L"PDVSPECDATA", 1000,
                               korean.c_str(), 0)),
            RTERROR);
  // Of the three makes, only the first stored an entity.
  EXPECT_EQ(EntityCount(), 1);
}

TEST_F(CadTest, XdataComesBackForItsApplication) {
  ASSERT_EQ(acdbRegApp(L"PDVSPECDATA"), RTNORM);
  // A second registration that differs only in case counts as the same name and is refused.
  EXPECT_EQ(acdbRegApp(L"pdvspecdata"), RTERROR) << "names compare without regard to case";
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"TEXT", 10, P0, 40, 1.0, 1, L"t", -3, 1001, L"PDVSPECDATA", 1070, 2, 1000,
                               L"\uAE08\uAD6C", 0)),
            RTNORM);
  ads_name e;
  ASSERT_EQ(acdbEntLast(e), RTNORM);
  // The application list asks acdbEntGetX for the xdata of this one name.
  resbuf* apps = acutBuildList(RTSTR, L"PDVSPECDATA", 0);
  resbuf* rb = acdbEntGetX(e, apps);
  std::string s = Render(rb);
  // Render shows strings as UTF-8, so the wide string stored above is matched by its UTF-8 bytes
  // after the -3 and 1001 groups.
  EXPECT_NE(s.find("(-3) (1001 PDVSPECDATA) (1070 2) (1000 \xEA\xB8\x88\xEA\xB5\xAC)"), std::string::npos) << s;
  // Both the returned list and the application list are released.
  acutRelRb(rb);
  acutRelRb(apps);
  rb = acdbEntGet(e);
  EXPECT_EQ(Render(rb).find("(-3)"), std::string::npos) << "plain acdbEntGet leaves extended data out";
  acutRelRb(rb);
}

// Readers share an object, a writer has it alone; closing, upgrading and
// deleting an open object without closing it give the access back.
TEST_F(CadTest, ObjectsOpenForReadersOrOneWriter) {
  // Two entities, so locks on one object can be checked against another.
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"LINE", 10, P0, 11, P1, 0)), RTNORM);
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"CIRCLE", 10, P0, 40, 1.0, 0)), RTNORM);
  ads_name lineName, circleName;
  // A null name makes acdbEntNext give the first entity, the line. acdbEntLast gives the circle.
  ASSERT_EQ(acdbEntNext(nullptr, lineName), RTNORM);
  ASSERT_EQ(acdbEntLast(circleName), RTNORM);
  AcDbObjectId line, circle;
  ASSERT_EQ(acdbGetObjectId(line, lineName), Acad::eOk);
  ASSERT_EQ(acdbGetObjectId(circle, circleName), Acad::eOk);

  AcDbEntity *r1 = nullptr, *r2 = nullptr, *w = nullptr, *other = nullptr;
  // Any number of readers may hold the line at once.
  ASSERT_EQ(acdbOpenAcDbEntity(r1, line, AcDb::kForRead), Acad::eOk);
  ASSERT_EQ(acdbOpenAcDbEntity(r2, line, AcDb::kForRead), Acad::eOk);
  // Opening for write is refused while readers hold the object.
  EXPECT_EQ(acdbOpenAcDbEntity(w, line, AcDb::kForWrite), Acad::eWasOpenedForRead);
  // Locks are per object: the circle opens for write while the line has readers.
  ASSERT_EQ(acdbOpenAcDbEntity(other, circle, AcDb::kForWrite), Acad::eOk) << "another object is not held";
  // upgradeOpen turns a reader into the writer only when it is the sole reader.
  EXPECT_EQ(r1->upgradeOpen(), Acad::eWasOpenedForRead) << "two readers";
  ASSERT_EQ(r2->close(), Acad::eOk);
  ASSERT_EQ(r1->upgradeOpen(), Acad::eOk) << "the last reader";
  // Once upgraded, r1 is the writer, and new readers are refused.
  EXPECT_EQ(acdbOpenAcDbEntity(r2, line, AcDb::kForRead), Acad::eWasOpenedForWrite);
  ASSERT_EQ(r1->close(), Acad::eOk);
  // Closing the writer lets readers in again.
  ASSERT_EQ(acdbOpenAcDbEntity(r2, line, AcDb::kForRead), Acad::eOk) << "the writer closed";
  delete r2;  // without close(): the access goes all the same
  ASSERT_EQ(acdbOpenAcDbEntity(w, line, AcDb::kForWrite), Acad::eOk);
  // The circle is still held for write through other, so even a read is refused.
  EXPECT_EQ(acdbOpenAcDbEntity(r1, circle, AcDb::kForRead), Acad::eWasOpenedForWrite);
  ASSERT_EQ(other->close(), Acad::eOk);
  ASSERT_EQ(w->close(), Acad::eOk);
  // With every opener closed, the circle opens for write again.
  ASSERT_EQ(acdbOpenAcDbEntity(r1, circle, AcDb::kForWrite), Acad::eOk);
  r1->close();
}

TEST_F(CadTest, MissingLayerIsCreatedWithHostDefaults) {
  // The layer named on the entity does not exist yet.
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"LINE", 8, L"Center", 10, P0, 11, P1, 0)), RTNORM);
  // The search uses uppercase, yet it finds the layer, so table names compare without regard to
  // case. The record keeps the case given (2 Center).
  resbuf* rb = acdbTblSearch(L"LAYER", L"CENTER", 0);
  ASSERT_NE(rb, nullptr);
  // The new layer gets colour 7, linetype Continuous and flags 0.
  EXPECT_EQ(Render(rb), "(0 LAYER) (2 Center) (70 0) (62 7) (6 Continuous)");
  acutRelRb(rb);
}

TEST_F(CadTest, EntityWithoutLayerGoesOnTheCurrentLayer) {
  // The -LAYER Make option creates THIN, and the check below relies on it becoming current. The
  // empty string ends the prompt.
  ASSERT_EQ(Cmd(acutBuildList(RTSTR, L"-LAYER", RTSTR, L"Make", RTSTR, L"THIN", RTSTR, L"", 0)), RTNORM);
  // This list has no group 8.
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"LINE", 10, P0, 11, P1, 0)), RTNORM);
  EXPECT_NE(LastGroups().find("(8 THIN)"), std::string::npos);
}

// Block definition, attributed reference made by acdbEntMake, and the walk
// through its sub-entities.
TEST_F(CadTest, EntNextStepsIntoAttributesAndSequenceEnd) {
  // Flag 70 2 marks a block with attribute definitions. From here until ENDBLK, makes go into the
  // block, not model space.
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"BLOCK", 2, L"TAGGED", 70, 2, 10, P0, 0)), RTNORM);
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"CIRCLE", 10, P0, 40, 0.5, 0)), RTNORM);
  // An ATTDEF with an empty default (1), a prompt (3) and a tag (2).
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"ATTDEF", 10, P0, 40, 0.5, 1, L"", 3, L"Name?", 2, L"NAME", 70, 0, 0)),
            RTNORM);
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"ENDBLK", 0)), RTNORM);
  EXPECT_EQ(EntityCount(), 0) << "block contents are not in model space";

  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"LINE", 10, P0, 11, P1, 0)), RTNORM);
  // 66 1 says attributes follow. The ATTRIB and SEQEND after it complete the reference before the
  // last circle is made.
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"INSERT", 2, L"TAGGED", 66, 1, 10, P2, 0)), RTNORM);
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"ATTRIB", 10, P2, 40, 0.5, 1, L"pump", 2, L"NAME", 70, 0, 0)), RTNORM);
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"SEQEND", 0)), RTNORM);
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"CIRCLE", 10, P1, 40, 1.0, 0)), RTNORM);

  std::vector<std::string> types;
  // A nil name as the start makes the first acdbEntNext give the first entity, like the null
  // pointer used elsewhere.
  ads_name cur = {0, 0}, next;
  while (acdbEntNext(cur, next) == RTNORM) {
    resbuf* rb = acdbEntGet(next);
    // The type is read from the second group. This takes the list to hold one group ahead of (0
    // TYPE).
    types.push_back(win::WideToUtf8(rb->rbnext->resval.rstring));
    acutRelRb(rb);
    // ads_name_set copies its first argument into its second, so cur advances to next.
    ads_name_set(next, cur);
  }
  // The walk visits sub-entities (ATTRIB, SEQEND) between the main entities.
  EXPECT_EQ(types, (std::vector<std::string>{"LINE", "INSERT", "ATTRIB", "SEQEND", "CIRCLE"}));
  ads_name last;
  ASSERT_EQ(acdbEntLast(last), RTNORM);
  // acdbEntLast gives the last main entity. The walk ended on the circle too, so the names match.
  EXPECT_TRUE(ads_name_equal(last, cur)) << "the last main entity is the circle";
}

// The group lists of a block's attribute definition and of an attributed
// reference with its attribute and sequence end.
TEST_F(CadTest, ComplexEntityGroupLists) {
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"BLOCK", 2, L"TAGGED", 70, 2, 10, P0, 0)), RTNORM);
  // Flags 70 9, alignment 72 4 and an alignment point 11 equal to the insertion point. All of them
  // come back unchanged below.
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"ATTDEF", 8, L"0", 10, P1, 40, 0.5, 1, L"dflt", 72, 4, 11, P1, 3, L"Name?",
                               2, L"NAME", 70, 9, 0)),
            RTNORM);
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"ENDBLK", 0)), RTNORM);
  // A lowercase search finds TAGGED, since table names compare without regard to case.
  resbuf* blk = acdbTblSearch(L"BLOCK", L"tagged", 0);
  ASSERT_NE(blk, nullptr);
  // Render leaves the -2 group out of its text, yet the list holds it, as the loop below finds.
  EXPECT_EQ(Render(blk), "(0 BLOCK) (2 TAGGED) (70 2) (10 0 0 0)");
  const resbuf* first = blk;
  while (first && first->restype != -2) first = first->rbnext;
  ASSERT_NE(first, nullptr) << "the block names its first entity";
  resbuf* def = acdbEntGet(first->resval.rlname);
  // Unlike model-space entities, the ATTDEF inside a block reports no 410 group.
  EXPECT_EQ(Render(def),
            "(0 ATTDEF) (100 AcDbEntity) (8 0) (100 AcDbText) (10 10 0 0) (40 0.5) (1 dflt) (50 0) (41 1) (51 0) "
            "(7 Standard) (71 0) (72 4) (11 10 0 0) (210 0 0 1) (100 AcDbAttributeDefinition) (3 Name?) (2 NAME) "
            "(70 9) (73 0) (74 0)");
  acutRelRb(def);
  acutRelRb(blk);

  // Uniform scale 2 and rotation 0.5, both reported back unchanged.
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"INSERT", 2, L"TAGGED", 66, 1, 10, P2, 41, 2.0, 42, 2.0, 43, 2.0, 50, 0.5,
                               0)),
            RTNORM);
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"ATTRIB", 10, P2, 40, 1.0, 1, L"pump", 2, L"NAME", 70, 1, 0)), RTNORM);
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"SEQEND", 0)), RTNORM);
  std::vector<std::string> lists;
  ads_name cur, next;
  // SEQEND is not a main entity, so acdbEntLast gives the INSERT. The walk then starts from the
  // reference.
  ASSERT_EQ(acdbEntLast(cur), RTNORM);
  lists.push_back(LastGroups());
  // The loop stops after SEQEND because nothing follows the reference in this drawing. That leaves
  // three lists.
  while (acdbEntNext(cur, next) == RTNORM) {
    resbuf* rb = acdbEntGet(next);
    lists.push_back(Render(rb));
    acutRelRb(rb);
    ads_name_set(next, cur);
  }
  EXPECT_EQ(lists, (std::vector<std::string>{
                       "(0 INSERT) (100 AcDbEntity) (410 Model) (8 0) (100 AcDbBlockReference) (66 1) (2 TAGGED) "
                       "(10 10 5 0) (41 2) (42 2) (43 2) (50 0.5) (70 0) (71 0) (44 0) (45 0) (210 0 0 1)",
                       "(0 ATTRIB) (100 AcDbEntity) (8 0) (100 AcDbText) (10 10 5 0) (40 1) (1 pump) (50 0) (41 1) "
                       "(51 0) (7 Standard) (71 0) (72 0) (11 10 5 0) (210 0 0 1) (100 AcDbAttribute) (2 NAME) (70 1) "
                       "(73 0) (74 0)",
                       "(0 SEQEND) (100 AcDbEntity) (8 0)",
                   }));
}

// The reference promised attributes (66 1), but SEQEND came straight after it.
TEST_F(CadTest, ReferenceWhoseAttributesNeverCameIsPlain) {
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"BLOCK", 2, L"B", 10, P0, 0)), RTNORM);
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"LINE", 10, P0, 11, P1, 0)), RTNORM);
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"ENDBLK", 0)), RTNORM);
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"INSERT", 2, L"B", 66, 1, 10, P2, 0)), RTNORM);
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"SEQEND", 0)), RTNORM);
  ads_name ins, next;
  ASSERT_EQ(acdbEntLast(ins), RTNORM);
  // Since no attribute came, the 66 group is dropped from the reference.
  EXPECT_EQ(LastGroups().find("(66"), std::string::npos) << LastGroups();
  // The reference has no SEQEND of its own to step to.
  EXPECT_EQ(acdbEntNext(ins, next), RTERROR) << "no sequence end of its own";
  // The drawing text written out holds no SEQEND anywhere.
  EXPECT_EQ(cad::DxfText(*db_).find("SEQEND"), std::string::npos);
}

// A complex entity in progress is made whole or not at all: a cancel (an
// empty list), a refused piece or a piece that does not belong throws away
// the whole of it, and the next entity goes to model space again.
struct UnfinishedCase {
  const char* name;
  bool reference;          // an attributed reference in progress, else a block definition
  resbuf* (*piece)();      // what comes in the middle; nullptr: an empty list
};
void PrintTo(const UnfinishedCase& c, std::ostream* os) { *os << c.name; }

// In "block that inserts itself", the INSERT names B while B is still being defined. In "reference
// with a refused attribute", the ATTRIB has no tag (2).
const UnfinishedCase kUnfinished[] = {
    {"block cancelled", false, nullptr},
    {"block with a refused entity", false, [] { return acutBuildList(RTDXF0, L"CIRCLE", 10, P0, 40, 0.0, 0); }},
    {"block inside a block", false, [] { return acutBuildList(RTDXF0, L"BLOCK", 2, L"INNER", 10, P0, 0); }},
    {"block with a sequence end", false, [] { return acutBuildList(RTDXF0, L"SEQEND", 0); }},
    {"block with a lone attribute", false,
     [] { return acutBuildList(RTDXF0, L"ATTRIB", 10, P0, 40, 1.0, 1, L"v", 2, L"T", 0); }},
    {"block that inserts itself", false, [] { return acutBuildList(RTDXF0, L"INSERT", 2, L"B", 10, P0, 0); }},
    {"reference cancelled", true, nullptr},
    {"reference with a line", true, [] { return acutBuildList(RTDXF0, L"LINE", 10, P0, 11, P1, 0); }},
    {"reference with a refused attribute", true,
     [] { return acutBuildList(RTDXF0, L"ATTRIB", 10, P0, 40, 1.0, 1, L"v", 0); }},
    {"reference with a block end", true, [] { return acutBuildList(RTDXF0, L"ENDBLK", 0); }},
};

class UnfinishedTest : public CadTest, public ::testing::WithParamInterface<UnfinishedCase> {};

TEST_P(UnfinishedTest, ThrownAwayWhole) {
  const UnfinishedCase& c = GetParam();
  // Sets up a complex entity left open. The reference case defines HOST fully first, then leaves
  // the INSERT open after one ATTRIB. The block case leaves B open after one LINE.
  if (c.reference) {
    ASSERT_EQ(Make(acutBuildList(RTDXF0, L"BLOCK", 2, L"HOST", 10, P0, 0)), RTNORM);
    ASSERT_EQ(Make(acutBuildList(RTDXF0, L"ATTDEF", 10, P0, 40, 1.0, 1, L"", 3, L"T", 2, L"T", 70, 0, 0)), RTNORM);
    ASSERT_EQ(Make(acutBuildList(RTDXF0, L"ENDBLK", 0)), RTNORM);
    ASSERT_EQ(Make(acutBuildList(RTDXF0, L"INSERT", 2, L"HOST", 66, 1, 10, P2, 0)), RTNORM);
    ASSERT_EQ(Make(acutBuildList(RTDXF0, L"ATTRIB", 10, P2, 40, 1.0, 1, L"v", 2, L"T", 0)), RTNORM);
  } else {
    ASSERT_EQ(Make(acutBuildList(RTDXF0, L"BLOCK", 2, L"B", 10, P0, 0)), RTNORM);
    ASSERT_EQ(Make(acutBuildList(RTDXF0, L"LINE", 10, P0, 11, P1, 0)), RTNORM);
  }
  // A null list is the cancel.
  EXPECT_EQ(c.piece ? Make(c.piece()) : acdbEntMake(nullptr), RTERROR);
  // The end of the complex entity now finds nothing in progress.
  EXPECT_EQ(Make(acutBuildList(RTDXF0, c.reference ? L"SEQEND" : L"ENDBLK", 0)), RTERROR);
  // For the block cases, B never reaches the block table. The reference cases never made B, while
  // HOST stays defined.
  EXPECT_EQ(acdbTblSearch(L"BLOCK", L"B", 0), nullptr);
  // Neither the open INSERT nor its ATTRIB reached model space.
  EXPECT_EQ(EntityCount(), 0);
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"LINE", 10, P0, 11, P1, 0)), RTNORM);
  EXPECT_EQ(EntityCount(), 1) << "later entities go to model space";
}

INSTANTIATE_TEST_SUITE_P(Cases, UnfinishedTest, ::testing::ValuesIn(kUnfinished), qwtest::CaseName());

TEST_F(CadTest, EntDelErasesAndRestores) {
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"LINE", 10, P0, 11, P1, 0)), RTNORM);
  ads_name e;
  ASSERT_EQ(acdbEntLast(e), RTNORM);
  // acdbEntDel erases an entity that exists and, called again on an erased one, restores it.
  EXPECT_EQ(acdbEntDel(e), RTNORM);
  EXPECT_EQ(EntityCount(), 0);
  // An erased entity gives no group list.
  EXPECT_EQ(acdbEntGet(e), nullptr);
  ads_name none;
  // With the only entity erased, there is no last entity.
  EXPECT_EQ(acdbEntLast(none), RTERROR);
  EXPECT_EQ(acdbEntDel(e), RTNORM);
  // The second call restores the line, and it is counted again.
  EXPECT_EQ(EntityCount(), 1);
}

TEST_F(CadTest, NamesOfAnotherDrawingStayValid) {
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"LINE", 10, P0, 11, P1, 0)), RTNORM);
  ads_name e;
  ASSERT_EQ(acdbEntLast(e), RTNORM);
  AcDbDatabase other;
  // Switches the working drawing to an empty one, so EntityCount sees nothing.
  cad::SetWorkingDatabase(&other);
  EXPECT_EQ(EntityCount(), 0);
  // e still resolves, in the drawing it came from.
  resbuf* rb = acdbEntGet(e);
  ASSERT_NE(rb, nullptr) << "an entity name names its own drawing";
  acutRelRb(rb);
  // Switches back before other goes out of scope and is destroyed at the end of the test.
  cad::SetWorkingDatabase(db_.get());
}

TEST_F(CadTest, TableSearchAndNext) {
  // The lowercase lookup finds Standard, since names compare without regard to case.
  resbuf* rb = acdbTblSearch(L"STYLE", L"standard", 0);
  ASSERT_NE(rb, nullptr);
  acutRelRb(rb);
  EXPECT_EQ(acdbTblSearch(L"LAYER", L"NOPE", 0), nullptr);
  // An unknown table name gives null, like an unknown record.
  EXPECT_EQ(acdbTblSearch(L"NOTABLE", L"0", 0), nullptr);
  rb = acdbTblSearch(L"APPID", L"ACAD", 0);
  ASSERT_NE(rb, nullptr);
  acutRelRb(rb);
  rb = acdbTblSearch(L"DIMSTYLE", L"Standard", 0);
  ASSERT_NE(rb, nullptr);
  acutRelRb(rb);
  std::vector<std::string> ltypes;
  for (resbuf* t = acdbTblNext(L"LTYPE", 1); t; t = acdbTblNext(L"LTYPE", 0)) {
    // Table records render as (0 TYPE) then (2 name), as the layer record above shows, so rbnext
    // is the name.
    ltypes.push_back(win::WideToUtf8(t->rbnext->resval.rstring));
    acutRelRb(t);
  }
  // Continuous is the only linetype record the walk returns.
  EXPECT_EQ(ltypes, std::vector<std::string>{"Continuous"});
}

}  // namespace
}  // namespace cadtest
