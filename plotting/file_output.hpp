#pragma once

// The one way the project writes a file. Qt-free, so that the report and the tools use it too.

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace plotting {

// Raised when a file cannot be written; the destination is left as it was.
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes the bytes to a temporary file of a short random name beside the destination, flushes
// them to the disk and renames the file into place, so that a reader finds the old file or the
// new one, never a part, and a crash leaves no half-written file. A replaced file keeps its
// permission bits; a new one gets 0666 less the process umask. Any name the file system takes
// can be written, however long. Throws OutputError naming the file and the failed step.
void write_file_atomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace plotting
