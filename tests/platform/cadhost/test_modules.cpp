// Plug-in modules: loading by path, the application messages in order,
// per-module globals, unloading, and what the host cleans up after them.
#include <fstream>

#include "cad/acdb.h"
#include "support/host_fixture.h"

namespace {

using Modules = HostTest;

// Collects the RTSTR entries of acedArxLoaded's list in list order and skips any other type. The
// list is freed only when it is non-null, and an empty vector means no module is loaded.
std::vector<std::wstring> LoadedNames() {
  std::vector<std::wstring> out;
  resbuf* list = acedArxLoaded();
  for (resbuf* rb = list; rb; rb = rb->rbnext)
    if (rb->restype == RTSTR) out.push_back(rb->resval.rstring);
  if (list) acutRelRb(list);
  return out;
}

TEST_F(Modules, LoadSendsInitThenLoadDrawingAndUnloadSendsUnload) {
  Load("ONE.ARX");
  std::wstring t = Transcript();
  // Comparing transcript positions shows that init arrives before the first load-drawing message.
  std::size_t init = t.find(L"[ONE] init");
  std::size_t dwg = t.find(L"[ONE] load drawing");
  ASSERT_NE(init, std::wstring::npos);
  ASSERT_NE(dwg, std::wstring::npos);
  EXPECT_LT(init, dwg);
  EXPECT_EQ(LoadedNames(), std::vector<std::wstring>{L"ONE.ARX"});

  // Unload by name without regard to case.
  EXPECT_EQ(acedArxUnload(L"one.arx"), RTNORM);
  EXPECT_EQ(Occurrences(Transcript(), L"[ONE] unload"), 1);
  EXPECT_TRUE(LoadedNames().empty());
  int rc = 0;
  // Call answers "nil" and sets rc when the function no longer exists.
  EXPECT_EQ(Call(L"ONE_COUNT", &rc), L"nil");
  EXPECT_EQ(rc, RTERROR) << "functions of an unloaded module must be gone";
}

TEST_F(Modules, EveryDrawingGetsLoadAndUnloadMessages) {
  Load("ONE.ARX");
  AcApDocument* second = cad::NewDocument();
  ASSERT_NE(second, nullptr);
  // One load-drawing message is for the fixture's drawing and one for the new drawing, which
  // becomes the active document.
  EXPECT_EQ(Occurrences(Transcript(), L"[ONE] load drawing"), 2);
  EXPECT_EQ(acDocManager->mdiActiveDocument(), second);
  EXPECT_EQ(Call(L"ONE_COUNT"), L"1");

  ASSERT_TRUE(cad::CloseDocument(second));
  EXPECT_EQ(Occurrences(Transcript(), L"[ONE] unload drawing"), 1);
  // Closing the active drawing makes the fixture's drawing active again.
  EXPECT_EQ(acDocManager->mdiActiveDocument(), doc_);
  // The first drawing still has its functions; the module's counter went on.
  EXPECT_EQ(Call(L"ONE_COUNT"), L"2");
}

TEST_F(Modules, EachModuleKeepsItsOwnGlobals) {
  Load("ONE.ARX");
  Load("TWO.ARX");
  // ONE's count runs 1, 2 and 3 with TWO_COUNT called in between, so each module's counter is
  // separate. LoadedNames keeps load order.
  EXPECT_EQ(Call(L"ONE_COUNT"), L"1");
  EXPECT_EQ(Call(L"ONE_COUNT"), L"2");
  EXPECT_EQ(Call(L"TWO_COUNT"), L"1");
  EXPECT_EQ(Call(L"ONE_COUNT"), L"3");
  EXPECT_EQ(LoadedNames(), (std::vector<std::wstring>{L"ONE.ARX", L"TWO.ARX"}));
}

TEST_F(Modules, RefusedLoadsAnswerErrorAndLoadNothing) {
  Load("ONE.ARX");
  // TEXT.ARX is a plain text file and NOENTRY.ARX a copy of a shared library, which supply the two
  // cases that are not modules.
  std::ofstream(root_ / "drive_c" / "PLUG" / "TEXT.ARX") << "not a module";
  std::filesystem::copy_file(std::filesystem::path(QW_BINARY_DIR) / "platform" / "win" / "libwinstub.so",
                             root_ / "drive_c" / "PLUG" / "NOENTRY.ARX");
  struct Case {
    const wchar_t* path;
    const wchar_t* why;
  } cases[] = {
      {L"C:\\PLUG\\ONE.ARX", L"already loaded"},
      {L"C:\\PLUG\\one.arx", L"already loaded, other case"},
      {L"C:\\PLUG\\MISSING.ARX", L"missing file"},
      {L"C:\\PLUG", L"a folder"},
      {L"C:\\PLUG\\TEXT.ARX", L"not a shared object"},
      {L"C:\\PLUG\\NOENTRY.ARX", L"no entry point"},
      {L"", L"empty path"},
  };
  // Every attempt must fail, and afterwards only the first ONE.ARX is listed.
  for (auto& c : cases) EXPECT_EQ(acedArxLoad(c.path), RTERROR) << c.why;
  EXPECT_EQ(LoadedNames(), std::vector<std::wstring>{L"ONE.ARX"});
}

TEST_F(Modules, UnlockAndMdiAwarenessComeFromTheModule) {
  EXPECT_EQ(acedArxUnload(L"NONE.ARX"), RTERROR);
  Load("ONE.ARX");
  EXPECT_FALSE(acrxDynamicLinker->isApplicationLocked(L"ONE.ARX"));
  EXPECT_TRUE(cad::LoadedModules().at(0).mdiAware);
  // An id that is no module is refused.
  int notAModule = 0;
  // The address of a local int identifies no loaded module.
  EXPECT_FALSE(acrxDynamicLinker->unlockApplication(&notAModule));
}

TEST_F(Modules, CommandStackFindsGlobalAndLocalNames) {
  Load("ONE.ARX");
  EXPECT_TRUE(acedRegCmds->lookupCmd(L"ONECMD"));
  // lookupCmd finds both the global and the local name, ignoring case.
  EXPECT_TRUE(acedRegCmds->lookupCmd(L"onelocal"));
  struct Case {
    const wchar_t* typed;
    bool runs;
  } cases[] = {{L"ONECMD", true}, {L"onecmd", true}, {L"_ONECMD", true},
               {L"ONELOCAL", true}, {L"_ONELOCAL", false}, {L".ONECMD", true}};
  for (auto& c : cases) {
    win::CommandLineClear();
    cad::QueueInput(cad::InputEvent::Typed(L"1,2"));
    cad::RunCommandLine(c.typed);
    EXPECT_EQ(Transcript().find(L"[ONE] command point 1.0") != std::wstring::npos, c.runs) << c.typed;
    // Input the command did not use is discarded, so it cannot answer a prompt in the next case.
    cad::ClearInput();
  }
  // The group goes with the module.
  ASSERT_EQ(acedArxUnload(L"ONE.ARX"), RTNORM);
  EXPECT_FALSE(acedRegCmds->lookupCmd(L"ONECMD"));
}

TEST_F(Modules, UnloadTakesAwayHooksTheModuleLeftBehind) {
  Load("ONE.ARX");
  // ONE_LEAK registers a message filter and reactors that it never removes, and unloading must
  // report and remove each of them.
  Call(L"ONE_LEAK");
  ASSERT_EQ(acedArxUnload(L"ONE.ARX"), RTNORM);
  std::wstring t = Transcript();
  EXPECT_NE(t.find(L"left a window-message filter"), std::wstring::npos) << t;
  EXPECT_NE(t.find(L"left an editor reactor"), std::wstring::npos) << t;
  EXPECT_NE(t.find(L"left a document reactor"), std::wstring::npos) << t;
  // Nothing calls into the unloaded code any more.
  cad::QueueInput({cad::InputEvent::Move(5, 5), cad::InputEvent::Key(true, VK_TAB), cad::InputEvent::Typed(L"1,1")});
  ads_point p;
  EXPECT_EQ(acedGetPoint(nullptr, L"", p), RTNORM);
  EXPECT_EQ(p[0], 1.0) << "the module's filter still turned Tab into a click";
  // A new document notifies document reactors, which must not include the removed leftover.
  EXPECT_NE(cad::NewDocument(), nullptr);
}

TEST_F(Modules, DuplicateCommandInAGroupIsRefused) {
  auto fn = [] {};
  // addCommand answers 0 on success. A second command whose global name differs only in case, or
  // whose global name is empty, is refused.
  EXPECT_EQ(acedRegCmds->addCommand(L"G", L"X", L"X", ACRX_CMD_MODAL, fn), 0);
  EXPECT_NE(acedRegCmds->addCommand(L"G", L"x", L"Y", ACRX_CMD_MODAL, fn), 0);
  EXPECT_NE(acedRegCmds->addCommand(L"G", L"", L"Y", ACRX_CMD_MODAL, fn), 0);
  // removeGroup matches the name without regard to case. A second removal fails because the group
  // is gone.
  EXPECT_EQ(acedRegCmds->removeGroup(L"g"), 0);
  EXPECT_NE(acedRegCmds->removeGroup(L"G"), 0);
}

TEST_F(Modules, SystemRegistryHoldsEditorAndCommandStack) {
  EXPECT_EQ(AcEditor::cast(acrxSysRegistry()->at(L"AcEditor")), acedEditor);
  EXPECT_EQ(AcEdCommandStack::cast(acrxSysRegistry()->at(L"ACAD_REGISTERED_COMMANDS")), acedRegCmds);
  EXPECT_EQ(acrxSysRegistry()->at(L"nothing"), nullptr);
}

}  // namespace
