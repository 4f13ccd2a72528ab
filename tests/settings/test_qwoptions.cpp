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
    return Command("'" + root + "' " + args, out, err);
  }
  // Runs the tool with exactly these arguments (shell words).
  int Command(const std::string& args, std::string* out = nullptr, std::string* err = nullptr) const {
    const std::string errFile = root_ + "/stderr.txt";
    const std::string command = std::string(QW_QWOPTIONS) + " " + args + " 2>" + errFile;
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

const std::string kFieldsEnglish =
    "options: centerLine multDraw nextState modelDisp polylineDraw group drawAngleOn incrementOn coordinates "
    "specification english (0 or 1), drawAngle increment (degrees)\n";
const std::string kFieldsKorean =
    "옵션: centerLine multDraw nextState modelDisp polylineDraw group drawAngleOn incrementOn coordinates "
    "specification english (0 또는 1), drawAngle increment (도 단위)\n";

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
  EXPECT_EQ(err, "qwoptions: drawAngle cannot hold 1e308; nothing was written.\n" + kFieldsEnglish);
  ASSERT_EQ(Run("english=0"), 0);
  EXPECT_EQ(Run("drawAngle=1e308", nullptr, &err), 2);
  EXPECT_EQ(err, "qwoptions: drawAngle에는 1e308 값을 넣을 수 없습니다. 아무것도 저장하지 않았습니다.\n" + kFieldsKorean);
  ASSERT_EQ(Run("english=1"), 0);
  ASSERT_EQ(Run("", &out), 0);
  EXPECT_NE(out.find("drawAngle=30\n"), std::string::npos) << out;
  EXPECT_NE(out.find("english=1\n"), std::string::npos) << out;
  // The largest angles that still show as degrees are taken.
  ASSERT_EQ(Run("drawAngle=5.7e307", &out), 0);
  EXPECT_NE(out.find("drawAngle=5.7e+307\n"), std::string::npos) << out;
}

// An argument the tool cannot use is named on standard error with the list
// of fields, in the language of the stored options; nothing is written and
// nothing printed on standard output.
TEST_F(QwOptions, NamesWhatItCannotUse) {
  std::filesystem::create_directories(root_ + "/drive_c/Pardovane/2010");
  ASSERT_EQ(Run("english=1 drawAngle=30"), 0);
  const std::string written = File();
  const struct {
    const char* args;
    std::string said;  // the first line on standard error
  } cases[] = {
      {"DrawAngle=45", "There is no option named \"DrawAngle\" (names match with case); nothing was written."},
      {"ENGLISH=0", "There is no option named \"ENGLISH\" (names match with case); nothing was written."},
      {"colour=3", "There is no option named \"colour\" (names match with case); nothing was written."},
      {"=1", "There is no option named \"\" (names match with case); nothing was written."},
      {"english", "english has no '=': a setting is NAME=VALUE; nothing was written."},
      {"drawAngle:45", "drawAngle:45 has no '=': a setting is NAME=VALUE; nothing was written."},
      {"drawAngle=abc", "drawAngle cannot hold abc; nothing was written."},
      {"drawAngle=45deg", "drawAngle cannot hold 45deg; nothing was written."},
      {"english=yes", "english cannot hold yes; nothing was written."},
      {"group=0.5", "group cannot hold 0.5; nothing was written."},
      // A refused argument after a good one: nothing of either is written.
      {"group=0 multdraw=1", "There is no option named \"multdraw\" (names match with case); nothing was written."},
  };
  for (const auto& c : cases) {
    std::string out, err;
    EXPECT_EQ(Run(c.args, &out, &err), 2) << c.args;
    EXPECT_EQ(out, "") << c.args;
    EXPECT_EQ(err, "qwoptions: " + c.said + "\n" + kFieldsEnglish) << c.args;
    EXPECT_EQ(File(), written) << c.args;
  }
  // In Korean when the stored options say so.
  ASSERT_EQ(Run("english=0"), 0);
  std::string err;
  EXPECT_EQ(Run("DrawAngle=45", nullptr, &err), 2);
  EXPECT_EQ(err, "qwoptions: \"DrawAngle\"(이)라는 옵션은 없습니다(이름은 대소문자를 구별합니다). "
                 "아무것도 저장하지 않았습니다.\n" + kFieldsKorean);
  EXPECT_EQ(Run("english", nullptr, &err), 2);
  EXPECT_EQ(err, "qwoptions: english에는 '='가 없습니다. 이름=값 형식으로 적어 주십시오. "
                 "아무것도 저장하지 않았습니다.\n" + kFieldsKorean);
}

// --help and -h print the usage with the field names on standard output
// and succeed, wherever they stand; no argument at all is a wrong command
// line, with the usage on standard error.
TEST_F(QwOptions, HelpPrintsTheUsage) {
  for (const std::string& args : {std::string("--help"), std::string("-h"), "'" + root_ + "' --help",
                                  "'" + root_ + "' english=1 -h"}) {
    std::string out, err;
    EXPECT_EQ(Command(args, &out, &err), 0) << args;
    EXPECT_EQ(out.rfind("usage: qwoptions MACHINE [NAME=VALUE]...\n", 0), 0u) << out;
    EXPECT_NE(out.find("flags (0 or 1): centerLine multDraw nextState modelDisp polylineDraw group drawAngleOn "
                       "incrementOn coordinates specification english\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("angles (degrees): drawAngle increment\n"), std::string::npos) << out;
    EXPECT_EQ(err, "") << args;
  }
  EXPECT_FALSE(std::filesystem::exists(root_ + "/drive_c/Pardovane/2010/PDVOPTION.DAT"));
  std::string out, err;
  EXPECT_EQ(Command("", &out, &err), 2);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err.rfind("usage: qwoptions MACHINE [NAME=VALUE]...\n", 0), 0u) << err;
}

// A damaged option file is named when the tool reads it (the defaults are
// shown), and set aside when the tool writes over it.
TEST_F(QwOptions, NamesADamagedOptionFile) {
  std::filesystem::create_directories(root_ + "/drive_c/Pardovane/2010");
  std::ofstream(root_ + "/drive_c/Pardovane/2010/PDVOPTION.DAT") << "damaged";
  const std::string path = "C:\\Pardovane\\2010\\PDVOPTION.DAT";
  std::string out, err;
  ASSERT_EQ(Run("", &out, &err), 0);
  EXPECT_NE(out.find("english=0\n"), std::string::npos) << out;
  EXPECT_EQ(err, "\n" + path + " 파일을 읽을 수 없어 기본값을 씁니다. 설정을 다음에 저장할 때 이 파일은 따로 보관됩니다.\n");
  ASSERT_EQ(Run("english=1", &out, &err), 0);
  EXPECT_NE(err.find(path + ".damaged(으)로 보관했습니다."), std::string::npos) << err;
  EXPECT_EQ(qwtest::ReadFile(root_ + "/drive_c/Pardovane/2010/PDVOPTION.DAT.damaged"), "damaged");
  ASSERT_EQ(Run("", &out, &err), 0);
  EXPECT_EQ(err, "");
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
