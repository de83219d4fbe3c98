// The PDF report with the window's chart: building it in memory, and writing it to disk beside
// its destination.
#include <benchmark/benchmark.h>
#include <png.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "app/report.hpp"
#include "humigraph/chart.hpp"
#include "humigraph/models/parsers.hpp"
#include "plotting/figure.hpp"

namespace {

namespace fs = std::filesystem;

// White with a grid and a family of curves.
void write_test_png(const fs::path& file, int width, int height) {
  // Three bytes per pixel, row after row from the top without padding, as the writer below
  // expects.
  std::vector<png_byte> pixels;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      const bool grid = column % 60 == 0 || row % 40 == 0;
      // The division is of integers, and a quotient of 0 counts as curve too: in row 10 every
      // column from 100 on gives 100 / (column + 1) = 0, which fills an area instead of a line.
      // Where curve and grid meet, the pixel takes the grid's 160 with a blue of 200.
      const bool curve = (row * row / (column + 1)) % 97 == 0;
      const png_byte level = grid ? 160 : curve ? 40 : 255;
      pixels.insert(pixels.end(), {level, level, static_cast<png_byte>(curve ? 200 : level)});
    }
  }
  // The braces zero the whole struct, which libpng requires before the version and the size are
  // filled in.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  if (png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), 0, nullptr) == 0) {
    throw std::runtime_error(image.message);
  }
}

// The window's chart: "ashrae" at the application's limits on a 6 × 4 in figure, cropped to its
// content as the snapshot is.
kelvora::ReportChart window_chart() {
  auto figure = std::make_shared<plotting::Figure>(6.0, 4.0);
  const std::shared_ptr<humigraph::ChartConfig> config = humigraph::load_config("ashrae");
  config->limits().set_range_temp_c({-10.0, 63.0});
  config->limits().set_range_humidity_g_kg({0.0, 40.0});
  // The chart object is a temporary and goes at the end of this statement; the figure keeps what
  // was drawn on it.
  humigraph::Humigraph::create(config).plot(&figure->add_axes());
  const plotting::Bbox content = figure->tight_bbox_inches().padded(0.1);
  // Inches to points, at 72 to the inch: the padding of 0.1 in comes to 7.2 pt on each side.
  return {figure, {content.x0() * 72, content.y0() * 72, content.x1() * 72, content.y1() * 72}};
}

// Owns a folder of fixed name that holds the logo and the written report. It has to outlive the
// loop that uses its input, since the destructor deletes the folder with everything in it.
struct Fixture {
  fs::path folder = fs::temp_directory_path() / "kelvora-report-bench";
  kelvora::ReportInput input;

  Fixture() {
    fs::create_directories(folder);
    write_test_png(folder / "logo.png", 256, 256);
    input.logo = folder / "logo.png";
    input.chart = window_chart();
    input.data = kelvora::reset_property_data();
    // Only the second value changes, from 25 to 33; the rest repeat, as the rows are there to fill
    // the table.
    for (int point = 0; point < 9; ++point) {
      kelvora::append_point(
          input.data, {101.325, 25.0 + point, 20.0, 63.2, 17.58, 12.6342, 57.34, 0.86, 1.163});
    }
    input.flow_entry = "1500";
    input.powers = {4.23, 5.02, -0.79, 1000.0};
  }
  ~Fixture() { fs::remove_all(folder); }
};

void BM_BuildReport(benchmark::State& state) {
  const Fixture fixture;
  for (auto _ : state) benchmark::DoNotOptimize(kelvora::build_report(fixture.input));
}
BENCHMARK(BM_BuildReport)->Unit(benchmark::kMillisecond);

void BM_WriteReport(benchmark::State& state) {
  const Fixture fixture;
  // The path stays the same, so from the second iteration on a report already stands at the
  // destination.
  for (auto _ : state) kelvora::write_report(fixture.input, fixture.folder / "report.pdf");
}
BENCHMARK(BM_WriteReport)->Unit(benchmark::kMillisecond);

}  // namespace
