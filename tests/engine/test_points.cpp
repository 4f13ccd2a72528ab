// Point arithmetic, the mirror rule and the drawing object's UCS snapshot.
#include <cmath>
#include <functional>

#include "test_prim_support.h"

using namespace primtest;

namespace {

constexpr double kPi = 3.141592653589793;

struct PointCase {
  const char* name;
  LuaPoint start;
  std::function<void(LuaPoint&)> op;
  LuaPoint expected;
};

// All four fields are compared, r included.
void ExpectPoint(const LuaPoint& p, const LuaPoint& e, double tol = 1e-12) {
  EXPECT_NEAR(p.x, e.x, tol);
  EXPECT_NEAR(p.y, e.y, tol);
  EXPECT_NEAR(p.z, e.z, tol);
  EXPECT_NEAR(p.r, e.r, tol);
}

using Points = DrawingTest;

TEST_F(Points, MethodsChangeExactlyTheirFields) {
  const LuaPoint p1234(1, 2, 3, 4);
  const std::vector<PointCase> cases = {
      {"rota_xy keeps r", p1234, [](LuaPoint& p) { p.rota_xy(5, 6); }, {5, 6, 0, 4}},
      {"set_xy clears z and r", p1234, [](LuaPoint& p) { p.set_xy(5, 6); }, {5, 6, 0, 0}},
      {"set_xyz clears r", p1234, [](LuaPoint& p) { p.set_xyz(5, 6, 7); }, {5, 6, 7, 0}},
      {"set sets all four", p1234, [](LuaPoint& p) { p.set(5, 6, 7, 8); }, {5, 6, 7, 8}},
      {"set_pt clears r", p1234, [](LuaPoint& p) { p.set_pt(LuaPoint(9, 8, 7, 6)); }, {9, 8, 7, 0}},
      {"set_r only r", p1234, [](LuaPoint& p) { p.set_r(0.5); }, {1, 2, 3, 0.5}},
      {"ext adds and clears r", p1234, [](LuaPoint& p) { p.ext(1, 1, 1); }, {2, 3, 4, 0}},
      {"rota quarter turn", p1234, [](LuaPoint& p) { p.rota(LuaPoint(10, 20, 5, 0), kPi / 2, 3, 1); },
       {9, 23, 0, 4}},
      {"rota no turn", p1234, [](LuaPoint& p) { p.rota(LuaPoint(1, 1, 0, 0), 0.0, 2, -3); }, {3, -2, 0, 4}},
      {"get_ymirror vertical line", p1234,
       [](LuaPoint& p) { p.get_ymirror(LuaPoint(5, 0, 0, 0), 0.0, LuaPoint(7, 3, 9, 0)); }, {3, 3, 0, 4}},
      {"get_ymirror horizontal line", p1234,
       [](LuaPoint& p) { p.get_ymirror(LuaPoint(0, 2, 0, 0), kPi / 2, LuaPoint(7, 3, 0, 0)); }, {7, 1, 0, 4}},
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.name);
    LuaPoint p = c.start;
    c.op(p);
    ExpectPoint(p, c.expected);
  }
}

TEST_F(Points, MirrorRule) {
  LuaPoint p(1, 1, 7, 0.5);
  p.bp_mirror(LuaPoint(2, 3, 0, 0));
  ExpectPoint(p, LuaPoint(2, 3, 7, 0.5));  // off: z and r of this point kept
  DrawOptions.mirror = 1;
  LuaPoint q(0, 0, 9, 0.25);
  q.bp_mirror(LuaPoint(3, 4, 5, 0));
  // With mirroring on, x is negated and z becomes 0, while this point's r stays 0.25.
  ExpectPoint(q, LuaPoint(-3, 4, 0, 0.25));
}

