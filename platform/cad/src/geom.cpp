// Coordinate systems and the host's geometry functions.
#include <cmath>

#include "cad/acdb.h"
#include "db_model.h"

namespace cad {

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
  if (n.x == 0.0 && n.y == 0.0 && n.z > 0.0) return p;
  Vec3 ax, ay, az;
  OcsAxes(n, ax, ay, az);
  return ax * p.x + ay * p.y + az * p.z;
}

Vec3 WcsToOcs(Vec3 n, Vec3 p) {
  if (n.x == 0.0 && n.y == 0.0 && n.z > 0.0) return p;
  Vec3 ax, ay, az;
  OcsAxes(n, ax, ay, az);
  return {Dot(p, ax), Dot(p, ay), Dot(p, az)};
}

Vec3 Xform::Point(Vec3 p) const {
  return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
          m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
          m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}
Vec3 Xform::Dir(Vec3 v) const {
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

bool MakeXform(const ads_matrix m, Xform& out) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      if (!std::isfinite(m[r][c])) return false;
      out.m[r][c] = m[r][c];
    }
  // No projection: the last row is 0 0 0 1.
  if (std::fabs(m[3][0]) > 1e-12 || std::fabs(m[3][1]) > 1e-12 || std::fabs(m[3][2]) > 1e-12 ||
      std::fabs(m[3][3] - 1.0) > 1e-12)
    return false;
  Vec3 c0{m[0][0], m[1][0], m[2][0]}, c1{m[0][1], m[1][1], m[2][1]}, c2{m[0][2], m[1][2], m[2][2]};
  double l0 = Len(c0), l1 = Len(c1), l2 = Len(c2);
  if (l0 <= 0.0) return false;
  const double tol = 1e-9 * l0;
  // Columns orthogonal and of one length: a rotation or reflection times a
  // uniform scale.
  if (std::fabs(l1 - l0) > tol || std::fabs(l2 - l0) > tol) return false;
  if (std::fabs(Dot(c0, c1)) > tol * l0 || std::fabs(Dot(c0, c2)) > tol * l0 || std::fabs(Dot(c1, c2)) > tol * l0)
    return false;
  out.scale = l0;
  out.mirror = Dot(Cross(c0, c1), c2) < 0.0;
  return true;
}

namespace {
double NormAngle(double a) {
  const double twoPi = 2.0 * M_PI;
  a = std::fmod(a, twoPi);
  if (a < 0.0) a += twoPi;
  return a;
}

// Transforms a point given in the ECS of normal n (new normal nn).
Vec3 XformOcs(const Xform& x, Vec3 n, Vec3 nn, Vec3 p) { return WcsToOcs(nn, x.Point(OcsToWcs(n, p))); }

// The angle, in the new ECS, of a direction given as an angle in the old.
double XformAngle(const Xform& x, Vec3 n, Vec3 nn, double a) {
  Vec3 d = WcsToOcs(nn, x.Dir(OcsToWcs(n, {std::cos(a), std::sin(a), 0.0})));
  return std::atan2(d.y, d.x);
}

void XformText(const Xform& x, Vec3 n, Vec3 nn, TextD& t) {
  t.p1 = XformOcs(x, n, nn, t.p1);
  t.p2 = XformOcs(x, n, nn, t.p2);
  t.rotation = NormAngle(XformAngle(x, n, nn, t.rotation));
  t.height *= x.scale;
}

void XformVertices(const Xform& x, Vec3 n, Vec3 nn, double& elevation, std::vector<LwVertex>& v, bool& first) {
  for (auto& p : v) {
    Vec3 q = XformOcs(x, n, nn, {p.x, p.y, elevation});
    p.x = q.x, p.y = q.y;
    if (first) elevation = q.z, first = false;
    p.sw *= x.scale, p.ew *= x.scale;
    if (x.mirror) p.bulge = -p.bulge;
  }
}
}  // namespace

