// Every command of the program's catalogue that takes SIGNAL_NAMES, given a name the trial lacks
// (first, in the middle and last of its list, beside two it has), in a batch run on the sample
// walk: a Warning! line names the command, the file and the missing signal; given only names the
// trial lacks, the command did nothing and the run ends with exit status 1. And the commands that
// compute in double and store into a signal, given values a float cannot hold, and a metric range
// of frames outside a trial. The scripts run in one batch session in this process, as
// "kestrova --batch" runs its script.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/batch_run.h"
#include "batch_fixture.h"
#include "data/data_table.h"
#include "data/row.h"
#include "workspace/file_list.h"
#include "pipeline/command_catalogue.h"

namespace batch {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMissingName = "NO_SUCH_SIGNAL";

// The two signals the lists name beside the missing one (DERIVED and TARGET), and two events,
// made again before each case (a command may rename, remove or replace them).
const std::string kMakeSignals =
    "Evaluate_Expression\n/EXPRESSION=TARGET::ORIGINAL::R_ASIS\n/RESULT_NAME=NAMED_A\n/RESULT_TYPE=DERIVED\n;\n"
    "Evaluate_Expression\n/EXPRESSION=TARGET::ORIGINAL::L_ASIS\n/RESULT_NAME=NAMED_B\n/RESULT_TYPE=DERIVED\n;\n"
    "Evaluate_Expression\n/EXPRESSION=TARGET::ORIGINAL::R_ASIS\n/RESULT_NAME=NAMED_A\n/RESULT_TYPE=TARGET\n;\n"
    "Evaluate_Expression\n/EXPRESSION=TARGET::ORIGINAL::L_ASIS\n/RESULT_NAME=NAMED_B\n/RESULT_TYPE=TARGET\n;\n"
    "Event_Explicit\n/EVENT_NAME=NAMED_ON\n/FRAME=2\n;\nEvent_Explicit\n/EVENT_NAME=NAMED_OFF\n/FRAME=60\n;\n"
    "Assign_Tags_To_Files\n/MOTION_FILE_NAMES=*\n/TAGS=NAMED_TAG\n;\n";

// What a command needs beside its signal list to reach its signals, written before the list (a
// parameter given twice takes its first value). In a value, %T stands for one DERIVED per name of
// the list, %F for one PROCESSED, %R for one result name and %E for one event range.
const std::map<std::string, std::string> kOtherValues = {
    {"Add_Signals", "/RESULT_NAME=NAMED_RESULT\n"},
    {"Subtract_Signals", "/RESULT_NAME=NAMED_RESULT\n"},
    {"Multiply_Signals", "/RESULT_NAME=NAMED_RESULT\n"},
    {"Divide_Signals", "/RESULT_NAME=NAMED_RESULT\n"},
    {"Compute_Planar_Angle", "/RESULT_NAME=NAMED_RESULT\n"},
    {"Compute_Volume_Of_Chest_Wall", "/RESULT_NAME=NAMED_RESULT\n"},
    {"Compute_Volume_Of_A_Convex_Hull", "/RESULT_NAME=NAMED_RESULT\n"},
    {"Metric_Compute_Volume_of_a_Convex_Hull_Across_Frames", "/RESULT_NAME=NAMED_RESULT\n"},
    {"Distance_Along_Path", "/RESULT_NAME=%R\n"},
    {"Distance_Perpendicular_To_Path", "/RESULT_NAME=NAMED_RESULT\n"},
    {"Distance_Parallel_To_Path", "/RESULT_NAME=NAMED_RESULT\n"},
    {"Find_Representative_Signal", "/SIGNAL_COMPONENTS=X\n/RESULT_NAME=NAMED_RESULT\n"},
    {"Global_Normalized_Signal_Mean",
     "/RESULT_NAME=NAMED_RESULT\n/EVENT_SEQUENCE=%E\n/SIGNAL_COMPONENTS=X\n"},
    {"Replace", "/START_FRAME=1\n/END_FRAME=5\n"},
    {"Rename_Signals", "/NEW_SIGNAL_NAME=%R\n"},
    {"Set_Animation_Draw_Size", "/SIGNAL_TYPES=TARGET\n"},
    {"Event_Global_Maximum", "/EVENT_NAME=NAMED_EVENT\n"},
    {"Event_Global_Minimum", "/EVENT_NAME=NAMED_EVENT\n"},
    {"Event_Maximum", "/EVENT_NAME=NAMED_EVENT\n"},
    {"Event_Minimum", "/EVENT_NAME=NAMED_EVENT\n"},
    {"Event_Threshold", "/EVENT_NAME=NAMED_EVENT\n/THRESHOLD=0\n"},
    {"Event_Onset", "/EVENT_NAME=NAMED_EVENT\n/THRESHOLD=0\n"},
    {"Movement_Onset", "/EVENT_NAME=NAMED_EVENT\n/THRESHOLD_ABSOLUTE_VEL=10\n"},
    {"Movement_Stop", "/EVENT_NAME=NAMED_EVENT\n/THRESHOLD_ABSOLUTE_VEL=10\n"},
    {"Event_TPR_Signal", "/PATTERN_EVENT_NAME=NAMED_ON\n/EVENT_NAME=NAMED_EVENT\n/SELECT_X=TRUE\n"},
    {"Metric_Time_Of_Maximum_From_Event", "/EVENT_NAME=NAMED_EVENT\n"},
    {"Metric_Time_Of_Minimum_From_Event", "/EVENT_NAME=NAMED_EVENT\n"},
    {"Metric_Time_Of_Global_Maximum_From_Event", "/EVENT_NAME=NAMED_EVENT\n"},
    {"Metric_Time_Of_Global_Minimum_From_Event", "/EVENT_NAME=NAMED_EVENT\n"},
    {"Metric_Time_Of_Threshold_From_Event", "/EVENT_NAME=NAMED_EVENT\n/THRESHOLD=0\n"},
    {"Construct_Signal_From_DFT_Coefficients", "/START_TIME=0\n/END_TIME=0.5\n"},
    {"Export_Data_To_Ascii_File", "/FILE_NAME=named.txt\n"},
    {"Export_Data_To_Matfile", "/FILE_NAME=named.mat\n/SIGNAL_TYPES=%T\n/SIGNAL_FOLDER=%F\n"},
    {"Generate_Metric", "/RESULT_METRIC_NAME=%R\n/METRIC_PROCESS=MEAN\n"},
    {"Metric_Compute_DFT_Coefficients", "/START_FRAME=1\n/END_FRAME=50\n"},
    {"Metric_Compute_Gait_Signal_Stats", "/COMPUTE_RIGHT_SIDE=TRUE\n"},
    {"Set_Pipeline_Parameter_To_Data_Value", "/PARAMETER_NAME=NAMED_P\n"},
    {"Create_Metric_Signal", "/DERIVED_SIGNAL_NAME=NAMED_RESULT\n/TAG_ORDER=NAMED_TAG\n"},
    {"Create_Metric_Signal_By_Threshold", "/DERIVED_SIGNAL_NAME=NAMED_RESULT\n/TAG_ORDER=NAMED_TAG\n"},
    {"Create_Hand_Position_Error_Signal", "/DERIVED_SIGNAL_NAME=NAMED_RESULT\n/TAG_ORDER=NAMED_TAG\n"},
    {"Create_Hand_Position_Error_Ellipse", "/DERIVED_SIGNAL_NAME=NAMED_RESULT\n/TAG_ORDER=NAMED_TAG\n"},
    {"Butterworth_Filter", "/A0=0.1\n/A1=0.2\n/A2=0.1\n/B1=0.5\n/B2=-0.2\n"},
    {"Butterworth_Filter_Onepass", "/CUTOFF_FREQUENCY=6\n/NUM_REFLECTED_FRAMES=6\n/NUM_BUFFERED_FRAMES=6\n"},
};

// The metric commands name their results one per signal.
std::string OtherValues(const std::string& command) {
  const auto other = kOtherValues.find(command);
  if (other != kOtherValues.end()) return other->second;
  return command.rfind("Metric_", 0) == 0 ? "/RESULT_METRIC_NAME=%R\n" : std::string();
}

// The commands that take the names of something other than a trial's signals, or cannot run here.
const std::map<std::string, std::string> kNotSignalsOfTheTrial = {
    {"Import_Data_From_Matfile", "its names are the variables of a MAT file"},
    {"Import_Data_From_Matlab", "its names are the variables of a MATLAB session"},
    {"Export_Data_To_Matlab", "needs a MATLAB session"},
    {"Interactive_Graph_Signals", "changes the graphs of a window's data tree"},
    {"Animated_Line", "draws live signals of the real-time stream"},
    {"Animated_Surface", "draws live signals of the real-time stream"},
    {"Add_Functional_Joint_Landmark", "names the signals of a model's landmark"},
    {"Add_Landmark_From_Event", "names the signals of a model's landmark"},
    {"Add_Landmark_Wrt_Markers_From_Event", "names the signals of a model's landmark"},
    {"Add_Landmarks_For_Marker_Offset", "names the signals of a model's landmark"},
    {"Add_Optotrack_Landmark", "names the signals of a model's landmark"},
    {"Event_TPR_File", "needs a pattern file"},
    {"Resample_Data", "resamples a file's own ANALOG channels"},
    {"Export_Metric_Table_To_ODT", "its cells name the metrics of owners (its own check says a missing one)"},
    {"Export_Signals_To_XML_Metric_Table", "its cells name the metrics of owners (its own check says a missing one)"},
};

// Commands whose list is not a list of signals taken one by one: they take one signal (or use
// only the first), or a fixed set (a plane's three points, a path's, the chest wall's markers, the
// parts of one merged row). Given a list with a missing name they stop at it; only a list of the
// missing name is given to them.
const std::vector<std::string> kFixedList = {
    "Metric_Signal_Value_At_Event", "Metric_To_Fit_Signal_To_Line", "Set_Pipeline_Parameter_To_Data_Value",
    "Event_Global_Maximum", "Event_Global_Minimum", "Event_Maximum", "Event_Minimum", "Event_Threshold",
    "Event_TPR_Signal", "Metric_Time_Of_Maximum_From_Event", "Metric_Time_Of_Minimum_From_Event",
    "Metric_Time_Of_Global_Maximum_From_Event", "Metric_Time_Of_Global_Minimum_From_Event",
    "Metric_Time_Of_Threshold_From_Event", "Compute_Planar_Angle", "Compute_Volume_Of_Chest_Wall",
    "Distance_Perpendicular_To_Path", "Distance_Parallel_To_Path", "Merge_Data", "Movement_Onset", "Movement_Stop",
    "Create_Metric_Signal", "Create_Metric_Signal_By_Threshold", "Create_Hand_Position_Error_Signal",
    "Create_Hand_Position_Error_Ellipse"};

// value with each placeholder given for a list of n names.
std::string ForList(std::string value, size_t n) {
  const auto repeat = [n](const std::string& item, bool numbered) {
    std::string text;
    for (size_t i = 0; i < n; ++i) text += (i ? "+" : "") + item + (numbered ? std::to_string(i + 1) : "");
    return text;
  };
  const std::pair<const char*, std::string> marks[] = {
      {"%T", repeat("DERIVED", false)},
      {"%F", repeat("PROCESSED", false)},
      {"%R", repeat("NAMED_RESULT", true)},
      {"%E", Replaced(Replaced(repeat("NAMED_ON-NAMED_OFF", false), "+", "++"), "-", "+")}};
  for (const auto& [mark, text] : marks)
    for (size_t at = value.find(mark); at != std::string::npos; at = value.find(mark, at + text.size()))
      value.replace(at, 2, text);
  return value;
}

// The lines of out that hold every part.
std::string LinesWith(const std::string& out, const std::vector<std::string>& parts) {
  std::istringstream lines(out);
  std::string found;
  for (std::string line; std::getline(lines, line);) {
    bool all = true;
    for (const std::string& part : parts) all = all && line.find(part) != std::string::npos;
    if (all) found += line + "\n";
  }
  return found;
}

bool TakesSignalNames(const CCommandBase& command) {
  for (const CCommandParameter& parameter : command.Parameters)
    if (parameter.HasName("SIGNAL_NAMES")) return true;
  return false;
}

// A batch session on a copy of the sample walk; Run runs a script text in it.
class BatchNamedSignalsTest : public BatchTest {
 protected:
  void SetUp() override {
    BatchTest::SetUp();
    if (IsSkipped()) return;
    folder = CopiedSamples("walk");
    trial = (folder / "Walking_Hybrid_2.c3d").string();
    run = std::make_unique<kw::app::BatchSession>([this](const std::string& line) { out += line + "\n"; });
    ASSERT_TRUE(run->OpenFiles({trial})) << out;
  }
  // The script's exit status; its lines alone in out.
  int Run(const std::string& text) {
    const std::string script = (fs::path(settings.folder.path()) / "case.kss").string();
    std::ofstream(script, std::ios::binary | std::ios::trunc) << text;
    out.clear();
    return run->RunScript(script);
  }
  fs::path folder;
  std::string trial, out;
  std::unique_ptr<kw::app::BatchSession> run;
};

TEST_F(BatchNamedSignalsTest, EveryCommandSaysTheNamesAFileLacksAndFailsWhenItFoundNone) {
  ASSERT_NE(g_pCommandCatalogue, nullptr);
  auto runCase = [&](const std::string& name, const std::string& names) {
    const size_t count = static_cast<size_t>(std::count(names.begin(), names.end(), '+')) + 1;
    return Run(kMakeSignals + name + "\n" + ForList(OtherValues(name), count) +
               "/SIGNAL_TYPES=DERIVED\n/SIGNAL_FOLDER=PROCESSED\n/SIGNAL_NAMES=" + names + "\n;\n");
  };

  const std::string missing = kMissingName;
  const std::vector<std::string> lists = {missing + "+NAMED_A+NAMED_B", "NAMED_A+" + missing + "+NAMED_B",
                                          "NAMED_A+NAMED_B+" + missing};
  int commands = 0;
  std::string failures;
  for (const auto& prototype : g_pCommandCatalogue->Prototypes) {
    if (prototype->KeepsTextVerbatim() || !TakesSignalNames(*prototype)) continue;
    const std::string name = prototype->ScriptName();
    if (kNotSignalsOfTheTrial.count(name) != 0) continue;
    ++commands;
    const bool fixedList = std::find(kFixedList.begin(), kFixedList.end(), name) != kFixedList.end();
    for (const std::string& list : lists) {
      if (fixedList) break;
      runCase(name, list);
      // The exports say it in their own words, of the whole selection or of the file written.
      const bool said = name.rfind("Export_", 0) == 0
                            ? !LinesWith(out, {"!", missing, "no"}).empty()
                            : !LinesWith(out, {"Warning! " + name + ": ", trial + " has no signal", missing}).empty();
      if (!said)
        failures += "\n  " + name + " /SIGNAL_NAMES=" + list + ":\n" + LinesWith(out, {"!"});
    }
    // A hand position error takes a start and an end metric.
    const std::string onlyMissing =
        name.rfind("Create_Hand_Position_Error_", 0) == 0 ? missing + "+" + missing + "_END" : missing;
    const int status = runCase(name, onlyMissing);
    if (status != kw::app::kBatchLoggedErrors || LinesWith(out, {missing}).empty())
      failures += "\n  " + name + " /SIGNAL_NAMES=" + onlyMissing + ": exit " + std::to_string(status) + "\n" +
                  LinesWith(out, {"!"});
  }
  EXPECT_GT(commands, 40);
  EXPECT_EQ(failures, "") << "commands that did not say the signal the trial lacks:";
}


// A name the trial lacks beside names it has is said and the others are done: the run succeeds.
TEST_F(BatchNamedSignalsTest, ANameTheTrialLacksLeavesTheOthersDoneAndTheRunASuccess) {
  const std::string names = "/SIGNAL_TYPES=DERIVED\n/SIGNAL_FOLDER=PROCESSED\n/SIGNAL_NAMES=NAMED_A+NO_SUCH_SIGNAL+NAMED_B\n";
  ASSERT_EQ(Run(kMakeSignals + "Multiply_Signals_By_Constant\n" + names + "/CONSTANT=2\n/RESULT_SUFFIX=_TWICE\n;\n" +
                "Lowpass_Filter\n" + names + "/RESULT_SUFFIX=_LOW\n;\n" + "Remove_Signals\n" + names + ";\n" +
                "Export_Data_To_Ascii_File\n/FILE_NAME=::TRIAL_FOLDER&/named.txt\n/SIGNAL_TYPES=DERIVED\n"
                "/SIGNAL_FOLDER=PROCESSED\n/SIGNAL_NAMES=NAMED_A_TWICE+NAMED_B_TWICE+NAMED_A_LOW+NAMED_B_LOW\n;\n"),
            kw::app::kBatchSucceeded)
      << out;
  for (const char* command : {"Multiply_Signals_By_Constant", "Lowpass_Filter", "Remove_Signals"}) {
    const std::string said = LinesWith(out, {std::string("\tWarning! ") + command + ": " + trial +
                                                 " has no signal DERIVED::PROCESSED::NO_SUCH_SIGNAL; nothing was done for it."});
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << command << ": once, in these words\n" << out;
  }
  // The found ones were multiplied and filtered before they were removed.
  const std::string table = ReadAll((folder / "named.txt").string());
  for (const char* result : {"NAMED_A_TWICE", "NAMED_B_TWICE", "NAMED_A_LOW", "NAMED_B_LOW"})
    EXPECT_FALSE(ExportedColumn(table, result).empty()) << result << "\n" << table;
}


// Call_EXE's signals for its outside program, a name the trial lacks first, in the middle or last:
// said, naming the command, the trial and the signal, the others written and the program run; only
// names the trial lacks: each said as an error, no file written, the program not run, and the run
// ends with exit status 1.
TEST_F(BatchNamedSignalsTest, CallExeSaysTheSignalsTheTrialLacks) {
  const fs::path text = fs::path(settings.folder.path()) / "exchange.txt", ran = fs::path(settings.folder.path()) / "ran";
  const auto call = [&](const std::string& names) {
    fs::remove(text);
    fs::remove(ran);
    const size_t count = static_cast<size_t>(std::count(names.begin(), names.end(), '+')) + 1;
    std::string types, folders;
    for (size_t i = 0; i < count; ++i) {
      types += (i ? "+" : "") + std::string("DERIVED");
      folders += (i ? "+" : "") + std::string("PROCESSED");
    }
    return Run(kMakeSignals + "Call_EXE\n/EXE_FILE_NAME=touch " + ran.string() + "\n/OUTPUT_FILE=" + text.string() +
               "\n/OUTPUT_SIGNAL_TYPES=" + types + "\n/OUTPUT_SIGNAL_NAMES=" + names + "\n/OUTPUT_SIGNAL_FOLDER=" + folders +
               "\n;\n");
  };
  const std::string said = "Call_EXE: " + trial + " has no signal DERIVED::PROCESSED::NO_SUCH_SIGNAL; ";
  for (const std::string& names :
       {"NO_SUCH_SIGNAL+NAMED_A+NAMED_B", "NAMED_A+NO_SUCH_SIGNAL+NAMED_B", "NAMED_A+NAMED_B+NO_SUCH_SIGNAL"}) {
    SCOPED_TRACE(names);
    EXPECT_EQ(call(names), kw::app::kBatchSucceeded) << out;
    EXPECT_FALSE(LinesWith(out, {"\tWarning! " + said + "it is left out of " + text.string() + "."}).empty()) << out;
    const std::vector<std::vector<std::string>> rows = SplitRows(ReadAll(text.string()));
    ASSERT_GT(rows.size(), 1u);
    for (const char* written : {"NAMED_A", "NAMED_B"})
      EXPECT_NE(std::find(rows[1].begin(), rows[1].end(), written), rows[1].end()) << written << "\n" << out;
    EXPECT_TRUE(fs::exists(ran)) << out;
  }
  EXPECT_EQ(call("NO_SUCH_SIGNAL"), kw::app::kBatchLoggedErrors) << out;
  EXPECT_FALSE(LinesWith(out, {"\tError! " + said + text.string() + " was not written."}).empty()) << out;
  EXPECT_FALSE(LinesWith(out, {"Error! Call_EXE:", "the outside program was not run"}).empty()) << out;
  EXPECT_FALSE(fs::exists(text));
  EXPECT_FALSE(fs::exists(ran)) << out;
}

// Results computed past a float's range, by every kind of command that computes in double and
// stores into a signal (an expression, a product of signals, a signal times a constant, an
// integral) or a metric (a sum, an integral): each is missing, said with its count and signal, and the export holds no "inf".
TEST_F(BatchNamedSignalsTest, AResultBeyondAFloatIsMissingAndSaid) {
  const std::string big = "/SIGNAL_TYPES=DERIVED\n/SIGNAL_FOLDER=PROCESSED\n/SIGNAL_NAMES=BIG\n";
  Run("Evaluate_Expression\n/EXPRESSION=TARGET::ORIGINAL::R_ASIS*0+3e38\n/RESULT_NAME=BIG\n;\n"
      "Evaluate_Expression\n/EXPRESSION=DERIVED::PROCESSED::BIG*1e20\n/RESULT_NAME=HUGE\n;\n"
      "Evaluate_Expression\n/EXPRESSION=INTEGRATE(DERIVED::PROCESSED::BIG)\n/RESULT_NAME=BIG_INTEGRAL\n;\n"
      "Multiply_Signals\n/SIGNAL_TYPES=DERIVED+DERIVED\n/SIGNAL_FOLDER=PROCESSED+PROCESSED\n/SIGNAL_NAMES=BIG+BIG\n"
      "/RESULT_NAME=SQUARE\n;\n"
      "Multiply_Signals_By_Constant\n" + big + "/CONSTANT=100\n/RESULT_SUFFIX=_100\n;\n" +
      "Indefinite_Integral\n" + big + "/INITIAL_VALUE=3e38\n/RESULT_SUFFIX=_SUM\n;\n" +
      "Metric_Sum\n" + big + "/RESULT_METRIC_NAME=BIG_TOTAL\n;\n" +
      "Metric_Integrate\n" + big + "/RESULT_METRIC_NAME=BIG_AREA\n;\n" +
      "Metric_Mean\n" + big + "/RESULT_METRIC_NAME=BIG_MEAN\n;\n" +
      "Metric_Dot_Product\n/RESULT_METRIC_NAME=BIG_DOT\n/METRIC1_NAME=BIG_MEAN\n/METRIC2_NAME=BIG_MEAN\n"
      "/DIVIDE_BY_METRIC2_LENGTH=FALSE\n/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n"
      "Export_Data_To_Ascii_File\n/FILE_NAME=::TRIAL_FOLDER&/beyond.txt\n/SIGNAL_TYPES=DERIVED\n"
      "/SIGNAL_FOLDER=PROCESSED\n/SIGNAL_NAMES=BIG+HUGE+BIG_INTEGRAL+SQUARE+BIG_100+BIG_SUM\n;\n");
  for (const char* result : {"HUGE", "BIG_INTEGRAL", "SQUARE", "BIG_100", "BIG_SUM"})
    EXPECT_NE(LinesWith(out, {"Warning! ", " values of DERIVED::PROCESSED::" + std::string(result) + " lie beyond a float's range and are missing."}), "")
        << result << "\n" << out;
  // A metric's sum and integral over the trial's frames, and a product of metrics.
  for (const char* metric : {"BIG_TOTAL", "BIG_AREA", "BIG_DOT"})
    EXPECT_NE(LinesWith(out, {"Warning! ", " of METRIC::PROCESSED::" + std::string(metric) + " lie", "beyond a float's range and", "missing."}), "")
        << metric << "\n" << out;
  EXPECT_EQ(LinesWith(out, {"BIG lie beyond"}), "") << "BIG itself fits a float\n" << out;
  const std::string table = ReadAll((folder / "beyond.txt").string());
  ASSERT_FALSE(ExportedColumn(table, "BIG").empty()) << table.substr(0, 2000);
  EXPECT_EQ(table.find("inf"), std::string::npos) << table.substr(0, 2000);
}

// A value an expression gives for one file that a float cannot hold, where the check took the
// expression for the file before it: the integral's initial value is refused for that file with
// an Error! line naming it, and the replacement value is refused as invalid; neither stores an
// infinity.
TEST_F(BatchNamedSignalsTest, AnExpressionsValueBeyondAFloatIsRefusedForItsFile) {
  const std::string standing = (folder / "Standing_Hybrid_2.c3d").string();  // sorted before the walk
  ASSERT_TRUE(run->OpenFiles({standing})) << out;
  const std::string big = "/SIGNAL_TYPES=DERIVED\n/SIGNAL_FOLDER=PROCESSED\n/SIGNAL_NAMES=BIG\n";
  const auto metric = [](const std::string& file, const char* value) {
    return "Select_Active_File\n/FILE_NAME=" + file + "\n;\nMetric_Explicit\n/METRIC_NAME=M\n/METRIC_VALUE=" + value +
           "\n;\n";
  };
  Run("Select_Active_File\n/FILE_NAME=ALL_FILES\n;\n"
      "Evaluate_Expression\n/EXPRESSION=TARGET::ORIGINAL::R_ASIS*0+1\n/RESULT_NAME=BIG\n;\n" +
      metric(standing, "1") + metric(trial, "3e38") + "Select_Active_File\n/FILE_NAME=ALL_FILES\n;\n" +
      "Indefinite_Integral\n" + big + "/INITIAL_VALUE=METRIC::PROCESSED::M*10\n/RESULT_SUFFIX=_INIT\n;\n" +
      "Set_Data_To_New_Values\n" + big + "/REPLACEMENT_VALUES=METRIC::PROCESSED::M*10\n/RESULT_SUFFIX=_SET\n;\n");
  EXPECT_NE(LinesWith(out, {"\tError! INITIAL_VALUE holds \"METRIC::PROCESSED::M*10\", which is not a number within a "
                            "float's range; nothing was computed for the file."}),
            "")
      << out;
  EXPECT_NE(LinesWith(out, {"Warning! The replacement value or threshold values were invalid"}), "") << out;
  EXPECT_EQ(LinesWith(out, {"Value :\tinf"}), "") << out;
  for (const char* name : {"BIG_INIT", "BIG_SET"}) {
    EXPECT_NE(g_pDataTable->FindSignal(standing, name, SignalTypes::DERIVED, true, ""), nullptr) << name;
    const CRow* row = g_pDataTable->FindSignal(trial, name, SignalTypes::DERIVED, true, "");
    if (row == nullptr) continue;
    for (float v : row->samples) ASSERT_TRUE(std::isfinite(v)) << name;
  }
}

// A metric range of frames that begins outside a file's frames, or ends before it begins, makes no
// metric of that file, and a Warning! names the command, the range and the file; a file whose
// frames hold the range has its metric.
TEST_F(BatchNamedSignalsTest, AMetricRangeOutsideAFilesFramesIsSaid) {
  const std::string standing = (folder / "Standing_Hybrid_2.c3d").string();  // 1200 frames, the walk 541
  ASSERT_TRUE(run->OpenFiles({standing})) << out;
  const auto metric = [](const std::string& name, const std::string& start, const std::string& end) {
    return "Generate_Metric\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_FOLDER=PROCESSED\n/SIGNAL_NAMES=NAMED_A\n/METRIC_PROCESS=MEAN\n"
           "/RESULT_METRIC_NAME=" + name + "\n/RANGE_START=" + start + "\n/RANGE_END=" + end + "\n;\n";
  };
  EXPECT_EQ(Run("Select_Active_File\n/FILE_NAME=ALL_FILES\n;\n" + kMakeSignals + metric("M_LATE", "EOF-560", "EOF") +
                metric("M_BACKWARDS", "EOF-10", "EOF-20")),
            kw::app::kBatchSucceeded)
      << out;
  const auto said = [this](const std::string& range, const std::string& file, const std::string& frames) {
    return LinesWith(out, {"\tWarning! Generate_Metric: the range " + range + " is not within the frames of " + file + " (1 to " +
                               frames + "); no metric was made for it."});
  };
  EXPECT_NE(said("EOF-560 to EOF", trial, "541"), "") << out;
  EXPECT_EQ(said("EOF-560 to EOF", standing, "1200"), "") << out;
  EXPECT_NE(said("EOF-10 to EOF-20", trial, "541"), "") << out;
  EXPECT_NE(said("EOF-10 to EOF-20", standing, "1200"), "") << out;
  EXPECT_EQ(LinesWith(out, {"No metrics generated for signal M_LATE in the file " + standing}), "") << out;
}

}  // namespace
}  // namespace batch

