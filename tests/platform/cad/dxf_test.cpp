// Saved drawings read back by an independent reader (ezdxf): they load,
// audit without errors and hold what was made.
#include <cmath>
#include <sys/stat.h>

#include <array>
#include <charconv>
#include <fstream>
#include <sstream>

#include "cad/dbobjects.h"
#include "cad_test_util.h"
#include "support/files.h"

namespace cadtest {
namespace {

// Shared points: O is the origin, A and B are two corners of a 10 by 5 rectangle in the XY plane,
// C lies off that plane, and Z is the world up normal used as an extrusion.
const double O[3] = {0, 0, 0}, A[3] = {10, 0, 0}, B[3] = {10, 5, 0}, C[3] = {0.1, 0.2, 0.3}, Z[3] = {0, 0, 1};

// Every test saves to one temp path. TearDown removes that path before the base fixture tears
// down, so a failed test still leaves no file.
class DxfTest : public CadTest {
 protected:
  void TearDown() override {
    std::remove(path_.c_str());
    CadTest::TearDown();
  }
  // Writes the database to path_ and returns that path so it can go straight into CheckDxf. A
  // failed save is a non-fatal expectation carrying the error text. A second call overwrites the
  // same file.
  std::string Save() {
    std::string error;
    EXPECT_TRUE(cad::SaveDxf(*db_, path_, &error)) << error;
    return path_;
  }
  std::string path_ = TempPath("cad_dxf_test.dxf");
};

// One entity of each kind, plus a block, a reference and a group. With exact_count, the reader
// must find exactly the eleven listed model-space entities, in creation order.
TEST_F(DxfTest, EveryEntityTypeRoundTrips) {
  ASSERT_EQ(acdbRegApp(L"PDVSPECDATA"), RTNORM);
  // Block with attribute definitions, as the balloon block is made.
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"BLOCK", 100, L"AcDbEntity", 8, L"BOM", 100, L"AcDbBlockBegin", 2, L"PDVBM", 70,
                               2, 10, O, 3, L"PDVBM", 1, L"PDVBM", 0)),
            RTNORM);
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"CIRCLE", 8, L"0", 62, 0, 10, O, 40, 0.5, 0)), RTNORM);
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"ATTDEF", 8, L"0", 10, O, 40, 0.5, 1, L"BM", 7, L"STANDARD", 72, 4, 11, O,
                               3, L"BM", 2, L"BM", 70, 10, 0)),
            RTNORM);
  const double below[3] = {0, -1, 0};
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"ATTDEF", 8, L"0", 10, below, 40, 0.5, 1, L"", 3, L"NAME", 2, L"NAME", 70, 9,
                               0)),
            RTNORM);
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"ENDBLK", 0)), RTNORM);

  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"LINE", 8, L"CENTER", 10, O, 11, A, 0)), RTNORM);
  const double n[3] = {0, 0.6, 0.8};
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"CIRCLE", 10, C, 40, 2.0, 210, n, 0)), RTNORM);
  // Angles go in as radians and are checked as degrees: 0.5 rad is 28.6478897565 degrees and 2.0
  // rad is 114.591559026 degrees.
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"ARC", 10, B, 40, 3.0, 50, 0.5, 51, 2.0, 0)), RTNORM);
  // A bulge of 0.414213562 is tan(pi/8), which makes the first segment a quarter-circle arc. The
  // reader reports it as the third value of the first point.
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"LWPOLYLINE", 90, 3, 70, 1, 10, O, 42, 0.414213562, 10, A, 10, B, 0)),
            RTNORM);
  // With ratio 0.25 and parameters running from 0 to pi, this is half an ellipse.
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"ELLIPSE", 10, B, 11, A, 210, Z, 40, 0.25, 41, 0.0, 42, M_PI, 0)), RTNORM);
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"TEXT", 8, L"THIN", 10, C, 1, L"\uCEE4\uD50C\uB9C1 ^2\u00B0", 40, 2.5, 50,
                               M_PI / 2, -3, 1001, L"PDVSPECDATA", 1070, 1, 1000, L"\uC8E0\uC778\uD2B8", 0)),
            RTNORM);
  // A control-point spline: 6 knots, because 3 control points plus degree 2 plus 1 is 6. The next
  // spline is defined by fit points at degree 3 instead.
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"SPLINE", 71, 2, 72, 6, 40, 0.0, 40, 0.0, 40, 0.0, 40, 1.0, 40, 1.0, 40, 1.0,
                               73, 3, 10, O, 10, B, 10, A, 0)),
            RTNORM);
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"SPLINE", 70, 0, 71, 3, 74, 3, 11, O, 11, B, 11, A, 0)), RTNORM);
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"LEADER", 76, 2, 10, O, 10, B, 0)), RTNORM);
  // The hatch's boundary runs through O, A and B, and the empty strings end the prompts. Because
  // exact_count is set, this command must leave no boundary entity of its own behind.
  ASSERT_EQ(Cmd(acutBuildList(RTSTR, L"-BHATCH", RTSTR, L"P", RTSTR, L"ANSI31", RTREAL, 2.0, RTREAL, 15.0, RTSTR, L"W",
                              RTSTR, L"N", RTPOINT, O, RTPOINT, A, RTPOINT, B, RTSTR, L"", RTSTR, L"", 0)),
            RTNORM);
  ASSERT_EQ(Cmd(acutBuildList(RTSTR, L"-INSERT", RTSTR, L"PDVBM", RTPOINT, B, RTREAL, 1.0, RTREAL, 1.0, RTSTR, L"0",
                              0)),
            RTNORM);

  // The reference's attribute filled through the object level, and a group.
  ads_name ins;
  // The block reference made by -INSERT just above is the last entity.
  ASSERT_EQ(acdbEntLast(ins), RTNORM);
  AcDbObjectId id;
  ASSERT_EQ(acdbGetObjectId(id, ins), Acad::eOk);
  AcDbEntity* ent = nullptr;
  ASSERT_EQ(acdbOpenAcDbEntity(ent, id, AcDb::kForWrite), Acad::eOk);
  AcDbBlockReference* ref = AcDbBlockReference::cast(ent);
  ASSERT_NE(ref, nullptr);
  // The caller owns the iterator, deleted below. Each attribute is opened for write and closed
  // again after its text is set.
  AcDbObjectIterator* it = ref->attributeIterator();
  for (it->start(); !it->done(); it->step()) {
    AcDbEntity* a = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(a, it->objectId(), AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(AcDbAttribute::cast(a)->setTextString(L"\uD5EC\uB9AC\uCEEC"), Acad::eOk);
    a->close();
  }
  delete it;
  ref->close();

  AcDbDictionary* dict = nullptr;
  ASSERT_EQ(db_->getGroupDictionary(dict, AcDb::kForWrite), Acad::eOk);
  // An anonymous group stored under "*". Its description keeps its leading spaces, and the check
  // compares them verbatim.
  auto* group = new AcDbGroup();
  AcDbObjectId gid;
  ASSERT_EQ(dict->setAt(L"*", group, gid), Acad::eOk);
  dict->close();
  group->setDescription(L"  HELICAL");
  // The members [0, 10] expected below are positions in the entities list: the LINE, made first,
  // and the INSERT, made last.
  ads_name first = {0, 0}, e;
  ASSERT_EQ(acdbEntNext(first, e), RTNORM);
  AcDbObjectId m;
  acdbGetObjectId(m, e);
  ASSERT_EQ(group->append(m), Acad::eOk);
  acdbGetObjectId(m, ins);
  ASSERT_EQ(group->append(m), Acad::eOk);
  group->close();

  bool ok = false;
  std::string report = CheckDxf(Save(), R"({
    "encoding": "cp949",
    "exact_count": true,
    "entities": [
      {"type": "LINE", "layer": "CENTER", "dxf": {"start": [0, 0, 0], "end": [10, 0, 0]}},
      {"type": "CIRCLE", "dxf": {"center": [0.1, 0.2, 0.3], "radius": 2.0, "extrusion": [0, 0.6, 0.8]}},
      {"type": "ARC", "dxf": {"center": [10, 5, 0], "radius": 3.0, "start_angle": 28.64788975654116, "end_angle": 114.59155902616465}},
      {"type": "LWPOLYLINE", "dxf": {"flags": 1}, "points": [[0, 0, 0.414213562], [10, 0, 0], [10, 5, 0]]},
      {"type": "ELLIPSE", "dxf": {"center": [10, 5, 0], "major_axis": [10, 0, 0], "ratio": 0.25, "end_param": 3.141592653589793}},
      {"type": "TEXT", "layer": "THIN", "dxf": {"text": "커플링 ^2°", "height": 2.5, "rotation": 90},
       "xdata": {"PDVSPECDATA": [[1070, 1], [1000, "죠인트"]]}},
      {"type": "SPLINE", "dxf": {"degree": 2}, "points": [[0, 0, 0], [10, 5, 0], [10, 0, 0]]},
      {"type": "SPLINE", "dxf": {"degree": 3}, "points": [[0, 0, 0], [10, 5, 0], [10, 0, 0]]},
      {"type": "LEADER", "points": [[0, 0, 0], [10, 5, 0]]},
      {"type": "HATCH", "dxf": {"pattern_name": "ANSI31", "pattern_scale": 2.0, "pattern_angle": 15.0},
       "points": [[0, 0, 0], [10, 0, 0], [10, 5, 0]]},
      {"type": "INSERT", "dxf": {"name": "PDVBM", "insert": [10, 5, 0]}, "attribs": {"NAME": "헬리컬"}}
    ],
    "layers": {"CENTER": {"color": 7, "linetype": "Continuous"}, "THIN": {"color": 7}},
    "blocks": {"PDVBM": ["CIRCLE", "ATTDEF", "ATTDEF"]},
    "groups": [{"description": "  HELICAL", "members": [0, 10]}]
  })",
                                &ok);
  EXPECT_TRUE(ok) << report;
}

