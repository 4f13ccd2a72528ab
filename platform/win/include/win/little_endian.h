// Little-endian numbers in the byte layouts of the files the system reads
// (option and layer files, size tables, slides, BMP and icon files): the
// value at a byte position, and a sequential reader whose every read is
// checked against the end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace win {

// The value whose bytes start at p (any alignment). The caller has checked
// that they are there.
inline std::uint16_t LeU16(const void* p) {
  const auto* b = static_cast<const unsigned char*>(p);
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}
inline std::uint32_t LeU32(const void* p) {
  const auto* b = static_cast<const unsigned char*>(p);
  return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
         (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}
inline std::uint64_t LeU64(const void* p) {
  const auto* b = static_cast<const unsigned char*>(p);
  return static_cast<std::uint64_t>(LeU32(b)) | (static_cast<std::uint64_t>(LeU32(b + 4)) << 32);
}
inline std::int16_t LeI16(const void* p) { return static_cast<std::int16_t>(LeU16(p)); }
inline std::int32_t LeI32(const void* p) { return static_cast<std::int32_t>(LeU32(p)); }
inline float LeF32(const void* p) {
  const std::uint32_t bits = LeU32(p);
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}
inline double LeF64(const void* p) {
  const std::uint64_t bits = LeU64(p);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// Reads a byte span front to back. A read that would run past the end fails
// and leaves the position where it was.
class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}
  bool Int(std::int32_t& v) { return Take(4, [&](const char* p) { v = LeI32(p); }); }
  bool Double(double& v) { return Take(8, [&](const char* p) { v = LeF64(p); }); }
  bool Bytes(std::size_t n, std::string_view& out) {
    return Take(n, [&](const char* p) { out = std::string_view(p, n); });
  }
  bool AtEnd() const { return pos_ == bytes_.size(); }

 private:
  template <typename Read>
  bool Take(std::size_t n, Read read) {
    if (bytes_.size() - pos_ < n) return false;
    read(bytes_.data() + pos_);
    pos_ += n;
    return true;
  }
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

}  // namespace win
