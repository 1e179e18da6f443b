// A synthetic pointer trial: a shank held turned and shifted while a spring wand touches three
// points fixed in it, pressing its button at each. The landmarks digitised through the page's rules
// and through Associate_Digitizing_Landmarks_With_Files must come back at those points in the
// standing trial; around them, the event bookkeeping of several trials.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "commands/model_building/model_building_commands.h"
#include "commands/model_management/model_management_commands.h"
#include "data/row.h"
#include "digitizing/digitize_landmarks.h"
#include "digitizing/pointer_landmarks.h"
#include "digitizing/pointer_signals.h"
#include "digitizing/wand_setup.h"
#include "models/core/landmark_item.h"
#include "models/core/static_model.h"
#include "digitizing/pointer_trials.h"
#include "models/hybrid/hybrid_test_support.h"
#include "pipeline/pipeline_fixture.h"

namespace {

using namespace pointertrial;

struct FactoriesFirst {
  FactoriesFirst() {
    kw::models::AddModelBuildingCommandFactories();
    kw::models::AddModelManagementCommandFactories();
  }
};

class PointerTrialTest : private FactoriesFirst, public PipelineTest {
 protected:
  PointerTrialTest() {
    g_pWorkspaceModelList = &workspace.models;
    hybridtest::Trial standingTrial = hybridtest::StandingTrial();
    for (const auto& [name, p] : kWand) standingTrial.labels.push_back(name);
    workspace.Add(standingTrial, StandingPosition, true);
    hybridtest::Trial pointerTrial = standingTrial;
    pointerTrial.frames = kFrames;
    std::mt19937 engine(2);
    const auto moving = [&](const std::string& name, int32_t f) { return PointerTrialPosition(name, f, engine); };
    for (const char* path : {kPointer, kOther}) {
      pointerTrial.path = path;
      trials.push_back(workspace.Add(pointerTrial, moving, false));
    }
    auto created = std::make_unique<LinkModel_Hybrid>(g_pDataTable);
    model = created.get();
    model->SetName(kStanding);
    model->calibrationFilePath = kStanding;
    CProcessingLog setup;
    kw::models::SetModelMetric(*model, "Mass", "70", setup);
    kw::models::DefineHybridSegment(*model, hybridtest::Shank(), setup);
    model->CalibrateFromStaticTrial(workspace.files.FindCalibrationFileByPath(kStanding), 0);
    model->BuildModel(setup);
    workspace.objects.Add(std::move(created));
    g_pWorkspaceModelList->currentModel = model;
    for (ZIdCapDataFile* trial : trials) model->AssignToMotionFile(*trial);
    const kw::digitizing::WandForm form = WandFormOfTheTrial();
    EXPECT_TRUE(kw::digitizing::ApplyWandToModel(*model, form, true));
    for (const char* name : kPoints) {
      CDigitizingPoint point;
      point.name = name;
      point.trackingTargets = {"T1", "T2", "T3"};
      point.calibrationOnly = false;  // computed in every trial, not only the standing one
      EXPECT_TRUE(kw::models::DefineDigitizingPoint(*model, point, setup));
    }
  }
  ~PointerTrialTest() override { g_pWorkspaceModelList = nullptr; }

  // The landmarks back in the standing trial, each within a millimetre of its point.
  void ExpectLandmarksAtTheTargets() {
    model->BuildModel(log);
    for (int i = 0; i < 3; ++i) {
      const CLandmarkItem* landmark = model->FindLandmark(kPoints[i]);
      ASSERT_NE(landmark, nullptr) << kPoints[i];
      ASSERT_TRUE(landmark->HasLocation()) << kPoints[i];
      float distance = 0.0f;
      for (size_t c = 0; c < 3; ++c) distance += std::pow(landmark->location[c] - kTargets[i][c], 2.0f);
      EXPECT_LT(std::sqrt(distance), 0.001f) << kPoints[i];
    }
    // In another trial of the turned shank each landmark follows it.
    model->ComputePoseForFile(trials[1], log);
    for (int i = 0; i < 3; ++i) {
      const CRow* row = g_pDataTable->FindSignal(kOther, kPoints[i], SignalTypes::LANDMARK, false, "");
      ASSERT_NE(row, nullptr) << kPoints[i];
      const std::array<float, 3> at{row->GetValue(30, 0), row->GetValue(30, 1), row->GetValue(30, 2)};
      EXPECT_LT(Distance(at, InPointerTrial(kTargets[i])), 0.001f) << kPoints[i];
    }
  }

