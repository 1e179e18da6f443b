// Event_Import_From_Orthotrak: the frames of the trial's ".xls" spreadsheet become its gait events.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands/event_fixture.h"

namespace {

class OrthotrakEventsTest : public EventTest {
 protected:
  std::string Spreadsheet(const std::string& trial, const std::string& text) {
    const std::string path = trial.substr(0, trial.rfind('.')) + ".xls";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
};

}  // namespace

TEST_F(OrthotrakEventsTest, TheSpreadsheetsFramesBecomeTheSixLabels) {
  const std::string trial = scratch.File("walk.c3d");
  AddFile(trial, 400, 100.0f);
  Spreadsheet(trial,
              "Orthotrak\r\nVersion\t6\r\nStarting Frame\t9\r\nRHS\t10\t110.4\r\nRHS FP\t12\r\nRTO\t70\r\n"
              "LHS\t60.5\r\nLHS FP\t62\r\nLTO\t20\t500\r\n");
  Run("Event_Import_From_Orthotrak\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_TRUE(Logged("\tOrthotrak Version Number =\t6"));
  EXPECT_TRUE(Logged("\tOrthotrak Starting Frame =\t10"));
  // Frame S + round(v) + 1 with S = 10.
  EXPECT_EQ(Times(trial, "RHS"), (std::vector<float>{At(21), At(121)}));
  EXPECT_EQ(Times(trial, "RON"), std::vector<float>{At(23)});
  EXPECT_EQ(Times(trial, "RTO"), std::vector<float>{At(81)});
  EXPECT_EQ(Times(trial, "LHS"), std::vector<float>{At(72)});
  EXPECT_EQ(Times(trial, "LON"), std::vector<float>{At(73)});
  // Frame 511 lies past the trial's 400 frames.
  EXPECT_EQ(Times(trial, "LTO"), std::vector<float>{At(31)});
  EXPECT_TRUE(Logged("\t\tWarning! Event_Label LTO was not created because the specified frame 511 isn't valid."));
  // A second run finds every event there already.
  Run("Event_Import_From_Orthotrak\n;\n");
  EXPECT_TRUE(Logged("\t\tInfo! Duplicate Event \tRHS at frame = 21"));
  EXPECT_EQ(Times(trial, "RHS").size(), 2u);
}

TEST_F(OrthotrakEventsTest, RefusedSpreadsheets) {
  const std::string bad = scratch.File("bad.c3d");
  const std::string good = scratch.File("good.c3d");
  AddFile(bad, 400, 100.0f);
  AddFile(good, 400, 100.0f);
  // A spreadsheet without a version gives no events; the next file is still read.
  Spreadsheet(bad, "Starting Frame 1\nRHS 5\n");
  Spreadsheet(good, "Version 1\nStarting Frame 0\nRHS 5\n");
  Run("Event_Import_From_Orthotrak\n;\n");
  EXPECT_TRUE(Logged("\tError! Othotrak Version Number =\t0 is not a valid version"));
  EXPECT_FALSE(HasLabel(bad, "RHS"));
  EXPECT_EQ(Times(good, "RHS"), std::vector<float>{At(7)});
  // A missing spreadsheet ends the command with false.
  std::filesystem::remove(good.substr(0, good.rfind('.')) + ".xls");
  Run("Event_Import_From_Orthotrak\n;\n");
  EXPECT_TRUE(Logged("\tError! Orthotrak file :\t" + good.substr(0, good.rfind('.')) + ".xls\t: did not open."));
  // GLOBAL has no events.
  workspace.files->SetSelection("GLOBAL", false);
  Run("Event_Import_From_Orthotrak\n;\n");
  EXPECT_TRUE(Logged("\t\tWarning! Events don't have a meaning for GLOBAL signals."));
  EXPECT_GE(ErrorCount(), 1);
}
