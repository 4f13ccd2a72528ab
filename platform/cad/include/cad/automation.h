// The host's automation interface for menus: the application object with
// its loaded menu groups and its menu bar. Calls answer HRESULTs; every
// object handed out carries one reference that the caller releases.
//
// A menu group comes from a menu file (text, code page 949):
//   ***MENUGROUP=NAME          the group's name (required, first section)
//   ***POPn                    a pull-down menu; its first "[label]" line
//   **ALIAS                    names it (alias lines are optional)
//   [Label]macro               an item: "^C" cancels, ";" or " " at the end
//   [--]                       a separator
//   // comment
// Anything else is refused with a message naming the file and the line.
#pragma once
#include <string>
#include <vector>

#include "win/types.h"

using HRESULT = std::int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000B);
inline bool FAILED(HRESULT hr) { return hr < 0; }
inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }

using VARTYPE = std::uint16_t;
constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_I2 = 2;
constexpr VARTYPE VT_I4 = 3;
// An index or flag argument: a 16-bit or a 32-bit integer.
struct VARIANT {
  VARTYPE vt = VT_EMPTY;
  std::int16_t iVal = 0;
  std::int32_t lVal = 0;
};
inline VARIANT VariantI2(int v) {
  VARIANT x;
  x.vt = VT_I2;
  x.iVal = static_cast<std::int16_t>(v);
  return x;
}
inline VARIANT VariantI4(int v) {
  VARIANT x;
  x.vt = VT_I4;
  x.lVal = v;
  return x;
}

struct IID {
  const char* name;
};
inline constexpr IID IID_IAcadApplication{"IAcadApplication"};

class IUnknownObject {
 public:
  virtual unsigned long AddRef() = 0;
  virtual unsigned long Release() = 0;

 protected:
  virtual ~IUnknownObject() = default;
};

class IAcadPopupMenu : public IUnknownObject {
 public:
  virtual HRESULT get_Name(std::wstring* name) = 0;
  virtual HRESULT get_Count(long* count) = 0;
};

class IAcadPopupMenus : public IUnknownObject {
 public:
  virtual HRESULT get_Count(long* count) = 0;
  virtual HRESULT Item(VARIANT index, IAcadPopupMenu** menu) = 0;
  // Puts the group's menu of that name into the menu bar before the given
  // position (past the end: at the end). E_INVALIDARG for an unknown menu;
  // a menu already in the bar stays where it is.
  virtual HRESULT InsertMenuInMenuBar(const wchar_t* menuName, VARIANT index, IAcadPopupMenu** menu) = 0;
};

class IAcadMenuGroup : public IUnknownObject {
 public:
  virtual HRESULT get_Name(std::wstring* name) = 0;
  virtual HRESULT get_Menus(IAcadPopupMenus** menus) = 0;
};

class IAcadMenuGroups : public IUnknownObject {
 public:
  virtual HRESULT get_Count(long* count) = 0;
  virtual HRESULT Item(VARIANT index, IAcadMenuGroup** group) = 0;
  // Loads a menu file (Windows path) as a partial group (baseMenu 0) or as
  // the base menu (1). E_FAIL with a message when the file cannot be read or
  // parsed, or a group of its name is loaded already.
  virtual HRESULT Load(const wchar_t* menuFile, VARIANT baseMenu, IAcadMenuGroup** group) = 0;
};

class IAcadMenuBar : public IUnknownObject {
 public:
  virtual HRESULT get_Count(long* count) = 0;
  virtual HRESULT Item(VARIANT index, IAcadPopupMenu** menu) = 0;
};

class IAcadApplication : public IUnknownObject {
 public:
  virtual HRESULT get_MenuGroups(IAcadMenuGroups** groups) = 0;
  virtual HRESULT get_MenuBar(IAcadMenuBar** bar) = 0;
};

class IDispatch : public IUnknownObject {
 public:
  virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
};

// The host's application object as a plug-in sees it.
class AcadWinApp {
 public:
  // The automation object; with addRef the caller owns one reference.
  IDispatch* GetIDispatch(BOOL addRef);
};
AcadWinApp* acedGetAcadWinApp();

namespace cad {
// One menu of a menu file.
struct PopupMenuData {
  std::wstring name;
  std::vector<std::wstring> labels;  // item labels ("--" for a separator)
  std::vector<std::wstring> macros;
};
struct MenuGroupData {
  std::wstring name;
  std::vector<PopupMenuData> menus;
};
// Reads a menu file's text (code page 949 bytes). False with a message
// (line number and reason) when it is not a menu file.
bool ParseMenuFile(const std::string& bytes, MenuGroupData& out, std::wstring* error);

// Host side: the loaded groups' names, the menu bar's menus by name, and the
// automation references handed out and not released yet.
std::vector<std::wstring> LoadedMenuGroups();
std::vector<std::wstring> MenuBarMenus();
int OutstandingAutomationReferences();
// Back to the start: no menu groups, an empty menu bar, the automation
// interface available.
void ResetMenus();
// Whether the application object answers for its application interface
// (a host without automation answers E_NOINTERFACE).
void SetAutomationAvailable(bool available);
}  // namespace cad
