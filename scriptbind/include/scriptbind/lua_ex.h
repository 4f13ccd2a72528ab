#pragma once
// Binding layer between the plug-in's C++ classes and an embedded Lua 5.1
// state: the runtime (error reporting, value conversions, member access,
// table handles), class/member/method registration through one generic
// invoker, and typed calls of script functions. The machinery behind these
// templates (namespace detail) is in lua_ex_detail.h.
//
// Every entry point that may be used outside a running script (InitRuntime,
// the registrars, call, GetGlobalTable, table_handle field access, EmitError)
// runs its Lua work in protected mode, so a script error, a metamethod that
// raises, or an allocation failure is reported and never reaches the
// interpreter's panic handler.

#include <lua.hpp>

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <initializer_list>
#include <limits>
#include <new>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "scriptbind/budget.h"
#include "scriptbind/errors.h"

namespace lua_ex {

class table_handle;

// ---------------------------------------------------------------------------
// Runtime set-up and error reporting

// Creates the 64-bit integer metatables "__s64" and "__u64" as globals.
void InitRuntime(lua_State* L);
// Message handler for lua_pcall: emits the error text and the call stack,
// returns no value (the error value left by lua_pcall is nil).
int CallErrorHandler(lua_State* L);
// Emits the script call stack from the given level outward, one line a level.
void TraceCallStack(lua_State* L, int level);
// Formats one line (at most 4095 bytes) and hands it to the script global
// _ALERT when that is a function, else writes it to standard output. A
// failing _ALERT falls back to standard output. The stack is left unchanged.
void EmitError(lua_State* L, const char* format, ...) __attribute__((format(printf, 2, 3)));

class failure_collector;
namespace detail {
bool CollectFailure(lua_State* L, int status, const char* text);
}

// While it lives, the protected steps of the library that report their own
// failure (InitRuntime, the registrars, table field access) on the
// collector's state keep quiet and the collector keeps the first failure:
// a host that sets up a state learns whether everything was done and can
// say so once. Collectors nest; the innermost one collects. One thread only.
class failure_collector {
 public:
  explicit failure_collector(lua_State* L);
  ~failure_collector();
  failure_collector(const failure_collector&) = delete;
  failure_collector& operator=(const failure_collector&) = delete;

  // The status of the first failure (a LUA_ERR* value), 0 while none.
  int status() const { return status_; }
  // Its error text ("not enough memory", a script error...).
  const std::string& text() const { return text_; }

 private:
  friend bool detail::CollectFailure(lua_State* L, int status, const char* text);
  const void* registry_;
  failure_collector* outer_;
  int status_ = 0;
  std::string text_;
};

// ---------------------------------------------------------------------------
// Table handles: a reference-counted handle on a table that stands on the
// Lua stack. The table stays on the stack while any handle lives and is
// removed, wherever it stands by then, when the last one goes.

struct table_slot {
  lua_State* L;
  int index;             // absolute stack index where the table was last seen
  const void* identity;  // lua_topointer of the table; null when invalid
  int refs;

  table_slot(lua_State* L, int index);
  ~table_slot();
  table_slot(const table_slot&) = delete;
  table_slot& operator=(const table_slot&) = delete;

  bool Validate();
  void AddRef();
  void Release();
};

class table_handle {
 public:
  // Pushes a new empty table and takes a handle on it.
  explicit table_handle(lua_State* L);
  // Takes a handle on the value at the index. A value that is not a table
  // (nil included) is removed from the stack and the handle is invalid.
  table_handle(lua_State* L, int index);
  table_handle(const table_handle& other);
  table_handle& operator=(const table_handle& other);
  ~table_handle();

  bool IsValid() const;
  // Absolute stack index of the table, 0 when the handle is invalid.
  int Index() const;
  lua_State* State() const { return slot_->L; }

  // Stores one field (through the table's __newindex, if any); does nothing
  // on an invalid handle. A failing metamethod is reported, not raised.
  void SetField(const char* name, int value);
  void SetField(const char* name, double value);
  void SetField(const char* name, const char* value);
  // Stores several fields in one protected run, in order; a failing
  // metamethod is reported and the fields after it are left as they were.
  using FieldValue = std::variant<int, double, const char*>;
  void SetFields(std::initializer_list<std::pair<const char*, FieldValue>> fields);
  // Reads one field as text: the string (a number as its text), or null for
  // a missing or non-text field or an invalid handle. The text stays valid
  // until the next field read or script call on the same state; copy it.
  const char* GetField(const char* name);

