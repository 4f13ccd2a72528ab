// A machine root in a temporary folder with the plug-in installed at
// C:\Pardovane\2010x64\, and the settings folders resolved from it.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "settings/folders.h"
#include "win/codepage.h"
#include "win/path.h"
#include "win/sinks.h"

class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qw_settings_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    install_ = root_ + "/drive_c/Pardovane/2010x64";
    std::filesystem::create_directories(install_);
    win::SetMachineRoot(root_);
    ResolveFoldersFrom(L"C:\\Pardovane\\2010x64\\PdvHov2010.x64.arx");
    win::MessageBoxesClear();
  }
  void TearDown() override {
    win::SetMachineRoot("");
    std::filesystem::remove_all(root_);
  }
  // A file in the install folder (host name relative to it).
  void Put(const std::string& name, const std::string& bytes) {
    std::filesystem::path p = install_ + "/" + name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  std::string Get(const std::string& name) {
    std::ifstream in(install_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::wstring MessageTexts() {
    std::wstring all;
    for (auto& b : win::MessageBoxes()) all += b.text + L"|";
    return all;
  }
  std::string root_, install_;
};
