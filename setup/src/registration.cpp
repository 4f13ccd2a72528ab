/*
 * Writes or removes the registry entries that make a host release load the product's plug-in, and
 * adds or removes the plug-in's folder in per-profile support paths and in the machine Path. A
 * release number from 1 to kReleaseCount indexes kReleases for the release key name and the
 * placeholder that holds its plug-in file. RegisterRelease opens every key it needs before making
 * any edit, then sends all edits through a Writer, so the first failed edit is reported and the
 * rest are skipped. Path lists are edited as ';'-separated entries compared without regard to
 * case. Values that cannot be read are reported, collected in skipped and left alone.
 */
#include "registration.h"

#include <cstdio>
#include <optional>

#include "messages.h"
#include "product.h"
#include "regkey.h"
#include "win/codepage.h"
#include "win/path.h"
#include "win/sinks.h"
#include "win/textcase.h"

namespace setup {
namespace {

// One host release: its sub-key name and the placeholder that names its plug-in file.
struct Release {
  const char* key;
  const char* filePlaceholder;
};
// Release n is kReleases[n - 1]; the three R16.x rows share R16Filename and the three R17.x rows
// share R17Filename.
const Release kReleases[kReleaseCount] = {
    {"R14.0", "R14Filename"}, {"R15.0", "R15Filename"}, {"R16.0", "R16Filename"},
    {"R16.1", "R16Filename"}, {"R16.2", "R16Filename"}, {"R17.0", "R17Filename"},
    {"R17.1", "R17Filename"}, {"R17.2", "R17Filename"}, {"R18.0", "R18Filename"},
};

// The LOADCTRLS value written for each registration.
constexpr DWORD kLoadOnStartup = 2;

// The folder is prepended as given, with no separator added, so ownFolder must end with one;
// callers check that the release is in range before calling.
std::string PluginPath(std::string_view ownFolder, int release) {
  return std::string(ownFolder) + GetPlaceholder(ReleaseFilePlaceholder(release));
}

// Reports a failed write or delete and answers kWriteFailed.
int WriteFault(win::UserText what, const std::string& where) {
  ReportDetail(what, {where});
  return kWriteFailed;
}

// The registry edits of one operation, each checked: the first that fails
// is reported and every later one is skipped.
class Writer {
 public:
  // ok() stays false after the first failure, which turns every later edit into a no-op.
  bool ok() const { return result_ == kDone; }
  int result() const { return result_; }

  // A key that was to be opened or created and is not there.
  bool Create(RegKey& key, const std::string& path) {
    // A missing handle becomes a reported fault, and the result tells the caller whether to go on
    // into the key's children.
    if (ok() && !key.GetHandle()) result_ = WriteFault(win::UserText::kSetupCannotCreateKey, path);
    return ok();
  }
  void String(RegKey& key, const std::string& path, const char* name, const std::string& text) {
    // The reported location is the key path with the value name appended.
    if (ok() && !key.SetString(name, text.c_str())) result_ = WriteFault(win::UserText::kSetupCannotWriteValue, path + "\\" + name);
  }
  void Dword(RegKey& key, const std::string& path, const char* name, DWORD value) {
    if (ok() && !key.SetDword(name, value)) result_ = WriteFault(win::UserText::kSetupCannotWriteValue, path + "\\" + name);
  }
  void Delete(RegKey& key, const std::string& path) {
    if (ok() && !key.DeleteKey()) result_ = WriteFault(win::UserText::kSetupCannotDeleteKey, path);
  }

