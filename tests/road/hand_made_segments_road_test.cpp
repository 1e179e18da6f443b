// A model a user writes by hand on the sample26 markers: a thigh and a shank as two HYBRID_SEGMENT
// statements of a template, applied to a model of the standing trial and built. Build_Model says
// for each segment it could not build why, and a model signal no frame has a value of is named.
#include "scripted_model_road.h"

#include <fstream>

#include "commands/model_based_data/compute_model_based_data.h"
#include "workspace/document/document_globals.h"

namespace road {
namespace {

// Thigh and shank statements; the thigh's proximal end is the hip landmark, which the template
// defines only when asked.
std::string HandMadeTemplate(const std::string& thighProximal, const std::string& shankTracking) {
  return "HYBRID_SEGMENT\n/TYPE=Kestrova\n/NAME=RTH\n"
         "/REFERENCE_OBJECT=Proximal Joint+Lateral Distal+Medial Distal\n"
         "/REFERENCE_OBJECT_NAMES=" + thighProximal + "+R_KNEE_LAT+R_KNEE_MED\n"
         "/REFERENCE_OBJECT_TYPES=TARGET+TARGET+TARGET\n/USE_CAL_TARGETS_FOR_TRACKING=FALSE\n"
         "/TRACKING_TYPES=TARGET+TARGET+TARGET+TARGET\n/TRACKING_NAMES=R_THIGH_1+R_THIGH_2+R_THIGH_3+R_THIGH_4\n;\n"
         "HYBRID_SEGMENT\n/TYPE=Kestrova\n/NAME=RSK\n"
         "/REFERENCE_OBJECT=Lateral Proximal+Medial Proximal+Lateral Distal+Medial Distal\n"
         "/REFERENCE_OBJECT_NAMES=R_KNEE_LAT+R_KNEE_MED+R_ANKLE_LAT+R_ANKLE_MED\n"
         "/REFERENCE_OBJECT_TYPES=TARGET+TARGET+TARGET+TARGET\n/USE_CAL_TARGETS_FOR_TRACKING=FALSE\n"
         "/TRACKING_TYPES=" + std::string(shankTracking == "R_SHANK_1" ? "TARGET" : "TARGET+TARGET+TARGET+TARGET") +
         "\n/TRACKING_NAMES=" + shankTracking + "\n;\n";
}

class HandMadeSegmentsRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(StandingPath()) || !fs::exists(WalkingPath())) GTEST_SKIP() << "no sample26 trials under " << SampleFolder();
    kw::models::AddModelBuildingCommandFactories();
    kw::models::AddModelManagementCommandFactories();
    kw::models::AddModelBasedDataCommandFactories();
    workspace = std::make_unique<RoadWorkspace>();
    catalogue = std::make_unique<CCommandCatalogue>();  // after the document's
    RegisterAllCommands(*catalogue);
    OpenFileIntoWorkspace(WalkingPath());
    log = CProcessingLog();  // over the document's messages
  }
  // The template applied to a new model of the standing trial, built and assigned to the walk.
  void BuildFromTemplate(const std::string& text) {
    const std::string path = workspace->scratch.Path("hand_made.mdh");
    std::ofstream(path, std::ios::binary) << text;
    Run("Create_Hybrid_Model\n/CALIBRATION_FILE=" + StandingPath() + "\n;\nApply_Model_Template\n/MODEL_TEMPLATE=" + path +
        "\n;\nBuild_Model\n;\nAssign_Model_File\n/MOTION_FILE_NAMES=" + WalkingPath() + "\n;\n");
  }
  void Run(const std::string& text) { RunScriptText(text, log); }
  bool LoggedError(const std::string& part) const {
    for (const auto& entry : log.entries)
      if (entry.severity == LOG_ERROR && entry.text.find(part) != std::string::npos) return true;
    return false;
  }

  std::unique_ptr<RoadWorkspace> workspace;
  std::unique_ptr<CCommandCatalogue> catalogue;
  kw::pipeline::ScriptedPipelineInteraction interaction;
  CProcessingLog log;
};

}  // namespace

