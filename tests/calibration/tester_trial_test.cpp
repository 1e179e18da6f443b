// A tester trial set up end to end: the device model and its calibration copy of the trial, the
// tag, the rod's markers identified, the model built and posed, and the evaluation, on a trial of
// the built-in rod standing tilted on platform 1 with distractor markers.
#include <gtest/gtest.h>

#include "calibration/rod_trial_fixture.h"
#include "core/ini_file.h"

namespace {

using TesterTrialTest = rodtest::RodTrialTest;
using rodtest::RodTrialFile;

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
  // The empty window of that run does not stick: back at 20 N the whole trial is searched again.
  kw::calibration::SetQuorvinMinimumForceText("20");
  kw::calibration::RecalcQuorvinDevice(trial);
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
}

}  // namespace
