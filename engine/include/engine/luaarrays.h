// The growable arrays that scripts use: numbers ("Values"), point lists
// ("PolyLine") and the values of one specification-table row ("PdvDax").
// Elements are indexed from 0; an index outside the array throws
// lua_ex::index_error, which the binding layer turns into a script error.
#pragma once
#include <vector>

#include "engine/luapoint.h"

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
  void Clear() { points_.clear(); }

 private:
  std::vector<LuaPoint> points_;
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
