#include "win/whole_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "win/codepage.h"
#include "win/usertext.h"

namespace win {
namespace {

constexpr char kNameChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr std::size_t kRandomChars = 8;
constexpr int kNameTries = 100;

// Random bits for a temporary name: from the kernel, else from the clock
// and a counter (the name is still only taken when O_EXCL makes it new).
std::uint64_t RandomBits() {
  std::uint64_t bits = 0;
  if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof bits)) return bits;
  static std::atomic<std::uint64_t> counter{0};
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  bits = static_cast<std::uint64_t>(now) ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull) ^
         (static_cast<std::uint64_t>(::getpid()) << 40);
  return bits;
}

// The temporary's name: the target's name (cut short where the suffix would
// make it too long for the folder) with ".tmp" and random characters.
std::string TemporaryName(const std::string& target) {
  const std::size_t slash = target.find_last_of('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t suffix = 4 + kRandomChars;
  std::size_t nameLength = target.size() - nameStart;
  if (nameLength + suffix > NAME_MAX) nameLength = NAME_MAX - suffix;
  std::string temp = target.substr(0, nameStart + nameLength) + ".tmp";
  std::uint64_t bits = RandomBits();
  for (std::size_t i = 0; i < kRandomChars; ++i) {
    temp.push_back(kNameChars[bits % (sizeof kNameChars - 1)]);
    bits /= sizeof kNameChars - 1;
  }
  return temp;
}

bool Fail(std::string* error, int err, const std::string& why) {
  if (error) *error = why;
  errno = err;
  return false;
}

// A message of the table about `path` (UTF-8), as UTF-8.
std::string Said(UserText id, const std::string& path, const std::string& reason = {}) {
  return TextUtf8(id, {Utf8ToWide(path), Utf8ToWide(reason)});
}

bool Fail(std::string* error, int err, UserText what, const std::string& path) {
  return Fail(error, err, Said(what, path, std::strerror(err)));
}

// The folder that holds `path`.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Flushes the folder holding `path`, so a rename in it lasts (best effort:
// some file systems refuse it).
void SyncFolderOf(const std::string& path) {
  const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool WriteAllBytes(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

bool ReadFileOrPipeWhole(const std::string& hostPath, std::string& out, std::size_t maxBytes) {
  out.clear();
  struct stat st;
  if (::stat(hostPath.c_str(), &st) != 0) return false;
  if (!S_ISFIFO(st.st_mode)) return ReadFileWhole(hostPath, out, maxBytes);
  // A pipe has no size: read to its end, one byte past the limit at most.
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string data;
  int err = 0;
  char buffer[65536];
  while (!err) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      if (data.size() + static_cast<std::size_t>(n) > maxBytes) err = EFBIG;
      else data.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      err = errno;
    }
  }
  ::close(fd);
  if (err) return Fail(nullptr, err, "");
  out.swap(data);
  return true;
}

namespace {

// Reads a regular file: all of it (`head` false: larger than maxBytes is
// EFBIG, a file that changed size while read is EIO) or its first maxBytes
// bytes (`head` true: what follows is left unread).
bool ReadRegularFile(const std::string& hostPath, std::string& out, std::size_t maxBytes, bool head) {
  out.clear();
  struct stat st;
  if (::stat(hostPath.c_str(), &st) != 0) return false;
  const auto kindError = [](const struct stat& s) { return S_ISDIR(s.st_mode) ? EISDIR : EINVAL; };
  if (!S_ISREG(st.st_mode)) return Fail(nullptr, kindError(st), "");
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  std::string data;
  int err = 0;
  if (::fstat(fd, &st) != 0) {
    err = errno;
  } else if (!S_ISREG(st.st_mode)) {  // swapped since the check
    err = kindError(st);
  } else if (st.st_size < 0 || (!head && static_cast<unsigned long long>(st.st_size) > maxBytes)) {
    err = EFBIG;
  } else {
    // Exactly the size taken, and nothing after it: a file that changed
    // under the reader is refused.
    data.resize(static_cast<std::size_t>(std::min<unsigned long long>(static_cast<unsigned long long>(st.st_size), maxBytes)));
    std::size_t got = 0;
    while (!err && got < data.size()) {
      const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
      if (n > 0)
        got += static_cast<std::size_t>(n);
      else if (n == 0)
        err = EIO;  // shorter than its size
      else if (errno != EINTR)
        err = errno;
    }
    char after = 0;
    ssize_t n = -1;
    while (!head && !err && (n = ::read(fd, &after, 1)) < 0)
      if (errno != EINTR) err = errno;
    if (!head && !err && n > 0) err = EIO;  // longer than its size
  }
  ::close(fd);
  if (err) return Fail(nullptr, err, "");
  out.swap(data);
  return true;
}

}  // namespace

bool ReadFileWhole(const std::string& hostPath, std::string& out, std::size_t maxBytes) {
  return ReadRegularFile(hostPath, out, maxBytes, false);
}

bool ReadFileStart(const std::string& hostPath, std::string& out, std::size_t maxBytes) {
  return ReadRegularFile(hostPath, out, maxBytes, true);
}

bool SetFileAside(const std::string& hostPath, std::string* aside) {
  if (aside) aside->clear();
  struct stat st;
  if (::lstat(hostPath.c_str(), &st) != 0) return true;  // nothing there
  for (int n = 0; n < 1000; ++n) {
    std::string name = hostPath + ".damaged" + (n ? "." + std::to_string(n) : std::string());
    if (::lstat(name.c_str(), &st) == 0) continue;
    if (::rename(hostPath.c_str(), name.c_str()) != 0) return false;
    if (aside) *aside = name;
    return true;
  }
  errno = EEXIST;
  return false;
}

bool WriteFileWhole(const std::string& hostPath, std::string_view bytes, FileMode mode, std::string* error) {
  return WriteFileWhole(
      hostPath, [bytes](int fd, const std::string&) { return WriteAllBytes(fd, bytes); }, mode, error);
}

bool WriteFileWhole(const std::string& hostPath, const FileFiller& fill, FileMode mode, std::string* error) {
  if (hostPath.empty()) return Fail(error, EINVAL, TextUtf8(UserText::kSaveNoFileName));
  struct stat old;
  const bool exists = ::stat(hostPath.c_str(), &old) == 0;
  if (hostPath.back() == '/' || (exists && !S_ISREG(old.st_mode)))
    return Fail(error, exists && S_ISDIR(old.st_mode) ? EISDIR : EINVAL, Said(UserText::kSaveNotRegularFile, hostPath));

  std::string temp;
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < kNameTries; ++tries) {
    temp = TemporaryName(hostPath);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  // Failures name the target, the file the caller asked for: the temporary
  // file is gone by the time anyone reads the message.
  if (fd < 0) return Fail(error, errno, UserText::kSaveCannotCreate, hostPath);

  unsigned bits = 0;
  bool setBits = false;
  if (mode.kind == FileMode::kFixed) {
    bits = mode.bits & 07777;
    setBits = true;
  } else if (mode.kind == FileMode::kKeepExisting && exists) {
    bits = old.st_mode & 07777;
    setBits = true;
  }
  errno = 0;
  bool ok = (!setBits || ::fchmod(fd, bits) == 0) && fill(fd, temp) && ::fsync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return Fail(error, err ? err : EIO, UserText::kSaveCannotWrite, hostPath);
  }
  if (::rename(temp.c_str(), hostPath.c_str()) != 0) {
    err = errno;
    ::unlink(temp.c_str());
    return Fail(error, err, UserText::kSaveCannotReplace, hostPath);
  }
  SyncFolderOf(hostPath);
  return true;
}

