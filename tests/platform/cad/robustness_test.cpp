// Drawings made by long random runs of everything a plug-in can do to the
// database (group lists good and bad, host commands with answers in and out
// of step, transformations in tilted planes and mirrored, groups, deletions,
// undo, UCS changes) stay consistent: the saved file loads and audits clean
// in an independent reader, which finds exactly the entities the drawing
// holds, and nothing is left open or unfreed.
#include <cmath>
#include <random>

#include "cad/dbobjects.h"
#include "cad_test_util.h"

namespace cadtest {
namespace {

class RandomDrawing {
 public:
  // The generator is seeded per run, so each seed replays the same drawing.
  RandomDrawing(AcDbDatabase& db, unsigned seed) : db_(db), rng_(seed) {}

  // Block B is defined first, with a circle and two attribute definitions, one with tag T. Later
  // INSERT and ATTRIB lists name B and T. Each step then picks one action out of 11 draws: three
  // make an entity, one a random list, three a command, two a transformation, one a deletion and
  // one a UCS change.
  void Run(int steps) {
    // APP is registered so that lists with extended data under APP can be accepted.
    acdbRegApp(L"APP");
    Make(acutBuildList(RTDXF0, L"BLOCK", 2, L"B", 10, kO, 0));
    Make(acutBuildList(RTDXF0, L"CIRCLE", 10, kO, 40, 1.0, 0));
    Make(acutBuildList(RTDXF0, L"ATTDEF", 10, kO, 40, 1.0, 1, L"", 3, L"T", 2, L"T", 70, 8, 0));
    Make(acutBuildList(RTDXF0, L"ATTDEF", 10, kX, 40, 1.0, 1, L"d", 3, L"U", 2, L"U", 70, 0, 0));
    Make(acutBuildList(RTDXF0, L"ENDBLK", 0));
    for (int n = 0; n < steps; ++n) {
      switch (R(11)) {
        case 0: case 1: case 2: MakeEntity(); break;
        case 3: MakeRandomList(); break;
        case 4: case 5: case 6: Command(); break;
        case 7: case 8: Transform(); break;
        case 9: Delete(); break;
        default: ChangeUcs(); break;
      }
    }
  }

