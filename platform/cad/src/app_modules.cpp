// Loading and unloading plug-in modules, their application messages, the
// dynamic linker's services and the system registry of named objects.
#include <dlfcn.h>

#include <algorithm>
#include <cwctype>

#include "app_internal.h"
#include "cad/acdb.h"
#include "win/codepage.h"
#include "win/path.h"
#include "win/sinks.h"

namespace cad::app {

std::wstring Trim(std::wstring_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::iswspace(s[b])) ++b;
  while (e > b && std::iswspace(s[e - 1])) --e;
  return std::wstring(s.substr(b, e - b));
}

// Copies at most len - 1 characters and always terminates. For example, with len 4, "ABCDE"
// becomes "ABC" and the call returns false.
bool CopyOut(const std::wstring& text, ACHAR* out, std::size_t len) {
  if (!out || len == 0) return false;
  std::size_t n = std::min(text.size(), len - 1);
  std::copy_n(text.data(), n, out);
  out[n] = L'\0';
  return n == text.size();
}

void Print(std::wstring_view text) { win::CommandLineWrite(text); }

// Rethrows the exception in flight to learn its type, so it must be called inside a catch block.
std::wstring CaughtExceptionText() {
  try {
    throw;
  } catch (const std::exception& e) {
    return L" (" + win::Utf8ToWide(e.what()) + L")";
  } catch (...) {
    return {};
  }
}

namespace {

struct ModuleState {
  std::vector<Module*> modules;
  // The innermost module being called is at the back; a null entry means the host itself.
  std::vector<Module*> current;  // stack of modules being called
};
ModuleState& MS() {
  static ModuleState s;
  return s;
}

// Keeps the part after the last backslash, slash or colon, so "C:\x\a.arx" gives "a.arx".
std::wstring BaseName(std::wstring_view path) {
  std::size_t p = path.find_last_of(L"\\/:");
  return std::wstring(p == std::wstring_view::npos ? path : path.substr(p + 1));
}

bool IsKnown(const Module* m) {
  auto& v = MS().modules;
  return m && std::find(v.begin(), v.end(), m) != v.end();
}

const void* VtableOf(const void* object) {
  return object ? *reinterpret_cast<const void* const*>(object) : nullptr;
}

}  // namespace

std::vector<Module*>& Modules() { return MS().modules; }

// Matches only the base name without case, so any path to a file with a loaded module's name finds
// that module.
Module* FindModule(std::wstring_view nameOrPath) {
  std::wstring base = BaseName(nameOrPath);
  for (Module* m : MS().modules)
    if (EqualNoCase(m->name, base)) return m;
  return nullptr;
}

Module* CurrentModule() { return MS().current.empty() ? nullptr : MS().current.back(); }

// Resolves the address to the base of the shared object holding it, then matches the base recorded
// for each module at load.
Module* ModuleOfAddress(const void* address) {
  if (!address) return nullptr;
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_fbase) return nullptr;
  for (Module* m : MS().modules)
    if (m->base == info.dli_fbase) return m;
  return nullptr;
}

// The first pointer-sized word of a polymorphic object is its virtual table pointer, which lies in
// the code of the module that defined the class.
Module* ModuleOfObject(const void* object) { return ModuleOfAddress(VtableOf(object)); }

// The resource scope is entered before the module is pushed, and the destructor leaves it after
// popping, so scopes nest in order.
ModuleScope::ModuleScope(Module* m) : floor_(EnterResourceScope()) {
  MS().current.push_back(m);
  if (m) {
    ++m->busy;
    what_ = m->name;
  }
}

// Pops the back entry, so scopes must end in the reverse order they began.
ModuleScope::~ModuleScope() {
  Module* m = MS().current.back();
  MS().current.pop_back();
  if (m) --m->busy;
  LeaveResourceScope(floor_, what_.empty() ? std::wstring(L"the host") : what_);
}

