// The program itself, run as a child process through the shell: a failed write or close of
// standard output is an error, a closed pipe ends it by SIGPIPE, and hostile inputs end it with
// a message instead of a crash.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Test cases run in parallel processes: each has a folder of its own, removed afterwards.
fs::path scratch_dir() {
  return fs::path(testing::TempDir()) /
         ("humigraph_cli_" + std::to_string(::getpid()) + "_" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

class CliProcessTest : public ::testing::Test {
 protected:
  CliProcessTest() { fs::create_directories(scratch_dir()); }
  ~CliProcessTest() override { fs::remove_all(scratch_dir()); }
};

struct Outcome {
  int status;  // the shell's $? of the program: 128 + signal when killed
  std::string err;
};

// Runs `humigraph ARGS REDIRECTION` in the shell; the program's exit status comes back through a
// file so that a pipeline's last command does not hide it.
Outcome run_cli(const std::string& args, const std::string& redirection) {
  static int runs = 0;
  const fs::path dir = scratch_dir() / std::to_string(++runs);
  fs::create_directories(dir);
  const fs::path status = dir / "status";
  const fs::path err = dir / "err";
  const std::string script = "{ '" HUMIGRAPH_CLI "' " + args + " 2>'" + err.string() +
                             "'; echo $? >'" + status.string() + "'; } " + redirection;
  const int shell = std::system(script.c_str());
  EXPECT_TRUE(WIFEXITED(shell));
  std::ifstream status_file(status);
  Outcome outcome{-1, {}};
  status_file >> outcome.status;
  std::ifstream err_file(err);
  outcome.err.assign(std::istreambuf_iterator<char>(err_file), {});
  return outcome;
}

TEST_F(CliProcessTest, FailedWritesOfStandardOutputEndWithOneLineAndExit1) {
  const struct {
    const char* args;
    const char* redirection;
    const char* reason;
  } cases[] = {
      {"ids", ">/dev/full", "No space left on device"},
      {"curves --config minimal", ">/dev/full", "No space left on device"},
      {"--help", ">/dev/full", "No space left on device"},
      {"ids", ">&-", "Bad file descriptor"},
      {"--version", ">&-", "Bad file descriptor"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.args) + " " + c.redirection);
    const Outcome outcome = run_cli(c.args, c.redirection);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err,
              std::string("humigraph: cannot write to standard output: ") + c.reason + "\n");
  }
}

TEST_F(CliProcessTest, AClosedPipeEndsTheProgramBySigpipe) {
  // The model is far longer than the pipe buffer, so the writer meets the closed reader.
  const Outcome outcome = run_cli("curves", "| head -c 1 >/dev/null");
  EXPECT_EQ(outcome.status, 128 + SIGPIPE);
  EXPECT_EQ(outcome.err, "");
}

TEST_F(CliProcessTest, RenderingWithStandardOutputClosedSucceeds) {
  const fs::path out = scratch_dir() / "closed_stdout.svg";
  const Outcome outcome = run_cli("render --config minimal -o '" + out.string() + "'", ">&-");
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_GT(fs::file_size(out), 1000u);
}

// 50,000 levels (100 kB) overflowed the stack in release builds, 5,000 under the sanitizers.
TEST_F(CliProcessTest, InputsNested50000DeepAreRefusedWithThePath) {
  const fs::path dir = scratch_dir();
  const std::string deep = std::string(50000, '[') + std::string(50000, ']');
  std::ofstream(dir / "deep_points.json")
      << R"({"A": {"xy": [25, 50], "style": {"x": )" << deep << "}}}";
  std::ofstream(dir / "deep_config.json") << R"({"figure": {"title": )" << deep << "}}";
  const struct {
    std::string args;
    std::string message;
  } cases[] = {
      {"ids --points '" + (dir / "deep_points.json").string() + "'",
       "humigraph: --points: A.style.x[0][0][0]"},
      {"ids --config '" + (dir / "deep_config.json").string() + "'",
       "humigraph: ChartConfig.figure.title[0][0][0]"},
      {"ids --connectors '[" + deep + "]'", "humigraph: --connectors: [0][0][0]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.substr(0, 60));
    const Outcome outcome = run_cli(c.args, ">/dev/null");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_THAT(outcome.err, ::testing::StartsWith(c.message));
    EXPECT_THAT(outcome.err, ::testing::EndsWith(
                                 "]: JSON nested more than 64 levels deep (arrays and objects)\n"));
  }
}

// The whole message on one line, naming the setting: nothing cut at a newline of a file name.
TEST_F(CliProcessTest, MessagesNameTheSettingOnOneLine) {
  const fs::path dir = scratch_dir();
  std::ofstream(dir / "tiny_step.json") << R"({"limits": {"step_temp": 1e-9}})";
  std::ofstream(dir / "reversed.json") << R"({"limits": {"range_temp_c": [50, 0]}})";
  const struct {
    std::string args;
    std::string start;
    std::string end;
  } cases[] = {
      {"render -o '" + (dir / "a\nb.jpg").string() + "'", "humigraph: the output must end in ",
       ": " + (dir / "a\\nb.jpg").string() + "\n"},
      {"ids --config '" + (dir / "tiny_step.json").string() + "'",
       "humigraph: ChartLimits.step_temp: 1e-09 would give ",
       "points on the saturation line; at most 100000 points a curve are allowed\n"},
      {"ids --config '" + (dir / "reversed.json").string() + "'",
       "humigraph: ChartLimits.range_temp_c: [50, 0] is not allowed: ",
       "the first below the second\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome outcome = run_cli(c.args, ">/dev/null");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_THAT(outcome.err, ::testing::StartsWith(c.start));
    EXPECT_THAT(outcome.err, ::testing::EndsWith(c.end));
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
  }
}

}  // namespace
