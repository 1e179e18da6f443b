#include "commands/event_creation/gait_events_no_platform.h"

#include <gtest/gtest.h>

#include "commands/event_creation/event_command_support.h"
#include "commands/event_creation/gait_fixture.h"
#include "commands/recording_commands.h"

namespace {

// Each inner list stands for one parameter and holds the names it may be given under.
std::vector<std::vector<std::string>> SignalLists() {
  return {g_SignalNamesAliases, g_SignalTypesAliases, g_SignalFolderAliases};
}

std::vector<std::vector<std::string>> With(std::vector<std::vector<std::string>> more) {
  std::vector<std::vector<std::string>> all = SignalLists();
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

// Remove_Signals: deletes the named signals from the selected files.
bool RemoveNamedSignals(const RecordedRun& run) {
  // The three lists run in parallel: entry k of each describes one signal, so types and folders
  // must be at least as long as names.
  const auto names = kw::pipeline::SplitPlusList(run.Value("SIGNAL_NAMES"));
  const auto types = kw::pipeline::SplitPlusList(run.Value("SIGNAL_TYPES"));
  const auto folders = kw::pipeline::SplitPlusList(run.Value("SIGNAL_FOLDER"));
  for (const std::string& file : kw::events::SelectedNames()) {
    for (size_t k = 0; k < names.size(); ++k) {
      const bool processed = IsProcessedFolderName(folders[k]);
      g_pDataTable->DeleteSignal(names[k], SignalTypeFromName(types[k]), file, processed,
                                 NormalizeFolderName(folders[k]));
    }
  }
  return true;
}

void InstallStandIns() {
  InstallRecordingCommand("Add_Landmark", {{"LANDMARK_NAME"}, {"SEGMENT_NAME"}, {"USER_GENERATED"}, {"USE_TARGETS"},
                                           {"TARGET_TYPES"}, {"TARGET_NAMES"}, {"USE_PERCENTAGE"}, {"CALIBRATION_ONLY"},
                                           {"MCS_ML", "MCSX"}, {"MCS_AP", "MCSY"}, {"MCS_AXIAL", "MCSZ"},
                                           {"LINK_MODEL_NAME"}});
  InstallRecordingCommand("Generate_Metric", GenerateMetricParameters());
  InstallRecordingCommand("Lowpass_Filter", With({{"NUM_REFLECTED"}, {"FREQUENCY_CUTOFF"}, {"RESULT_FOLDER"}}));
  for (const char* name : {"First_Derivative", "Second_Derivative"})
    InstallRecordingCommand(name, With({{"RESULT_TYPES"}, {"RESULT_FOLDER"}, {"RESULT_NAMES", "RESULT_NAME"},
                                        {"RESULT_SUFFIX"}}));
  InstallRecordingCommand("Remove_Signals", SignalLists(), RemoveNamedSignals);
  // Event_Delete lives in another library: deletes the named labels.
  InstallRecordingCommand("Event_Delete", {{"EVENT_NAME"}, {"EVENT_SEQUENCE"}, {"EXCLUDE_EVENTS"}, {"TIME"}},
                          [](const RecordedRun& run) {
                            for (const std::string& file : kw::events::SelectedNames())
                              for (const std::string& name : kw::pipeline::SplitPlusList(run.Value("EVENT_NAME")))
                                if (CRow* label = kw::events::FindEventLabel(file, name)) DeleteEventLabel(*label);
                            return true;
                          });
}

class GaitWithoutPlatformsTest : public GaitTest {
 protected:
  GaitWithoutPlatformsTest() : GaitTest(InstallStandIns) {
    // The list of runs outlives a test, and runs left by an earlier one would shift the order and
    // indexes checked here.
    RecordedRuns().clear();
    file = AddFile(kWalkTrial, 600, 100.0f);
    model = AddFootModel(*file);
  }
  ~GaitWithoutPlatformsTest() override {
    for (const char* name : {"Add_Landmark", "Generate_Metric", "Lowpass_Filter", "First_Derivative",
                             "Second_Derivative", "Remove_Signals", "Event_Delete"})
      RemoveRecordingCommand(name);
  }
  std::vector<RecordedRun> RunsOf(const std::string& command) const {
    std::vector<RecordedRun> runs;
    for (const RecordedRun& run : RecordedRuns())
      if (run.command == command) runs.push_back(run);
    return runs;
  }
  ZIdCapDataFile* file = nullptr;
  FootModel* model = nullptr;
};

}  // namespace

TEST_F(GaitWithoutPlatformsTest, TheChainOfCommands) {
  AddLabel(kWalkTrial, "RTempUp_XXX", {0.5f});  // the user's label under a temporary name stays untouched
  Run("Automatic_Gait_Events_Without_Using_ForcePlatform\n/SELECT_Z=TRUE\n/EVENT_SUFFIX=_auto\n/RANGE_START=GO\n;\n");
  std::vector<std::string> order;
  for (const RecordedRun& run : RecordedRuns()) order.push_back(run.command);
  // The order carries dependencies: the last metric run, for LHMIN, uses a range from LTempDown to
  // LTempUp, so it has to wait until those labels exist. Cleanup comes at the end, labels first
  // and then signals.
  EXPECT_EQ(order, (std::vector<std::string>{"Add_Landmark", "Add_Landmark", "Generate_Metric", "Generate_Metric",
                                             "Lowpass_Filter", "Second_Derivative", "Lowpass_Filter",
                                             "Second_Derivative", "First_Derivative", "Generate_Metric",
                                             "Generate_Metric", "Event_Delete", "Event_Delete", "Remove_Signals",
                                             "Remove_Signals", "Remove_Signals", "Remove_Signals", "Remove_Signals"}));
  // The user's RTempUp_XXX makes the whole run add the number 0, even to names that were free.
  // RHS_XXX20 is thus RHS_XXX2 with 0 added.
  EXPECT_EQ(RunsOf("Event_Delete")[0].Value("EVENT_NAME"),
            "RTempUp_XXX0+RTempDown_XXX0+RHMAX_XXX0+RHMIN_XXX0+RHS_XXX20+RHS_XXX30");
  const std::vector<RecordedRun> landmarks = RunsOf("Add_Landmark");
  EXPECT_EQ(landmarks[0].Value("LANDMARK_NAME"), "RTempHeel_XXX0");  // the names of the run are free
  EXPECT_EQ(landmarks[0].Value("SEGMENT_NAME"), "RFT");
  EXPECT_EQ(landmarks[1].Value("LANDMARK_NAME"), "LTempHeel_XXX0");
  EXPECT_EQ(landmarks[0].Value("MCS_AP"), "-1.8");
  EXPECT_EQ(landmarks[0].Value("USE_PERCENTAGE"), "TRUE");
  EXPECT_EQ(model->builds, 2);  // with the heels, and again without them
  EXPECT_EQ(model->recomputes, 1);
  EXPECT_EQ(model->removedLandmarks, (std::vector<std::string>{"RTempHeel_XXX0", "LTempHeel_XXX0"}));

  const std::vector<RecordedRun> metrics = RunsOf("Generate_Metric");
  EXPECT_EQ(metrics[0].Value("METRIC_NAME"), "RHMAX_XXX0");
  EXPECT_EQ(metrics[0].Value("METRIC_PROCESS"), "MAXIMUM");
  // The range start given to the command reaches the maximum, while the minimum gets a range of
  // its own, checked below.
  EXPECT_EQ(metrics[0].Value("RANGE_START"), "GO");
  EXPECT_EQ(metrics[0].Value("SIGNAL_FOLDER"), "ORIGINAL");
  EXPECT_EQ(metrics[3].Value("METRIC_NAME"), "LHMIN_XXX0");
  EXPECT_EQ(metrics[3].Value("RANGE_START"), "LTempDown_XXX0");
  EXPECT_EQ(metrics[3].Value("RANGE_END"), "LTempUp_XXX0");
  const std::vector<RecordedRun> lowpass = RunsOf("Lowpass_Filter");
  EXPECT_EQ(lowpass[0].Value("SIGNAL_NAMES"), "RTempHeel_XXX0+LTempHeel_XXX0");
  EXPECT_EQ(lowpass[0].Value("NUM_REFLECTED"), "20");
  EXPECT_EQ(lowpass[0].Value("FREQUENCY_CUTOFF"), "6.0");
  EXPECT_EQ(RunsOf("Second_Derivative")[0].Value("RESULT_FOLDER"), "SECOND DERIVATIVE");
  EXPECT_EQ(RunsOf("Second_Derivative")[1].Value("RESULT_FOLDER"), "PROCESSED");
  EXPECT_EQ(RunsOf("First_Derivative")[0].Value("RESULT_FOLDER"), "THIRD DERIVATIVE");
  const std::vector<RecordedRun> removed = RunsOf("Remove_Signals");
  // Four Generate_Metric runs were recorded but six metrics are removed: the two thresholds come
  // from no recorded run.
  EXPECT_EQ(removed[0].Value("SIGNAL_NAMES"),
            "RHMAX_XXX0+LHMAX_XXX0+RHMIN_XXX0+LHMIN_XXX0+RHThreshold_XXX0+LHThreshold_XXX0");
  EXPECT_EQ(removed[4].Value("SIGNAL_FOLDER"), "THIRD DERIVATIVE+THIRD DERIVATIVE");
  // Only the user's label is left; the per-file thresholds are gone again.
  EXPECT_EQ(Times(kWalkTrial, "RTempUp_XXX"), std::vector<float>{0.5f});
  EXPECT_EQ(g_pDataTable->FindSignal(kWalkTrial, "RHThreshold_XXX0", SignalTypes::METRIC, true, ""), nullptr);
  EXPECT_TRUE(Logged("\tProcessing Events for Left and Right Foot"));

  // No SELECT_ parameter is given, so the command has no gravity direction and must stop with an
  // error.
  Run("Automatic_Gait_Events_Without_Using_ForcePlatform\n;\n");
  EXPECT_TRUE(Logged("\tError! Either X, Y or Z force plate gravity directional component must be selected for "
                     "Automatic_Gait_Events processing!"));
}

TEST_F(GaitWithoutPlatformsTest, TheHeelStrikeAmongThreeCandidates) {
  // The heel's height: 0.02 at its stance minimum, except where set.
  std::vector<float> heel;
  for (int32_t f = 1; f <= 600; ++f) {
    // 0.08 is 0.06 above the minimum of 0.02 and so beyond the 0.015 tolerance passed below; 0.02
    // is within it.
    const float z = f == 100 || f == 102 || f == 200 || f == 300 || f == 302 ? 0.08f : 0.02f;
    // Three values per frame with the height in the last, which is the component 2 passed to
    // ChooseHeelStrikes.
    heel.insert(heel.end(), {0.0f, 0.0f, z});
  }
  AddSignal(kWalkTrial, "RTempHeel_XXX", SignalTypes::LANDMARK, heel, 3);
  AddSignal(kWalkTrial, "RHMIN_XXX", SignalTypes::METRIC, {0.0f, 0.0f, 0.02f}, 3, true);
  HeelStrikeNames names;
  names.heel[0] = "RTempHeel_XXX";
  names.minimum[0] = "RHMIN_XXX";
  names.result[0] = "RHS";
  names.second[0] = "RHS_XXX2";
  names.third[0] = "RHS_XXX3";
  // Cycle 1: the first too high, the second high, the third close: the third. Cycle 2: the first
  // too high, the second close. Cycle 3: the first close: it stays. Cycle 4: no second candidate.
  AddLabel(kWalkTrial, "RHS", {At(100), At(200), At(250), At(300)});
  AddLabel(kWalkTrial, "RHS_XXX2", {At(102), At(203), At(255)});
  AddLabel(kWalkTrial, "RHS_XXX3", {At(104), At(206), At(258)});
  ChooseHeelStrikes(*file, 0, names, 0.015f, 2);
  // Frames 100 and 102 are both at 0.08, so 104 wins; 200 is high and 203 low, so 203 wins; 250 is
  // low and stays. Frame 300 is high too, but no candidate follows it, so it stays as well.
  EXPECT_EQ(Times(kWalkTrial, "RHS"), (std::vector<float>{At(104), At(203), At(250), At(300)}));
  // Without a third candidate label the second is taken.
  AddLabel(kWalkTrial, "RHS", {At(100)});
  kw::events::RemoveEventLabelRow(*kw::events::FindEventLabel(kWalkTrial, "RHS_XXX3"));
  ChooseHeelStrikes(*file, 0, names, 0.015f, 2);
  // Frame 102 is at 0.08 too, yet it is taken: without a third label the second is not held to the
  // height limit.
  EXPECT_EQ(Times(kWalkTrial, "RHS"), std::vector<float>{At(102)});
}
