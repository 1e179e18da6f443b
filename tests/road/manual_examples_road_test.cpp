// The conventional gait page's scripts, run as the page shows them on a lab's trials: the sample26
// pair written again with two PSIS markers in place of the sacrum and the subject's data in the
// standing trial's PROCESSING group. The sacrum made as the PSIS midpoint lets the model build its
// pelvis, and the PROCESSING chain gives the model the subject's mass, height, leg lengths and knee
// width, the hips where those leg lengths put them; a name the trial lacks is an error.
#include "manual_examples.h"
#include "scripted_model_road.h"

#include "commands/data_management/data_management_commands.h"
#include "commands/file_management/file_management_commands.h"
#include "commands/file_open_import/file_open.h"
#include "commands/file_save_export/file_save_export_commands.h"
#include "commands/signal_math/signal_math_commands.h"
#include "models/classic/vcm_model.h"
#include "pipeline/data_value_command.h"

namespace {

using namespace road;

class ManualExamplesRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(StandingPath()) || !fs::exists(WalkingPath())) GTEST_SKIP() << "no sample26 trials under " << SampleFolder();
    kw::models::AddModelBuildingCommandFactories();
    kw::models::AddModelManagementCommandFactories();
    kw::models::AddModelBasedDataCommandFactories();
    kw::files::AddFileManagementCommandFactories();
    kw::files::AddFileOpenImportCommandFactories();
    kw::commands::AddSignalMathCommandFactories();
    kw::commands::AddDataManagementCommandFactories();
    kw::exporters::AddFileSaveExportCommandFactories();
    workspace_ = std::make_unique<RoadWorkspace>();
    kw::models::InstallClassicModels();
    catalogue_ = std::make_unique<CCommandCatalogue>();
    RegisterAllCommands(*catalogue_);
    // The program's reader of a loaded trial's C3D parameters.
    kw::pipeline::SetC3DParameterReader([](const std::string& file, const std::string& group, const std::string& name,
                                           std::vector<float>& numbers, std::vector<std::string>& texts) {
      auto* c3d = dynamic_cast<C3DFile*>(g_pWorkspaceFileList->FindFile(file));
      int width = 0;
      return c3d != nullptr && C3DFile::GetParameterValues(c3d, group, name, numbers, texts, width);
    });
    lab_ = workspace_->scratch.Path("lab");
    fs::create_directories(lab_);
  }
  void TearDown() override {
    kw::pipeline::SetC3DParameterReader({});
    catalogue_.reset();
    workspace_.reset();
    kw::models::RemoveClassicModels();
  }

  // The lab's trials, Standing.c3d and Walk.c3d: RPSI and LPSI 0.2 ASIS distances either side of
  // the sacrum (so their midpoint is the sacrum), no sacrum marker, and the subject's data in the
  // standing trial's PROCESSING group.
  void WriteLabTrials() {
    const std::string standing = lab_ + "/raw_standing.c3d", walk = lab_ + "/raw_walk.c3d";
    fs::copy_file(StandingPath(), standing);
    fs::copy_file(WalkingPath(), walk);
    std::string script = "File_Open\n/FILE_NAME=" + standing + "\n;\nFile_Open\n/FILE_NAME=" + walk +
                         "\n;\nSelect_Active_File\n/FILE_NAME=ALL_FILES\n;\n";
    for (const auto& [name, sign] : {std::pair{"RPSI", "+"}, std::pair{"LPSI", "-"}})
      script += std::string("Evaluate_Expression\n/EXPRESSION=TARGET::ORIGINAL::SACRUM") + sign +
                "0.2*(TARGET::ORIGINAL::R_ASIS-TARGET::ORIGINAL::L_ASIS)\n/RESULT_NAME=" + name +
                "\n/RESULT_TYPE=TARGET\n;\n";
    script += "Remove_Signals\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=SACRUM\n;\n";
    Run(script);
    auto* c3d = dynamic_cast<C3DFile*>(g_pWorkspaceFileList->FindFile(standing));
    ASSERT_NE(c3d, nullptr);
    ASSERT_GT(c3d->CreateGroup("PROCESSING", "subject data"), 0);
    for (const auto& [name, value] : {std::pair{"Bodymass", 61.5f}, std::pair{"Height", 1700.0f},
                                      std::pair{"RLegLength", kRightLeg * 1000.0f}, std::pair{"LLegLength", kLeftLeg * 1000.0f},
                                      std::pair{"RKneeWidth", 118.0f}})
      ASSERT_NE(c3d->WriteFloatScalar(name, "PROCESSING", value, "subject"), nullptr);
    for (const auto& [from, to] : {std::pair{standing, "Standing.c3d"}, std::pair{walk, "Walk.c3d"}})
      Run("Export_C3DFile\n/OLD_FILE_NAME=" + from + "\n/NEW_FILE_NAME=" + lab_ + "/" + to +
          "\n/EXPORT_PROCESSED_DATA=TRUE\n;\nFile_Close\n/FILE_NAME=" + from + "\n;\n");
    ASSERT_EQ(ErrorLines(log_), "");
    ASSERT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 0);
    log_ = CProcessingLog();
  }
  void Run(const std::string& text) { RunScriptText(text, log_); }
  bool Logged(const std::string& text) const {
    for (const auto& entry : log_.entries)
      if (entry.text == text) return true;
    return false;
  }
  LinkModel_VCM* Model(const std::string& standing) {
    return dynamic_cast<LinkModel_VCM*>(CWorkspaceModelList::FindModelByName(standing, g_pWorkspaceFileList->objectList));
  }

  // The leg lengths the lab measured on the subject (metres): shorter than ASIS to ankle marker.
  static constexpr float kRightLeg = 0.80f, kLeftLeg = 0.805f;

  std::unique_ptr<RoadWorkspace> workspace_;
  std::unique_ptr<CCommandCatalogue> catalogue_;
  CProcessingLog log_;
  std::string lab_;
};

