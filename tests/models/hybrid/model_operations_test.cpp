// Whole-model operations: the conversion of a classic model (through a fake that offers its
// values), the working copy, and segment removal with the checks of the segment's landmarks.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "hybrid_test_support.h"
#include "models/hybrid/model_operations.h"
#include "models/hybrid/segment_ksx.h"
#include "platform/scripted_user_interface.h"

namespace {

using hybridtest::Shank;
using hybridtest::StandingMarkers;
using hybridtest::StandingTrial;

// Supplies fixed values for the conversion. Several are awkward on purpose: padded names, missing
// numbers, marker numbers without a marker and a virtual target built on another one.
class FakeClassicModel : public IClassicModelSource {
 public:
  std::string ClassicModelName() const override { return "/trials/static.c3d"; }
  double ClassicSubjectMass() const override { return 72.5; }
  double ClassicSubjectHeight() const override { return 1.8; }
  std::array<float, 3> ClassicLabMLAxis() const override { return {0, -1, 0}; }
  std::array<float, 3> ClassicLabAPAxis() const override { return {1, 0, 0}; }
  std::array<float, 3> ClassicLabAxialAxis() const override { return {0, 0, 1}; }
  float ClassicJointTolerance() const override { return 0.002f; }
  // Target numbers count from 1 and run through these three file targets first, then on into the
  // virtual targets, so 4 is 3 + 1, the first virtual target.
  int32_t ClassicStaticTargetCount() const override { return 3; }
  char ClassicVirtualTargetPrefix() const override { return 'q'; }
  std::vector<ClassicVirtualTarget> ClassicVirtualTargets() const override {
    return {{" vKnee ", 2, {0.01f, 0.0f, -0.05f}}, {"vAnkle", 4, {0.0f, 0.1f, 0.0f}}};
  }
  std::vector<int32_t> ClassicTargetUseFlags() const override { return {1, 0, 1}; }
  std::vector<ClassicSegmentData> ClassicSegments() const override {
    ClassicSegmentData thigh;
    thigh.name = "RTH";
    thigh.length = 0.4f;
    thigh.mass = 7.0f;
    // The third moment is missing and must become the expression "0", not the missing value
    // written out as a number.
    thigh.moments = {0.1f, 0.1f, kLandmarkMissing};
    thigh.centreOfGravity = {"0.433000", "0.0", "0.0"};
    thigh.proximalRadius = 0.07f;
    thigh.distalRadius = 0.05f;
    // 1 gives RASI, a target of the file, and 4 gives vKnee, a landmark after conversion. The
    // other two entries name no marker, and Medial Distal ends up without a property.
    thigh.markers = {1, 0, 4, -999999};
    thigh.trackingTargets = {1, 2, 3};
    // The same segment with a space in its name and no mass, to show how both are handled.
    ClassicSegmentData blank = thigh;
    blank.name = "R Thigh";
    blank.mass = kLandmarkMissing;
    return {thigh, blank};
  }
  std::vector<CLandmarkItem> ClassicLandmarks() const override {
    CLandmarkItem landmark;
    landmark.name = "HIP";
    landmark.segmentName = "RTH";
    return {landmark};
  }
};

TEST(ClassicConversion, ValuesBecomeHybridSegmentsLandmarksAndMetrics) {
  CDataTable table;
  LinkModel_Hybrid model(&table);
  // The padding around RASI must be gone wherever the converted model names the target.
  const std::vector<std::string> labels = {" RASI ", "RKNE", "RANK"};
  ASSERT_TRUE(kw::models::ConvertClassicToHybrid(model, FakeClassicModel(), labels, nullptr));
  EXPECT_EQ(model.GetName(), "/trials/static.c3d");
  EXPECT_TRUE(model.calibrationAttempted);
  EXPECT_NEAR(model.GetSubjectMass(), 72.5, 1e-6);
  EXPECT_EQ(model.labMLAxis, (std::array<float, 3>{0, -1, 0}));
  EXPECT_EQ(model.virtualTargetPrefix, 'q');

  // Virtual targets: parent 2 is a target of the file, parent 4 the first virtual target.
  const CLandmarkItem* knee = model.FindLandmark("vKnee");
  ASSERT_NE(knee, nullptr);
  EXPECT_TRUE(knee->calibrationOnly);
  EXPECT_EQ(knee->targetNames, std::vector<std::string>{"RKNE"});
  EXPECT_EQ(knee->targetTypes, std::vector<std::string>{"TARGET"});
  // The floats become short decimal text: 0.01f gives "0.01", without the digits of its binary
  // value, and zero gives "0".
  EXPECT_EQ(knee->offsetExpressions, (std::array<std::string, 3>{"0.01", "0", "-0.05"}));
  const CLandmarkItem* ankle = model.FindLandmark("vAnkle");
  ASSERT_NE(ankle, nullptr);
  EXPECT_EQ(ankle->targetNames, std::vector<std::string>{"vKnee"});
  EXPECT_EQ(ankle->targetTypes, std::vector<std::string>{"LANDMARK"});
  ASSERT_NE(model.FindLandmark("HIP"), nullptr);

  auto* thigh = dynamic_cast<CSegment_Hybrid_Base*>(model.FindBodySegment("RTH"));
  ASSERT_NE(thigh, nullptr);
  EXPECT_FLOAT_EQ(thigh->mass, 7.0f);
  EXPECT_EQ(thigh->izzExpression, "0");
  // The classic value is a fraction of the segment's length, so the conversion multiplies it by
  // the segment's length metric.
  EXPECT_EQ(thigh->GetCGAxialExpression(), "0.433000*RTH_Seg_Length");
  std::string kind, value;
  // The radius is not stored in the segment. The property names a metric, and the metric holds the
  // number, so a later change to the metric reaches the segment.
  ASSERT_TRUE(thigh->GetProperty("Proximal Radius", kind, value));
  EXPECT_EQ(kind, "METRIC");
  EXPECT_EQ(value, "RTH_Proximal_Radius");
  EXPECT_EQ(model.modelMetrics.GetItemExpression("RTH_Proximal_Radius"), "0.07");
  ASSERT_TRUE(thigh->GetProperty("Lateral Proximal", kind, value));
  EXPECT_EQ(kind, "TARGET");
  EXPECT_EQ(value, "RASI");
  ASSERT_TRUE(thigh->GetProperty("Lateral Distal", kind, value));
  EXPECT_EQ(kind, "LANDMARK");
  EXPECT_EQ(value, "vKnee");
  EXPECT_FALSE(thigh->GetProperty("Medial Distal", kind, value));
  // RKNE stays in the list although its use flag in the fake is 0.
  EXPECT_EQ(thigh->trackingTargetNames, (std::vector<std::string>{"RASI", "RKNE", "RANK"}));

  auto* blank = dynamic_cast<CSegment_Hybrid_Base*>(model.FindBodySegment("R Thigh"));
  ASSERT_NE(blank, nullptr);
  EXPECT_FLOAT_EQ(blank->mass, 0.0f);
  ASSERT_TRUE(blank->GetProperty("Proximal Radius", kind, value));
  // The space is dropped for the metric's name, while the segment itself keeps "R Thigh".
  EXPECT_EQ(value, "RThigh_Proximal_Radius");
}

// Gives each test a calibrated and built model with the segments RSK and RTH and the landmark
// KNEE_C on RSK.
struct ModelOperations : ::testing::Test {
  ModelOperations() {
    standing = workspace.Add(StandingTrial(), [](const std::string& name, int32_t) { return StandingMarkers().at(name); },
                             true);
    model = std::make_unique<LinkModel_Hybrid>(g_pDataTable);
    model->SetName(standing->GetFileName());
    model->calibrationFilePath = standing->GetFileName();
    CProcessingLog log;
    kw::models::SetModelMetric(*model, "Mass", "70", log);
    // These depend on Mass, which is set first: 2 * 70 gives the 140 that the copy test expects.
    for (const char* name : {"A", "B", "C"}) kw::models::SetModelMetric(*model, name, "2*Mass", log);
    kw::models::DefineHybridSegment(*model, Shank(), log);
    kw::models::HybridSegmentDefinition thigh = Shank();
    thigh.name = "RTH";
    kw::models::DefineHybridSegment(*model, thigh, log);
    CLandmarkItem knee;
    knee.name = "KNEE_C";
    knee.segmentName = "RSK";
    knee.offsetExpressions = {"0", "0", "0.1"};
    kw::models::DefineLandmark(*model, knee, log);
    // The definitions come before calibration and build, so both steps see the two segments and
    // the landmark.
    model->CalibrateFromStaticTrial(standing, 0);
    model->BuildModel(log);
  }
  // Looked up on each call, so it follows the model's current segment; RTH must still be in the
  // model.
  CSegment_Hybrid_Base& Thigh() { return *model->FindHybridSegment("RTH"); }