 private:
  table_slot* slot_;
};

table_handle ReadTableArg(lua_State* L, int index);
// A handle on the value at the top of the stack.
table_handle TableFromTop(lua_State* L);
// A handle on the global of the name (invalid when it is not a table).
table_handle GetGlobalTable(lua_State* L, const char* name);

// ---------------------------------------------------------------------------
// Member access metamethods and class tables

int GetMember(lua_State* L);
int SetMember(lua_State* L);
void FindInParents(lua_State* L);
// Pushes the global of the class name: the class table, or nil.
void PushClassTable(lua_State* L, const char* name);
// The "__gc" function of every class table.
int DestroyUser(lua_State* L);

// Script name under which class T was last registered.
template <class T>
inline char ClassName[256] = "";

// Holders: the one object inside every object userdata.
struct user {
  void* object;
  explicit user(void* p) : object(p) {}
  virtual ~user() {}
  user(const user&) = delete;
  user& operator=(const user&) = delete;
};

// A value owned by Lua, kept inside the object's own block: making an
// object is one allocation, and the value goes with the block.
template <class T>
struct val2user : user {
  val2user() : user(nullptr) { object = new (storage) T(); }
  explicit val2user(const T& value) : user(nullptr) { object = new (storage) T(value); }
  template <class... A>
  explicit val2user(std::in_place_t, A&&... a) : user(nullptr) {
    object = new (storage) T(std::forward<A>(a)...);
  }
  ~val2user() override {
    if (object) static_cast<T*>(object)->~T();
  }
  alignas(T) unsigned char storage[sizeof(T)];
};

template <class T>
struct ref2user : user {
  explicit ref2user(T* p) : user(p) {}
};

// Member-variable accessors, stored as userdata in the class table.
struct var_base {
  virtual void get(lua_State* L) = 0;
  virtual void set(lua_State* L) = 0;

 protected:
  ~var_base() = default;
};

// Stack conversions and objects, defined below; the detail header builds on
// them.
template <class T>
T ReadValue(lua_State* L, int index);
template <class T>
void PushValue(lua_State* L, T value);
template <class P>
P ReadObject(lua_State* L, int index);
template <class T>
void PushObject(lua_State* L, const T& value);
template <class T>
void PushReference(lua_State* L, T* address);

}  // namespace lua_ex

#include "scriptbind/lua_ex_detail.h"

namespace lua_ex {

// ---------------------------------------------------------------------------
// Value conversions between the stack and plain values

// Reads the value at the index as T: text (const char*, null for values that
// are neither string nor number), any arithmetic type, bool, or a table
// handle.
template <class T>
T ReadValue(lua_State* L, int index) {
  if constexpr (std::is_same_v<T, bool>) {
    return detail::ReadBool(L, index);
  } else if constexpr (detail::is_text<T>) {
    return const_cast<T>(lua_tolstring(L, index, nullptr));
  } else if constexpr (std::is_floating_point_v<T>) {
    return static_cast<T>(lua_tonumber(L, index));
  } else if constexpr (std::is_integral_v<T>) {
    return detail::SaturatingCast<T>(lua_tonumber(L, index));
  } else if constexpr (detail::is_table<T>) {
    return ReadTableArg(L, index);
  } else {
    static_assert(detail::always_false<T>, "no stack conversion for this type");
  }
}

template <class T>
void PushValue(lua_State* L, T value) {
  if constexpr (std::is_same_v<T, bool>) {
    lua_pushboolean(L, value ? 1 : 0);
  } else if constexpr (detail::is_text<T>) {
    lua_pushstring(L, value);
  } else if constexpr (std::is_arithmetic_v<T>) {
    lua_pushnumber(L, static_cast<lua_Number>(value));
  } else {
    static_assert(detail::always_false<T>, "no stack conversion for this type");
  }
}

// Removes the top value.
inline void PopValue(lua_State* L) { lua_settop(L, -2); }

// Reads the top value as T and removes it. For text, the result stays valid
// only until the next operation on the state: copy it at once.
template <class T>
T PopValue(lua_State* L) {
  if constexpr (detail::is_table<T>) {
    return TableFromTop(L);
  } else {
    T value = ReadValue<T>(L, -1);
    lua_settop(L, -2);
    return value;
  }
}

// ---------------------------------------------------------------------------
// Objects on the stack

// Reads the object at the index as P: T* (address), T& (reference) or T
// (a copy). Anything that is not a live object of class T raises
// "no class at first argument. (forgot ':' expression ?)".
template <class P>
P ReadObject(lua_State* L, int index) {
  using T = std::remove_cv_t<std::remove_pointer_t<std::remove_reference_t<P>>>;
  T* p = static_cast<T*>(detail::CheckObject(L, index, detail::KeyOf<T>()));
  if constexpr (std::is_pointer_v<P>)
    return p;
  else
    return *p;
}

// Pushes a copy of the value as a new object owned by Lua.
template <class T>
void PushObject(lua_State* L, const T& value) {
  detail::PushHolder<T, val2user<T>>(L, value);
}

// Pushes an object that refers to one living elsewhere (deletes nothing).
template <class T>
void PushReference(lua_State* L, T* address) {
  detail::PushHolder<T, ref2user<T>>(L, address);
}

// ---------------------------------------------------------------------------
// Member-variable accessors

template <class T, class V>
struct mem_var final : var_base {
  V T::*member;
  explicit mem_var(V T::*m) : member(m) {}

