// One "Show Point" press and the "Add Point" press of a tenth point, through the real window on
// the offscreen platform: evaluation, the chart built for the view and for the snapshot, table
// update and the repaint, up to the return to the event loop; the snapshot is drawn, encoded and
// written on a worker meanwhile.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <filesystem>

#include "app/chart_pointer.hpp"
#include "app/chart_view.hpp"
#include "app/main_window.hpp"
#include "app/process_work.hpp"

namespace {

// The window of all benchmarks, in a working directory of its own for the snapshots. It lives in
// main(), so that it goes before the toolkit's own statics at exit.
class Bench {
 public:
  Bench() {
    std::filesystem::current_path(work_dir_.path().toStdString());
    window_.show();
    instance_ = this;
  }
  ~Bench() { instance_ = nullptr; }
  Bench(const Bench&) = delete;
  Bench& operator=(const Bench&) = delete;

  static const Bench& get() { return *instance_; }

  void click(const char* button) const {
    window_.findChild<QAbstractButton*>(button)->click();
    // The turn of the event loop that follows a press: the new view paints itself and the
    // replaced one is deleted.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  kelvora::MainWindow& window() const { return window_; }
  std::filesystem::path dir() const { return work_dir_.path().toStdString(); }

  void set_dry_bulb(int value) const {
    window_.findChild<QLineEdit*>("entry_T")->setText(QString::number(value));
  }

 private:
  static inline Bench* instance_ = nullptr;
  QTemporaryDir work_dir_;
  mutable kelvora::MainWindow window_;
};

void BM_ShowPoint(benchmark::State& state) {
  const Bench& bench = Bench::get();
  bench.click("radio_point");
  for (auto _ : state) {
    bench.click("btn_point");
  }
}
BENCHMARK(BM_ShowPoint)->Unit(benchmark::kMillisecond);

void BM_AddTenthPoint(benchmark::State& state) {
  const Bench& bench = Bench::get();
  for (auto _ : state) {
    state.PauseTiming();
    // A new, empty process: a click on the mode already chosen changes nothing.
    bench.click("radio_point");
    bench.click("radio_process");
    for (int point = 0; point < 9; ++point) {
      bench.set_dry_bulb(20 + point);
      bench.click("btn_process");
    }
    bench.set_dry_bulb(30);
    state.ResumeTiming();
    bench.click("btn_process");
  }
}
BENCHMARK(BM_AddTenthPoint)->Unit(benchmark::kMillisecond);

// A new process of ten points, P10 added last.
void add_ten_points(const Bench& bench) {
  bench.click("radio_point");
  bench.click("radio_process");
  for (int point = 0; point < 10; ++point) {
    bench.set_dry_bulb(20 + point);
    bench.click("btn_process");
  }
}

// Reading a saved ten-point process: parsing, evaluating every point, the table, the chart,
// the snapshot and the powers.
void BM_OpenTenPointProcess(benchmark::State& state) {
  const Bench& bench = Bench::get();
  add_ten_points(bench);
  const std::filesystem::path file = bench.dir() / "ten.json";
  bench.window().process_work().save_process(file);
  bench.click("radio_point");
  for (auto _ : state) {
    bench.window().process_work().open_process(file);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
BENCHMARK(BM_OpenTenPointProcess)->Unit(benchmark::kMillisecond);

// One undo of the tenth point: the nine left are shown again.
void BM_UndoTenthPoint(benchmark::State& state) {
  const Bench& bench = Bench::get();
  add_ten_points(bench);
  kelvora::ProcessWork& work = bench.window().process_work();
  for (auto _ : state) {
    state.PauseTiming();
    if (work.document().can_redo()) work.redo();
    state.ResumeTiming();
    work.undo();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
BENCHMARK(BM_UndoTenthPoint)->Unit(benchmark::kMillisecond);

// Where a chart spot lies on the canvas now.
QPointF pixel_of(const Bench& bench, const kelvora::ProcessPoint& spot) {
  return bench.window().chart_view().transform()->to_pixel(spot);
}

void send_mouse(QWidget* canvas, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, at, canvas->mapToGlobal(at), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(canvas, &event);
}

// One move of the pointer over the chart of a shown point: the read-out of the new spot and the
// repaint of the overlay, the cached chart image only copied.
void BM_HoverMove(benchmark::State& state) {
  const Bench& bench = Bench::get();
  bench.click("radio_point");
  bench.click("btn_point");
  QWidget* canvas = bench.window().chart_view().canvas();
  const QPointF spots[] = {pixel_of(bench, {22, 9}), pixel_of(bench, {31, 14})};
  std::size_t turn = 0;
  for (auto _ : state) {
    send_mouse(canvas, QEvent::MouseMove, spots[turn++ % 2], Qt::NoButton);
    QCoreApplication::processEvents();  // the paint of the overlay
  }
}
BENCHMARK(BM_HoverMove)->Unit(benchmark::kMillisecond);

// A single click on the chart in point mode: the spot's state entered and Show Point run, to
// the same turn of the event loop as BM_ShowPoint. No double-click wait: the interval is 0. The
// spot is BM_ShowPoint's state (25 °C, wet bulb 20 °C: 12.598 g/kg), so that both draw the same.
void BM_ClickToAdd(benchmark::State& state) {
  const Bench& bench = Bench::get();
  bench.click("radio_point");
  bench.click("btn_point");
  const int interval = QApplication::doubleClickInterval();
  QApplication::setDoubleClickInterval(0);
  for (auto _ : state) {
    QWidget* canvas = bench.window().chart_view().canvas();
    const QPointF at = pixel_of(bench, {25, 12.598});
    send_mouse(canvas, QEvent::MouseButtonPress, at, Qt::LeftButton);
    send_mouse(canvas, QEvent::MouseButtonRelease, at, Qt::NoButton);
    QCoreApplication::processEvents();  // the click's timer: the point is shown
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (bench.window().chart_view().canvas() == canvas) {
      state.SkipWithError("the click showed no new chart");
      break;
    }
  }
  QApplication::setDoubleClickInterval(interval);
}
BENCHMARK(BM_ClickToAdd)->Unit(benchmark::kMillisecond);

// One resize of the window with a chart shown, between 1450 × 1000 and 1600 × 1000: the chart
// laid out again for the new panel and painted.
void BM_ResizeWithChart(benchmark::State& state) {
  const Bench& bench = Bench::get();
  bench.click("radio_point");
  bench.click("btn_point");
  const QSize sizes[] = {{1600, 1000}, {1450, 1000}};
  std::size_t turn = 0;
  for (auto _ : state) {
    bench.window().resize(sizes[turn++ % 2]);
    QCoreApplication::processEvents();  // the layout's resize and the paint
  }
}
BENCHMARK(BM_ResizeWithChart)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The window's figures in SI, whatever units the user chose; the user's settings stay apart.
  const QTemporaryDir settings_dir;
  qputenv("XDG_CONFIG_HOME", settings_dir.path().toUtf8());
  QApplication application(argc, argv);
  kelvora::install_fonts();
  benchmark::Initialize(&argc, argv);
  {
    const Bench bench;
    benchmark::RunSpecifiedBenchmarks();
  }
  benchmark::Shutdown();
  return 0;
}
