// The dialog building blocks in a real dialog of the host program: a script
// opens the demo dialog, lets the clock run, pauses the ticker, resizes the
// dialog, types and presses OK; the pictures it takes show the ticker moving
// with the clock, standing while paused, and the grid stretching with the
// dialog.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"

namespace {

namespace fs = std::filesystem;

struct Png {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x] & 0xFFFFFF; }
};

Png ReadPng(const fs::path& path) {
  Png png;
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(s);
    png.width = cairo_image_surface_get_width(s);
    png.height = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < png.height; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
      png.pixels.insert(png.pixels.end(), row, row + png.width);
    }
  }
  cairo_surface_destroy(s);
  return png;
}

// The ticker's band: the rows of the picture that are mostly black.
std::vector<int> BandRows(const Png& p) {
  std::vector<int> rows;
  for (int y = 0; y < p.height; ++y) {
    int black = 0;
    for (int x = 0; x < p.width; ++x) black += p.At(x, y) == 0 ? 1 : 0;
    if (black > p.width / 2) rows.push_back(y);
  }
  return rows;
}

// How far the band's content moved left from `before` to `after`: the shift
// that makes the two bands agree best.
int ShiftLeft(const Png& before, const Png& after) {
  const std::vector<int> rows = BandRows(before);
  int best = -1;
  long bestMismatch = -1;
  for (int shift = 0; shift <= 60; ++shift) {
    long mismatch = 0;
    for (int y : rows) {
      for (int x = 0; x + shift < before.width; ++x) mismatch += before.At(x + shift, y) != after.At(x, y);
    }
    if (bestMismatch < 0 || mismatch < bestMismatch) {
      bestMismatch = mismatch;
      best = shift;
    }
  }
  return best;
}

// Lit pixels of the band: the text on it.
int LitInBand(const Png& p) {
  int lit = 0;
  for (int y : BandRows(p)) {
    for (int x = 0; x < p.width; ++x) lit += p.At(x, y) != 0 && p.At(x, y) != 0xD4D0C8 ? 1 : 0;
  }
  return lit;
}

TEST(ControlsDemo, TheHostDrivesTheDialogAndItsPicturesMoveWithTheClock) {
  const fs::path root = fs::temp_directory_path() / ("qw-ctrlsdemo-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "drive_c" / "Plug");
  fs::copy_file(QW_CTRLSDEMO, root / "drive_c" / "Plug" / "CTRLSDEMO.ARX");
  // The ticker and the label span both columns; the first column takes the
  // free width.
  std::ofstream(root / "drive_c" / "Plug" / "CTRLSDEMO.LAY")
      << "#DEMO#\n<demo>\ngrid,10,8,6,6\ncols,X,A\nA,ticker,-\nA,label,-\nA,edit,ok\n";
  const fs::path shots = root / "shots";
  fs::create_directories(shots);
  const auto shot = [&](const char* name) { return (shots / name).string(); };
  std::ofstream(root / "script.txt")
      << "CTRLSDEMO\n"
      << "!clock 8000\n"
      << "!dialog snapshot " << shot("a.png") << "\n"
      << "!clock 1000\n"
      << "!dialog snapshot " << shot("b.png") << "\n"
      << "!dialog rclick 1001 5 5\n"
      << "!clock 1000\n"
      << "!dialog snapshot " << shot("c.png") << "\n"
      << "!dialog rclick 1001 5 5\n"
      << "!dialog resize 600 200\n"
      << "!dialog snapshot " << shot("d.png") << "\n"
      << "!dialog type 1003 \"25 mm\"\n"
      << "!dialog click \"OK\"\n";
  const std::string cmd = std::string(QW_CADHOST_PROGRAM) + " --machine " + root.string() +
                          " --load C:\\\\Plug\\\\CTRLSDEMO.ARX --script " + (root / "script.txt").string() +
                          " > " + (root / "out.txt").string() + " 2>&1";
  const int status = std::system(cmd.c_str());
  const std::string out = qwtest::ReadFile(root / "out.txt");
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  EXPECT_NE(out.find("Edit: 25 mm"), std::string::npos) << out;

  const Png a = ReadPng(shots / "a.png");
  const Png b = ReadPng(shots / "b.png");
  const Png c = ReadPng(shots / "c.png");
  const Png d = ReadPng(shots / "d.png");
  ASSERT_GT(a.width, 0);
  ASSERT_FALSE(BandRows(a).empty());
  EXPECT_GT(LitInBand(a), 100);  // the text is on the band
  EXPECT_EQ(ShiftLeft(a, b), 20) << "ten ticks of 2 pixels";
  EXPECT_EQ(ShiftLeft(b, c), 0) << "paused";
  // Resized, the band stretches with the first column.
  ASSERT_EQ(d.width, 600);
  EXPECT_GT(BandRows(d).size(), 0u);
  int bandWidth = 0;
  for (int x = 0; x < d.width; ++x) bandWidth += d.At(x, BandRows(d)[0]) == 0 ? 1 : 0;
  EXPECT_GT(bandWidth, 500);
  // The pictures stay in the build folder to look at.
  const fs::path keep = fs::path(QW_BINARY_DIR) / "test-output";
  fs::create_directories(keep);
  for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) {
    fs::copy_file(shots / name, keep / (std::string("ctrlsdemo-") + name), fs::copy_options::overwrite_existing);
  }
  fs::remove_all(root);
}

}  // namespace