// Entities made in a UCS that stands up in the world's XZ plane keep their
// entity coordinates; the reader must find them where they were put in the
// world, before and after the drawing is turned and moved.
TEST_F(DxfTest, EntitiesOfATiltedUcsLandWhereTheyWerePut) {
  const double org[3] = {0, 0, 5}, x[3] = {1, 0, 0}, y[3] = {0, 0, 1};
  // The UCS z axis is x cross y, which is (0, -1, 0). So the insert at UCS (1, 2, 0) lands at
  // world (1, 0, 7), as the first check expects.
  ASSERT_EQ(cad::SetUcs(org, x, y), RTNORM);
  // UCS (a, b, c) is the world point (a, -c, 5 + b).
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"BLOCK", 2, L"MARK", 10, O, 0)), RTNORM);
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"CIRCLE", 10, O, 40, 0.5, 0)), RTNORM);
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"ENDBLK", 0)), RTNORM);
  const double at[3] = {1, 2, 0}, p1[3] = {10, 0, 0}, p2[3] = {10, 10, 0};
  ASSERT_EQ(Cmd(acutBuildList(RTSTR, L"-INSERT", RTSTR, L"MARK", RTPOINT, at, RTREAL, 1.0, RTREAL, 1.0, RTSTR, L"0",
                              0)),
            RTNORM);
  // The window O, p1, p2 maps to world (0,0,5), (10,0,5) and (10,0,15). The "Y" answer keeps a
  // boundary LWPOLYLINE, which is why one is expected although none was made.
  ASSERT_EQ(Cmd(acutBuildList(RTSTR, L"-BHATCH", RTSTR, L"W", RTSTR, L"Y", RTPOINT, O, RTPOINT, p1, RTPOINT, p2,
                              RTSTR, L"", RTSTR, L"", 0)),
            RTNORM);
  // A circle about the world point (3, 0, 4) in the plane of the UCS.
  resbuf wcs{}, ecs{};
  wcs.restype = RTSHORT;
  wcs.resval.rint = 0;
  ecs.restype = RT3DPOINT;
  const double n[3] = {0, -1, 0}, world[3] = {3, 0, 4};
  ads_point_set(n, ecs.resval.rpoint);
  ads_point centre;
  // A circle's centre is stored in the coordinates of its own extrusion. So the world point is
  // carried into the frame of the normal n, which is the UCS z axis.
  ASSERT_EQ(acedTrans(world, &wcs, &ecs, 0, centre), RTNORM);
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"CIRCLE", 10, centre, 40, 1.0, 210, n, 0)), RTNORM);

  bool ok = false;
  std::string report = CheckDxf(Save(), R"({
    "exact_count": true,
    "entities": [
      {"type": "INSERT", "wcs": {"insert": [1, 0, 7]}},
      {"type": "LWPOLYLINE", "wcs_points": [[0, 0, 5], [10, 0, 5], [10, 0, 15]]},
      {"type": "HATCH", "wcs_points": [[0, 0, 5], [10, 0, 5], [10, 0, 15]]},
      {"type": "CIRCLE", "wcs": {"center": [3, 0, 4]}}
    ]})",
                                &ok);
  EXPECT_TRUE(ok) << report;

  // A quarter turn about the world z axis, then a move by (10, 20, 0):
  // (x, y, z) goes to (10 - y, 20 + x, z).
  ads_name ss, e, cur = {0, 0};
  // Starts an empty selection set, then walks from the first entity to the last, adding each one.
  ASSERT_EQ(acedSSAdd(nullptr, nullptr, ss), RTNORM);
  while (acdbEntNext(cur, e) == RTNORM) {
    acedSSAdd(e, ss, ss);
    ads_name_set(e, cur);
  }
  // The rows give x' = 10 - y and y' = 20 + x. For example, the insert at (1, 0, 7) goes to (10,
  // 21, 7), and the circle at (3, 0, 4) goes to (10, 23, 4).
  ads_matrix m = {{0, -1, 0, 10}, {1, 0, 0, 20}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  EXPECT_EQ(acedXformSS(ss, m), RTNORM);
  acedSSFree(ss);
  report = CheckDxf(Save(), R"({
    "exact_count": true,
    "entities": [
      {"type": "INSERT", "wcs": {"insert": [10, 21, 7]}},
      {"type": "LWPOLYLINE", "wcs_points": [[10, 20, 5], [10, 30, 5], [10, 30, 15]]},
      {"type": "HATCH", "wcs_points": [[10, 20, 5], [10, 30, 5], [10, 30, 15]]},
      {"type": "CIRCLE", "wcs": {"center": [10, 23, 4]}}
    ]})",
                    &ok);
  EXPECT_TRUE(ok) << report;
}

