// Entities from DXF group lists (acdbEntMake), their group lists
// (acdbEntGet), walking (acdbEntNext / acdbEntLast) and deleting.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cad/acdb.h"
#include "db_model.h"
#include "win/codepage.h"

namespace cad {

Handle AddComplex(DbImpl& db, Entity ins, std::vector<Entity> attribs, int block);

const wchar_t* TypeName(EType t) {
  switch (t) {
    case EType::Line: return L"LINE";
    case EType::Circle: return L"CIRCLE";
    case EType::Arc: return L"ARC";
    case EType::LwPolyline: return L"LWPOLYLINE";
    case EType::Ellipse: return L"ELLIPSE";
    case EType::Text: return L"TEXT";
    case EType::Attrib: return L"ATTRIB";
    case EType::Attdef: return L"ATTDEF";
    case EType::Spline: return L"SPLINE";
    case EType::Leader: return L"LEADER";
    case EType::Hatch: return L"HATCH";
    case EType::Insert: return L"INSERT";
    case EType::Seqend: return L"SEQEND";
  }
  return L"";
}

namespace {

bool TypeOf(const std::wstring& name, EType& t) {
  static const std::pair<const wchar_t*, EType> types[] = {
      {L"LINE", EType::Line},     {L"CIRCLE", EType::Circle}, {L"ARC", EType::Arc},
      {L"LWPOLYLINE", EType::LwPolyline}, {L"ELLIPSE", EType::Ellipse}, {L"TEXT", EType::Text},
      {L"ATTRIB", EType::Attrib}, {L"ATTDEF", EType::Attdef}, {L"SPLINE", EType::Spline},
      {L"LEADER", EType::Leader}, {L"HATCH", EType::Hatch},   {L"INSERT", EType::Insert},
      {L"SEQEND", EType::Seqend}};
  std::wstring u = UpperKey(name);
  for (auto& [n, tt] : types)
    if (u == n) {
      t = tt;
      return true;
    }
  return false;
}

bool Fail(std::wstring* why, const std::wstring& text) {
  if (why) *why = text;
  return false;
}

std::size_t Cp949Length(const std::wstring& s) { return win::WideToCp949(s).size(); }

// Checks the extended data groups (from the first 1001 on).
bool CheckXdata(const DbImpl& db, const std::vector<Item>& x, std::wstring* why) {
  int depth = 0;
  bool haveApp = false;
  std::size_t bytes = 0;
  for (const Item& it : x) {
    switch (it.code) {
      case 1001:
        if (db.appids.Find(it.s) < 0) return Fail(why, L"unregistered application " + it.s);
        if (depth != 0) return Fail(why, L"unbalanced braces in extended data");
        haveApp = true;
        bytes += 2 + Cp949Length(it.s);
        continue;
      case 1000:
      case 1003:
      case 1005:
        if (Cp949Length(it.s) > 255) return Fail(why, L"extended data string over 255 bytes");
        bytes += 3 + Cp949Length(it.s);
        break;
      case 1002:
        if (it.s == L"{")
          ++depth;
        else if (it.s == L"}" && depth > 0)
          --depth;
        else
          return Fail(why, L"bad control string in extended data");
        bytes += 2;
        break;
      case 1010: case 1011: case 1012: case 1013:
        bytes += 25;
        break;
      case 1040: case 1041: case 1042:
        bytes += 9;
        break;
      case 1070:
        bytes += 3;
        break;
      case 1071:
        bytes += 5;
        break;
      default:
        return Fail(why, L"bad group code in extended data");
    }
    if (!haveApp) return Fail(why, L"extended data without application name");
  }
  if (depth != 0) return Fail(why, L"unbalanced braces in extended data");
  if (bytes > 16383) return Fail(why, L"too much extended data");
  return true;
}

struct Need {
  bool p10 = false, p11 = false, r40 = false, r50 = false, r51 = false, s1 = false, s2 = false;
};

// HATCH group lists repeat codes with a meaning that depends on position, so
// they are read in sequence.
bool ParseHatch(const std::vector<Item>& it, std::size_t from, std::size_t to, HatchD& h, std::wstring* why) {
  std::size_t i = from;
  auto at = [&](int code) { return i < to && it[i].code == code; };
  auto num = [&](int code, double& v) {
    if (!at(code)) return false;
    v = it[i].kind == Item::Kind::Real ? it[i].r : static_cast<double>(it[i].i);
    ++i;
    return true;
  };
  auto integer = [&](int code, int& v) {
    if (!at(code)) return false;
    v = static_cast<int>(it[i].i);
    ++i;
    return true;
  };
  // Leading groups up to the loop count.
  int loops = -1;
  while (i < to && loops < 0) {
    const Item& x = it[i];
    switch (x.code) {
      case 10: h.elevation = x.p.z; break;
      case 2: h.pattern = x.s; break;
      case 70: h.solid = x.i != 0; break;
      case 71: break;
      case 91: loops = static_cast<int>(x.i); break;
      default: break;
    }
    ++i;
  }
  if (loops < 1) return Fail(why, L"hatch without boundary");
  for (int l = 0; l < loops; ++l) {
    HatchLoop loop;
    if (!integer(92, loop.flags)) return Fail(why, L"hatch boundary path expected");
    if (loop.flags & 2) {
      int hasBulge = 0, closed = 1, n = 0;
      integer(72, hasBulge);
      integer(73, closed);
      loop.closed = closed != 0;
      if (!integer(93, n) || n < 2) return Fail(why, L"hatch polyline path needs two vertices");
      for (int k = 0; k < n; ++k) {
        if (!at(10)) return Fail(why, L"hatch polyline vertex count differs");
        LwVertex v;
        v.x = it[i].p.x, v.y = it[i].p.y;
        ++i;
        num(42, v.bulge);
        loop.v.push_back(v);
      }
    } else {
      int n = 0;
      if (!integer(93, n) || n < 1) return Fail(why, L"hatch edge path without edges");
      for (int k = 0; k < n; ++k) {
        int type = 0;
        if (!integer(72, type)) return Fail(why, L"hatch edge type expected");
        HatchEdge e;
        if (type == 1) {
          if (!at(10)) return Fail(why, L"hatch line edge incomplete");
          e.x0 = it[i].p.x, e.y0 = it[i].p.y, ++i;
          if (!at(11)) return Fail(why, L"hatch line edge incomplete");
          e.x1 = it[i].p.x, e.y1 = it[i].p.y, ++i;
        } else if (type == 2) {
          e.arc = true;
          if (!at(10)) return Fail(why, L"hatch arc edge incomplete");
          e.cx = it[i].p.x, e.cy = it[i].p.y, ++i;
          double a0 = 0, a1 = 0;
          int ccw = 1;
          if (!num(40, e.r) || !num(50, a0) || !num(51, a1)) return Fail(why, L"hatch arc edge incomplete");
          integer(73, ccw);
          if (!(e.r > 0.0)) return Fail(why, L"hatch arc edge radius");
          e.a0 = a0 * M_PI / 180.0, e.a1 = a1 * M_PI / 180.0, e.ccw = ccw != 0;
        } else {
          return Fail(why, L"hatch edge type not supported");
        }
        loop.edges.push_back(e);
      }
    }
    int sources = 0;
    if (integer(97, sources))
      for (int k = 0; k < sources && at(330); ++k) ++i;
    h.loops.push_back(std::move(loop));
  }
  int nlines = -1, nseeds = 0;
  double angleDeg = 0.0;
  while (i < to) {
    const Item& x = it[i];
    if (x.code == 75) h.style = static_cast<int>(x.i), ++i;
    else if (x.code == 76) h.patType = static_cast<int>(x.i), ++i;
    else if (x.code == 52) angleDeg = x.r, ++i;
    else if (x.code == 41) h.scale = x.r, ++i;
    else if (x.code == 77 || x.code == 47) ++i;
    else if (x.code == 78) {
      nlines = static_cast<int>(x.i), ++i;
      for (int k = 0; k < nlines; ++k) {
        PatLine pl;
        if (!num(53, pl.angle)) return Fail(why, L"hatch pattern line incomplete");
        num(43, pl.bx), num(44, pl.by), num(45, pl.dx), num(46, pl.dy);
        int nd = 0;
        integer(79, nd);
        for (int d = 0; d < nd; ++d) {
          double v = 0;
          if (!num(49, v)) return Fail(why, L"hatch pattern dash count differs");
          pl.dashes.push_back(v);
        }
        h.lines.push_back(pl);
      }
    } else if (x.code == 98) {
      nseeds = static_cast<int>(x.i), ++i;
      for (int k = 0; k < nseeds && at(10); ++k) h.seeds.push_back(it[i].p), ++i;
    } else {
      ++i;
    }
  }
  h.angle = angleDeg * M_PI / 180.0;
  if (!h.solid && h.lines.empty()) {
    bool solid = false;
    HatchPatternLines(h.pattern, h.scale, h.angle, h.lines, &solid);
    if (solid) h.solid = true;
  }
  return true;
}

}  // namespace

bool ParseEntity(DbImpl& db, const std::vector<Item>& items, Entity& out, std::wstring* why) {
  // Entity data ends where the extended data (-3) starts.
  std::size_t end = items.size();
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].code == -3) {
      end = i;
      break;
    }
  std::wstring typeName;
  bool haveType = false;
  for (std::size_t i = 0; i < end; ++i) {
    const Item& it = items[i];
    if (static_cast<int>(it.kind) < 0) return Fail(why, L"unknown group code");
    if (it.kind == Item::Kind::Real && !std::isfinite(it.r)) return Fail(why, L"number not finite");
    if (it.kind == Item::Kind::Point && !Finite(it.p)) return Fail(why, L"point not finite");
    if (it.code == 0 && !haveType) typeName = it.s, haveType = true;
  }
  if (!haveType) return Fail(why, L"no entity type");
  Entity e;
  if (!TypeOf(typeName, e.type)) return Fail(why, L"unknown entity type " + typeName);
  std::vector<Item> xdata;
  if (end < items.size()) {
    xdata.assign(items.begin() + static_cast<long>(end) + 1, items.end());
    for (const Item& it : xdata) {
      if (it.kind == Item::Kind::Real && !std::isfinite(it.r)) return Fail(why, L"number not finite");
      if (it.kind == Item::Kind::Point && !Finite(it.p)) return Fail(why, L"point not finite");
    }
    if (!CheckXdata(db, xdata, why)) return false;
  }

  std::wstring layerName;
  bool haveLayer = false;
  Need need;
  LineD line;
  CircleD circle;
  LwPolyD poly;
  int polyCount = -1;
  EllipseD ell;
  ell.p1 = 2.0 * M_PI;
  TextD text;
  SplineD spl;
  int nKnots = -1, nCtrl = -1, nFit = -1;
  LeaderD lead;
  int nLeader = -1;
  InsertD ins;
  std::wstring blockName, styleName, dimName;
  HatchD hatch;
  bool attribsFollow = false;

  const bool isAtt = e.type == EType::Attrib || e.type == EType::Attdef;
  for (std::size_t i = 0; i < end; ++i) {
    const Item& it = items[i];
    // Groups every entity has.
    switch (it.code) {
      case 0: case -1: case -2: case 5: case 100: case 102: case 330: case 360: case 410: case 67: case 60:
      case 347: case 390: case 284:
        continue;
      case 8:
        layerName = it.s, haveLayer = true;
        continue;
      case 6: {
        int lt = db.ltypes.Find(it.s);
        if (lt < 0) return Fail(why, L"unknown linetype " + it.s);
        e.ltype = lt;
        continue;
      }
      case 62:
        if (it.i < 0 || it.i > 256) return Fail(why, L"colour outside 0..256");
        e.color = static_cast<int>(it.i);
        continue;
      case 48:
        if (!(it.r > 0.0)) return Fail(why, L"linetype scale");
        e.ltscale = it.r;
        continue;
      case 370:
        e.lineweight = static_cast<int>(it.i);
        continue;
      case 39:
        if (e.type != EType::LwPolyline || true) e.thickness = it.r;
        continue;
      case 210:
        if (Len(it.p) < 1e-12) return Fail(why, L"zero extrusion direction");
        e.normal = Unit(it.p);
        continue;
      default:
        break;
    }
    if (e.type == EType::Hatch) continue;  // read in sequence below
    switch (e.type) {
      case EType::Line:
        if (it.code == 10) line.p1 = it.p, need.p10 = true;
        else if (it.code == 11) line.p2 = it.p, need.p11 = true;
        break;
      case EType::Circle:
      case EType::Arc:
        if (it.code == 10) circle.c = it.p, need.p10 = true;
        else if (it.code == 40) circle.r = it.r, need.r40 = true;
        else if (it.code == 50) circle.a0 = it.r, need.r50 = true;
        else if (it.code == 51) circle.a1 = it.r, need.r51 = true;
        break;
      case EType::LwPolyline:
        if (it.code == 90) polyCount = static_cast<int>(it.i);
        else if (it.code == 70) poly.flags = static_cast<int>(it.i);
        else if (it.code == 38) poly.elevation = it.r;
        else if (it.code == 43) poly.constWidth = it.r;
        else if (it.code == 10) poly.v.push_back({it.p.x, it.p.y, 0, 0, 0});
        else if (it.code == 40 || it.code == 41 || it.code == 42) {
          if (poly.v.empty()) return Fail(why, L"vertex data before the first vertex");
          LwVertex& v = poly.v.back();
          (it.code == 40 ? v.sw : it.code == 41 ? v.ew : v.bulge) = it.r;
        }
        break;
      case EType::Ellipse:
        if (it.code == 10) ell.c = it.p, need.p10 = true;
        else if (it.code == 11) ell.major = it.p, need.p11 = true;
        else if (it.code == 40) ell.ratio = it.r, need.r40 = true;
        else if (it.code == 41) ell.p0 = it.r;
        else if (it.code == 42) ell.p1 = it.r;
        break;
      case EType::Text:
      case EType::Attrib:
      case EType::Attdef:
        if (it.code == 10) text.p1 = it.p, need.p10 = true;
        else if (it.code == 11) text.p2 = it.p, text.hasP2 = true;
        else if (it.code == 40) text.height = it.r, need.r40 = true;
        else if (it.code == 1) text.text = it.s, need.s1 = true;
        else if (it.code == 50) text.rotation = it.r;
        else if (it.code == 41) text.width = it.r;
        else if (it.code == 51) text.oblique = it.r;
        else if (it.code == 7) styleName = it.s;
        else if (it.code == 71) text.genFlags = static_cast<int>(it.i);
        else if (it.code == 72) text.hjust = static_cast<int>(it.i);
        else if (it.code == 73 && !isAtt) text.vjust = static_cast<int>(it.i);
        else if (it.code == 74 && isAtt) text.vjust = static_cast<int>(it.i);
        else if (it.code == 2 && isAtt) text.tag = it.s, need.s2 = true;
        else if (it.code == 3 && e.type == EType::Attdef) text.prompt = it.s;
        else if (it.code == 70 && isAtt) text.attFlags = static_cast<int>(it.i);
        break;
      case EType::Spline:
        if (it.code == 70) spl.flags = static_cast<int>(it.i);
        else if (it.code == 71) spl.degree = static_cast<int>(it.i);
        else if (it.code == 72) nKnots = static_cast<int>(it.i);
        else if (it.code == 73) nCtrl = static_cast<int>(it.i);
        else if (it.code == 74) nFit = static_cast<int>(it.i);
        else if (it.code == 40) spl.knots.push_back(it.r);
        else if (it.code == 41) spl.weights.push_back(it.r);
        else if (it.code == 10) spl.ctrl.push_back(it.p);
        else if (it.code == 11) spl.fit.push_back(it.p);
        else if (it.code == 12) spl.startTan = it.p, spl.hasStartTan = true;
        else if (it.code == 13) spl.endTan = it.p, spl.hasEndTan = true;
        else if (it.code == 42) spl.knotTol = it.r;
        else if (it.code == 43) spl.ctrlTol = it.r;
        else if (it.code == 44) spl.fitTol = it.r;
        break;
      case EType::Leader:
        if (it.code == 3) dimName = it.s;
        else if (it.code == 71) lead.arrow = static_cast<int>(it.i);
        else if (it.code == 72) lead.pathType = static_cast<int>(it.i);
        else if (it.code == 73) lead.creation = static_cast<int>(it.i);
        else if (it.code == 76) nLeader = static_cast<int>(it.i);
        else if (it.code == 10) lead.pts.push_back(it.p);
        else if (it.code == 211) lead.horizDir = it.p;
        break;
      case EType::Insert:
        if (it.code == 2) blockName = it.s, need.s2 = true;
        else if (it.code == 10) ins.pos = it.p, need.p10 = true;
        else if (it.code == 41) ins.scale.x = it.r;
        else if (it.code == 42) ins.scale.y = it.r;
        else if (it.code == 43) ins.scale.z = it.r;
        else if (it.code == 50) ins.rotation = it.r;
        else if (it.code == 66) attribsFollow = it.i != 0;
        else if ((it.code == 70 || it.code == 71) && it.i > 1)
          return Fail(why, L"arrays of block references are not supported");
        break;
      default:
        break;
    }
  }

  switch (e.type) {
    case EType::Line:
      if (!need.p10 || !need.p11) return Fail(why, L"LINE needs groups 10 and 11");
      e.g = line;
      break;
    case EType::Circle:
    case EType::Arc:
      if (!need.p10 || !need.r40) return Fail(why, L"centre and radius needed");
      if (e.type == EType::Arc && (!need.r50 || !need.r51)) return Fail(why, L"ARC needs its angles");
      if (!(circle.r > 0.0)) return Fail(why, L"radius must be greater than 0");
      e.g = circle;
      break;
    case EType::LwPolyline:
      if (poly.v.empty()) return Fail(why, L"polyline without vertices");
      if (polyCount >= 0 && polyCount != static_cast<int>(poly.v.size()))
        return Fail(why, L"polyline vertex count differs from group 90");
      e.g = poly;
      break;
    case EType::Ellipse: {
      if (!need.p10 || !need.p11 || !need.r40) return Fail(why, L"ELLIPSE needs 10, 11 and 40");
      if (!(ell.ratio > 0.0 && ell.ratio <= 1.0)) return Fail(why, L"ellipse ratio outside (0, 1]");
      double l = Len(ell.major);
      if (l < 1e-12) return Fail(why, L"zero major axis");
      if (std::fabs(Dot(ell.major, e.normal)) > 1e-9 * l) return Fail(why, L"major axis not in the ellipse plane");
      e.g = ell;
      break;
    }
    case EType::Text:
    case EType::Attrib:
    case EType::Attdef: {
      if (!need.p10 || !need.r40) return Fail(why, L"text needs 10 and 40");
      if (!need.s1 && !isAtt) return Fail(why, L"TEXT needs group 1");
      if (!(text.height > 0.0)) return Fail(why, L"text height must be greater than 0");
      if (!(text.width > 0.0)) return Fail(why, L"width factor must be greater than 0");
      if (text.hjust < 0 || text.hjust > 5 || text.vjust < 0 || text.vjust > 3) return Fail(why, L"alignment");
      if (isAtt && (!need.s2 || text.tag.empty() || text.tag.find(L' ') != std::wstring::npos))
        return Fail(why, L"attribute tag missing or invalid");
      if (!styleName.empty()) {
        int s = db.styles.Find(styleName);
        if (s < 0) return Fail(why, L"unknown text style " + styleName);
        text.style = s;
      } else {
        int s = db.styles.Find(db.vars.at(L"TEXTSTYLE").s);
        text.style = s < 0 ? 0 : s;
      }
      if (!text.hasP2) text.p2 = text.p1;
      e.g = text;
      break;
    }
    case EType::Spline: {
      if (spl.degree < 1 || spl.degree > 11) return Fail(why, L"spline degree");
      if (nCtrl >= 0 && nCtrl != static_cast<int>(spl.ctrl.size())) return Fail(why, L"control point count differs");
      if (nFit >= 0 && nFit != static_cast<int>(spl.fit.size())) return Fail(why, L"fit point count differs");
      if (nKnots >= 0 && nKnots != static_cast<int>(spl.knots.size())) return Fail(why, L"knot count differs");
      if (!spl.ctrl.empty()) {
        if (spl.ctrl.size() < static_cast<std::size_t>(spl.degree) + 1) return Fail(why, L"too few control points");
        if (spl.knots.size() != spl.ctrl.size() + spl.degree + 1)
          return Fail(why, L"knot count is not control points + degree + 1");
        for (std::size_t k = 1; k < spl.knots.size(); ++k)
          if (spl.knots[k] < spl.knots[k - 1]) return Fail(why, L"knots decrease");
        if (!spl.weights.empty()) {
          if (spl.weights.size() != spl.ctrl.size()) return Fail(why, L"weight count differs");
          for (double w : spl.weights)
            if (!(w > 0.0)) return Fail(why, L"weight must be positive");
        }
      } else {
        // A curve of degree d through n fit points and its two end tangents
        // has n + 2 control points, at least d + 1: n >= d - 1, and two at
        // the least.
        const std::size_t needed = std::max<std::size_t>(2, static_cast<std::size_t>(spl.degree) - 1);
        if (spl.fit.size() < needed) return Fail(why, L"too few fit points for the spline's degree");
        if (!spl.knots.empty()) return Fail(why, L"knots without control points");
        if (!spl.weights.empty()) return Fail(why, L"weights without control points");
      }
      e.g = spl;
      break;
    }
    case EType::Leader: {
      if (lead.pts.size() < 2) return Fail(why, L"a leader needs two points");
      if (nLeader >= 0 && nLeader != static_cast<int>(lead.pts.size())) return Fail(why, L"leader vertex count differs");
      int ds = db.dimstyles.Find(dimName.empty() ? L"Standard" : dimName);
      if (ds < 0) return Fail(why, L"unknown dimension style " + dimName);
      lead.dimstyle = ds;
      if (Len(lead.horizDir) < 1e-12) lead.horizDir = {1, 0, 0};
      e.g = lead;
      break;
    }
    case EType::Hatch:
      if (!ParseHatch(items, 0, end, hatch, why)) return false;
      e.g = hatch;
      break;
    case EType::Insert: {
      if (!need.s2 || !need.p10) return Fail(why, L"INSERT needs 2 and 10");
      int b = db.blocks.Find(blockName);
      if (b < 0 || b == db.modelBlock || b == db.paperBlock) return Fail(why, L"unknown block " + blockName);
      if (ins.scale.x == 0.0 || ins.scale.y == 0.0 || ins.scale.z == 0.0) return Fail(why, L"scale of 0");
      ins.block = b;
      ins.seqend = attribsFollow ? 1 : 0;  // marks "attributes follow" until stored
      e.g = ins;
      break;
    }
    case EType::Seqend:
      e.g = SeqendD{};
      break;
  }
  // Only now, with the entity accepted, a missing layer is made.
  int li = 0;
  if (haveLayer) {
    li = db.LayerFor(layerName, true);
    if (li < 0) return Fail(why, L"invalid layer name " + layerName);
  } else {
    li = db.CurrentLayer();
  }
  e.layer = li;
  e.xdata = std::move(xdata);
  out = std::move(e);
  return true;
}

