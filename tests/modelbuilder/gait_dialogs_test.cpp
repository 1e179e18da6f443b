// The rules of the conventional gait model's marker bar and of the Helen Hayes and Coda segment
// marker dialogs, without windows: what the lists offer and select, what they store, the virtual
// ankle targets, the dialogs' index space and their edits by segment name.
#include <gtest/gtest.h>

#include <string>

#include "core/processing_log.h"
#include "models/classic/vcm_test_support.h"
#include "models/hybrid/hybrid_test_support.h"
#include "models/hybrid/segment_hh.h"
#include "models/hybrid/segment_kinds.h"
#include "modelbuilder/segment_markers.h"
#include "modelbuilder/vcm_bar.h"

namespace {

namespace mb = kw::modelbuilder;

size_t RoleIndex(const char* group, const char* label) {
  for (size_t i = 0; i < mb::kVcmBarRoles; ++i) {
    if (std::string(mb::VcmBarRoles()[i].group) == group && std::string(mb::VcmBarRoles()[i].label) == label) return i;
  }
  ADD_FAILURE() << group << " " << label;
  return 0;
}

TEST(VcmBar, ListsOfferEveryLabelAndKeepNamesThatAreNone) {
  vcmtest::Workspace workspace(vcmtest::StandingMarkersWithKad());
  LinkModel_VCM* model = workspace.NewModel();
  model->pelvisMarkers.third = "V_SACRUM";  // not a label of the trial
  mb::VcmBarState bar;
  ASSERT_TRUE(mb::RefreshVcmBar(*model, bar));
  // Every label of the trial and the joint-centre targets the build added (the placeholder entry
  // excluded), in the file's order, then the device's knee names.
  ASSERT_TRUE(model->useKad);
  EXPECT_EQ(bar.labels.size(), workspace.standing->m_PointLabels.size() - 1 + 2);
  EXPECT_EQ(bar.labels.front(), workspace.standing->GetTargetName(1));
  const size_t sacrum = RoleIndex("Pelvis", "SACR"), rasi = RoleIndex("Pelvis", "RASI");
  EXPECT_EQ(bar.selections[sacrum], -1);
  EXPECT_EQ(bar.texts[sacrum], "V_SACRUM");
  ASSERT_GE(bar.selections[rasi], 0);
  EXPECT_EQ(bar.labels[static_cast<size_t>(bar.selections[rasi])], "RASI");
  EXPECT_EQ(bar.devicesShown, model->useKad);

  // Storing keeps the unmatched name and rebuilds every tracking list.
  model->pelvisTracking.clear();
  model->rightLeg.footTracking.clear();
  mb::StoreVcmBar(*model, bar);
  EXPECT_EQ(model->pelvisMarkers.third, "V_SACRUM");
  EXPECT_EQ(model->pelvisTracking, (std::vector<std::string>{"RASI", "LASI", "V_SACRUM"}));
  EXPECT_EQ(model->rightLeg.footTracking, (std::vector<std::string>{"RTOE", "RANK", "HH_RANKLE"}));
  EXPECT_EQ(model->leftLeg.thighTracking, (std::vector<std::string>{"LKNE", "LTHI", "HH_LHIP"}));

  // A model whose calibration file is not open leaves the bar as it was.
  model->SetCalibrationFilePath("/trials/elsewhere.c3d");
  mb::VcmBarState untouched = bar;
  EXPECT_FALSE(mb::RefreshVcmBar(*model, untouched));
  EXPECT_EQ(untouched.texts, bar.texts);
}

TEST(VcmBar, AMovedAnkleGetsItsVirtualTargetWhenEitherIsMissing) {
  vcmtest::Workspace workspace;
  LinkModel_VCM* model = workspace.NewModel();
  // The left adjustment is too small to ask; the right one asks.
  model->gaitMeasurements.leftShankLengthAdjust = 0.0005f;
  model->gaitMeasurements.rightShankLengthAdjust = -0.002f;
  mb::VcmBarState bar;
  ASSERT_TRUE(mb::CreateVirtualAnkleTargets(*model, bar));
  EXPECT_EQ(model->rightLeg.foot.first, "HH_MRANKLE");
  EXPECT_EQ(model->rightLeg.footTracking, (std::vector<std::string>{"RTOE", "HH_MRANKLE", "HH_RANKLE"}));
  EXPECT_EQ(model->leftLeg.foot.first, "LANK");
  EXPECT_GE(bar.selections[RoleIndex("Feet", "RANK")], 0) << "the built target is offered";

  // Now both ask; the right target exists, the left one does not: the build runs for the left.
  model->gaitMeasurements.leftShankLengthAdjust = 0.003f;
  ASSERT_TRUE(mb::CreateVirtualAnkleTargets(*model, bar));
  EXPECT_EQ(model->leftLeg.foot.first, "HH_MLANKLE");
  EXPECT_GE(bar.selections[RoleIndex("Feet", "LANK")], 0);
}

class SegmentMarkers : public ::testing::Test {
 protected:
  SegmentMarkers() {
    hybridtest::Trial trial;
    trial.labels = {"RASI", "LASI", "SACR", "KNEE"};
    standing = workspace.Add(trial, [](const std::string& name, int32_t) -> hybridtest::Point {
      if (name == "RASI") return {0.12f, 0.06f, 0.95f};
      if (name == "LASI") return {-0.12f, 0.06f, 0.95f};
      if (name == "SACR") return {0.0f, -0.12f, 0.97f};
      return {0.1f, 0.0f, 0.5f};
    }, true);
    model = std::make_unique<LinkModel_Hybrid>(g_pDataTable);
    model->SetName(trial.path);
    model->calibrationFilePath = trial.path;
    CProcessingLog log;
    kw::models::SetModelMetric(*model, "Mass", "70", log);
    model->CalibrateFromStaticTrial(standing, 0);
    // A landmark and a virtual target of the same name.
    model->AddLandmark("KNEE", "LAB", {"0", "0", "0"}, false);
    VirtualTarget virtualTarget;
    virtualTarget.name = "KNEE";
    model->virtualTargets.push_back(virtualTarget);
  }
  hybridtest::Workspace workspace;
  ZIdCapDataFile* standing = nullptr;
  std::unique_ptr<LinkModel_Hybrid> model;
};

TEST_F(SegmentMarkers, TheDialogsShowAndSetRolesAndTrackingByName) {
  const std::vector<mb::MarkerItem> items = mb::MarkerItems(*model);
  // Landmarks, then targets 1 to T, then virtual targets, with their marker numbers.
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[0], (mb::MarkerItem{"LANDMARK", "KNEE", 4 + 1 + 1 + 0}));
  EXPECT_EQ(items[1], (mb::MarkerItem{"TARGET", "RASI", 1}));
  EXPECT_EQ(items[5], (mb::MarkerItem{"VIRTUAL TARGET", "KNEE", 4 + 1 + 0}));
  EXPECT_EQ(mb::FindMarkerItem(items, "VIRTUAL TARGET", "knee"), 5) << "its own block";
  EXPECT_EQ(mb::FindMarkerItem(items, "", "KNEE"), -1);