TEST_F(Points, RatioGivesTheBulgeOrAnError) {
  struct Case {
    double radius;
    double chord;
    double bulge;
  };
  const Case cases[] = {
      {5, 10, 1.0},                            // half circle
      {-5, 10, 1.0},                           // the major arc of a half circle is the same
      {std::sqrt(2.0), 2, std::tan(kPi / 8)},  // quarter circle
      {-std::sqrt(2.0), 2, 1.0 / std::tan(kPi / 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radius);
    LuaPoint a(0, 0, 4, 0);
    EXPECT_NEAR(a.ratio(c.radius, LuaPoint(c.chord, 0, 3, 0)), c.bulge, 1e-9);
    // ratio sets this point's z to 0 even though it started at 4.
    EXPECT_EQ(a.z, 0.0);
  }
  LuaPoint a;
  EXPECT_THROW(a.ratio(2, LuaPoint(10, 0, 0, 0)), std::exception);  // radius shorter than half the chord
  EXPECT_THROW(a.ratio(5, LuaPoint(0, 0, 0, 0)), std::exception);   // no chord
  EXPECT_THROW(a.ratio(std::nan(""), LuaPoint(1, 0, 0, 0)), std::exception);
}

TEST_F(Points, DistanceIsThreeDimensional) {
  LuaPoint a(1, 2, 3, 0);
  // The difference (3,4,12) has length 13; the 9 in r plays no part.
  EXPECT_DOUBLE_EQ(a.distance(LuaPoint(4, 6, 15, 9)), 13.0);
}

TEST_F(Points, Ucs2WcsInEveryFrame) {
  for (const Frame& f : Frames()) {
    SCOPED_TRACE(f.name);
    InFrame(f);
    LuaPoint p(0, 0, 0, 0.75);
    p.ucs2wcs(LuaPoint(2, -1, 3, 0));
    const Vec w = f.W(2, -1, 3);
    // r passes through unchanged while x, y and z are mapped into the world.
    ExpectPoint(p, LuaPoint(w[0] + f.origin[0], w[1] + f.origin[1], w[2] + f.origin[2], 0.75), 1e-9);
  }
}

TEST_F(Points, DrawingObjectTakesTheUcs) {
  for (const Frame& f : Frames()) {
    SCOPED_TRACE(f.name);
    LuaDrawEx d = InFrame(f);
    const Vec z = f.Z();
    ExpectPoint(d.ucs_org, LuaPoint(f.origin[0], f.origin[1], f.origin[2], 0), 1e-9);
    ExpectPoint(d.ucs_zdir, LuaPoint(z[0], z[1], z[2], 0), 1e-9);
    // The entity origin is the UCS origin in the entity coordinates of z.
    Vec ax, ay, az;
    f.EcsAxes(ax, ay, az);
    // ecs_org is the UCS origin projected onto each of the entity axes.
    ExpectPoint(d.ecs_org, LuaPoint(Dot(f.origin, ax), Dot(f.origin, ay), Dot(f.origin, az), 0), 1e-9);
    // Both routes put the part's origin at the world origin.
    ads_point w, e;
    d.WcsRoute(LuaPoint(), w);
    d.EcsRoute(LuaPoint(), e);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(w[i], 0.0, 1e-9);
      EXPECT_NEAR(e[i], 0.0, 1e-9);
    }
  }
}

// The cross product of (1,0,0) and (0,1,1e-17) is (0,-1e-17,1); the tiny y part must come out
// exactly 0.
TEST_F(Points, NearlyZeroDirectionComponentsAreSnapped) {
  ads_point o = {0, 0, 0};
  ads_point x = {1, 0, 0};
  ads_point y = {0, 1, 1e-17};
  ASSERT_EQ(cad::SetUcs(o, x, y), RTNORM);
  LuaDrawEx d(nullptr);
  EXPECT_EQ(d.ucs_zdir.x, 0.0);
  EXPECT_EQ(d.ucs_zdir.y, 0.0);
  EXPECT_DOUBLE_EQ(d.ucs_zdir.z, 1.0);
}

TEST_F(Points, ConstantsAsScriptsReadThem) {
  LuaDrawEx d(nullptr);
  // Exact comparison: the members hold these nine-decimal literals, not full-precision values.
  EXPECT_EQ(d.TAN30, 0.577350269);
  EXPECT_EQ(d.ARC4RATIO, 0.414213562);
  EXPECT_EQ(d.ARC8RATIO, 0.198912375);
  EXPECT_EQ(d.m_pi, kPi);
  EXPECT_EQ(d.m_pi_2, kPi / 2);
  EXPECT_EQ(d.two_pi, 2 * kPi);
}

}  // namespace
