#pragma once
// Encodes and writes chart snapshots away from the window's thread, so that a press returns
// while the PNG is still being compressed.

#include <QFuture>
#include <QFutureWatcher>
#include <QImage>
#include <QThreadPool>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kelvora {

// Where a snapshot went; `error` says why it went nowhere.
struct SnapshotOutcome {
  std::filesystem::path written;
  std::string error;
  bool superseded = false;  // a newer picture came before this one was started
};

// Writes one picture after the other on a single worker thread, so that the newest file is the
// one left on disk; a picture not yet started when a newer one arrives is dropped. Only the
// newest write's outcome is reported, on the window's thread.
class SnapshotWriter {
 public:
  explicit SnapshotWriter(std::function<void(const SnapshotOutcome&)> on_outcome);
  ~SnapshotWriter();
  SnapshotWriter(const SnapshotWriter&) = delete;
  SnapshotWriter& operator=(const SnapshotWriter&) = delete;

  // Encodes the picture as PNG at the resolution and writes it atomically to the first of the
  // destinations that takes it (making that folder when missing).
  void start(QImage picture, double dpi, std::vector<std::filesystem::path> destinations);
  // Blocks until the newest write is done and has reported its outcome; returns at once when
  // nothing is in flight.
  void wait();

 private:
  void report();

  std::function<void(const SnapshotOutcome&)> on_outcome_;
  QThreadPool pool_;
  std::atomic<std::uint64_t> latest_{0};
  QFuture<SnapshotOutcome> future_;
  QFutureWatcher<SnapshotOutcome> watcher_;
  bool reported_ = true;
};

}  // namespace kelvora
