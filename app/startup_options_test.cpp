/*
 * Checks the startup flags through a string stream, with no window or Qt application. One test
 * covers the flags that are answered, the other the arguments that must yield neither a status nor
 * any output.
 */
#include "app/startup_options.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

struct Answer {
  std::optional<int> status;
  std::string out;
};

// Returns the status and the printed text together, so that a test can also see that nothing was
// printed when no status came back.
Answer answer(std::vector<std::string_view> args) {
  std::ostringstream out;
  const auto status = answer_startup_option(args, out);
  return {status, out.str()};
}

TEST(StartupOptions, HelpAndVersionAreAnsweredWithoutTheWindow) {
  for (std::string_view flag : {"--help", "-h"}) {
    const Answer help = answer({flag});
    EXPECT_EQ(help.status, 0) << flag;
    EXPECT_THAT(help.out, StartsWith("Usage: kelvora [--help | --version]\n"));
    EXPECT_THAT(help.out, HasSubstr("  -h, --help  "));
    EXPECT_THAT(help.out, HasSubstr("  --version  "));
    EXPECT_THAT(help.out, HasSubstr("m³/h"));
  }
  const Answer version = answer({"--version"});
  EXPECT_EQ(version.status, 0);
  // The number comes from the project version, so raising that means changing this line too.
  EXPECT_THAT(version.out, StartsWith("kelvora 1.0.0\n"));
  EXPECT_THAT(version.out, HasSubstr("\nLicence: MIT "));
}

// No arguments, Qt's own options and the flags among others open the window as before.
TEST(StartupOptions, EverythingElseOpensTheWindow) {
  const std::vector<std::vector<std::string_view>> cases{
      {}, {"-platform", "offscreen"}, {"--help", "--version"}, {"-style", "fusion"}, {"--Help"}};
  for (const auto& args : cases) {
    const Answer result = answer(args);
    // The empty case has no first argument to name in a failure message.
    EXPECT_EQ(result.status, std::nullopt) << (args.empty() ? "" : args[0]);
    EXPECT_EQ(result.out, "");
  }
}

}  // namespace
}  // namespace kelvora
