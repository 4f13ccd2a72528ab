#include "engine/luaarrays.h"

#include <string>

#include "engine/dax.h"
#include "scriptbind/errors.h"

namespace {

[[noreturn]] void ThrowIndex(const char* what, int i, std::size_t size) {
  throw lua_ex::index_error(std::string(what) + ": index " + std::to_string(i) +
                            " outside an array of " + std::to_string(size));
}

template <typename V>
auto& CheckedAt(V& values, int i, const char* what) {
  if (i < 0 || static_cast<std::size_t>(i) >= values.size()) ThrowIndex(what, i, values.size());
  return values[static_cast<std::size_t>(i)];
}

}  // namespace

// --- Values ------------------------------------------------------------------

int LuaValues::add(double n) {
  values_.push_back(n);
  return static_cast<int>(values_.size()) - 1;
}

int LuaValues::size() { return static_cast<int>(values_.size()); }

double& LuaValues::item(int i) { return CheckedAt(values_, i, "Values:item()"); }

void LuaValues::set(int i, double n) { CheckedAt(values_, i, "Values:set()") = n; }

// --- PolyLine ----------------------------------------------------------------

void LuaPolyLine::set(LuaPolyLine& other) {
  if (&other != this) points_ = other.points_;
}

int LuaPolyLine::add(LuaPoint p) {
  points_.push_back(p);
  return static_cast<int>(points_.size()) - 1;
}

int LuaPolyLine::size() { return Count(); }

LuaPoint& LuaPolyLine::item(int i) { return CheckedAt(points_, i, "PolyLine:item()"); }

void LuaPolyLine::set_r(int i, double r) { CheckedAt(points_, i, "PolyLine:set_r()").set_r(r); }

LuaPoint& LuaPolyLine::At(int i) { return CheckedAt(points_, i, "PolyLine"); }

const LuaPoint& LuaPolyLine::At(int i) const { return CheckedAt(points_, i, "PolyLine"); }

// --- PdvDax ------------------------------------------------------------------

double& LuaDax::item(int i) {
  if (i < 0 || values_.empty()) ThrowIndex("PdvDax:item()", i, values_.size());
  if (static_cast<std::size_t>(i) >= values_.size()) return values_[0];
  return values_[static_cast<std::size_t>(i)];
}

void LuaDax::daxRead(const char* tableName, int row) {
  std::vector<double> read;
  if (!tableName || !DaxReadRowValues(std::string(tableName), row, read)) read.clear();
  values_ = read;
}
