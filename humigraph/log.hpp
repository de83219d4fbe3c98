#pragma once

// The program-wide logger of the chart library. Messages are printf-style and are formatted
// before they reach the logger, so braces in them are never interpreted.

#include <fmt/printf.h>
#include <spdlog/logger.h>

#include <memory>
#include <string>
#include <vector>

namespace humigraph::log {

using Level = spdlog::level::level_enum;

// The one named logger ("humigraph"). Until a caller lowers the level it shows warnings and
// errors on standard error only.
spdlog::logger& logger();

void set_level(Level level);

// Formats and logs one line; the formatting is skipped for a line the level would drop.
template <typename... Args>
void write(Level level, const char* format, const Args&... args) {
  spdlog::logger& target = logger();
  if (target.should_log(level)) {
    target.log(level, fmt::sprintf(format, args...));
  }
}

template <typename... Args>
void info(const char* format, const Args&... args) {
  write(Level::info, format, args...);
}

template <typename... Args>
void warning(const char* format, const Args&... args) {
  write(Level::warn, format, args...);
}

template <typename... Args>
void error(const char* format, const Args&... args) {
  write(Level::err, format, args...);
}

struct LogLine {
  Level level;
  std::string text;

  friend bool operator==(const LogLine&, const LogLine&) = default;
};

// Records every line logged while it lives, at any level, and keeps standard error at the
// level it had. Meant for tests; one capture at a time.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> lines() const;
  std::vector<std::string> texts(Level level) const;

 private:
  class Sink;
  std::shared_ptr<Sink> sink_;
  Level previous_level_;
};

}  // namespace humigraph::log
