// sldgen STAGE OUT.SLB
//
// Writes the slide library of the part previews. For every part command of
// the drawing plug-in it runs the part as the host runs it: the drawer
// reads the staged specification, size table and script under the machine
// root STAGE, and draws each of its view states with the command's first
// size into a drawing of the host stand-in. The drawn entities (lines,
// circles, arcs, light-weight polylines, ellipses, splines and leaders)
// become the vectors of one slide per view, fitted into a square slide, in
// the colour of their layer, hidden lines dashed and centre lines
// dash-dotted; texts, hatches and blocks are left out. Each slide is named
// by the part script's slide function, so the names are the ones the
// dialogs ask for. The library appears whole (a temporary file, then
// rename) or not at all.
#include <algorithm>
#include <array>
#include <cmath>
#include <cwctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cad/acdb.h"
#include "cad/aced.h"
#include "cad/ads.h"
#include "cad/docman.h"
#include "drawplugin/couplings.h"
#include "drawplugin/frame.h"
#include "engine/drawsettings.h"
#include "engine/viewstate.h"
#include "settings/angles.h"
#include "settings/folders.h"
#include "slidewriter.h"
#include "win/codepage.h"
#include "win/path.h"
#include "win/textcase.h"
#include "win/whole_file.h"
#include "win/window_host.h"

