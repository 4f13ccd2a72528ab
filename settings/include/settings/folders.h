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
// folder, or a folder too long for the buffers in either form, gives the
// fixed folders.
void ResolveFoldersFrom(const wchar_t* moduleFileName);

// True when a file name written behind a folder names something below that
// folder: not empty, not rooted, without a drive or stream colon, and never
// climbing above the folder on the way ("sub\..\x.json" stays inside;
// "..\x.json", "sub\..\..\x.json", "." and "sub\.." do not).
bool IsNameInsideFolder(std::wstring_view name);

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
