#pragma once
// Binding layer between the plug-in's C++ classes and an embedded Lua 5.1
// state: the runtime (error reporting, value conversions, member access,
// table handles), class/member/method registration through one generic
// invoker, and typed calls of script functions.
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
#include <limits>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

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
// Value conversions between the stack and plain values

namespace detail {

template <class>
inline constexpr bool always_false = false;

template <class T>
inline constexpr bool is_text = std::is_same_v<std::remove_cv_t<T>, const char*> ||
                                std::is_same_v<std::remove_cv_t<T>, char*>;

template <class T>
inline constexpr bool is_plain = std::is_arithmetic_v<T> || is_text<T>;

template <class T>
inline constexpr bool is_table = std::is_same_v<std::remove_cvref_t<T>, table_handle>;

// Number to integer: truncation toward zero; NaN gives 0, values outside
// the type's range give its nearest limit.
template <class I>
I SaturatingCast(double d) {
  static_assert(std::is_integral_v<I>);
  if (std::isnan(d)) return 0;
  constexpr double lo = static_cast<double>(std::numeric_limits<I>::min());
  // max()+1 is a power of two and exactly representable.
  constexpr double hi = static_cast<double>(std::numeric_limits<I>::max() / 2 + 1) * 2.0;
  if (d <= lo) return std::numeric_limits<I>::min();
  if (d >= hi) return std::numeric_limits<I>::max();
  return static_cast<I>(d);
}

bool ReadBool(lua_State* L, int index);

}  // namespace detail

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

namespace detail {

// Identity of a bound class: the address of its tag.
template <class T>
struct class_key {
  static constexpr char tag = 0;
};
template <class T>
constexpr const void* KeyOf() {
  return &class_key<std::remove_cv_t<T>>::tag;
}

extern const char kObjectMagic;
extern const char kAccessorMagic;

// Layout of every object userdata: a private header, then the holder.
struct object_header {
  const void* magic;      // &kObjectMagic
  const void* class_key;  // KeyOf<T>(); null once the object was collected
  user* holder;           // null once the holder was destroyed
  object_header* owner;   // object that a reference points into, or null
  long pins;              // bound calls in progress that use the object
};
// Lua aligns userdata blocks for a double or a pointer only.
inline constexpr std::size_t kBlockAlign = alignof(void*);
// The holder follows the header; its size is the holder's own (a value is
// held inside it), at least kHolderSize (a reference).
inline constexpr std::size_t kHolderSize = 2 * sizeof(void*);
struct object_block {
  object_header head;
  alignas(kBlockAlign) unsigned char holder[kHolderSize];
};
// Whether a userdata of this many bytes can be an object block.
inline bool IsObjectBlockSize(std::size_t bytes) { return bytes >= sizeof(object_block); }
template <class H>
inline constexpr std::size_t kBlockSizeOf = offsetof(object_block, holder) + (sizeof(H) > kHolderSize ? sizeof(H) : kHolderSize);

// Layout of every accessor userdata.
inline constexpr std::size_t kAccessorSize = 4 * sizeof(void*);
struct accessor_block {
  const void* magic;  // &kAccessorMagic
  var_base* var;
  alignas(kBlockAlign) unsigned char storage[kAccessorSize];
};

[[noreturn]] void RaiseNoClass(lua_State* L);
bool OwnersAlive(const object_header* owner);

// The header of a live object of the class, or the "no class" error.
inline object_header* CheckHeader(lua_State* L, int index, const void* key) {
  if (lua_type(L, index) == LUA_TUSERDATA && IsObjectBlockSize(lua_objlen(L, index))) {
    auto* b = static_cast<object_block*>(lua_touserdata(L, index));
    if (b->head.magic == &kObjectMagic && b->head.class_key == key &&
        (b->head.owner == nullptr || OwnersAlive(b->head.owner)))
      return &b->head;
  }
  RaiseNoClass(L);
}

// The held object of a live object of the class, or the "no class" error.
inline void* CheckObject(lua_State* L, int index, const void* key) {
  return CheckHeader(L, index, key)->holder->object;
}

// Destroys the holder of an object that was collected while calls used it.
void DestroyHolder(object_header* head);

// Keeps an object (and the objects it refers into) from being deleted while
// a bound call uses it: a script run from inside the call may call "__gc"
// by hand. Such a deletion waits until the last pin goes.
class pin {
 public:
  explicit pin(object_header* head) : head_(head) {
    for (object_header* h = head; h; h = h->owner) ++h->pins;
  }
  pin(pin&& other) noexcept : head_(other.head_) { other.head_ = nullptr; }
  pin& operator=(pin&&) = delete;
  ~pin() {
    for (object_header* h = head_; h; h = h->owner)
      if (--h->pins == 0 && h->class_key == nullptr && h->holder) DestroyHolder(h);
  }

