// Writing slides and slide libraries (format in drawplugin/slideformat.h)
// from vectors in slide pixels.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class SlideWriter {
 public:
  // A slide of (highX + 1) x (highY + 1) pixels; y runs upward.
  SlideWriter(int highX, int highY);
  // A line in colour `colour` (1..16); ends are pulled into the slide.
  void Line(int x0, int y0, int x1, int y1, int colour);
  // The slide's bytes, ending with the end-of-slide record.
  std::string Bytes() const;

 private:
  void U16(std::string& out, int v) const;
  int highX_, highY_;
  int colour_ = -1;
  std::string records_;
};

// A library of named slides: names of at most 31 bytes of code page 949.
// The bytes of the whole library file.
std::string SlideLibraryBytes(const std::vector<std::pair<std::string, std::string>>& slides);
