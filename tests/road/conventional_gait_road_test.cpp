// The conventional gait model on the sample26 pair: made by Create_HH_Derived_Model on the
// standing trial, its markers named by a model file (the lab's names are not the Helen Hayes
// ones), assigned to the walking trial; beside it a hybrid model of Helen Hayes, knee alignment
// device and Coda segments on copies of the pair. Saved as .kwo and .kwz, the workspace reopens
// with equal models, joint centres, measurements and poses.
#include "classic_model_files.h"
#include "manual_examples.h"
#include "road_fixture.h"
#include "scripted_model_road.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <tuple>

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

  // The walk's joint angles (degrees, x y z a frame where present), per joint: RHIP, LHIP, RKNEE,
  // LKNEE, RANKLE, LANKLE, by Compute_Model_Based_Data.
  static std::map<std::string, std::vector<std::array<float, 3>>> WalkAngles(bool standing = false) {
    g_pWorkspaceFileList->SetSelection(WalkingPath(), false);
    std::map<std::string, std::vector<std::array<float, 3>>> angles;
    for (const char* side : {"R", "L"}) {
      const std::string s = side;
      for (const auto& [joint, segment, reference] :
           {std::tuple{"HIP", "TH", "PV"}, std::tuple{"KNEE", "SK", "TH"}, std::tuple{"ANKLE", "FT", "SK"}}) {
        const std::string name = s + joint;
        Run("Compute_Model_Based_Data\n/RESULT_NAME=" + name + "_ANGLE\n/FUNCTION=JOINT_ANGLE\n/SEGMENT=" + s + segment +
            "\n/REFERENCE_SEGMENT=" + (std::string(reference) == "PV" ? std::string("RPV") : s + reference) +
            (standing ? "\n/NORMALIZATION=TRUE\n/NORMALIZATION_METHOD=NORMALIZE_TO_STANDING_POSTURE" : "") + "\n;\n");
        std::vector<std::array<float, 3>> frames = SignalFrames(name + "_ANGLE");
        if (!frames.empty()) angles[name] = std::move(frames);
      }
    }
    return angles;
  }
  // The frames of a model-based signal of the walk where all three components are present.
  static std::vector<std::array<float, 3>> SignalFrames(const std::string& name) {
    std::vector<std::array<float, 3>> frames;
    const CRow* row = g_pDataTable->FindSignal(WalkingPath(), name, SignalTypes::LINK_MODEL_BASED, false, "");
    for (int32_t f = 1; row != nullptr && f <= row->GetFrameCount(); ++f) {
      const std::array<float, 3> v{row->GetValue(f, 0), row->GetValue(f, 1), row->GetValue(f, 2)};
      if (v[0] != -999999.0f && v[1] != -999999.0f && v[2] != -999999.0f) frames.push_back(v);
    }
    return frames;
  }
  // The band of a component over the walk's frames that holds all but the 5% lowest and the 5%
  // highest values (a glitch of a frame or two moves no band).
  static std::array<float, 2> Band(const std::vector<std::array<float, 3>>& frames, size_t component, float sign = 1.0f) {
    std::vector<float> v;
    for (const auto& f : frames) v.push_back(sign * f[component]);
    std::sort(v.begin(), v.end());
    if (v.empty()) return {0.0f, 0.0f};
    return {v[v.size() / 20], v[v.size() - 1 - v.size() / 20]};
  }
  // What lies outside the walk's physiological ranges, per plane and side: hip rotation (z) within
  // 20 degrees; the knee's flexion (-x, the model's sign) peaking at 50 to 70 degrees in swing and
  // never hyperextended by more than 5; the ankle's flexion relative to the standing posture within
  // 30 degrees of plantar flexion and 20 of dorsiflexion.
  static std::vector<std::string> RangeFaults() {
    std::vector<std::string> faults;
    const auto angles = WalkAngles();
    const auto standing = WalkAngles(true);
    for (const char* side : {"R", "L"}) {
      const std::string s = side;
      bool posed = true;
      for (const char* joint : {"HIP", "KNEE", "ANKLE"}) {
        if (angles.count(s + joint) && angles.at(s + joint).size() > 400 && standing.count(s + joint)) continue;
        faults.push_back(s + joint + ": not posed");
        posed = false;
      }
      if (!posed) continue;
      const auto fault = [&faults, &s](bool bad, const std::string& what, float value) {
        if (bad) faults.push_back(FormatStdString("%s%s %.1f", s.c_str(), what.c_str(), static_cast<double>(value)));
      };
      const std::array<float, 2> rotation = Band(angles.at(s + "HIP"), 2);
      fault(rotation[0] < -20.0f, "HIP rotation reaches", rotation[0]);
      fault(rotation[1] > 20.0f, "HIP rotation reaches", rotation[1]);
      const std::array<float, 2> flexion = Band(angles.at(s + "KNEE"), 0, -1.0f);
      fault(flexion[1] < 50.0f || flexion[1] > 70.0f, "KNEE flexion peaks at", flexion[1]);
      fault(flexion[0] < -5.0f, "KNEE hyperextends to", flexion[0]);
      const std::array<float, 2> ankle = Band(standing.at(s + "ANKLE"), 0);
      fault(ankle[0] < -30.0f, "ANKLE plantar flexes to", ankle[0]);
      fault(ankle[1] > 20.0f, "ANKLE dorsiflexes to", ankle[1]);
    }
    return faults;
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
  EXPECT_EQ(model->rightLeg.thigh, (CStringPair{"R_THIGH_4", "R_KNEE_LAT"}));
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

// With the lateral cluster markers as wands every joint stays in its physiological range, per
// plane and side; the anterior ones turn the hips and knees out of theirs.
TEST_F(ConventionalGaitRoad, TheJointAnglesOfTheWalkStayInTheirRanges) {
  const std::vector<std::string> faults = RangeFaults();
  std::string said;
  for (const std::string& fault : faults) said += fault + "\n";
  EXPECT_TRUE(faults.empty()) << said;
}

TEST_F(ConventionalGaitRoad, AnteriorWandsTurnTheJointsOutOfTheirRanges) {
  RoadWorkspace& w = *workspace_;
  const std::string anterior = w.scratch.Path("sample26_anterior.mod");
  std::ofstream(anterior) << Sample26ModelFile(AnteriorGaitWands());
  Run("Apply_Model_Template\n/MODEL_TEMPLATE=" + anterior + "\n/CALIBRATION_FILE=" + StandingPath() + "\n;\n");
  const std::vector<std::string> faults = RangeFaults();
  EXPECT_FALSE(faults.empty());
  // The lab's own file again, for the suite's other tests.
  Run("Apply_Model_Template\n/MODEL_TEMPLATE=" + w.scratch.Path("sample26.mod") + "\n/CALIBRATION_FILE=" +
      StandingPath() + "\n;\n");
  EXPECT_TRUE(RangeFaults().empty());
}

// The sign page's examples on the walk: the ankle relative to the standing posture stays within
// its range, and the clinical left knee is the default one with every component reversed, its
// flexion positive.
TEST_F(ConventionalGaitRoad, TheSignPagesExamplesGiveTheStandingAnkleAndTheClinicalKnee) {
  const auto raw = WalkAngles();
  ASSERT_TRUE(raw.count("LKNEE"));
  const std::vector<std::string> examples = ManualExamples("angles-moments-and-signs.md", workspace_->scratch.Folder());
  ASSERT_EQ(examples.size(), 2u);
  for (const std::string& example : examples) Run(example);
  const auto knee = SignalFrames("LKNEE_ANGLE");
  ASSERT_EQ(knee.size(), raw.at("LKNEE").size());
  for (size_t i = 0; i < knee.size(); ++i)
    for (size_t c = 0; c < 3; ++c) ASSERT_FLOAT_EQ(knee[i][c], -raw.at("LKNEE")[i][c]) << i << " " << c;
  const std::array<float, 2> flexion = Band(knee, 0);
  EXPECT_GE(flexion[1], 50.0f);
  EXPECT_LE(flexion[1], 70.0f);
  const std::array<float, 2> ankle = Band(SignalFrames("RANKLE_ANGLE"), 0);
  EXPECT_GE(ankle[0], -30.0f);
  EXPECT_LE(ankle[1], 20.0f);
  EXPECT_EQ(ErrorLines(log_), "");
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
