// Whole-trial metrics of a trial of one frame, through batch runs: every statistic of the metric
// family of the catalogue takes the one sample as its window, so that the maximum, minimum, mean,
// median and sum are the sample and the root mean square its size; the standard deviation (two
// samples) and the integral (a pair of frames) have none, and fail saying that one frame was given,
// as the golf swing plane does (three points).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/program_commands.h"
#include "batch_fixture.h"
#include "commands/metric/metric_statistics.h"
#include "core/text_catalogue.h"
#include "pipeline/command_catalogue.h"
#include "kestrova_test_paths.h"

namespace batch {
namespace {

namespace fs = std::filesystem;

// The numbers of the first data row of an exported table (the row after ITEM), cells 1 on.
std::vector<double> FirstDataRow(const std::string& table) {
  std::istringstream lines(table);
  bool item = false;
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> cells;
    std::stringstream cellsOf(line);
    for (std::string cell; std::getline(cellsOf, cell, '\t');) cells.push_back(cell);
    if (!item) {
      item = !cells.empty() && cells[0] == "ITEM";
      continue;
    }
    std::vector<double> values;
    for (size_t c = 1; c < cells.size(); ++c) values.push_back(std::stod(cells[c]));
    return values;
  }
  return {};
}

class BatchOneFrameMetricsTest : public BatchTest {
 protected:
  fs::path Folder() const { return fs::path(settings.folder.path()); }
  std::string Run(const std::string& trial, const std::string& script, int expected) {
    Write("script.kss", script);
    std::string out;
    EXPECT_EQ(Batch(trial + " -s script.kss --batch", out), expected) << out;
    return out;
  }
};

TEST_F(BatchOneFrameMetricsTest, AWholeTrialMetricOfOneFrameIsItsSample) {
  fs::copy_file(Walking(), Folder() / "walk.c3d");
  Run("walk.c3d",
      "Export_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=one.c3d\n/EXPORT_START_FRAME=200\n"
      "/EXPORT_END_FRAME=200\n;\n",
      0);
  Run("one.c3d", "Export_Data_To_Ascii_File\n/FILE_NAME=heel.txt\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL\n;\n", 0);
  const std::vector<double> heel = FirstDataRow(ReadAll((Folder() / "heel.txt").string()));
  ASSERT_EQ(heel.size(), 3u);
  // The statistic of one sample per component, or nothing for those that need more.
  const std::map<std::string, std::vector<double>> expected = {
      {"Metric_Maximum", heel},
      {"Metric_Minimum", heel},
      {"Metric_Mean", heel},
      {"Metric_Median", heel},
      {"Metric_Sum", heel},
      {"Metric_Root_Mean_Squared", {std::fabs(heel[0]), std::fabs(heel[1]), std::fabs(heel[2])}},
      {"Metric_StdDev", {}},
      {"Metric_Integrate", {}},
  };
  CreateTextCatalogue();
  kw::app::AddProgramCommandFactories();
  CCommandCatalogue catalogue;
  RegisterAllCommands(catalogue);
  std::vector<std::string> statistics;
  for (const auto& prototype : catalogue.Prototypes)
    if (dynamic_cast<const CCommandMetricBase*>(prototype.get()) != nullptr)
      statistics.push_back(prototype->ScriptName());
  ASSERT_EQ(statistics.size(), expected.size());
  for (const std::string& statistic : statistics) {
    SCOPED_TRACE(statistic);
    const auto wanted = expected.find(statistic);
    ASSERT_NE(wanted, expected.end()) << "a statistic without an expected value";
    const std::string table = (Folder() / "metric.txt").string();
    fs::remove(table);
    const std::string script = statistic + "\n/RESULT_METRIC_NAME=HEEL\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL\n"
                                           "/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n";
    if (wanted->second.empty()) {
      // The metric alone fails, saying why: one frame is not none. So too over an event window of
      // the one frame.
      const std::string said = "Error! " + statistic + " of TARGET::ORIGINAL::R_HEEL in one.c3d: the metric needs two samples (";
      const std::string made = "); METRIC::PROCESSED::HEEL was not made.";
      std::string log = Run("one.c3d", script, 1);
      EXPECT_NE(log.find(said + "one frame was given" + made), std::string::npos) << log;
      EXPECT_EQ(log.find("no frames of data"), std::string::npos) << log;
      log = Run("one.c3d",
                "Event_Explicit\n/EVENT_NAME=ON\n/FRAME=1\n;\n" +
                    Replaced(script, "/GENERATE", "/EVENT_SEQUENCE=ON+EOF\n/GENERATE"),
                1);
      EXPECT_NE(log.find(said + "its event window holds one frame" + made), std::string::npos) << log;
      EXPECT_EQ(log.find("no frames of data"), std::string::npos) << log;
      continue;
    }
    const std::string log =
        Run("one.c3d",
            script + "Export_Data_To_Ascii_File\n/FILE_NAME=" + table +
                "\n/SIGNAL_TYPES=METRIC\n/SIGNAL_NAMES=HEEL\n/SIGNAL_FOLDER=PROCESSED\n;\n",
            0);
    EXPECT_EQ(log.find("was deleted"), std::string::npos) << log;
    const std::vector<double> metric = FirstDataRow(ReadAll(table));
    ASSERT_EQ(metric.size(), 3u) << ReadAll(table);
    for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(metric[c], wanted->second[c], 1e-6) << c;
  }
  // The plane through a marker's path takes three of its points.
  const std::string log = Run("one.c3d",
                              "Metric_Golf_Swing_Plane\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL\n"
                              "/RESULT_METRIC_NAME=PLANE\n;\n",
                              1);
  EXPECT_NE(log.find("Error! Metric_Golf_Swing_Plane of TARGET::ORIGINAL::R_HEEL in one.c3d: the metric needs three "
                     "samples (one frame was given); METRIC::PROCESSED::PLANE was not made."),
            std::string::npos)
      << log;
}

}  // namespace
}  // namespace batch
