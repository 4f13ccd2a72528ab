// Coordinate systems and the host's geometry functions.
#include <cmath>

#include "cad/acdb.h"
#include "db_model.h"
#include "entity_desc.h"

namespace cad {

// Builds an orthonormal frame around the normal n. When n lies within 1/64 of the world Z axis in
// both x and y, the x axis is world Y crossed with the normal; otherwise it is world Z crossed
// with it. Then y = z × x completes a right-handed set. With the usual cross product, n = (0,0,1)
// gives ax = (1,0,0) and ay = (0,1,0), the identity frame.
void OcsAxes(Vec3 n, Vec3& ax, Vec3& ay, Vec3& az) {
  az = Unit(n);
  const double limit = 1.0 / 64.0;
  if (std::fabs(az.x) < limit && std::fabs(az.y) < limit)
    ax = Unit(Cross(Vec3{0.0, 1.0, 0.0}, az));
  else
    ax = Unit(Cross(Vec3{0.0, 0.0, 1.0}, az));
  ay = Unit(Cross(az, ax));
}

Vec3 OcsToWcs(Vec3 n, Vec3 p) {
  // The shortcut covers every normal pointing straight up, of any length, because OcsAxes gives
  // the identity frame for all of them.
  if (n.x == 0.0 && n.y == 0.0 && n.z > 0.0) return p;
  Vec3 ax, ay, az;
  OcsAxes(n, ax, ay, az);
  // Each OCS coordinate scales its frame axis and the results are summed.
  return ax * p.x + ay * p.y + az * p.z;
}

Vec3 WcsToOcs(Vec3 n, Vec3 p) {
  if (n.x == 0.0 && n.y == 0.0 && n.z > 0.0) return p;
  Vec3 ax, ay, az;
  OcsAxes(n, ax, ay, az);
  // Because the frame is orthonormal, projecting onto each axis inverts OcsToWcs.
  return {Dot(p, ax), Dot(p, ay), Dot(p, az)};
}

Vec3 Xform::Point(Vec3 p) const {
  // Only the upper three rows are used: column 3 is the translation, and MakeXform has already
  // checked that the bottom row is 0 0 0 1.
  return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
          m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
          m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}
Vec3 Xform::Dir(Vec3 v) const {
  // Same as Point without column 3, so directions and vectors are not shifted.
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

bool MakeXform(const ads_matrix m, Xform& out) {
  // out is written while the checks are still running, so a caller must not use it when the result
  // is false.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      if (!std::isfinite(m[r][c])) return false;
      out.m[r][c] = m[r][c];
    }
  // No projection: the last row is 0 0 0 1.
  if (std::fabs(m[3][0]) > 1e-12 || std::fabs(m[3][1]) > 1e-12 || std::fabs(m[3][2]) > 1e-12 ||
      std::fabs(m[3][3] - 1.0) > 1e-12)
    return false;
  // The columns are the images of the world unit axes.
  Vec3 c0{m[0][0], m[1][0], m[2][0]}, c1{m[0][1], m[1][1], m[2][1]}, c2{m[0][2], m[1][2], m[2][2]};
  double l0 = Len(c0), l1 = Len(c1), l2 = Len(c2);
  if (l0 <= 0.0) return false;
  // The tolerance is relative to the scale, so a matrix with scale 2 allows lengths to differ by
  // up to 2e-9.
  const double tol = 1e-9 * l0;
  // Columns orthogonal and of one length: a rotation or reflection times a
  // uniform scale.
  if (std::fabs(l1 - l0) > tol || std::fabs(l2 - l0) > tol) return false;
  // A dot product grows with the square of the length, which is why it is compared with 1e-9·l0²
  // and not with tol.
  if (std::fabs(Dot(c0, c1)) > tol * l0 || std::fabs(Dot(c0, c2)) > tol * l0 || std::fabs(Dot(c1, c2)) > tol * l0)
    return false;
  out.scale = l0;
  // A negative triple product means orientation is reversed. For diag(-1,1,1): c0 × c1 = (0,0,-1),
  // its dot with c2 is -1, so mirror is true.
  out.mirror = Dot(Cross(c0, c1), c2) < 0.0;
  return true;
}

// fmod keeps the sign of its input, so a negative remainder is shifted up by one turn, giving a
// result in [0, 2π). For example, -π/2 becomes 3π/2.
double NormAngle(double a) {
  const double twoPi = 2.0 * M_PI;
  a = std::fmod(a, twoPi);
  if (a < 0.0) a += twoPi;
  return a;
}

// A point in the old OCS goes to world, is transformed, and comes back in the OCS of the new
// normal nn.
Vec3 XformOcs(const Xform& x, Vec3 n, Vec3 nn, Vec3 p) { return WcsToOcs(nn, x.Point(OcsToWcs(n, p))); }

double XformAngle(const Xform& x, Vec3 n, Vec3 nn, double a) {
  // The angle becomes a unit direction in the old plane and is moved without translation. atan2
  // then gives a result in (-π, π]. With n = (0,0,1) and a mirror x→-x, an angle of 0 becomes π.
  Vec3 d = WcsToOcs(nn, x.Dir(OcsToWcs(n, {std::cos(a), std::sin(a), 0.0})));
  return std::atan2(d.y, d.x);
}

namespace {
// Transforms an entity's fields by their kinds, walking its description.
// Points in the entity's x/y plane (Flat) lie at its elevation; the new
// elevation is the height of the first of them.
class XformIn {
 public:
  // x is held by reference, so the Xform must outlive the visitor. n is the entity's normal before
  // the transform and nn is the normal after it.
  XformIn(const Xform& x, Vec3 n, Vec3 nn) : x_(x), n_(n), nn_(nn) {}

