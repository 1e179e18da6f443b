// The six-degree-of-freedom model on the sample26 pair: made by Create_KSX_Model on the standing
// trial, its pelvis, thighs, shanks and feet defined by a model file on the trial's iliac crest,
// trochanter, knee, ankle and foot markers, applied to the walking trial. The knee angle peaks in
// every right swing; converted to a hybrid model, the peaks agree. Saved as .kwo and .kwz, the
// workspace reopens with the same model and poses.
#include "classic_model_files.h"
#include "scripted_model_road.h"

#include <algorithm>
#include <fstream>

#include "commands/model_based_data/compute_model_based_data.h"
#include "core/raw_stream.h"
#include "models/classic/ksx_model.h"
#include "models/classic/vcm_model.h"
#include "workspace/document/document_globals.h"

namespace road {
namespace {

// The knee angle's flexion component in every frame of the walk (-999999 where it has none).
std::vector<float> KneeFlexion() {
  std::vector<float> flexion;
  const CRow* knee = g_pDataTable->FindSignal(WalkingPath(), "RKNEE_ANGLE", SignalTypes::LINK_MODEL_BASED, false, "");
  if (knee == nullptr) return flexion;
  for (size_t f = 0; f + 2 < knee->samples.size(); f += 3) flexion.push_back(knee->samples[f]);
  return flexion;
}

// The largest magnitude of each stretch of frames whose flexion exceeds 30 degrees (a swing).
std::vector<float> SwingPeaks(const std::vector<float>& flexion) {
  std::vector<float> peaks;
  bool inSwing = false;
  for (float value : flexion) {
    const float magnitude = value == -999999.0f ? 0.0f : std::fabs(value);
    if (magnitude > 30.0f) {
      if (!inSwing) peaks.push_back(0.0f);
      inSwing = true;
      peaks.back() = std::max(peaks.back(), magnitude);
    } else {
      inSwing = false;
    }
  }
  return peaks;
}

class SixDofRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(StandingPath()) || !fs::exists(WalkingPath())) GTEST_SKIP() << "no sample26 trials under " << SampleFolder();
    kw::models::AddModelBuildingCommandFactories();
    kw::models::AddModelManagementCommandFactories();
    kw::models::AddModelBasedDataCommandFactories();
    workspace = std::make_unique<RoadWorkspace>();
    kw::models::InstallClassicModels();
    catalogue = std::make_unique<CCommandCatalogue>();
    RegisterAllCommands(*catalogue);
    const std::string file = workspace->scratch.Path("six_dof.mod");
    std::ofstream(file, std::ios::binary) << SixDofModelFile();
    Run("Create_KSX_Model\n/CALIBRATION_FILE=" + StandingPath() + "\n;\n");
    createdActive = g_pWorkspaceModelList->currentModel != nullptr &&
                    g_pWorkspaceModelList->currentModel == Model();
    Run("Apply_Model_Template\n/MODEL_TEMPLATE=" + file + "\n/CALIBRATION_FILE=" + StandingPath() + "\n;\n");
    OpenFileIntoWorkspace(WalkingPath());
    Run("Assign_Model_File\n/MOTION_FILE_NAMES=" + WalkingPath() + "\n;\n");
  }
  void TearDown() override {
    catalogue.reset();
    workspace.reset();
    kw::models::RemoveClassicModels();
  }
  void Run(const std::string& text) { RunScriptText(text, log); }
  std::vector<float> KneePeaks() {
    g_pWorkspaceFileList->SetSelection(WalkingPath(), false);
    Run("Compute_Model_Based_Data\n/RESULT_NAME=RKNEE_ANGLE\n/FUNCTION=JOINT_ANGLE\n/SEGMENT=RSK\n"
        "/REFERENCE_SEGMENT=RTH\n;\n");
    return SwingPeaks(KneeFlexion());
  }
  static LinkModel_KSX* Model() {
    return dynamic_cast<LinkModel_KSX*>(CWorkspaceModelList::FindModelByName(StandingPath(), g_pWorkspaceFileList->objectList));
  }

  std::unique_ptr<RoadWorkspace> workspace;
  std::unique_ptr<CCommandCatalogue> catalogue;
  kw::pipeline::ScriptedPipelineInteraction interaction;
  CProcessingLog log;
  bool createdActive = false;
};

}  // namespace

