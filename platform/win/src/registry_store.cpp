#include "registry_store.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "registry_format.h"
#include "win/registry_file.h"
#include "win/path.h"
#include "win/whole_file.h"

namespace win::reg {

namespace {

constexpr const char* kFileName = "registry.txt";

// Writes the file whole or not at all; a test's fault hook may cut the
// write short.
bool WriteRegistryFile(Registry& r, const std::string& path, const std::string& bytes) {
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
  if (!aside.empty()) std::fprintf(stderr, "the damaged registry file is kept as %s\n", aside.c_str());
  return true;
}

std::shared_ptr<Node> RootNode(Registry& r, HKEY key) {
  int i = RootIndex(key);
  return i >= 0 ? r.roots[i] : nullptr;
}

}  // namespace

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

void Load(Registry& r, const std::string& path) {
  for (int i = 0; i < kRootCount; ++i) {
    r.roots[i] = std::make_shared<Node>();
    r.roots[i]->name = kRootNames[i];
  }
  r.handles.clear();
  r.loaded = true;
  r.path = path;
  r.loadError.clear();
  r.damaged = false;
  if (path.empty()) return;
  auto unusable = [&](const std::string& why) {
    r.loadError = "the registry file " + path + " " + why;
    r.damaged = true;
    std::fprintf(stderr, "%s; it will be kept aside at the first change\n", r.loadError.c_str());
  };
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) unusable(std::string("cannot be read (") + std::strerror(errno) + ")");
    return;  // no file yet: an empty registry
  }
  // A folder opens for reading and then reads as nothing.
  if (!S_ISREG(st.st_mode)) return unusable(S_ISDIR(st.st_mode) ? "is a folder" : "is not a regular file");
  std::ifstream in(path, std::ios::binary);
  if (!in) return unusable(std::string("cannot be read (") + std::strerror(errno) + ")");
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  std::shared_ptr<Node> parsed[kRootCount];
  for (int i = 0; i < kRootCount; ++i) {
    parsed[i] = std::make_shared<Node>();
    parsed[i]->name = kRootNames[i];
  }
  std::string why;
  if (!in.bad() && ParseRegistry(text, parsed, &why)) {
    for (int i = 0; i < kRootCount; ++i) r.roots[i] = parsed[i];
    return;
  }
  if (why.empty()) why = "a read error";
  r.loadError = "the registry file " + path + " is damaged (" + why + ")";
  r.damaged = true;
  std::fprintf(stderr, "%s; the registry starts empty and the file will be kept aside at the first change\n",
               r.loadError.c_str());
}

void Sync(Registry& r) {
  std::string path = CurrentPath();
  if (!r.loaded || path != r.path) Load(r, path);
}

bool Persist(Registry& r) {
  if (r.path.empty()) return false;
  if (r.damaged) {
    if (!SetDamagedFileAside(r.path)) return false;
    r.damaged = false;
  }
  return WriteRegistryFile(r, r.path, FormatRegistry(r.roots));
}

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

void RegistryReload() {
  auto& r = R();
  std::lock_guard lock(r.mutex);
  reg::Load(r, CurrentPath());
}

std::string RegistryLoadError() {
  auto& r = R();
  std::lock_guard lock(r.mutex);
  reg::Sync(r);
  return r.loadError;
}

namespace testing {
void SetRegistryWriteFault(std::function<long(const std::string&, std::string_view)> hook) {
  auto& r = R();
  std::lock_guard lock(r.mutex);
  r.fault = std::move(hook);
}
}  // namespace testing

}  // namespace win
