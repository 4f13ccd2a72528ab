// Every primitive's entities, read back from the drawing, in the world UCS,
// a moved, a rotated and two tilted UCSs, each plain and mirrored.
#include <functional>

#include "test_prim_support.h"

using namespace primtest;

namespace {

// Runs every drawing primitive in a table of cases through each frame from Frames(), plain and
// mirrored, and compares the entities each call adds with what its case expects. A PrimCase pairs
// a draw step on a LuaDrawEx with an expect step that builds its Entity list from a Ctx, so one
// expectation covers every frame and both mirror states. The parameterised test makes the drawer
// for the frame and sets the mirror switch. It then logs what draw adds and checks each entity in
// creation order: first the group-0 type, then the listed groups within 1e-8.
constexpr double kPi = 3.141592653589793;
// A full turn: the end parameter of a whole ellipse, and the base that mirrored ellipse parameters
// are given against.
constexpr double kTwoPi = 6.283185307179586;

// What the expectation of a case may use: the frame, the mirror switch and
// a mirror-aware x.
struct Ctx {
  const Frame& f;
  bool mirror;
  // Mirroring reflects across the local y axis, so only x changes sign: X(3) is −3 when mirrored
  // and 3 otherwise.
  double X(double x) const { return mirror ? -x : x; }
  // Expectations use W for line ends, ellipse, spline and some centre-mark points, and E for
  // circle and arc centres and for polyline and hatch vertices; both pass the mirrored x to the
  // frame.
  Vec W(double x, double y) const { return f.W(X(x), y); }
  Vec E(double x, double y) const { return f.E(X(x), y); }
  Vec Z() const { return f.Z(); }
  // A reflection reverses each arc's sense of turning, so a bulge of 0.5 reads back as −0.5 when
  // mirrored.
  double Bulge(double b) const { return mirror ? -b : b; }
};

// The type is checked as group 0 on its own; groups holds only the groups a case checks, not every
// group the entity has.
struct Entity {
  std::wstring type;
  Groups groups;
};

// The name feeds both the trace and the generated test name. The entities from expect must be in
// the order that draw makes them, since the test pairs them by index.
struct PrimCase {
  const char* name;
  std::function<void(LuaDrawEx&)> draw;
  std::function<std::vector<Entity>(const Ctx&)> expect;
};

// Both ends go through W with the case's mirror, and the normal is the frame's Z, so one call
// serves every frame and mirror state.
Entity Line(const Ctx& c, const wchar_t* layer, double x0, double y0, double x1, double y1) {
  return {L"LINE", {G(8, layer), G(10, c.W(x0, y0)), G(11, c.W(x1, y1)), G(210, c.Z())}};
}

// Built once, on the first call, as a function-local static, so INSTANTIATE_TEST_SUITE_P can take
// its size during static initialisation. Names must stay distinct after PrimName turns their
// punctuation into underscores, or two tests would share one name.
const std::vector<PrimCase>& Cases() {
  static const std::vector<PrimCase> cases = {
      {"put_line",
       [](LuaDrawEx& d) { d.put_line(LuaPoint(1, 2, 0, 0), LuaPoint(10, -3, 0, 0)); },
       [](const Ctx& c) { return std::vector<Entity>{Line(c, L"0", 1, 2, 10, -3)}; }},
      {"put_line_layer thin",
       [](LuaDrawEx& d) { d.put_line_layer(LuaPoint(0, 0, 0, 0), LuaPoint(4, 4, 0, 0), 1); },
       [](const Ctx& c) { return std::vector<Entity>{Line(c, L"THIN", 0, 0, 4, 4)}; }},
      {"put_circle",
       [](LuaDrawEx& d) { d.put_circle(LuaPoint(3, 4, 9, 0), 5); },
       [](const Ctx& c) {
         return std::vector<Entity>{{L"CIRCLE", {G(8, L"0"), G(10, c.E(3, 4)), G(40, 5.0), G(210, c.Z())}}};
       }},
      {"put_circle_layer centre",
       [](LuaDrawEx& d) { d.put_circle_layer(LuaPoint(-2, 1, 0, 0), 0.5, 0); },
       [](const Ctx& c) {
         // Layer kind 0 reads back as CENTER; the later cases use the same kinds: 1 THIN, 2
         // HIDDEN.
         return std::vector<Entity>{{L"CIRCLE", {G(8, L"CENTER"), G(10, c.E(-2, 1)), G(40, 0.5)}}};
       }},
      {"put_arc",
       [](LuaDrawEx& d) { d.put_arc(LuaPoint(3, 4, 0, 0), 5, 0.3, 2.0); },
       [](const Ctx& c) {
         // Reflecting x maps an angle θ to π − θ and reverses the sweep, so the ends swap: 0.3 ..
         // 2.0 becomes π − 2.0 ≈ 1.1416 .. π − 0.3 ≈ 2.8416. Both ends then shift by the frame's
         // Turn().
         const double a1 = c.mirror ? kPi - 2.0 : 0.3;
         const double a2 = c.mirror ? kPi - 0.3 : 2.0;
         return std::vector<Entity>{{L"ARC",
                                     {G(8, L"0"), G(10, c.E(3, 4)), G(40, 5.0), G(50, a1 + c.f.Turn()),
                                      G(51, a2 + c.f.Turn()), G(210, c.Z())}}};
       }},
      {"put_arc_pt",
       [](LuaDrawEx& d) { d.put_arc_pt(LuaPoint(1, 1, 0, 0), 2, LuaPoint(3, 1, 0, 0), LuaPoint(1, 3, 0, 0)); },
       [](const Ctx& c) {
         // Quarter circle from the right to the top; mirrored: from the top
         // to the left.
         const double a1 = c.mirror ? kPi / 2 : 0.0;
         // With centre (1,1) and radius 2, (3,1) lies at angle 0 and (1,3) at π/2. Mirroring sends
         // them to π and π/2, and swapping the ends gives π/2 .. π.
         const double a2 = c.mirror ? kPi : kPi / 2;
         return std::vector<Entity>{{L"ARC",
                                     {G(10, c.E(1, 1)), G(40, 2.0), G(50, a1 + c.f.Turn()),
                                      G(51, a2 + c.f.Turn()), G(210, c.Z())}}};
       }},
      {"put_arc_ang flags 2",
       [](LuaDrawEx& d) { d.put_arc_ang(LuaPoint(1, 0, 0, 0), 0.0, LuaPoint(2, 3, 0, 0), 1.5, 0.0, 1.0, 2); },
       [](const Ctx& c) {
         // Bit 2 negates the offset's y and turns the angles half a turn.
         const double a1 = c.mirror ? kPi - (kPi + 1.0) : kPi;
         // The centre is the base (1,0) plus the offset with y negated, (2,−3), giving (3,−3).
         // Angles 0 and 1 become π and π + 1. Mirrored, the start is π − (π + 1) = −1 and the end
         // is π − π = 0.
         const double a2 = c.mirror ? kPi - kPi : kPi + 1.0;
         return std::vector<Entity>{{L"ARC",
                                     {G(10, c.E(3, -3)), G(40, 1.5), G(50, a1 + c.f.Turn()),
                                      G(51, a2 + c.f.Turn())}}};
       }},
      {"put_polyline_ex closed with bulge",
       [](LuaDrawEx& d) {
         // The third number of each entry is the point's bulge, here 0.5 on the first segment
         // only.
         LuaPolyLine l = List({{0, 0, 0.5}, {4, 0, 0}, {4, 3, 0}});
         // Start 0, count 3, flags 4 and layer kind 2; reading back gives 3 vertices in group 90
         // and closed in group 70.
         d.put_polyline_ex_layer(l, 0, 3, 4, 2);
       },
       [](const Ctx& c) {
         return std::vector<Entity>{{L"LWPOLYLINE",
                                     {G(8, L"HIDDEN"), G(90, 3.0), G(70, 1.0), G(10, c.E(0, 0)),
                                      G(10, c.E(4, 0)), G(10, c.E(4, 3)), G(42, c.Bulge(0.5)), G(42, 0.0), G(42, 0.0),
                                      G(210, c.Z())}}};
       }},
      {"put_polyline flags 8|1",
       [](LuaDrawEx& d) { d.put_polyline(LuaPoint(0, 0, 0, 0), 0.0, List({{1, 0, 0}, {1, 2, 0}}), 0, 2, 9); },
       [](const Ctx& c) {
         // Flag 8 appends the return run: the list mirrored across the local y axis and walked
         // backwards. (1,2) becomes (−1,2) and (1,0) becomes (−1,0), giving four vertices of an
         // open polyline.
         return std::vector<Entity>{{L"LWPOLYLINE",
                                     {G(90, 4.0), G(70, 0.0), G(10, c.E(1, 0)), G(10, c.E(1, 2)),
                                      G(10, c.E(-1, 2)), G(10, c.E(-1, 0))}}};
       }},
      {"draw_rect plain",
       [](LuaDrawEx& d) { d.draw_rect(LuaPoint(0, 0, 0, 0), 0.0, 0, 20, 10, 0); },
       [](const Ctx& c) {
         // A 20 × 10 rectangle is centred on the base. Five vertices come back, the first repeated
         // at the end, and 70 = 1 all the same.
         return std::vector<Entity>{{L"LWPOLYLINE",
                                     {G(90, 5.0), G(70, 1.0), G(10, c.E(-10, -5)), G(10, c.E(-10, 5)),
                                      G(10, c.E(10, 5)), G(10, c.E(10, -5)), G(10, c.E(-10, -5))}}};
       }},
      {"draw_polygon",
       [](LuaDrawEx& d) { d.draw_polygon(LuaPoint(0, 0, 0, 0), 0.0, 10); },
       [](const Ctx& c) {
         // The hexagon's flats lie 10 apart, so x = ±5. 0.577350269 is tan 30°, which makes half a
         // side t ≈ 2.8868, and the top and bottom vertices 2t ≈ 5.7735 from the centre.
         const double t = 5 * 0.577350269;
         return std::vector<Entity>{{L"LWPOLYLINE",
                                     {G(90, 6.0), G(70, 1.0), G(10, c.E(-5, -t)), G(10, c.E(-5, t)),
                                      G(10, c.E(0, 2 * t)), G(10, c.E(5, t)), G(10, c.E(5, -t)),
                                      G(10, c.E(0, -2 * t))}}};
       }},
      {"draw_bracket closed",
       [](LuaDrawEx& d) { d.draw_bracket(LuaPoint(0, 0, 0, 0), 0.0, 0, 10, 4, 0); },
       [](const Ctx& c) {
         // A closed bracket of width 10 and height 4 is its outline alone. It starts at the top
         // right (5,2) and goes clockwise.
         return std::vector<Entity>{{L"LWPOLYLINE",
                                     {G(90, 4.0), G(70, 1.0), G(10, c.E(5, 2)), G(10, c.E(5, -2)),
                                      G(10, c.E(-5, -2)), G(10, c.E(-5, 2))}}};
       }},
      {"put_ellipse",
       [](LuaDrawEx& d) { d.put_ellipse(LuaPoint(1, 2, 0, 0), LuaPoint(4, 1, 0, 0), 0.5); },
       [](const Ctx& c) {
         // Ratio 0.5 with no angles given makes a whole ellipse: parameters 0 to 2π.
         return std::vector<Entity>{{L"ELLIPSE",
                                     {G(8, L"0"), G(10, c.W(1, 2)), G(11, c.W(4, 1)), G(40, 0.5),
                                      G(41, 0.0), G(42, kTwoPi), G(210, c.Z())}}};
       }},
      {"put_ellipse_ang_layer",
       [](LuaDrawEx& d) {
         d.put_ellipse_ang_layer(LuaPoint(1, 2, 0, 0), LuaPoint(0, 3, 0, 0), 0.25, 0.5, 2.0, 1);
       },
       [](const Ctx& c) {
         // Mirrored: parameters -2.0 .. -0.5, as one turn later.
         const double p1 = c.mirror ? kTwoPi - 2.0 : 0.5;
         // As with arcs, mirroring negates and swaps the parameters; adding 2π gives about 4.2832
         // .. 5.7832.
         const double p2 = c.mirror ? kTwoPi - 0.5 : 2.0;
         return std::vector<Entity>{{L"ELLIPSE",
                                     {G(8, L"THIN"), G(10, c.W(1, 2)), G(11, c.W(0, 3)), G(40, 0.25),
                                      G(41, p1), G(42, p2)}}};
       }},
      {"put_multiline centred with centre line",
       [](LuaDrawEx& d) { d.put_multiline_layer(LuaPoint(0, 0, 0, 0), 0.0, 1, 10, 4, 1, 1); },
       [](const Ctx& c) {
         // DIMCEN is 0: the centre line overshoots by 3.
         return std::vector<Entity>{Line(c, L"THIN", -5, 2, 5, 2), Line(c, L"THIN", -5, -2, 5, -2),
                                    Line(c, L"CENTER", -8, 0, 8, 0)};
       }},
      {"put_multi2line",
       [](LuaDrawEx& d) { d.put_multi2line(LuaPoint(0, 0, 0, 0), 0.0, 10, 4, 2); },
       [](const Ctx& c) {
         // Gap 2 puts the pair at y = ±1. The break of 4 leaves each line running from an outer
         // end at ±5 inward to ±2, upper pair first.
         return std::vector<Entity>{Line(c, L"0", -5, 1, -2, 1), Line(c, L"0", 5, 1, 2, 1),
                                    Line(c, L"0", -5, -1, -2, -1), Line(c, L"0", 5, -1, 2, -1)};
       }},
      {"put_polyline_ex as segments with bulges",
       [](LuaDrawEx& d) {
         // With polylineDraw 0 the list comes back as one entity per segment: bulged segments as
         // ARCs, the straight one as a LINE.
         DrawOptions.polylineDraw = 0;
         // Bulge 1, then −1, on the chords (0,0)–(2,0) and (2,0)–(4,0) give half circles of radius
         // 1 about (1,0) and (3,0). Count 4 with flags 0 leaves the run open, so no segment
         // returns to the start.
         LuaPolyLine l = List({{0, 0, 1}, {2, 0, -1}, {4, 0, 0}, {4, 3, 0}});
         d.put_polyline_ex_layer(l, 0, 4, 0, 1);
       },
       [](const Ctx& c) {
         // The lower half circle over the first chord, the upper one over
         // the second; mirrored, their images keep those sides.
         return std::vector<Entity>{
             {L"ARC", {G(8, L"THIN"), G(10, c.E(1, 0)), G(40, 1.0), G(50, kPi + c.f.Turn()), G(51, c.f.Turn())}},
             {L"ARC", {G(8, L"THIN"), G(10, c.E(3, 0)), G(40, 1.0), G(50, c.f.Turn()), G(51, kPi + c.f.Turn())}},
             Line(c, L"THIN", 4, 0, 4, 3)};
       }},
      {"draw_bracket open at top and bottom",
       [](LuaDrawEx& d) { d.draw_bracket_layer(LuaPoint(0, 0, 0, 0), 0.0, 2, 10, 4, 4, 2); },
       [](const Ctx& c) {
         // Flag 2 opens both top and bottom with a gap of 4, giving two open polylines on HIDDEN.
         // The right one runs from (2,2) round to (2,−2), the left one from (−2,−2) round to
         // (−2,2).
         return std::vector<Entity>{{L"LWPOLYLINE",
                                     {G(8, L"HIDDEN"), G(90, 4.0), G(70, 0.0), G(10, c.E(2, 2)), G(10, c.E(5, 2)),
                                      G(10, c.E(5, -2)), G(10, c.E(2, -2))}},
                                    {L"LWPOLYLINE",
                                     {G(8, L"HIDDEN"), G(90, 4.0), G(70, 0.0), G(10, c.E(-2, -2)),
                                      G(10, c.E(-5, -2)), G(10, c.E(-5, 2)), G(10, c.E(-2, 2))}}};
       }},
      {"draw_bracket open at top",
       [](LuaDrawEx& d) { d.draw_bracket(LuaPoint(0, 0, 0, 0), 0.0, 1, 10, 4, 4); },
       [](const Ctx& c) {
         // Flag 1 opens only the top: one open polyline of six vertices, from the gap's right edge
         // (2,2) clockwise round to its left edge (−2,2).
         return std::vector<Entity>{{L"LWPOLYLINE",
                                     {G(90, 6.0), G(70, 0.0), G(10, c.E(2, 2)), G(10, c.E(5, 2)), G(10, c.E(5, -2)),
                                      G(10, c.E(-5, -2)), G(10, c.E(-5, 2)), G(10, c.E(-2, 2))}}};
       }},
      {"put_cenline turned",
       [](LuaDrawEx& d) { d.put_cenline(LuaPoint(2, 1, 0, 0), kPi / 2, 1, 4, 5); },
       [](const Ctx& c) {
         // Along the local y axis, turned a quarter: 4 + 3 one way, 5 + 3 the other.
         return std::vector<Entity>{Line(c, L"CENTER", -5, 1, 10, 1)};
       }},
      {"texts stand where the script puts them",
       [](LuaDrawEx& d) {
         d.put_unit_text(LuaPoint(1, 2, 5, 0), 0.0, "U", 1, 2.0, 3);
         // With modelDisp 2, put_text draws its second string, so the expected text is "S", not
         // "D".
         DrawOptions.modelDisp = 2;
         d.put_text(LuaPoint(10, 20, 0, 0), 0.0, "D", "S", 1, 4.0, 2);
       },
       [](const Ctx& c) {
         // Neither text takes the UCS; only put_text follows the mirror.
         return std::vector<Entity>{{L"TEXT", {G(1, L"U"), G(10, Vec{1, 2, 5}), G(11, Vec{1, 2, 5})}},
                                    {L"TEXT", {G(1, L"S"), G(10, Vec{c.X(10), 18, 0}), G(11, Vec{c.X(10), 18, 0})}}};
       }},
      {"draw_line_ang",
       [](LuaDrawEx& d) { d.draw_line_ang(1, 1, kPi / 2, 2, 3); },
       [](const Ctx& c) { return std::vector<Entity>{Line(c, L"0", 1, -1, 1, 4)}; }},
      // Centre marks (DIMCEN 0: each arm 3 longer).
      {"draw_circle_cenline full, quarter and half",
       [](LuaDrawEx& d) {
         // Diameter 20 gives radius 10, and each arm reaches 10 + 3 = 13. Kind 0 draws full arms,
         // kind 2 cuts the left and lower arms to 3, and kind 1 cuts only the left arm.
         d.draw_circle_cenline(0, 20);
         d.draw_circle_cenline(2, 20);
         d.draw_circle_cenline(1, 20);
       },
       [](const Ctx& c) {
         return std::vector<Entity>{Line(c, L"CENTER", -13, 0, 13, 0), Line(c, L"CENTER", 0, 13, 0, -13),
                                    Line(c, L"CENTER", -3, 0, 13, 0),  Line(c, L"CENTER", 0, 13, 0, -3),
                                    Line(c, L"CENTER", -3, 0, 13, 0),  Line(c, L"CENTER", 0, 13, 0, -13)};
       }},
      {"draw_circle_pclline keeps the height and turns",
       [](LuaDrawEx& d) {
         // A full mark about (50,0) at height 7: arms of 10 + 3 give x 37 .. 63 and y 13 .. −13.
         d.draw_circle_pclline(0, LuaPoint(50, 0, 7, 0), 0, 20);
         // Size 4 gives arms of 2 + 3 = 5. The quarter mark's short sides of 3, turned a quarter,
         // fall on −y and +x.
         d.draw_circle_pclline(2, LuaPoint(0, 0, 0, 0), kPi / 2, 4);
       },
       [](const Ctx& c) {
         // The mirror rule drops a point's height, as it does for every line.
         auto line3 = [&](double x0, double y0, double x1, double y1, double z) {
           z = c.mirror ? 0.0 : z;
           // These lines carry a height, so they go through the frame's three-argument W rather
           // than through Line.
           return Entity{L"LINE", {G(8, L"CENTER"), G(10, c.f.W(c.X(x0), y0, z)), G(11, c.f.W(c.X(x1), y1, z))}};
         };
         // Turned a quarter: the "horizontal" arm runs up the y axis.
         return std::vector<Entity>{line3(37, 0, 63, 0, 7), line3(50, 13, 50, -13, 7), Line(c, L"CENTER", 0, -3, 0, 5),
                                    Line(c, L"CENTER", -5, 0, 3, 0)};
       }},
      {"draw_cenline pattern 2: four horizontal marks",
       [](LuaDrawEx& d) { d.draw_cenline(LuaPoint(0, 0, 0, 0), 99, 2, 40, 20, 10); },
       [](const Ctx& c) {
         // Pattern 2 places marks at (±20, ±10), half of 40 and half of 20. Size 10 gives arms of
         // 5 + 3 = 8, so 12 .. 28. Only horizontal arms come back: right before left, top before
         // bottom.
         return std::vector<Entity>{Line(c, L"CENTER", 12, 10, 28, 10), Line(c, L"CENTER", -28, 10, -12, 10),
                                    Line(c, L"CENTER", 12, -10, 28, -10), Line(c, L"CENTER", -28, -10, -12, -10)};
       }},
      {"draw_cenline patterns 1, 3, 4 and other",
       [](LuaDrawEx& d) {
         const LuaPoint b(5, 5, 0, 0);
         // Pattern 1 with width 20 and height 0 puts crosses at x = 5 ± 10 on y = 5; size 4 gives
         // arms of 2 + 3 = 5.
         d.draw_cenline(b, 0, 1, 20, 0, 4);
         d.draw_cenline(b, 0, 3, 20, 0, 4);
         // Pattern 0 uses the height instead, putting crosses at y = 5 ± 5 on x = 5.
         d.draw_cenline(b, 0, 0, 0, 10, 4);
       },
       [](const Ctx& c) {
         // One mark: the horizontal arm left to right and then, if asked, the vertical arm top to
         // bottom, each reaching 5 from the centre.
         auto cross = [&](double x, double y, std::vector<Entity>& out, bool vertical) {
           out.push_back(Line(c, L"CENTER", x - 5, y, x + 5, y));
           if (vertical) out.push_back(Line(c, L"CENTER", x, y + 5, x, y - 5));
         };
         std::vector<Entity> e;
         cross(15, 5, e, true), cross(-5, 5, e, true);    // pattern 1
         cross(15, 5, e, false), cross(-5, 5, e, false);  // pattern 3
         cross(5, 10, e, true), cross(5, 0, e, true);     // any other
         return e;
       }},
      // Splines: world points, so they take the world route.
      {"put_spline control points and knots",
       [](LuaDrawEx& d) {
         LuaValues k;
         for (double v : {0, 0, 0, 1, 1, 1}) k.add(v);
         // Degree 2, three control points and six knots read back as 71 = 2, 72 = 6, 73 = 3 and 74
         // = 0; layer kind 0 puts the spline on CENTER.
         d.put_spline(List({{0, 0, 0}, {5, 8, 0}, {10, 0, 0}}), k, 2, false, 0);
       },
       [](const Ctx& c) {
         return std::vector<Entity>{{L"SPLINE",
                                     {G(8, L"CENTER"), G(70, 0.0), G(71, 2.0), G(72, 6.0), G(40, 0.0), G(40, 0.0),
                                      G(40, 0.0), G(40, 1.0), G(40, 1.0), G(40, 1.0), G(73, 3.0), G(74, 0.0),
                                      G(10, c.W(0, 0)), G(10, c.W(5, 8)), G(10, c.W(10, 0))}}};
       }},
      {"put_spline_fit closed, degree cut toward zero, z dropped",
       [](LuaDrawEx& d) {
         // Closed, degree 3, layer −1, which reads back as 0: 70 = 1 and four fit points in group
         // 11.
         d.put_spline_fit(List({{0, 0, 0}, {3, 4, 0}, {8, 4, 0}, {10, 0, 0}}), 3.0, true, -1);
         LuaPolyLine l = List({{3, 4, 0}, {6, 0, 0}, {9, 4, 0}});
         // The height set here must not reach the drawing; the first fit point still reads back as
         // W(3,4).
         l.At(0).z = 5;
         // Degree 2.9 reads back as 2, a cut toward zero and not a rounding.
         d.put_spline_fit(l, 2.9, false, 2);
       },
       [](const Ctx& c) {
         return std::vector<Entity>{{L"SPLINE",
                                     {G(8, L"0"), G(70, 1.0), G(71, 3.0), G(73, 0.0), G(74, 4.0), G(11, c.W(0, 0)),
                                      G(11, c.W(3, 4)), G(11, c.W(8, 4)), G(11, c.W(10, 0))}},
                                    {L"SPLINE",
                                     {G(8, L"HIDDEN"), G(71, 2.0), G(74, 3.0), G(11, c.W(3, 4)), G(11, c.W(6, 0)),
                                      G(11, c.W(9, 4))}}};
       }},
      // Leaders take the script's coordinates as they are.
      {"put_leader and put_leader2 unmirrored, outside the frame",
       [](LuaDrawEx& d) {
         // The heights 3 and 6 stay and the r of 9 plays no part; group 76 counts the vertices.
         d.put_leader(LuaPoint(1, 2, 3, 9), LuaPoint(4, 5, 6, 0));
         d.put_leader2(LuaPoint(0, 0, 0, 0), LuaPoint(-5, 5, 0, 0), LuaPoint(-9, 5, 0, 0));
       },
       [](const Ctx&) {
         return std::vector<Entity>{{L"LEADER", {G(76, 2.0), G(10, Vec{1, 2, 3}), G(10, Vec{4, 5, 6})}},
                                    {L"LEADER", {G(76, 3.0), G(10, Vec{0, 0, 0}), G(10, Vec{-5, 5, 0}),
                                                 G(10, Vec{-9, 5, 0})}}};
       }},
      // Hatches through the host's hatch command: the boundary lands where a
      // polyline of the same points does, in every UCS.
      {"put_hatch_layer square about a base",
       [](LuaDrawEx& d) {
         d.set_layer(3);  // the thin layer must exist to be made current
         // The base (100,0) shifts the square to 100 .. 110. The first group 10 stays (0,0,0) in
         // every frame, while the boundary vertices follow E.
         d.put_hatch_layer(LuaPoint(100, 0, 0, 0), List({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}), 1, 0,
                           "ANSI31", 0, 1);
       },
       [](const Ctx& c) {
         return std::vector<Entity>{{L"HATCH",
                                     {G(8, L"THIN"), G(2, L"ANSI31"), G(93, 4.0), G(10, Vec{0, 0, 0}),
                                      G(10, c.E(100, 0)), G(10, c.E(110, 0)), G(10, c.E(110, 10)),
                                      G(10, c.E(100, 10)), G(210, c.Z())}}};
       }},
      {"put_hatch arcs: a radius on the first point, negative ones later",
       [](LuaDrawEx& d) {
         const double r = 5.0 * std::sqrt(2.0);  // a quarter circle on a chord of 10
         // A radius sits on the point its side starts from: r on point 0 makes the side from 0 to
         // 1 an arc.
         d.put_hatch(LuaPoint(0, 0, 0, 0), List({{0, 0, r}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}), 1, 0, "ANSI31", 0);
         d.put_hatch(LuaPoint(0, 0, 0, 0), List({{0, 0, -r}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}), 1, 0, "ANSI31", 0);
         d.put_hatch(LuaPoint(0, 0, 0, 0), List({{0, 0, 0}, {10, 0, -r}, {10, 10, r}, {0, 10, 0}}), 1, 0, "ANSI31", 4);
         // An arc on the last point runs back to the first, closed or not.
         d.put_hatch(LuaPoint(0, 0, 0, 0), List({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, r}}), 1, 0, "ANSI31", 0);
         d.put_hatch(LuaPoint(0, 0, 0, 0), List({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, r}}), 1, 0, "ANSI31", 4);
       },
       [](const Ctx& c) {
         // Each hatch lists the four corners and one bulge per side, where side i runs from point
         // i; Bulge flips every sign when mirrored.
         auto hatch = [&](double b0, double b1, double b2, double b3) {
           return Entity{L"HATCH",
                         {G(8, L"0"), G(10, Vec{0, 0, 0}), G(10, c.E(0, 0)), G(10, c.E(10, 0)), G(10, c.E(10, 10)),
                          G(10, c.E(0, 10)), G(42, c.Bulge(b0)), G(42, c.Bulge(b1)), G(42, c.Bulge(b2)),
                          G(42, c.Bulge(b3))}};
         };
         // The bulge of a quarter circle, signed by the radius (negative:
         // clockwise); mirroring turns every arc round.
         const double q = std::tan(kPi / 8);
         // One hatch per call, in order: +r on point 0; −r on point 0; −r on point 1 with +r on
         // point 2. The last two calls, with and without bit 4, both put q on the side from point
         // 3 back to point 0.
         return std::vector<Entity>{hatch(q, 0, 0, 0), hatch(-q, 0, 0, 0), hatch(0, -q, q, 0), hatch(0, 0, 0, q),
                                    hatch(0, 0, 0, q)};
       }},
      {"put_hatch flags 8 keep the boundary",
       [](LuaDrawEx& d) {
         // Flags 12 keep the boundary as its own LWPOLYLINE, made before the HATCH; the 2 in the
         // call reads back as the hatch's group 41.
         d.put_hatch(LuaPoint(0, 0, 0, 0), List({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}}), 2, 0, "ANSI31", 12);
       },
       [](const Ctx& c) {
         return std::vector<Entity>{
             {L"LWPOLYLINE", {G(90, 3.0), G(10, c.E(0, 0)), G(10, c.E(4, 0)), G(10, c.E(4, 4))}},
             {L"HATCH", {G(10, Vec{0, 0, 0}), G(10, c.E(0, 0)), G(10, c.E(4, 0)), G(10, c.E(4, 4)), G(41, 2.0)}}};
       }},
  };
  return cases;
}

