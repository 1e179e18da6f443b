// The base of every pipeline command, the script text of one command (writing, parsing, the
// cached text that keeps a user's layout), the required-parameter check, the default text
// editor and the placeholder for a command name that is not registered.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/processing_log.h"
#include "pipeline/command_properties.h"
#include "pipeline/pipeline_origin.h"

class CPipeline;
struct CSignalOutputSpec;

class CCommandBase : public CCommandProperties {
 public:
  CCommandBase() = default;
  virtual ~CCommandBase() = default;
  CCommandBase(const CCommandBase&) = delete;
  CCommandBase& operator=(const CCommandBase&) = delete;

  CPipeline* Pipeline = nullptr;  // the pipeline running the command (not owned)
  // Where the command's text came from, when not from the user (a workspace file's recalc
  // section, a library workspace); a pipeline's own origin applies as well (EffectiveOrigin).
  kw::pipeline::PipelineOrigin Origin = kw::pipeline::PipelineOrigin::User;
  bool IsRealTimeDisplay = false;
  bool InRecalcPipeline = false;
  bool InOrdinaryPipelines = true;
  bool IsRealTimeCapable = false;
  bool IsHidden = false;
  // The command reads the number parameters that declare no rule of their own itself (Run reads
  // only those with a rule, kw::pipeline::NumberParametersAccepted, before Execute).
  bool ChecksOwnNumbers = false;
  // Set when the command's check refused its own parameters (ParametersAccepted) during Execute:
  // ExecuteWithinMemory (and so Run) then answers false, whatever Execute returned.
  bool ParametersRefused = false;

  // The command's editor: true when the user accepted (the parameters and text then hold the
  // edits), false on Cancel or when there is nothing to edit with. Commands with a dialog of
  // their own run it through RunCommandDialog (pipeline/command_dialogs.h).
  virtual bool EditParameters();
  virtual bool EditParametersDialog() { return EditParameters(); }
  virtual bool AcceptsEventSignals() const { return false; }
  virtual bool AcceptsBothFolders() const { return false; }
  virtual bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) = 0;
  virtual std::unique_ptr<CCommandBase> CreateInstance() const = 0;
  virtual void ResetForRun() {}
  virtual bool Run(CProcessingLog& log, bool haltOnError, CPipeline* pipeline);
  virtual bool Execute(CProcessingLog& log, bool haltOnError) = 0;
  // Execute, except that whatever its work throws (more memory than the process can have, or any
  // other error) stops it with an "Error!" line naming the command (false): every caller outside
  // Run goes through it.
  bool ExecuteWithinMemory(CProcessingLog& log, bool haltOnError);
  virtual std::string GetCategory() const { return "Other"; }
  virtual void PrepareRealTime() {}
  virtual std::string GetReservedText() const { return {}; }
  virtual std::string GetScriptText() const;
  virtual std::string GetListLabel() const { return {}; }
  // True for commands whose text is kept exactly as read (no regeneration from parameters).
  virtual bool KeepsTextVerbatim() const { return false; }
  // True for a command that reads EVENT_SEQUENCE and EXCLUDE_EVENTS as one group per signal
  // selection, separated by "++" or "," (ReadEventSequenceParameters); any other reads each as one
  // '+'-list, where "++" holds a blank item.
  virtual bool ReadsEventListGroups() const { return false; }
  // True for a parameter of a '+'-list of names (kNameListWords) whose blank item the command gives
  // a meaning of its own, so NameListItemsGiven lets it pass.
  virtual bool TakesBlankListItem(const std::string& /*parameter*/) const { return false; }
  // A warning line for each parameter name of the text the command does not have and each it is
  // given more than once: those values are not used. None for a text kept verbatim.
  std::vector<std::string> UnusedParameterLines(const std::string& text) const;

  // The command's own origin, or else that of the pipeline running it.
  kw::pipeline::PipelineOrigin EffectiveOrigin() const;

  // Regenerates the command part of the cached text, keeping its leading comment lines.
  void RefreshScriptText();
  // The text as the script wrote it, kept while pipeline parameters substituted into the values
  // make the cached text again from them: Run says from it the parameters the command does not
  // have or is given twice, then drops it. Empty: the cached text is as written.
  std::string WrittenScriptText;
  // The base editor, whatever the command's own EditParameters does; true on an accepted OK.
  bool EditParametersAsText();

  // The text generated from the parameters (ignores the cached text).
  std::string GeneratedScriptText() const;

  // The signal selection written in a script text, one record per selected signal, read against
  // a copy of the block (the block only takes the rewritten sequence parameters).
  static void AddSignalParameters(CCommandProperties& properties, const std::string& scriptText,
                                  std::vector<CSignalOutputSpec>& selections);
};

