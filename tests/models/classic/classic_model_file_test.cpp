// The model-file passes the classic models share: statements applied keyword by keyword, the
// SEGMENT and TARGET statements under both variants' rules, and the writer's statements.
#include "models/classic/classic_model_file.h"

#include <gtest/gtest.h>

#include <sstream>

#include "models/classic/vcm_test_support.h"
#include "models/core/classic_segment.h"
#include "models/core/model_text_stream.h"
#include "models/core/static_model.h"
#include "platform/scripted_user_interface.h"

namespace {

namespace classic = kw::models::classic;
using classic::StatementResult;

// A model with the laboratory segment over the standing trial, and the SEGMENT and TARGET passes
// of a variant.
class SharedPasses : public ::testing::Test {
 protected:
  // Follows the order a model is set up in: tables first, then the laboratory segment, then mass
  // and standing trial. The laboratory segment stays in model.segments, so the segment counts in
  // these tests include it.
  SharedPasses() : model(g_pDataTable) {
    model.initializeModel();
    model.CreateLabSegment();
    model.SetSubjectMass(70.0);
    model.CalibrateFromStaticTrial(workspace.standing, 1);
  }

  // Runs both passes over the same text, with SEGMENT listed before TARGET, so a target line can
  // name a segment created by that text. The model is the fixture's, so a second Run updates what
  // the first one left. The result is false when a statement stops the read; statements below
  // minimumLength are passed over.
  bool Run(const std::string& text, const classic::SegmentStatementRules& segmentRules = {},
           const classic::TargetStatementRules& targetRules = {}, int32_t minimumLength = 10) {
    const std::vector<classic::KeywordPass> passes{
        {"SEGMENT",
         [&](const ModelTextStream& s) { return classic::ApplySegmentStatement(model, s, segmentRules, placements); }},
        {"TARGET",
         [&](const ModelTextStream& s) { return classic::ApplyTargetStatement(model, workspace.standing, s, targetRules); }}};
    return classic::RunKeywordPasses(text, minimumLength, passes);
  }
  // Gives null for an unknown code as well as for a segment that is no CSegment, which lets tests
  // check that a statement created nothing.
  CSegment* Segment(const char* code) { return dynamic_cast<CSegment*>(model.FindSegment(code)); }