class PrimFrames : public DrawingTest,
                   public ::testing::WithParamInterface<std::tuple<std::size_t, std::size_t, bool>> {};

TEST_P(PrimFrames, MakesTheExpectedEntities) {
  // The parameters are indexes into Cases() and Frames(), which must return the same lists here as
  // during instantiation.
  const auto [caseIndex, frameIndex, mirror] = GetParam();
  const PrimCase& pc = Cases()[caseIndex];
  const Frame& frame = Frames()[frameIndex];
  SCOPED_TRACE(std::string(pc.name) + " in " + frame.name + (mirror ? " mirrored" : ""));
  LuaDrawEx d = InFrame(frame);
  // The mirror switch is set after InFrame makes the drawer and before draw runs; a case may
  // change other DrawOptions inside draw itself.
  DrawOptions.mirror = mirror ? 1 : 0;
  // The log starts here, so Since() returns only what draw adds, in creation order.
  EntityLog log;
  pc.draw(d);
  const std::vector<Groups> made = log.Since();
  const std::vector<Entity> expected = pc.expect(Ctx{frame, mirror});
  // On a count mismatch the command-line text is printed, showing any messages the calls wrote.
  ASSERT_EQ(made.size(), expected.size()) << std::string(win::WideToUtf8(win::CommandLineText()));
  for (std::size_t i = 0; i < made.size(); ++i) {
    EXPECT_TRUE(HasGroups(made[i], {G(0, expected[i].type.c_str())})) << "entity " << i;
    EXPECT_TRUE(HasGroups(made[i], expected[i].groups, 1e-8)) << "entity " << i;
  }
}

// Joins the case name, the frame name and a _Mirrored suffix, then maps every character that is
// not a letter or digit to '_', the only characters gtest allows in a test name. "put_polyline
// flags 8|1" becomes "put_polyline_flags_8_1". The cast keeps negative char values away from
// isalnum.
std::string PrimName(const ::testing::TestParamInfo<PrimFrames::ParamType>& info) {
  std::string n = std::string(Cases()[std::get<0>(info.param)].name) + "_" +
                  Frames()[std::get<1>(info.param)].name + (std::get<2>(info.param) ? "_Mirrored" : "");
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
}

// Every case × every frame × {false, true}: C cases and F frames make 2·C·F tests.
INSTANTIATE_TEST_SUITE_P(AllFrames, PrimFrames,
                         ::testing::Combine(::testing::Range<std::size_t>(0, Cases().size()),
                                            ::testing::Range<std::size_t>(0, Frames().size()),
                                            ::testing::Bool()),
                         PrimName);

}  // namespace
