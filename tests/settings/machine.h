// A machine root in a temporary folder with the plug-in installed at
// C:\Pardovane\2010x64\, and the settings folders resolved from it.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "settings/folders.h"
#include "support/files.h"
#include "support/machine_root.h"
#include "win/codepage.h"
#include "win/path.h"
#include "win/sinks.h"

class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(install_);
    ResolveFoldersFrom(L"C:\\Pardovane\\2010x64\\PdvHov2010.x64.arx");
    win::MessageBoxesClear();
  }
  // A file in the install folder (host name relative to it).
  void Put(const std::string& name, const std::string& bytes) {
    std::filesystem::path p = install_ + "/" + name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  std::string Get(const std::string& name) { return qwtest::ReadFile(install_ + "/" + name); }
  std::wstring MessageTexts() {
    std::wstring all;
    for (auto& b : win::MessageBoxes()) all += b.text + L"|";
    return all;
  }
  qwtest::MachineRoot machine_;
  const std::string root_ = machine_.Path().string();
  const std::string install_ = root_ + "/drive_c/Pardovane/2010x64";
};
