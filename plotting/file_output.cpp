#include "plotting/file_output.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <utility>

namespace plotting {
namespace {

namespace fs = std::filesystem;

std::string failure(const fs::path& path, const char* step, int error) {
  return "Cannot write " + path.string() + ": " + step + ": " + std::strerror(error);
}

// A name that fits beside any destination: the destination's own name may already use up
// the file system's limit, so the temporary name does not repeat it.
std::string temporary_name() {
  thread_local std::mt19937_64 generator{std::random_device{}()};
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string name = ".kelvora-";
  std::uniform_int_distribution<int> digit(0, sizeof kDigits - 2);
  for (int i = 0; i < 10; ++i) name += kDigits[digit(generator)];
  return name + ".tmp";
}

// The temporary file, removed again unless it has been renamed into place.
class TemporaryFile {
 public:
  TemporaryFile(const fs::path& destination, const fs::path& directory) {
    for (int attempt = 0; attempt < 16; ++attempt) {
      path_ = directory / temporary_name();
      // 0666 lets the kernel apply the umask, as for any new file.
      fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ >= 0) return;
      if (errno != EEXIST) break;
    }
    const int error = errno;
    path_.clear();
    throw OutputError(failure(destination, "create", error));
  }
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return fd_; }
  const fs::path& path() const { return path_; }
  // Closes the descriptor; false, with errno set, when the close reports a failed write.
  bool close() { return ::close(std::exchange(fd_, -1)) == 0; }
  // The file now is the destination: nothing to remove.
  void release() { path_.clear(); }

 private:
  fs::path path_;
  int fd_ = -1;
};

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

// The permission bits of the file being replaced: true when there is one.
bool replaced_mode(const fs::path& path, mode_t& mode) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  mode = status.st_mode & 07777;
  return true;
}

// Makes the rename itself durable. A directory that cannot be opened or flushed is no reason
// to report a file that is in place as not written.
void sync_directory(const fs::path& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void write_file_atomically(const fs::path& path, std::string_view bytes) {
  const fs::path directory = path.has_parent_path() ? path.parent_path() : fs::path(".");
  TemporaryFile file(path, directory);
  mode_t mode = 0;
  if (replaced_mode(path, mode) && ::fchmod(file.fd(), mode) != 0) {
    throw OutputError(failure(path, "keep the permissions", errno));
  }
  if (!write_all(file.fd(), bytes) || ::fsync(file.fd()) != 0 || !file.close()) {
    throw OutputError(failure(path, "write", errno));
  }
  if (::rename(file.path().c_str(), path.c_str()) != 0) {
    throw OutputError(failure(path, "rename", errno));
  }
  file.release();
  sync_directory(directory);
}

}  // namespace plotting
