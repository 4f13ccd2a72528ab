// Slides and slide libraries on arbitrary bytes: the input is read as a
// library whose named slides are drawn, and as a slide on its own, turned
// and mirrored. Nothing may crash or read past the input, and a slide draws
// at most one line or fill per record it holds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "drawplugin/slide.h"

namespace {

class CountingCanvas : public SlideCanvas {
 public:
  std::size_t shapes = 0;
  void FillBackground(int, int, int) override {}
  void SetOrigin(int, int) override {}
  void Line(int, int, int, int, int colour) override {
    ++shapes;
    if (colour < 0 || colour > 16) std::abort();
  }
  void Polygon(const POINT*, int count, int colour) override {
    ++shapes;
    if (count < 3 || count > 14 || colour < 0 || colour > 16) std::abort();
  }
};

void Play(std::string& bytes, long offset, double angle, bool mirror) {
  std::FILE* f = fmemopen(bytes.data(), bytes.size(), "rb");
  if (!f) return;
  if (offset == 0 || std::fseek(f, offset, SEEK_SET) == 0) {
    CountingCanvas canvas;
    DrawSlide(canvas, f, 7, RECT{0, 0, 114, 117}, angle, mirror);
    // Every drawn shape comes from a record of at least two bytes.
    if (canvas.shapes > bytes.size() / 2) std::abort();
  }
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  Play(bytes, 0, 0.0, false);
  Play(bytes, 0, 1.0e300, true);
  Play(bytes, 0, -0.7, true);
  for (const wchar_t* name : {L"QIXWYNH_F", L"a", L"QIXWYND_R"}) {
    std::FILE* f = fmemopen(bytes.data(), bytes.size(), "rb");
    if (!f) return 0;
    const long offset = FindLibrarySlide(f, name);
    std::fclose(f);
    if (offset > 0) Play(bytes, offset, 0.3, false);
  }
  return 0;
}
