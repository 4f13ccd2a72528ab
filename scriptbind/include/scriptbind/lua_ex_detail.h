#pragma once
// The machinery behind lua_ex.h (namespace lua_ex::detail): value traits,
// the layouts of object and accessor userdata, pins, protected runs, the
// generic invoker and the pieces of registration and script calls.
//
// Part of lua_ex.h, which includes it once the public types and templates
// it builds on (holders, accessors, stack conversions) are declared:
// include lua_ex.h, not this file.

#include <lua.hpp>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <functional>
#include <limits>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

namespace lua_ex {
namespace detail {

// ---------------------------------------------------------------------------
// Value traits and conversions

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

// ---------------------------------------------------------------------------
// Objects: class identity, userdata layouts, pins and protected runs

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

// ---------------------------------------------------------------------------
// Generic invoker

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

// ---------------------------------------------------------------------------
// Registration

// Creates the class table (fields __name, __index, __newindex, __gc) and
// stores it as the global of the name and in the registry under the key.
void RegisterClassTable(lua_State* L, const char* name, const void* key);
// Pushes the class table of the key when it is a table, else returns false
// and leaves the stack as it was.
bool PushRegisteredClass(lua_State* L, const void* key);

// ---------------------------------------------------------------------------
// Calling script functions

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
}  // namespace lua_ex
