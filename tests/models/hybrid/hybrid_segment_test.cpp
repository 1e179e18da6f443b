/*
 * Checks how a CSegment_KSX derives its metric names, mass, centre of mass, moments of inertia and
 * pose. The tests construct segments directly on a small model from ModelWithMass and do not add
 * them to its segment list, yet the segments still write metrics into that model and remove them
 * when destroyed. Expected values come from the subject's mass, a body segment fraction and simple
 * solids, so they can be worked out by hand. One test switches the shared display settings and
 * restores them at its end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/strings.h"
#include "data/motionfile/frame_records.h"
#include "hybrid_test_support.h"
#include "models/hybrid/segment_ksx.h"
#include "workspace/document/display_settings.h"
#include "numerics/missing_value.h"

namespace {

using kw::numerics::kMissing;

// The model has no signal table. The mass is set after initializeModel, and the tests rely on the
// Mass metric being there, since segment expressions such as 0.1*Mass refer to it.
std::unique_ptr<LinkModel_Hybrid> ModelWithMass(float mass) {
  auto model = std::make_unique<LinkModel_Hybrid>();
  model->initializeModel();
  model->SetSubjectMass(mass);
  return model;
}

TEST(HybridSegment, NamesGiveRadiusPropertiesAndMetricNames) {
  auto model = ModelWithMass(70.0f);
  {
    CSegment_KSX lab(model.get(), "LAB", 70.0f, nullptr);
    CSegment_KSX unnamed(model.get(), "", 70.0f, nullptr);
    std::string kind, value;
    // The radius getters fill value first and kind second, while GetProperty below takes kind
    // before value. All are strings, so the compiler would not notice a swap.
    EXPECT_FALSE(lab.GetProximalRadiusProperty(value, kind));
    EXPECT_FALSE(unnamed.GetDistalRadiusProperty(value, kind));
  }
  {
    // The blank in the name is dropped when metric names are formed. The inner block matters: its
    // end destroys the segment, and the checks after it look at what that removed.
    CSegment_KSX thigh(model.get(), "Right Thigh", 70.0f, nullptr);
    std::string kind, value;
    ASSERT_TRUE(thigh.GetProximalRadiusProperty(value, kind));
    EXPECT_EQ(value, "RightThigh_Proximal_Radius");
    EXPECT_EQ(kind, "METRIC");
    ASSERT_TRUE(thigh.GetDistalRadiusProperty(value, kind));
    EXPECT_EQ(value, "RightThigh_Distal_Radius");
    thigh.SetSegmentLengthMetric(0.4f, model.get());
    thigh.SetProximalRadiusMetric(model.get(), 0.07f, true);
    EXPECT_TRUE(model->modelMetrics.FindItem("RightThigh_Seg_Length") >= 0);
    EXPECT_TRUE(model->modelMetrics.FindItem("RightThigh_Proximal_Radius") >= 0);
    // A metric the segment did not make, here to prove that the destructor leaves others alone.
    model->modelMetrics.SetItemExpression("", model->GetName(), "Other", "1", true, false);
  }
  // The destructor removed exactly the segment's three metrics.
  EXPECT_LT(model->modelMetrics.FindItem("RightThigh_Seg_Length"), 0);
  EXPECT_LT(model->modelMetrics.FindItem("RightThigh_Proximal_Radius"), 0);
  EXPECT_GE(model->modelMetrics.FindItem("Other"), 0);
  EXPECT_GE(model->modelMetrics.FindItem("Mass"), 0);

  // Lower case is accepted here, unlike in the lookup of the mass fraction, which compares the
  // code as written.
  const CSegment_KSX probe(model.get(), "X", 70.0f, nullptr);
  struct Case {
    const char* name;
    bool accepted;
  } cases[] = {{"rthigh", true}, {"RT", false}, {"PELVIS", false}, {"LFT", true}, {"RPV_2", true}};
  for (const Case& c : cases) EXPECT_EQ(probe.AcceptsSegmentName(c.name), c.accepted) << c.name;
}

TEST(HybridSegment, PropertiesKeepOneEntryPerName) {
  auto model = ModelWithMass(70.0f);
  CSegment_KSX segment(model.get(), "RSK", 70.0f, nullptr);
  segment.SetProperty("Lateral Distal", "TARGET", "AL");
  // Same name in other letter case, so this replaces both the kind and the value of the first
  // entry.
  segment.SetProperty("lateral distal", "LANDMARK", "ANKLE");
  std::string kind, value;
  ASSERT_TRUE(segment.GetProperty("Lateral Distal", kind, value));
  EXPECT_EQ(kind, "LANDMARK");
  EXPECT_EQ(value, "ANKLE");
  size_t named = 0;
  // Counts without regard to case, so a leftover under either spelling would raise the total to 2.
  for (const SegmentProperty& p : segment.properties) named += CompareNoCase(p.name, "Lateral Distal") == 0;
  EXPECT_EQ(named, 1u);
}

TEST(HybridSegment, MassFollowsTheStandardFractionUntilTheUserSetsOne) {
  auto model = ModelWithMass(70.0f);
  struct Case {
    const char* name;
    float mass;
    const char* expression;
  } cases[] = {
      {"RTH", 7.0f, "0.1*Mass"},
      {"RTHX", 7.0f, "0.1*Mass"},  // the code is the first three characters
      {"TRUNK", 0.0f, ""},
  };
  for (const Case& c : cases) {
    CSegment_KSX segment(model.get(), c.name, 70.0f, nullptr);
    // For RTH, 0.1 of 70 kg gives 7. TRUNK matches no fraction and starts with mass 0 and an empty
    // expression.
    EXPECT_NEAR(segment.mass, c.mass, 1e-5f) << c.name;
    EXPECT_EQ(segment.massExpression, c.expression) << c.name;
  }
  CSegment_KSX lower(model.get(), "rth", 70.0f, nullptr);
  EXPECT_EQ(lower.massExpression, "") << "the code is compared as written";

  CSegment_KSX thigh(model.get(), "RTH", 70.0f, nullptr);
  thigh.SetMass(9.0f);  // its expression reads 0.1, not its mass 7: nothing changes
  EXPECT_NEAR(thigh.mass, 7.0f, 1e-5f);
  EXPECT_EQ(thigh.massExpression, "0.1*Mass");
  // Only a mass expression that is a plain number, read whole, equal to the mass lets SetMass change
  // it: a thigh of a 1 kg subject (0.1*Mass gives 0.1) and an expression that merely starts with the
  // mass keep theirs.
  auto light = ModelWithMass(1.0f);
  // With a 1 kg subject the mass is 0.1, so these texts come close to it: one has trailing
  // letters, one a comma for the point, and nan is not equal to any number.
  for (const char* expression : {"0.1*Mass", "0.1abc", "0,1", "nan"}) {
    CSegment_KSX held(light.get(), "RTH", 1.0f, nullptr);
    held.massExpression = expression;
    EXPECT_NEAR(held.mass, 0.1f, 1e-6f);
    held.SetMass(9.0f);
    EXPECT_NEAR(held.mass, 0.1f, 1e-6f) << expression;
    EXPECT_EQ(held.massExpression, expression);
  }
  CSegment_KSX plainMass(light.get(), "RTH", 1.0f, nullptr);
  // Surrounding blanks and exponent form still make a plain number. It equals the mass 0.1, so
  // SetMass may replace both mass and expression.
  plainMass.massExpression = " 1e-1 ";
  plainMass.SetMass(9.0f);
  EXPECT_EQ(plainMass.mass, 9.0f);
  EXPECT_EQ(plainMass.massExpression, "9");

  CSegment_KSX trunk(model.get(), "TRUNK", 70.0f, nullptr);
  // The empty expression does not block the first change. It leaves "3" beside a mass of 3, and
  // that match is what lets the second change through.
  trunk.SetMass(3.0f);
  EXPECT_EQ(trunk.massExpression, "3");
  trunk.SetMass(4.0f);
  EXPECT_EQ(trunk.massExpression, "4");
  EXPECT_EQ(trunk.mass, 4.0f);

  CSegment_KSX shank(model.get(), "RSK", 70.0f, nullptr);
  // Replaces the formula by the mass as a number, 0.0465 * 70 = 3.255, since SetMass would
  // otherwise leave the segment as it is.
  shank.massExpression = FormatModelNumber(shank.mass);
  shank.SetMass(0.0465f * 70.0f);  // exactly its fraction: the fraction expression comes back
  EXPECT_EQ(shank.massExpression, "0.0465*Mass");

  EXPECT_TRUE(shank.UsesStandardMassAndGeometry(70.0f));
  GetDisplaySettings().useBiomechanicsConventions = false;
  EXPECT_FALSE(shank.UsesStandardMassAndGeometry(70.0f));
  // The settings are shared by the whole process. The EXPECT checks above do not end the test on
  // failure, so this line is still reached.
  GetDisplaySettings().useBiomechanicsConventions = true;
}

TEST(HybridSegment, CentreOfMassAndMomentsFromTheShape) {
  auto model = ModelWithMass(70.0f);
  struct Case {
    int32_t shape;
    float rp, rd;
    // Distance of the centre of mass from the proximal end as a share of the length. A cone with
    // its tip at the proximal end has it at 0.75, with the tip at the distal end at 0.25, and
    // equal radii give 0.5. The sign of a radius makes no difference.
    double h;
  } cases[] = {
      {kShapeCone, 0.05f, 0.05f, 0.5},
      {kShapeCone, 0.0f, 0.04f, 0.75},
      {kShapeCone, 0.04f, 0.0f, 0.25},
      {kShapeCone, -0.04f, 0.0f, 0.25},
      {kShapeCone, 0.0f, -0.04f, 0.75},
      {kShapeCylinder, 0.05f, 0.02f, 0.5},
      {kShapeSphere, 0.05f, 0.05f, 1.0},
  };
  for (const Case& c : cases) {
    CSegment_KSX segment(model.get(), "RSK", 70.0f, nullptr);
    segment.inertiaShape = c.shape;
    segment.proximalRadius = c.rp;
    segment.distalRadius = c.rd;
    segment.segmentLength = 0.4f;
    segment.UpdateCGFromGeometry(&model->modelMetrics, model->GetName());
    EXPECT_EQ(segment.cgAxialExpression, FormatModelNumber(c.h) + "*RSK_SEG_LENGTH") << c.shape << " " << c.rp;
    // The axis runs down from the proximal end, hence the minus: a share of 0.75 on a length of
    // 0.4 gives -0.3.
    EXPECT_NEAR(segment.pointA[2], -c.h * 0.4, 1e-6) << c.shape << " " << c.rp;
  }
  CSegment_KSX hand(model.get(), "RHA", 70.0f, nullptr);
  hand.distalRadius = 0.05f;
  std::array<float, 3> moments{};
  ASSERT_TRUE(hand.InertiaFromGeometry(model.get(), hand.mass, moments));
  // A solid sphere, 2/5 * m * r * r, the same about all three axes: the hand weighs 0.006 * 70 =
  // 0.42 and the radius is 0.05, which gives 0.00042.
  for (float m : moments) EXPECT_NEAR(m, 0.4f * 0.42f * 0.0025f, 1e-9f);
  ShapeMoments cylinder;
  ASSERT_TRUE(ComputeShapeMoments(kShapeCylinder, 5.0, 0.2, 0.1, 0.1, 0.0, cylinder));
  // The expected ml has just the length term, m * L * L / 12, while ap adds three times the
  // squared radius of 0.1.
  EXPECT_NEAR(cylinder.ml, 5.0 * 0.04 / 12, 1e-12);
  EXPECT_NEAR(cylinder.ap, 5.0 * (3 * 0.01 + 0.04) / 12, 1e-12);
}

TEST(HybridSegment, APoseNeedsThreeSeenTrackingMarkers) {
  auto model = ModelWithMass(70.0f);
  CSegment_KSX segment(model.get(), "RSK", 70.0f, nullptr);
  segment.SetTrackingTargets({"T1", "T2", "T3"}, {"TARGET", "TARGET", "TARGET"});
  // Matched by position to the names T1, T2 and T3 above, so the two lists must keep the same
  // order.
  segment.trackingLocalPositions = {{0.1f, 0.0f, 0.0f}, {0.0f, 0.1f, 0.0f}, {0.0f, 0.0f, 0.1f}};
  segment.isBuilt = 1;
  const auto record = [](const char* name, float x, float y, float z) {
    TargetDataV2 r;
    r.SetName(name);
    r.valid = 1;
    r.x = x;
    r.y = y;
    r.z = z;
    return r;
  };
  std::vector<TargetDataV2> all;
  // These are the local positions shifted by (1, 2, 3) without rotation, so the fit is exact and
  // the origin must come out there. The helper keeps the list sorted as records are added.
  InsertSortedTargetData(all, record("T1", 1.1f, 2.0f, 3.0f));
  InsertSortedTargetData(all, record("T2", 1.0f, 2.1f, 3.0f));
  InsertSortedTargetData(all, record("T3", 1.0f, 2.0f, 3.1f));
  float rotation[9], origin[3];
  // The return value is near 0 for an exact fit and kMissing when there is no pose, so callers
  // must test it before using rotation and origin.
  EXPECT_NEAR(segment.ComputeSegmentPose(all, rotation, origin), 0.0f, 1e-4f);
  EXPECT_NEAR(origin[0], 1.0f, 1e-4f);
  EXPECT_NEAR(origin[1], 2.0f, 1e-4f);
  std::vector<TargetDataV2> unseen = all;
  // Index 1 is T2. Its valid field stays 1, so the missing x alone takes it out and leaves two
  // markers, one too few.
  unseen[1].x = kMissing;  // a marker whose x is missing is not counted
  EXPECT_EQ(segment.ComputeSegmentPose(unseen, rotation, origin), kMissing);
  std::vector<TargetDataV2> two(all.begin(), all.begin() + 2);
  EXPECT_EQ(segment.ComputeSegmentPose(two, rotation, origin), kMissing);
}

}  // namespace
