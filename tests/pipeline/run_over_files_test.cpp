// A pipeline script that runs a 3D-to-1D command over the selected motion files.
#include <gtest/gtest.h>

#include <cmath>

#include "data/data_table.h"
#include "data/row.h"
#include "pipeline/signal_3d_to_1d.h"
#include "pipeline_fixture.h"
#include "workspace/workspace_fixture.h"

namespace {

// Marks a missing value, both in the points read and in the results written.
constexpr float kNo = -999999.0f;

// The straight-line distance of each point from the first point of its range.
class CTestDistanceCommand : public CCommandSignal3Dto1DBase {
 public:
  // The second name lets a script call the same command differently, which a later test uses.
  CTestDistanceCommand() {
    SetNames({"Test_Distance", "Test_Distance_Alias"});
    Description = "Distance from the first point of each range";
  }
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CTestDistanceCommand>(); }
  // Appends one value for every point, so results stay in step with the frames; a point with a
  // missing coordinate gives a missing value instead of being left out. An empty range is reported
  // as a failure.
  bool ComputeFromPoints(const std::vector<FramePoint>& points, std::vector<float>& values) override {
    if (points.empty()) return false;
    for (const FramePoint& p : points) {
      const bool missing = p[0] == kNo || p[1] == kNo || p[2] == kNo;
      const FramePoint& q = points.front();
      values.push_back(missing ? kNo : std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                                                 (p[2] - q[2]) * (p[2] - q[2])));
    }
    return true;
  }
};

// Sets up two selected files with one marker each. The points are chosen for easy distances: in
// walk1 (0, 3, 4) is 5 from the origin and (0, 6, 8) is 10, and the last point of walk2 has a
// missing coordinate.
class RunOverFilesTest : public PipelineTest {
 protected:
  RunOverFilesTest() {
    workspace.ResetWorkspace();
    g_pDataTable = new CDataTable;  // the object list deletes it
    catalogue.RegisterCommand(std::make_unique<CTestDistanceCommand>());
    AddFile("/data/walk1.c3d", 4, {{0, 0, 0}, {0, 3, 4}, {0, 6, 8}, {1, 1, 1}});
    AddFile("/data/walk2.c3d", 3, {{1, 1, 1}, {2, 1, 1}, {kNo, 0, 0}});
    workspace.files->SetSelection("ALL_FILES", false);
  }
  void AddFile(const std::string& path, int32_t frames, const std::vector<FramePoint>& points) {
    ZIdCapDataFile* file = workspace.Add(path);
    file->m_FrameCount = frames;
    file->m_PointRate = 50.0f;
    auto* marker = new CRow(path, "RASI", "", SignalTypes::TARGET, 0);
    // A sample takes five numbers, the three coordinates followed by two zeros, so the row holds
    // five times as many values as there are points.
    for (const FramePoint& p : points) marker->samples.insert(marker->samples.end(), {p[0], p[1], p[2], 0.0f, 0.0f});
    g_pDataTable->AddSignal(marker);
  }
  // A missing row gives an empty list, so tests can check "no result" without handling a null
  // pointer.
  static std::vector<float> Result(const std::string& file, const std::string& name) {
    CRow* row = g_pDataTable->FindSignal(file, name, SignalTypes::DERIVED, true, "");
    return row ? row->CopyComponentToArray(0) : std::vector<float>{};
  }
  // Counts by asking for index 0, 1, 2 and so on until no row comes back. A file without an entry
  // counts as 0.
  static int DerivedCount(const std::string& file) {
    int32_t entry = 0;
    if (!g_pDataTable->FindFileEntry(file, entry)) return 0;
    int count = 0;
    while (g_pDataTable->GetSignalAt(entry, SignalTypes::DERIVED, count)) ++count;
    return count;
  }

  WorkspaceFixture workspace;
};

// The suffix is set as a pipeline parameter and used through ::SUFFIX, so RASI gives RASI_DIST.
// The event sequence is left empty, and the results then cover all frames of a file.
const std::string kScript =
    "! Distances of RASI\n"
    "Set_Pipeline_Parameter\n/PARAMETER_NAME=SUFFIX\n/PARAMETER_VALUE=_DIST\n;\n"
    "Test_Distance\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=RASI\n/RESULT_SUFFIX=::SUFFIX\n/EVENT_SEQUENCE=\n;\n";

}  // namespace

