// The model set-up commands on the shank workspace: subject values and their prompt, anatomical
// measurements, metrics from .mp files, segment properties and virtual feet.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/vicon_mp_file.h"
#include "model_config_fixture.h"
#include "models/hybrid/segment_ksx.h"

namespace {

using modelconfig::ModelConfigTest;
using modelconfig::Point;

// GoogleTest builds a new fixture object for each TEST_F, so values a test leaves in the fixture's
// members are not carried into the next one. Tests run command text through RunText, then read the
// log and the live model.
class SubjectCommands : public ModelConfigTest {
 protected:
  // Looks the segment up again on each call instead of keeping a pointer, so a check after
  // Build_Model reads the current segment. The result is dereferenced untested: RSK has to exist
  // in the model.
  CSegment_Base& Shank() { return *model->FindSegment("RSK"); }
  // Returns the stored expression text, not an evaluated number, which is why callers compare with
  // strings such as "1.75".
  std::string Metric(const std::string& name) const { return model->modelMetrics.GetItemExpression(name); }
};

TEST_F(SubjectCommands, WeightRescalesSegmentMassesAndMoments) {
  // Copied as plain floats because Shank() returns a reference to the live segment, whose values
  // the build changes.
  const float mass = Shank().mass, ixx = Shank().inertiaXX, izz = Shank().inertiaZZ;
  // With a mass of zero the later check would compare 0 with 0 / 2 and pass without showing any
  // scaling.
  ASSERT_GT(mass, 0.0f);
  // The subject starts at 70, as the prompt test below shows, so 35 gives a factor of 35 / 70 =
  // 1/2 for mass and moments alike.
  RunText("Set_Subject_Weight\n/WEIGHT=35\n;\n");
  EXPECT_TRUE(Logged("\tLinkModel Name :\t/trials/static.c3d"));
  EXPECT_TRUE(Logged("\tWeight Expression=\t35.000000"));
  EXPECT_NEAR(model->GetSubjectMass(), 35.0, 1e-6);
  // Segment masses follow the subject's mass when the model is built.
  RunText("Build_Model\n;\n");
  EXPECT_NEAR(Shank().mass, mass / 2, 1e-5f);
  EXPECT_NEAR(Shank().inertiaXX, ixx / 2, 1e-7f);
  EXPECT_NEAR(Shank().inertiaZZ, izz / 2, 1e-7f);
  // Zero, a negative number and a word are refused alike. The log is replaced before each run so
  // that the error count covers that run alone.
  for (const char* value : {"0", "-70", "heavy"}) {
    log = CProcessingLog();
    RunText(std::string("Set_Subject_Weight\n/WEIGHT=") + value + "\n;\n");
    EXPECT_TRUE(Logged("\tWARNING!! - Weight not specified or invalid!")) << value;
    // A run that could not take the weight says so as an error: a batch run ends with 1.
    EXPECT_EQ(ErrorCount(), 1) << value;
    // The error has to quote the refused text, and the mass stays at the 35 accepted earlier.
    EXPECT_NE(Errors().find(value), std::string::npos) << Errors();
    EXPECT_NEAR(model->GetSubjectMass(), 35.0, 1e-6) << value;
  }
}

TEST_F(SubjectCommands, AnEmptyValueIsAskedForAndAnUnansweredPromptChangesNothing) {
  log = CProcessingLog();
  // The statement has no /WEIGHT and no answer is queued, so the prompt is raised and goes
  // unanswered.
  RunText("Set_Subject_Weight\n;\n");
  // An ASSERT, because the next line indexes the first prompt and must not run on an empty list.
  ASSERT_EQ(interaction.valuePrompts.size(), 1u);
  EXPECT_EQ(interaction.valuePrompts[0].prompt, "Enter the subject weight:");
  EXPECT_TRUE(Logged("\tWARNING!! - Weight not specified or invalid!"));
  EXPECT_EQ(ErrorCount(), 1);
  EXPECT_NEAR(model->GetSubjectMass(), 70.0, 1e-6);
  // Queues a reply for the next prompt; its text "80" is taken as if it had been given in the
  // statement.
  interaction.valueAnswers.push_back({true, "80", -1});
  log = CProcessingLog();
  RunText("Set_Subject_Weight\n;\n");
  EXPECT_NEAR(model->GetSubjectMass(), 80.0, 1e-6);
  EXPECT_EQ(ErrorCount(), 0) << Errors();
}

TEST_F(SubjectCommands, HeightIsAnExpressionOverTheModelMetrics) {
  RunText("Set_Subject_Height\n/HEIGHT=1.75\n;\n");
  EXPECT_TRUE(Logged("\tHeight Expression=\t1.750000"));
  // The metric keeps the text as typed, while the log line above shows the value with six
  // decimals.
  EXPECT_EQ(Metric("Height"), "1.75");
  // Defines LEG so that the expression can be evaluated: 0.9 * 2 = 1.8.
  model->modelMetrics.SetItemExpression("", model->GetName(), "LEG", "0.9", false, false);
  RunText("Set_Subject_Height\n/HEIGHT=LEG*2\n;\n");
  EXPECT_NEAR(model->GetSubjectHeight(), 1.8, 1e-6);

  // A name no model has fails, even with a current model; no name takes the current model, or
  // the workspace's only one.
  log = CProcessingLog();
  RunText("Set_Subject_Height\n/CALIBRATION_FILE=/trials/none.c3d\n/HEIGHT=2\n;\n");
  EXPECT_TRUE(Logged("\tWarning! Processing aborted because LinkModel /trials/none.c3d was not found"));
  EXPECT_GE(ErrorCount(), 1);
  EXPECT_NEAR(model->GetSubjectHeight(), 1.8, 1e-6);
  // Without a current model the command has to fall back on the only one in the workspace. That
  // costs a warning, which is not counted as an error.
  g_pWorkspaceModelList->currentModel = nullptr;
  log = CProcessingLog();
  RunText("Set_Subject_Height\n/HEIGHT=2\n;\n");
  EXPECT_TRUE(Logged("\tWarning! No model was specified. Attempting to find the Current model."));
  EXPECT_EQ(ErrorCount(), 0) << Errors();
  EXPECT_NEAR(model->GetSubjectHeight(), 2.0, 1e-6);
}

TEST_F(SubjectCommands, AnatomicalMeasurementsResetWhatIsNotGivenAndPublishMetrics) {
  // Both fields are primed with non-zero values so that keeping and resetting can be told apart.
  // The statement names neither: the distance has to survive as 0.25, while the Extra values from
  // 2 to 7 have to read 0.
  model->gaitMeasurements.leftThighRotation = 5.0f;
  model->gaitMeasurements.asisDistance = 0.25f;
  RunText("Set_Anatomical_Measurements\n/MarkerRadius=7\n;\n");
  EXPECT_EQ(ErrorCount(), 0) << Errors();
  EXPECT_FLOAT_EQ(model->gaitMeasurements.markerRadius, 7.0f);
  EXPECT_FLOAT_EQ(model->gaitMeasurements.asisDistance, 0.25f);
  for (bool flag : model->gaitMeasurements.calculated) EXPECT_FALSE(flag);
  for (int i = 2; i < 8; ++i) EXPECT_FLOAT_EQ(model->gaitMeasurements.Extra(i), 0.0f) << i;
  EXPECT_EQ(Metric("Marker_Radius"), "7");
  EXPECT_EQ(Metric("HH_Asis_Distance"), "0.25");
  // Nothing in this test sets 0.057, so measurements the statement leaves out are published as
  // metrics too.
  EXPECT_EQ(Metric("HH_Right_Foot_Width"), "0.057");

  // The calculated flag sends the value to a metric of its own, with 0.1234567 rounded to
  // 0.123457. The plain metric still holds 0.25 from the run before.
  RunText("Set_Anatomical_Measurements\n/AsisDistance=0.1234567\n/AsisDistance_Calculated=TRUE\n;\n");
  EXPECT_EQ(Metric("HH_Calculated_Asis_Distance"), "0.123457");
  EXPECT_EQ(Metric("HH_Asis_Distance"), "0.25");
}

// A length or width that is not a number, or is negative (a value a PROCESSING name the trial
// lacks leaves), is refused with an error naming it, and nothing of the statement is taken. Shank
// adjustments and rotations may be negative.
TEST_F(SubjectCommands, AnatomicalMeasurementsThatAreNoLengthAreRefused) {
  // Gives two of the fields known non-zero values, so a refusal that reset or overwrote them would
  // show in the comparison.
  RunText("Set_Anatomical_Measurements\n/RightKneeWidth=0.1\n/LeftLegLength=0.8\n;\n");
  const GaitMeasurements before = model->gaitMeasurements;
  for (const char* item : {"/RightKneeWidth=-999.999", "/MarkerRadius=wide", "/LeftLegLength=-0.8", "/RightAnkleWidth=-999999"}) {
    SCOPED_TRACE(item);
    log = CProcessingLog();
    // The two valid items come before the bad one. A command that stored values while still
    // reading them would already have changed the model when it met the refusal.
    RunText(std::string("Set_Anatomical_Measurements\n/LeftThighRotation=5\n/AsisDistance=0.3\n") + item + "\n;\n");
    EXPECT_EQ(ErrorCount(), 1);
    // Cuts the option name out from between the slash and the equals sign: in "/MarkerRadius=wide"
    // the sign is at index 13, so substr(1, 12) gives "MarkerRadius".
    const std::string name = std::string(item).substr(1, std::string(item).find('=') - 1);
    EXPECT_NE(Errors().find(name), std::string::npos) << Errors();
    EXPECT_TRUE(model->gaitMeasurements == before);
  }
  log = CProcessingLog();
  RunText("Set_Anatomical_Measurements\n/LeftShankLengthAdjust=-0.01\n/RightThighRotation=-12\n;\n");
  EXPECT_EQ(ErrorCount(), 0) << Errors();
  EXPECT_FLOAT_EQ(model->gaitMeasurements.leftShankLengthAdjust, -0.01f);
  EXPECT_FLOAT_EQ(model->gaitMeasurements.rightThighRotation, -12.0f);
}

// ---------------------------------------------------------------------------------------------
// .mp files

const char* const kValidMp =
    "Vicon\tBodyLanguage 1.0\nline two\n\nline three\nUnits DISTANCE a b mm c d e f\nnotes\n"
    "{*General Parameters*}\n$LegLength = 0.92\n$Four fields are ignored\n$Knee\t=\t0.1\n{*VCM Parameters*}\n"
    "$Ankle = 0.07\n{*Deadband*}\n$After = 1\n";

TEST(ViconMpFile, LayoutTestsAndParameters) {
  std::vector<kw::core::MpParameter> parameters;
  ASSERT_TRUE(kw::core::ReadViconMpText(kValidMp, parameters));
  // LegLength and Knee come from the first section and Ankle from the second. The line with extra
  // words is skipped, and After is left out because it follows the Deadband heading.
  ASSERT_EQ(parameters.size(), 3u);
  EXPECT_EQ(parameters[0].name, "LegLength");
  EXPECT_EQ(parameters[0].value, "0.92");
  EXPECT_EQ(parameters[1].name, "Knee");
  EXPECT_EQ(parameters[2].name, "Ankle");
  // The first row shows that the header words match in any case and inside longer words. The next
  // four break one thing each: the second header word, the DISTANCE word, the field count of the
  // units line, and the section heading. The sixth mixes \r, \r\n and \n line ends and parts two
  // parameters with the byte A0.
  struct Case {
    std::string text;
    bool valid;
    size_t count;
  } cases[] = {
      {"xVICONx\txbodylanguagex\n2\n3\nU DISTANCE a b mm c d e f\n{*General Parameters*}\n$A = 1\n$B = 2\n", true, 2},
      {"Vicon\tNotBody\n2\n3\nU DISTANCE a b mm c d e f\n{*General Parameters*}\n$A = 1\n", false, 0},
      {"Vicon BodyLanguage\n2\n3\nU LENGTH a b mm c d e f\n{*General Parameters*}\n$A = 1\n", false, 0},
      {"Vicon BodyLanguage\n2\n3\nU DISTANCE a b mm c d e\n{*General Parameters*}\n$A = 1\n", false, 0},
      {"Vicon BodyLanguage\n2\n3\nU DISTANCE a b mm c d e f\n$A = 1\n", false, 0},
      {"Vicon BodyLanguage\r2\r\n3\nU DISTANCE a b mm c d e f\n{*general parameters*}\n$A = 1\xA0$B = 2\n", true, 2},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(kw::core::ReadViconMpText(c.text, parameters), c.valid);
    // The same vector serves every row, so a refused text has to empty it: the second row expects
    // 0 right after the first has left 2.
    EXPECT_EQ(parameters.size(), c.count);
  }
}

TEST_F(SubjectCommands, ViconMetricsBecomeModelMetricsAndARerunSaysModified) {
  const std::string path = scratch.File("subject.mp");
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the command reads it.
  std::ofstream(path) << kValidMp;
  const std::string command = "Get_Vicon_Model_Metric\n/MP_FILE_NAME=" + path + "\n/METRIC_NAME=x\n;\n";
  RunText(command);
  EXPECT_EQ(ErrorCount(), 0) << Errors();
  EXPECT_EQ(Metric("V_LegLength"), "0.92");
  EXPECT_EQ(Metric("V_Ankle"), "0.07");
  // FindItem gives -1 for a name that is not there; the parameter after the Deadband heading must
  // not become a metric.
  EXPECT_EQ(model->modelMetrics.FindItem("V_After"), -1);
  EXPECT_TRUE(Logged("\tMetric :\tV_LegLength = 0.92"));
  log = CProcessingLog();
  // The value is the same as before, yet the second run still reports the metric as modified,
  // because the name already exists.
  RunText(command);
  EXPECT_TRUE(Logged("\tMetric :\tV_LegLength = 0.92\tMetric Modified"));

  // This second match for the wildcard is not a valid file. Since the run below ends without
  // errors, the other match must be the one read.
  std::ofstream(scratch.File("subject2.mp")) << "Other\tFormat\n";
  log = CProcessingLog();
  RunText("Get_Vicon_Model_Metric\n/MP_FILE_NAME=" + scratch.File("subject*.mp") + "\n/METRIC_NAME=x\n;\n");
  EXPECT_TRUE(Logged("\tWarning! MP_FILE_NAME matches 2 files; " + path + " is used."));
  EXPECT_EQ(ErrorCount(), 0) << Errors();

  const std::string invalid = scratch.File("bad.mp");
  std::ofstream(invalid) << "Other\tFormat\n";
  // Two different failures: a file that exists but has the wrong header, and a wildcard that
  // matches nothing.
  for (const auto& [file, line] : {std::pair{invalid, "\tError! MP file is not a valid Vicon .mp file"},
                                   std::pair{scratch.File("none*.mp"), "\tError! Could not fine the MP file"}}) {
    log = CProcessingLog();
    RunText("Get_Vicon_Model_Metric\n/MP_FILE_NAME=" + file + "\n/METRIC_NAME=x\n;\n");
    EXPECT_TRUE(Logged(line)) << line;
  }
}

// A value no metric may hold refuses the whole file, naming it: no parameter before it is taken.
TEST_F(SubjectCommands, AnMpValueTheMetricRuleRefusesLeavesTheModelUnchanged) {
  // 1e39 is beyond the largest float, about 3.4e38; nan parses as a number but is not a usable
  // value; 12abc has text after its digits.
  for (const char* value : {"1e39", "nan", "12abc"}) {
    SCOPED_TRACE(value);
    const std::string path = scratch.File("refused.mp");
    // Opening the stream truncates the file, so each pass replaces the previous text. $First is
    // valid and comes first, which would expose a command that stores parameters as it goes.
    std::ofstream(path) << "Vicon\tBodyLanguage 1.0\n2\n3\nUnits DISTANCE a b mm c d e f\n{*General Parameters*}\n"
                           "$First = 0.5\n$Leg = " << value << "\n";
    log = CProcessingLog();
    RunText("Get_Vicon_Model_Metric\n/MP_FILE_NAME=" + path + "\n/METRIC_NAME=x\n;\n");
    EXPECT_EQ(model->modelMetrics.FindItem("V_First"), -1);
    EXPECT_EQ(model->modelMetrics.FindItem("V_Leg"), -1);
    EXPECT_NE(Errors().find(path), std::string::npos) << Errors();
  }
}

// ---------------------------------------------------------------------------------------------
// Segment properties

TEST_F(SubjectCommands, SegmentAxesAreCheckedAndTheMedioLateralAxisIsTheirCrossProduct) {
  // The expected axis is AP cross axial: (-1,0,0) x (0,0,1) = (0,1,0), and (0,1,0) x (0,0,1) =
  // (1,0,0). The sign may be left out and the letter may be in either case.
  struct Case {
    const char* ap;
    const char* axial;
    const char* refusal;  // empty: accepted
    Point ml;
  } cases[] = {
      {"-x", "+z", "", {0, 1, 0}},
      {"+Y", "Z", "", {1, 0, 0}},
      {"+Y", "Y", "\tWarning! Processing Aborted. The AP_DIRECTION and AXIAL_DIRECTION are not perpendicular", {}},
      {"forward", "Z", "\tWarning! Processing Aborted. Either the AP_DIRECTION or AXIAL_DIRECTION are invalid", {}},
      {"+Y", "",
       "\tWarning! Processing Aborted. Either BOTH or NEITHER AP_DIRECTION and AXIAL_DIRECTION are required", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ap) + " " + c.axial);
    // Taken anew for each row, because the accepted rows change the axis that a later refusal has
    // to preserve.
    const Point before = Shank().mlDirection;
    log = CProcessingLog();
    std::string text = std::string("Set_Segment_Properties\n/SEGMENT_NAME=RSK\n/AP_DIRECTION=") + c.ap + "\n";
    // An empty entry leaves the option out of the statement altogether, so the last row tests a
    // missing axis, not a blank one.
    if (*c.axial != '\0') text += std::string("/AXIAL_DIRECTION=") + c.axial + "\n";
    RunText(text + ";\n");
    if (*c.refusal != '\0') {
      EXPECT_TRUE(Logged(c.refusal));
      EXPECT_GE(ErrorCount(), 1);
      EXPECT_EQ(Shank().mlDirection, before);
      // Refused rows carry no expected axis, so the checks for accepted ones must be skipped.
      continue;
    }
    EXPECT_EQ(ErrorCount(), 0) << Errors();
    EXPECT_EQ(Shank().mlDirection, c.ml);
  }
}

