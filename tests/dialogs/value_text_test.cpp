/*
 * Checks how dialog text becomes a number and how numbers become dialog text, with tables of
 * accepted and refused input and fixed formatting samples.
 */
#include "dialogs/value_text.h"

#include <gtest/gtest.h>

using kw::dialogs::FormatDialogFloat;
using kw::dialogs::FormatDialogNumber;
using kw::dialogs::ParseDialogNumber;

namespace {

TEST(DialogNumbers, AcceptedAndRefusedTexts) {
  const std::pair<const char*, double> accepted[] = {{"1.5e3", 1500.0}, {"-2", -2.0}, {"+.5", 0.5},
                                                     {" 3\t", 3.0},     {"0", 0.0},   {"20.000000", 20.0}};
  for (const auto& [text, value] : accepted) {
    ASSERT_TRUE(ParseDialogNumber(text)) << text;
    EXPECT_DOUBLE_EQ(*ParseDialogNumber(text), value) << text;
  }
  // The whole text must be one finite decimal number: 1e400 overflows a double, and 3 4 leaves
  // text after the first number.
  for (const char* text : {"", "  ", "1,5", "1.5.", "nan", "-inf", "0x1p3", "1e400", "3 4", "e5"}) {
    EXPECT_FALSE(ParseDialogNumber(text)) << text;
  }
}

TEST(DialogNumbers, DoublesShowFifteenDigitsAndFloatsSix) {
  EXPECT_EQ(FormatDialogNumber(0.2), "0.2");
  EXPECT_EQ(FormatDialogNumber(0.035 * 1000.0), "35");
  EXPECT_EQ(FormatDialogNumber(12.3456789), "12.3456789");
  EXPECT_EQ(FormatDialogNumber(1234567.0), "1234567");
  EXPECT_EQ(FormatDialogFloat(-0.0125f), "-0.0125");
  EXPECT_EQ(FormatDialogFloat(0.1f), "0.1");
  // Six significant digits cannot hold seven, so the float is rounded and shown with an exponent,
  // while the double above keeps 1234567.
  EXPECT_EQ(FormatDialogFloat(1234567.0f), "1.23457e+06");
}

}  // namespace
