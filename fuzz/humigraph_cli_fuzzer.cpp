// Command lines of the humigraph tool, built from the input: a command, options with inline
// JSON or a zones file of fuzzed text, and an output in a scratch folder. The tool answers 0,
// or 1 with one line on its error stream and no output file left behind.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/humigraph/chart_tool.hpp"

namespace {

namespace fs = std::filesystem;

const char* const kCommands[] = {"render", "ids", "curves", "--help", "--version", "plot", ""};
const char* const kConfigs[] = {"ashrae", "ashrae_ip", "default", "interior", "minimal", "none"};
const char* const kJsonOptions[] = {"--points", "--connectors", "--areas", "--arrows"};
const char* const kFlags[] = {"--over-saturated", "--legend", "--ip", "--bogus"};
const char* const kOutputs[] = {"chart.svg", "chart.png", "chart.txt", "chart"};

// Made on first use and kept for the life of the process. The process id in the name keeps fuzzers
// running side by side out of each other's files.
const fs::path& scratch() {
  static const fs::path folder = [] {
    const fs::path made =
        fs::temp_directory_path() / ("humigraph-cli-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(made);
    return made;
  }();
  return folder;
}

// Draws every choice from the input, so the same bytes give the same command line. Exhausted input
// yields the first choice or the lowest number: empty data gives just "render", with no options
// and no -o.
std::vector<std::string> command_line(FuzzedDataProvider& input, fs::path& output) {
  std::vector<std::string> args{input.PickValueInArray(kCommands)};
  for (int n = input.ConsumeIntegralInRange(0, 6); n > 0; --n) {
    switch (input.ConsumeIntegralInRange(0, 5)) {
      case 0:
        args.insert(args.end(), {"--config", input.PickValueInArray(kConfigs)});
        break;
      case 1:
        args.insert(args.end(),
                    {input.PickValueInArray(kJsonOptions), input.ConsumeRandomLengthString(256)});
        break;
      case 2: {
        const fs::path zones = scratch() / "zones.json";
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the tool runs. A repeated --zones overwrites the same file, and both options then read
        // the later text.
        std::ofstream(zones, std::ios::binary) << input.ConsumeRandomLengthString(512);
        args.insert(args.end(), {"--zones", zones.string()});
        break;
      }
      case 3:
        args.insert(args.end(), {"--vline", input.ConsumeRandomLengthString(32)});
        break;
      case 4:
        args.insert(args.end(), {"--dpi", input.ConsumeRandomLengthString(8)});
        break;
      default:
        args.emplace_back(input.PickValueInArray(kFlags));
        break;
    }
  }
  // Set even when -o is not passed, since the caller removes and checks this path either way.
  output = scratch() / input.PickValueInArray(kOutputs);
  if (input.ConsumeBool()) args.insert(args.end(), {"-o", output.string()});
  return args;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The last argument 0 keeps a platform already set in the environment; otherwise Qt draws
  // without a display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  fs::path output;
  const std::vector<std::string> args = command_line(input, output);
  // A chart left by an earlier input would otherwise look like output of a failed run.
  fs::remove(output);
  // The views point into args, which has to outlive the call.
  const std::vector<std::string_view> views(args.begin(), args.end());
  std::ostringstream out, err;
  const int status = humigraph::run_chart_tool(views, out, err);
  if (status == 1) {
    const std::string message = err.str();
    // The first newline must also be the last character: "bad\n" passes (3 == 4 - 1), "a\nb\n"
    // aborts (1 != 3). The empty test comes first because back() needs a character.
    if (message.empty() || message.back() != '\n' || message.find('\n') != message.size() - 1 ||
        fs::exists(output)) {
      std::abort();
    }
  } else if (status != 0) {
    std::abort();
  }
  return 0;
}
