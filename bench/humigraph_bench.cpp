#include <benchmark/benchmark.h>

#include "humigraph/chart_entities.hpp"
#include "humigraph/chartdata.hpp"
#include "humigraph/models/parsers.hpp"
#include "humigraph/process_logic.hpp"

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

// One rebuild of a chart's curves and zones, as a button press causes it: the limits are
// assigned anew, so the pressure is taken again too.
namespace geometry_bench {

void run_updates(benchmark::State& state, std::shared_ptr<humigraph::ChartConfig> config) {
  const humigraph::Pair range_temp = config->limits().range_temp_c();
  const double pressure = humigraph::get_pressure_pa(config->limits());
  humigraph::HumigraphModel chart(
      true, config->limits().altitude_m(), pressure,
      humigraph::make_saturation_line(config->dbt_min(), config->dbt_max(),
                                      config->limits().step_temp(), pressure));
  for (auto _ : state) {
    config->limits().set_range_temp_c(range_temp);
    humigraph::update_humigraph_data(chart, *config);
    benchmark::DoNotOptimize(chart.constant_h_data);
  }
}

void BM_UpdateAshraeApplicationLimits(benchmark::State& state) {
  auto config = humigraph::load_config("ashrae");
  config->limits().set_range_temp_c({-10, 63});
  config->limits().set_range_humidity_g_kg({0, 40});
  run_updates(state, config);
}
BENCHMARK(BM_UpdateAshraeApplicationLimits)->Unit(benchmark::kMicrosecond);

void BM_UpdateDefaultConfig(benchmark::State& state) {
  run_updates(state, humigraph::load_config());
}
BENCHMARK(BM_UpdateDefaultConfig)->Unit(benchmark::kMicrosecond);

}  // namespace geometry_bench
