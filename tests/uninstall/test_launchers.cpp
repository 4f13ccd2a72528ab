// The launchers run as programs: copies of them under various file names
// beside copies of a recorder program that stands in for the setup program.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "launcher.h"
#include "support/machine_root.h"
#include "win/registry.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Outcome {
  int status = -1;
  std::string output;  // standard output of the launcher and all it started
};

// Runs a program with the environment given and waits until it and every
// program it started have closed standard output.
Outcome RunProgram(const std::string& path, const std::vector<std::string>& env, const std::string& cwd) {
  Outcome r;
  int fds[2];
  if (pipe(fds) != 0) return r;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
  std::vector<std::string> store = env;
  std::vector<char*> envp;
  for (auto& e : store) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string arg0 = path;
  char* argv[] = {arg0.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawn(&pid, path.c_str(), &fa, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&fa);
  close(fds[1]);
  if (rc == 0) {
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) r.output.append(buf, static_cast<size_t>(n));
    int st = 0;
    waitpid(pid, &st, 0);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  close(fds[0]);
  return r;
}

class Launchers : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeFolder();
    fs::create_directories(root_ + "/elsewhere");
  }
  // The launchers' folder, empty but for the platform library they run on,
  // which an installation keeps beside them.
  void MakeFolder() {
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    fs::copy_file(QW_WINSTUB, folder_ + "/" + fs::path(QW_WINSTUB).filename().string());
  }

  void Copy(const char* from, const std::string& name) {
    fs::copy_file(from, folder_ + "/" + name, fs::copy_options::overwrite_existing);
  }
  std::vector<std::string> Env() {
    std::vector<std::string> env{"QIXWYN_MACHINE=" + root_};
    if (const char* p = std::getenv("PATH")) env.push_back(std::string("PATH=") + p);
    return env;
  }
  std::string Started(const std::string& setupName) {
    return "started " + folder_ + "/" + setupName + " [/U] machine=" + root_ + "\n";
  }
  qwtest::TempFolder machine_;
  const std::string root_ = machine_.Path().string();
  // A folder whose name a shell would take apart.
  const std::string folder_ = root_ + "/drive_c/Program Files/A&B;C $(x)";
};

TEST_F(Launchers, UninstallChoosesTheSetupProgramByItsOwnName) {
  struct Case {
    const char* launcher;
    const char* setup;  // the setup program it starts; null: none
  } cases[] = {
      {"pdvuninstall.exe", "PDVSETUP.EXE"}, {"DRU", "DRUSETUP.x64.EXE"},  {"DRUUninstall.x64.exe", "DRUSETUP.x64.EXE"},
      {"zel", "ZELSETUP.EXE"},              {"KBR-remove", "KBRSETUP.EXE"}, {"TOREMx", "TOREMSETUP.EXE"},
      {"ZANTOUNINST.EXE", "ZANTOSETUP.EXE"}, {"PNVUNINST.EXE", "PNVSETUP.EXE"}, {"uninstall", nullptr},
      {"ZANuninstall", nullptr},            {"DR.exe", nullptr},
  };
  for (const Case& c : cases) {
    MakeFolder();
    Copy(QW_UNINSTALL, c.launcher);
    for (const auto& e : uninstall::kUninstallTable) Copy(QW_RECORDER, e.setupProgram);
    // A decoy in the current folder and on PATH is never the one started.
    fs::copy_file(QW_RECORDER, root_ + "/elsewhere/PDVSETUP.EXE", fs::copy_options::overwrite_existing);
    std::vector<std::string> env = Env();
    env.push_back("PATH=" + root_ + "/elsewhere");
    Outcome r = RunProgram(folder_ + "/" + c.launcher, env, root_ + "/elsewhere");
    if (c.setup) {
      EXPECT_EQ(r.status, 0) << c.launcher;
      EXPECT_EQ(r.output, Started(c.setup)) << c.launcher;
    } else {
      EXPECT_EQ(r.status, 1) << c.launcher;
      EXPECT_EQ(r.output, "") << c.launcher;
    }
  }
}

