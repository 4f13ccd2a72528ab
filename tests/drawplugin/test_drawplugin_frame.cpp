// The frame's dispatch and the drawing settings steps, called directly.
#include <gtest/gtest.h>

#include <string>

#include "cad/ads.h"
#include "cad/docman.h"
#include "drawplugin/frame.h"
#include "engine/drawsettings.h"
#include "test_drawplugin_support.h"

namespace {

class Frame : public ::testing::Test {
 protected:
  void TearDown() override {
    ResetDrawSettings();
    std::wcscpy(LayerNameCenter, L"CENTER");
    std::wcscpy(LayerNameThin, L"THIN");
    std::wcscpy(LayerNameHidden, L"HIDDEN");
  }
  plugintest::MachineRoot root;
};

TEST_F(Frame, CodesOutsideTheTableAreReportedAndStillAnswerNormally) {
  for (int code : {5, 99, -1}) {
    win::CommandLineClear();
    EXPECT_EQ(RunPartCommand(code), RTNORM);
    EXPECT_EQ(win::CommandLineText(), L"\n지정되지 않은 명령입니다.[" + std::to_wstring(code) + L"]");
  }
}

TEST_F(Frame, EveryRowHasAFunctionNameAHandlerAndTheSharedSpecification) {
  for (int i = 0; i < kPartCommandCount; ++i) {
    const PartCommandEntry& row = PartCommands[i];
    EXPECT_STREQ(row.name, row.name2);
    EXPECT_NE(row.handler, nullptr);
    EXPECT_STREQ(row.specPath, L"qixwyn//qixwyn.json");
    win::CommandLineClear();
    EXPECT_EQ(RunPartCommand(i), RTNORM);
    // The coupling drawer ran: this machine root has no specification for it.
    EXPECT_EQ(win::CommandLineText(), L"\n사양 파일을 읽을 수 없습니다: C:\\Pardovane\\2010\\qixwyn//qixwyn.json")
        << row.name2;
  }
  EXPECT_EQ(PartCommands[2].handler, &RunQixwynDiskCommand);
}

TEST_F(Frame, DefiningResetsTheSettingsAndUndefiningStopsAtTheFirstFunctionNotDefined) {
  ASSERT_NE(cad::NewDocument(), nullptr);
  DrawOptions.mirror = 1;
  DrawOptions.english = 1;
  ASSERT_EQ(DefinePartFunctions(), 1);
  EXPECT_EQ(DrawOptions.mirror, 0);
  EXPECT_EQ(DrawOptions.english, 0);
  EXPECT_EQ(DrawOptions.incrementOn, 1);
  win::CommandLineClear();
  UndefinePartFunctions();
  EXPECT_EQ(win::CommandLineText(), L"");
  // Nothing is left to undefine: one message, for the first row, and the
  // others are not tried.
  UndefinePartFunctions();
  EXPECT_EQ(win::CommandLineText(), L"\n>>Command Unload Error : QIXWYN_QIXWYNH<<");
  cad::CloseAllDocuments();
}

// Without a drawing no function can be defined: the first refusal ends the
// definitions and the settings are not reset.
TEST_F(Frame, DefiningWithoutADrawingFailsAndKeepsTheSettings) {
  cad::CloseAllDocuments();
  DrawOptions.mirror = 1;
  win::CommandLineClear();
  EXPECT_EQ(DefinePartFunctions(), 0);
  EXPECT_EQ(win::CommandLineText(), L"\n>>Command Load Error : QIXWYN_QIXWYNH<<");
  EXPECT_EQ(DrawOptions.mirror, 1);
  // The drawing's start answers the failure.
  ToremsApp app;
  EXPECT_EQ(app.On_kLoadDwgMsg(nullptr), AcRx::kRetError);
  ASSERT_NE(cad::NewDocument(), nullptr);
  win::CommandLineClear();
  UndefinePartFunctions();  // nothing was defined
  EXPECT_EQ(win::CommandLineText(), L"\n>>Command Unload Error : QIXWYN_QIXWYNH<<");
  cad::CloseAllDocuments();
}

TEST_F(Frame, DrawingOpenGivesTheGlobalDefaultsUntilTheFirstCommand) {
  // No option file: the global defaults switch the angle increment on, the
  // record defaults that a part command reads do not.
  ResetDrawSettings();
  EXPECT_EQ(DrawOptions.incrementOn, 1);
  EXPECT_EQ(DrawOptions.modelDisp, 1);
  RunPartCommand(0);
  EXPECT_EQ(DrawOptions.incrementOn, 0);
}

TEST_F(Frame, EachCommandSeesTheOptionAndLayerFilesAsTheyAreThen) {
  OptionRecord stored;
  stored.multDraw = 1;
  stored.english = 1;
  ASSERT_EQ(WriteOptions(stored), 1);
  LayerTable layers;
  InitLayerTable(layers);
  std::wcscpy(layers[0].name, L"AXIS");
  std::wcscpy(layers[2].name, L"DASHED");
  std::wcscpy(layers[3].name, L"PARTS");  // row 3 is never stored
  ASSERT_EQ(WriteLayers(layers), 1);

  DrawOptions.mirror = 1;
  RunPartCommand(0);
  EXPECT_EQ(DrawOptions.multDraw, 1);
  EXPECT_EQ(DrawOptions.english, 1);
  EXPECT_EQ(DrawOptions.mirror, 0);
  EXPECT_EQ(std::wstring(DrawLayers[0].name), L"AXIS");
  EXPECT_EQ(std::wstring(LayerNameCenter), L"AXIS");
  EXPECT_EQ(std::wstring(LayerNameThin), L"THIN");
  EXPECT_EQ(std::wstring(LayerNameHidden), L"DASHED");
  EXPECT_EQ(std::wstring(LayerNameBom), L"BOM");

  stored.multDraw = 0;
  ASSERT_EQ(WriteOptions(stored), 1);
  RunPartCommand(1);
  EXPECT_EQ(DrawOptions.multDraw, 0);

  // A drawing open reads the layers but keeps the global option defaults.
  ResetDrawSettings();
  EXPECT_EQ(DrawOptions.english, 0);
  EXPECT_EQ(std::wstring(DrawLayers[2].name), L"DASHED");
}

// Every value the option file holds reaches the drawing options at the next
// command; the mirror is never stored and starts off.
TEST_F(Frame, EveryStoredOptionReachesTheNextCommand) {
  OptionRecord a;
  a.centerLine = 0, a.multDraw = 1, a.nextState = 0, a.modelDisp = 0, a.polylineDraw = 0;
  a.mirror = 1, a.drawAngleOn = 1, a.drawAngle = 0.5, a.group = 0, a.english = 1;
  a.coordinates = 1, a.specification = 1, a.incrementOn = 1, a.increment = 0.1;
  ASSERT_EQ(WriteOptions(a), 1);
  RunPartCommand(0);
  const OptionRecord& r = DrawOptions;
  EXPECT_EQ(r.centerLine, 0);
  EXPECT_EQ(r.multDraw, 1);
  EXPECT_EQ(r.nextState, 0);
  EXPECT_EQ(r.modelDisp, 0);
  EXPECT_EQ(r.polylineDraw, 0);
  EXPECT_EQ(r.mirror, 0);
  EXPECT_EQ(r.drawAngleOn, 1);
  EXPECT_EQ(r.drawAngle, 0.5);
  EXPECT_EQ(r.group, 0);
  EXPECT_EQ(r.english, 1);
  EXPECT_EQ(r.coordinates, 1);
  EXPECT_EQ(r.specification, 1);
  EXPECT_EQ(r.incrementOn, 1);
  EXPECT_EQ(r.increment, 0.1);
}

TEST_F(Frame, LayerTableCopiesTakeEveryRow) {
  LayerTable from, to;
  InitLayerTable(from);
  InitLayerTable(to);
  for (int row = 0; row < 4; ++row) {
    from[row].name[0] = L'A' + row;
    from[row].colour = 40 + row;
    from[row].linetype[0] = L'a' + row;
  }
  CopyLayerTable(from, to);
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(std::wstring(to[row].name), std::wstring(from[row].name)) << row;
    EXPECT_EQ(to[row].colour, 40 + row);
    EXPECT_EQ(std::wstring(to[row].linetype), std::wstring(from[row].linetype)) << row;
  }
}

}  // namespace
