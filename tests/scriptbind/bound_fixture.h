#pragma once
// Test-only classes bound through the binding layer, with construction and
// destruction counters, and a fixture that opens a state with them.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "scriptbind/lua_ex.h"

namespace sbtest {

// The state the fixture has open, for methods that run script code from
// inside a call (as a script loader does).
inline lua_State* g_script_state = nullptr;
// Runs a chunk in that state; an error is kept in g_nested_error.
inline std::string g_nested_error;
inline void RunNested(const char* code) {
  const int top = lua_gettop(g_script_state);
  if (luaL_dostring(g_script_state, code ? code : "") != 0) g_nested_error = lua_tostring(g_script_state, -1);
  lua_settop(g_script_state, top);
}

struct Counters {
  int made = 0;
  int gone = 0;
  int live() const { return made - gone; }
};

// A point-like value: four doubles.
struct Vec {
  static inline Counters count;
  double x = 0, y = 0, z = 0, r = 0;

  Vec() { ++count.made; }
  Vec(double a, double b, double c, double d) : x(a), y(b), z(c), r(d) { ++count.made; }
  Vec(const Vec& o) : x(o.x), y(o.y), z(o.z), r(o.r) { ++count.made; }
  Vec& operator=(const Vec&) = default;
  ~Vec() { ++count.gone; }

  void set_xy(double a, double b) {
    x = a;
    y = b;
  }
  void set(double a, double b, double c, double d) {
    x = a;
    y = b;
    z = c;
    r = d;
  }
  double distance(Vec o) const { return std::hypot(o.x - x, o.y - y); }
  // Writes into the caller's object.
  void mirror_into(Vec& out) const {
    out.x = -x;
    out.y = -y;
  }
  // Changes its copy only.
  double scaled_sum(Vec copy, double k) {
    copy.x *= k;
    return copy.x + copy.y;
  }
  void run_then_set(const char* code) {
    RunNested(code);
    x = 42;
  }
};

// A growable array of numbers whose element access checks the index.
struct Bag {
  static inline Counters count;
  std::vector<double> v;

  Bag() { ++count.made; }
  Bag(const Bag& o) : v(o.v) { ++count.made; }
  virtual ~Bag() { ++count.gone; }

  int add(double d) {
    v.push_back(d);
    return static_cast<int>(v.size()) - 1;
  }
  int size() const { return static_cast<int>(v.size()); }
  double& item(int i) {
    if (i < 0 || i >= size()) throw lua_ex::index_error(i, v.size());
    return v[static_cast<std::size_t>(i)];
  }
};

// A drawing-object-like class with an object member and methods of every
// argument and result kind.
struct Frame {
  static inline Counters count;
  static inline std::string last_text;
  Vec origin;
  double scale = 2.0;
  int calls = 0;

  Frame() { ++count.made; }
  Frame(const Frame& o) : origin(o.origin), scale(o.scale), calls(o.calls) { ++count.made; }
  ~Frame() { ++count.gone; }

  int join(Vec a, Vec b) {
    ++calls;
    return static_cast<int>(a.x + b.x);
  }
  int count_int(int i) { return i; }
  double half(double d) { return d / 2; }
  int text_len(const char* s) {
    last_text = s ? s : "(null)";
    return s ? static_cast<int>(std::string(s).size()) : -1;
  }
  bool negate(bool b) { return !b; }
  // Reads the table's "name" field; -1 for none.
  int table_name_len(lua_ex::table_handle t) {
    const char* s = t.GetField("name");
    return s ? static_cast<int>(std::string(s).size()) : -1;
  }
  // A number argument after a table argument.
  double table_then_number(lua_ex::table_handle t, double d) { return t.IsValid() ? d : -d; }
  int fill_copy(Bag b) {
    b.add(99);
    return b.size();
  }
  int fill_ref(Bag& b) { return b.add(7); }
  Vec polar(Vec p, double dx, double dy) {
    p.x += dx;
    p.y += dy;
    return p;
  }
  Vec& origin_ref() { return origin; }
  double& scale_ref() { return scale; }
  const char* greet() { return "hello"; }
  void fail_std() { throw std::runtime_error("frame failed"); }
  void fail_other() { throw 42; }
  void fail_index() { throw lua_ex::index_error(5, 2); }
  // Its copy of the argument must still be destroyed.
  int fill_then_fail(Bag b) {
    b.add(1);
    throw lua_ex::index_error(9, 1);
  }
  // Runs script code from inside a method, as a script loader does, then
  // uses the object and the reference argument again.
  int run_script(const char* code) {
    RunNested(code);
    return ++calls;
  }
  int run_script_with(Bag& bag, const char* code) {
    RunNested(code);
    return bag.add(scale);
  }
};

// Registers the three classes and the global function `_ALERT`, which
// records every line it gets.
void RegisterAll(lua_State* L);

// Lines received by `_ALERT`.
extern std::vector<std::string> g_alerts;

class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  void Reopen();
  void Close();

  // Runs a chunk under the layer's error handler; false on error.
  bool Run(const std::string& code, const char* chunk = "=test");
  // Evaluates an expression and reads it as T (the stack is restored).
  template <class T>
  T Eval(const std::string& expr) {
    const int top = lua_gettop(L);
    EXPECT_TRUE(Run("__eval = " + expr)) << expr;
    lua_getglobal(L, "__eval");
    T value = lua_ex::ReadValue<T>(L, -1);
    lua_settop(L, top);
    return value;
  }
  std::string EvalText(const std::string& expr) {
    const int top = lua_gettop(L);
    EXPECT_TRUE(Run("__eval = tostring(" + expr + ")")) << expr;
    lua_getglobal(L, "__eval");
    std::string s = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(nil)";
    lua_settop(L, top);
    return s;
  }

  lua_State* L = nullptr;
  Counters vec0, bag0, frame0;
};

}  // namespace sbtest