// An exception from the entry point is reported and turned into kRetError instead of escaping into
// the host.
AcRx::AppRetCode SendAppMessage(Module* m, AcRx::AppMsgCode msg) {
  if (!m || !m->entry) return AcRx::kRetError;
  ModuleScope scope(m);
  try {
    // The module itself is passed as the application ID, which the dynamic linker's calls expect
    // back.
    return m->entry(msg, m);
  } catch (...) {
    Print(L"\n; " + m->name + L" failed on an application message" + CaughtExceptionText() + L".\n");
  }
  return AcRx::kRetError;
}

// Drops what the module left in the host, including its AutoLISP functions in every open document.
void ForgetModule(Module* m) {
  ForgetCommandsOf(m);
  ForgetFiltersOf(m);
  ForgetEditorReactorsOf(m);
  ForgetDocReactorsOf(m);
  for (AcApDocument* d : cad::Documents()) {
    auto* doc = static_cast<Document*>(d);
    for (auto it = doc->lisp.begin(); it != doc->lisp.end();)
      it = it->second.module == m ? doc->lisp.erase(it) : std::next(it);
  }
}

namespace {

// The unload message goes out while the module is still registered and mapped. Its commands,
// filters, reactors and functions are then dropped before dlclose, so nothing left in the host
// points into unmapped code.
void Unload(Module* m) {
  SendAppMessage(m, AcRx::kUnloadAppMsg);
  ForgetModule(m);
  auto& v = MS().modules;
  v.erase(std::remove(v.begin(), v.end(), m), v.end());
  dlclose(m->handle);
  delete m;
}

class DynamicLinker : public AcRxDynamicLinker {
 public:
  bool unlockApplication(void* appId) const override { return SetLock(appId, false); }
  bool lockApplication(void* appId) const override { return SetLock(appId, true); }
  bool isApplicationLocked(const ACHAR* name) const override {
    Module* m = name ? FindModule(name) : nullptr;
    return m && m->locked;
  }
  bool registerAppMDIAware(void* appId) const override { return SetMdi(appId, true); }
  bool registerAppNotMDIAware(void* appId) const override { return SetMdi(appId, false); }

 private:
  // appId must be a Module known to the host; other pointers leave all state unchanged and return
  // false.
  static bool SetLock(void* appId, bool v) {
    auto* m = static_cast<Module*>(appId);
    if (!IsKnown(m)) return false;
    m->locked = v;
    return true;
  }
  static bool SetMdi(void* appId, bool v) {
    auto* m = static_cast<Module*>(appId);
    if (!IsKnown(m)) return false;
    m->mdiAware = v;
    return true;
  }
};

}  // namespace
}  // namespace cad::app

using namespace cad::app;

AcRxDynamicLinker* acrxDynamicLinkerPtr() {
  static DynamicLinker linker;
  return &linker;
}

namespace {
// Resolves three fixed keys, compared without case, to the host's editor, command stack and
// document manager; any other key gives null.
class SysRegistry : public AcRxDictionary {
 public:
  AcRxObject* at(const ACHAR* key) const override {
    if (!key) return nullptr;
    if (EqualNoCase(key, L"AcEditor")) return acedEditorPtr();
    if (EqualNoCase(key, L"ACAD_REGISTERED_COMMANDS")) return acedRegCmdsPtr();
    if (EqualNoCase(key, L"AcApDocManager")) return acDocManagerPtr();
    return nullptr;
  }
};
}  // namespace

AcRxDictionary* acrxSysRegistry() {
  static SysRegistry reg;
  return &reg;
}