namespace {
// A handle in upper-case hexadecimal, written into buf.
const wchar_t* Hex(Handle h, wchar_t (&buf)[20]) {
  wchar_t* p = buf + 20;
  *--p = L'\0';
  do {
    *--p = L"0123456789ABCDEF"[h & 15];
    h >>= 4;
  } while (h);
  return p;
}

void TextGroups(const DbImpl& db, const Entity& e, const TextD& t, GroupOut& g) {
  g.It(100, L"AcDbText");
  if (e.thickness != 0.0) g.Real(39, e.thickness);
  g.It(10, t.p1);
  g.Real(40, t.height);
  g.It(1, t.text);
  g.Real(50, t.rotation);
  g.Real(41, t.width);
  g.Real(51, t.oblique);
  g.It(7, db.styles.recs[t.style].name);
  g.Short(71, t.genFlags);
  g.Short(72, t.hjust);
  g.It(11, t.p2);
  g.It(210, e.normal);
}

void LoopGroups(const HatchLoop& l, GroupOut& g) {
  g.Long(92, l.flags);
  if (l.flags & 2) {
    bool bulges = false;
    for (auto& v : l.v) bulges |= v.bulge != 0.0;
    g.Short(72, bulges ? 1 : 0);
    g.Short(73, l.closed ? 1 : 0);
    g.Long(93, static_cast<std::int64_t>(l.v.size()));
    for (auto& v : l.v) {
      g.It(10, Vec3{v.x, v.y, 0.0});
      if (bulges) g.Real(42, v.bulge);
    }
  } else {
    g.Long(93, static_cast<std::int64_t>(l.edges.size()));
    for (auto& ed : l.edges) {
      if (!ed.arc) {
        g.Short(72, 1);
        g.It(10, Vec3{ed.x0, ed.y0, 0.0});
        g.It(11, Vec3{ed.x1, ed.y1, 0.0});
      } else {
        g.Short(72, 2);
        g.It(10, Vec3{ed.cx, ed.cy, 0.0});
        g.Real(40, ed.r);
        g.Real(50, ed.a0 * 180.0 / M_PI);
        g.Real(51, ed.a1 * 180.0 / M_PI);
        g.Short(73, ed.ccw ? 1 : 0);
      }
    }
  }
  g.Long(97, 0);
}
}  // namespace

