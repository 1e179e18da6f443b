// A tester trial set up end to end: the device model and its calibration copy of the trial, the
// tag, the rod's markers identified, the model built and posed, and the evaluation, on a trial of
// the built-in rod standing tilted on platform 1 with distractor markers.
#include <gtest/gtest.h>

#include "calibration/rod_trial_fixture.h"
#include "reports/graphs/graph_panes.h"
#include "force/laboratory_axes.h"
#include "core/ini_file.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/mode_frame.h"

namespace {

using TesterTrialTest = rodtest::RodTrialTest;
using rodtest::RodTrialFile;
using rodtest::kTrialFrames;

TEST_F(TesterTrialTest, OpeningARodTrial) {
  const std::string path = "/trials/rod_trial.c3d";
  trial = RodTrialFile(path).release();
  workspace.files.AddFileToWorkspace(trial);
  LinkModel_Quorvin* model = kw::calibration::OpenQuorvinTrial(*trial, path);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->GetName(), path + "_Quorvin Device");
  EXPECT_TRUE(kw::calibration::IsQuorvinTrial(*trial));
  EXPECT_EQ(trial->GetModelName(), model->GetName());
  ASSERT_NE(model->RodSegment(), nullptr);
  EXPECT_EQ(std::vector<std::string>(model->rod->markerNames.begin(), model->rod->markerNames.end()),
            (std::vector<std::string>{"R5", "R1", "R2", "R4", "R3"}));
  EXPECT_TRUE(model->rod->isBuilt);
  EXPECT_EQ(Metric("QV_FPTested", 0), 1.0f);
  EXPECT_EQ(Metric("QV_RodTipUsed"), 0.0f);
  EXPECT_EQ(Metric("QV_FramesAboveForceThreshold"), 450.0f);
  EXPECT_NEAR(Metric("QV_TipDiff_MEAN", 0), 0.004f, 2e-4f);
  EXPECT_NEAR(Metric("QV_TipDiff_MEAN", 1), -0.001f, 2e-4f);
  EXPECT_NEAR(Metric("QV_TipDiff_MEAN", 2), 0.0f, 2e-4f);
  EXPECT_NEAR(Metric("QV_OrientationError_MEAN"), 1.0f, 0.05f);
  // Opening it again reuses the device model; a lower minimum force reruns the chain.
  const size_t models = CWorkspaceModelList::Models(workspace.objects).size();
  EXPECT_EQ(kw::calibration::OpenQuorvinTrial(*trial, path), model);
  EXPECT_EQ(CWorkspaceModelList::Models(workspace.objects).size(), models);
  kw::calibration::SetQuorvinMinimumForceText("100");
  kw::calibration::RecalcQuorvinDevice(trial);
  EXPECT_EQ(Metric("QV_FramesAboveForceThreshold"), 0.0f);
  EXPECT_EQ(Metric("QV_TipDiff_MEAN", 0), -999999.0f);
  // The empty window of that run does not stick: back at 20 N the whole trial is searched again,
  // here through the rerun a range chosen on the report's graphs asks for.
  kw::calibration::SetQuorvinMinimumForceText("20");
  const kw::reports::TesterRecalculation rangeRerun = kw::reports::SetTesterRecalculation({});
  kw::reports::SetTesterRecalculation(rangeRerun);
  ASSERT_TRUE(rangeRerun);
  rangeRerun(*trial);
  EXPECT_EQ(Metric("QV_FramesAboveForceThreshold"), 450.0f);
  // Renaming a marker role to a missing target leaves the rod with three markers: still posed.
  model->rod->markerNames[kw::calibration::kLeftMiddle] = "";
  model->rod->markerNames[kw::calibration::kRightTop] = "Nothing";
  kw::calibration::RecalcQuorvinDevice(trial);
  EXPECT_NEAR(Metric("QV_TipDiff_MEAN", 0), 0.004f, 2e-4f);
}

