/*
 * Runs a list of script commands in order against one shared set of pipeline parameters. Run
 * resets that set, then RunCommand takes each command in turn: it fills in "::NAME" references
 * from the shared set, runs the command, merges its values back for later commands and restores
 * its text as written. NextIndex is the shared cursor: the loop jumps move it while a command
 * runs, and the run loop adds one afterwards. Separate guards bound how deeply pipelines and
 * scripts nest. The rest keeps commands for a recalculation pipeline and handles script paths.
 */
#include "pipeline/pipeline.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "core/paths.h"
#include "core/strings.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_signals.h"
#include "pipeline/output_paths.h"
#include "pipeline/parameter_numbers.h"

using kw::pipeline::EqualsNoCase;
using kw::pipeline::RunObserver;
using kw::pipeline::StartsWithNoCase;

namespace {

// Commands removed while the pipeline runs stay alive until the outermost run ends, so that a
// command that empties its own pipeline is not destroyed under its own feet.
thread_local int g_runDepth = 0;
// The counter is raised before it is compared, so 64 nested runs on a thread go ahead and the 65th
// is refused.
constexpr int kMaxRunDepth = 64;

std::string& RunningName() {
  static std::string name;
  return name;
}

const CCommandBase*& RunningOne() {
  static const CCommandBase* command = nullptr;
  return command;
}

// The running command's name for the run of one command; the caller's again afterwards.
class RunningCommandScope {
 public:
  // The initialisers save the outer command's name and address before the body overwrites them, so
  // nested runs unwind correctly. Only the address of the command is held, so the command must
  // outlive this scope.
  explicit RunningCommandScope(const CCommandBase& command)
      : previous_(RunningName()), previousCommand_(RunningOne()) {
    RunningName() = command.ScriptName();
    RunningOne() = &command;
  }
  ~RunningCommandScope() {
    RunningName() = previous_;
    RunningOne() = previousCommand_;
  }
  RunningCommandScope(const RunningCommandScope&) = delete;
  RunningCommandScope& operator=(const RunningCommandScope&) = delete;

 private:
  std::string previous_;
  const CCommandBase* previousCommand_;
};

// Gives a separator character a name that a command value can refer to: "A&::PLUS&B" becomes "A+B"
// in SubstitutePipelineParameters, where a literal "+" would have split the value into two items.
void AddEscape(CCommandProperties& block, const char* name, const char* value) {
  block.AddParameter(name, PARAM_TEXT, value, true);
}

// The runner's per-run depth counter.
class RunDepth {
 public:
  // A refused run is counted too; since the destructor always takes one off, an early return after
  // TooDeep() leaves the count balanced.
  RunDepth() { ++g_runDepth; }
  ~RunDepth() { --g_runDepth; }
  bool TooDeep() const { return g_runDepth > kMaxRunDepth; }
};

}  // namespace

const std::string& kw::pipeline::RunningCommandName() { return RunningName(); }
const CCommandBase* kw::pipeline::RunningCommand() { return RunningOne(); }

namespace {
// Not owned here. Null means that KeepForRecalc keeps nothing.
CPipeline* g_recalcPipeline = nullptr;
}  // namespace

// Adds a copy of the command to the recalculation pipeline. Nothing is kept when the command comes
// from that pipeline itself, from a real-time one or from one marked as a recalculation pipeline;
// a null from passes this test.
void kw::pipeline::KeepForRecalc(const CPipeline* from, const CCommandBase& command) {
  CPipeline* recalc = g_recalcPipeline;
  if (recalc == nullptr || !command.InRecalcPipeline) return;
  if (from != nullptr && (from == recalc || from->RealTime || from->IsRecalcPipeline)) return;
  // Compute_Model_Based_Data keeps one command per result from its definition itself.
  if (EqualsNoCase(command.ScriptName(), "Compute_Model_Based_Data")) return;
  // The copy is rebuilt from generated text, so it is independent of the original command's
  // lifetime. A text that gives no known command is dropped.
  std::string text = command.GeneratedScriptText();
  std::unique_ptr<CCommandBase> copy = CreateCommandFromText(text);
  if (!copy || dynamic_cast<const CCommandUnknown*>(copy.get()) != nullptr) return;
  // AddCommand reports a duplicate in its log; this throwaway log keeps that message from the
  // user. A refused copy stays in the local pointer and is destroyed on return.
  CProcessingLog quiet;
  recalc->AddCommand(copy, quiet);
}

