// Two sides of a comparison timed apart inside one benchmark loop.
//
// Each iteration runs side A, then side B, each timed on its own, so
// whatever else the machine does at a moment hits both alike. Report()
// writes each side's mean time per iteration and the ratio A / B as
// counters; run with repetitions and read the ratio's median.
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

class PairedTimer {
 public:
  template <class SideA, class SideB>
  void Run(benchmark::State& state, SideA&& a, SideB&& b) {
    for (auto _ : state) {
      const auto t0 = Clock::now();
      a();
      const auto t1 = Clock::now();
      b();
      const auto t2 = Clock::now();
      a_ += t1 - t0;
      b_ += t2 - t1;
    }
  }

  void Report(benchmark::State& state, const std::string& nameA, const std::string& nameB) const {
    const double n = static_cast<double>(state.iterations());
    const double a = Micros(a_), b = Micros(b_);
    state.counters[nameA + "_us"] = a / n;
    state.counters[nameB + "_us"] = b / n;
    state.counters["ratio"] = b > 0 ? a / b : 0;
  }

 private:
  using Clock = std::chrono::steady_clock;
  static double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }
  Clock::duration a_{}, b_{};
};
