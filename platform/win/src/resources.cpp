/*
 * Holds the resources each module registers, keyed by the module (a null module meaning the
 * program's own) and by ResourceKey, which turns integer ids, "#n" names and case-folded names
 * into one kind of key. The Find functions read these tables directly. The Windows entry points
 * put handles on top of them: FindResourceW allocates a FoundResource that lives until exit and
 * returns its address, LoadResource hands back that same address, and LockResource and
 * SizeofResource read the bytes it points at. Strings are looked up by numeric id, and module
 * cursors get handles that CursorName can turn back into names.
 */
#include "win/resources.h"

#include <algorithm>
#include <cwchar>
#include <memory>
#include <set>

#include <sys/auxv.h>

#include "win/codepage.h"
#include "win/module.h"
#include "win/textcase.h"

namespace {

// A resource found by FindResourceW: the bytes it stands for. Kept for the
// life of the process so handles stay valid.
struct FoundResource {
  // Points either into the module's resource tables or at `own`.
  const std::vector<BYTE>* bytes = nullptr;
  std::vector<BYTE> own;  // for kinds that are not stored as bytes
};

struct Store {
  std::map<HINSTANCE, win::ModuleResources> modules;
  // Holds every record made by FindResourceW; each successful call adds one, and none is ever
  // removed.
  std::vector<std::unique_ptr<FoundResource>> found;
  // Heap strings whose addresses serve as the HCURSOR handles of module cursors, one per module
  // and key text.
  std::map<std::pair<HINSTANCE, std::wstring>, std::unique_ptr<std::wstring>> cursors;
};

Store& R() {
  static Store* s = new Store;  // outlives modules unloaded at exit
  return *s;
}

// A null module stands for the host module.
const win::ModuleResources* Of(HINSTANCE module) {
  auto& m = R().modules;
  auto it = m.find(win::ResolveModule(module));
  return it == m.end() ? nullptr : &it->second;
}

template <typename Map>
auto Lookup(const Map& map, LPCWSTR name) -> const typename Map::mapped_type* {
  // A null name finds nothing; any other name is turned into a ResourceKey before the map is
  // searched.
  if (!name) return nullptr;
  auto it = map.find(win::ResourceKey(name));
  return it == map.end() ? nullptr : &it->second;
}

// The system cursors and icons by id.
constexpr std::uintptr_t kSystemHandleBase = 0x20000;

}  // namespace

namespace win {

ResourceKey::ResourceKey(const wchar_t* name) {
  // Integer resources keep their number, and "#" followed by one to five digits becomes that
  // number (e.g. "#0123" gives 123), which keeps stoi within int. Any other string is a name with
  // id −1 and is compared by its case-folded form.
  if (IS_INTRESOURCE(name)) {
    id_ = static_cast<int>(reinterpret_cast<UINT_PTR>(name));
    return;
  }
  given_ = name;
  // "#123" names the id 123, as resource compilers read it.
  if (given_.size() > 1 && given_[0] == L'#' &&
      std::all_of(given_.begin() + 1, given_.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }) &&
      given_.size() <= 6) {
    id_ = std::stoi(given_.substr(1));
    given_.clear();
    return;
  }
  id_ = -1;
  name_ = win::FoldCase(given_.empty() ? L" " : given_);
}

// Ids print as "#n" and names as they were given, unfolded; so "#0123" prints as "#123".
std::wstring ResourceKey::Text() const { return IsId() ? L"#" + std::to_wstring(id_) : given_; }

HINSTANCE HostModule() {
  // The module holding the program's entry point, taken from the auxiliary vector once and then
  // cached.
  static HINSTANCE host = ModuleFromAddress(reinterpret_cast<const void*>(getauxval(AT_ENTRY)));
  return host;
}

HINSTANCE ResolveModule(HINSTANCE module) { return module ? module : HostModule(); }

void RegisterModuleResources(HINSTANCE module, ModuleResources resources) {
  // Merges into any existing entry for the module, and a key already present is replaced by the
  // new value; the argument's values are moved out.
  ModuleResources& to = R().modules[ResolveModule(module)];
  for (auto& [k, v] : resources.dialogs) to.dialogs[k] = std::move(v);
  for (auto& [k, v] : resources.strings) to.strings[k] = std::move(v);
  for (auto& [k, v] : resources.bitmaps) to.bitmaps[k] = std::move(v);
  for (auto& [k, v] : resources.icons) to.icons[k] = std::move(v);
  for (auto& [k, v] : resources.cursors) to.cursors[k] = std::move(v);
  for (auto& [type, entries] : resources.data)
    for (auto& [k, v] : entries) to.data[type][k] = std::move(v);
}