// Hands back the earlier pipeline so that a caller can put it back later.
CPipeline* kw::pipeline::SetRecalcPipeline(CPipeline* pipeline) {
  CPipeline* previous = g_recalcPipeline;
  g_recalcPipeline = pipeline;
  return previous;
}

CPipeline::CPipeline() : alive_(std::make_shared<const int>(0)) { Parameters.KeepNameIndex(); }

CPipeline::~CPipeline() = default;

// Parameters are matched by canonical name, so their order does not matter. Values that differ
// only in case count as the same.
bool kw::pipeline::SameCommandAndValues(const CCommandBase& a, const CCommandBase& b) {
  if (!EqualsNoCase(a.ScriptName(), b.ScriptName()) || a.Parameters.size() != b.Parameters.size()) return false;
  for (const CCommandParameter& parameter : a.Parameters) {
    if (!EqualsNoCase(parameter.Value, b.GetValue(parameter.CanonicalName()))) return false;
  }
  return true;
}

// On success the command is moved out and the caller's pointer is left null; on refusal the caller
// still owns it.
bool CPipeline::AddCommand(std::unique_ptr<CCommandBase>& command, CProcessingLog& log) {
  if (!command) return false;
  // In a recalculation pipeline this command is identified by RESULT_NAME alone: a second one with
  // the same result is refused even if its other values differ. Other commands are refused only
  // when all their values match.
  if (IsRecalcPipeline && EqualsNoCase(command->ScriptName(), "Compute_Model_Based_Data")) {
    const std::string result = command->GetValue("RESULT_NAME");
    for (const auto& existing : Commands) {
      if (EqualsNoCase(existing->ScriptName(), "Compute_Model_Based_Data") &&
          EqualsNoCase(existing->GetValue("RESULT_NAME"), result)) {
        log.AddMessageArg(24230, result);
        return false;
      }
    }
  } else if (IsRecalcPipeline) {
    for (const auto& existing : Commands) {
      if (kw::pipeline::SameCommandAndValues(*existing, *command)) {
        log.AddMessageArg(24230, command->ScriptName());
        return false;
      }
    }
  }
  Commands.push_back(std::move(command));
  CommandsChanged();
  return true;
}

// Unlike AddCommand, makes no duplicate check, even in a recalculation pipeline.
void CPipeline::AppendCommand(std::unique_ptr<CCommandBase> command) {
  if (!command) return;
  Commands.push_back(std::move(command));
  CommandsChanged();
}

void CPipeline::DeleteCommands() {
  // RunCommand still holds a raw pointer to the command that may have asked for this, so during a
  // run the commands move to retired_ instead of being destroyed.
  if (executing_ > 0) {
    for (auto& command : Commands) retired_.push_back(std::move(command));
  }
  Commands.clear();
  CommandsChanged();
}

std::string CPipeline::GetScriptText() const {
  std::string text;
  for (const auto& command : Commands) text += command->GetScriptText() + "\n\n";
  return text;
}

std::vector<std::string> CPipeline::UnusedParameterLines() const {
  std::vector<std::string> lines;
  for (const auto& command : Commands) {
    std::vector<std::string> own = command->UnusedParameterLines(command->CachedScriptText);
    lines.insert(lines.end(), std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));
  }
  return lines;
}

bool CPipeline::LiveParametersAccepted(CCommandBase& command, CProcessingLog& log) {
  // Only the numbers the parameters' rules take (expressions are the command's), and the name of
  // what a command makes must be given, as in a run.
  const bool numbers = kw::pipeline::NumberParametersAccepted(command, log, !command.ChecksOwnNumbers, false);
  // The number check has already run above, so a command with both a missing name and a bad number
  // gets both reported.
  return NamesGiven(command, log) && numbers;
}

bool CPipeline::CheckLiveParameters(CProcessingLog& log) {
  bool accepted = true;
  for (const auto& command : Commands) {
    log.AddString(command->ScriptName(), LOG_COMMAND_NAME);
    // The call stands left of && so that later commands are still checked and logged after one is
    // refused.
    accepted = LiveParametersAccepted(*command, log) && accepted;
  }
  return accepted;
}

