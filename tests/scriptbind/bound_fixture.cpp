/*
 * Sets up the test classes in a Lua state and runs the `ScriptTest` fixture around each test.
 * `RegisterAll` binds `Vec`, `Bag` and `Frame` and installs `_ALERT`, which records each reported
 * line in `g_alerts`. `SetUp` notes the live-object counters and then opens a state through
 * `Reopen`. `TearDown` closes the state and then checks that every counter is back where it
 * started. `Run` runs chunks under the layer's error handler.
 */
#include "bound_fixture.h"

namespace sbtest {

std::vector<std::string> g_alerts;

namespace {
void RecordAlert(const char* text) { g_alerts.emplace_back(text ? text : "(null)"); }
}  // namespace

void RegisterAll(lua_State* L) {
  using namespace lua_ex;
  RegisterClass<Vec>(L, "Vec");
  // Scripts may pass fewer than four numbers; the registration tests expect the missing ones to
  // read as zero.
  RegisterConstructor<Vec, double, double, double, double>(L);
  RegisterMember<Vec>(L, "x", &Vec::x);
  RegisterMember<Vec>(L, "y", &Vec::y);
  RegisterMember<Vec>(L, "z", &Vec::z);
  RegisterMember<Vec>(L, "r", &Vec::r);
  RegisterMethod<Vec>(L, "set_xy", &Vec::set_xy);
  RegisterMethod<Vec>(L, "set", &Vec::set);
  // The same member function is bound under a second name, so both names must behave alike.
  RegisterMethod<Vec>(L, "set_xyzr", &Vec::set);
  RegisterMethod<Vec>(L, "distance", &Vec::distance);
  RegisterMethod<Vec>(L, "mirror_into", &Vec::mirror_into);
  RegisterMethod<Vec>(L, "scaled_sum", &Vec::scaled_sum);
  RegisterMethod<Vec>(L, "run_then_set", &Vec::run_then_set);

  RegisterClass<Bag>(L, "Bag");
  RegisterConstructor<Bag>(L);
  RegisterMethod<Bag>(L, "add", &Bag::add);
  RegisterMethod<Bag>(L, "size", &Bag::size);
  RegisterMethod<Bag>(L, "item", &Bag::item);

  // `Frame` gets no constructor, so scripts cannot make one; tests push `Frame` objects from C++.
  RegisterClass<Frame>(L, "Frame");
  RegisterMember<Frame>(L, "origin", &Frame::origin);
  RegisterMember<Frame>(L, "scale", &Frame::scale);
  RegisterMethod<Frame>(L, "join", &Frame::join);
  RegisterMethod<Frame>(L, "count_int", &Frame::count_int);
  RegisterMethod<Frame>(L, "half", &Frame::half);
  RegisterMethod<Frame>(L, "text_len", &Frame::text_len);
  RegisterMethod<Frame>(L, "negate", &Frame::negate);
  RegisterMethod<Frame>(L, "table_name_len", &Frame::table_name_len);
  RegisterMethod<Frame>(L, "table_then_number", &Frame::table_then_number);
  RegisterMethod<Frame>(L, "fill_copy", &Frame::fill_copy);
  RegisterMethod<Frame>(L, "fill_ref", &Frame::fill_ref);
  RegisterMethod<Frame>(L, "polar", &Frame::polar);
  RegisterMethod<Frame>(L, "origin_ref", &Frame::origin_ref);
  RegisterMethod<Frame>(L, "scale_ref", &Frame::scale_ref);
  RegisterMethod<Frame>(L, "greet", &Frame::greet);
  RegisterMethod<Frame>(L, "fail_std", &Frame::fail_std);
  RegisterMethod<Frame>(L, "fail_other", &Frame::fail_other);
  RegisterMethod<Frame>(L, "fail_index", &Frame::fail_index);
  RegisterMethod<Frame>(L, "fill_then_fail", &Frame::fill_then_fail);
  RegisterMethod<Frame>(L, "run_script", &Frame::run_script);
  RegisterMethod<Frame>(L, "run_script_with", &Frame::run_script_with);

  RegisterFunction(L, "_ALERT", &RecordAlert);
}

void ScriptTest::SetUp() {
  // The counters are copied before the state opens, so `TearDown` judges only objects made during
  // this test.
  vec0 = Vec::count;
  bag0 = Bag::count;
  frame0 = Frame::count;
  Reopen();
}

void ScriptTest::Reopen() {
  // Closing first lets a test call `Reopen` midway; the old state and its objects are released
  // before the new one exists.
  Close();
  g_alerts.clear();
  L = luaL_newstate();
  luaL_openlibs(L);
  lua_ex::InitRuntime(L);
  RegisterAll(L);
  // `RunNested` works on this global, so it must point at the state that is open now.
  g_script_state = L;
  g_nested_error.clear();
}

void ScriptTest::Close() {
  if (L) lua_close(L);
  L = nullptr;
}

void ScriptTest::TearDown() {
  // The close has to come first, because `lua_close` collects every remaining userdata and runs
  // its finalizer.
  Close();
  // Every object made for or by the scripts is gone, each exactly once.
  EXPECT_EQ(Vec::count.live(), vec0.live());
  EXPECT_EQ(Bag::count.live(), bag0.live());
  EXPECT_EQ(Frame::count.live(), frame0.live());
}

bool ScriptTest::Run(const std::string& code, const char* chunk) {
  const int top = lua_gettop(L);
  // The handler sits at index `top + 1`, below the chunk that is loaded next, which is where
  // `lua_pcall` expects its message handler.
  lua_pushcfunction(L, &lua_ex::CallErrorHandler);
  bool ok = false;
  if (luaL_loadbuffer(L, code.data(), code.size(), chunk) == 0)
    ok = lua_pcall(L, 0, 0, top + 1) == 0;
  else
    ADD_FAILURE() << lua_tostring(L, -1);
  // Drops the handler and any error message, so the stack is always left as it was found.
  lua_settop(L, top);
  return ok;
}

}  // namespace sbtest
