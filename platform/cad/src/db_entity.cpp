// Entities from DXF group lists (acdbEntMake), their group lists
// (acdbEntGet), walking (acdbEntNext / acdbEntLast) and deleting.
#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "cad/acdb.h"
#include "db_model.h"
#include "entity_desc.h"
#include "win/codepage.h"

namespace cad {

const wchar_t* TypeName(EType t) {
  // In the order of EType.
  static const wchar_t* const names[] = {L"LINE",   L"CIRCLE", L"ARC",    L"LWPOLYLINE", L"ELLIPSE",
                                         L"TEXT",   L"ATTRIB", L"ATTDEF", L"SPLINE",     L"LEADER",
                                         L"HATCH",  L"INSERT", L"SEQEND"};
  static_assert(std::size(names) == static_cast<std::size_t>(EType::Seqend) + 1);
  const auto k = static_cast<std::size_t>(t);
  return k < std::size(names) ? names[k] : L"";
}

namespace {

bool TypeOf(const std::wstring& name, EType& t) {
  const std::wstring u = UpperKey(name);
  for (int k = static_cast<int>(EType::Line); k <= static_cast<int>(EType::Seqend); ++k)
    if (u == TypeName(static_cast<EType>(k))) {
      t = static_cast<EType>(k);
      return true;
    }
  return false;
}

std::size_t Cp949Length(const std::wstring& s) { return win::WideToCp949(s).size(); }

// Checks the extended data groups (from the first 1001 on).
bool CheckXdata(const DbImpl& db, const std::vector<Item>& x, std::wstring* why) {
  // The running byte total charges each group a size: 2 plus the CP949 length for a 1001 name, 3
  // plus the length for strings, 2 for a brace, 25 for a point, 9 for a real, 3 for a 1070 and 5
  // for a 1071. For example, a 1001 naming a 3-byte application followed by one 1040 gives 2 + 3 +
  // 9 = 14 bytes, well under the 16383 limit.
  int depth = 0;
  bool haveApp = false;
  std::size_t bytes = 0;
  for (const Item& it : x) {
    switch (it.code) {
      case 1001:
        // An application name must already be in the appids table and may not open a new section
        // while a brace is still open. The continue skips the application check at the bottom of
        // the loop, which this group has just satisfied.
        if (db.appids.Find(it.s) < 0) return Reject(why, L"unregistered application " + it.s);
        if (depth != 0) return Reject(why, L"unbalanced braces in extended data");
        haveApp = true;
        bytes += 2 + Cp949Length(it.s);
        continue;
      case 1000:
      case 1003:
      case 1005:
        if (Cp949Length(it.s) > 255) return Reject(why, L"extended data string over 255 bytes");
        bytes += 3 + Cp949Length(it.s);
        break;
      case 1002:
        // Only "{" and "}" are accepted, and a "}" is accepted only when a brace is open, so a
        // list whose first brace is "}" is rejected here.
        if (it.s == L"{")
          ++depth;
        else if (it.s == L"}" && depth > 0)
          --depth;
        else
          return Reject(why, L"bad control string in extended data");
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
        return Reject(why, L"bad group code in extended data");
    }
    // This is reached by every group except 1001, so extended data that does not begin with an
    // application name fails on its first group.
    if (!haveApp) return Reject(why, L"extended data without application name");
  }
  if (depth != 0) return Reject(why, L"unbalanced braces in extended data");
  if (bytes > 16383) return Reject(why, L"too much extended data");
  return true;
}

// Reads an entity's groups into its fields by walking its description.
// Groups that may come in any order are matched one item at a time against
// the fields of their section (Match); counted lists are read in the order
// described (Sequence); at the end of a section each field checks that what
// it needs was there and each count that it was right (Check).
// Groups of the entity as a whole: its type, handles, owner, layer,
// linetype, colour, thickness, extrusion... No description has them.
bool EntityWide(int code) {
  // Groups() steps over these codes, so no description field ever matches them. ParseEntity reads
  // 8, 6, 62, 48, 370, 39 and 210 itself, and the other codes are not stored from the input.
  switch (code) {
    case 0: case -1: case 5: case 100: case 102: case 330: case 360: case 410: case 67: case 60: case 347:
    case 390: case 284: case 8: case 6: case 62: case 48: case 370: case 39: case 210:
      return true;
    default:
      return false;
  }
}

// Describe calls the same field methods on this reader as on ListOut, each method taking a
// reference to the entity field. Sequence is the starting mode, so fields outside any Groups call
// are read strictly in place. The empty methods take nothing, and a group they would have read is
// either handled by EntityWide and ParseEntity or dropped as unmatched.
class ListIn {
 public:
  ListIn(const std::vector<Item>& items, std::size_t end) : items_(items), end_(end) {}
  const wchar_t* Failed() const { return failed_; }
  const std::wstring& RefName() const { return ref_; }