// Clears what the last run merged, so values must be added after this call, as Run does with its
// extra block. With LogPosition at 0, a halting run also looks at entries already in the log, and
// an error among them ends it before the first command.
void CPipeline::ResetForRun() {
  LogPosition = 0;
  Parameters.Parameters.clear();
  AddEscape(Parameters, "AMP", "&");
  AddEscape(Parameters, "COLON", ":");
  AddEscape(Parameters, "SEMICOLON", ";");
  AddEscape(Parameters, "PLUS", "+");
  // A live pipeline runs for the stream, not for a trial.
  if (!RealTime) kw::pipeline::AddTrialParameters(Parameters, kw::pipeline::RunTrialName());
  for (const auto& command : Commands) command->ResetForRun();
  NextIndex = 0;
}

// Each value is split at "+" into items and each item at "&" into pieces; a piece beginning with
// "::" is replaced by the block's value of that name. With SIDE holding "R", "::SIDE&_KNEE"
// becomes "R_KNEE", the "&" being dropped as the joint.
void SubstitutePipelineParameters(const CCommandProperties& block, CCommandBase& command) {
  bool anySubstituted = false;
  for (CCommandParameter& parameter : command.Parameters) {
    // Only a piece beginning with "::" is replaced; a value without one stays as it is.
    if (parameter.Value.find("::") == std::string::npos) continue;
    std::vector<std::string> items = kw::pipeline::SplitPlusList(parameter.Value);
    bool marked = false;
    for (std::string& item : items) {
      std::string rebuilt;
      size_t start = 0;
      while (true) {
        const size_t amp = item.find('&', start);
        const std::string piece = item.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        if (piece.compare(0, 2, "::") == 0) {
          rebuilt += block.GetValue(piece.substr(2));
          marked = true;
        } else {
          rebuilt += piece;
        }
        if (amp == std::string::npos) break;
        start = amp + 1;
      }
      if (marked) item = rebuilt;
    }
    if (marked) {
      parameter.Value = kw::pipeline::JoinList(items, "+");
      anySubstituted = true;
    }
  }
  // The values stand as substituted; the text is regenerated to show them. It is not parsed
  // back, which would cut escaped ";" and "!" out of the values again. The text as written is kept
  // for the run to say what it names that the command does not take.
  if (anySubstituted) {
    command.WrittenScriptText = command.GetScriptText();
    command.RefreshScriptText();
  }
}

void CPipeline::RunCommand(CProcessingLog& log, unsigned index, bool halt) {
  log.AddMessage(14202);
  log.AddMessage(24108);
  if (index >= Commands.size()) {
    log.AddMessage(24137);
    return;
  }
  CCommandBase* command = Commands[index].get();
  // Taken before substitution, so that the "::NAME" references can be restored after the run. A
  // command inside a loop thus picks up the current value on each pass.
  const std::string saved = command->GetScriptText();
  SubstitutePipelineParameters(Parameters, *command);
  const std::string category = command->GetCategory();
  log.AddMessage(14202);
  const std::string name = command->ScriptName();
  if (EqualsNoCase(category, "meta_commands")) {
    log.AddString(name, LOG_META_COMMAND_NAME);
  } else if (name != "For_Each" && name != "End_For_Each") {
    log.AddString(name, LOG_COMMAND_NAME);
  }
  log.AddString(command->GetScriptText(), LOG_COMMAND_TEXT);
  // A live pipeline only checks and prepares the command here; it does not call its Run.
  if (RealTime) {
    if (LiveParametersAccepted(*command, log)) command->PrepareRealTime();
  } else {
    if (RecordParameterValues) RunObserver().AddCommandRow(name);
    // Must be raised before Run, since DeleteCommands reads it to decide whether to retire
    // commands or destroy them.
    ++executing_;
    const RunningCommandScope running(*command);
    const bool ok = command->Run(log, halt, this);
    --executing_;
    if (!ok) log.AddMessage(24138);
  }
  // A command that removed or replaced the pipeline's commands is kept in retired_ until here.
  if (index >= Commands.size() || Commands[index].get() != command) {
    log.AddMessage(24137);
    if (executing_ == 0) retired_.clear();
    return;
  }
  // Has to come before the text is parsed back below: the merged values are the substituted ones,
  // not the "::NAME" references.
  for (const CCommandParameter& parameter : command->Parameters) {
    Parameters.MergeParameter(parameter);
    if (RecordParameterValues) RunObserver().SetParameterValue(parameter.Value, parameter.CanonicalName());
  }
  command->CachedScriptText = saved;
  command->WrittenScriptText.clear();
  std::string text = saved;
  ParseCommandText(text, *command);
}

