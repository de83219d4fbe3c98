#include "app/snapshot_writer.hpp"

#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <stdexcept>
#include <string_view>

#include "plotting/figure.hpp"
#include "plotting/file_output.hpp"
#include "plotting/output.hpp"

namespace kelvora {
namespace {

SnapshotOutcome write_to_first_taker(std::string_view bytes,
                                     const std::vector<std::filesystem::path>& destinations) {
  std::string first_failure;
  for (const std::filesystem::path& destination : destinations) {
    try {
      std::filesystem::create_directories(destination.parent_path());
      plotting::write_file_atomically(destination, bytes);
      return {.written = destination, .error = {}, .superseded = false};
    } catch (const std::exception& failure) {
      // The first place is the one the user knows of; its reason is the one to tell.
      if (first_failure.empty()) first_failure = failure.what();
    }
  }
  return {.written = {}, .error = first_failure, .superseded = false};
}

SnapshotOutcome draw_and_write(const ReportChart& chart,
                               const std::vector<std::filesystem::path>& destinations) {
  try {
    return write_to_first_taker(plotting::encode_png(snapshot_picture(chart), kSnapshotDpi),
                                destinations);
  } catch (const std::exception& failure) {
    return SnapshotOutcome{.written = {}, .error = failure.what(), .superseded = false};
  }
}

}  // namespace

QImage snapshot_picture(const ReportChart& chart) {
  return plotting::render_image(*chart.figure, kSnapshotDpi, chart.region, true);
}

SnapshotWriter::SnapshotWriter(std::function<void(const SnapshotOutcome&)> on_outcome)
    : on_outcome_(std::move(on_outcome)) {
  pool_.setMaxThreadCount(1);
  QObject::connect(&watcher_, &QFutureWatcherBase::finished, [this] {
    if (future_.isFinished()) report();
  });
}

SnapshotWriter::~SnapshotWriter() {
  watcher_.disconnect();
  pool_.waitForDone();
}

void SnapshotWriter::start(ReportChart chart, std::vector<std::filesystem::path> destinations) {
  if (!chart.figure)
    throw std::logic_error("No chart to write: the figure was already handed over");
  const std::uint64_t generation = ++latest_;
  future_ = QtConcurrent::run(
      &pool_, [this, generation, chart = std::move(chart), destinations = std::move(destinations)] {
        // A wait for the newest write may run it on the waiting thread while an older one is still
        // running here (Qt lets a waiting thread take a queued task): one at a time, oldest first.
        const std::lock_guard one_at_a_time(writing_);
        if (generation != latest_.load())
          return SnapshotOutcome{.written = {}, .error = {}, .superseded = true};
        return draw_and_write(chart, destinations);
      });
  reported_ = false;
  watcher_.setFuture(future_);
}

void SnapshotWriter::wait() {
  if (reported_) return;
  future_.waitForFinished();
  report();
}

void SnapshotWriter::report() {
  if (reported_) return;
  reported_ = true;
  on_outcome_(future_.result());
}

}  // namespace kelvora