  std::vector<int32_t> EventIndexes() const {
    std::vector<int32_t> indexes;
    for (const CDigitizingPoint& point : model->digitizingPoints) indexes.push_back(point.eventIndex);
    return indexes;
  }

  hybridtest::Workspace workspace;
  std::vector<ZIdCapDataFile*> trials;
  LinkModel_Hybrid* model = nullptr;
};

TEST_F(PointerTrialTest, PageFindsThePressesAndDigitisesThePoints) {
  EXPECT_EQ(kw::digitizing::AddPointerTrials(*model, {kPointer, "/TRIALS/POINTER.C3D"}), 1);
  ASSERT_EQ(model->digitizingFiles, std::vector<std::string>{kPointer});
  EXPECT_EQ(kw::digitizing::ScanSpringPointerEvents(*model, *trials[0], log), std::nullopt);
  EXPECT_EQ(kw::digitizing::PointerEventFrames(*trials[0]), (std::vector<int32_t>{kPress[0], kPress[1], kPress[2]}));
  EXPECT_EQ(EventIndexes(), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(kw::digitizing::DigitizingPointLines(*model, trials[0])[1], std::string("LFC") + "       (Frame 45)");
  ASSERT_TRUE(kw::digitizing::ComputeTrialLandmarks(*model, 0, log));
  ExpectLandmarksAtTheTargets();
  // Swapping two points' events swaps where they land.
  kw::digitizing::SelectPointEvent(*model, 0, kPointer, 1);
  EXPECT_EQ(EventIndexes(), (std::vector<int32_t>{1, 0, 2}));
  kw::digitizing::SelectPointEvent(*model, 0, kPointer, 1);
  EXPECT_EQ(model->digitizingPoints[0].eventIndex, kPointNotAssociated);
  EXPECT_EQ(model->digitizingPoints[0].trialName, "");
}

TEST_F(PointerTrialTest, CommandAssociatesFramesAndComputesTheLandmarks) {
  const std::string script = std::string("Associate_Digitizing_Landmarks_With_Files\n/FILE_NAME=") + kPointer +
                             "\n/LANDMARKS=MFC+LFC+TT\n/FRAME=15+45+75\n/COMPUTE_LANDMARK=TRUE\n;\n";
  RunText(script);
  EXPECT_EQ(ErrorCount(), 0) << ::testing::PrintToString(Lines(LOG_ERROR));
  ExpectLandmarksAtTheTargets();
  // A rerun finds the events in place: no new event, the same indexes.
  RunText(script);
  EXPECT_EQ(kw::digitizing::PointerEventFrames(*trials[0]).size(), 3u);
  EXPECT_EQ(EventIndexes(), (std::vector<int32_t>{0, 1, 2}));
  // A point moved to an earlier frame lets its old event go; the others follow the insertion.
  RunText(std::string("Associate_Digitizing_Landmarks_With_Files\n/FILE_NAME=") + kPointer +
          "\n/LANDMARKS=TT\n/FRAME=5\n;\n");
  EXPECT_EQ(kw::digitizing::PointerEventFrames(*trials[0]), (std::vector<int32_t>{5, 15, 45}));
  EXPECT_EQ(EventIndexes(), (std::vector<int32_t>{1, 2, 0}));
  // Lists of different lengths stop before anything changes.
  log.entries.clear();
  RunText(std::string("Associate_Digitizing_Landmarks_With_Files\n/FILE_NAME=") + kPointer +
          "\n/LANDMARKS=MFC+LFC+TT\n/FRAME=15+45\n;\n");
  EXPECT_GT(ErrorCount(), 0);
  EXPECT_EQ(EventIndexes(), (std::vector<int32_t>{1, 2, 0}));
}

// FRAME is a list of one frame per point, each item a frame as every frame parameter takes it: EOF-N
// and a signed exponent are frames of their own, and an item that names no frame is refused by name.
TEST_F(PointerTrialTest, EachFrameOfTheListIsAFrameOfItsOwn) {
  const int32_t last = trials[0]->m_FrameCount;
  RunText(std::string("Associate_Digitizing_Landmarks_With_Files\n/FILE_NAME=") + kPointer +
          "\n/LANDMARKS=MFC+LFC+TT\n/FRAME=15+EOF-10+0.075e+03\n;\n");
  EXPECT_EQ(ErrorCount(), 0) << ::testing::PrintToString(Lines(LOG_ERROR));
  std::vector<int32_t> frames = {15, last - 10, 75};
  std::sort(frames.begin(), frames.end());
  EXPECT_EQ(kw::digitizing::PointerEventFrames(*trials[0]), frames);
  log.entries.clear();
  RunText(std::string("Associate_Digitizing_Landmarks_With_Files\n/FILE_NAME=") + kPointer +
          "\n/LANDMARKS=MFC+LFC\n/FRAME=15+abc\n;\n");
  EXPECT_TRUE(Logged("\tError! FRAME holds \"15+abc\", whose item \"abc\" names no signal, metric or tag; the command "
                     "was not run."))
      << ::testing::PrintToString(Lines(LOG_ERROR));
}

// Every failure of the association or of the landmarks it computes is an "Error!" line, and the
// command returns false: a frame outside the trial (nothing associated), a name that is no
// digitizing point, a marker the trial lacks, and a trial without the tip.
TEST_F(PointerTrialTest, FailuresOfTheAssociationAreErrorsAndTheCommandFails) {
  const auto run = [this](const std::string& landmarks, const std::string& frames, bool compute) {
    log.entries.clear();
    RunText(std::string("Associate_Digitizing_Landmarks_With_Files\n/FILE_NAME=") + kPointer + "\n/LANDMARKS=" + landmarks +
            "\n/FRAME=" + frames + (compute ? "\n/COMPUTE_LANDMARK=TRUE" : "") + "\n;\n");
    std::string errors;
    for (const std::string& line : Lines(LOG_ERROR)) errors += line + "\n";
    return errors;
  };
  const std::vector<int32_t> before = EventIndexes();
  std::string errors = run("MFC+LFC", "15+900", false);
  EXPECT_NE(errors.find("The frame 900 of the digitizing point LFC is not a frame of " + std::string(kPointer)),
            std::string::npos)
      << errors;
  EXPECT_EQ(EventIndexes(), before) << "nothing is associated";
  errors = run("MFC+NOPE", "15", false);
  EXPECT_NE(errors.find("has no digitizing point NOPE"), std::string::npos) << errors;
  EXPECT_EQ(EventIndexes(), before);
  // A point tracked by a marker the pointer trial lacks gets no landmark.
  model->digitizingPoints[0].trackingTargets = {"T1", "T2", "GONE"};
  errors = run("MFC+LFC+TT", "15+45+75", true);
  EXPECT_NE(errors.find("MFC: Couldn't find Marker3: GONE"), std::string::npos) << errors;
  model->digitizingPoints[0].trackingTargets = {"T1", "T2", "T3"};
  // Without the tip nothing is made.
  g_pDataTable->DeleteSignal("Tip", SignalTypes::LANDMARK, kPointer, false, "");
  model->RemoveLandmark("Tip");
  errors = run("MFC", "15", true);
  EXPECT_NE(errors.find("Pointer Tip Landmark does not exist for file"), std::string::npos) << errors;
  // The pipeline counts each run as failed.
  EXPECT_GE(ErrorCount(), 1);
}

TEST_F(PointerTrialTest, EventsOfOneTrialLeaveTheOtherTrialsPointsAlone) {
  kw::digitizing::AddPointerTrials(*model, {kPointer, kOther});
  model->digitizingPoints[0].trialName = kOther;
  model->digitizingPoints[0].eventIndex = 0;
  model->digitizingPoints[1].trialName = kPointer;
  model->digitizingPoints[1].eventIndex = 0;
  EXPECT_TRUE(kw::digitizing::AddPointerEventAtFrame(*trials[0], 40, log));
  EXPECT_FALSE(kw::digitizing::AddPointerEventAtFrame(*trials[0], 40, log));
  // An event before the held one: this trial's point moves up, the other trial's stays; the waiting
  // point takes the new event.
  EXPECT_TRUE(kw::digitizing::AddPointerEventAt(*model, *trials[0], 20, log));
  EXPECT_EQ(EventIndexes(), (std::vector<int32_t>{0, 1, 0}));
  EXPECT_EQ(model->digitizingPoints[2].trialName, kPointer);
  EXPECT_EQ(kw::digitizing::PointOfEvent(*model, kPointer, 1), 1);
  EXPECT_EQ(kw::digitizing::PointOfEvent(*model, kOther, 1), -1);
  // The view lists the points without changing them.
  const std::vector<CDigitizingPoint> before = model->digitizingPoints;
  model->digitizingPoints[2].trialName.clear();
  model->digitizingPoints[2].eventIndex = kPointWaiting;
  const std::vector<CDigitizingPoint> cleared = model->digitizingPoints;
  kw::digitizing::DigitizingPointLines(*model, trials[0]);
  EXPECT_EQ(model->digitizingPoints, cleared);
  EXPECT_NE(model->digitizingPoints, before);
}

TEST_F(PointerTrialTest, TipLandmarksRefuseReferencesThatFixNoFrame) {
  const std::string references[3] = {"T1", "T2", "T3"};
  const int32_t kinds[3] = {SignalTypes::TARGET, SignalTypes::TARGET, SignalTypes::TARGET};
  const float tip[3] = {0.1f, 0.2f, 0.3f};
  const float collinear[9] = {0.0f, 0.0f, 0.0f, 0.1f, 0.0f, 0.0f, 0.2f, 0.0f, 0.0f};
  const float missing[9] = {0.0f, 0.0f, 0.0f, 0.1f, 0.0f, 0.0f, -999999.0f, 0.1f, 0.0f};
  for (const float* positions : {collinear, missing})
    EXPECT_FALSE(kw::digitizing::CreateLandmarkFromPointerTip(*model, "X", references, kinds, positions, tip, true));
  EXPECT_EQ(model->FindLandmark("X"), nullptr);
  // Placed back on the same references, the landmark is at the tip.
  float positions[9];
  for (int k = 0; k < 3; ++k)
    for (int c = 0; c < 3; ++c)
      positions[3 * k + c] = hybridtest::StandingMarkers().at(references[k])[static_cast<size_t>(c)];
  ASSERT_TRUE(kw::digitizing::CreateLandmarkFromPointerTip(*model, "X", references, kinds, positions, tip, true));
  const CLandmarkItem* landmark = model->FindLandmark("X");
  ASSERT_TRUE(landmark != nullptr && landmark->HasLocation());
  for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(landmark->location[c], tip[c], 1e-5f);
}

TEST_F(PointerTrialTest, PointerSignalsAndTheAveragingWindow) {
  ASSERT_TRUE(kw::digitizing::ComputeWandPointerSignals(*model, *trials[0]));
  const CRow* travel = g_pDataTable->FindSignal(kPointer, "POINTER_TRAVEL", SignalTypes::DERIVED, true, "");
  ASSERT_NE(travel, nullptr);
  EXPECT_NEAR(travel->GetValue(kPress[0], 0), 0.02f, 0.001f);
  EXPECT_NEAR(travel->GetValue(kPress[0] - 1, 0), 0.0f, 0.001f);
  // A row of 10 frames, x = frame, y present on even frames only, z missing at frame 10.
  CRow row(kPointer, "R", "", SignalTypes::DERIVED, 0);
  row.componentsStored = row.componentsUsed = 3;
  for (int f = 1; f <= 10; ++f)
    row.samples.insert(row.samples.end(), {static_cast<float>(f), f % 2 == 0 ? 2.0f * static_cast<float>(f) : -999999.0f,
                                           f == 10 ? -999999.0f : 1.0f});
  struct Case {
    int32_t frame, window;
    bool ok;
    Point mean;
  };
  const Case cases[] = {
      {5, 5, true, {5.0f, 10.0f, 1.0f}},     // frames 3..7: y from 4 and 6
      {10, 5, true, {9.0f, 18.0f, 1.0f}},    // the last frame is usable: frames 8..10
      {1, 5, true, {2.0f, 4.0f, 1.0f}},      // frames 1..3
      {11, 5, false, {0, 0, 0}},
      {0, 5, false, {0, 0, 0}},
      {5, 1, false, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    std::array<float, 3> mean{};
    EXPECT_EQ(kw::digitizing::AveragePositionAroundFrame(&row, c.frame, c.window, mean), c.ok) << c.frame;
    if (!c.ok) continue;
    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(mean[k], c.mean[k], 1e-5f) << c.frame << " component " << k;
  }
}

}  // namespace
