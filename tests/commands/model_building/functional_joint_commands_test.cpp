// Add_Functional_Joint_Landmark on synthetic hip and knee trials (noise, hidden markers), and its
// refusals.
#include <gtest/gtest.h>

#include "commands/model_building/model_config_fixture.h"
#include "digitizing/joint_centre_search.h"
#include "digitizing/functional_joints_page.h"
#include "digitizing/joint_trials.h"
#include "digitizing/live_joint_model.h"
#include "models/core/landmark_item.h"

namespace {

using modelconfig::Script;

using hybridtest::Property;
using jointtrial::Vec;

// Builds a workspace with a standing trial and a generated hip trial whose true hip centre and
// knee axis are known, then checks the joint search against them through command scripts. The
// fixture calibrates and builds a pelvis and thigh model on the standing trial, assigns it to the
// hip trial and makes both active. Commands act through the global model list and data table, so
// the tests read their effect from the model and the log. Landmark positions are compared after a
// rebuild of the model. A seeded random source replaces the search's own for the life of each
// fixture, which keeps the sampled marker combinations repeatable.
constexpr const char* kStatic = "/trials/standing.c3d";
constexpr const char* kHip = "/trials/hip.c3d";

using livejoint::ThreeMarkerSegment;

// FactoriesFirst stands before PipelineTest in the base list because bases are constructed in that
// order, ahead of the members. Swapping the two would run its constructor too late.
class FunctionalJointCommandTest : private modelconfig::FactoriesFirst, public PipelineTest {
 protected:
  // The setup order matters: the segments are defined first, then calibrated on the standing
  // trial, then built, and only then is the model assigned to the hip trial.
  FunctionalJointCommandTest() : trial(600, 0.0005f, 40) {
    g_pWorkspaceModelList = &workspace.models;
    hybridtest::Trial standingTrial;
    standingTrial.path = kStatic;
    standingTrial.labels = jointtrial::AllMarkers();
    workspace.Add(standingTrial, jointtrial::StandingPosition, true);
    hybridtest::Trial hipTrial = standingTrial;
    hipTrial.path = kHip;
    hipTrial.frames = trial.Frames();
    // The lambda captures this and reads the trial member for marker positions, so trial has to
    // exist before this call and stay alive as long as the workspace may call it.
    hip = workspace.Add(hipTrial, [this](const std::string& name, int32_t f) { return trial(name, f); }, false);
    auto created = std::make_unique<LinkModel_Hybrid>(g_pDataTable);
    model = created.get();
    model->SetName(kStatic);
    model->calibrationFilePath = kStatic;
    CProcessingLog setup;
    kw::models::SetModelMetric(*model, "Mass", "70", setup);
    kw::models::DefineHybridSegment(*model, ThreeMarkerSegment("PELVIS", {"PA", "PB", "PC", "PD"}), setup);
    kw::models::DefineHybridSegment(*model, ThreeMarkerSegment("THIGH", {"T1", "T4", "T3", "T2"}), setup);
    model->CalibrateFromStaticTrial(workspace.files.FindCalibrationFileByPath(kStatic), 0);
    model->BuildModel(setup);
    // Ownership moves to the workspace here. The raw pointer taken from created beforehand stays
    // usable for as long as the workspace keeps the object.
    workspace.objects.Add(std::move(created));
    model->AssignToMotionFile(*hip);
    workspace.files.SetActiveFile(hip);
    g_pWorkspaceModelList->currentModel = model;
    // The search now points at a member of this fixture, so the source it replaces is kept for the
    // destructor to put back.
    previous = kw::digitizing::SetSearchRandom(&random);
  }
  // The body runs before the members are destroyed, so the search and the global list let go of
  // random and workspace while both still exist. Without this the next test would find dangling
  // pointers.
  ~FunctionalJointCommandTest() override {
    kw::digitizing::SetSearchRandom(previous);
    g_pWorkspaceModelList = nullptr;
  }

  // A missing or unplaced landmark yields a point far away, so a distance check fails with a
  // readable number instead of dereferencing null.
  Vec StandingLocation(const std::string& name) {
    const CLandmarkItem* landmark = model->FindLandmark(name);
    if (landmark == nullptr || !landmark->HasLocation()) return {1e6f, 1e6f, 1e6f};
    return landmark->location;
  }

