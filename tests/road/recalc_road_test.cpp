// Recalc on the sample26 road: the models are built again with their current definitions and
// subject data, the recalc pipeline runs over the motion files, and what it cannot recompute is
// removed and named.
#include "scripted_model_road.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

#include "commands/event_creation/event_creation_commands.h"
#include "commands/event_creation/event_labels.h"
#include "commands/event_creation/event_services.h"
#include "commands/file_management/file_management_commands.h"
#include "commands/file_save_export/file_save_export_commands.h"
#include "commands/model_based_data/compute_model_based_data.h"
#include "commands/model_based_data/workspace_recalc.h"
#include "platform/run_progress.h"
#include "workspace/document/document_globals.h"

namespace road {
namespace {

const char kHip[] = "Compute_Model_Based_Data\n/RESULT_NAME=RHIP_ANGLE\n/FUNCTION=JOINT_ANGLE\n/SEGMENT=RTH\n"
                    "/REFERENCE_SEGMENT=RPV\n;\n";
const char kAnkleMoment[] = "Compute_Model_Based_Data\n/RESULT_NAME=RANKLE_MOMENT\n/FUNCTION=JOINT_MOMENT\n/SEGMENT=RFT\n"
                            "/REFERENCE_SEGMENT=RSK\n/RESOLUTION_COORDINATE_SYSTEM=RSK\n;\n";
const char kChanges[] = "Set_Model_Metric\n/METRIC_NAME=Mass\n/METRIC_VALUE=61\n;\n"
                        "Set_Model_Metric\n/METRIC_NAME=RTH_Proximal_Radius\n/METRIC_VALUE=0.095\n;\n";

using Values = std::map<std::string, std::vector<float>>;

class RecalcRoad : public GaitSamplesRoad {
 protected:
  // The exports too: a workspace's recalc pipeline may carry one.
  static void SetUpTestSuite() {
    kw::exporters::AddFileSaveExportCommandFactories();
    GaitSamplesRoad::SetUpTestSuite();
  }
  void SetUp() override {
    GaitSamplesRoad::SetUp();
    if (IsSkipped()) return;
    g_pWorkspaceFileList->SetSelection(WalkingPath(), false);
  }
  static const CRow* Signal(const std::string& name) {
    return g_pDataTable->FindSignal(WalkingPath(), name, SignalTypes::LINK_MODEL_BASED, false, "");
  }
  static Values Read() {
    Values values;
    for (const char* name : {"RHIP_ANGLE", "RANKLE_MOMENT"})
      if (const CRow* row = Signal(name)) values[name] = row->samples;
    return values;
  }
  static std::string Recalc(kw::models::RecalcSummary* summary = nullptr) {
    CProcessingLog log;
    const kw::models::RecalcSummary done = kw::models::RecalcWorkspace(log);
    if (summary != nullptr) *summary = done;
    return ErrorLines(log);
  }
  // Largest difference of two signals' valid samples; infinity when they differ in size or in
  // which samples are missing.
  static double Difference(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size() || a.empty()) return INFINITY;
    double largest = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
      if ((a[i] == -999999.0f) != (b[i] == -999999.0f)) return INFINITY;
      largest = std::max(largest, std::fabs(static_cast<double>(a[i]) - b[i]));
    }
    return largest;
  }
};