// Copies names, description, plug-in flag, parameter records (merged) and cached text.
void CopyCommandProperties(const CCommandBase& source, CCommandBase& target);

// Reads text (comments removed in place) into the block's parameter values.
void ParseCommandText(std::string& text, CCommandProperties& properties);
// Removes every "!" comment up to, not including, its line feed.
void RemoveComments(std::string& text);

// Clears ok and logs an error for each required parameter of the block left at its default.
void CheckRequiredParameters(bool& ok, CProcessingLog& log, const CCommandProperties& properties,
                             const CCommandBase& command);
// The same as a result: true when every required parameter is specified.
bool RequiredParametersGiven(CProcessingLog& log, const CCommandProperties& properties, const CCommandBase& command);

// The parameters that name what a command makes (a metric, signal, event label or folder): those
// of kResultNameWords, and EVENT_NAME of an "Event Creation" command, when required (none of a
// "Model Building" command: those name model parts, which the model's rules check). A required one
// left blank or only white space would make a result with no name: Run refuses the command before
// it runs, with an "Error!" naming the command and the parameter (ResultNamesGiven). An optional
// one keeps its default or the name the command derives (a suffix, the source's name).
inline constexpr const char* kResultNameWords[] = {"RESULT_METRIC_NAME", "METRIC_NAME",       "RESULT_NAME",
                                                   "RESULT_NAMES",       "RESULT_EVENT_NAME", "NEW_EVENT_NAME",
                                                   "NEW_FOLDER_NAME",    "DERIVED_SIGNAL_NAME"};
// The names of the command's parameters that name its results, as above, by their canonical names
// (an alias such as Remove_Metrics_By_Threshold's METRIC_NAME names what the command reads).
std::vector<std::string> ResultNameParameters(const CCommandBase& command);
// False, with "\tError! <Script_Name>: <PARAMETER> is blank; ..." for each such parameter left blank.
// The command's own check runs first, for its lines. A command whose metric names are suffixes to
// its signals' names (APPLY_AS_SUFFIX_TO_SIGNAL_NAME true) names its results by the signals.
bool ResultNamesGiven(CCommandBase& command, CProcessingLog& log);

// The parameters whose value is a '+'-list of names, each item naming a result or what the command
// reads (an event label, metric, platform, muscle or parameter), of every command but a "Model
// Building" one: a blank item (A++B, A+ +B, +A, A+) names nothing, so it would make a result
// without a name, shift the names after it onto other results, or match nothing. The event lists
// (kEventGroupListWords) of a command that reads them as groups (ReadsEventListGroups) hold a group
// per signal selection, separated by "++" or ",": there an item of a group is blank, an empty group
// stands for no events. The last name of an event sequence (kOpenEndListWords) may be blank: it
// stands for the end of the file (RHS+). A command may give a blank item of its own lists a
// meaning (TakesBlankListItem). Not of the class: the signal selection's lists (an empty signal
// name stands for every signal of its type and folder, unless a name is given beside it for the
// same ones: SelectionNamesGiven; an empty folder stands for PROCESSED) and the
// variable names of an exchange with a numerical program (a blank one is the signal's or the
// parameter's own name).
inline constexpr const char* kNameListWords[] = {
    "RESULT_NAME",         "RESULT_NAMES",         "RESULT_METRIC_NAME", "METRIC_NAME",      "METRIC_NAMES",
    "OUTPUT_SIGNAL_NAMES", "INPUT_SIGNAL_NAMES",   "PARAMETER_NAMES",   "EVENT_SEQUENCE",
    "EXCLUDE_EVENTS",      "EVENT_SUBSEQUENCE",    "SUBSEQUENCE_EXCLUDE_EVENTS",
    "INTERMEDIATE_EVENTS", "INCLUDE_EVENTS",       "EVENT_LABELS",      "EVENTS_TO_ANNOTATE",
    "FORCE_PLATFORM_NAMES", "FORCE_OBJECT_NAMES",  "MUSCLE_NAMES",      "NEW_SIGNAL_NAME"};
