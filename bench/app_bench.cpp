// One "Show Point" press and the "Add Point" press of a tenth point, through the real window on
// the offscreen platform: evaluation, chart build, table update, snapshot and the repaint.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>

#include "app/main_window.hpp"

namespace {

// The window of all benchmarks, in a working directory of its own for the snapshots.
class Bench {
 public:
  static Bench& get() {
    static Bench bench;
    return bench;
  }

  void click(const char* button) const {
    window_->findChild<QAbstractButton*>(button)->click();
    // The turn of the event loop that follows a press: the new view paints itself and the
    // replaced one is deleted.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void set_dry_bulb(int value) const {
    auto* entry = window_->findChild<QLineEdit*>("entry_T");
    entry->setText(QString::number(value));
  }

 private:
  Bench() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "app_bench";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<QApplication>(argc, argv);
    kelvora::install_fonts();
    std::filesystem::current_path(work_dir_.path().toStdString());
    window_ = std::make_unique<kelvora::MainWindow>();
    window_->show();
  }

  std::unique_ptr<QApplication> application_;
  QTemporaryDir work_dir_;
  std::unique_ptr<kelvora::MainWindow> window_;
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
    bench.click("radio_process");  // a new, empty process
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

}  // namespace
