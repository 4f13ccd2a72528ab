// Coordinate systems (acedTrans), geometry functions and transformation of
// selection sets.
#include <array>
#include <cmath>
#include <vector>

#include "cad_test_util.h"
#include "case_names.h"

namespace cadtest {
namespace {

// Absolute tolerance for every coordinate and angle check in this file.
constexpr double kEps = 1e-9;

// Compares the first three values of a with b. b must hold at least three values, because the
// iterator is not checked.
void ExpectNear(const double* a, std::initializer_list<double> b, const char* what) {
  auto it = b.begin();
  for (int i = 0; i < 3; ++i, ++it) EXPECT_NEAR(a[i], *it, kEps) << what << " [" << i << "]";
}

// org, x and y define the UCS. ucsPoint is given in it, and world is the expected WCS result.
struct UcsCase {
  const char* name;
  double org[3], x[3], y[3];
  double ucsPoint[3];
  double world[3];  // the same point in the WCS
  // A displacement ignores the origin, so only the axes turn it.
  double worldDisp[3];  // the same vector as a displacement
};
void PrintTo(const UcsCase& c, std::ostream* os) { *os << c.name; }

// s2 = cos 45° = sin 45°, for the 45° axes below.
const double s2 = std::sqrt(0.5);
// In "tilted", z = x × y = (0,-1,0). So (1,2,3) goes to (0,0,5) + 1·x + 2·y + 3·z = (1,-3,7), and
// as a displacement to (1,-3,2).
const UcsCase kUcsCases[] = {
    {"world", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
    {"moved origin", {100, 50, 0}, {1, 0, 0}, {0, 1, 0}, {1, 2, 3}, {101, 52, 3}, {1, 2, 3}},
    {"rotated 90", {0, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 2, 3}, {-2, 1, 3}, {-2, 1, 3}},
    {"rotated 45 and moved", {10, 0, 0}, {s2, s2, 0}, {-s2, s2, 0}, {2, 0, 0}, {10 + 2 * s2, 2 * s2, 0}, {2 * s2, 2 * s2, 0}},
    // Tilted: the UCS stands up in the world's XZ plane.
    {"tilted", {0, 0, 5}, {1, 0, 0}, {0, 0, 1}, {1, 2, 3}, {1, -3, 7}, {1, -3, 2}},
};

class UcsTest : public CadTest, public ::testing::WithParamInterface<UcsCase> {};

TEST_P(UcsTest, UcsWorldAndBack) {
  const UcsCase& c = GetParam();
  ASSERT_EQ(cad::SetUcs(c.org, c.x, c.y), RTNORM);
  // As RTSHORT, 1 selects the UCS and 0 the WCS.
  resbuf ucs{}, wcs{};
  ucs.restype = wcs.restype = RTSHORT;
  ucs.resval.rint = 1;
  wcs.resval.rint = 0;
  ads_point out, back;
  // A flag of 0 transforms a point. The 1 used further down transforms a displacement, which skips
  // the origin.
  ASSERT_EQ(acedTrans(c.ucsPoint, &ucs, &wcs, 0, out), RTNORM);
  ExpectNear(out, {c.world[0], c.world[1], c.world[2]}, "point");
  ASSERT_EQ(acedTrans(out, &wcs, &ucs, 0, back), RTNORM);
  ExpectNear(back, {c.ucsPoint[0], c.ucsPoint[1], c.ucsPoint[2]}, "back");
  ASSERT_EQ(acedTrans(c.ucsPoint, &ucs, &wcs, 1, out), RTNORM);
  ExpectNear(out, {c.worldDisp[0], c.worldDisp[1], c.worldDisp[2]}, "displacement");
  // UCS -> ECS of the UCS normal -> UCS keeps the point.
  resbuf ecs{};
  ecs.restype = RT3DPOINT;
  // The UCS normal is x × y, written out by components.
  double z[3] = {c.x[1] * c.y[2] - c.x[2] * c.y[1], c.x[2] * c.y[0] - c.x[0] * c.y[2], c.x[0] * c.y[1] - c.x[1] * c.y[0]};
  // An RT3DPOINT resbuf selects the ECS whose extrusion direction is that point.
  ads_point_set(z, ecs.resval.rpoint);
  ASSERT_EQ(acedTrans(c.ucsPoint, &ucs, &ecs, 0, out), RTNORM);
  ASSERT_EQ(acedTrans(out, &ecs, &ucs, 0, back), RTNORM);
  ExpectNear(back, {c.ucsPoint[0], c.ucsPoint[1], c.ucsPoint[2]}, "through the ECS");
}

INSTANTIATE_TEST_SUITE_P(Cases, UcsTest, ::testing::ValuesIn(kUcsCases), qwtest::CaseName());

struct EcsCase {
  double normal[3];
  double world[3];
  double ecs[3];
};

// The arbitrary-axis rule: near the world z axis the ECS x axis is
// Wy x N, elsewhere Wz x N.
const EcsCase kEcsCases[] = {
    {{0, 0, 1}, {1, 2, 3}, {1, 2, 3}},
    {{0, 0, -1}, {1, 2, 3}, {-1, 2, -3}},
    {{1, 0, 0}, {1, 2, 3}, {2, 3, 1}},
    {{0, 1, 0}, {1, 2, 3}, {-1, 3, 2}},
    {{0, 0, 2}, {1, 2, 3}, {1, 2, 3}},  // not normalised
};

TEST_F(CadTest, EntityCoordinatesFollowTheArbitraryAxisRule) {
  // For N = (1,0,0), which is far from z, the ECS x axis is Wz × N = (0,1,0) and its y axis is N ×
  // x = (0,0,1). World (1,2,3) is therefore (2,3,1).
  for (const EcsCase& c : kEcsCases) {
    resbuf wcs{}, ecs{};
    wcs.restype = RTSHORT;
    ecs.restype = RT3DPOINT;
    ads_point_set(c.normal, ecs.resval.rpoint);
    ads_point out;
    ASSERT_EQ(acedTrans(c.world, &wcs, &ecs, 0, out), RTNORM);
    ExpectNear(out, {c.ecs[0], c.ecs[1], c.ecs[2]}, "ecs");
  }
  // A zero-filled RT3DPOINT gives a zero normal, which has no ECS.
  resbuf wcs{}, bad{};
  wcs.restype = RTSHORT;
  bad.restype = RT3DPOINT;
  ads_point p = {1, 2, 3}, out;
  EXPECT_EQ(acedTrans(p, &wcs, &bad, 0, out), RTERROR) << "a zero extrusion direction";
  bad.restype = RTSHORT;
  // 7 is not among the RTSHORT codes acedTrans accepts here.
  bad.resval.rint = 7;
  EXPECT_EQ(acedTrans(p, &wcs, &bad, 0, out), RTERROR);
}

TEST_F(CadTest, UcsMustBeOrthogonal) {
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, slanted[3] = {1, 1, 0}, zero[3] = {0, 0, 0};
  // slanted is not perpendicular to x, and a zero axis has no direction. Both are refused.
  EXPECT_EQ(cad::SetUcs(o, x, slanted), RTERROR);
  EXPECT_EQ(cad::SetUcs(o, zero, x), RTERROR);
  resbuf rb{};
  rb.restype = RT3DPOINT;
  // UCSORG cannot be set directly. The UCS changes only through cad::SetUcs.
  EXPECT_EQ(acedSetVar(L"UCSORG", &rb), RTERROR) << "read-only";
}

TEST_F(CadTest, GeometryFunctions) {
  ads_point a = {0, 0, 0}, up = {0, 1, 0}, b = {1, 1, 0}, c = {1, 2, 3}, out;
  // acutAngle measures from the x axis to the direction from its first point to its second.
  EXPECT_NEAR(acutAngle(a, up), M_PI / 2, kEps);
  EXPECT_NEAR(acutAngle(b, up), M_PI, kEps);
  // Straight down comes back as 3π/2, not -π/2.
  EXPECT_NEAR(acutAngle(up, a), 3 * M_PI / 2, kEps) << "angles are 0..2pi";
  // Angle 0 moves only along x: (1,2,3) + 5 gives (6,2,3).
  acutPolar(c, 0.0, 5.0, out);
  ExpectNear(out, {6, 2, 3}, "polar");
  EXPECT_NEAR(acutDistance(a, c), std::sqrt(14.0), kEps);

  ads_point p1 = {0, 0, 0}, p2 = {2, 0, 0}, p3 = {1, -1, 0}, p4 = {1, 1, 0};
  // A final 1 limits the test to the segments. Here they cross at (1,0,0).
  ASSERT_EQ(acdbInters(p1, p2, p3, p4, 1, out), RTNORM);
  ExpectNear(out, {1, 0, 0}, "inters");
  // Segment p1–q2 stops at x = 1, while q3–q4 lies at x = 2. As segments they do not meet.
  ads_point q2 = {1, 0, 0}, q3 = {2, -1, 0}, q4 = {2, 1, 0}, keep = {9, 9, 9};
  ads_point_set(keep, out);
  EXPECT_NE(acdbInters(p1, q2, q3, q4, 1, out), RTNORM);
  // On failure the output point is left as it was.
  ExpectNear(out, {9, 9, 9}, "unchanged");
  // With 0 the lines are unbounded and meet at x = 2.
  ASSERT_EQ(acdbInters(p1, q2, q3, q4, 0, out), RTNORM);
  ExpectNear(out, {2, 0, 0}, "lines");
  ads_point r1 = {0, 1, 0}, r2 = {5, 1, 0};
  EXPECT_NE(acdbInters(p1, p2, r1, r2, 0, out), RTNORM) << "parallel";
  ads_point s1 = {1, -1, 1}, s2p = {1, 1, 1};
  EXPECT_NE(acdbInters(p1, p2, s1, s2p, 0, out), RTNORM) << "skew lines do not meet";
}

// --- transformation -------------------------------------------------------------------
std::string XformLast(const ads_matrix m) {
  ads_name e, ss;
  acdbEntLast(e);
  EXPECT_EQ(acedSSAdd(e, nullptr, ss), RTNORM);
  int r = acedXformSS(ss, const_cast<double(*)[4]>(m));
  acedSSFree(ss);
  // The group text comes back only on success, so a refused matrix can be told apart from one that
  // changed nothing.
  return r == RTNORM ? LastGroups() : "refused";
}

// Turn 90 degrees about z, then move by (10, 20, 0).
const ads_matrix kTurn = {{0, -1, 0, 10}, {1, 0, 0, 20}, {0, 0, 1, 0}, {0, 0, 0, 1}};
// Mirror in the y axis (x -> -x).
const ads_matrix kMirror = {{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
// Scale by 2.
const ads_matrix kScale = {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}};

// A transform case. The expected text is only a piece, so surrounding groups may vary.
struct XformCase {
  const char* name;
  resbuf* (*build)();
  const ads_matrix* m;
  const char* expect;  // a piece of the transformed group list
};
void PrintTo(const XformCase& c, std::ostream* os) { *os << c.name; }

const double P0[3] = {0, 0, 0}, PX[3] = {1, 0, 0}, P12[3] = {1, 2, 0};

// kTurn maps (x,y) to (10 - y, 20 + x), so (1,0) becomes (10,21). The arc's angles 0..π/2 each
// gain π/2. Mirroring reverses the angles 0..90° to 180..90°, and after swapping the ends they run
// from 90° to 180°. The ellipse's major axis is a vector, so it turns without moving. The hatch
// pattern angle 52 gains 90, in degrees.
const XformCase kXform[] = {
    {"line turned", [] { return acutBuildList(RTDXF0, L"LINE", 10, P0, 11, PX, 0); }, &kTurn,
     "(10 10 20 0) (11 10 21 0)"},
    {"circle scaled", [] { return acutBuildList(RTDXF0, L"CIRCLE", 10, P12, 40, 1.5, 0); }, &kScale,
     "(10 2 4 0) (40 3)"},
    {"arc turned", [] { return acutBuildList(RTDXF0, L"ARC", 10, P0, 40, 1.0, 50, 0.0, 51, M_PI / 2, 0); }, &kTurn,
     "(10 10 20 0) (40 1) (210 0 0 1) (100 AcDbArc) (50 1.570796327) (51 3.141592654)"},
    // A mirrored arc keeps running counter-clockwise: its ends swap.
    {"arc mirrored", [] { return acutBuildList(RTDXF0, L"ARC", 10, PX, 40, 1.0, 50, 0.0, 51, M_PI / 2, 0); }, &kMirror,
     "(10 -1 0 0) (40 1) (210 0 0 1) (100 AcDbArc) (50 1.570796327) (51 3.141592654)"},
    {"polyline mirrored flips bulges",
     [] { return acutBuildList(RTDXF0, L"LWPOLYLINE", 90, 2, 10, P0, 42, 0.5, 10, P12, 0); }, &kMirror,
     "(10 0 0 0) (40 0) (41 0) (42 -0.5) (10 -1 2 0)"},
    {"ellipse turned", [] { return acutBuildList(RTDXF0, L"ELLIPSE", 10, P12, 11, PX, 40, 0.5, 0); }, &kTurn,
     "(10 8 21 0) (11 0 1 0) (210 0 0 1) (40 0.5)"},
    {"ellipse arc mirrored",
     [] { return acutBuildList(RTDXF0, L"ELLIPSE", 10, P0, 11, PX, 40, 0.5, 41, 0.0, 42, M_PI / 2, 0); }, &kMirror,
     "(11 -1 0 0) (210 0 0 1) (40 0.5) (41 4.71238898) (42 6.283185307)"},
    {"text turned and scaled", [] { return acutBuildList(RTDXF0, L"TEXT", 10, PX, 40, 2.0, 1, L"x", 0); }, &kTurn,
     "(10 10 21 0) (40 2) (1 x) (50 1.570796327)"},
    {"spline points", [] { return acutBuildList(RTDXF0, L"SPLINE", 71, 3, 74, 2, 11, P0, 11, PX, 0); }, &kScale,
     "(11 0 0 0) (11 2 0 0)"},
    {"leader points", [] { return acutBuildList(RTDXF0, L"LEADER", 10, P0, 10, PX, 0); }, &kTurn,
     "(10 10 20 0) (10 10 21 0) (210 0 0 1) (211 0 1 0)"},
    {"hatch pattern turns with it",
     [] { return acutBuildList(RTDXF0, L"HATCH", 2, L"ANSI31", 70, 0, 91, 1, 92, 2, 93, 3, 10, P0, 10, PX, 10, P12, 97, 0, 75, 0, 76, 1, 52, 0.0, 41, 1.0, 0); },
     &kTurn, "(10 10 20 0) (10 10 21 0) (10 8 21 0) (97 0) (75 0) (76 1) (52 90) (41 1)"},
};

class XformTest : public CadTest, public ::testing::WithParamInterface<XformCase> {};

TEST_P(XformTest, EveryTypeMoves) {
  ASSERT_EQ(Make(GetParam().build()), RTNORM);
  // Dereferences the stored pointer to pass the matrix itself.
  std::string g = XformLast(*GetParam().m);
  // On failure the full text, or "refused", is printed.
  EXPECT_NE(g.find(GetParam().expect), std::string::npos) << g;
}

INSTANTIATE_TEST_SUITE_P(Cases, XformTest, ::testing::ValuesIn(kXform), qwtest::CaseName());

TEST_F(CadTest, XformOfEntityCoordinatesInATiltedPlane) {
  // A circle in the plane x = 0 (normal +x), moved along y.
  const double n[3] = {1, 0, 0}, c[3] = {0, 0, 4};
  // c is in entity coordinates: elevation 4 along the normal +x.
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"CIRCLE", 10, c, 40, 1.0, 210, n, 0)), RTNORM);
  // Moves by 5 along world y, which is the ECS x axis here. The centre therefore goes from (0,0,4)
  // to (5,0,4).
  const ads_matrix move = {{1, 0, 0, 0}, {0, 1, 0, 5}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  std::string g = XformLast(move);
  // ECS of +x: x axis = world y, y axis = world z, z axis = world x.
  EXPECT_NE(g.find("(10 5 0 4) (40 1) (210 1 0 0)"), std::string::npos) << g;
}

TEST_F(CadTest, XformOfInsertMovesItsAttributes) {
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"BLOCK", 2, L"B", 10, P0, 0)), RTNORM);
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"ATTDEF", 10, PX, 40, 1.0, 1, L"", 3, L"T", 2, L"T", 70, 0, 0)), RTNORM);
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"ENDBLK", 0)), RTNORM);
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"INSERT", 2, L"B", 66, 1, 10, P0, 0)), RTNORM);
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"ATTRIB", 10, PX, 40, 1.0, 1, L"v", 2, L"T", 70, 0, 0)), RTNORM);
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"SEQEND", 0)), RTNORM);
  // The mirror shows on the reference as x scale 1, y scale -1 and rotation π, which is the same
  // map.
  std::string g = XformLast(kMirror);
  EXPECT_NE(g.find("(10 0 0 0) (41 1) (42 -1) (43 1) (50 3.141592654)"), std::string::npos) << g;
  ads_name ins, a;
  acdbEntLast(ins);
  // The attribute after the reference moves too: (1,0) becomes (-1,0).
  ASSERT_EQ(acdbEntNext(ins, a), RTNORM);
  resbuf* rb = acdbEntGet(a);
  EXPECT_NE(Render(rb).find("(10 -1 0 0)"), std::string::npos) << Render(rb);
  acutRelRb(rb);
}

