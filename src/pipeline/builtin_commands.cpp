// The command classes of the pipeline engine itself, given to the catalogue by script name.
#include "pipeline/call_exe.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/data_value_command.h"
#include "pipeline/flow_commands.h"
#include "pipeline/housekeeping_commands.h"
#include "pipeline/list_commands.h"
#include "pipeline/parameter_commands.h"
#include "pipeline/prompt_commands.h"

namespace kw::pipeline {

namespace {

// T cannot be deduced, as there is no argument, so each call has to name its class.
template <typename T>
void Add() {
  AddCommandClass<T>();
}

}  // namespace

// Hands the classes over one by one in the order listed. A class declared in one of the included
// headers is not picked up by itself; it needs its own line here. Script names do not appear
// because the class carries them: CCommandCallEXE, for instance, sets Call_EXE in its constructor.
void AddBuiltInCommandFactories() {
  Add<CCommandForEach>();
  Add<CCommandEndForEach>();
  Add<CCommandPipelineHaltOnError>();
  Add<CCommandCallScript>();
  Add<CCommandPipelineBreakpoint>();
  Add<CCommandCreateGlobalParameter>();
  Add<CCommandCreateGlobalFolderParameter>();
  Add<CCommandCreateGlobalParameterFromExpression>();
  Add<CCommandSaveGlobalParameter>();
  Add<CCommandCreateGlobalParameterFromData>();
  Add<CCommandCreateGlobalParameterSetToKWOFiles>();
  Add<CCommandCreateGlobalParameterSetToSignalNames>();
  Add<CCommandCreateGlobalParameterSetToTagValue>();
  Add<CCommandComment>();
  Add<CCommandPromptGlobalParameter>();
  Add<CCommandPromptMultipleGlobalParameter>();
  Add<CCommandCallEXE>();
  Add<CCommandAppendReportTemplate>();
  Add<CCommandClearRecalcPipeline>();
  Add<CCommandRemoveHistory>();
}

}  // namespace kw::pipeline
