// The builder windows' rules of the classic models without the windows: the segment bar's end
// checks, radii, tracking selection and deletion, and the target tree's levels and check boxes.
#include <gtest/gtest.h>

#include "models/classic/classic_builder_rules.h"
#include "models/classic/ksx_test_support.h"
#include "platform/scripted_user_interface.h"

namespace {

namespace rules = kw::models::classic;
using rules::BarRules;
using rules::PickedEnds;

TEST(ClassicBarRules, EndChecksGiveTheFirstRefusal) {
  const char* same = "You cannot use the same target twice!";
  const char* sixDof = "You must specify three or four endpoint targets!";
  const char* planar = "You must specify two lateral endpoint targets!";
  const struct {
    BarRules rules;
    PickedEnds ends;  // lateral distal, medial distal, lateral proximal, medial proximal
    const char* refusal;
  } cases[] = {
      {BarRules::kSixDof, {1, 2, 3, 4}, ""},
      {BarRules::kSixDof, {1, 0, 3, 4}, ""},  // one "None": the radius and tracking checks follow
      {BarRules::kSixDof, {1, 0, 3, 0}, sixDof},
      {BarRules::kSixDof, {0, 0, 3, 4}, sixDof},
      {BarRules::kSixDof, {5, 2, 3, 5}, same},  // lateral distal as medial proximal
      {BarRules::kSixDof, {1, 2, 2, 4}, same},
      {BarRules::kSixDof, {1, 4, 3, 4}, same},
      {BarRules::kPlanar, {1, 0, 3, 0}, ""},  // the medial ends are not checked against each other
      {BarRules::kPlanar, {0, 0, 3, 0}, planar},
      {BarRules::kOther, {0, 0, 3, 4}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rules::CheckPickedEnds(c.rules, c.ends), c.refusal)
        << c.ends.lateralDistal << c.ends.medialDistal << c.ends.lateralProximal << c.ends.medialProximal;
  }
  EXPECT_EQ(rules::CheckTrackingCount(BarRules::kSixDof, 2),
            "2 Tracking targets have been identified, Kestrova requires 3 or more");
  EXPECT_EQ(rules::CheckTrackingCount(BarRules::kPlanar, 1),
            "1 Tracking targets have been identified, Kestrova requires 2 or more");
  EXPECT_EQ(rules::CheckTrackingCount(BarRules::kSixDof, 3), "");
  float depth = 7.0f;
  EXPECT_EQ(rules::CheckCylinderDepth(" 0 ", depth), "Cylinder requires segment depth to continue");
  EXPECT_EQ(depth, 7.0f);
  EXPECT_EQ(rules::CheckCylinderDepth(" 0.12 ", depth), "");
  EXPECT_FLOAT_EQ(depth, 0.12f);
  // A depth typed as no plain decimal number above 0 is refused naming it; the depth stays.
  const struct {
    const char* text;
    const char* refusal;
  } refused[] = {
      {"abc", "The segment depth \"abc\" is not a number."},
      {"0,12", "The segment depth \"0,12\" is not a number (decimals are written with a point)."},
      {"-0.12", "The segment depth \"-0.12\" is not above 0."},
      {"nan", "The segment depth \"nan\" is not a number within a float's range."},
      {"1e39", "The segment depth \"1e39\" is not a number within a float's range."},
      {"", "Cylinder requires segment depth to continue"},
  };
  for (const auto& r : refused) {
    EXPECT_EQ(rules::CheckCylinderDepth(r.text, depth), r.refusal) << r.text;
    EXPECT_FLOAT_EQ(depth, 0.12f);
  }
}

TEST(ClassicBarRules, PicksRadiiAndTrackingWriteTheSegment) {
  kw::platform::ScriptedUserInterface ui;
  ksxtest::LegWorkspace workspace;
  LinkModel_KSX* model = workspace.NewModel();
  ASSERT_TRUE(model->ReadModelFileText(std::string(ksxtest::kLegModelFile) +
                                       "target /seg_name=RSK /type=lat_prox /pt_no=RKNL /xoff=0.02;\n"));
  CSegment& shank = ksxtest::Segment(*model, "RSK");
  rules::ResetWorkingCopies(shank);
  EXPECT_EQ(shank.endTargetWorkingCopies, shank.endTargetDefinitions);
  // Knee markers 0.1 apart, the lateral one moved 2 cm outwards by its virtual target.
  float radius = 0.0f;
  ASSERT_TRUE(rules::EndRadiusFromTargets(*model, shank.endTargetWorkingCopies[CSegment::kLateralProximal],
                                          shank.endTargetWorkingCopies[CSegment::kMedialProximal], radius));
  EXPECT_NEAR(radius, 0.06f, 1e-6);
  EXPECT_EQ(rules::FormatBarNumber(0.05f), "  0.050");
  EXPECT_FALSE(rules::EndRadiusFromTargets(*model, 0, 5, radius));
  EXPECT_EQ(rules::HighlightedEndTargets(shank).size(), 4u);
  // "None" for the medial distal end: its index goes, the others become definitions.
  rules::ApplyPickedEnds(shank, {1, 0, 5, -1});
  EXPECT_EQ(shank.endTargetIndices[CSegment::kMedialDistal], CSegment::kEndUndefined);
  EXPECT_EQ(shank.endTargetDefinitions[CSegment::kLateralDistal], 1);
  EXPECT_EQ(shank.endTargetDefinitions[CSegment::kLateralProximal], 5);
  rules::ResetWorkingCopies(shank);
  EXPECT_EQ(shank.endTargetWorkingCopies[CSegment::kMedialDistal], 0);
  // Seventy selected items give the first 64 targets.
  std::vector<int32_t> items, highlighted;
  for (int32_t k = 0; k < 70; ++k) items.push_back(k);
  rules::SelectTrackingTargets(shank, items, highlighted);
  EXPECT_EQ(shank.trackingTargetNumbers.size(), CSegment::kMaxTrackingTargets);
  EXPECT_EQ(shank.trackingTargetNumbers.front(), 1);
  EXPECT_EQ(highlighted.size(), CSegment::kMaxTrackingTargets);
}

TEST(ClassicBarRules, DeletingASegmentTakesItsJoints) {
  kw::platform::ScriptedUserInterface ui;
  ksxtest::LegWorkspace workspace;
  LinkModel_KSX* model = workspace.NewModel();
  ASSERT_TRUE(model->ReadModelFileText(ksxtest::kLegModelFile));
  ASSERT_EQ(model->joints.size(), 1u);
  CProcessingLog log;
  EXPECT_FALSE(rules::DeleteClassicSegment(*model, 0, log));
  EXPECT_FALSE(rules::DeleteClassicSegment(*model, 9, log));
  ASSERT_TRUE(rules::DeleteClassicSegment(*model, model->FindSegmentIndex("RSK"), log));
  EXPECT_EQ(model->SegmentCount(), 2);
  EXPECT_TRUE(model->joints.empty());
  EXPECT_TRUE(ksxtest::Segment(*model, "RTH").isBuilt);
}

TEST(ClassicTargetTree, VirtualTargetsSitUnderTheirBaseLevelByLevel) {
  LinkModel_KSX model(nullptr);
  model.staticTargetCount = 3;
  // Virtual target 4 (vA) rests on virtual 5 (vB), which rests on real 2; vC names no target and
  // vD rests on itself.
  model.virtualTargets = {{"vA", 5, {}}, {"vB", 2, {}}, {"vC", 8, {}}, {"vD", 7, {}}};
  model.targetInUse = {1, 1, 0, 1, 1, 0};
  const std::vector<std::string> labels{"", "T1", "T2", "T3"};
  std::vector<rules::TargetTreeItem> items = rules::BuildTargetTreeItems(model, labels, {});
  ASSERT_EQ(items.size(), 6u);  // vC and vD are left out
  EXPECT_EQ(items[0].image, 2);  // nothing highlighted: the first item is
  EXPECT_EQ(items[4].text, "vB");
  EXPECT_EQ(items[4].parent, 2);
  EXPECT_EQ(items[4].level, 1);
  EXPECT_EQ(items[5].text, "vA");
  EXPECT_EQ(items[5].parent, 5);
  EXPECT_EQ(items[5].level, 2);
  EXPECT_FALSE(items[2].checked);
  EXPECT_TRUE(items[3].checked);
  items = rules::BuildTargetTreeItems(model, labels, {4});
  EXPECT_EQ(items[0].image, 0);
  EXPECT_EQ(items[5].image, 2);
  // The check boxes write the use table, grown to every virtual target first.
  items[3].checked = false;
  items[5].checked = true;
  ASSERT_TRUE(rules::WriteTreeChecks(model, items));
  EXPECT_EQ(model.targetInUse.size(), 8u);
  EXPECT_EQ(model.targetInUse[3], 0);
  EXPECT_EQ(model.targetInUse[4], 1);
  EXPECT_EQ(model.targetInUse[5], 0);
  EXPECT_FALSE(rules::WriteTreeChecks(model, std::vector<rules::TargetTreeItem>(items.begin(), items.begin() + 2)));
  // Selecting: an already highlighted target changes nothing; the origin entry empties the list.
  std::vector<int32_t> highlighted{2};
  EXPECT_FALSE(rules::SelectTreeTarget(2, highlighted));
  EXPECT_TRUE(rules::SelectTreeTarget(3, highlighted));
  EXPECT_EQ(highlighted, (std::vector<int32_t>{3}));
  EXPECT_TRUE(rules::SelectTreeTarget(0, highlighted));
  EXPECT_TRUE(highlighted.empty());
}

}  // namespace
