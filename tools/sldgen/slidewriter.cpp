/*
 * SlideWriter gathers vector records in `records_` as `Line` is called, and `Bytes` wraps them in
 * the slide header and end record. The header holds the id, type, level, high corner, aspect, fill
 * flag and byte-order word. `SlideLibraryBytes` lays out a fixed header, then a directory of name
 * fields with 32-bit little-endian offsets closed by an all-zero entry, then the slides back to
 * back.
 */
#include "slidewriter.h"

#include <algorithm>

#include "drawplugin/slideformat.h"

SlideWriter::SlideWriter(int highX, int highY) : highX_(highX), highY_(highY) {}

void SlideWriter::U16(std::string& out, int v) const {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void SlideWriter::Line(int x0, int y0, int x1, int y1, int colour) {
  // `colour_` starts at -1, so the first line always writes a colour record; later ones only when
  // the colour changes.
  if (colour != colour_) {
    records_.push_back(static_cast<char>(colour));
    records_.push_back(static_cast<char>(slidefmt::kNewColour));
    colour_ = colour;
  }
  // A vector's first word is its from-x, whose high byte must stay below
  // 0x80: slides are at most 32767 pixels wide.
  U16(records_, std::clamp(x0, 0, highX_));
  U16(records_, std::clamp(y0, 0, highY_));
  U16(records_, std::clamp(x1, 0, highX_));
  U16(records_, std::clamp(y1, 0, highY_));
}

std::string SlideWriter::Bytes() const {
  std::string out(slidefmt::kSlideId, slidefmt::kSlideIdSize);
  out.push_back(static_cast<char>(slidefmt::kSlideType));
  out.push_back(static_cast<char>(slidefmt::kSlideLevel));
  U16(out, highX_);
  U16(out, highY_);
  // Aspect ratio (width / height of the screen) x 10,000,000, 32 bits.
  const std::uint32_t aspect =
      static_cast<std::uint32_t>(10000000.0 * (highX_ + 1) / (highY_ + 1));
  // For a 479 x 479 slide: 10,000,000 x 480 / 480 = 10,000,000, written low byte first.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((aspect >> (8 * i)) & 0xFF));
  U16(out, 0);  // no hardware fill
  U16(out, slidefmt::kByteOrderTest);
  out += records_;
  out.push_back('\0');
  out.push_back(static_cast<char>(slidefmt::kEndOfSlide));
  return out;
}

std::string SlideLibraryBytes(const std::vector<std::pair<std::string, std::string>>& slides) {
  std::string header(slidefmt::kLibraryId);
  header.resize(slidefmt::kLibraryHeaderSize, '\0');
  std::string directory, data;
  // The first slide starts after the header and one directory entry per slide plus the closing
  // entry; two slides give header + 3 entries.
  const std::size_t first = slidefmt::kLibraryHeaderSize + slidefmt::kDirectoryEntrySize * (slides.size() + 1);
  for (const auto& [name, bytes] : slides) {
    // Names are cut to one byte short of the field, so every field keeps at least one terminating
    // NUL.
    std::string field = name.substr(0, slidefmt::kNameSize - 1);
    field.resize(slidefmt::kNameSize, '\0');
    const auto offset = static_cast<std::uint32_t>(first + data.size());
    directory += field;
    for (int i = 0; i < 4; ++i) directory.push_back(static_cast<char>((offset >> (8 * i)) & 0xFF));
    data += bytes;
  }
  directory += std::string(slidefmt::kDirectoryEntrySize, '\0');
  return header + directory + data;
}
