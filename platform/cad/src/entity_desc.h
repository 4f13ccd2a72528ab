// One description per entity type: its groups in the order group lists and
// drawing files hold them, and what each group is. Every use of an entity's
// groups walks that description with a visitor of its own:
//   ListOut  (db_entity.cpp)  builds the group list of acdbEntGet,
//   DxfOut   (dxf_write.cpp)  writes the entity into a DXF file,
//   ListIn   (db_entity.cpp)  reads a group list for acdbEntMake / acdbEntMod,
//   XformIn  (geom.cpp)       transforms the entity for acedXformSS.
// A visitor offers the calls below (Subclass, Point, Real, Angle, ...); each
// takes the group code, the field and an Opt saying when the group is
// written and what reading it needs. What is really particular to a type's
// geometry or to reading it (a reflected arc, a name that must be in a
// table) stays in a small hook next to its description.
#pragma once
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "db_model.h"

namespace cad {

// How a value follows a transformation of its entity.
enum class Geo {
  None,     // kept
  Length,   // times the scale
  World,    // a point in world coordinates
  Ocs,      // a point in the entity's coordinate system
  Dir,      // a direction in world coordinates
  UnitDir,  // a direction in world coordinates, kept of length 1
  Turn,     // an angle of a direction in the entity's x/y plane
  TurnDeg,  // the same, held in degrees
  OcsVec,   // an offset in the entity's x/y plane
  Bulge,    // a polyline bulge: a reflection turns it round
};

// The width of an integer group in group lists (DXF writes both alike).
enum class Width { Short, Long };

// The table a name group refers to.
enum class Tab { Layer, Ltype, Style, Dimstyle, Block };

// When a group is written, and what reading it needs.
struct Opt {
  bool list = true;                  // written into group lists
  bool dxf = true;                   // written into DXF
  const wchar_t* need = nullptr;     // reading: the refusal when it is missing
  const wchar_t* bad = nullptr;      // reading: the refusal of a value out of range
  const bool* found = nullptr;       // reading: set when the group is there
  const wchar_t* dxfText = nullptr;  // DXF: this text instead of the field
  int dxfBits = 0;                   // DXF: flags added to the field
  int min = 0;                       // reading a counted list: the fewest records
  bool ends = false;                 // reading: a counted list that ends its groups