int acedArxLoad(const ACHAR* path) {
  if (!path || !*path) return RTERROR;
  std::wstring given = path;
  std::wstring name = BaseName(given);
  // A second module with the same base name is refused, even from another folder.
  if (FindModule(name)) {
    Print(L"\n" + name + L" is already loaded.\n");
    return RTERROR;
  }
  std::wstring windowsPath = given;
  // A bare name is looked up on the support path; if it is not found there, it is used as given.
  if (given.find_first_of(L"\\/:") == std::wstring::npos) {
    ACHAR found[1024];
    if (acedFindFile(given.c_str(), found) == RTNORM) windowsPath = found;
  }
  std::string hostPath = win::MapPath(windowsPath);
  if (hostPath.empty() || !win::IsRegularFile(windowsPath)) {
    Print(L"\nUnable to load " + given + L": file not found.\n");
    return RTERROR;
  }
  // RTLD_NOW resolves every symbol at load, so missing symbols fail here instead of on first use.
  void* handle = dlopen(hostPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* err = dlerror();
    Print(L"\nUnable to load " + given + L": " + win::Utf8ToWide(err ? err : "") + L"\n");
    return RTERROR;
  }
  auto entry = reinterpret_cast<AcRxEntryPointFn>(dlsym(handle, "acrxEntryPoint"));
  if (!entry) {
    Print(L"\nUnable to load " + given + L": it has no application entry point.\n");
    dlclose(handle);
    return RTERROR;
  }
  auto* m = new Module;
  m->name = name;
  m->path = win::ToWindowsPath(hostPath);
  m->hostPath = hostPath;
  m->handle = handle;
  m->entry = entry;
  Dl_info info{};
  // The load base lets ModuleOfAddress map the module's functions and objects back to it.
  if (dladdr(reinterpret_cast<const void*>(entry), &info)) m->base = info.dli_fbase;
  // The module is listed before initialisation, so it is known to lock, MDI and ownership lookups
  // while it registers itself.
  Modules().push_back(m);

  // A refusal is undone like an unload, except that no unload message is sent.
  if (SendAppMessage(m, AcRx::kInitAppMsg) != AcRx::kRetOK) {
    Print(L"\n" + name + L" refused to initialise and was unloaded.\n");
    ForgetModule(m);
    auto& v = Modules();
    v.erase(std::remove(v.begin(), v.end(), m), v.end());
    dlclose(handle);
    delete m;
    return RTERROR;
  }
  // Each open document receives the drawing message with that document made current.
  for (AcApDocument* d : cad::Documents()) {
    CurrentDocScope scope(static_cast<Document*>(d));
    SendAppMessage(m, AcRx::kLoadDwgMsg);
  }
  return RTNORM;
}

// Builds one string entry per module, in load order; null when no module is loaded. A module whose
// entry cannot be built is left out.
resbuf* acedArxLoaded() {
  resbuf* head = nullptr;
  resbuf* tail = nullptr;
  for (Module* m : Modules()) {
    resbuf* rb = acutBuildList(RTSTR, m->name.c_str(), 0);
    if (!rb) continue;
    if (tail)
      tail->rbnext = rb;
    else
      head = rb;
    tail = rb;
  }
  return head;
}

int acedArxUnload(const ACHAR* name) {
  Module* m = name ? FindModule(name) : nullptr;
  if (!m) {
    Print(std::wstring(L"\n") + (name ? name : L"") + L" is not loaded.\n");
    return RTERROR;
  }
  // Modules start locked, so unloading is refused until the module unlocks itself.
  if (m->locked) {
    Print(L"\n" + m->name + L" is locked and cannot be unloaded.\n");
    return RTERROR;
  }
  // busy is above zero while any scope for the module is open, such as a command or message of it
  // that is still running.
  if (m->busy) {
    Print(L"\n" + m->name + L" is running and cannot be unloaded now.\n");
    return RTERROR;
  }
  Unload(m);
  return RTNORM;
}

namespace cad {
std::vector<LoadedModule> LoadedModules() {
  std::vector<LoadedModule> out;
  for (Module* m : Modules()) out.push_back({m->name, m->path, m->hostPath, m->locked, m->mdiAware});
  return out;
}

// Unloads from the back, in reverse load order.
void UnloadAllModules() {
  while (!Modules().empty()) Unload(Modules().back());
}
}  // namespace cad