  // Members are constructed in this order and destroyed in reverse. trial comes before workspace
  // because the workspace's marker function reads it.
  jointtrial::MovingTrial trial;
  hybridtest::Workspace workspace;
  ZIdCapDataFile* hip = nullptr;
  LinkModel_Hybrid* model = nullptr;
  kw::digitizing::SeededRandomSource random{11};
  kw::digitizing::IRandomSource* previous = nullptr;
};

// Both passes write the same landmark name, so the second also exercises replacement. The limit of
// 0.001 is in metres.
TEST_F(FunctionalJointCommandTest, HipCentreFromTheThighMarkersWithinAMillimetre) {
  // Tracked by the pelvis segment, then by four pelvis markers (a temporary segment).
  for (const std::string& tracking :
       {std::string("/TRACKING_SEGMENT_NAME=PELVIS"),
        std::string("/TRACKING_NAMES=PA+PB+PC+PD /TRACKING_TYPES=TARGET /TRACKING_FOLDER=ORIGINAL")}) {
    // Emptied in each pass so that the error count below belongs to this tracking variant alone.
    log.entries.clear();
    RunText(Script("Add_Functional_Joint_Landmark", "/LANDMARK_NAME=RHJC " + tracking +
                                                         " /SIGNAL_NAMES=T1+T2+T3+T4 /SIGNAL_TYPES=TARGET "
                                                         "/APPROXIMATE_NUMBER_OF_COMBINATIONS_USED=100000 /MOTION_FILE=" +
                                                         kHip));
    EXPECT_EQ(ErrorCount(), 0) << tracking << "\n" << ::testing::PrintToString(Lines(LOG_ERROR)) << ::testing::PrintToString(Lines(LOG_WARNING));
    model->BuildModel(log);
    const Vec found = StandingLocation("RHJC");
    EXPECT_LT(jointtrial::Length(jointtrial::Sub(found, jointtrial::StandingHip())), 0.001f) << tracking;
    // rfind with position 0 matches only at the start of a name, so the check fails if a temporary
    // TCS_ segment is left in the model. The next check does the same for the temporary T1 signal.
    for (const auto& segment : model->segments) EXPECT_NE(segment->GetName().rfind("TCS_", 0), 0u) << tracking;
    EXPECT_EQ(g_pDataTable->FindSignal(kHip, "T1_temp", SignalTypes::DERIVED, false, ""), nullptr);
  }
  // A rerun replaces the landmark rather than adding one.
  int named = 0;
  for (const auto& landmark : model->landmarks) named += landmark->name == "RHJC" ? 1 : 0;
  EXPECT_EQ(named, 1);
}

// The centre may lie anywhere along the knee axis, so the test measures distance to the line, not
// to the knee point.
TEST_F(FunctionalJointCommandTest, KneeAxisWithinADegreeAndItsLandmarksOnTheAxis) {
  RunText(Script("Add_Functional_Joint_Landmark",
                 std::string("/LANDMARK_NAME=RKJC /TRACKING_SEGMENT_NAME=THIGH /SIGNAL_NAMES=S1+S2+S3 "
                             "/SIGNAL_TYPES=TARGET /COMPUTE_SECOND_LANDMARK_ON_AXIS=TRUE /SECOND_LANDMARK_DISTANCE=0.05 "
                             "/APPROXIMATE_NUMBER_OF_COMBINATIONS_USED=100000 /MOTION_FILE=") +
                     kHip));
  ASSERT_EQ(ErrorCount(), 0);
  model->BuildModel(log);
  const Vec centre = StandingLocation("RKJC"), axisPoint = StandingLocation("RKJC_X");
  // The standing thigh is not turned, so the knee axis in the laboratory is the thigh's axis.
  const Vec axis = jointtrial::KneeAxis(), knee = jointtrial::StandingKnee();
  // Removes the part of d that runs along the axis and measures what is left, which needs an axis
  // of unit length. With axis (1, 0, 0) and d = (0.3, 0.004, 0.003), along is 0.3, the rest is (0,
  // 0.004, 0.003) and the distance is 0.005.
  const auto distanceToAxis = [&](const Vec& p) {
    const Vec d = jointtrial::Sub(p, knee);
    const float along = d[0] * axis[0] + d[1] * axis[1] + d[2] * axis[2];
    return jointtrial::Length({d[0] - along * axis[0], d[1] - along * axis[1], d[2] - along * axis[2]});
  };
  EXPECT_LT(distanceToAxis(centre), 0.001f);
  EXPECT_LT(distanceToAxis(axisPoint), 0.001f);
  const Vec found = jointtrial::Sub(axisPoint, centre);
  EXPECT_NEAR(jointtrial::Length(found), 0.05f, 1e-4f);
  // The absolute value accepts the second landmark on either side of the centre. The angle needs
  // its own check: two points 1 mm off on opposite sides, 50 mm apart, would pass the distance
  // checks yet tilt the line by about 2.3 degrees.
  const float cosine = std::fabs(found[0] * axis[0] + found[1] * axis[1] + found[2] * axis[2]) / jointtrial::Length(found);
  EXPECT_GT(cosine, std::cos(1.0f * 3.14159265f / 180.0f));
}

TEST_F(FunctionalJointCommandTest, Refusals) {
  struct Case {
    std::string parameters;
    std::string expected;
  };
  // Each row breaks one requirement and keeps the rest plausible, so the expected text identifies
  // the check that stopped the command. Frames 10 to 14, for example, are too short a range for
  // the search.
  const std::vector<Case> cases = {
      {"/LANDMARK_NAME=X /TRACKING_SEGMENT_NAME=PELVIS /SIGNAL_NAMES=T1+T2+T3 /MOTION_FILE=/trials/none.c3d",
       "motion file=\t/trials/none.c3d could not be found"},
      {"/LANDMARK_NAME=X /TRACKING_SEGMENT_NAME=PELVIS /SIGNAL_NAMES=T1+T2+T3 /EVENT_START=10 /EVENT_STOP=14",
       "enough frames"},
      {"/LANDMARK_NAME=X /TRACKING_SEGMENT_NAME=PELVIS /SIGNAL_NAMES=T1+T2", "at least 3 other markers"},
      {"/LANDMARK_NAME=X /TRACKING_NAMES=PA+PB+PC /TRACKING_TYPES=TARGET /SIGNAL_NAMES=T1+T2+T3",
       "less than 3 Tracking Markers"},
      {"/LANDMARK_NAME= /TRACKING_SEGMENT_NAME=PELVIS /SIGNAL_NAMES=T1+T2+T3", "no Landmark name"},
  };
  for (const Case& c : cases) {
    log.entries.clear();
    RunText(Script("Add_Functional_Joint_Landmark", c.parameters));
    bool found = false;
    // Entries of every severity are searched, since a refusal need not be logged as an error.
    for (const auto& entry : log.entries) found = found || entry.text.find(c.expected) != std::string::npos;
    EXPECT_TRUE(found) << c.parameters;
    EXPECT_EQ(model->FindLandmark("X"), nullptr) << c.parameters;
  }
  // A segment of the reserved name is never replaced or removed.
  CProcessingLog setup;
  // The landmark is called X, so the temporary segment for its tracking markers would collide with
  // this existing TCS_X. The command has to give up without touching the segment or making the
  // landmark.
  kw::models::DefineHybridSegment(*model, ThreeMarkerSegment("TCS_X", {"PA", "PB", "PC"}), setup);
  log.entries.clear();
  RunText(Script("Add_Functional_Joint_Landmark", "/LANDMARK_NAME=X /TRACKING_NAMES=PA+PB+PC /TRACKING_TYPES=TARGET "
                                                   "/TRACKING_FOLDER=ORIGINAL /SIGNAL_NAMES=T1+T2+T3"));
  EXPECT_NE(model->FindBodySegment("TCS_X"), nullptr);
  EXPECT_EQ(model->FindLandmark("X"), nullptr);
}

}  // namespace

