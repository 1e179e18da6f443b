// The conventional gait model on a walk whose thigh and tibia wands sit in front of the legs
// (btkdata Gait.c3d, frame 1 standing in for the standing trial). The knee's flexion axis follows
// the plane of the hip, the knee marker and the thigh wand: with the wands 65 to 75 degrees out of
// the plane of the knee's medial and lateral markers, the flexion shows about the thigh's Y axis.
// The model file's segment rotations turn the thighs and shanks by that angle and the flexion
// returns to X.
#include "scripted_model_road.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <memory>

#include "models/classic/vcm_model.h"

namespace {

using namespace road;

fs::path GaitTrial() { return fs::path(KESTROVA_TESTDATA) / "c3d" / "btkdata" / "others" / "Gait.c3d"; }

// The trial's names for the model's markers: the sacrum VSAC, the wands RTHI/LTHI and RSHA/LSHA.
std::string GaitModelFile(bool rotated) {
  std::string text = "segment /seg_name=\"RPV\";\n";
  for (const char* label : {"RASI", "LASI", "VSAC"})
    text += std::string("target /seg_name=\"RPV\" /type=tracking /pt_no=\"") + label + "\";\n";
  for (const char* side : {"R", "L"}) {
    const std::string s = side;
    for (const auto& [segment, markers] :
         {std::pair{"TH", std::array<const char*, 3>{"KNE", "THI", "HIP"}},
          std::pair{"SK", std::array<const char*, 3>{"ANK", "SHA", "KNEE"}},
          std::pair{"FT", std::array<const char*, 3>{"TOE", "ANK", "ANKLE"}}}) {
      text += "segment /seg_name=\"" + s + segment + "\";\n";
      for (size_t k = 0; k < 3; ++k)
        text += "target /seg_name=\"" + s + segment + "\" /type=tracking /pt_no=\"" + (k == 2 ? "HH_" : "") + s +
                markers[k] + "\";\n";
    }
  }
  // The angle by which each wand lies out of the plane of its joint's axis, measured on the trial's
  // medial knee markers.
  if (rotated)
    for (const char* rotation : {"RightThighRotation=75", "LeftThighRotation=-65", "RightShankRotation=75",
                                 "LeftShankRotation=-65"})
      text += std::string("SegmentRotation /") + rotation + ";\n";
  return text;
}

// The 5% and 95% values of each component of the walk's knee angle (degrees), per side.
using Bands = std::array<std::array<float, 2>, 3>;

class GaitTrialAxesRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(GaitTrial())) GTEST_SKIP() << "no " << GaitTrial();
    kw::models::AddModelBuildingCommandFactories();
    kw::models::AddModelManagementCommandFactories();
    kw::models::AddModelBasedDataCommandFactories();
    workspace_ = std::make_unique<RoadWorkspace>();
    kw::models::InstallClassicModels();
    catalogue_ = std::make_unique<CCommandCatalogue>();
    RegisterAllCommands(*catalogue_);
  }
  void TearDown() override {
    catalogue_.reset();
    workspace_.reset();
    kw::models::RemoveClassicModels();
  }

  // The knee angles of the walk under the model built with the given model file.
  std::map<std::string, Bands> KneeBands(bool rotated) {
    RoadWorkspace& w = *workspace_;
    const std::string standing = w.scratch.Path(rotated ? "rotated_standing.c3d" : "standing.c3d");
    const std::string walk = w.scratch.Path(rotated ? "rotated_walk.c3d" : "walk.c3d");
    fs::copy_file(GaitTrial(), standing, fs::copy_options::overwrite_existing);
    fs::copy_file(GaitTrial(), walk, fs::copy_options::overwrite_existing);
    const std::string file = w.scratch.Path(rotated ? "rotated.mod" : "gait.mod");
    std::ofstream(file) << GaitModelFile(rotated);
    CProcessingLog log;
    RunScriptText("Create_HH_Derived_Model\n/CALIBRATION_FILE=" + standing + "\n;\n", log);
    log = CProcessingLog();  // the first build knows none of the trial's names
    RunScriptText("Apply_Model_Template\n/MODEL_TEMPLATE=" + file + "\n/CALIBRATION_FILE=" + standing + "\n;\n", log);
    OpenFileIntoWorkspace(walk);
    RunScriptText("Assign_Model_File\n/CALIBRATION_FILE=" + standing + "\n/MOTION_FILE_NAMES=" + walk + "\n;\n", log);
    auto* model = dynamic_cast<LinkModel_VCM*>(CWorkspaceModelList::FindModelByName(standing, g_pWorkspaceFileList->objectList));
    EXPECT_NE(model, nullptr);
    g_pWorkspaceFileList->SetSelection(walk, false);
    std::map<std::string, Bands> bands;
    for (const char* side : {"R", "L"}) {
      const std::string s = side;
      RunScriptText("Compute_Model_Based_Data\n/RESULT_NAME=" + s + "KNEE_ANGLE\n/FUNCTION=JOINT_ANGLE\n/SEGMENT=" + s +
                        "SK\n/REFERENCE_SEGMENT=" + s + "TH\n;\n",
                    log);
      const CRow* row = g_pDataTable->FindSignal(walk, s + "KNEE_ANGLE", SignalTypes::LINK_MODEL_BASED, false, "");
      if (row == nullptr) continue;
      Bands& b = bands[s];
      for (size_t c = 0; c < 3; ++c) {
        std::vector<float> v;
        for (int32_t f = 1; f <= row->GetFrameCount(); ++f)
          if (row->GetValue(f, 0) != -999999.0f) v.push_back(row->GetValue(f, static_cast<int>(c)));
        std::sort(v.begin(), v.end());
        if (v.size() < 150) continue;  // the walk poses the legs in about 190 of its 487 frames
        b[c] = {v[v.size() / 20], v[v.size() - 1 - v.size() / 20]};
      }
    }
    EXPECT_EQ(ErrorLines(log), "");
    return bands;
  }

  std::unique_ptr<RoadWorkspace> workspace_;
  std::unique_ptr<CCommandCatalogue> catalogue_;
};

TEST_F(GaitTrialAxesRoad, AnteriorWandsPutTheKneesFlexionInYAndTheSegmentRotationsReturnItToX) {
  const auto plain = KneeBands(false);
  ASSERT_EQ(plain.size(), 2u);
  // The right knee's flexion of some 50 degrees shows about Y, the left's halves X's peak.
  EXPECT_GT(plain.at("R")[1][1] - plain.at("R")[1][0], 35.0f);
  EXPECT_GT(plain.at("L")[1][1] - plain.at("L")[1][0], 25.0f);

  const auto rotated = KneeBands(true);
  ASSERT_EQ(rotated.size(), 2u);
  for (const char* side : {"R", "L"}) {
    SCOPED_TRACE(side);
    const Bands& b = rotated.at(side);
    EXPECT_LT(b[0][0], -45.0f);  // flexion (the model's sign: negative) peaking at 45 to 65 degrees
    EXPECT_GT(b[0][0], -65.0f);
    EXPECT_LT(b[1][1] - b[1][0], 20.0f);  // ab/adduction and rotation within a band of 20
    EXPECT_LT(b[2][1] - b[2][0], 20.0f);
  }
}

}  // namespace
