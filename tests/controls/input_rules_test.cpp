// The checks of the small input dialogs, without the dialogs.
#include <gtest/gtest.h>

#include "controls/input_rules.h"
#include "core/paths.h"

using namespace kw::controls;

TEST(InputRules, IntegerRangeAndWholeNumbers) {
  int value = 5;
  // The check returns an empty text when the input is fine and otherwise the message to show. Both
  // limits belong to the range.
  EXPECT_EQ(CheckIntegerInput("-9999999", kInputIntegerMinimum, kInputIntegerMaximum, value), "");
  EXPECT_EQ(value, -9999999);
  EXPECT_EQ(CheckIntegerInput("9999999", kInputIntegerMinimum, kInputIntegerMaximum, value), "");
  EXPECT_EQ(value, 9999999);
  EXPECT_EQ(CheckIntegerInput("10000000", kInputIntegerMinimum, kInputIntegerMaximum, value),
            "Value must be between -9999999 and 9999999!");
  // A refused number leaves the caller's value as it was.
  EXPECT_EQ(value, 9999999);
  EXPECT_EQ(CheckIntegerInput("12abc", 0, 100, value), "Please enter an integer.");
  // Without leading digits the input gets the range message for 1 to 100, whereas 12abc, whose 12
  // lies within 0 to 100, gets the one about integers.
  EXPECT_EQ(CheckIntegerInput("abc", 1, 100, value), "Value must be between 1 and 100!");
}

TEST(InputRules, ModelNamesAndTexts) {
  const std::vector<std::string> models = {"Gait", "/data/static.c3d"};
  EXPECT_EQ(CheckNewModelName("", models), "Please enter a new model name.");
  EXPECT_EQ(CheckNewModelName("Gait", models),
            "There is already a model with that name!\n\nPlease enter a new model name.");
  EXPECT_EQ(CheckNewModelName("gait", models), "");
  EXPECT_EQ(CheckCalibrationModel("", models), "Please enter a standing calibration file name.");
  // A calibration file is refused when its path is already the name of a model.
  EXPECT_NE(CheckCalibrationModel("/data/static.c3d", models), "");
  EXPECT_EQ(RemoveCarriageReturns("a\r\nb\r\n"), "a\nb\n");
  EXPECT_EQ(ComposeMetricName("_MAX", true, "LKneeAngle"), "LKneeAngle_MAX");
  EXPECT_EQ(ComposeMetricName("_MAX", false, "LKneeAngle"), "_MAX");
  // Everything after the last separator goes, and the separator itself stays.
  EXPECT_EQ(FolderWithSeparator("/data/trials/list.csv"), "/data/trials/");
}