// Removes everything the module holds, including entries merged in from several registrations.
void UnregisterModuleResources(HINSTANCE module) { R().modules.erase(ResolveModule(module)); }

// The module is the one that contains the given address; the destructor unregisters it, so the
// object's lifetime bounds the registration.
ResourceRegistration::ResourceRegistration(const void* addressInModule, ModuleResources resources)
    : module_(ModuleFromAddress(addressInModule)) {
  RegisterModuleResources(module_, std::move(resources));
}

ResourceRegistration::~ResourceRegistration() { UnregisterModuleResources(module_); }

const DialogTemplate* FindDialogTemplate(HINSTANCE module, LPCWSTR name) {
  const ModuleResources* m = Of(module);
  return m ? Lookup(m->dialogs, name) : nullptr;
}
const std::vector<BYTE>* FindBitmapResource(HINSTANCE module, LPCWSTR name) {
  const ModuleResources* m = Of(module);
  return m ? Lookup(m->bitmaps, name) : nullptr;
}
const std::vector<BYTE>* FindIconResource(HINSTANCE module, LPCWSTR name) {
  const ModuleResources* m = Of(module);
  return m ? Lookup(m->icons, name) : nullptr;
}
const CursorResource* FindCursorResource(HINSTANCE module, LPCWSTR name) {
  const ModuleResources* m = Of(module);
  return m ? Lookup(m->cursors, name) : nullptr;
}
const std::wstring* FindStringResource(HINSTANCE module, UINT id) {
  const ModuleResources* m = Of(module);
  if (!m) return nullptr;
  auto it = m->strings.find(id);
  return it == m->strings.end() ? nullptr : &it->second;
}

std::wstring CursorName(HCURSOR cursor) {
  auto v = reinterpret_cast<std::uintptr_t>(cursor);
  // System cursor handles are the base plus the id, so the id is recovered by subtraction; e.g. id
  // n gives handle 0x20000 + n, which prints as "#n".
  if (v > kSystemHandleBase && v < kSystemHandleBase + 0x10000) return L"#" + std::to_wstring(v - kSystemHandleBase);
  // Module cursor handles are matched by comparing the stored strings' addresses; an unknown
  // handle gives an empty name.
  for (auto& [key, name] : R().cursors)
    if (reinterpret_cast<HCURSOR>(name.get()) == cursor) return *name;
  return {};
}

}  // namespace win

// --- Windows entry points ------------------------------------------------------

HRSRC FindResourceW(HINSTANCE module, LPCWSTR name, LPCWSTR type) {
  const win::ModuleResources* m = Of(module);
  if (!m || !name || !type) return nullptr;
  // keep moves the record into the store and uses its address as the handle.
  auto keep = [](std::unique_ptr<FoundResource> f) {
    R().found.push_back(std::move(f));
    return reinterpret_cast<HRSRC>(R().found.back().get());
  };
  auto f = std::make_unique<FoundResource>();
  // The standard types are compared by pointer value, as integer resources.
  if (type == RT_BITMAP) {
    f->bytes = Lookup(m->bitmaps, name);
  } else if (type == RT_ICON) {
    f->bytes = Lookup(m->icons, name);
  } else if (type == RT_CURSOR) {
    const win::CursorResource* c = Lookup(m->cursors, name);
    f->bytes = c ? &c->bmp : nullptr;
  } else if (type == RT_DIALOG) {
    if (!Lookup(m->dialogs, name)) return nullptr;
    // Dialogs have no bytes, so the empty `own` is used; a found dialog still gets a handle, with
    // size 0.
    f->bytes = &f->own;  // the template is C++ data; there are no bytes
  } else if (type == RT_STRING) {
    // A block of 16 strings: id / 16 + 1.
    if (!IS_INTRESOURCE(name)) return nullptr;
    // Block n covers string ids (n − 1) × 16 up to n × 16 − 1, e.g. block 3 covers 32..47, and it
    // counts as found when any string lies in that range; block 0 is refused.
    UINT block = static_cast<UINT>(reinterpret_cast<UINT_PTR>(name));
    auto lo = m->strings.lower_bound((block - 1) * 16);
    if (block == 0 || lo == m->strings.end() || lo->first >= block * 16) return nullptr;
    f->bytes = &f->own;
  } else {
    // Custom types are matched by their key text, case-folded for names, over every entry, and the
    // last match in map order wins.
    std::wstring typeName = win::ResourceKey(type).Text();
    if (!IS_INTRESOURCE(type)) typeName = win::FoldCase(typeName);
    auto t = m->data.end();
    for (auto it = m->data.begin(); it != m->data.end(); ++it) {
      std::wstring k = win::ResourceKey(it->first).Text();
      if (!win::ResourceKey(it->first).IsId()) k = win::FoldCase(k);
      if (k == typeName) t = it;
    }
    if (t == m->data.end()) return nullptr;
    f->bytes = Lookup(t->second, name);
  }
  // When the name is absent, null is returned and the record is discarded.
  if (!f->bytes) return nullptr;
  return keep(std::move(f));
}

