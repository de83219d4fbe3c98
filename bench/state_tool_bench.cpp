// kelvora-state's batch paths: CSV rows read, evaluated and written (rows cycling through the
// kinds twb, rh, h and w), on one thread and on every core; and a weather year to CSV.
#include <benchmark/benchmark.h>

#include <string>
#include <thread>

#include "tools/kelvora-state/byte_io.hpp"
#include "tools/kelvora-state/state_rows.hpp"
#include "tools/kelvora-state/weather_rows.hpp"
#include "tools/kelvora-state/weather_test_data.hpp"

namespace {

using namespace kelvora;

// Counts what it is given, as a pipe to a fast reader would.
class CountingSink final : public ByteSink {
 public:
  void write(std::string_view bytes) override { size_ += bytes.size(); }
  void close() override {}
  std::size_t size() const { return size_; }

 private:
  std::size_t size_ = 0;
};

// Rows over the whole range of the table's states: altitudes 0 to 2000 m, 15 to 34 °C.
std::string cycling_rows(std::size_t count) {
  std::string rows = "altitude,tdb,kind,value\n";
  const char* kinds[] = {"twb,14.5", "rh,55", "h,48.2", "w,8.5"};
  for (std::size_t i = 0; i < count; ++i) {
    rows +=
        std::to_string(i % 2000) + "," + std::to_string(15 + i % 20) + "," + kinds[i % 4] + "\n";
  }
  return rows;
}

void run_csv(benchmark::State& state, unsigned jobs) {
  const std::size_t count = 200000;
  const std::string input = cycling_rows(count);
  BatchSettings settings;
  settings.jobs = jobs;
  for (auto _ : state) {
    StringSource source(input);
    CountingSink sink;
    const BatchSummary summary = run_states_csv(source, sink, settings);
    if (summary.failed != 0) state.SkipWithError("rows failed");
    benchmark::DoNotOptimize(sink.size());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

void BM_CsvRowsOneThread(benchmark::State& state) {
  run_csv(state, 1);
}
BENCHMARK(BM_CsvRowsOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CsvRowsEveryCore(benchmark::State& state) {
  run_csv(state, std::max(1u, std::thread::hardware_concurrency()));
}
BENCHMARK(BM_CsvRowsEveryCore)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WeatherYearToCsv(benchmark::State& state) {
  const std::string text = test_data::epw_text("430", test_data::synthetic_year_records());
  BatchSettings settings;
  settings.jobs = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    StringSource source(text);
    CountingSink sink;
    run_weather_file(source, "year.epw", sink, settings);
    benchmark::DoNotOptimize(sink.size());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 8760));
}
BENCHMARK(BM_WeatherYearToCsv)
    ->Arg(1)
    ->Arg(std::max(1u, std::thread::hardware_concurrency()))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
