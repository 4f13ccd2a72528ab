// A canvas that records what a slide draws, for the slide tests.
#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "drawplugin/slide.h"

namespace slidetest {

// One recorded canvas call: its kind, its numbers in call order and its colour number.
struct Rec {
  std::string what;  // "bg", "origin", "line", "poly"
  std::vector<int> v;
  int colour = 0;
  // Defaulted equality compares all three fields, so expectations must match exactly.
  bool operator==(const Rec&) const = default;
};

// Lets gtest print a Rec when a comparison fails, for example line(10 80 30 60 c7).
inline std::ostream& operator<<(std::ostream& os, const Rec& r) {
  os << r.what << "(";
  for (int x : r.v) os << x << " ";
  return os << "c" << r.colour << ")";
}

// Appends one Rec for each SlideCanvas call, in call order.
class RecordingCanvas : public SlideCanvas {
 public:
  std::vector<Rec> recs;
  void FillBackground(int w, int h, int c) override { recs.push_back({"bg", {w, h}, c}); }
  void SetOrigin(int x, int y) override { recs.push_back({"origin", {x, y}, 0}); }
  void Line(int x0, int y0, int x1, int y1, int c) override { recs.push_back({"line", {x0, y0, x1, y1}, c}); }
  // Reads n + 1 points, so p must hold the closing copy at p[n].
  void Polygon(const POINT* p, int n, int c) override {
    Rec r{"poly", {}, c};
    for (int i = 0; i <= n; ++i) {  // the closing copy too
      r.v.push_back(p[i].x);
      r.v.push_back(p[i].y);
    }
    recs.push_back(r);
  }
  // The records of one kind, in recorded order.
  std::vector<Rec> Of(const std::string& what) const {
    std::vector<Rec> out;
    for (const Rec& r : recs)
      if (r.what == what) out.push_back(r);
    return out;
  }
};

}  // namespace slidetest
