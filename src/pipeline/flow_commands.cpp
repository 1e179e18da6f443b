/*
 * Steers a running pipeline by moving its NextIndex, which names the running command while Execute
 * is at work. A For_Each stays in the command list and is executed again for each item, its
 * Position holding the progress; End_For_Each finds it by iteration name, checks that Position and
 * sends the pipeline back. A breakpoint, or a loop that cannot work, ends the run by setting
 * NextIndex to the number of commands. Call_Script leaves the caller's index alone and runs a
 * pipeline of its own. Execute returns true on every path here, so failures show only in the log.
 */
#include "pipeline/flow_commands.h"

#include "core/paths.h"
#include "core/settings.h"
#include "core/strings.h"
#include "pipeline/pipeline.h"
#include "platform/file_access.h"
#include "platform/program_folders.h"

using kw::pipeline::EqualsNoCase;

// ---- For_Each ----

CCommandForEach::CCommandForEach() {
  SetNames({"For_Each"});
  Description = "Executes pipeline commands multiple times for each item in a list of items.";
  AddParameter("ITERATION_PARAMETER_NAME", PARAM_TEXT, "", false);
  AddParameter("ITEMS", PARAM_TEXT, "", true);
}

std::unique_ptr<CCommandBase> CCommandForEach::CreateInstance() const { return std::make_unique<CCommandForEach>(); }

bool CCommandForEach::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

// True when another For_Each of the same name starts before this loop's End_For_Each: such
// loops cannot end (each End_For_Each jumps back to the nearest For_Each of its name).
bool CCommandForEach::NestsItsOwnName() const {
  if (!Pipeline) return false;
  const auto& commands = Pipeline->Commands;
  // The scan starts behind this For_Each, so NextIndex must still point at it when this is called.
  for (size_t i = Pipeline->NextIndex + 1; i < commands.size(); ++i) {
    const CCommandBase& c = *commands[i];
    // Loops of other names are passed over, so For_Each A, For_Each B, End_For_Each B,
    // End_For_Each A is accepted: the first later command named A is the end.
    if (!EqualsNoCase(c.GetValue("ITERATION_PARAMETER_NAME"), IterationName)) continue;
    if (c.ScriptName() == "End_For_Each") return false;
    if (EqualsNoCase(c.ScriptName(), "FOR_EACH")) return true;
  }
  return false;
}

void CCommandForEach::Terminate() {
  // An index equal to the number of commands is past the last one, so nothing is left to run.
  if (Pipeline) Pipeline->NextIndex = static_cast<unsigned>(Pipeline->Commands.size());
}

// Runs once per pass and once more to finish. With two items Position goes from -1 to 0, 1 and
// then 2, which is no longer below the size, so the loop closes. An empty ITEMS closes on the
// first call and the body never runs.
bool CCommandForEach::Execute(CProcessingLog& log, bool) {
  const bool ok = ParametersAccepted(*this, log);
  // Refused parameters skip the whole loop, but only before it has started. Once a loop is in
  // progress it goes on with the items it already holds.
  if (!ok && Position == -1) {
    IterationName = GetValue("ITERATION_PARAMETER_NAME");
    if (!Pipeline) return true;
    const unsigned before = Pipeline->NextIndex;
    Pipeline->SkipToEndForEach(log, IterationName);
    log.AddString("\tFor_Each completed.", LOG_SEPARATOR);
    // An unmoved index means that no matching end was found. The run is stopped, since going on
    // would execute the body as plain commands.
    if (Pipeline->NextIndex == before) {
      log.AddString("\tError! End_For_Each not found, terminating pipeline execution..", LOG_INFORMATION);
      Terminate();
    }
    return true;
  }
  if (ok && Position == -1) {
    // Items and name are read once, at the start, so changes to the parameters during the loop do
    // not affect it.
    GetListValue("ITEMS", Items);
    IterationName = GetValue("ITERATION_PARAMETER_NAME");
    // This check must come before Position moves: a loop refused here stays at -1, which marks it
    // as not in progress.
    if (NestsItsOwnName()) {
      log.AddString(FormatStdString("\tError! For_Each loops with the same iteration parameter %s are nested; "
                                    "terminating pipeline execution..",
                                    IterationName.c_str()),
                    LOG_ERROR);
      Terminate();
      return true;
    }
    log.AddString("\tFor_Each Started. " + IterationName, LOG_SEPARATOR);
  }
  Position += 1;
  if (Position < static_cast<int>(Items.size())) {
    const std::string& item = Items[static_cast<size_t>(Position)];
    // The item is put into the pipeline's parameters before the body runs; the next pass sets the
    // same name again with its own item.
    if (Pipeline) Pipeline->Parameters.AddParameter(IterationName, PARAM_TEXT, item, true);
    log.AddString(FormatStdString("\t::%s = %s", IterationName.c_str(), item.c_str()), LOG_INFORMATION);
  } else {
    // Resetting Position lets the loop start afresh when it is reached again, as an inner loop is
    // on each pass of an outer one. It also tells End_For_Each that no jump back is due.
    Position = -1;
    if (Pipeline) Pipeline->SkipToEndForEach(log, IterationName);
    log.AddString("\tFor_Each completed. " + IterationName, LOG_SEPARATOR);
  }
  return true;
}