  void Subclass(const char*) {}
  void Thickness(Entity&, const Opt&) {}  // read with the groups every entity has
  void Normal(Entity&, const Opt&) {}
  void Owner(int, Entity&, const Opt&) {}
  void ConstShort(int, int, const Opt& = Opt()) {}
  void ConstReal(int, double, const Opt& = Opt()) {}
  // A failed condition counts only while reading in place; in the Match and Check passes of Groups
  // it is ignored.
  void Check(bool ok, const wchar_t* why) {
    if (mode_ == Mode::Sequence && !ok) Fail(why);
  }
  // A count of source objects and the references that follow it.
  void SourceRefs(int code) {
    // The count item is consumed, then up to n 330 groups directly after it. If fewer references
    // follow, the list stops there without failing, and a count of zero or below skips none.
    if (failed_ || mode_ != Mode::Sequence || !At(code)) return;
    const std::int64_t n = items_[pos_++].i;
    for (std::int64_t k = 0; k < n && At(330); ++k) ++pos_;
  }

  [[gnu::always_inline]] void Point(int code, Vec3& p, Geo, const Opt& o = Opt()) {
    Field(code, o, [&](const Item& it) { p = it.p; });
  }
  [[gnu::always_inline]] void Flat(int code, double& x, double& y, const Opt& o = Opt()) {
    Field(code, o, [&](const Item& it) { x = it.p.x, y = it.p.y; });
  }
  [[gnu::always_inline]] void Flat(int code, Vec3& p, const Opt& o = Opt()) { Point(code, p, Geo::None, o); }
  [[gnu::always_inline]] void ElevationPoint(int code, double& z) {
    Field(code, Opt(), [&](const Item& it) { z = it.p.z; });
  }
  [[gnu::always_inline]] void Elevation(int code, double& z, const Opt& o = Opt()) { Real(code, z, Geo::None, o); }
  [[gnu::always_inline]] void Real(int code, double& r, Geo = Geo::None, const Opt& o = Opt()) {
    Field(code, o, [&](const Item& it) { r = it.r; });
  }
  [[gnu::always_inline]] void Vec2(int cx, int cy, double& x, double& y, Geo, const Opt& o = Opt()) {
    Real(cx, x, Geo::None, o);
    Real(cy, y, Geo::None, o);
  }
  [[gnu::always_inline]] void Angle(int code, double& a, Geo, const Opt& o = Opt()) { Real(code, a, Geo::None, o); }
  [[gnu::always_inline]] void AngleDeg(int code, double& a, Geo, const Opt& o = Opt()) {
    // Degrees in the list become radians in the field: 90 is stored as pi/2. ListOut::AngleDeg
    // converts back.
    Field(code, o, [&](const Item& it) { a = it.r * M_PI / 180.0; });
  }
  [[gnu::always_inline]] void ArcSweep(int c0, int c1, int cdir, double& a0, double& a1, bool& ccw, const Opt& o) {
    AngleDeg(c0, a0, Geo::None, o);
    AngleDeg(c1, a1, Geo::None, o);
    // The direction is stored as a bool, so any nonzero value reads as counter-clockwise.
    Short(cdir, ccw);
  }
  [[gnu::always_inline]] void Str(int code, std::wstring& s, const Opt& o = Opt()) {
    Field(code, o, [&](const Item& it) { s = it.s; });
  }
  [[gnu::always_inline]] void Short(int code, int& v, const Opt& o = Opt()) {
    Field(code, o, [&](const Item& it) { v = static_cast<int>(it.i); });
  }
  [[gnu::always_inline]] void Short(int code, bool& v, const Opt& o = Opt()) {
    Field(code, o, [&](const Item& it) { v = it.i != 0; });
  }
  [[gnu::always_inline]] void Long(int code, int& v, const Opt& o = Opt()) { Short(code, v, o); }
  [[gnu::always_inline]] void Switch(int code, bool& b, int ifFalse, int ifTrue, const Opt& o) {
    Field(code, o, [&](const Item& it) {
      // Only the two described values are accepted. With ifFalse 0 and ifTrue 1, a value of 2 has
      // already been consumed by Take when it fails with o.bad.
      if (it.i == ifTrue || it.i == ifFalse)
        b = it.i == ifTrue;
      else
        Fail(o.bad);
    });
  }
  // The name is looked up by the type's check.
  [[gnu::always_inline]] void Ref(int code, int&, Tab, const Opt& o = Opt()) {
    // Only one name is kept and the index is not written, so when several Ref fields match, the
    // last one matched is the name CheckRead receives.
    Field(code, o, [&](const Item& it) { ref_ = it.s; });
  }
  template <class T>
  [[gnu::always_inline]] void Count(int code, Width, const std::vector<T>& vec, const wchar_t* why) {
    // In the reading modes, this records the count given for each code, for at most kMaxCounts (4)
    // distinct codes. A count for a fifth code is consumed but not remembered, so it is never
    // checked.
    if (failed_) return;
    if (mode_ != Mode::Check) {
      Field(code, Opt(), [&](const Item& it) {
        std::size_t k = 0;
        while (k < ncounts_ && counts_[k].code != code) ++k;
        if (k == ncounts_ && ncounts_ < kMaxCounts) ++ncounts_;
        if (k < ncounts_) counts_[k] = {code, static_cast<int>(it.i)};
      });
      return;
    }
    // In the Check pass, a remembered count that is negative is skipped. Otherwise it must equal
    // the number of elements read: a count of 3 with two elements fails with why.
    for (std::size_t k = 0; k < ncounts_; ++k)
      if (counts_[k].code == code && counts_[k].n >= 0 && counts_[k].n != static_cast<int>(vec.size())) Fail(why);
  }
  [[gnu::always_inline]] void Reals(int code, std::vector<double>& vec, Geo) {
    Field(code, Opt(), [&](const Item& it) { vec.push_back(it.r); });
  }
  [[gnu::always_inline]] void Points(int code, std::vector<Vec3>& vec, Geo) {
    Field(code, Opt(), [&](const Item& it) { vec.push_back(it.p); });
  }
  // Records whose first group starts a new one; the others belong to the
  // last record begun.
  template <class T, class Fn>
  [[gnu::always_inline]] void Records(std::vector<T>& vec, const wchar_t* orphan, Fn fn) {
    // This runs only in the Match pass and only if no field has claimed the current item yet.
    // ordinal_ is reset so that hit_ gives the position of the matching field within the record.
    if (failed_ || mode_ != Mode::Match || matched_) return;
    T rec{};
    const int outer = ordinal_;
    ordinal_ = 0;
    fn(rec);
    ordinal_ = outer;
    if (!matched_ || failed_) return;
    // A match on the record's first field starts a new record. A match on a later field belongs to
    // the last record, so Take's single step is undone and fn runs again on vec.back(). For fields
    // 10 and 42, the items 10, 42, 10 give two records, and the 42 goes into the first.
    if (hit_ == 0) {
      vec.push_back(std::move(rec));
    } else if (vec.empty()) {
      Fail(orphan);
    } else {
      matched_ = false;
      --pos_;
      fn(vec.back());
    }
  }
  // A count and as many records, read in order. A record of which nothing
  // is there ends the list.
  template <class T, class Fn>
  void List(int code, Width, std::vector<T>& vec, const Opt& o, Fn fn) {
    // In the Check pass, only a needed list that never appeared fails. An absent list still takes
    // one ordinal slot, so Records positions stay the same whether or not it is present.
    if (failed_) return;
    if (mode_ == Mode::Check) {
      if (o.need && !Seen(code)) Fail(o.need);
      return;
    }
    const bool here = mode_ == Mode::Match ? !matched_ && items_[pos_].code == code : At(code);
    if (!here) {
      if (mode_ == Mode::Sequence && o.need) Fail(o.need);
      ++ordinal_;
      return;
    }
    // The count is read as a plain int. A list shorter than o.min fails with o.need, and records
    // are then read in Sequence mode.
    const int n = static_cast<int>(items_[pos_++].i);
    seen_.set(static_cast<std::size_t>(code));
    if (n < o.min) return Fail(o.need);
    const Mode outer = mode_;
    mode_ = Mode::Sequence;
    for (int k = 0; k < n && !failed_; ++k) {
      T rec{};
      const std::size_t before = pos_;
      fn(rec);
      // A record that consumed no items ends the list early. Fewer records than the count is not
      // an error here; only a Count check in the description can catch it.
      if (failed_ || pos_ == before) break;
      vec.push_back(std::move(rec));
    }
    mode_ = outer;
    // In the Match pass, the list counts as the item's match, and o.ends can stop the enclosing
    // Groups loop right after it.
    if (outer == Mode::Match) matched_ = true, ended_ = o.ends;
  }
  // Groups in any order, up to the end or to a list that ends them.
  template <class Fn>
  void Groups(Fn fn) {
    // Each item is offered to every field of the section once through fn in Match mode. A final
    // Check pass then runs fn again so that needed fields and counts are verified over everything
    // that was read.
    if (failed_) return;
    const Mode outer = mode_;
    ended_ = false;
    while (!failed_ && !ended_ && pos_ < end_) {
      if (EntityWide(items_[pos_].code)) {
        ++pos_;
        continue;
      }
      mode_ = Mode::Match;
      matched_ = false;
      ordinal_ = 0;
      fn();
      // An item that no field claims is skipped without error, so unknown groups in the entity
      // section are ignored.
      if (!matched_) ++pos_;
    }
    ended_ = false;
    if (!failed_) {
      mode_ = Mode::Check;
      fn();
    }
    mode_ = outer;
  }

