/*
 * Runs single header texts through the number reader, each with a kind that sets its range, then
 * tries the count reader with a limit given by the caller and the wording that explains a refused
 * field. Several rows stand on the two sides of a limit, such as 2147483647 read and 2147483648
 * refused as a count.
 */
#include "core/header_numbers.h"

#include <gtest/gtest.h>

#include <string>

using kw::core::HeaderKind;
using kw::core::ReadHeaderNumber;

// The whole field, one plain decimal, finite, within the kind's range; anything else is none.
TEST(HeaderNumbers, OnlyAWholeDecimalFieldWithinItsRangeIsANumber) {
  const struct {
    const char* text;
    HeaderKind kind;
    bool read;
    // Compared only when the row is read; the 0 in a refused row is filler.
    double value;
  } cases[] = {
      {"120", HeaderKind::count, true, 120},
      {" \"120\" ", HeaderKind::count, true, 120},
      {"120.0", HeaderKind::count, true, 120},
      {"+7", HeaderKind::count, true, 7},
      {"0", HeaderKind::count, true, 0},
      {"2147483647", HeaderKind::count, true, 2147483647.0},
      {"2147483648", HeaderKind::count, false, 0},
      {"99999999999", HeaderKind::count, false, 0},
      {"-3", HeaderKind::count, false, 0},
      {"12.5", HeaderKind::count, false, 0},
      {"120,5", HeaderKind::rate, false, 0},
      {"100abc", HeaderKind::rate, false, 0},
      {"0x10", HeaderKind::rate, false, 0},
      {"nan", HeaderKind::rate, false, 0},
      {"inf", HeaderKind::number, false, 0},
      {"1e400", HeaderKind::number, false, 0},
      {"", HeaderKind::number, false, 0},
      {"\"\"", HeaderKind::number, false, 0},
      {"0", HeaderKind::rate, false, 0},
      {"-100", HeaderKind::rate, false, 0},
      {"119.88", HeaderKind::rate, true, 119.88},
      {"1e3", HeaderKind::rate, true, 1000},
      {"-0.25", HeaderKind::number, true, -0.25},
      {".5", HeaderKind::number, true, 0.5},
      {"5.", HeaderKind::number, true, 5},
      {"1e", HeaderKind::number, false, 0},
      {"-", HeaderKind::number, false, 0},
      {"1 2", HeaderKind::number, false, 0},
      {"-3", HeaderKind::integer, true, -3},
      {"-2147483649", HeaderKind::integer, false, 0},
      // A float holds it: a rate or a scale beyond one would become infinite, or nothing.
      {"1e39", HeaderKind::rate, false, 0},
      {"-1e39", HeaderKind::number, false, 0},
      {"1e-39", HeaderKind::number, false, 0},
      {"3e38", HeaderKind::number, true, 3e38},
  };
  for (const auto& c : cases) {
    // No row expects -1, so a reader that returns true without storing its result fails the
    // comparison below.
    double value = -1.0;
    EXPECT_EQ(ReadHeaderNumber(c.text, c.kind, value), c.read) << "\"" << c.text << "\"";
    if (c.read) EXPECT_DOUBLE_EQ(value, c.value) << c.text;
  }
  int64_t count = 0;
  // The last argument lowers the upper limit and is itself allowed: 70000 fits an int but is
  // refused, 65535 passes.
  EXPECT_FALSE(kw::core::ReadHeaderCount("70000", count, 65535));
  EXPECT_TRUE(kw::core::ReadHeaderCount("65535", count, 65535));
  EXPECT_EQ(count, 65535);
  // The reason quotes the field without its outer blanks and states the range of its kind.
  EXPECT_EQ(kw::core::HeaderFieldReason("NumFrames", " 100abc ", HeaderKind::count),
            "its NumFrames \"100abc\" is no count (a whole number from 0 to 2147483647)");
  EXPECT_EQ(kw::core::HeaderFieldReason("FREQUENCY", "120,5", HeaderKind::rate),
            "its FREQUENCY \"120,5\" is no rate (a number above 0)");
  // 1e39 is a well-formed decimal, so the reason names the float's range instead of a rule of the
  // kind.
  EXPECT_EQ(kw::core::HeaderFieldReason("CHANNEL_GAIN", "1e39", HeaderKind::number),
            "its CHANNEL_GAIN \"1e39\" is no number: it lies beyond a float's range");
}
