// The calling order of the analysis: the assembly to a hundredth of the constraint tolerance, one
// motion step per frame, and the lines each outcome gives.
#include <cstring>

#include "simulation/multibody/mb_driver.h"
#include "simulation/multibody/model_fixture.h"

namespace {

using namespace mb_test;

TEST_F(ModelTest, DriverAssemblesTightlyAndStepsFrameByFrame) {
  PrescribeFeet(true);
  M().appliedTorqueJoint = 6;
  M().appliedTorqueAxis = 2;
  M().appliedTorqueValue = 3.0;
  // An interval of 0.2 over 20 frames makes each Step advance the time by 0.01.
  MbMotionDriver driver(0.2, 20);
  const State bent = BentState();
  int lock[kMbSpeeds] = {};
  // Sets entries 0 to 5 and 15 to 20; the other speeds keep their zero flag.
  for (int i = 0; i < 6; ++i) lock[i] = lock[15 + i] = 1;
  ASSERT_EQ(driver.Start(bent.data(), lock), 0);
  double position[kMbConstraints];
  // Read before the first Step, so the errors are those of the assembled pose and not of the
  // motion.
  MbPositionErrors(position);
  EXPECT_LE(Largest(position, kMbConstraints), 1e-6);  // ctol / 100
  for (int frame = 1; frame <= 20; ++frame) {
    EXPECT_EQ(driver.Step(), 0) << frame;
    EXPECT_EQ(driver.Frame(), frame);
    EXPECT_EQ(MbInstance().stage, 3);  // the queries describe the frame reached
  }
  EXPECT_NEAR(driver.Time(), 0.2, 1e-12);
  EXPECT_TRUE(driver.Messages().empty());
  // Step returns 0 here as well, so a caller learns from Frame, not from the result, that the end
  // is reached.
  EXPECT_EQ(driver.Step(), 0);  // past the last frame nothing moves
  EXPECT_EQ(driver.Frame(), 20);
}

TEST_F(ModelTest, DriverStopsOnARecordedError) {
  PrescribeFeet(true);
  const double none[9] = {};
  MbSetBodyMass(kMbLth, 0.0);
  MbSetBodyInertia(kMbLth, none);
  MbMotionDriver driver(1.0, 10);
  // The body without mass or inertia does not hinder the assembly; the failure shows only in the
  // first Step.
  ASSERT_EQ(driver.Start(StandingState().data()), 0);
  EXPECT_EQ(driver.Step(), kMbErrRecorded);
  EXPECT_TRUE(driver.Stopped());
  ASSERT_EQ(driver.Messages().size(), 1u);
  EXPECT_EQ(driver.Messages()[0], "Error! The multibody equations failed with error 47 (routine 17) at frame 1.");
  // Once stopped, Step returns 0 rather than repeating the error, and the frame stays at the one
  // that failed, so Stopped must be asked.
  EXPECT_EQ(driver.Step(), 0);
  EXPECT_EQ(driver.Frame(), 1);
}

// Frame 0 selects the assembly's lines: error 1 is a warning at frame 3 but an error at frame 0.
TEST(MbOutcomes, EachDriverOutcomeGivesItsLine) {
  MbScopedModel model;
  const struct {
    int err, frame;
    const char* text;
  } cases[] = {
      {0, 3, ""},
      {1, 3, "Warning! A step was accepted at the minimum step size with its error above the tolerance at frame 3."},
      {2, 4, "Error! The integration locked up at frame 4."},
      {3, 5, "Error! A constraint error above the tolerance could not be avoided at frame 5."},
      {1, 0, "Error! The initial pose could not be assembled: the constraints stay open."},
      {2, 0, "Error! The initial pose could not be assembled within 1000 evaluations."},
  };
  for (const auto& c : cases) EXPECT_EQ(MbOutcomeText(c.err, c.frame), c.text) << c.err << " " << c.frame;
}

}  // namespace