  auto* pelvis = kw::models::AddHybridSegment(*model, kKindHelenHayes, "RPV");
  auto* coda = kw::models::AddHybridSegment(*model, kKindCoda, "RPV_C");
  ASSERT_NE(pelvis, nullptr);
  ASSERT_NE(coda, nullptr);
  mb::MarkerDialogState state;
  ASSERT_TRUE(mb::ReadMarkerDialog(*model, "RPV", state));
  EXPECT_EQ(state.title, "RPV");
  EXPECT_EQ(state.roles, (std::vector<std::string>{"LASI", "SACR", "RASI"}));
  EXPECT_EQ(state.roleSelections, (std::vector<int>{2, 3, 1}));
  EXPECT_TRUE(state.useCalibrationTargets);
  EXPECT_TRUE(state.trackingRows.empty());
  ASSERT_TRUE(mb::ReadMarkerDialog(*model, "RPV_C", state));
  EXPECT_EQ(state.roles, (std::vector<std::string>{"R.ASIS", "L.ASIS", "R.PSIS", "L.PSIS"}));
  EXPECT_EQ(state.roleSelections, (std::vector<int>{1, 2, 3, 3})) << "one sacrum for both";

  // Choosing nothing stores an empty kind and value; a choice stores its kind and name.
  ASSERT_TRUE(mb::SetMarkerRole(*model, "RPV", "SACR", -1));
  std::string kind, value;
  EXPECT_FALSE(pelvis->GetProperty("SACR", kind, value));
  EXPECT_EQ(kind + value, "");
  ASSERT_TRUE(mb::SetMarkerRole(*model, "RPV", "SACR", 5));
  pelvis->GetProperty("SACR", kind, value);
  EXPECT_EQ(kind + ":" + value, "VIRTUAL TARGET:KNEE");

  // Tracking rows in row order whatever the order of clicking; the flag set keeps them.
  ASSERT_TRUE(mb::SetUseCalibrationTargets(*model, "RPV", false));
  ASSERT_TRUE(mb::StoreTrackingSelection(*model, "RPV", {3, 0, 1}));
  EXPECT_EQ(pelvis->trackingTargetNames, (std::vector<std::string>{"KNEE", "RASI", "SACR"}));
  EXPECT_EQ(pelvis->trackingTargetKinds, (std::vector<std::string>{"LANDMARK", "TARGET", "TARGET"}));
  ASSERT_TRUE(mb::ReadMarkerDialog(*model, "RPV", state));
  EXPECT_EQ(state.trackingRows, (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(state.highlightedMarkers, (std::vector<int>{6, 1, 3}));
  ASSERT_TRUE(mb::SetUseCalibrationTargets(*model, "RPV", true));
  EXPECT_EQ(pelvis->trackingTargetNames.size(), 3u);

  // The dialog names its segment: once the segment is gone, nothing is read or written.
  model->segments.erase(model->segments.begin() + model->FindSegmentIndex("RPV"));
  EXPECT_FALSE(mb::ReadMarkerDialog(*model, "RPV", state));
  EXPECT_FALSE(mb::SetMarkerRole(*model, "RPV", "SACR", 1));
}

}  // namespace
