#include <benchmark/benchmark.h>

#include "airprops/air.hpp"

namespace {

// The call the energy balance makes for every added process point.
void BM_CpmassAtRoomConditions(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(airprops::PropsSI("Cpmass", "T", 298.15, "P", 101325.0, "Air"));
  }
}
BENCHMARK(BM_CpmassAtRoomConditions);

}  // namespace