 private:
  enum class Mode { Sequence, Match, Check };
  bool At(int code) const { return pos_ < end_ && items_[pos_].code == code; }
  bool Seen(int code) const { return code >= 0 && code < kCodes && seen_.test(static_cast<std::size_t>(code)); }
  void Fail(const wchar_t* why) {
    // Only the first reason is kept; later failures do not overwrite it.
    if (!failed_) failed_ = why;
  }
  template <class F>
  [[gnu::always_inline]] void Field(int code, const Opt& o, F&& take) {
    // In Match mode, matched_ lets only the first field that fits claim the item, and ordinal_
    // counts every field offered so that hit_ records which one it was. In Sequence mode the field
    // must be at the current position or, if it is needed, reading fails.
    if (failed_) return;
    switch (mode_) {
      case Mode::Match:
        if (!matched_ && items_[pos_].code == code) {
          matched_ = true;
          hit_ = ordinal_;
          Take(code, o, take);
        }
        ++ordinal_;
        return;
      case Mode::Sequence:
        if (At(code))
          Take(code, o, take);
        else if (o.need)
          Fail(o.need);
        return;
      case Mode::Check:
        if (o.need && !Seen(code)) Fail(o.need);
        return;
    }
  }
  template <class F>
  [[gnu::always_inline]] void Take(int code, const Opt& o, F& take) {
    // Take always advances exactly one item, which is what the --pos_ in Records relies on. Codes
    // outside 0..511 are not marked as seen, so Seen reports them as absent.
    const Item& it = items_[pos_++];
    if (code >= 0 && code < kCodes) seen_.set(static_cast<std::size_t>(code));
    // The flag is a field of the entity being read.
    if (o.found) *const_cast<bool*>(o.found) = true;
    take(it);
  }

