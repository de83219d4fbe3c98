// The C++ loop that the Python module's array calls are measured against
// (bench/python_hygrocalc_bench.py): one call per element of a million-element input.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "hygrocalc/hygrocalc.hpp"

namespace {

constexpr std::size_t kSize = 1'000'000;
constexpr double kPressure = 101325;

// kSize values from `first` to `last`, as numpy.linspace makes them.
std::vector<double> linspace(double first, double last) {
  std::vector<double> values(kSize);
  const double step = (last - first) / (kSize - 1);
  for (std::size_t i = 0; i < kSize; ++i) values[i] = first + i * step;
  return values;
}

const std::vector<double>& dry_bulbs() {
  static const std::vector<double> values = linspace(10, 40);  // °C
  return values;
}

const std::vector<double>& hum_ratios() {
  static const std::vector<double> values = linspace(0.005, 0.015);  // kg/kg, below saturation
  return values;
}

template <typename Function>
void run_loop(benchmark::State& state, Function function) {
  std::vector<double> out(kSize);
  for (auto _ : state) {
    for (std::size_t i = 0; i < kSize; ++i) out[i] = function(i);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSize);
}

void BM_GetSatVapPresLoop(benchmark::State& state) {
  const std::vector<double>& t = dry_bulbs();
  run_loop(state, [&](std::size_t i) { return hygrocalc::GetSatVapPres(hygrocalc::SI, t[i]); });
}
BENCHMARK(BM_GetSatVapPresLoop)->Unit(benchmark::kMillisecond);

void BM_GetTWetBulbFromHumRatioLoop(benchmark::State& state) {
  const std::vector<double>& t = dry_bulbs();
  const std::vector<double>& w = hum_ratios();
  run_loop(state, [&](std::size_t i) {
    return hygrocalc::GetTWetBulbFromHumRatio(hygrocalc::SI, t[i], w[i], kPressure);
  });
}
BENCHMARK(BM_GetTWetBulbFromHumRatioLoop)->Unit(benchmark::kMillisecond);

}  // namespace
