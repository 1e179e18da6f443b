// The legacy models the Model menu makes without a standing trial (balance, jumping, arm and robot
// arm), each posed on the sample26 walk from angle signals given to it. None takes the mass it is
// made with for the subject's: a momentum per kilogram stays missing, with an error naming the
// model and the mass, until Set_Subject_Weight gives the mass, which scales the subject's
// segments and leaves the robot's links as they are.
#include "scripted_model_road.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "models/classic/kinarm_arm_model.h"
#include "models/classic/vcm_model.h"
#include "models/devices/device_models.h"
#include "workspace/document/document_globals.h"

namespace road {
namespace {

class LegacyDialogs : public RoadDialogs {
 public:
  std::optional<std::string> EnterModelName(const std::vector<std::string>& /*names*/) override { return name; }
  std::string name;
};

class LegacyModelsRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(WalkingPath())) GTEST_SKIP() << "no sample26 trials under " << SampleFolder();
    kw::models::AddModelBuildingCommandFactories();
    kw::models::AddModelManagementCommandFactories();
    kw::models::AddModelBasedDataCommandFactories();
    workspace = std::make_unique<RoadWorkspace>();
    workspace->document->SetDialogs(&dialogs);
    kw::models::InstallClassicModels();
    kw::models::InstallDeviceModels();
    catalogue = std::make_unique<CCommandCatalogue>();
    RegisterAllCommands(*catalogue);
    OpenFileIntoWorkspace(WalkingPath());
    ZIdCapDataFile* walking = workspace->Walking();
    ASSERT_NE(walking, nullptr);
    // The joint angles (radians, one a frame) the chain and the arms are posed from: a slow swing.
    const auto angle = [walking](double amplitude, double phase) {
      std::vector<float> values;
      for (int32_t f = 1; f <= walking->m_FrameCount; ++f)
        values.push_back(static_cast<float>(amplitude * std::sin(2.0 * 3.14159265358979 * f / 200.0 + phase)));
      return values;
    };
    for (const auto& [name, values] :
         std::vector<std::pair<const char*, std::vector<float>>>{{"FOOT", angle(0.1, 0.0)},  {"SHANK", angle(0.3, 0.5)},
                                                                 {"THIGH", angle(0.4, 1.0)}, {"TORSO", angle(0.1, 1.5)},
                                                                 {"SHOANG", angle(0.6, 0.0)}, {"ELBANG", angle(0.8, 0.7)}}) {
      auto row = std::make_unique<CRow>(WalkingPath(), name, "", SignalTypes::ANALOG, 0);
      row->componentsStored = row->componentsUsed = 1;
      row->samples = values;
      ASSERT_TRUE(g_pDataTable->AddSignal(row.get()));
      row.release();
    }
    dialogs.assign = [this] {
      if (auto* model = dynamic_cast<LinkModelBase*>(g_pWorkspaceModelList->currentModel))
        model->AssignToMotionFile(*workspace->Walking());
    };
  }
  void TearDown() override {
    catalogue.reset();
    workspace.reset();
    kw::models::RemoveDeviceModels();
    kw::models::RemoveClassicModels();
  }
  // The walk's values of the signal's components, frames without a value left out.
  static std::vector<float> Values(const std::string& name) {
    const CRow* row = g_pDataTable->FindSignal(WalkingPath(), name, SignalTypes::LINK_MODEL_BASED, false, "");
    std::vector<float> values;
    if (row == nullptr) return values;
    for (size_t i = 0; i + 2 < row->samples.size(); i += 3)
      if (row->samples[i] != -999999.0f) values.insert(values.end(), row->samples.begin() + i, row->samples.begin() + i + 3);
    return values;
  }
  static bool Logged(const CProcessingLog& log, const std::vector<std::string>& words) {
    for (const auto& entry : log.entries) {
      bool all = true;
      for (const std::string& word : words) all = all && entry.text.find(word) != std::string::npos;
      if (all) return true;
    }
    return false;
  }

  std::unique_ptr<RoadWorkspace> workspace;
  LegacyDialogs dialogs;
  std::unique_ptr<CCommandCatalogue> catalogue;
};

