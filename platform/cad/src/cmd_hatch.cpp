// The -BHATCH command: pattern properties and boundaries drawn point by
// point with line and arc segments, making the HATCH (and, when asked, the
// boundary polylines).
#include <cmath>

#include "cad/acdb.h"
#include "cmd_internal.h"

namespace cad {

namespace {
using St = Prompter::St;

// "draW" is matched by "W" or by the whole word. "d" or "dra" match nothing.
constexpr std::wstring_view kHatchOptions[] = {L"Properties", L"draW"};
constexpr std::wstring_view kSolid[] = {L"Solid"};
constexpr std::wstring_view kYesNo[] = {L"Yes", L"No"};
// The options after a point of a boundary: in arc mode and in line mode.
constexpr std::wstring_view kArcOptions[] = {L"CLose", L"Direction", L"Line", L"Radius", L"Undo"};
// The option indexes used below are: line mode 0 Arc, 1 CLose, 2 Undo; arc mode 0 CLose, 1
// Direction, 2 Line, 3 Radius, 4 Undo.
constexpr std::wstring_view kLineOptions[] = {L"Arc", L"CLose", L"Undo"};

struct Boundary {
  // Room for the few points a boundary usually has, so that it does not
  // grow point by point.
  Boundary() {
    v.reserve(8);
    z.reserve(8);
  }
  std::vector<LwVertex> v;  // UCS x/y; bulge of the segment from each vertex
  // Each point's UCS z, kept in step with v, because LwVertex holds only x, y and bulge.
  std::vector<double> z;
  bool lastWasArc = false;
};

// The direction in which the path leaves its last vertex.
double EndTangent(const Boundary& b) {
  std::size_t n = b.v.size();
  // With fewer than two vertices the direction is 0, that is, along UCS x.
  if (n < 2) return 0.0;
  const LwVertex& a = b.v[n - 2];
  const LwVertex& e = b.v[n - 1];
  double chord = std::atan2(e.y - a.y, e.x - a.x);
  // An arc of bulge u ends turned by half its sweep from the chord.
  return chord + 2.0 * std::atan(a.bulge);
}

// The bulge of the arc from p leaving in direction dir and ending at q.
bool TangentBulge(double px, double py, double dir, double qx, double qy, double& bulge) {
  double chord = std::atan2(qy - py, qx - px);
  if (qx == px && qy == py) return false;
  // For a tangent arc, the angle from the start direction to the chord is half the sweep, and the
  // bulge is tan(sweep/4). Example: dir 0 with q at 45° gives d = π/4 and bulge tan(π/8) ≈ 0.414,
  // a quarter circle. A point that coincides with p, or lies directly behind it, fails.
  double d = std::remainder(chord - dir, 2.0 * M_PI);  // half the sweep
  if (std::fabs(std::fabs(d) - M_PI) < 1e-12) return false;
  bulge = std::tan(d / 2.0);
  return true;
}

// The bulge of the arc of radius r from p to q: counter-clockwise minor arc
// for a positive radius, clockwise for a negative one.
bool RadiusBulge(double px, double py, double r, double qx, double qy, double& bulge) {
  double h = std::hypot(qx - px, qy - py) / 2.0;
  // h is half the chord. A radius shorter than h fails, apart from a tiny relative tolerance. The
  // clamp keeps asin in range for such near-equal radii.
  if (h == 0.0 || std::fabs(r) < h * (1.0 - 1e-12)) return false;
  double ratio = std::min(1.0, h / std::fabs(r));
  double sweep = 2.0 * std::asin(ratio);
  // Example with h = 1: r = 1 gives a sweep of π and bulge 1. r = 2 gives a sweep of π/3 and bulge
  // ≈ 0.268. A negative r flips the sign.
  bulge = std::tan(sweep / 4.0) * (r > 0 ? 1.0 : -1.0);
  return true;
}

void AddVertex(Boundary& b, const Vec3& p) {
  // The new vertex starts with bulge 0. The next point sets the bulge of the segment leaving it.
  b.v.push_back({p.x, p.y, 0.0, 0.0, 0.0});
  b.z.push_back(p.z);
}

bool Usable(const Boundary& b) {
  if (b.v.size() < 2) return false;
  // Two vertices enclose area only when a segment is an arc, which forms the arc plus the chord
  // back.
  if (b.v.size() == 2) return b.v[0].bulge != 0.0 || b.v[1].bulge != 0.0;
  return true;
}
}  // namespace

// Settings carry over between passes of the outer loop, so Properties can precede draW. Each draW
// pass adds one hatch. Defaults are ANSI31, scale 1 and angle 0.
int CmdBhatch(Prompter& p) {
  DbImpl& db = p.db();
  std::wstring pattern = L"ANSI31";
  double scale = 1.0, angle = 0.0;
  bool solid = false;
  CommandToken t;
  St st;
  for (;;) {
    st = p.Ask(L"\nSpecify internal point or [Properties/draW boundary]: ", t);
    // When the answers run out, or Enter is pressed, at this prompt, the command ends normally.
    if (st == St::End) return RTNORM;
    if (st == St::Cancel) return p.Stopped(st);
    if (IsEmpty(t)) return RTNORM;
    int opt = MatchKeyword(t, kHatchOptions);
    if (opt == 0) {
      for (;;) {
        st = p.Ask([&] { return L"\nEnter a pattern name or [Solid] <" + pattern + L">: "; }, t);
        if (st != St::Ok) return p.Stopped(st);
        std::wstring name;
        if (!TextOf(t, name)) {
          if (p.Reject(L"Requires a pattern name.")) continue;
          return p.Failed();
        }
        // Enter keeps the current pattern.
        if (name.empty()) name = pattern;
        // Solid is abbreviated "S", so "S" or "solid" selects SOLID.
        if (MatchKeyword(name, kSolid) == 0) name = L"SOLID";
        bool isSolid = false;
        if (IsHatchPattern(name, &isSolid)) {
          pattern = UpperKey(name);
          solid = isSolid;
          break;
        }
        if (!p.Reject(L"Unknown pattern name \"" + name + L"\".")) return p.Failed();
      }
      // A solid pattern skips the scale and angle prompts.
      if (solid) continue;
      for (;;) {
        st = p.Ask([&] { return L"\nSpecify a scale for the pattern <" + Num(scale) + L">: "; }, t);
        if (st != St::Ok) return p.Stopped(st);
        double v = 0;
        if (IsEmpty(t)) break;
        if (RealOf(t, v) && v > 0.0) {
          scale = v;
          break;
        }
        if (!p.Reject(L"Requires a positive number.")) return p.Failed();
      }
      for (;;) {
        // The angle is stored in radians but offered in degrees.
        st = p.Ask([&] { return L"\nSpecify an angle for the pattern <" + Num(angle * 180.0 / M_PI) + L">: "; }, t);
        if (st != St::Ok) return p.Stopped(st);
        if (IsEmpty(t)) break;
        double a = 0;
        if (AngleOf(t, a)) {
          angle = a;
          break;
        }
        if (!p.Reject(L"Requires a valid angle.")) return p.Failed();
      }
      continue;
    }
    // No keyword matched, or the answer was a point. Picking an internal point is not supported.
    if (opt != 1) {
      if (p.Reject(t.kind == CommandToken::Kind::Point ? L"Pick points are not available; use draW boundary."
                                                          : L"Invalid option keyword."))
        continue;
      return p.Failed();
    }
    // draW boundary.
    bool retain = false;
    for (;;) {
      st = p.Ask(L"\nRetain polyline boundary? [Yes/No] <N>: ", t);
      if (st != St::Ok) return p.Stopped(st);
      // Enter means No, which is index 1.
      int yn = IsEmpty(t) ? 1 : MatchKeyword(t, kYesNo);
      if (yn >= 0) {
        retain = yn == 0;
        break;
      }
      if (!p.Reject(L"Invalid option keyword.")) return p.Failed();
    }
    std::vector<Boundary> loops;
    const wchar_t* startPrompt = L"\nSpecify start point: ";
    for (;;) {
      // Start point of a boundary, or Enter to apply the hatch.
      st = p.Ask(startPrompt, t);
      if (st == St::Cancel) return p.Stopped(st);
      if (st == St::End || IsEmpty(t)) break;
      Vec3 start;
      if (!PointOf(t, start)) {
        if (p.Reject(L"Requires a point.")) continue;
        return p.Failed();
      }
      // After the first boundary, Enter at this prompt applies the hatch.
      startPrompt = L"\nSpecify start point for new boundary or <apply hatch>: ";
      Boundary b;
      AddVertex(b, start);
      bool arcMode = false;
      // A pending radius or direction applies only to the next point and is reset once that point
      // is added.
      double pendingRadius = 0.0, pendingDir = 0.0;
      enum { None, Radius, Direction } pending = None;
      bool closed = false;
      for (;;) {
        const wchar_t* prompt = pending != None ? L"\nSpecify endpoint of arc: "
                              : arcMode        ? L"\nSpecify endpoint of arc or [CLose/Direction/Line/Radius/Undo]: "
                                               : L"\nSpecify next point or [Arc/CLose/Undo]: ";
        st = p.Ask(prompt, t);
        if (st == St::Cancel) return p.Stopped(st);
        if (st == St::End || IsEmpty(t)) break;  // the boundary closes by itself
        Vec3 q;
        if (PointOf(t, q)) {
          LwVertex& last = b.v.back();
          double bulge = 0.0;
          bool ok = true;
          // The bulge comes from the pending radius, the pending direction, or, in arc mode, the
          // direction tangent to the previous segment. Otherwise the segment stays straight.
          if (pending == Radius)
            ok = RadiusBulge(last.x, last.y, pendingRadius, q.x, q.y, bulge);
          else if (pending == Direction)
            ok = TangentBulge(last.x, last.y, pendingDir, q.x, q.y, bulge);
          else if (arcMode)
            ok = TangentBulge(last.x, last.y, b.v.size() > 1 ? EndTangent(b) : 0.0, q.x, q.y, bulge);
          if (!ok) {
            if (p.Reject(pending == Radius ? L"Radius too small for the chord." : L"Invalid arc end point.")) continue;
            return p.Failed();
          }
          // The bulge belongs to the segment's starting vertex.
          last.bulge = bulge;
          AddVertex(b, q);
          pending = None;
          continue;
        }
        int opt2 = arcMode ? MatchKeyword(t, kArcOptions) : MatchKeyword(t, kLineOptions);
        // While a radius or direction is pending, only a point is accepted, so any keyword falls
        // through to "Requires a point."
        if (pending != None) opt2 = -1;
        if (!arcMode && opt2 == 0) {
          arcMode = true;
          continue;
        }
        // Close and Undo have different indexes in the two option lists.
        bool isClose = arcMode ? opt2 == 0 : opt2 == 1;
        bool isUndo = arcMode ? opt2 == 4 : opt2 == 2;
        if (isClose) {
          if (b.v.size() < 2) {
            if (p.Reject(L"Too few points to close.")) continue;
            return p.Failed();
          }
          double bulge = 0.0;
          // In arc mode the closing segment is a tangent arc. If no such arc exists it is
          // straight.
          if (arcMode && !TangentBulge(b.v.back().x, b.v.back().y, EndTangent(b), b.v[0].x, b.v[0].y, bulge)) bulge = 0.0;
          b.v.back().bulge = bulge;
          closed = true;
          break;
        }
        if (isUndo) {
          // The start point cannot be undone. Removing a point makes the new last vertex's segment
          // straight again.
          if (b.v.size() > 1) {
            b.v.pop_back();
            b.z.pop_back();
            b.v.back().bulge = 0.0;
          }
          continue;
        }
        if (arcMode && opt2 == 2) {
          arcMode = false;
          continue;
        }
        if (arcMode && opt2 == 3) {
          st = p.Ask(L"\nSpecify radius of arc: ", t);
          if (st != St::Ok) return p.Stopped(st);
          if (RealOf(t, pendingRadius) && pendingRadius != 0.0) {
            pending = Radius;
            continue;
          }
          if (p.Reject(L"Requires a nonzero radius.")) continue;
          return p.Failed();
        }
        if (arcMode && opt2 == 1) {
          st = p.Ask(L"\nSpecify the tangent direction for the start point of arc: ", t);
          if (st != St::Ok) return p.Stopped(st);
          Vec3 dp;
          if (PointOf(t, dp)) {
            // The direction runs from the last vertex toward the given point.
            pendingDir = std::atan2(dp.y - b.v.back().y, dp.x - b.v.back().x);
            pending = Direction;
            continue;
          }
          if (AngleOf(t, pendingDir)) {
            pending = Direction;
            continue;
          }
          if (p.Reject(L"Requires a direction.")) continue;
          return p.Failed();
        }
        if (p.Reject(pending != None ? L"Requires a point." : L"Invalid option keyword.")) continue;
        return p.Failed();
      }
      (void)closed;
      // A boundary always closes back to its start point.
      if (b.v.size() > 2 && b.v.back().x == b.v[0].x && b.v.back().y == b.v[0].y && b.v.back().bulge == 0.0) {
        b.v.pop_back();
        b.z.pop_back();
      }
      if (!Usable(b)) {
        if (p.Reject(L"The boundary needs at least three points or an arc.")) continue;
        return p.Failed();
      }
      loops.push_back(std::move(b));
    }
    // With no boundary the command returns to the main prompt instead of adding an empty hatch.
    if (loops.empty()) {
      p.Message(L"\nNo boundary drawn; nothing hatched.");
      continue;
    }
    // The hatch lies in the plane of the current UCS.
    Vec3 normal = db.UcsZ();
    Entity h;
    h.type = EType::Hatch;
    h.layer = db.CurrentLayer();
    h.normal = normal;
    HatchD hd;
    hd.pattern = pattern;
    hd.solid = solid;
    hd.scale = scale;
    Vec3 ux = WcsToOcs(normal, db.UcsX());
    // The entered angle is offset by the direction of the UCS x axis in OCS, then kept in [0, 2π).
    // For example an axis at 90° with 30° entered gives 120°.
    hd.angle = std::fmod(angle + std::atan2(ux.y, ux.x) + 4.0 * M_PI, 2.0 * M_PI);
    bool first = true;
    std::vector<Entity> polylines;
    for (Boundary& b : loops) {
      HatchLoop loop;
      loop.flags = first ? 3 : 2;
      loop.closed = true;
      LwPolyD poly;
      poly.flags = 1;
      loop.v.reserve(b.v.size());
      for (std::size_t k = 0; k < b.v.size(); ++k) {
        // Each vertex goes from UCS to WCS to OCS, and its bulge carries over. Only x and y are
        // kept per vertex.
        Vec3 o = WcsToOcs(normal, db.UcsToWcs({b.v[k].x, b.v[k].y, b.z[k]}, false));
        // The hatch elevation comes from the first vertex of the first loop. Each polyline takes
        // the elevation of its own first vertex.
        if (first && k == 0) hd.elevation = o.z;
        if (k == 0) poly.elevation = o.z;
        LwVertex v = b.v[k];
        v.x = o.x, v.y = o.y;
        loop.v.push_back(v);
      }
      first = false;
      if (retain) {
        // A retained polyline gets the same OCS vertices as its loop.
        poly.v = loop.v;
        Entity pl;
        pl.type = EType::LwPolyline;
        pl.layer = h.layer;
        pl.normal = normal;
        pl.g = std::move(poly);
        polylines.push_back(std::move(pl));
      }
      hd.loops.push_back(std::move(loop));
    }
    // Pattern lines are computed from the final OCS angle. A solid hatch has none.
    if (!solid) HatchPatternLines(pattern, scale, hd.angle, hd.lines, nullptr);
    h.g = std::move(hd);
    // Retained polylines are added before the hatch, and the outer loop then offers another hatch.
    for (Entity& pl : polylines) db.AddEntity(std::move(pl), db.modelBlock);
    db.AddEntity(std::move(h), db.modelBlock);
  }
}

}  // namespace cad
