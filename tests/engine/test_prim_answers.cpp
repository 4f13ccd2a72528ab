// What the drawing methods answer, print and leave behind besides their
// entities: the print and mirror query, centre marks with the option off,
// refused spline degrees, the geometry functions, and the layer and command
// echo around the hatch command.
#include <cmath>
#include <limits>

#include "test_prim_support.h"

using namespace primtest;

namespace {

// Checks what drawing calls return, print and leave behind beyond their entities, all in the world
// UCS. The tests cover printed text, the mirror query, centre marks with the option off, refused
// spline degrees, the geometry helpers, and the layer and CMDECHO after a hatch. Counts come from
// walking the whole database, so the tests rely on the drawing starting empty.
constexpr double kPi = 3.141592653589793;

// Counts every entity in the drawing from the first one, not just those made since some mark; next
// is copied back into e after each step.
int EntityCount() {
  int n = 0;
  ads_name e, next;
  for (int rc = acdbEntNext(nullptr, e); rc == RTNORM; rc = acdbEntNext(e, next), ads_name_set(next, e)) ++n;
  return n;
}

short ShortVar(const wchar_t* name) {
  resbuf rb{};
  acedGetVar(name, &rb);
  // Reads rint, so this suits only variables held as shorts.
  return rb.resval.rint;
}

std::wstring LayerNow() {
  resbuf rb{};
  acedGetVar(L"CLAYER", &rb);
  std::wstring s = rb.resval.rstring ? rb.resval.rstring : L"";
  // The string acedGetVar hands back is copied and then released here.
  acutDelString(rb.resval.rstring);
  return s;
}

using Answers = DrawingTest;

TEST_F(Answers, PrintAndMirrorQuery) {
  LuaDrawEx d = InWorld();
  d.ads_print("abc");
  // Each print begins a new line, as the expected text shows.
  d.ads_print("%s %d 100%");  // the text is never a format
  EXPECT_EQ(win::CommandLineText(), L"\nabc\n%s %d 100%");
  for (int mirror : {0, 1, 2}) {
    DrawOptions.mirror = mirror;
    // Only the value 1 counts as mirrored; 2 answers false.
    EXPECT_EQ(d.mirror_state(), mirror == 1) << mirror;
  }
}

TEST_F(Answers, CentreMarksOnlyWhileTheOptionIsOn) {
  LuaDrawEx d = InWorld();
  EXPECT_EQ(d.put_pclline(1, LuaPoint(0, 0, 0, 0), 0, 5, 5), RTNORM);
  EXPECT_EQ(EntityCount(), 1);
  DrawOptions.centerLine = 0;
  // With the option off, put_pclline answers 0 and the other centre-mark calls add nothing, so the
  // count stays at the first mark's one entity.
  EXPECT_EQ(d.put_pclline(1, LuaPoint(0, 0, 0, 0), 0, 5, 5), 0);
  d.draw_circle_cenline(0, 10);
  d.draw_circle_pclline(0, LuaPoint(1, 1, 0, 0), 0, 10);
  d.draw_cenline(LuaPoint(0, 0, 0, 0), 0, 4, 10, 10, 2);
  EXPECT_EQ(EntityCount(), 1);
}

TEST_F(Answers, ASplineDegreeOutsideOneToElevenIsRefusedBeforeItIsCut) {
  LuaDrawEx d = InWorld();
  const LuaPolyLine fit = List({{0, 0, 0}, {3, 4, 0}, {8, 4, 0}, {10, 0, 0}});
  // 0.99 and 12.0 lie just outside 1..11; NaN, infinity, −3 and 1e300 must also be refused by both
  // spline calls.
  const double bad[] = {std::nan(""), std::numeric_limits<double>::infinity(), 0.99, 12.0, -3.0, 1e300};
  for (double degree : bad) {
    win::CommandLineClear();
    d.put_spline_fit(fit, degree, false, 0);
    d.put_spline(fit, LuaValues(), degree, false, 0);
    EXPECT_EQ(EntityCount(), 0) << degree;
    EXPECT_NE(win::CommandLineText().find(L"스플라인을 만들지 않았습니다"), std::wstring::npos) << degree;
  }
  d.put_spline_fit(fit, 11.9, false, 0);  // cut to 11: too few fit points, refused by the drawing
  d.put_spline_fit(fit, 1.0, false, 0);
  // Only the degree-1 spline is made.
  EXPECT_EQ(EntityCount(), 1);
}

TEST_F(Answers, GeometryFunctions) {
  LuaDrawEx d = InWorld();
  DrawOptions.mirror = 1;  // none of them mirrors
  EXPECT_DOUBLE_EQ(d.acutAngle(LuaPoint(0, 0, 0, 0), LuaPoint(0, 1, 0, 0)), kPi / 2);
  EXPECT_DOUBLE_EQ(d.acutAngle(LuaPoint(1, 1, 0, 0), LuaPoint(0, 1, 0, 0)), kPi);
  // √(3² + 4² + 12²) = 13.
  EXPECT_DOUBLE_EQ(d.acutDistance(LuaPoint(1, 2, 3, 0), LuaPoint(4, 6, 15, 0)), 13.0);
  const LuaPoint polar = d.acutPolar(LuaPoint(1, 2, 3, 7), 0, 5);
  // Angle 0 moves x by 5, giving (6,2,3); the input's r of 7 comes back as 0.
  EXPECT_EQ(std::vector<double>({polar.x, polar.y, polar.z, polar.r}), std::vector<double>({6, 2, 3, 0}));

  struct Case {
    LuaPoint a1, a2, b1, b2;
    int teston;
    bool meets;
    double x, y;
  };
  // teston 1 needs the point on both segments. A segment ending at x = 1 cannot reach x = 2, while
  // teston 0 accepts the lines' crossing there.
  const Case cases[] = {
      {{0, 0, 0, 0}, {2, 0, 0, 0}, {1, -1, 0, 0}, {1, 1, 0, 0}, 1, true, 1, 0},
      {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, -1, 0, 0}, {2, 1, 0, 0}, 1, false, 0, 0},
      {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, -1, 0, 0}, {2, 1, 0, 0}, 0, true, 2, 0},
      {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}, 0, false, 0, 0},  // parallel
  };
  for (const Case& c : cases) {
    // Marker values show that a failed call leaves out untouched; a found point comes back with z
    // and r set to 0.
    LuaPoint out(-7, -7, -7, 4);
    const int rc = d.acdbInters(c.a1, c.a2, c.b1, c.b2, c.teston, out);
    EXPECT_EQ(rc == RTNORM, c.meets);
    if (c.meets) {
      EXPECT_EQ(std::vector<double>({out.x, out.y, out.z, out.r}), std::vector<double>({c.x, c.y, 0, 0}));
    } else {
      EXPECT_EQ(std::vector<double>({out.x, out.y, out.z, out.r}), std::vector<double>({-7, -7, -7, 4}));
    }
  }
}

TEST_F(Answers, TheHatchPutsTheLayerAndCommandEchoBack) {
  LuaDrawEx d = InWorld();
  d.set_layer(3);
  resbuf echo{};
  echo.restype = RTSHORT;
  echo.resval.rint = 1;
  ASSERT_EQ(acedSetVar(L"CMDECHO", &echo), RTNORM);
  // The current layer BOM and CMDECHO 1 are what each hatch must restore after running its
  // command, first on HIDDEN and then on THIN.
  d.SetCurrentLayer(L"BOM");
  const LuaPolyLine square = List({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  d.put_hatch_layer(LuaPoint(0, 0, 0, 0), square, 1, 0, "ANSI31", 0, 2);
  // An unknown pattern: the command refuses it, and still both come back.
  d.put_hatch_layer(LuaPoint(0, 0, 0, 0), square, 1, 0, "NO_SUCH", 0, 1);
  EXPECT_EQ(LayerNow(), L"BOM");
  EXPECT_EQ(ShortVar(L"CMDECHO"), 1);
  // Only the first hatch is made.
  EXPECT_EQ(EntityCount(), 1);
}

}  // namespace
