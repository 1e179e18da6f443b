/*
 * Checks the conversion between numbers and text in both directions. The fixed-decimal writer is
 * held to the exact output of printf, over chosen edge cases and then thousands of random values.
 * The tests after it ask whether a double can be held in single or double precision, whether a
 * whole text is such a number, and whether it is a whole number from a given lowest value on.
 */
#include "core/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>

namespace {

// The reference the writer is measured against. The longest text needed, the largest double with
// 17 decimals, takes 309 digits, a point and 17 more plus a possible sign, 328 characters, so the
// buffer does not cut it.
std::string Printf(double value, int decimals) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

// The writer and printf agree on halves (ties to even on the binary value), negatives, negative
// zero, the missing-value marker, floats widened to double, extremes and the non-finite values.
TEST(AppendFixed, EqualsPrintfOnATableOfCases) {
  // Decimal literals are often not exact ties: 2.675 is stored slightly below its written value
  // and prints as 2.67 with two decimals, while 0.125 is exact and goes to the even 0.12.
  const double cases[] = {0.0,       -0.0,        0.5,         1.5,        2.5,         -0.5,
                          -2.5,      0.125,       0.375,       1.0005,     2.675,       -999999.0,
                          -999999.0625, 1e-7,     -1e-7,       5e-7,       4.9999995e-7, 123456789.123456789,
                          1e21,      -1e21,       1e300,       std::numeric_limits<double>::max(),
                          std::numeric_limits<double>::denorm_min(), 0.1f, 12.345678f, -3.0f, 44.5,
                          45.5,      99.99999949, std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
  for (const double value : cases) {
    for (const int decimals : {0, 1, 2, 3, 4, 5, 6, 9, 17}) {
      EXPECT_EQ(kw::core::FormatFixed(value, decimals), Printf(value, decimals)) << value << " " << decimals;
    }
  }
  // NaN is compared as text because it is unequal to itself as a number; the negative one checks
  // that a printed sign, if the library gives one, matches too.
  EXPECT_EQ(kw::core::FormatFixed(std::nan(""), 6), Printf(std::nan(""), 6));
  EXPECT_EQ(kw::core::FormatFixed(-std::nan(""), 6), Printf(-std::nan(""), 6));
  // Without a second argument six decimals are written.
  EXPECT_EQ(kw::core::FormatFixed(-999999.0f), "-999999.000000");
  EXPECT_EQ(kw::core::FormatFixed(-0.0, 0), "-0");
  EXPECT_EQ(kw::core::FormatFixed(1.5, 0), "2");
  EXPECT_EQ(kw::core::FormatFixed(0.5, 0), "0");

  // Random floats, as the exports write them.
  std::mt19937 generator(7);
  // The fixed seed above repeats the same values in each run with the same library, so a failure
  // can be reproduced.
  std::uniform_real_distribution<float> spread(-5000.0f, 5000.0f);
  for (int i = 0; i < 2000; ++i) {
    const double value = spread(generator);
    for (const int decimals : {0, 3, 6}) ASSERT_EQ(kw::core::FormatFixed(value, decimals), Printf(value, decimals));
  }

  // Random doubles over many magnitudes, around the limits of the exact integer path, at every
  // count of decimals.
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  // Scaling a value between -1 and 1 by a power of two from -30 to 45 spreads the magnitudes
  // evenly over their exponents, where one uniform range would hardly give any small numbers.
  std::uniform_int_distribution<int> power(-30, 45);
  for (int i = 0; i < 20000; ++i) {
    const double value = std::ldexp(unit(generator), power(generator));
    // Cycles through 0 to 17 decimals, over a thousand values for each.
    const int decimals = i % 18;
    ASSERT_EQ(kw::core::FormatFixed(value, decimals), Printf(value, decimals)) << value << " " << decimals;
  }

  // Existing text must stay in front. 1.25 is an exact tie at one decimal, so it goes to the even
  // digit, 1.2.
  std::string appended = "x=";
  kw::core::AppendFixed(appended, 1.25, 1);
  EXPECT_EQ(appended, "x=1.2");
}

}  // namespace

// A float field keeps every finite value that does not round to infinity as a float; a double
// field every finite value.
TEST(FitsPrecision, RefusesWhatRoundsToInfinityInItsPrecision) {
  using kw::core::FitsPrecision;
  using kw::core::NumberPrecision;
  // The largest float is 2^128 - 2^104 and the next step up would be 2^128. This is the midpoint
  // of the two, and the tie goes to infinity; the nearest double below it still rounds to the
  // largest float.
  const double halfway = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);  // rounds to infinity as a float
  const struct {
    double value;
    bool single;
    bool dual;
  } cases[] = {
      {52.0, true, true},
      {-1.7, true, true},
      {0.0, true, true},
      {std::numeric_limits<float>::max(), true, true},
      {std::nextafter(halfway, 0.0), true, true},
      {halfway, false, true},
      {-halfway, false, true},
      {1e39, false, true},
      {1e308, false, true},
      {std::numeric_limits<double>::infinity(), false, false},
      {-std::numeric_limits<double>::infinity(), false, false},
      {std::numeric_limits<double>::quiet_NaN(), false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FitsPrecision(c.value, NumberPrecision::kSingle), c.single) << c.value;
    EXPECT_EQ(FitsPrecision(c.value, NumberPrecision::kDouble), c.dual) << c.value;
    // Checks the table itself against the compiler's own conversion: a value said to fit must stay
    // finite as a float.
    if (c.single) EXPECT_TRUE(std::isfinite(static_cast<float>(c.value))) << c.value;
  }
  // The limit rests on round-to-nearest, so the midpoint is shown to become infinite here as well.
  EXPECT_TRUE(std::isinf(static_cast<float>(halfway)));
}

