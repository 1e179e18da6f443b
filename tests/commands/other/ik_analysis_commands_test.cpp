// Compute_Inverse_Kinematics_Residuals on the three-segment chain and Covariance_Matrix over
// per-file curves: the residual signals, the prior text and its read-back, and what they refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "commands/other/ik_analysis_commands.h"
#include "commands/other/other_commands.h"
#include "models/core/ik_fixture.h"
#include "models/core/inverse_kinematics.h"
#include "pipeline/pipeline_fixture.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"

namespace {

struct IKAnalysisFactories {
  IKAnalysisFactories() { kw::commands::AddOtherCommandFactories(); }
};

class IKAnalysis : private IKAnalysisFactories, public PipelineTest {
 protected:
  IKAnalysis() : models(objects), files(objects, models) {
    g_pDataTable = &table;
    g_pWorkspaceModelList = &models;
    g_pWorkspaceFileList = &files;
    auto created = iktest::MakeChainModel(&table);
    model = created.get();
    model->SetName("Chain");
    objects.Add(std::move(created));
    auto made = iktest::MakeChainTrial(table, *model, 6, iktest::ChainMotion,
                                       [](const std::string& marker, int32_t frame) { return marker != "S2" || frame != 4; });
    walk = made.get();
    walk->SetModelName("Chain");
    files.AddFileToWorkspace(made.release());
  }
  ~IKAnalysis() override {
    g_pWorkspaceFileList = nullptr;
    g_pWorkspaceModelList = nullptr;
    g_pDataTable = nullptr;
  }
  CRow* Residual(const std::string& name) {
    return table.FindSignal(walk->GetFileName(), name, SignalTypes::DERIVED, true, "IK_TARGET_RESIDUALS");
  }
  // The prior Covariance_Matrix wrote, as the Bayesian pose reads it; false when it does not read.
  static bool ReadPrior(const std::string& path, kw::models::BayesianPriorText& prior) {
    std::ifstream in(path);
    std::stringstream written;
    written << in.rdbuf();
    std::string refusal;
    const bool read = kw::models::ParseBayesianPrior(written.str(), prior, refusal);
    EXPECT_TRUE(read) << refusal;
    return read;
  }

  // A per-file 101-point curve of the walking trial: value(j) at point j.
  void AddCurve(const std::string& name, const std::string& folder, const std::function<float(int)>& value) {
    auto* row = new CRow(walk->GetFileName(), name, folder, SignalTypes::P2D, 1);
    row->componentsStored = row->componentsUsed = 2;
    for (int j = 0; j <= 100; ++j) row->samples.insert(row->samples.end(), {static_cast<float>(j), value(j)});
    table.AddSignal(row);
  }
  // Covariance_Matrix writing the prior at path without an error, read back.
  bool WritePrior(const std::string& path, kw::models::BayesianPriorText& prior) {
    RunText("Covariance_Matrix\n/OUTPUT_FILE=" + path + "\n;\n");
    EXPECT_EQ(ErrorCount(), 0);
    return ReadPrior(path, prior);
  }

