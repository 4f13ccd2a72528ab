// Module resources: dialog templates, string tables, bitmaps, icons, cursors
// and raw data, held as C++ data by the module that owns them.
//
// A module (a plug-in, a program, a test) registers its resources once,
// usually from a static object in one of its own source files:
//
//   const win::ResourceRegistration kResources(&kResources, [] {
//     win::ModuleResources r;
//     r.dialogs[IDD_ABOUT] = {...};
//     r.strings[IDS_TITLE] = L"...";
//     return r;
//   }());
//
// The registration is keyed by the module that holds the given address
// (win::ModuleFromAddress), which is the HINSTANCE the lookups below take;
// it is dropped again when the object goes (the module is unloaded).
//
// Lookups by a resource name accept an integer id (MAKEINTRESOURCEW) or a
// text name (matched without regard to ASCII case). A null module means the
// host program itself (the module of the executable).
#pragma once
#include <map>
#include <string>
#include <vector>

#include "win/types.h"
#include "win/window.h"

using HRSRC = const struct WinResourceTag*;
using HGLOBAL = const void*;

inline LPCWSTR MAKEINTRESOURCEW(UINT_PTR id) { return reinterpret_cast<LPCWSTR>(id & 0xFFFF); }
inline bool IS_INTRESOURCE(LPCWSTR name) { return (reinterpret_cast<UINT_PTR>(name) >> 16) == 0; }

// Resource types for FindResourceW.
inline const LPCWSTR RT_CURSOR = MAKEINTRESOURCEW(1);
inline const LPCWSTR RT_BITMAP = MAKEINTRESOURCEW(2);
inline const LPCWSTR RT_ICON = MAKEINTRESOURCEW(3);
inline const LPCWSTR RT_DIALOG = MAKEINTRESOURCEW(5);
inline const LPCWSTR RT_STRING = MAKEINTRESOURCEW(6);
inline const LPCWSTR RT_RCDATA = MAKEINTRESOURCEW(10);

constexpr int IDC_STATIC = -1;

namespace win {

// A resource name: an integer id or a text.
class ResourceKey {
 public:
  ResourceKey(int id) : id_(id) {}  // NOLINT: ids are written as plain numbers
  ResourceKey(const wchar_t* name);  // NOLINT: MAKEINTRESOURCEW values too
  ResourceKey(const std::wstring& name) : ResourceKey(name.c_str()) {}  // NOLINT
  bool operator<(const ResourceKey& o) const { return id_ != o.id_ ? id_ < o.id_ : name_ < o.name_; }
  bool IsId() const { return name_.empty(); }
  int Id() const { return id_; }
  // "#123" for an id, else the name as given to the constructor.
  std::wstring Text() const;

 private:
  int id_ = -1;
  std::wstring name_;  // upper-cased; empty for an id
  std::wstring given_;
};

// One control of a dialog template. Positions are dialog units (see
// MapDialogRect); WS_CHILD is always added, WS_VISIBLE is not (give it).
struct DialogItem {
  std::wstring className;  // "BUTTON", "STATIC", "EDIT", "LISTBOX", "COMBOBOX",
                           // "SysListView32", "SysTabControl32" or a registered class
  std::wstring text;
  int id = IDC_STATIC;
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
};

// A visible control (WS_VISIBLE added to `style`) for a dialog template's
// items: the one way the modules write their templates as data.
inline DialogItem VisibleItem(const wchar_t* className, const wchar_t* text, int id, DWORD style, short x, short y,
                              short cx, short cy, DWORD exStyle = 0) {
  DialogItem item;
  item.className = className;
  item.text = text;
  item.id = id;
  item.style = style | WS_VISIBLE;
  item.exStyle = exStyle;
  item.x = x;
  item.y = y;
  item.cx = cx;
  item.cy = cy;
  return item;
}

// A dialog box template (the DIALOGEX resource): its own style (DS_SETFONT
// is implied by a face name), position and size in dialog units, caption,
// font and controls in tab order.
struct DialogTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  std::wstring caption;
  std::wstring fontFace = L"MS Shell Dlg";
  int fontPoints = 8;
  int fontWeight = 400;
  bool fontItalic = false;
  std::vector<DialogItem> items;
};