// A mass and a thigh radius changed on the model and a Recalc give the hip angle and ankle moment
// that a model built afresh with those values gives; set back, they give the first values again.
TEST_F(RecalcRoad, ChangedSubjectDataGiveWhatAFreshBuildGives) {
  Run(kHip);
  Run(kAnkleMoment);
  ASSERT_EQ(Errors(), "");
  ASSERT_GE(g_pRecalcPipeline->Commands.size(), 2u);
  const Values before = Read();
  ASSERT_EQ(before.size(), 2u);

  Run(kChanges);
  kw::models::RecalcSummary summary;
  EXPECT_EQ(Recalc(&summary), "");
  EXPECT_EQ(summary.modelsRebuilt, 1);
  EXPECT_EQ(summary.filesRecalculated, 1);
  const Values recalculated = Read();
  ASSERT_EQ(recalculated.size(), 2u);
  // The mass moves the ankle moment (the thigh's radius leaves the hip's axes where they are).
  EXPECT_GT(Difference(before.at("RANKLE_MOMENT"), recalculated.at("RANKLE_MOMENT")), 1e-4);

  // The same model made apart on the standing trial with the changed values, the walk assigned to it.
  auto fresh = std::make_unique<LinkModel_Hybrid>(g_pDataTable);
  fresh->SetName("fresh");
  fresh->SetCalibrationFilePath(StandingPath());
  fresh->CalibrateFromStaticTrial(*workspace_->Standing());
  CProcessingLog log;
  ASSERT_TRUE(DefineLowerBodyModel(*fresh, log));
  ASSERT_TRUE(kw::models::SetModelMetric(*fresh, "Mass", "61", log));
  ASSERT_TRUE(kw::models::SetModelMetric(*fresh, "RTH_Proximal_Radius", "0.095", log));
  LinkModel_Hybrid* model = fresh.get();
  g_pWorkspaceFileList->objectList.Add(std::move(fresh));
  model->BuildModel(log);
  model->AssignToMotionFile(*workspace_->Walking());
  Run(kHip);
  Run(kAnkleMoment);
  ASSERT_EQ(Errors(), "");
  const Values built = Read();
  for (const auto& [name, samples] : built) EXPECT_LE(Difference(samples, recalculated.at(name)), 1e-9) << name;

  Model()->AssignToMotionFile(*workspace_->Walking());
  g_pWorkspaceFileList->objectList.RemoveAndDelete(model);
  Run("Set_Model_Metric\n/METRIC_NAME=Mass\n/METRIC_VALUE=52\n;\n"
      "Set_Model_Metric\n/METRIC_NAME=RTH_Proximal_Radius\n/METRIC_VALUE=0.08\n;\n");
  EXPECT_EQ(Recalc(), "");
  for (const auto& [name, samples] : before) EXPECT_LE(Difference(samples, Read().at(name)), 1e-9) << name;
}

// Gait events found by a run enter the recalc pipeline as they run, once however often they run:
// a heel strike deleted by hand comes back with Recalc.
TEST_F(RecalcRoad, AGaitEventDeletedByHandComesBack) {
  const std::string events = "Automatic_Gait_Events\n/SELECT_Z=TRUE\n/USE_TPR=TRUE\n;\n";
  const auto kept = [] {
    return std::count_if(g_pRecalcPipeline->Commands.begin(), g_pRecalcPipeline->Commands.end(),
                         [](const auto& c) { return c->ScriptName() == "Automatic_Gait_Events"; });
  };
  Run(events);
  Run(events);
  ASSERT_EQ(Errors(), "");
  EXPECT_EQ(kept(), 1);
  CRow* strikes = kw::events::FindEventLabel(WalkingPath(), "RHS");
  ASSERT_NE(strikes, nullptr);
  const std::vector<float> found = kw::events::EventTimes(*strikes);
  ASSERT_FALSE(found.empty());
  ASSERT_TRUE(RemoveEventTime(*strikes, found.front()));
  EXPECT_EQ(Recalc(), "");
  strikes = kw::events::FindEventLabel(WalkingPath(), "RHS");
  ASSERT_NE(strikes, nullptr);
  EXPECT_EQ(kw::events::EventTimes(*strikes), found);
  EXPECT_EQ(kept(), 1) << "Recalc runs it without keeping it again";
  std::erase_if(g_pRecalcPipeline->Commands, [](const auto& c) { return c->ScriptName() == "Automatic_Gait_Events"; });
}

// A workspace file from elsewhere whose recalc pipeline exports a file: Recalc asks before the
// command runs, once for all files; unanswered (as in a batch run) nothing is written and an
// "Error!" line says why; confirmed, the file is written.
TEST_F(RecalcRoad, ACarriedCommandThatWritesAsksFirst) {
  Run(kHip);
  ASSERT_EQ(Errors(), "");
  const std::string target = workspace_->scratch.Path("users_own.txt");
  std::ofstream(target) << "the user's own file\n";
  std::string text = "Export_Data_To_Ascii_File\n/FILE_NAME=" + target +
                     "\n/SIGNAL_TYPES=LINK_MODEL_BASED\n/SIGNAL_NAMES=RHIP_ANGLE\n;\n";
  g_pRecalcPipeline->AppendCommand(CreateCommandFromText(text));
  const std::string path = workspace_->scratch.Path("carried.kwo");
  ASSERT_TRUE(workspace_->document->SaveWorkspaceFile(path));
  workspace_->document->ClearWorkspace();
  ASSERT_TRUE(workspace_->document->OnOpenDocument(path));
  ASSERT_NE(Model(), nullptr);
  g_pWorkspaceModelList->currentModel = Model();

  interaction_->confirmations.clear();
  const std::string refused = Recalc();
  EXPECT_NE(refused.find("Export_Data_To_Ascii_File was not run (not confirmed)"), std::string::npos) << refused;
  ASSERT_EQ(interaction_->confirmations.size(), 1u);
  EXPECT_NE(interaction_->confirmations.front().find(target), std::string::npos);
  EXPECT_EQ(ReadFileText(target), "the user's own file\n");

  interaction_->confirmAnswers = {true};
  EXPECT_EQ(Recalc(), "");
  EXPECT_NE(ReadFileText(target).find("RHIP_ANGLE"), std::string::npos);
  std::erase_if(g_pRecalcPipeline->Commands,
                [](const auto& c) { return c->ScriptName() == "Export_Data_To_Ascii_File"; });
}

