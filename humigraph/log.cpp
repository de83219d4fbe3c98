/*
 * Keeps the single named logger and a sink that records lines for tests. A capture adds its sink
 * to the logger and opens it to every level, while the sinks already there take over the former
 * level as their own filter.
 */
#include "humigraph/log.hpp"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>
#include <mutex>

namespace humigraph::log {

namespace {

std::shared_ptr<spdlog::logger> make_logger() {
  auto stderr_sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
  stderr_sink->set_pattern("%n %l: %v");
  auto made = std::make_shared<spdlog::logger>("humigraph", stderr_sink);
  made->set_level(spdlog::level::warn);
  return made;
}

}  // namespace

spdlog::logger& logger() {
  // Built on the first call; the language makes this initialisation happen once even with several
  // threads.
  static const std::shared_ptr<spdlog::logger> instance = make_logger();
  return *instance;
}

void set_level(Level level) {
  logger().set_level(level);
}

class LogCapture::Sink : public spdlog::sinks::base_sink<std::mutex> {
 public:
  std::vector<LogLine> lines() {
    // The base sink holds the same mutex while it writes a message, so the copy is never taken
    // halfway through a line.
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    lines_.push_back({msg.level, std::string(msg.payload.begin(), msg.payload.end())});
  }
  void flush_() override {}

 private:
  std::vector<LogLine> lines_;
};

LogCapture::LogCapture() : sink_(std::make_shared<Sink>()), previous_level_(logger().level()) {
  auto& sinks = logger().sinks();
  for (auto& existing : sinks) {
    // With the logger at warn, the existing sinks now filter at warn themselves, so an info line
    // is recorded but not printed.
    existing->set_level(previous_level_);
  }
  sinks.push_back(sink_);
  logger().set_level(spdlog::level::trace);
}

LogCapture::~LogCapture() {
  auto& sinks = logger().sinks();
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
  for (auto& existing : sinks) {
    // Trace is the level a sink starts with; filtering goes back to the logger alone.
    existing->set_level(spdlog::level::trace);
  }
  logger().set_level(previous_level_);
}

std::vector<LogLine> LogCapture::lines() const {
  return sink_->lines();
}

std::vector<std::string> LogCapture::texts(Level level) const {
  std::vector<std::string> selected;
  for (const auto& line : lines()) {
    if (line.level == level) {
      selected.push_back(line.text);
    }
  }
  return selected;
}

}  // namespace humigraph::log