  void get(lua_State* L) override {
    detail::Guard(L, [&] {
      T* obj = ReadObject<T*>(L, 1);
      if constexpr (detail::is_plain<V>) {
        PushValue<V>(L, obj->*member);
      } else {
        PushReference<V>(L, &(obj->*member));
        detail::AttachOwner(L, lua_gettop(L), 1);
      }
      return 0;
    });
  }
  void set(lua_State* L) override {
    detail::Guard(L, [&] {
      T* obj = ReadObject<T*>(L, 1);
      if constexpr (detail::is_plain<V>)
        obj->*member = ReadValue<V>(L, 3);
      else
        obj->*member = ReadObject<V>(L, 3);
      return 0;
    });
  }
};

// ---------------------------------------------------------------------------
// Generic invoker

// The native function behind every bound method (T the bound class) and
// global function (T void).
template <class F, class T = void>
int Invoke(lua_State* L) {
  return detail::Guard(L, [L] {
    return detail::InvokeImpl<F, T>(
        L, std::make_index_sequence<std::tuple_size_v<typename detail::fn_traits<F>::args>>());
  });
}

// Pushes a native closure of the invoker with the top value as upvalue 1.
template <class F, class T = void>
void PushInvoker(lua_State* L) {
  lua_pushcclosure(L, &Invoke<F, T>, 1);
}

// The script constructor of class T from arguments A... (slot 1 holds the
// class table; missing arguments read as 0, null text or false).
template <class T, class... A>
int Construct(lua_State* L) {
  return detail::Guard(L, [L] {
    using Args = std::tuple<A...>;
    constexpr std::size_t N = sizeof...(A);
    auto rev = detail::ReadArgs<Args>(L, 2, std::make_index_sequence<N>());
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      detail::PushHolder<T, val2user<T>>(
          L, std::in_place,
          detail::arg<std::tuple_element_t<I, Args>>::pass(std::get<N - 1 - I>(rev))...);
    }(std::make_index_sequence<N>());
    return 1;
  });
}

// ---------------------------------------------------------------------------
// Registration

template <class T>
void RegisterClass(lua_State* L, const char* name) {
  if (name) std::snprintf(ClassName<T>, sizeof ClassName<T>, "%s", name);
  detail::RegisterClassTable(L, name ? name : ClassName<T>, detail::KeyOf<T>());
}

// Gives T's class table a metatable whose "__call" is the constructor.
template <class T>
void RegisterConstructor(lua_State* L, lua_CFunction constructor) {
  detail::RunReportedFn(L, 0, 0, [&](lua_State* S) {
    if (!detail::PushRegisteredClass(S, detail::KeyOf<T>())) return 0;
    lua_createtable(S, 0, 1);
    lua_pushstring(S, "__call");
    lua_pushcclosure(S, constructor, 0);
    lua_rawset(S, -3);
    lua_setmetatable(S, -2);
    lua_pop(S, 1);
    return 0;
  });
}
template <class T, class... A>
void RegisterConstructor(lua_State* L) {
  RegisterConstructor<T>(L, &Construct<T, A...>);
}

