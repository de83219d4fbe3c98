#include "app/number_format.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>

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

// The rounding agrees with the decimal text of the exact binary value (std::to_chars with the
// precision, read back), for values all over the table's ranges and for ties and their
// neighbours one step either side.
TEST(RoundToTest, AgreesWithTheExactDecimalText) {
  const auto by_text = [](double value, int decimals) {
    char text[400];
    const auto end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
    double read = 0;
    std::from_chars(text, end, read);
    return read;
  };
  std::mt19937_64 random(20);
  std::uniform_real_distribution<double> spread(-2000, 2000);
  for (int i = 0; i < 200000; ++i) {
    const int decimals = i % 6;
    double value = spread(random);
    if (i % 3 == 0) {
      // A tie of the decimal, or a neighbour of it.
      const double tie = (std::round(value * 1000) + 0.5) / std::pow(10, decimals);
      const double near_tie[] = {tie, std::nextafter(tie, 1e300), std::nextafter(tie, -1e300)};
      value = near_tie[(i / 3) % 3];
    }
    const double expected = by_text(value, decimals);
    ASSERT_EQ(round_to(value, decimals), expected) << std::hexfloat << value << " " << decimals;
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