TEST_F(FunctionalJointCommandTest, JointsTakeTheirTrialAndFramesThenComputeWithTheirSettings) {
  // The definition order fixes the indices used below: RHJC is joint 0 and LHJC is joint 1.
  for (const char* name : {"RHJC", "LHJC"})
    RunText(Script("HYBRID_FUNCTIONAL_JOINT", std::string("/FUNCTIONAL_JOINT_NAME=") + name +
                                                  " /USE_TRACKING_SEGMENT=TRUE /TRACKING_SEGMENT=PELVIS "
                                                  "/USE_OTHER_SEGMENT=FALSE /OTHER_TARGETS=T1+T2+T3+T4 /COMPUTE_AXIS=FALSE "
                                                  "/APPROXIMATE_NUMBER_OF_COMBINATIONS_USED=50000"));
  ASSERT_EQ(ErrorCount(), 0) << ::testing::PrintToString(Lines(LOG_ERROR));
  ASSERT_EQ(model->functionalJoints.size(), 2u);
  // Before their association computes them, the joints' landmarks are notes of the build, not
  // errors (a batch run of the template exits 0).
  RunText("Build_Model\n;\n");
  EXPECT_EQ(ErrorCount(), 0) << ::testing::PrintToString(Lines(LOG_ERROR));
  for (const auto& entry : log.entries) EXPECT_EQ(entry.text.find("Failed to Create"), std::string::npos) << entry.text;
  bool noted = false;
  // The build writes its report to the model's own log, separate from the command log checked
  // above.
  for (const auto& entry : model->modelLog->entries) {
    EXPECT_EQ(entry.text.find("Failed to Create"), std::string::npos) << entry.text;
    noted = noted || (entry.severity == LOG_INFORMATION &&
                      entry.text == "\tLandmark\t\tNot computed yet :\tRHJC (its functional joint is computed by "
                                    "Associate_Functional_Joints_With_Files)");
  }
  EXPECT_TRUE(noted) << "the build's report says what waits";
  struct Case {
    std::string landmarks, start, end;
    bool errorLogged;
    // Expected frames of both joints once the row has run, including a joint the row does not
    // name.
    int32_t rFirst, rLast, lFirst, lLast;  // afterwards
  };
  // The rows build on each other because the joints are not reset. A plus sign separates values
  // per joint, and a single value serves all of them. In the third row 2*0.2 = 0.4 rounds to 0 and
  // is raised to 1, while 2*1000 is lowered to 600. In the fifth, RHJC becomes 30 to 100, but 700
  // lies past the trial's end, so LHJC keeps 20 to 600.
  const std::vector<Case> cases = {
      {"RHJC+LHJC", "1", "EOF", false, 1, 600, 1, 600},
      {"RHJC+LHJC", "10+20", "eof", false, 10, 600, 20, 600},
      {"RHJC", "2*0.2", "2*1000", false, 1, 600, 20, 600},   // expressions rounded and kept in the trial
      {"RHJC+LHJC", "0+30", "100", true, 1, 600, 20, 600},     // no frame: refused before anything changes
      {"RHJC+LHJC", "30+700", "100", true, 30, 100, 20, 600},  // a frame outside the trial refuses that joint
      {"RHJC+LHJC", "1+2+3", "EOF", true, 30, 100, 20, 600},   // lists of other lengths stop the run
      {"NOPE+LHJC", "5", "50", false, 30, 100, 5, 50},         // an unknown joint is passed over
      {"NOPE", "5", "50", true, 30, 100, 5, 50},
  };
  for (const Case& c : cases) {
    log.entries.clear();
    RunText(Script("Associate_Functional_Joints_With_Files", "/FILE_NAME=" + std::string(kHip) + " /LANDMARKS=" +
                                                                 c.landmarks + " /START_FRAME=" + c.start +
                                                                 " /END_FRAME=" + c.end));
    const std::string what = c.landmarks + " " + c.start + " " + c.end;
    EXPECT_EQ(ErrorCount() > 0, c.errorLogged) << what;
    const CFunctionalJoint& r = model->functionalJoints[0];
    const CFunctionalJoint& l = model->functionalJoints[1];
    EXPECT_EQ(std::vector<int32_t>({r.firstFrame, r.lastFrame, l.firstFrame, l.lastFrame}),
              std::vector<int32_t>({c.rFirst, c.rLast, c.lFirst, c.lLast}))
        << what;
  }
  // One entry after many associations: naming the same trial again adds no duplicate.
  EXPECT_EQ(model->functionalJointFiles, std::vector<std::string>{kHip});
  EXPECT_TRUE(hip->m_FunctionalJointTrial);
  // The page's rows, and the end marked from the view's frame.
  EXPECT_EQ(kw::digitizing::JointRows(*model, kHip)[1].start, "5");
  // The frames belong to the hip trial, so the row is blank when asked for another one.
  EXPECT_EQ(kw::digitizing::JointRows(*model, "/trials/other.c3d")[1].start, "");
  ASSERT_TRUE(kw::digitizing::SetJointRangeEnd(*model, 0, kHip, 400, false));
  EXPECT_EQ(model->functionalJoints[0].lastFrame, 400);
  // Marking the end also leaves an event label named after the joint on the trial.
  EXPECT_NE(g_pDataTable->FindSignal(kHip, "RHJC_2", SignalTypes::EVENT_LABEL, false, ""), nullptr);
  kw::digitizing::UnassignJoints(*model, {1});
  EXPECT_EQ(kw::digitizing::JointRows(*model, kHip)[1].start, "Unassigned");
  // Nothing selected: the page's warning, nothing made. Computing the first joint uses its stored
  // combinations and frames.
  log.entries.clear();
  EXPECT_FALSE(kw::digitizing::ComputeJoints(*model, {}, false, log));
  EXPECT_FALSE(log.entries.empty());
  log.entries.clear();
  // Sets RHJC back to the whole trial, replacing the range of 30 to 400 left by the steps above,
  // and computes it in the same command.
  RunText(Script("Associate_Functional_Joints_With_Files", "/FILE_NAME=" + std::string(kHip) +
                                                               " /LANDMARKS=RHJC /START_FRAME=1 /END_FRAME=EOF "
                                                               "/COMPUTE_LANDMARK=TRUE"));
  ASSERT_EQ(ErrorCount(), 0) << ::testing::PrintToString(Lines(LOG_ERROR));
  // This script does not mention 50000, so finding it in the log shows that the value stored with
  // the joint was used.
  bool combinations = false;
  for (const auto& entry : log.entries) combinations = combinations || entry.text.find("50000") != std::string::npos;
  EXPECT_TRUE(combinations);
  model->BuildModel(log);
  EXPECT_LT(jointtrial::Length(jointtrial::Sub(StandingLocation("RHJC"), jointtrial::StandingHip())), 0.001f);
}
