// Windows paths on the machine root. Product code keeps Windows path texts;
// they are mapped to host paths only when a file is opened:
//   C:\ -> <machine root>/drive_c/, Z:\ -> /, '\' -> '/', doubled separators
//   collapse, '..' and '.' are resolved, and every existing component is
//   matched without regard to case.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace win {
// The machine root folder (host path). Set by programs from their command
// line; when never set, taken from the environment variable QIXWYN_MACHINE.
// Setting an empty path forgets the root set before. Without either, C:
// cannot be mapped (Z: still can).
void SetMachineRoot(const std::string& hostPath);
std::string MachineRoot();

// Maps a Windows path (wide) to a host path. Relative paths are taken
// against the current directory. Empty when the path cannot be mapped
// (unknown drive, '..' above the drive root).
std::string MapPath(std::wstring_view windowsPath);
// The Windows form of a host path: under the machine root's drive_c it is
// C:\..., elsewhere Z:\...
std::wstring ToWindowsPath(const std::string& hostPath);
// Whether a path a user gives (a command line argument, an answer at a
// prompt) is a Windows path, to be mapped with MapPath: it begins with a
// drive letter and ':' or holds a '\'. Anything else is a host path.
bool IsWindowsPathText(std::wstring_view path);

// Opens a regular file given by a Windows path (a folder fails, as on Windows).
FILE* OpenFile(std::wstring_view windowsPath, const char* mode);
// The same for a path in code page 949, as the narrow C runtime takes it; a
// path that is no valid code page 949 text fails (EINVAL).
FILE* OpenFileA(std::string_view windowsPath, const char* mode);

// The parts of a narrow (code page 949) Windows path, as the C runtime's
// _splitpath gives them, but whole whatever their length: drive "X:" (only
// when the path starts with a letter and ':'), the folder up to and
// including the last '\' or '/', the file name, and the extension from the
// last '.' of the name on. A trail byte of a double-byte character is never
// taken for a separator or a dot. The four parts joined are the path.
struct PathParts {
  std::string drive;
  std::string dir;
  std::string name;
  std::string ext;
};
PathParts SplitPath(std::string_view path);
bool IsRegularFile(std::wstring_view windowsPath);
bool IsDirectory(std::wstring_view windowsPath);
// Reads a whole regular file into `out`. Fails (false, `out` empty) when the
// file cannot be opened, is larger than maxBytes, or cannot be read in full.
bool ReadFileBytes(std::wstring_view windowsPath, std::string& out,
                   std::size_t maxBytes = std::size_t{1} << 30);
// Reads the first maxBytes bytes of a regular file into `out` (all of it
// when it is shorter), for files whose layout ends before the file may. Fails
// (false, `out` empty) as ReadFileBytes does, but never for the size.
bool ReadFileHead(std::wstring_view windowsPath, std::string& out, std::size_t maxBytes);
// Writes a file whole or not at all (win/whole_file.h), with permissions
// rw-r--r--. False when the path cannot be mapped or the write fails.
bool WriteFileAtomic(std::wstring_view windowsPath, std::string_view bytes);
// Renames a file that could not be read aside before it is replaced
// (win/whole_file.h: "<name>.damaged", ".damaged.1", ...). True when nothing
// is left at the path; `*aside` receives the new name in Windows form, empty
// when there was nothing to rename.
bool SetFileAside(std::wstring_view windowsPath, std::wstring* aside);
}  // namespace win

// The C runtime's wide open, on the same mapping.
FILE* _wfopen(const wchar_t* path, const wchar_t* mode);
