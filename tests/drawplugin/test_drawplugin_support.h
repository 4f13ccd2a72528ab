// A machine root of the tests' own (the size-table tests' one):
// C:\Pardovane\2010\ is the install folder.
#pragma once
#include <fstream>
#include <string>

#include <filesystem>

#include "../engine/test_dax_support.h"
#include "../engine/test_placement_support.h"
#include "engine/drawer.h"
#include "engine/drawsettings.h"
#include "settings/folders.h"

namespace plugintest {

class MachineRoot : public daxtest::MachineRoot {
 public:
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(Install() / name, std::ios::binary) << text;
  }
  // The pointer file and a command file whose header has these titles and code.
  void WriteCommandList(const std::string& title, const std::string& etitle, int code) const {
    Write("YIVCMDS.JSON", R"({"commands": "QWCMDS.JSON"})");
    Write("QWCMDS.JSON", R"({"main": {"cmd": "QIXWYN", "title": ")" + title + R"(", "etitle": ")" +
                             etitle + R"(", "code": )" + std::to_string(code) + "}}");
  }
};

// A host with one drawing over a copy of the staged product.
class ProductRun : public placetest::PlacementTest {
 protected:
  void SetUp() override {
    PlacementTest::SetUp();
    namespace fs = std::filesystem;
    fs::copy(QW_STAGE_DIR, root_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ResolveFoldersFrom(L"C:\\Pardovane\\2010\\QixWyn.arx");
    SpecSelectionMap.clear();
    DrawOptions.group = 1;
    DrawOptions.multDraw = 0;
  }
  void TearDown() override {
    SpecSelectionMap.clear();
    SetSpecDialogRunner(nullptr);
    PlacementTest::TearDown();
  }
};

}  // namespace plugintest
