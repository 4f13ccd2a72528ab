#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/files.h"
#include "support/machine_root.h"
#include "win/codepage.h"
#include "win/usertext.h"
#include "win/whole_file.h"

namespace fs = std::filesystem;

namespace {

void Spit(const std::string& hostPath, const std::string& bytes, mode_t bits) {
  std::ofstream(hostPath, std::ios::binary) << bytes;
  ::chmod(hostPath.c_str(), bits);
}

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

unsigned Bits(const std::string& hostPath) {
  struct stat st {};
  return ::stat(hostPath.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A folder holding old.dat ("old", rw-------), plain (a regular file) and
// sub/ (a folder); the umask is 027 for the length of a test.
class WholeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Spit(dir_ + "/old.dat", "old", 0600);
    Spit(dir_ + "/plain", "p", 0644);
    fs::create_directory(dir_ + "/sub");
    oldMask_ = ::umask(027);
  }
  void TearDown() override {
    ::umask(oldMask_);
  }
  qwtest::TempFolder folder_;
  const std::string dir_ = folder_.Path().string();
  mode_t oldMask_ = 0;
};

struct WriteCase {
  const char* name;
  std::string target;  // below the test's folder
  win::FileMode mode;
  bool fillFails;  // half the bytes go in, then the disk is full
  // The outcome: on failure, errno and the message, in the language the
  // case is run in.
  bool ok;
  int err;
  win::UserText message;
  bool english;
  // The target afterwards (nullopt: not there as a file) and its bits.
  std::optional<std::string> after;
  unsigned bits;
};

const std::string kBytes("new\0bytes\r\n", 11);

TEST_F(WholeFileTest, WritesWholeOrLeavesAllAsItWas) {
  const WriteCase cases[] = {
      {"new file", "new.dat", win::FileMode::Created(), false, true, 0, win::UserText::kNone, false, kBytes, 0640},
      {"replaces, new bits", "old.dat", win::FileMode::Created(), false, true, 0, win::UserText::kNone, false, kBytes,
       0640},
      {"replaces, keeps bits", "old.dat", win::FileMode::KeepExisting(), false, true, 0, win::UserText::kNone, false,
       kBytes, 0600},
      {"new file, keep bits", "new.dat", win::FileMode::KeepExisting(), false, true, 0, win::UserText::kNone, false,
       kBytes, 0640},
      {"fixed bits", "new.dat", win::FileMode::Fixed(0644), false, true, 0, win::UserText::kNone, false, kBytes, 0644},
      {"missing folder", "missing/x.dat", win::FileMode::Created(), false, false, ENOENT,
       win::UserText::kSaveCannotCreate, false, std::nullopt, 0},
      {"parent is a file", "plain/x.dat", win::FileMode::Created(), false, false, ENOTDIR,
       win::UserText::kSaveCannotCreate, true, std::nullopt, 0},
      {"target is a folder", "sub", win::FileMode::Created(), false, false, EISDIR, win::UserText::kSaveNotRegularFile,
       false, std::nullopt, 0},
      {"name ends in a slash", "x.dat/", win::FileMode::Created(), false, false, EINVAL,
       win::UserText::kSaveNotRegularFile, true, std::nullopt, 0},
      {"write fails, old file stays", "old.dat", win::FileMode::Fixed(0644), true, false, ENOSPC,
       win::UserText::kSaveCannotWrite, false, "old", 0600},
      {"write fails, nothing made", "new.dat", win::FileMode::Created(), true, false, ENOSPC,
       win::UserText::kSaveCannotWrite, true, std::nullopt, 0},
  };
  const std::vector<std::string> before = Entries(dir_);
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = dir_ + "/" + c.target;
    std::string seenTemp;
    auto fill = [&](int fd, const std::string& temp) {
      seenTemp = temp;
      if (!c.fillFails) return win::WriteAllBytes(fd, kBytes);
      win::WriteAllBytes(fd, std::string_view(kBytes).substr(0, kBytes.size() / 2));
      errno = ENOSPC;
      return false;
    };
    std::string error;
    win::SetUserTextEnglish(c.english);
    errno = 0;
    const bool ok = win::WriteFileWhole(target, fill, c.mode, &error);
    const int err = errno;
    win::SetUserTextEnglish(false);
    EXPECT_EQ(ok, c.ok);
    if (!c.ok) {
      EXPECT_EQ(err, c.err) << std::strerror(err);
      // The message names the file asked for, not the temporary beside it.
      EXPECT_EQ(error, win::WideToUtf8(win::TextIn(c.english, c.message,
                                                   {win::Utf8ToWide(target), win::Utf8ToWide(std::strerror(err))})));
    }
    if (!seenTemp.empty()) {
      // The temporary file was made beside the target.
      EXPECT_EQ(fs::path(seenTemp).parent_path(), fs::path(target).parent_path());
      EXPECT_NE(seenTemp, target);
    }
    if (c.after) {
      EXPECT_EQ(qwtest::ReadFile(target), *c.after);
      EXPECT_EQ(Bits(target), c.bits) << std::oct << Bits(target);
    } else {
      EXPECT_FALSE(fs::is_regular_file(target));
    }
    // Nothing is left behind but the target: no temporary file.
    std::vector<std::string> expected = before;
    if (c.ok && std::find(expected.begin(), expected.end(), c.target) == expected.end())
      expected.push_back(c.target);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(dir_), expected);
    EXPECT_TRUE(Entries(dir_ + "/sub").empty());
    // The next case starts from the same folder.
    fs::remove(dir_ + "/new.dat");
    Spit(dir_ + "/old.dat", "old", 0600);
  }
}

