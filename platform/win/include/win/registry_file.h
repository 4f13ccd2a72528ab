// What the stand-in adds to the registry of win/registry.h: the file it is
// kept in, reading that file again, why a file could not be used, and a
// hook for tests that makes the writes fail.
//
// Every change is written to the file before the call returns, whole or not
// at all: the new file is written beside the old one, flushed, and renamed
// over it. When the write fails the change is taken back in memory too and
// the call answers ERROR_CANTWRITE, so the file and the running registry
// never differ. Without a machine root nothing can be written (reads see an
// empty registry).
//
// The file is read when the registry is first used and again whenever the
// machine root changes (handles opened before then become invalid). A file
// that is no registry file at all (its first line is not "REGISTRY 1", it is
// empty, a folder, or cannot be read) is not used: the registry starts
// empty, and the fault is reported on stderr and by win::RegistryLoadError().
// In a registry file every key and value that can be read is used; each
// damaged line is passed over on its own (a value line of a damaged key line
// goes with it; a key whose parent keys' lines are missing or damaged still
// gets them, empty; a key line given again is passed over but its values
// still go to that key; a value given twice keeps the first) and the
// line numbers are reported on stderr and by win::RegistryDamagedLines().
// Either way, at the first change the file as it was is renamed aside
// ("registry.txt.damaged", "registry.txt.damaged.1", ...) so nothing in it
// is lost.
//
// File format, "<machine root>/registry.txt", UTF-8 text:
//
//   REGISTRY 1
//   ; lines starting with ';' and blank lines are ignored
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Maker\Product]
//   @=sz:"the unnamed value"
//   "LOADCTRLS"=dword:0x00000002
//   "Path"=expand_sz:"%SystemRoot%\\bin"
//   "450"=binary:0a 00 00 00 14 00 00 00
//   "List"=multi_sz:"one\0two\0"
//   "Odd"=hex(11):01 02
//
// - The first line is exactly "REGISTRY 1".
// - A section "[ROOT\name\name...]" is one key; every key has a section, a
//   parent's section comes before its children's (written so; read also
//   without). In key names the
//   characters below U+0020, '%' and code points outside Unicode are written
//   "%{hex}".
// - A value line is NAME=TYPE:DATA. NAME is '@' for the unnamed value or a
//   quoted text. Quoted texts use the escapes \\ \" \n \r \t \0 and \u{hex}
//   (for the other characters below U+0020 and for code points outside
//   Unicode).
// - Types sz, expand_sz and multi_sz take a quoted text: the stored
//   characters without their terminating zero, which is added back when read
//   ("sz-unterminated" etc. mark the rare value stored without one). dword
//   takes 0x and 8 hex digits (a REG_DWORD value of another length is
//   written as hex(4)). binary and hex(N) (any other type N) take bytes as
//   two hex digits each, separated by single blanks.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "win/registry.h"

namespace win {
// The registry file of the current machine root (empty without a root).
std::string RegistryFilePath();
// Reads the file again (the running registry's open handles become invalid).
void RegistryReload();
// Why the file last read could not be used at all; empty when it was used.
std::string RegistryLoadError();
// The lines (from 1) of the file last read that were passed over.
std::vector<int> RegistryDamagedLines();
// What reading the file has to say on stderr (a file it cannot use, damaged
// lines) is said as notes (win/session_notes.h): a program that holds them
// while it finds out its session's language, which it reads from a file the
// registry names, has them said in that language.

namespace testing {
// Lets a test make the file writes fail: the hook sees the temporary file's
// path and the bytes about to be written and answers how many of them to
// write before the write fails (-1: write them all and succeed).
void SetRegistryWriteFault(std::function<long(const std::string& tempPath, std::string_view bytes)> hook);
}  // namespace testing
}  // namespace win
