// The growable arrays that scripts use: numbers ("Values"), point lists
// ("PolyLine") and the values of one specification-table row ("PdvDax").
// Elements are indexed from 0; an index outside the array throws
// lua_ex::index_error, which the binding layer turns into a script error.
#pragma once
#include <cstddef>
#include <vector>

#include "engine/luapoint.h"

// The bytes that the script arrays of all states hold together, kept within
// the script memory budget (CurrentScriptBudget): a script that grows an
// array without end gets the script error "not enough memory". Each array
// holds one charge: what it last counted in, given back when it goes.
class ScriptArrayCharge {
 public:
  ScriptArrayCharge() = default;
  // A copy starts uncharged; it is counted when it grows.
  ScriptArrayCharge(const ScriptArrayCharge&) {}
  ScriptArrayCharge& operator=(const ScriptArrayCharge&) { return *this; }
  ~ScriptArrayCharge();
  // Counts the array at `bytes` from now on; throws std::runtime_error("not
  // enough memory") and counts nothing new when the total would pass the
  // budget.
  void Set(std::size_t bytes);
  // The bytes all script arrays hold.
  static std::size_t Total();

 private:
  std::size_t bytes_ = 0;
};

class LuaValues {
 public:
  LuaValues() = default;
  LuaValues(const LuaValues&) = default;
  LuaValues& operator=(const LuaValues&) = default;
  virtual ~LuaValues() = default;

  // Script methods.
  int add(double n);      // appends; answers the new element's index
  int size();             // element count
  double& item(int i);    // checked
  void set(int i, double n);  // checked; never grows

  // Engine side.
  std::vector<double>& Data() { return values_; }
  const std::vector<double>& Data() const { return values_; }

 private:
  std::vector<double> values_;
  ScriptArrayCharge charge_;
};

class LuaPolyLine {
 public:
  LuaPolyLine() = default;
  LuaPolyLine(const LuaPolyLine&) = default;
  LuaPolyLine& operator=(const LuaPolyLine&) = default;
  virtual ~LuaPolyLine() = default;

  // Script methods.
  void set(LuaPolyLine& other);  // becomes a copy of other
  int add(LuaPoint p);           // appends a copy; answers its index
  int size();
  LuaPoint& item(int i);         // checked; scripts receive a copy
  void set_r(int i, double r);   // checked

  // Engine side.
  LuaPoint& At(int i);  // checked
  const LuaPoint& At(int i) const;
  int Count() const { return static_cast<int>(points_.size()); }
  void Append(const LuaPoint& p) { points_.push_back(p); }
  void Reserve(int n) { points_.reserve(n > 0 ? static_cast<std::size_t>(n) : 0); }
  void Clear() { points_.clear(); }

 private:
  std::vector<LuaPoint> points_;
  ScriptArrayCharge charge_;
};

class LuaDax {
 public:
  LuaDax() = default;
  LuaDax(const LuaDax&) = default;
  LuaDax& operator=(const LuaDax&) = default;
  virtual ~LuaDax() = default;

  // Script methods.
  // The element at i; an index past the end reads the row's first value.
  // A negative index, or any index of an empty row, is an error.
  double& item(int i);
  // Replaces the values by those of a row of a table in the DATA folder;
  // after any failure the object holds no values.
  void daxRead(const char* tableName, int row);

  // Engine side.
  std::vector<double>& Data() { return values_; }
  const std::vector<double>& Data() const { return values_; }

 private:
  std::vector<double> values_;
};