// A thigh the trial cannot give (a proximal joint without a radius, a missing marker) or a shank
// with too few tracking markers: Build_Model names the segment and the reason, and the knee angle,
// which then has no value in any frame, is named too.
TEST_F(HandMadeSegmentsRoad, BuildModelSaysWhyEachSegmentWasNotBuilt) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> errors;
  };
  const std::string fourShankMarkers = "R_SHANK_1+R_SHANK_2+R_SHANK_3+R_SHANK_4";
  const Case cases[] = {
      {"a proximal joint without a radius", HandMadeTemplate("R_ASIS", fourShankMarkers),
       {"Segment RTH requires two proximal locations or a proximal location and radius"}},
      {"a missing marker", HandMadeTemplate("R_HIP_CENTRE", fourShankMarkers), {"Segment RTH"}},
      {"one tracking marker", HandMadeTemplate("R_ASIS", "R_SHANK_1"), {"Segment RSK requires 3 or more tracking markers"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    catalogue.reset();  // a fresh workspace
    workspace.reset();
    SetUp();
    BuildFromTemplate(c.text);
    for (const std::string& error : c.errors) EXPECT_TRUE(LoggedError(error)) << ErrorLines(log);
    g_pWorkspaceFileList->SetSelection(WalkingPath(), false);
    Run("Compute_Model_Based_Data\n/RESULT_NAME=RKNEE_ANGLE\n/FUNCTION=JOINT_ANGLE\n/SEGMENT=RSK\n"
        "/REFERENCE_SEGMENT=RTH\n;\n");
    EXPECT_TRUE(LoggedError("RKNEE_ANGLE has no value in any frame of " + WalkingPath())) << ErrorLines(log);
  }
}

// With the thigh's proximal radius as a model metric the two segments build and give the knee.
TEST_F(HandMadeSegmentsRoad, TwoSegmentsOnTheTrialsMarkersBuildAndGiveTheKneeAngle) {
  std::string text = "Set_Model_Metric\n/METRIC_NAME=RTH_Proximal_Radius\n/METRIC_VALUE=0.08\n;\n" +
                     HandMadeTemplate("R_ASIS", "R_SHANK_1+R_SHANK_2+R_SHANK_3+R_SHANK_4");
  const std::string objects = "/REFERENCE_OBJECT=Proximal Joint+Lateral Distal+Medial Distal\n";
  text.replace(text.find(objects), objects.size(),
               "/REFERENCE_OBJECT=Proximal Joint+Lateral Distal+Medial Distal+Proximal Radius\n");
  const std::string names = "/REFERENCE_OBJECT_NAMES=R_ASIS+R_KNEE_LAT+R_KNEE_MED\n/REFERENCE_OBJECT_TYPES=TARGET+TARGET+TARGET\n";
  text.replace(text.find(names), names.size(),
               "/REFERENCE_OBJECT_NAMES=R_ASIS+R_KNEE_LAT+R_KNEE_MED+RTH_Proximal_Radius\n"
               "/REFERENCE_OBJECT_TYPES=TARGET+TARGET+TARGET+METRIC\n");
  BuildFromTemplate(text);
  EXPECT_EQ(ErrorLines(log), "");
  auto* model = dynamic_cast<LinkModel_Hybrid*>(g_pWorkspaceModelList->currentModel);
  ASSERT_NE(model, nullptr);
  for (const char* name : {"RTH", "RSK"}) {
    const CSegment_Base* segment = model->FindBodySegment(name);
    ASSERT_NE(segment, nullptr) << name;
    EXPECT_TRUE(segment->isBuilt) << name;
  }
  g_pWorkspaceFileList->SetSelection(WalkingPath(), false);
  Run("Compute_Model_Based_Data\n/RESULT_NAME=RKNEE_ANGLE\n/FUNCTION=JOINT_ANGLE\n/SEGMENT=RSK\n/REFERENCE_SEGMENT=RTH\n;\n");
  EXPECT_EQ(ErrorLines(log), "");
  const CRow* knee = g_pDataTable->FindSignal(WalkingPath(), "RKNEE_ANGLE", SignalTypes::LINK_MODEL_BASED, false, "");
  ASSERT_NE(knee, nullptr);
  int present = 0;
  for (size_t f = 0; f < knee->samples.size(); f += 3) present += knee->samples[f] != -999999.0f;
  EXPECT_GT(present, 100);
}

}  // namespace road