TEST_F(ManualExamplesRoad, ThePsisTrialGetsItsSacrumAndThePROCESSINGGroupGivesTheSubjectData) {
  WriteLabTrials();
  // Without the sacrum the pelvis, and so the model, cannot be built (on a copy of the trial, which
  // the page's script then opens as a motion file).
  const std::string plain = lab_ + "/Plain.c3d";
  fs::copy_file(lab_ + "/Standing.c3d", plain);
  Run("Create_HH_Derived_Model\n/CALIBRATION_FILE=" + plain + "\n;\n");
  ASSERT_NE(Model(plain), nullptr);
  EXPECT_FALSE(Model(plain)->FindSegment("RPV")->isBuilt);
  EXPECT_NE(ErrorLines(log_).find("the sacrum marker labelled SACR or SACRUM"), std::string::npos) << ErrorLines(log_);

  log_ = CProcessingLog();

  const std::vector<std::string> psis = ManualExamples("conventional-gait.md", lab_, "A trial with PSIS markers and no sacrum");
  ASSERT_EQ(psis.size(), 2u);
  Run(psis[0]);
  EXPECT_TRUE(Logged("\tResult=\tTARGET::PROCESSED::SACR"));
  Run(psis[1]);
  const std::string standing = lab_ + "/Standing_sacr.c3d", walk = lab_ + "/Walk_sacr.c3d";
  LinkModel_VCM* model = Model(standing);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->pelvisMarkers.third, "SACR");
  const CSegment_Base* pelvis = model->FindSegment("RPV");
  ASSERT_NE(pelvis, nullptr);
  EXPECT_TRUE(pelvis->isBuilt);
  // The sacrum the model read is the midpoint, the old sacrum marker, and the new files kept the
  // markers beside it.
  kw::models::gait::Point sacr{}, right{}, left{}, asis{};
  ASSERT_TRUE(model->StaticPosition("SACR", sacr));
  ASSERT_TRUE(model->StaticPosition("RPSI", right));
  ASSERT_TRUE(model->StaticPosition("LPSI", left));
  EXPECT_TRUE(model->StaticPosition("R_ASIS", asis));
  for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(sacr[c], (right[c] + left[c]) / 2.0f, 1e-4f);
  // The walk is posed: the pelvis in most frames.
  ZIdCapDataFile* walking = g_pWorkspaceFileList->FindFile(walk);
  ASSERT_NE(walking, nullptr);
  const int32_t s = model->FindSegmentIndex("RPV");
  int posed = 0;
  for (int32_t f = 1; f <= walking->m_FrameCount; ++f) posed += walking->GetSegmentResidual(f, s) != -999999.0f ? 1 : 0;
  EXPECT_GT(posed, walking->m_FrameCount / 2);

  const std::vector<std::string> subject =
      ManualExamples("conventional-gait.md", lab_, "Subject data from the trial's PROCESSING group");
  ASSERT_EQ(subject.size(), 1u);
  log_ = CProcessingLog();
  Run(subject[0]);
  EXPECT_DOUBLE_EQ(model->GetSubjectMass(), 61.5);
  EXPECT_NEAR(model->GetSubjectHeight(), 1.7, 1e-6);
  EXPECT_FLOAT_EQ(model->gaitMeasurements.rightKneeWidth, 0.118f);
  EXPECT_TRUE(model->FindSegment("RPV")->isBuilt);
  EXPECT_TRUE(Logged("\t::BODYMASS= \t61.5")) << ErrorLines(log_);
  // The legs are not built (the trial's markers have no Helen Hayes names): every marker the build
  // lacks is named, also one no marker of the trial stands for.
  for (const char* blank : {"  and ", "markers  ", "marker  ", " and  "})
    EXPECT_EQ(ErrorLines(log_).find(blank), std::string::npos) << ErrorLines(log_);
  // The hips follow the lab's leg lengths: the AP distance is derived from them again.
  const GaitMeasurements& m = model->gaitMeasurements;
  EXPECT_NEAR(m.rightLegLength, kRightLeg, 1e-6f);
  EXPECT_NEAR(m.leftLegLength, kLeftLeg, 1e-6f);
  EXPECT_NEAR(m.apDistance, (kLeftLeg + kRightLeg) * 0.0644 - 0.04856, 1e-6);
  EXPECT_NEAR(m.hipOffset, (kLeftLeg + kRightLeg) * 0.0575 - 0.0153, 1e-6);

  // A name the trial does not carry stops the chain's measurement with an error naming the item;
  // the model keeps its knee width.
  std::string lacking = subject[0];
  lacking.replace(lacking.find("RKneeWidth"), 10, "KneeWidthR");
  log_ = CProcessingLog();
  Run(lacking);
  EXPECT_NE(ErrorLines(log_).find("RightKneeWidth"), std::string::npos) << ErrorLines(log_);
  EXPECT_FLOAT_EQ(model->gaitMeasurements.rightKneeWidth, 0.118f);
}