  // The hooks from here to Count leave their fields alone, because a transform does not change
  // them.
  void Subclass(const char*) {}
  void Thickness(Entity&, const Opt&) {}  // the thickness and normal of every entity: TransformEntity
  void Normal(Entity&, const Opt&) {}
  void Owner(int, Entity&, const Opt&) {}
  void ConstShort(int, int, const Opt& = Opt()) {}
  void ConstReal(int, double, const Opt& = Opt()) {}
  void Check(bool, const wchar_t*) {}
  void SourceRefs(int) {}
  template <class T>
  void Str(int, T&, const Opt& = Opt()) {}
  template <class T>
  void Short(int, T&, const Opt& = Opt()) {}
  void Long(int, int&, const Opt& = Opt()) {}
  void Switch(int, bool&, int, int, const Opt&) {}
  void Ref(int, int&, Tab, const Opt& = Opt()) {}
  template <class T>
  void Count(int, Width, std::vector<T>&, const wchar_t*) {}

  // Only points tagged with a geometry kind move. A unit direction is normalised again because a
  // scale would stretch it.
  void Point(int, Vec3& p, Geo g, const Opt& = Opt()) {
    switch (g) {
      case Geo::World: p = x_.Point(p); break;
      case Geo::Ocs: p = XformOcs(x_, n_, nn_, p); break;
      case Geo::Dir: p = x_.Dir(p); break;
      case Geo::UnitDir: p = Unit(x_.Dir(p)); break;
      default: break;
    }
  }
  // Expects Elevation or ElevationPoint to have been reported earlier in the description, since
  // the point's height is read through elevation_.
  void Flat(int, double& px, double& py, const Opt& = Opt()) {
    const Vec3 q = XformOcs(x_, n_, nn_, {px, py, *elevation_});
    px = q.x, py = q.y;
    if (first_) *elevation_ = q.z, first_ = false;
  }
  // Moves only x and y of p at the current elevation. It never sets the elevation.
  void Flat(int, Vec3& p, const Opt& = Opt()) {
    const Vec3 q = XformOcs(x_, n_, nn_, {p.x, p.y, *elevation_});
    p.x = q.x, p.y = q.y;
  }
  // Both elevation hooks aim elevation_ at the entity's field and rearm first_, so the next
  // two-value Flat point sets the new height.
  void ElevationPoint(int, double& z) { elevation_ = &z, first_ = true; }
  void Elevation(int, double& z, const Opt& = Opt()) { elevation_ = &z, first_ = true; }
  void Real(int, double& r, Geo g = Geo::None, const Opt& = Opt()) {
    switch (g) {
      // A length changes by the uniform scale only.
      case Geo::Length: r *= x_.scale; break;
      case Geo::Bulge:
        // A reflection reverses the direction of an arc segment, so its bulge changes sign.
        if (x_.mirror) r = -r;
        break;
      // Works in radians and converts back. For example, 90 under a 90° turn about Z becomes 180.
      case Geo::TurnDeg: r = NormAngle(XformAngle(x_, n_, nn_, r * M_PI / 180.0)) * 180.0 / M_PI; break;
      default: break;
    }
  }
  void Vec2(int, int, double& vx, double& vy, Geo g, const Opt& = Opt()) {
    if (g != Geo::OcsVec) return;
    // Taking the difference of the images of v and of the origin cancels the translation. The z
    // component is dropped.
    const Vec3 v = XformOcs(x_, n_, nn_, {vx, vy, 0.0}) - XformOcs(x_, n_, nn_, {0.0, 0.0, 0.0});
    vx = v.x, vy = v.y;
  }
  void Angle(int, double& a, Geo g, const Opt& = Opt()) {
    // Only turning angles change. The result is in [0, 2π).
    if (g == Geo::Turn) a = NormAngle(XformAngle(x_, n_, nn_, a));
  }
  void AngleDeg(int code, double& a, Geo g, const Opt& o = Opt()) { Angle(code, a, g, o); }
  // A reflection turns an arc edge's direction round.
  void ArcSweep(int, int, int, double& a0, double& a1, bool& ccw, const Opt&) {
    Angle(0, a0, Geo::Turn);
    Angle(0, a1, Geo::Turn);
    if (x_.mirror) ccw = !ccw;
  }
  void Reals(int code, std::vector<double>& vec, Geo g) {
    // Each element gets the same treatment as a single Real.
    for (double& r : vec) Real(code, r, g);
  }
  void Points(int code, std::vector<Vec3>& vec, Geo g) {
    // Each element gets the same treatment as a single Point.
    for (Vec3& p : vec) Point(code, p, g);
  }
  template <class T, class Fn>
  void Records(std::vector<T>& vec, const wchar_t*, Fn fn) {
    // Each nested record is walked by fn with this same visitor, so its fields are transformed
    // too.
    for (auto& r : vec) fn(r);
  }
  template <class T, class Fn>
  void List(int, Width, std::vector<T>& vec, const Opt&, Fn fn) {
    for (auto& r : vec) fn(r);
  }
  template <class Fn>
  void Groups(Fn fn) {
    fn();
  }

