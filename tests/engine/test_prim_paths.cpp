// The segment path of point lists, rectangle variants, centre lines and the
// reporting of entities the drawing refuses. World UCS throughout.
#include <functional>

#include "scriptbind/errors.h"
#include "test_prim_support.h"

using namespace primtest;

namespace {

// Checks, in the world UCS, other ways of drawing the same shapes: point lists as separate
// segments or as one polyline, bulges turned into arcs, and rectangle flag variants. It also
// covers centre lines under DIMCEN, double lines by the sign of their gap, circle colours, unknown
// layer kinds, refused entities and bad list indexes. Each test records what it adds with
// EntityLog and reads back group codes; Types turns that record into the entity type names.
constexpr double kPi = 3.141592653589793;

// Gathers group 0 of each entity in order, giving its type name.
std::vector<std::wstring> Types(const std::vector<Groups>& made) {
  std::vector<std::wstring> out;
  for (const Groups& g : made)
    for (const Group& x : g)
      if (x.code == 0) out.push_back(std::get<std::wstring>(x.value));
  return out;
}

using PrimPaths = DrawingTest;

TEST_F(PrimPaths, ClosedListAsSegmentsDrawsLinesAndGrowsTheList) {
  // Set before the call, so the list is drawn as separate segments instead of one polyline.
  DrawOptions.polylineDraw = 0;
  LuaDrawEx d = InWorld();
  LuaPolyLine l = List({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}});
  EntityLog log;
  EXPECT_EQ(d.put_polyline_ex(l, 0, 3, 4), 1);
  const auto made = log.Since();
  ASSERT_EQ(Types(made), (std::vector<std::wstring>{L"LINE", L"LINE", L"LINE"}));
  // Flag 4 closes the run, so the third LINE goes from the last point (4,3) back to (0,0).
  EXPECT_TRUE(HasGroups(made[2], {G(10, Vec{4, 3, 0}), G(11, Vec{0, 0, 0})}));
  // Drawing a closed list as segments adds a point to the caller's list: three become four.
  EXPECT_EQ(l.Count(), 4);
}

// Lists longer than a builder holds by itself, and texts longer than its
// own room, reach the drawing whole: every vertex in order, the text to the
// last character.
TEST_F(PrimPaths, LongListsAndTextsReachTheDrawingWhole) {
  LuaDrawEx d = InWorld();
  // Each n must come back as a single entity whose group-10 x values read 0, 1, …, n − 1 in order.
  for (int n : {20, 24, 25, 90, 200}) {
    LuaPolyLine l;
    for (int i = 0; i < n; ++i) l.Append(LuaPoint(i, i % 7, 0, 0));
    EntityLog log;
    ASSERT_EQ(d.put_polyline_ex(l, 0, n, 0), 1) << n;
    const auto made = log.Since();
    ASSERT_EQ(made.size(), 1u) << n;
    std::vector<double> xs;
    for (const Group& g : made[0])
      if (g.code == 10) xs.push_back(std::get<Vec>(g.value)[0]);
    ASSERT_EQ(xs.size(), static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) EXPECT_EQ(xs[i], i) << n;
  }
  DrawOptions.modelDisp = 2;  // put_text draws the text it shows
  for (std::size_t length : {10u, 191u, 192u, 600u}) {
    std::string text(length, 'x');
    // The last character is E, so any text cut short fails the match.
    text.back() = 'E';
    EntityLog log;
    d.put_text(LuaPoint(10, 20, 0, 0), 0.0, "DATA", text.c_str(), 1, 4.0, 2);
    bool found = false;
    for (const Groups& g : log.Since())
      for (const Group& x : g)
        if (x.code == 1 && std::get<std::wstring>(x.value) == std::wstring(length - 1, L'x') + L"E") found = true;
    EXPECT_TRUE(found) << length;
  }
}

TEST_F(PrimPaths, ClosedListAsOnePolylineLeavesTheListAlone) {
  LuaDrawEx d = InWorld();
  LuaPolyLine l = List({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}});
  EntityLog log;
  EXPECT_EQ(d.put_polyline_ex(l, 0, 3, 4), 1);
  const auto made = log.Since();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_TRUE(HasGroups(made[0], {G(0, L"LWPOLYLINE"), G(90, 3.0), G(70, 1.0)}));
  // Drawn as one polyline, the closed list keeps its three points.
  EXPECT_EQ(l.Count(), 3);
}

