/*
 * Wraps one registry key handle for its lifetime. The constructor opens or creates the key, the
 * setters write string and DWORD values, and DeleteKey removes the key together with its direct
 * sub-keys. QueryString builds on QueryRaw, which reads string values as wide text and converts
 * them strictly to code page 949, then expands REG_EXPAND_SZ references. RootName gives message
 * text for the predefined roots.
 */
#include "regkey.h"

#include <cstring>
#include <vector>

#include "win/codepage.h"
#include "win/environment.h"

namespace setup {

constexpr LONG kErrorInvalidData = 13;
constexpr LONG kErrorNoUnicodeTranslation = 1113;

// The parent and the name are kept so that DeleteKey can later delete this key through its parent.
// A null subKey is stored as an empty name.
RegKey::RegKey(const char* subKey, HKEY parent, int mustExist) : parent_(parent), name_(subKey ? subKey : "") {
  if (parent == nullptr) return;
  if (mustExist) {
    status_ = RegOpenKeyExA(parent, subKey, 0, kAccess, &key_);
  } else {
    status_ = RegCreateKeyExA(parent, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, kAccess, nullptr, &key_, nullptr);
  }
  // After a failed open, key_ is null, and every other method checks it before touching the
  // registry. status_ keeps the error code.
  if (status_ != ERROR_SUCCESS) key_ = nullptr;
}

RegKey::~RegKey() {
  if (key_) RegCloseKey(key_);
  key_ = nullptr;
}

BOOL RegKey::SetString(const char* valueName, const char* text, DWORD type) {
  if (!key_ || !text) return FALSE;
  // The byte count includes the terminating zero, so "ab" is written as 3 bytes.
  return RegSetValueExA(key_, valueName, 0, type, reinterpret_cast<const BYTE*>(text),
                        static_cast<DWORD>(std::strlen(text) + 1)) == ERROR_SUCCESS;
}

BOOL RegKey::SetDword(const char* valueName, DWORD value) {
  if (!key_) return FALSE;
  return RegSetValueExA(key_, valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
         ERROR_SUCCESS;
}

BOOL RegKey::DeleteKey() {
  if (!key_) return FALSE;
  // The loop always enumerates index 0, because each deleted sub-key moves the rest down. It ends
  // when enumeration reports no more items.
  for (;;) {
    char name[261];
    DWORD len = sizeof name;
    LONG rc = RegEnumKeyExA(key_, 0, name, &len, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS) return FALSE;
    { RegKey sub(name, key_, 1); }
    // A sub-key that stays would be enumerated again for ever.
    if (RegDeleteKeyA(key_, name) != ERROR_SUCCESS) return FALSE;
  }
  // The key itself is deleted through the parent it was opened under, using the name given to the
  // constructor.
  return RegDeleteKeyA(parent_, name_.c_str()) == ERROR_SUCCESS;
}

BOOL RegKey::DeleteValue(const char* valueName) {
  return key_ && RegDeleteValueA(key_, valueName) == ERROR_SUCCESS;
}

LONG RegKey::QueryRaw(const char* valueName, std::string* text, DWORD* type) const {
  text->clear();
  *type = REG_NONE;
  if (!key_) return ERROR_INVALID_HANDLE;
  // Read as wide text and converted strictly: the narrow query would hand
  // back '?' for a character the code page lacks, and writing that back
  // would lose it.
  bool ok = false;
  std::wstring name = win::Cp949ToWide(valueName ? valueName : "", &ok);
  if (!ok) return ERROR_INVALID_PARAMETER;
  DWORD size = 0;
  // The first query passes a null buffer and asks only for the size in bytes.
  LONG rc = RegQueryValueExW(key_, name.c_str(), nullptr, type, nullptr, &size);
  if (rc != ERROR_SUCCESS) return rc;
  if (*type != REG_SZ && *type != REG_EXPAND_SZ) return kErrorInvalidData;
  // One wide character beyond the reported size holds a terminator, because stored text need not
  // end in one. A size of 10 bytes gives 6 elements: 5 for the data and one zero.
  std::vector<wchar_t> buf(size / sizeof(wchar_t) + 1, L'\0');
  DWORD got = static_cast<DWORD>((buf.size() - 1) * sizeof(wchar_t));
  rc = RegQueryValueExW(key_, name.c_str(), nullptr, type, reinterpret_cast<BYTE*>(buf.data()), &got);
  // A value that disappears between the two queries is reported as invalid data, not as missing.
  if (rc != ERROR_SUCCESS) return rc == ERROR_FILE_NOT_FOUND ? kErrorInvalidData : rc;
  // The type is checked again because the value may have changed between the two queries.
  if (*type != REG_SZ && *type != REG_EXPAND_SZ) return kErrorInvalidData;
  *text = win::WideToCp949(std::wstring(buf.data()), &ok);
  if (!ok) {
    text->clear();
    return kErrorNoUnicodeTranslation;
  }
  return ERROR_SUCCESS;
}

std::string RegKey::QueryString(const char* valueName) const {
  std::string raw;
  DWORD type = REG_NONE;
  // Any failure to read or convert the value gives an empty string.
  if (QueryRaw(valueName, &raw, &type) != ERROR_SUCCESS) return {};
  if (type != REG_EXPAND_SZ) return raw;
  std::vector<char> buf(260);
  // The return value is the size needed, including the terminator. When it exceeds the
  // 260-character buffer, the expansion is repeated into a buffer of exactly that size. A return
  // of 0 means failure.
  DWORD need = ExpandEnvironmentStringsA(raw.c_str(), buf.data(), static_cast<DWORD>(buf.size()));
  if (need > buf.size()) {
    buf.assign(need, '\0');
    if (ExpandEnvironmentStringsA(raw.c_str(), buf.data(), need) == 0) return {};
  } else if (need == 0) {
    return {};
  }
  return std::string(buf.data());
}

int RegKey::QueryDword(const char* valueName) const {
  if (!key_) return -1;
  DWORD type = REG_NONE, value = 0, size = sizeof value;
  // A value of another type or size answers -1, and a stored 0xFFFFFFFF also reads as -1.
  if (RegQueryValueExA(key_, valueName, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof value)
    return -1;
  return static_cast<int>(value);
}

const char* RootName(HKEY root) {
  if (root == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE";
  if (root == HKEY_CURRENT_USER) return "HKEY_CURRENT_USER";
  if (root == HKEY_CLASSES_ROOT) return "HKEY_CLASSES_ROOT";
  if (root == HKEY_USERS) return "HKEY_USERS";
  // Any other handle, including an opened key, gets this fixed text.
  return "(key)";
}

}  // namespace setup