void TransformEntity(const Xform& x, Entity& e) {
  Vec3 n = e.normal;
  Vec3 nn = Unit(x.Dir(n));
  e.thickness *= x.scale;
  switch (e.type) {
    case EType::Line: {
      auto& d = std::get<LineD>(e.g);
      d.p1 = x.Point(d.p1), d.p2 = x.Point(d.p2);
      break;
    }
    case EType::Circle:
    case EType::Arc: {
      auto& d = std::get<CircleD>(e.g);
      d.c = XformOcs(x, n, nn, d.c);
      d.r *= x.scale;
      if (e.type == EType::Arc) {
        double a0 = XformAngle(x, n, nn, d.a0), a1 = XformAngle(x, n, nn, d.a1);
        // A reflection turns the arc's direction round: swap its ends so it
        // stays counter-clockwise about the new normal.
        if (x.mirror) std::swap(a0, a1);
        d.a0 = NormAngle(a0), d.a1 = NormAngle(a1);
      }
      break;
    }
    case EType::LwPolyline: {
      auto& d = std::get<LwPolyD>(e.g);
      bool first = true;
      XformVertices(x, n, nn, d.elevation, d.v, first);
      d.constWidth *= x.scale;
      break;
    }
    case EType::Ellipse: {
      auto& d = std::get<EllipseD>(e.g);
      d.c = x.Point(d.c);
      d.major = x.Dir(d.major);
      if (x.mirror) {
        bool full = std::fabs(d.p1 - d.p0 - 2.0 * M_PI) < 1e-12 || (d.p0 == 0.0 && d.p1 == 2.0 * M_PI);
        if (!full) {
          double p0 = NormAngle(-d.p1), p1 = NormAngle(-d.p0);
          if (p1 <= p0) p1 += 2.0 * M_PI;
          d.p0 = p0, d.p1 = p1;
        }
      }
      break;
    }
    case EType::Text:
    case EType::Attrib:
    case EType::Attdef:
      XformText(x, n, nn, std::get<TextD>(e.g));
      break;
    case EType::Spline: {
      auto& d = std::get<SplineD>(e.g);
      for (auto& p : d.ctrl) p = x.Point(p);
      for (auto& p : d.fit) p = x.Point(p);
      d.startTan = x.Dir(d.startTan);
      d.endTan = x.Dir(d.endTan);
      break;
    }
    case EType::Leader: {
      auto& d = std::get<LeaderD>(e.g);
      for (auto& p : d.pts) p = x.Point(p);
      d.horizDir = Unit(x.Dir(d.horizDir));
      break;
    }
    case EType::Hatch: {
      auto& d = std::get<HatchD>(e.g);
      double elev = d.elevation;
      bool first = true;
      for (auto& loop : d.loops) {
        XformVertices(x, n, nn, elev, loop.v, first);
        for (auto& ed : loop.edges) {
          if (!ed.arc) {
            Vec3 a = XformOcs(x, n, nn, {ed.x0, ed.y0, d.elevation});
            Vec3 b = XformOcs(x, n, nn, {ed.x1, ed.y1, d.elevation});
            ed.x0 = a.x, ed.y0 = a.y, ed.x1 = b.x, ed.y1 = b.y;
            if (first) elev = a.z, first = false;
          } else {
            Vec3 c = XformOcs(x, n, nn, {ed.cx, ed.cy, d.elevation});
            double a0 = XformAngle(x, n, nn, ed.a0), a1 = XformAngle(x, n, nn, ed.a1);
            ed.cx = c.x, ed.cy = c.y, ed.r *= x.scale;
            if (x.mirror) ed.ccw = !ed.ccw;
            ed.a0 = NormAngle(a0), ed.a1 = NormAngle(a1);
            if (first) elev = c.z, first = false;
          }
        }
      }
      d.elevation = elev;
      for (auto& s : d.seeds) {
        Vec3 q = XformOcs(x, n, nn, {s.x, s.y, d.elevation});
        s.x = q.x, s.y = q.y;
      }
      if (!d.solid) {
        double turn = XformAngle(x, n, nn, 0.0);
        d.angle = NormAngle(d.angle + turn);
        d.scale *= x.scale;
        for (auto& l : d.lines) {
          double a = XformAngle(x, n, nn, l.angle * M_PI / 180.0);
          l.angle = NormAngle(a) * 180.0 / M_PI;
          Vec3 b = XformOcs(x, n, nn, {l.bx, l.by, 0.0}) - XformOcs(x, n, nn, {0.0, 0.0, 0.0});
          Vec3 o = XformOcs(x, n, nn, {l.dx, l.dy, 0.0}) - XformOcs(x, n, nn, {0.0, 0.0, 0.0});
          l.bx = b.x, l.by = b.y, l.dx = o.x, l.dy = o.y;
          for (auto& dash : l.dashes) dash *= x.scale;
        }
      }
      break;
    }
    case EType::Insert: {
      auto& d = std::get<InsertD>(e.g);
      d.pos = XformOcs(x, n, nn, d.pos);
      d.rotation = NormAngle(XformAngle(x, n, nn, d.rotation));
      d.scale = d.scale * x.scale;
      // A reflection keeps the block's x axis and turns its y axis round.
      if (x.mirror) d.scale.y = -d.scale.y;
      break;
    }
    case EType::Seqend:
      break;
  }
  e.normal = nn;
}

}  // namespace cad

