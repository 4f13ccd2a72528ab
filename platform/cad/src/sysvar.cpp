// System variables: the drawing's own (kept in its database) and the
// session's (kept for the whole host).
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <map>
#include <string_view>
#include <unordered_map>

#include "cad/acdb.h"
#include "db_model.h"
#include "win/textcase.h"

namespace cad {

namespace {
// One entry of the fixed variable table. Find returns its address rather than a copy, and ValueOf
// turns that address into an index into the session values.
struct VarDef {
  std::wstring_view name;
  int type;
  bool readOnly;
  bool drawing;  // kept in the drawing (else in the session)
  // Only RTSHORT values are checked against lo..hi, in Convert. For example, PICKBOX with 0..50
  // refuses 51, while an entry written as 1, 0 takes any value.
  double lo, hi;  // range of numbers (lo > hi: none)
  // The starting value. InitDrawingVars copies it into each drawing for drawing variables, and
  // SessionValues copies it once for the rest.
  SysVal def;
};

// Each builder sets type to match the member it fills, because acedGetVar picks the member to read
// from type alone.
SysVal S(short v) {
  SysVal s;
  s.type = RTSHORT, s.i = v;
  return s;
}
SysVal R(double v) {
  SysVal s;
  s.type = RTREAL, s.r = v;
  return s;
}
SysVal P3(double x, double y, double z) {
  SysVal s;
  s.type = RT3DPOINT, s.p = {x, y, z};
  return s;
}
// z stays 0, so a 2D default looks the same as an RTPOINT later stored through Convert.
SysVal P2(double x, double y) {
  SysVal s;
  s.type = RTPOINT, s.p = {x, y, 0.0};
  return s;
}
SysVal T(const wchar_t* v) {
  SysVal s;
  s.type = RTSTR, s.s = v;
  return s;
}

// Built on the first call and never changed afterwards, so pointers into it from Find stay valid
// for the process.
const std::vector<VarDef>& Defs() {
  static const std::vector<VarDef> defs = {
      {L"CLAYER", RTSTR, false, true, 1, 0, T(L"0")},
      {L"CMDECHO", RTSHORT, false, false, 0, 1, S(1)},
      {L"DRAGMODE", RTSHORT, false, true, 0, 2, S(2)},
      {L"UCSORG", RT3DPOINT, true, true, 1, 0, P3(0, 0, 0)},
      {L"UCSXDIR", RT3DPOINT, true, true, 1, 0, P3(1, 0, 0)},
      {L"UCSYDIR", RT3DPOINT, true, true, 1, 0, P3(0, 1, 0)},
      {L"DIMCEN", RTREAL, false, true, 1, 0, R(2.5)},
      {L"PLATFORM", RTSTR, true, false, 1, 0, T(L"Linux stand-in host")},
      {L"VIEWSIZE", RTREAL, true, true, 1, 0, R(297.0)},
      {L"VIEWCTR", RT3DPOINT, true, true, 1, 0, P3(210.0, 148.5, 0.0)},
      {L"VIEWDIR", RT3DPOINT, true, true, 1, 0, P3(0, 0, 1)},
      {L"SCREENSIZE", RTPOINT, true, false, 1, 0, P2(1280.0, 800.0)},
      {L"PICKBOX", RTSHORT, false, false, 0, 50, S(3)},
      {L"ORTHOMODE", RTSHORT, false, true, 0, 1, S(0)},
      {L"CMDACTIVE", RTSHORT, true, false, 1, 0, S(0)},
      {L"LUNITS", RTSHORT, false, true, 1, 5, S(2)},
      {L"LUPREC", RTSHORT, false, true, 0, 8, S(4)},
      {L"AUNITS", RTSHORT, false, true, 0, 4, S(0)},
      {L"AUPREC", RTSHORT, false, true, 0, 8, S(0)},
      {L"TEXTSTYLE", RTSTR, false, true, 1, 0, T(L"Standard")},
      {L"ATTREQ", RTSHORT, false, false, 0, 1, S(1)},
  };
  return defs;
}

// Hashes a name as it folds (win::FoldChar), so that a variable is found
// by the name as given, in any case, without a folded copy.
struct FoldedHash {
  // Must agree with FoldedEqual: any two names that EqualNoCase calls equal must hash alike here,
  // or the folded index misses them.
  std::size_t operator()(std::wstring_view name) const {
    std::size_t h = 14695981039346656037ull;
    for (wchar_t c : name) h = (h ^ static_cast<std::size_t>(win::FoldChar(c))) * 1099511628211ull;
    return h;
  }
};
struct FoldedEqual {
  bool operator()(std::wstring_view a, std::wstring_view b) const { return win::EqualNoCase(a, b); }
};

const VarDef* Find(std::wstring_view name) {
  // Variables are read by name on every centre line, layer change and host
  // command: an index instead of a walk through the table (the first
  // definition of a name holds, as the walk found it). Callers mostly spell
  // a name as it is defined, which the first index finds without folding;
  // the second finds any other spelling.
  using Exact = std::unordered_map<std::wstring_view, const VarDef*>;
  using Folded = std::unordered_map<std::wstring_view, const VarDef*, FoldedHash, FoldedEqual>;
  static const auto indexes = [] {
    std::pair<Exact, Folded> m;
    for (const auto& d : Defs()) {
      // A name goes into the exact index only if the folded index took it. When two entries differ
      // only in case, both maps keep the first one.
      if (m.second.emplace(d.name, &d).second) m.first.emplace(d.name, &d);
    }
    return m;
  }();
  // This lookup does no folding. A miss falls through to the folded index, so L"Clayer" misses
  // here and is found by the second lookup.
  if (auto it = indexes.first.find(name); it != indexes.first.end()) return it->second;
  auto it = indexes.second.find(name);
  return it == indexes.second.end() ? nullptr : it->second;
}

// The session's values, one for each definition (those of the drawing's
// variables are not used).
std::vector<SysVal>& SessionValues() {
  // Filled in Defs order, so a definition's position in Defs is its position here.
  static std::vector<SysVal> values = [] {
    std::vector<SysVal> v;
    for (const auto& d : Defs()) v.push_back(d.def);
    return v;
  }();
  return values;
}

// Where a variable's value is kept: in the working drawing or the session.
SysVal& ValueOf(const VarDef& d) {
  // The pointer difference is the definition's index. It is only valid because d came from Defs()
  // itself.
  if (!d.drawing) return SessionValues()[static_cast<std::size_t>(&d - Defs().data())];
  auto& vars = Db().vars;
  auto it = vars.find(d.name);
  // Finding by view first avoids building a std::wstring key when the entry exists. A drawing
  // variable missing from the map is created default-constructed, not from d.def.
  return it != vars.end() ? it->second : vars[std::wstring(d.name)];
}

// Converts a result buffer to a value of the variable's type.
bool Convert(const VarDef& d, const resbuf& v, SysVal& out) {
  // out.type always takes the definition's type, not the buffer's. So an RTSHORT 3 given for a
  // real variable is stored as RTREAL 3.0.
  out.type = d.type;
  switch (d.type) {
    case RTSHORT:
      if (v.restype != RTSHORT) return false;
      out.i = v.resval.rint;
      // The range is checked only when lo <= hi: DRAGMODE (0..2) refuses 3, and LUNITS (1..5)
      // refuses 0.
      if (d.lo <= d.hi && (out.i < d.lo || out.i > d.hi)) return false;
      return true;
    case RTREAL:
      if (v.restype == RTREAL || v.restype == RTANG)
        out.r = v.resval.rreal;
      else if (v.restype == RTSHORT)
        out.r = v.resval.rint;
      else
        return false;
      // NaN and infinities are refused, so a real variable never takes a non-finite value through
      // this path.
      return std::isfinite(out.r);
    case RTSTR:
      if (v.restype != RTSTR || !v.resval.rstring) return false;
      out.s = v.resval.rstring;
      return true;
    case RT3DPOINT:
    case RTPOINT:
      if (v.restype != RT3DPOINT && v.restype != RTPOINT) return false;
      out.p = V(v.resval.rpoint);
      // 2D variables drop z, so a 3D point given for a 2D variable is kept as x, y, 0.
      if (d.type == RTPOINT) out.p.z = 0.0;
      return Finite(out.p);
    default:
      return false;
  }
}

// Runs only after Convert succeeds. CLAYER and TEXTSTYLE must name an existing record, and they
// store that record's own spelling rather than the caller's; every other variable is stored as
// given.
int Store(const VarDef& d, const SysVal& val) {
  if (d.drawing) {
    DbImpl& db = Db();
    if (d.name == L"CLAYER") {
      int li = db.layers.Find(val.s);
      if (li < 0 || (db.layers.recs[li].flags & 1)) return RTERROR;  // missing or frozen
      SysVal v = val;
      v.s = db.layers.recs[li].name;
      // CLAYER is written through SetVar, which records the old value for undo. TEXTSTYLE is
      // assigned directly, with no record.
      UndoOp op(db);
      db.SetVar(d.name, std::move(v));
      return RTNORM;
    }
    if (d.name == L"TEXTSTYLE") {
      int si = db.styles.Find(val.s);
      if (si < 0) return RTERROR;
      SysVal v = val;
      v.s = db.styles.recs[si].name;
      ValueOf(d) = v;
      return RTNORM;
    }
  }
  ValueOf(d) = val;
  return RTNORM;
}
}  // namespace

std::wstring UpperKey(const std::wstring& name) { return win::FoldCase(name); }

// Only session variables come back. A drawing variable's name gives null, just like an unknown
// name.
SysVal* SessionVar(std::wstring_view name) {
  const VarDef* d = Find(name);
  return d && !d->drawing ? &ValueOf(*d) : nullptr;
}

// Resets every drawing variable in db.vars to its default. Session variables are not added.
void InitDrawingVars(DbImpl& db) {
  for (const auto& d : Defs())
    if (d.drawing) db.vars[std::wstring(d.name)] = d.def;
}

// A name not yet present is inserted without an undo record. Replacing an existing value first
// records a restore of the old one.
void DbImpl::SetVar(std::wstring_view upperName, SysVal v) {
  auto it = vars.find(upperName);
  if (it == vars.end()) {
    vars.emplace(std::wstring(upperName), std::move(v));
    return;
  }
  // The lambda copies the key and moves the old value out before it is overwritten. Undo assigns
  // through db.vars[name], so it recreates the entry if it is gone.
  undo.Record([name = it->first, old = std::move(it->second)](DbImpl& db) { db.vars[name] = old; });
  it->second = std::move(v);
}

// Like acedSetVar but without its read-only check, so host code can set read-only variables such
// as UCSORG.
int SetSysVarInternal(std::wstring_view name, const resbuf& value) {
  const VarDef* d = Find(name);
  if (!d) return RTERROR;
  SysVal v;
  if (!Convert(*d, value, v)) return RTERROR;
  return Store(*d, v);
}

// Both directions must be finite, non-zero and perpendicular within 1e-9, and they are stored as
// unit vectors. For example, x (2,0,0) and y (0,3,0) are kept as (1,0,0) and (0,1,0), while y
// (1,1,0) gives a dot product of about 0.707 and is refused.
int SetUcs(const ads_point origin, const ads_point xDir, const ads_point yDir) {
  Vec3 o = V(origin), x = V(xDir), y = V(yDir);
  if (!Finite(o) || !Finite(x) || !Finite(y) || Len(x) == 0.0 || Len(y) == 0.0) return RTERROR;
  x = Unit(x), y = Unit(y);
  if (std::fabs(Dot(x, y)) > 1e-9) return RTERROR;
  DbImpl& db = Db();
  // Written straight into vars, not through SetVar, so no undo record is made.
  db.vars[L"UCSORG"] = P3(o.x, o.y, o.z);
  db.vars[L"UCSXDIR"] = P3(x.x, x.y, x.z);
  db.vars[L"UCSYDIR"] = P3(y.x, y.y, y.z);
  return RTNORM;
}

// The pointer found on the first call is reused later, so the map entry's address must not change
// while the drawing lives. at() throws if InitDrawingVars never added the name.
const Vec3& DbImpl::UcsVar(int which) const {
  static const wchar_t* const kNames[3] = {L"UCSORG", L"UCSXDIR", L"UCSYDIR"};
  if (!ucsVar[which]) ucsVar[which] = &vars.at(kNames[which]);
  return ucsVar[which]->p;
}
Vec3 DbImpl::UcsOrigin() const { return UcsVar(0); }
Vec3 DbImpl::UcsX() const { return UcsVar(1); }
Vec3 DbImpl::UcsY() const { return UcsVar(2); }
const DbImpl::UcsFrame& DbImpl::Ucs() const {
  if (!ucsVar[0] || !ucsVar[1] || !ucsVar[2])
    for (int which = 0; which < 3; ++which) UcsVar(which);  // each found once
  const Vec3 &o = ucsVar[0]->p, &x = ucsVar[1]->p, &y = ucsVar[2]->p;
  // Compares bit patterns rather than values, so 0.0 and -0.0 count as different. Any change to
  // the three stored vectors rebuilds the frame.
  auto same = [](const Vec3& a, const Vec3& b) {
    std::uint64_t x[3], y[3];
    std::memcpy(x, &a, sizeof x);
    std::memcpy(y, &b, sizeof y);
    return ((x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2])) == 0;
  };
  if (!ucsFrameMade || !same(o, ucsFrame.origin) || !same(x, ucsFrame.x) || !same(y, ucsFrame.y)) {
    // z is the unit cross product of x and y; for x (1,0,0) and y (0,1,0) it is (0,0,1).
    ucsFrame = {o, x, y, Unit(Cross(x, y))};
    ucsFrameMade = true;
  }
  return ucsFrame;
}
// With disp true, p is a displacement: it is rotated only, and the origin is not added.
Vec3 DbImpl::UcsToWcs(Vec3 p, bool disp) const {
  const UcsFrame& f = Ucs();
  Vec3 w = f.x * p.x + f.y * p.y + f.z * p.z;
  return disp ? w : w + f.origin;
}
// Inverts UcsToWcs with dot products. This holds because SetUcs keeps x and y unit and
// perpendicular, and z is their unit cross product.
Vec3 DbImpl::WcsToUcs(Vec3 p, bool disp) const {
  const UcsFrame& f = Ucs();
  Vec3 d = disp ? p : p - f.origin;
  return {Dot(d, f.x), Dot(d, f.y), Dot(d, f.z)};
}
// Falls back to layer 0 when CLAYER is absent or names no layer.
int DbImpl::CurrentLayer() const {
  const auto it = vars.find(std::wstring_view(L"CLAYER"));
  const int li = it == vars.end() ? -1 : layers.Find(it->second.s);
  return li < 0 ? 0 : li;
}

}  // namespace cad

// A string result is a new allocation from acutNewString, which the caller must release. Any type
// other than short, real or string is written as a point.
int acedGetVar(const ACHAR* sym, resbuf* result) {
  if (!sym || !result) return RTERROR;
  const cad::VarDef* d = cad::Find(sym);
  if (!d) return RTERROR;
  const cad::SysVal& v = cad::ValueOf(*d);
  result->rbnext = nullptr;
  result->restype = static_cast<short>(v.type);
  switch (v.type) {
    case RTSHORT:
      result->resval.rint = v.i;
      break;
    case RTREAL:
      result->resval.rreal = v.r;
      break;
    case RTSTR:
      result->resval.rstring = acutNewString(v.s.c_str());
      break;
    default:
      cad::Put(v.p, result->resval.rpoint);
      break;
  }
  return RTNORM;
}

// Refuses read-only variables, then converts and stores the same way as SetSysVarInternal.
int acedSetVar(const ACHAR* sym, const resbuf* val) {
  if (!sym || !val) return RTERROR;
  const cad::VarDef* d = cad::Find(sym);
  if (!d || d->readOnly) return RTERROR;
  cad::SysVal v;
  if (!cad::Convert(*d, *val, v)) return RTERROR;
  return cad::Store(*d, v);
}
