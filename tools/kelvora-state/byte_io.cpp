/*
 * Moves bytes between file descriptors or strings and the tools, turning failed system calls into
 * IoError with the system's reason. Reads go straight to the descriptor, while writes gather in a
 * buffer that is emptied once it holds 64 KiB and again on close. The line reader pulls chunks
 * from a source and hands out views into its own buffer. A writer has to call close, since the
 * last buffered bytes leave only then.
 */
#include "tools/kelvora-state/byte_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kelvora {

namespace {

constexpr std::size_t kChunk = 1 << 16;
// A longer line is no record of ours and would make memory grow with the input.
constexpr std::size_t kMaxLine = 1 << 20;

// Takes the error number as an argument, so the caller picks the errno of its own failed call.
[[noreturn]] void fail(std::string_view what, const std::string& name, int error) {
  throw IoError(std::string(what) + " " + name + ": " + std::strerror(error));
}

int open_for_reading(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail("cannot open", path, errno);
  // Opening a directory for reading succeeds on POSIX systems, so the kind of file is asked for
  // separately. If fstat itself fails, the descriptor is still returned and a later read reports
  // the trouble.
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    ::close(fd);
    throw IoError(path + " is a directory, not a file");
  }
  return fd;
}

}  // namespace

std::size_t FdSource::read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t count = ::read(fd_, buffer, size);
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno != EINTR) fail("cannot read", name_, errno);
  }
}

// fd_ is declared before source_, so the file is open before source_ copies the descriptor. If
// opening throws, the destructor does not run.
FileSource::FileSource(const std::string& path) : fd_(open_for_reading(path)), source_(fd_, path) {}

FileSource::~FileSource() {
  ::close(fd_);
}

void FdSink::write(std::string_view bytes) {
  buffer_ += bytes;
  if (buffer_.size() >= kChunk) flush();
}

void FdSink::flush() {
  std::string_view rest = buffer_;
  while (!rest.empty()) {
    const ssize_t count = ::write(fd_, rest.data(), rest.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      // Saved before the buffer is touched. Clearing it keeps a later flush from sending the same
      // bytes again.
      const int error = errno;
      buffer_.clear();
      fail("cannot write", name_, error);
    }
    // A write may take fewer bytes than offered; the loop goes on with the remainder.
    rest.remove_prefix(static_cast<std::size_t>(count));
  }
  buffer_.clear();
}

void FdSink::close() {
  flush();
  // Network file systems and quotas may report a lost write only when the file is closed.
  if (::close(fd_) != 0 && errno != EINTR) fail("cannot write", name_, errno);
}

std::size_t StringSource::read(char* buffer, std::size_t size) {
  const std::size_t count = std::min(size, text_.size() - position_);
  std::memcpy(buffer, text_.data() + position_, count);
  position_ += count;
  return count;
}

bool LineReader::next(std::string_view& line) {
  for (;;) {
    const std::size_t end = buffer_.find('\n', start_);
    // Without a newline, the remaining bytes count as a line only once the source has ended.
    if (end != std::string::npos || (at_end_ && start_ < buffer_.size())) {
      const std::size_t stop = end == std::string::npos ? buffer_.size() : end;
      line = std::string_view(buffer_).substr(start_, stop - start_);
      if (line.ends_with('\r')) line.remove_suffix(1);
      start_ = end == std::string::npos ? buffer_.size() : end + 1;
      ++line_number_;
      return true;
    }
    if (at_end_) return false;
    // Tested before more is read, so the buffer never grows beyond kMaxLine plus one chunk.
    if (buffer_.size() - start_ > kMaxLine) {
      throw IoError("line " + std::to_string(line_number_ + 1) + " is longer than " +
                    std::to_string(kMaxLine) + " bytes");
    }
    // Drops the lines already handed out, which is what ends the life of the previous view.
    buffer_.erase(0, start_);
    start_ = 0;
    const std::size_t old_size = buffer_.size();
    buffer_.resize(old_size + kChunk);
    const std::size_t count = source_.read(buffer_.data() + old_size, kChunk);
    buffer_.resize(old_size + count);
    // An empty read marks the end, and one more turn of the loop gives out a last line that lacks
    // its newline.
    at_end_ = count == 0;
  }
}

}  // namespace kelvora