// A model made from its menu item computes nothing per kilogram from the mass it was made with.
// Given the subject's mass, the balance, jumping and arm models' segments (the subject's) scale to
// it, the robot arm's (the robot's links) keep their masses.
TEST_F(LegacyModelsRoad, NoneTakesTheMassItIsMadeWithForTheSubjects) {
  const struct {
    const char* name;
    std::function<void(CKestrovaDoc&)> menuItem;
    const char* segment;  // one the angle signals move
    double made;          // the mass the model is made with
    bool subjectsSegments;
  } kinds[] = {{"balance", [](CKestrovaDoc& d) { d.OnCreateBalanceModel(); }, "RSK", 75.0, true},
               {"jumping", [](CKestrovaDoc& d) { d.OnCreateJumpModel(); }, "RSK", 75.0, true},
               {"arm", [](CKestrovaDoc& d) { d.OnCreateArmModel(); }, "RFA", 75.0, true},
               {"robot arm", [](CKestrovaDoc& d) { d.OnCreateKinArmModel(); }, "RFA", 4.0, false}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    dialogs.name = kind.name;
    kind.menuItem(*workspace->document);
    IWorkspaceLinkModel* model = g_pWorkspaceModelList->currentModel;
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->GetName(), kind.name);
    ASSERT_EQ(workspace->Walking()->GetModelName(), kind.name);
    EXPECT_DOUBLE_EQ(model->GetSubjectMass(), kind.made);
    g_pWorkspaceFileList->SetSelection(WalkingPath(), false);
    // The segment's linear momentum, per kilogram (default normalisation) or not.
    const auto compute = [&kind](const char* normalised) {
      return std::string("Compute_Model_Based_Data\n/RESULT_NAME=MOMENTUM\n/FUNCTION=LINEAR_MOMENTUM\n/SEGMENT=") +
             kind.segment + "\n/NORMALIZATION=" + normalised + "\n;\n";
    };
    CProcessingLog log;
    RunScriptText(compute("TRUE"), log);
    EXPECT_TRUE(Values("MOMENTUM").empty());
    EXPECT_TRUE(Logged(log, {"Error!", "MOMENTUM has no value", "the model " + std::string(kind.name), "no subject mass"}))
        << ErrorLines(log);
    RunScriptText(compute("FALSE"), log);
    const std::vector<float> made = Values("MOMENTUM");
    ASSERT_GT(made.size(), 100u) << ErrorLines(log);

    // Given the mass (the model named as it was made), the momentum per kilogram is there.
    log = CProcessingLog();
    RunScriptText("Set_Subject_Weight\n/LINK_MODEL_NAME=" + std::string(kind.name) + "\n/WEIGHT=60\n;\n" + compute("TRUE"), log);
    EXPECT_DOUBLE_EQ(model->GetSubjectMass(), 60.0) << ErrorLines(log);
    const std::vector<float> perKilogram = Values("MOMENTUM");
    ASSERT_EQ(perKilogram.size(), made.size()) << ErrorLines(log);
    const double scale = kind.subjectsSegments ? 60.0 / kind.made : 1.0;
    for (size_t i = 0; i < made.size(); i += 50)
      EXPECT_NEAR(perKilogram[i] * 60.0, made[i] * scale, 1e-4 * std::fabs(made[i]) + 1e-7) << i;
  }
}

