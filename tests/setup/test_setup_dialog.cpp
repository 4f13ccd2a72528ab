// The setup dialog in process: its own file is taken to be
// C:\Pardovane\2010\DRUSETUP.x64.EXE on the test's machine root, and a
// script answers the dialog.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "installations.h"
#include "regkey.h"
#include "setup_dialog.h"
#include "setup_fixture.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/registry_file.h"
#include "win/usertext.h"
#include "win/window.h"

namespace {

const wchar_t kKorean412[] = L"pick 1002 \"C:\\Program Files\\AutoCAD 2010 Korean {ACAD-8001:412}\"";

class SetupDialog : public SetupMachine {
 protected:
  void SetUp() override {
    SetupMachine::SetUp();
    setup::testing::SetOwnProgramPath("C:\\Pardovane\\2010\\DRUSETUP.x64.EXE");
    win::CommandLineClear();
    win::ResetDialogsCancelledForWantOfInput();
  }
  void TearDown() override {
    win::SetDialogInputSource({});
    setup::testing::SetOwnProgramPath("");
    SetupMachine::TearDown();
  }
  // Runs the setup program with the command line and the dialog actions.
  bool Run(std::vector<std::string> commandLine, std::vector<std::wstring> actions) {
    win::SetDialogInputSource(win::ScriptedDialogInput(std::move(actions)));
    return setup::RunSetup(commandLine);
  }
  static std::wstring Transcript() { return win::CommandLineText(); }
  static std::vector<std::wstring> Boxes() {
    std::vector<std::wstring> out;
    for (auto& b : win::MessageBoxes()) out.push_back(b.text);
    return out;
  }
  static bool Has(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }
};

TEST_F(SetupDialog, InstallAndRemoveThroughTheDialog) {
  TwoInstallations();
  PutPlugin("PDVDRU2010.x64.ARX");
  const std::string before = Registry();
  // The current installation (CurVer) is ticked already; the other is added.
  ASSERT_TRUE(Run({}, {L"dump", kKorean412, L"click 1"}));
  std::wstring t = Transcript();
  EXPECT_TRUE(Has(t, L"dialog \"AutoCAD 용 DRU_QIX 설정\" #102")) << win::WideToUtf8(t);
  EXPECT_TRUE(Has(t, L"1 BUTTON default-push \"설  정(&I)\"")) << win::WideToUtf8(t);
  EXPECT_TRUE(Has(t, L"1001 SysTabControl32 sel=0 [\"ACAD 2010\"]")) << win::WideToUtf8(t);
  EXPECT_TRUE(Has(t, L"-1 STATIC \"DRU_QIX 설정을 레지스트리 내용에 추가합니다. \\n")) << win::WideToUtf8(t);
  EXPECT_TRUE(Has(t, L"1002 LISTBOX rows=2 sel=[1] [\"C:\\Program Files\\AutoCAD 2010 Korean {ACAD-8001:412}\", "
                     L"\"C:\\Program Files\\AutoCAD 2010 {ACAD-8001:409}\"]"))
      << win::WideToUtf8(t);
  EXPECT_EQ(Boxes(), (std::vector<std::wstring>{L"AutoCAD 용 DRU_QIX 설정이 완료 되었습니다."}));
  for (const char* k : {kInstall409, kInstall412})
    EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, W(k) + L"\\Applications\\DRU_QIX", L"LOADER"),
              L"C:\\Pardovane\\2010\\PDVDRU2010.x64.ARX");

  win::MessageBoxesClear();
  win::CommandLineClear();
  ASSERT_TRUE(Run({"/U"}, {L"dump", kKorean412, L"click 1"}));
  t = Transcript();
  EXPECT_TRUE(Has(t, L"dialog \"AutoCAD 용 DRU_QIX 설정해제\" #102")) << win::WideToUtf8(t);
  EXPECT_TRUE(Has(t, L"1 BUTTON default-push \"설정해제(&U)\"")) << win::WideToUtf8(t);
  EXPECT_EQ(Boxes(), (std::vector<std::wstring>{L"AutoCAD 용 DRU_QIX 설정해제가 완료 되었습니다."}));
  EXPECT_EQ(Registry(), before);
}

