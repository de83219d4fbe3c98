#include "app/number_format.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kelvora {
namespace {

TEST(RoundToTest, RoundsTheExactBinaryValueWithTiesToEven) {
  struct Case {
    double value;
    int decimals;
    double expected;
  };
  const Case cases[] = {
      {50.625, 2, 50.62},  // exact tie, even digit below
      {50.635, 2, 50.63},  // stored below the decimal
      {0.375, 2, 0.38},    // exact tie, even digit above
      {0.125, 2, 0.12},    // exact tie
      {2.675, 2, 2.67},    // stored just below 2.675
      {2.5, 0, 2.0},       // tie to even integer
      {3.5, 0, 4.0},       // tie to even integer
      {-2.675, 2, -2.67},  // sign kept
      {-0.0001, 2, -0.0},  // negative zero kept
      {101.325, 3, 101.325}, {12.598004, 4, 12.598}, {1e-07 * 1000, 4, 0.0001},
      {0.8617329, 3, 0.862}, {1e300, 3, 1e300},  // far beyond the decimals
      {25.0, 0, 25.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " to " << c.decimals);
    const double rounded = round_to(c.value, c.decimals);
    EXPECT_EQ(rounded, c.expected);
    // == cannot tell -0.0 from 0.0.
    EXPECT_EQ(std::signbit(rounded), std::signbit(c.expected));
  }
}

TEST(RoundToTest, NonFiniteValuesPassThrough) {
  EXPECT_EQ(round_to(std::numeric_limits<double>::infinity(), 2),
            std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(round_to(std::numeric_limits<double>::quiet_NaN(), 2)));
}

TEST(FormatNumberTest, ShortestRoundTripTextWithPlainAndExponentForms) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {25.0, "25.0"},
      {0.5, "0.5"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {-87.11, "-87.11"},
      {0.1 + 0.2, "0.30000000000000004"},
      {55.00000000000001, "55.00000000000001"},
      {0.0001, "0.0001"},
      {9.999999999999999e-05, "9.999999999999999e-05"},
      {1e-05, "1e-05"},
      {1.5e-05, "1.5e-05"},
      {-2.5e-07, "-2.5e-07"},
      {123456.0, "123456.0"},
      {9999999999999998.0, "9999999999999998.0"},
      {1e16, "1e+16"},
      {1.2345e20, "1.2345e+20"},
      {1e300, "1e+300"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_number(c.value), c.text);
  }
}

TEST(FormatValueTest, WritesEachKindOfCell) {
  EXPECT_EQ(format_value(TableValue{25.0}), "25.0");
  EXPECT_EQ(format_value(TableValue{0LL}), "0");
  EXPECT_EQ(format_value(TableValue{-12LL}), "-12");
  EXPECT_EQ(format_value(TableValue{std::string("-")}), "-");
}

}  // namespace
}  // namespace kelvora