// The robot arm is kept in a workspace: saved as .kwo and .kwz it reopens still without the
// subject's mass (its 4 kg default), and with the mass given it reopens with that mass.
TEST_F(LegacyModelsRoad, TheRobotArmReopensWithTheMassItWasGivenOrNone) {
  dialogs.name = "robot arm";
  workspace->document->OnCreateKinArmModel();
  for (const double given : {0.0, 60.0}) {
    if (given > 0.0) g_pWorkspaceModelList->currentModel->SetSubjectMass(given);
    for (const char* extension : {".kwo", ".kwz"}) {
      SCOPED_TRACE(std::string(extension) + (given > 0.0 ? " given" : " none given"));
      const std::string path = workspace->scratch.Path(std::string("robot_arm") + extension);
      ASSERT_TRUE(workspace->document->SaveWorkspaceFile(path));
      workspace->document->ClearWorkspace();
      ASSERT_TRUE(workspace->document->OnOpenDocument(path));
      auto* model = dynamic_cast<LinkModel_KinArm*>(CWorkspaceModelList::FindModelByName("robot arm", g_pWorkspaceFileList->objectList));
      ASSERT_NE(model, nullptr);
      g_pWorkspaceModelList->currentModel = model;
      EXPECT_EQ(model->HasSubjectMass(), given > 0.0);
      EXPECT_DOUBLE_EQ(model->GetSubjectMass(), given > 0.0 ? given : 4.0);
      EXPECT_FLOAT_EQ(model->FindSegment("RFA")->mass, 0.558f);  // the robot link's own
    }
  }
}

// A model made without a standing trial is named by its own name in every model command, as in
// Set_Subject_Weight: with the balance model active, each command naming the robot arm acts on the
// robot arm, not on the active model, and logs no error.
TEST_F(LegacyModelsRoad, EveryModelCommandFindsAModelByItsOwnName) {
  dialogs.name = "robot arm";
  workspace->document->OnCreateKinArmModel();
  dialogs.name = "balance";
  workspace->document->OnCreateBalanceModel();
  const auto named = [](const char* name) {
    return dynamic_cast<LinkModelBase*>(CWorkspaceModelList::FindModelByName(name, g_pWorkspaceFileList->objectList));
  };
  ASSERT_NE(named("robot arm"), nullptr);
  ASSERT_EQ(g_pWorkspaceModelList->currentModel, named("balance"));
  ASSERT_EQ(workspace->Walking()->GetModelName(), "balance");
  const std::string saved = workspace->scratch.Path("robot_arm.mod");
  const struct {
    const char* name;
    std::string script;
    std::function<bool()> done;
  } commands[] = {
      {"Assign_Model_File", "Assign_Model_File\n/CALIBRATION_FILE=robot arm\n/MOTION_FILE_NAMES=" + WalkingPath() + "\n;\n",
       [this] { return workspace->Walking()->GetModelName() == "robot arm"; }},
      {"Save_Model_Template", "Save_Model_Template\n/CALIBRATION_FILE=robot arm\n/MODEL_TEMPLATE=" + saved + "\n;\n",
       [&saved] {
         std::ifstream in(saved);
         const std::string text((std::istreambuf_iterator<char>(in)), {});
         return text.find("LK3") != std::string::npos;
       }},
      {"Apply_Model_Template", "Apply_Model_Template\n/CALIBRATION_FILE=robot arm\n/MODEL_TEMPLATE=" + saved + "\n;\n",
       [&named] { return g_pWorkspaceModelList->currentModel == named("robot arm"); }},
      {"Build_Model", "Build_Model\n/CALIBRATION_FILE=ROBOT ARM\n;\n", [] { return true; }},
      {"Close_Model_File", "Assign_Model_File\n/CALIBRATION_FILE=balance\n/MOTION_FILE_NAMES=" + WalkingPath() +
                               "\n;\nClose_Model_File\n/CALIBRATION_FILE_NAME=robot arm\n;\n",
       [&named] { return named("robot arm") == nullptr && named("balance") != nullptr; }},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command.name);
    if (command.script.find("Apply_Model_Template") != std::string::npos) g_pWorkspaceModelList->currentModel = named("balance");
    CProcessingLog log;
    RunScriptText(command.script, log);
    // The robot arm's geometry files are not in the scratch folder: a read of its file says so.
    std::string errors;
    std::istringstream lines(ErrorLines(log));
    for (std::string line; std::getline(lines, line);)
      if (line.find("geometry file") == std::string::npos) errors += line + "\n";
    EXPECT_EQ(errors, "");
    EXPECT_TRUE(command.done());
  }
}

}  // namespace
}  // namespace road
