// Batch runs of model scripts given what a lab gets wrong: a template without the subject's mass,
// a folder named as the model file, a digitizing wand whose markers only the pointer trials carry.
// Each run ends with the exit status its log earns and says what it could not use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "app/batch_run.h"
#include "batch_fixture.h"
#include "road/classic_model_files.h"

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
  static bool HasLineWith(const std::string& out, const std::vector<std::string>& words) {
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      if (std::all_of(words.begin(), words.end(), [&line](const std::string& w) { return line.find(w) != std::string::npos; }))
        return true;
    }
    return false;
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

// Divided by the trial's MASS metric (NORMALIZE_TO_LOCAL_METRIC) in place of the model's mass, the
// moment of the shipped template's model (52 kg) is the moment per kilogram; of the same template
// without its mass it is missing, the metric holding no default, and a line names the model.
TEST_F(BatchModelInputsTest, TheMassMetricHoldsOnlyTheMassGiven) {
  const auto byMassMetric = [](const std::string& table) {
    return "Compute_Model_Based_Data\n/RESULT_NAME=RANKLE_BY_MASS\n/FUNCTION=JOINT_MOMENT\n/SEGMENT=RFT\n"
           "/REFERENCE_SEGMENT=RSK\n/RESOLUTION_COORDINATE_SYSTEM=RSK\n/NORMALIZATION=TRUE\n"
           "/NORMALIZATION_METHOD=NORMALIZE_TO_LOCAL_METRIC\n/NORMALIZATION_METRIC=MASS\n;\n"
           "Export_Data_To_Ascii_File\n/FILE_NAME=" +
           table + "\n/SIGNAL_TYPES=LINK_MODEL_BASED\n/SIGNAL_NAMES=RANKLE_BY_MASS\n;\n";
  };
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

// The six-degree-of-freedom and conventional models read from model files that give no mass (the
// build takes 1 kg for the segments), saved as .kwo and .kwz and as a model file: each workspace
// reopens with the model still without the subject's mass, its moment per kilogram missing with a
// line naming the model, until Set_Subject_Weight gives the mass; the model file gives none.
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

}  // namespace
}  // namespace batch
