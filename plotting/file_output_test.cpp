/*
 * Runs write_file_atomically against a directory of its own for each test and looks at what is
 * left there: contents, permission bits and file names. Listing the whole directory after a write
 * is what shows that no temporary file stays behind, on success as well as on failure. Failures
 * are provoked through the operating system, by a file size limit, a folder in the way and a
 * missing folder. Umask, limit and signal handling belong to the whole process, so the tests put
 * them back before checking results.
 */
#include "plotting/file_output.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace plotting {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class FileOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() / ("file_output_test_" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      found.push_back(entry.path().filename().string());
    }
    // Directory iteration has no defined order; sorting makes the lists comparable.
    std::sort(found.begin(), found.end());
    return found;
  }
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static mode_t mode_of(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    // The mask drops the file type bits and keeps the permissions with setuid, setgid and sticky.
    return status.st_mode & 07777;
  }

  fs::path dir_;
};

TEST_F(FileOutputTest, ReplacedFilesKeepTheirModeAndNewOnesFollowTheUmask) {
  struct Case {
    const char* name;
    std::optional<mode_t> existing_mode;  // none: no file there before
    mode_t umask;
    mode_t expected;
  };
  // Replaced files must ignore the umask: 0755 survives 077. New ones start from 0666, so umask
  // 027 leaves 0640.
  const Case cases[] = {
      {"private file replaced", 0600, 022, 0600},
      {"executable replaced", 0755, 077, 0755},
      {"read-only for others replaced", 0604, 0, 0604},
      {"new file, umask 022", std::nullopt, 022, 0644},
      {"new file, umask 027", std::nullopt, 027, 0640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir_ / "chart.svg";
    // Without this, the file of the case before would turn the "new file" cases into replacements.
    fs::remove(file);
    if (c.existing_mode) {
      std::ofstream(file) << "old";
      // The stream creates the file under the current umask, so the wanted mode is set explicitly.
      ASSERT_EQ(::chmod(file.c_str(), *c.existing_mode), 0);
    }
    const mode_t saved = ::umask(c.umask);
    write_file_atomically(file, "new");
    ::umask(saved);
    EXPECT_EQ(read(file), "new");
    EXPECT_EQ(mode_of(file), c.expected);
    EXPECT_THAT(names(), ElementsAre("chart.svg"));
  }
}

TEST_F(FileOutputTest, NamesUpToTheFileSystemsLimitCanBeWritten) {
  // 255 bytes is the longest name ext4, tmpfs and most others accept; a temporary name that
  // repeated the destination's would not fit beside it.
  for (const std::size_t length : {248u, 254u, 255u}) {
    SCOPED_TRACE(length);
    // The four characters of ".png" count towards the length.
    const std::string name = std::string(length - 4, 'n') + ".png";
    write_file_atomically(dir_ / name, "first");
    write_file_atomically(dir_ / name, "second");
    EXPECT_EQ(read(dir_ / name), "second");
    EXPECT_THAT(names(), ElementsAre(name));
    fs::remove(dir_ / name);
  }
}

TEST_F(FileOutputTest, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  std::ofstream(dir_ / "report.pdf") << "earlier report";
  // The disk "fills up" after 1 KiB: the write of the new content fails halfway.
  std::signal(SIGXFSZ, SIG_IGN);
  // With SIGXFSZ ignored, a write beyond the limit fails with EFBIG instead of ending the process.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Only the soft limit is lowered; an unprivileged process could not raise the hard one again.
  small.rlim_cur = 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // Kept for later, so that the checks run once the limit is lifted.
  std::string message;
  try {
    write_file_atomically(dir_ / "report.pdf", std::string(64 * 1024, 'x'));
  } catch (const OutputError& error) {
    message = error.what();
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, SIG_DFL);
  EXPECT_THAT(message, HasSubstr("report.pdf: write:"));
  EXPECT_EQ(read(dir_ / "report.pdf"), "earlier report");
  EXPECT_THAT(names(), ElementsAre("report.pdf"));
}

TEST_F(FileOutputTest, DestinationsThatCannotBeWrittenAreReportedAndLeftAlone) {
  fs::create_directory(dir_ / "folder");
  std::ofstream(dir_ / "folder" / "inside") << "kept";
  struct Case {
    const char* name;
    fs::path destination;
    const char* step;
  };
  // A file cannot be renamed onto a folder, so that case fails last, with the temporary already
  // written; in a missing folder not even the temporary can be created.
  const Case cases[] = {
      {"a folder in the way", dir_ / "folder", ": rename:"},
      {"a missing folder", dir_ / "missing" / "chart.png", ": create:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      write_file_atomically(c.destination, "bytes");
      ADD_FAILURE() << "no error";
    } catch (const OutputError& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.destination.string() + c.step));
    }
    EXPECT_THAT(names(), ElementsAre("folder"));
    EXPECT_EQ(read(dir_ / "folder" / "inside"), "kept");
  }
}

}  // namespace
}  // namespace plotting