resbuf* GroupListOf(const DbImpl& db, const Entity& e, bool withXdata, const std::vector<std::wstring>* apps) {
  GroupOut g;
  g.Name(-1, db, e.handle);
  g.It(0, TypeName(e.type));
  g.Name(330, db, e.owner);
  wchar_t hex[20];
  g.It(5, Hex(e.handle, hex));
  g.It(100, L"AcDbEntity");
  if (e.owner == db.blocks.recs[db.modelBlock].brHandle) g.It(410, L"Model");
  g.It(8, db.layers.recs[e.layer].name);
  if (e.ltype != 1) g.It(6, db.ltypes.recs[e.ltype].name);
  if (e.color != 256) g.Short(62, e.color);
  if (e.lineweight != -1) g.Short(370, e.lineweight);
  if (e.ltscale != 1.0) g.Real(48, e.ltscale);
  switch (e.type) {
    case EType::Line: {
      auto& d = std::get<LineD>(e.g);
      g.It(100, L"AcDbLine");
      if (e.thickness != 0.0) g.Real(39, e.thickness);
      g.It(10, d.p1);
      g.It(11, d.p2);
      g.It(210, e.normal);
      break;
    }
    case EType::Circle:
    case EType::Arc: {
      auto& d = std::get<CircleD>(e.g);
      g.It(100, L"AcDbCircle");
      if (e.thickness != 0.0) g.Real(39, e.thickness);
      g.It(10, d.c);
      g.Real(40, d.r);
      g.It(210, e.normal);
      if (e.type == EType::Arc) {
        g.It(100, L"AcDbArc");
        g.Real(50, d.a0);
        g.Real(51, d.a1);
      }
      break;
    }
    case EType::LwPolyline: {
      auto& d = std::get<LwPolyD>(e.g);
      g.It(100, L"AcDbPolyline");
      g.Long(90, static_cast<std::int64_t>(d.v.size()));
      g.Short(70, d.flags);
      g.Real(43, d.constWidth);
      g.Real(38, d.elevation);
      g.Real(39, e.thickness);
      for (auto& v : d.v) {
        g.It(10, Vec3{v.x, v.y, 0.0});
        g.Real(40, v.sw);
        g.Real(41, v.ew);
        g.Real(42, v.bulge);
      }
      g.It(210, e.normal);
      break;
    }
    case EType::Ellipse: {
      auto& d = std::get<EllipseD>(e.g);
      g.It(100, L"AcDbEllipse");
      g.It(10, d.c);
      g.It(11, d.major);
      g.It(210, e.normal);
      g.Real(40, d.ratio);
      g.Real(41, d.p0);
      g.Real(42, d.p1);
      break;
    }
    case EType::Text: {
      auto& d = std::get<TextD>(e.g);
      TextGroups(db, e, d, g);
      g.It(100, L"AcDbText");
      g.Short(73, d.vjust);
      break;
    }
    case EType::Attrib:
    case EType::Attdef: {
      auto& d = std::get<TextD>(e.g);
      TextGroups(db, e, d, g);
      if (e.type == EType::Attdef) {
        g.It(100, L"AcDbAttributeDefinition");
        g.It(3, d.prompt);
      } else {
        g.It(100, L"AcDbAttribute");
      }
      g.It(2, d.tag);
      g.Short(70, d.attFlags);
      g.Short(73, 0);
      g.Short(74, d.vjust);
      break;
    }
    case EType::Spline: {
      auto& d = std::get<SplineD>(e.g);
      g.It(100, L"AcDbSpline");
      g.It(210, e.normal);
      g.Short(70, d.flags);
      g.Short(71, d.degree);
      g.Short(72, static_cast<std::int64_t>(d.knots.size()));
      g.Short(73, static_cast<std::int64_t>(d.ctrl.size()));
      g.Short(74, static_cast<std::int64_t>(d.fit.size()));
      g.Real(42, d.knotTol);
      g.Real(43, d.ctrlTol);
      if (!d.fit.empty()) g.Real(44, d.fitTol);
      if (d.hasStartTan) g.It(12, d.startTan);
      if (d.hasEndTan) g.It(13, d.endTan);
      for (double k : d.knots) g.Real(40, k);
      for (double w : d.weights) g.Real(41, w);
      for (auto& p : d.ctrl) g.It(10, p);
      for (auto& p : d.fit) g.It(11, p);
      break;
    }
    case EType::Leader: {
      auto& d = std::get<LeaderD>(e.g);
      g.It(100, L"AcDbLeader");
      g.It(3, db.dimstyles.recs[d.dimstyle].name);
      g.Short(71, d.arrow);
      g.Short(72, d.pathType);
      g.Short(73, d.creation);
      g.Short(74, 0);
      g.Short(75, 0);
      g.Real(40, 0.0);
      g.Real(41, 0.0);
      g.Short(76, static_cast<std::int64_t>(d.pts.size()));
      for (auto& p : d.pts) g.It(10, p);
      g.It(210, e.normal);
      g.It(211, d.horizDir);
      break;
    }
    case EType::Hatch: {
      auto& d = std::get<HatchD>(e.g);
      g.It(100, L"AcDbHatch");
      g.It(10, Vec3{0.0, 0.0, d.elevation});
      g.It(210, e.normal);
      g.It(2, d.pattern);
      g.Short(70, d.solid ? 1 : 0);
      g.Short(71, 0);
      g.Long(91, static_cast<std::int64_t>(d.loops.size()));
      for (auto& l : d.loops) LoopGroups(l, g);
      g.Short(75, d.style);
      g.Short(76, d.patType);
      if (!d.solid) {
        g.Real(52, d.angle * 180.0 / M_PI);
        g.Real(41, d.scale);
        g.Short(77, 0);
        g.Short(78, static_cast<std::int64_t>(d.lines.size()));
        for (auto& l : d.lines) {
          g.Real(53, l.angle);
          g.Real(43, l.bx);
          g.Real(44, l.by);
          g.Real(45, l.dx);
          g.Real(46, l.dy);
          g.Short(79, static_cast<std::int64_t>(l.dashes.size()));
          for (double dash : l.dashes) g.Real(49, dash);
        }
      }
      g.Long(98, static_cast<std::int64_t>(d.seeds.size()));
      for (auto& s : d.seeds) g.It(10, s);
      break;
    }
    case EType::Insert: {
      auto& d = std::get<InsertD>(e.g);
      g.It(100, L"AcDbBlockReference");
      if (!d.attribs.empty()) g.Short(66, 1);
      g.It(2, db.blocks.recs[d.block].name);
      g.It(10, d.pos);
      g.Real(41, d.scale.x);
      g.Real(42, d.scale.y);
      g.Real(43, d.scale.z);
      g.Real(50, d.rotation);
      g.Short(70, 0);
      g.Short(71, 0);
      g.Real(44, 0.0);
      g.Real(45, 0.0);
      g.It(210, e.normal);
      break;
    }
    case EType::Seqend:
      g.Name(-2, db, e.owner);
      break;
  }
  if (withXdata && !e.xdata.empty()) {
    bool take = false;
    bool marked = false;
    for (const Item& it : e.xdata) {
      if (it.code == 1001) {
        take = false;
        if (apps)
          for (const auto& a : *apps)
            if (a == L"*" || UpperKey(a) == UpperKey(it.s)) take = true;
      }
      if (!take) continue;
      if (!marked) {
        g.Marker(-3);
        marked = true;
      }
      g.Add(it);
    }
  }
  return g.Release();
}