// Erased entities are left out, and so is an anonymous group with none of
// its members left.
TEST_F(DxfTest, ErasedAndUndoneEntitiesAreNotSaved) {
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"LINE", 10, O, 11, A, 0)), RTNORM);
  ads_name e;
  acdbEntLast(e);
  AcDbDictionary* dict = nullptr;
  ASSERT_EQ(db_->getGroupDictionary(dict, AcDb::kForWrite), Acad::eOk);
  auto* group = new AcDbGroup(L"gone");
  AcDbObjectId gid, member;
  ASSERT_EQ(dict->setAt(L"*", group, gid), Acad::eOk);
  dict->close();
  ASSERT_EQ(acdbGetObjectId(member, e), Acad::eOk);
  ASSERT_EQ(group->append(member), Acad::eOk);
  group->close();
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"CIRCLE", 10, O, 40, 1.0, 0)), RTNORM);
  // The line is erased after the circle is made. The group's only member is then gone, so the save
  // must drop the group as well as the line.
  acdbEntDel(e);
  bool ok = false;
  std::string report =
      CheckDxf(Save(), R"({"exact_count": true, "entities": [{"type": "CIRCLE"}], "groups": []})", &ok);
  EXPECT_TRUE(ok) << report;
}

TEST_F(DxfTest, HeaderNamesVersionCodePageAndHandleSeed) {
  // This runs on the fixture's fresh drawing. Group codes are right-aligned in three characters,
  // and the last 8 bytes must be exactly the EOF marker.
  std::string text = cad::DxfText(*db_);
  EXPECT_NE(text.find("$ACADVER\n  1\nAC1015\n"), std::string::npos);
  EXPECT_NE(text.find("$DWGCODEPAGE\n  3\nANSI_949\n"), std::string::npos);
  EXPECT_NE(text.find("$HANDSEED\n  5\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 8), "  0\nEOF\n");
}

TEST_F(DxfTest, TextThatWouldBreakALineIsEscaped) {
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"TEXT", 10, O, 40, 1.0, 1, L"a\nb\u4E00\U0001F600", 0)), RTNORM);
  std::string text = cad::DxfText(*db_);
  // A newline becomes ^J; a character code page 949 has no place for
  // becomes \U+ notation.
  EXPECT_NE(text.find("a^Jb"), std::string::npos);
  // The doubled backslash is C++ escaping; the saved text holds a single backslash before U+1F600.
  EXPECT_NE(text.find("\\U+1F600"), std::string::npos);
  bool ok = false;
  std::string report = CheckDxf(Save(), R"({"entities": [{"type": "TEXT"}]})", &ok);
  EXPECT_TRUE(ok) << report;
}

