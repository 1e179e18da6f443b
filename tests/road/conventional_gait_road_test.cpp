// The conventional gait model on the sample26 pair: made by Create_HH_Derived_Model on the
// standing trial, its markers named by a model file (the lab's names are not the Helen Hayes
// ones), assigned to the walking trial; beside it a hybrid model of Helen Hayes, knee alignment
// device and Coda segments on copies of the pair. Saved as .kwo and .kwz, the workspace reopens
// with equal models, joint centres, measurements and poses.
#include "road_fixture.h"
#include "scripted_model_road.h"

#include <algorithm>
#include <fstream>

#include "commands/model_based_data/compute_model_based_data.h"
#include "commands/model_building/model_building_commands.h"
#include "commands/model_management/model_management_commands.h"
#include "core/raw_stream.h"
#include "models/classic/vcm_model.h"
#include "models/hybrid/segment_hh.h"
#include "models/hybrid/segment_kinds.h"
#include "pipeline/command_catalogue.h"
#include "support/model_record_bytes.h"
#include "support/segment_poses.h"

namespace {

using namespace road;

// The model file: each segment's tracking markers, the first two naming its definition markers
// (knee and thigh wand, ankle and shank wand, toe and ankle), the cluster markers tracking it too.
std::string Sample26ModelFile() {
  std::string text = "!\n! conventional gait on the sample26 markers\n!\n";
  const std::pair<const char*, std::vector<std::string>> tracking[] = {
      {"RPV", {"R_ASIS", "L_ASIS", "SACRUM"}},
      {"RTH", {"R_KNEE_LAT", "R_THIGH_1", "HH_RHIP", "R_THIGH_2", "R_THIGH_3", "R_THIGH_4"}},
      {"RSK", {"R_ANKLE_LAT", "R_SHANK_1", "HH_RKNEE", "R_SHANK_2", "R_SHANK_3", "R_SHANK_4"}},
      {"RFT", {"R_MT_5", "R_ANKLE_LAT", "HH_RANKLE", "R_HEEL", "R_MT_1"}},
      {"LTH", {"L_KNEE_LAT", "L_THIGH_1", "HH_LHIP", "L_THIGH_2", "L_THIGH_3", "L_THIGH_4"}},
      {"LSK", {"L_ANKLE_LAT", "L_SHANK_1", "HH_LKNEE", "L_SHANK_2", "L_SHANK_3", "L_SHANK_4"}},
      {"LFT", {"L_MT_5", "L_ANKLE_LAT", "HH_LANKLE", "L_HEEL", "L_MT_1"}}};
  for (const auto& [code, labels] : tracking) {
    text += "segment /seg_name=\"" + std::string(code) + "\";\n";
    for (const std::string& label : labels)
      text += "target /seg_name=\"" + std::string(code) + "\" /type=tracking /pt_no=\"" + label + "\";\n";
  }
  return text;
}

// What the round trip must keep.
struct Snapshot {
  std::string conventional, hybrid;  // the models' records
  std::vector<float> conventionalPoses, hybridPoses;
  std::vector<float> centres;  // joint centres of both models
  GaitMeasurements measurements;
  bool operator==(const Snapshot&) const = default;
};

using kw::test::SegmentPoses;

class ConventionalGaitRoad : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!fs::exists(StandingPath()) || !fs::exists(WalkingPath())) return;
    kw::models::AddModelBuildingCommandFactories();
    kw::models::AddModelManagementCommandFactories();
    kw::models::AddModelBasedDataCommandFactories();
    workspace_ = new RoadWorkspace;
    kw::models::InstallClassicModels();
    catalogue_ = new CCommandCatalogue;
    RegisterAllCommands(*catalogue_);
    RoadWorkspace& w = *workspace_;
    const std::string file = w.scratch.Path("sample26.mod");
    std::ofstream(file) << Sample26ModelFile();
    // The first build knows none of the lab's names and leaves the legs unbuilt; the model file's.
    Run("Create_HH_Derived_Model\n/CALIBRATION_FILE=" + StandingPath() + "\n;\n");
    log_ = CProcessingLog();
    Run("Apply_Model_Template\n/MODEL_TEMPLATE=" + file + "\n/CALIBRATION_FILE=" + StandingPath() + "\n;\n");
    OpenFileIntoWorkspace(WalkingPath());
    if (LinkModel_VCM* model = Conventional(); model != nullptr && w.Walking() != nullptr) model->AssignToMotionFile(*w.Walking());

    // The hybrid model on copies of the pair (a trial is the calibration file of one model).
    fs::copy_file(StandingPath(), HybridStanding(), fs::copy_options::overwrite_existing);
    fs::copy_file(WalkingPath(), HybridWalking(), fs::copy_options::overwrite_existing);
    w.dialogs.open = HybridStanding();
    w.views.selectedModel = HybridStanding();
    w.document->OnCreateHybridModel();
    LinkModel_Hybrid* hybrid = Hybrid();
    if (hybrid == nullptr) return;
    CProcessingLog log = kw::models::NewModelLog();
    kw::models::SetModelMetric(*hybrid, "Mass", "52", log);  // the Coda pelvis needs its mass before calibration
    auto* pelvis = kw::models::AddHybridSegment(*hybrid, kKindHelenHayes, "RPV");
    for (const auto& [role, marker] : {std::pair{"RASI", "R_ASIS"}, std::pair{"LASI", "L_ASIS"}, std::pair{"SACR", "SACRUM"}})
      pelvis->SetProperty(role, "TARGET", marker);
    // A device stand-in of three standing markers about the right knee.
    auto* device = kw::models::AddHybridSegment(*hybrid, kKindHelenHayes, "RKAD");
    for (const auto& [role, marker] :
         {std::pair{"RKD1", "R_KNEE_MED"}, std::pair{"RKD2", "R_THIGH_4"}, std::pair{"RKAX", "R_KNEE_LAT"}})
      device->SetProperty(role, "TARGET", marker);
    auto* coda = kw::models::AddHybridSegment(*hybrid, kKindCoda, "RPV_C");
    for (const auto& [role, marker] : {std::pair{"R.ASIS", "R_ASIS"}, std::pair{"L.ASIS", "L_ASIS"},
                                       std::pair{"R.PSIS", "SACRUM"}, std::pair{"L.PSIS", "SACRUM"}})
      coda->SetProperty(role, "TARGET", marker);
    hybrid->BuildModel(log);
    OpenFileIntoWorkspace(HybridWalking());
    if (ZIdCapDataFile* walking = g_pWorkspaceFileList->FindFile(HybridWalking())) hybrid->AssignToMotionFile(*walking);
  }
  static void TearDownTestSuite() {
    delete workspace_;
    workspace_ = nullptr;
    delete catalogue_;
    catalogue_ = nullptr;
    kw::models::RemoveClassicModels();
  }
  void SetUp() override {
    if (workspace_ == nullptr) GTEST_SKIP() << "no sample26 trials under " << SampleFolder();
  }

  static std::string HybridStanding() { return workspace_->scratch.Path("standing_hh.c3d"); }
  static std::string HybridWalking() { return workspace_->scratch.Path("walking_hh.c3d"); }
  static LinkModel_VCM* Conventional() {
    return dynamic_cast<LinkModel_VCM*>(CWorkspaceModelList::FindModelByName(StandingPath(), g_pWorkspaceFileList->objectList));
  }
  static LinkModel_Hybrid* Hybrid() {
    return dynamic_cast<LinkModel_Hybrid*>(
        CWorkspaceModelList::FindModelByName(HybridStanding(), g_pWorkspaceFileList->objectList));
  }
  static void Run(const std::string& text) { RunScriptText(text, log_); }

  static Snapshot Take() {
    Snapshot s;
    LinkModel_VCM& conventional = *Conventional();
    LinkModel_Hybrid& hybrid = *Hybrid();
    s.conventional = recordtest::RawBytes(conventional);
    s.hybrid = recordtest::RawBytes(hybrid);
    s.measurements = conventional.gaitMeasurements;
    s.measurements.hipOffset = 0.0f;  // the build's, not stored: the next build computes it again
    s.conventionalPoses = SegmentPoses(*workspace_->Walking(), conventional.segments.size());
    s.hybridPoses = SegmentPoses(*g_pWorkspaceFileList->FindFile(HybridWalking()), hybrid.segments.size());
    for (bool right : {true, false}) {
      const VcmLeg& leg = conventional.Leg(right);
      for (const auto* point : {&leg.hipLab, &leg.kneeLab, &leg.ankleLab}) s.centres.insert(s.centres.end(), point->begin(), point->end());
    }
    for (const char* name : {"HH_RIGHT_HIP", "HH_LEFT_HIP", "HH_RIGHT_KNEE_FROM_KAD", "RIGHT_HIP_C", "LEFT_HIP_C"}) {
      const CLandmarkItem* landmark = hybrid.FindLandmark(name);
      if (landmark != nullptr) s.centres.insert(s.centres.end(), landmark->location.begin(), landmark->location.end());
    }
    return s;
  }

  static RoadWorkspace* workspace_;
  static CCommandCatalogue* catalogue_;
  static CProcessingLog log_;
};