namespace {
// A complex entity in progress (a block definition, or a reference whose
// attributes follow) is made whole or not at all: an empty list cancels it,
// and a piece that is refused or does not belong in it throws it away
// together with that piece. Nothing of it stays pending to swallow the
// entities made later.
int Refuse(DbImpl& db) {
  db.blockPending = false;
  db.pendingBlockEnts.clear();
  db.insertPending = false;
  db.pendingAttribs.clear();
  return RTERROR;
}

int MakeImpl(const resbuf* list, ads_name result) {
  if (result) ads_name_clear(result);
  std::vector<Item> items = ItemsOf(list);
  DbImpl& db = Db();
  if (items.empty()) return Refuse(db);
  std::wstring type;
  for (const Item& it : items)
    if (it.code == 0 && it.kind == Item::Kind::Str) {
      type = UpperKey(it.s);
      break;
    }
  UndoOp op(db);
  if (type == L"BLOCK") {
    if (db.blockPending || db.insertPending) return Refuse(db);
    BlockRec b;
    bool haveName = false;
    for (const Item& it : items) {
      if (it.code == 2) b.name = it.s, haveName = true;
      else if (it.code == 70) b.flags = static_cast<int>(it.i);
      else if (it.code == 10) b.base = it.p;
      else if (it.code == 4) b.desc = it.s;
      if (it.kind == Item::Kind::Point && !Finite(it.p)) return Refuse(db);
    }
    if (b.flags & 1) {
      b.name = L"*U" + std::to_wstring(++db.anonBlockCounter);
    } else {
      if (!haveName || !IsValidSymbolName(b.name)) return Refuse(db);
      int existing = db.blocks.Find(b.name);
      if (existing == db.modelBlock || existing == db.paperBlock) return Refuse(db);
    }
    db.blockPending = true;
    db.pendingBlock = b;
    db.pendingBlockEnts.clear();
    return RTNORM;
  }
  if (type == L"ENDBLK") {
    if (!db.blockPending || db.insertPending) return Refuse(db);
    db.blockPending = false;
    db.AddBlock(db.pendingBlock, std::move(db.pendingBlockEnts));
    db.pendingBlockEnts.clear();
    return RTNORM;
  }
  if (type == L"SEQEND" && db.insertPending) {
    db.insertPending = false;
    // A reference whose attributes were announced but none came is a plain
    // reference: a sequence end with nothing before it has no place in a
    // drawing file.
    Handle h = db.pendingAttribs.empty()
                   ? db.AddEntity(std::move(db.pendingInsert), db.modelBlock)
                   : AddComplex(db, std::move(db.pendingInsert), std::move(db.pendingAttribs), db.modelBlock);
    db.pendingAttribs.clear();
    if (result) NameOf(db, h, result);
    return RTNORM;
  }
  Entity e;
  std::wstring why;
  if (!ParseEntity(db, items, e, &why)) return Refuse(db);
  if (db.insertPending) {
    if (e.type != EType::Attrib) return Refuse(db);
    db.pendingAttribs.push_back(std::move(e));
    return RTNORM;
  }
  if (e.type == EType::Attrib || e.type == EType::Seqend) return Refuse(db);
  if (e.type == EType::Insert) {
    auto& d = std::get<InsertD>(e.g);
    bool follow = d.seqend != 0;
    d.seqend = 0;
    if (db.blockPending && UpperKey(db.blocks.recs[d.block].name) == UpperKey(db.pendingBlock.name)) return Refuse(db);
    if (follow) {
      if (db.blockPending) return Refuse(db);  // attributed references inside a definition: not supported
      db.insertPending = true;
      db.pendingInsert = std::move(e);
      db.pendingAttribs.clear();
      return RTNORM;
    }
  }
  if (db.blockPending) {
    db.pendingBlockEnts.push_back(std::move(e));
    return RTNORM;
  }
  Handle h = db.AddEntity(std::move(e), db.modelBlock);
  if (result) NameOf(db, h, result);
  return RTNORM;
}
}  // namespace

}  // namespace cad