  static constexpr int kCodes = 512;
  static constexpr std::size_t kMaxCounts = 4;
  struct CountSeen {
    int code = 0, n = 0;
  };
  // A reference to the caller's vector, which must outlive the reader. end_ is the index of the -3
  // marker, or the list size if there is none.
  const std::vector<Item>& items_;
  std::size_t end_;
  std::size_t pos_ = 0;
  Mode mode_ = Mode::Sequence;
  bool matched_ = false, ended_ = false;
  // ordinal_ is the index of the field being offered within the current match attempt. hit_ is the
  // index of the field that last claimed an item.
  int ordinal_ = 0, hit_ = -1;
  const wchar_t* failed_ = nullptr;
  std::wstring ref_;
  std::bitset<kCodes> seen_;
  CountSeen counts_[kMaxCounts];
  std::size_t ncounts_ = 0;
};

// The fields of a new entity of e's type as they are before reading.
void StartData(Entity& e) {
  // Each type is reset to its own variant alternative, so the std::get calls in CheckRead cannot
  // throw. The ellipse's p1 starts at 2*pi and keeps that value when no group sets it.
  switch (e.type) {
    case EType::Line: e.g = LineD{}; break;
    case EType::Circle:
    case EType::Arc: e.g = CircleD{}; break;
    case EType::LwPolyline: e.g = LwPolyD{}; break;
    case EType::Ellipse: {
      EllipseD d;
      d.p1 = 2.0 * M_PI;
      e.g = d;
      break;
    }
    case EType::Text:
    case EType::Attrib:
    case EType::Attdef: e.g = TextD{}; break;
    case EType::Spline: e.g = SplineD{}; break;
    case EType::Leader: e.g = LeaderD{}; break;
    case EType::Hatch: e.g = HatchD{}; break;
    case EType::Insert: e.g = InsertD{}; break;
    case EType::Seqend: e.g = SeqendD{}; break;
  }
}

// The checks of each type on what was read, and the names it refers to.
bool CheckRead(const DbImpl& db, const ReadNotes& notes, Entity& e, std::wstring* why) {
  // A hatch is never rejected here; CompleteHatch runs on it instead. Line and Seqend have no
  // checks.
  switch (e.type) {
    case EType::Circle:
    case EType::Arc: return CheckCircle(std::get<CircleD>(e.g), why);
    case EType::LwPolyline: return CheckLwPolyline(std::get<LwPolyD>(e.g), why);
    case EType::Ellipse: return CheckEllipse(std::get<EllipseD>(e.g), e.normal, why);
    case EType::Text:
    case EType::Attrib:
    case EType::Attdef: return CheckText(db, notes, e.type, std::get<TextD>(e.g), why);
    case EType::Spline: return CheckSpline(std::get<SplineD>(e.g), why);
    case EType::Leader: return CheckLeader(db, notes, std::get<LeaderD>(e.g), why);
    case EType::Hatch: CompleteHatch(std::get<HatchD>(e.g)); return true;
    case EType::Insert: return CheckInsert(db, notes, std::get<InsertD>(e.g), why);
    case EType::Line:
    case EType::Seqend: return true;
  }
  return true;
}
}  // namespace

bool ParseEntity(DbImpl& db, const std::vector<Item>& items, Entity& out, std::wstring* why) {
  // Entity data ends where the extended data (-3) starts.
  std::size_t end = items.size();
  // The search stops at the first -3, and everything after it is treated as extended data.
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].code == -3) {
      end = i;
      break;
    }
  std::wstring typeName;
  bool haveType = false;
  for (std::size_t i = 0; i < end; ++i) {
    const Item& it = items[i];
    // Every group before the marker must have a known kind and finite numbers. The type comes from
    // the first code-0 group; later code-0 groups are ignored here.
    if (static_cast<int>(it.kind) < 0) return Reject(why, L"unknown group code");
    if (it.kind == Item::Kind::Real && !std::isfinite(it.r)) return Reject(why, L"number not finite");
    if (it.kind == Item::Kind::Point && !Finite(it.p)) return Reject(why, L"point not finite");
    if (it.code == 0 && !haveType) typeName = it.s, haveType = true;
  }
  if (!haveType) return Reject(why, L"no entity type");
  Entity e;
  if (!TypeOf(typeName, e.type)) return Reject(why, L"unknown entity type " + typeName);
  std::vector<Item> xdata;
  if (end < items.size()) {
    // The +1 leaves out the -3 marker itself, so xdata begins at its first 1001.
    xdata.assign(items.begin() + static_cast<long>(end) + 1, items.end());
    for (const Item& it : xdata) {
      if (it.kind == Item::Kind::Real && !std::isfinite(it.r)) return Reject(why, L"number not finite");
      if (it.kind == Item::Kind::Point && !Finite(it.p)) return Reject(why, L"point not finite");
    }
    if (!CheckXdata(db, xdata, why)) return false;
  }

  // Groups every entity has, wherever they stand.
  std::wstring layerName;
  bool haveLayer = false;
  // When a group repeats, the last occurrence wins, since each one overwrites the field.
  for (std::size_t i = 0; i < end; ++i) {
    const Item& it = items[i];
    switch (it.code) {
      case 8:
        layerName = it.s, haveLayer = true;
        break;
      case 6: {
        int lt = db.ltypes.Find(it.s);
        if (lt < 0) return Reject(why, L"unknown linetype " + it.s);
        e.ltype = lt;
        break;
      }
      case 62:
        // The range 0 to 256 is inclusive, so 257 and negative values are rejected.
        if (it.i < 0 || it.i > 256) return Reject(why, L"colour outside 0..256");
        e.color = static_cast<int>(it.i);
        break;
      case 48:
        // Zero and negative scales are rejected.
        if (!(it.r > 0.0)) return Reject(why, L"linetype scale");
        e.ltscale = it.r;
        break;
      case 370:
        e.lineweight = static_cast<int>(it.i);
        break;
      case 39:
        e.thickness = it.r;
        break;
      case 210:
        // The extrusion is stored as a unit vector. A vector shorter than 1e-12 has no direction
        // and is refused.
        if (Len(it.p) < 1e-12) return Reject(why, L"zero extrusion direction");
        e.normal = Unit(it.p);
        break;
      default:
        break;
    }
  }
  // The groups of the type, read through its description.
  StartData(e);
  ListIn in(items, end);
  Describe(in, e);
  // The reader keeps only the first failure, and that text becomes the rejection reason.
  if (in.Failed()) return Reject(why, in.Failed());
  ReadNotes notes;
  notes.ref = in.RefName();
  notes.items = &items;
  notes.end = end;
  if (!CheckRead(db, notes, e, why)) return false;
  // Only now, with the entity accepted, a missing layer is made.
  int li = 0;
  if (haveLayer) {
    li = db.LayerFor(layerName, true);
    if (li < 0) return Reject(why, L"invalid layer name " + layerName);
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
  // Digits are written backwards from the end of buf, and the returned pointer points into buf, so
  // it is valid only while buf lives. The do-while gives "0" for a zero handle, and 0x2A gives
  // "2A".
  wchar_t* p = buf + 20;
  *--p = L'\0';
  do {
    *--p = L"0123456789ABCDEF"[h & 15];
    h >>= 4;
  } while (h);
  return p;
}