 private:
  object_header* head_;
};

// An object argument or `self` of a bound call: its address, pinned.
template <class T>
struct pinned {
  T* object;
  pin guard;
};
template <class T>
pinned<T> ReadPinned(lua_State* L, int index) {
  object_header* head = CheckHeader(L, index, KeyOf<T>());
  return pinned<T>{static_cast<T*>(head->holder->object), pin(head)};
}

// Pushes the class table registered for the key, or nil.
void PushClassTableOf(lua_State* L, const void* key);

// Pushes the metatable for objects of a class not registered in the state:
// no methods, only "__gc", so the held object is still deleted.
void PushOrphanMetatable(lua_State* L);

// Pushes a new object userdata holding an H built from the arguments.
template <class T, class H, class... A>
object_block* PushHolder(lua_State* L, A&&... a) {
  static_assert(alignof(H) <= kBlockAlign, "Lua does not align a block for this value");
  auto* b = static_cast<object_block*>(lua_newuserdata(L, kBlockSizeOf<H>));
  b->head = object_header{nullptr, nullptr, nullptr, nullptr, 0};
  // The holder may run past the struct's own holder field: the block was
  // made to its size.
  void* place = reinterpret_cast<unsigned char*>(b) + offsetof(object_block, holder);
  H* h = new (place) H(std::forward<A>(a)...);
  b->head = object_header{&kObjectMagic, KeyOf<T>(), h, nullptr, 0};
  PushClassTableOf(L, KeyOf<T>());
  if (lua_type(L, -1) != LUA_TTABLE) {
    lua_pop(L, 1);
    PushOrphanMetatable(L);
  }
  lua_setmetatable(L, -2);
  return b;
}

// Makes the reference at refIndex keep the object at ownerIndex alive.
void AttachOwner(lua_State* L, int refIndex, int ownerIndex);

// Runs f, turning a C++ exception into a Lua error with its text. Lua's own
// errors (thrown as a pointer by the C++ build of the interpreter) pass.
[[noreturn]] void RaiseText(lua_State* L, const char* text);
template <class F>
int Guard(lua_State* L, F&& f) {
  char message[512];
  try {
    return f();
  } catch (const std::exception& e) {
    std::snprintf(message, sizeof message, "%s", e.what());
  } catch (void*) {
    throw;
  } catch (...) {
    std::snprintf(message, sizeof message, "%s", "unknown C++ exception");
  }
  RaiseText(L, message);
}

// Runs body(L, context) in protected mode with the top nargs values as its
// arguments 1..nargs. On success leaves nresults values and returns 0; on
// failure leaves the error value on the top and returns the status.
using protected_body = int (*)(lua_State* L, void* context);
int RunProtected(lua_State* L, int nargs, int nresults, protected_body body, void* context);
// The same, reporting a failure through EmitError; leaves nothing on failure.
int RunReported(lua_State* L, int nargs, int nresults, protected_body body, void* context);

template <class F>
int ProtectedLambda(lua_State* L, void* context) {
  return (*static_cast<F*>(context))(L);
}
// RunReported with a callable.
template <class F>
int RunReportedFn(lua_State* L, int nargs, int nresults, F&& f) {
  using Fn = std::remove_reference_t<F>;
  return RunReported(L, nargs, nresults, &ProtectedLambda<Fn>, &f);
}

// Stores the string at the top into the state's result anchor, so that the
// returned text outlives the value on the stack. Null for non-text values.
const char* AnchorText(lua_State* L);

}  // namespace detail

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

namespace detail {

template <class F>
struct fn_traits;
template <class R, class... A>
struct fn_traits<R (*)(A...)> {
  using result = R;
  using args = std::tuple<A...>;
  using owner = void;
};
template <class R, class... A>
struct fn_traits<R (*)(A...) noexcept> : fn_traits<R (*)(A...)> {};
template <class R, class C, class... A>
struct fn_traits<R (C::*)(A...)> {
  using result = R;
  using args = std::tuple<A...>;
  using owner = C;
};
template <class R, class C, class... A>
struct fn_traits<R (C::*)(A...) const> : fn_traits<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct fn_traits<R (C::*)(A...) noexcept> : fn_traits<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct fn_traits<R (C::*)(A...) const noexcept> : fn_traits<R (C::*)(A...)> {};

// How one parameter of type A is read from the stack and passed on.
template <class A>
struct arg {
  using bare = std::remove_cvref_t<A>;
  static constexpr bool plain = is_plain<bare> || is_table<bare>;
  static constexpr bool pointer = std::is_pointer_v<bare> && !is_text<bare>;
  static constexpr bool by_ref = std::is_reference_v<A> && !plain;
  using object = std::remove_cv_t<std::remove_pointer_t<bare>>;
  using storage = std::conditional_t<plain, bare, std::conditional_t<pointer || by_ref, pinned<object>, bare>>;

