// Classes, constructors, members and methods bound into a state, and the
// ways a script can misuse them.

#include <climits>

#include "bound_fixture.h"

namespace sbtest {
namespace {

constexpr const char* kNoClass = "no class at first argument. (forgot ':' expression ?)";

class RegistrationTest : public ScriptTest {
 protected:
  // Makes a Frame living in C++ visible to scripts as the global `f`.
  void ShareFrame(Frame* frame) {
    lua_ex::PushReference(L, frame);
    lua_setglobal(L, "f");
  }
  // A Frame copy owned by Lua as the global `f`.
  void OwnFrame() {
    Frame frame;
    lua_ex::PushObject(L, frame);
    lua_setglobal(L, "f");
  }
  // Runs code that must fail and returns the first reported line.
  std::string FirstError(const std::string& code) {
    g_alerts.clear();
    EXPECT_FALSE(Run(code)) << code;
    return g_alerts.empty() ? std::string() : g_alerts[0];
  }
};

TEST_F(RegistrationTest, ConstructorsFillMissingArgumentsWithZero) {
  EXPECT_EQ(EvalText("(function() local p = Vec(1, 2) return p.x..','..p.y..','..p.z..','..p.r end)()"),
            "1,2,0,0");
  EXPECT_EQ(EvalText("(function() local p = Vec() return p.x..','..p.y..','..p.z..','..p.r end)()"), "0,0,0,0");
  EXPECT_EQ(EvalText("Bag():size()"), "0");
  EXPECT_EQ(EvalText("getmetatable(Vec(1)) == Vec"), "true");
}

TEST_F(RegistrationTest, ClassTablesCarryTheirFields) {
  for (const char* cls : {"Vec", "Bag", "Frame"}) {
    const std::string c = cls;
    EXPECT_EQ(EvalText(c + ".__name"), c);
    EXPECT_EQ(EvalText("type(rawget(" + c + ", '__index'))"), "function") << c;
    EXPECT_EQ(EvalText("type(rawget(" + c + ", '__newindex'))"), "function") << c;
    EXPECT_EQ(EvalText("type(rawget(" + c + ", '__gc'))"), "function") << c;
  }
  EXPECT_STREQ(lua_ex::ClassName<Vec>, "Vec");
  EXPECT_EQ(EvalText("getmetatable(Frame)"), "nil");  // no script constructor
}

TEST_F(RegistrationTest, MethodArgumentKinds) {
  OwnFrame();
  Run("v = Vec(3, 4) b = Bag() b:add(1)");
  struct Case {
    const char* expr;
    const char* result;
  } cases[] = {
      {"f:count_int(2.9)", "2"},
      {"f:count_int(-2.9)", "-2"},
      {"f:count_int(0/0)", "0"},
      {"f:count_int(1e300)", "2147483647"},
      {"f:half(5)", "2.5"},
      {"f:half('3')", "1.5"},
      {"f:text_len('abcd')", "4"},
      {"f:text_len(12)", "2"},
      {"f:text_len(nil)", "-1"},
      {"f:text_len({})", "-1"},
      {"f:negate(nil)", "true"},
      {"f:negate('1')", "false"},
      {"f:table_name_len({name = 'abc'})", "3"},
      {"f:table_name_len(nil)", "-1"},
      {"f:table_name_len(5)", "-1"},
      // A table argument read as nil is dropped from the stack; the number
      // after it must still be read from its own place.
      {"f:table_then_number(nil, 3)", "-3"},
      {"f:table_then_number({}, 3)", "3"},
      {"f:join(Vec(1), Vec(2))", "3"},
      {"v:distance(Vec(0, 0))", "5"},
      {"v:scaled_sum(v, 2)", "10"},
      {"f:greet()", "hello"},
      {"f:scale_ref()", "2"},
      {"f:fill_copy(b)", "2"},
      {"b:size()", "1"},  // the copy's change did not reach b
      {"f:fill_ref(b)", "1"},
      {"b:size()", "2"},  // the reference did
      {"b:item(1)", "7"},
  };
  for (const Case& c : cases) EXPECT_EQ(EvalText(c.expr), c.result) << c.expr;
  EXPECT_EQ(EvalText("v.x"), "3");  // scaled_sum changed its own copy only
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(RegistrationTest, ReferenceArgumentsAreUpdatedAndResultsAreCopies) {
  Frame frame;
  frame.origin.set(1, 2, 3, 4);
  ShareFrame(&frame);
  ASSERT_TRUE(Run("out = Vec(9, 9) Vec(1, 2):mirror_into(out)"
                  " o = f:origin_ref() o.x = 100"
                  " p = f:polar(Vec(1, 1), 2, 3)"));
  EXPECT_EQ(EvalText("out.x .. ',' .. out.y"), "-1,-2");
  EXPECT_EQ(frame.origin.x, 1);  // a returned reference is handed out as a copy
  EXPECT_EQ(EvalText("p.x .. ',' .. p.y"), "3,4");
}

TEST_F(RegistrationTest, ObjectMembersAreReferencesAndAssignmentCopies) {
  Frame frame;
  ShareFrame(&frame);
  ASSERT_TRUE(Run("o = f.origin o.x = 5 f.scale = 4"));
  EXPECT_EQ(frame.origin.x, 5);
  EXPECT_EQ(frame.scale, 4);
  ASSERT_TRUE(Run("v = Vec(7, 8) f.origin = v v.x = 1"));
  EXPECT_EQ(frame.origin.x, 7);
  EXPECT_EQ(frame.origin.y, 8);
  ASSERT_TRUE(Run("f.scale = '2.5'"));
  EXPECT_EQ(frame.scale, 2.5);
  ASSERT_TRUE(Run("f.scale = 'abc'"));
  EXPECT_EQ(frame.scale, 0);
  EXPECT_NE(FirstError("f.origin = 5"), "");  // not an object: refused, member kept
  EXPECT_EQ(frame.origin.x, 7);
}

TEST_F(RegistrationTest, MemberReferenceKeepsItsOwnerAlive) {
  OwnFrame();
  const int frames = Frame::count.live();
  ASSERT_TRUE(Run("o = f.origin f = nil collectgarbage() collectgarbage()"));
  EXPECT_EQ(Frame::count.live(), frames);  // still held through o
  ASSERT_TRUE(Run("o.x = 3"));
  EXPECT_EQ(EvalText("o.x"), "3");
  ASSERT_TRUE(Run("o = nil collectgarbage() collectgarbage()"));
  EXPECT_EQ(Frame::count.live(), frames - 1);
}

TEST_F(RegistrationTest, CollectionDeletesEachHeldObjectOnce) {
  const int vecs = Vec::count.live();
  ASSERT_TRUE(Run("for i = 1, 50 do local p = Vec(i) end collectgarbage() collectgarbage()"));
  EXPECT_EQ(Vec::count.live(), vecs);

  OwnFrame();
  const int frameVecs = Vec::count.live();
  // References into the frame delete nothing when they are collected.
  ASSERT_TRUE(Run("for i = 1, 50 do local o = f.origin end collectgarbage() collectgarbage()"));
  EXPECT_EQ(Vec::count.live(), frameVecs);
}

TEST_F(RegistrationTest, GcCalledByHandNeverDeletesTwice) {
  const int bags = Bag::count.live();
  EXPECT_EQ(FirstError("b = Bag() gc = getmetatable(b).__gc gc(b) gc(b) gc(io.stdout) gc(newproxy()) gc(5)"
                       " b:size()"),
            kNoClass);
  EXPECT_EQ(Bag::count.live(), bags);

  // A reference into a destroyed owner is refused too.
  OwnFrame();
  EXPECT_EQ(FirstError("o = f.origin getmetatable(f).__gc(f) local x = o.x"), kNoClass);
}

TEST_F(RegistrationTest, GcByHandDuringACallWaitsForTheCallToEnd) {
  // A method that runs script code (as a script loader does) while the
  // script destroys an object the method is working on: the object lives
  // until the method returns, is deleted once then, and is refused later.
  struct Case {
    const char* setup;
    const char* call;
    const char* after;  // a later use of the destroyed object
    const Counters* count;
  } cases[] = {
      {"g = f", "f:run_script('getmetatable(g).__gc(g)')", "f:half(2)", &Frame::count},
      {"b = Bag()", "f:run_script_with(b, 'getmetatable(b).__gc(b)')", "b:size()", &Bag::count},
      // A member reference keeps its owner through the call.
      {"o = f.origin", "o:run_then_set('getmetatable(f).__gc(f)')", "o.x", &Frame::count},
  };
  for (const Case& c : cases) {
    OwnFrame();
    ASSERT_TRUE(Run(c.setup)) << c.setup;
    const int live = c.count->live();
    g_nested_error.clear();
    EXPECT_TRUE(Run(c.call)) << c.call;
    EXPECT_EQ(g_nested_error, "") << c.call;
    EXPECT_EQ(c.count->live(), live - 1) << c.call;
    EXPECT_EQ(FirstError(std::string("local x = ") + c.after), kNoClass) << c.after;
    ASSERT_TRUE(Run("f, g, b, o = nil collectgarbage() collectgarbage()"));
    EXPECT_EQ(c.count->live(), live - 1) << c.call;
  }
}

TEST_F(RegistrationTest, TwoNamesForOneMethodBehaveAlike) {
  EXPECT_EQ(EvalText("(function() local a, b = Vec(), Vec() a:set(1, 2, 3, 4) b:set_xyzr(1, 2, 3, 4)"
                     " return a.x == b.x and a.y == b.y and a.z == b.z and a.r == b.r and a.r == 4 end)()"),
            "true");
}

TEST_F(RegistrationTest, WrongSelfOrArgumentIsTheNoClassError) {
  OwnFrame();
  lua_pushlightuserdata(L, &g_alerts);
  lua_setglobal(L, "light");
  const char* codes[] = {
      "local p = Vec() p.set_xy(1, 2)",      // '.' instead of ':'
      "f.join(Vec(), Vec(), Vec())",         // a Vec as self of a Frame method
      "f:join(f, Vec())",                    // a Frame where a Vec is expected
      "f:join(Vec())",                       // a missing object argument
      "f:join(io.stdout, Vec())",            // a foreign userdata
      "f:join(newproxy(), Vec())",           // a zero-size userdata
      "f:join(light, Vec())",                // a light userdata
      "Vec().set_xy(Bag(), 1, 2)",           // another bound class as self
  };
  for (const char* code : codes) EXPECT_EQ(FirstError(code), kNoClass) << code;
}

TEST_F(RegistrationTest, UnknownMembersAndClassFields) {
  Run("v = Vec()");
  EXPECT_EQ(FirstError("local x = v.nothing"), "can't find 'nothing' class variable. (forgot registering class variable ?)");
  EXPECT_EQ(FirstError("local x = v[3]"), "can't find '3' class variable. (forgot registering class variable ?)");
  // A new name written through one object belongs to the class.
  ASSERT_TRUE(Run("v.extra = 5 w = Vec()"));
  EXPECT_EQ(EvalText("w.extra"), "5");
  EXPECT_EQ(EvalText("rawget(Vec, 'extra')"), "5");
  // Writing to a method's name is ignored.
  ASSERT_TRUE(Run("v.set_xy = 5"));
  EXPECT_EQ(EvalText("type(v.set_xy)"), "function");
}

TEST_F(RegistrationTest, OnlyRealAccessorsAreCalled) {
  OwnFrame();
  // A userdata stored in a class field is a plain value, not an accessor.
  ASSERT_TRUE(Run("v = Vec() v.handle = io.stdout"));
  EXPECT_EQ(EvalText("v.handle == io.stdout"), "true");
  ASSERT_TRUE(Run("v.handle = 5"));  // not an accessor: ignored
  EXPECT_EQ(EvalText("v.handle == io.stdout"), "true");
  // A real accessor of another class moved into this class refuses the object.
  ASSERT_TRUE(Run("rawset(Vec, 'stolen', rawget(Frame, 'origin'))"));
  EXPECT_EQ(FirstError("local x = v.stolen"), kNoClass);
  EXPECT_EQ(FirstError("v.stolen = Vec()"), kNoClass);
}

TEST_F(RegistrationTest, ParentChains) {
  Run("v = Vec() rawset(Vec, '__parent', {found = 7})");
  EXPECT_EQ(EvalText("v.found"), "7");
  const std::string cant = "can't find 'missing' class variable. (forgot registering class variable ?)";
  EXPECT_EQ(FirstError("local x = v.missing"), cant);
  // Cycles end with the same error instead of looping.
  Run("rawset(Vec, '__parent', Vec)");
  EXPECT_EQ(FirstError("local x = v.missing"), cant);
  Run("A = {} B = {__parent = A} A.__parent = B rawset(Vec, '__parent', A)");
  EXPECT_EQ(FirstError("local x = v.missing"), cant);
}

TEST_F(RegistrationTest, OverwrittenClassGlobalDoesNotStripObjects) {
  OwnFrame();
  ASSERT_TRUE(Run("Vec = nil Frame = 5 p = f:polar(f.origin, 1, 2)"));
  EXPECT_EQ(EvalText("p.x .. ',' .. p.y"), "1,2");
  Frame frame;
  lua_ex::PushObject(L, frame);
  lua_setglobal(L, "g");
  EXPECT_EQ(EvalText("g:half(8)"), "4");
}

TEST_F(RegistrationTest, ExceptionsBecomeScriptErrors) {
  OwnFrame();
  Run("b = Bag()");
  struct Case {
    const char* code;
    const char* text;
  } cases[] = {
      {"f:fail_std()", "frame failed"},
      {"f:fail_other()", "unknown C++ exception"},
      {"f:fail_index()", "index 5 is outside the array of 2 elements"},
      {"b:item(0)", "index 0 is outside the array of 0 elements"},
      {"f:fill_then_fail(b)", "index 9 is outside the array of 1 elements"},
  };
  const int bags = Bag::count.live();
  for (const Case& c : cases) {
    EXPECT_EQ(FirstError(c.code), c.text) << c.code;
    EXPECT_EQ(lua_gettop(L), 0) << c.code;
  }
  EXPECT_EQ(Bag::count.live(), bags);  // the by-value copy was destroyed
  // The state is still usable afterwards.
  EXPECT_EQ(EvalText("b:add(4)"), "0");
}

TEST_F(RegistrationTest, RegisteringAClassAgainStartsAnEmptyClass) {
  ASSERT_TRUE(Run("old = Vec(1, 2)"));
  lua_ex::RegisterClass<Vec>(L, "Vec");
  EXPECT_EQ(EvalText("getmetatable(Vec)"), "nil");  // no constructor yet
  lua_ex::PushObject(L, Vec(5, 6, 0, 0));
  lua_setglobal(L, "fresh");
  EXPECT_EQ(FirstError("local x = fresh.x"), "can't find 'x' class variable. (forgot registering class variable ?)");
  // Registrars after it fill the new class; objects made before keep theirs.
  lua_ex::RegisterMember<Vec>(L, "x", &Vec::x);
  EXPECT_EQ(EvalText("fresh.x"), "5");
  EXPECT_EQ(EvalText("old.y"), "2");
  EXPECT_EQ(FirstError("local y = fresh.y"), "can't find 'y' class variable. (forgot registering class variable ?)");
  // The class name is the last one registered.
  lua_ex::RegisterClass<Vec>(L, "Point");
  EXPECT_STREQ(lua_ex::ClassName<Vec>, "Point");
  EXPECT_EQ(EvalText("Point.__name"), "Point");
}

TEST_F(RegistrationTest, RegistrarsWithoutAClassTableDoNothing) {
  struct Unbound {
    double d = 0;
    void m() {}
  };
  const int top = lua_gettop(L);
  lua_ex::RegisterConstructor<Unbound>(L);
  lua_ex::RegisterMember<Unbound>(L, "d", &Unbound::d);
  lua_ex::RegisterMethod<Unbound>(L, "m", &Unbound::m);
  EXPECT_EQ(lua_gettop(L), top);
  // An object of a class never registered here has no methods, but is
  // still deleted when collected.
  const int vecs = Vec::count.live();
  struct Holder {
    Vec v;
  };
  lua_ex::PushObject(L, Holder{});
  ASSERT_TRUE(lua_getmetatable(L, -1));
  lua_getfield(L, -1, "__index");
  EXPECT_TRUE(lua_isnil(L, -1));
  lua_settop(L, top);
  lua_gc(L, LUA_GCCOLLECT, 0);
  EXPECT_EQ(Vec::count.live(), vecs);
}

}  // namespace
}  // namespace sbtest