 private:
  const Xform& x_;
  Vec3 n_, nn_;
  // This stays null until the description reports an elevation.
  double* elevation_ = nullptr;
  bool first_ = false;
};
}  // namespace

// The old normal is captured first, because every OCS conversion inside Describe needs it. The
// normal is replaced only at the end.
void TransformEntity(const Xform& x, Entity& e) {
  const Vec3 n = e.normal;
  const Vec3 nn = Unit(x.Dir(n));
  // Thickness follows the uniform scale, just as lengths do.
  e.thickness *= x.scale;
  XformIn in(x, n, nn);
  Describe(in, e);
  switch (e.type) {
    case EType::Arc:
      if (x.mirror) MirrorArc(std::get<CircleD>(e.g));
      break;
    case EType::Ellipse:
      if (x.mirror) MirrorEllipse(std::get<EllipseD>(e.g));
      break;
    // Unlike the mirror fixes, the hatch pattern is turned on every transform.
    case EType::Hatch: TurnHatchPattern(x, n, nn, std::get<HatchD>(e.g)); break;
    case EType::Insert:
      if (x.mirror) MirrorInsert(std::get<InsertD>(e.g));
      break;
    default: break;
  }
  e.normal = nn;
}

}  // namespace cad

using cad::Vec3;

namespace {

// One side of acedTrans: 0 world, 1 UCS, 2 display (plan view of VIEWDIR),
// or an extrusion direction / an entity (ECS of that normal, in n).
enum class Sys { World, Ucs, Ecs, Bad };

// Parses one side of acedTrans. A short 2 reads VIEWDIR, or uses +Z when that variable is absent,
// and then falls through to the ECS check.
Sys SystemOf(const cad::DbImpl& db, const resbuf* sys, Vec3& n) {
  if (sys->restype == RTSHORT) {
    switch (sys->resval.rint) {
      case 0: return Sys::World;
      case 1: return Sys::Ucs;
      case 2: {
        auto it = db.vars.find(L"VIEWDIR");
        n = it != db.vars.end() ? it->second.p : Vec3{0, 0, 1};
        break;
      }
      default: return Sys::Bad;
    }
  } else if (sys->restype == RT3DPOINT || sys->restype == RTPOINT) {
    n = cad::V(sys->resval.rpoint);
  } else if (sys->restype == RTENAME) {
    const cad::Entity* e = cad::EntityOf(sys->resval.rlname);
    if (!e) return Sys::Bad;
    n = e->normal;
  } else {
    return Sys::Bad;
  }
  // Normals that are non-finite or of zero length are rejected.
  return cad::Finite(n) && Len(n) > 0.0 ? Sys::Ecs : Sys::Bad;
}

}  // namespace

