// Saving a drawing of 100,000 mixed entities as DXF, against ezdxf writing
// the same drawing (timed once by a python script), and the cost of making
// one entity from a group list.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <memory>
#include <string>

#include "cad/acdb.h"
#include "cad/database.h"

namespace {

// The drawing size, also passed to the ezdxf script so both sides write the same number of
// entities.
constexpr int kEntities = 100000;

// The same mix as tests/platform/cad/ezdxf_write_bench.py.
void Fill(int n) {
  ads_point a, b;
  const double z[3] = {0, 0, 1};
  for (int i = 0; i < n; ++i) {
    // The tenth digit picks the kind: 0 to 2 lines, 3 and 4 circles, 5 an arc, 6 and 7 polylines,
    // 8 text, 9 an ellipse. Positions tile a 1000-wide grid, since i / 1000 divides as integers: i
    // = 12345 gives x = 345, y = 12.
    const int k = i % 10;
    const double x = i % 1000, y = i / 1000;
    a[0] = x, a[1] = y, a[2] = 0;
    resbuf* rb = nullptr;
    if (k < 3) {
      b[0] = x + 1.5, b[1] = y + 0.25, b[2] = 0;
      rb = acutBuildList(RTDXF0, L"LINE", 8, L"CENTER", 10, a, 11, b, 0);
    } else if (k < 5) {
      rb = acutBuildList(RTDXF0, L"CIRCLE", 10, a, 40, 0.75, 0);
    } else if (k == 5) {
      rb = acutBuildList(RTDXF0, L"ARC", 10, a, 40, 0.5, 50, M_PI / 6, 51, 2 * M_PI / 3, 0);
    } else if (k < 8) {
      const double p1[3] = {x + 1, y, 0}, p2[3] = {x + 1, y + 1, 0}, p3[3] = {x, y + 1, 0};
      // A closed four-vertex square (90 = 4, 70 = 1), with a bulge on the segment from the first
      // vertex.
      rb = acutBuildList(RTDXF0, L"LWPOLYLINE", 90, 4, 70, 1, 10, a, 42, 0.4142, 10, p1, 10, p2, 10, p3, 210, z, 0);
    } else if (k == 8) {
      std::wstring t = L"M" + std::to_wstring(i);
      rb = acutBuildList(RTDXF0, L"TEXT", 10, a, 40, 2.5, 1, t.c_str(), 0);
    } else {
      const double major[3] = {2, 0, 0};
      rb = acutBuildList(RTDXF0, L"ELLIPSE", 10, a, 11, major, 210, z, 40, 0.5, 0);
    }
    // Each list is released right after making, so only the made entities remain in the database.
    acdbEntMake(rb);
    acutRelRb(rb);
  }
}

struct EzdxfTimes {
  double build = -1, save = -1;
};

// Runs the ezdxf side once.
const EzdxfTimes& Ezdxf() {
  // The static lambda runs the script once per process; a field stays -1 when the pipe cannot open
  // or its key is missing.
  static EzdxfTimes t = [] {
    EzdxfTimes r;
    std::string cmd = std::string("/usr/bin/python3 ") + QW_SOURCE_DIR + "/tests/platform/cad/ezdxf_write_bench.py " +
                      std::to_string(kEntities);
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[512] = {0};
    // At most 511 bytes of the script's output are read, and the buffer is terminated after the
    // last byte read.
    std::size_t n = std::fread(buf, 1, sizeof buf - 1, p);
    pclose(p);
    buf[n] = 0;
    // When the key is absent, sscanf scans an empty string and leaves the field at -1.
    std::sscanf(std::strstr(buf, "\"build_s\"") ? std::strstr(buf, "\"build_s\"") : "", "\"build_s\": %lf", &r.build);
    std::sscanf(std::strstr(buf, "\"save_s\"") ? std::strstr(buf, "\"save_s\"") : "", "\"save_s\": %lf", &r.save);
    return r;
  }();
  return t;
}

void BM_DxfSave(benchmark::State& state) {
  auto db = std::make_unique<AcDbDatabase>();
  // Fill makes its entities into the working database, so that database is set first.
  cad::SetWorkingDatabase(db.get());
  Fill(kEntities);
  const std::string path = "/tmp/bench_dxf_save_" + std::to_string(::getpid()) + ".dxf";
  double seconds = 0;
  for (auto _ : state) {
    // Wall time of each save is summed apart from the CPU time the benchmark itself measures.
    auto t0 = std::chrono::steady_clock::now();
    std::string error;
    if (!cad::SaveDxf(*db, path, &error)) state.SkipWithError(error.c_str());
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  std::remove(path.c_str());
  state.counters["entities"] = kEntities;
  // The size comes from formatting the drawing once more, outside the timed loop.
  state.counters["MB"] = cad::DxfText(*db).size() / 1e6;
  const EzdxfTimes& ez = Ezdxf();
  state.counters["ezdxf_save_s"] = ez.save;
  state.counters["ezdxf_build_s"] = ez.build;
  // How many times faster than ezdxf writing the same drawing.
  if (ez.save > 0 && seconds > 0) state.counters["times_faster"] = ez.save / (seconds / state.iterations());
  // The working database is cleared before db is destroyed at the end of scope.
  cad::SetWorkingDatabase(nullptr);
}
// The save formats on worker threads: the CPU time shown is the whole
// process's.
BENCHMARK(BM_DxfSave)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();

// DxfText alone (no file system), to separate formatting from writing.
void BM_DxfText(benchmark::State& state) {
  auto db = std::make_unique<AcDbDatabase>();
  cad::SetWorkingDatabase(db.get());
  Fill(kEntities);
  for (auto _ : state) benchmark::DoNotOptimize(cad::DxfText(*db));
  cad::SetWorkingDatabase(nullptr);
}
BENCHMARK(BM_DxfText)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();

void BM_EntMakeLine(benchmark::State& state) {
  auto db = std::make_unique<AcDbDatabase>();
  cad::SetWorkingDatabase(db.get());
  const double a[3] = {0, 0, 0}, b[3] = {10, 5, 0};
  // The list is built once outside the loop, so the timing holds only acdbEntMake.
  resbuf* rb = acutBuildList(RTDXF0, L"LINE", 8, L"CENTER", 10, a, 11, b, 0);
  for (auto _ : state) benchmark::DoNotOptimize(acdbEntMake(rb));
  acutRelRb(rb);
  cad::SetWorkingDatabase(nullptr);
}
BENCHMARK(BM_EntMakeLine);

void BM_EntMakePolyline(benchmark::State& state) {
  auto db = std::make_unique<AcDbDatabase>();
  cad::SetWorkingDatabase(db.get());
  const double p0[3] = {0, 0, 0}, p1[3] = {1, 0, 0}, p2[3] = {1, 1, 0}, p3[3] = {0, 1, 0}, z[3] = {0, 0, 1};
  // Unlike Fill's polyline, this list also carries subclass markers (100) and an elevation (38).
  resbuf* rb = acutBuildList(RTDXF0, L"LWPOLYLINE", 100, L"AcDbEntity", 100, L"AcDbPolyline", 90, 4, 70, 1, 38, 0.0,
                             10, p0, 42, 0.4142, 10, p1, 10, p2, 10, p3, 210, z, 0);
  for (auto _ : state) benchmark::DoNotOptimize(acdbEntMake(rb));
  acutRelRb(rb);
  cad::SetWorkingDatabase(nullptr);
}
BENCHMARK(BM_EntMakePolyline);

}  // namespace

BENCHMARK_MAIN();