TEST_F(CadTest, XformRefusesNonUniformScaleAndProjection) {
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"CIRCLE", 10, P0, 40, 1.0, 0)), RTNORM);
  // Scaling only x would distort the circle.
  const ads_matrix stretch = {{2, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  const ads_matrix shear = {{1, 1, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  // A bottom row other than 0 0 0 1 projects.
  const ads_matrix project = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 1, 1}};
  EXPECT_EQ(XformLast(stretch), "refused");
  EXPECT_EQ(XformLast(shear), "refused");
  EXPECT_EQ(XformLast(project), "refused");
  // After three refusals the circle still has radius 1.
  EXPECT_NE(LastGroups().find("(40 1)"), std::string::npos);
}

TEST_F(CadTest, SelectionSets) {
  ASSERT_EQ(Make(acutBuildList(RTDXF0, L"LINE", 10, P0, 11, PX, 0)), RTNORM);
  ads_name e, ss, other, n;
  acdbEntLast(e);
  ads_name nil = {0, 0};
  // Two nil names make a new empty set.
  ASSERT_EQ(acedSSAdd(nil, nil, ss), RTNORM);
  std::int32_t len = -1;
  ASSERT_EQ(acedSSLength(ss, &len), RTNORM);
  EXPECT_EQ(len, 0);
  ASSERT_EQ(acedSSAdd(e, ss, ss), RTNORM);
  // Adding the same entity again leaves the length at 1.
  ASSERT_EQ(acedSSAdd(e, ss, ss), RTNORM);
  acedSSLength(ss, &len);
  EXPECT_EQ(len, 1) << "an entity is in a set once";
  ASSERT_EQ(acedSSName(ss, 0, n), RTNORM);
  EXPECT_TRUE(ads_name_equal(n, e));
  EXPECT_EQ(acedSSName(ss, 1, n), RTERROR);
  // Indexes outside 0..length-1 are errors, negative ones included.
  EXPECT_EQ(acedSSName(ss, -1, n), RTERROR);
  ASSERT_EQ(acedSSAdd(e, nullptr, other), RTNORM);
  // ss and other are both live.
  EXPECT_EQ(cad::LiveSelectionSetCount(), 2);
  EXPECT_EQ(acedSSFree(other), RTNORM);
  // A freed set is gone. A second free or a length query on it fails.
  EXPECT_EQ(acedSSFree(other), RTERROR);
  EXPECT_EQ(acedSSLength(other, &len), RTERROR);
  EXPECT_EQ(acedSSDel(e, ss), RTNORM);
  EXPECT_EQ(acedSSFree(ss), RTNORM);
  // A name no entity has is refused even when it starts a new set.
  ads_name bogus = {12345, 1};
  EXPECT_EQ(acedSSAdd(bogus, nullptr, ss), RTERROR);
}

// A set keeps its names in the order they were added, each once, whatever
// order they come in; a name taken out and added again goes to the end.
TEST_F(CadTest, SelectionSetsKeepTheOrderOfAdding) {
  std::vector<std::array<std::int64_t, 2>> made;
  // Forty lines are made, and each name is kept as its two words.
  for (int i = 0; i < 40; ++i) {
    ASSERT_EQ(Make(acutBuildList(RTDXF0, L"LINE", 10, P0, 11, PX, 0)), RTNORM);
    ads_name e;
    acdbEntLast(e);
    made.push_back({e[0], e[1]});
  }
  // Entries 3, 7 and 0 repeat. kept is order with each repeat dropped and each first place kept.
  const int order[] = {7, 3, 39, 0, 3, 21, 7, 1, 38, 0, 20};
  const int kept[] = {7, 3, 39, 0, 21, 1, 38, 20};
  ads_name ss = {0, 0};
  for (int i : order) {
    const ads_name e = {made[i][0], made[i][1]};
    // The first add passes nullptr because ss is still nil, so a new set is made. Later adds
    // extend it in place.
    ASSERT_EQ(acedSSAdd(e, ads_name_nil(ss) ? nullptr : ss, ss), RTNORM);
  }
  auto names = [&] {
    std::vector<std::int64_t> got;
    std::int32_t len = 0;
    acedSSLength(ss, &len);
    for (std::int32_t i = 0; i < len; ++i) {
      ads_name n;
      acedSSName(ss, i, n);
      // Only the first word of each name is compared.
      got.push_back(n[0]);
    }
    return got;
  };
  std::vector<std::int64_t> want;
  for (int i : kept) want.push_back(made[i][0]);
  EXPECT_EQ(names(), want);

  const ads_name middle = {made[39][0], made[39][1]}, absent = {made[5][0], made[5][1]};
  EXPECT_EQ(acedSSDel(middle, ss), RTNORM);
  // A name already removed cannot be removed again, and one never added fails the same way.
  EXPECT_EQ(acedSSDel(middle, ss), RTERROR) << "no longer in the set";
  EXPECT_EQ(acedSSDel(absent, ss), RTERROR);
  ASSERT_EQ(acedSSAdd(middle, ss, ss), RTNORM);
  // kept[2] is 39. Its entry is removed from the middle, then appended at the end after it is
  // added again.
  want.erase(want.begin() + 2);
  want.push_back(made[39][0]);
  EXPECT_EQ(names(), want);
  acedSSFree(ss);
}

}  // namespace
}  // namespace cadtest
