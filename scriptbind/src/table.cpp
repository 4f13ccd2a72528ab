// Reference-counted handles on tables that stand on the Lua stack.

#include "scriptbind/lua_ex.h"

namespace lua_ex {

// A table is held by its position and by its lua_topointer identity, so that it can be found again
// after the stack shifts. Positions outside 1..top leave the slot invalid, and non-table values
// are removed here.
table_slot::table_slot(lua_State* state, int at) : L(state), index(at), identity(nullptr), refs(0) {
  if (at <= 0 || at > lua_gettop(L)) return;  // no value there: invalid
  if (lua_type(L, at) == LUA_TTABLE)
    identity = lua_topointer(L, at);
  else
    lua_remove(L, at);  // nil, or a value that is not a table: invalid, and not left behind
}

table_slot::~table_slot() {
  // The handle owns the stack slot, so the table is removed only while Validate still finds it; a
  // lost table is left alone.
  if (Validate()) lua_remove(L, index);
}

// The remembered index is tried first, then the stack is scanned from the bottom. For example, if
// the table at 5 moves to 4 after a value below it is removed, index becomes 4. If the same table
// stands twice, the lowest position wins.
bool table_slot::Validate() {
  if (!identity) return false;
  const int top = lua_gettop(L);
  auto matches = [&](int i) { return lua_type(L, i) == LUA_TTABLE && lua_topointer(L, i) == identity; };
  if (index >= 1 && index <= top && matches(index)) return true;
  for (int i = 1; i <= top; ++i) {
    if (matches(i)) {
      index = i;
      return true;
    }
  }
  identity = nullptr;  // lost for good
  return false;
}

void table_slot::AddRef() { ++refs; }

void table_slot::Release() {
  // Slots come from MakeSlot with a count of 1; the last Release deletes the slot, and its
  // destructor pops the table.
  if (--refs <= 0) delete this;
}

namespace {

table_slot* MakeSlot(lua_State* L, int index) {
  auto* slot = new table_slot(L, index);
  slot->AddRef();
  return slot;
}

}  // namespace

table_handle::table_handle(lua_State* L) {
  const int status = detail::RunReportedFn(L, 0, 1, [](lua_State* S) {
    lua_createtable(S, 0, 0);
    return 1;
  });
  // A nonzero status gives index 0, which the slot treats as invalid.
  slot_ = MakeSlot(L, status == 0 ? lua_gettop(L) : 0);
}

table_handle::table_handle(lua_State* L, int index) {
  // With top 5, -1 becomes 5. Pseudo-indices at or below LUA_REGISTRYINDEX stay negative and so
  // give an invalid handle.
  if (index < 0 && index > LUA_REGISTRYINDEX) index += lua_gettop(L) + 1;
  slot_ = MakeSlot(L, index);
}

table_handle::table_handle(const table_handle& other) : slot_(other.slot_) { slot_->AddRef(); }

table_handle& table_handle::operator=(const table_handle& other) {
  // AddRef comes before Release so that self-assignment cannot delete the shared slot.
  other.slot_->AddRef();
  slot_->Release();
  slot_ = other.slot_;
  return *this;
}

table_handle::~table_handle() { slot_->Release(); }

bool table_handle::IsValid() const { return slot_->Validate(); }

int table_handle::Index() const { return slot_->Validate() ? slot_->index : 0; }

void table_handle::SetFields(std::initializer_list<std::pair<const char*, FieldValue>> fields) {
  if (!slot_->Validate()) return;
  lua_State* L = slot_->L;
  // The pushed copy becomes the runner's argument 1, which lua_settable writes into.
  lua_pushvalue(L, slot_->index);
  detail::RunReportedFn(L, 1, 0, [&](lua_State* S) {
    for (const auto& [name, value] : fields) {
      lua_pushstring(S, name);
      std::visit([S](auto v) { PushValue<decltype(v)>(S, v); }, value);
      lua_settable(S, 1);
    }
    return 0;
  });
}

void table_handle::SetField(const char* name, int value) { SetFields({{name, value}}); }
void table_handle::SetField(const char* name, double value) { SetFields({{name, value}}); }
void table_handle::SetField(const char* name, const char* value) { SetFields({{name, value}}); }

const char* table_handle::GetField(const char* name) {
  if (!slot_->Validate()) return nullptr;
  lua_State* L = slot_->L;
  const char* text = nullptr;
  lua_pushvalue(L, slot_->index);
  detail::RunReportedFn(L, 1, 0, [&](lua_State* S) {
    lua_pushstring(S, name);
    lua_gettable(S, 1);
    text = detail::AnchorText(S);
    return 0;
  });
  return text;
}

table_handle ReadTableArg(lua_State* L, int index) { return table_handle(L, index); }

table_handle TableFromTop(lua_State* L) { return table_handle(L, lua_gettop(L)); }

table_handle GetGlobalTable(lua_State* L, const char* name) {
  const int status = detail::RunReportedFn(L, 0, 1, [&](lua_State* S) {
    lua_pushstring(S, name);
    lua_gettable(S, LUA_GLOBALSINDEX);
    return 1;
  });
  // A failed lookup gives index 0, an invalid handle.
  return status == 0 ? TableFromTop(L) : table_handle(L, 0);
}

}  // namespace lua_ex