// A launcher started through a link is known by the link's name and folder,
// as the setup program it starts is.
TEST_F(Launchers, StartedThroughALinkTheLinksNameAndFolderCount) {
  Copy(QW_UNINSTALL, "DRUUninstall.x64.exe");
  for (const auto& e : uninstall::kUninstallTable) Copy(QW_RECORDER, e.setupProgram);
  fs::create_symlink("DRUUninstall.x64.exe", folder_ + "/PDVUninstall.exe");
  Outcome r = RunProgram(folder_ + "/PDVUninstall.exe", Env(), root_);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, Started("PDVSETUP.EXE"));
  // A link in another folder starts the setup program of that folder.
  const std::string other = root_ + "/drive_c/Other";
  fs::create_directories(other);
  fs::copy_file(QW_RECORDER, other + "/ZELSETUP.EXE");
  fs::create_symlink(folder_ + "/DRUUninstall.x64.exe", other + "/ZelUninstall.exe");
  r = RunProgram(other + "/ZelUninstall.exe", Env(), root_);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "started " + other + "/ZELSETUP.EXE [/U] machine=" + root_ + "\n");
  // The stub's one setup program is looked for beside the link.
  Copy(QW_STUB, "DRUUninstall.exe");
  fs::copy_file(QW_RECORDER, other + "/DRUSetup.exe");
  fs::create_symlink(folder_ + "/DRUUninstall.exe", other + "/Uninstall.exe");
  r = RunProgram(other + "/Uninstall.exe", Env(), root_);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "started " + other + "/DRUSetup.exe [/U] machine=" + root_ + "\n");
}

TEST_F(Launchers, UninstallFailsWhenTheSetupProgramIsNotThere) {
  Copy(QW_UNINSTALL, "DRUUninstall.x64.exe");
  Copy(QW_RECORDER, "PDVSETUP.EXE");
  Outcome r = RunProgram(folder_ + "/DRUUninstall.x64.exe", Env(), root_);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, "");
  // The file name is matched without regard to case, as Windows does.
  Copy(QW_RECORDER, "drusetup.X64.exe");
  r = RunProgram(folder_ + "/DRUUninstall.x64.exe", Env(), root_);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, Started("drusetup.X64.exe"));
}

TEST_F(Launchers, StubStartsItsOneSetupProgram) {
  Copy(QW_STUB, "Uninstall.exe");
  Outcome r = RunProgram(folder_ + "/Uninstall.exe", Env(), root_);
  EXPECT_EQ(r.status, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(r.output, "");
  Copy(QW_RECORDER, "DRUSetup.exe");
  // Whatever the stub is called.
  Copy(QW_STUB, "PDVUninstall.exe");
  for (const char* stub : {"Uninstall.exe", "PDVUninstall.exe"}) {
    r = RunProgram(folder_ + "/" + stub, Env(), root_);
    EXPECT_EQ(r.status, 0) << stub;
    EXPECT_EQ(r.output, Started("DRUSetup.exe")) << stub;
  }
  // A setup program that cannot be run.
  fs::permissions(folder_ + "/DRUSetup.exe", fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                  fs::perm_options::remove);
  r = RunProgram(folder_ + "/Uninstall.exe", Env(), root_);
  if (geteuid() != 0) {
    EXPECT_EQ(r.status, ERROR_ACCESS_DENIED);
  }
  EXPECT_NE(r.status, 0);
}

TEST_F(Launchers, OutsideAMachineRootTheProgramsFolderIsUsedAsItIs) {
  Copy(QW_UNINSTALL, "PDVUninstall");
  Copy(QW_RECORDER, "PDVSETUP.EXE");
  std::vector<std::string> env;
  Outcome r = RunProgram(folder_ + "/PDVUninstall", env, root_);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "started " + folder_ + "/PDVSETUP.EXE [/U] machine=\n");
}

TEST(LauncherTable, NamesToSetupPrograms) {
  EXPECT_STREQ(uninstall::ChooseSetupProgram("C:\\x\\pdvuninstall.exe"), "PDVSETUP.EXE");
  EXPECT_STREQ(uninstall::ChooseSetupProgram("DRU"), "DRUSETUP.x64.EXE");
  EXPECT_EQ(uninstall::ChooseSetupProgram("C:\\DRU\\uninstall.exe"), nullptr);
  EXPECT_EQ(uninstall::ChooseSetupProgram(""), nullptr);
  EXPECT_EQ(uninstall::StartSetupFromOwnFolder("uninstall.exe", "PDVSETUP.EXE"), static_cast<UINT>(ERROR_PATH_NOT_FOUND));
}

}  // namespace
