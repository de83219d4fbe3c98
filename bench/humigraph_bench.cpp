/*
 * Times the chart library in growing steps: loading the preset and making ids, then computing a
 * chart's curves, drawing its artists and writing it as PNG or SVG, and last updating a model that
 * already exists. The chart benchmarks build a new chart in every iteration through shared
 * helpers, so their times include loading the configuration. The update benchmarks share one loop
 * instead, which keeps the same model and configuration from one iteration to the next.
 */
#include <benchmark/benchmark.h>

#include <filesystem>

#include "humigraph/chart.hpp"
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

// The label has three letters outside ASCII and the middle argument is absent, where the benchmark
// above passes plain ASCII in all three.
void BM_MakeItemGidTransliterated(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(humigraph::make_item_gid("point", std::nullopt, "Zürich-été 2.0"));
  }
}
BENCHMARK(BM_MakeItemGidTransliterated);

}  // namespace

// The application's chart: the "ashrae" preset at −10..63 °C and 0..40 g/kg with one point.
namespace chart_bench {

// The limits go into the configuration before create() receives it, so the chart is made for them
// from the start.
humigraph::Humigraph application_chart() {
  auto config = humigraph::load_config("ashrae");
  config->limits().set_range_temp_c({-10, 63});
  config->limits().set_range_humidity_g_kg({0, 40});
  return humigraph::Humigraph::create(config);
}

// The drawing, PNG and SVG benchmarks all add this same point, which keeps their times comparable;
// the geometry benchmark leaves it out.
void plot_application_point(humigraph::Humigraph& chart) {
  chart.plot_points_dbt_rh(humigraph::Json::parse(
      R"({"تشغيل": {"xy": [25, 50], "style": {"color": "red", "marker": "o", "markersize": 8}}})"));
}

// Curves only: configuration, pressure, saturation and every family.
void BM_ApplicationChartGeometry(benchmark::State& state) {
  for (auto _ : state) {
    // The chart is made inside the loop, so that no iteration finds curves computed by the one
    // before.
    humigraph::Humigraph chart = application_chart();
    benchmark::DoNotOptimize(chart.process_chart());
  }
}
BENCHMARK(BM_ApplicationChartGeometry)->Unit(benchmark::kMillisecond);

// Curves and artists with their ids, nothing rendered.
void BM_ApplicationChartDrawing(benchmark::State& state) {
  for (auto _ : state) {
    humigraph::Humigraph chart = application_chart();
    plot_application_point(chart);
    benchmark::DoNotOptimize(chart.artists());
  }
}
BENCHMARK(BM_ApplicationChartDrawing)->Unit(benchmark::kMillisecond);

void BM_ApplicationChartTightPng300Dpi(benchmark::State& state) {
  const auto path = std::filesystem::temp_directory_path() / "humigraph_bench_chart.png";
  for (auto _ : state) {
    humigraph::Humigraph chart = application_chart();
    plot_application_point(chart);
    chart.save(path, std::nullopt, {{"dpi", 300}, {"bbox_inches", "tight"}});
  }
  // Every iteration writes to the same path, so one removal after the loop is enough, and it stays
  // out of the measured time.
  std::filesystem::remove(path);
}
BENCHMARK(BM_ApplicationChartTightPng300Dpi)->Unit(benchmark::kMillisecond);

// As the window draws it: on a 6 x 4 in figure of its own with a white face and the default
// axes, then the 300 dpi snapshot.
void BM_ApplicationViewTightPng300Dpi(benchmark::State& state) {
  const auto path = std::filesystem::temp_directory_path() / "humigraph_bench_view.png";
  for (auto _ : state) {
    // Declared before the chart that draws on its axes, so it is destroyed after it. At 300 dpi
    // the full page would be 1800 × 1200 px before the tight crop.
    plotting::Figure figure(6, 4);
    humigraph::Humigraph chart = application_chart();
    chart.plot(&figure.add_axes());
    plot_application_point(chart);
    figure.save(path, {{"dpi", 300}, {"bbox_inches", "tight"}});
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_ApplicationViewTightPng300Dpi)->Unit(benchmark::kMillisecond);

void BM_ApplicationChartSvgText(benchmark::State& state) {
  for (auto _ : state) {
    humigraph::Humigraph chart = application_chart();
    plot_application_point(chart);
    benchmark::DoNotOptimize(chart.make_svg());
  }
}
BENCHMARK(BM_ApplicationChartSvgText)->Unit(benchmark::kMillisecond);

}  // namespace chart_bench

// One rebuild of a chart's curves and zones, as a button press causes it: the limits are
// assigned anew, so the pressure is taken again too.
namespace geometry_bench {

// Changes the caller's configuration through the shared pointer, but only by writing back the
// range read here, so every iteration rebuilds for the same limits.
void run_updates(benchmark::State& state, std::shared_ptr<humigraph::ChartConfig> config) {
  const humigraph::Pair range_temp = config->limits().range_temp_c();
  const double pressure = humigraph::get_pressure_pa(config->limits());
  // The model starts with a saturation line at the configuration's own pressure; it is built once,
  // outside the timed loop.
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

// Keeps the limits the default configuration is loaded with, unlike the benchmark above.
void BM_UpdateDefaultConfig(benchmark::State& state) {
  run_updates(state, humigraph::load_config());
}
BENCHMARK(BM_UpdateDefaultConfig)->Unit(benchmark::kMicrosecond);

}  // namespace geometry_bench