TEST_F(SubjectCommands, SegmentPropertiesApplyWhatIsGivenAndSayWhatARefusalLeftChanged) {
  RunText("Set_Segment_Properties\n/SEGMENT_NAME=RSK\n/KINEMATIC_ONLY=TRUE\n;\n");
  EXPECT_TRUE(Logged("\t::Kinematic Only :\t True"));
  EXPECT_EQ(Shank().kinematicOnly, 1);
  log = CProcessingLog();
  // The flag was set to TRUE just before, so FALSE taking effect shows that it is applied even
  // though the parallel axes are refused.
  RunText("Set_Segment_Properties\n/SEGMENT_NAME=RSK\n/KINEMATIC_ONLY=FALSE\n/AP_DIRECTION=+Y\n/AXIAL_DIRECTION=Y\n;\n");
  EXPECT_EQ(Shank().kinematicOnly, 0);
  EXPECT_TRUE(Logged("\tError! The axes of segment RSK were not changed; the kinematic-only flag and the geometry given "
                     "were applied."));
  log = CProcessingLog();
  RunText("Set_Segment_Properties\n/SEGMENT_NAME=RSK\n/INERTIA_XX=0.05\n/MASS=3\n;\n");
  EXPECT_EQ(ErrorCount(), 0) << Errors();
  EXPECT_TRUE(Logged("\t::IXX =\t0.05"));
  // Giving a moment of inertia by hand switches the segment to the custom shape.
  EXPECT_EQ(Shank().inertiaShape, kShapeCustom);
  EXPECT_NEAR(Shank().inertiaXX, 0.05f, 1e-7f);
  EXPECT_NEAR(Shank().mass, 3.0f, 1e-6f);
  log = CProcessingLog();
  RunText("Set_Segment_Properties\n/SEGMENT_NAME=RTH\n/MASS=3\n;\n");
  EXPECT_TRUE(Logged("\tError! - The Specified Segment Does Not Exist"));
}