  CDataTable table;
  CObjList objects;
  CWorkspaceModelList models;
  CWorkspaceFileList files;
  LinkModelBase* model = nullptr;
  ZIdCapDataFile* walk = nullptr;
};

TEST_F(IKAnalysis, ResidualsPerTargetAndAxisWithGapsWhereNothingIsKnown) {
  // Frame 3 of T1 measured 2 mm off in X; the shank has no pose at frame 5.
  CRow* t1 = table.FindSignal(walk->GetFileName(), "T1", SignalTypes::TARGET, false, "");
  t1->samples[2 * 5] += 0.002f;
  walk->SetSegmentResidual(5, model->FindSegmentIndex("RSK"), -999999.0f);
  RunText("Compute_Inverse_Kinematics_Residuals\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  ASSERT_NE(Residual("RTH_T1_X"), nullptr);
  EXPECT_NEAR(Residual("RTH_T1_X")->GetValue(3, 0), 0.002f, 1e-6f);
  EXPECT_NEAR(Residual("RTH_T1_Y")->GetValue(3, 0), 0.0f, 1e-6f);
  EXPECT_NEAR(Residual("RTH_T1_X")->GetValue(2, 0), 0.0f, 1e-6f);
  EXPECT_EQ(Residual("RSK_S2_Z")->GetValue(4, 0), -999999.0f);  // not measured
  EXPECT_EQ(Residual("RSK_S1_X")->GetValue(5, 0), -999999.0f);  // no pose
  EXPECT_EQ(Residual("RSK_S1_X")->rate, 100.0f);
  // A second run replaces the first run's values.
  t1->samples[2 * 5] -= 0.002f;
  RunText("Compute_Inverse_Kinematics_Residuals\n;\n");
  EXPECT_NEAR(Residual("RTH_T1_X")->GetValue(3, 0), 0.0f, 1e-6f);

  // Without a motion file: the catalogue's warning and a failure.
  files.RemoveFile(walk->GetFileName());
  log = CProcessingLog();
  RunText("Compute_Inverse_Kinematics_Residuals\n;\n");
  EXPECT_TRUE(Logged("\tWarning! No model was specified. Attempting to find the Current model."));
}

kw::commands::CovarianceFileCurves Curves(const std::string& name, float ik, float residual) {
  kw::commands::CovarianceFileCurves curves;
  curves.fileName = name;
  curves.ikNames = {"RTH_Rot1", "RSK_Rot1"};
  curves.residualNames = {"RTH_T1_X", "RTH_T1_Y", "RTH_T1_Z"};
  curves.ikCurves = {std::vector<float>(101, ik), std::vector<float>(101, 2 * ik)};
  curves.ikModel = {std::vector<float>(101, 0.0f), std::vector<float>(101, 0.0f)};
  curves.residualCurves.assign(3, std::vector<float>(101, residual));
  return curves;
}

TEST_F(IKAnalysis, CovarianceTextReadsBackAsAPrior) {
  std::string text, refusal;
  // Two files: deviations +-1 and +-2 (variances 1 and 4), residuals +-0.5 (variance 0.25).
  std::vector<kw::commands::CovarianceFileCurves> two{Curves("a", 1.0f, 0.5f), Curves("b", -1.0f, -0.5f)};
  two[1].ikCurves[0][7] = -999999.0f;  // a missing point is skipped: one value, variance floored
  ASSERT_TRUE(kw::commands::CovariancePriorText(two, text, refusal)) << refusal;
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "NoOfIKDofs =   2   NoOfResidualCoordinates=   3\n");
  EXPECT_NE(text.find("\nRTH_T1_X\tRTH_T1_Y\tRTH_T1_Z\t\nRTH_Rot1\tRSK_Rot1\t\n  0\nIK Inverted CoVariance Matrix\n"
                      " 1.00000  0.00000 \n 0.00000  0.25000 \nTarget Inverted CoVariance Matrix\n 4.00000 "),
            std::string::npos)
      << text.substr(0, 300);
  kw::models::BayesianPriorText prior;
  ASSERT_TRUE(kw::models::ParseBayesianPrior(text, prior, refusal)) << refusal;
  EXPECT_EQ(prior.coordinateNames, two[0].residualNames);
  EXPECT_EQ(prior.variableNames, two[0].ikNames);
  EXPECT_FLOAT_EQ(static_cast<float>(prior.variableMatrices[7][0]), 0.001f);
  EXPECT_FLOAT_EQ(static_cast<float>(prior.coordinateMatrices[100][8]), 4.0f);

  // One file: every variance floored, 0.00100 on the diagonals.
  ASSERT_TRUE(kw::commands::CovariancePriorText({Curves("a", 1.0f, 0.5f)}, text, refusal));
  EXPECT_NE(text.find("IK Inverted CoVariance Matrix\n 0.00100  0.00000 \n"), std::string::npos);
  // Files whose lists differ are refused.
  two[1].residualNames.pop_back();
  two[1].residualCurves.pop_back();
  EXPECT_FALSE(kw::commands::CovariancePriorText(two, text, refusal));
  EXPECT_NE(refusal.find("b does not hold"), std::string::npos);
}

TEST_F(IKAnalysis, CovarianceCommandWritesTheFileOrSaysWhy) {
  // Per-file curves of the walking trial: value at 2 j + 1.
  for (const auto& [name, folder] : std::vector<std::pair<std::string, std::string>>{
           {"RTH_Rot1", "INVERSE_KINEMATICS"}, {"RTH_X_Rot2", "INVERSE_KINEMATICS"}, {"Knee", "INVERSE_KINEMATICS"},
           {"RTH_T1_X", "IK_TARGET_RESIDUALS"}})
    AddCurve(name, folder, [](int j) { return 0.1f * static_cast<float>(j); });
  const std::string path = scratch.File("prior.txt");
  // Each coordinate once ("RTH_X_Rot2" holds "Rot" and "_X"); "Knee" holds neither.
  kw::models::BayesianPriorText prior;
  ASSERT_TRUE(WritePrior(path, prior));
  EXPECT_EQ(prior.variableNames, (std::vector<std::string>{"RTH_Rot1", "RTH_X_Rot2"}));
  EXPECT_EQ(prior.coordinateNames, std::vector<std::string>{"RTH_T1_X"});

  log = CProcessingLog();
  RunText("Covariance_Matrix\n;\n");
  EXPECT_TRUE(Logged("\tError! Parameter OUTPUT_FILE is not specified, and it is a required parameter!"));
  log = CProcessingLog();
  RunText("Covariance_Matrix\n/OUTPUT_FILE=" + scratch.File("missing/folder/prior.txt") + "\n;\n");
  EXPECT_EQ(ErrorCount(), 1);
}

// The prior is read word by word: names of blanks, a tab, blanks around them, UTF-8 letters, and
// one that would become another's word are written as words, each so changed said with the file;
// every name stays in its place, and the missing points (first, middle, last) leave the file whole.
TEST_F(IKAnalysis, CovarianceWritesEachNameAsOneWord) {
  const struct {
    std::string name, folder, word;
  } names[] = {
      {"RTH_R Knee_X", "IK_TARGET_RESIDUALS", "RTH_R_Knee_X"},
      {"RTH_A_B_X", "IK_TARGET_RESIDUALS", "RTH_A_B_X"},
      {"RTH_Tab\tT_Y", "IK_TARGET_RESIDUALS", "RTH_Tab_T_Y"},
      {" RTH_Gelenk Kn\xC3\xB6" "chel_Z ", "IK_TARGET_RESIDUALS", "RTH_Gelenk_Kn\xC3\xB6" "chel_Z"},  // the table trims
      {"RTH_A B_X", "IK_TARGET_RESIDUALS", "RTH_A_B_X_2"},
      {"RTH_Rot1", "INVERSE_KINEMATICS", "RTH_Rot1"},
      {"RTH Beugung_Rot2", "INVERSE_KINEMATICS", "RTH_Beugung_Rot2"},
  };
  for (const auto& n : names)
    AddCurve(n.name, n.folder, [](int j) { return j % 50 == 0 ? -999999.0f : 0.1f * static_cast<float>(j); });
  const std::string path = scratch.File("prior.txt");
  kw::models::BayesianPriorText prior;
  ASSERT_TRUE(WritePrior(path, prior));
  std::vector<std::string> coordinates, variables;
  for (const auto& n : names) (n.folder == "INVERSE_KINEMATICS" ? variables : coordinates).push_back(n.word);
  // The table keeps its rows sorted by name: compare as sets.
  std::sort(coordinates.begin(), coordinates.end());
  std::sort(variables.begin(), variables.end());
  std::vector<std::string> readCoordinates = prior.coordinateNames, readVariables = prior.variableNames;
  std::sort(readCoordinates.begin(), readCoordinates.end());
  std::sort(readVariables.begin(), readVariables.end());
  EXPECT_EQ(readCoordinates, coordinates);
  EXPECT_EQ(readVariables, variables);
  EXPECT_TRUE(Logged("\tWarning! " + path + ": the signal name \"RTH_Tab\\tT_Y\" holds a blank, a tab or a line end, "
                     "which a word of the file cannot hold; it is written \"RTH_Tab_T_Y\""));
  EXPECT_TRUE(Logged("\tWarning! " + path + ": the signal name \"RTH_A B_X\" holds a blank, a tab or a line end, "
                     "which a word of the file cannot hold; it is written \"RTH_A_B_X_2\", as \"RTH_A_B_X\" is "
                     "another name's"));
  EXPECT_EQ(Lines(LOG_WARNING).size(), 5u);
}

// A solved trial whose curves no step made: Covariance_Matrix makes them from its solved frames
// (P2D signals beside the solve's, which the Bayesian pose's expected values read too).
TEST_F(IKAnalysis, CovarianceMakesTheCurvesOfASolvedTrial) {
  for (const char* name : {"RPV", "RTH", "RSK"}) model->FindSegment(name)->ikFilterFrequency = 0.0f;
  model->ComputeInverseKinematics(walk, &log);
  RunText("Compute_Inverse_Kinematics_Residuals\n;\n");
  const std::string path = scratch.File("solved_prior.txt");
  RunText("Covariance_Matrix\n/OUTPUT_FILE=" + path + "\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_TRUE(Logged("\tThe 101-point curves of the inverse kinematics of " + walk->GetFileName() +
                     " were made from its solved frames 1 to 6."));
  kw::models::BayesianPriorText prior;
  ASSERT_TRUE(ReadPrior(path, prior));
  EXPECT_EQ(prior.variableNames.size(), 10u);
  EXPECT_EQ(prior.coordinateNames.size(), 27u);
  const CRow* knee = table.FindSignal(walk->GetFileName(), "RSK_Rot1", SignalTypes::P2D, true, "INVERSE_KINEMATICS");
  ASSERT_NE(knee, nullptr);
  const CRow* solved = table.FindSignal(walk->GetFileName(), "RSK_Rot1", SignalTypes::DERIVED, true, "INVERSE_KINEMATICS");
  EXPECT_FLOAT_EQ(knee->GetValue(101, 1), solved->GetValue(6, 0));
  EXPECT_NEAR(walk->FitInverseKinematicsPolynomial("RSK_Rot1", 0), solved->GetValue(1, 0), 1e-3);
  kw::models::SetIKModelInProgress(nullptr);
}

}  // namespace