 private:
  // Returns a draw from 0 to n-1; n must be positive.
  int R(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
  // Gives whole coordinates from -10 to 29.
  double Coord() { return static_cast<double>(R(40)) - 10.0; }

  void MakeEntity() {
    // q may lie off the XY plane, with z from 0 to 2.
    const double p[3] = {Coord(), Coord(), 0}, q[3] = {Coord(), Coord(), static_cast<double>(R(3))};
    switch (R(8)) {
      case 0: Make(acutBuildList(RTDXF0, L"LINE", 10, p, 11, q, 0)); break;
      // Angles 50 and 51 run from 0 to 6.2 in tenths, so start and end can be equal or reversed.
      case 1: Make(acutBuildList(RTDXF0, L"ARC", 10, p, 40, 1.0 + R(3), 50, 0.1 * R(63), 51, 0.1 * R(63), 0)); break;
      case 2:
        // Three vertices, two of them with bulges, and group 70 set at random to 0 or 1.
        Make(acutBuildList(RTDXF0, L"LWPOLYLINE", 90, 3, 70, R(2), 10, p, 42, 0.5, 10, q, 10, kX, 42, -1.0, 0));
        break;
      case 3:
        // The text carries extended data under APP after the -3 marker.
        Make(acutBuildList(RTDXF0, L"TEXT", 10, p, 40, 1.0, 1, L"t", 50, 0.3, 72, R(3), 11, q, -3, 1001, L"APP", 1070,
                           1, 1000, L"x", 0));
        break;
      case 4: Make(acutBuildList(RTDXF0, L"ELLIPSE", 10, p, 11, kX, 40, 0.5, 41, 0.1 * R(63), 42, 0.1 * R(63), 0)); break;
      case 5: Make(acutBuildList(RTDXF0, L"SPLINE", 71, 1 + R(4), 74, 3, 11, p, 11, q, 11, kX, 0)); break;
      case 6: Make(acutBuildList(RTDXF0, L"LEADER", 10, p, 10, q, 10, kX, 0)); break;
      default:
        // After an insert with 66 set, one time in five a LINE comes where the SEQEND would, so an
        // out-of-step sequence is exercised too.
        Make(acutBuildList(RTDXF0, L"INSERT", 2, L"B", 66, 1, 10, p, 0));
        if (R(2)) Make(acutBuildList(RTDXF0, L"ATTRIB", 10, p, 40, 1.0, 1, L"v", 2, L"T", 0));
        Make(acutBuildList(RTDXF0, R(5) ? L"SEQEND" : L"LINE", 0));
        break;
    }
  }

  // A list of groups picked at random from what entity lists hold.
  void MakeRandomList() {
    static const wchar_t* kTypes[] = {L"LINE", L"CIRCLE", L"ARC", L"LWPOLYLINE", L"ELLIPSE", L"TEXT", L"SPLINE",
                                      L"LEADER", L"HATCH", L"INSERT", L"ATTRIB", L"ATTDEF", L"SEQEND", L"BLOCK",
                                      L"ENDBLK"};
    static const int kCodes[] = {2, 1, 3, 6, 7, 8, 10, 11, 38, 40, 41, 42, 43, 44, 45, 46, 49, 50, 51, 52, 53, 62,
                                 66, 70, 71, 72, 73, 74, 75, 76, 78, 79, 90, 91, 92, 93, 97, 98, 210};
    static const wchar_t* kTexts[] = {L"0", L"B", L"ANSI31", L"SOLID", L"Standard", L"x", L"T", L"", L"CENTER"};
    static const double kNums[] = {0, 1, -1, 0.5, 2, 3, 1e10, -1e-10, 6.3, 100};
    // The entity type is random too, so codes meet types that may not use them. Make receives
    // whatever list results.
    resbuf* head = acutBuildList(RTDXF0, kTypes[R(15)], 0);
    resbuf* tail = head;
    for (int k = R(25); k > 0; --k) {
      const int c = kCodes[R(static_cast<int>(std::size(kCodes)))];
      const double p[3] = {kNums[R(10)], kNums[R(10)], kNums[R(10)]};
      resbuf* rb = nullptr;
      // The value kind follows the code: points for 10, 11 and 210, reals for 38 to 59, integers
      // for 60 to 99, and text for the rest.
      if (c == 10 || c == 11 || c == 210)
        rb = acutBuildList(c, p, 0);
      else if (c >= 38 && c <= 59)
        rb = acutBuildList(c, kNums[R(10)], 0);
      else if (c >= 60 && c <= 99)
        rb = acutBuildList(c, R(5), 0);
      else
        rb = acutBuildList(c, kTexts[R(9)], 0);
      tail->rbnext = rb;
      tail = rb;
    }
    // One list in ten ends with extended data under APP.
    if (R(10) == 0) tail->rbnext = acutBuildList(-3, 1001, L"APP", 1000, L"v", 1070, 3, 0);
    Make(head);
  }

  void Command() {
    // Words from layer, insert, hatch, undo and group commands are mixed at random, so answers
    // often fall out of step with what a command asks.
    static const wchar_t* kWords[] = {
        L"-LAYER", L"Make", L"A", L"Color", L"3", L"Ltype", L"CENTER", L"Set", L"0", L"", L"", L"-INSERT", L"B",
        L"1", L"2", L"0", L"45", L"-BHATCH", L"P", L"ANSI31", L"W", L"N", L"Y", L"A", L"R", L"5", L"L", L"CL",
        L"D", L"_.UNDO", L"_GROUP", L"_END", L"U", L"OFF", L"ON", L"New", L"B2", L"SOLID", L"NET", L"_CONTROL",
        L"_ALL", L"-5", L"0,0", L"3,4"};
    resbuf* head = nullptr;
    resbuf* tail = nullptr;
    // Each command gets 1 to 14 answers: a point one time in five, otherwise a real one time in
    // eight, otherwise a word.
    for (int k = 1 + R(14); k > 0; --k) {
      resbuf* rb = nullptr;
      if (R(5) == 0) {
        const double p[3] = {Coord(), Coord(), 0};
        rb = acutBuildList(RTPOINT, p, 0);
      } else if (R(8) == 0) {
        rb = acutBuildList(RTREAL, static_cast<double>(R(30)) - 5.0, 0);
      } else {
        rb = acutBuildList(RTSTR, kWords[R(static_cast<int>(std::size(kWords)))], 0);
      }
      (tail ? tail->rbnext : head) = rb;
      tail = rb;
    }
    Cmd(head);
  }

  void Transform() {
    // cur starts as a nil name so that acdbEntNext begins at the first entity.
    ads_name ss, e, cur = {0, 0};
    // Adding a null entity to a null set makes a new, empty set.
    ASSERT_EQ(acedSSAdd(nullptr, nullptr, ss), RTNORM);
    while (acdbEntNext(cur, e) == RTNORM) {
      // About one entity in three joins the set.
      if (R(3) == 0) acedSSAdd(e, ss, ss);
      ads_name_set(e, cur);
    }
    // a runs from 0 to 6.2, and m mirrors x half the time.
    const double a = 0.1 * R(63), c = std::cos(a), s = std::sin(a), m = R(2) ? -1.0 : 1.0;
    // The three matrices are a rotation about z with a shift, a rotation about x that may also
    // mirror x, and a scale by 2 with a rotation about x and a shift of 1 in x.
    ads_matrix mats[3] = {{{c, -s, 0, Coord()}, {s, c, 0, 3}, {0, 0, 1, static_cast<double>(R(4))}, {0, 0, 0, 1}},
                          {{m, 0, 0, 0}, {0, c, -s, 0}, {0, s, c, 0}, {0, 0, 0, 1}},
                          {{2, 0, 0, 1}, {0, 2 * c, -2 * s, 0}, {0, 2 * s, 2 * c, 0}, {0, 0, 0, 1}}};
    EXPECT_EQ(acedXformSS(ss, mats[R(3)]), RTNORM);
    // One time in three, the selected entities also join a new group stored under the key *.
    if (R(3) == 0) {
      AcDbDictionary* dict = nullptr;
      ASSERT_EQ(db_.getGroupDictionary(dict, AcDb::kForWrite), Acad::eOk);
      auto* group = new AcDbGroup(L"part");
      AcDbObjectId gid;
      // Once setAt succeeds the group is in the database, so it is closed rather than deleted.
      ASSERT_EQ(dict->setAt(L"*", group, gid), Acad::eOk);
      dict->close();
      std::int32_t len = 0;
      acedSSLength(ss, &len);
      // Each member is turned from a selection name into an object id before it is appended.
      for (std::int32_t i = 0; i < len; ++i) {
        ads_name en;
        AcDbObjectId id;
        acedSSName(ss, i, en);
        acdbGetObjectId(id, en);
        group->append(id);
      }
      group->close();
    }
    acedSSFree(ss);
  }

  void Delete() {
    ads_name e;
    // Erases the last entity if there is one; with no entities, nothing happens.
    if (acdbEntLast(e) == RTNORM) acdbEntDel(e);
  }

  void ChangeUcs() {
    // Each frame gives an origin, an x axis and a y axis: the world frame, one raised to z 5 with
    // y along z, and one moved to 3,4 with x along z.
    static const double kFrames[3][3][3] = {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                                            {{0, 0, 5}, {1, 0, 0}, {0, 0, 1}},
                                            {{3, 4, 0}, {0, 0, 1}, {0, 1, 0}}};
    const auto& f = kFrames[R(3)];
    ASSERT_EQ(cad::SetUcs(f[0], f[1], f[2]), RTNORM);
  }

  // kO and kX are the origin and a point 10 along x, shared by the block and entity lists.
  static constexpr double kO[3] = {0, 0, 0}, kX[3] = {10, 0, 0};
  AcDbDatabase& db_;
  std::mt19937 rng_;
};

class RandomDrawingTest : public CadTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(RandomDrawingTest, SavedFileAuditsCleanWithEveryEntity) {
  // Runs 1500 random steps on the fixture's database with this seed.
  RandomDrawing(*db_, GetParam()).Run(1500);
  const std::string path = TempPath("cad_random.dxf");
  std::string error;
  ASSERT_TRUE(cad::SaveDxf(*db_, path, &error)) << error;
  bool ok = false;
  // The reader is given the drawing's own entity count, so it must find exactly that many.
  const std::string report = CheckDxf(path, "{\"count\": " + std::to_string(EntityCount()) + "}", &ok);
  // The temporary file is removed before the result is checked, so a failure does not leave it
  // behind.
  std::remove(path.c_str());
  EXPECT_TRUE(ok) << report;
}

// One instance runs per seed, named seed1 to seed3.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomDrawingTest, ::testing::Values(1u, 2u, 3u),
                         [](const auto& info) { return "seed" + std::to_string(info.param); });

}  // namespace
}  // namespace cadtest
