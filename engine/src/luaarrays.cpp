/*
 * Keeps script arrays of numbers, polyline points and table rows behind index checks. Each growth
 * is charged through ScriptArrayCharge to one byte total shared by all arrays and checked against
 * the current script's memory budget. A charge that would pass the budget throws before the array
 * changes. A bad index throws lua_ex::index_error with the user text, converted to code page 949.
 */
#include "engine/luaarrays.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/dax.h"
#include "engine/script.h"
#include "scriptbind/errors.h"
#include "win/codepage.h"
#include "win/usertext.h"

namespace {

[[noreturn]] void ThrowIndex(const char* what, int i, std::size_t size) {
  throw lua_ex::index_error(win::WideToCp949(
      win::Cp949ToWide(what) + L": " +
      win::Text(win::UserText::kIndexOutsideArray, {std::to_wstring(i), std::to_wstring(size)})));
}

template <typename V>
auto& CheckedAt(V& values, int i, const char* what) {
  // Negative indexes are rejected before the cast, so they cannot wrap into a large size.
  if (i < 0 || static_cast<std::size_t>(i) >= values.size()) ThrowIndex(what, i, values.size());
  return values[static_cast<std::size_t>(i)];
}

// The sum of the charges of all live arrays.
std::size_t TheArrayBytes = 0;

// The charge for an array about to hold `count` elements of `size` bytes
// (growth doubles its room).
template <typename V>
std::size_t GrownBytes(const V& values, std::size_t count) {
  // For example, doubles with capacity 4 growing to 5 elements are charged max(5, 8) = 8 slots, or
  // 64 bytes. A count that already fits is charged the present capacity.
  const std::size_t room = count <= values.capacity() ? values.capacity() : std::max(count, 2 * values.capacity());
  return room * sizeof(typename V::value_type);
}

}  // namespace

// The charge goes back to the shared total when the array goes.
ScriptArrayCharge::~ScriptArrayCharge() { TheArrayBytes -= bytes_; }

void ScriptArrayCharge::Set(std::size_t bytes) {
  // Only growth is checked, so shrinking is always accepted. With a total of 900, this array at
  // 100 and a budget of 1000, asking for 300 makes 1100 and throws, and nothing is changed.
  if (bytes > bytes_ && TheArrayBytes - bytes_ + bytes > CurrentScriptBudget().memoryBytes)
    throw std::runtime_error("not enough memory");
  TheArrayBytes = TheArrayBytes - bytes_ + bytes;
  bytes_ = bytes;
}

std::size_t ScriptArrayCharge::Total() { return TheArrayBytes; }

// --- Values ------------------------------------------------------------------

int LuaValues::add(double n) {
  // The charge is made before the push, so a refused growth leaves the array unchanged.
  charge_.Set(GrownBytes(values_, values_.size() + 1));
  values_.push_back(n);
  return static_cast<int>(values_.size()) - 1;
}

int LuaValues::size() { return static_cast<int>(values_.size()); }

double& LuaValues::item(int i) { return CheckedAt(values_, i, "Values:item()"); }

void LuaValues::set(int i, double n) { CheckedAt(values_, i, "Values:set()") = n; }

// --- PolyLine ----------------------------------------------------------------

void LuaPolyLine::set(LuaPolyLine& other) {
  // Assigning a polyline to itself changes nothing and charges nothing.
  if (&other == this) return;
  charge_.Set(GrownBytes(points_, other.points_.size()));
  points_ = other.points_;
}

int LuaPolyLine::add(LuaPoint p) {
  charge_.Set(GrownBytes(points_, points_.size() + 1));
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
  // A negative index or an empty row throws. An index past the end answers element 0, so with 3
  // values, item(5) gives values_[0].
  if (i < 0 || values_.empty()) ThrowIndex("PdvDax:item()", i, values_.size());
  if (static_cast<std::size_t>(i) >= values_.size()) return values_[0];
  return values_[static_cast<std::size_t>(i)];
}

void LuaDax::daxRead(const char* tableName, int row) {
  std::vector<double> read;
  // A null table name or a failed read leaves the row empty.
  if (!tableName || !DaxReadRowValues(std::string(tableName), row, read)) read.clear();
  values_ = read;
}