// Builds an entity's group list (acdbEntGet) from its description.
class ListOut : public GroupWriter<ListOut> {
 public:
  // Fields are written only when their Opt has list set. ElevationPoint and Int write without that
  // test, and Subclass writes unconditionally.
  ListOut(GroupOut& g, const DbImpl& db) : g_(g), db_(db) {}
  static bool Writes(const Opt& o) { return o.list; }

  void Subclass(const char* name) {
    wchar_t w[64];
    std::size_t i = 0;
    // Each byte is widened as it stands, and names longer than 63 characters are cut to fit w.
    for (; name[i] && i + 1 < std::size(w); ++i) w[i] = static_cast<wchar_t>(name[i]);
    w[i] = L'\0';
    g_.It(100, w);
  }
  void Thickness(const Entity& e, const Opt& o) { Real(39, e.thickness, Geo::None, o); }
  void Normal(const Entity& e, const Opt& o) { Point(210, e.normal, Geo::None, o); }
  void Owner(int code, const Entity& e, const Opt& o) {
    if (o.list) g_.Name(code, db_, e.owner);
  }
  void Point(int code, const Vec3& p, Geo, const Opt& o = Opt()) {
    if (o.list) g_.It(code, p);
  }
  void Flat(int code, double x, double y, const Opt& o = Opt()) { Point(code, Vec3{x, y, 0.0}, Geo::None, o); }
  void Flat(int code, const Vec3& p, const Opt& o = Opt()) { Point(code, p, Geo::None, o); }
  // Only z carries the value; x and y are written as zero.
  void ElevationPoint(int code, double z) { g_.It(code, Vec3{0.0, 0.0, z}); }
  void Real(int code, double r, Geo = Geo::None, const Opt& o = Opt()) {
    if (o.list) g_.Real(code, r);
  }
  // Angles are radians in group lists, except where degrees are described.
  void Angle(int code, double a, Geo, const Opt& o = Opt()) { Real(code, a, Geo::None, o); }
  void AngleDeg(int code, double a, Geo, const Opt& o = Opt()) { Real(code, a * 180.0 / M_PI, Geo::None, o); }
  void ArcSweep(int c0, int c1, int cdir, double a0, double a1, bool ccw, const Opt& o) {
    AngleDeg(c0, a0, Geo::None, o);
    AngleDeg(c1, a1, Geo::None, o);
    // The direction is written as 1 or 0, matching ListIn's nonzero test.
    Short(cdir, ccw ? 1 : 0, o);
  }
  void Str(int code, const std::wstring& s, const Opt& o = Opt()) {
    if (o.list) g_.It(code, s);
  }
  void Short(int code, int v, const Opt& o = Opt()) {
    if (o.list) g_.Short(code, v);
  }
  void Long(int code, int v, const Opt& o = Opt()) {
    if (o.list) g_.Long(code, v);
  }
  void Ref(int code, int index, Tab t, const Opt& o = Opt()) {
    if (o.list) g_.It(code, TableName(db_, t, index));
  }
  void Int(int code, Width w, std::size_t n) {
    if (w == Width::Short)
      g_.Short(code, static_cast<std::int64_t>(n));
    else
      g_.Long(code, static_cast<std::int64_t>(n));
  }

