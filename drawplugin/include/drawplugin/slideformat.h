// The slide and slide-library file formats as the previews read them and
// tools/sldgen writes them. All numbers are little-endian.
//
// Slide: a 31-byte header (identification text, type, level, highest x and
// y pixel, aspect ratio, hardware fill flag, byte-order test number), then
// 2-byte records, low byte first, whose high byte selects the kind:
//   0x00..0x7F vector: the record is from-x; 6 more bytes from-y, to-x, to-y
//   0xFB       offset vector: low byte dx0; 3 more signed bytes dy0, dx1, dy1
//   0xFC       end of slide
//   0xFD       solid fill: 4 more bytes x, y; y >= 0 a vertex, y < 0 a
//              control record: low byte of y kFillBegin (x = the number of
//              vertices that follow) or kFillEnd
//   0xFE       common-endpoint vector: low byte dx; 1 more signed byte dy
//   0xFF       new colour: the low byte
// Slide library: a 32-byte header, then 36-byte directory entries (a name
// of 32 NUL-padded code page 949 bytes and the slide's file offset, 32
// bits); an entry with an empty name or offset 0 ends the directory.
#pragma once
#include <cstddef>
#include <cstdint>

namespace slidefmt {

// "AutoCAD Slide" CR LF ^Z NUL: the identification text of every slide.
inline constexpr char kSlideId[17] = {'A', 'u', 't', 'o', 'C', 'A', 'D', ' ', 'S',
                                      'l', 'i', 'd', 'e', '\r', '\n', '\x1a', '\0'};
inline constexpr std::size_t kSlideIdSize = sizeof kSlideId;
inline constexpr std::size_t kSlideHeaderSize = 31;
inline constexpr std::uint8_t kSlideType = 0x56;
inline constexpr std::uint8_t kSlideLevel = 2;
inline constexpr std::uint16_t kByteOrderTest = 0x1234;

// "AutoCAD Slide Library 1.0" CR LF ^Z, NUL-padded to the header size.
inline constexpr char kLibraryId[] = "AutoCAD Slide Library 1.0\r\n\x1a";
inline constexpr std::size_t kLibraryHeaderSize = 32;
inline constexpr std::size_t kNameSize = 32;
inline constexpr std::size_t kDirectoryEntrySize = 36;

// High bytes of the record kinds.
inline constexpr int kOffsetVector = 0xFB;
inline constexpr int kEndOfSlide = 0xFC;
inline constexpr int kSolidFill = 0xFD;
inline constexpr int kCommonEndpoint = 0xFE;
inline constexpr int kNewColour = 0xFF;
// Low bytes of the y of a fill's control records.
inline constexpr int kFillBegin = 0xFE;
inline constexpr int kFillEnd = 0xF7;
// A fill holds at most this many vertices.
inline constexpr int kMaxFillVertices = 14;

}  // namespace slidefmt