  // Members are destroyed in reverse order, so the model goes first, while the workspace it was
  // calibrated from still exists.
  hybridtest::Workspace workspace;
  kw::platform::ScriptedUserInterface ui;
  ZIdCapDataFile* standing = nullptr;
  std::unique_ptr<LinkModel_Hybrid> model;
};

TEST_F(ModelOperations, ACopyOwnsItsPartsSoChangingOrDeletingItLeavesTheSource) {
  const std::string before = hybridtest::RawBytes(*model);
  const size_t metrics = model->modelMetrics.items.size();
  {
    std::unique_ptr<IWorkspaceLinkModel> copied = model->CopyToNewHybridModel();
    auto* copy = dynamic_cast<LinkModel_Hybrid*>(copied.get());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->modelMetrics.items.size(), metrics);
    for (size_t i = 0; i < metrics; ++i) {
      EXPECT_EQ(copy->modelMetrics.items[i].expression, model->modelMetrics.items[i].expression);
      EXPECT_EQ(copy->modelMetrics.items[i].locked, model->modelMetrics.items[i].locked);
    }
    EXPECT_NEAR(copy->modelMetrics.GetItemValue("A"), 140.0, 1e-9);
    EXPECT_EQ(copy->FindLandmark("KNEE_C")->location, model->FindLandmark("KNEE_C")->location);
    // Different addresses under the same name: the copy has segment objects of its own.
    EXPECT_NE(copy->FindSegment("RSK"), model->FindSegment("RSK"));
    // From here on the copy is changed in its links, segments, pose method and landmarks, so a
    // part shared with the source would show in the source's bytes.
    copy->CreateDefaultIKLinks("DEFAULT");
    copy->AssignDefaultIKDegreesOfFreedom();
    copy->FindSegment("RSK")->ikWeightFactor = 9.0f;
    copy->SetPoseMethod(2);
    CProcessingLog log;
    EXPECT_TRUE(kw::models::RemoveSegment(*copy, "RTH", log));
    copy->landmarks.clear();
  }
  EXPECT_EQ(hybridtest::RawBytes(*model), before);
}