 private:
  GroupOut& g_;
  const DbImpl& db_;
};
}  // namespace

resbuf* GroupListOf(const DbImpl& db, const Entity& e, bool withXdata, const std::vector<std::wstring>* apps) {
  // The header groups come in a fixed order: entity name, type, owner, hex handle and subclass,
  // with 410 "Model" only when the owner is the model-space block record. Properties and the
  // type's own groups follow.
  GroupOut g;
  g.Name(-1, db, e.handle);
  g.It(0, TypeName(e.type));
  g.Name(330, db, e.owner);
  wchar_t hex[20];
  g.It(5, Hex(e.handle, hex));
  g.It(100, L"AcDbEntity");
  if (e.owner == db.blocks.recs[db.modelBlock].brHandle) g.It(410, L"Model");
  ListOut out(g, db);
  DescribeProperties(out, e);
  Describe(out, e);
  if (withXdata && !e.xdata.empty()) {
    bool take = false;
    bool marked = false;
    for (const Item& it : e.xdata) {
      if (it.code == 1001) {
        // take is decided afresh at each 1001, so the filter applies to each application's section
        // separately. Without apps nothing is taken, and "*" takes every section.
        take = false;
        if (apps)
          for (const auto& a : *apps)
            if (a == L"*" || UpperKey(a) == UpperKey(it.s)) take = true;
      }
      if (!take) continue;
      // The -3 marker is written once, just before the first group that is kept, so filtered-out
      // extended data leaves no marker.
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
  // Clearing both the block and the attribute states means any pending definition or reference is
  // dropped, and every refusal returns RTERROR.
  db.blockPending = false;
  db.pendingBlockEnts.clear();
  db.insertPending = false;
  db.pendingAttribs.clear();
  return RTERROR;
}

int MakeImpl(const resbuf* list, ads_name result) {
  // result is cleared first, so a failed call leaves no stale name in it. The type is read from
  // the first code-0 string group.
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
      // Only points are checked for finiteness here, because BLOCK groups do not go through
      // ParseEntity.
      if (it.kind == Item::Kind::Point && !Finite(it.p)) return Refuse(db);
    }
    if (b.flags & 1) {
      // An anonymous block takes its name from the counter, so a counter at 4 gives "*U5" and any
      // code-2 name is ignored. A named block may not reuse the model or paper block.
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
    // The collected entities move into the new block, and the list is cleared so the next
    // definition starts empty.
    db.AddBlock(db.pendingBlock, std::move(db.pendingBlockEnts));
    db.pendingBlockEnts.clear();
    return RTNORM;
  }
  // A SEQEND with nothing pending falls through to ParseEntity and is refused further down.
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
    // While attributes are pending, only ATTRIB is accepted, and any other entity cancels the
    // reference.
    if (e.type != EType::Attrib) return Refuse(db);
    db.pendingAttribs.push_back(std::move(e));
    return RTNORM;
  }
  if (e.type == EType::Attrib || e.type == EType::Seqend) return Refuse(db);
  if (e.type == EType::Insert) {
    auto& d = std::get<InsertD>(e.g);
    // The flag is read and then cleared before the entity is stored. A nonzero value makes the
    // reference wait for its ATTRIB entities and the closing SEQEND.
    bool follow = d.seqend != 0;
    d.seqend = 0;
    // A reference to the block currently being defined is refused; the names are compared by
    // UpperKey.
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
  // An entity outside any pending definition goes straight into the model block, and its name is
  // returned only through acdbEntMakeX.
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
  // The search uses the model block's live index, so erased entities are passed over. An empty
  // model space gives RTERROR.
  const Handle last = db.LastLive(db.modelBlock);
  if (!last) return RTERROR;
  NameOf(db, last, result);
  return RTNORM;
}

int acdbEntNext(const ads_name ent, ads_name result) {
  if (!result) return RTERROR;
  DbImpl& db = Db();
  Handle next = 0;
  // With no name, the walk starts at the first live model-space entity, because order -1 searches
  // from position 0.
  if (!ent || ads_name_nil(ent)) {
    next = db.NextLive(db.modelBlock, -1);
  } else {
    DbImpl* owner = nullptr;
    Entity* e = EntityOf(ent, &owner);
    if (!e) return RTERROR;
    DbImpl& d = *owner;
    // A nonzero seqend marks a reference with attributes. The walk descends into them, or goes to
    // the SEQEND when the attribute list is empty.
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
        // From a SEQEND, the walk resumes after the owning reference in that reference's block.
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
  // Erased entities are not visible, and the list is built without extended data.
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
  // Attributes and sequence ends cannot be deleted on their own.
  if (!e || e->type == EType::Attrib || e->type == EType::Seqend) return RTERROR;
  // Deleting a deleted entity brings it back, as the host does.
  UndoOp op(*db);
  // The second argument is the opposite of the current state, so a live entity is erased and an
  // erased one is restored.
  db->EraseEntity(e->handle, !e->erased);
  return RTNORM;
}

int acdbEntMod(const resbuf* list) {
  std::vector<Item> items = ItemsOf(list);
  const Item* nameItem = nullptr;
  // The name is taken from the last -1 group in the list.
  for (const Item& it : items)
    if (it.code == -1) nameItem = &it;
  if (!nameItem) return RTERROR;
  DbImpl* db = nullptr;
  Entity* e = EntityOf(nameItem->name, &db);
  if (!e || e->erased) return RTERROR;
  Entity parsed;
  std::wstring why;
  // The whole list is reparsed as a new entity, and the type may not change.
  if (!ParseEntity(*db, items, parsed, &why) || parsed.type != e->type) return RTERROR;
  if (e->type == EType::Insert) {
    auto& d = std::get<InsertD>(parsed.g);
    const auto& old = std::get<InsertD>(e->g);
    // The reparsed reference keeps the existing attributes and SEQEND, since ParseEntity does not
    // supply them.
    d.attribs = old.attribs;
    d.seqend = old.seqend;
  }
  UndoOp op(*db);
  db->ModifyEntity(e->handle, [&](Entity& x) {
    // Handle, owner and order are carried over, so the modified entity keeps its identity and its
    // position in the block list.
    parsed.handle = x.handle, parsed.owner = x.owner, parsed.order = x.order;
    x = parsed;
  });
  return RTNORM;
}
