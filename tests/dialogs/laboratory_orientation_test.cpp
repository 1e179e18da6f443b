/*
 * Checks the calculations behind the laboratory orientation without opening a dialog. Vectors
 * decide which axis buttons start checked; the buttons and start vectors then go to
 * AcceptLaboratoryOrientation, which yields two axes, their cross product and a matrix, or an
 * error. Defaults pass through the profile settings, where the axial direction is stored reversed,
 * as gravity.
 */
#include "force/laboratory_orientation.h"

#include <gtest/gtest.h>

#include "settings_fixture.h"

using namespace kw::force;

namespace {

// Passing -1 gives a column with no button checked.
AxisButtons Only(int button) {
  AxisButtons buttons{};
  if (button >= 0) buttons[static_cast<size_t>(button)] = true;
  return buttons;
}

// The order must match the button indexes used by ButtonAxis: plus axes are even, minus axes odd.
enum { PX, MX, PY, MY, PZ, MZ };

TEST(LaboratoryOrientation, ButtonsCheckedByAVector) {
  EXPECT_EQ(ButtonsCheckedBy({0, 1, 0}), Only(PY));
  EXPECT_EQ(ButtonsCheckedBy({0, 0, -1}), Only(MZ));
  EXPECT_EQ(ButtonsCheckedBy({-0.95f, 0.1f, 0}), Only(MX));
  EXPECT_EQ(ButtonsCheckedBy({0.9f, 0.7f, 0}), Only(-1));  // 0.9 is not above 0.9
  for (int button = 0; button < 6; ++button) EXPECT_EQ(ButtonsCheckedBy(ButtonAxis(button)), Only(button));
}

TEST(LaboratoryOrientation, ForwardYAndUpZGiveTheIdentity) {
  std::string error;
  // Both start vectors are +X and would be refused as parallel, so success shows that checked
  // buttons replace them.
  const auto result = AcceptLaboratoryOrientation({1, 0, 0}, {1, 0, 0}, Only(PY), Only(PZ), true, error);
  ASSERT_TRUE(result);
  EXPECT_EQ(error, "");
  EXPECT_EQ(result->third, (AxisVector{1, 0, 0}));
  EXPECT_EQ(result->matrix, (std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
  EXPECT_TRUE(result->makeDefault);

  // Forward +X, up +Y: the medio-lateral axis is +X x +Y = +Z.
  const auto turned = AcceptLaboratoryOrientation({}, {}, Only(PX), Only(PY), false, error);
  ASSERT_TRUE(turned);
  EXPECT_EQ(turned->third, (AxisVector{0, 0, 1}));
  // Each group of four holds one coordinate of the third, forward and up axes in turn: the x parts
  // are 0, 1, 0. The identity above could not tell this layout from its transpose.
  EXPECT_EQ(turned->matrix, (std::array<float, 16>{0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1}));
}

TEST(LaboratoryOrientation, AxesNotAtRightAnglesAreRefused) {
  const std::pair<int, int> cases[] = {{PX, PX}, {PX, MX}, {MZ, PZ}, {PY, MY}};
  for (const auto& [ap, axial] : cases) {
    std::string error;
    EXPECT_FALSE(AcceptLaboratoryOrientation({}, {}, Only(ap), Only(axial), false, error)) << ap << axial;
    EXPECT_EQ(error, "Select and Axial Axis at Right Angle to A/P");
  }
}

TEST(LaboratoryOrientation, UncheckedColumnKeepsItsStartVectorAndOrderPicksPlusAxesFirst) {
  std::string error;
  AxisButtons two{};
  // -X has index 1 and +Z index 4, so a plain scan by index would pick -X.
  two[MX] = true;
  two[PZ] = true;
  const auto picked = AcceptLaboratoryOrientation({}, {}, two, Only(PY), false, error);
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->anteriorPosterior, (AxisVector{0, 0, 1}));  // +Z is looked at before -X

  // No component of the up vector exceeds 0.9, so no button could stand for it and the vector
  // itself must survive.
  const auto kept = AcceptLaboratoryOrientation({0, 1, 0}, {0.6f, 0, 0.8f}, Only(-1), Only(-1), false, error);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->anteriorPosterior, (AxisVector{0, 1, 0}));
  EXPECT_EQ(kept->axial, (AxisVector{0.6f, 0, 0.8f}));
  // Not parallel, but still refused: +Z and the kept vector have a dot product of 0.8, not 0.
  EXPECT_FALSE(AcceptLaboratoryOrientation({0, 1, 0}, {0.6f, 0, 0.8f}, Only(PZ), Only(-1), false, error));
}

TEST(LaboratoryOrientation, DefaultsRoundTripAndMarkTheButtons) {
  TemporarySettings settings;
  EXPECT_EQ(ReadLaboratoryDefaults().gravity, (AxisVector{0, 0, 0}));  // absent keys read 0

  WriteLaboratoryDefaults({0, 0, -1}, {1, 0, 0});
  EXPECT_EQ(GetProfileStdString("laboratory", "AP_Z"), "-1");
  EXPECT_EQ(GetProfileStdString("laboratory", "gravityX"), "-1");
  // Negating the axial 0 gives a floating-point negative zero, which must not reach the stored
  // text.
  EXPECT_EQ(GetProfileStdString("laboratory", "gravityY"), "0");  // not "-0"
  const LaboratoryDefaults defaults = ReadLaboratoryDefaults();
  EXPECT_EQ(defaults.anteriorPosterior, (AxisVector{0, 0, -1}));
  EXPECT_EQ(defaults.gravity, (AxisVector{-1, 0, 0}));

  const LaboratoryOrientationStart start = StartLaboratoryOrientation({0, 1, 0}, {0, 0, 1}, defaults);
  EXPECT_EQ(start.apChecked, Only(PY));
  EXPECT_EQ(start.axialChecked, Only(PZ));
  EXPECT_EQ(start.apDefault, Only(MZ));
  EXPECT_EQ(start.axialDefault, Only(PX));  // against gravity -X

  WriteProfileStdString("laboratory", "AP_Y", "0.5");
  WriteProfileStdString("laboratory", "AP_Z", "");
  WriteProfileStdString("laboratory", "gravityZ", "1");
  const LaboratoryOrientationStart partial =
      StartLaboratoryOrientation({0, 1, 0}, {0, 0, 1}, ReadLaboratoryDefaults());
  // The stored vector is now (0, 0.5, 0), as the empty AP_Z reads 0, and 0.5 is too short to mark
  // a button.
  EXPECT_EQ(partial.apDefault, Only(-1));
  // Gravity (-1, 0, 1) reverses to (1, 0, -1). Each component is judged alone, so two buttons are
  // marked.
  EXPECT_EQ(partial.axialDefault[PX], true);
  EXPECT_EQ(partial.axialDefault[MZ], true);
}

}  // namespace
