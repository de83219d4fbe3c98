// A year of hourly weather on the chart: humigraph render --epw of a generated 8760-hour file
// to a 150 dpi PNG with the hours-density overlay, as the command line runs it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/humigraph/chart_tool.hpp"
#include "tools/kelvora-state/weather_test_data.hpp"

namespace {

void BM_WeatherYearToPng(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::string epw = (dir / "kelvora_weather_bench.epw").string();
  const std::string png = (dir / "kelvora_weather_bench.png").string();
  std::ofstream(epw) << kelvora::test_data::epw_text("430",
                                                     kelvora::test_data::synthetic_year_records());
  const std::vector<std::string_view> args{"render", "--epw", epw, "--dpi", "150", "-o", png};
  for (auto _ : state) {
    std::ostringstream out, err;
    if (humigraph::run_chart_tool(args, out, err) != 0) state.SkipWithError(err.str().c_str());
  }
  std::filesystem::remove(epw);
  std::filesystem::remove(png);
}
BENCHMARK(BM_WeatherYearToPng)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