  static storage read(lua_State* L, int index) {
    if constexpr (plain)
      return ReadValue<bare>(L, index);
    else if constexpr (pointer || by_ref)
      return ReadPinned<object>(L, index);
    else
      return ReadObject<bare>(L, index);
  }
  static decltype(auto) pass(storage& s) {
    if constexpr (by_ref)
      return static_cast<A>(*s.object);
    else if constexpr (pointer)
      return s.object;
    else if constexpr (plain)
      return static_cast<storage&>(s);
    else
      return std::move(s);
  }
};

template <class Tuple, std::size_t... I>
auto ReadArgs(lua_State* L, int base, std::index_sequence<I...>) {
  constexpr std::size_t N = sizeof...(I);
  (void)L;
  (void)base;
  // Read from the last argument to the first: an argument whose reading
  // removes its value from the stack (a nil table) then shifts nothing that
  // is still to be read. The list is evaluated left to right.
  return std::tuple<typename arg<std::tuple_element_t<N - 1 - I, Tuple>>::storage...>{
      arg<std::tuple_element_t<N - 1 - I, Tuple>>::read(L, base + static_cast<int>(N - 1 - I))...};
}

// Pushes a method's result; returns the number of results.
template <class R, class Fn>
int CallAndPush(lua_State* L, Fn&& fn) {
  if constexpr (std::is_void_v<R>) {
    fn();
    return 0;
  } else {
    using bare = std::remove_cvref_t<R>;
    if constexpr (is_plain<bare>) {
      PushValue<bare>(L, fn());
    } else {
      static_assert(!std::is_pointer_v<bare>, "pointer results are not bound");
      PushObject<bare>(L, fn());
    }
    return 1;
  }
}

template <class F, class T>
struct method_block {
  F fn;
};

template <class F, class T, std::size_t... I>
int InvokeImpl(lua_State* L, std::index_sequence<I...> seq) {
  using tr = fn_traits<F>;
  using Args = typename tr::args;
  constexpr std::size_t N = sizeof...(I);
  constexpr bool method = !std::is_void_v<T>;
  auto rev = ReadArgs<Args>(L, method ? 2 : 1, seq);
  // The upvalue is out of the scripts' reach (Lua's debug library does not
  // touch the upvalues of native functions).
  F fn;
  if constexpr (method) {
    fn = static_cast<method_block<F, T>*>(lua_touserdata(L, lua_upvalueindex(1)))->fn;
    pinned<T> self = ReadPinned<T>(L, 1);
    return CallAndPush<typename tr::result>(L, [&]() -> decltype(auto) {
      return std::invoke(fn, self.object,
                         arg<std::tuple_element_t<I, Args>>::pass(std::get<N - 1 - I>(rev))...);
    });
  } else {
    fn = reinterpret_cast<F>(lua_touserdata(L, lua_upvalueindex(1)));
    return CallAndPush<typename tr::result>(L, [&]() -> decltype(auto) {
      return fn(arg<std::tuple_element_t<I, Args>>::pass(std::get<N - 1 - I>(rev))...);
    });
  }
}

}  // namespace detail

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

namespace detail {
// Creates the class table (fields __name, __index, __newindex, __gc) and
// stores it as the global of the name and in the registry under the key.
void RegisterClassTable(lua_State* L, const char* name, const void* key);
// Pushes the class table of the key when it is a table, else returns false
// and leaves the stack as it was.
bool PushRegisteredClass(lua_State* L, const void* key);
}  // namespace detail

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

namespace detail {

template <class A>
void PushArgument(lua_State* L, const A& a) {
  using D = std::decay_t<const A>;  // a string literal is text
  if constexpr (is_plain<D>)
    PushValue<D>(L, a);
  else if constexpr (std::is_pointer_v<D>)
    PushReference(L, a);
  else
    PushObject<D>(L, a);
}

// Runs the function at the top (below it nothing of the call) with the
// handler at handlerIndex; leaves exactly one result. A failure whose
// handler did not run (no memory, error in the handler) is reported here;
// every failure leaves nil.
void FinishCall(lua_State* L, int status);
void EmitNotAFunction(lua_State* L, const char* name);

}  // namespace detail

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