// True at the end of the list or, when halting, once an error has been logged since the last
// check. With LogPosition at 10 and 14 entries, entries 10 to 13 are examined and the position
// moves to 14. The min covers a log that has become shorter than the stored position.
bool CPipeline::IsFinished(CProcessingLog& log, bool halt) {
  if (NextIndex >= Commands.size()) return true;
  if (!halt) return false;
  bool error = false;
  for (size_t i = std::min<size_t>(LogPosition, log.entries.size()); i < log.entries.size(); ++i) {
    if (log.entries[i].severity == LOG_ERROR) error = true;
  }
  LogPosition = static_cast<unsigned>(log.entries.size());
  if (!error) return false;
  if (!log.IsOff()) log.AddString("\nThe pipeline has exited on the first error message\n", LOG_INFORMATION);
  return true;
}

void CPipeline::Run(const CCommandProperties* extra, CProcessingLog& log, bool halt, bool update) {
  RunDepth depth;
  if (depth.TooDeep()) {
    log.AddString("\tError! Pipelines are nested too deeply; the nested run was stopped.", LOG_ERROR);
    return;
  }
  // Declared at function level so that it lasts until Run returns, by whichever path.
  std::optional<kw::pipeline::RealTimePass> live;
  if (RealTime) live.emplace();
  ResetForRun();
  if (extra) {
    for (const CCommandParameter& parameter : extra->Parameters) Parameters.MergeParameter(parameter);
  }
  HaltOnError = halt;
  // Also protects the loop below, which reads Commands[NextIndex] before any other bounds check.
  if (IsFinished(log, halt)) return;
  while (true) {
    if (update) RunObserver().Update();
    const std::string text = Commands[NextIndex]->GetScriptText();
    if (StartsWithNoCase(text, "return")) {
      if (!log.IsOff()) {
        log.AddString("Return\n;\n", LOG_INFORMATION);
        log.AddString("\tReturn directly from Meta-Command\n", LOG_INFORMATION);
      }
      if (update) RunObserver().Update();
      return;
    }
    if (StartsWithNoCase(text, "break")) {
      log.AddMessage(24108);
      if (!log.IsOff()) {
        log.AddString("\nBreak\n;\n", LOG_SEPARATOR);
        log.AddString("\tEnd Pipeline Processing\n", LOG_INFORMATION);
      }
      if (update) RunObserver().Update();
      return;
    }
    RunCommand(log, NextIndex, HaltOnError);
    // Counts on from wherever the command left NextIndex, which is how the loop jumps take effect.
    NextIndex += 1;
    // A live frame's pass tells neither the data tree nor the run's windows.
    if (!RealTime) {
      if (kw::pipeline::IDataTreeSignals* tree = kw::pipeline::DataTreeSignals()) tree->SwitchCheckedSignalsToProcessed();
      RunObserver().AfterCommand();
    }
    if (IsFinished(log, HaltOnError)) return;
  }
}

// Continues without ResetForRun, so the merged parameters, the log position and HaltOnError stay
// as the previous run left them. An index past the end does nothing.
void CPipeline::RunFrom(unsigned index, CProcessingLog& log) {
  if (index >= Commands.size()) return;
  RunDepth depth;
  if (depth.TooDeep()) return;
  NextIndex = index;
  while (!IsFinished(log, HaltOnError)) {
    RunObserver().Update();
    RunCommand(log, NextIndex, HaltOnError);
    NextIndex += 1;
  }
}

void CPipeline::RunScriptFile(const std::string& path, CProcessingLog& log, bool halt) {
  DeleteCommands();
  LoadScriptFile(path);
  Run(nullptr, log, halt, false);
}