namespace {

constexpr int kHigh = 479;  // slides of 480 x 480 pixels

enum class Pattern { kSolid, kDashed, kDashDot };

struct Stroke {
  std::vector<std::pair<double, double>> points;
  int colour;
  Pattern pattern;
};

const resbuf* Find(const resbuf* rb, int code) {
  for (; rb; rb = rb->rbnext)
    if (rb->restype == code) return rb;
  return nullptr;
}

double Real(const resbuf* rb, int code, double fallback = 0.0) {
  const resbuf* r = Find(rb, code);
  return r ? r->resval.rreal : fallback;
}

std::wstring Text(const resbuf* rb, int code) {
  const resbuf* r = Find(rb, code);
  return r && r->resval.rstring ? std::wstring(r->resval.rstring) : std::wstring();
}

// Colour and pattern of a layer, from the drawing's layer table; a colour
// beyond the slide's 16 is drawn white.
void LayerLook(const std::wstring& layer, int& colour, Pattern& pattern) {
  colour = 7;
  pattern = Pattern::kSolid;
  resbuf* rec = acdbTblSearch(L"LAYER", layer.c_str(), 0);
  if (!rec) return;
  if (const resbuf* c = Find(rec, 62)) colour = std::abs(c->resval.rint);
  const std::wstring linetype = Text(rec, 6);
  if (win::StartsWithNoCase(linetype, L"HIDDEN") || win::StartsWithNoCase(linetype, L"DASHED"))
    pattern = Pattern::kDashed;
  if (win::StartsWithNoCase(linetype, L"CENTER")) pattern = Pattern::kDashDot;
  acutRelRb(rec);
  if (colour < 1 || colour > 16) colour = 7;
}

void ArcPoints(Stroke& s, double cx, double cy, double r, double a0, double a1) {
  while (a1 <= a0) a1 += 2 * kPi;
  const int n = std::max(4, static_cast<int>(std::ceil((a1 - a0) / (2 * kPi) * 64)));
  for (int i = 0; i <= n; ++i) {
    const double a = a0 + (a1 - a0) * i / n;
    s.points.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
  }
}

// The strokes of one entity (world coordinates, world UCS).
bool EntityStroke(const resbuf* rb, Stroke& s) {
  const std::wstring type = Text(rb, 0);
  const resbuf* p10 = Find(rb, 10);
  if (type == L"LINE") {
    const resbuf* p11 = Find(rb, 11);
    if (!p10 || !p11) return false;
    s.points = {{p10->resval.rpoint[0], p10->resval.rpoint[1]}, {p11->resval.rpoint[0], p11->resval.rpoint[1]}};
  } else if (type == L"CIRCLE") {
    if (!p10) return false;
    ArcPoints(s, p10->resval.rpoint[0], p10->resval.rpoint[1], Real(rb, 40), 0, 2 * kPi);
  } else if (type == L"ARC") {
    if (!p10) return false;
    ArcPoints(s, p10->resval.rpoint[0], p10->resval.rpoint[1], Real(rb, 40), Real(rb, 50), Real(rb, 51));
  } else if (type == L"ELLIPSE") {
    const resbuf* p11 = Find(rb, 11);
    if (!p10 || !p11) return false;
    const double cx = p10->resval.rpoint[0], cy = p10->resval.rpoint[1];
    const double mx = p11->resval.rpoint[0], my = p11->resval.rpoint[1];
    const double ratio = Real(rb, 40, 1.0);
    double t0 = Real(rb, 41, 0.0), t1 = Real(rb, 42, 2 * kPi);
    while (t1 <= t0) t1 += 2 * kPi;
    for (int i = 0; i <= 64; ++i) {
      const double t = t0 + (t1 - t0) * i / 64;
      s.points.emplace_back(cx + mx * std::cos(t) - my * ratio * std::sin(t),
                            cy + my * std::cos(t) + mx * ratio * std::sin(t));
    }
  } else if (type == L"LWPOLYLINE") {
    std::vector<std::pair<double, double>> v;
    std::vector<double> bulge;
    for (const resbuf* r = rb; r; r = r->rbnext) {
      if (r->restype == 10) {
        v.emplace_back(r->resval.rpoint[0], r->resval.rpoint[1]);
        bulge.push_back(0.0);
      } else if (r->restype == 42 && !bulge.empty()) {
        bulge.back() = r->resval.rreal;
      }
    }
    const resbuf* flags = Find(rb, 70);
    const bool closed = flags && (flags->resval.rint & 1);
    const std::size_t n = v.size();
    for (std::size_t i = 0; i + (closed ? 0 : 1) < n; ++i) {
      const auto a = v[i], b = v[(i + 1) % n];
      if (s.points.empty()) s.points.push_back(a);
      const double bu = bulge[i];
      if (bu == 0.0) {
        s.points.push_back(b);
        continue;
      }
      // An arc of included angle 4 atan(bulge) from a to b.
      const double theta = 4 * std::atan(bu);
      const double dx = b.first - a.first, dy = b.second - a.second;
      const double chord = std::hypot(dx, dy);
      if (chord == 0.0) continue;
      const double r = chord / (2 * std::sin(theta / 2));
      const double mx = (a.first + b.first) / 2, my = (a.second + b.second) / 2;
      const double h = r * std::cos(theta / 2);
      const double cx = mx - h * dy / chord, cy = my + h * dx / chord;
      const double a0 = std::atan2(a.second - cy, a.first - cx);
      const int steps = 16;
      for (int k = 1; k <= steps; ++k) {
        const double t = a0 + theta * k / steps;
        s.points.emplace_back(cx + std::fabs(r) * std::cos(t), cy + std::fabs(r) * std::sin(t));
      }
    }
  } else if (type == L"SPLINE" || type == L"LEADER") {
    // A spline through its fit points (its control points without them), a
    // leader through its vertices.
    const int code = type == L"SPLINE" && Find(rb, 11) ? 11 : 10;
    for (const resbuf* r = rb; r; r = r->rbnext)
      if (r->restype == code) s.points.emplace_back(r->resval.rpoint[0], r->resval.rpoint[1]);
  } else {
    return false;
  }
  std::wstring layer = Text(rb, 8);
  LayerLook(layer, s.colour, s.pattern);
  if (const resbuf* c = Find(rb, 62)) {
    const int own = c->resval.rint;
    if (own >= 1 && own <= 16) s.colour = own;
  }
  return s.points.size() >= 2;
}

// Takes every entity of the drawing as a stroke and erases it.
std::vector<Stroke> TakeStrokes() {
  std::vector<Stroke> strokes;
  std::vector<std::array<std::int64_t, 2>> names;
  ads_name e;
  if (acdbEntNext(nullptr, e) != RTNORM) return strokes;
  do {
    names.push_back({e[0], e[1]});
    resbuf* rb = acdbEntGet(e);
    Stroke s;
    if (rb && EntityStroke(rb, s)) strokes.push_back(std::move(s));
    acutRelRb(rb);
    ads_name next;
    if (acdbEntNext(e, next) != RTNORM) break;
    e[0] = next[0];
    e[1] = next[1];
  } while (true);
  for (const auto& n : names) {
    ads_name d = {n[0], n[1]};
    acdbEntDel(d);
  }
  return strokes;
}

// The strokes fitted into the square slide with a margin, dashed by their
// pattern in slide pixels.
std::string SlideOf(const std::vector<Stroke>& strokes) {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const Stroke& s : strokes)
    for (const auto& [x, y] : s.points) {
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  SlideWriter w(kHigh, kHigh);
  const double extent = std::max(x1 - x0, y1 - y0);
  if (strokes.empty() || !(extent > 0)) return w.Bytes();
  const double scale = kHigh * 0.9 / extent;
  const double ox = kHigh / 2.0 - (x0 + x1) / 2 * scale, oy = kHigh / 2.0 - (y0 + y1) / 2 * scale;
  auto px = [&](double x) { return static_cast<int>(std::lround(x * scale + ox)); };
  auto py = [&](double y) { return static_cast<int>(std::lround(y * scale + oy)); };
  for (const Stroke& s : strokes) {
    // Dash patterns as (on, off) lengths in pixels; solid has no gaps.
    std::vector<double> dashes;
    if (s.pattern == Pattern::kDashed) dashes = {8, 5};
    if (s.pattern == Pattern::kDashDot) dashes = {16, 4, 3, 4};
    std::size_t phase = 0;
    double left = dashes.empty() ? 0 : dashes[0];
    for (std::size_t i = 0; i + 1 < s.points.size(); ++i) {
      double ax = s.points[i].first * scale + ox, ay = s.points[i].second * scale + oy;
      const double bx = s.points[i + 1].first * scale + ox, by = s.points[i + 1].second * scale + oy;
      if (dashes.empty()) {
        w.Line(px(s.points[i].first), py(s.points[i].second), px(s.points[i + 1].first),
               py(s.points[i + 1].second), s.colour);
        continue;
      }
      double length = std::hypot(bx - ax, by - ay);
      while (length > 1e-9) {
        const double step = std::min(left, length);
        const double t = step / length;
        const double cx = ax + (bx - ax) * t, cy = ay + (by - ay) * t;
        if (phase % 2 == 0)
          w.Line(static_cast<int>(std::lround(ax)), static_cast<int>(std::lround(ay)),
                 static_cast<int>(std::lround(cx)), static_cast<int>(std::lround(cy)), s.colour);
        ax = cx;
        ay = cy;
        length -= step;
        left -= step;
        if (left <= 1e-9) {
          phase = (phase + 1) % dashes.size();
          left = dashes[phase];
        }
      }
    }
  }
  return w.Bytes();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: sldgen STAGE OUT.SLB\n";
    return 2;
  }
  win::SetMachineRoot(std::filesystem::absolute(argv[1]).string());
  ResolveFoldersFrom(L"C:\\Pardovane\\2010\\QixWyn.arx");
  cad::EnsureHostWindows();
  cad::NewDocument();
  SetGlobalOptionDefaults();
  DrawOptions.centerLine = 1;
  DrawOptions.modelDisp = 0;
  DrawOptions.english = 1;