bool ResolveSaveTarget(const std::string& hostPath, std::string* target, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (hostPath.empty()) return fail(TextUtf8(UserText::kSaveNoFileName));
  std::string path = hostPath;
  for (int hops = 0;; ++hops) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
      // A new name: its folder must be there (a file on the way is no
      // folder either).
      if (errno != ENOENT && errno != ENOTDIR) return fail(path + ": " + std::strerror(errno));
      const std::string folder = FolderOf(path);
      struct stat dir;
      const bool found = ::stat(folder.c_str(), &dir) == 0;
      if (!found && errno == ENOENT) return fail(Said(UserText::kSaveFolderMissing, folder));
      if (!found || !S_ISDIR(dir.st_mode)) return fail(Said(UserText::kSaveNotFolder, folder));
      break;
    }
    if (S_ISREG(st.st_mode)) break;
    if (!S_ISLNK(st.st_mode)) return fail(Said(UserText::kSaveNotRegularFile, path));
    if (hops == 40) return fail(Said(UserText::kSaveTooManyLinks, hostPath));
    std::string link(4096, '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) return fail(Said(UserText::kSaveUnreadableLink, path));
    link.resize(static_cast<std::size_t>(n));
    if (link[0] != '/') {
      const std::size_t slash = path.find_last_of('/');
      if (slash != std::string::npos) link = path.substr(0, slash + 1) + link;
    }
    path = link;
  }
  if (target) *target = path;
  return true;
}

bool SaveFileWhole(const std::string& hostPath, const FileFiller& fill, std::string* error) {
  std::string target;
  if (!ResolveSaveTarget(hostPath, &target, error)) return false;
  return WriteFileWhole(target, fill, FileMode::KeepExisting(), error);
}

}  // namespace win