template <class T, class V, class C>
void RegisterMember(lua_State* L, const char* name, V C::*member) {
  static_assert(std::is_base_of_v<C, T>, "member of another class");
  static_assert(sizeof(mem_var<T, V>) <= detail::kAccessorSize &&
                alignof(mem_var<T, V>) <= detail::kBlockAlign);
  V T::*m = member;
  detail::RunReportedFn(L, 0, 0, [&](lua_State* S) {
    if (!detail::PushRegisteredClass(S, detail::KeyOf<T>())) return 0;
    lua_pushstring(S, name);
    auto* b = static_cast<detail::accessor_block*>(lua_newuserdata(S, sizeof(detail::accessor_block)));
    b->var = new (b->storage) mem_var<T, V>(m);
    b->magic = &detail::kAccessorMagic;
    lua_rawset(S, -3);
    lua_pop(S, 1);
    return 0;
  });
}

template <class T, class F>
void RegisterMethod(lua_State* L, const char* name, F method) {
  static_assert(std::is_member_function_pointer_v<F>, "not a member function");
  static_assert(std::is_base_of_v<typename detail::fn_traits<F>::owner, T>, "method of another class");
  detail::RunReportedFn(L, 0, 0, [&](lua_State* S) {
    if (!detail::PushRegisteredClass(S, detail::KeyOf<T>())) return 0;
    lua_pushstring(S, name);
    using block = detail::method_block<F, T>;
    auto* b = static_cast<block*>(lua_newuserdata(S, sizeof(block)));
    b->fn = method;
    PushInvoker<F, T>(S);
    lua_rawset(S, -3);
    lua_pop(S, 1);
    return 0;
  });
}

template <class F>
void RegisterFunction(lua_State* L, const char* name, F function) {
  static_assert(std::is_pointer_v<F> && std::is_function_v<std::remove_pointer_t<F>>,
                "not a function pointer");
  detail::RunReportedFn(L, 0, 0, [&](lua_State* S) {
    lua_pushstring(S, name);
    lua_pushlightuserdata(S, reinterpret_cast<void*>(function));
    PushInvoker<F>(S);
    lua_settable(S, LUA_GLOBALSINDEX);
    return 0;
  });
}

// ---------------------------------------------------------------------------
// Calling script functions

// Calls the script global `name` with the arguments under CallErrorHandler
// and returns its first result as R (void, text, a number or bool). Plain
// arguments are pushed as values, objects as copies owned by Lua. A script
// error is printed with its call stack and gives the empty result (null
// text, 0, false). The call is a script run (budget.h) unless one on the
// state is under way already. A text result stays valid until the next call or field
// read on the state: copy it at once. The stack is left as it was found.
template <class R = void, class... Args>
R call(lua_State* L, const char* name, const Args&... args) {
  struct job {
    const char* name;
    std::tuple<const Args&...> args;
    std::conditional_t<std::is_void_v<R>, int, R> result{};
  } j{name, std::tuple<const Args&...>(args...)};

  script_run run(L);  // the call's time budget, unless a run is under way
  detail::RunReportedFn(L, 0, 0, [&j](lua_State* S) {
    // Room for the handler, the function, the arguments and what pushing an
    // object needs for a moment.
    if (!lua_checkstack(S, static_cast<int>(sizeof...(Args)) + 8))
      detail::RaiseText(S, "too many arguments for a script call");
    lua_pushcclosure(S, &CallErrorHandler, 0);
    const int handler = lua_gettop(S);
    lua_pushstring(S, j.name);
    lua_gettable(S, LUA_GLOBALSINDEX);
    if (lua_type(S, -1) == LUA_TFUNCTION) {
      std::apply([S](const auto&... a) { (detail::PushArgument(S, a), ...); }, j.args);
      detail::FinishCall(S, lua_pcall(S, static_cast<int>(sizeof...(Args)), 1, handler));
    } else {
      detail::EmitNotAFunction(S, j.name);
    }
    lua_remove(S, handler);
    if constexpr (detail::is_text<R>)
      j.result = detail::AnchorText(S);
    else if constexpr (!std::is_void_v<R>)
      j.result = ReadValue<R>(S, -1);
    lua_pop(S, 1);
    return 0;
  });
  if constexpr (!std::is_void_v<R>) return j.result;
}

}  // namespace lua_ex
