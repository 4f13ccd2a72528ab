// Colour services: the RGB values of the colour indices and the colour
// dialog, answered from the input.
#include <cmath>
#include <deque>
#include <string>

#include "app_internal.h"
#include "input_internal.h"

namespace cad::app {
namespace {
std::deque<int>& ColorAnswers() {
  static std::deque<int> answers;
  return answers;
}

DWORD Rgb(int r, int g, int b) {
  return static_cast<DWORD>(r) | (static_cast<DWORD>(g) << 8) | (static_cast<DWORD>(b) << 16);
}

// Indices 10 to 249: 24 hues of 15 degrees, each in five brightness levels,
// at full saturation (even) and at half saturation (odd).
DWORD HueColor(int index) {
  static const double kLevels[5] = {255, 204, 153, 127, 76};
  const double hue = (index / 10 - 1) * 15.0;
  const int step = index % 10;
  const double v = kLevels[step / 2];
  const double low = step % 2 ? std::floor(v / 2) : 0.0;
  const double sector = hue / 60.0;
  const int i = static_cast<int>(sector);
  const double f = sector - i;
  const double rising = std::floor(low + (v - low) * f);
  const double falling = std::floor(v - (v - low) * f);
  double r = v, g = low, b = low;
  switch (i) {
    case 0: r = v, g = rising, b = low; break;
    case 1: r = falling, g = v, b = low; break;
    case 2: r = low, g = v, b = rising; break;
    case 3: r = low, g = falling, b = v; break;
    case 4: r = rising, g = low, b = v; break;
    default: r = v, g = low, b = falling; break;
  }
  return Rgb(static_cast<int>(r), static_cast<int>(g), static_cast<int>(b));
}
}  // namespace

void QueueColorAnswer(int answer) { ColorAnswers().push_back(answer); }

}  // namespace cad::app

using namespace cad::app;

DWORD acedGetRGB(int color) {
  static const DWORD kBase[10] = {Rgb(255, 255, 255), Rgb(255, 0, 0),   Rgb(255, 255, 0), Rgb(0, 255, 0),
                                  Rgb(0, 255, 255),   Rgb(0, 0, 255),   Rgb(255, 0, 255), Rgb(255, 255, 255),
                                  Rgb(128, 128, 128), Rgb(192, 192, 192)};
  static const int kGreys[6] = {51, 80, 105, 130, 190, 255};
  if (color < 1 || color > 255) color = 7;
  if (color < 10) return kBase[color];
  if (color >= 250) return Rgb(kGreys[color - 250], kGreys[color - 250], kGreys[color - 250]);
  return HueColor(color);
}

int acedSetColorDialog(int& color, bool bAllowMetaColor, int) {
  // An answer given before the dialog opened, else the next input when it
  // is one (clock steps and message-box answers before it are carried out).
  int answer = -2;
  if (!ColorAnswers().empty()) {
    answer = ColorAnswers().front();
    ColorAnswers().pop_front();
  } else {
    cad::InputEvent e;
    while (PeekEvent(e) && (e.kind == cad::InputKind::Clock || e.kind == cad::InputKind::BoxAnswer)) {
      PopEvent(e);
      CarryOut(e);
    }
    if (PeekEvent(e) && e.kind == cad::InputKind::ColorAnswer) {
      PopEvent(e);
      answer = e.answer;
    }
  }
  if (answer == -2) {
    Print(L"\n; The colour dialog got no answer (!color); it was cancelled.\n");
    return RTCAN;
  }
  if (answer < 0) return RTCAN;
  if (!bAllowMetaColor && (answer == 0 || answer == 256)) {
    Print(L"\n; The colour dialog does not offer ByBlock or ByLayer here; it was cancelled.\n");
    return RTCAN;
  }
  color = answer;
  return RTNORM;
}