TEST_F(ModelOperations, ASegmentWhoseLandmarksAreUsedCannotBeRemoved) {
  const CSegment_Base& shank = *model->FindSegment("RSK");
  EXPECT_FALSE(kw::models::SegmentLandmarksInUse(*model, shank));
  // Names match without regard to letter case, but the kind must be LANDMARK: a target that
  // happens to be called KNEE_C is no user of the landmark.
  struct Case {
    const char* kind;
    const char* name;
    bool used;
  } cases[] = {{"LANDMARK", "KNEE_C", true}, {"LANDMARK", "knee_c", true}, {"TARGET", "KNEE_C", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.name);
    // Cleared so that the count below belongs to this case. A landmark in use is reported in one
    // message box, an unused one in none.
    ui.boxes.clear();
    // Sets the same property each time, so a case replaces the reference made by the one before.
    Thigh().SetProperty("Proximal Joint", c.kind, c.name);
    EXPECT_EQ(kw::models::SegmentLandmarksInUse(*model, shank), c.used);
    EXPECT_EQ(ui.boxes.size(), c.used ? 1u : 0u);
  }
  // Another landmark built on the segment's landmark is a user too.
  Thigh().SetProperty("Proximal Joint", "TARGET", "KL");
  // ABOVE belongs to RTH, not to the segment being removed, and is built on KNEE_C. Without the
  // refusal it would be left with a target that is gone.
  CLandmarkItem above;
  above.name = "ABOVE";
  above.segmentName = "RTH";
  above.targetNames = {"Knee_C"};
  above.targetTypes = {"LANDMARK"};
  model->landmarks.push_back(std::make_unique<CLandmarkItem>(above));
  CProcessingLog log;
  EXPECT_FALSE(kw::models::RemoveSegment(*model, "RSK", log));
  EXPECT_NE(model->FindSegment("RSK"), nullptr);
  // Takes away the last user, after which the same removal succeeds.
  model->RemoveLandmark("ABOVE");
  EXPECT_TRUE(kw::models::RemoveSegment(*model, "RSK", log));
  EXPECT_EQ(model->FindSegment("RSK"), nullptr);
  EXPECT_EQ(model->FindLandmark("KNEE_C"), nullptr);
  // Removal also takes the segment's landmarks and its length metric; -1 means that no such item
  // was found.
  EXPECT_EQ(model->modelMetrics.FindItem("RSK_Seg_Length"), -1);
  EXPECT_FALSE(kw::models::RemoveSegment(*model, "LAB", log));
}

TEST_F(ModelOperations, LandmarksGoByNameWithoutRegardToLetterCase) {
  // Added to the list directly, because DefineLandmark would treat knee_c as KNEE_C and update it
  // instead of adding a second one.
  model->landmarks.push_back(std::make_unique<CLandmarkItem>(*model->FindLandmark("KNEE_C")));
  model->landmarks.back()->name = "knee_c";
  // The result is the number removed: both spellings match a third one.
  EXPECT_EQ(kw::models::RemoveLandmarksByName(model->landmarks, "Knee_C"), 2);
  EXPECT_EQ(kw::models::RemoveSegmentLandmarks(*model, *model->FindSegment("RTH")), 0);
}

}  // namespace
