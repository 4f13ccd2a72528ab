// Test support: a temporary folder, and a temporary machine root.
#pragma once
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "win/path.h"

namespace qwtest {

// A new empty folder under /tmp for as long as the object lives; it goes
// with all it holds.
class TempFolder {
 public:
  TempFolder() {
    char tmpl[] = "/tmp/qw-test-XXXXXX";
    if (!::mkdtemp(tmpl)) {
      std::perror("mkdtemp");
      std::abort();
    }
    path_ = tmpl;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A temporary folder that is the machine root while the object lives:
// C:\ is Path()/drive_c, and the registry file lies in Path().
class MachineRoot : public TempFolder {
 public:
  MachineRoot() { win::SetMachineRoot(Path().string()); }
  ~MachineRoot() { win::SetMachineRoot(""); }
};

}  // namespace qwtest
