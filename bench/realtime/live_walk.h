// The streamed walk of the real-time benchmarks: sample 26's walking trial, the road test's
// lower-body hybrid model calibrated on the standing trial, and an engine that moves the model to
// each frame and runs a Compute_Model_Based_Data pipeline per frame (the right knee's joint angle
// and the right foot's proximal joint position).
#pragma once

#include <filesystem>
#include <string>

#include "commands/model_based_data/compute_model_based_data.h"
#include "core/text_catalogue.h"
#include "pipeline/command_catalogue.h"
#include "realtime/realtime_engine.h"
#include "road/road_fixture.h"
#include "road/road_model.h"

namespace bench {

class WalkEngineSetup {
 public:
  // The model on the walk and the engine's model and pipeline; false with the reason.
  bool Prepare(kw::realtime::CRealTimeEngine& engine, std::string& error) {
    if (!std::filesystem::exists(road::StandingPath()) || !std::filesystem::exists(road::WalkingPath())) {
      error = "the trials of sample 26 are absent";
      return false;
    }
    CreateTextCatalogue();
    kw::models::AddModelBasedDataCommandFactories();
    RegisterAllCommands(catalogue_);
    model = road::CalibrateOnTheWalk(w_);
    walking = w_.Walking();
    if (model == nullptr || walking == nullptr) {
      error = "no hybrid model on the walk";
      return false;
    }
    g_pWorkspaceFileList->SetActiveFile(walking);
    g_pWorkspaceModelList->currentModel = model;
    g_pWorkspaceFileList->SetSelection(road::WalkingPath(), false);
    engine.SetModel(model);
    engine.processingPipeline.LoadScriptText(
        "Compute_Model_Based_Data\n/RESULT_NAME=LIVE_KNEE_ANGLE\n/FUNCTION=JOINT_ANGLE\n/SEGMENT=RSK\n"
        "/REFERENCE_SEGMENT=RTH\n/RESOLUTION_COORDINATE_SYSTEM=\n/AXIS1=X\n/AXIS2=Y\n/AXIS3=Z\n;\n"
        "Compute_Model_Based_Data\n/RESULT_NAME=LIVE_FOOT_ORIGIN\n/FUNCTION=SEG_PROXIMAL_JOINT\n/SEGMENT=RFT\n"
        "/REFERENCE_SEGMENT=LAB\n/RESOLUTION_COORDINATE_SYSTEM=LAB\n/AXIS1=X\n/AXIS2=Y\n/AXIS3=Z\n;\n");
    engine.processingPipeline.RealTime = true;
    if (engine.processingPipeline.Commands.size() != 2) {
      error = "the pipeline did not load";
      return false;
    }
    return true;
  }
  // The rows the pipeline wrote (1 each when it ran).
  static int PipelineRows(kw::realtime::CRealTimeEngine& engine) {
    int rows = 0;
    for (const char* name : {"LIVE_KNEE_ANGLE", "LIVE_FOOT_ORIGIN"})
      rows += engine.Table().FindSignal(kRealTimeFileName, name, SignalTypes::LINK_MODEL_BASED, false, "") != nullptr;
    return rows;
  }

  LinkModel_Hybrid* model = nullptr;
  ZIdCapDataFile* walking = nullptr;

 private:
  road::RoadWorkspace w_;
  CCommandCatalogue catalogue_;
};

}  // namespace bench
