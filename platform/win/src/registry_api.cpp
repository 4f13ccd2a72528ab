// The registry's Windows entry points: key handles, values and
// enumeration on the running registry (registry_store.h), with the A
// functions converting their code page 949 names and texts.
#include "win/registry.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "registry_store.h"
#include "win/codepage.h"

namespace {

using namespace win::reg;

// Splits a sub-key path. Answers ERROR_SUCCESS, ERROR_BAD_PATHNAME (leading
// or doubled separators) or ERROR_INVALID_PARAMETER (a name too long).
LONG SplitPath(std::wstring_view path, std::vector<std::wstring>& parts) {
  // The output vector is cleared first, so on any error it may hold the parts split before the
  // failing one.
  parts.clear();
  // An empty path has zero parts, so callers act on the key the handle already names.
  if (path.empty()) return ERROR_SUCCESS;
  if (path.front() == L'\\') return ERROR_BAD_PATHNAME;
  // One trailing separator is dropped, so "a\b\" splits like "a\b"; a second one leaves an empty
  // last segment, which is then refused as a bad path.
  if (path.back() == L'\\') path.remove_suffix(1);
  std::size_t start = 0;
  // The <= bound lets the segment after the last separator be read. For "a\bc": end=1 gives "a"
  // and start=2; then end=npos becomes 4, giving "bc" and start=5, which ends the loop.
  while (start <= path.size()) {
    std::size_t end = path.find(L'\\', start);
    if (end == std::wstring_view::npos) end = path.size();
    // An empty segment comes only from doubled separators such as "a\\b".
    if (end == start) return ERROR_BAD_PATHNAME;
    if (end - start > kMaxKeyNameLength) return ERROR_INVALID_PARAMETER;
    parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return ERROR_SUCCESS;
}

// Code page 949 text with embedded zeros -> wide text, segment by segment.
bool NarrowToWide(std::string_view bytes, std::wstring& out) {
  out.clear();
  std::size_t start = 0;
  // Each zero-separated segment is converted on its own, so embedded zeros survive. "ab\0cd"
  // becomes L"ab", L'\0', L"cd", and a trailing zero leaves an empty final segment, so the zero is
  // kept.
  for (;;) {
    std::size_t end = bytes.find('\0', start);
    std::string_view seg = bytes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    bool ok = true;
    out += win::Cp949ToWide(seg, &ok);
    // On a failed segment, out keeps what was converted so far; callers treat the whole text as
    // invalid.
    if (!ok) return false;
    if (end == std::string_view::npos) return true;
    out += L'\0';
    start = end + 1;
  }
}

// Wide text -> code page 949; a character the code page lacks becomes '?'.
std::string WideToNarrow(std::wstring_view text) {
  std::string out;
  std::size_t start = 0;
  // This mirrors NarrowToWide. The lossy conversion cannot fail, so every zero in the input
  // reappears in the output.
  for (;;) {
    std::size_t end = text.find(L'\0', start);
    std::wstring_view seg = text.substr(start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start);
    std::string conv = win::WideToCp949Lossy(seg);
    out += conv;
    if (end == std::wstring_view::npos) return out;
    out += '\0';
    start = end + 1;
  }
}

// A name handed to an A function, as wide text.
bool NarrowName(LPCSTR name, std::wstring& out) {
  out.clear();
  // A null name becomes the empty name and counts as success; any entry point that must refuse
  // null checks for it before calling here.
  if (!name) return true;
  bool ok = true;
  out = win::Cp949ToWide(name, &ok);
  return ok;
}

// The bytes a query answers for a value.
std::vector<std::uint8_t> DataOf(const Value& v, bool wide) {
  // Non-string types answer their stored bytes unchanged, whichever function asks.
  if (!IsStringType(v.type)) return v.bytes;
  if (wide) {
    // Wide callers get the stored text's wchar_t units as raw bytes, with only the terminators the
    // text itself contains.
    std::vector<std::uint8_t> out(v.text.size() * sizeof(wchar_t));
    if (!out.empty()) std::memcpy(out.data(), v.text.data(), out.size());
    return out;
  }
  // Narrow callers get converted bytes, so the size can differ from the wide answer for the same
  // value.
  std::string narrow = WideToNarrow(v.text);
  return std::vector<std::uint8_t>(narrow.begin(), narrow.end());
}

LONG CopyData(const std::vector<std::uint8_t>& bytes, LPBYTE data, LPDWORD size) {
  // A buffer without a size is refused; with neither, nothing is reported.
  if (data && !size) return ERROR_INVALID_PARAMETER;
  if (!size) return ERROR_SUCCESS;
  auto needed = static_cast<DWORD>(bytes.size());
  // A null buffer is a size query: *size gets the byte count and the call succeeds.
  if (!data) {
    *size = needed;
    return ERROR_SUCCESS;
  }
  // A buffer that is too small is left untouched; *size is raised to the needed count so the
  // caller can retry.
  if (*size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  if (needed) std::memcpy(data, bytes.data(), needed);
  *size = needed;
  return ERROR_SUCCESS;
}

// Copies a name into a caller's buffer of *size units (terminator included).
template <typename Ch>
LONG CopyName(const std::basic_string<Ch>& name, Ch* buffer, LPDWORD size) {
  // *size counts units including the terminator on entry and excluding it on success. For "abc",
  // *size 4 succeeds and leaves 3, while *size 3 answers ERROR_MORE_DATA and leaves *size
  // unchanged.
  if (!buffer || !size) return ERROR_INVALID_PARAMETER;
  if (*size < name.size() + 1) return ERROR_MORE_DATA;
  std::copy(name.begin(), name.end(), buffer);
  buffer[name.size()] = Ch(0);
  *size = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// --- operations on wide names (the A functions convert and come here) ----------

// Moves the access down the sub-key path to a key that exists.
LONG WalkTo(KeyAccess& a, const std::wstring& subKey) {
  std::vector<std::wstring> parts;
  if (LONG e = SplitPath(subKey, parts)) return e;
  for (const auto& p : parts) {
    // On a missing part a.node becomes null, and the caller must return without using it.
    a.node = FindChild(*a.node, p);
    if (!a.node) return ERROR_FILE_NOT_FOUND;
  }
  return ERROR_SUCCESS;
}

LONG OpenKey(HKEY key, const std::wstring& subKey, REGSAM sam, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  // Asking for both view bits of kViewFlags at once is refused.
  if ((sam & kViewFlags) == kViewFlags) return ERROR_INVALID_PARAMETER;
  KeyAccess a(key);
  // A handle that cannot be resolved is refused before the path is looked at.
  if (a.error) return a.error;
  if (LONG e = WalkTo(a, subKey)) return e;
  *result = NewHandle(a.r, a.node, sam);
  return ERROR_SUCCESS;
}

LONG CreateKey(HKEY key, const std::wstring& subKey, DWORD options, REGSAM sam, PHKEY result,
               LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  if ((sam & kViewFlags) == kViewFlags || (options & REG_OPTION_VOLATILE)) return ERROR_INVALID_PARAMETER;
  KeyAccess a(key);
  if (a.error) return a.error;
  std::vector<std::wstring> parts;
  if (LONG e = SplitPath(subKey, parts)) return e;
  std::size_t k = 0;
  // Descends through the parts that already exist; k stops at the first missing one.
  for (; k < parts.size(); ++k) {
    auto child = FindChild(*a.node, parts[k]);
    if (!child) break;
    a.node = child;
  }
  bool created = k < parts.size();
  if (created) {
    // Creating anything needs KEY_CREATE_SUB_KEY on the handle passed in; opening a key that
    // already exists does not.
    if (!(a.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
    Node* attachTo = a.node.get();
    std::shared_ptr<Node> firstNew;
    // The new chain is built detached. For existing "A" and path "A\B\C", B is kept as firstNew
    // and C is inserted under B. Only B is then linked under A, so one erase undoes the whole
    // chain if the write fails.
    for (; k < parts.size(); ++k) {
      auto child = std::make_shared<Node>();
      child->name = parts[k];
      if (!firstNew) {
        firstNew = child;
      } else {
        InsertChild(*a.node, child);
      }
      a.node = child;
    }
    std::size_t at = InsertChild(*attachTo, firstNew);
    // The store is written on every change; if writing fails, the tree is put back as it was and
    // ERROR_CANTWRITE is returned.
    if (!Persist(a.r)) {
      attachTo->children.erase(attachTo->children.begin() + static_cast<std::ptrdiff_t>(at));
      return ERROR_CANTWRITE;
    }
  }
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = NewHandle(a.r, a.node, sam);
  return ERROR_SUCCESS;
}

LONG SetValue(HKEY key, const std::wstring& name, DWORD type, const BYTE* data, DWORD size, bool wide) {
  // The value is built and checked before the handle is resolved, so malformed data is refused
  // even on a bad handle.
  if (name.size() > kMaxValueNameLength) return ERROR_INVALID_PARAMETER;
  if (!data && size) return ERROR_INVALID_PARAMETER;
  Value v;
  v.name = name;
  v.type = type;
  if (IsStringType(type)) {
    if (wide) {
      // A wide string must be a whole number of wchar_t units; 5 bytes is refused.
      if (size % sizeof(wchar_t)) return ERROR_INVALID_PARAMETER;
      // The text keeps exactly the units passed in, terminators included, and no terminator is
      // added.
      v.text.resize(size / sizeof(wchar_t));
      if (size) std::memcpy(v.text.data(), data, size);
    } else if (!NarrowToWide(std::string_view(reinterpret_cast<const char*>(data), size), v.text)) {
      return ERROR_INVALID_PARAMETER;
    }
  } else {
    v.bytes.assign(data, data + size);
  }
  KeyAccess a(key);
  if (a.error) return a.error;
  if (!(a.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  // An existing value is replaced in place, so its enumeration position stays; a copy is kept so a
  // failed write can restore it.
  if (Value* old = FindValue(*a.node, name)) {
    Value saved = *old;
    v.name = old->name;  // the name keeps the case it was first given
    *old = std::move(v);
    if (!Persist(a.r)) {
      *FindValue(*a.node, name) = std::move(saved);
      return ERROR_CANTWRITE;
    }
  } else {
    // A new value goes to the end, so values enumerate in the order they were first set.
    a.node->values.push_back(std::move(v));
    if (!Persist(a.r)) {
      a.node->values.pop_back();
      return ERROR_CANTWRITE;
    }
  }
  return ERROR_SUCCESS;
}

LONG QueryValue(HKEY key, const std::wstring& name, LPDWORD type, LPBYTE data, LPDWORD size, bool wide) {
  KeyAccess a(key);
  if (a.error) return a.error;
  if (!(a.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  const Value* v = FindValue(*a.node, name);
  if (!v) return ERROR_FILE_NOT_FOUND;
  // The type is reported even when the data copy then answers ERROR_MORE_DATA.
  if (type) *type = v->type;
  return CopyData(DataOf(*v, wide), data, size);
}

LONG DeleteValue(HKEY key, const std::wstring& name) {
  KeyAccess a(key);
  if (a.error) return a.error;
  if (!(a.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  auto it = std::find_if(a.node->values.begin(), a.node->values.end(),
                         [&](const Value& v) { return SameName(v.name, name); });
  if (it == a.node->values.end()) return ERROR_FILE_NOT_FOUND;
  // The position is remembered so a failed write can reinsert the value where it was, keeping the
  // enumeration order.
  auto index = it - a.node->values.begin();
  Value saved = std::move(*it);
  a.node->values.erase(it);
  if (!Persist(a.r)) {
    a.node->values.insert(a.node->values.begin() + index, std::move(saved));
    return ERROR_CANTWRITE;
  }
  return ERROR_SUCCESS;
}

LONG DeleteKey(HKEY key, const std::wstring& subKey) {
  KeyAccess a(key);
  if (a.error) return a.error;
  // An empty sub-key leaves the access on the handle's own key, so that key itself is the one
  // deleted.
  if (LONG e = WalkTo(a, subKey)) return e;
  Node* parent = a.node->parent;
  // Only a key with no sub-keys can be deleted.
  if (!parent) return ERROR_ACCESS_DENIED;      // a root
  if (!a.node->children.empty()) return ERROR_ACCESS_DENIED;
  // The parent holds shared pointers, so the node is found by pointer identity, not by name.
  auto it = std::find(parent->children.begin(), parent->children.end(), a.node);
  auto index = it - parent->children.begin();
  parent->children.erase(it);
  // The deleted flag and the removal from the parent are both undone if the write fails.
  a.node->deleted = true;
  if (!Persist(a.r)) {
    a.node->deleted = false;
    parent->children.insert(parent->children.begin() + index, a.node);
    return ERROR_CANTWRITE;
  }
  return ERROR_SUCCESS;
}

// The sub-key or value at an index, as wide names.
LONG EnumKeyName(HKEY key, DWORD index, std::wstring& name) {
  KeyAccess a(key);
  if (a.error) return a.error;
  if (!(a.access & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
  // Indexes follow the children's stored order; ERROR_NO_MORE_ITEMS at the end is how callers know
  // to stop.
  if (index >= a.node->children.size()) return ERROR_NO_MORE_ITEMS;
  name = a.node->children[index]->name;
  return ERROR_SUCCESS;
}

LONG EnumValueAt(HKEY key, DWORD index, Value& value) {
  KeyAccess a(key);
  if (a.error) return a.error;
  if (!(a.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  if (index >= a.node->values.size()) return ERROR_NO_MORE_ITEMS;
  // The value is copied out, so the name and data conversions work on a copy.
  value = a.node->values[index];
  return ERROR_SUCCESS;
}

void ClearClassAndTime(LPDWORD classSize, FILETIME* lastWrite) {
  // Classes and write times are not kept, so an empty class size and a zero time are reported.
  if (classSize) *classSize = 0;
  if (lastWrite) *lastWrite = FILETIME{0, 0};
}

}  // namespace

// --- the Windows entry points ---------------------------------------------------

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM sam, PHKEY result) {
  // A null sub-key is treated as empty, which opens a fresh handle on the same key.
  return OpenKey(key, subKey ? subKey : L"", sam, result);
}

LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM sam, PHKEY result) {
  std::wstring w;
  if (!NarrowName(subKey, w)) {
    // This clears *result on a conversion failure, as OpenKey does on its own errors.
    if (result) *result = nullptr;
    return ERROR_INVALID_PARAMETER;
  }
  return OpenKey(key, w, sam, result);
}

LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD options, REGSAM sam,
                        const SECURITY_ATTRIBUTES*, PHKEY result, LPDWORD disposition) {
  return CreateKey(key, subKey ? subKey : L"", options, sam, result, disposition);
}

LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD options, REGSAM sam,
                        const SECURITY_ATTRIBUTES*, PHKEY result, LPDWORD disposition) {
  std::wstring w;
  if (!NarrowName(subKey, w)) {
    if (result) *result = nullptr;
    return ERROR_INVALID_PARAMETER;
  }
  return CreateKey(key, w, options, sam, result, disposition);
}

LSTATUS RegCloseKey(HKEY key) {
  // Predefined root handles are not in the handle table, so closing one succeeds and changes
  // nothing.
  if (RootIndex(key) >= 0) return ERROR_SUCCESS;
  auto& r = R();
  std::lock_guard lock(r.mutex);
  // erase answers the count removed; a handle that is not in the table gives ERROR_INVALID_HANDLE.
  return r.handles.erase(reinterpret_cast<std::uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegFlushKey(HKEY key) {
  return KeyAccess(key).error;  // every change is on disk already
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size) {
  return SetValue(key, valueName ? valueName : L"", type, data, size, true);
}

LSTATUS RegSetValueExA(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size) {
  std::wstring w;
  if (!NarrowName(valueName, w)) return ERROR_INVALID_PARAMETER;
  // Passing false makes string data be read as code page 949 and converted before storing.
  return SetValue(key, w, type, data, size, false);
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
  return QueryValue(key, valueName ? valueName : L"", type, data, size, true);
}

LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
  std::wstring w;
  if (!NarrowName(valueName, w)) return ERROR_INVALID_PARAMETER;
  return QueryValue(key, w, type, data, size, false);
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName) { return DeleteValue(key, valueName ? valueName : L""); }

LSTATUS RegDeleteValueA(HKEY key, LPCSTR valueName) {
  std::wstring w;
  if (!NarrowName(valueName, w)) return ERROR_INVALID_PARAMETER;
  return DeleteValue(key, w);
}

LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
  // Unlike the other entry points, a null sub-key is refused here instead of meaning the key
  // itself.
  if (!subKey) return ERROR_INVALID_PARAMETER;
  return DeleteKey(key, subKey);
}

LSTATUS RegDeleteKeyA(HKEY key, LPCSTR subKey) {
  std::wstring w;
  if (!subKey || !NarrowName(subKey, w)) return ERROR_INVALID_PARAMETER;
  return DeleteKey(key, w);
}

LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD, LPWSTR keyClass,
                      LPDWORD classSize, FILETIME* lastWrite) {
  std::wstring n;
  if (LONG e = EnumKeyName(key, index, n)) return e;
  if (LONG e = CopyName(n, name, nameSize)) return e;
  // The class buffer is made an empty string before its size is set to zero.
  if (keyClass && classSize && *classSize) keyClass[0] = L'\0';
  ClearClassAndTime(classSize, lastWrite);
  return ERROR_SUCCESS;
}

LSTATUS RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPSTR keyClass,
                      LPDWORD classSize, FILETIME* lastWrite) {
  std::wstring n;
  if (LONG e = EnumKeyName(key, index, n)) return e;
  // The name is converted first, so *nameSize counts code page bytes, and a character may take
  // more than one byte.
  if (LONG e = CopyName(WideToNarrow(n), name, nameSize)) return e;
  if (keyClass && classSize && *classSize) keyClass[0] = '\0';
  ClearClassAndTime(classSize, lastWrite);
  return ERROR_SUCCESS;
}

LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD valueNameSize, LPDWORD, LPDWORD type,
                      LPBYTE data, LPDWORD dataSize) {
  Value v;
  if (LONG e = EnumValueAt(key, index, v)) return e;
  if (LONG e = CopyName(v.name, valueName, valueNameSize)) return e;
  if (type) *type = v.type;
  return CopyData(DataOf(v, true), data, dataSize);
}

LSTATUS RegEnumValueA(HKEY key, DWORD index, LPSTR valueName, LPDWORD valueNameSize, LPDWORD, LPDWORD type,
                      LPBYTE data, LPDWORD dataSize) {
  Value v;
  if (LONG e = EnumValueAt(key, index, v)) return e;
  // Both the name and string data are converted, so sizes are in code page bytes, not wide units.
  if (LONG e = CopyName(WideToNarrow(v.name), valueName, valueNameSize)) return e;
  if (type) *type = v.type;
  return CopyData(DataOf(v, false), data, dataSize);
}

LSTATUS RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classSize, LPDWORD, LPDWORD subKeys,
                         LPDWORD maxSubKeyLen, LPDWORD maxClassLen, LPDWORD values, LPDWORD maxValueNameLen,
                         LPDWORD maxValueLen, LPDWORD securityDescriptorSize, FILETIME* lastWrite) {
  KeyAccess a(key);
  if (a.error) return a.error;
  if (!(a.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  // Requires KEY_QUERY_VALUE even though sub-key counts are reported as well.
  if (keyClass && classSize && *classSize) keyClass[0] = L'\0';
  ClearClassAndTime(classSize, lastWrite);
  if (subKeys) *subKeys = static_cast<DWORD>(a.node->children.size());
  if (values) *values = static_cast<DWORD>(a.node->values.size());
  DWORD maxKey = 0, maxName = 0, maxData = 0;
  // Lengths are in wide units without the terminator. maxValueLen is the wide data's byte count,
  // so it can differ from what the A functions return for the same value.
  for (const auto& c : a.node->children) maxKey = std::max<DWORD>(maxKey, static_cast<DWORD>(c->name.size()));
  for (const auto& v : a.node->values) {
    maxName = std::max<DWORD>(maxName, static_cast<DWORD>(v.name.size()));
    maxData = std::max<DWORD>(maxData, static_cast<DWORD>(DataOf(v, true).size()));
  }
  if (maxSubKeyLen) *maxSubKeyLen = maxKey;
  if (maxClassLen) *maxClassLen = 0;
  if (maxValueNameLen) *maxValueNameLen = maxName;
  if (maxValueLen) *maxValueLen = maxData;
  if (securityDescriptorSize) *securityDescriptorSize = 0;
  return ERROR_SUCCESS;
}