namespace batch {
namespace {

// The error lines of out that give no reason: the runner's "<name> failed." or a check's "<name>:
// the parameters were refused." with nothing after them.
std::string BareErrors(const std::string& out, const std::string& name) {
  std::istringstream lines(out);
  std::string bare;
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find("Error! ");
    if (at == std::string::npos) continue;
    const std::string text = line.substr(at + 7);
    if (text == name + " failed." || text == name + ": the parameters were refused." || text == "failed.")
      bare += line + "\n";
  }
  return bare;
}

// Every command of the catalogue, run in a batch with none of its parameters, and every command that
// takes SIGNAL_NAMES given three names of the trial (more than a path, a plane or a pair takes): a
// refusal or a failure says why, never a bare "failed.".
TEST_F(BatchNamedSignalsTest, EveryFailureOfEveryCommandSaysWhy) {
  ASSERT_NE(g_pCommandCatalogue, nullptr);
  int commands = 0;
  std::string failures;
  for (const auto& prototype : g_pCommandCatalogue->Prototypes) {
    if (prototype->KeepsTextVerbatim()) continue;
    const std::string name = prototype->ScriptName();
    if (kNotSignalsOfTheTrial.count(name) != 0) continue;
    ++commands;
    std::vector<std::string> scripts = {name + "\n;\n"};
    if (TakesSignalNames(*prototype))
      scripts.push_back(kMakeSignals + name + "\n" + ForList(OtherValues(name), 3) +
                        "/SIGNAL_TYPES=DERIVED+DERIVED+DERIVED\n/SIGNAL_FOLDER=PROCESSED+PROCESSED+PROCESSED\n"
                        "/SIGNAL_NAMES=NAMED_A+NAMED_B+NAMED_A\n;\n");
    for (const std::string& script : scripts) {
      // A command before may have closed the trial (File_New, Close_File).
      if (g_pWorkspaceFileList == nullptr || g_pWorkspaceFileList->FindFile(trial) == nullptr)
        ASSERT_TRUE(run->OpenFiles({trial})) << name << "\n" << out;
      Run(script);
      if (const std::string bare = BareErrors(out, name); !bare.empty())
        failures += "\n  " + name + (script.size() > name.size() + 3 ? " with three names" : " alone") + ":\n" +
                    LinesWith(out, {"!"});
    }
  }
  EXPECT_GT(commands, 250);
  EXPECT_EQ(failures, "") << "failures that do not say why:";
}

}  // namespace
}  // namespace batch
