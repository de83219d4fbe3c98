#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "plotting/output.hpp"

namespace plotting {
namespace {

std::string failure(const std::filesystem::path& path, const char* step) {
  return "Cannot write " + path.string() + ": " + step + ": " + std::strerror(errno);
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// New files get the usual permissions, as if opened with mode 0666 under the process umask.
mode_t default_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

void write_file_atomically(const std::filesystem::path& path, std::string_view bytes) {
  const std::filesystem::path directory =
      path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::string temporary = (directory / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) throw OutputError(failure(path, "create"));
  const bool written = ::fchmod(fd, default_file_mode()) == 0 && write_all(fd, bytes);
  const int saved_errno = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    errno = written ? errno : saved_errno;
    const std::string message = failure(path, "write");
    ::unlink(temporary.c_str());
    throw OutputError(message);
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const std::string message = failure(path, "rename");
    ::unlink(temporary.c_str());
    throw OutputError(message);
  }
}

}  // namespace plotting