// A signal whose command cannot be computed any more keeps no stale value: it goes, named in an
// "Error!" line; the signals the recalc pipeline does not make stay. A stop asked for before the
// files leaves them as they were and says how far the run got.
TEST_F(RecalcRoad, AFailedSignalIsRemovedAndNamedAndAStopSaysHowFar) {
  Run(kHip);
  Run("Compute_Model_Based_Data\n/RESULT_NAME=RKNEE_ANGLE\n/FUNCTION=JOINT_ANGLE\n/SEGMENT=RSK\n"
      "/REFERENCE_SEGMENT=RTH\n;\n");
  ASSERT_NE(Signal("RKNEE_ANGLE"), nullptr);
  for (auto& command : g_pRecalcPipeline->Commands)
    if (command->GetValue("RESULT_NAME") == "RKNEE_ANGLE") {
      command->SetValue("SEGMENT", "NO_SUCH_SEGMENT");
      command->RefreshScriptText();
    }
  kw::models::RecalcSummary summary;
  const std::string errors = Recalc(&summary);
  EXPECT_NE(errors.find("RKNEE_ANGLE of " + WalkingPath()), std::string::npos) << errors;
  EXPECT_EQ(Signal("RKNEE_ANGLE"), nullptr);
  EXPECT_NE(Signal("RHIP_ANGLE"), nullptr);
  EXPECT_EQ(summary.removedSignals, std::vector<std::string>{"RKNEE_ANGLE of " + WalkingPath()});
  auto& commands = g_pRecalcPipeline->Commands;
  std::erase_if(commands, [](const auto& c) { return c->GetValue("RESULT_NAME") == "RKNEE_ANGLE"; });

  struct Stop : kw::platform::IRunProgress {
    bool StopRequested() override { return true; }
  } stop;
  kw::platform::IRunProgress* previous = kw::platform::SetRunProgress(&stop);
  const CRow* hip = Signal("RHIP_ANGLE");
  CProcessingLog log;
  summary = kw::models::RecalcWorkspace(log);
  kw::platform::SetRunProgress(previous);
  EXPECT_TRUE(summary.stopped);
  EXPECT_EQ(summary.filesRecalculated, 0);
  EXPECT_EQ(Signal("RHIP_ANGLE"), hip);
  bool said = false;
  for (const auto& entry : log.entries) said = said || entry.text.find("Recalc was stopped after 0 model(s)") != std::string::npos;
  EXPECT_TRUE(said);
}

// A workspace saved and opened again gives, after a Recalc, the values it had when it was saved.
TEST_F(RecalcRoad, AReopenedWorkspaceRecalculatesToWhatItSaved) {
  Run(kHip);
  Run(kAnkleMoment);
  ASSERT_EQ(Errors(), "");
  const Values saved = Read();
  const std::string path = workspace_->scratch.Path("recalc.kwo");
  ASSERT_TRUE(workspace_->document->SaveWorkspaceFile(path));
  workspace_->document->ClearWorkspace();
  ASSERT_TRUE(workspace_->document->OnOpenDocument(path));
  ASSERT_NE(Model(), nullptr);
  g_pWorkspaceModelList->currentModel = Model();
  EXPECT_EQ(Recalc(), "");
  const Values reopened = Read();
  ASSERT_EQ(reopened.size(), 2u);
  for (const auto& [name, samples] : saved) EXPECT_LE(Difference(samples, reopened.at(name)), 1e-9) << name;
}

}  // namespace
}  // namespace road
