// Batch runs of model scripts given what a lab gets wrong: a template without the subject's mass,
// a folder named as the model file, a digitizing wand whose markers only the pointer trials carry,
// a laboratory turned before the model is made. Each run ends with the exit status its log earns
// and says what it could not use.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "app/batch_run.h"
#include "batch_fixture.h"
#include "models/core/model_text_stream.h"
#include "road/classic_model_files.h"
#include "kestrova_test_paths.h"

namespace batch {
namespace {

namespace fs = std::filesystem;

class BatchModelInputsTest : public BatchTest {
 protected:
  static std::string ShippedTemplate() { return ReadAll(std::string(KESTROVA_SAMPLES) + "/lower_body.mdh"); }
  // The shipped model on the standing trial from a template, the walk assigned and active.
  static std::string LowerBodyModel(const std::string& templatePath) {
    return "Create_Hybrid_Model\n/CALIBRATION_FILE=" + Standing() + "\n;\nApply_Model_Template\n/MODEL_TEMPLATE=" +
           templatePath + "\n;\nAssign_Model_File\n/MOTION_FILE_NAMES=" + Walking() + "\n;\nSelect_Active_File\n/FILE_NAME=" +
           Walking() + "\n;\n";
  }
  // The right ankle's moment per kilogram (default normalisation), exported to a table.
  static std::string AnkleMomentPerKilogram(const std::string& table) {
    return "Compute_Model_Based_Data\n/RESULT_NAME=RANKLE_MOMENT\n/FUNCTION=JOINT_MOMENT\n/SEGMENT=RFT\n"
           "/REFERENCE_SEGMENT=RSK\n/RESOLUTION_COORDINATE_SYSTEM=RSK\n/NORMALIZATION=TRUE\n;\n"
           "Export_Data_To_Ascii_File\n/FILE_NAME=" +
           table + "\n/SIGNAL_TYPES=LINK_MODEL_BASED\n/SIGNAL_NAMES=RANKLE_MOMENT\n;\n";
  }
  // The right ankle's moment divided by a metric of the trial (NORMALIZE_TO_LOCAL_METRIC), exported.
  static std::string AnkleMomentByMetric(const std::string& result, const std::string& metric, const std::string& table) {
    return "Compute_Model_Based_Data\n/RESULT_NAME=" + result + "\n/FUNCTION=JOINT_MOMENT\n/SEGMENT=RFT\n"
           "/REFERENCE_SEGMENT=RSK\n/RESOLUTION_COORDINATE_SYSTEM=RSK\n/NORMALIZATION=TRUE\n"
           "/NORMALIZATION_METHOD=NORMALIZE_TO_LOCAL_METRIC\n/NORMALIZATION_METRIC=" + metric + "\n;\n"
           "Export_Data_To_Ascii_File\n/FILE_NAME=" + table + "\n/SIGNAL_TYPES=LINK_MODEL_BASED\n/SIGNAL_NAMES=" + result +
           "\n;\n";
  }
  static bool HasLineWith(const std::string& out, const std::vector<std::string>& words) {
    return LinesWith(out, words) > 0;
  }
  static int LinesWith(const std::string& out, const std::vector<std::string>& words) {
    std::istringstream lines(out);
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
      if (std::all_of(words.begin(), words.end(), [&line](const std::string& w) { return line.find(w) != std::string::npos; }))
        ++count;
    }
    return count;
  }
  // The value a saved template gives the metric ("! /METRIC_VALUE=" when it leaves it to be entered).
  static std::string MetricValueLine(const std::string& saved, const std::string& metric) {
    const std::string name = "/METRIC_NAME=" + metric + "\n";
    const size_t at = saved.find(name);
    if (at == std::string::npos) return "no metric " + metric;
    const size_t next = at + name.size();
    return saved.substr(next, saved.find('\n', next) - next);
  }
};

// The shipped template gives 52 kg: the ankle's sagittal moment peaks at 1.0 to 1.8 N m/kg. The
// same template without its mass builds with 1 kg for the segments, says the model has no mass,
// leaves the moment per kilogram missing, and the template saved from it leaves the mass empty.
TEST_F(BatchModelInputsTest, AModelWithoutTheSubjectsMassComputesNothingPerKilogram) {
  std::string out;
  const std::string withMass = settings.folder.File("with_mass.txt");
  ASSERT_EQ(Batch("'" + Walking() + "' -s '" + Write("with_mass.kss", LowerBodyModel(std::string(KESTROVA_SAMPLES) + "/lower_body.mdh") +
                                                      AnkleMomentPerKilogram(withMass)) +
                      "' --batch",
                  out),
            kw::app::kBatchSucceeded)
      << out;
  const std::vector<double> moment = ExportedColumn(ReadAll(withMass), "RANKLE_MOMENT");
  ASSERT_GT(moment.size(), 100u);
  double peak = 0.0;
  for (double value : moment) peak = std::max(peak, std::fabs(value));
  EXPECT_GE(peak, 1.0);
  EXPECT_LE(peak, 1.8);

  std::string text = ShippedTemplate();
  const std::string mass = "Set_Model_Metric\n! /CALIBRATION_FILE=\n/METRIC_NAME=Mass\n/METRIC_VALUE=52\n;\n";
  ASSERT_NE(text.find(mass), std::string::npos);
  text.erase(text.find(mass), mass.size());
  const std::string withoutMass = settings.folder.File("without_mass.txt");
  const std::string saved = settings.folder.File("saved.mdh");
  const std::string script = LowerBodyModel(Write("no_mass.mdh", text)) + AnkleMomentPerKilogram(withoutMass) +
                             "Save_Model_Template\n/MODEL_TEMPLATE=" + saved + "\n;\n";
  EXPECT_EQ(Batch("'" + Walking() + "' -s '" + Write("without_mass.kss", script) + "' --batch", out), kw::app::kBatchLoggedErrors) << out;
  EXPECT_TRUE(HasLineWith(out, {"Warning!", "has no subject mass (Mass)"})) << out;
  EXPECT_TRUE(HasLineWith(out, {"Error!", "RANKLE_MOMENT has no value", "no subject mass"})) << out;
  EXPECT_TRUE(ExportedColumn(ReadAll(withoutMass), "RANKLE_MOMENT").empty());
  // The mass the template gives is the empty one its user is asked to enter, not the build's 1 kg.
  const std::string saving = ReadAll(saved);
  const std::string name = "/METRIC_NAME=Mass\n";
  const size_t at = saving.find(name);
  ASSERT_NE(at, std::string::npos) << saving;
  const size_t next = at + name.size();
  EXPECT_EQ(saving.substr(next, saving.find('\n', next) - next), "! /METRIC_VALUE=");
}

// A mass the number rule takes with a sign ("+52", "+5.2e1") is the mass 52, in a template and
// given with Set_Model_Metric: the moments per kilogram are those of the plain 52, not missing.
TEST_F(BatchModelInputsTest, ASignedMassIsTheMassItNames) {
  const std::string shipped = ShippedTemplate();
  const std::string mass = "/METRIC_NAME=Mass\n/METRIC_VALUE=52\n";
  ASSERT_NE(shipped.find(mass), std::string::npos);
  const auto momentOf = [&](const std::string& name, const std::string& templateText, const std::string& extra) {
    const std::string table = settings.folder.File(name + ".txt");
    std::string out;
    const std::string script = LowerBodyModel(Write(name + ".mdh", templateText)) + extra + AnkleMomentPerKilogram(table);
    EXPECT_EQ(Batch("'" + Walking() + "' -s '" + Write(name + ".kss", script) + "' --batch", out), kw::app::kBatchSucceeded)
        << name << "\n" << out;
    return ExportedColumn(ReadAll(table), "RANKLE_MOMENT");
  };
  const std::vector<double> plain = momentOf("plain", shipped, "");
  ASSERT_GT(plain.size(), 100u);
  std::string signedTemplate = shipped;
  signedTemplate.replace(signedTemplate.find(mass), mass.size(), "/METRIC_NAME=Mass\n/METRIC_VALUE=+52\n");
  const std::string setMass = "Set_Model_Metric\n/METRIC_NAME=Mass\n/METRIC_VALUE= +5.2e1 \n;\n";
  EXPECT_EQ(momentOf("signed_template", signedTemplate, ""), plain);
  EXPECT_EQ(momentOf("signed_metric", shipped, setMass), plain);
}

// A landmark's offsets the number rule takes with a sign ("+0.1", "+1e-1") place it where the plain
// offsets do, over the whole walk: the offset is not left without a value.
TEST_F(BatchModelInputsTest, ASignedLandmarkOffsetIsTheOffsetItNames) {
  const auto landmarkOf = [&](const std::string& name, const std::string& axial, const std::string& ml) {
    const std::string table = settings.folder.File(name + ".txt");
    const std::string script = LowerBodyModel(std::string(KESTROVA_SAMPLES) + "/lower_body.mdh") +
                               "Add_Landmark\n/LANDMARK_NAME=LM\n/SEGMENT_NAME=RTH\n/MCS_ML=" + ml +
                               "\n/MCS_AP=0\n/MCS_AXIAL=" + axial + "\n;\nBuild_Model\n;\n" +
                               "Export_Data_To_Ascii_File\n/FILE_NAME=" + table + "\n/SIGNAL_TYPES=LANDMARK\n/SIGNAL_NAMES=LM\n;\n";
    std::string out;
    EXPECT_EQ(Batch("'" + Walking() + "' -s '" + Write(name + ".kss", script) + "' --batch", out), kw::app::kBatchSucceeded)
        << name << "\n" << out;
    return ExportedColumn(ReadAll(table), "LM");
  };
  const std::vector<double> plain = landmarkOf("plain_landmark", "0.1", "-0.02");
  ASSERT_GT(plain.size(), 100u);
  EXPECT_EQ(landmarkOf("signed_axial", "+0.1", "-0.02"), plain);
  EXPECT_EQ(landmarkOf("signed_both", " +1e-1 ", "-2E-2"), plain);
}

// Divided by the trial's MASS metric (NORMALIZE_TO_LOCAL_METRIC) in place of the model's mass, the
// moment of the shipped template's model (52 kg) is the moment per kilogram; of the same template
// without its mass it is missing, the metric holding no default, and a line names the model.
TEST_F(BatchModelInputsTest, TheMassMetricHoldsOnlyTheMassGiven) {
  const auto byMassMetric = [](const std::string& table) { return AnkleMomentByMetric("RANKLE_BY_MASS", "MASS", table); };
  std::string out;
  const std::string perKilogram = settings.folder.File("per_kilogram.txt"), byMass = settings.folder.File("by_mass.txt");
  ASSERT_EQ(Batch("'" + Walking() + "' -s '" +
                      Write("by_mass.kss", LowerBodyModel(std::string(KESTROVA_SAMPLES) + "/lower_body.mdh") +
                                               AnkleMomentPerKilogram(perKilogram) + byMassMetric(byMass)) +
                      "' --batch",
                  out),
            kw::app::kBatchSucceeded)
      << out;
  const std::vector<double> expected = ExportedColumn(ReadAll(perKilogram), "RANKLE_MOMENT");
  const std::vector<double> divided = ExportedColumn(ReadAll(byMass), "RANKLE_BY_MASS");
  ASSERT_GT(expected.size(), 100u);
  ASSERT_EQ(divided.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(divided[i], expected[i], 1e-4) << i;

  std::string text = ShippedTemplate();
  const std::string mass = "Set_Model_Metric\n! /CALIBRATION_FILE=\n/METRIC_NAME=Mass\n/METRIC_VALUE=52\n;\n";
  ASSERT_NE(text.find(mass), std::string::npos);
  text.erase(text.find(mass), mass.size());
  const std::string withoutMass = settings.folder.File("by_mass_without.txt");
  EXPECT_EQ(Batch("'" + Walking() + "' -s '" +
                      Write("by_mass_without.kss", LowerBodyModel(Write("no_mass.mdh", text)) + byMassMetric(withoutMass)) +
                      "' --batch",
                  out),
            kw::app::kBatchLoggedErrors)
      << out;
  EXPECT_TRUE(HasLineWith(out, {"Error!", "RANKLE_BY_MASS has no value", "the model " + Standing(), "no subject mass"})) << out;
  EXPECT_TRUE(ExportedColumn(ReadAll(withoutMass), "RANKLE_BY_MASS").empty());
}

// Every subject, segment and template number the model cannot hold (past the range of a double,
// 1e400, or of the float it is stored in, 1e39) is refused as nan, inf, -1, abc and a 0 where 0 is
// bad are: an "Error!" naming the value, the run ending with 1, and the template saved afterwards
// keeps the shipped template's Mass 52 and Height 0. A template whose subject mass or height is
// such a number is not applied; one whose segment's mass or depth is, goes without that segment
// (a mass of 0 is defined and named by the build).
TEST_F(BatchModelInputsTest, NumbersTheModelCannotHoldAreRefused) {
  const struct {
    const char* value;
    bool zero;  // the value is 0: bad only where a value must be above 0
  } values[] = {{"1e400", false}, {"1e39", false}, {"nan", false}, {"inf", false},
                {"-1", false},    {"abc", false},  {"70,5", false}, {"0", true}};
  const auto replaced = [](std::string text, const std::string& from, const std::string& to, int skip = 0) {
    size_t at = text.find(from);
    for (; skip > 0 && at != std::string::npos; --skip) at = text.find(from, at + 1);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  const std::string shipped = ShippedTemplate();
  const std::string mass = "/METRIC_NAME=Mass\n/METRIC_VALUE=52\n", height = "/METRIC_NAME=Height\n/METRIC_VALUE=0\n";
  ASSERT_NE(shipped.find(mass), std::string::npos);
  ASSERT_NE(shipped.find(height), std::string::npos);
  for (const auto& [value, zero] : values) {
    SCOPED_TRACE(value);
    const std::string v = value;
    const std::string badHeight = replaced(shipped, height, "/METRIC_NAME=Height\n/METRIC_VALUE=" + v + "\n");
    const std::string badSubject = replaced(badHeight, mass, "/METRIC_NAME=Mass\n/METRIC_VALUE=" + v + "\n");
    // The pelvis's depth and the thigh's mass (the second segment's).
    const std::string badSegments =
        replaced(replaced(shipped, "/DEPTH=0.12\n", "/DEPTH=" + v + "\n"), "! /MASS=\n", "/MASS=" + v + "\n", 1);
    const std::string saved[3] = {settings.folder.File("after_commands.mdh"), settings.folder.File("after_subject.mdh"),
                                  settings.folder.File("after_segments.mdh")};
    for (const std::string& path : saved) fs::remove(path);
    const auto save = [](const std::string& path) { return "Save_Model_Template\n/MODEL_TEMPLATE=" + path + "\n;\n"; };
    const auto apply = [](const std::string& path) { return "Apply_Model_Template\n/MODEL_TEMPLATE=" + path + "\n;\n"; };
    const std::string script =
        LowerBodyModel(std::string(KESTROVA_SAMPLES) + "/lower_body.mdh") + "Set_Subject_Weight\n/WEIGHT=" + v +
        "\n;\nSet_Subject_Height\n/HEIGHT=" + v + "\n;\nSet_Model_Metric\n/METRIC_NAME=Mass\n/METRIC_VALUE=" + v +
        "\n;\nSet_Model_Metric\n/METRIC_NAME=Height\n/METRIC_VALUE=" + v + "\n;\nSet_Anatomical_Measurements\n/RightLegLength=" +
        v + "\n;\n" + save(saved[0]) + apply(Write("bad_subject.mdh", badSubject)) +
        apply(Write("bad_height.mdh", badHeight)) + save(saved[1]) + apply(Write("bad_segments.mdh", badSegments)) +
        save(saved[2]);
    std::string out;
    EXPECT_EQ(Batch("'" + Walking() + "' -s '" + Write("numbers.kss", script) + "' --batch", out),
              kw::app::kBatchLoggedErrors)
        << out;
    const std::string quoted = "\"" + v + "\"";
    EXPECT_TRUE(HasLineWith(out, {"Error!", "WEIGHT holds " + quoted})) << out;
    EXPECT_TRUE(HasLineWith(out, {"Error!", "HEIGHT holds " + quoted})) << out;
    // Set_Model_Metric's (Mass and Height; 0 only for Mass) and the template's.
    EXPECT_EQ(LinesWith(out, {"Error!", "METRIC_VALUE holds " + quoted}), zero ? 1 : 2) << out;
    EXPECT_EQ(LinesWith(out, {"Error!", "(metric Mass) is given as " + quoted}), 1) << out;
    EXPECT_EQ(LinesWith(out, {"Error!", "(metric Height) is given as " + quoted}), zero ? 0 : 1) << out;
    EXPECT_EQ(HasLineWith(out, {"Error!", "RightLegLength holds " + quoted}), !zero) << out;
    // The template's segments are refused at their first bad number, the pelvis's depth, before
    // the model changes. A mass of 0 is defined and then not built: the segment needs kilograms above 0.
    EXPECT_EQ(HasLineWith(out, {"Error!", "bad_segments.mdh was not applied",
                                "its HYBRID_SEGMENT statement gives DEPTH=" + v + ","}),
              !zero)
        << out;
    if (zero) EXPECT_TRUE(HasLineWith(out, {"Error!", "segment RTH", "MASS=" + v})) << out;
    EXPECT_EQ(out.find("requires the inertia values"), std::string::npos) << out;
    for (const std::string& path : {saved[0], saved[1]}) {
      const std::string text = ReadAll(path);
      EXPECT_EQ(MetricValueLine(text, "Mass"), "/METRIC_VALUE=52") << path << "\n" << out;
      EXPECT_EQ(MetricValueLine(text, "Height"), "/METRIC_VALUE=0") << path;
      EXPECT_EQ(text.find("=inf"), std::string::npos) << path;
    }
    const std::string segments = ReadAll(saved[2]);
    EXPECT_EQ(MetricValueLine(segments, "Mass"), "/METRIC_VALUE=52") << segments;
    if (!zero) {
      for (const std::string& given : {"=" + v + "\n", std::string("=inf\n"), std::string("=nan\n")})
        EXPECT_EQ(segments.find(given), std::string::npos) << given << segments;
    }
  }
}

// A thigh whose A/P and axial axes are both +Z, given by a template or by a HYBRID_SEGMENT of the
// script (a second thigh beside the template's): the segment keeps its kind's axes, the definition and the run go on (exit 0), and the
// model computes the knee as the shipped template does. Run as a command, the definition says on
// information lines to choose an axial axis at right angles to A/P (a template keeps its
// information lines to itself).
TEST_F(BatchModelInputsTest, AxesNotAtRightAnglesAreSaidAndTheRunGoesOn) {
  const std::string shipped = ShippedTemplate();
  const size_t at = shipped.find("/NAME=RTH\n");
  ASSERT_NE(at, std::string::npos);
  std::string parallel = shipped;
  for (const char* axis : {"AP_DIRECTION", "AXIAL_DIRECTION"}) {
    const std::string unset = std::string("! /") + axis + "=\n";
    const size_t line = parallel.find(unset, at);
    ASSERT_NE(line, std::string::npos);
    parallel.replace(line, unset.size(), std::string("/") + axis + "=+Z\n");
  }
  // The thigh's definition again as a kinematic segment of its own, beside the template's.
  const size_t statement = parallel.rfind("HYBRID_SEGMENT\n", at);
  const std::string thigh =
      Replaced(Replaced(parallel.substr(statement, parallel.find(";\n", at) + 2 - statement), "/NAME=RTH\n",
                        "/NAME=XTH\n"),
               "! /KINEMATIC_ONLY=FALSE\n", "/KINEMATIC_ONLY=TRUE\n");
  const auto knee = [](const std::string& table) {
    return "Compute_Model_Based_Data\n/RESULT_NAME=RKNEE_ANGLE\n/FUNCTION=JOINT_ANGLE\n/SEGMENT=RSK\n"
           "/REFERENCE_SEGMENT=RTH\n;\nExport_Data_To_Ascii_File\n/FILE_NAME=" + table +
           "\n/SIGNAL_TYPES=LINK_MODEL_BASED\n/SIGNAL_NAMES=RKNEE_ANGLE\n;\n";
  };
  const std::string lowerBody = std::string(KESTROVA_SAMPLES) + "/lower_body.mdh";
  const std::string shippedKnee = settings.folder.File("shipped.txt");
  std::string out;
  ASSERT_EQ(Batch("'" + Walking() + "' -s '" + Write("shipped.kss", LowerBodyModel(lowerBody) + knee(shippedKnee)) +
                      "' --batch",
                  out),
            kw::app::kBatchSucceeded)
      << out;
  const std::vector<double> angles = ExportedColumn(ReadAll(shippedKnee), "RKNEE_ANGLE");
  ASSERT_GT(angles.size(), 400u);
  const struct {
    const char* name;
    std::string script;
    bool said;
  } roads[] = {
      {"template", LowerBodyModel(Write("parallel.mdh", parallel)), false},
      {"command", LowerBodyModel(lowerBody) + thigh + "Build_Model\n;\n", true},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    const std::string table = settings.folder.File(std::string(road.name) + ".txt");
    EXPECT_EQ(Batch("'" + Walking() + "' -s '" + Write("parallel.kss", road.script + knee(table)) + "' --batch", out),
              kw::app::kBatchSucceeded)
        << out;
    EXPECT_FALSE(HasLineWith(out, {"Error!", "Right Angle"})) << out;
    EXPECT_EQ(LinesWith(out, {"Select an Axial Axis at Right Angle to A/P"}), road.said ? 1 : 0) << out;
    EXPECT_EQ(HasLineWith(out, {"keeps the A/P and axial axes of its kind."}), road.said) << out;
    EXPECT_EQ(ExportedColumn(ReadAll(table), "RKNEE_ANGLE"), angles);
  }
}

// The shipped model saved as a model file (".mod"): one segment statement per body segment, in
// the model's order, read back by the program's statement reader. A segment of the standard mass
// and geometry gives its tracking and reference objects alone; the thigh given a mass gives its
// full definition, with "kinematics_only" false; a kinematic-only shank given a mass gives it
// without "kinematics_only". The same model saved under ".mdh" is still its template.
TEST_F(BatchModelInputsTest, AModelFileOfTheHybridModelHoldsEachSegmentsStatement) {
  const std::string modelFile = settings.folder.File("model.mod"), templateFile = settings.folder.File("model.mdh");
  std::string out;
  ASSERT_EQ(Batch("'" + Walking() + "' -s '" +
                      Write("model.kss", LowerBodyModel(std::string(KESTROVA_SAMPLES) + "/lower_body.mdh") +
                                             "Set_Segment_Properties\n/SEGMENT=RTH\n/MASS=8.5\n;\n"
                                             "Set_Segment_Properties\n/SEGMENT=RSK\n/MASS=3\n/KINEMATIC_ONLY=TRUE\n;\n"
                                             "Save_Model_Template\n/MODEL_TEMPLATE=" + modelFile +
                                             "\n;\nSave_Model_Template\n/MODEL_TEMPLATE=" + templateFile + "\n;\n") +
                      "' --batch",
                  out),
            kw::app::kBatchSucceeded)
      << out;
  const std::string text = ReadAll(modelFile);
  ModelTextStream reader{std::string_view(text)};
  std::vector<ModelTextStream> segments;
  int landmarks = 0;
  while (!reader.EndOfInput()) {
    if (reader.ReadStatement() == 0) continue;
    if (reader.StatementIs("segment")) segments.push_back(reader.StatementCopy());
    if (reader.StatementIs("landmark")) ++landmarks;
  }
  EXPECT_EQ(landmarks, 2) << text;
  const std::vector<std::string> names = {"RPV", "RTH", "RSK", "RFT", "LTH", "LSK", "LFT"};
  ASSERT_EQ(segments.size(), names.size()) << text;
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    const ModelTextStream& segment = segments[i];
    std::string value;
    ASSERT_TRUE(segment.GetText("seg_name", value));
    EXPECT_EQ(value, names[i]);
    EXPECT_TRUE(segment.GetText("Use_Optimal_Tracking", value));
    EXPECT_EQ(value, "TRUE");
    EXPECT_TRUE(segment.GetText("Tracking_Object_1", value));
    EXPECT_TRUE(segment.GetText("Reference_Object_Name_1", value));
    const bool full = names[i] == "RTH" || names[i] == "RSK";
    EXPECT_EQ(segment.GetText("mass", value), full);
    if (full) EXPECT_EQ(value, names[i] == "RTH" ? "8.5" : "3");
    EXPECT_EQ(segment.GetText("PROX_CG_AXIAL", value), full);
    EXPECT_EQ(segment.GetText("IXX", value), full);
    EXPECT_EQ(segment.GetText("kinematics_only", value), names[i] == "RTH");
    if (names[i] == "RTH") EXPECT_EQ(value, "FALSE");
  }
  const std::string saved = ReadAll(templateFile);
  EXPECT_NE(saved.find("! Model File Generated by Kestrova ModelBuilder"), std::string::npos);
  EXPECT_NE(saved.find("HYBRID_SEGMENT\n"), std::string::npos);
  EXPECT_EQ(saved.find("seg_name"), std::string::npos);
}

// The model's gravity is a number it takes at once: a Gravity that gives none, by command or by
// template, is refused naming it, and the model keeps 9.81 (taken, it would be the missing value
// and the ankle moments thousands of times too large).
TEST_F(BatchModelInputsTest, AGravityThatGivesNoNumberIsRefused) {
  const std::string gravity = "/METRIC_NAME=Gravity\n/METRIC_VALUE=9.81\n";
  std::string bad = ShippedTemplate();
  ASSERT_NE(bad.find(gravity), std::string::npos);
  bad.replace(bad.find(gravity), gravity.size(), "/METRIC_NAME=Gravity\n/METRIC_VALUE=abc\n");
  const std::string saved = settings.folder.File("gravity_saved.mdh");
  const std::string script = LowerBodyModel(std::string(KESTROVA_SAMPLES) + "/lower_body.mdh") +
                             "Set_Model_Metric\n/METRIC_NAME=Gravity\n/METRIC_VALUE=abc\n;\n"
                             "Apply_Model_Template\n/MODEL_TEMPLATE=" + Write("bad_gravity.mdh", bad) +
                             "\n;\nSave_Model_Template\n/MODEL_TEMPLATE=" + saved + "\n;\n";
  std::string out;
  EXPECT_EQ(Batch("'" + Walking() + "' -s '" + Write("gravity.kss", script) + "' --batch", out),
            kw::app::kBatchLoggedErrors)
      << out;
  EXPECT_TRUE(HasLineWith(out, {"Error!", "METRIC_VALUE holds \"abc\""})) << out;
  EXPECT_TRUE(HasLineWith(out, {"Error!", "the metric Gravity is given as \"abc\""})) << out;
  EXPECT_EQ(MetricValueLine(ReadAll(saved), "Gravity"), "/METRIC_VALUE=9.81") << out;
}

// The shipped template solved by inverse kinematics (the pelvis free on the laboratory, hips and
// ankles turning about three axes, knees about one): the walk loses a right shank marker in frames
// 467-541, which then have no pose. The run's log names those frames as one range with the segment
// and the marker, and so does the run that reopens the workspace saved from it (the poses then
// come from the stored solve).
TEST_F(BatchModelInputsTest, FramesWithoutAnInverseKinematicsPoseAreNamedInTheLog) {
  std::string text = ShippedTemplate();
  const std::string sixDof = "! /ALGORITHM=6DOF\n";
  ASSERT_NE(text.find(sixDof), std::string::npos);
  text.replace(text.find(sixDof), sixDof.size(), "/ALGORITHM=Inverse Kinematics\n");
  const struct {
    const char* segment;
    const char* parent;
    const char* rotations;
  } links[] = {{"RPV", "LAB", "TTT"}, {"RTH", "RPV", "TTT"}, {"RSK", "RTH", "TFF"}, {"RFT", "RSK", "TTT"},
               {"LTH", "RPV", "TTT"}, {"LSK", "LTH", "TFF"}, {"LFT", "LSK", "TTT"}};
  for (const auto& link : links) {
    const char* translation = std::string(link.parent) == "LAB" ? "TRUE" : "FALSE";
    text += std::string("IK_DEGREES_OF_FREEDOM\n/SEGMENT_NAME=") + link.segment + "\n/PARENT_NAME=" + link.parent +
            "\n/LINK_NAME=Body\n";
    for (const char* axis : {"X", "Y", "Z"}) text += std::string("/TRANSLATION_") + axis + "=" + translation + "\n";
    for (int r = 0; r < 3; ++r)
      text += "/ROTATION_" + std::to_string(r + 1) + "=" + (link.rotations[r] == 'T' ? "TRUE" : "FALSE") + "\n";
    text += ";\n";
  }
  const std::string workspace = settings.folder.File("ik.kwo");
  const std::vector<std::string> named = {"Warning!", "Link Body: frames 467-541 have no pose", "segment RSK",
                                          "R_SHANK_"};
  std::string out;
  ASSERT_EQ(Batch("'" + Walking() + "' -s '" +
                      Write("ik.kss", LowerBodyModel(Write("ik.mdh", text)) + "File_Save_As\n/FILE_NAME=" + workspace + "\n;\n") +
                      "' --batch",
                  out),
            kw::app::kBatchSucceeded)
      << out;
  EXPECT_TRUE(HasLineWith(out, named)) << out;
  ASSERT_TRUE(fs::exists(workspace)) << out;
  EXPECT_EQ(Batch("'" + workspace + "' -s '" + Write("reopened.kss", "Select_Active_File\n/FILE_NAME=" + Walking() + "\n;\n") +
                      "' --batch",
                  out),
            kw::app::kBatchSucceeded)
      << out;
  EXPECT_TRUE(HasLineWith(out, named)) << out;
}

// The six-degree-of-freedom and conventional models read from model files that give no mass (the
// build takes 1 kg for the segments), saved as .kwo and .kwz and as a model file: each workspace
// reopens with the model still without the subject's mass, its moment per kilogram missing with a
// line naming the model, until Set_Subject_Weight gives the mass; the model file gives none.
// Every file of the statement form the model commands read (the classic model files, a template,
// a wand, a functional joints and a degree-of-freedom file) takes its numbers by one rule: one that is no plain decimal
// number a float holds refuses the whole file, naming the file, the statement, the item and the
// text, and the model is as it was (its file saved before and after is the same). Blanks, quotes
// and an exponent around a plain number are taken.
TEST_F(BatchModelInputsTest, AStatementFileWhoseNumberIsNoPlainNumberIsRefusedWhole) {
  const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  const std::string shipped = LowerBodyModel(std::string(KESTROVA_SAMPLES) + "/lower_body.mdh");
  const std::string wand =
      "HYBRID_DIGITIZING_WAND\n/WAND_ORIENTATION_MARKER1=WAND_1\n/WAND_ORIENTATION_MARKER2=WAND_2\n"
      "/WAND_ORIENTATION_MARKER3=WAND_3\n/OFFSET_Z=@\n/WAND_HAS_SPRING=FALSE\n;\n";
  const std::string classic = "\n/CALIBRATION_FILE=" + Standing();
  const struct Kind {
    const char* name;
    const char* extension;
    std::string build;      // the model as it is before the file is read
    std::string file;       // the file read, "@" standing for the number
    const char* load;       // the command that reads it
    std::string save;       // the command's parameters that save the model (its file kind)
    const char* statement;  // what the refusal names
    const char* item;
    bool emptyIsAbsent = false;  // an empty value is taken as an absent one (the segment's own depth)
  } kinds[] = {
      {"six_dof", ".mod",
       "Create_KSX_Model" + classic + "\n;\nApply_Model_Template\n/MODEL_TEMPLATE=" +
           Write("six_dof_good.mod", road::SixDofModelFile()) + classic + "\n;\n",
       replaced(road::SixDofModelFile(), "/prox_rad=0.08", "/prox_rad=@"), "Apply_Model_Template",
       classic + "\n/MODEL_TEMPLATE=", "SEGMENT", "PROX_RAD"},
      {"conventional", ".mod",
       "Create_HH_Derived_Model" + classic + "\n;\nApply_Model_Template\n/MODEL_TEMPLATE=" +
           Write("conventional_good.mod", road::Sample26ModelFile()) + classic + "\n;\n",
       replaced(road::Sample26ModelFile(), "RightKneeWidth=0.130", "RightKneeWidth=@"), "Apply_Model_Template",
       classic + "\n/MODEL_TEMPLATE=", "MEASUREMENTS", "RightKneeWidth"},
      {"template", ".mdh", shipped, replaced(ShippedTemplate(), "/DEPTH=0.12\n", "/DEPTH=@\n"), "Apply_Model_Template",
       "\n/MODEL_TEMPLATE=", "HYBRID_SEGMENT", "DEPTH", true},
      {"wand", ".kdw", shipped + replaced(wand, "@", "-0.127"), wand, "Append_Model_Template", "\n/MODEL_TEMPLATE=",
       "HYBRID_DIGITIZING_WAND", "OFFSET_Z"},
      {"functional_joints", ".kfj", shipped,
       "HYBRID_FUNCTIONAL_JOINT\n/FUNCTIONAL_JOINT_NAME=RHIP_FJ\n/USE_TRACKING_SEGMENT=TRUE\n/TRACKING_SEGMENT=RPV\n"
       "/USE_OTHER_SEGMENT=TRUE\n/OTHER_SEGMENT=RTH\n/COMPUTE_AXIS=FALSE\n/SEARCH_RADIUS=@\n;\n",
       "Append_Model_Template", "\n/MODEL_TEMPLATE=", "HYBRID_FUNCTIONAL_JOINT", "SEARCH_RADIUS"},
      // The first statement is taken by itself: a refused file must not leave it applied.
      {"degrees_of_freedom", ".kik", shipped,
       "IK_DEGREES_OF_FREEDOM\n/SEGMENT_NAME=RSK\n/PARENT_NAME=RTH\n/WEIGHT_FACTOR=1\n;\n"
       "IK_DEGREES_OF_FREEDOM\n/SEGMENT_NAME=RTH\n/PARENT_NAME=RPV\n/WEIGHT_FACTOR=@\n;\n",
       "Append_Model_Template", "\n/MODEL_TEMPLATE=", "IK_DEGREES_OF_FREEDOM", "WEIGHT_FACTOR"},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    std::vector<std::string> refused = {"70,5", "12abc", "0x10", "nan", "inf", "1e999"};
    std::vector<std::string> taken = {" 0.25 ", "\"0.25\"", "2.5e-1"};
    if (!kind.emptyIsAbsent) refused.push_back("");
    const std::string name = kind.name;
    const std::string saveKind = name == "six_dof" || name == "conventional" ? ".mod" : ".mdh";
    const auto save = [&](const std::string& file) {
      return "Save_Model_Template" + kind.save + settings.folder.File(name + "_" + file + saveKind) + "\n;\n";
    };
    const auto load = [&](const std::string& path) {
      return std::string(kind.load) + "\n/MODEL_TEMPLATE=" + path + (kind.save.find("CALIBRATION_FILE") == std::string::npos ? "" : classic) + "\n;\n";
    };
    std::string script = kind.build + save("before");
    std::vector<std::string> paths;
    for (size_t v = 0; v < refused.size(); ++v) {
      paths.push_back(Write(name + "_bad" + std::to_string(v) + kind.extension, replaced(kind.file, "@", refused[v])));
      script += load(paths.back());
    }
    script += save("after");
    std::string out;
    EXPECT_EQ(Batch("'" + Walking() + "' -s '" + Write(name + "_refused.kss", script) + "' --batch", out),
              kw::app::kBatchLoggedErrors)
        << out;
    for (size_t v = 0; v < refused.size(); ++v) {
      SCOPED_TRACE(refused[v]);
      EXPECT_EQ(LinesWith(out, {"Error!", paths[v] + " was not",
                                std::string("its ") + kind.statement + " statement gives " + kind.item + "=" + refused[v] + ","}),
                1)
          << out;
    }
    const std::string before = ReadAll(settings.folder.File(name + "_before" + saveKind));
    EXPECT_FALSE(before.empty()) << out;
    EXPECT_TRUE(ReadAll(settings.folder.File(name + "_after" + saveKind)) == before) << "the model changed";
    // The same file with a plain number, however written, is read. (The conventional model's first
    // build, before its file names the lab's markers, leaves its legs unbuilt with errors.)
    script = kind.build;
    for (size_t v = 0; v < taken.size(); ++v)
      script += load(Write(name + "_good" + std::to_string(v) + kind.extension, replaced(kind.file, "@", taken[v])));
    const int status = Batch("'" + Walking() + "' -s '" + Write(name + "_taken.kss", script) + "' --batch", out);
    if (name != "conventional") {
      EXPECT_EQ(status, kw::app::kBatchSucceeded) << out;
      EXPECT_EQ(out.find("Error!"), std::string::npos) << out;
    }
    EXPECT_EQ(LinesWith(out, {"statement gives"}), 0) << out;
  }
}

// A six-degree-of-freedom model file's centre-of-mass fractions, link number and target numbers are
// the numbers the rule reads of their whole texts: one that is no number (wherever it stands in the
// statement) refuses the file, naming it, the statement, the item and the text, and the model stays
// as it was; a plain number however written is stored as itself ("1e1" is link 10, never 1), as the
// model file saved afterwards shows. A target named "3abc" is no target 3.
TEST_F(BatchModelInputsTest, AClassicModelFilesFractionsAndLinkNumbersAreReadWhole) {
  const std::string classic = "\n/CALIBRATION_FILE=" + Standing();
  const std::string plain = "segment /seg_name=RTH /prox_rad=0.08;";
  const std::string custom = "segment /seg_name=RTH /prox_rad=0.08 /mass=8 /geometry=custom_segment /prox_cg_axial=A "
                             "/ixx=0.1 /prox_cg_ml=M /iyy=0.1 /izz=0.02 /prox_cg_ap=P /link_no=L;";
  const auto file = [&](const std::string& a, const std::string& m, const std::string& p, const std::string& l) {
    std::string text = road::SixDofModelFile();
    std::string statement = custom;
    for (const auto& [mark, value] : {std::pair<std::string, std::string>{"=A ", "=" + a + " "}, {"=M ", "=" + m + " "},
                                      {"=P ", "=" + p + " "}, {"=L;", "=" + l + ";"}})
      statement.replace(statement.find(mark), mark.size(), value);
    const size_t at = text.find(plain);
    EXPECT_NE(at, std::string::npos);
    return text.replace(at, plain.size(), statement);
  };
  const auto load = [&](const std::string& path) { return "Apply_Model_Template\n/MODEL_TEMPLATE=" + path + classic + "\n;\n"; };
  const auto save = [&](const std::string& path) { return "Save_Model_Template" + classic + "\n/MODEL_TEMPLATE=" + path + "\n;\n"; };
  const std::string good = Write("fractions_good.mod", file("0.4", "0.1", "0.2", "3"));
  const std::string before = settings.folder.File("fractions_before.mod"), after = settings.folder.File("fractions_after.mod");
  std::string script = "Create_KSX_Model" + classic + "\n;\n" + load(good) + save(before);
  const struct {
    const char* item;  // as the refusal names it
    int position;      // which of the four numbers stands for the text
  } items[] = {{"PROX_CG_AXIAL", 0}, {"PROX_CG_ML", 1}, {"PROX_CG_AP", 2}, {"LINK_NO", 3}};
  const std::vector<std::string> refused = {"12abc", "1,5", "nan", "inf", "", "1e", "0x10"};
  std::vector<std::pair<std::string, std::string>> expected;  // the file and the words of its refusal
  for (const auto& item : items) {
    for (size_t v = 0; v < refused.size(); ++v) {
      std::array<std::string, 4> numbers{"0.4", "0.1", "0.2", "3"};
      numbers[static_cast<size_t>(item.position)] = refused[v];
      const std::string path = Write(std::string("fractions_") + item.item + std::to_string(v) + ".mod",
                                     file(numbers[0], numbers[1], numbers[2], numbers[3]));
      script += load(path);
      expected.push_back({path, std::string("its SEGMENT statement gives ") + item.item + "=" + refused[v] + ","});
    }
  }
  // A whole link number past the file's own 16 bits is taken too; "1.5" is no link number.
  {
    const std::string path = Write("fractions_link_half.mod", file("0.4", "0.1", "0.2", "1.5"));
    script += load(path);
    expected.push_back({path, "its SEGMENT statement gives LINK_NO=1.5,"});
  }
  {
    std::string text = file("0.4", "0.1", "0.2", "3");
    const std::string troch = "/pt_no=R_TROCH;";
    text.replace(text.find(troch), troch.size(), "/pt_no=3abc;");
    const std::string path = Write("fractions_target.mod", text);
    script += load(path);
    expected.push_back({path, "names the target 3ABC, which the standing trial does not hold"});
  }
  script += save(after);
  std::string out;
  EXPECT_EQ(Batch("'" + Walking() + "' -s '" + Write("fractions_refused.kss", script) + "' --batch", out),
            kw::app::kBatchLoggedErrors)
      << out;
  for (const auto& [path, words] : expected) {
    SCOPED_TRACE(path);
    EXPECT_EQ(LinesWith(out, {"Error!", path + " was not read", words}), 1) << out;
  }
  const std::string kept = ReadAll(before);
  ASSERT_NE(kept.find("PROX_CG_AXIAL=\"0.400000\""), std::string::npos) << kept;
  EXPECT_TRUE(ReadAll(after) == kept) << "the model changed";
  // Plain numbers however written, each standing first, in the middle and last.
  const std::string taken = Write("fractions_taken.mod", file("3e-1", "\" -0 \"", "+2.5e-1", "1e1"));
  const std::string large = Write("fractions_large.mod", file(".5", "1E-1", "0", "70000"));
  const std::string savedTaken = settings.folder.File("fractions_taken_saved.mod");
  const std::string savedLarge = settings.folder.File("fractions_large_saved.mod");
  script = "Create_KSX_Model" + classic + "\n;\n" + load(taken) + save(savedTaken) + load(large) + save(savedLarge);
  EXPECT_EQ(Batch("'" + Walking() + "' -s '" + Write("fractions_taken.kss", script) + "' --batch", out),
            kw::app::kBatchSucceeded)
      << out;
  const std::string first = ReadAll(savedTaken), second = ReadAll(savedLarge);
  for (const std::string& words : {std::string("PROX_CG_AXIAL=\"0.300000\""), std::string("PROX_CG_ML=\"-0.000000\""),
                                   std::string("PROX_CG_AP=\"0.250000\""), std::string("link_no=10 ")})
    EXPECT_NE(first.find(words), std::string::npos) << words << "\n" << first;
  for (const std::string& words : {std::string("PROX_CG_AXIAL=\"0.500000\""), std::string("PROX_CG_ML=\"0.100000\""),
                                   std::string("PROX_CG_AP=\"0.000000\""), std::string("link_no=70000 ")})
    EXPECT_NE(second.find(words), std::string::npos) << words << "\n" << second;
}

TEST_F(BatchModelInputsTest, AClassicModelsDefaultMassStaysADefaultInAWorkspace) {
  std::string sixDof = road::SixDofModelFile();
  const std::string weight = "weight /kgs=70;\n";
  ASSERT_EQ(sixDof.find(weight), 0u);
  sixDof.erase(0, weight.size());
  const struct {
    const char* name;
    const char* create;
    std::string modelFile;
  } kinds[] = {{"six_dof", "Create_KSX_Model", sixDof}, {"conventional", "Create_HH_Derived_Model", road::Sample26ModelFile()}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const std::string name = kind.name;
    const std::string build = std::string(kind.create) + "\n/CALIBRATION_FILE=" + Standing() +
                              "\n;\nApply_Model_Template\n/MODEL_TEMPLATE=" + Write(name + ".mod", kind.modelFile) +
                              "\n/CALIBRATION_FILE=" + Standing() + "\n;\nAssign_Model_File\n/MOTION_FILE_NAMES=" +
                              Walking() + "\n;\nFile_Save_As\n/FILE_NAME=" + settings.folder.File(name + ".kwo") +
                              "\n;\nFile_Save_As\n/FILE_NAME=" + settings.folder.File(name + ".kwz") +
                              "\n;\nSave_Model_Template\n/CALIBRATION_FILE=" + Standing() + "\n/MODEL_TEMPLATE=" +
                              settings.folder.File(name + "_saved.mod") + "\n;\n";
    std::string out;
    Batch("'" + Walking() + "' -s '" + Write(name + "_build.kss", build) + "' --batch", out);
    // The model file saved from it leaves the mass to be given (0), not the build's 1 kg.
    const std::string saved = ReadAll(settings.folder.File(name + "_saved.mod"));
    EXPECT_NE(saved.find("weight  /kgs=0.000000;"), std::string::npos) << saved.substr(0, 200) << out;
    for (const char* extension : {".kwo", ".kwz"}) {
      SCOPED_TRACE(extension);
      const std::string workspace = settings.folder.File(name + extension);
      ASSERT_TRUE(fs::exists(workspace)) << out;
      const std::string without = settings.folder.File(name + "_without.txt"), with = settings.folder.File(name + "_with.txt");
      const std::string reopened = "Select_Active_File\n/FILE_NAME=" + Walking() + "\n;\n" + AnkleMomentPerKilogram(without) +
                                   "Set_Subject_Weight\n/WEIGHT=52\n;\n" + AnkleMomentPerKilogram(with);
      EXPECT_EQ(Batch("'" + workspace + "' -s '" + Write(name + "_reopened.kss", reopened) + "' --batch", out),
                kw::app::kBatchLoggedErrors)
          << out;
      EXPECT_TRUE(HasLineWith(out, {"Error!", "RANKLE_MOMENT has no value", "the model " + Standing(), "no subject mass"})) << out;
      EXPECT_TRUE(ExportedColumn(ReadAll(without), "RANKLE_MOMENT").empty());
      EXPECT_FALSE(ExportedColumn(ReadAll(with), "RANKLE_MOMENT").empty()) << out;
    }
  }
}

// A six-degree-of-freedom model file that gives the segments' own masses but not the subject's (no
// weight statement, a weight of 0, a weight without kgs): the masses are the model's at the first
// build, after a rebuild of the workspace reopened (.kwo and .kwz) and after Set_Subject_Weight,
// which scales only the masses the build made from its 1 kg. Until the mass is given nothing is
// per kilogram, and the knee's moment is the first build's; given, the ankle's peak is physical.
TEST_F(BatchModelInputsTest, ExplicitSegmentMassesSurviveBuildsRebuildsAndWorkspaces) {
  std::string segments = road::SixDofModelFile();
  segments.erase(0, segments.find('\n') + 1);  // the weight
  const std::pair<const char*, const char*> explicitMasses[] = {
      {"RTH /prox_rad=0.08", "9.5"}, {"LTH /prox_rad=0.08", "9.25"}, {"RSK", "3.5"}, {"LSK", "3.25"}, {"RPV /depth=0.15", "11"}};
  for (const auto& [statement, mass] : explicitMasses) {
    const std::string plain = "segment /seg_name=" + std::string(statement) + ";";
    ASSERT_NE(segments.find(plain), std::string::npos) << plain;
    segments.replace(segments.find(plain), plain.size(), plain.substr(0, plain.size() - 1) + " /mass=" + mass + ";");
  }
  // The saved model file's segment statement of the code.
  const auto statementOf = [](const std::string& modelFile, const std::string& code) {
    const size_t at = modelFile.find("segment /seg_name=\"" + code + "\"");
    return at == std::string::npos ? std::string() : modelFile.substr(at, modelFile.find(';', at) - at);
  };
  const auto expectMasses = [&](const std::string& modelFile, const char* when) {
    SCOPED_TRACE(when);
    for (const auto& [statement, mass] : explicitMasses) {
      const std::string code = std::string(statement).substr(0, 3);
      EXPECT_NE(statementOf(modelFile, code).find("/mass=" + std::string(mass) + (std::strchr(mass, '.') ? "0" : ".0")),
                std::string::npos)
          << code << ": " << statementOf(modelFile, code);
    }
    // The feet keep the mass the build made from the subject's mass (or its 1 kg): no mass item.
    EXPECT_EQ(statementOf(modelFile, "RFT").find("/mass="), std::string::npos) << statementOf(modelFile, "RFT");
  };
  // The knee's moment in N m: the shank's and foot's masses bear on it.
  const auto kneeMoment = [](const std::string& table) {
    return "Compute_Model_Based_Data\n/RESULT_NAME=RKNEE_MOMENT\n/FUNCTION=JOINT_MOMENT\n/SEGMENT=RSK\n"
           "/REFERENCE_SEGMENT=RTH\n/RESOLUTION_COORDINATE_SYSTEM=RSK\n/NORMALIZATION=FALSE\n;\n"
           "Export_Data_To_Ascii_File\n/FILE_NAME=" +
           table + "\n/SIGNAL_TYPES=LINK_MODEL_BASED\n/SIGNAL_NAMES=RKNEE_MOMENT\n;\n";
  };
  const auto saveModelFile = [](const std::string& path) {
    return "Save_Model_Template\n/CALIBRATION_FILE=" + Standing() + "\n/MODEL_TEMPLATE=" + path + "\n;\n";
  };
  const std::pair<const char*, const char*> weights[] = {
      {"no_weight", ""}, {"weight_0", "weight /kgs=0;\n"}, {"weight_without_kgs", "weight /pounds=154;\n"}};
  for (const auto& [name, weight] : weights) {
    SCOPED_TRACE(name);
    const std::string n = name;
    const std::string first = settings.folder.File(n + "_first.txt");
    const std::string build = "Create_KSX_Model\n/CALIBRATION_FILE=" + Standing() + "\n;\nApply_Model_Template\n/MODEL_TEMPLATE=" +
                              Write(n + ".mod", weight + segments) + "\n/CALIBRATION_FILE=" + Standing() +
                              "\n;\nAssign_Model_File\n/MOTION_FILE_NAMES=" + Walking() + "\n;\nSelect_Active_File\n/FILE_NAME=" +
                              Walking() + "\n;\n" + kneeMoment(first) + saveModelFile(settings.folder.File(n + "_first.mod")) +
                              "File_Save_As\n/FILE_NAME=" + settings.folder.File(n + ".kwo") + "\n;\nFile_Save_As\n/FILE_NAME=" +
                              settings.folder.File(n + ".kwz") + "\n;\n";
    std::string out;
    Batch("'" + Walking() + "' -s '" + Write(n + "_build.kss", build) + "' --batch", out);
    expectMasses(ReadAll(settings.folder.File(n + "_first.mod")), "the first build");
    const std::vector<double> firstMoment = ExportedColumn(ReadAll(first), "RKNEE_MOMENT");
    ASSERT_GT(firstMoment.size(), 100u) << out;
    for (const char* extension : {".kwo", ".kwz"}) {
      SCOPED_TRACE(extension);
      const std::string again = settings.folder.File(n + "_again.txt"), without = settings.folder.File(n + "_without.txt"),
                        with = settings.folder.File(n + "_with.txt");
      const std::string rebuilt = settings.folder.File(n + "_rebuilt.mod"), given = settings.folder.File(n + "_given.mod");
      for (const std::string& file : {again, without, with, rebuilt, given}) fs::remove(file);
      const std::string reopened = "Build_Model\n/CALIBRATION_FILE=" + Standing() + "\n;\nSelect_Active_File\n/FILE_NAME=" +
                                   Walking() + "\n;\n" + kneeMoment(again) + AnkleMomentPerKilogram(without) +
                                   saveModelFile(rebuilt) + "Set_Subject_Weight\n/WEIGHT=52\n;\n" + saveModelFile(given) +
                                   AnkleMomentPerKilogram(with);
      EXPECT_EQ(Batch("'" + settings.folder.File(n + extension) + "' -s '" + Write(n + "_reopened.kss", reopened) + "' --batch", out),
                kw::app::kBatchLoggedErrors)
          << out;
      expectMasses(ReadAll(rebuilt), "rebuilt");
      expectMasses(ReadAll(given), "the mass given");
      const std::vector<double> moment = ExportedColumn(ReadAll(again), "RKNEE_MOMENT");
      ASSERT_EQ(moment.size(), firstMoment.size()) << out;
      for (size_t i = 0; i < moment.size(); i += 10) EXPECT_NEAR(moment[i], firstMoment[i], 1e-3 + 1e-4 * std::fabs(firstMoment[i])) << i;
      EXPECT_TRUE(HasLineWith(out, {"Error!", "RANKLE_MOMENT has no value", "no subject mass"})) << out;
      EXPECT_TRUE(ExportedColumn(ReadAll(without), "RANKLE_MOMENT").empty());
      double peak = 0.0;
      for (double value : ExportedColumn(ReadAll(with), "RANKLE_MOMENT")) peak = std::max(peak, std::fabs(value));
      EXPECT_GE(peak, 1.0) << out;
      EXPECT_LE(peak, 1.8) << out;
    }
  }
}

// The conventional model made without a model file stands on its 26.4 kg default (the pelvis is
// built from the sample's ASIS and sacrum markers). Saved as .kwo and .kwz and rebuilt after the
// workspace is reopened, it keeps that default, still not the subject's: the pelvis's momentum is
// the first build's, and per kilogram it is missing with a line naming the model.
TEST_F(BatchModelInputsTest, AReopenedConventionalModelRebuildsOnItsOwnDefault) {
  const auto momentum = [](const std::string& table) {
    return "Compute_Model_Based_Data\n/RESULT_NAME=PELVIS_MOMENTUM\n/FUNCTION=LINEAR_MOMENTUM\n/SEGMENT=RPV\n"
           "/NORMALIZATION=FALSE\n;\nCompute_Model_Based_Data\n/RESULT_NAME=PELVIS_MOMENTUM_PER_KG\n"
           "/FUNCTION=LINEAR_MOMENTUM\n/SEGMENT=RPV\n/NORMALIZATION=TRUE\n;\nExport_Data_To_Ascii_File\n/FILE_NAME=" +
           table + "\n/SIGNAL_TYPES=LINK_MODEL_BASED\n/SIGNAL_NAMES=PELVIS_MOMENTUM+PELVIS_MOMENTUM_PER_KG\n;\n";
  };
  const std::string first = settings.folder.File("conventional_first.txt");
  const std::string build = "Create_HH_Derived_Model\n/CALIBRATION_FILE=" + Standing() + "\n;\nAssign_Model_File\n/MOTION_FILE_NAMES=" +
                            Walking() + "\n/CALIBRATION_FILE=" + Standing() + "\n;\nSelect_Active_File\n/FILE_NAME=" + Walking() +
                            "\n;\n" + momentum(first) + "File_Save_As\n/FILE_NAME=" + settings.folder.File("conventional.kwo") +
                            "\n;\nFile_Save_As\n/FILE_NAME=" + settings.folder.File("conventional.kwz") + "\n;\n";
  std::string out;
  Batch("'" + Walking() + "' -s '" + Write("conventional_build.kss", build) + "' --batch", out);
  const std::vector<double> made = ExportedColumn(ReadAll(first), "PELVIS_MOMENTUM");
  ASSERT_GT(made.size(), 100u) << out;
  for (const char* extension : {".kwo", ".kwz"}) {
    SCOPED_TRACE(extension);
    const std::string again = settings.folder.File("conventional_again.txt");
    fs::remove(again);
    const std::string rebuild = "Build_Model\n/CALIBRATION_FILE=" + Standing() + "\n;\nSelect_Active_File\n/FILE_NAME=" +
                                Walking() + "\n;\n" + momentum(again);
    EXPECT_EQ(Batch("'" + settings.folder.File(std::string("conventional") + extension) + "' -s '" +
                        Write("conventional_rebuild.kss", rebuild) + "' --batch",
                    out),
              kw::app::kBatchLoggedErrors)
        << out;
    EXPECT_EQ(out.find("Default of 1.0kg"), std::string::npos) << out;
    EXPECT_TRUE(HasLineWith(out, {"Error!", "PELVIS_MOMENTUM_PER_KG has no value", "the model " + Standing(), "no subject mass"}))
        << out;
    EXPECT_TRUE(ExportedColumn(ReadAll(again), "PELVIS_MOMENTUM_PER_KG").empty());
    const std::vector<double> rebuilt = ExportedColumn(ReadAll(again), "PELVIS_MOMENTUM");
    ASSERT_EQ(rebuilt.size(), made.size()) << out;
    for (size_t i = 0; i < made.size(); i += 10) EXPECT_NEAR(rebuilt[i], made[i], 1e-4 + 1e-4 * std::fabs(made[i])) << i;
  }
}

// A change of the subject's mass or height is in effect for the next computation, whichever road
// it takes: the ankle's moment per kilogram (and divided by the trial's HEIGHT metric) after the
// change alone equals that after the change and Build_Model, on the shipped 52 kg model.
TEST_F(BatchModelInputsTest, TheSubjectsMassAndHeightActAtOnce) {
  const struct {
    const char* road;
    const char* change;
    bool height;  // compared divided by the trial's HEIGHT, else per kilogram
  } roads[] = {
      {"Set_Subject_Weight", "Set_Subject_Weight\n/WEIGHT=68\n;\n", false},
      {"Set_Model_Metric Mass", "Set_Model_Metric\n/METRIC_NAME=Mass\n/METRIC_VALUE=68\n;\n", false},
      {"Set_Subject_Height", "Set_Subject_Height\n/HEIGHT=1.75\n;\n", true},
      {"Set_Model_Metric Height", "Set_Model_Metric\n/METRIC_NAME=Height\n/METRIC_VALUE=1.75\n;\n", true},
  };
  const std::string model = LowerBodyModel(std::string(KESTROVA_SAMPLES) + "/lower_body.mdh");
  for (const auto& road : roads) {
    SCOPED_TRACE(road.road);
    const std::string name = road.height ? "RANKLE_BY_HEIGHT" : "RANKLE_MOMENT";
    const auto measured = [&](const std::string& table) {
      return road.height ? AnkleMomentByMetric(name, "HEIGHT", table) : AnkleMomentPerKilogram(table);
    };
    const std::string alone = settings.folder.File("alone.txt"), built = settings.folder.File("built.txt");
    fs::remove(alone);
    fs::remove(built);
    std::string out;
    ASSERT_EQ(Batch("'" + Walking() + "' -s '" + Write("alone.kss", model + road.change + measured(alone)) + "' --batch", out),
              kw::app::kBatchSucceeded)
        << out;
    ASSERT_EQ(Batch("'" + Walking() + "' -s '" +
                        Write("built.kss", model + road.change + "Build_Model\n;\n" + measured(built)) + "' --batch",
                    out),
              kw::app::kBatchSucceeded)
        << out;
    const std::vector<double> expected = ExportedColumn(ReadAll(built), name);
    const std::vector<double> moment = ExportedColumn(ReadAll(alone), name);
    ASSERT_GT(expected.size(), 100u);
    ASSERT_EQ(moment.size(), expected.size());
    double worst = 0.0;
    for (size_t i = 0; i < expected.size(); ++i) worst = std::max(worst, std::fabs(moment[i] - expected[i]));
    EXPECT_LT(worst, 1e-4);
  }
}

// A folder named as the model file of any kind of model is refused with its name and the reason;
// the run goes on and ends with 1, not a crash.
TEST_F(BatchModelInputsTest, AFolderNamedAsTheModelFileIsRefused) {
  const std::string folder = settings.folder.File("templates");
  fs::create_directories(folder);
  const struct {
    const char* create;
    bool named;  // the model is not the active one: Apply_Model_Template names it
  } kinds[] = {{"Create_KSX_Model", false}, {"Create_HH_Derived_Model", true}, {"Create_Hybrid_Model", false}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.create);
    const std::string script = std::string(kind.create) + "\n/CALIBRATION_FILE=" + Standing() +
                               "\n;\nApply_Model_Template\n/MODEL_TEMPLATE=" + folder + "\n" +
                               (kind.named ? "/CALIBRATION_FILE=" + Standing() + "\n" : std::string()) +
                               ";\nSelect_Active_File\n/FILE_NAME=ALL_FILES\n;\n";
    std::string out;
    EXPECT_EQ(Batch("-s '" + Write("folder.kss", script) + "' --batch", out), kw::app::kBatchLoggedErrors) << out;
    EXPECT_TRUE(HasLineWith(out, {"Error!", folder, "folder"})) << out;
    EXPECT_NE(out.find("Select_Active_File"), std::string::npos) << out;
  }
}

// A wand whose markers are not in the standing trial (they are in the pointer trials) leaves its tip
// to be computed there (the build's results say so): no failure is logged and the run ends with 0.
TEST_F(BatchModelInputsTest, AWandTheStandingTrialDoesNotShowBuildsWithoutAFailure) {
  const std::string script = LowerBodyModel(std::string(KESTROVA_SAMPLES) + "/lower_body.mdh") +
                             "HYBRID_DIGITIZING_WAND\n/WAND_ORIENTATION_MARKER1=WAND_1\n/WAND_ORIENTATION_MARKER2=WAND_2\n"
                             "/WAND_ORIENTATION_MARKER3=WAND_3\n/OFFSET_Z=-0.127\n/WAND_HAS_SPRING=FALSE\n;\n"
                             "Build_Model\n;\n";
  std::string out;
  EXPECT_EQ(Batch("'" + Walking() + "' -s '" + Write("wand.kss", script) + "' --batch", out), kw::app::kBatchSucceeded) << out;
  EXPECT_EQ(out.find("Failed to Create"), std::string::npos) << out;
}

// The right knee's angle (X, Y, Z) at each frame of an exported table; a frame without it is left out.
std::map<int, std::array<double, 3>> KneeAngles(const std::string& table) {
  std::map<int, std::array<double, 3>> frames;
  std::istringstream lines(table);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream cells(line);
    int frame = 0;
    std::array<double, 3> angle{};
    if (!(cells >> frame >> angle[0] >> angle[1] >> angle[2])) continue;
    if (std::none_of(angle.begin(), angle.end(), [](double v) { return v == -999999.0; })) frames[frame] = angle;
  }
  return frames;
}

