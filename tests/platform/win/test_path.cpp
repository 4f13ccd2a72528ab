/*
 * Tests the mapping between Windows paths and a host folder tree (a machine root holding drive_c),
 * and the file helpers built on it. Each test gets a fresh tree from PathTest::SetUp. MapPath
 * matches existing names without regard to case and returns their on-disk spelling, keeps the
 * caller's spelling for parts that do not exist, and returns an empty string for paths that have
 * no host counterpart. ToWindowsPath goes the other way, with Z: standing for the host root. The
 * last tests lower process limits so that WriteFileAtomic fails partway.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/files.h"
#include "support/machine_root.h"
#include "win/codepage.h"
#include "win/path.h"

namespace fs = std::filesystem;

namespace {

// Binary mode writes the bytes unchanged, embedded NULs included; the unnamed stream closes and
// flushes at the end of the statement.
void Spit(const std::string& hostPath, const std::string& bytes) {
  std::ofstream(hostPath, std::ios::binary) << bytes;
}

// A machine root in a temporary folder with a small drive C:
//   drive_c/Pardovane/2010x64/PdvOption.dat, drive_c/Pardovane/DATA/,
//   drive_c/한글/파일.txt, drive_c/été.txt
class PathTest : public ::testing::Test {
 protected:
  // Folders are made first because Spit does not create missing parents.
  void SetUp() override {
    fs::create_directories(c_ + "/Pardovane/2010x64");
    fs::create_directories(c_ + "/Pardovane/DATA");
    fs::create_directories(c_ + "/한글");
    Spit(c_ + "/Pardovane/2010x64/PdvOption.dat", "opt");
    Spit(c_ + "/한글/파일.txt", "kor");
    Spit(c_ + "/été.txt", "e");
  }
  // Declared before root_ and c_, which are initialised from it in declaration order.
  qwtest::MachineRoot machine_;
  const std::string root_ = machine_.Path().string();
  const std::string c_ = root_ + "/drive_c";
};

TEST_F(PathTest, MapPathResolvesWindowsForms) {
  // The same file is reached through any letter case or a doubled separator; ".." and "." are
  // resolved before lookup; unmatched tails such as New.DAT keep the given spelling; case folding
  // also covers non-ASCII letters, as in ÉTÉ; "C:", "C:\" and a path with only a leading backslash
  // all land on drive_c.
  struct Case {
    const wchar_t* windows;
    std::string hostUnderC;  // expected, relative to drive_c
  } cases[] = {
      {L"C:\\Pardovane\\2010x64\\PdvOption.dat", "/Pardovane/2010x64/PdvOption.dat"},
      {L"c:\\PARDOVANE\\2010X64\\PDVOPTION.DAT", "/Pardovane/2010x64/PdvOption.dat"},
      {L"C:\\Pardovane\\2010x64\\\\PDVOPTION.DAT", "/Pardovane/2010x64/PdvOption.dat"},
      {L"C:\\Pardovane\\2010x64\\..\\DATA\\", "/Pardovane/DATA"},
      {L"C:/pardovane/./data/x.dax", "/Pardovane/DATA/x.dax"},
      {L"C:\\Pardovane\\2010x64\\New.DAT", "/Pardovane/2010x64/New.DAT"},
      {L"C:\\pardovane\\Missing\\Sub\\File", "/Pardovane/Missing/Sub/File"},
      {L"C:\\한글\\파일.TXT", "/한글/파일.txt"},
      {L"C:\\ÉTÉ.TXT", "/été.txt"},
      {L"C:\\", ""},
      {L"C:", ""},
      {L"\\Pardovane", "/Pardovane"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(win::MapPath(c.windows), c_ + c.hostUnderC) << win::WideToUtf8(c.windows);
  }
}

TEST_F(PathTest, MapPathRefusesWhatHasNoCounterpart) {
  // Climbing above the drive root, a drive other than C: or Z:, and a server share all give an
  // empty result.
  const wchar_t* cases[] = {
      L"C:\\..\\escape",
      L"C:\\Pardovane\\..\\..\\x",
      L"D:\\file",
      L"\\\\server\\share\\file",
  };
  for (const wchar_t* c : cases) EXPECT_EQ(win::MapPath(c), "") << win::WideToUtf8(c);
}

TEST_F(PathTest, DriveZIsTheHostRootAndRelativeIsTheCurrentFolder) {
  EXPECT_EQ(win::MapPath(L"Z:\\"), "/");
  // The root is given without its leading slash and with DRIVE_C in capitals, yet it still
  // resolves to drive C's on-disk spelling.
  EXPECT_EQ(win::MapPath(L"z:\\" + win::Utf8ToWide(root_.substr(1)) + L"\\DRIVE_C\\pardovane"),
            c_ + "/Pardovane");
  // Relative paths resolve against the process's current folder, so it is changed here and
  // restored for the tests that follow.
  std::string old = fs::current_path();
  fs::current_path(c_ + "/Pardovane");
  EXPECT_EQ(win::MapPath(L"2010X64\\pdvoption.dat"), c_ + "/Pardovane/2010x64/PdvOption.dat");
  fs::current_path(old);
}

TEST_F(PathTest, ToWindowsPath) {
  EXPECT_EQ(win::ToWindowsPath(c_ + "/Pardovane/2010x64/x.arx"), L"C:\\Pardovane\\2010x64\\x.arx");
  EXPECT_EQ(win::ToWindowsPath(c_), L"C:\\");
  // Dot parts are collapsed by name alone, so a, b and c need not exist.
  EXPECT_EQ(win::ToWindowsPath(c_ + "/a/../b/./c"), L"C:\\b\\c");
  EXPECT_EQ(win::ToWindowsPath("/usr/lib"), L"Z:\\usr\\lib");
  EXPECT_EQ(win::ToWindowsPath("/"), L"Z:\\");
  // A sibling folder that only starts like drive_c is not on drive C:.
  EXPECT_EQ(win::ToWindowsPath(root_ + "/drive_cx/a").rfind(L"Z:\\", 0), 0u);
  EXPECT_EQ(win::ToWindowsPath(c_ + "/한글"), L"C:\\한글");
  // Round trip through the mapping.
  EXPECT_EQ(win::MapPath(win::ToWindowsPath(c_ + "/Pardovane/DATA")), c_ + "/Pardovane/DATA");
}

TEST_F(PathTest, MachineRootFromEnvironmentWhenUnset) {
  // With the program's root cleared, MachineRoot reads QIXWYN_MACHINE on each call; with neither
  // set, it is empty and drive C: maps to nothing.
  win::SetMachineRoot("");
  setenv("QIXWYN_MACHINE", root_.c_str(), 1);
  EXPECT_EQ(win::MachineRoot(), root_);
  EXPECT_EQ(win::MapPath(L"C:\\pardovane"), c_ + "/Pardovane");
  unsetenv("QIXWYN_MACHINE");
  EXPECT_EQ(win::MachineRoot(), "");
  EXPECT_EQ(win::MapPath(L"C:\\Pardovane"), "");
  // A root set by the program wins over the environment.
  setenv("QIXWYN_MACHINE", "/nonexistent", 1);
  // The trailing slash is dropped, so the reported root equals root_.
  win::SetMachineRoot(root_ + "/");
  EXPECT_EQ(win::MachineRoot(), root_);
  unsetenv("QIXWYN_MACHINE");
}

TEST_F(PathTest, OpenFileRegularFilesOnly) {
  FILE* f = win::OpenFile(L"C:\\PARDOVANE\\2010X64\\PDVOPTION.DAT", "rb");
  ASSERT_NE(f, nullptr);
  char buf[8] = {};
  EXPECT_EQ(std::fread(buf, 1, sizeof buf, f), 3u);
  std::fclose(f);
  EXPECT_EQ(std::string(buf), "opt");

  // A trailing separator, a folder opened for writing and a missing file opened for reading all
  // give null.
  EXPECT_EQ(win::OpenFile(L"C:\\Pardovane\\2010x64\\", "rb"), nullptr);
  EXPECT_EQ(win::OpenFile(L"C:\\Pardovane\\2010x64", "wb"), nullptr);
  EXPECT_EQ(win::OpenFile(L"C:\\Pardovane\\missing.dat", "rb"), nullptr);
  EXPECT_EQ(_wfopen(L"C:\\Pardovane\\DATA", L"rt"), nullptr);

  // A new file takes the given name New.txt inside the existing folder DATA.
  f = _wfopen(L"C:\\pardovane\\data\\New.txt", L"wt");
  ASSERT_NE(f, nullptr);
  std::fputs("new", f);
  std::fclose(f);
  EXPECT_EQ(qwtest::ReadFile(c_ + "/Pardovane/DATA/New.txt"), "new");

  EXPECT_TRUE(win::IsRegularFile(L"C:\\pardovane\\data\\new.TXT"));
  EXPECT_FALSE(win::IsRegularFile(L"C:\\pardovane\\data"));
  EXPECT_TRUE(win::IsDirectory(L"C:\\pardovane\\data\\"));
  EXPECT_FALSE(win::IsDirectory(L"C:\\pardovane\\data\\new.txt"));
  EXPECT_FALSE(win::IsDirectory(L"D:\\"));
}

TEST_F(PathTest, ReadFileBytes) {
  // Starts non-empty to show that a successful read replaces out rather than appending to it.
  std::string out = "stale";
  EXPECT_TRUE(win::ReadFileBytes(L"C:\\한글\\파일.txt", out));
  EXPECT_EQ(out, "kor");
  Spit(c_ + "/empty", "");
  EXPECT_TRUE(win::ReadFileBytes(L"C:\\EMPTY", out));
  EXPECT_EQ(out, "");
  Spit(c_ + "/zero", std::string("a\0b", 3));
  EXPECT_TRUE(win::ReadFileBytes(L"C:\\zero", out));
  EXPECT_EQ(out, std::string("a\0b", 3));

  out = "stale";
  // A failed read also clears out.
  EXPECT_FALSE(win::ReadFileBytes(L"C:\\Pardovane", out));
  EXPECT_EQ(out, "");
  EXPECT_FALSE(win::ReadFileBytes(L"C:\\missing", out));
  // The 3-byte file is refused when the third argument is 2.
  EXPECT_FALSE(win::ReadFileBytes(L"C:\\한글\\파일.txt", out, 2));
  EXPECT_EQ(out, "");
}

TEST_F(PathTest, WriteFileAtomicReplacesWholeOrNothing) {
  const std::wstring target = L"C:\\Pardovane\\2010x64\\\\PDVOPTION.DAT";
  // The doubled separator and capitals still reach the existing PdvOption.dat, which is replaced
  // with all 8 bytes, NUL included.
  EXPECT_TRUE(win::WriteFileAtomic(target, std::string("new\0data", 8)));
  EXPECT_EQ(qwtest::ReadFile(c_ + "/Pardovane/2010x64/PdvOption.dat"), std::string("new\0data", 8));
  EXPECT_TRUE(win::WriteFileAtomic(L"C:\\Pardovane\\fresh.dat", ""));
  EXPECT_TRUE(fs::exists(c_ + "/Pardovane/fresh.dat"));
  EXPECT_EQ(fs::file_size(c_ + "/Pardovane/fresh.dat"), 0u);

  // Targets that cannot take a file fail and leave what is there.
  EXPECT_FALSE(win::WriteFileAtomic(L"C:\\Pardovane\\DATA", "x"));
  EXPECT_TRUE(fs::is_directory(c_ + "/Pardovane/DATA"));
  EXPECT_FALSE(win::WriteFileAtomic(L"C:\\NoSuchFolder\\x.dat", "x"));
  EXPECT_FALSE(win::WriteFileAtomic(L"D:\\x.dat", "x"));

  // No temporary file is left behind.
  int files = 0;
  // The single entry is PdvOption.dat, so no temporary file remains beside it.
  for (auto& e : fs::directory_iterator(c_ + "/Pardovane/2010x64")) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

// A write cut short (here by a file size limit, which binds the superuser
// too, as a full disk would) fails and leaves the old file and no
// temporary beside it.
TEST_F(PathTest, WriteFileAtomicKeepsOldFileWhenAWriteFails) {
  const std::string dir = c_ + "/Pardovane/2010x64";
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // Exceeding the size limit raises SIGXFSZ, which would otherwise end the process; when it is
  // ignored, the write returns an error instead.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // 4 bytes is far below the 100 being written, so the write must fail.
  small.rlim_cur = 4;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool written = win::WriteFileAtomic(L"C:\\Pardovane\\2010x64\\PdvOption.dat", std::string(100, 'n'));
  // Limits are restored before the checks so that ReadFile and the directory scan run normally.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  EXPECT_EQ(qwtest::ReadFile(dir + "/PdvOption.dat"), "opt");
  int files = 0;
  for (auto& e : fs::directory_iterator(dir)) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

// No temporary file can be made (here the process may open no more files, a
// limit that binds the superuser too): the write fails, the old file stays.
TEST_F(PathTest, WriteFileAtomicKeepsOldFileWhenNoTemporaryCanBeMade) {
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
  rlimit none = old;
  // With a limit of zero, no new descriptor can be opened, so creating the temporary file fails.
  none.rlim_cur = 0;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
  const bool written = win::WriteFileAtomic(L"C:\\Pardovane\\2010x64\\PdvOption.dat", "replaced");
  // Restored before ReadFile, which has to open the file.
  setrlimit(RLIMIT_NOFILE, &old);
  EXPECT_FALSE(written);
  EXPECT_EQ(qwtest::ReadFile(c_ + "/Pardovane/2010x64/PdvOption.dat"), "opt");
}

}  // namespace