// Create_HH_Derived_Model does not make its model the active one; with it alone in the workspace,
// Set_Subject_Weight and Set_Anatomical_Measurements given no model name find it.
TEST_F(ManualExamplesRoad, CommandsNamingNoModelFindTheOnlyOne) {
  fs::copy_file(StandingPath(), lab_ + "/Standing.c3d");
  Run("Create_HH_Derived_Model\n/CALIBRATION_FILE=" + lab_ + "/Standing.c3d\n;\n");
  LinkModel_VCM* model = Model(lab_ + "/Standing.c3d");
  ASSERT_NE(model, nullptr);
  ASSERT_EQ(g_pWorkspaceModelList->currentModel, nullptr);
  log_ = CProcessingLog();
  Run("Set_Subject_Weight\n/WEIGHT=61.5\n;\nSet_Anatomical_Measurements\n/RightKneeWidth=0.118\n;\n");
  EXPECT_EQ(ErrorLines(log_), "");
  EXPECT_DOUBLE_EQ(model->GetSubjectMass(), 61.5);
  EXPECT_FLOAT_EQ(model->gaitMeasurements.rightKneeWidth, 0.118f);
}

// The model Create_HH_Derived_Model makes is not the active one: the page's Set_Subject_Weight names
// it, and its mass changes while the active hybrid model's stays.
TEST_F(ManualExamplesRoad, ACommandNamingTheConventionalModelFindsIt) {
  const std::string hybrid = lab_ + "/Hybrid.c3d";
  fs::copy_file(StandingPath(), lab_ + "/Standing.c3d");
  fs::copy_file(StandingPath(), hybrid);
  Run("Create_Hybrid_Model\n/CALIBRATION_FILE=" + hybrid + "\n;\n");
  IWorkspaceLinkModel* active = g_pWorkspaceModelList->currentModel;
  ASSERT_NE(active, nullptr);
  const double mass = active->GetSubjectMass();
  // The page's own model example runs on the samples (in the manual's script test); here the
  // model is made on the lab's standing trial the next example names.
  Run("Create_HH_Derived_Model\n/CALIBRATION_FILE=" + lab_ + "/Standing.c3d\n;\n");
  const std::vector<std::string> examples = ManualExamples("conventional-gait.md", lab_, "Which model later commands find");
  ASSERT_EQ(examples.size(), 1u);
  Run(examples[0]);
  LinkModel_VCM* model = Model(lab_ + "/Standing.c3d");
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(g_pWorkspaceModelList->currentModel, active);
  EXPECT_DOUBLE_EQ(model->GetSubjectMass(), 61.5);
  EXPECT_EQ(active->GetSubjectMass(), mass);
}

}  // namespace