// ---- End_For_Each ----

CCommandEndForEach::CCommandEndForEach() {
  SetNames({"End_For_Each"});
  Description = "End of a For_Each loop.";
  AddParameter("ITERATION_PARAMETER_NAME", PARAM_TEXT, "", false);
}

std::unique_ptr<CCommandBase> CCommandEndForEach::CreateInstance() const {
  return std::make_unique<CCommandEndForEach>();
}

bool CCommandEndForEach::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

bool CCommandEndForEach::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log) || !Pipeline) return true;
  IterationName = GetValue("ITERATION_PARAMETER_NAME");
  // Jumping back to a loop that is not in progress would start it again, forever.
  const auto& commands = Pipeline->Commands;
  // Searches backwards from the command before this one, so the nearest For_Each of the name
  // decides. The test i-- > 0 lets the unsigned index reach 0 without wrapping, and the min keeps
  // it inside the list.
  for (size_t i = std::min<size_t>(Pipeline->NextIndex, commands.size()); i-- > 0;) {
    const CCommandBase& c = *commands[i];
    if (!EqualsNoCase(c.ScriptName(), "FOR_EACH") ||
        !EqualsNoCase(c.GetValue("ITERATION_PARAMETER_NAME"), IterationName)) {
      continue;
    }
    const auto* loop = dynamic_cast<const CCommandForEach*>(&c);
    if (loop && loop->Position == -1) {
      log.AddString(FormatStdString("\tError! End_For_Each %s has no For_Each loop in progress; it is ignored.",
                                    IterationName.c_str()),
                    LOG_ERROR);
      return true;
    }
    // The nearest loop is in progress, so earlier loops of the same name must not be looked at.
    break;
  }
  Pipeline->JumpBackToForEach(log, IterationName);
  return true;
}

// ---- Halt_Pipeline_On_Error ----

CCommandPipelineHaltOnError::CCommandPipelineHaltOnError() {
  SetNames({"Halt_Pipeline_On_Error"});
  Description = "Sets the pipeline option to halt when an error is encountered.";
  AddParameter("HALT", PARAM_SWITCH, "TRUE", true);
}

std::unique_ptr<CCommandBase> CCommandPipelineHaltOnError::CreateInstance() const {
  return std::make_unique<CCommandPipelineHaltOnError>();
}

bool CCommandPipelineHaltOnError::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

bool CCommandPipelineHaltOnError::Execute(CProcessingLog& log, bool) {
  // The option belongs to the pipeline and outlasts this command. Refused parameters leave it as
  // it was.
  if (ParametersAccepted(*this, log) && Pipeline) Pipeline->HaltOnError = GetBoolValue("HALT");
  return true;
}

// ---- Call_Script ----

CCommandCallScript::CCommandCallScript() {
  SetNames({"Call_Script"});
  Description = "Runs a script from within a script.";
  AddParameter("SCRIPT_FILE_NAME", PARAM_TEXT, "", false);
  AddParameter("SCRIPT_PATH", PARAM_TEXT, "", true);
}