// Where a save lands, and why it cannot: a folder that is not there is said
// to be missing, one that is a file is said to be no folder.
TEST_F(WholeFileTest, ASaveTargetIsAFileOrANewNameInAFolder) {
  fs::create_symlink(dir_ + "/old.dat", dir_ + "/link");
  fs::create_symlink(dir_ + "/gone/x.dat", dir_ + "/dangling");
  struct Case {
    const char* target;  // below the test's folder
    const char* landsOn;  // below the test's folder; nullptr when refused
    win::UserText refusal;
    const char* named;  // what the refusal names, below the test's folder
  };
  const Case cases[] = {
      {"old.dat", "old.dat", win::UserText::kNone, ""},
      {"new.dat", "new.dat", win::UserText::kNone, ""},
      {"link", "old.dat", win::UserText::kNone, ""},
      {"missing/x.dat", nullptr, win::UserText::kSaveFolderMissing, "missing"},
      {"missing/deeper/x.dat", nullptr, win::UserText::kSaveFolderMissing, "missing/deeper"},
      {"dangling", nullptr, win::UserText::kSaveFolderMissing, "gone"},
      {"plain/x.dat", nullptr, win::UserText::kSaveNotFolder, "plain"},
      {"sub", nullptr, win::UserText::kSaveNotRegularFile, "sub"},
  };
  for (bool english : {false, true}) {
    win::SetUserTextEnglish(english);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.target) + (english ? " (English)" : " (Korean)"));
      std::string landsOn, error;
      const bool ok = win::ResolveSaveTarget(dir_ + "/" + c.target, &landsOn, &error);
      EXPECT_EQ(ok, c.landsOn != nullptr) << error;
      if (c.landsOn)
        EXPECT_EQ(landsOn, dir_ + "/" + c.landsOn);
      else
        EXPECT_EQ(error, win::WideToUtf8(win::TextIn(english, c.refusal, {win::Utf8ToWide(dir_ + "/" + c.named)})));
    }
  }
  win::SetUserTextEnglish(false);
}

TEST_F(WholeFileTest, TheBytesFormWritesWhatItIsGiven) {
  const std::string big(3 << 20, 'x');
  for (const std::string& bytes : {std::string(), kBytes, big}) {
    std::string error;
    ASSERT_TRUE(win::WriteFileWhole(dir_ + "/old.dat", bytes, win::FileMode::Created(), &error)) << error;
    EXPECT_EQ(qwtest::ReadFile(dir_ + "/old.dat"), bytes);
  }
  std::string error;
  EXPECT_FALSE(win::WriteFileWhole("", "x", win::FileMode::Created(), &error));
  EXPECT_EQ(error, win::WideToUtf8(win::TextIn(false, win::UserText::kSaveNoFileName)));
}