  Opt When(bool c) const { Opt o = *this; o.list = o.list && c, o.dxf = o.dxf && c; return o; }
  Opt DxfWhen(bool c) const { Opt o = *this; o.dxf = o.dxf && c; return o; }
  Opt Need(const wchar_t* why) const { Opt o = *this; o.need = why; return o; }
  Opt Bad(const wchar_t* why) const { Opt o = *this; o.bad = why; return o; }
  // The reader sets f (a field of the entity it fills) when the group is there.
  Opt Found(const bool& f) const { Opt o = *this; o.found = &f; return o; }
  Opt DxfText(const wchar_t* t) const { Opt o = *this; o.dxfText = t; return o; }
  Opt DxfBits(int b) const { Opt o = *this; o.dxfBits = b; return o; }
  Opt Min(int n) const { Opt o = *this; o.min = n; return o; }
  Opt Ends() const { Opt o = *this; o.ends = true; return o; }
};
inline Opt When(bool c) { return Opt().When(c); }
inline Opt DxfWhen(bool c) { return Opt().DxfWhen(c); }
inline Opt Need(const wchar_t* why) { return Opt().Need(why); }
inline Opt ListOnly() { return Opt().DxfWhen(false); }

inline bool DefaultNormal(Vec3 n) { return n.x == 0.0 && n.y == 0.0 && n.z == 1.0; }
template <class E>
Opt NormalOpt(const E& e) {
  return DxfWhen(!DefaultNormal(e.normal));
}

double NormAngle(double a);  // into [0, 2 pi)
// Transformation helpers of geom.cpp: a point given in the coordinate
// system of normal n into that of the new normal nn, and the angle in the
// new system of a direction given as an angle in the old one.
Vec3 XformOcs(const Xform& x, Vec3 n, Vec3 nn, Vec3 p);
double XformAngle(const Xform& x, Vec3 n, Vec3 nn, double a);

// What reading found besides the fields: the name of a table entry, which
// the check hook looks up.
struct ReadNotes {
  std::wstring ref;
  const std::vector<Item>* items = nullptr;
  std::size_t end = 0;  // the entity's groups are items[0, end)
};

inline bool Reject(std::wstring* why, const std::wstring& text) {
  if (why) *why = text;
  return false;
}

inline const std::wstring& TableName(const DbImpl& db, Tab t, int index) {
  switch (t) {
    case Tab::Layer: return db.layers.recs[index].name;
    case Tab::Ltype: return db.ltypes.recs[index].name;
    case Tab::Style: return db.styles.recs[index].name;
    case Tab::Dimstyle: return db.dimstyles.recs[index].name;
    case Tab::Block: break;
  }
  return db.blocks.recs[index].name;
}

// What the two writers (group lists and DXF) do alike. W offers Writes(Opt),
// Int(code, width, n), Real, Short, Long and Point.
template <class W>
class GroupWriter {
 public:
  void ConstShort(int code, int v, const Opt& o = Opt()) { self().Short(code, v, o); }
  void ConstReal(int code, double v, const Opt& o = Opt()) { self().Real(code, v, Geo::None, o); }
  void Check(bool, const wchar_t*) {}
  void SourceRefs(int code) { self().Long(code, 0); }
  void Elevation(int code, double z, const Opt& o = Opt()) { self().Real(code, z, Geo::None, o); }
  void Vec2(int cx, int cy, double x, double y, Geo, const Opt& o = Opt()) {
    self().Real(cx, x, Geo::None, o);
    self().Real(cy, y, Geo::None, o);
  }
  void Switch(int code, bool b, int ifFalse, int ifTrue, const Opt& o) { self().Short(code, b ? ifTrue : ifFalse, o); }
  template <class T>
  void Count(int code, Width w, const std::vector<T>& vec, const wchar_t*) {
    self().Int(code, w, vec.size());
  }
  void Reals(int code, const std::vector<double>& vec, Geo g) {
    for (double r : vec) self().Real(code, r, g);
  }
  void Points(int code, const std::vector<Vec3>& vec, Geo g) {
    for (const Vec3& p : vec) self().Point(code, p, g);
  }
  template <class T, class Fn>
  void Records(const std::vector<T>& vec, const wchar_t*, Fn fn) {
    for (auto& r : vec) fn(r);
  }
  template <class T, class Fn>
  void List(int code, Width w, const std::vector<T>& vec, const Opt& o, Fn fn) {
    if (!self().Writes(o)) return;
    self().Int(code, w, vec.size());
    for (auto& r : vec) fn(r);
  }
  template <class Fn>
  void Groups(Fn fn) {
    fn();
  }

