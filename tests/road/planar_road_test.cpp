// The planar model of the right leg on c3d.org/sample03/gait-raw.c3d: made from the menu (2D
// Model) on a copy of the trial as its standing trial, the thigh and shank defined on the lateral
// hip, knee and ankle markers, applied to the trial itself. The knee angle peaks once in each right
// swing, near frames 39 and 85. A saved workspace reopens with the model. On the sample26 pair
// the six-degree-of-freedom model file poses a planar model as it poses that model.
#include "classic_model_files.h"
#include "scripted_model_road.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

#include "models/classic/k2d_model.h"
#include "models/classic/vcm_model.h"
#include "core/raw_stream.h"
#include "core/record_io.h"
#include "models/core/classic_segment.h"
#include "support/segment_poses.h"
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
  // Saved in either flavour, the workspace reopens with the planar model: its segments, joints,
  // chains and poses, and the knee angle computed again from them.
  // What the planar records keep: each segment's records, the joints, the virtual targets and the
  // joint tolerance (the standing trial's use table is made again from the trial on reading).
  const auto records = [](LinkModel_K2D& planar) {
    std::vector<std::string> kept;
    for (size_t i = 1; i < planar.segments.size(); ++i) {
      CRawStream stream;
      stream.OpenMemoryForWriting();
      RawRecordIo io(stream);
      dynamic_cast<CSegment&>(*planar.segments[i]).SerializeRecords(io, planar.m_FileVersion);
      kept.push_back(stream.WrittenBytes());
    }
    kept.push_back(std::to_string(planar.virtualTargets.size()) + " " + std::to_string(planar.jointTolerance));
    return kept;
  };
  const std::vector<std::string> model0 = records(*model);
  const std::vector<float> poses = kw::test::SegmentPoses(*g_pWorkspaceFileList->FindFile(gait), model->segments.size());
  const std::vector<float> angle = knee->samples;
  for (const char* extension : {".kwo", ".kwz"}) {
    SCOPED_TRACE(extension);
    workspace->ui.boxes.clear();
    const std::string saved = workspace->scratch.Path(std::string("planar") + extension);
    ASSERT_TRUE(workspace->document->SaveWorkspaceFile(saved));
    EXPECT_TRUE(workspace->ui.boxes.empty()) << workspace->ui.boxes.front().text;
    workspace->document->ClearWorkspace();
    ASSERT_TRUE(workspace->document->OnOpenDocument(saved)) << (workspace->ui.boxes.empty() ? "" : workspace->ui.boxes.back().text);
    auto* reopened = dynamic_cast<LinkModel_K2D*>(CWorkspaceModelList::FindModelByName(standing, g_pWorkspaceFileList->objectList));
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(records(*reopened) == model0);
    EXPECT_EQ(reopened->joints, (std::vector<LinkModelJoint>{{"RKNEE", "RTH", "RSK"}}));
    EXPECT_EQ(reopened->kineticChains.size(), reopened->segments.size());
    ZIdCapDataFile* trial = g_pWorkspaceFileList->FindFile(gait);
    ASSERT_NE(trial, nullptr);
    EXPECT_TRUE(kw::test::SegmentPoses(*trial, reopened->segments.size()) == poses);
    g_pWorkspaceFileList->SetSelection(gait, false);
    Run("Compute_Model_Based_Data\n/RESULT_NAME=RKNEE_ANGLE\n/FUNCTION=JOINT_ANGLE\n/SEGMENT=RSK\n"
        "/REFERENCE_SEGMENT=RTH\n;\n");
    const CRow* again = g_pDataTable->FindSignal(gait, "RKNEE_ANGLE", SignalTypes::LINK_MODEL_BASED, false, "");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->samples == angle);
    model = reopened;
  }
}

