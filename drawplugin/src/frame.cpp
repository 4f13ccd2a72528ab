/*
 * Registers the coupling commands with the CAD host and dispatches them. PartCommands is indexed
 * by function code: on drawing load each entry is defined as QIXWYN_ plus its name, with its index
 * as code. On invocation the code is read back and RunPartCommand calls that entry's handler with
 * its spec file path and name2 converted to code page 949. Application init installs the spec
 * dialog runner, resolves the folders and loads the app header.
 */
#include "drawplugin/frame.h"

#include <string>

#include "cad/aced.h"
#include "cad/ads.h"
#include "engine/drawsettings.h"
#include "settings/cmdlist.h"
#include "drawplugin/specdlg.h"
#include "settings/folders.h"

const PartCommandEntry PartCommands[kPartCommandCount] = {
    {L"QIXWYNH", L"QIXWYNH", L"헬리컬 카플링", L"Helical Coupling", RunQixwynCommand,
     L"qixwyn//qixwyn.json"},
    {L"QIXWYNJ", L"QIXWYNJ", L"죠 카플링", L"Jaw Coupling", RunQixwynCommand, L"qixwyn//qixwyn.json"},
    {L"QIXWYND", L"QIXWYND", L"디스크 카플링", L"Disk Coupling", RunQixwynDiskCommand,
     L"qixwyn//qixwyn.json"},
    {L"QIXWYNO", L"QIXWYNO", L"올덤 카플링", L"Oldham Coupling", RunQixwynCommand,
     L"qixwyn//qixwyn.json"},
    {L"QIXWYNR", L"QIXWYNR", L"리지드 카플링", L"Rigid Coupling", RunQixwynCommand,
     L"qixwyn//qixwyn.json"},
};

namespace {
std::wstring FunctionName(const PartCommandEntry& row) { return std::wstring(L"QIXWYN_") + row.name; }
}  // namespace

void InitApplication() {
  SetSpecDialogRunner(&RunSpecDialog);
  SetFixedInstallFolder(kDrawingFixedInstallFolder);
  ResolveFolders();
  LoadAppHeader();
}

int DefinePartFunctions() {
  for (int i = 0; i < kPartCommandCount; ++i) {
    const std::wstring name = FunctionName(PartCommands[i]);
    // Stops at the first failure, so later entries stay undefined, draw settings are not reset and
    // the load message returns kRetError.
    if (acedDefun(name.c_str(), i) != RTNORM) {
      acutPrintf(L"\n>>Command Load Error : %s<<", name.c_str());
      return 0;
    }
  }
  ResetDrawSettings();
  return 1;
}

void UndefinePartFunctions() {
  for (int i = 0; i < kPartCommandCount; ++i) {
    const std::wstring name = FunctionName(PartCommands[i]);
    // Also stops at the first failure, leaving later entries defined.
    if (acedUndef(name.c_str(), i) != RTNORM) {
      acutPrintf(L"\n>>Command Unload Error : %s<<", name.c_str());
      return;
    }
  }
}

int OnInvokePartFunction() {
  const int code = acedGetFunCode();
  // A negative code runs nothing and returns 0.
  if (code < 0) return 0;
  return RunPartCommand(code);
}

int RunPartCommand(int code) {
  // Settings are refreshed even when the code turns out to be unknown.
  RefreshDrawSettings();
  if (code >= 0 && code < kPartCommandCount && PartCommands[code].handler) {
    const PartCommandEntry& row = PartCommands[code];
    char name[50] = {};
    WideToCp949(row.name2, name, sizeof name);  // at most 49 bytes; nothing when longer
    row.handler(row.specPath, name);
  } else {
    acutPrintf(L"\n지정되지 않은 명령입니다.[%d]", code);
  }
  // The void result is set for known and unknown codes alike.
  acedRetVoid();
  return RTNORM;
}

AcRx::AppRetCode ToremsApp::On_kInitAppMsg(void* appId) {
  AcRx::AppRetCode result = AcRxArxApp::On_kInitAppMsg(appId);
  InitApplication();
  return result;
}

AcRx::AppRetCode ToremsApp::On_kUnloadAppMsg(void*) { return AcRx::kRetOK; }

AcRx::AppRetCode ToremsApp::On_kLoadDwgMsg(void*) {
  return DefinePartFunctions() ? AcRx::kRetOK : AcRx::kRetError;
}

AcRx::AppRetCode ToremsApp::On_kUnloadDwgMsg(void*) {
  UndefinePartFunctions();
  return AcRx::kRetOK;
}

AcRx::AppRetCode ToremsApp::On_kInvkSubrMsg(void*) {
  OnInvokePartFunction();
  return AcRx::kRetOK;
}
