// The chart-sized workload: 30 polylines of 100 points, 40 texts, 2 filled polygons and a legend
// on a 6 × 4 in figure, drawn at 300 dpi (1800 × 1200 px).
#include <QBuffer>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "plotting/figure.hpp"
#include "plotting/output.hpp"

namespace {

using plotting::Json;

// The figure is the same on every call, with no random input, so the benchmarks that use it
// measure equal work.
std::unique_ptr<plotting::Figure> chart_like_figure() {
  auto figure = std::make_unique<plotting::Figure>(6.0, 4.0, 100.0);
  plotting::Axes& axes = figure->add_axes();
  axes.set_xlim(-10, 63);
  axes.set_ylim(0, 40);
  axes.set_yaxis_right();
  for (int curve = 0; curve < 30; ++curve) {
    std::vector<double> xs;
    std::vector<double> ys;
    for (int i = 0; i < 100; ++i) {
      // Dividing by 99 puts the 100 samples on both ends of the x limits: i = 0 gives −10 and i =
      // 99 gives 63.
      const double x = -10 + 73.0 * i / 99;
      xs.push_back(x);
      // The factor runs from 1/30 to 1. The top curve passes the y limit of 40 near x = 39 and
      // reaches about 166 at x = 63, so part of it lies outside the axes; the lowest ends near
      // 5.5.
      ys.push_back((curve + 1) / 30.0 * 3.8 * std::exp(0.06 * x));
    }
    // Every third curve is dash-dotted, ten in all, and the first five have a label of their own.
    axes.plot(xs, ys,
              {{"color", Json::array({0.0, 0.5, 1.0})},
               {"linewidth", 0.6},
               {"linestyle", curve % 3 == 0 ? "-." : "-"},
               {"label", curve < 5 ? "family " + std::to_string(curve) : ""}});
  }
  // Ten columns by four rows, turned by 0 to 57 degrees: text 37 stands in column 7 of row 3, at x
  // = 41 and y = 29, turned by 333 % 60 = 33 degrees.
  for (int text = 0; text < 40; ++text) {
    axes.text(-8 + (text % 10) * 7, 2 + (text / 10) * 9,
              "label " + std::to_string(text) + " $g_{da}$",
              {{"fontsize", 6},
               {"rotation", text * 9 % 60},
               {"rotation_mode", "anchor"},
               {"ha", "center"},
               {"va", "bottom"}});
  }
  // Both fills are translucent, with an alpha of 0.3 here and 0x40 / 255, about 0.25, in the next,
  // so drawing them has to blend with what lies beneath.
  axes.fill({20, 30, 34, 22}, {4, 4, 10, 12},
            {{"facecolor", Json::array({0.2, 0.7, 0.3, 0.3})}, {"edgecolor", "darkgreen"}});
  axes.fill({0, 10, 10, 0}, {20, 20, 30, 30}, {{"color", "#ff000040"}, {"label", "zone"}});
  axes.set_xlabel("Dry-bulb temperature, °C");
  axes.set_ylabel("Humidity ratio $w, g_w / kg_{da}$");
  axes.legend({{"loc", "upper left"}, {"fontsize", 7}});
  return figure;
}

void BM_RenderImage300Dpi(benchmark::State& state) {
  // Built before the loop, so that only the rendering is timed.
  const auto figure = chart_like_figure();
  for (auto _ : state) {
    benchmark::DoNotOptimize(plotting::render_image(*figure, 300, std::nullopt, true));
  }
}
BENCHMARK(BM_RenderImage300Dpi)->Unit(benchmark::kMillisecond);

void BM_EncodePng(benchmark::State& state) {
  const auto figure = chart_like_figure();
  const QImage image = plotting::render_image(*figure, 300, std::nullopt, true);
  for (auto _ : state) benchmark::DoNotOptimize(plotting::encode_png(image, 300));
  // One more encoding after the loop, outside the timing, gives the size to set beside that of
  // Qt's writer below.
  state.counters["bytes"] = static_cast<double>(plotting::encode_png(image, 300).size());
}
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMillisecond);

// Qt's own PNG writer with its default settings: the baseline the writer above must beat.
void BM_EncodePngQtDefault(benchmark::State& state) {
  const auto figure = chart_like_figure();
  const QImage image = plotting::render_image(*figure, 300, std::nullopt, true);
  qint64 size = 0;
  for (auto _ : state) {
    // A new array and buffer for each image: a buffer kept open would stand at the end of the last
    // image and append the next one to it.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    size = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_EncodePngQtDefault)->Unit(benchmark::kMillisecond);

// A window's snapshot: the tight box, the 300 dpi render of it and the PNG bytes.
void BM_TightPng300Dpi(benchmark::State& state) {
  const auto figure = chart_like_figure();
  const Json options{{"dpi", 300}, {"bbox_inches", "tight"}};
  for (auto _ : state) benchmark::DoNotOptimize(figure->to_png(options));
}
BENCHMARK(BM_TightPng300Dpi)->Unit(benchmark::kMillisecond);

void BM_WriteSvg(benchmark::State& state) {
  const auto figure = chart_like_figure();
  for (auto _ : state) benchmark::DoNotOptimize(figure->to_svg());
}
BENCHMARK(BM_WriteSvg)->Unit(benchmark::kMillisecond);

}  // namespace