// A cursor resource: a BMP image (32 bits per pixel with alpha, or any
// BMP drawn opaque) and its hot spot.
struct CursorResource {
  std::vector<BYTE> bmp;
  int hotX = 0, hotY = 0;
};

struct ModuleResources {
  std::map<ResourceKey, DialogTemplate> dialogs;
  std::map<UINT, std::wstring> strings;               // the string table
  std::map<ResourceKey, std::vector<BYTE>> bitmaps;   // BMP files, as on disk
  std::map<ResourceKey, std::vector<BYTE>> icons;     // .ico files
  std::map<ResourceKey, CursorResource> cursors;
  std::map<std::wstring, std::map<ResourceKey, std::vector<BYTE>>> data;  // by type name ("#10": RT_RCDATA)
};

// Adds the resources to those of the module holding `moduleAddress`;
// entries already there are replaced.
void RegisterModuleResources(HINSTANCE module, ModuleResources resources);
void UnregisterModuleResources(HINSTANCE module);

class ResourceRegistration {
 public:
  ResourceRegistration(const void* addressInModule, ModuleResources resources);
  ~ResourceRegistration();
  ResourceRegistration(const ResourceRegistration&) = delete;
  ResourceRegistration& operator=(const ResourceRegistration&) = delete;
  HINSTANCE Module() const { return module_; }

 private:
  HINSTANCE module_;
};

// The module of the host program (what a null HINSTANCE stands for).
HINSTANCE HostModule();
// Normalises a module handle: null becomes HostModule().
HINSTANCE ResolveModule(HINSTANCE module);

// Direct lookups; null when the module has no such resource.
const DialogTemplate* FindDialogTemplate(HINSTANCE module, LPCWSTR name);
const std::vector<BYTE>* FindBitmapResource(HINSTANCE module, LPCWSTR name);
const std::vector<BYTE>* FindIconResource(HINSTANCE module, LPCWSTR name);
const CursorResource* FindCursorResource(HINSTANCE module, LPCWSTR name);
const std::wstring* FindStringResource(HINSTANCE module, UINT id);

// The name of a cursor made by LoadCursorW ("#32512" for the arrow,
// "module:NAME" for a module's own cursor); empty for none.
std::wstring CursorName(HCURSOR cursor);

}  // namespace win

// Finds a resource of the given type (RT_BITMAP, RT_ICON, RT_CURSOR,
// RT_DIALOG, RT_STRING with the block number, RT_RCDATA or a text type of
// `data`); LoadResource and LockResource give its bytes (a bitmap or icon
// as its whole BMP file), SizeofResource their count.
HRSRC FindResourceW(HINSTANCE module, LPCWSTR name, LPCWSTR type);
HGLOBAL LoadResource(HINSTANCE module, HRSRC resource);
const void* LockResource(HGLOBAL data);
DWORD SizeofResource(HINSTANCE module, HRSRC resource);

// Copies string `id` of the module's string table into the buffer (cut to
// maxCount - 1 characters) and answers its length; 0 when there is none.
// With maxCount 0 the buffer receives a pointer to the read-only text
// (not terminated by its own length) and the answer is its length.
int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int maxCount);
// Code page 949 form: whole characters only.
int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int maxCount);

// Bitmaps and icons of a module's resources (win/bmp.h reads them; a
// resource that cannot be read is reported on the command line and gives
// null). A module's icon is its `icons` entry at 32 x 32, the same handle
// for every load; with a null module LoadIconW gives the system icons.
struct WinBitmapTag;
using HBITMAP = WinBitmapTag*;
struct WinIconTag;
using HICON = WinIconTag*;
HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name);
HICON LoadIconW(HINSTANCE module, LPCWSTR name);
inline const LPCWSTR IDI_APPLICATION = MAKEINTRESOURCEW(32512);
inline const LPCWSTR IDI_ERROR = MAKEINTRESOURCEW(32513);
inline const LPCWSTR IDI_QUESTION = MAKEINTRESOURCEW(32514);
inline const LPCWSTR IDI_WARNING = MAKEINTRESOURCEW(32515);
inline const LPCWSTR IDI_INFORMATION = MAKEINTRESOURCEW(32516);