RoadWorkspace* ConventionalGaitRoad::workspace_ = nullptr;
CCommandCatalogue* ConventionalGaitRoad::catalogue_ = nullptr;
CProcessingLog ConventionalGaitRoad::log_;

TEST_F(ConventionalGaitRoad, TheModelFileNamesTheLabsMarkersAndTheWalkIsPosed) {
  EXPECT_EQ(ErrorLines(log_), "");
  LinkModel_VCM* model = Conventional();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->pelvisMarkers, (CStringTriple{"R_ASIS", "L_ASIS", "SACRUM"}));
  EXPECT_EQ(model->rightLeg.thigh, (CStringPair{"R_THIGH_1", "R_KNEE_LAT"}));
  EXPECT_EQ(model->leftLeg.foot, (CStringPair{"L_ANKLE_LAT", "L_MT_5"}));
  for (const char* code : {"RPV", "RTH", "LTH", "RSK", "LSK", "RFT", "LFT"}) {
    const CSegment_Base* segment = model->FindSegment(code);
    ASSERT_NE(segment, nullptr) << code;
    EXPECT_TRUE(segment->isBuilt) << code;
  }
  // Knees and ankles half a width from their lateral markers, the hips apart by about the pelvis.
  const GaitMeasurements& m = model->gaitMeasurements;
  for (bool right : {true, false}) {
    const VcmLeg& leg = model->Leg(right);
    kw::models::gait::Point knee{}, ankle{};
    ASSERT_TRUE(model->StaticPosition(leg.thigh.second, knee));
    ASSERT_TRUE(model->StaticPosition(leg.shank.second, ankle));
    EXPECT_NEAR(kw::models::gait::Distance(knee, leg.kneeLab), (right ? m.rightKneeWidth : m.leftKneeWidth) / 2.0f, 1e-4f);
    EXPECT_NEAR(kw::models::gait::Distance(ankle, leg.ankleLab), (right ? m.rightAnkleWidth : m.leftAnkleWidth) / 2.0f,
                1e-4f);
  }
  const float hips = kw::models::gait::Distance(model->rightLeg.hipLab, model->leftLeg.hipLab);
  EXPECT_GT(hips, 0.5f * m.asisDistance);
  EXPECT_LT(hips, m.asisDistance);

  // The walk: the cluster markers pose thighs, shanks and feet through the standing-only markers'
  // absence; the knees bend in swing.
  ZIdCapDataFile* walk = workspace_->Walking();
  ASSERT_NE(walk, nullptr);
  for (const auto& [shank, thigh] : {std::pair{"RSK", "RTH"}, std::pair{"LSK", "LTH"}}) {
    const int32_t s = model->FindSegmentIndex(shank), t = model->FindSegmentIndex(thigh);
    float largest = 0.0f;
    int posed = 0;
    for (int32_t f = 1; f <= walk->m_FrameCount; ++f) {
      if (walk->GetSegmentResidual(f, s) == -999999.0f || walk->GetSegmentResidual(f, t) == -999999.0f) continue;
      ++posed;
      const float* rs = walk->GetSegmentRotation(f, s);
      const float* rt = walk->GetSegmentRotation(f, t);
      const float cosine = std::clamp(rs[6] * rt[6] + rs[7] * rt[7] + rs[8] * rt[8], -1.0f, 1.0f);
      largest = std::max(largest, std::acos(cosine) * 57.29578f);
    }
    EXPECT_GT(posed, walk->m_FrameCount / 2) << shank;
    EXPECT_GE(largest, 40.0f) << shank;
    EXPECT_LE(largest, 80.0f) << shank;
  }
}

