/*
 * Keeps one in-process registry matched to the file under the current machine root. Load replaces
 * every tree with four fresh roots, then reads and parses the file into separate trees that it
 * adopts only when the header matched. Sync reloads when the file path has changed, and Persist
 * writes the whole text back, first setting a damaged file aside. Open handles are numbers mapped
 * to nodes, and Load discards them all. Every function here expects r.mutex to be held, and the
 * public win functions take it themselves.
 */
#include "registry_store.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "registry_format.h"
#include "win/codepage.h"
#include "win/path.h"
#include "win/registry_file.h"
#include "win/session_notes.h"
#include "win/usertext.h"
#include "win/whole_file.h"

namespace win::reg {

using win::UserText;

namespace {

constexpr const char* kFileName = "registry.txt";

// Writes the file whole or not at all; a test's fault hook may cut the
// write short.
bool WriteRegistryFile(Registry& r, const std::string& path, const std::string& bytes) {
  // The fault hook returns how many bytes may be written; a negative value means no fault. With 10
  // allowed of 100 bytes, 10 are written and the fill then fails with EIO.
  auto fill = [&](int fd, const std::string& temp) {
    if (r.fault) {
      const long allowed = r.fault(temp, bytes);
      if (allowed >= 0) {
        const std::size_t cut = std::min(bytes.size(), static_cast<std::size_t>(allowed));
        win::WriteAllBytes(fd, std::string_view(bytes).substr(0, cut));
        errno = EIO;
        return false;
      }
    }
    return win::WriteAllBytes(fd, bytes);
  };
  return win::WriteFileWhole(path, fill, win::FileMode::Fixed(0644));
}

// Keeps a damaged registry file under a name of its own before it would be
// replaced.
bool SetDamagedFileAside(const std::string& path) {
  std::string aside;
  if (!win::SetFileAside(path, &aside)) return false;
  // A message is printed only when SetFileAside reports a new name.
  if (!aside.empty())
    std::fprintf(stderr, "%s\n",
                 win::TextUtf8(UserText::kRegistryFileKeptAside, {win::Utf8ToWide(path), win::Utf8ToWide(aside)})
                     .c_str());
  return true;
}

// Line numbers as "3, 7-9, 12", the first few runs only.
std::wstring LineList(const std::vector<int>& lines) {
  constexpr int kShownRuns = 12;
  std::wstring out;
  int runs = 0;
  for (std::size_t i = 0; i < lines.size();) {
    std::size_t j = i;
    while (j + 1 < lines.size() && lines[j + 1] == lines[j] + 1) ++j;
    if (runs++ == kShownRuns) return out + L", ...";
    if (!out.empty()) out += L", ";
    out += std::to_wstring(lines[i]);
    if (j > i) out += L"-" + std::to_wstring(lines[j]);
    i = j + 1;
  }
  return out;
}

// Says a notice on stderr, or keeps it while notes are held.
void Say(const Notice& notice) { SayNote(notice, NoteSink::kStandardError); }

std::shared_ptr<Node> RootNode(Registry& r, HKEY key) {
  int i = RootIndex(key);
  return i >= 0 ? r.roots[i] : nullptr;
}

}  // namespace

// A function-local static, built once on first use.
Registry& R() {
  static Registry r;
  return r;
}

std::string CurrentPath() {
  std::string root = win::MachineRoot();
  if (root.empty()) return {};
  if (root.back() != '/') root += '/';
  return root + kFileName;
}

// Everything is reset before the file is read, so every early return leaves four empty roots and
// no handles. Only a missing file or an empty path leaves damaged false; any other failure sets
// it, so the first Persist sets the file aside instead of overwriting it.
void Load(Registry& r, const std::string& path) {
  for (int i = 0; i < kRootCount; ++i) {
    r.roots[i] = std::make_shared<Node>();
    r.roots[i]->name = kRootNames[i];
  }
  r.handles.clear();
  r.loaded = true;
  r.path = path;
  r.loadError = {};
  r.damagedLines.clear();
  r.damaged = false;
  if (path.empty()) return;
  const std::wstring where = win::Utf8ToWide(path);
  auto unusable = [&](UserText id, std::wstring_view why = {}) {
    r.loadError = Notice{id, {where, std::wstring(why)}};
    r.damaged = true;
    Say(r.loadError);
  };
  auto unreadable = [&](int error) { unusable(UserText::kRegistryFileUnreadable, win::Utf8ToWide(std::strerror(error))); };
  std::string text;
  if (!win::ReadFileWhole(path, text)) {
    if (errno == ENOENT) return;  // no file yet: an empty registry
    if (errno == EISDIR) return unusable(UserText::kRegistryFileIsFolder);
    if (errno == EINVAL) return unusable(UserText::kRegistryFileNotRegular);
    return unreadable(errno);
  }
  std::shared_ptr<Node> parsed[kRootCount];
  for (int i = 0; i < kRootCount; ++i) {
    parsed[i] = std::make_shared<Node>();
    parsed[i]->name = kRootNames[i];
  }
  std::vector<int> damagedLines;
  if (!ParseRegistry(text, parsed, &damagedLines)) return unusable(UserText::kRegistryNotRegistryFile);
  for (int i = 0; i < kRootCount; ++i) r.roots[i] = parsed[i];
  if (damagedLines.empty()) return;
  // What could be read is used; the file as it is goes aside at the first
  // write, which would otherwise drop the lines passed over.
  r.damaged = true;
  r.damagedLines = std::move(damagedLines);
  Say(Notice{UserText::kRegistryLinesPassedOver,
             {where, std::to_wstring(r.damagedLines.size()), LineList(r.damagedLines)}});
}

// Also reloads on first use. A reload drops every open handle.
void Sync(Registry& r) {
  std::string path = CurrentPath();
  if (!r.loaded || path != r.path) Load(r, path);
}

bool Persist(Registry& r) {
  if (r.path.empty()) return false;
  // damaged is cleared only after the file is set aside, so a failed move is tried again at the
  // next Persist.
  if (r.damaged) {
    if (!SetDamagedFileAside(r.path)) return false;
    r.damaged = false;
  }
  return WriteRegistryFile(r, r.path, FormatRegistry(r.roots));
}

// The predefined root values resolve to their root with full access and need no table entry.
LONG Resolve(Registry& r, HKEY key, std::shared_ptr<Node>& node, REGSAM& access) {
  if (auto root = RootNode(r, key)) {
    node = root;
    access = KEY_ALL_ACCESS;
    return ERROR_SUCCESS;
  }
  auto it = r.handles.find(reinterpret_cast<std::uintptr_t>(key));
  if (!key || it == r.handles.end()) return ERROR_INVALID_HANDLE;
  if (it->second.node->deleted) return ERROR_KEY_DELETED;
  node = it->second.node;
  access = it->second.access;
  return ERROR_SUCCESS;
}

HKEY NewHandle(Registry& r, std::shared_ptr<Node> node, REGSAM sam) {
  // Handle numbers go up by 4 from 0x1004, and Load never resets nextHandle, so numbers are not
  // reused within a process.
  r.nextHandle += 4;
  REGSAM access = sam & ~kViewFlags;
  if (access & MAXIMUM_ALLOWED) access = KEY_ALL_ACCESS;
  r.handles[r.nextHandle] = Handle{std::move(node), access};
  return reinterpret_cast<HKEY>(r.nextHandle);
}

}  // namespace win::reg

namespace win {

using reg::CurrentPath;
using reg::R;

std::string RegistryFilePath() { return CurrentPath(); }

// Reloads even when the path is unchanged, unlike Sync.
void RegistryReload() {
  auto& r = R();
  std::lock_guard lock(r.mutex);
  reg::Load(r, CurrentPath());
}

std::string RegistryLoadError() {
  auto& r = R();
  std::lock_guard lock(r.mutex);
  reg::Sync(r);
  // An empty string means the file was usable.
  return r.loadError.id == UserText::kNone ? std::string() : r.loadError.Utf8();
}

std::vector<int> RegistryDamagedLines() {
  auto& r = R();
  std::lock_guard lock(r.mutex);
  reg::Sync(r);
  return r.damagedLines;
}

namespace testing {
void SetRegistryWriteFault(std::function<long(const std::string&, std::string_view)> hook) {
  auto& r = R();
  std::lock_guard lock(r.mutex);
  r.fault = std::move(hook);
}
}  // namespace testing

}  // namespace win