// Converts by way of world coordinates: into world from the source system, then out to the target
// system. disp is passed as a flag to the UCS conversions.
int acedTrans(const ads_point pt, const resbuf* from, const resbuf* to, int disp, ads_point result) {
  if (!pt || !from || !to || !result) return RTERROR;
  const cad::DbImpl& db = cad::Db();
  Vec3 fn, tn;
  const Sys fk = SystemOf(db, from, fn), tk = SystemOf(db, to, tn);
  if (fk == Sys::Bad || tk == Sys::Bad) return RTERROR;
  const Vec3 p = cad::V(pt);
  const Vec3 w = fk == Sys::World ? p : fk == Sys::Ucs ? db.UcsToWcs(p, disp != 0) : cad::OcsToWcs(fn, p);
  cad::Put(tk == Sys::World ? w : tk == Sys::Ucs ? db.WcsToUcs(w, disp != 0) : cad::WcsToOcs(tn, w), result);
  return RTNORM;
}

ads_real acutAngle(const ads_point p1, const ads_point p2) {
  // Only x and y are used. For example, from (0,0) to (0,-1): atan2 gives -π/2, which is shifted
  // to 3π/2.
  double a = std::atan2(p2[1] - p1[1], p2[0] - p1[0]);
  if (a < 0.0) a += 2.0 * M_PI;
  return a;
}

ads_real acutDistance(const ads_point p1, const ads_point p2) {
  double dx = p2[0] - p1[0], dy = p2[1] - p1[1], dz = p2[2] - p1[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void acutPolar(const ads_point pt, ads_real angle, ads_real dist, ads_point result) {
  // The point moves in the xy plane, and z is kept.
  double x = pt[0] + dist * std::cos(angle), y = pt[1] + dist * std::sin(angle), z = pt[2];
  result[0] = x, result[1] = y, result[2] = z;
}

// Finds the closest points of the two infinite lines. For a = (0,0,0), b = (2,0,0), c = (1,-1,0),
// d = (1,1,0): uu = vv = 4, uv = 0, uw = -2, vw = 2, den = 16, so s = t = 0.5 and p = q = (1,0,0).
int acdbInters(const ads_point from1, const ads_point to1, const ads_point from2, const ads_point to2, int teston,
               ads_point result) {
  Vec3 a = cad::V(from1), b = cad::V(to1), c = cad::V(from2), d = cad::V(to2);
  Vec3 u = b - a, v = d - c, w = a - c;
  double uu = Dot(u, u), vv = Dot(v, v), uv = Dot(u, v), uw = Dot(u, w), vw = Dot(v, w);
  double den = uu * vv - uv * uv;
  // A zero-length segment has no direction.
  if (uu == 0.0 || vv == 0.0) return RTNONE;
  double scale = std::max(uu, vv);
  // den = uu·vv·sin², so this rejects lines whose sin² of the angle between them is at most 1e-12.
  if (std::fabs(den) <= 1e-12 * uu * vv) return RTNONE;  // parallel
  double s = (uv * vw - vv * uw) / den;
  double t = (uu * vw - uv * uw) / den;
  Vec3 p = a + u * s, q = c + v * t;
  // Lines that pass each other in space do not intersect.
  if (Dot(p - q, p - q) > 1e-20 * scale) return RTNONE;
  if (teston) {
    const double eps = 1e-10;
    // With teston set, both parameters must lie in [0,1], allowing a small slack at each end.
    if (s < -eps || s > 1.0 + eps || t < -eps || t > 1.0 + eps) return RTNONE;
  }
  cad::Put(p, result);
  return RTNORM;
}
