// The command window module in the host: start-up, menu group, toggle
// command, item commands, running items in their module, the answers to the
// drawing plug-in's messages, and unloading.
#include <gtest/gtest.h>

#include "cmdwindow_host.h"

namespace {

using Frame = CmdWindowHost;

TEST_F(Frame, StartsWithMenuToggleCommandAndHiddenWindow) {
  LoadCommandWindow();
  EXPECT_EQ(cad::LoadedMenuGroups(), std::vector<std::wstring>{L"QIXWYN"});
  EXPECT_EQ(cad::MenuBarMenus(), std::vector<std::wstring>{L"QIXWYN"});
  EXPECT_EQ(cad::OutstandingAutomationReferences(), 0);
  EXPECT_TRUE(acedRegCmds->lookupCmd(L"QIXWYN"));
  EXPECT_TRUE(acedRegCmds->lookupCmd(L"QIXWYNWINDOW"));
  const std::wstring t = Transcript();
  EXPECT_NE(t.find(L"QIXWYN 100% coupling drafter"), std::wstring::npos) << win::WideToUtf8(t);
  EXPECT_NE(t.find(L"Pardovane Draw SYSTEM"), std::wstring::npos);
  EXPECT_EQ(cad::ResourceHandleFaults(), 0);

  HWND w = Window();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(IsWindowVisible(w));
  FireSetupTimer();
  wchar_t caption[64] = {};
  GetWindowTextW(w, caption, 64);
  EXPECT_STREQ(caption, L"Kapeulling");
  RECT r, client;
  GetWindowRect(w, &r);
  GetWindowRect(acedGetAcadFrame()->m_hWndMDIClient, &client);
  EXPECT_EQ(r.left, client.left);
  EXPECT_EQ(r.top, client.top);
  EXPECT_EQ(r.right - r.left, 180);
  EXPECT_EQ(r.bottom - r.top, 300);
  EXPECT_FALSE(IsWindowVisible(w));

  // The toggle command shows and hides it; each run hands the focus back.
  EXPECT_EQ(cad::RunCommandLine(L"QIXWYN"), RTNORM);
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_EQ(cad::RunCommandLine(L"QIXWYNWINDOW"), RTNORM);
  EXPECT_FALSE(IsWindowVisible(w));

  // Unloading removes the command group.
  ASSERT_EQ(acedArxUnload(L"PdvHov2010.x64.arx"), RTNORM);
  EXPECT_FALSE(acedRegCmds->lookupCmd(L"QIXWYN"));
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(Frame, MenuGroupCases) {
  struct Case {
    const char* name;
    bool preload;       // a group QIXWYN is loaded before the plug-in starts
    bool menuFile;      // the menu file exists
    bool automation;    // the application interface answers
    std::vector<std::wstring> bar;
    bool reported;
  } cases[] = {
      {"loads and inserts", false, true, true, {L"QIXWYN"}, false},
      {"group loaded already: nothing inserted", true, true, true, {}, false},
      {"no menu file: nothing, silently", false, false, true, {}, false},
      {"no automation: reported, start goes on", false, true, false, {}, true},
  };
  for (const auto& c : cases) {
    cad::ResetMenus();
    if (c.preload) {
      Write("OTHER.MNU", "***MENUGROUP=QIXWYN\n");
      IAcadApplication* app = nullptr;
      acedGetAcadWinApp()->GetIDispatch(FALSE)->QueryInterface(IID_IAcadApplication, reinterpret_cast<void**>(&app));
      IAcadMenuGroups* groups = nullptr;
      app->get_MenuGroups(&groups);
      ASSERT_EQ(groups->Load(L"C:\\Pardovane\\2010\\OTHER.MNU", VariantI2(0), nullptr), S_OK);
      groups->Release();
      app->Release();
    }
    if (!c.menuFile) std::filesystem::remove(install_ / "QIXWYN.MNU");
    cad::SetAutomationAvailable(c.automation);
    win::CommandLineClear();
    LoadCommandWindow();
    EXPECT_EQ(cad::MenuBarMenus(), c.bar) << c.name;
    EXPECT_EQ(Transcript().find(L"불러오지 못했습니다") != std::wstring::npos, c.reported) << c.name;
    EXPECT_EQ(cad::OutstandingAutomationReferences(), 0) << c.name;
    EXPECT_TRUE(acedRegCmds->lookupCmd(L"QIXWYN")) << c.name;
    EXPECT_NE(Window(), nullptr) << c.name;
    ASSERT_EQ(acedArxUnload(L"PdvHov2010.x64.arx"), RTNORM) << c.name;
    Write("QIXWYN.MNU", "***MENUGROUP=QIXWYN\n***POP1\n[QIXWYN]\n[Count]^C^CCOUNT\n");
  }
}

// An item that will not do is passed over alone, said once; the other items
// and the built-in ones get their commands. A menu file in a sibling folder
// of the install folder is loaded.
TEST_F(Frame, ItemThatWillNotDoIsPassedOverAlone) {
  std::filesystem::create_directories(install_.parent_path() / "MENU");
  std::filesystem::rename(install_ / "QIXWYN.MNU", install_.parent_path() / "MENU" / "QIXWYN.MNU");
  Write("QIXWYNCMD.JSON",
        R"({"main": {"cmd": "QIXWYN", "title": "Kapeulling", "etitle": "Couplings", "code": 20101,
            "menu": "..\\MENU\\QIXWYN.MNU", "image": "..\\SLD\\QIXWYN"},
            "commands": [
              {"cmd": "COUNT", "title": ["Seda", "Count"], "arx": "qixwyn.arx"},
              {"cmd": "EVIL", "title": ["Nappeun", "Evil"], "arx": "..\\..\\evil.arx"},
              {"cmd": "LOST", "title": ["Eopseum", "Lost"], "arx": "NONE.ARX"}
            ]})");
  LoadCommandWindow();
  EXPECT_EQ(cad::MenuBarMenus(), std::vector<std::wstring>{L"QIXWYN"});
  EXPECT_TRUE(win::MessageBoxes().empty());
  const std::wstring t = Transcript();
  const std::wstring line = L"항목 \"Nappeun\"을(를) 건너뜁니다.";
  ASSERT_NE(t.find(line), std::wstring::npos) << win::WideToUtf8(t);
  EXPECT_EQ(t.find(line), t.rfind(line)) << "said once";
  for (const wchar_t* name : {L"C:COUNT", L"C:LOST", L"C:QIXWYNOPT", L"C:QIXWYNOPTL", L"C:QIXWYNWEB"}) {
    int rc = 0;
    Call(name, &rc);
    EXPECT_NE(rc, RTERROR) << win::WideToUtf8(name);
  }
  int rc = 0;
  Call(L"C:EVIL", &rc);
  EXPECT_EQ(rc, RTERROR);
  EXPECT_EQ(ModuleCount(L"EVIL.ARX"), 0);
}