inline constexpr const char* kEventGroupListWords[] = {"EVENT_SEQUENCE", "EXCLUDE_EVENTS"};
inline constexpr const char* kOpenEndListWords[] = {"EVENT_SEQUENCE", "EVENT_SUBSEQUENCE"};
// The canonical names of the command's parameters of that class, by any of their names
// (TakesBlankListItem ones left out).
std::vector<std::string> NameListParameters(const CCommandBase& command);
// False, with "\tError! <Script_Name>: <PARAMETER> holds a blank item (item <i> of <n>[ of group
// <g>]) ..." for each such parameter holding one.
bool NameListItemsGiven(const CCommandBase& command, CProcessingLog& log);
// The signal selection's names (SIGNAL_NAMES beside SIGNAL_TYPES and SIGNAL_FOLDER, paired item by
// item): a blank name item stands for every signal of its type and folder, so beside a name given
// for the same type and folder it would widen that choice to every such signal (R_HEEL++L_HEEL of
// TARGET selects every marker). False, with "\tError! <Script_Name>: <PARAMETER> holds a blank item
// (item <i> of <n>) ..." for such an item; a blank item of a type and folder no name is given for
// keeps its meaning, as does a wholly blank list.
bool SelectionNamesGiven(const CCommandBase& command, CProcessingLog& log);
// ResultNamesGiven, NameListItemsGiven and SelectionNamesGiven, each saying what it refuses: what
// Run and a real-time pass ask before a command does anything.
bool NamesGiven(CCommandBase& command, CProcessingLog& log);

// How the result names a command reads from one parameter go with its selected signals, in order.
enum class ResultNameCount {
  kOnePerSignal,  // one name for every signal, or one each
  kFirstOnes,     // one each for the first signals; those past the list take a name the command derives
};
// The result names of a run, checked against the selected signals: a name past the last signal
// would be lost; with kOnePerSignal, a list of more than one name shorter than the selection would
// leave signals without a result; two signals whose results take the same name (ignoring case) in
// the same folder (folders: one per signal, one for all or none) and of the same type (types: one
// per signal, or none when every result has one type) would have the second replace the first
// (blank names, left to the command's own rule, are not compared). False, with an "Error!" naming
// the command, the parameter and the counts or the signals: nothing is to be made.
bool ResultNamesFitSelection(const CCommandBase& command, CProcessingLog& log, const std::string& parameter,
                             const std::vector<std::string>& names, size_t selected, ResultNameCount count,
                             const std::vector<std::string>& folders = {}, const std::vector<int>& types = {});

// A command whose check refuses, or whose Execute fails, always leaves at least one "Error!" line
// in the log (the line the log counts and halt-on-error stops on). The usual first line of Execute is
//   if (!ParametersAccepted(*this, log)) return true;
// and ExecuteWithinMemory (through which Run goes) answers false for a command whose own check
// refused it, whatever Execute returned: a refused command did nothing, and its caller is told so.
// CCommandBase::Run adds a line naming the command when Execute returns false without one; the
// line takes its reason from the last warning the command logged ("\tError! <Script_Name> failed:
// <warning>"), as the check's refusal takes it from its last warning or information line. A step
// that gives up without such a line says why with CommandFailed.

// True when an error line was logged at or after the entry index mark.
bool LoggedErrorSince(const CProcessingLog& log, size_t mark);
// Adds "\tError! " + reason unless an error line was logged at or after mark.
void EnsureErrorLogged(CProcessingLog& log, size_t mark, const std::string& reason);
// Logs "\tError! <Script_Name>: <reason>" and returns false: a step that gives up, with its reason.
bool CommandFailed(CProcessingLog& log, const CCommandBase& command, const std::string& reason);
// Runs the command's check on a block (its own by default) and returns the check's result; a
// refusal that logged no error line adds one naming the command.
bool ParametersAccepted(CCommandBase& command, CProcessingLog& log);
bool ParametersAccepted(CCommandBase& command, CCommandProperties& properties, CProcessingLog& log);

