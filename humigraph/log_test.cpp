/*
 * Checks the logger's defaults, its printf-style formatting and that a capture puts the level
 * back.
 */
#include "humigraph/log.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace humigraph {
namespace {

TEST(LoggerTest, ShowsWarningsByDefaultAndFormatsPrintfStyle) {
  EXPECT_EQ(log::logger().name(), "humigraph");
  EXPECT_EQ(log::logger().level(), log::Level::warn);

  // The capture must exist before the lines are logged, and the info line is kept although the
  // logger stood at warn.
  log::LogCapture capture;
  log::info("Zone[%s,%s] outside limits", "dbt-rh", "Summer");
  log::warning("Unnamed item: %s", "zone_{braces}_");
  log::error("%s CONVERGENCE ERROR: %g", "ENTHALPHY", 0.5);
  EXPECT_THAT(
      capture.lines(),
      ::testing::ElementsAre(log::LogLine{log::Level::info, "Zone[dbt-rh,Summer] outside limits"},
                             log::LogLine{log::Level::warn, "Unnamed item: zone_{braces}_"},
                             log::LogLine{log::Level::err, "ENTHALPHY CONVERGENCE ERROR: 0.5"}));
}

TEST(LoggerTest, CaptureRestoresTheLevel) {
  // A level other than the default, so a capture that simply reset to warn would fail here.
  log::set_level(log::Level::info);
  { log::LogCapture capture; }
  EXPECT_EQ(log::logger().level(), log::Level::info);
  log::set_level(log::Level::warn);
}

}  // namespace
}  // namespace humigraph
