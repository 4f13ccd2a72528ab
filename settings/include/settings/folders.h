// The plug-in's folders, text conversion between the system code page and
// wide text, and whole-file reading. This library is linked statically into
// each plug-in with hidden visibility, so every plug-in has its own folders,
// resolved from its own module file.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "win/types.h"

// Written by ResolveFolders only; every folder ends with a backslash. The
// sibling folders keep their ".." (C:\Parts\2010x64\..\DATA\).
extern wchar_t InstallFolder[MAX_PATH];
extern wchar_t DataFolder[MAX_PATH];
extern wchar_t SlideFolder[MAX_PATH];
extern wchar_t SpecFolder[MAX_PATH];
// The same folders in code page 949.
extern char InstallFolderA[MAX_PATH];
extern char DataFolderA[MAX_PATH];
extern char SlideFolderA[MAX_PATH];
extern char SpecFolderA[MAX_PATH];

// Install folders used when the module's file name gives none. The command
// window plug-in uses the first (the default); the drawing plug-in calls
// SetFixedInstallFolder(kDrawingFixedInstallFolder) before ResolveFolders.
inline constexpr const wchar_t* kCommandWindowFixedInstallFolder = L"C:\\Pardovane\\2010x64\\";
inline constexpr const wchar_t* kDrawingFixedInstallFolder = L"C:\\Pardovane\\2010\\";
void SetFixedInstallFolder(const wchar_t* folder);

// Resolves the four folders from the file name of the module this code is
// linked into. Call first thing at plug-in initialisation.
void ResolveFolders();
// The same from a given module file name (Windows form). A name without a
// folder, or a folder too long for the wide buffers, gives the fixed
// folders. A folder whose name code page 949 cannot hold (or not in 259
// bytes) keeps its wide folders and leaves all four code page 949 copies
// empty (NarrowFoldersReady).
void ResolveFoldersFrom(const wchar_t* moduleFileName);
// True when the code page 949 copies hold the folders. False when the
// folders' names cannot be written in code page 949: the first such answer
// after the folders were resolved says so on the command line. Whoever
// builds a path from a code page 949 copy asks first and reads nothing when
// the answer is false.
bool NarrowFoldersReady();

// The path of a file that one of the product's JSON files names (a code
// page 949 name such as "..\SPEC\QIXWYN.LUA"), written behind
// InstallFolderA. Empty when it cannot be used: the name is outside the
// product's folders (IsNameInProductFolders; said on the command line) or
// the folders have no code page 949 copy (NarrowFoldersReady).
std::string ProductFilePathA(std::string_view name);
// The same behind the wide InstallFolder, for a name already widened.
std::wstring ProductFilePath(std::wstring_view name);

// True when a file name written behind a folder names something below that
// folder: not empty, not rooted, without a drive or stream colon, and never
// climbing above the folder on the way ("sub\..\x.json" stays inside;
// "..\x.json", "sub\..\..\x.json", "." and "sub\.." do not).
bool IsNameInsideFolder(std::wstring_view name);
// True when a file name written behind InstallFolder names a file of the
// product: below the install folder (IsNameInsideFolder) or below one of
// its sibling folders, reached through one "..\" ("..\DATA\x.dax",
// "..\MENU\x.mnu"). Refused: a name that climbs higher ("..\..\x"), one
// that names the parent folder itself or a file in it ("..\x.json"), and
// rooted names or names with a drive or stream colon. Every file name that
// the product's JSON files give is checked by this rule.
bool IsNameInProductFolders(std::wstring_view name);

// System code page (949) to wide, and wide to code page 949. The two-argument
// forms write the converted text without a terminator; the caller zeroes
// the destination first and gives it room for the text plus a terminator.
// The terminating forms also write the terminator. The bounded forms write
// nothing unless the text and its terminator fit in dstCount units. A failed
// conversion writes nothing.
void AnsiToWide(const char* src, wchar_t* dst);
void AnsiToWideTerminated(const char* src, wchar_t* dst);
bool AnsiToWide(const char* src, wchar_t* dst, std::size_t dstCount);
void WideToCp949(const wchar_t* src, char* dst);
void WideToCp949Terminated(const wchar_t* src, char* dst);
bool WideToCp949(const wchar_t* src, char* dst, std::size_t dstCount);

// The whole content of a regular file, cut at its first zero byte. Empty when
// the file cannot be opened, is too large, or cannot be read in full.
std::string ReadAll(const std::wstring& path);
