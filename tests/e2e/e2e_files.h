// Files the end-to-end tests read back whole.
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace e2e {

// The whole file; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace e2e