HGLOBAL LoadResource(HINSTANCE, HRSRC resource) {
  if (!resource) return nullptr;
  auto* f = reinterpret_cast<const FoundResource*>(resource);
  // The load handle is the same pointer as the find handle.
  return f;
}

const void* LockResource(HGLOBAL data) {
  if (!data) return nullptr;
  auto* f = static_cast<const FoundResource*>(data);
  // An empty byte vector gives the vector's own address instead of its data, so a found dialog or
  // string block still locks to a non-null pointer.
  return f->bytes->empty() ? static_cast<const void*>(f->bytes) : f->bytes->data();
}

DWORD SizeofResource(HINSTANCE, HRSRC resource) {
  if (!resource) return 0;
  return static_cast<DWORD>(reinterpret_cast<const FoundResource*>(resource)->bytes->size());
}

int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int maxCount) {
  if (!buffer) return 0;
  const std::wstring* s = win::FindStringResource(module, id);
  // With maxCount 0 the buffer receives a pointer to the stored text instead of a copy, and the
  // full length is returned.
  if (maxCount == 0) {
    *reinterpret_cast<const wchar_t**>(buffer) = s ? s->c_str() : nullptr;
    return s ? static_cast<int>(s->size()) : 0;
  }
  if (maxCount < 0) return 0;
  buffer[0] = L'\0';
  if (!s) return 0;
  // Copies at most maxCount − 1 characters and always adds a terminator; e.g. maxCount 4 with
  // "Hello" gives "Hel" and returns 3.
  int n = static_cast<int>(std::min<std::size_t>(s->size(), static_cast<std::size_t>(maxCount - 1)));
  std::wmemcpy(buffer, s->data(), static_cast<std::size_t>(n));
  buffer[n] = L'\0';
  return n;
}

int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int maxCount) {
  if (!buffer || maxCount <= 0) return 0;
  buffer[0] = '\0';
  const std::wstring* s = win::FindStringResource(module, id);
  if (!s) return 0;
  std::string out;
  // Converts one character at a time and stops before any character whose bytes would not fit, so
  // a multibyte character is never split; e.g. maxCount 4 with two-byte characters stops after one
  // character and returns 2. The count is in bytes.
  for (wchar_t c : *s) {
    const std::string b = win::WideToCp949Lossy(std::wstring_view(&c, 1));
    if (out.size() + b.size() > static_cast<std::size_t>(maxCount - 1)) break;
    out += b;
  }
  std::copy(out.begin(), out.end(), buffer);
  buffer[out.size()] = '\0';
  return static_cast<int>(out.size());
}

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  if (!name) return nullptr;
  // Without an instance, only the listed system cursors exist, and their handle is the base plus
  // the id.
  if (!instance) {
    for (LPCWSTR known : {IDC_ARROW, IDC_IBEAM, IDC_WAIT, IDC_CROSS, IDC_SIZEALL, IDC_HAND})
      if (name == known) return reinterpret_cast<HCURSOR>(kSystemHandleBase + reinterpret_cast<std::uintptr_t>(name));
    return nullptr;
  }
  if (!win::FindCursorResource(instance, name)) return nullptr;
  // Keyed by the instance as passed, not resolved. The string is made once per key and kept until
  // exit, so repeated loads return the same handle.
  auto& slot = R().cursors[{instance, win::ResourceKey(name).Text()}];
  if (!slot) slot = std::make_unique<std::wstring>(L"module:" + win::ResourceKey(name).Text());
  return reinterpret_cast<HCURSOR>(slot.get());
}