// A whole text as a number a field of the precision holds, one it cannot hold, or no number.
TEST(ReadNumberIn, TellsAHoldableNumberFromAnUnfitOneAndFromText) {
  using kw::core::NumberPrecision;
  using kw::core::NumberReading;
  // The unfit rows are texts that do read as numbers but cannot be held: 1e39 is too large for a
  // float only, 1e400 for a double too, and nan and inf are refused by both. A second sign, a
  // blank after the sign or trailing characters make the text no number at all.
  const struct {
    const char* text;
    NumberReading single;
    NumberReading dual;
    double value;
  } cases[] = {
      {" 52 ", NumberReading::kFits, NumberReading::kFits, 52.0},
      {"+1.75", NumberReading::kFits, NumberReading::kFits, 1.75},
      {"-1", NumberReading::kFits, NumberReading::kFits, -1.0},
      {"3.4e38", NumberReading::kFits, NumberReading::kFits, 3.4e38},
      {"1e39", NumberReading::kUnfit, NumberReading::kFits, 1e39},
      {"1e400", NumberReading::kUnfit, NumberReading::kUnfit, 0.0},
      {"-1e400", NumberReading::kUnfit, NumberReading::kUnfit, 0.0},
      {"nan", NumberReading::kUnfit, NumberReading::kUnfit, 0.0},
      {"inf", NumberReading::kUnfit, NumberReading::kUnfit, 0.0},
      {"-inf", NumberReading::kUnfit, NumberReading::kUnfit, 0.0},
      {"abc", NumberReading::kNotANumber, NumberReading::kNotANumber, 0.0},
      {"10-2", NumberReading::kNotANumber, NumberReading::kNotANumber, 0.0},
      {"", NumberReading::kNotANumber, NumberReading::kNotANumber, 0.0},
      {"++1", NumberReading::kNotANumber, NumberReading::kNotANumber, 0.0},
      {"+-1", NumberReading::kNotANumber, NumberReading::kNotANumber, 0.0},
      {" + 1", NumberReading::kNotANumber, NumberReading::kNotANumber, 0.0},
      {"-+1", NumberReading::kNotANumber, NumberReading::kNotANumber, 0.0},
  };
  for (const auto& c : cases) {
    double single = 0.0, dual = 0.0;
    EXPECT_EQ(kw::core::ReadNumberIn(c.text, NumberPrecision::kSingle, single), c.single) << c.text;
    EXPECT_EQ(kw::core::ReadNumberIn(c.text, NumberPrecision::kDouble, dual), c.dual) << c.text;
    // The value is compared only where the reading fits; the 0.0 in the other rows is filler.
    if (c.dual == NumberReading::kFits) EXPECT_EQ(dual, c.value) << c.text;
    // Exact equality with the double holds for 3.4e38 as well, which no float equals, so the
    // single reading checks the range without rounding the value to a float.
    if (c.single == NumberReading::kFits) EXPECT_EQ(single, c.value) << c.text;
  }
}

TEST(TypedWholeNumber, TakesOnlyAWholeNumberAnIntHoldsFromTheLowestOn) {
  const struct {
    const char* text;
    // The lower bound is part of the range and is set per call: 0 is refused with 1 as the lowest,
    // while -4 passes when the lowest is INT32_MIN.
    int32_t lowest;
    std::optional<int32_t> value;
  } cases[] = {
      {" 12 ", 1, 12},      {"-4", INT32_MIN, -4},  {"1e3", 1, 1000},         {"2147483647", 1, INT32_MAX},
      {"0", 1, std::nullopt}, {"1.5", 1, std::nullopt}, {"1,5", 1, std::nullopt}, {"12abc", 1, std::nullopt},
      {"0x10", 1, std::nullopt}, {"2147483648", 1, std::nullopt}, {"nan", 1, std::nullopt}, {"", 1, std::nullopt},
  };
  // The value decides, not the spelling: 1e3 is the whole number 1000 and passes, but 2147483648,
  // one above the largest int32_t, gives nothing rather than wrapping round.
  for (const auto& c : cases) EXPECT_EQ(kw::core::TypedWholeNumber(c.text, c.lowest), c.value) << c.text;
}
