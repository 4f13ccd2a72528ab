// Files on host paths written whole or not at all.
//
// The bytes go to a temporary file made new (O_EXCL, never through a link)
// in the target's folder under a name with a random part, so two writers
// never share one; it is flushed to disk and renamed over the target, and
// the folder is flushed so the new name lasts. On every failure the
// temporary file is removed and the target stays as it was.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace win {

// The permission bits the written file gets.
struct FileMode {
  enum Kind {
    kCreated,       // those of a newly created file: 0666 less the umask
    kKeepExisting,  // a target already there keeps its bits; a new one as kCreated
    kFixed,         // exactly `bits`, whatever the umask
  };
  Kind kind = kCreated;
  unsigned bits = 0;
  static FileMode Created() { return {kCreated, 0}; }
  static FileMode KeepExisting() { return {kKeepExisting, 0}; }
  static FileMode Fixed(unsigned bits) { return {kFixed, bits}; }
};

// Writes `bytes` as the file `hostPath`. True when the target holds them.
// False otherwise, with errno set to the cause and `*error` (when given)
// naming what failed, always by the target's name (never the temporary's):
//   "no file name", "<target> is not a regular file" (a folder, say),
//   "cannot create <target>: <reason>" (the folder is missing, not
//   writable, not a folder), "cannot write <target>: <reason>" (a short
//   write, a full disk, the file size limit), "cannot replace <target>:
//   <reason>".
bool WriteFileWhole(const std::string& hostPath, std::string_view bytes,
                    FileMode mode = FileMode::Created(), std::string* error = nullptr);

// The same, for a writer that fills the temporary file itself: `fill` gets
// its descriptor and path and answers whether every byte went in. When it
// fails, the message is "cannot write <target>: <reason>" from errno.
using FileFiller = std::function<bool(int fd, const std::string& tempPath)>;
bool WriteFileWhole(const std::string& hostPath, const FileFiller& fill,
                    FileMode mode = FileMode::Created(), std::string* error = nullptr);

// Saving a document to a host path (the host program's save target, the
// SAVE and SAVEAS commands).
//
// Where a document saved to the host path lands: the path itself, or for a
// symbolic link (a chain of them) its final target. Only a regular file or
// a new name in an existing folder will do: a device, a FIFO, a folder or
// any other kind of file is refused (false, *error says why), and so is a
// new name whose folder does not exist ("<folder> does not exist") or is no
// folder ("<folder> is not a folder").
bool ResolveSaveTarget(const std::string& hostPath, std::string* target, std::string* error);
// Saves a document to a host path whole or not at all: the save target
// (ResolveSaveTarget) is replaced by a temporary file that `fill` writes
// (WriteFileWhole); a file that was there keeps its permission bits. On
// failure answers false and sets *error (when given).
bool SaveFileWhole(const std::string& hostPath, const FileFiller& fill, std::string* error);

// Keeps a file that could not be read before it is replaced: renames it to
// "<name>.damaged" in its folder, or ".damaged.1", ".damaged.2", ... when
// that name is taken. True when nothing is left at the path (also when there
// was nothing); `*aside` (when given) receives the new path, empty when
// nothing was renamed. False, with errno set, when the rename fails.
bool SetFileAside(const std::string& hostPath, std::string* aside = nullptr);

// Reads the whole regular file at a host path into `out`. False, with errno
// set and `out` empty, when it is not there or cannot be opened (errno from
// the system), is a folder (EISDIR) or another kind of file that is not a
// regular one (EINVAL: a FIFO or a device is never opened), is larger than
// maxBytes (EFBIG), or cannot be read in full or changed size while it was
// read (the system's errno, else EIO).
bool ReadFileWhole(const std::string& hostPath, std::string& out, std::size_t maxBytes = std::size_t{1} << 30);

// The first maxBytes bytes of a regular file (all of it when it is
// shorter), for files whose layout ends before the file may: the same
// refusals as ReadFileWhole but for the size.
bool ReadFileStart(const std::string& hostPath, std::string& out, std::size_t maxBytes);

// The same as ReadFileWhole, but a pipe (a FIFO, or a shell's `<(...)`) is read too, up to
// its end: for input that a person hands over as a stream. A pipe longer
// than maxBytes fails with EFBIG; a device is still refused.
bool ReadFileOrPipeWhole(const std::string& hostPath, std::string& out, std::size_t maxBytes);

// Writes all of `bytes` to `fd`, through short writes and interrupted calls.
// False (errno set) when a write fails.
bool WriteAllBytes(int fd, std::string_view bytes);

}  // namespace win