// The largest difference of two tables' angles over the frames both have.
double LargestDifference(const std::map<int, std::array<double, 3>>& a, const std::map<int, std::array<double, 3>>& b) {
  double largest = 0.0;
  for (const auto& [frame, angle] : a) {
    const auto other = b.find(frame);
    if (other == b.end()) continue;
    for (size_t k = 0; k < 3; ++k) largest = std::max(largest, std::fabs(angle[k] - other->second[k]));
  }
  return largest;
}

// The laboratory turned to the walk's direction before the model is made is the model's, made the
// default or not, and whether its axes are written X or +X: the walk's knee angles are the same
// each way, and differ from those of the model made in the default orientation. A run that makes
// the axes the default writes no settings. A direction that names no axis is refused, not taken as
// the default.
TEST_F(BatchModelInputsTest, TheLaboratoryTurnedBeforeTheModelIsTheModelsWhetherOrNotMadeTheDefault) {
  std::string out;
  const auto knee = [this, &out](const std::string& name, const std::string& laboratory) {
    const std::string table = settings.folder.File(name + ".txt");
    const std::string script =
        laboratory + LowerBodyModel(std::string(KESTROVA_SAMPLES) + "/lower_body.mdh") +
        "Compute_Model_Based_Data\n/RESULT_NAME=RKNEE_ANGLE\n/FUNCTION=JOINT_ANGLE\n/SEGMENT=RSK\n"
        "/REFERENCE_SEGMENT=RTH\n;\nExport_Data_To_Ascii_File\n/FILE_NAME=" +
        table + "\n/SIGNAL_TYPES=LINK_MODEL_BASED\n/SIGNAL_NAMES=RKNEE_ANGLE\n;\n";
    EXPECT_EQ(Batch("'" + Walking() + "' -s '" + Write(name + ".kss", script) + "' --batch", out),
              kw::app::kBatchSucceeded)
        << out;
    return KneeAngles(ReadAll(table));
  };
  const std::string alongX = "Set_Laboratory_Coordinate_System\n/AP_DIRECTION=X\n/AXIAL_DIRECTION=Z\n";
  const auto turned = knee("turned", alongX + ";\n");
  const auto byDefault = knee("by_default", alongX + "/MAKE_DEFAULT=TRUE\n;\n");
  EXPECT_EQ(FilesIn(ConfigFolder()), std::vector<std::string>{}) << "no settings file written";
  EXPECT_TRUE(HasLineWith(out, {"not kept as the default", "writes no settings"})) << out;
  const auto unturned = knee("unturned", "");
  const auto signed_ = knee("signed", "Set_Laboratory_Coordinate_System\n/AP_DIRECTION=+X\n/AXIAL_DIRECTION=+Z\n;\n");
  ASSERT_GT(turned.size(), 400u);
  ASSERT_EQ(byDefault.size(), turned.size());
  EXPECT_LT(LargestDifference(turned, byDefault), 0.1);
  EXPECT_GT(LargestDifference(turned, unturned), 10.0);
  ASSERT_EQ(signed_.size(), turned.size());
  EXPECT_LT(LargestDifference(turned, signed_), 0.1);
  for (const char* given : {"/AP_DIRECTION=W\n", "/AP_DIRECTION=X\n/AXIAL_DIRECTION=up\n"}) {
    EXPECT_EQ(Batch("'" + Walking() + "' -s '" +
                        Write("unnamed.kss", std::string("Set_Laboratory_Coordinate_System\n") + given + ";\n") +
                        "' --batch",
                    out),
              kw::app::kBatchLoggedErrors)
        << out;
    EXPECT_TRUE(HasLineWith(out, {"Error!", std::string(given).find("up") != std::string::npos ? "\"up\"" : "\"W\"",
                                  "names no laboratory axis"}))
        << out;
  }
}

}  // namespace
}  // namespace batch