TEST_F(TesterTrialTest, ARodWithoutMassShowsTheLog) {
  const std::string rodFile = folder.Write(
      "massless.ini", kw::calibration::RodDefinitionIni([] {
                        auto rod = kw::calibration::BuiltInRod();
                        rod.mass = 0.0f;
                        return rod;
                      }()).ToText());
  WriteProfileStdString(kw::calibration::kQuorvinSection, kw::calibration::kQuorvinIniKey, rodFile);
  const std::string path = "/trials/rod_trial.c3d";
  trial = RodTrialFile(path).release();
  workspace.files.AddFileToWorkspace(trial);
  kw::models::ModelResults().Clear();
  LinkModel_Quorvin* model = kw::calibration::OpenQuorvinTrial(*trial, path);
  ASSERT_NE(model, nullptr);
  EXPECT_FALSE(model->rod->isBuilt);
  bool shown = false;
  for (const auto& entry : kw::models::LastResults().entries) shown |= entry.text.find("requires a mass") != std::string::npos;
  EXPECT_TRUE(shown);
}

TEST_F(TesterTrialTest, MarkerAssignmentPage) {
  using kw::calibration::kQuorvinMarkerListCount;
  const std::string path = "/trials/rod_trial.c3d";
  trial = RodTrialFile(path).release();
  workspace.files.AddFileToWorkspace(trial);
  kw::calibration::QuorvinMarkerPage page;
  EXPECT_FALSE(kw::calibration::FillQuorvinMarkerPage(trial, page));  // not a tester trial yet
  LinkModel_Quorvin* model = kw::calibration::OpenQuorvinTrial(*trial, path);
  ASSERT_NE(model, nullptr);
  ASSERT_TRUE(kw::calibration::FillQuorvinMarkerPage(trial, page));
  EXPECT_EQ(page.markerNames, (std::vector<std::string>{"R1", "R2", "R3", "R4", "R5", "X1", "X2"}));
  // TopRight, TopLeft, MiddleLeft, BottomRight, BottomLeft.
  EXPECT_EQ(std::vector<std::string>(page.assigned.begin(), page.assigned.end()),
            (std::vector<std::string>{"R1", "R5", "R3", "R4", "R2"}));
  EXPECT_EQ(page.platformNames, (std::vector<std::string>{"Auto Detect", "FP1"}));
  EXPECT_EQ(page.testedPosition, 1);
  EXPECT_EQ(page.minimumForce, "20.00");

  // A duplicate names the first list of the pair and the second, and changes nothing else.
  std::array<std::string, kQuorvinMarkerListCount> chosen = {"R2", "R5", "R3", "R4", "R2"};
  EXPECT_FALSE(kw::calibration::ApplyQuorvinMarkerPage(trial, 1, chosen, "30"));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Quorvin Error! TopRight = BottomLeft");
  EXPECT_EQ(model->rod->markerNames[kw::calibration::kRightTop], "R1");
  EXPECT_EQ(kw::calibration::QuorvinMinimumForceText(), "20.0");
  // The middle marker left out: stored empty, the setting as typed, the trial evaluated again.
  chosen = {"R1 ", "R5", "", "R4", "R2"};
  EXPECT_TRUE(kw::calibration::ApplyQuorvinMarkerPage(trial, 1, chosen, "25"));
  EXPECT_EQ(model->rod->markerNames[kw::calibration::kLeftMiddle], "");
  EXPECT_EQ(model->rod->markerNames[kw::calibration::kRightTop], "R1");
  EXPECT_EQ(kw::calibration::QuorvinMinimumForceText(), "25");
  EXPECT_EQ(Metric("QV_FPTested", 0), 1.0f);
  EXPECT_NEAR(Metric("QV_TipDiff_MEAN", 0), 0.004f, 2e-4f);
  // The page shows the minimum the evaluation gates with: a blank setting is 20 N.
  ASSERT_TRUE(kw::calibration::FillQuorvinMarkerPage(trial, page));
  EXPECT_EQ(page.minimumForce, "25.00");
  ASSERT_TRUE(kw::calibration::SetQuorvinMinimumForceText(""));
  ASSERT_TRUE(kw::calibration::FillQuorvinMarkerPage(trial, page));
  EXPECT_EQ(page.minimumForce, "20.00");
}

