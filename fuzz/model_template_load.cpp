// A model template from arbitrary text (from memory), parsed as the template reader takes it: the
// restricted load cuts the text into command lines and refuses any text naming a command a
// template may not hold; the commands it keeps have their parameters read. A template that loads
// is then applied to a hybrid model (odd sizes merged into a model set up first) and built.
#include <cstdint>
#include <string>

#include "core/text_catalogue.h"
#include "data/data_table.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/model_template.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/pipeline.h"
#include "pipeline/restricted_script.h"
#include "platform/scripted_user_interface.h"

namespace {

struct Setup {
  Setup() {
    CreateTextCatalogue();
    RegisterAllCommands(catalogue);
  }
  CCommandCatalogue catalogue;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  const kw::platform::ScriptedUserInterface ui;  // the input's boxes go with it (no leak scan after it)
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string path = (size & 1) != 0 ? "fuzz.mdh" : "fuzz.mdt";
  CPipeline pipeline;
  CProcessingLog log;
  const bool loaded =
      kw::pipeline::LoadRestrictedScriptBytes(pipeline, path, text, kw::models::TemplateCommandNamesFor(path), log);
  // A refused template keeps no command.
  if (!loaded && !pipeline.Commands.empty()) __builtin_trap();
  if (!loaded) return 0;
  CDataTable table;
  LinkModel_Hybrid model(&table);
  const bool merge = (size & 1) != 0;
  if (merge) model.initializeModel();
  CProcessingLog applied;
  model.LoadModelTemplateBytes(path, text, merge, applied);
  return 0;
}