TEST_F(PrimPaths, BulgeSegmentsBecomeArcs) {
  struct Case {
    const char* name;
    double bulge;
    bool mirror;
    Vec centre;
    double radius, start, end;
  };
  // The start and end columns are the ARC's angles. The mirrored row keeps the angles of the plain
  // one, while its centre moves to x = −1.
  const Case cases[] = {
      // Bulge 1 from (0,0) to (2,0): the half circle below the chord.
      {"half circle", 1.0, false, {1, 0, 0}, 1.0, kPi, 0.0},
      // Negative: the half circle above, drawn from the end point.
      {"half circle reversed", -1.0, false, {1, 0, 0}, 1.0, 0.0, kPi},
      // Mirrored: the image of the lower half circle, centre (-1, 0).
      {"half circle mirrored", 1.0, true, {-1, 0, 0}, 1.0, kPi, 0.0},
      // A quarter circle (bulge tan(pi/8)).
      {"quarter", 0.414213562373095, false, {1, 1, 0}, 1.0, -kPi / 2, kPi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set on each pass before InWorld, since the mirror setting differs from case to case.
    DrawOptions.polylineDraw = 0;
    DrawOptions.mirror = c.mirror ? 1 : 0;
    LuaDrawEx d = InWorld();
    LuaPolyLine l = List({{0, 0, c.bulge}, {2, 0, 0}});
    EntityLog log;
    d.put_polyline_ex(l, 0, 2, 0);
    const auto made = log.Since();
    ASSERT_EQ(made.size(), 1u);
    // The quarter row checks its centre within 1e-6 and its radius as 1/sin(π/4) = √2 for a chord
    // of 2; its start and end angles are not checked.
    if (std::string(c.name) == "quarter") {
      // Chord (0,0)-(2,0) with a quarter-circle bulge: radius sqrt(2).
      EXPECT_TRUE(HasGroups(made[0], {G(0, L"ARC"), G(40, std::sqrt(2.0)), G(10, Vec{1, 1, 0})}, 1e-6));
      continue;
    }
    EXPECT_TRUE(HasGroups(made[0], {G(0, L"ARC"), G(10, c.centre), G(40, c.radius), G(50, c.start), G(51, c.end)}));
  }
}

TEST_F(PrimPaths, RadiusGivesCentreAndRejectsStraightSegments) {
  LuaDrawEx d = InWorld();
  LuaPoint centre(9, 9, 9, 0.25);
  // Bulge 1 on a chord of 2 is a half circle: radius 1, centred at the chord's middle (1,0).
  EXPECT_DOUBLE_EQ(d.radius(1.0, LuaPoint(0, 0, 0, 0), LuaPoint(2, 0, 0, 0), centre), 1.0);
  EXPECT_DOUBLE_EQ(centre.x, 1.0);
  EXPECT_DOUBLE_EQ(centre.y, 0.0);
  EXPECT_DOUBLE_EQ(centre.r, 0.25);  // r untouched
  // A bulge of 0 has no arc; an empty chord has none either.
  EXPECT_THROW(d.radius(0.0, LuaPoint(0, 0, 0, 0), LuaPoint(2, 0, 0, 0), centre), std::exception);
  EXPECT_THROW(d.radius(1.0, LuaPoint(1, 1, 0, 0), LuaPoint(1, 1, 0, 0), centre), std::exception);
  EXPECT_THROW(d.radius(std::nan(""), LuaPoint(0, 0, 0, 0), LuaPoint(2, 0, 0, 0), centre), std::exception);
}

TEST_F(PrimPaths, PolylineTwoRunsNeedTheReturnRun) {
  LuaDrawEx d = InWorld();
  EntityLog log;
  // Flag 16 without 8 has no return run, so the call throws index_error and adds nothing.
  EXPECT_THROW(d.put_polyline(LuaPoint(), 0.0, List({{1, 0, 0}, {1, 2, 0}}), 0, 2, 16), lua_ex::index_error);
  EXPECT_TRUE(log.Since().empty());
  // With the return run: two open polylines of two points each.
  EXPECT_EQ(d.put_polyline(LuaPoint(), 0.0, List({{1, 0, 0}, {1, 2, 0}}), 0, 2, 16 | 8 | 1), 1);
  const auto made = log.Since();
  ASSERT_EQ(made.size(), 2u);
  // The second polyline is the return run: the list mirrored to x = −1 and reversed.
  EXPECT_TRUE(HasGroups(made[1], {G(90, 2.0), G(70, 0.0), G(10, Vec{-1, 2, 0}), G(10, Vec{-1, 0, 0})}));
}

TEST_F(PrimPaths, RectangleVariants) {
  struct Case {
    const char* name;
    int flags;
    double w, h, c;
    std::vector<std::wstring> types;
    // Checks on the entities made.
    std::function<void(const std::vector<Groups>&)> check;
  };
  // Each rectangle is centred on the origin unless flag 1 is set; c is the corner cut.
  const std::vector<Case> cases = {
      {"flag 1 from the base", 1, 20, 10, 0, {L"LWPOLYLINE"},
       [](const std::vector<Groups>& m) {
         // Flag 1 starts the rectangle at the base: x runs 0 .. 20 while y stays centred.
         EXPECT_TRUE(HasGroups(m[0], {G(10, Vec{0, -5, 0}), G(10, Vec{0, 5, 0}), G(10, Vec{20, 5, 0}),
                                      G(10, Vec{20, -5, 0}), G(10, Vec{0, -5, 0})}));
       }},
      {"flag 4 open", 4, 20, 10, 0, {L"LWPOLYLINE"},
       [](const std::vector<Groups>& m) { EXPECT_TRUE(HasGroups(m[0], {G(70, 0.0)})); }},
      {"flag 64 diagonals on thin", 64, 20, 10, 0, {L"LWPOLYLINE", L"LINE", L"LINE"},
       [](const std::vector<Groups>& m) {
         EXPECT_TRUE(HasGroups(m[1], {G(8, L"THIN"), G(10, Vec{-10, 5, 0}), G(11, Vec{10, -5, 0})}));
         EXPECT_TRUE(HasGroups(m[2], {G(8, L"THIN"), G(10, Vec{-10, -5, 0}), G(11, Vec{10, 5, 0})}));
       }},
      {"flag 128 top and bottom lines", 128, 20, 10, 0, {L"LINE", L"LINE"},
       [](const std::vector<Groups>& m) {
         // The top line runs left to right and the bottom line right to left, as a walk round the
         // outline would.
         EXPECT_TRUE(HasGroups(m[0], {G(10, Vec{-10, 5, 0}), G(11, Vec{10, 5, 0})}));
         EXPECT_TRUE(HasGroups(m[1], {G(10, Vec{10, -5, 0}), G(11, Vec{-10, -5, 0})}));
       }},
      {"chamfer", 0, 20, 10, 2, {L"LWPOLYLINE"},
       [](const std::vector<Groups>& m) {
         // A cut of 2 takes 2 off each side at every corner, giving eight vertices: (−10,3) to
         // (−8,5), and so on.
         EXPECT_TRUE(HasGroups(m[0], {G(90, 8.0), G(70, 1.0), G(10, Vec{-10, 3, 0}), G(10, Vec{-8, 5, 0}),
                                      G(10, Vec{8, 5, 0}), G(10, Vec{10, 3, 0}), G(10, Vec{10, -3, 0}),
                                      G(10, Vec{8, -5, 0}), G(10, Vec{-8, -5, 0}), G(10, Vec{-10, -3, 0})}));
         // Every vertex reads back with its bulge; all of them straight.
         EXPECT_TRUE(HasGroups(m[0], {G(42, 0.0), G(42, 0.0), G(42, 0.0), G(42, 0.0), G(42, 0.0), G(42, 0.0),
                                      G(42, 0.0), G(42, 0.0)}));
       }},
      {"fillet with square left side", 2 | 8, 20, 10, 2, {L"LWPOLYLINE"},
       [](const std::vector<Groups>& m) {
         // Flag 2 rounds the corners and flag 8 keeps the left side square, giving six vertices.
         // −0.414213562 is −tan(π/8), a clockwise quarter circle at each right-hand corner.
         EXPECT_TRUE(HasGroups(m[0], {G(90, 6.0), G(10, Vec{-10, 5, 0}), G(10, Vec{8, 5, 0}),
                                      G(10, Vec{10, 3, 0}), G(10, Vec{10, -3, 0}), G(10, Vec{8, -5, 0}),
                                      G(10, Vec{-10, -5, 0}), G(42, 0.0), G(42, -0.414213562), G(42, 0.0),
                                      G(42, -0.414213562), G(42, 0.0), G(42, 0.0)}));
       }},
      {"chamfer with side lines", 16 | 32, 20, 10, 2, {L"LWPOLYLINE", L"LINE", L"LINE"},
       [](const std::vector<Groups>& m) {
         // Flags 16 and 32 add lines across at x = 8 and x = −8, where the cuts meet the top and
         // bottom.
         EXPECT_TRUE(HasGroups(m[1], {G(10, Vec{8, 5, 0}), G(11, Vec{8, -5, 0})}));
         EXPECT_TRUE(HasGroups(m[2], {G(10, Vec{-8, 5, 0}), G(11, Vec{-8, -5, 0})}));
       }},
      {"chamfer top and bottom runs", 128, 20, 10, 2, {L"LWPOLYLINE", L"LWPOLYLINE"},
       [](const std::vector<Groups>& m) {
         // Only the top run is checked: four vertices from (−10,3) over the cut corners to (10,3).
         EXPECT_TRUE(HasGroups(m[0], {G(90, 4.0), G(70, 0.0), G(10, Vec{-10, 3, 0}), G(10, Vec{-8, 5, 0}),
                                      G(10, Vec{8, 5, 0}), G(10, Vec{10, 3, 0})}));
       }},
      {"cut wider than the rectangle", 64 | 2 | 16 | 128, 4, 10, 5, {L"LWPOLYLINE"},
       [](const std::vector<Groups>& m) {
         // With width 4 and a cut of 5, one open polyline of four vertices comes back, with (4,0)
         // twice, and with neither diagonals nor side lines.
         EXPECT_TRUE(HasGroups(m[0], {G(90, 4.0), G(70, 0.0), G(10, Vec{0, 4, 0}), G(10, Vec{4, 0, 0}),
                                      G(10, Vec{4, 0, 0}), G(10, Vec{0, -4, 0})}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LuaDrawEx d = InWorld();
    EntityLog log;
    d.draw_rect(LuaPoint(), 0.0, c.flags, c.w, c.h, c.c);
    const auto made = log.Since();
    ASSERT_EQ(Types(made), c.types);
    c.check(made);
  }
}

TEST_F(PrimPaths, RectangleAsSegmentsClosesBackToItsFirstPoint) {
  DrawOptions.polylineDraw = 0;
  LuaDrawEx d = InWorld();
  EntityLog log;
  d.draw_rect(LuaPoint(), 0.0, 2 | 8, 20, 10, 2);  // square left side, filleted right corners
  const auto made = log.Since();
  ASSERT_EQ(Types(made), (std::vector<std::wstring>{L"LINE", L"ARC", L"LINE", L"ARC", L"LINE", L"LINE"}));
  // The first ARC is the top right fillet: centre (8,3), radius 2.
  EXPECT_TRUE(HasGroups(made[1], {G(10, Vec{8, 3, 0}), G(40, 2.0)}, 1e-6));
  // The last LINE runs from (−10,−5) up to (−10,5), closing the outline.
  EXPECT_TRUE(HasGroups(made[5], {G(10, Vec{-10, -5, 0}), G(11, Vec{-10, 5, 0})}));
}

TEST_F(PrimPaths, CentreLinesFollowTheOptionAndDimcen) {
  LuaDrawEx d = InWorld();
  EntityLog log;
  // With DIMCEN 0 the line runs 10 + 3 each way: −13 .. 13.
  EXPECT_EQ(d.put_cenline_zero(0, 10, 10), RTNORM);
  SetDimcen(-2.0);  // the size of the mark counts, not its sign
  // |DIMCEN| = 2 is the overshoot: 1 + 4 + 2 = 7 up and 1 − 5 − 2 = −6 down.
  EXPECT_EQ(d.put_cenline(LuaPoint(1, 1, 0, 0), 0.0, 1, 4, 5), RTNORM);
  DrawOptions.centerLine = 0;
  // With the option off, both calls return 0 and draw nothing, leaving two entities.
  EXPECT_EQ(d.put_cenline_zero(0, 10, 10), 0);
  EXPECT_EQ(d.put_cenline(LuaPoint(), 0.0, 0, 1, 1), 0);
  const auto made = log.Since();
  ASSERT_EQ(made.size(), 2u);
  EXPECT_TRUE(HasGroups(made[0], {G(8, L"CENTER"), G(10, Vec{-13, 0, 0}), G(11, Vec{13, 0, 0})}));
  EXPECT_TRUE(HasGroups(made[1], {G(8, L"CENTER"), G(10, Vec{1, 7, 0}), G(11, Vec{1, -6, 0})}));
}

TEST_F(PrimPaths, DoubleLinesFollowTheSignOfTheGap) {
  struct Line {
    double x0, y0, x1, y1;
  };
  struct Case {
    const char* name;
    std::function<int(LuaDrawEx&)> draw;
    std::vector<Line> lines;
  };
  // A multiline with gap 0, or with a negative gap, draws a single line at −|gap|/2. multi2line
  // draws one pair at gap 0, and both pairs, lower first, for a negative gap.
  const std::vector<Case> cases = {
      {"multiline gap 0: one line", [](LuaDrawEx& d) { return d.put_multiline(LuaPoint(), 0.0, 1, 10, 0); },
       {{-5, 0, 5, 0}}},
      {"multiline negative gap: one line, no centre line",
       [](LuaDrawEx& d) { return d.put_multiline_layer(LuaPoint(), 0.0, 1, 10, -2, -1, 1); }, {{-5, -1, 5, -1}}},
      {"multiline from the base", [](LuaDrawEx& d) { return d.put_multiline(LuaPoint(1, 0, 0, 0), 0.0, 0, 10, 2); },
       {{1, 1, 11, 1}, {1, -1, 11, -1}}},
      {"multi2line negative gap: both pairs",
       [](LuaDrawEx& d) { return d.put_multi2line(LuaPoint(), 0.0, 10, 4, -2); },
       {{-5, -1, -2, -1}, {5, -1, 2, -1}, {-5, 1, -2, 1}, {5, 1, 2, 1}}},
      {"multi2line gap 0: the upper pair only",
       [](LuaDrawEx& d) { return d.put_multi2line(LuaPoint(), 0.0, 10, 4, 0); }, {{-5, 0, -2, 0}, {5, 0, 2, 0}}},
      {"multi2line unbroken", [](LuaDrawEx& d) { return d.put_multi2line(LuaPoint(), 0.0, 10, 0, 2); },
       {{-5, 1, 5, 1}, {-5, -1, 5, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LuaDrawEx d = InWorld();
    EntityLog log;
    EXPECT_EQ(c.draw(d), RTNORM);
    const auto made = log.Since();
    ASSERT_EQ(made.size(), c.lines.size());
    for (std::size_t i = 0; i < made.size(); ++i) {
      const Line& l = c.lines[i];
      EXPECT_TRUE(HasGroups(made[i], {G(0, L"LINE"), G(10, Vec{l.x0, l.y0, 0}), G(11, Vec{l.x1, l.y1, 0})}))
          << "line " << i;
    }
  }
}

TEST_F(PrimPaths, ColouredCircleCarriesItsColourUnlessByLayerOrNone) {
  struct Case {
    int colour;
    bool hasColour;
  };
  for (const Case& c : {Case{5, true}, Case{0, true}, Case{256, false}, Case{-1, false}}) {
    SCOPED_TRACE(c.colour);
    // Mirrored, the centre (1,2,7) comes back as (−1,2,0), with the height dropped and the normal
    // still +z; layer kind 3 reads back as BOM.
    DrawOptions.mirror = 1;
    LuaDrawEx d = InWorld();
    EntityLog log;
    EXPECT_EQ(d.PutCircleColour(LuaPoint(1, 2, 7, 0), 3.0, c.colour, 3), RTNORM);
    const auto made = log.Since();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(HasGroups(made[0], {G(0, L"CIRCLE"), G(8, L"BOM"), G(10, Vec{-1, 2, 0}), G(40, 3.0),
                                    G(210, Vec{0, 0, 1})}));
    // Colours 5 and 0 are written as group 62; 256 and −1 leave that group out.
    EXPECT_EQ(HasCode(made[0], 62), c.hasColour);
    if (c.hasColour) {
      EXPECT_TRUE(HasGroups(made[0], {G(62, static_cast<double>(c.colour))}));
    }
  }
}

TEST_F(PrimPaths, UnknownLayerKindDrawsOnTheCurrentLayer) {
  LuaDrawEx d = InWorld();
  EntityLog log;
  EXPECT_EQ(d.put_line_layer(LuaPoint(), LuaPoint(1, 0, 0, 0), 7), RTNORM);
  // Kind 7 prints a type error, and the line falls to layer 0, the current layer here.
  EXPECT_NE(win::CommandLineText().find(L"\nDrawEx::ConvLayerName: Type Error [7]"), std::wstring::npos);
  const auto made = log.Since();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_TRUE(HasGroups(made[0], {G(8, L"0")}));
}

TEST_F(PrimPaths, RefusedEntitiesAreReportedAsFailures) {
  struct Case {
    const char* name;
    std::function<int(LuaDrawEx&)> draw;
    int failure;
  };
  const double nan = std::nan("");
  // Each call must return its failure code, add nothing and print a line starting "\nDrawEx: ".
  // The ellipse of ratio 2 and the polyline with a NaN bulge answer 0; the rest answer RTERROR. In
  // the multiline, a NaN length refuses one line and neither line stays.
  const std::vector<Case> cases = {
      {"circle of radius 0", [](LuaDrawEx& d) { return d.put_circle(LuaPoint(), 0.0); }, RTERROR},
      {"arc of negative radius", [](LuaDrawEx& d) { return d.put_arc(LuaPoint(), -1.0, 0, 1); }, RTERROR},
      {"line to a point that is not a number",
       [nan](LuaDrawEx& d) { return d.put_line(LuaPoint(), LuaPoint(nan, 0, 0, 0)); }, RTERROR},
      {"ellipse of ratio 2", [](LuaDrawEx& d) { return d.put_ellipse(LuaPoint(), LuaPoint(1, 0, 0, 0), 2.0); }, 0},
      {"polyline with a bulge that is not a number",
       [nan](LuaDrawEx& d) {
         LuaPolyLine l;
         l.Append(LuaPoint(0, 0, 0, nan));
         l.Append(LuaPoint(1, 0, 0, 0));
         return d.put_polyline_ex(l, 0, 2, 0);
       },
       0},
      {"multiline with one refused line",
       [nan](LuaDrawEx& d) { return d.put_multiline(LuaPoint(), 0.0, 1, nan, 2); }, RTERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    win::CommandLineClear();
    LuaDrawEx d = InWorld();
    EntityLog log;
    EXPECT_EQ(c.draw(d), c.failure);
    EXPECT_TRUE(log.Since().empty());
    EXPECT_NE(win::CommandLineText().find(L"\nDrawEx: 도면이 "), std::wstring::npos);
  }
}

TEST_F(PrimPaths, PolylineIndexOutsideTheListIsAnError) {
  LuaDrawEx d = InWorld();
  LuaPolyLine l = List({{0, 0, 0}, {1, 0, 0}});
  // Start 1 with count 5 runs past the end of a two-point list; an empty list throws even with
  // count 0.
  EXPECT_THROW(d.put_polyline_ex(l, 1, 5, 0), lua_ex::index_error);
  LuaPolyLine empty;
  EXPECT_THROW(d.put_polyline_ex(empty, 0, 0, 0), lua_ex::index_error);
}

}  // namespace
