// icongen: draws the command window's icon strip (a 24-bit Windows bitmap,
// one 32 x 32 picture per item side by side, white for transparent) from a
// readable source of drawing steps.
//
//   icongen SOURCE.icons OUT.amb
//
// Source: one step a line; a line beginning with ';' is a comment. Coordinates are pixels of
// the current icon, x to the right and y downward from its top-left corner;
// colours are #RRGGBB.
//   icon NAME                  starts the next icon (white)
//   rect X0 Y0 X1 Y1 COLOUR    filled rectangle, both corners included
//   frame X0 Y0 X1 Y1 COLOUR   rectangle outline
//   line X0 Y0 X1 Y1 COLOUR    one-pixel line
//   disc CX CY R COLOUR        filled circle
//   circle CX CY R COLOUR      circle outline
//   poly COLOUR X Y X Y ...    filled polygon (at least three corners)
// Drawing outside the icon is clipped to it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "win/whole_file.h"

namespace {

constexpr int kSide = 32;

struct Rgb {
  std::uint8_t r = 255, g = 255, b = 255;
};

struct Strip {
  std::vector<std::vector<Rgb>> icons;  // each kSide * kSide, top row first
  void Put(int x, int y, Rgb c) {
    if (icons.empty() || x < 0 || y < 0 || x >= kSide || y >= kSide) return;
    icons.back()[static_cast<std::size_t>(y) * kSide + x] = c;
  }
};

bool ParseColour(const std::string& s, Rgb* c) {
  if (s.size() != 7 || s[0] != '#') return false;
  unsigned v = 0;
  for (std::size_t i = 1; i < 7; ++i) {
    char ch = s[i];
    int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
    if (d < 0) return false;
    v = v * 16 + static_cast<unsigned>(d);
  }
  c->r = static_cast<std::uint8_t>(v >> 16);
  c->g = static_cast<std::uint8_t>(v >> 8);
  c->b = static_cast<std::uint8_t>(v);
  return true;
}

void Line(Strip& s, int x0, int y0, int x1, int y1, Rgb c) {
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
  for (int guard = 0; guard < 4 * kSide * kSide; ++guard) {
    s.Put(x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}

void Polygon(Strip& s, const std::vector<int>& xy, Rgb c) {
  const std::size_t n = xy.size() / 2;
  for (int y = 0; y < kSide; ++y) {
    const double py = y + 0.5;
    for (int x = 0; x < kSide; ++x) {
      const double px = x + 0.5;
      bool inside = false;
      for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        double xi = xy[2 * i] + 0.5, yi = xy[2 * i + 1] + 0.5, xj = xy[2 * j] + 0.5, yj = xy[2 * j + 1] + 0.5;
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) inside = !inside;
      }
      if (inside) s.Put(x, y, c);
    }
  }
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) Line(s, xy[2 * j], xy[2 * j + 1], xy[2 * i], xy[2 * i + 1], c);
}

std::string Le(std::uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

std::string Bitmap(const Strip& s) {
  const int width = kSide * static_cast<int>(s.icons.size()), height = kSide;
  const int stride = (width * 3 + 3) & ~3;
  const std::uint32_t pixels = static_cast<std::uint32_t>(stride * height);
  std::string out = "BM" + Le(54 + pixels, 4) + Le(0, 4) + Le(54, 4);
  out += Le(40, 4) + Le(static_cast<std::uint32_t>(width), 4) + Le(static_cast<std::uint32_t>(height), 4) + Le(1, 2) +
         Le(24, 2) + Le(0, 4) + Le(pixels, 4) + Le(2835, 4) + Le(2835, 4) + Le(0, 4) + Le(0, 4);
  for (int y = height - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < width; ++x) {
      const Rgb& c = s.icons[static_cast<std::size_t>(x / kSide)][static_cast<std::size_t>(y) * kSide + x % kSide];
      row += static_cast<char>(c.b);
      row += static_cast<char>(c.g);
      row += static_cast<char>(c.r);
    }
    row.resize(static_cast<std::size_t>(stride), '\0');
    out += row;
  }
  return out;
}

int Fail(const std::string& where, const std::string& why) {
  std::cerr << "icongen: " << where << ": " << why << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage", "icongen SOURCE.icons OUT.amb");
  std::ifstream in(argv[1]);
  if (!in) return Fail(argv[1], "cannot read");
  Strip strip;
  std::string text;
  int lineNo = 0;
  while (std::getline(in, text)) {
    ++lineNo;
    const std::string where = std::string(argv[1]) + ":" + std::to_string(lineNo);
    std::istringstream words(text);
    std::string op;
    if (!(words >> op) || op[0] == ';') continue;
    if (op == "icon") {
      strip.icons.emplace_back(static_cast<std::size_t>(kSide * kSide));
      continue;
    }
    if (strip.icons.empty()) return Fail(where, "a drawing step before the first icon");
    Rgb c;
    std::vector<int> v;
    if (op == "poly") {
      std::string colour;
      if (!(words >> colour) || !ParseColour(colour, &c)) return Fail(where, "poly needs a colour first");
      for (int n; words >> n;) v.push_back(n);
      if (v.size() < 6 || v.size() % 2) return Fail(where, "poly needs three or more corners");
      Polygon(strip, v, c);
      continue;
    }
    const int count = op == "disc" || op == "circle" ? 3 : 4;
    for (int i = 0, n; i < count && words >> n; ++i) v.push_back(n);
    std::string colour;
    if (static_cast<int>(v.size()) != count || !(words >> colour) || !ParseColour(colour, &c))
      return Fail(where, op + " needs " + std::to_string(count) + " numbers and a colour");
    if (op == "rect") {
      for (int y = std::min(v[1], v[3]); y <= std::max(v[1], v[3]); ++y)
        for (int x = std::min(v[0], v[2]); x <= std::max(v[0], v[2]); ++x) strip.Put(x, y, c);
    } else if (op == "frame") {
      Line(strip, v[0], v[1], v[2], v[1], c);
      Line(strip, v[2], v[1], v[2], v[3], c);
      Line(strip, v[2], v[3], v[0], v[3], c);
      Line(strip, v[0], v[3], v[0], v[1], c);
    } else if (op == "line") {
      Line(strip, v[0], v[1], v[2], v[3], c);
    } else if (op == "disc" || op == "circle") {
      const double r = v[2];
      for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
          const double d = std::hypot(x - v[0], y - v[1]);
          if (op == "disc" ? d <= r + 0.3 : std::fabs(d - r) <= 0.5) strip.Put(x, y, c);
        }
    } else {
      return Fail(where, "unknown step " + op);
    }
  }
  if (strip.icons.empty()) return Fail(argv[1], "no icon");
  std::string error;
  if (!win::WriteFileWhole(argv[2], Bitmap(strip), win::FileMode::Created(), &error)) return Fail(argv[2], error);
  return 0;
}