std::unique_ptr<CCommandBase> CCommandCallScript::CreateInstance() const {
  return std::make_unique<CCommandCallScript>();
}

bool CCommandCallScript::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

// An absolute file name wins and SCRIPT_PATH is then ignored. Otherwise the folder is SCRIPT_PATH,
// then the folder in the settings, then "Scripts/" under the common data folder. That last text is
// added without a separator, so CommonAppDataFolder has to end in one.
std::string CCommandCallScript::ScriptFilePath() const {
  const std::string file = GetValue("SCRIPT_FILE_NAME");
  if (kw::pipeline::IsAbsoluteScriptPath(file)) return file;
  std::string path = GetValue("SCRIPT_PATH");
  if (path.empty()) {
    path = GetProfileStdString("Recent Folder", "ScriptsAndWizardsPath");
    if (path.empty()) path = kw::platform::CommonAppDataFolder() + "Scripts/";
  }
  return kw::pipeline::JoinPath(path, file);
}

bool CCommandCallScript::Execute(CProcessingLog& log, bool haltOnError) {
  if (!ParametersAccepted(*this, log)) return true;
  const std::string full = ScriptFilePath();
  log.AddString("Script Start ----------------------------------------", LOG_INFORMATION);
  {
    // The guard must live until the nested run is over, which is why the block has its own braces.
    // Its refusal is tested first, so a refused script is neither checked for reading nor run.
    kw::pipeline::ScriptRunGuard guard(full);
    if (guard.Refused()) {
      log.AddString(guard.Reason(), LOG_ERROR);
    } else if (const std::string unreadable = kw::platform::UnreadableFileLine(full, NativePath(full));
               !unreadable.empty()) {
      log.AddString(unreadable + "; the script was not run.", LOG_ERROR);
    } else {
      // The nested pipeline has its own commands and position. It is handed the caller's origin,
      // log and halt setting, but none of the caller's pipeline parameters.
      CPipeline nested;
      nested.Origin = EffectiveOrigin();
      nested.RunScriptFile(full, log, haltOnError);
    }
  }
  log.AddString("Script End ------------------------------------------", LOG_INFORMATION);
  return true;
}

bool CCommandCallScript::EditParameters() {
  const std::vector<std::string> files = kw::pipeline::PipelineInteraction().ChooseOpenFiles(
      "", "Script File (*.kss)|*.kss|Script and Text Script Files (*.kss, *.txt)|*.kss;*.txt|All Files (*.*)|*.*||",
      true, "");
  // A cancelled dialog leaves both parameters unchanged.
  if (files.empty()) return false;
  SetValue("SCRIPT_FILE_NAME", files.front());
  // The choice replaces file and folder together, so no folder from an earlier setting stays in
  // the command's text.
  SetValue("SCRIPT_PATH", "");
  RefreshScriptText();
  return true;
}

// ---- Pipeline_Breakpoint ----

CCommandPipelineBreakpoint::CCommandPipelineBreakpoint() {
  SetNames({"Pipeline_Breakpoint"});
  Description =
      "Sets a breakpoint during pipeline execution.\nAllows users to evaluate their current progress before continuing";
  AddParameter("PAUSE_MESSAGE", PARAM_TEXT, "", false);
}

std::unique_ptr<CCommandBase> CCommandPipelineBreakpoint::CreateInstance() const {
  return std::make_unique<CCommandPipelineBreakpoint>();
}

bool CCommandPipelineBreakpoint::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

bool CCommandPipelineBreakpoint::Execute(CProcessingLog& log, bool) {
  if (!Pipeline) return true;
  // The resume index has to be taken before NextIndex is moved to the end. For a breakpoint at
  // index 4 of 10 commands, the point resumes at 5 and the current run stops at 10.
  auto point = std::make_unique<kw::pipeline::CPipelineResumePoint>(*Pipeline, Pipeline->NextIndex + 1, log,
                                                                    GetValue("PAUSE_MESSAGE"));
  kw::pipeline::PipelineInteraction().ShowBreakpoint(std::move(point));
  Pipeline->NextIndex = static_cast<unsigned>(Pipeline->Commands.size());
  return true;
}