// The frame calls of the tester's mode set-up.
class TesterModeFrame : public IModeFrame {
 public:
  TesterModeFrame() : previous_(kw::document::SetFrame(this)) {}
  ~TesterModeFrame() override { kw::document::SetFrame(previous_); }
  void SetPortraitPagesForMode(int32_t mode) override { portrait.push_back(mode); }
  void RefreshTesterPages(int32_t mode, ZIdCapDataFile* file) override { refreshed.push_back({mode, file}); }
  void SetViewFrames(int32_t first, int32_t last, int32_t current, int32_t) override { frames = {first, last, current}; }
  int32_t AnimationSliderPosition() const override { return slider; }
  void ResetAnimationControls() override {
    slider = 0;
    range.clear();
  }
  void SetAnimationSliderPosition(int32_t position) override { slider = position; }
  void SetPlaybackRange(int32_t first, int32_t last) override { range = {first, last}; }
  void SetTesterTrialShown(bool shown) override { tester = shown; }
  void SetVideoFile(const std::string& name) override { video = name; }

  std::vector<int32_t> portrait;
  std::vector<std::pair<int32_t, ZIdCapDataFile*>> refreshed;
  std::vector<int32_t> frames, range;
  int32_t slider = 0;
  bool tester = false;
  std::string video = "unset";

 private:
  IModeFrame* previous_;
};

TEST_F(TesterTrialTest, TheTesterModeShowsItsTrial) {
  const int32_t savedMode = g_ApplicationMode;
  g_ApplicationMode = kModeQuorvin;
  TesterModeFrame frame;
  kw::calibration::SetQuorvinReportPortrait();
  EXPECT_EQ(frame.portrait, std::vector<int32_t>{kModeQuorvin});

  const std::string path = "/trials/rod_trial.c3d";
  trial = RodTrialFile(path).release();
  workspace.files.AddFileToWorkspace(trial);
  LinkModel_Quorvin* model = kw::calibration::OpenQuorvinTrial(*trial, path);
  ASSERT_NE(model, nullptr);
  trial->SetVideoFileName("/trials/rod_trial.avi");
  // The whole trial becomes the play range; the slider stays; the video is the trial's own; the
  // model's laboratory axes become the process's.
  frame.slider = 7;
  model->labAPAxis = {1, 0, 0};
  model->labMLAxis = {0, -1, 0};
  kw::calibration::SelectQuorvinTrial(trial);
  EXPECT_EQ(kw::force::LaboratoryAxes().anteriorPosterior, (LaboratoryAxis{1, 0, 0}));
  EXPECT_EQ(kw::force::LaboratoryAxes().mediolateral, (LaboratoryAxis{0, -1, 0}));
  EXPECT_EQ(kw::force::LaboratoryAxes().vertical, (LaboratoryAxis{0, 0, 1}));
  kw::force::ReloadLaboratoryAxes();
  EXPECT_TRUE(frame.tester);
  ASSERT_EQ(frame.refreshed.size(), 1u);
  EXPECT_EQ(frame.refreshed[0], std::make_pair(int32_t{kModeQuorvin}, static_cast<ZIdCapDataFile*>(trial)));
  EXPECT_EQ(frame.range, (std::vector<int32_t>{1, kTrialFrames}));
  EXPECT_EQ(frame.frames, (std::vector<int32_t>{1, kTrialFrames, 7}));
  EXPECT_EQ(frame.slider, 7);
  EXPECT_EQ(frame.video, "/trials/rod_trial.avi");
  // No trial: back at frame 1, the flag cleared and no video.
  kw::calibration::SelectQuorvinTrial(nullptr);
  EXPECT_FALSE(frame.tester);
  EXPECT_EQ(frame.frames, (std::vector<int32_t>{1, 1, 1}));
  EXPECT_EQ(frame.video, "");
  ASSERT_EQ(frame.refreshed.size(), 2u);
  EXPECT_EQ(frame.refreshed[1].second, nullptr);
  g_ApplicationMode = savedMode;
}

}  // namespace
