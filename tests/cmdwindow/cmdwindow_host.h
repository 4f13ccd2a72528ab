// A host with one open drawing, the command window module installed at
// C:\Pardovane\2010\ with a command file, a menu file and the test plug-in
// as the items' module QIXWYN.ARX (its functions are QIXWYN_COUNT, ...).
#pragma once
#include <fstream>
#include <string>

#include "support/host_fixture.h"
#include "cad/automation.h"
#include "cmdwindow/mainwnd.h"
#include "settings/cmdwindow_msgs.h"
#include "win/registry.h"
#include "win/shell.h"
#include "win/timer.h"

class CmdWindowHost : public HostTest {
 protected:
  static constexpr const wchar_t* kModule = L"C:\\Pardovane\\2010\\PdvHov2010.x64.arx";

  void SetUp() override {
    HostTest::SetUp();
    install_ = root_ / "drive_c" / "Pardovane" / "2010";
    std::filesystem::create_directories(install_);
    std::filesystem::copy_file(QW_CMDWINDOW_MODULE, install_ / "PdvHov2010.x64.arx");
    std::filesystem::copy_file(QW_E2E_PLUGIN, install_ / "QIXWYN.ARX");
    cad::ResetMenus();
    win::ShellOpensClear();
    Write("YIVCMDS.JSON", R"({"commands": "QIXWYNCMD.JSON"})");
    WriteCommandFile("https://www.pardovane.example/");
    Write("QIXWYN.MNU",
          "***MENUGROUP=QIXWYN\n***POP1\n**QIXWYN\n[QIXWYN]\n[Count]^C^CCOUNT\n[--]\n[Window]^C^CQIXWYN\n");
  }

  void TearDown() override {
    HostTest::TearDown();
    cad::ResetMenus();
    win::KillAllTimers();
  }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(install_ / name, std::ios::binary) << bytes;
  }

  void WriteCommandFile(const std::string& url) const {
    Write("QIXWYNCMD.JSON",
          R"({"main": {"cmd": "QIXWYN", "title": "Kapeulling", "etitle": "Couplings",
              "version": "QIXWYN 100% coupling drafter", "height": 300, "width": 180, "image": "QIXWYN",
              "url": ")" + url + R"(", "code": 20101, "menu": "QIXWYN.MNU"},
              "commands": [
                {"cmd": "COUNT", "title": ["Seda", "Count"], "arx": "qixwyn.arx"},
                {"cmd": "NOFN", "title": ["Meari", "No function"], "arx": "QIXWYN.ARX", "disable": 1},
                {"cmd": "LOST", "title": ["Eopseum", "Lost"], "arx": "NONE.ARX"}
              ]})");
  }

  void LoadCommandWindow() { ASSERT_EQ(acedArxLoad(kModule), RTNORM) << win::WideToUtf8(Transcript()); }
  // The window's first timer tick: caption, stored layout, placement, list.
  static void FireSetupTimer() { cad::AdvanceHostClock(1000); }

  // The command window: the dialog window owned by the host's frame.
  static HWND Window() {
    HWND frame = acedGetAcadFrame()->m_hWnd;
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
      wchar_t cls[32] = {};
      GetClassNameW(h, cls, 32);
      if (std::wstring(cls) == L"#32770" && GetAncestor(h, GA_ROOTOWNER) == frame) return h;
    }
    return nullptr;
  }

  static int ModuleCount(const std::wstring& name) {
    int n = 0;
    for (const auto& m : cad::LoadedModules()) n += m.name == name;
    return n;
  }

  std::filesystem::path install_;
};
