#include <benchmark/benchmark.h>

#include "humigraph/chart_entities.hpp"
#include "humigraph/models/parsers.hpp"

namespace {

void BM_LoadAshraePreset(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(humigraph::load_config("ashrae"));
  }
}
BENCHMARK(BM_LoadAshraePreset)->Unit(benchmark::kMicrosecond);

void BM_MakeItemGid(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(humigraph::make_item_gid("zone", "Constant relative humidity", "50"));
  }
}
BENCHMARK(BM_MakeItemGid);

void BM_MakeItemGidTransliterated(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(humigraph::make_item_gid("point", std::nullopt, "Zürich-été 2.0"));
  }
}
BENCHMARK(BM_MakeItemGidTransliterated);

}  // namespace
