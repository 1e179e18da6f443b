/*
 * Runs the hybrid model's definition operations on freshly initialised models and reads the result
 * back from the model or through the matching Describe function. Accepted definitions must come
 * back with their values, in the form the model stores them. Refused ones must return false, and
 * where the whole model is compared it must be byte for byte what it was. Each test builds its own
 * model and processing log, so no state passes between tests, but within a test the calls build on
 * one another and their order matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "hybrid_test_support.h"
#include "models/core/landmark_item.h"
#include "models/hybrid/digitizing_point.h"
#include "models/hybrid/functional_joint.h"

namespace {

using hybridtest::Property;
using hybridtest::Shank;
using kw::models::HybridSegmentDefinition;

// initializeModel already leaves one segment in the list, so a model with two defined segments
// counts three.
std::unique_ptr<LinkModel_Hybrid> NewModel() {
  auto model = std::make_unique<LinkModel_Hybrid>();
  model->initializeModel();
  model->SetName("/trials/static.c3d");
  return model;
}

// Goes by the text of the entries, not their severity. A log keeps its entries from call to call,
// so once an error is in it this stays true for later calls with the same log.
bool HasError(const CProcessingLog& log) {
  for (const CProcessingLogEntry& entry : log.entries) {
    if (entry.text.find("Error!") != std::string::npos) return true;
  }
  return false;
}

TEST(ModelDefinitions, RefusedSegmentsLeaveTheModelAsItWas) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*change)(HybridSegmentDefinition&);
  } cases[] = {
      {"an unknown kind", [](HybridSegmentDefinition& d) { d.type = "Robot"; }},
      {"a kind not built yet", [](HybridSegmentDefinition& d) { d.type = "KINARM"; }},
      {"a name with a stop", [](HybridSegmentDefinition& d) { d.name = "RSK;Call_EXE"; }},
      {"a name with a line end", [](HybridSegmentDefinition& d) { d.name = "RSK\nX"; }},
      {"a reference with a quote", [](HybridSegmentDefinition& d) { d.referenceObjects[0].value = "K\"L"; }},
      {"a tracking marker with a remark", [](HybridSegmentDefinition& d) { d.trackingNames[0] = "T1!"; }},
      {"too many tracking markers",
       [](HybridSegmentDefinition& d) {
         // Both lists grow together, so names and types still pair up and the count, one above the
         // limit, is what gets refused.
         d.trackingNames.assign(kMaxTrackingTargets + 1, "T");
         d.trackingTypes.assign(kMaxTrackingTargets + 1, "TARGET");
       }},
  };
  for (const Case& c : cases) {
    auto model = NewModel();
    CProcessingLog log;
    ASSERT_TRUE(kw::models::DefineHybridSegment(*model, Shank(), log));
    // Taken with a valid RSK already in the model. Most cases define RSK again, so a refusal that
    // came after the old segment was taken out would show as a difference in the bytes.
    const std::string before = hybridtest::RawBytes(*model);
    HybridSegmentDefinition definition = Shank();
    // Makes the candidate differ from the stored shank even where the case changes something else,
    // so a partly applied definition cannot pass as the old one.
    definition.referenceObjects.push_back(Property("Lateral Distal", "TARGET", "AX"));
    c.change(definition);
    EXPECT_FALSE(kw::models::DefineHybridSegment(*model, definition, log)) << c.what;
    EXPECT_TRUE(HasError(log)) << c.what;
    EXPECT_EQ(hybridtest::RawBytes(*model), before) << c.what;
  }
}

TEST(ModelDefinitions, ASegmentDescribesTheDefinitionThatRebuildsIt) {
  auto model = NewModel();
  CProcessingLog log;
  ASSERT_TRUE(kw::models::SetModelMetric(*model, "Mass", "70", log));
  HybridSegmentDefinition thigh = Shank();
  thigh.name = "RTH";
  // The number is stored as a global value named from the segment and the property, and the
  // description gives that name, "::RTH_Proximal Radius", in place of 0.06.
  thigh.referenceObjects.push_back(Property("Proximal Radius", "FLOAT", "0.06"));
  thigh.referenceObjects.push_back(Property("Distal Radius", "VIRTUAL TARGET", "VK"));
  thigh.kinematicOnly = true;
  thigh.mass = "8";
  thigh.geometry = "CYLINDER";
  thigh.cgAxial = "0.4*RTH_Seg_Length";
  thigh.apDirection = "-Y";
  thigh.axialDirection = "+Z";
  thigh.depth = 0.1f;
  ASSERT_TRUE(kw::models::DefineHybridSegment(*model, thigh, log));
  const auto* segment = model->FindHybridSegment("RTH");
  ASSERT_NE(segment, nullptr);
  const HybridSegmentDefinition described = kw::models::DescribeHybridSegment(*model, *segment);
  EXPECT_EQ(described.type, "Kestrova");
  EXPECT_EQ(described.name, "RTH");
  // The four references of Shank() plus the two added above, which therefore sit at indices 4 and
  // 5.
  ASSERT_EQ(described.referenceObjects.size(), 6u);
  EXPECT_EQ(described.referenceObjects[4].value, "::RTH_Proximal Radius") << "FLOAT values are global values";
  EXPECT_EQ(described.referenceObjects[5].kind, "LANDMARK") << "a virtual target is a landmark";
  EXPECT_TRUE(described.kinematicOnly);
  EXPECT_TRUE(described.hasInertialDefinition);
  EXPECT_EQ(described.mass, "8");
  EXPECT_EQ(described.geometry, "CYLINDER");
  EXPECT_EQ(described.cgAxial, "0.4*RTH_Seg_Length");
  EXPECT_EQ(described.ixx, "0.0");
  EXPECT_TRUE(described.hasAxes);
  EXPECT_EQ(described.apDirection, "-Y");
  EXPECT_EQ(described.axialDirection, "+Z");
  EXPECT_FLOAT_EQ(described.depth, 0.1f);
  // Defining it again from the description replaces it with an equal segment at the end.
  ASSERT_TRUE(kw::models::DefineHybridSegment(*model, Shank(), log));
  HybridSegmentDefinition again = described;
  // The description holds the name of the global value, so the number goes back in before the
  // segment is defined again.
  again.referenceObjects[4].value = "0.06";
  ASSERT_TRUE(kw::models::DefineHybridSegment(*model, again, log));
  // The list ran RTH, RSK before this definition. Replacing takes RTH out and appends the new one,
  // which gives RSK, RTH.
  EXPECT_EQ(model->segments.back()->GetName(), "RTH");
  EXPECT_EQ(kw::models::DescribeHybridSegment(*model, *model->FindHybridSegment("RTH")), described);
  // The initial segment, RSK and RTH: the second RTH took the place of the first and was not added
  // beside it.
  EXPECT_EQ(model->segments.size(), 3u);
}

TEST(ModelDefinitions, AxesNotAtRightAnglesKeepTheKindsAxes) {
  auto model = NewModel();
  CProcessingLog log;
  HybridSegmentDefinition shank = Shank();
  // Both directions are the same axis, so they cannot span a segment frame.
  shank.apDirection = "+Z";
  shank.axialDirection = "+Z";
  EXPECT_TRUE(kw::models::DefineHybridSegment(*model, shank, log));
  // Said, not an error: the definition goes on.
  EXPECT_FALSE(HasError(log));
  ASSERT_FALSE(log.entries.empty());
  EXPECT_TRUE(std::any_of(log.entries.begin(), log.entries.end(), [](const auto& e) {
    return e.text == "Select an Axial Axis at Right Angle to A/P" && e.severity == LOG_INFORMATION;
  }));
  const auto* segment = model->FindHybridSegment("RSK");
  EXPECT_EQ(segment->axialDirection, (std::array<float, 3>{0, 0, 1}));
  // This is the telling check: the requested +Z would have given (0, 0, 1), which the axial axis
  // has in either case.
  EXPECT_EQ(segment->apDirection, (std::array<float, 3>{0, 1, 0}));
}

TEST(ModelDefinitions, LandmarksMetricsAndPoseSettings) {
  auto model = NewModel();
  CProcessingLog log;
  CLandmarkItem hip;
  hip.name = "R_HIP";
  hip.segmentName = "LAB";
  hip.offsetExpressions = {" 0.1 ", "0", "0"};
  hip.location = {1.0f, 2.0f, 3.0f};  // not part of a definition
  ASSERT_TRUE(kw::models::DefineLandmark(*model, hip, log));
  CLandmarkItem other = hip;
  other.name = "L_HIP";
  ASSERT_TRUE(kw::models::DefineLandmark(*model, other, log));
  hip.offsetExpressions[0] = "0.2";
  ASSERT_TRUE(kw::models::DefineLandmark(*model, hip, log));  // updated in place
  ASSERT_EQ(model->landmarks.size(), 2u);
  // L_HIP was added in between, so taking R_HIP out and appending it would have left L_HIP at
  // index 0. Landmarks keep their place, unlike segments, which move to the end.
  EXPECT_EQ(model->landmarks[0]->name, "R_HIP");
  EXPECT_EQ(model->landmarks[0]->offsetExpressions[0], "0.2");
  EXPECT_FALSE(model->landmarks[0]->HasLocation());
  CLandmarkItem bad = hip;
  bad.name = "A\"B";
  EXPECT_FALSE(kw::models::DefineLandmark(*model, bad, log));

  EXPECT_TRUE(kw::models::SetModelMetric(*model, "Leg_Length", "0.9", log));
  EXPECT_NEAR(model->modelMetrics.GetItemValue("Leg_Length"), 0.9, 1e-6);
  EXPECT_FALSE(model->metricValuesMissing);
  // An empty value is accepted, not refused. The flag was checked as false just before, so this
  // call is what sets it.
  EXPECT_TRUE(kw::models::SetModelMetric(*model, "Knee_Width", "", log));
  EXPECT_TRUE(model->metricValuesMissing) << "an empty value asks for the subject page";
  EXPECT_FALSE(kw::models::SetModelMetric(*model, "Bad;Name", "1", log));

  // The rows share one model, so their order counts. Row one asks for QUASI_NEWTON with 6DOF and
  // the model stays at LEVENBERG_MARQUARDT; row two switches it; row three shows 6DOF leaving the
  // switched value alone. An algorithm name that is not known, such as "Something", falls back to
  // inverse kinematics.
  struct Case {
    const char* algorithm;
    int32_t method;
    const char* described;
    const char* optimizer;  // six degrees of freedom leave the optimiser as it was
  } cases[] = {{"6DOF", 0, "6DOF", "LEVENBERG_MARQUARDT"},
               {"Inverse Kinematics", 1, "Inverse Kinematics", "QUASI_NEWTON"},
               {"6DOF", 0, "6DOF", "QUASI_NEWTON"},
               {"Global_Optimization_Newton", 1, "Inverse Kinematics", "QUASI_NEWTON"},
               {"Bayesian", 1, "Bayesian", "QUASI_NEWTON"},
               {"Something", 1, "Inverse Kinematics", "QUASI_NEWTON"}};
  for (const Case& c : cases) {
    kw::models::PoseAlgorithmDefinition pose;
    pose.algorithm = c.algorithm;
    pose.optimizer = "QUASI_NEWTON";
    pose.fTolerance = 1e-6f;
    kw::models::ApplyPoseAlgorithm(*model, pose);
    EXPECT_EQ(model->poseMethod, c.method) << c.algorithm;
    const kw::models::PoseAlgorithmDefinition described = kw::models::DescribePoseAlgorithm(*model);
    EXPECT_EQ(described.algorithm, c.described);
    EXPECT_EQ(described.optimizer, c.optimizer) << c.algorithm;
    // Holds for the 6DOF rows too: the tolerance is stored even where the optimiser is not.
    EXPECT_FLOAT_EQ(described.fTolerance, 1e-6f);
  }
}

TEST(ModelDefinitions, VirtualTargetsAndInverseKinematicsSettings) {
  auto model = NewModel();
  CProcessingLog log;
  // A virtual target is kept as a landmark for calibration only, with the parent marker as its
  // single target.
  ASSERT_TRUE(kw::models::DefineVirtualTarget(*model, "V1", "RASI", {0.0f, 0.05f, 0.0f}, log));
  const CLandmarkItem* v1 = model->FindLandmark("V1");
  ASSERT_NE(v1, nullptr);
  EXPECT_TRUE(v1->calibrationOnly);
  EXPECT_EQ(v1->targetNames, (std::vector<std::string>{"RASI"}));
  EXPECT_FALSE(kw::models::DefineVirtualTarget(*model, "V2", "RA;SI", {0.0f, 0.0f, 0.0f}, log));

  ASSERT_TRUE(kw::models::DefineHybridSegment(*model, Shank(), log));
  kw::models::IKSegmentDefinition ik;
  ik.segmentName = "RSK";
  ik.parentName = "LAB";
  // The flags must come back in the same order, so the pattern is uneven on purpose of telling the
  // places apart.
  ik.free = {false, false, false, true, true, false};
  ik.weightFactor = 2.0f;
  ASSERT_TRUE(kw::models::DefineIKDegreesOfFreedom(*model, ik, log));
  const CSegment_Base* shank = model->FindBodySegment("RSK");
  const kw::models::IKSegmentDefinition described = kw::models::DescribeIKDegreesOfFreedom(*model, *shank);
  EXPECT_EQ(described.free, ik.free);
  EXPECT_EQ(described.parentName, "LAB");
  // The link name is not assigned in this test; DEFAULT is what a definition without one comes
  // back with.
  EXPECT_EQ(described.linkName, "DEFAULT");
  EXPECT_FLOAT_EQ(described.weightFactor, 2.0f);
  EXPECT_TRUE(model->IsSegmentInIK("RSK"));
  ik.segmentName = "NOPE";
  EXPECT_FALSE(kw::models::DefineIKDegreesOfFreedom(*model, ik, log));
}

// A name the statements' lists cannot hold is refused where it would enter the model: the written
// statement would end, split or start a parameter there.
TEST(ModelDefinitions, DigitizingNamesTheStatementsCannotHoldAreRefused) {
  for (const char* bad : {"R;KNE", "T1+T2", "A/B", "A=B", "N!"}) {
    SCOPED_TRACE(bad);
    // A fresh model for each name, so the empty lists checked at the end speak for this name
    // alone.
    auto model = NewModel();
    CProcessingLog log;
    EXPECT_FALSE(kw::models::DefineDigitizingPoint(*model, {bad, {"T1"}, "", 0, "", true}, log));
    // The bad name is second in the list, so a check of the first marker alone would miss it. The
    // wand below does the same.
    EXPECT_FALSE(kw::models::DefineDigitizingPoint(*model, {"RFLE", {"T1", bad}, "", 0, "", true}, log));
    CFunctionalJoint joint;
    joint.name = "RHJC";
    joint.trackingSegmentName = bad;
    EXPECT_FALSE(kw::models::DefineFunctionalJoint(*model, joint, log));
    CDigitizingWandConfig wand;
    wand.trackingMarkers = {"W1", bad};
    EXPECT_FALSE(kw::models::DefineDigitizingWand(*model, wand, log));
    EXPECT_TRUE(model->digitizingPoints.empty());
    EXPECT_TRUE(model->functionalJoints.empty());
    // The refused joint must not leave a landmark of its name behind either.
    EXPECT_EQ(model->FindLandmark("RHJC"), nullptr);
    EXPECT_EQ(model->digitizingWand, CDigitizingWandConfig());
    EXPECT_TRUE(HasError(log));
  }
}

}  // namespace
