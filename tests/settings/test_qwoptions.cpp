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
  // Runs the tool with the arguments; its exit status, standard output in
  // `out`, standard error in `err`.
  int Run(const std::string& args, std::string* out = nullptr, std::string* err = nullptr) const {
    return RunOn(root_, args, out, err);
  }
  int RunOn(const std::string& root, const std::string& args, std::string* out = nullptr,
            std::string* err = nullptr) const {
    const std::string errFile = root_ + "/stderr.txt";
    const std::string command = std::string(QW_QWOPTIONS) + " '" + root + "' " + args + " 2>" + errFile;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return -1;
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) text += buffer;
    const int status = ::pclose(p);
    if (out) *out = text;
    if (err) *err = qwtest::ReadFile(errFile);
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
  // Angles whose radians do not come back as finite degrees are refused
  // like infinite ones, also when other fields come first.
  for (const char* arg : {"drawAngle=1e400", "drawAngle=-1e400", "increment=nan", "drawAngle=inf",
                          "drawAngle=1e308", "group=0 increment=-6e307", "english=2", "group=0.5",
                          "centerLine=-1"}) {
    EXPECT_EQ(Run(arg), 2) << arg;
    EXPECT_EQ(File(), written) << arg;
  }
  // The refusal speaks the language of the stored options.
  std::string err;
  EXPECT_EQ(Run("drawAngle=1e308", nullptr, &err), 2);
  EXPECT_EQ(err, "qwoptions: drawAngle cannot hold 1e308; nothing was written.\n");
  ASSERT_EQ(Run("english=0"), 0);
  EXPECT_EQ(Run("drawAngle=1e308", nullptr, &err), 2);
  EXPECT_EQ(err, "qwoptions: drawAngle에는 1e308 값을 넣을 수 없습니다. 아무것도 저장하지 않았습니다.\n");
  ASSERT_EQ(Run("english=1"), 0);
  ASSERT_EQ(Run("", &out), 0);
  EXPECT_NE(out.find("drawAngle=30\n"), std::string::npos) << out;
  EXPECT_NE(out.find("english=1\n"), std::string::npos) << out;
  // The largest angles that still show as degrees are taken.
  ASSERT_EQ(Run("drawAngle=5.7e307", &out), 0);
  EXPECT_NE(out.find("drawAngle=5.7e+307\n"), std::string::npos) << out;
}

TEST_F(QwOptions, MachineRootMustBeAFolder) {
  const std::string missing = root_ + "/gone";
  const std::string file = root_ + "/plain";
  std::ofstream(file) << "x";
  for (const std::string& root : {missing, file}) {
    std::string out, err;
    EXPECT_EQ(RunOn(root, "", &out, &err), 2) << root;
    EXPECT_EQ(out, "") << root;
    EXPECT_EQ(err, "qwoptions: 머신 루트 " + root + "이(가) 폴더가 아닙니다.\n");
    EXPECT_EQ(RunOn(root, "english=1"), 2) << root;
  }
  EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
