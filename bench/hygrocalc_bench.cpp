// Cost of the property library's core relations and of one state-point evaluation.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string_view>

#include "app/state_point.hpp"
#include "hygrocalc/hygrocalc.hpp"

namespace {

constexpr double kPressure = 101325;

// What one saturation pressure must cost at least: one logarithm and one exponential.
void BM_LogPlusExpBaseline(benchmark::State& state) {
  double t = 298.15;
  for (auto _ : state) {
    benchmark::DoNotOptimize(t);
    benchmark::DoNotOptimize(std::exp(-5800.2206 / t + 6.5459673 * std::log(t)));
  }
}
BENCHMARK(BM_LogPlusExpBaseline);

// Runs one relation on a value the compiler cannot see through.
template <typename Function>
void run(benchmark::State& state, Function function) {
  hygrocalc::SetUnitSystem(hygrocalc::SI);
  for (auto _ : state) benchmark::DoNotOptimize(function());
}

void BM_GetSatVapPres(benchmark::State& state) {
  double t = 25;
  run(state, [&] {
    benchmark::DoNotOptimize(t);
    return hygrocalc::GetSatVapPres(t);
  });
}
BENCHMARK(BM_GetSatVapPres);

void BM_GetTDewPointFromVapPres(benchmark::State& state) {
  double t = 25, vap_pres = 2535.3;
  run(state, [&] {
    benchmark::DoNotOptimize(t);
    benchmark::DoNotOptimize(vap_pres);
    return hygrocalc::GetTDewPointFromVapPres(t, vap_pres);
  });
}
BENCHMARK(BM_GetTDewPointFromVapPres);

void BM_GetHumRatioFromTWetBulb(benchmark::State& state) {
  double t = 25, t_wet_bulb = 20;
  run(state, [&] {
    benchmark::DoNotOptimize(t);
    benchmark::DoNotOptimize(t_wet_bulb);
    return hygrocalc::GetHumRatioFromTWetBulb(t, t_wet_bulb, kPressure);
  });
}
BENCHMARK(BM_GetHumRatioFromTWetBulb);

void BM_GetTWetBulbFromHumRatio(benchmark::State& state) {
  double t = 25, hum_ratio = 0.01;
  run(state, [&] {
    benchmark::DoNotOptimize(t);
    benchmark::DoNotOptimize(hum_ratio);
    return hygrocalc::GetTWetBulbFromHumRatio(t, hum_ratio, kPressure);
  });
}
BENCHMARK(BM_GetTWetBulbFromHumRatio);

// The form that parallel callers use: the unit system passed in, the selection never read.
void BM_GetTWetBulbFromHumRatioExplicitUnits(benchmark::State& state) {
  double t = 25, hum_ratio = 0.01;
  run(state, [&] {
    benchmark::DoNotOptimize(t);
    benchmark::DoNotOptimize(hum_ratio);
    return hygrocalc::GetTWetBulbFromHumRatio(hygrocalc::SI, t, hum_ratio, kPressure);
  });
}
BENCHMARK(BM_GetTWetBulbFromHumRatioExplicitUnits);

void BM_GetStandardAtmPressure(benchmark::State& state) {
  double altitude = 1000;
  run(state, [&] {
    benchmark::DoNotOptimize(altitude);
    return hygrocalc::GetStandardAtmPressure(altitude);
  });
}
BENCHMARK(BM_GetStandardAtmPressure);

// The window's entries for each kind: 25 °C with the second property as the window starts.
void BM_EvaluateStatePoint(benchmark::State& state, std::string_view kind, std::string_view value) {
  run(state, [&] {
    benchmark::DoNotOptimize(kind);
    return kelvora::evaluate_state_point(kind, "25", value, kPressure);
  });
}
BENCHMARK_CAPTURE(BM_EvaluateStatePoint, WetBulb, kelvora::kKindWetBulb, "20");
BENCHMARK_CAPTURE(BM_EvaluateStatePoint, RelHum, kelvora::kKindRelHum, "50");
BENCHMARK_CAPTURE(BM_EvaluateStatePoint, Enthalpy, kelvora::kKindEnthalpy, "50");
BENCHMARK_CAPTURE(BM_EvaluateStatePoint, HumRatio, kelvora::kKindHumRatio, "10");

}  // namespace
