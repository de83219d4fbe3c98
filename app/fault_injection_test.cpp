// Faults of the machine around the window: destinations that cannot be written, a disk that
// fills, missing assets. Each gives its error and leaves no partial file behind.
//
// Root ignores permission bits, so unwritable places are made of mounts: every test program
// enters a private mount namespace first, where small or read-only tmpfs mounts vanish with
// the process. Where that is not allowed the tests that need it are skipped.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include <QLabel>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/main_window.hpp"
#include "app/pdf_inspection.hpp"
#include "app/window_test_fixture.hpp"
#include "humigraph/models/parsers.hpp"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr const char* kCalculationError = "There is an error during calculation\n";

bool is_complete_png(const std::string& content) {
  return content.starts_with("\x89PNG\r\n\x1a\n") && content.ends_with("IEND\xae\x42\x60\x82");
}

void write_file(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// Why mounts cannot be made here, or empty when they can.
std::string& mount_refusal() {
  static std::string refusal;
  return refusal;
}

void enter_private_mount_namespace() {
  if (::unshare(CLONE_NEWNS) != 0 ||
      ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    mount_refusal() = std::string("no private mount namespace: ") + std::strerror(errno);
  }
}

// Takes all the room left on the file system of `directory`.
void fill_up(const fs::path& directory) {
  std::ofstream filler(directory / "filler", std::ios::binary);
  const std::string block(4096, 'x');
  while (filler.write(block.data(), block.size())) {
  }
}

// Each test opens the window itself, once the faults it starts with are in place.
class FaultInjectionTest : public WindowTest {
 protected:
  static void SetUpTestSuite() {
    enter_private_mount_namespace();  // before the toolkit starts any thread
    WindowTest::SetUpTestSuite();
  }

  void SetUp() override { enter_work_dir(); }

  void TearDown() override {
    WindowTest::TearDown();
    for (auto mount = mounts_.rbegin(); mount != mounts_.rend(); ++mount) {
      ::umount2(mount->c_str(), MNT_DETACH);
    }
  }

  // A tmpfs of `kilobytes` over `directory` (created when missing), read-only on request;
  // unmounted after the test.
  void mount_tmpfs(const fs::path& directory, int kilobytes, bool read_only = false) {
    fs::create_directories(directory);
    const std::string options = "size=" + std::to_string(kilobytes) + "k";
    const unsigned long flags = read_only ? MS_RDONLY : 0;
    ASSERT_EQ(::mount("tmpfs", directory.c_str(), "tmpfs", flags, options.c_str()), 0)
        << directory << ": " << std::strerror(errno);
    mounts_.push_back(directory);
  }

  void skip_without_mounts() {
    if (!mount_refusal().empty()) GTEST_SKIP() << mount_refusal();
  }

  void show_point(const QString& dry_bulb) const {
    set_entry("entry_T", dry_bulb);
    click("btn_point");
  }

  // Asks for a report at `destination` and returns what the window wrote to standard error.
  std::string generate_pdf(const fs::path& destination) {
    ::testing::internal::CaptureStderr();
    window_->generate_pdf(destination);
    return ::testing::internal::GetCapturedStderr();
  }

  std::vector<fs::path> mounts_;
};

TEST_F(FaultInjectionTest, ReportToAnUnwritablePlaceWritesNothingAndKeepsTheOldFile) {
  skip_without_mounts();
  open_window();
  show_point("25");
  struct Case {
    const char* name;
    std::function<fs::path()> prepare;  // returns the destination
  };
  const Case cases[] = {
      {"under a regular file",
       [&] {
         write_file(dir_ / "plain", "not a folder");
         return dir_ / "plain" / "report.pdf";
       }},
      {"read-only folder",
       [&] {
         mount_tmpfs(dir_ / "read_only", 256, /*read_only=*/true);
         return dir_ / "read_only" / "report.pdf";
       }},
      {"full disk over an earlier report",
       [&] {
         mount_tmpfs(dir_ / "full", 256);
         write_file(dir_ / "full" / "report.pdf", "earlier report");
         fill_up(dir_ / "full");
         return dir_ / "full" / "report.pdf";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path destination = c.prepare();
    const fs::path folder = destination.parent_path();
    const bool folder_exists = fs::is_directory(folder);
    const auto names_before = folder_exists ? names_in(folder) : std::vector<std::string>{};
    const std::string earlier = fs::exists(destination) ? read_file(destination) : "";

    EXPECT_THAT(generate_pdf(destination), HasSubstr("Cannot save the PDF report"));
    EXPECT_THAT(message().toStdString(), StartsWith("Cannot save the PDF report\n"));
    if (folder_exists) {
      EXPECT_EQ(names_in(folder), names_before) << "a partial file was left";
    }
    if (!earlier.empty()) {
      EXPECT_TRUE(read_file(destination) == earlier) << "the earlier report was changed";
    }
    EXPECT_TRUE(save_pdf_action()->isEnabled());
  }
  generate_pdf(dir_ / "after.pdf");
  EXPECT_EQ(testing::page_count(dir_ / "after.pdf"), 1) << "the window is no longer usable";
}

TEST_F(FaultInjectionTest, StartedInAReadOnlyFolderTheSnapshotGoesToTheCacheDirectory) {
  skip_without_mounts();
  mount_tmpfs(dir_ / "read_only", 256, /*read_only=*/true);
  fs::current_path(dir_ / "read_only");
  open_window();
  show_point("25");
  EXPECT_TRUE(message().isEmpty()) << message().toStdString();
  EXPECT_EQ(cell(1, 1), "25.0");
  EXPECT_TRUE(names_in(fs::current_path()).empty());
  EXPECT_TRUE(is_complete_png(read_file(cache_dir() / "kelvora" / "psychro_chart.png")));
  ASSERT_TRUE(save_pdf_action()->isEnabled());
  EXPECT_EQ(generate_pdf(dir_ / "report.pdf"), "");
  EXPECT_EQ(testing::page_count(dir_ / "report.pdf"), 1);
}

TEST_F(FaultInjectionTest, SnapshotRefusedEverywhereShowsTheErrorAfterTheTableUpdate) {
  skip_without_mounts();
  mount_tmpfs(dir_ / "read_only", 256, /*read_only=*/true);
  write_file(cache_dir(), "a file where the cache folder would be");
  fs::current_path(dir_ / "read_only");
  open_window();
  show_point("25");
  EXPECT_THAT(message().toStdString(), StartsWith(kCalculationError));
  EXPECT_EQ(cell(1, 1), "25.0") << "the table is updated before the snapshot";
  EXPECT_FALSE(save_pdf_action()->isEnabled()) << "no snapshot, so no report";
  EXPECT_TRUE(names_in(fs::current_path()).empty());
}

// A disk that is full before the first snapshot, then again before a later one.
TEST_F(FaultInjectionTest, SnapshotOnAFullDiskLeavesNoPartialFile) {
  skip_without_mounts();
  mount_tmpfs(dir_ / "small", 8192);
  write_file(cache_dir(), "no cache folder to fall back to");
  fs::current_path(dir_ / "small");
  open_window();
  fill_up(fs::current_path());
  show_point("25");
  EXPECT_THAT(message().toStdString(), StartsWith(kCalculationError));
  EXPECT_EQ(cell(1, 1), "25.0") << "the table is updated before the snapshot";
  EXPECT_FALSE(save_pdf_action()->isEnabled());
  EXPECT_THAT(names_in(fs::current_path()), ElementsAre("filler")) << "a partial snapshot was left";

  fs::remove("filler");
  show_point("26");
  ASSERT_TRUE(message().isEmpty()) << message().toStdString();
  const std::string complete_snapshot = read_file("psychro_chart.png");
  ASSERT_TRUE(is_complete_png(complete_snapshot));

  fill_up(fs::current_path());
  show_point("30");
  EXPECT_EQ(cell(1, 1), "30.0");
  EXPECT_TRUE(save_pdf_action()->isEnabled());
  const std::string snapshot = read_file("psychro_chart.png");
  if (message().startsWith(kCalculationError)) {
    EXPECT_TRUE(snapshot == complete_snapshot) << "a failed snapshot changed the last one";
  } else {
    EXPECT_TRUE(is_complete_png(snapshot)) << "the snapshot is cut short";
  }
  EXPECT_THAT(names_in(fs::current_path()), ElementsAre("filler", "psychro_chart.png"));

  fs::remove("filler");
  generate_pdf(dir_ / "report.pdf");
  EXPECT_EQ(testing::page_count(dir_ / "report.pdf"), 1);
}

// The preset folder replaced by a small tmpfs, holding a broken "ashrae" preset or none.
TEST_F(FaultInjectionTest, BrokenAshraePresetKeepsChartSnapshotTableAndMenu) {
  skip_without_mounts();
  open_window();
  show_point("25");
  ASSERT_TRUE(message().isEmpty()) << message().toStdString();
  const QWidget* chart_before = canvas();
  const std::string snapshot_before = read_file("psychro_chart.png");

  mount_tmpfs(humigraph::PATH_STYLES(), 256);
  const fs::path preset = *humigraph::preset_path("ashrae");
  // 50,000 levels (100 kB) overflowed the stack when the style record was copied.
  const std::string deep_style =
      "{\"saturation\": {\"extra\": " + std::string(50000, '[') + std::string(50000, ']') + "}}";
  const std::pair<const char*, const char*> presets[] = {
      {"missing", nullptr},           {"nested 50,000 deep", deep_style.c_str()},
      {"not JSON", "{\"limits\": "},  {"wrong type", "{\"limits\": {\"range_temp_c\": \"hot\"}}"},
      {"not an object", "[1, 2, 3]"},
  };
  for (const auto& [name, content] : presets) {
    SCOPED_TRACE(name);
    fs::remove(preset);
    if (content != nullptr) write_file(preset, content);
    show_point("30");
    EXPECT_THAT(message().toStdString(), StartsWith(kCalculationError));
    EXPECT_EQ(cell(1, 1), "25.0") << "the table changed";
    EXPECT_EQ(canvas(), chart_before) << "the chart view was replaced";
    EXPECT_TRUE(read_file("psychro_chart.png") == snapshot_before) << "the snapshot changed";
    EXPECT_TRUE(save_pdf_action()->isEnabled());
  }
}

TEST_F(FaultInjectionTest, MissingLogosLeaveTheWindowWorkingAndTheReportUnwritten) {
  skip_without_mounts();
  // An empty folder over the program's resource folder, and none in the working folder.
  const fs::path resources =
      fs::read_symlink("/proc/self/exe").parent_path() / ".." / "share" / "kelvora";
  ASSERT_TRUE(fs::is_directory(resources)) << resources;
  mount_tmpfs(resources, 64);
  open_window();
  show_point("25");
  EXPECT_TRUE(message().isEmpty()) << message().toStdString();
  EXPECT_TRUE(save_pdf_action()->isEnabled());

  EXPECT_THAT(generate_pdf(dir_ / "report.pdf"), HasSubstr("logo.png"));
  EXPECT_FALSE(fs::exists(dir_ / "report.pdf"));
}

}  // namespace
}  // namespace kelvora
