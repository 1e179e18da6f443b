// Event_Import_From_Orthotrak: the frames of the trial's ".xls" spreadsheet become its gait events.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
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

// Spreadsheets saved in another locale (semicolons or commas between the cells, decimal commas),
// with an empty cell between offsets, and one whose last line the end of the file cuts: each gives
// the frames its offsets say; the cut line is left out with a warning.
TEST_F(OrthotrakEventsTest, SpreadsheetsOfOtherLocalesGiveTheirOwnFrames) {
  const struct {
    const char* what;
    std::string text;
    std::vector<float> rhs, lhs;
    bool cut;
  } cases[] = {
      {"semicolons and decimal commas", "Version;6\nStarting Frame;9\nRHS;10;110,4\nLHS;60,5\n", {At(21), At(121)},
       {At(72)}, false},
      {"tabs and decimal commas", "Version\t6\nStarting Frame\t9\nRHS\t10\t110,4\nLHS\t60,5\n", {At(21), At(121)},
       {At(72)}, false},
      {"commas and points", "Version,6\nStarting Frame,9\nRHS,10,110.4\nLHS,60.5\n", {At(21), At(121)}, {At(72)},
       false},
      {"an empty cell between offsets", "Version\t6\nStarting Frame\t9\nRHS\t10\t\t110.4\nLHS\t60.5\n",
       {At(21), At(121)}, {At(72)}, false},
      // An event line holds any number of offsets: a last one without a line end is kept, named.
      {"a last line without a line end", "Version\t6\nStarting Frame\t9\nRHS\t10\t110.4\nLHS\t60.5\t14",
       {At(21), At(121)}, {At(25), At(72)}, true},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string trial = scratch.File("locale" + std::to_string(++n) + ".c3d");
    AddFile(trial, 400, 100.0f);
    Spreadsheet(trial, c.text);
    g_pWorkspaceFileList->SetSelection(trial, false);
    Run("Event_Import_From_Orthotrak\n;\n");
    EXPECT_EQ(ErrorCount(), 0) << c.what;
    EXPECT_EQ(Times(trial, "RHS"), c.rhs) << c.what;
    EXPECT_EQ(Times(trial, "LHS"), c.lhs) << c.what;
    const bool warned = std::any_of(log.entries.begin(), log.entries.end(), [](const auto& entry) {
      return entry.text.find("without a line end, in the row of the events LHS") != std::string::npos;
    });
    EXPECT_EQ(warned, c.cut) << c.what;
  }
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
  EXPECT_TRUE(Logged("\tError! " + bad.substr(0, bad.rfind('.')) + ".xls: Othotrak Version Number =\t0 is not a valid version"));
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

// A version, a starting frame or an offset that is no number as a whole ("6abc", "0x10", "nan", a
// decimal comma in a spreadsheet of points) refuses the spreadsheet with an error naming it and the
// text: no event of it is made, and the next trial's spreadsheet is still read.
TEST_F(OrthotrakEventsTest, AHeaderNumberThatIsNoNumberRefusesTheSpreadsheet) {
  const std::string bad = scratch.File("bad.c3d");
  const std::string good = scratch.File("good.c3d");
  AddFile(bad, 400, 100.0f);
  AddFile(good, 400, 100.0f);
  Spreadsheet(good, "Version 1\nStarting Frame 0\nRHS 5\n");
  const std::string xls = bad.substr(0, bad.rfind('.')) + ".xls";
  const struct {
    const char* text;
    std::string logged;
  } cases[] = {
      {"Version\t6abc\nStarting Frame\t9\nRHS\t10\n", "\tError! " + xls + ": Othotrak Version Number =\t\"6abc\" is not a valid version"},
      {"Version\t0x10\nStarting Frame\t9\nRHS\t10\n", "\tError! " + xls + ": Othotrak Version Number =\t\"0x10\" is not a valid version"},
      {"Version\tnan\nStarting Frame\t9\nRHS\t10\n", "\tError! " + xls + ": Othotrak Version Number =\t\"nan\" is not a valid version"},
      {"Version\t6\nStarting Frame\t9abc\nRHS\t10\n", "\tError! " + xls + ": Orthotrak Starting Frame =\t\"9abc\" is not a valid frame"},
      {"Version\t6\nStarting Frame\tinf\nRHS\t10\n", "\tError! " + xls + ": Orthotrak Starting Frame =\t\"inf\" is not a valid frame"},
      {"Version\t6\nStarting Frame\t9\nRHS\t10\t12abc\n",
       "\tError! The Orthotrak frame offset 12abc gives no frame number; no event of " + xls + " is imported"},
      {"Version\t6\nStarting Frame\t9\nRHS\t10\t0x10\n",
       "\tError! The Orthotrak frame offset 0x10 gives no frame number; no event of " + xls + " is imported"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Spreadsheet(bad, c.text);
    Run("Event_Import_From_Orthotrak\n;\n");
    EXPECT_TRUE(Logged(c.logged));
    EXPECT_FALSE(HasLabel(bad, "RHS"));
    EXPECT_EQ(Times(good, "RHS"), std::vector<float>{At(7)});
  }
  // A version with a fraction is its integer value; an offset of FP among the offsets is 0.
  Spreadsheet(bad, "Version\t6.5\nStarting Frame\t9\nRTO\t10\tFP\n");
  Run("Event_Import_From_Orthotrak\n;\n");
  EXPECT_TRUE(Logged("\tOrthotrak Version Number =\t6"));
  EXPECT_EQ(Times(bad, "RTO"), (std::vector<float>{At(11), At(21)}));
}

// Every field of a toe-off line after its word is an offset, an FP among them the offset 0 (wherever
// it stands, first too); a heel line's FP after its word makes it the force-platform form.
TEST_F(OrthotrakEventsTest, AnFPOfAToeOffLineIsTheOffsetZeroWhereverItStands) {
  const std::string trial = scratch.File("toe.c3d");
  AddFile(trial, 400, 100.0f);
  const struct {
    const char* line;
    const char* label;
    std::vector<int> frames;  // S = 10: the frame of offset v is 11 + v
  } cases[] = {
      {"RTO FP 3", "RTO", {11, 14}},  {"LTO FP", "LTO", {11}},        {"RTO 3 FP", "RTO", {14, 11}},
      {"RTO;FP;3", "RTO", {11, 14}},  {"RHS FP 3", "RON", {14}},      {"LHS\tFP\t3\t5", "LON", {14, 16}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    for (const char* label : {"RTO", "LTO", "RON", "LON"}) AddLabel(trial, label, {});
    Spreadsheet(trial, std::string("Version 6\nStarting Frame 9\n") + c.line + "\n");
    Run("Event_Import_From_Orthotrak\n;\n");
    EXPECT_EQ(ErrorCount(), 0);
    std::vector<float> times;
    for (int frame : c.frames) times.push_back(At(frame));
    std::sort(times.begin(), times.end());
    EXPECT_EQ(Times(trial, c.label), times);
  }
}

// A spreadsheet that is there but cannot be read (a folder, a FIFO) is refused with the reason.
TEST_F(OrthotrakEventsTest, ASpreadsheetThatCannotBeReadIsRefusedWithTheReason) {
  const std::string folder = scratch.File("folder.c3d"), fifo = scratch.File("fifo.c3d");
  AddFile(folder, 400, 100.0f);
  std::filesystem::create_directories(scratch.File("folder.xls"));
  Run("Event_Import_From_Orthotrak\n;\n");
  EXPECT_TRUE(Logged("\tError! " + scratch.File("folder.xls") + " could not be read: it is a directory"));
  ASSERT_EQ(::mkfifo(scratch.File("fifo.xls").c_str(), 0644), 0);
  AddFile(fifo, 400, 100.0f);
  workspace.files->SetSelection(fifo, false);
  Run("Event_Import_From_Orthotrak\n;\n");
  EXPECT_TRUE(Logged("\tError! " + scratch.File("fifo.xls") + " could not be read: it is not a regular file (a FIFO)"));
  EXPECT_GE(ErrorCount(), 1);
}
