#pragma once
// Draws, encodes and writes chart snapshots away from the window's thread, so that a press
// returns while the picture is still being drawn and compressed.

#include <QFuture>
#include <QFutureWatcher>
#include <QImage>
#include <QThreadPool>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/report.hpp"

namespace kelvora {

inline constexpr double kSnapshotDpi = 300.0;

// The chart's region drawn at kSnapshotDpi. Throws plotting::OutputError when it cannot be drawn.
QImage snapshot_picture(const ReportChart& chart);

// Where a snapshot went; `error` says why it went nowhere.
struct SnapshotOutcome {
  std::filesystem::path written;
  std::string error;
  bool superseded = false;  // a newer picture came before this one was started
};

// Draws and writes one figure after the other on a single worker thread, so that the newest file
// is the one left on disk; a figure not yet started when a newer one arrives is dropped. Only the
// newest write's outcome is reported, on the window's thread.
class SnapshotWriter {
 public:
  explicit SnapshotWriter(std::function<void(const SnapshotOutcome&)> on_outcome);
  ~SnapshotWriter();
  SnapshotWriter(const SnapshotWriter&) = delete;
  SnapshotWriter& operator=(const SnapshotWriter&) = delete;

  // Draws the snapshot picture of the chart, encodes it as PNG and writes it atomically to the
  // first of the destinations that takes it (making that folder when missing). The worker draws
  // the figure: nobody may change or draw it until the write is done (wait()).
  void start(ReportChart chart, std::vector<std::filesystem::path> destinations);
  // Blocks until the newest write is done and has reported its outcome; returns at once when
  // nothing is in flight.
  void wait();

 private:
  void report();

  std::function<void(const SnapshotOutcome&)> on_outcome_;
  QThreadPool pool_;
  std::atomic<std::uint64_t> latest_{0};
  std::mutex writing_;
  QFuture<SnapshotOutcome> future_;
  QFutureWatcher<SnapshotOutcome> watcher_;
  bool reported_ = true;
};

}  // namespace kelvora
