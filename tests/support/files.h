// Test support: the whole of a file as bytes.
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace qwtest {

// The bytes of a file ("" when it cannot be read).
inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace qwtest
