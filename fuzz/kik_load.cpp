// An inverse-kinematics file from arbitrary text (from memory): the restricted load refuses any
// text naming a command but IK_DEGREES_OF_FREEDOM, deletes the model's links and runs the
// statements against a model of a few segments, then writes the file back.
#include <cstdint>
#include <string>

#include "commands/model_building/model_building_commands.h"
#include "core/processing_log.h"
#include "core/text_catalogue.h"
#include "data/data_table.h"
#include "modelbuilder/ik_file.h"
#include "modelbuilder/model_rules.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/model_definitions.h"
#include "pipeline/command_catalogue.h"
#include "platform/scripted_user_interface.h"

namespace {
struct Setup {
  Setup() : model(&table) {
    CreateTextCatalogue();
    kw::models::AddModelBuildingCommandFactories();
    RegisterAllCommands(catalogue);
    CProcessingLog log;
    kw::models::SetModelMetric(model, "Mass", "70", log);
    for (const char* name : {"RTH", "RSK", "RFT"}) kw::modelbuilder::CreateSegment(model, name, "Kestrova", false);
  }
  kw::platform::ScriptedUserInterface ui;
  CCommandCatalogue catalogue;
  CDataTable table;
  LinkModel_Hybrid model;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  setup.ui.boxes.clear();
  const std::string text(reinterpret_cast<const char*>(data), size);
  CProcessingLog log;
  kw::modelbuilder::LoadKikBytes(setup.model, "fuzz.kik", text, log);
  std::string written;
  kw::modelbuilder::KikFileText(setup.model, written, log);
  return 0;
}