using namespace cad;

int acdbEntMake(const resbuf* ent) { return MakeImpl(ent, nullptr); }
int acdbEntMakeX(const resbuf* ent, ads_name result) { return MakeImpl(ent, result); }

int acdbEntLast(ads_name result) {
  if (!result) return RTERROR;
  ads_name_clear(result);
  DbImpl& db = Db();
  const Handle last = db.LastLive(db.modelBlock);
  if (!last) return RTERROR;
  NameOf(db, last, result);
  return RTNORM;
}

int acdbEntNext(const ads_name ent, ads_name result) {
  if (!result) return RTERROR;
  DbImpl& db = Db();
  Handle next = 0;
  if (!ent || ads_name_nil(ent)) {
    next = db.NextLive(db.modelBlock, -1);
  } else {
    DbImpl* owner = nullptr;
    Entity* e = EntityOf(ent, &owner);
    if (!e) return RTERROR;
    DbImpl& d = *owner;
    if (e->type == EType::Insert && std::get<InsertD>(e->g).seqend) {
      auto& ins = std::get<InsertD>(e->g);
      next = ins.attribs.empty() ? ins.seqend : ins.attribs.front();
    } else if (e->type == EType::Attrib || e->type == EType::Seqend) {
      Entity* o = d.Ent(e->owner);
      if (!o) return RTERROR;
      auto& ins = std::get<InsertD>(o->g);
      if (e->type == EType::Attrib) {
        for (std::size_t i = 0; i < ins.attribs.size(); ++i)
          if (ins.attribs[i] == e->handle) next = i + 1 < ins.attribs.size() ? ins.attribs[i + 1] : ins.seqend;
      } else {
        next = d.NextLive(d.BlockOfRecord(o->owner), o->order);
      }
    } else {
      next = d.NextLive(d.BlockOfRecord(e->owner), e->order);
    }
    if (!next) return RTERROR;
    NameOf(d, next, result);
    return RTNORM;
  }
  if (!next) return RTERROR;
  NameOf(db, next, result);
  return RTNORM;
}

