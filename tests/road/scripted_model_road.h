// The sample26 model made by script, shared by the suites that run model and segment commands on
// it: Create_Hybrid_Model on the standing trial, the lower body defined and built, the walking
// trial opened and assigned to the model. One workspace a suite; each step runs on its own too.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "road_fixture.h"
#include "road_model.h"

#include "commands/event_creation/event_creation_commands.h"
#include "commands/event_creation/event_services.h"
#include "commands/file_management/file_management_commands.h"
#include "commands/model_based_data/compute_model_based_data.h"
#include "commands/model_building/model_building_commands.h"
#include "commands/model_management/model_management_commands.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/pipeline.h"
#include "pipeline/scripted_interaction.h"

namespace road {

// Runs script text as a pipeline into the log; the log's error lines, one a line.
inline void RunScriptText(const std::string& text, CProcessingLog& log) {
  CPipeline pipeline;
  pipeline.LoadScriptText(text);
  pipeline.Run(nullptr, log, false, false);
}
inline std::string ErrorLines(const CProcessingLog& log) {
  std::string text;
  for (const auto& entry : log.entries)
    if (entry.severity == LOG_ERROR) text += entry.text + "\n";
  return text;
}

class ScriptedModelRoad : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { SetUpWorkspace({}); }
  // The workspace with first, a script, run in it before the model is made.
  static void SetUpWorkspace(const std::string& first) {
    if (!std::filesystem::exists(StandingPath()) || !std::filesystem::exists(WalkingPath())) return;
    kw::models::AddModelBuildingCommandFactories();
    kw::models::AddModelManagementCommandFactories();
    workspace_ = new RoadWorkspace;
    catalogue_ = new CCommandCatalogue;
    interaction_ = new kw::pipeline::ScriptedPipelineInteraction;
    RegisterAllCommands(*catalogue_);
    if (!first.empty()) Run(first);
    Run("Create_Hybrid_Model\n/CALIBRATION_FILE=" + StandingPath() + "\n;\n");
    if (LinkModel_Hybrid* model = Model()) {
      CProcessingLog log;
      DefineLowerBodyModel(*model, log);
      Run("Build_Model\n;\n");
    }
    OpenFileIntoWorkspace(WalkingPath());
    Run("Assign_Model_File\n/MOTION_FILE_NAMES=" + WalkingPath() + "\n;\n");
  }
  static void TearDownTestSuite() {
    delete workspace_;
    delete interaction_;
    delete catalogue_;
    workspace_ = nullptr;
    interaction_ = nullptr;
    catalogue_ = nullptr;
    log_ = CProcessingLog();
  }
  // Skips without the trials; the model is the active one.
  void SetUp() override {
    if (workspace_ == nullptr) GTEST_SKIP() << "no sample26 trials under " << SampleFolder();
    ASSERT_NE(Model(), nullptr);
    g_pWorkspaceModelList->currentModel = Model();
  }
  static void Run(const std::string& text) { RunScriptText(text, log_); }
  static std::string Errors() { return ErrorLines(log_); }
  static bool Logged(const std::string& text) {
    for (const auto& entry : log_.entries)
      if (entry.text == text) return true;
    return false;
  }
  static LinkModel_Hybrid* Model() {
    return g_pWorkspaceModelList != nullptr ? dynamic_cast<LinkModel_Hybrid*>(
                                                  g_pWorkspaceModelList->FindWorkspaceModel(StandingPath()))
                                            : nullptr;
  }

  static inline RoadWorkspace* workspace_ = nullptr;
  static inline CCommandCatalogue* catalogue_ = nullptr;
  static inline kw::pipeline::ScriptedPipelineInteraction* interaction_ = nullptr;
  static inline CProcessingLog log_;
};

// The same workspace with what the gait scripts of the samples use: the model-based data, event
// creation and file management commands and the event-sequence searches. A suite that needs more
// commands registers their factories before calling SetUpTestSuite.
class GaitSamplesRoad : public ScriptedModelRoad {
 protected:
  static void SetUpTestSuite() {
    kw::models::AddModelBasedDataCommandFactories();
    kw::events::AddEventCreationCommandFactories();
    kw::files::AddFileManagementCommandFactories();
    kw::events::InstallEventSearches();
    ScriptedModelRoad::SetUpTestSuite();
  }
  static void TearDownTestSuite() {
    ScriptedModelRoad::TearDownTestSuite();
    kw::events::RemoveEventSearches();
  }
};

}  // namespace road
