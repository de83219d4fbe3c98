#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/humigraph/chart_tool.hpp"

namespace {

// A closed standard output is remembered and its descriptor taken by /dev/null, so that no
// file the program opens later receives the output meant for it.
bool hold_closed_stdout() {
  if (::fcntl(STDOUT_FILENO, F_GETFD) != -1 || errno != EBADF) {
    return false;
  }
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null >= 0 && null != STDOUT_FILENO) {
    ::dup2(null, STDOUT_FILENO);
    ::close(null);
  }
  return true;
}

// Writes all of `text` and closes standard output; the system's reason when that fails. A
// closed pipe ends the program by SIGPIPE on the way, as for every other tool.
std::optional<std::string> write_stdout(std::string_view text, bool closed) {
  if (closed) {
    return std::strerror(EBADF);
  }
  while (!text.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written < 0) {
      return std::strerror(errno);
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  if (::close(STDOUT_FILENO) != 0 && errno != EINTR) {
    return std::strerror(errno);
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  const bool stdout_closed = hold_closed_stdout();
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  std::ostringstream out;
  const int code = humigraph::run_chart_tool(args, out, std::cerr);
  const std::string text = std::move(out).str();
  if (text.empty()) {
    return code;
  }
  if (const std::optional<std::string> reason = write_stdout(text, stdout_closed)) {
    std::cerr << "humigraph: cannot write to standard output: " << *reason << "\n";
    return 1;
  }
  return code;
}
