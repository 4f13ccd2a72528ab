// Test support for the table readers: a machine root of its own in a
// temporary folder, with the install and data folders under drive_c, and a
// builder of table files byte by byte.
#pragma once
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "settings/folders.h"
#include "support/machine_root.h"
#include "win/path.h"
#include "win/sinks.h"

namespace daxtest {

// The two known header texts (each followed by 0x1A and 0x00 in a file).
inline const char* const kHeader0 = "PNV CYLINDER Data File V1.0 ";
inline const char* const kHeader1 = "PARDOVANEDRAFTER Data File V1.0 ";

struct Bytes {
  std::string b;
  Bytes& Raw(const std::string& s) {
    b += s;
    return *this;
  }
  Bytes& Header(const char* text) {
    b += text;
    b.push_back('\x1A');
    b.push_back('\0');
    return *this;
  }
  Bytes& I16(int v) {
    auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
    b.push_back(static_cast<char>(u & 0xFF));
    b.push_back(static_cast<char>(u >> 8));
    return *this;
  }
  Bytes& Text(const std::string& s) {
    b.push_back(static_cast<char>(static_cast<unsigned char>(s.size())));
    b += s;
    return *this;
  }
  Bytes& Label(const std::string& s, std::size_t width) {
    std::string l = s;
    l.resize(width, '\0');
    b += l;
    return *this;
  }
  Bytes& F32(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
    return *this;
  }
};

// A whole table: header, kind, counts, texts (kinds 0, 1, 5), rows. Row r
// has the label "S<r>" (kinds 0, 5) and the values r * 100 + c.
inline std::string Table(int kind, int rows, int cols, const char* header = kHeader0,
                         const std::string& text1 = "T1", const std::string& text2 = "mm") {
  Bytes t;
  t.Header(header).I16(kind).I16(rows).I16(cols);
  if (kind != 3) t.Text(text1).Text(text2);
  std::size_t width = kind == 0 ? 10 : kind == 5 ? 15 : 0;
  for (int r = 0; r < rows; ++r) {
    if (width) t.Label("S" + std::to_string(r), width);
    for (int c = 0; c < cols; ++c) t.F32(static_cast<float>(r * 100 + c));
  }
  return t.b;
}

// A machine root in a temporary folder: C:\Pardovane\2010\ is the install
// folder, C:\Pardovane\DATA\ the data folder.
class MachineRoot : public qwtest::MachineRoot {
 public:
  MachineRoot() {
    std::filesystem::create_directories(Install());
    std::filesystem::create_directories(Data());
    ResolveFoldersFrom(L"C:\\Pardovane\\2010\\QixWyn.arx");
    win::MessageBoxesClear();
    win::CommandLineClear();
  }
  std::filesystem::path Install() const { return Path() / "drive_c/Pardovane/2010"; }
  std::filesystem::path Data() const { return Path() / "drive_c/Pardovane/DATA"; }
  static void Write(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
};

}  // namespace daxtest
