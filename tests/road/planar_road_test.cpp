// The planar model of the right leg on c3d.org/sample03/gait-raw.c3d: made from the menu (2D
// Model) on a copy of the trial as its standing trial, the thigh and shank defined on the lateral
// hip, knee and ankle markers, applied to the trial itself. The knee angle peaks once in each right
// swing, near frames 39 and 85. Saving the workspace names the model it leaves out.
#include "scripted_model_road.h"

#include <algorithm>
#include <fstream>

#include "models/classic/k2d_model.h"
#include "models/classic/vcm_model.h"
#include "workspace/document/document_globals.h"

namespace road {
namespace {

fs::path GaitPath() { return fs::path(KESTROVA_TESTDATA) / "c3d" / "c3d.org" / "sample03" / "gait-raw.c3d"; }

constexpr const char* kPlanarLegFile =
    "weight /kgs=70;\n"
    "segment /seg_name=RTH /prox_rad=0.08 /dist_rad=0.05 /ap_direction=+X /axial_direction=+Z;\n"
    "segment /seg_name=RSK /prox_rad=0.05 /dist_rad=0.04 /ap_direction=+X /axial_direction=+Z;\n"
    "target /seg_name=RTH /type=lat_prox /pt_no=RASI;\n"
    "target /seg_name=RTH /type=lat_dist /pt_no=RKNE;\n"
    "target /seg_name=RTH /type=tracking /pt_no=RTHI;\n"
    "target /seg_name=RTH /type=tracking /pt_no=RKNE;\n"
    "target /seg_name=RSK /type=lat_prox /pt_no=RKNE;\n"
    "target /seg_name=RSK /type=lat_dist /pt_no=RANK;\n"
    "target /seg_name=RSK /type=tracking /pt_no=RTIB;\n"
    "target /seg_name=RSK /type=tracking /pt_no=RANK;\n";

class PlanarDialogs : public RoadDialogs {
 public:
  std::optional<ModelCalibrationChoice> EnterModelNameAndCalibration(const std::vector<std::string>&) override {
    return choice;
  }
  std::optional<ModelCalibrationChoice> choice;
};

class PlanarRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(GaitPath())) GTEST_SKIP() << "no " << GaitPath();
    kw::models::AddModelBuildingCommandFactories();
    kw::models::AddModelManagementCommandFactories();
    kw::models::AddModelBasedDataCommandFactories();
    workspace = std::make_unique<RoadWorkspace>();
    kw::models::InstallClassicModels();
    catalogue = std::make_unique<CCommandCatalogue>();
    RegisterAllCommands(*catalogue);
    workspace->document->SetDialogs(&dialogs);
  }
  void TearDown() override {
    catalogue.reset();
    workspace.reset();
    kw::models::RemoveClassicModels();
  }
  void Run(const std::string& text) { RunScriptText(text, log); }

  std::unique_ptr<RoadWorkspace> workspace;
  std::unique_ptr<CCommandCatalogue> catalogue;
  PlanarDialogs dialogs;
  kw::pipeline::ScriptedPipelineInteraction interaction;
  CProcessingLog log;
};

TEST_F(PlanarRoad, TheKneePeaksInEachRightSwing) {
  const std::string standing = workspace->scratch.Path("gait-standing.c3d");
  fs::copy_file(GaitPath(), standing);
  const std::string gait = GaitPath().string();
  dialogs.choice = ModelCalibrationChoice{standing, standing};
  workspace->document->OnCreate2DModel();
  auto* model = dynamic_cast<LinkModel_K2D*>(g_pWorkspaceModelList->currentModel);
  ASSERT_NE(model, nullptr) << ErrorLines(log);
  // The trial walks along +x with z up: the subject's right, the laboratory's medio-lateral axis,
  // is -y.
  model->labMLAxis = {0.0f, -1.0f, 0.0f};
  const std::string file = workspace->scratch.Path("planar.mod");
  std::ofstream(file, std::ios::binary) << kPlanarLegFile;
  Run("Apply_Model_Template\n/MODEL_TEMPLATE=" + file + "\n/CALIBRATION_FILE=" + standing + "\n;\n");
  for (const char* code : {"RTH", "RSK"}) {
    ASSERT_NE(model->FindSegment(code), nullptr) << code << "\n" << ErrorLines(log);
    EXPECT_TRUE(model->FindSegment(code)->isBuilt) << code << "\n" << ErrorLines(log);
  }
  EXPECT_EQ(model->joints, (std::vector<LinkModelJoint>{{"RKNEE", "RTH", "RSK"}}));
  OpenFileIntoWorkspace(gait);
  Run("Assign_Model_File\n/MOTION_FILE_NAMES=" + gait + "\n;\n");
  g_pWorkspaceFileList->SetSelection(gait, false);
  Run("Compute_Model_Based_Data\n/RESULT_NAME=RKNEE_ANGLE\n/FUNCTION=JOINT_ANGLE\n/SEGMENT=RSK\n"
      "/REFERENCE_SEGMENT=RTH\n;\n");
  const CRow* knee = g_pDataTable->FindSignal(gait, "RKNEE_ANGLE", SignalTypes::LINK_MODEL_BASED, false, "");
  ASSERT_NE(knee, nullptr) << ErrorLines(log);
  // The flexion component: the one that moves most. The trial is its own standing trial, so the
  // angle is taken from the mean pose; the swing's peak is where it lies farthest from its median.
  const size_t frames = knee->samples.size() / 3;
  ASSERT_GT(frames, 100u);
  size_t flexion = 0;
  float widest = -1.0f;
  std::vector<float> values;
  for (size_t c = 0; c < 3; ++c) {
    std::vector<float> seen;
    for (size_t f = 0; f < frames; ++f)
      if (knee->samples[3 * f + c] != -999999.0f) seen.push_back(knee->samples[3 * f + c]);
    ASSERT_FALSE(seen.empty());
    const auto [low, high] = std::minmax_element(seen.begin(), seen.end());
    if (*high - *low > widest) {
      widest = *high - *low;
      flexion = c;
      values = seen;
    }
  }
  EXPECT_GT(widest, 40.0f);
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
  const float median = values[values.size() / 2];
  for (const int32_t expected : {39, 85}) {
    int32_t peak = 0;
    float farthest = -1.0f;
    for (int32_t f = expected - 15; f <= expected + 15; ++f) {
      const float v = knee->samples[3 * static_cast<size_t>(f - 1) + flexion];
      if (v != -999999.0f && std::fabs(v - median) > farthest) {
        farthest = std::fabs(v - median);
        peak = f;
      }
    }
    EXPECT_NEAR(peak, expected, 5) << ErrorLines(log);
    EXPECT_GT(farthest, 30.0f) << peak;
  }
  // A workspace keeps no planar model: the save says so, naming it, and the trials are saved.
  workspace->ui.boxes.clear();
  const std::string saved = workspace->scratch.Path("planar.kwo");
  ASSERT_TRUE(workspace->document->SaveWorkspaceFile(saved));
  ASSERT_FALSE(workspace->ui.boxes.empty());
  EXPECT_EQ(workspace->ui.boxes.back().text, "Warning! The model " + standing + " was not stored in " + saved +
                                                  ": models of its kind are kept in memory only.");
}

}  // namespace
}  // namespace road