 private:
  W& self() { return static_cast<W&>(*this); }
};

// --- the groups every entity has after its handles ---------------------------------
template <class V, class E>
void DescribeProperties(V& v, E& e) {
  v.Ref(8, e.layer, Tab::Layer);
  v.Ref(6, e.ltype, Tab::Ltype, When(e.ltype != 1));
  v.Short(62, e.color, When(e.color != 256));
  v.Short(370, e.lineweight, When(e.lineweight != -1));
  v.Real(48, e.ltscale, Geo::None, When(e.ltscale != 1.0));
}

// --- LINE ----------------------------------------------------------------------------
template <class V, class E>
void DescribeLine(V& v, E& e) {
  auto& d = std::get<LineD>(e.g);
  const wchar_t* both = L"LINE needs groups 10 and 11";
  v.Subclass("AcDbLine");
  v.Thickness(e, When(e.thickness != 0.0));
  v.Point(10, d.p1, Geo::World, Need(both));
  v.Point(11, d.p2, Geo::World, Need(both));
  v.Normal(e, NormalOpt(e));
}

// --- CIRCLE, ARC -------------------------------------------------------------------
template <class V, class E>
void DescribeCircle(V& v, E& e) {
  auto& d = std::get<CircleD>(e.g);
  const wchar_t* both = L"centre and radius needed";
  v.Subclass("AcDbCircle");
  v.Thickness(e, When(e.thickness != 0.0));
  v.Point(10, d.c, Geo::Ocs, Need(both));
  v.Real(40, d.r, Geo::Length, Need(both));
  v.Normal(e, NormalOpt(e));
  if (e.type != EType::Arc) return;
  v.Subclass("AcDbArc");
  v.Angle(50, d.a0, Geo::Turn, Need(L"ARC needs its angles"));
  v.Angle(51, d.a1, Geo::Turn, Need(L"ARC needs its angles"));
}
inline bool CheckCircle(const CircleD& d, std::wstring* why) {
  if (!(d.r > 0.0)) return Reject(why, L"radius must be greater than 0");
  return true;
}
// A reflection turns an arc's direction round: its ends swap so that it
// stays counter-clockwise about the new normal.
inline void MirrorArc(CircleD& d) { std::swap(d.a0, d.a1); }

// --- LWPOLYLINE ------------------------------------------------------------------------
template <class V, class E>
void DescribeLwPolyline(V& v, E& e) {
  auto& d = std::get<LwPolyD>(e.g);
  v.Subclass("AcDbPolyline");
  v.Count(90, Width::Long, d.v, L"polyline vertex count differs from group 90");
  v.Short(70, d.flags);
  v.Real(43, d.constWidth, Geo::Length, DxfWhen(d.constWidth != 0.0));
  v.Elevation(38, d.elevation, DxfWhen(d.elevation != 0.0));
  v.Thickness(e, DxfWhen(e.thickness != 0.0));
  v.Records(d.v, L"vertex data before the first vertex", [&](auto& x) {
    const bool widths = x.sw != 0.0 || x.ew != 0.0;
    v.Flat(10, x.x, x.y);
    v.Real(40, x.sw, Geo::Length, DxfWhen(widths));
    v.Real(41, x.ew, Geo::Length, DxfWhen(widths));
    v.Real(42, x.bulge, Geo::Bulge, DxfWhen(x.bulge != 0.0));
  });
  v.Normal(e, NormalOpt(e));
}
inline bool CheckLwPolyline(const LwPolyD& d, std::wstring* why) {
  if (d.v.empty()) return Reject(why, L"polyline without vertices");
  return true;
}

// --- ELLIPSE ---------------------------------------------------------------------------
template <class V, class E>
void DescribeEllipse(V& v, E& e) {
  auto& d = std::get<EllipseD>(e.g);
  const wchar_t* all = L"ELLIPSE needs 10, 11 and 40";
  v.Subclass("AcDbEllipse");
  v.Point(10, d.c, Geo::World, Need(all));
  v.Point(11, d.major, Geo::Dir, Need(all));
  v.Normal(e, Opt());
  v.Real(40, d.ratio, Geo::None, Need(all));
  v.Real(41, d.p0);
  v.Real(42, d.p1);
}
inline bool CheckEllipse(const EllipseD& d, Vec3 normal, std::wstring* why) {
  if (!(d.ratio > 0.0 && d.ratio <= 1.0)) return Reject(why, L"ellipse ratio outside (0, 1]");
  const double l = Len(d.major);
  if (l < 1e-12) return Reject(why, L"zero major axis");
  if (std::fabs(Dot(d.major, normal)) > 1e-9 * l) return Reject(why, L"major axis not in the ellipse plane");
  return true;
}
// A reflection runs a partial ellipse the other way: its parameters become
// the negated ones, swapped.
inline void MirrorEllipse(EllipseD& d) {
  const bool full = std::fabs(d.p1 - d.p0 - 2.0 * M_PI) < 1e-12 || (d.p0 == 0.0 && d.p1 == 2.0 * M_PI);
  if (full) return;
  double p0 = NormAngle(-d.p1), p1 = NormAngle(-d.p0);
  if (p1 <= p0) p1 += 2.0 * M_PI;
  d.p0 = p0, d.p1 = p1;
}

// --- TEXT, ATTRIB, ATTDEF ----------------------------------------------------------------
template <class V, class E>
void DescribeText(V& v, E& e) {
  auto& d = std::get<TextD>(e.g);
  const wchar_t* place = L"text needs 10 and 40";
  v.Subclass("AcDbText");
  v.Thickness(e, When(e.thickness != 0.0));
  v.Point(10, d.p1, Geo::Ocs, Need(place));
  v.Real(40, d.height, Geo::Length, Need(place));
  v.Str(1, d.text, e.type == EType::Text ? Need(L"TEXT needs group 1") : Opt());
  v.Angle(50, d.rotation, Geo::Turn, DxfWhen(d.rotation != 0.0));
  v.Real(41, d.width, Geo::None, DxfWhen(d.width != 1.0));
  v.Angle(51, d.oblique, Geo::None, DxfWhen(d.oblique != 0.0));
  v.Ref(7, d.style, Tab::Style);
  v.Short(71, d.genFlags, DxfWhen(d.genFlags != 0));
  v.Short(72, d.hjust, DxfWhen(d.hjust != 0));
  v.Point(11, d.p2, Geo::Ocs, DxfWhen(d.hjust != 0 || d.vjust != 0).Found(d.hasP2));
  v.Normal(e, NormalOpt(e));
  if (e.type == EType::Text) {
    v.Subclass("AcDbText");
    v.Short(73, d.vjust, DxfWhen(d.vjust != 0));
    return;
  }
  if (e.type == EType::Attdef) {
    v.Subclass("AcDbAttributeDefinition");
    v.Str(3, d.prompt);
  } else {
    v.Subclass("AcDbAttribute");
  }
  v.Str(2, d.tag);
  v.Short(70, d.attFlags);
  v.ConstShort(73, 0, ListOnly());
  v.Short(74, d.vjust, DxfWhen(d.vjust != 0));
}
// The style: the one named, else the current one.
inline bool CheckText(const DbImpl& db, const ReadNotes& notes, EType type, TextD& d, std::wstring* why) {
  if (!(d.height > 0.0)) return Reject(why, L"text height must be greater than 0");
  if (!(d.width > 0.0)) return Reject(why, L"width factor must be greater than 0");
  if (d.hjust < 0 || d.hjust > 5 || d.vjust < 0 || d.vjust > 3) return Reject(why, L"alignment");
  if (type != EType::Text && (d.tag.empty() || d.tag.find(L' ') != std::wstring::npos))
    return Reject(why, L"attribute tag missing or invalid");
  if (!notes.ref.empty()) {
    const int s = db.styles.Find(notes.ref);
    if (s < 0) return Reject(why, L"unknown text style " + notes.ref);
    d.style = s;
  } else {
    const int s = db.styles.Find(db.vars.at(L"TEXTSTYLE").s);
    d.style = s < 0 ? 0 : s;
  }
  if (!d.hasP2) d.p2 = d.p1;
  return true;
}

// --- SPLINE ----------------------------------------------------------------------------
template <class V, class E>
void DescribeSpline(V& v, E& e) {
  auto& d = std::get<SplineD>(e.g);
  v.Subclass("AcDbSpline");
  v.Normal(e, NormalOpt(e));
  // DXF marks a spline with weights as rational (flag 4).
  v.Short(70, d.flags, Opt().DxfBits(d.weights.empty() ? 0 : 4));
  v.Short(71, d.degree);
  v.Count(72, Width::Short, d.knots, L"knot count differs");
  v.Count(73, Width::Short, d.ctrl, L"control point count differs");
  v.Count(74, Width::Short, d.fit, L"fit point count differs");
  v.Real(42, d.knotTol);
  v.Real(43, d.ctrlTol);
  v.Real(44, d.fitTol, Geo::None, When(!d.fit.empty()));
  v.Point(12, d.startTan, Geo::Dir, When(d.hasStartTan).Found(d.hasStartTan));
  v.Point(13, d.endTan, Geo::Dir, When(d.hasEndTan).Found(d.hasEndTan));
  v.Reals(40, d.knots, Geo::None);
  v.Reals(41, d.weights, Geo::None);
  v.Points(10, d.ctrl, Geo::World);
  v.Points(11, d.fit, Geo::World);
}
inline bool CheckSpline(const SplineD& d, std::wstring* why) {
  if (d.degree < 1 || d.degree > 11) return Reject(why, L"spline degree");
  if (!d.ctrl.empty()) {
    if (d.ctrl.size() < static_cast<std::size_t>(d.degree) + 1) return Reject(why, L"too few control points");
    if (d.knots.size() != d.ctrl.size() + d.degree + 1)
      return Reject(why, L"knot count is not control points + degree + 1");
    for (std::size_t k = 1; k < d.knots.size(); ++k)
      if (d.knots[k] < d.knots[k - 1]) return Reject(why, L"knots decrease");
    if (!d.weights.empty()) {
      if (d.weights.size() != d.ctrl.size()) return Reject(why, L"weight count differs");
      for (double w : d.weights)
        if (!(w > 0.0)) return Reject(why, L"weight must be positive");
    }
  } else {
    // A curve of degree d through n fit points and its two end tangents
    // has n + 2 control points, at least d + 1: n >= d - 1, and two at
    // the least.
    const std::size_t needed = std::max<std::size_t>(2, static_cast<std::size_t>(d.degree) - 1);
    if (d.fit.size() < needed) return Reject(why, L"too few fit points for the spline's degree");
    if (!d.knots.empty()) return Reject(why, L"knots without control points");
    if (!d.weights.empty()) return Reject(why, L"weights without control points");
  }
  return true;
}

// --- LEADER ----------------------------------------------------------------------------
template <class V, class E>
void DescribeLeader(V& v, E& e) {
  auto& d = std::get<LeaderD>(e.g);
  v.Subclass("AcDbLeader");
  v.Ref(3, d.dimstyle, Tab::Dimstyle);
  v.Short(71, d.arrow);
  v.Short(72, d.pathType);
  v.Short(73, d.creation);
  v.ConstShort(74, 0);
  v.ConstShort(75, 0);
  v.ConstReal(40, 0.0);
  v.ConstReal(41, 0.0);
  v.Count(76, Width::Short, d.pts, L"leader vertex count differs");
  v.Points(10, d.pts, Geo::World);
  v.Normal(e, NormalOpt(e));
  v.Point(211, d.horizDir, Geo::UnitDir);
}
// The dimension style: the one named, else Standard.
inline bool CheckLeader(const DbImpl& db, const ReadNotes& notes, LeaderD& d, std::wstring* why) {
  if (d.pts.size() < 2) return Reject(why, L"a leader needs two points");
  const int ds = db.dimstyles.Find(notes.ref.empty() ? L"Standard" : notes.ref);
  if (ds < 0) return Reject(why, L"unknown dimension style " + notes.ref);
  d.dimstyle = ds;
  if (Len(d.horizDir) < 1e-12) d.horizDir = {1, 0, 0};
  return true;
}

// --- HATCH -----------------------------------------------------------------------------
// Hatch groups repeat codes whose meaning depends on their place: the
// boundary paths, pattern lines and seed points are counted lists read in
// order; the groups around them come in any order.
inline bool HasBulges(const HatchLoop& l) {
  for (auto& x : l.v)
    if (x.bulge != 0.0) return true;
  return false;
}

template <class V, class L>
void DescribeHatchLoop(V& v, L& l) {
  v.Long(92, l.flags, Need(L"hatch boundary path expected"));
  if (l.flags & 2) {  // a polyline
    int bulges = HasBulges(l) ? 1 : 0;
    v.Short(72, bulges);
    v.Short(73, l.closed);
    v.List(93, Width::Long, l.v, Need(L"hatch polyline path needs two vertices").Min(2), [&](auto& x) {
      v.Flat(10, x.x, x.y, Need(L"hatch polyline vertex count differs"));
      v.Real(42, x.bulge, Geo::Bulge, When(bulges != 0));
    });
  } else {  // edges: lines and circular arcs
    v.List(93, Width::Long, l.edges, Need(L"hatch edge path without edges").Min(1), [&](auto& ed) {
      v.Switch(72, ed.arc, 1, 2, Need(L"hatch edge type expected").Bad(L"hatch edge type not supported"));
      if (!ed.arc) {
        const wchar_t* line = L"hatch line edge incomplete";
        v.Flat(10, ed.x0, ed.y0, Need(line));
        v.Flat(11, ed.x1, ed.y1, Need(line));
      } else {
        const wchar_t* arc = L"hatch arc edge incomplete";
        v.Flat(10, ed.cx, ed.cy, Need(arc));
        v.Real(40, ed.r, Geo::Length, Need(arc));
        v.ArcSweep(50, 51, 73, ed.a0, ed.a1, ed.ccw, Need(arc));
        v.Check(ed.r > 0.0, L"hatch arc edge radius");
      }
    });
  }
  v.SourceRefs(97);
}

template <class V, class E>
void DescribeHatch(V& v, E& e) {
  auto& d = std::get<HatchD>(e.g);
  v.Subclass("AcDbHatch");
  v.Groups([&] {
    v.ElevationPoint(10, d.elevation);
    v.Normal(e, Opt());
    v.Str(2, d.pattern, Opt().DxfText(d.solid ? L"SOLID" : nullptr));
    v.Short(70, d.solid);
    v.ConstShort(71, 0);
    v.List(91, Width::Long, d.loops, Need(L"hatch without boundary").Min(1).Ends(),
           [&](auto& l) { DescribeHatchLoop(v, l); });
  });
  v.Groups([&] {
    v.Short(75, d.style);
    v.Short(76, d.patType);
    const Opt pattern = When(!d.solid);
    v.AngleDeg(52, d.angle, Geo::None, pattern);
    v.Real(41, d.scale, Geo::Length, pattern);
    v.ConstShort(77, 0, pattern);
    v.List(78, Width::Short, d.lines, pattern, [&](auto& pl) {
      v.Real(53, pl.angle, Geo::TurnDeg, Need(L"hatch pattern line incomplete"));
      v.Vec2(43, 44, pl.bx, pl.by, Geo::OcsVec);
      v.Vec2(45, 46, pl.dx, pl.dy, Geo::OcsVec);
      v.List(79, Width::Short, pl.dashes, Opt(), [&](auto& dash) {
        v.Real(49, dash, Geo::Length, Need(L"hatch pattern dash count differs"));
      });
    });
    v.List(98, Width::Long, d.seeds, Opt(), [&](auto& s) { v.Flat(10, s); });
  });
}
// Without pattern lines of its own a hatch takes those of its pattern.
inline void CompleteHatch(HatchD& d) {
  if (!d.solid && d.lines.empty()) {
    bool solid = false;
    HatchPatternLines(d.pattern, d.scale, d.angle, d.lines, &solid);
    if (solid) d.solid = true;
  }
}

// The pattern turns with the hatch, a reflection not reversing it.
inline void TurnHatchPattern(const Xform& x, Vec3 n, Vec3 nn, HatchD& d) {
  if (!d.solid) d.angle = NormAngle(d.angle + XformAngle(x, n, nn, 0.0));
}

// --- INSERT, SEQEND ------------------------------------------------------------------------
template <class V, class E>
void DescribeInsert(V& v, E& e) {
  auto& d = std::get<InsertD>(e.g);
  const wchar_t* both = L"INSERT needs 2 and 10";
  v.Subclass("AcDbBlockReference");
  v.ConstShort(66, 1, When(!d.attribs.empty()));
  v.Ref(2, d.block, Tab::Block, Need(both));
  v.Point(10, d.pos, Geo::Ocs, Need(both));
  v.Real(41, d.scale.x, Geo::Length, DxfWhen(d.scale.x != 1.0));
  v.Real(42, d.scale.y, Geo::Length, DxfWhen(d.scale.y != 1.0));
  v.Real(43, d.scale.z, Geo::Length, DxfWhen(d.scale.z != 1.0));
  v.Angle(50, d.rotation, Geo::Turn, DxfWhen(d.rotation != 0.0));
  v.ConstShort(70, 0, ListOnly());
  v.ConstShort(71, 0, ListOnly());
  v.ConstReal(44, 0.0, ListOnly());
  v.ConstReal(45, 0.0, ListOnly());
  v.Normal(e, NormalOpt(e));
}
// A reference names a block of the drawing, has no scale of 0 and is no
// array; group 66 announces attributes to follow.
inline bool CheckInsert(const DbImpl& db, const ReadNotes& notes, InsertD& d, std::wstring* why) {
  bool follow = false;
  for (std::size_t i = 0; i < notes.end; ++i) {
    const Item& it = (*notes.items)[i];
    if (it.code == 66) follow = it.i != 0;
    if ((it.code == 70 || it.code == 71) && it.i > 1)
      return Reject(why, L"arrays of block references are not supported");
  }
  const int b = db.blocks.Find(notes.ref);
  if (b < 0 || b == db.modelBlock || b == db.paperBlock) return Reject(why, L"unknown block " + notes.ref);
  if (d.scale.x == 0.0 || d.scale.y == 0.0 || d.scale.z == 0.0) return Reject(why, L"scale of 0");
  d.block = b;
  d.seqend = follow ? 1 : 0;  // marks "attributes follow" until stored
  return true;
}
// A reflection keeps the block's x axis and turns its y axis round.
inline void MirrorInsert(InsertD& d) { d.scale.y = -d.scale.y; }

template <class V, class E>
void DescribeSeqend(V& v, E& e) {
  v.Owner(-2, e, ListOnly());
}

// --- every type ------------------------------------------------------------------------------
// The groups of an entity's own data. Apart from HATCH, they may come in
// any order.
template <class V, class E>
void Describe(V& v, E& e) {
  switch (e.type) {
    case EType::Line: v.Groups([&] { DescribeLine(v, e); }); break;
    case EType::Circle:
    case EType::Arc: v.Groups([&] { DescribeCircle(v, e); }); break;
    case EType::LwPolyline: v.Groups([&] { DescribeLwPolyline(v, e); }); break;
    case EType::Ellipse: v.Groups([&] { DescribeEllipse(v, e); }); break;
    case EType::Text:
    case EType::Attrib:
    case EType::Attdef: v.Groups([&] { DescribeText(v, e); }); break;
    case EType::Spline: v.Groups([&] { DescribeSpline(v, e); }); break;
    case EType::Leader: v.Groups([&] { DescribeLeader(v, e); }); break;
    case EType::Hatch: DescribeHatch(v, e); break;
    case EType::Insert: v.Groups([&] { DescribeInsert(v, e); }); break;
    case EType::Seqend: v.Groups([&] { DescribeSeqend(v, e); }); break;
  }
}

}  // namespace cad