TEST_F(RunOverFilesTest, OneDerivedResultPerSelectedFile) {
  RunText(kScript);
  EXPECT_EQ(pipeline.Commands.size(), 2u);
  // One value per frame, with the last point (1, 1, 1) at the square root of 3 from the origin.
  EXPECT_EQ(Result("/data/walk1.c3d", "RASI_DIST"), (std::vector<float>{0, 5, 10, std::sqrt(3.0f)}));
  EXPECT_EQ(Result("/data/walk2.c3d", "RASI_DIST"), (std::vector<float>{0, 1, kNo}));
  EXPECT_EQ(DerivedCount("/data/walk1.c3d"), 1);
  EXPECT_EQ(DerivedCount("/data/walk2.c3d"), 1);
  EXPECT_EQ(Lines(LOG_FILE),
            (std::vector<std::string>{"\tFile:      \t/data/walk1.c3d", "\tFile:      \t/data/walk2.c3d"}));
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_EQ(Lines(LOG_WARNING), std::vector<std::string>{});
  // The command's text as run, with the pipeline parameter substituted.
  bool substituted = false;
  for (const std::string& line : Lines(LOG_COMMAND_TEXT)) substituted |= line.find("_DIST") != std::string::npos;
  EXPECT_TRUE(substituted);

  // Running again finds the same rows; only the selected file is processed.
  workspace.files->SetSelection("/data/walk2.c3d", false);
  // The log is emptied but the table is kept, so the second run meets the row of the first. A
  // count still at 1 shows that the row was reused.
  log.entries.clear();
  RunText(kScript);
  EXPECT_EQ(DerivedCount("/data/walk2.c3d"), 1);
  EXPECT_EQ(Lines(LOG_FILE), std::vector<std::string>{"\tFile:      \t/data/walk2.c3d"});
}

TEST_F(RunOverFilesTest, HaltOnErrorStopsAtACommandNotAvailableYet) {
  const std::string script =
      "Find_Representative_Signal\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=RASI\n;\n"
      "Test_Distance\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=RASI\n/RESULT_NAMES=AFTER\n/EVENT_SEQUENCE=\n;\n";
  RunText(script, true);
  EXPECT_TRUE(
      Logged("\tError! The command Find_Representative_Signal is not available yet; it was not run."));
  EXPECT_TRUE(Logged("\nThe pipeline has exited on the first error message\n"));
  // No result and no file line together show that the second command was not started at all,
  // rather than started and failed.
  EXPECT_TRUE(Result("/data/walk1.c3d", "AFTER").empty());
  EXPECT_TRUE(Lines(LOG_FILE).empty());

  // Without halt-on-error the next command runs.
  log.entries.clear();
  RunText(script, false);
  EXPECT_EQ(Result("/data/walk1.c3d", "AFTER"), (std::vector<float>{0, 5, 10, std::sqrt(3.0f)}));
  EXPECT_EQ(Lines(LOG_FILE).size(), 2u);
}

TEST_F(RunOverFilesTest, ACheckFailureIsAnErrorOfTheRun) {
  const std::string script =
      "Test_Distance\n/SIGNAL_TYPES=TARGET\n/EVENT_SEQUENCE=\n;\n"
      "Test_Distance_Alias\n/SIGNAL_TYPES=TARGET\n/RESULT_NAMES=NEXT\n/EVENT_SEQUENCE=\n;\n";
  // The first command gives no result name and is refused; the second, called by its other name,
  // must still run. It names no signal either, and gets the distances of RASI, the one marker in
  // the file.
  RunText(script, false);
  EXPECT_EQ(Lines(LOG_ERROR), std::vector<std::string>{"\tError! You must specify the Result_Names"});
  EXPECT_EQ(Result("/data/walk1.c3d", "NEXT"), (std::vector<float>{0, 5, 10, std::sqrt(3.0f)}));
  EXPECT_EQ(DerivedCount("/data/walk1.c3d"), 1);

  // Removes the row left by the run above. Otherwise it would still be counted after the halted
  // run, and a count of 0 could not show that the second command was skipped.
  g_pDataTable->FindSignal("/data/walk1.c3d", "NEXT", SignalTypes::DERIVED, true, "")->DeleteFromTable(*g_pDataTable);
  log.entries.clear();
  RunText(script, true);
  EXPECT_EQ(DerivedCount("/data/walk1.c3d"), 0);
}