TEST_F(ConventionalGaitRoad, TheWorkspaceReopensWithEqualModelsCentresAndPoses) {
  LinkModel_Hybrid* hybrid = Hybrid();
  ASSERT_NE(hybrid, nullptr);
  for (const char* name : {"RPV", "RKAD", "RPV_C"}) EXPECT_EQ(hybrid->FindBodySegment(name)->isBuilt, 1) << name;
  RoadWorkspace& w = *workspace_;
  const Snapshot before = Take();
  for (const char* extension : {".kwo", ".kwz"}) {
    SCOPED_TRACE(extension);
    const std::string path = w.scratch.Path(std::string("gait") + extension);
    ASSERT_TRUE(w.document->SaveWorkspaceFile(path)) << (w.ui.boxes.empty() ? "" : w.ui.boxes.back().text);
    w.document->ClearWorkspace();
    ASSERT_TRUE(w.document->OnOpenDocument(path)) << (w.ui.boxes.empty() ? "" : w.ui.boxes.back().text);
    ASSERT_NE(Conventional(), nullptr);
    ASSERT_NE(Hybrid(), nullptr);
    const Snapshot after = Take();
    EXPECT_TRUE(after.conventional == before.conventional);
    EXPECT_TRUE(after.hybrid == before.hybrid);
    EXPECT_EQ(after.centres, before.centres);
    EXPECT_TRUE(after.conventionalPoses == before.conventionalPoses);
    EXPECT_TRUE(after.hybridPoses == before.hybridPoses);
    EXPECT_TRUE(after.measurements == before.measurements);
  }
}

}  // namespace