void CPipeline::JumpBackToForEach(CProcessingLog& log, const std::string& iterationName) {
  // Searches backwards from the command before the current one, so the nearest preceding match
  // wins. If none is found, NextIndex is unchanged and the run goes on with the next command.
  for (size_t i = std::min<size_t>(NextIndex, Commands.size()); i-- > 0;) {
    const CCommandBase& command = *Commands[i];
    if (EqualsNoCase(command.ScriptName(), "FOR_EACH") &&
        EqualsNoCase(command.GetValue("ITERATION_PARAMETER_NAME"), iterationName)) {
      // The increment after the End_For_Each makes the For_Each run next (wraps for 0).
      NextIndex = static_cast<unsigned>(i) - 1u;
      return;
    }
  }
  log.AddMessageArg(24200, iterationName);
}

void CPipeline::SkipToEndForEach(CProcessingLog& log, const std::string& iterationName) {
  for (size_t i = NextIndex; i < Commands.size(); ++i) {
    const CCommandBase& command = *Commands[i];
    if (command.ScriptName() == "End_For_Each" &&
        EqualsNoCase(command.GetValue("ITERATION_PARAMETER_NAME"), iterationName)) {
      // Points at the End_For_Each itself; the increment in the run loop then steps past it. With
      // the match at index 6, command 7 runs next.
      NextIndex = static_cast<unsigned>(i);
      return;
    }
  }
  log.AddMessageArg(24200, iterationName);
}

namespace kw::pipeline {

namespace {

// Two parallel stacks for each thread, pushed and popped together: normalised keys for comparison
// and the paths as they were given.
thread_local std::vector<std::string> g_runningScripts;
thread_local std::vector<std::string> g_runningScriptPaths;

// Makes different spellings of one path compare equal by removing "." and ".." steps and ignoring
// case. The normalising works on the text alone, so links on disk are not followed.
std::string ScriptKey(const std::string& path) {
  std::string key = std::filesystem::path(NativePath(path)).lexically_normal().string();
  MakeUpper(key);
  return key;
}

}  // namespace

// Either registers the script as running or sets reason_ and registers nothing. The script's key
// stays listed while the guard lives, so a call back to it is caught even through other scripts in
// between.
ScriptRunGuard::ScriptRunGuard(const std::string& path) {
  const std::string key = ScriptKey(path);
  if (std::find(g_runningScripts.begin(), g_runningScripts.end(), key) != g_runningScripts.end()) {
    reason_ = FormatStdString("\tError! The script %s is already running; a script cannot call itself.", path.c_str());
  } else if (g_runningScripts.size() >= static_cast<size_t>(kMaxScriptDepth)) {
    reason_ = FormatStdString("\tError! Scripts are nested more than %d deep; %s was not run.", kMaxScriptDepth,
                              path.c_str());
  } else {
    key_ = key;
    g_runningScripts.push_back(key);
    g_runningScriptPaths.push_back(path);
  }
}

ScriptRunGuard::~ScriptRunGuard() {
  // A refused guard pushed nothing and must pop nothing, or it would remove its caller's entry.
  // Because the last entry is popped, guards must end in the reverse order of their creation.
  if (Refused() || g_runningScripts.empty()) return;
  g_runningScripts.pop_back();
  g_runningScriptPaths.pop_back();
}

// A reference to the calling thread's live list, outermost script first; it changes as guards come
// and go, so copy it to keep it.
const std::vector<std::string>& RunningScriptPaths() { return g_runningScriptPaths; }

// Adds "/" only when the folder does not already end in either kind of slash; an empty folder
// gives the file name unchanged.
std::string JoinPath(const std::string& folder, const std::string& file) {
  if (folder.empty()) return file;
  const char last = folder.back();
  if (last == '/' || last == '\\') return folder + file;
  return folder + "/" + file;
}

// The "/" counts only at the start, while ":\" and a double backslash count anywhere in the text.
bool IsAbsoluteScriptPath(const std::string& path) {
  return (!path.empty() && path[0] == '/') || path.find(":\\") != std::string::npos ||
         path.find("\\\\") != std::string::npos;
}

}  // namespace kw::pipeline