// The checks of number lists a command stores (in a file, as the floats and 16-bit integers of
// its parameters): an "Error!" line for each list holding an item that is not a number within a
// float's range (kw::pipeline::ReadFloatList), or not a whole number from low to high, naming the
// parameter and the item; true when every item of every list is one.
bool NumberListsGiven(CProcessingLog& log, const CCommandProperties& properties, std::initializer_list<const char*> names);
bool WholeNumberListGiven(CProcessingLog& log, const CCommandProperties& properties, const char* name, int low,
                          int high);

// Lets the user choose files (sorted by bytes); paths the system could not represent are dropped
// with a message box. An empty start folder reads "Recent Folder" "FilePath".
void GetFileNamesOrPrompt(std::vector<std::string>& paths, const std::string& title,
                          const std::string& filter, bool singleFile, std::string startFolder);

// The files for a file parameter the command was run without. Where someone answers dialogs, those
// chosen in the open dialog (GetFileNamesOrPrompt), or, with save, the one of the save dialog. Where
// no one can (a batch run), no dialog is shown and none are given: NoFileForParameter says so.
struct FileParameterDialog {
  std::string title;
  std::string filter;
  bool singleFile = true;
  std::string startFolder;
  bool save = false;
  std::string defaultExtension;  // of the save dialog
};
std::vector<std::string> ChooseFilesForParameter(const CCommandBase& command, const std::string& parameter,
                                                 const FileParameterDialog& dialog, CProcessingLog& log);
// The catalogue messages that say the user was asked for something ("User prompted for movement
// files."). SayUserPrompted writes one only where someone answers dialogs: a run that asks no one
// (a batch run) says instead what it did, in the line of the question it could not ask.
const std::vector<int32_t>& UserPromptedMessages();
bool SayUserPrompted(CProcessingLog& log, int32_t id);
// "\tError! <command>: <PARAMETER> names no file[ (why)], and no one can choose one in a batch run."
void NoFileForParameter(const CCommandBase& command, const std::string& parameter, CProcessingLog& log,
                        const std::string& why = "");
// A question for a file or folder (a dialog, or a run's prompt that no one answers), made before it
// is asked. Where it was said that no one can choose one (NoFileLine: by NoFileForParameter or a
// batch run's prompt), that line says what happened: the command says nothing more of the file not
// chosen. Elsewhere (the user cancelled the dialog) the command's own line says it.
// Made with a parameter, the question is the one that parameter's value decides: its unanswered
// line names that parameter, whatever the command leaves empty.
class FileQuestion {
 public:
  explicit FileQuestion(std::string parameter = {});
  ~FileQuestion();
  FileQuestion(const FileQuestion&) = delete;
  FileQuestion& operator=(const FileQuestion&) = delete;
  bool SaidUnanswerable() const;

 private:
  uint64_t said_;
  std::string previous_;
};
// The parameter of the innermost question made with one on this thread; empty for none.
const std::string& AskedFileParameter();
// Counts a question for a file said to be one no one can answer (the NoFileLine written).
void NoteUnanswerableFileQuestion();
// The text of that line for the command's script name; a folder parameter "names no folder".
std::string NoFileLine(const std::string& command, const std::string& parameter, const std::string& why = "",
                       bool folder = false);
// The command's parameter, left empty, that a file (or, with folder, a folder on disk) is chosen
// for: the first required one, else the first optional one; empty when the command has none. A
// folder is chosen for one that names a folder before one that names a file.
std::string EmptyFileParameter(const CCommandBase& command, bool folder);

// A command text whose name is not registered: written back as it was read, reported when run.
class CCommandUnknown : public CCommandBase {
 public:
  CCommandUnknown();
  std::string UnrecognisedText;

  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  bool EditParameters() override;
  std::string GetScriptText() const override { return UnrecognisedText; }
  bool KeepsTextVerbatim() const override { return true; }
};
