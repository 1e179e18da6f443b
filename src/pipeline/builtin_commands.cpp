// The command classes of the pipeline engine itself, given to the catalogue by script name.
#include "pipeline/call_exe.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/flow_commands.h"
#include "pipeline/parameter_commands.h"
#include "pipeline/prompt_commands.h"

namespace kw::pipeline {

namespace {

template <typename T>
void Add() {
  const T prototype;
  SetCommandFactory(prototype.ScriptName(), [] { return std::make_unique<T>(); });
}

}  // namespace

void AddBuiltInCommandFactories() {
  Add<CCommandForEach>();
  Add<CCommandEndForEach>();
  Add<CCommandPipelineHaltOnError>();
  Add<CCommandCallScript>();
  Add<CCommandPipelineBreakpoint>();
  Add<CCommandCreateGlobalParameter>();
  Add<CCommandCreateGlobalParameterFromExpression>();
  Add<CCommandSaveGlobalParameter>();
  Add<CCommandComment>();
  Add<CCommandPromptGlobalParameter>();
  Add<CCommandPromptMultipleGlobalParameter>();
  Add<CCommandCallEXE>();
}

}  // namespace kw::pipeline
