// One opened registry key: all registry access of the setup program goes
// through it. Keys are always opened in the 64-bit registry view.
#pragma once
#include <string>

#include "win/registry.h"

namespace setup {

class RegKey {
 public:
  // Query, set, create sub-keys, enumerate, notify, read control, 64-bit view.
  static constexpr REGSAM kAccess = 0x2011F;

  // mustExist: open the existing key; otherwise open or create it. On
  // failure GetHandle() is null and Status() tells why; a null parent
  // simply fails.
  RegKey(const char* subKey, HKEY parent, int mustExist);
  ~RegKey();
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;

  HKEY GetHandle() const { return key_; }
  std::string GetName() const { return name_; }
  // The result of the open or create.
  LONG Status() const { return status_; }

  // REG_SZ (or the given string type), the text with its terminator.
  BOOL SetString(const char* valueName, const char* text, DWORD type = REG_SZ);
  BOOL SetDword(const char* valueName, DWORD value);
  // Deletes the direct sub-keys, then the key itself. Stops with FALSE at
  // the first sub-key that cannot be enumerated or deleted (one with
  // sub-keys of its own, say); TRUE when the key itself was deleted.
  BOOL DeleteKey();
  BOOL DeleteValue(const char* valueName);

  // The text of a REG_SZ or REG_EXPAND_SZ value (the latter with its
  // %references% expanded); empty for a missing value, another type or a
  // failed read.
  std::string QueryString(const char* valueName) const;
  // A REG_DWORD value, or -1 when it is missing or of another type.
  int QueryDword(const char* valueName) const;
  // The stored text of a string value as it is (REG_EXPAND_SZ references
  // unexpanded) and its type. ERROR_SUCCESS; ERROR_FILE_NOT_FOUND when the
  // value is missing; another code when it exists but cannot be read as
  // text (another type, or bytes that are no code page 949 text).
  LONG QueryRaw(const char* valueName, std::string* text, DWORD* type) const;

 private:
  HKEY parent_ = nullptr;
  HKEY key_ = nullptr;
  std::string name_;
  LONG status_ = ERROR_INVALID_HANDLE;
};

// "HKEY_LOCAL_MACHINE" etc., for messages.
const char* RootName(HKEY root);

}  // namespace setup
