// Loading a whole size table against reading the file's bytes: how much the
// table reader adds to the read itself (goal: at most 2 times).
//
// Both sides alternate inside one loop and are timed apart, so whatever
// else the machine does at a moment hits both alike; the ratio counter is
// the run's load time over its read time, and its median over the
// repetitions is the figure to read.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/dax.h"
#include "paired_timer.h"
#include "settings/folders.h"
#include "win/path.h"

namespace {

namespace fs = std::filesystem;

void PutI16(std::string& out, int v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void PutText(std::string& out, const std::string& text) {
  out.push_back(static_cast<char>(text.size()));
  out += text;
}

// A kind 5 table (15-byte labels, two texts) of `rows` x `cols` singles.
std::string MakeTable(int rows, int cols) {
  std::string out = "PARDOVANEDRAFTER Data File V1.0 \x1A";
  out.push_back('\0');
  PutI16(out, 5);
  PutI16(out, rows);
  PutI16(out, cols);
  PutText(out, "bench");
  PutText(out, "table");
  for (int r = 0; r < rows; ++r) {
    std::string label = "ROW-" + std::to_string(r);
    label.resize(15, '\0');
    out += label;
    for (int c = 0; c < cols; ++c) {
      const float v = static_cast<float>(r) * 0.5f + static_cast<float>(c);
      std::uint32_t bits;
      std::memcpy(&bits, &v, sizeof bits);
      for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>((bits >> (8 * b)) & 0xFF));
    }
  }
  return out;
}

// A machine root with the install folder and one table per size.
void Machine() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  const fs::path root = fs::temp_directory_path() / ("dax-bench-" + std::to_string(::getpid()));
  fs::remove_all(root);
  const fs::path data = root / "drive_c" / "Pardovane" / "DATA";
  fs::create_directories(data);
  fs::create_directories(root / "drive_c" / "Pardovane" / "2010");
  for (auto [rows, cols] : {std::pair{7, 42}, std::pair{200, 42}, std::pair{2000, 60}}) {
    std::ofstream(data / ("T" + std::to_string(rows) + ".DAX"), std::ios::binary) << MakeTable(rows, cols);
  }
  win::SetMachineRoot(root.string());
  ResolveFoldersFrom(L"C:\\Pardovane\\2010\\QixWyn.arx");
}

void BM_LoadOverRead(benchmark::State& state) {
  Machine();
  const std::string name = "..\\DATA\\T" + std::to_string(state.range(0)) + ".DAX";
  const std::wstring path = std::wstring(InstallFolder) + L"..\\DATA\\T" + std::to_wstring(state.range(0)) + L".DAX";
  CPdvDax dax;
  if (dax.Load(name.c_str()) != 1 || ReadAll(path).empty()) {
    state.SkipWithError("the table did not load");
    return;
  }
  PairedTimer timer;
  timer.Run(
      state, [&] { benchmark::DoNotOptimize(dax.Load(name.c_str())); },
      [&] {
        std::string bytes = ReadAll(path);
        benchmark::DoNotOptimize(bytes.data());
      });
  timer.Report(state, "load", "read");
  state.SetLabel(std::to_string(dax.file.rows) + " rows x " + std::to_string(dax.file.cols));
}

BENCHMARK(BM_LoadOverRead)
    ->Arg(7)
    ->Arg(200)
    ->Arg(2000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
