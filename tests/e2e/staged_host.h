// What the end-to-end tests that run the host on the staged installation
// share: a copy of the installation of their own, and the saved drawing
// read back and audited by ezdxf.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/check_dxf.h"
#include "support/files.h"
#include "win/codepage.h"
#include "win/usertext.h"

// A message of the host in the staged (Korean) language, as UTF-8.
inline std::string Korean(win::UserText id, std::initializer_list<std::wstring_view> args = {}) {
  return win::WideToUtf8(win::TextIn(false, id, args));
}

// Copies the staged installation to the folder `machine`, which is made.
// `module` is the staged file the test needs (a fatal failure when it is
// missing).
inline void CopyStagedInstallation(const std::filesystem::path& machine, const char* module = "QixWyn.arx") {
  namespace fs = std::filesystem;
  ASSERT_TRUE(fs::exists(fs::path(QW_STAGE_DIR) / "drive_c" / "Pardovane" / "2010" / module))
      << "the staged installation is missing; build everything first";
  fs::create_directories(machine);
  fs::copy(QW_STAGE_DIR, machine, fs::copy_options::recursive);
}

// A registry file whose host installation registers the command window
// for start-up, as the setup program writes it for row "DRU"; `between` is
// put between its LOADCTRLS and LOADER lines.
inline std::string StartupRegistration(const std::string& between = "") {
  return "REGISTRY 1\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE]\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Autodesk]\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Autodesk\\AutoCAD]\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Autodesk\\AutoCAD\\R18.0]\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Autodesk\\AutoCAD\\R18.0\\ACAD-8001:409]\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Autodesk\\AutoCAD\\R18.0\\ACAD-8001:409\\Applications]\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Autodesk\\AutoCAD\\R18.0\\ACAD-8001:409\\Applications\\DRU_QIX]\n"
         "\"LOADCTRLS\"=dword:0x00000002\n" +
         between + "\"LOADER\"=sz:\"C:\\\\Pardovane\\\\2010\\\\PDVDRU2010.x64.ARX\"\n";
}

// "AUDIT n", "ENTITIES n", "GROUPS n" and a "LAYER name colour linetype"
// line per layer of the drawing `dxf`, read back by ezdxf; the reader's
// files go to the folder `work`.
inline std::string ReadSavedDrawing(const std::filesystem::path& dxf, const std::filesystem::path& work) {
  const std::filesystem::path py = work / "read.py";
  std::ofstream(py) << qwtest::DxfReaderPreamble() <<
                       "doc = ezdxf.readfile(sys.argv[1])\n"
                       "print('AUDIT', len(audit_problems(doc)))\n"
                       "print('ENTITIES', len(doc.modelspace()))\n"
                       "print('GROUPS', len(list(doc.groups)))\n"
                       "for l in doc.layers:\n"
                       "    print('LAYER', l.dxf.name, l.dxf.color, l.dxf.linetype)\n";
  const std::string cmd =
      "/usr/bin/python3 " + py.string() + " " + dxf.string() + " > " + (work / "read.txt").string() + " 2>&1";
  const int s = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) == 0) << qwtest::ReadFile(work / "read.txt");
  return qwtest::ReadFile(work / "read.txt");
}