TEST_F(Frame, ItemsRunInTheirModuleLoadedOnce) {
  LoadCommandWindow();
  // Three items of the file and the three built-in items, in list order.
  for (const wchar_t* name : {L"C:COUNT", L"C:NOFN", L"C:LOST", L"C:QIXWYNOPT", L"C:QIXWYNOPTL", L"C:QIXWYNWEB"}) {
    int rc = 0;
    Call(name, &rc);
    EXPECT_NE(rc, RTERROR) << win::WideToUtf8(name);
  }
  EXPECT_EQ(ModuleCount(L"QIXWYN.ARX"), 1);
  // QIXWYN_COUNT ran once for each run of C:COUNT (it counts in its module).
  EXPECT_EQ(Call(L"QIXWYN_COUNT"), L"2");
  EXPECT_NE(Transcript().find(L"Function Loading error... [C:\\Pardovane\\2010\\NONE.ARX]"), std::wstring::npos);
  EXPECT_NE(Transcript().find(L"[QIXWYN.ARX]->[QIXWYN_NOFN]") , std::wstring::npos)
      << "the module has no function QIXWYN_NOFN";

  // A module name with a folder is matched by its file name: no second load.
  std::wstring upper;
  EXPECT_TRUE(EnsureItemModule(L"sub\\qixwyn.arx", &upper));
  EXPECT_EQ(ModuleCount(L"QIXWYN.ARX"), 1);
  // A module name too long for its field is refused, not cut.
  EXPECT_FALSE(EnsureItemModule(std::wstring(64, L'A'), &upper));
  EXPECT_NE(Transcript().find(L"63자보다 길어 항목을 실행하지 않습니다"), std::wstring::npos);

  // Typed at the command line, the same.
  EXPECT_EQ(cad::RunCommandLine(L"COUNT"), RTNORM);
  EXPECT_EQ(Call(L"QIXWYN_COUNT"), L"4");
  EXPECT_EQ(ModuleCount(L"QIXWYN.ARX"), 1);
}

TEST_F(Frame, AnswersTheDrawingPluginsMessages) {
  LoadCommandWindow();
  HWND w = Window();
  const LPARAM guarded = CmdWindowQueryLParam();
  const LPARAM reversed = MAKELPARAM(kCmdWindowGuardHigh, kCmdWindowGuardLow);
  EXPECT_EQ(SendMessageW(w, WM_CMDWINDOW_QUERYCODE, kCmdWindowQueryWParam, guarded), 20101);
  EXPECT_EQ(SendMessageW(w, WM_CMDWINDOW_QUERYCODE, 0, guarded), 20101);
  EXPECT_EQ(SendMessageW(w, WM_CMDWINDOW_QUERYCODE, kCmdWindowQueryWParam, reversed), 0);
  EXPECT_EQ(SendMessageW(w, WM_CMDWINDOW_SHOWOPTIONS, 0, 3), 0);
  EXPECT_EQ(SendMessageW(w, WM_CMDWINDOW_SHOWOPTIONS, 0, 0), 0);
}

TEST_F(Frame, WebItemOpensOnlyWebAddresses) {
  struct Case {
    std::string url;
    bool opened;
  } cases[] = {{"https://www.pardovane.example/", true},
               {"HTTP://x.example/a?b=1", true},
               {"", false},
               {"file:///etc/passwd", false},
               {"C:\\\\Windows\\\\notepad.exe", false},
               {"javascript:alert(1)", false},
               {"http://", false},
               {"https://a b.example/", false}};
  for (const auto& c : cases) {
    WriteCommandFile(c.url);
    LoadCommandWindow();
    win::ShellOpensClear();
    Call(L"C:QIXWYNWEB");
    EXPECT_EQ(win::ShellOpens().size(), c.opened ? 1u : 0u) << c.url;
    if (c.opened && !win::ShellOpens().empty()) {
      EXPECT_EQ(win::ShellOpens()[0].file, win::Utf8ToWide(c.url));
    }
    ASSERT_EQ(acedArxUnload(L"PdvHov2010.x64.arx"), RTNORM);
  }
}

}  // namespace