// Writers one after the other and side by side (threads of one process, so
// a temporary name taken from the process id alone would collide): every
// write succeeds, the target holds one of them whole, and no temporary file
// is left.
TEST_F(WholeFileTest, ManyWritersLeaveOneWholeFileAndNothingElse) {
  const std::string target = dir_ + "/shared.dat";
  std::vector<std::string> contents;
  for (int i = 0; i < 4; ++i) contents.push_back(std::string(1000 + 997 * i, static_cast<char>('a' + i)));
  ASSERT_TRUE(win::WriteFileWhole(target, contents[0]));
  ASSERT_TRUE(win::WriteFileWhole(target, contents[1]));
  EXPECT_EQ(qwtest::ReadFile(target), contents[1]);

  std::vector<int> failures(contents.size(), 0);
  std::vector<std::thread> writers;
  for (std::size_t i = 0; i < contents.size(); ++i) {
    writers.emplace_back([&, i] {
      for (int n = 0; n < 25; ++n)
        if (!win::WriteFileWhole(target, contents[i])) ++failures[i];
    });
  }
  for (auto& t : writers) t.join();
  EXPECT_EQ(failures, std::vector<int>(contents.size(), 0));
  const std::string after = qwtest::ReadFile(target);
  EXPECT_NE(std::find(contents.begin(), contents.end(), after), contents.end()) << after.size();
  EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"old.dat", "plain", "shared.dat", "sub"}));
}

}  // namespace

// Reading a whole file: exactly its bytes, or nothing with the cause in
// errno. A FIFO is refused without being opened (an open would wait for a
// writer).
TEST_F(WholeFileTest, ReadsAWholeRegularFileOrSaysWhyNot) {
  ASSERT_EQ(::mkfifo((dir_ + "/fifo").c_str(), 0600), 0);
  ::symlink("loop", (dir_ + "/loop").c_str());
  Spit(dir_ + "/zero", std::string("a\0b", 3), 0644);
  Spit(dir_ + "/empty", "", 0644);
  struct Case {
    const char* name;
    std::size_t limit;
    bool ok;
    std::string bytes;  // when read
    int error;          // when not
  } cases[] = {
      {"old.dat", 3, true, "old", 0},
      {"zero", 1 << 20, true, std::string("a\0b", 3), 0},
      {"empty", 0, true, "", 0},
      {"old.dat", 2, false, "", EFBIG},
      {"sub", 1 << 20, false, "", EISDIR},
      {"fifo", 1 << 20, false, "", EINVAL},
      {"missing", 1 << 20, false, "", ENOENT},
      {"loop", 1 << 20, false, "", ELOOP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " limit " + std::to_string(c.limit));
    std::string out = "stale";
    errno = 0;
    const bool ok = win::ReadFileWhole(dir_ + "/" + c.name, out, c.limit);
    const int error = ok ? 0 : errno;
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(out, c.bytes);
    EXPECT_EQ(error, c.error) << std::strerror(error);
  }
  // Only the start: a longer file is no fault, every other refusal stands.
  std::string out;
  EXPECT_TRUE(win::ReadFileStart(dir_ + "/old.dat", out, 2));
  EXPECT_EQ(out, "ol");
  EXPECT_TRUE(win::ReadFileStart(dir_ + "/old.dat", out, 100));
  EXPECT_EQ(out, "old");
  EXPECT_FALSE(win::ReadFileStart(dir_ + "/fifo", out, 100));
  EXPECT_EQ(errno, EINVAL);
  EXPECT_FALSE(win::ReadFileStart(dir_ + "/sub", out, 100));
  EXPECT_EQ(errno, EISDIR);
}

// A pipe handed over as input is read to its end, within the limit; past the
// limit it fails whole. A regular file reads as it does above.
TEST_F(WholeFileTest, ReadsAPipeToItsEndWithinTheLimit) {
  const std::string fifo = dir_ + "/pipe";
  Spit(dir_ + "/plain", "plain", 0644);
  // The writer of the pipe that is refused finds it closed.
  const auto oldPipe = std::signal(SIGPIPE, SIG_IGN);
  struct Case {
    std::string written;
    std::size_t limit;
    bool ok;
  } cases[] = {
      {std::string(200000, 'x'), 200000, true},
      {"", 10, true},
      {std::string(200001, 'x'), 200000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written.size());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] {
      std::ofstream out(fifo, std::ios::binary);
      out << c.written;  // a reader that stops early makes this fail; that is fine
    });
    std::string out = "stale";
    errno = 0;
    const bool ok = win::ReadFileOrPipeWhole(fifo, out, c.limit);
    const int error = ok ? 0 : errno;
    writer.join();
    ::unlink(fifo.c_str());
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(out, c.ok ? c.written : std::string());
    EXPECT_EQ(error, c.ok ? 0 : EFBIG);
  }
  std::string out;
  EXPECT_TRUE(win::ReadFileOrPipeWhole(dir_ + "/plain", out, 100));
  EXPECT_EQ(out, "plain");
  EXPECT_FALSE(win::ReadFileOrPipeWhole("/dev/zero", out, 100));
  EXPECT_EQ(errno, EINVAL);
  std::signal(SIGPIPE, oldPipe);
}
