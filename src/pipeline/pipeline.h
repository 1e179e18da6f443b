// The pipeline: an ordered list of commands with the state of one run (next index, run flags,
// the pipeline-parameter block), the runner that substitutes "::NAME" references and runs the
// commands, and the loading of script files and texts into it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/processing_log.h"
#include "pipeline/command_base.h"
#include "pipeline/interaction.h"

class CPipeline {
 public:
  CPipeline();
  ~CPipeline();
  CPipeline(const CPipeline&) = delete;
  CPipeline& operator=(const CPipeline&) = delete;

  bool RealTime = false;
  bool RecordParameterValues = true;
  bool HaltOnError = false;
  std::vector<std::unique_ptr<CCommandBase>> Commands;
  unsigned NextIndex = 0;
  CCommandProperties Parameters;
  unsigned LogPosition = 0;
  // Where the commands came from; nested pipelines take their caller's origin.
  kw::pipeline::PipelineOrigin Origin = kw::pipeline::PipelineOrigin::User;
  // Set on the document's recalc pipeline (duplicate model-based results are refused).
  bool IsRecalcPipeline = false;

  // Appends the command (taken); false when refused, the command then stays with the caller. The
  // recalc pipeline refuses a second Compute_Model_Based_Data of one RESULT_NAME and a command
  // equal to one it holds (message 24230).
  bool AddCommand(std::unique_ptr<CCommandBase>& command, CProcessingLog& log);
  // Appends without the recalc duplicate test (the workspace reader has its own).
  void AppendCommand(std::unique_ptr<CCommandBase> command);
  void DeleteCommands();
  // Changes whenever the command list is replaced or extended.
  unsigned long long CommandsGeneration() const { return generation_; }
  std::weak_ptr<const int> AliveToken() const { return alive_; }

  // Loading (script text format). LoadScriptFile returns the command count afterwards, 0 when
  // the file cannot be read or holds no command.
  int LoadScriptFile(const std::string& path);
  // LoadScriptFile on the contents of a script file given as bytes; source names the script in what
  // the load says (a last command without its ";" is not loaded, and said).
  int LoadScriptFileBytes(std::string text, const std::string& source = {});
  void LoadScriptText(std::string text);
  // Every command's script text followed by "\n\n".
  std::string GetScriptText() const;
  // The UnusedParameterLines of every command's text as written, in order.
  std::vector<std::string> UnusedParameterLines() const;

  // What a live pass takes of a command's parameters before the frame's work: every number by its
  // rule (an expression left to the command) and every name of a result given, each refusal an
  // Error! line. True when all are taken.
  static bool LiveParametersAccepted(CCommandBase& command, CProcessingLog& log);
  // LiveParametersAccepted of every command, each under its name as a run logs it, none run: for a
  // live pipeline that no pass runs (the graphs the view draws from). True when all are taken.
  bool CheckLiveParameters(CProcessingLog& log);

  void ResetForRun();
  void RunCommand(CProcessingLog& log, unsigned index, bool halt);
  bool IsFinished(CProcessingLog& log, bool halt);
  void Run(const CCommandProperties* extra, CProcessingLog& log, bool halt, bool update);
  void RunFrom(unsigned index, CProcessingLog& log);
  void RunScriptFile(const std::string& path, CProcessingLog& log, bool halt);
  void JumpBackToForEach(CProcessingLog& log, const std::string& iterationName);
  void SkipToEndForEach(CProcessingLog& log, const std::string& iterationName);

 private:
  void CommandsChanged() { ++generation_; }
  unsigned long long generation_ = 0;
  std::shared_ptr<const int> alive_;
  int executing_ = 0;  // commands of this pipeline inside Run
  std::vector<std::unique_ptr<CCommandBase>> retired_;  // removed while a command ran
};

namespace kw::pipeline {
// The script name of the command a pipeline runs now (the innermost one); empty between commands.
const std::string& RunningCommandName();
// The command a pipeline runs now (the innermost one); null between commands.
const CCommandBase* RunningCommand();

// The document's recalc pipeline: a command the recalc pipeline is for (InRecalcPipeline) that ran
// without an error anywhere else (a pipeline, a menu, a dialog) is appended to it with the values
// it ran with, as Compute_Model_Based_Data keeps its own there, unless an equal command is there
// already (KeepForRecalc, called by CCommandBase::Run). The document installs it; returns the
// previous one.
CPipeline* SetRecalcPipeline(CPipeline* pipeline);
void KeepForRecalc(const CPipeline* from, const CCommandBase& command);
// True when the two commands have one name and equal parameter values (case ignored).
bool SameCommandAndValues(const CCommandBase& a, const CCommandBase& b);
}  // namespace kw::pipeline

// Substitutes "::NAME" references in the command's parameter values from the block.
void SubstitutePipelineParameters(const CCommandProperties& block, CCommandBase& command);

// A new command for the text (comments and leading blanks removed from text in place): a clone
// of the registered prototype of its name, or a CCommandUnknown. Needs g_pCommandCatalogue;
// without one every text is unknown.
std::unique_ptr<CCommandBase> CreateCommandFromText(std::string& text);
// The command name of a comment-free text.
std::string CommandNameOfText(const std::string& text);

namespace kw::pipeline {

// Nested runs of script files (Call_Script, meta-commands). A guard registers a script as
// running; it refuses a script already running further up (a script calling itself) and nesting
// deeper than kMaxScriptDepth. Refused() then holds the reason to log.
class ScriptRunGuard {
 public:
  static constexpr int kMaxScriptDepth = 32;
  explicit ScriptRunGuard(const std::string& path);
  ~ScriptRunGuard();
  ScriptRunGuard(const ScriptRunGuard&) = delete;
  ScriptRunGuard& operator=(const ScriptRunGuard&) = delete;
  bool Refused() const { return !reason_.empty(); }
  const std::string& Reason() const { return reason_; }

 private:
  std::string key_;
  std::string reason_;
};
// The scripts running on this thread (each ScriptRunGuard's path as given), outermost first.
const std::vector<std::string>& RunningScriptPaths();

// Joins a folder and a file name with a separator unless the folder already ends with one.
std::string JoinPath(const std::string& folder, const std::string& file);
// An absolute path here ("/...") or as written on other systems ("X:\...", "\\server").
bool IsAbsoluteScriptPath(const std::string& path);

}  // namespace kw::pipeline
