// A model template from arbitrary text (from memory): the restricted load into a hybrid model cuts
// the text into command lines and refuses any text naming a command a template may not hold. Only
// the template commands can run (those not built yet log an error).
#include <cstdint>
#include <string>

#include "core/text_catalogue.h"
#include "data/data_table.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/model_template.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/pipeline.h"
#include "platform/scripted_user_interface.h"

namespace {

struct Setup {
  Setup() {
    CreateTextCatalogue();
    RegisterAllCommands(catalogue);
  }
  kw::platform::ScriptedUserInterface ui;
  CCommandCatalogue catalogue;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  setup.ui.boxes.clear();
  const std::string text(reinterpret_cast<const char*>(data), size);
  CDataTable table;
  LinkModel_Hybrid model(&table);
  // A merge goes into a model set up first; a load sets the model up itself.
  const bool merge = (size & 1) != 0;
  if (merge) model.initializeModel();
  CProcessingLog log;
  model.LoadModelTemplateBytes("fuzz.mdh", text, merge, log);
  return 0;
}
