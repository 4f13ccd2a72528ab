/*
 * Loads and unloads the command window plug-in for the host. On init the folders are resolved, the
 * application header read, the menu group loaded through the automation interface, a toggle
 * command registered, the version and notice printed and the main window created; unload destroys
 * the window and removes the command group. AppCommand keeps the header's command between the two
 * so the same group is removed, and MainWindow is the single window that drawing and function
 * messages are forwarded to while it exists.
 */
#include "cmdwindow/frame.h"

#include <cstdio>
#include <cwchar>

#include "cad/aced.h"
#include "cad/ads.h"
#include "cad/automation.h"
#include "cad/docman.h"
#include "cmdwindow/mainwnd.h"
#include "cmdwindow/resources.h"
#include "settings/cmdlist.h"
#include "settings/folders.h"
#include "win/module.h"
#include "win/path.h"
#include "win/resources.h"
#include "win/sinks.h"
#include "win/usertext.h"
#include "win/window.h"

std::wstring AppCommand;
CPardvnMainDlg* MainWindow = nullptr;

namespace {

// Releases an automation object when it goes out of scope.
template <class T>
class Held {
 public:
  Held() = default;
  ~Held() {
    if (p_) p_->Release();
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  // Hands the slot to a call that fills it; what it receives is released when Held goes out of
  // scope.
  T** Out() { return &p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

// The group named QIXWYN among the loaded ones, by index.
HRESULT FindMenuGroup(IAcadMenuGroups* groups, IAcadMenuGroup** found) {
  *found = nullptr;
  long count = 0;
  HRESULT hr = groups->get_Count(&count);
  if (FAILED(hr)) return hr;
  for (long i = 0; i < count; ++i) {
    IAcadMenuGroup* group = nullptr;
    hr = groups->Item(VariantI2(static_cast<int>(i)), &group);
    if (FAILED(hr)) return hr;
    std::wstring name;
    hr = group->get_Name(&name);
    // On a match the reference passes to the caller, who releases it; with no match *found stays
    // null and S_OK is answered.
    if (SUCCEEDED(hr) && name == kMenuGroupName) {
      *found = group;
      return S_OK;
    }
    group->Release();
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

// Stops at the first menu named kMenuGroupName; *count is the number of menus on the bar, used
// later as the insert position.
HRESULT MenuBarHasMenu(IAcadMenuBar* bar, bool* has, long* count) {
  *has = false;
  HRESULT hr = bar->get_Count(count);
  if (FAILED(hr)) return hr;
  for (long i = 0; i < *count && !*has; ++i) {
    Held<IAcadPopupMenu> menu;
    hr = bar->Item(VariantI2(static_cast<int>(i)), menu.Out());
    if (FAILED(hr)) return hr;
    std::wstring name;
    hr = menu->get_Name(&name);
    if (FAILED(hr)) return hr;
    *has = name == kMenuGroupName;
  }
  return S_OK;
}

// The steps of LoadMenuGroup that talk to the automation interface; the
// first failing call ends them with its result.
HRESULT LoadMenuGroupSteps(const std::wstring& path) {
  Held<IAcadApplication> app;
  HRESULT hr = acedGetAcadWinApp()->GetIDispatch(FALSE)->QueryInterface(IID_IAcadApplication,
                                                                         reinterpret_cast<void**>(app.Out()));
  if (FAILED(hr)) return hr;
  Held<IAcadMenuGroups> groups;
  if (FAILED(hr = app->get_MenuGroups(groups.Out()))) return hr;
  {
    Held<IAcadMenuGroup> loaded;
    if (FAILED(hr = FindMenuGroup(groups.operator->(), loaded.Out()))) return hr;
    // A group already loaded is left as it is, menu bar included.
    if (loaded) return S_OK;
  }
  // The file must exist; a missing menu file is no error.
  FILE* file = win::OpenFile(path, "rb");
  if (!file) return S_OK;
  std::fclose(file);
  {
    Held<IAcadMenuGroup> added;
    if (FAILED(hr = groups->Load(path.c_str(), VariantI2(0), added.Out()))) return hr;
  }
  Held<IAcadMenuBar> bar;
  if (FAILED(hr = app->get_MenuBar(bar.Out()))) return hr;
  bool has = false;
  long count = 0;
  if (FAILED(hr = MenuBarHasMenu(bar.operator->(), &has, &count))) return hr;
  // A menu already on the bar is not inserted again.
  if (has) return S_OK;
  Held<IAcadMenuGroup> group;
  if (FAILED(hr = FindMenuGroup(groups.operator->(), group.Out()))) return hr;
  if (!group) return S_OK;
  Held<IAcadPopupMenus> menus;
  if (FAILED(hr = group->get_Menus(menus.Out()))) return hr;
  Held<IAcadPopupMenu> inserted;
  // The menu goes at the bar's count plus one, e.g. position 6 on a bar of 5 menus.
  return menus->InsertMenuInMenuBar(kMenuGroupName, VariantI4(static_cast<int>(count) + 1), inserted.Out());
}

std::wstring Hex(HRESULT hr) {
  wchar_t text[16];
  // Eight upper-case hex digits, E_FAIL printing as 80004005.
  std::swprintf(text, 16, L"%08X", static_cast<unsigned>(hr));
  return text;
}

}  // namespace

// This module's resources are the ones looked up while the scope lasts; scopes nest, each popping
// what it pushed.
ModuleResourceScope::ModuleResourceScope() { acDocManager->pushResourceHandle(CommandWindowModule()); }
ModuleResourceScope::~ModuleResourceScope() { acDocManager->popResourceHandle(); }

// Posted rather than sent, so focus returns after the current message is handled.
void ReturnFocusToHost() { PostMessageW(adsw_acadMainWnd(), WM_SETFOCUS, 0, 0); }

void LoadMenuGroup(const std::wstring&, const std::wstring& menu) {
  const std::wstring path = std::wstring(InstallFolder) + menu;
  HRESULT hr = LoadMenuGroupSteps(path);
  if (FAILED(hr))
    acutPrintf(L"\n%s\n", win::Text(win::UserText::kMenuGroupNotLoaded, {kMenuGroupName, path, Hex(hr)}).c_str());
}

void LoadApplication() {
  // Folders come first because the menu path is built from InstallFolder.
  ResolveFolders();
  const tagLIST_MAIN_DATA header = LoadAppHeader();
  LoadMenuGroup(header.cmd, header.menu);
  AppCommand = header.cmd;
  if (auto* stack = AcEdCommandStack::cast(acrxSysRegistry()->at(kRegisteredCommands))) {
    // A header cmd of ABC registers group ABCGROUP, global name ABC and local name ABCWINDOW;
    // UnloadApplication removes the group by that same name.
    stack->addCommand((AppCommand + L"GROUP").c_str(), AppCommand.c_str(), (AppCommand + L"WINDOW").c_str(),
                      ACRX_CMD_MODAL, OnToggleCommand, nullptr, -1, nullptr);
  }
  ModuleResourceScope resources;
  // The version is printed as it is (a percent sign stays one).
  acutPrintf(L"%s", header.version.c_str());
  const std::wstring* notice = win::FindStringResource(CommandWindowModule(), IDS_CMDWINDOW_NOTICE);
  // A missing notice string prints an empty line.
  acutPrintf(L"\n%s\n", notice ? notice->c_str() : L"");
  CreateMainWindow();
}

void UnloadApplication() {
  DestroyMainWindow();
  if (auto* stack = AcEdCommandStack::cast(acrxSysRegistry()->at(kRegisteredCommands)))
    stack->removeGroup((AppCommand + L"GROUP").c_str());
}

int CreateMainWindow() {
  // Only one window exists; a further call answers 0 and leaves it.
  if (MainWindow) return 0;
  HWND parent = acedGetAcadFrame()->m_hWndMDIClient;
  ModuleResourceScope resources;
  auto* window = new CPardvnMainDlg();
  // On failure the object is deleted and MainWindow stays null.
  if (!window->CreateWindowed(parent)) {
    delete window;
    acutPrintf(L"\n%s\n", win::Text(win::UserText::kCommandWindowNotMade).c_str());
    return 0;
  }
  MainWindow = window;
  MainWindow->StartSetupTimer();
  return 1;
}

int DestroyMainWindow() {
  if (!MainWindow) return 0;
  ModuleResourceScope resources;
  // The layout is saved while the window still exists.
  MainWindow->SaveLayout();
  // When destroying fails, the object and MainWindow stay and 0 is answered.
  if (!MainWindow->DestroyWindow()) return 0;
  delete MainWindow;
  MainWindow = nullptr;
  return 1;
}

void ToggleMainWindow() {
  ModuleResourceScope resources;
  if (!MainWindow) return;
  HWND hwnd = MainWindow->GetSafeHwnd();
  if (IsWindowVisible(hwnd)) {
    ShowWindow(hwnd, SW_HIDE);
  } else {
    ShowWindow(hwnd, SW_SHOW);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }
}

void OnToggleCommand() {
  ToggleMainWindow();
  ReturnFocusToHost();
}

AcRx::AppRetCode CPDVHOVApp::On_kInitAppMsg(void* appId) {
  // The base handler runs first, and its result is answered whatever LoadApplication does.
  AcRx::AppRetCode result = AcRxArxApp::On_kInitAppMsg(appId);
  LoadApplication();
  return result;
}

AcRx::AppRetCode CPDVHOVApp::On_kUnloadAppMsg(void*) {
  UnloadApplication();
  return AcRx::kRetOK;
}

AcRx::AppRetCode CPDVHOVApp::On_kLoadDwgMsg(void*) {
  // Item commands are defined in each drawing as it loads and removed as it unloads.
  if (MainWindow) MainWindow->DefineItemCommands();
  return AcRx::kRetOK;
}

AcRx::AppRetCode CPDVHOVApp::On_kUnloadDwgMsg(void*) {
  if (MainWindow) MainWindow->UndefineItemCommands();
  return AcRx::kRetOK;
}

AcRx::AppRetCode CPDVHOVApp::On_kInvkSubrMsg(void*) {
  // A function defined with acedDefun was called; the window runs the item its code names.
  if (MainWindow) MainWindow->OnInvokeFunction();
  return AcRx::kRetOK;
}
