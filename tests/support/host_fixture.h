// Test support: a host with one open drawing in a machine root of its own,
// and the test plug-in copied into it under the names the test asks for.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cad/aced.h"
#include "cad/database.h"
#include "cad/docman.h"
#include "cad/rxapp.h"
#include "win/codepage.h"
#include "win/path.h"
#include "win/sinks.h"
#include "win/window_host.h"
#include "support/host.h"
#include "support/machine_root.h"

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(root_ / "drive_c" / "PLUG");
    doc_ = qwtest::StartHost();
  }

  void TearDown() override { qwtest::StopHost(); }

  // Copies the test plug-in to C:\PLUG\<name> and answers that Windows path.
  std::wstring Plugin(const std::string& name) {
    std::filesystem::copy_file(QW_E2E_PLUGIN, root_ / "drive_c" / "PLUG" / name,
                               std::filesystem::copy_options::overwrite_existing);
    return L"C:\\PLUG\\" + win::Utf8ToWide(name);
  }

  // Loads the plug-in copy; its messages are printed as "[NAME] ...".
  void Load(const std::string& name) { ASSERT_EQ(acedArxLoad(Plugin(name).c_str()), RTNORM) << name; }

  static std::wstring Transcript() { return win::CommandLineText(); }

  // Invokes an AutoLISP function with string arguments; answers its result
  // as text ("nil", "T", a number, the string).
  static std::wstring Call(const std::wstring& name, int* rc = nullptr) {
    resbuf* args = acutBuildList(RTSTR, name.c_str(), 0);
    resbuf* result = nullptr;
    int r = acedInvoke(args, &result);
    acutRelRb(args);
    if (rc) *rc = r;
    std::wstring out = L"nil";
    if (result) {
      switch (result->restype) {
        case RTSTR: out = result->resval.rstring; break;
        case RTSHORT: out = std::to_wstring(result->resval.rint); break;
        case RTLONG: out = std::to_wstring(result->resval.rlong); break;
        case RTT: out = L"T"; break;
        case RTVOID: out = L"void"; break;
        default: break;
      }
      acutRelRb(result);
    }
    return out;
  }

  qwtest::MachineRoot machine_;
  const std::filesystem::path root_ = machine_.Path();
  AcApDocument* doc_ = nullptr;
};

using qwtest::Occurrences;