resbuf* acdbEntGet(const ads_name ent) {
  DbImpl* db = nullptr;
  Entity* e = EntityOf(ent, &db);
  if (!e || e->erased) return nullptr;
  return GroupListOf(*db, *e, false, nullptr);
}

resbuf* acdbEntGetX(const ads_name ent, const resbuf* apps) {
  DbImpl* db = nullptr;
  Entity* e = EntityOf(ent, &db);
  if (!e || e->erased) return nullptr;
  std::vector<std::wstring> names;
  for (; apps; apps = apps->rbnext)
    if (apps->restype == RTSTR && apps->resval.rstring) names.push_back(apps->resval.rstring);
  return GroupListOf(*db, *e, true, &names);
}

int acdbEntDel(const ads_name ent) {
  DbImpl* db = nullptr;
  Entity* e = EntityOf(ent, &db);
  if (!e || e->type == EType::Attrib || e->type == EType::Seqend) return RTERROR;
  // Deleting a deleted entity brings it back, as the host does.
  UndoOp op(*db);
  db->EraseEntity(e->handle, !e->erased);
  return RTNORM;
}

int acdbEntMod(const resbuf* list) {
  std::vector<Item> items = ItemsOf(list);
  const Item* nameItem = nullptr;
  for (const Item& it : items)
    if (it.code == -1) nameItem = &it;
  if (!nameItem) return RTERROR;
  DbImpl* db = nullptr;
  Entity* e = EntityOf(nameItem->name, &db);
  if (!e || e->erased) return RTERROR;
  Entity parsed;
  std::wstring why;
  if (!ParseEntity(*db, items, parsed, &why) || parsed.type != e->type) return RTERROR;
  if (e->type == EType::Insert) {
    auto& d = std::get<InsertD>(parsed.g);
    const auto& old = std::get<InsertD>(e->g);
    d.attribs = old.attribs;
    d.seqend = old.seqend;
  }
  UndoOp op(*db);
  db->ModifyEntity(e->handle, [&](Entity& x) {
    parsed.handle = x.handle, parsed.owner = x.owner, parsed.order = x.order;
    x = parsed;
  });
  return RTNORM;
}