TEST_F(SetupDialog, RemovalIsAskedForByAWholeArgument) {
  TwoInstallations();
  PutPlugin("PDVDRU2010.x64.ARX");
  struct Case {
    std::vector<std::string> args;
    bool removal;
  } cases[] = {
      {{"/u"}, true},         {{"-U"}, true},      {{"x", "/U"}, true},     {{}, false},
      {{"/Uninstall"}, false}, {{"x/U"}, false},   {{"/U/"}, false},        {{"U"}, false},
  };
  for (const Case& c : cases) {
    win::CommandLineClear();
    EXPECT_FALSE(Run(c.args, {L"dump", L"click 2"}));
    std::wstring caption = c.removal ? L"\"AutoCAD 용 DRU_QIX 설정해제\"" : L"\"AutoCAD 용 DRU_QIX 설정\"";
    EXPECT_TRUE(Has(Transcript(), L"dialog " + caption)) << (c.args.empty() ? "" : c.args[0]);
  }
  EXPECT_EQ(win::DialogsCancelledForWantOfInput(), 0);
}

TEST_F(SetupDialog, OkFollowsTheTicks) {
  TwoInstallations();
  PutPlugin("PDVDRU2010.x64.ARX");
  // No current installation: nothing is ticked and OK is disabled.
  RegKeyDelete(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Autodesk\\AutoCAD\\R18.0", L"CurVer");
  const std::string before = Registry();
  EXPECT_FALSE(Run({}, {L"dump", L"select 1002 0", L"dump", L"select 1002 0", L"dump", L"click 1", L"click 2"}));
  std::wstring t = Transcript();
  size_t first = t.find(L"1 BUTTON default-push \"설  정(&I)\" disabled");
  ASSERT_NE(first, std::wstring::npos) << win::WideToUtf8(t);
  size_t second = t.find(L"1 BUTTON default-push \"설  정(&I)\"\n", first);
  ASSERT_NE(second, std::wstring::npos) << win::WideToUtf8(t);
  EXPECT_NE(t.find(L"1 BUTTON default-push \"설  정(&I)\" disabled", second), std::wstring::npos) << win::WideToUtf8(t);
  EXPECT_TRUE(Has(t, L"1002 LISTBOX rows=2 sel=[]")) << win::WideToUtf8(t);
  EXPECT_EQ(Registry(), before);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(SetupDialog, PagesPerReleaseAndTheCurrentOne) {
  TwoInstallations();
  PutPlugin("PDVDRU2010.x64.ARX");
  PutPlugin("PDVDRU.ARX");
  hostinstall::Installation r172;
  r172.release = L"R17.2";
  r172.product = L"ACAD-7001:409";
  r172.location = L"C:\\Program Files\\AutoCAD 2009";
  r172.profiles = {{L"P", L"C:\\x", true}};
  std::string error;
  ASSERT_TRUE(hostinstall::WriteHostInstallation(r172, &error)) << error;
  // The R17.2 key names a current installation, but R18.0 is the current release.
  SetString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Autodesk\\AutoCAD\\R17.2", L"CurVer", L"ACAD-7001:409");
  // An installation key without AcadLocation is not listed.
  SetString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Autodesk\\AutoCAD\\R18.0\\ACAD-8001:40A", L"ProductName", L"x");

  EXPECT_FALSE(Run({}, {L"dump", L"select 1001 0", L"dump", L"click 2"}));
  std::wstring t = Transcript();
  EXPECT_TRUE(Has(t, L"1001 SysTabControl32 sel=1 [\"ACAD 2009\", \"ACAD 2010\"]")) << win::WideToUtf8(t);
  // First the 2010 page (its installation ticked), then the 2009 page (nothing ticked).
  size_t page2010 = t.find(L"1002 LISTBOX rows=2 sel=[1]");
  size_t page2009 = t.find(L"1002 LISTBOX rows=1 sel=[] [\"C:\\Program Files\\AutoCAD 2009 {ACAD-7001:409}\"]");
  EXPECT_NE(page2010, std::wstring::npos) << win::WideToUtf8(t);
  EXPECT_NE(page2009, std::wstring::npos) << win::WideToUtf8(t);
  EXPECT_LT(page2010, page2009);
  EXPECT_FALSE(Has(t, L"40A"));
}

TEST_F(SetupDialog, NothingToSetUp) {
  // No host release at all: message 56 and no dialog.
  EXPECT_FALSE(Run({}, {}));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_TRUE(Has(Boxes()[0], L"설정하기 이전에 지원되는 AutoCAD 가 먼저 설치되어 있어야 합니다."));
  EXPECT_FALSE(Has(Transcript(), L"dialog \""));

  // A release, but no plug-in file beside the setup program: message 58.
  TwoInstallations();
  win::MessageBoxesClear();
  EXPECT_FALSE(Run({}, {L"dump"}));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_TRUE(Has(Boxes()[0], L"정상적으로 설치 되었으나"));

  // A program whose name is no product's: nothing is offered either.
  PutPlugin("PDVDRU2010.x64.ARX");
  setup::testing::SetOwnProgramPath("C:\\Pardovane\\2010\\SETUP.EXE");
  win::MessageBoxesClear();
  EXPECT_FALSE(Run({}, {L"dump"}));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_TRUE(Has(Boxes()[0], L"정상적으로 설치 되었으나"));
  EXPECT_EQ(win::DialogsCancelledForWantOfInput(), 0);
}

TEST_F(SetupDialog, AWriteFaultIsReportedAndTheDialogStaysOpen) {
  TwoInstallations();
  PutPlugin("PDVDRU2010.x64.ARX");
  const std::string before = Registry();
  win::testing::SetRegistryWriteFault([](const std::string&, std::string_view) { return 0L; });
  EXPECT_FALSE(Run({}, {L"click 1", L"dump"}));
  win::testing::SetRegistryWriteFault({});
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_TRUE(Has(Boxes()[0], L"AutoCAD 레지스트리를 수정할 수 없습니다."));
  // Still open after the message, until the input ran out.
  EXPECT_TRUE(Has(Transcript(), L"dialog \"AutoCAD 용 DRU_QIX 설정\""));
  EXPECT_EQ(win::DialogsCancelledForWantOfInput(), 1);
  EXPECT_EQ(Registry(), before);
}

// A registry file that cannot be read is reported as such, with the file
// and the fault, in both modes; nothing is written and no dialog opens.
TEST_F(SetupDialog, ARegistryThatCannotBeReadIsNamedAndLeftAlone) {
  struct Case {
    const char* name;
    std::function<void(const std::string& file)> spoil;
    win::UserText fault;
    const wchar_t* reason;
  } cases[] = {
      {"wrong first line", [](const std::string& file) { std::ofstream(file) << "REGEDIT4\n"; },
       win::UserText::kRegistryNotRegistryFile, L""},
      {"a folder",
       [](const std::string& file) {
         std::filesystem::remove(file);
         std::filesystem::create_directory(file);
       },
       win::UserText::kRegistryFileIsFolder, L""},
      {"a link to itself",
       [](const std::string& file) {
         std::filesystem::remove(file);
         std::filesystem::create_symlink("registry.txt", file);
       },
       win::UserText::kRegistryFileUnreadable, L"Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    for (bool removal : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (removal ? " /U" : ""));
      std::filesystem::remove_all(root_ + "/registry.txt");
      win::RegistryReload();
      TwoInstallations();
      PutPlugin("PDVDRU2010.x64.ARX");
      const std::string file = root_ + "/registry.txt";
      c.spoil(file);
      win::RegistryReload();
      // What is there: the file's bytes, or that it is a folder.
      auto state = [&] {
        std::error_code ec;
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(file, ec)))
          return "a link to " + std::filesystem::read_symlink(file, ec).string();
        return std::filesystem::is_directory(file, ec) ? std::string("a folder") : Registry();
      };
      const std::string before = state();
      win::MessageBoxesClear();
      win::CommandLineClear();
      EXPECT_FALSE(Run(removal ? std::vector<std::string>{"/U"} : std::vector<std::string>{}, {L"click 1"}));
      ASSERT_EQ(Boxes().size(), 1u);
      const std::wstring box = Boxes()[0];
      EXPECT_EQ(box.rfind(L"레지스트리 파일을 읽을 수 없어서 DRU_QIX 설정을 진행할 수 없습니다.", 0), 0u)
          << win::WideToUtf8(box);
      EXPECT_TRUE(Has(box, win::Text(c.fault, {win::Utf8ToWide(file), c.reason}))) << win::WideToUtf8(box);
      EXPECT_FALSE(Has(box, L"설정하기 이전에"));
      EXPECT_FALSE(Has(Transcript(), L"dialog \"")) << win::WideToUtf8(Transcript());
      // Nothing was written, and nothing was set aside.
      EXPECT_EQ(state(), before);
      std::error_code ec;
      EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(file + ".damaged", ec)));
      win::SetDialogInputSource({});
    }
  }
}