TEST_F(SixDofRoad, TheKneePeaksInEveryRightSwingAndTheHybridModelAgrees) {
  LinkModel_KSX* model = Model();
  ASSERT_NE(model, nullptr) << ErrorLines(log);
  EXPECT_TRUE(createdActive);
  for (const char* code : {"RPV", "RTH", "RSK", "RFT", "LTH", "LSK", "LFT"}) {
    const CSegment_Base* segment = model->FindSegment(code);
    ASSERT_NE(segment, nullptr) << code;
    EXPECT_TRUE(segment->isBuilt) << code << "\n" << ErrorLines(log);
  }
  EXPECT_NE(std::find(model->joints.begin(), model->joints.end(), LinkModelJoint{"RKNEE", "RTH", "RSK"}),
            model->joints.end());
  const std::vector<float> peaks = KneePeaks();
  ASSERT_GE(peaks.size(), 1u) << ErrorLines(log);
  for (float peak : peaks) {
    EXPECT_GE(peak, 50.0f);
    EXPECT_LE(peak, 70.0f);
  }
  // The built conversion: the same knee from the hybrid model.
  workspace->document->OnConvertToHybridModel();
  auto* hybrid = dynamic_cast<LinkModel_Hybrid*>(g_pWorkspaceModelList->currentModel);
  ASSERT_NE(hybrid, nullptr);
  Run("Assign_Model_File\n/MOTION_FILE_NAMES=" + WalkingPath() + "\n;\n");
  CProcessingLog recompute;
  hybrid->RecomputeAssignedFiles(recompute);
  // The six-degree-of-freedom model's knee is gone before the hybrid model's is computed.
  if (CRow* knee = g_pDataTable->FindSignal(WalkingPath(), "RKNEE_ANGLE", SignalTypes::LINK_MODEL_BASED, false, ""))
    knee->samples.assign(knee->samples.size(), -999999.0f);
  const std::vector<float> converted = KneePeaks();
  ASSERT_EQ(converted.size(), peaks.size()) << ErrorLines(log);
  for (size_t i = 0; i < peaks.size(); ++i) EXPECT_NEAR(converted[i], peaks[i], 3.0f) << i;
}

TEST_F(SixDofRoad, TheWorkspaceReopensWithTheSameModelAndPoses) {
  ASSERT_NE(Model(), nullptr) << ErrorLines(log);
  ASSERT_NE(workspace->Walking(), nullptr);
  const auto snapshot = [this]() {
    std::pair<std::string, std::vector<float>> taken;
    CRawStream stream;
    stream.OpenMemoryForWriting();
    Model()->SerializeRaw(stream);
    taken.first = stream.WrittenBytes();
    ZIdCapDataFile& file = *workspace->Walking();
    for (int32_t f = 1; f <= file.m_FrameCount; ++f) {
      for (int32_t s = 0; s < Model()->SegmentCount(); ++s) {
        taken.second.push_back(file.GetSegmentResidual(f, s));
        if (taken.second.back() == -999999.0f) continue;
        const float* r = file.GetSegmentRotation(f, s);
        taken.second.insert(taken.second.end(), r, r + 9);
      }
    }
    return taken;
  };
  const auto before = snapshot();
  for (const char* extension : {".kwo", ".kwz"}) {
    SCOPED_TRACE(extension);
    const std::string path = workspace->scratch.Path(std::string("six_dof") + extension);
    ASSERT_TRUE(workspace->document->SaveWorkspaceFile(path));
    workspace->document->ClearWorkspace();
    ASSERT_TRUE(workspace->document->OnOpenDocument(path));
    ASSERT_NE(Model(), nullptr);
    ASSERT_NE(workspace->Walking(), nullptr);
    const auto after = snapshot();
    EXPECT_TRUE(after.first == before.first);
    EXPECT_TRUE(after.second == before.second);
  }
}

}  // namespace road

namespace road {

// A trial that cannot be read leaves no new model and the active model as it was; a pattern
// takes its first match in name order, letter case ignored.
TEST_F(SixDofRoad, CreateKsxModelWithdrawsAFailedModelAndSortsItsMatches) {
  LinkModel_KSX* model = Model();
  ASSERT_NE(model, nullptr);
  g_pWorkspaceModelList->currentModel = model;
  const size_t models = CWorkspaceModelList::Models(g_pWorkspaceFileList->objectList).size();
  const std::string broken = workspace->scratch.Path("missing.c3d");
  log = CProcessingLog();
  Run("Create_KSX_Model\n/CALIBRATION_FILE=" + broken + "\n;\n");
  EXPECT_NE(ErrorLines(log).find("Error! Unable to load calibration file!"), std::string::npos) << ErrorLines(log);
  EXPECT_EQ(CWorkspaceModelList::Models(g_pWorkspaceFileList->objectList).size(), models);
  EXPECT_EQ(g_pWorkspaceModelList->currentModel, model);
  for (const char* name : {"b_standing.c3d", "A_standing.c3d", "c_standing.c3d"})
    fs::copy_file(StandingPath(), workspace->scratch.Path(name));
  Run("Create_KSX_Model\n/CALIBRATION_FILE=" + workspace->scratch.Path("*_standing.c3d") + "\n;\n");
  auto* created = dynamic_cast<LinkModel_KSX*>(g_pWorkspaceModelList->currentModel);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->GetName(), workspace->scratch.Path("A_standing.c3d"));
  EXPECT_EQ(created->SegmentCount(), 1);
  EXPECT_TRUE(created->IsCalibrated());
}

}  // namespace road