// ---------------------------------------------------------------------------------------------
// Virtual feet

TEST_F(SubjectCommands, VirtualFeetNeedBothFeetAndAreMadeOnce) {
  // Both feet are copies of one definition under new names, so they share the same markers and
  // tracking targets.
  kw::models::HybridSegmentDefinition right = hybridtest::Shank(), left = hybridtest::Shank();
  right.name = "RFT";
  left.name = "LFT";
  LinkModel_Hybrid* onlyRight = NewModel("/trials/static.c3d", {right});
  g_pWorkspaceModelList->currentModel = onlyRight;
  RunText("Create_Virtual_Foot_Segments\n;\n");
  EXPECT_TRUE(Logged("Warning! - could not any virtual foot segment!"));
  EXPECT_EQ(onlyRight->FindBodySegment("RMF"), nullptr);
  // The failed attempt must not leave laboratory or floor landmarks behind.
  EXPECT_TRUE(onlyRight->landmarks.empty());

  // Adds the missing foot to the same model, which has both feet from here on despite the
  // variable's name.
  kw::models::DefineHybridSegment(*onlyRight, left, log);
  const size_t segments = onlyRight->segments.size();
  // The second run has to find what the first one made: the segment count grows by 2, not 4, and
  // neither run logs an error.
  for (int run = 0; run < 2; ++run) {
    log = CProcessingLog();
    RunText("Create_Virtual_Foot_Segments\n;\n");
    EXPECT_EQ(ErrorCount(), 0) << Errors();
  }
  EXPECT_EQ(onlyRight->segments.size(), segments + 2);
  for (const char* name : {"RMF", "LMF"}) {
    // The cast gives null both when the segment is missing and when it is of another type, so the
    // ASSERT covers both before the fields are read.
    auto* foot = dynamic_cast<CSegment_Hybrid_Base*>(onlyRight->FindBodySegment(name));
    ASSERT_NE(foot, nullptr) << name;
    EXPECT_EQ(foot->kinematicOnly, 1);
    EXPECT_FLOAT_EQ(foot->mass, 1.0f);
    EXPECT_EQ(foot->mlDirection, (Point{1, 0, 0}));
    EXPECT_EQ(foot->trackingTargetNames, (std::vector<std::string>{"T1", "T2", "T3"}));
    std::string kind, value;
    ASSERT_TRUE(foot->GetProperty("Lateral Distal", kind, value));
    EXPECT_EQ(kind, "LANDMARK");
    EXPECT_EQ(value, "AL Floor");
  }
  const CLandmarkItem* floor = onlyRight->FindLandmark("AL Floor");
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(floor->targetNames, (std::vector<std::string>{"Lab Origin", "Lab X", "Lab Y", "AL"}));
  // The types run parallel to the names above: the first three entries are landmarks, and the
  // last, AL, is a target.
  EXPECT_EQ(floor->targetTypes, (std::vector<std::string>{"LANDMARK", "LANDMARK", "LANDMARK", "TARGET"}));
  // Four laboratory landmarks and one floor landmark per end point (both feet share the markers).
  EXPECT_EQ(onlyRight->landmarks.size(), 8u);
  ASSERT_NE(onlyRight->FindLandmark("Lab Y"), nullptr);
  EXPECT_EQ(onlyRight->FindLandmark("Lab Y")->offsetExpressions, (std::array<std::string, 3>{"0.0", "0.1", "0.0"}));
}

}  // namespace
