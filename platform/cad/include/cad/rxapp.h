// Application modules of the CAD host: the messages a plug-in's entry point
// receives, the dynamic linker services it calls back, module loading by
// file name, and the command stack of registered commands.
//
// A plug-in is a shared object exporting
//   extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* appId);
// The host loads it with dlopen(RTLD_NOW | RTLD_LOCAL), so each plug-in keeps
// its own globals, and sends it kInitAppMsg, then kLoadDwgMsg for every open
// drawing, kInvkSubrMsg for each AutoLISP function it defined, kUnloadDwgMsg
// when a drawing closes and kUnloadAppMsg before it is unloaded.
#pragma once
#include <string>
#include <vector>

#include "cad/ads.h"
#include "win/types.h"

namespace AcRx {
enum AppMsgCode {
  kNullMsg = 0,
  kInitAppMsg = 1,
  kUnloadAppMsg = 2,
  kLoadDwgMsg = 3,
  kUnloadDwgMsg = 4,
  kInvkSubrMsg = 5,
  kCfgMsg = 6,
  kEndMsg = 7,
  kQuitMsg = 8,
  kSaveMsg = 9,
  kDependencyMsg = 10,
  kNoDependencyMsg = 11,
  kOleUnloadAppMsg = 12,
  kPreQuitMsg = 13,
  kInitDialogMsg = 14,
  kEndDialogMsg = 15,
  kSuspendMsg = 16,
};
enum AppRetCode {
  kRetOK = 0,
  kRetError = 3,
};
}  // namespace AcRx

extern "C" {
using AcRxEntryPointFn = AcRx::AppRetCode (*)(AcRx::AppMsgCode msg, void* appId);
// Every plug-in defines this; the declaration makes it visible from the
// plug-in even when the plug-in is built with hidden visibility.
__attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* appId);
}

// --- runtime objects ----------------------------------------------------------
// Base of the host's named service objects ("AcEditor",
// "ACAD_REGISTERED_COMMANDS") kept in the system registry.
class AcRxObject {
 public:
  virtual ~AcRxObject() = default;
};

class AcRxDictionary : public AcRxObject {
 public:
  // The object registered under the name (compared without regard to case),
  // or nullptr.
  virtual AcRxObject* at(const ACHAR* key) const = 0;
};
AcRxDictionary* acrxSysRegistry();

// --- dynamic linker ----------------------------------------------------------
class AcRxDynamicLinker : public AcRxObject {
 public:
  // A module is locked when loaded: acedArxUnload refuses it until the
  // module unlocks itself.
  virtual bool unlockApplication(void* appId) const = 0;
  virtual bool lockApplication(void* appId) const = 0;
  virtual bool isApplicationLocked(const ACHAR* name) const = 0;
  virtual bool registerAppMDIAware(void* appId) const = 0;
  virtual bool registerAppNotMDIAware(void* appId) const = 0;
};
AcRxDynamicLinker* acrxDynamicLinkerPtr();
#define acrxDynamicLinker acrxDynamicLinkerPtr()

// Loads a module by path (Windows form; a bare file name is looked up on the
// support path). RTNORM when loaded and initialised; RTERROR when the file is
// missing, is no plug-in, is loaded already or refuses its initialisation.
int acedArxLoad(const ACHAR* path);
// The loaded modules' file names (no folder), one RTSTR node each, in load
// order; released by the caller with acutRelRb. nullptr when none is loaded.
resbuf* acedArxLoaded();
// Unloads a module given by file name or path (case-insensitive). RTNORM, or
// RTERROR when it is not loaded, is locked or is running.
int acedArxUnload(const ACHAR* name);

// --- application base for plug-ins ---------------------------------------------
// Optional convenience for a plug-in's application object: routes the entry
// point's messages to virtual handlers. The base handlers answer kRetOK;
// On_kInitAppMsg also unlocks the module and registers it as MDI-aware.
class AcRxArxApp {
 public:
  virtual ~AcRxArxApp() = default;
  virtual AcRx::AppRetCode On_kInitAppMsg(void* appId) {
    acrxDynamicLinker->unlockApplication(appId);
    acrxDynamicLinker->registerAppMDIAware(appId);
    return AcRx::kRetOK;
  }
  virtual AcRx::AppRetCode On_kUnloadAppMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kLoadDwgMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kUnloadDwgMsg(void*) { return AcRx::kRetOK; }
  virtual AcRx::AppRetCode On_kInvkSubrMsg(void*) { return AcRx::kRetOK; }

  AcRx::AppRetCode Dispatch(AcRx::AppMsgCode msg, void* appId) {
    switch (msg) {
      case AcRx::kInitAppMsg: return On_kInitAppMsg(appId);
      case AcRx::kUnloadAppMsg: return On_kUnloadAppMsg(appId);
      case AcRx::kLoadDwgMsg: return On_kLoadDwgMsg(appId);
      case AcRx::kUnloadDwgMsg: return On_kUnloadDwgMsg(appId);
      case AcRx::kInvkSubrMsg: return On_kInvkSubrMsg(appId);
      default: return AcRx::kRetOK;
    }
  }
};

// --- command stack -------------------------------------------------------------
using AcRxFunctionPtr = void (*)();

constexpr int ACRX_CMD_MODAL = 0x00000000;
constexpr int ACRX_CMD_TRANSPARENT = 0x00000001;
constexpr int ACRX_CMD_USEPICKSET = 0x00000002;
constexpr int ACRX_CMD_REDRAW = 0x00000004;
constexpr int ACRX_CMD_NOINTERNALLOCK = 0x00080000;
constexpr int ACRX_CMD_SESSION = 0x00200000;

class AcEdUIContext;

class AcEdCommandStack : public AcRxObject {
 public:
  static AcEdCommandStack* cast(AcRxObject* obj) { return dynamic_cast<AcEdCommandStack*>(obj); }
  // Adds a command to a group (created when new). The global name is what
  // "_NAME" types, the local name what "NAME" types; both are compared
  // without regard to case. Acad::eOk (0) on success; eDuplicateKey (1) when
  // the group already has a command of that global name; eInvalidInput (2)
  // for empty names or a null function.
  virtual int addCommand(const ACHAR* groupName, const ACHAR* globalName, const ACHAR* localName,
                         int commandFlags, AcRxFunctionPtr function, AcEdUIContext* uiContext = nullptr,
                         int fcode = -1, HINSTANCE hResourceHandle = nullptr) = 0;
  // Removes every command of the group: 0 when the group existed, else 1.
  virtual int removeGroup(const ACHAR* groupName) = 0;
  virtual int removeCmd(const ACHAR* groupName, const ACHAR* globalName) = 0;
  // True when a command of that global or local name is registered.
  virtual bool lookupCmd(const ACHAR* name) const = 0;
};
AcEdCommandStack* acedRegCmdsPtr();
#define acedRegCmds acedRegCmdsPtr()

// --- host side -------------------------------------------------------------------
namespace cad {
struct LoadedModule {
  std::wstring name;      // file name as loaded ("QIXWYN.ARX")
  std::wstring path;      // Windows form of the path
  std::string hostPath;   // the mapped file
  bool locked = true;
  bool mdiAware = false;
};
// The loaded modules, in load order.
std::vector<LoadedModule> LoadedModules();
// Unloads every module, last loaded first (the host's shutdown).
void UnloadAllModules();
// The name of the command currently running, empty at the command prompt.
std::wstring ActiveCommandName();
}  // namespace cad
