// Metrics over an event range, through batch runs: every metric command of the catalogue that
// takes its frames between events (an EVENT_SEQUENCE, or a START_EVENT and an END_EVENT) refuses a
// trial that lacks one of the events, wherever it stands in the range: an "Error!" names the events
// not found and the trial, the run ends with 1, and no metric of that name is left (none made of
// no frames). A range without any event (both line-fit events empty) is refused the same way.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/program_commands.h"
#include "batch_fixture.h"
#include "core/text_catalogue.h"
#include "pipeline/command_catalogue.h"
#include "kestrova_test_paths.h"

namespace batch {
namespace {

namespace fs = std::filesystem;

class BatchMetricEventRangesTest : public BatchTest {
 protected:
  fs::path Folder() const { return fs::path(settings.folder.path()); }
  std::string Run(const std::string& script, int expected) {
    Write("script.kss", script);
    std::string out;
    EXPECT_EQ(Batch("walk.c3d -s script.kss --batch", out), expected) << out;
    return out;
  }
};

// What each command needs besides its range: the signal and the metric's name M (the DFT's
// metrics are named by the signal and a suffix).
const std::map<std::string, std::string> kParameters = {
    {"Metric_Maximum", "/RESULT_METRIC_NAME=M\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL\n/GENERATE_MEAN_AND_STDDEV=FALSE\n"},
    {"Metric_Minimum", "/RESULT_METRIC_NAME=M\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL\n/GENERATE_MEAN_AND_STDDEV=FALSE\n"},
    {"Metric_Mean", "/RESULT_METRIC_NAME=M\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL\n/GENERATE_MEAN_AND_STDDEV=FALSE\n"},
    {"Metric_Median", "/RESULT_METRIC_NAME=M\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL\n/GENERATE_MEAN_AND_STDDEV=FALSE\n"},
    {"Metric_Sum", "/RESULT_METRIC_NAME=M\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL\n/GENERATE_MEAN_AND_STDDEV=FALSE\n"},
    {"Metric_Root_Mean_Squared",
     "/RESULT_METRIC_NAME=M\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL\n/GENERATE_MEAN_AND_STDDEV=FALSE\n"},
    {"Metric_StdDev", "/RESULT_METRIC_NAME=M\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL\n/GENERATE_MEAN_AND_STDDEV=FALSE\n"},
    {"Metric_Integrate", "/RESULT_METRIC_NAME=M\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL\n/GENERATE_MEAN_AND_STDDEV=FALSE\n"},
    {"Metric_To_Fit_Signal_To_Line", "/RESULT_METRIC_NAME=M\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL\n"},
    {"Metric_Compute_Volume_of_a_Convex_Hull_Across_Frames",
     "/RESULT_NAME=M\n/SIGNAL_TYPES=TARGET+TARGET+TARGET+TARGET\n/SIGNAL_NAMES=R_HEEL+L_HEEL+R_ASIS+L_ASIS\n"},
    {"Metric_Compute_DFT_Coefficients",
     "/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL\n/RESULT_SUFFIX=M\n/RESULT_FOLDER=PROCESSED\n/NUM_FREQUENCIES=3\n"},
    {"Metric_Golf_Swing_Plane", "/RESULT_METRIC_NAME=M\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL\n"},
    {"Metric_Frames_Between_Events", "/RESULT_METRIC_NAME=M\n/GENERATE_MEAN_AND_STDDEV=FALSE\n"},
    {"Metric_Time_Between_Events", "/RESULT_METRIC_NAME=M\n/GENERATE_MEAN_AND_STDDEV=FALSE\n"},
    {"Metric_Vector_Between_Events",
     "/RESULT_METRIC_NAME=M\n/START_SIGNAL_TYPE=TARGET\n/START_SIGNAL_NAME=R_HEEL\n/END_SIGNAL_TYPE=TARGET\n"
     "/END_SIGNAL_NAME=R_HEEL\n/GENERATE_MEAN_AND_STDDEV=FALSE\n"},
    {"Metric_Time_Of_Maximum_From_Event", "/RESULT_NAME=M\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL\n/SIGNAL_COMPONENTS=Z\n"},
    {"Metric_Time_Of_Minimum_From_Event", "/RESULT_NAME=M\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL\n/SIGNAL_COMPONENTS=Z\n"},
    {"Metric_Time_Of_Global_Maximum_From_Event",
     "/RESULT_NAME=M\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL\n/SIGNAL_COMPONENTS=Z\n"},
    {"Metric_Time_Of_Global_Minimum_From_Event",
     "/RESULT_NAME=M\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL\n/SIGNAL_COMPONENTS=Z\n"},
    {"Metric_Time_Of_Threshold_From_Event",
     "/RESULT_NAME=M\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL\n/SIGNAL_COMPONENTS=Z\n/THRESHOLD=0.1\n"},
    {"Metric_Signal_Values_In_Sequence",
     "/RESULT_METRIC_NAME=M\n/EXPRESSION=TARGET::ORIGINAL::R_HEEL\n/PERCENT_LIST=50\n/GENERATE_MEAN_AND_STDDEV=FALSE\n"},
};

// The commands of the family whose range is no frames of a metric: a count of events or of
// sequence instances the trial lacks is a count of none.
const std::map<std::string, std::string> kCounts = {
    {"Metric_Event_Count", "counts the events of its range: none is a count"},
    {"Metric_Event_Sequence_Count", "counts the instances of its sequence: none is a count"},
};

}  // namespace

TEST_F(BatchMetricEventRangesTest, AMetricOverEventsTheTrialLacksIsRefusedAndNotMade) {
  if (!fs::exists(Walking())) GTEST_SKIP() << "no sample trial " << Walking();
  fs::copy_file(Walking(), Folder() / "walk.c3d");
  CreateTextCatalogue();
  kw::app::AddProgramCommandFactories();
  CCommandCatalogue catalogue;
  RegisterAllCommands(catalogue);
  std::set<std::string> family;
  for (const auto& prototype : catalogue.Prototypes) {
    const std::string name = prototype->ScriptName();
    if (prototype->GetCategory() != "Metric" || kCounts.count(name) != 0) continue;
    if (prototype->Find("EVENT_SEQUENCE") != nullptr || prototype->Find("START_EVENT") != nullptr)
      family.insert(name);
  }
  std::set<std::string> cased;
  for (const auto& [command, parameters] : kParameters) cased.insert(command);
  EXPECT_EQ(family, cased) << "a metric over an event range without its case here";

  // The missing event first, in the middle and last of the range; RHS is an event of the walk.
  struct Range {
    const char* sequence;                     // EVENT_SEQUENCE
    const char* start;                        // START_EVENT and END_EVENT
    const char* end;
    const char* missing;                      // the events the error names
  };
  const Range ranges[] = {
      {"NO_SUCH+RHS", "NO_SUCH", "RHS", "the event NO_SUCH was"},
      {"RHS+NO_SUCH+RHS", "RHS", "NO_SUCH", "the event NO_SUCH was"},
      {"RHS+NO_SUCH+NOT_THIS", "NO_SUCH", "NOT_THIS", "the events NO_SUCH and NOT_THIS were"},
  };
  // The walk's right heel strikes, made here: the range's events the trial has.
  std::string strikes;
  for (int frame : {60, 170, 280})
    strikes += "Event_Explicit\n/EVENT_NAME=RHS\n/FRAME=" + std::to_string(frame) + "\n;\n";
  for (const auto& [command, parameters] : kParameters) {
    const bool line = command == "Metric_To_Fit_Signal_To_Line";
    const std::string metric = command == "Metric_Compute_DFT_Coefficients" ? "R_HEELM_X" : "M";
    const auto exported = [&](const std::string& file) {
      return "Export_Data_To_Ascii_File\n/FILE_NAME=" + file + "\n/SIGNAL_TYPES=METRIC\n/SIGNAL_NAMES=" + metric +
             "\n/SIGNAL_FOLDER=PROCESSED\n;\n";
    };
    for (const Range& range : ranges) {
      SCOPED_TRACE(command + " over " + range.sequence);
      const std::string given = line ? "/START_EVENT=" + std::string(range.start) + "\n/END_EVENT=" + range.end + "\n"
                                     : "/EVENT_SEQUENCE=" + std::string(range.sequence) + "\n";
      for (const char* file : {"before.txt", "after.txt"}) fs::remove(Folder() / file);
      // The metric made over the strikes the trial has, then the command over the range: the
      // metric made before is gone.
      const std::string before = command + "\n" + parameters + (line ? "/START_EVENT=RHS\n/END_EVENT=RHS\n" : "/EVENT_SEQUENCE=RHS+RHS\n") + ";\n";
      const std::string log = Run(strikes + before + exported("before.txt") + command + "\n" + parameters + given +
                                      ";\n" + exported("after.txt"),
                                  1);
      EXPECT_TRUE(fs::exists(Folder() / "before.txt")) << "the metric over the strikes was not made";
      EXPECT_NE(log.find("Error! " + command + ": " + range.missing + " not found in walk.c3d; no metric was made for it."),
                std::string::npos)
          << log;
      EXPECT_FALSE(fs::exists(Folder() / "after.txt"));
      EXPECT_NE(log.find("no selected file has the signal METRIC::PROCESSED::" + metric + "; no file was written."),
                std::string::npos)
          << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    }
  }
  // Without either event the line fit has no range to fit.
  const std::string log = Run("Metric_To_Fit_Signal_To_Line\n" + kParameters.at("Metric_To_Fit_Signal_To_Line") + ";\n", 1);
  EXPECT_NE(log.find("Error! Metric_To_Fit_Signal_To_Line: START_EVENT and END_EVENT are both empty, so no range of "
                     "frames is given; no metric was made."),
            std::string::npos)
      << log;
}

}  // namespace batch
