// The qwoptions tool on a machine root: it sets what a field can hold and
// refuses the rest before anything is written.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "machine.h"
#include "settings/options.h"

namespace {

class QwOptions : public MachineTest {
 protected:
  // Runs the tool with the arguments; its exit status, standard output in `out`.
  int Run(const std::string& args, std::string* out = nullptr) const {
    const std::string command = std::string(QW_QWOPTIONS) + " " + root_ + " " + args + " 2>/dev/null";
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return -1;
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) text += buffer;
    const int status = ::pclose(p);
    if (out) *out = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string File() const { return qwtest::ReadFile(root_ + "/drive_c/Pardovane/2010/PDVOPTION.DAT"); }
};

TEST_F(QwOptions, RefusesValuesAFieldCannotHold) {
  std::filesystem::create_directories(root_ + "/drive_c/Pardovane/2010");
  std::string out;
  ASSERT_EQ(Run("drawAngle=30 english=1", &out), 0);
  EXPECT_NE(out.find("drawAngle=30\n"), std::string::npos) << out;
  const std::string written = File();
  ASSERT_EQ(written.size(), 93u);
  for (const char* arg : {"drawAngle=1e400", "drawAngle=-1e400", "increment=nan", "drawAngle=inf", "english=2",
                          "group=0.5", "centerLine=-1"}) {
    EXPECT_EQ(Run(arg), 2) << arg;
    EXPECT_EQ(File(), written) << arg;
  }
  ASSERT_EQ(Run("", &out), 0);
  EXPECT_NE(out.find("drawAngle=30\n"), std::string::npos) << out;
  EXPECT_NE(out.find("english=1\n"), std::string::npos) << out;
}

}  // namespace