  std::vector<std::pair<std::string, std::string>> slides;
  int status = 0;
  for (const PartCommandEntry& row : PartCommands) {
    if (!row.handler) continue;
    const std::string name = win::WideToCp949(row.name2);
    const std::unique_ptr<CPdvQIXWYN> drawer = NewCouplingDrawer(row.handler, row.specPath, name.c_str());
    drawer->Prepare();
    if (!drawer->loaded) {
      std::cerr << "sldgen: " << name << ": the part does not load\n";
      status = 1;
      continue;
    }
    const int views = GetViewStateCount();
    for (int v = 0; v < views; ++v) {
      drawer->viewIndex = v;
      drawer->Draw();
      const std::vector<Stroke> strokes = TakeStrokes();
      SpecStateWithoutControls question;
      question.viewIndex = v;
      question.bolt = drawer->selection.bolt;
      question.insideL = cad::Format(L"%g", drawer->selection.insideL);
      question.insideR = cad::Format(L"%g", drawer->selection.insideR);
      const std::string slideName = win::WideToCp949(drawer->QuerySlideName(&question));
      if (slideName.empty() || strokes.empty()) {
        std::cerr << "sldgen: " << name << " view " << v << ": no slide name or nothing drawn\n";
        status = 1;
        continue;
      }
      bool known = false;
      for (const auto& s : slides) known = known || s.first == slideName;
      if (!known) slides.emplace_back(slideName, SlideOf(strokes));
    }
  }
  cad::CloseAllDocuments();
  win::DestroyAllWindows();
  if (status != 0) return status;
  std::string error;
  if (!win::WriteFileWhole(argv[2], SlideLibraryBytes(slides), win::FileMode::Created(), &error)) {
    std::cerr << "sldgen: " << error << "\n";
    return 1;
  }
  std::cout << "sldgen: " << slides.size() << " slides in " << argv[2] << "\n";
  return 0;
}
