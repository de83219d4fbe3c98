#include <benchmark/benchmark.h>

#include "airprops/air.hpp"

namespace {

// The call the energy balance makes for every added process point, answered from wherever
// this build takes its numbers (the label says which).
void BM_CpmassAtRoomConditions(benchmark::State& state) {
  // CoolProp loads its fluid data on the first call, once per process: not a per-call cost.
  benchmark::DoNotOptimize(airprops::PropsSI("Cpmass", "T", 298.15, "P", 101325.0, "Air"));
  for (auto _ : state) {
    benchmark::DoNotOptimize(airprops::PropsSI("Cpmass", "T", 298.15, "P", 101325.0, "Air"));
  }
  state.SetLabel(airprops::ForwardsToCoolProp() ? "CoolProp" : "built-in");
}
BENCHMARK(BM_CpmassAtRoomConditions);

// The same call on the built-in equation of state, so that a build that forwards to
// CoolProp compares both in one run.
void BM_CpmassBuiltInAtRoomConditions(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(airprops::BuiltInPropsSI("Cpmass", "T", 298.15, "P", 101325.0, "Air"));
  }
  state.SetLabel("built-in");
}
BENCHMARK(BM_CpmassBuiltInAtRoomConditions);

}  // namespace
