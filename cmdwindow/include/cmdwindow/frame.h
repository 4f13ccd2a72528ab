// The command window plug-in's frame: the application object that the
// host's messages reach, the product's menu group, the toggle command that
// shows and hides the command window, and the window's creation and
// destruction.
#pragma once
#include <string>

#include "cad/rxapp.h"
#include "settings/cmdlist.h"
#include "win/types.h"

class CPardvnMainDlg;

// The header's cmd, kept at initialisation for the life of the plug-in
// (its titles and code: AppTitles and AppCode).
extern std::wstring AppCommand;
// The one command window, or null.
extern CPardvnMainDlg* MainWindow;

// The fixed name of the product's menu group and of its pull-down menu.
inline constexpr const wchar_t* kMenuGroupName = L"QIXWYN";
// The registered command stack.
inline constexpr const wchar_t* kRegisteredCommands = L"ACAD_REGISTERED_COMMANDS";

// The module's own handle (for the resource-handle switch).
HINSTANCE CommandWindowModule();

// Folders, header, menu group, toggle command, version and notice, and the
// hidden command window.
void LoadApplication();
// Saves the layout, destroys the window, removes the toggle command's group.
void UnloadApplication();
// Loads the menu group from InstallFolder + menu when no group "QIXWYN" is
// loaded, and puts its menu into the menu bar when the bar lacks it. An
// automation failure is reported on the command line and loading goes on.
void LoadMenuGroup(const std::wstring& cmd, const std::wstring& menu);
// The toggle command: shows or hides the window, then hands the focus back
// to the host's main frame.
void OnToggleCommand();
// 1 when the window was created or destroyed, 0 when there was nothing to do.
int CreateMainWindow();
int DestroyMainWindow();
void ToggleMainWindow();
// Posts WM_SETFOCUS to the host's main frame: typing goes on at the command
// line.
void ReturnFocusToHost();

// Switches the host's resource handle to this module for its lifetime.
class ModuleResourceScope {
 public:
  ModuleResourceScope();
  ~ModuleResourceScope();
  ModuleResourceScope(const ModuleResourceScope&) = delete;
  ModuleResourceScope& operator=(const ModuleResourceScope&) = delete;
};

class CPDVHOVApp : public AcRxArxApp {
 public:
  AcRx::AppRetCode On_kInitAppMsg(void* appId) override;
  AcRx::AppRetCode On_kUnloadAppMsg(void* appId) override;
  AcRx::AppRetCode On_kLoadDwgMsg(void* appId) override;
  AcRx::AppRetCode On_kUnloadDwgMsg(void* appId) override;
  AcRx::AppRetCode On_kInvkSubrMsg(void* appId) override;
};
