// The registry edits of the setup program: for one installation of a host
// release, the demand-load registration that makes the host load the
// product's plug-in at start-up, and the plug-in's folder in the support
// path of every profile; for R14 the system search path as well.
//
// ownFolder is the setup program's folder in Windows form, ending in '\';
// the plug-in file is ownFolder followed by the release's file placeholder.
// installKeyPath is "SOFTWARE\Autodesk\AutoCAD\<release key>\<product key>",
// opened under HKEY_LOCAL_MACHINE for the registration and under
// HKEY_CURRENT_USER for the profiles.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "win/types.h"

namespace setup {

// Result codes, shown to the user as messages 57, 58 and 59.
enum Result : int {
  kDone = 0,
  kKeyMissing = 5,     // a key that must exist does not open (57)
  kPluginMissing = 6,  // the plug-in file is not beside the setup program (58)
  kWriteFailed = 7,    // a registry write or delete failed (57)
};

constexpr int kReleaseCount = 9;
inline constexpr const char kAutocadKey[] = "SOFTWARE\\Autodesk\\AutoCAD";
inline constexpr const char kSystemEnvironmentKey[] =
    "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

// Release index 1..9: "R14.0", "R15.0", "R16.0", "R16.1", "R16.2",
// "R17.0", "R17.1", "R17.2", "R18.0"; null outside.
const char* ReleaseKeyName(int release);
// The placeholder naming the release's plug-in file; null outside 1..9.
const char* ReleaseFilePlaceholder(int release);

// The release's file placeholder is not "NONE" and the plug-in file opens
// for reading.
BOOL IsPluginPresent(std::string_view ownFolder, int release);

// Writes (install) or deletes the registration of the product's plug-in.
int RegisterRelease(std::string_view ownFolder, int release, const char* installKeyPath, BOOL install);

// Adds or removes the plug-in folder in the "ACAD" value of
// Profiles\<profile>\General of every profile. A profile without General
// is left alone; kKeyMissing when no profile has one. A value that exists
// but cannot be read is left as it is and its path added to *skipped.
int UpdateSupportPath(std::string_view ownFolder, int release, const char* installKeyPath, BOOL install,
                      std::vector<std::string>* skipped);

// Adds or removes the entry ownFolder + "R14\" in the system's "Path".
// Answers kDone or kWriteFailed (the value could not be read or written,
// or the key could not be flushed).
int UpdateSystemPath(std::string_view ownFolder, BOOL install, std::vector<std::string>* skipped);

// Search path lists: entries separated by ';', compared whole and without
// regard to case. AddPathEntry appends the entry when no entry equals it
// ("a;b" + e = "a;b;e", "a;b;" + e = "a;b;e;", "" + e = "e;");
// RemovePathEntry takes out every entry equal to it with one separator, so
// that removing what was added gives the list back as it was. *changed
// tells whether the list changed.
std::string AddPathEntry(std::string_view list, std::string_view entry, bool* changed);
std::string RemovePathEntry(std::string_view list, std::string_view entry, bool* changed);

}  // namespace setup
