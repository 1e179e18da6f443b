// The path distances on a square, gap filling with Interpolate and Replace.
#include <cmath>

#include "commands/signal_commands_fixture.h"

namespace {


class PathTest : public SignalCommandTest {
 protected:
  PathTest() {
    AddFile(kWalk, 8, 10.0f);
    // Round a unit square and back along its first side, with frame 7 missing.
    AddRow(kWalk, "M", SignalTypes::TARGET,
           {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {0.5f, 0, 0}, {kNo, 0, 0}, {1, 0, 0}},
           10.0f);
    AddEvents(kWalk, "ON", {0.0f});
    AddEvents(kWalk, "OFF", {0.4f});
  }
};

TEST_F(PathTest, DistanceAlongASquare) {
  RunText(
      "Distance_Along_Path\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M\n/RESULT_SUFFIX=_D\n/EVENT_SEQUENCE=\n;\n");
  // The steps are summed; a missing point is missing and the total goes on from the last present one.
  EXPECT_EQ(Values(kWalk, "M_D", SignalTypes::DERIVED), (std::vector<float>{0, 1, 2, 3, 4, 4.5f, kNo, 5}));
}

TEST_F(PathTest, ParallelAndPerpendicularToTheFirstSide) {
  // The path of each instance runs from the position at ON (frame 1) to that at OFF (frame 5): both
  // are the origin, so the path has no length.
  RunText(
      "Distance_Parallel_To_Path\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M\n/RESULT_NAME=PAR\n"
      "/EVENT_SEQUENCE=ON+OFF\n;\n");
  EXPECT_TRUE(
      Logged("\tWarning! The path from 0.000000 s to 0.400000 s has no length; its distances are missing"));
  EXPECT_EQ(Values(kWalk, "PAR", SignalTypes::DERIVED), std::vector<float>(8, kNo));

  // A fixed end point (kind 2): the path from the position at ON to (2, 0, 0).
  AddRow(kWalk, "END", SignalTypes::METRIC, {{2}, {0}, {0}});
  RunText(
      "Distance_Parallel_To_Path\n/SIGNAL_TYPES=TARGET+METRIC\n/SIGNAL_NAMES=M+END\n/RESULT_NAME=PAR\n"
      "/EVENT_SEQUENCE=ON+OFF\n;\n"
      "Distance_Perpendicular_To_Path\n/SIGNAL_TYPES=TARGET+METRIC\n/SIGNAL_NAMES=M+END\n/RESULT_NAME=PER\n"
      "/EVENT_SEQUENCE=ON+OFF\n/NORMALIZE_TO_DISTANCE=FALSE\n;\n");
  // Parallel: frames after ON up to OFF, divided by the length 2; perpendicular: one frame more, left
  // positive.
  EXPECT_EQ(Values(kWalk, "PAR", SignalTypes::DERIVED),
            (std::vector<float>{kNo, 0.5f, 0.5f, 0, 0, kNo, kNo, kNo}));
  EXPECT_EQ(Values(kWalk, "PER", SignalTypes::DERIVED), (std::vector<float>{kNo, 0, 1, 1, 0, 0, kNo, kNo}));
  AddRow(kWalk, "R", SignalTypes::TARGET,
         {{0, 0, 0}, {1, -3, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 10.0f);
  RunText(
      "Distance_Perpendicular_To_Path\n/SIGNAL_TYPES=TARGET+METRIC\n/SIGNAL_NAMES=R+END\n/RESULT_NAME=PER\n"
      "/EVENT_SEQUENCE=ON+OFF\n/NORMALIZE_TO_DISTANCE=FALSE\n;\n");
  EXPECT_EQ(Values(kWalk, "PER", SignalTypes::DERIVED)[1], -3.0f);

  // Selections that fit no path, and refused types.
  log.entries.clear();
  RunText(
      "Distance_Parallel_To_Path\n/SIGNAL_TYPES=METRIC\n/SIGNAL_NAMES=END\n/RESULT_NAME=NONE\n;\n"
      "Distance_Perpendicular_To_Path\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=M\n/RESULT_NAME=NONE\n;\n");
  EXPECT_FALSE(Find(kWalk, "NONE", SignalTypes::DERIVED));
  EXPECT_TRUE(Logged("Warning! - Analog Signals cannot be used with this command!"));
}

TEST_F(PathTest, TheGlobalEntryIsPassedOver) {
  workspace.files->SetSelection("GLOBAL", false);
  RunText("Distance_Parallel_To_Path\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M\n/RESULT_NAME=PAR\n;\n");
  EXPECT_TRUE(Logged("\t\tWarning! Events don't have a meaning for GLOBAL signals."));
}

class GapTest : public SignalCommandTest {
 protected:
  GapTest() {
    AddFile(kWalk, 40, 100.0f);
    // A cubic with a gap of 10 frames (11 to 20) and one of 11 (26 to 36).
    std::vector<float> x;
    for (int f = 1; f <= 40; ++f) {
      const float t = static_cast<float>(f) / 10.0f;
      x.push_back((f >= 11 && f <= 20) || (f >= 26 && f <= 36) ? kNo : t * t * t - 2 * t);
    }
    cubic = x;
    AddSeries(kWalk, "C", SignalTypes::DERIVED, x, 100.0f);
  }
  std::vector<float> cubic;
};

TEST_F(GapTest, InterpolateFillsGapsUpToTheMaximum) {
  RunText("Interpolate\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=C\n/RESULT_SUFFIX=_I\n;\n");
  const std::vector<float> filled = Values(kWalk, "C_I", SignalTypes::DERIVED);
  ASSERT_EQ(filled.size(), 40u);
  for (int f = 11; f <= 20; ++f) {
    const float t = static_cast<float>(f) / 10.0f;
    EXPECT_NEAR(filled[static_cast<size_t>(f - 1)], t * t * t - 2 * t, 1e-3) << f;
  }
  for (int f = 26; f <= 36; ++f) EXPECT_EQ(filled[static_cast<size_t>(f - 1)], kNo) << f;
  EXPECT_TRUE(Logged("\tMAXIMUM_GAP\t=\t10"));

  struct Case {
    std::string parameters, message;
  };
  const std::vector<Case> refused = {
      {"/MAXIMUM_GAP=0\n", "\tError! MAXIMUM_GAP holds \"0\", which is below 1; the command was not run."},
      {"/POLYNOMIAL_ORDER=1\n", "\tError! POLYNOMIAL_ORDER holds \"1\", which is below 2; the command was not run."},
      {"/NUM_FIT=1\n", "\tError! 2 x NUM_FIT must be greater than POLYNOMIAL_ORDER"},
      {"/NUM_FIT=\n", "\t\tError! Processing aborted because Command Parameter NUM_FIT was empty"},
      // An expression is checked per file: an order of 1 is refused there too.
      {"/POLYNOMIAL_ORDER=3-2\n", "\tError! POLY_ORDER must be greater than 1"},
  };
  for (const Case& c : refused) {
    log.entries.clear();
    RunText("Interpolate\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=C\n/RESULT_SUFFIX=_R\n" + c.parameters +
            ";\n");
    EXPECT_TRUE(Logged(c.message)) << c.parameters;
    EXPECT_FALSE(Find(kWalk, "C_R", SignalTypes::DERIVED)) << c.parameters;
  }
}

TEST_F(GapTest, ReplaceARange) {
  RunText("Replace\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=C\n/START_FRAME=11\n/END_FRAME=20\n;\n");
  const std::vector<float> replaced = Values(kWalk, "C", SignalTypes::DERIVED);
  ASSERT_EQ(replaced.size(), 40u);
  EXPECT_NEAR(replaced[14], 1.5f * 1.5f * 1.5f - 3.0f, 1e-3);
  EXPECT_EQ(replaced[30], kNo);

  log.entries.clear();
  RunText(
      "Replace\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=C\n/START_FRAME=3\n/END_FRAME=5\n;\n"
      "Replace\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=C\n/START_FRAME=11\n/END_FRAME=20\n/NUM_FIT=1\n;\n");
  EXPECT_TRUE(Logged("\tError!! Start frame must be greater than the num_fit!"));
  EXPECT_TRUE(Logged("\tError! 2 x NUM_FIT must be greater than POLYNOMIAL_ORDER"));
}

}  // namespace
