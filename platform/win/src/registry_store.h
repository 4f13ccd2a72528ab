// The running registry: the trees under the four roots, the open key
// handles, and the file they are kept in under the current machine root.
// Every change is written to the file whole before the call returns; a file
// that could not be read whole is set aside at the first change rather than
// replaced (see win/registry_file.h).
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "registry_tree.h"
#include "win/usertext.h"

namespace win::reg {

constexpr REGSAM kViewFlags = KEY_WOW64_64KEY | KEY_WOW64_32KEY;

struct Handle {
  std::shared_ptr<Node> node;
  REGSAM access = 0;
};

// A message about the file, said in the language of the moment it is said.
using Notice = HeldText;

struct Registry {
  std::mutex mutex;
  std::shared_ptr<Node> roots[kRootCount];
  std::unordered_map<std::uintptr_t, Handle> handles;
  std::uintptr_t nextHandle = 0x1000;
  bool loaded = false;
  std::string path;  // the file the running registry belongs to
  Notice loadError;               // why the file could not be used at all (kNone: it was)
  std::vector<int> damagedLines;  // lines of the file that were passed over
  bool damaged = false;           // the file on disk was not read whole: keep it aside
  std::function<long(const std::string&, std::string_view)> fault;
};

// The one running registry; hold its mutex while using it.
Registry& R();

// The registry file of the current machine root (empty without a root).
std::string CurrentPath();

// Reads the file at the path into the registry (an empty registry without
// one). A file that is no registry file at all leaves the registry empty
// and is reported on stderr and in loadError; damaged lines of a registry
// file are passed over, noted in damagedLines and reported on stderr. Either
// way the file is marked to be set aside. The reports are notes
// (win/session_notes.h): while notes are held, they wait.
void Load(Registry& r, const std::string& path);

// Makes the running registry match the current machine root.
void Sync(Registry& r);

// Writes the registry to its file, whole or not at all, after setting a
// damaged file aside; false when nothing could be written.
bool Persist(Registry& r);

// The node a handle names, with its access rights.
LONG Resolve(Registry& r, HKEY key, std::shared_ptr<Node>& node, REGSAM& access);

// One operation on the key a handle names: holds the lock for its length,
// with the running registry matching the current machine root.
struct KeyAccess {
  explicit KeyAccess(HKEY key) : r(R()), lock(r.mutex) {
    Sync(r);
    error = Resolve(r, key, node, access);
  }
  Registry& r;
  std::lock_guard<std::mutex> lock;
  std::shared_ptr<Node> node;
  REGSAM access = 0;
  LONG error = ERROR_SUCCESS;
};

// A new handle on a node with the rights asked for (MAXIMUM_ALLOWED: all).
HKEY NewHandle(Registry& r, std::shared_ptr<Node> node, REGSAM sam);

}  // namespace win::reg