// A damaged line in the registry file hides none of the installations: the
// keys below a damaged key line are read, the setup goes on, and the file as
// it was is kept aside at its first write.
TEST_F(SetupDialog, ADamagedLineHidesNoInstallation) {
  TwoInstallations();
  PutPlugin("PDVDRU2010.x64.ARX");
  const std::string file = root_ + "/registry.txt";
  std::string text = Registry();
  const std::string line = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Autodesk]\n";
  const std::size_t at = text.find(line);
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at, line.size(), "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Autodesk\n");
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  win::RegistryReload();
  ASSERT_EQ(win::RegistryDamagedLines().size(), 1u);

  ASSERT_TRUE(Run({}, {kKorean412, L"click 1"}));
  for (const char* k : {kInstall409, kInstall412})
    EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, W(k) + L"\\Applications\\DRU_QIX", L"LOADER"),
              L"C:\\Pardovane\\2010\\PDVDRU2010.x64.ARX");
  EXPECT_EQ(qwtest::ReadFile(file + ".damaged"), text);
}

TEST_F(SetupMachine, ANameTooLongToReadDoesNotEndTheListing) {
  // 199 Hangul characters are 398 bytes in code page 949: more than the
  // name buffer holds. The installations after it are still listed.
  std::wstring longName = L"M" + std::wstring(199, L'\uAC00');
  for (const std::wstring& product : {std::wstring(L"A"), longName, std::wstring(L"Z")})
    SetString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Autodesk\\AutoCAD\\R18.0\\" + product, L"AcadLocation", L"C:\\" + product.substr(0, 1));
  HWND list = CreateWindowExW(0, L"LISTBOX", L"", WS_POPUP | LBS_MULTIPLESEL | LBS_SORT, 0, 0, 100, 100, nullptr,
                              nullptr, nullptr, nullptr);
  ASSERT_NE(list, nullptr);
  setup::RegKey release("SOFTWARE\\Autodesk\\AutoCAD\\R18.0", HKEY_LOCAL_MACHINE, 1);
  setup::InstallationMap map;
  EXPECT_TRUE(setup::FillFromRegistry(list, release.GetHandle(), "P\\", "Z", &map));
  EXPECT_EQ(map, (setup::InstallationMap{{"C:\\A {A}", "P\\A"}, {"C:\\Z {Z}", "P\\Z"}}));
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 2);
  // The preselected installation is ticked and is the caret entry.
  EXPECT_EQ(SendMessageW(list, LB_GETSEL, 1, 0), 1);
  EXPECT_EQ(SendMessageW(list, LB_GETCARETINDEX, 0, 0), 1);
  EXPECT_FALSE(setup::FillFromRegistry(list, nullptr, "P\\", nullptr, &map));
  DestroyWindow(list);
}

TEST(InstallationList, EntriesWithoutAnInstallationAreSkipped) {
  HWND list = CreateWindowExW(0, L"LISTBOX", L"", WS_POPUP | LBS_MULTIPLESEL | LBS_SORT, 0, 0, 100, 100, nullptr,
                              nullptr, nullptr, nullptr);
  ASSERT_NE(list, nullptr);
  for (const wchar_t* s : {L"a {1}", L"b {2}", L"c {3}"}) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  setup::InstallationMap map{{"a {1}", "K\\1"}, {"c {3}", "K\\3"}};
  EXPECT_EQ(setup::SelectedCount(list), 0);
  EXPECT_TRUE(setup::GetSelectedKeys(list, map).empty());
  for (int i : {0, 1, 2}) SendMessageW(list, LB_SETSEL, TRUE, i);
  EXPECT_EQ(setup::SelectedCount(list), 3);
  EXPECT_EQ(setup::GetSelectedKeys(list, map), (std::vector<std::string>{"K\\1", "K\\3"}));
  DestroyWindow(list);
  // A window that is no list box answers no selection.
  HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(setup::SelectedCount(other), 0);
  EXPECT_TRUE(setup::GetSelectedKeys(other, map).empty());
  DestroyWindow(other);
}

}  // namespace