// The six-degree-of-freedom model file read into a planar model of the sample26 standing trial:
// the pelvis is posed as the six-degree-of-freedom model poses it, not turned, so the right hip's
// flexion on the walk stays within a few degrees of the six-degree-of-freedom model's, far from
// the wrap at 180 degrees.
TEST_F(PlanarRoad, TheSixDofModelFilePosesThePlanarPelvisAsTheSixDofModel) {
  if (!fs::exists(StandingPath()) || !fs::exists(WalkingPath())) GTEST_SKIP() << "no sample26 trials under " << SampleFolder();
  const std::string file = workspace->scratch.Path("six_dof.mod");
  std::ofstream(file, std::ios::binary) << SixDofModelFile();
  std::map<std::string, std::vector<float>> flexion;  // per kind, the walk's frames (-999999 where none)
  for (const char* kind : {"ksx", "k2d"}) {
    const std::string standing = workspace->scratch.Path(std::string(kind) + "_standing.c3d");
    const std::string walk = workspace->scratch.Path(std::string(kind) + "_walk.c3d");
    fs::copy_file(StandingPath(), standing);
    fs::copy_file(WalkingPath(), walk);
    if (kind == std::string("ksx")) {
      Run("Create_KSX_Model\n/CALIBRATION_FILE=" + standing + "\n;\n");
    } else {
      dialogs.choice = ModelCalibrationChoice{standing, standing};
      workspace->document->OnCreate2DModel();
    }
    Run("Apply_Model_Template\n/MODEL_TEMPLATE=" + file + "\n/CALIBRATION_FILE=" + standing + "\n;\n");
    OpenFileIntoWorkspace(walk);
    Run("Assign_Model_File\n/CALIBRATION_FILE=" + standing + "\n/MOTION_FILE_NAMES=" + walk + "\n;\n");
    g_pWorkspaceFileList->SetSelection(walk, false);
    Run("Compute_Model_Based_Data\n/RESULT_NAME=RHIP_ANGLE\n/FUNCTION=JOINT_ANGLE\n/SEGMENT=RTH\n/REFERENCE_SEGMENT=RPV\n;\n");
    const CRow* hip = g_pDataTable->FindSignal(walk, "RHIP_ANGLE", SignalTypes::LINK_MODEL_BASED, false, "");
    ASSERT_NE(hip, nullptr) << kind << "\n" << ErrorLines(log);
    for (size_t f = 0; f + 2 < hip->samples.size(); f += 3) flexion[kind].push_back(hip->samples[f]);
  }
  const std::vector<float>& six = flexion["ksx"];
  const std::vector<float>& planar = flexion["k2d"];
  ASSERT_EQ(six.size(), planar.size());
  // Over the frames both pose: the planar flexion never wraps and follows the six-degree-of-freedom
  // one (its standing frames differ, so an offset remains), through a like range.
  std::vector<double> a, b;
  for (size_t f = 0; f < six.size(); ++f) {
    if (six[f] == -999999.0f || planar[f] == -999999.0f) continue;
    a.push_back(six[f]);
    b.push_back(planar[f]);
  }
  ASSERT_GT(a.size(), six.size() / 2);
  const auto mean = [](const std::vector<double>& v) {
    double sum = 0.0;
    for (double x : v) sum += x;
    return sum / static_cast<double>(v.size());
  };
  const double ma = mean(a), mb = mean(b);
  double sab = 0.0, saa = 0.0, sbb = 0.0;
  for (size_t i = 0; i < a.size(); ++i) {
    sab += (a[i] - ma) * (b[i] - mb);
    saa += (a[i] - ma) * (a[i] - ma);
    sbb += (b[i] - mb) * (b[i] - mb);
  }
  EXPECT_GT(sab / std::sqrt(saa * sbb), 0.95);
  const auto [lowA, highA] = std::minmax_element(a.begin(), a.end());
  const auto [lowB, highB] = std::minmax_element(b.begin(), b.end());
  EXPECT_LT(std::max(std::fabs(*lowB), std::fabs(*highB)), 90.0) << "the planar hip wraps";
  EXPECT_GT(*highB - *lowB, 0.6 * (*highA - *lowA));
  EXPECT_LT(*highB - *lowB, 1.4 * (*highA - *lowA));
}

}  // namespace
}  // namespace road