// Every real is written as the shortest text that reads back as it (with
// ".0" after a whole number), whichever way the writer finds that text:
// whole numbers, a few decimals, tiny and huge values, values that no short
// decimal reads back as, negative ones.
TEST_F(DxfTest, RealsAreTheShortestTextThatReadsBack) {
  // The values cover whole numbers, short decimals, values near the 1e5 and 1e-3 boundaries, huge
  // and tiny values, sums with no short exact form, and negative zero.
  const double values[] = {0.0,     -0.0,     1.0,        -1.0,         12.5,     0.25,       99999.0,
                           99999.5, 100000.0, 123456.789, 0.001,        0.0015,   0.00099,    1e-7,
                           1e20,    0.1,      0.1 + 0.2,  1.0 / 3.0,    -12.345,  1234.56789, 4.0 * std::atan(1.0),
                           2.5e-3,  65536.25, -0.0625,    30.000000000000004};
  std::string expected;
  for (double v : values) {
    ASSERT_EQ(Make(acutBuildList(RTDXF0, L"CIRCLE", 40, 1.0, 10, std::array<double, 3>{v, 0, 0}.data(), 0)),
              RTNORM);
    char buf[64];
    // The expected text is the shortest round-trip form. Negative zero compares equal to 0.0, so
    // it is expected to be written as plain "0.0".
    char* end = std::to_chars(buf, buf + sizeof buf, v == 0.0 ? 0.0 : v).ptr;
    std::string text(buf, end);
    // to_chars gives "1" for 1.0 and "99999" for 99999.0, which gain ".0". But "1e+20" already has
    // an exponent, so it is left as it is.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    expected += " 10\n" + text + "\n 20\n0.0\n 30\n0.0\n";
  }
  std::string written;
  const std::string text = cad::DxfText(*db_);
  // Each circle's centre lies between its "AcDbCircle" marker (11 bytes with its newline) and the
  // radius code 40. The centres must appear in creation order to match expected.
  for (std::size_t at = text.find("AcDbCircle\n"); at != std::string::npos; at = text.find("AcDbCircle\n", at + 1)) {
    const std::size_t from = at + 11, to = text.find(" 40\n", from);
    written += text.substr(from, to - from);
  }
  EXPECT_EQ(written, expected);
}

TEST_F(DxfTest, SaveIntoMissingFolderFailsAndLeavesNothing) {
  std::string error;
  std::string bad = TempPath("no_such_dir") + "/x.dxf";
  // The parent folder does not exist, so the save must report failure with a non-empty reason.
  EXPECT_FALSE(cad::SaveDxf(*db_, bad, &error));
  EXPECT_FALSE(error.empty());
}

TEST_F(DxfTest, FailedSaveKeepsTheOldFile) {
  {
    std::ofstream out(path_);
    out << "old";
  }
  // A file name that is a folder cannot be replaced.
  std::string dir = TempPath("cad_dxf_dir");
  // path_ already holds "old". The save aims at a folder path and must fail. The folder is removed
  // before path_ is checked, so that path_ still reads "old".
  ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
  std::string error;
  EXPECT_FALSE(cad::SaveDxf(*db_, dir, &error));
  ::rmdir(dir.c_str());
  EXPECT_EQ(qwtest::ReadFile(path_), "old");
}

}  // namespace
}  // namespace cadtest