 private:
  // kDone until an edit fails, then the kWriteFailed from WriteFault for the rest of the
  // operation.
  int result_ = kDone;
};

// A key opened or created under `parent`, with its full path for messages.
struct Node {
  // path is declared before key, so it is built first as the parent's path plus a backslash and
  // sub; the key is opened under the parent's handle.
  Node(const Node& parent, const std::string& sub, int mustExist)
      : path(parent.path + "\\" + sub), key(sub.c_str(), parent.key.GetHandle(), mustExist) {}
  // For a top-level key, RootName supplies the root's printable name for messages.
  Node(HKEY root, const std::string& sub, int mustExist)
      : path(std::string(RootName(root)) + "\\" + sub), key(sub.c_str(), root, mustExist) {}
  std::string path;
  RegKey key;
};

// Layout for releases 1 and 2: the plug-in is described under its own key in the first node
// (Commands, Groups for release 2, Loader, Name), and applications\name only points back there
// through REGPATH. Each failed Create returns early because the children of a missing key cannot
// be opened.
void WriteAutodeskApps(Writer& w, const Node& autodeskApps, const Node& applications, const std::string& name,
                       const std::string& plugin, const char* installKeyPath, bool groups) {
  Node app(autodeskApps, name, 0);
  if (!w.Create(app.key, app.path)) return;
  Node commands(app, "Commands", 0);
  if (!w.Create(commands.key, commands.path)) return;
  if (groups) {
    Node group(app, "Groups", 0);
    if (!w.Create(group.key, group.path)) return;
    w.String(group.key, group.path, "PDV_APP", "PDV_APP");
  }
  Node loader(app, "Loader", 0);
  if (!w.Create(loader.key, loader.path)) return;
  w.String(loader.key, loader.path, "MODULE", plugin);
  Node nameKey(app, "Name", 0);
  if (!w.Create(nameKey.key, nameKey.path)) return;
  // The Name key holds a value whose name and data are both the display name.
  w.String(nameKey.key, nameKey.path, name.c_str(), name);

  Node load(applications, name, 0);
  if (!w.Create(load.key, load.path)) return;
  w.Dword(load.key, load.path, "LOADCTRLS", kLoadOnStartup);
  // For install key path S\P and display name N, the text is two backslashes,
  // HKEY_LOCAL_MACHINE\S\P, then the first node's key name and \N.
  w.String(load.key, load.path, "REGPATH",
           std::string("\\\\HKEY_LOCAL_MACHINE\\") + installKeyPath + "\\AutodeskApps\\" + name);
}

// Layout for releases 3 and up: everything lives under applications\name, with the plug-in path in
// LOADER and an empty Commands key.
void WriteApplications(Writer& w, const Node& applications, const std::string& name, const std::string& plugin) {
  Node app(applications, name, 0);
  if (!w.Create(app.key, app.path)) return;
  w.String(app.key, app.path, "DESCRIPTION", name);
  w.Dword(app.key, app.path, "LOADCTRLS", kLoadOnStartup);
  w.String(app.key, app.path, "LOADER", plugin);
  Node commands(app, "Commands", 0);
  if (!w.Create(commands.key, commands.path)) return;
  Node groups(app, "Groups", 0);
  if (!w.Create(groups.key, groups.path)) return;
  w.String(groups.key, groups.path, "PDV_APP", "PDV_APP");
}

// Deletes parent\name when it is there; a key that is not there is no fault.
void DeleteIfPresent(Writer& w, const Node& parent, const std::string& name) {
  // A status of ERROR_FILE_NOT_FOUND means there is nothing to delete; any other failure to open
  // is handed to Delete so that it is reported.
  Node app(parent, name, 1);
  if (app.key.GetHandle()) {
    w.Delete(app.key, app.path);
  } else if (app.key.Status() != ERROR_FILE_NOT_FOUND && w.ok()) {
    w.Delete(app.key, app.path);  // reports the key that cannot be opened
  }
}

// Reads a string value as stored; a value that exists and cannot be read
// is reported and goes to *skipped.
bool ReadPathValue(const Node& node, const char* valueName, std::string* text, DWORD* type,
                   std::vector<std::string>* skipped) {
  // A missing value reads as an empty REG_SZ string, so adding an entry then creates it as REG_SZ;
  // a value that is present keeps its type when written back.
  LONG rc = node.key.QueryRaw(valueName, text, type);
  if (rc == ERROR_FILE_NOT_FOUND) {
    text->clear();
    *type = REG_SZ;
    return true;
  }
  if (rc == ERROR_SUCCESS) return true;
  std::string where = node.path + "\\" + valueName;
  // The report carries the value's full path and the registry return code.
  ReportDetail(win::UserText::kSetupValueUnreadable, {where, std::to_string(rc)});
  if (skipped) skipped->push_back(where);
  return false;
}

// Both sides are decoded from code page 949 and compared without regard to case; if either side
// fails to decode, they must match byte for byte.
bool SameEntry(std::string_view a, std::string_view b) {
  bool okA = false, okB = false;
  std::wstring wa = win::Cp949ToWide(a, &okA), wb = win::Cp949ToWide(b, &okB);
  return okA && okB ? win::EqualNoCase(wa, wb) : a == b;
}

// The entry of `list` that starts at `from`: [from, end).
size_t EntryEnd(std::string_view list, size_t from) {
  // Example: in "A;BC;D" the entry from 2 ends at 4, the ';' after "BC"; from 5 no ';' follows, so
  // the end is 6, the size.
  size_t end = list.find(';', from);
  return end == std::string_view::npos ? list.size() : end;
}

}  // namespace

const char* ReleaseKeyName(int release) {
  // Releases are numbered from 1; 0 or anything above kReleaseCount gives null.
  return release >= 1 && release <= kReleaseCount ? kReleases[release - 1].key : nullptr;
}

const char* ReleaseFilePlaceholder(int release) {
  return release >= 1 && release <= kReleaseCount ? kReleases[release - 1].filePlaceholder : nullptr;
}

BOOL IsPluginPresent(std::string_view ownFolder, int release) {
  const char* placeholder = ReleaseFilePlaceholder(release);
  // "NONE" in the placeholder means the product has no plug-in for that release.
  if (!placeholder || GetPlaceholder(placeholder) == "NONE") return FALSE;
  // Presence is tested by opening the file for reading, so a file that exists but cannot be opened
  // counts as absent.
  FILE* f = win::OpenFileA(PluginPath(ownFolder, release), "r");
  if (!f) return FALSE;
  std::fclose(f);
  return TRUE;
}

int RegisterRelease(std::string_view ownFolder, int release, const char* installKeyPath, BOOL install) {
  // kKeyMissing covers a bad release, a null path and any of the keys below that cannot be opened,
  // all before any edit is made.
  if (!ReleaseKeyName(release) || !installKeyPath) return kKeyMissing;
  Node installKey(HKEY_LOCAL_MACHINE, installKeyPath, 1);
  if (!installKey.key.GetHandle()) return kKeyMissing;
  // Releases 1 and 2 (R14.0 and R15.0) use the layout with the extra key opened next, so they need
  // it as well.
  bool appsLayout = release <= 2;
  std::optional<Node> autodeskApps;
  if (appsLayout) {
    autodeskApps.emplace(installKey, "AutodeskApps", 1);
    if (!autodeskApps->key.GetHandle()) return kKeyMissing;
  }
  Node applications(installKey, "Applications", 1);
  if (!applications.key.GetHandle()) return kKeyMissing;
  std::string name = GetPlaceholder("AppDisplayName");

  Writer w;
  if (install) {
    std::string plugin = PluginPath(ownFolder, release);
    // This check comes before any key is created, so a missing plug-in file leaves the registry
    // unchanged.
    if (!IsPluginPresent(ownFolder, release)) return kPluginMissing;
    if (appsLayout)
      WriteAutodeskApps(w, *autodeskApps, applications, name, plugin, installKeyPath, release == 2);
    else
      WriteApplications(w, applications, name, plugin);
  } else {
    // Removal deletes from both keys for releases 1 and 2 and only from applications otherwise;
    // once a delete fails, the Writer skips the second one.
    if (appsLayout) DeleteIfPresent(w, *autodeskApps, name);
    DeleteIfPresent(w, applications, name);
  }
  // kDone when every edit succeeded or there was nothing to delete, otherwise the first fault's
  // kWriteFailed.
  return w.result();
}

int UpdateSupportPath(std::string_view ownFolder, int release, const char* installKeyPath, BOOL install,
                      std::vector<std::string>* skipped) {
  if (!ReleaseKeyName(release) || !installKeyPath) return kKeyMissing;
  // The per-user settings live under the same install key path, opened under HKEY_CURRENT_USER.
  Node installKey(HKEY_CURRENT_USER, installKeyPath, 1);
  if (!installKey.key.GetHandle()) return kKeyMissing;
  win::PathParts parts = win::SplitPath(PluginPath(ownFolder, release));
  std::string folder = parts.drive + parts.dir;
  // The support path entry is the plug-in's drive and folder with the last character removed;
  // nothing is removed from an empty folder.
  if (!folder.empty()) folder.pop_back();

  Node profiles(installKey, "Profiles", 1);
  if (!profiles.key.GetHandle()) return kKeyMissing;
  bool anyGeneral = false;
  // Too-long profile names are reported and skipped, and the loop ends at the first other
  // non-success code.
  for (DWORD i = 0;; ++i) {
    char name[261];
    DWORD len = sizeof name;
    LONG rc = RegEnumKeyExA(profiles.key.GetHandle(), i, name, &len, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_MORE_DATA) {
      ReportDetail(win::UserText::kSetupProfileNameTooLong, {profiles.path});
      continue;
    }
    if (rc != ERROR_SUCCESS) break;
    Node profile(profiles, name, 1);
    Node general(profile, "General", 1);
    // A profile without a General key is passed over; anyGeneral records whether any profile had
    // one.
    if (!general.key.GetHandle()) continue;
    anyGeneral = true;
    std::string value;
    DWORD type = REG_SZ;
    // An unreadable ACAD value is left unchanged and listed in skipped, and the remaining profiles
    // are still processed.
    if (!ReadPathValue(general, "ACAD", &value, &type, skipped)) continue;
    bool changed = false;
    std::string next = install ? AddPathEntry(value, folder, &changed) : RemovePathEntry(value, folder, &changed);
    // The value is written back with its own type, and only when the list changed; a failed write
    // returns at once, so the remaining profiles are not visited.
    if (changed && !general.key.SetString("ACAD", next.c_str(), type))
      return WriteFault(win::UserText::kSetupCannotWriteValue, general.path + "\\ACAD");
  }
  // kKeyMissing also when Profiles exists but no profile has a General key.
  return anyGeneral ? kDone : kKeyMissing;
}

int UpdateSystemPath(std::string_view ownFolder, BOOL install, std::vector<std::string>* skipped) {
  Node env(HKEY_LOCAL_MACHINE, kSystemEnvironmentKey, 0);
  if (!env.key.GetHandle()) return WriteFault(win::UserText::kSetupCannotOpenKey, env.path);
  int result = kDone;
  std::string value;
  // When Path is missing, ReadPathValue sets REG_SZ over this REG_EXPAND_SZ default.
  DWORD type = REG_EXPAND_SZ;
  if (ReadPathValue(env, "Path", &value, &type, skipped)) {
    // The entry is the program's folder followed by R14 and a trailing backslash, compared against
    // the existing entries as written.
    std::string entry = std::string(ownFolder) + "R14\\";
    bool changed = false;
    std::string next = install ? AddPathEntry(value, entry, &changed) : RemovePathEntry(value, entry, &changed);
    if (changed && !env.key.SetString("Path", next.c_str(), type))
      result = WriteFault(win::UserText::kSetupCannotWriteValue, env.path + "\\Path");
  } else {
    // An unreadable Path has already been reported and listed by ReadPathValue; here it only sets
    // the result.
    result = kWriteFailed;
  }
  // The key is flushed even after a failed read or write; a failed flush shows a message box and
  // also gives kWriteFailed.
  if (RegFlushKey(env.key.GetHandle()) != ERROR_SUCCESS) {
    ShowMessageText(win::WideToCp949(L"레지스트리 플러쉬 에러"), MB_OK, 0);
    result = kWriteFailed;
  }
  return result;
}

std::string AddPathEntry(std::string_view list, std::string_view entry, bool* changed) {
  *changed = false;
  // at runs up to list.size() inclusive, so an empty last entry (after a trailing ';', or an empty
  // list) is compared as well.
  for (size_t at = 0; at <= list.size();) {
    size_t end = EntryEnd(list, at);
    if (SameEntry(list.substr(at, end - at), entry)) return std::string(list);
    at = end + 1;
  }
  *changed = true;
  std::string out(list);
  // Examples: adding C to "A;B" gives "A;B;C", to "A;" gives "A;C;", and to an empty list gives
  // "C;".
  if (out.empty() || out.back() == ';') {
    out.append(entry);
    out.push_back(';');
  } else {
    out.push_back(';');
    out.append(entry);
  }
  return out;
}

std::string RemovePathEntry(std::string_view list, std::string_view entry, bool* changed) {
  *changed = false;
  std::string out(list);
  size_t at = 0;
  // Every match is removed: after an erase the loop continues at the same position, where the next
  // entry now begins.
  while (at <= out.size()) {
    size_t end = EntryEnd(out, at);
    // An empty entry never matches, so empty segments such as the one after a trailing ';' are
    // kept.
    if (!entry.empty() && SameEntry(std::string_view(out).substr(at, end - at), entry)) {
      *changed = true;
      // Example: removing A from "A;B;A" first erases "A;" to leave "B;A", passes over B, then
      // erases ";A" from the end, giving "B".
      if (end < out.size()) {
        out.erase(at, end - at + 1);  // the entry and the ';' after it
      } else if (at > 0) {
        out.erase(at - 1);  // the last entry and the ';' before it
        break;
      } else {
        out.clear();
        break;
      }
      continue;
    }
    at = end + 1;
  }
  return out;
}

}  // namespace setup
