// A model template from arbitrary text (from memory), parsed as the template reader takes it: the
// restricted load cuts the text into command lines and refuses any text naming a command a
// template may not hold; the commands it keeps have their parameters read. No model is built (the
// model tests run whole templates), so that the target keeps a fuzzing rate.
#include <cstdint>
#include <string>

#include "core/text_catalogue.h"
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
  kw::platform::ScriptedUserInterface ui;
  CCommandCatalogue catalogue;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  setup.ui.boxes.clear();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string path = (size & 1) != 0 ? "fuzz.mdh" : "fuzz.mdt";
  CPipeline pipeline;
  CProcessingLog log;
  const bool loaded =
      kw::pipeline::LoadRestrictedScriptBytes(pipeline, path, text, kw::models::TemplateCommandNamesFor(path), log);
  // A refused template keeps no command.
  if (!loaded && !pipeline.Commands.empty()) __builtin_trap();
  return 0;
}
