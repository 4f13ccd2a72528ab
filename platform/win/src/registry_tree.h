// The registry's tree of keys and values, shared by its file format
// (registry_format.cpp), its store (registry_store.cpp) and its API
// (registry_api.cpp). Names are compared and ordered without regard to case.
#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "win/registry.h"
#include "win/textcase.h"

namespace win::reg {

constexpr std::size_t kMaxKeyNameLength = 255;
constexpr std::size_t kMaxValueNameLength = 16383;

inline bool IsStringType(DWORD type) {
  return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

inline std::wstring Fold(std::wstring_view s) { return win::FoldCase(s); }

inline bool SameName(std::wstring_view a, std::wstring_view b) { return win::EqualNoCase(a, b); }

struct Value {
  std::wstring name;
  DWORD type = REG_NONE;
  std::wstring text;               // string types: the stored characters
  std::vector<std::uint8_t> bytes;  // other types
};

struct Node {
  std::wstring name;
  Node* parent = nullptr;
  std::vector<std::shared_ptr<Node>> children;  // ordered by folded name
  std::vector<Value> values;                    // in the order first set
  bool deleted = false;
};

inline const wchar_t* const kRootNames[] = {L"HKEY_CLASSES_ROOT", L"HKEY_CURRENT_USER",
                                            L"HKEY_LOCAL_MACHINE", L"HKEY_USERS"};
constexpr int kRootCount = 4;

inline int RootIndex(HKEY key) {
  auto v = reinterpret_cast<std::uintptr_t>(key);
  if (v >= 0x80000000u && v < 0x80000000u + kRootCount) return static_cast<int>(v - 0x80000000u);
  return -1;
}

inline std::shared_ptr<Node> FindChild(const Node& n, std::wstring_view name) {
  for (const auto& c : n.children)
    if (SameName(c->name, name)) return c;
  return nullptr;
}

inline std::size_t InsertChild(Node& n, std::shared_ptr<Node> child) {
  std::wstring key = Fold(child->name);
  auto it = std::find_if(n.children.begin(), n.children.end(),
                         [&](const std::shared_ptr<Node>& c) { return Fold(c->name) > key; });
  child->parent = &n;
  std::size_t index = static_cast<std::size_t>(it - n.children.begin());
  n.children.insert(it, std::move(child));
  return index;
}

inline Value* FindValue(Node& n, std::wstring_view name) {
  for (auto& v : n.values)
    if (SameName(v.name, name)) return &v;
  return nullptr;
}

}  // namespace win::reg