  kw::platform::ScriptedUserInterface ui;
  vcmtest::Workspace workspace;
  LinkModelWithStaticBase model;
  // Filled by the SEGMENT pass and keyed by segment index, not by code.
  classic::GraphicsPlacements placements;
};

// The settings that differ from a default-constructed rule set, which stands for the
// six-degree-of-freedom variant here. With them a longer name is no longer cut to three
// characters, and PROX_CG gives the axial fraction alone.
classic::SegmentStatementRules ConventionalRules() {
  classic::SegmentStatementRules rules;
  rules.matchWholeName = true;
  rules.readKinematicsOnly = false;
  rules.axialCentreItem = "PROX_CG";
  rules.sideCentreItemsAlways = true;
  rules.loadGeometryPerStatement = false;
  rules.unknownGeometryNamesSegment = true;
  return rules;
}

TEST_F(SharedPasses, SegmentStatementsUnderBothRules) {
  // The six-degree-of-freedom rules: three characters name the segment, PROX_CG answers all
  // three fractions, an unknown code stays kinematics-only.
  ASSERT_TRUE(Run("segment /seg_name=\"RTH\" /prox_rad=0.08 /PROX_CG_AXIAL=\"0.45\";\n"
                  "segment /SEG=rthigh /mass=7.5 /PROX_CG=0.4;\n"
                  "segment /seg_name=\"XYZ\" /OBJFILE=\"my thigh.obj\" /Graphics_RotX=10;\n"
                  "segment /seg_name=\"ABC\" /kinematics_only=false /GEOMETRY=CYL;\n"
                  "segment /seg_name=\"STA\" /GEOMETRY=SPHERE /STATIC_MODEL=true;"));
  CSegment* thigh = Segment("RTH");
  ASSERT_NE(thigh, nullptr);
  // The laboratory segment plus RTH, XYZ, ABC and STA. The name rthigh is cut to its first three
  // characters and matched without regard to case, so it updates RTH and adds no segment.
  EXPECT_EQ(model.segments.size(), 5u);
  EXPECT_TRUE(Segment("STA")->useFixedPose);
  // SPHERE leaves the cone shape in place, and without a /mass item the segment has a mass of 1.
  EXPECT_EQ(Segment("STA")->inertiaShape, kShapeCone);
  EXPECT_FLOAT_EQ(Segment("STA")->mass, 1.0f);
  EXPECT_FLOAT_EQ(thigh->mass, 7.5f);
  EXPECT_FLOAT_EQ(thigh->proximalRadius, 0.08f) << "an update keeps an absent radius";
  // The second statement's PROX_CG=0.4 reaches the medio-lateral fraction too, although the first
  // statement only gave an axial value of 0.45.
  EXPECT_FLOAT_EQ(thigh->cgFromProxML, 0.4f);
  EXPECT_EQ(thigh->kinematicOnly, 0);
  EXPECT_EQ(Segment("XYZ")->kinematicOnly, 1);
  EXPECT_EQ(Segment("XYZ")->graphicsFile, "my thigh.obj");
  // The rotation is kept beside the model, under the index that the new segment received.
  EXPECT_FLOAT_EQ(placements.at(model.FindSegmentIndex("XYZ")).rotation[0], 10.0f);
  // ABC is as unknown a code as XYZ; the explicit kinematics_only=false is what makes the
  // difference.
  EXPECT_EQ(Segment("ABC")->kinematicOnly, 0);
  ASSERT_FALSE(ui.boxes.empty());
  // CYL is no known geometry. The read goes on after the box, as Run returned true and STA, which
  // follows ABC, exists.
  EXPECT_EQ(ui.boxes.back().text, " Unknown geometry for segment ABC ");

  // The conventional rules: the whole name, PROX_CG with its exact side items.
  ASSERT_TRUE(Run("segment /seg_name=\"RTHIGH\";\nsegment /seg_name=\"RSK\" /PROX_CG=\"0.4\" /PROX_CG_ML=\"0.1\" "
                  "/PROX_CG_AP=\"0.2\" /PROX_CG_AXIAL=\"0.9\";",
                  ConventionalRules()));
  // Five segments from the first text, plus RTHIGH and RSK. Under the three-character rule RTHIGH
  // would have been RTH again and the count would be 6.
  EXPECT_EQ(model.segments.size(), 7u) << "RTHIGH is a further segment";
  // PROX_CG wins over PROX_CG_AXIAL: 0.4 is kept and 0.9 is not used.
  EXPECT_FLOAT_EQ(Segment("RSK")->cgFromProxAxial, 0.4f);
  EXPECT_FLOAT_EQ(Segment("RSK")->cgFromProxML, 0.1f);
  EXPECT_FLOAT_EQ(Segment("RSK")->cgFromProxAP, 0.2f);
}

TEST_F(SharedPasses, AxesAreCompletedOrStopTheRead) {
  ASSERT_TRUE(Run("segment /seg_name=\"RTH\" /AP_DIRECTION=+Y /AXIAL_DIRECTION=+Z;\n"
                  "segment /seg_name=\"RSK\" /AXIAL_DIRECTION=-Y;"));
  // The missing axis is the cross product of A/P and axial: (0,1,0) x (0,0,1) = (1,0,0).
  EXPECT_EQ(Segment("RTH")->mlDirection, (std::array<float, 3>{1, 0, 0}));
  EXPECT_EQ(Segment("RSK")->axialDirection, (std::array<float, 3>{0, 0, 1})) << "axial alone is ignored";
  // An A/P axis alone is completed with the segment's own axial axis, or stops the read along it.
  ASSERT_TRUE(Run("segment /seg_name=\"RFT\" /AP_DIRECTION=+X;"));
  // The segment's own axial axis is +Z here, so (1,0,0) x (0,0,1) = (0,-1,0).
  EXPECT_EQ(Segment("RFT")->mlDirection, (std::array<float, 3>{0, -1, 0}));
  // Row by row, the columns are the medio-lateral, A/P and axial axes: entries 0, 3 and 6 give
  // (0,-1,0), entries 1, 4 and 7 give (1,0,0).
  EXPECT_EQ(Segment("RFT")->axisMatrix, (std::array<float, 9>{0, 1, 0, -1, 0, 0, 0, 0, 1}));
  // An A/P axis of -Z lies along the default axial +Z, so no third axis can be formed. Opposite
  // signs count as parallel, just like equal ones.
  EXPECT_FALSE(Run("segment /seg_name=\"LTH\" /AP_DIRECTION=-Z;\nsegment /seg_name=\"LSK\";"));
  EXPECT_EQ(Segment("LSK"), nullptr) << "nothing after the refused statement";
  EXPECT_EQ(ui.boxes.back().text, "Select an Axial Axis at Right Angle to A/P");
  const std::string bad = "segment /seg_name=\"RFT\" /AP_DIRECTION=+Z /AXIAL_DIRECTION=-Z;\nsegment /seg_name=\"LFT\";";
  // Parsing alone already reports the axes, without a model to apply them to. Cutting the text at
  // its first line break leaves only the LFT statement, which has no axes to refuse.
  EXPECT_FALSE(classic::ParseModelFile(bad, 10).axesAtRightAngles);
  EXPECT_TRUE(classic::ParseModelFile(bad.substr(bad.find('\n')), 10).axesAtRightAngles);
  EXPECT_FALSE(Run(bad));
  EXPECT_EQ(Segment("LFT"), nullptr) << "nothing after the refused statement";
  EXPECT_EQ(ui.boxes.back().text, "Select an Axial Axis at Right Angle to A/P");
}

TEST_F(SharedPasses, StatementsAreCutByCommentsAndTooShortOnesIgnored) {
  // The comment ends SEG_NAME's statement before its terminator; the rest is too short.
  ASSERT_TRUE(Run("segment /seg_name=\"RTH\" ! the thigh\n/mass=5;\nsegment /SE=x /seg_name=\"RSK\";"));
  // The one segment is the laboratory's; neither RTH nor RSK was created.
  EXPECT_EQ(model.segments.size(), 1u);
}

TEST_F(SharedPasses, TargetStatementsResolveTheirPoints) {
  // The segment has to exist before its targets: a target line for an unknown segment, such as
  // NONE below, is passed over without stopping the read.
  ASSERT_TRUE(Run("segment /seg_name=\"RSK\" /dist_rad=0.05;"));
  CSegment* shank = Segment("RSK");
  const int32_t rank = workspace.standing->FindTargetNumber("RANK");
  ASSERT_TRUE(Run("target /seg_name=\"RSK\" /type=lat_dist /pt_no=\"RANK\" /xoff=0.02;\n"
                  "target /seg_name=\"RSK\" /type=med_prox /lcsx=0.1 /lcsy=0.2 /lcsz=0.3;\n"
                  "target /seg_name=\"RSK\" /type=lat_prox /lcsx=0.1 /lcsy=0.2;\n"
                  "target /seg_name=\"RSK\" /type=tracking /pt_no=\"3\";\n"
                  "target /seg_name=\"RSK\" /type=tracking /pt_no=\"0\";\n"
                  "target /seg_name=\"RSK\" /type=trac /pt_no=\"RTIB\";\n"
                  "target /seg_name=\"NONE\" /type=tracking /pt_no=\"RTIB\";"));
  // The index keeps the real target while the definition and working copy point at the virtual one
  // made for the 2 cm offset. Virtual targets are numbered on from the static ones, so the first
  // is staticTargetCount + 1.
  EXPECT_EQ(shank->endTargetIndices[CSegment::kLateralDistal], rank);
  EXPECT_EQ(shank->endTargetDefinitions[CSegment::kLateralDistal], model.staticTargetCount + 1) << "its virtual target";
  EXPECT_EQ(shank->endTargetWorkingCopies[CSegment::kLateralDistal], model.staticTargetCount + 1);
  // An end given by all three LCS values has no target: its index is 0, which differs from
  // kEndUndefined, and the values are stored as its offsets.
  EXPECT_EQ(shank->endTargetIndices[CSegment::kMedialProximal], 0);
  EXPECT_EQ(shank->endTargetOffsets[CSegment::kMedialProximal], (std::array<float, 3>{0.1f, 0.2f, 0.3f}));
  EXPECT_EQ(shank->endTargetIndices[CSegment::kLateralProximal], CSegment::kEndUndefined) << "two LCS values";
  // A point may be given as a number, so "3" is target 3. Number 0, the type trac and the unknown
  // segment add nothing.
  EXPECT_EQ(shank->trackingTargetNumbers, (std::vector<int>{3}));
  // The conventional rule keeps the plain number in the working copy.
  classic::TargetStatementRules conventional;
  conventional.virtualNumberInWorkingCopy = false;
  ASSERT_TRUE(Run("target /seg_name=\"RSK\" /type=med_dist /pt_no=\"RANK\" /xoff=0.03;", {}, conventional));
  EXPECT_EQ(shank->endTargetWorkingCopies[CSegment::kMedialDistal], rank);
  // Only the working copy changes with the rule; the definition still takes the virtual target. It
  // is the second one in this model, hence + 2.
  EXPECT_EQ(shank->endTargetDefinitions[CSegment::kMedialDistal], model.staticTargetCount + 2);
}

TEST_F(SharedPasses, ATrackingListHoldsSixtyFourTargets) {
  ASSERT_TRUE(Run("segment /seg_name=\"RSK\";"));
  CSegment* shank = Segment("RSK");
  // Fills the list exactly to its limit with the distinct numbers 1001 to 1064.
  for (int n = 1; n <= 64; ++n) shank->trackingTargetNumbers.push_back(1000 + n);
  // The read still succeeds: a target beyond the limit is dropped with a log entry and does not
  // stop the file.
  ASSERT_TRUE(Run("target /seg_name=\"RSK\" /type=tracking /pt_no=\"RTIB\";"));
  EXPECT_EQ(shank->trackingTargetNumbers.size(), 64u);
  ASSERT_FALSE(model.modelLog->entries.empty());
  EXPECT_NE(model.modelLog->entries.back().text.find("already has 64 tracking targets"), std::string::npos);
}

TEST_F(SharedPasses, WriterStatementsReadBackAsWritten) {
  ASSERT_TRUE(Run("segment /seg_name=\"XYZ\" /mass=3 /GEOMETRY=CUSTOM_SEGMENT /AP_DIRECTION=+X /AXIAL_DIRECTION=+Z "
                  ";"));
  ASSERT_TRUE(Run("target /seg_name=\"XYZ\" /type=lat_dist /pt_no=\"RANK\" /xoff=0.02;\n"
                  "target /seg_name=\"XYZ\" /type=tracking /pt_no=\"RTIB\";"));
  std::ostringstream out;
  ModelTextStream stream(out);
  CSegment& segment = *Segment("XYZ");
  // Segment statements come before target statements in the stream, the order in which a reader
  // needs them.
  ASSERT_TRUE(classic::WriteSegmentStatement(stream, model, segment, {}));
  ASSERT_TRUE(classic::WriteTargetStatements(stream, model, workspace.standing, segment));
  const std::string text = out.str();
  EXPECT_NE(text.find("/geometry=CUSTOM_SEGMENT"), std::string::npos) << text;
  EXPECT_NE(text.find("/ap_direction=\"+X\" /axial_direction=\"+Z\""), std::string::npos) << text;
  // The real target's name is written with its offset, not the virtual target's number, so that
  // reading makes the virtual target anew. Offsets carry six decimals.
  EXPECT_NE(text.find("target /seg_name=\"XYZ\" /type=lat_dist /pt_no=\"RANK\" /xoff=0.020000;"), std::string::npos) << text;
  EXPECT_NE(text.find("target /seg_name=\"XYZ\" /type=tracking /pt_no=\"RTIB\";"), std::string::npos) << text;
  // Read into a fresh model, the statements give the same segment.
  LinkModelWithStaticBase copy(g_pDataTable);
  // Repeats the fixture's set-up, so that target names resolve against the same standing trial.
  // Run cannot be used for this copy, since its passes write to the fixture's model.
  copy.initializeModel();
  copy.CreateLabSegment();
  copy.SetSubjectMass(70.0);
  copy.CalibrateFromStaticTrial(workspace.standing, 1);
  classic::GraphicsPlacements read;
  const std::vector<classic::KeywordPass> passes{
      {"SEGMENT", [&](const ModelTextStream& s) { return classic::ApplySegmentStatement(copy, s, {}, read); }},
      {"TARGET", [&](const ModelTextStream& s) { return classic::ApplyTargetStatement(copy, workspace.standing, s, {}); }}};
  ASSERT_TRUE(classic::RunKeywordPasses(text, 10, passes));
  const auto* again = dynamic_cast<const CSegment*>(copy.FindSegment("XYZ"));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->inertiaShape, kShapeCustom);
  EXPECT_EQ(again->apDirection, segment.apDirection);
  // Compares indices and offsets, the pair from which the virtual target is derived.
  EXPECT_EQ(again->endTargetIndices, segment.endTargetIndices);
  EXPECT_EQ(again->endTargetOffsets, segment.endTargetOffsets);
  EXPECT_EQ(again->trackingTargetNumbers, segment.trackingTargetNumbers);
}

}  // namespace
