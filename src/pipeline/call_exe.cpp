/*
 * Runs an outside program as a pipeline command, optionally writing signals to a file beforehand
 * and reading signals from a file afterwards. The file work is done by callbacks in a
 * SignalExchange that other code installs through SetSignalExchange; until then, a command that
 * names a file logs an error for that step. Execute validates, asks for confirmation, exports,
 * runs and imports in that order, and a failed step ends the command before the next.
 */
#include "pipeline/call_exe.h"

#include "core/strings.h"
#include "pipeline/interaction.h"
#include "pipeline/pipeline.h"
#include "pipeline/process_runner.h"

namespace kw::pipeline {

namespace {

// The object is created on first use, so a callback can be installed even while other static
// objects are still being initialised.
SignalExchange& Exchange() {
  static SignalExchange exchange;
  return exchange;
}

}  // namespace

// Replaces the whole set of callbacks. No lock is taken, so install them before a command can
// execute on another thread.
void SetSignalExchange(SignalExchange exchange) { Exchange() = std::move(exchange); }

}  // namespace kw::pipeline

CCommandCallEXE::CCommandCallEXE() {
  SetNames({"Call_EXE"});
  Description = "Runs an executable program outside of Kestrova, exporting signals out and returning resulting "
                "signals back.";
  AddParameter("EXE_FILE_NAME", PARAM_TEXT, "", false);
  AddParameter("SHOW_WINDOW", PARAM_SWITCH, "FALSE", true);
  AddParameter("OUTPUT_FILE", PARAM_TEXT, "", true);
  AddParameter("OUTPUT_SIGNAL_TYPES", PARAM_TEXT, "", true);
  AddParameter("OUTPUT_SIGNAL_NAMES", PARAM_TEXT, "", true);
  // Code in this class reads the parameter under the first name, while the mismatch message in
  // CheckParameters uses the second.
  AddAliasedParameter({"OUTPUT_SIGNAL_FOLDER", "OUTPUT_SIGNAL_PROCESSED"}, "", PARAM_TEXT, true);
  AddParameter("INPUT_FILE", PARAM_TEXT, "", true);
}

std::unique_ptr<CCommandBase> CCommandCallEXE::CreateInstance() const { return std::make_unique<CCommandCallEXE>(); }

// The three lists are parallel: entry i of each describes the same signal. Two names with one type
// are rejected, while three empty lists pass this test.
bool CCommandCallEXE::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool ok = true;
  CheckRequiredParameters(ok, log, properties, *this);
  std::vector<std::string> names, types, folders;
  properties.GetListValue("OUTPUT_SIGNAL_NAMES", names);
  properties.GetListValue("OUTPUT_SIGNAL_TYPES", types);
  properties.GetListValue("OUTPUT_SIGNAL_FOLDER", folders);
  if (names.size() != types.size() || names.size() != folders.size()) {
    log.AddString("\tError! There must be the same number of OUTPUT_SIGNAL_NAMES, OUTPUT_SIGNAL_TYPES and "
                  "OUTPUT_SIGNAL_PROCESSED entries!",
                  LOG_INFORMATION);
    return false;
  }
  return ok;
}

// Every path returns true, including the failures, so the log is where a caller learns what went
// wrong.
bool CCommandCallEXE::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  const std::string commandLine = GetValue("EXE_FILE_NAME");
  const std::string outputFile = GetValue("OUTPUT_FILE");
  const std::string inputFile = GetValue("INPUT_FILE");
  const bool showWindow = GetBoolValue("SHOW_WINDOW");
  std::vector<std::string> names, types, folders;
  GetListValue("OUTPUT_SIGNAL_NAMES", names);
  GetListValue("OUTPUT_SIGNAL_TYPES", types);
  GetListValue("OUTPUT_SIGNAL_FOLDER", folders);
  const auto& exchange = kw::pipeline::Exchange();

  // Confirmation comes before the export, so a refusal leaves the output file untouched.
  if (!kw::pipeline::ConfirmOutsideCode(*this, commandLine, log)) return true;
  if (!outputFile.empty()) {
    if (!exchange.exportSignals) {
      log.AddString("\tError! Signals cannot be written to " + outputFile + ": the signal text export is not available yet.",
                    LOG_ERROR);
      return true;
    }
    // The program would read an older file, or none: it is not run on signals that were not written.
    if (!exchange.exportSignals(outputFile, names, types, folders, log)) {
      log.AddString("\tError! Call_EXE: the signals could not be written to " + outputFile +
                        "; the outside program was not run.",
                    LOG_ERROR);
      return true;
    }
  }

  const std::vector<std::string> arguments = kw::pipeline::SplitCommandLine(commandLine);
  // Must come before the run: the callback given to Run polls the cancel request, and one left
  // from an earlier program would otherwise still be seen.
  kw::pipeline::ClearProgramCancel();
  // A command line that splits into no arguments starts nothing; a default result goes through the
  // checks below instead.
  const kw::pipeline::ProcessResult result =
      arguments.empty() ? kw::pipeline::ProcessResult{}
                        : kw::pipeline::ProcessRunner().Run(arguments, showWindow, [] { return kw::pipeline::ProgramCancelRequested(); });
  if (!result.started) {
    log.AddString(FormatStdString("\tError! Cannot call EXEFile %s", commandLine.c_str()), LOG_ERROR);
    if (!result.error.empty()) log.AddString("\t" + result.error, LOG_INFORMATION);
    return true;
  }
  if (result.cancelled) {
    log.AddString(FormatStdString("\tError! The outside program was cancelled: %s", commandLine.c_str()), LOG_ERROR);
    return true;
  }
  // Tested before the exit status, because exitCode holds the signal number in this case. Both
  // warnings let the command go on to the import.
  if (result.signalled) {
    log.AddString(FormatStdString("\tWarning! The outside program ended by signal %d: %s", result.exitCode, commandLine.c_str()),
                  LOG_WARNING);
  } else if (result.exitCode != 0) {
    log.AddString(FormatStdString("\tWarning! The outside program ended with exit status %d: %s", result.exitCode,
                                  commandLine.c_str()),
                  LOG_WARNING);
  } else {
    log.AddString(FormatStdString("\tThe outside program ended with exit status 0: %s", commandLine.c_str()),
                  LOG_INFORMATION);
  }

  // Reached after a non-zero exit status too, so the file may come from a program that reported
  // failure.
  if (!inputFile.empty()) {
    if (!exchange.importSignals) {
      log.AddString("\tError! Signals cannot be read from " + inputFile + ": the signal text import is not available yet.",
                    LOG_ERROR);
      return true;
    }
    exchange.importSignals(inputFile, log);
  }
  return true;
}
