// The drawing plug-in loaded into the host as a module: its five functions
// on every drawing, their dispatch by code, and the drawing settings reset
// when a drawing opens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "cad/aced.h"
#include "cad/ads.h"
#include "cad/docman.h"
#include "cad/rxapp.h"
#include "support/files.h"
#include "test_drawplugin_support.h"

namespace {

const wchar_t* const kFunctions[] = {L"QIXWYN_QIXWYNH", L"QIXWYN_QIXWYNJ", L"QIXWYN_QIXWYND",
                                     L"QIXWYN_QIXWYNO", L"QIXWYN_QIXWYNR"};

class PluginModule : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path built = std::filesystem::path(QW_BINARY_DIR) / "drawplugin/QixWyn.arx";
    ASSERT_TRUE(std::filesystem::exists(built)) << built;
    std::filesystem::copy_file(built, root.Install() / "QixWyn.arx");
  }
  void TearDown() override {
    cad::CloseAllDocuments();
    cad::UnloadAllModules();
  }
  static int Invoke(const wchar_t* name) {
    resbuf* args = acutBuildList(RTSTR, name, 0);
    resbuf* result = nullptr;
    int rc = acedInvoke(args, &result);
    acutRelRb(args);
    if (result) acutRelRb(result);
    return rc;
  }
  static int Load() { return acedArxLoad(L"C:\\Pardovane\\2010\\QixWyn.arx"); }

  plugintest::MachineRoot root;
};

TEST_F(PluginModule, DefinesFiveFunctionsOnEveryDrawingAndDispatchesThemByCode) {
  root.WriteCommandList("부품 창", "Parts Window", 7);
  ASSERT_EQ(Load(), RTNORM);
  EXPECT_TRUE(win::MessageBoxes().empty());

  for (int drawing = 0; drawing < 2; ++drawing) {
    ASSERT_NE(cad::NewDocument(), nullptr);
    struct Case {
      const wchar_t* function;
      const wchar_t* printed;
    };
    // The disk coupling has a handler of its own; each handler gets its row's name.
    const Case cases[] = {
        {kFunctions[0], L"[QIXWYNH]"}, {kFunctions[1], L"[QIXWYNJ]"}, {kFunctions[2], L"[QIXWYND]"},
        {kFunctions[3], L"[QIXWYNO]"}, {kFunctions[4], L"[QIXWYNR]"},
    };
    for (const Case& c : cases) {
      win::CommandLineClear();
      EXPECT_EQ(Invoke(c.function), RTNORM) << drawing;
      // The coupling drawer ran: this machine root has no specification for it.
      EXPECT_EQ(win::CommandLineText(), L"\n사양 파일을 읽을 수 없습니다: C:\\Pardovane\\2010\\qixwyn//qixwyn.json")
          << drawing << c.printed;
    }
    EXPECT_EQ(Invoke(L"QIXWYN_QIXWYNX"), RTERROR);
    EXPECT_EQ(Invoke(L"QIXWYN_0"), RTERROR);
  }
}

TEST_F(PluginModule, ClosingADrawingUndefinesAllFiveWithoutError) {
  root.WriteCommandList("a", "b", 1);
  ASSERT_EQ(Load(), RTNORM);
  AcApDocument* first = cad::NewDocument();
  AcApDocument* second = cad::NewDocument();
  ASSERT_TRUE(first && second);
  win::CommandLineClear();
  EXPECT_TRUE(cad::CloseDocument(second));
  EXPECT_EQ(win::CommandLineText().find(L"Command Unload Error"), std::wstring::npos)
      << win::CommandLineText();
  // The other drawing keeps its own functions.
  for (const wchar_t* f : kFunctions) EXPECT_EQ(Invoke(f), RTNORM) << f;
}

TEST_F(PluginModule, DrawingOpenedBeforeTheLoadGetsTheFunctionsToo) {
  root.WriteCommandList("a", "b", 1);
  ASSERT_NE(cad::NewDocument(), nullptr);
  EXPECT_EQ(Invoke(kFunctions[0]), RTERROR);
  ASSERT_EQ(Load(), RTNORM);
  for (const wchar_t* f : kFunctions) EXPECT_EQ(Invoke(f), RTNORM) << f;
}

TEST_F(PluginModule, LoadsWithoutACommandList) {
  // No pointer file: the command list's message, and the plug-in works on.
  ASSERT_EQ(Load(), RTNORM);
  ASSERT_EQ(win::MessageBoxes().size(), 1u);
  EXPECT_EQ(win::MessageBoxes()[0].text, L"spec file open filed!!");
  ASSERT_NE(cad::NewDocument(), nullptr);
  EXPECT_EQ(Invoke(kFunctions[2]), RTNORM);
}

TEST_F(PluginModule, TheHostProgramLoadsItAndRunsEachFunction) {
  const std::filesystem::path host = std::filesystem::path(QW_BINARY_DIR) / "platform/cadhost/cadhost";
  ASSERT_TRUE(std::filesystem::exists(host)) << host;
  root.WriteCommandList("a", "b", 1);
  const std::filesystem::path machine = root.Install().parent_path().parent_path().parent_path();
  const std::filesystem::path script = root.Install() / "script.txt", out = root.Install() / "out.txt";
  std::ofstream(script) << "(QIXWYN_QIXWYNH)\n(QIXWYN_QIXWYNJ)\n(QIXWYN_QIXWYND)\n(QIXWYN_QIXWYNO)\n"
                           "(QIXWYN_QIXWYNR)\n(QIXWYN_QIXWYNX)\n";
  const std::string cmd = host.string() + " --machine '" + machine.string() +
                          "' --load 'C:\\Pardovane\\2010\\QixWyn.arx' --script '" + script.string() + "' > '" +
                          out.string() + "' 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  const std::string text = qwtest::ReadFile(out);
  // Each of the five ran its coupling drawer, which finds no specification
  // on this machine; the sixth name is no function of the plug-in.
  std::size_t drawers = 0;
  for (std::size_t at = text.find("qixwyn//qixwyn.json"); at != std::string::npos;
       at = text.find("qixwyn//qixwyn.json", at + 1))
    ++drawers;
  EXPECT_EQ(drawers, 5u) << text;
  EXPECT_EQ(text.find("no function definition: QIXWYN_QIXWYN"), text.find("no function definition: QIXWYN_QIXWYNX"))
      << text;
  EXPECT_NE(text.find("no function definition: QIXWYN_QIXWYNX"), std::string::npos) << text;
}

}  // namespace
