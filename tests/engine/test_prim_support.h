// Shared by the drawing primitive tests: a fresh drawing per test, UCS
// frames with an independent model of both placement routes, and entity
// group lists read back from the drawing.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "cad/acdb.h"
#include "cad/database.h"
#include "engine/drawex.h"
#include "engine/drawsettings.h"
#include "win/codepage.h"
#include "win/sinks.h"
#include "win/usertext.h"

namespace primtest {

using Vec = std::array<double, 3>;

inline Vec Cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Vec Unit(const Vec& a) {
  const double n = std::sqrt(Dot(a, a));
  return {a[0] / n, a[1] / n, a[2] / n};
}

// A UCS and what the two placement routes make of a part point in it.
struct Frame {
  const char* name;
  Vec origin;
  Vec xdir;
  Vec ydir;

  Vec X() const { return Unit(xdir); }
  Vec Y() const { return Unit(ydir); }
  Vec Z() const { return Cross(X(), Y()); }
  // World route: the part point turned into the UCS orientation, origin at
  // the world origin.
  Vec W(double x, double y, double z = 0.0) const {
    const Vec a = X(), b = Y(), c = Z();
    return {a[0] * x + b[0] * y + c[0] * z, a[1] * x + b[1] * y + c[1] * z, a[2] * x + b[2] * y + c[2] * z};
  }
  // The entity coordinate axes of the UCS z direction (arbitrary-axis rule).
  void EcsAxes(Vec& ax, Vec& ay, Vec& az) const {
    az = Unit(Z());
    const double limit = 1.0 / 64.0;
    if (std::fabs(az[0]) < limit && std::fabs(az[1]) < limit) {
      ax = Unit(Cross({0, 1, 0}, az));
    } else {
      ax = Unit(Cross({0, 0, 1}, az));
    }
    ay = Cross(az, ax);
  }
  // Entity route: the part point in entity coordinates, origin at zero.
  Vec E(double x, double y, double z = 0.0) const {
    const Vec w = W(x, y, z);
    Vec ax, ay, az;
    EcsAxes(ax, ay, az);
    return {Dot(w, ax), Dot(w, ay), Dot(w, az)};
  }
  // The angle by which the UCS x axis is turned in entity coordinates.
  double Turn() const {
    const Vec e = E(1, 0);
    return std::atan2(e[1], e[0]);
  }
};

inline const std::vector<Frame>& Frames() {
  static const std::vector<Frame> frames = {
      {"World", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
      {"Moved", {100, 50, 0}, {1, 0, 0}, {0, 1, 0}},
      {"Rotated", {5, -3, 2}, {std::cos(0.5), std::sin(0.5), 0}, {-std::sin(0.5), std::cos(0.5), 0}},
      {"TiltedFront", {10, 20, 30}, {1, 0, 0}, {0, 0, 1}},
      {"TiltedSkew",
       {-7, 3, 11},
       {std::cos(0.3), std::sin(0.3), 0},
       {-std::sin(0.3) * std::cos(0.8), std::cos(0.3) * std::cos(0.8), std::sin(0.8)}},
  };
  return frames;
}

// One group read back: a number, a point or a text.
using Value = std::variant<double, Vec, std::wstring>;
struct Group {
  int code = 0;
  Value value;
};
using Groups = std::vector<Group>;

inline Groups ToGroups(const resbuf* rb) {
  Groups out;
  // Each value is made in its place in the list (a moved temporary variant
  // draws false maybe-uninitialized warnings from GCC).
  const auto add = [&out](int code) -> Value& {
    out.emplace_back();
    out.back().code = code;
    return out.back().value;
  };
  for (; rb; rb = rb->rbnext) {
    const int code = rb->restype;
    if (code == 0 || code == 1 || code == 8 || code == 100 || code == 1000 || code == 1001 || code == 6 ||
        code == 7 || code == 2 || code == 3) {
      add(code).emplace<std::wstring>(rb->resval.rstring ? rb->resval.rstring : L"");
    } else if ((code >= 10 && code <= 18) || code == 210 || (code >= 1010 && code <= 1013)) {
      add(code).emplace<Vec>(Vec{rb->resval.rpoint[0], rb->resval.rpoint[1], rb->resval.rpoint[2]});
    } else if ((code >= 38 && code <= 59) || code == 1040) {
      add(code).emplace<double>(rb->resval.rreal);
    } else if ((code >= 60 && code <= 79) || code == 1070 || (code >= 270 && code <= 289)) {
      add(code).emplace<double>(static_cast<double>(rb->resval.rint));
    } else if ((code >= 90 && code <= 99) || code == 1071) {
      add(code).emplace<double>(static_cast<double>(rb->resval.rlong));
    }
  }
  return out;
}

// Every entity made since the mark, in creation order.
class EntityLog {
 public:
  EntityLog() { Mark(); }
  void Mark() {
    ads_name last;
    has_mark_ = acdbEntLast(last) == RTNORM;
    if (has_mark_) ads_name_set(last, mark_);
  }
  std::vector<Groups> Since() const {
    std::vector<Groups> all;
    ads_name cur, next;
    int rc = has_mark_ ? acdbEntNext(mark_, next) : acdbEntNext(nullptr, next);
    while (rc == RTNORM) {
      resbuf* list = acdbEntGet(next);
      all.push_back(ToGroups(list));
      acutRelRb(list);
      ads_name_set(next, cur);
      rc = acdbEntNext(cur, next);
    }
    return all;
  }

 private:
  bool has_mark_ = false;
  ads_name mark_ = {0, 0};
};

inline std::string Describe(const Value& v) {
  if (auto d = std::get_if<double>(&v)) return std::to_string(*d);
  if (auto p = std::get_if<Vec>(&v)) {
    return "(" + std::to_string((*p)[0]) + ", " + std::to_string((*p)[1]) + ", " + std::to_string((*p)[2]) + ")";
  }
  const std::wstring& s = std::get<std::wstring>(v);
  return std::string(s.begin(), s.end());
}

inline bool Same(const Value& a, const Value& b, double tol) {
  if (a.index() != b.index()) return false;
  if (auto d = std::get_if<double>(&a)) return std::fabs(*d - std::get<double>(b)) <= tol;
  if (auto p = std::get_if<Vec>(&a)) {
    const Vec& q = std::get<Vec>(b);
    for (int i = 0; i < 3; ++i)
      if (std::fabs((*p)[i] - q[i]) > tol) return false;
    return true;
  }
  return std::get<std::wstring>(a) == std::get<std::wstring>(b);
}

// For every code the expectation names, the entity holds exactly the
// expected values of that code, in order. Angles may differ by whole turns
// when `angles` is set.
inline ::testing::AssertionResult HasGroups(const Groups& actual, const Groups& expected, double tol = 1e-9) {
  std::map<int, std::vector<Value>> want, got;
  for (const Group& g : expected) want[g.code].push_back(g.value);
  for (const Group& g : actual)
    if (want.count(g.code)) got[g.code].push_back(g.value);
  for (const auto& [code, values] : want) {
    const auto& have = got[code];
    if (have.size() != values.size()) {
      return ::testing::AssertionFailure() << "group " << code << ": " << have.size() << " values, expected "
                                           << values.size();
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
      Value a = have[i];
      Value e = values[i];
      if ((code == 50 || code == 51) && std::holds_alternative<double>(a)) {
        // Compare angles modulo a whole turn.
        const double twoPi = 6.283185307179586;
        double d = std::fmod(std::get<double>(a) - std::get<double>(e), twoPi);
        if (d > twoPi / 2) d -= twoPi;
        if (d < -twoPi / 2) d += twoPi;
        a = d;
        e = 0.0;
      }
      if (!Same(a, e, tol)) {
        return ::testing::AssertionFailure() << "group " << code << "[" << i << "] is " << Describe(have[i])
                                             << ", expected " << Describe(values[i]);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

inline bool HasCode(const Groups& g, int code) {
  for (const Group& x : g)
    if (x.code == code) return true;
  return false;
}

}  // namespace primtest

namespace primtest {

// A fresh drawing per test, the option record at its defaults with polyline
// drawing and centre lines on, mirroring off, and an empty command line.
class DrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = std::make_unique<AcDbDatabase>();
    cad::SetWorkingDatabase(db_.get());
    DrawOptions = OptionRecord();
    DrawOptions.polylineDraw = 1;
    DrawOptions.centerLine = 1;
    DrawOptions.mirror = 0;
    DrawOptions.modelDisp = 1;
    win::SetUserTextEnglish(false);  // the language of the options' defaults
    SetDimcen(0.0);
    win::CommandLineClear();
  }
  void TearDown() override {
    cad::SetWorkingDatabase(nullptr);
    DrawOptions = OptionRecord();
    for (double& c : DrawFrameEcsOrigin) c = 0.0;
  }

  // Sets the UCS and makes a drawing object in it, with the frame's entity
  // origin published as the drawer does.
  LuaDrawEx InFrame(const Frame& f) {
    ads_point o = {f.origin[0], f.origin[1], f.origin[2]};
    ads_point x = {f.xdir[0], f.xdir[1], f.xdir[2]};
    ads_point y = {f.ydir[0], f.ydir[1], f.ydir[2]};
    EXPECT_EQ(cad::SetUcs(o, x, y), RTNORM) << f.name;
    LuaDrawEx d(nullptr);
    DrawFrameEcsOrigin[0] = d.ecs_org.x;
    DrawFrameEcsOrigin[1] = d.ecs_org.y;
    DrawFrameEcsOrigin[2] = d.ecs_org.z;
    return d;
  }
  LuaDrawEx InWorld() { return InFrame(Frames()[0]); }

  static void SetDimcen(double v) {
    resbuf rb{};
    rb.restype = RTREAL;
    rb.resval.rreal = v;
    ASSERT_EQ(acedSetVar(L"DIMCEN", &rb), RTNORM);
  }

  std::unique_ptr<AcDbDatabase> db_;
};

// A point list from (x, y, bulge) triples.
inline LuaPolyLine List(std::initializer_list<std::array<double, 3>> pts) {
  LuaPolyLine l;
  for (const auto& p : pts) l.Append(LuaPoint(p[0], p[1], 0.0, p[2]));
  return l;
}

inline Group G(int code, const Value& v) { return Group{code, v}; }
inline Group G(int code, const wchar_t* s) { return Group{code, std::wstring(s)}; }
inline Group G(int code, const Vec& v) { return Group{code, v}; }
inline Group G(int code, double d) { return Group{code, d}; }

}  // namespace primtest