using cad::Vec3;

int acedTrans(const ads_point pt, const resbuf* from, const resbuf* to, int disp, ads_point result) {
  if (!pt || !from || !to || !result) return RTERROR;
  cad::DbImpl& db = cad::Db();
  // Each side: 0 world, 1 UCS, 2 display (plan view of VIEWDIR), or an
  // extrusion direction / an entity (ECS of that normal).
  enum class Sys { World, Ucs, Ecs };
  auto resolve = [&](const resbuf* sys, Sys& kind, Vec3& n) -> bool {
    if (sys->restype == RTSHORT) {
      switch (sys->resval.rint) {
        case 0: kind = Sys::World; return true;
        case 1: kind = Sys::Ucs; return true;
        case 2: {
          auto it = db.vars.find(L"VIEWDIR");
          n = it != db.vars.end() ? it->second.p : Vec3{0, 0, 1};
          break;
        }
        default: return false;
      }
    } else if (sys->restype == RT3DPOINT || sys->restype == RTPOINT) {
      n = cad::V(sys->resval.rpoint);
    } else if (sys->restype == RTENAME) {
      cad::Entity* e = cad::EntityOf(sys->resval.rlname);
      if (!e) return false;
      n = e->normal;
    } else {
      return false;
    }
    kind = Sys::Ecs;
    return cad::Finite(n) && Len(n) > 0.0;
  };
  Sys fk, tk;
  Vec3 fn, tn;
  if (!resolve(from, fk, fn) || !resolve(to, tk, tn)) return RTERROR;
  Vec3 p = cad::V(pt);
  Vec3 w = fk == Sys::World ? p : fk == Sys::Ucs ? db.UcsToWcs(p, disp != 0) : cad::OcsToWcs(fn, p);
  Vec3 out = tk == Sys::World ? w : tk == Sys::Ucs ? db.WcsToUcs(w, disp != 0) : cad::WcsToOcs(tn, w);
  cad::Put(out, result);
  return RTNORM;
}

ads_real acutAngle(const ads_point p1, const ads_point p2) {
  double a = std::atan2(p2[1] - p1[1], p2[0] - p1[0]);
  if (a < 0.0) a += 2.0 * M_PI;
  return a;
}

ads_real acutDistance(const ads_point p1, const ads_point p2) {
  double dx = p2[0] - p1[0], dy = p2[1] - p1[1], dz = p2[2] - p1[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void acutPolar(const ads_point pt, ads_real angle, ads_real dist, ads_point result) {
  double x = pt[0] + dist * std::cos(angle), y = pt[1] + dist * std::sin(angle), z = pt[2];
  result[0] = x, result[1] = y, result[2] = z;
}

int acdbInters(const ads_point from1, const ads_point to1, const ads_point from2, const ads_point to2, int teston,
               ads_point result) {
  Vec3 a = cad::V(from1), b = cad::V(to1), c = cad::V(from2), d = cad::V(to2);
  Vec3 u = b - a, v = d - c, w = a - c;
  double uu = Dot(u, u), vv = Dot(v, v), uv = Dot(u, v), uw = Dot(u, w), vw = Dot(v, w);
  double den = uu * vv - uv * uv;
  if (uu == 0.0 || vv == 0.0) return RTNONE;
  double scale = std::max(uu, vv);
  if (std::fabs(den) <= 1e-12 * uu * vv) return RTNONE;  // parallel
  double s = (uv * vw - vv * uw) / den;
  double t = (uu * vw - uv * uw) / den;
  Vec3 p = a + u * s, q = c + v * t;
  // Lines that pass each other in space do not intersect.
  if (Dot(p - q, p - q) > 1e-20 * scale) return RTNONE;
  if (teston) {
    const double eps = 1e-10;
    if (s < -eps || s > 1.0 + eps || t < -eps || t > 1.0 + eps) return RTNONE;
  }
  cad::Put(p, result);
  return RTNORM;
}
