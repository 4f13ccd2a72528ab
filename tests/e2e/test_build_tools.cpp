// The build's file writers (menugen, icongen) as programs: a write that
// fails, at any step, fails the program and names the file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/files.h"

namespace {

namespace fs = std::filesystem;

TEST(BuildTools, AWriteThatFailsFailsTheProgram) {
  const fs::path root = fs::temp_directory_path() / ("build-tools-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  // One small icon: its bytes stay inside the stream's buffer until close.
  std::ofstream(root / "one.icons") << "icon\nrect 0 0 3 3 #ff0000\n";
  const std::string bin = QW_BINARY_DIR;
  struct Tool {
    const char* name;
    std::string command;  // without the target
  } tools[] = {
      {"menugen", bin + "/tools/menugen/menugen " + std::string(QW_SOURCE_DIR) + "/product/QIXWYNCMD.JSON"},
      {"icongen", bin + "/tools/icongen/icongen " + (root / "one.icons").string()},
  };
  for (const Tool& t : tools) {
    for (const std::string& target : {std::string("/dev/full"), (root / "missing" / "OUT").string()}) {
      SCOPED_TRACE(std::string(t.name) + " > " + target);
      int s = std::system((t.command + " '" + target + "' > '" + (root / "out.txt").string() + "' 2>&1").c_str());
      EXPECT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) == 1) << qwtest::ReadFile(root / "out.txt");
      EXPECT_NE(qwtest::ReadFile(root / "out.txt").find(target), std::string::npos) << qwtest::ReadFile(root / "out.txt");
    }
    // A writable target is written.
    const fs::path good = root / (std::string(t.name) + ".out");
    int s = std::system((t.command + " '" + good.string() + "' > '" + (root / "out.txt").string() + "' 2>&1").c_str());
    EXPECT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) == 0) << t.name << ": " << qwtest::ReadFile(root / "out.txt");
    EXPECT_GT(fs::file_size(good), 0u) << t.name;
  }
  if (!::testing::Test::HasFailure()) fs::remove_all(root);
}

}  // namespace
