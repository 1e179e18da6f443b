// What surrounds the centre search: markers expressed in the tracking segment (missing where the
// segment has no pose), the laboratory sampled by three points, and the choice of the tracking
// triad from the standing trial.
#include <gtest/gtest.h>

#include "data/row.h"
#include "digitizing/functional_joint_inputs.h"
#include "models/hybrid/hybrid_test_support.h"

namespace {

constexpr const char* kMoving = "/trials/moving.c3d";

// The shank shifted 0.1 m along x per frame; T1 unseen at frame 3, so the shank has no pose there.
std::array<float, 3> Moving(const std::string& name, int32_t frame) {
  std::array<float, 3> p = hybridtest::StandingMarkers().at(name);
  if (name == "T1" && frame == 3) return {std::nanf(""), 0.0f, 0.0f};
  p[0] += 0.1f * static_cast<float>(frame);
  return p;
}

class FunctionalJointInputsTest : public ::testing::Test {
 protected:
  FunctionalJointInputsTest() {
    g_pWorkspaceModelList = &workspace.models;
    workspace.Add(hybridtest::StandingTrial(), [](const std::string& n, int32_t) { return hybridtest::StandingMarkers().at(n); },
                  true);
    hybridtest::Trial trial = hybridtest::StandingTrial();
    trial.path = kMoving;
    trial.frames = 5;
    moving = workspace.Add(trial, Moving, false);
    auto created = std::make_unique<LinkModel_Hybrid>(g_pDataTable);
    model = created.get();
    model->SetName("/trials/static.c3d");
    model->calibrationFilePath = "/trials/static.c3d";
    CProcessingLog setup;
    kw::models::SetModelMetric(*model, "Mass", "70", setup);
    kw::models::DefineHybridSegment(*model, hybridtest::Shank(), setup);
    model->CalibrateFromStaticTrial(workspace.files.FindCalibrationFileByPath("/trials/static.c3d"), 0);
    model->BuildModel(setup);
    workspace.objects.Add(std::move(created));
    model->AssignToMotionFile(*moving);
    model->ComputePoseForFile(moving, setup);
    shank = model->FindSegmentIndex("RSK");
  }
  ~FunctionalJointInputsTest() override { g_pWorkspaceModelList = nullptr; }

  hybridtest::Workspace workspace;
  ZIdCapDataFile* moving = nullptr;
  LinkModel_Hybrid* model = nullptr;
  int shank = -1;
};

TEST_F(FunctionalJointInputsTest, MarkersInTheSegmentAndTheLaboratorySampled) {
  ASSERT_GT(shank, 0);
  std::vector<std::unique_ptr<CRow>> rows;
  std::vector<kw::digitizing::JointMarker> markers(3);
  markers[0].name = "KL";
  markers[1].name = "NONE";  // no signal: skipped
  markers[2].name = "AL";
  kw::digitizing::TransformOtherTargetsToSegment(*moving, markers, shank, rows);
  ASSERT_EQ(rows.size(), 2u);
  // The shank only moves, so a marker on it keeps its place in the shank; none at frame 3.
  for (int32_t f : {1, 2, 4, 5}) {
    EXPECT_NEAR(rows[0]->GetValue(f, 0), rows[0]->GetValue(1, 0), 1e-5f) << f;
    EXPECT_NEAR(rows[0]->GetValue(f, 2), rows[0]->GetValue(1, 2), 1e-5f) << f;
  }
  EXPECT_EQ(rows[0]->GetValue(3, 0), -999999.0f);
  // The laboratory as the tracking segment passes positions through.
  rows.clear();
  kw::digitizing::TransformOtherTargetsToSegment(*moving, markers, 0, rows);
  EXPECT_NEAR(rows[1]->GetValue(2, 0), Moving("AL", 2)[0], 1e-6f);
  // The laboratory's points move against the shank; none where the shank has no pose.
  rows.clear();
  kw::digitizing::CreateLabAxisSignals(*moving, shank, rows);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]->GetValue(3, 0), -999999.0f);
  EXPECT_NE(rows[0]->GetValue(2, 0), -999999.0f);
  float moved = 0.0f;
  for (int c = 0; c < 3; ++c) moved += std::fabs(rows[0]->GetValue(2, c) - rows[0]->GetValue(1, c));
  EXPECT_NEAR(moved, 0.1f, 1e-4f);
  // Nothing was added to the signal table.
  EXPECT_EQ(g_pDataTable->FindSignal(kMoving, "KL_temp", SignalTypes::DERIVED, false, ""), nullptr);
}

TEST_F(FunctionalJointInputsTest, TrackingTriadSpansTheLargestTriangle) {
  struct Case {
    std::vector<std::string> names;
    bool chosen;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      // A trapezoid, knee side wider: KL KM AL and KL KM AM tie and the later wins; its longest
      // side is the diagonal KL-AM.
      {{"KL", "KM", "AL", "AM"}, true, {"KL", "AM", "KM", "AL"}},
      // T1 T2 T3 alone: the longest side first.
      {{"T3", "T1", "T2"}, true, {"T3", "T2", "T1"}},
      {{"KL", "KM"}, false, {"KL", "KM"}},
      {{"KL", "KM", "NONE"}, false, {"KL", "KM", "NONE"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names = c.names, types(names.size(), "TARGET");
    EXPECT_EQ(kw::digitizing::ChooseTrackingTriad(names, types, *model), c.chosen) << ::testing::PrintToString(c.names);
    EXPECT_EQ(names, c.expected) << ::testing::PrintToString(c.names);
  }
}

}  // namespace
