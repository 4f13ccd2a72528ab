// The setup program run as a program: its own file name, as it was started,
// chooses the product.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "setup_fixture.h"

namespace {

namespace fs = std::filesystem;

class SetupProgram : public SetupMachine {
 protected:
  // Runs the program at `path` with the dialog input `script`; its exit
  // status, with standard output and error in *output.
  int Run(const std::string& path, const std::string& script, std::string* output) {
    std::ofstream(root_ + "/input.scr") << script;
    std::string line = "'" + path + "' --machine '" + root_ + "' < '" + root_ + "/input.scr' > '" + root_ +
                       "/output.txt' 2>&1";
    int status = std::system(line.c_str());
    *output = qwtest::ReadFile(root_ + "/output.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(SetupProgram, StartedThroughALinkItIsTheProductOfTheLinksName) {
  TwoInstallations();
  // The program as staged, with the platform library it runs on.
  fs::copy_file(QW_SETUP, folder_ + "/DRUSETUP.x64.EXE");
  fs::copy_file(QW_WINSTUB, folder_ + "/" + fs::path(QW_WINSTUB).filename().string());
  PutPlugin("PDVDRU2010.x64.ARX");
  PutPlugin("PARDVN2010.ARX");
  fs::create_symlink("DRUSETUP.x64.EXE", folder_ + "/PDVSETUP.EXE");
  fs::create_directories(root_ + "/links");
  fs::create_symlink(folder_ + "/DRUSETUP.x64.EXE", root_ + "/links/KBRSETUP.EXE");
  struct Case {
    std::string started;  // the path the program is started by
    std::string caption;  // its dialog's caption
  } cases[] = {
      {folder_ + "/DRUSETUP.x64.EXE", "dialog \"AutoCAD 용 DRU_QIX 설정\""},
      {folder_ + "/PDVSETUP.EXE", "dialog \"AutoCAD 용 Pardovane2010 설정\""},
  };
  for (const Case& c : cases) {
    std::string output;
    EXPECT_EQ(Run(c.started, "!dialog dump\n!dialog click 2\n", &output), 1) << c.started;
    EXPECT_NE(output.find(c.caption), std::string::npos) << c.started << "\n" << output;
  }
  // A link in another folder: the program's folder is the link's, which
  // holds no plug-in of that product (message 58 under the link's name).
  std::string output;
  EXPECT_EQ(Run(root_ + "/links/KBRSETUP.EXE", "", &output), 1);
  EXPECT_NE(output.find("[message box] KBRSETUP: 정상적으로 설치 되었으나"), std::string::npos) << output;
}

}  // namespace
