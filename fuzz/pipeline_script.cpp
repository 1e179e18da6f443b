// Script loading and command parsing from arbitrary text: the file and text loaders (from memory), the
// text round trip of every loaded command, and parameter substitution. Nothing is run (a run
// could start programs or open files named by the input).
#include <cstdint>
#include <string>

#include "core/text_catalogue.h"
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

void Exercise(CPipeline& pipeline) {
  CCommandProperties block;
  block.AddParameter("P", PARAM_TEXT, "1+2&;!", true);
  block.AddParameter("AMP", PARAM_TEXT, "&", true);
  for (const auto& command : pipeline.Commands) {
    std::string text = command->GetScriptText();
    std::string again = text;
    std::unique_ptr<CCommandBase> copy = CreateCommandFromText(again);
    ParseCommandText(text, *copy);
    copy->RefreshScriptText();
    SubstitutePipelineParameters(block, *copy);
    (void)copy->GetScriptText();
  }
  (void)pipeline.GetScriptText();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  setup.ui.boxes.clear();
  const std::string text(reinterpret_cast<const char*>(data), size);

  CPipeline fromText;
  fromText.LoadScriptText(text);
  Exercise(fromText);

  CPipeline fromFile;
  fromFile.LoadScriptFileBytes(text);
  Exercise(fromFile);
  return 0;
}
