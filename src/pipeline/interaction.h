// What the pipeline engine needs from a user while it loads and runs scripts, beyond the message
// boxes, folder browser and sounds of kw::platform::UserInterface(): the text editor, the results
// window, file choosers, the value prompts, the breakpoint window, the confirmation before an
// outside program starts, the run observer (parameter-values window, repaint, data-tree step)
// and the process runner. The program installs its windows; without them the null versions
// answer as a cancelled dialog would and show nothing.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/processing_log.h"
#include "core/safe_write.h"
#include "pipeline/pipeline_origin.h"

class CCommandBase;
class CPipeline;

namespace kw::pipeline {

// The single-value prompt (dialog "Set pipeline parameter").
struct ValuePrompt {
  std::string prompt;
  std::vector<std::string> suggestions;  // the drop-down values, first preselected
  bool isBoolean = false;                // TRUE/FALSE buttons instead of the drop-down
  // The box that refuses a typed text, the dialog left open ("" when the text is taken).
  std::function<std::string(const std::string& text)> refusal;
};
struct ValuePromptAnswer {
  bool ok = false;
  std::string text;  // the drop-down text (not boolean)
  int radio = -1;    // boolean: -1 none, 0 TRUE, 1 FALSE
};

// One row of the multiple-value prompt (dialog "Set the pipeline parameters").
struct PromptRow {
  std::string name;
  std::string type;
  std::string value;
};

// A stopped pipeline that a breakpoint window may resume. It refers to the pipeline without
// owning it: Resume does nothing once the pipeline is gone or its commands were replaced.
class CPipelineResumePoint {
 public:
  CPipelineResumePoint(CPipeline& pipeline, unsigned resumeIndex, const CProcessingLog& log,
                       std::string message);
  const std::string& Message() const { return message_; }
  unsigned ResumeIndex() const { return resumeIndex_; }
  // The window's own copy of the log, continued by Resume.
  CProcessingLog& Log() { return log_; }
  // True when the pipeline still exists with the commands it had at the breakpoint.
  bool CanResume() const;
  // Continues the pipeline at the command after the breakpoint; false when it cannot.
  bool Resume();

 private:
  CPipeline* pipeline_;
  std::weak_ptr<const int> alive_;
  unsigned long long generation_;
  unsigned resumeIndex_;
  CProcessingLog log_;
  std::string message_;
};

class IPipelineInteraction {
 public:
  virtual ~IPipelineInteraction() = default;
  // The command text editor: the edited text, nullopt on Cancel.
  virtual std::optional<std::string> EditText(const std::string& caption, const std::string& text) = 0;
  // The modal processing-results window with the log's lines.
  virtual void ShowResults(const std::string& title, const CProcessingLog& log) = 0;
  // The file-open dialog: chosen paths, empty on Cancel.
  virtual std::vector<std::string> ChooseOpenFiles(const std::string& title, const std::string& filter,
                                                   bool singleFile, const std::string& startFolder) = 0;
  // The save-file dialog (an existing file is overwritten only after asking): the chosen path,
  // empty on Cancel. The default answers as Cancel.
  virtual std::string ChooseSaveFile(const std::string& /*title*/, const std::string& /*filter*/,
                                     const std::string& /*defaultExtension*/) {
    return {};
  }
  virtual ValuePromptAnswer PromptValue(const ValuePrompt& prompt) = 0;
  // The edited rows, nullopt on Cancel.
  virtual std::optional<std::vector<PromptRow>> PromptValues(const std::vector<PromptRow>& rows) = 0;
  // Shows a breakpoint window; the window owns the resume point until it closes.
  virtual void ShowBreakpoint(std::unique_ptr<CPipelineResumePoint> point) = 0;
  // Asked before a command whose origin needs it starts outside code (ConfirmOutsideCode).
  virtual bool ConfirmExternalProgram(const std::string& commandLine, PipelineOrigin origin) = 0;
  // Asked before a command that a workspace's recalc pipeline brought, and that is not what the
  // recalc pipeline is for, runs (ConfirmCarriedCommand): the command's text, not a program.
  virtual bool ConfirmCarriedCommand(const std::string& commandText, PipelineOrigin origin) {
    return ConfirmExternalProgram(commandText, origin);
  }
  // A question with OK and Cancel inside a run: true for OK, false for Cancel; nullopt when no
  // user answers (the default), which the command reports and handles itself.
  virtual std::optional<bool> AskOkCancel(const std::string& /*text*/) { return std::nullopt; }
  // False where no one can answer a dialog (a batch run): a command then asks for nothing and says
  // what it lacks (ChooseFilesForParameter).
  virtual bool AnswersDialogs() const { return true; }
};

// Follows a run: the parameter-values window, the Workshop repaint and the data-tree step.
class IRunObserver {
 public:
  virtual ~IRunObserver() = default;
  virtual void AddCommandRow(const std::string& /*commandName*/) {}
  virtual void SetParameterValue(const std::string& /*value*/, const std::string& /*parameterName*/) {}
  // Wait cursor and repaint of the Workshop between commands.
  virtual void Update() {}
  // After every command of Run (the data tree's pending folders).
  virtual void AfterCommand() {}
};

struct ProcessResult {
  bool started = false;
  bool cancelled = false;
  bool signalled = false;  // ended by a signal (number in exitCode)
  int exitCode = 0;
  std::string error;       // why it did not start
};

// Starts a program without a shell and waits for it.
class IProcessRunner {
 public:
  virtual ~IProcessRunner() = default;
  // arguments[0] is the program. cancelled is polled while waiting; true stops the child.
  virtual ProcessResult Run(const std::vector<std::string>& arguments, bool showWindow,
                            const std::function<bool()>& cancelled) = 0;
};

// The null versions: every dialog cancelled, nothing shown, outside programs refused.
class NullPipelineInteraction : public IPipelineInteraction {
 public:
  std::optional<std::string> EditText(const std::string&, const std::string&) override { return std::nullopt; }
  void ShowResults(const std::string&, const CProcessingLog&) override {}
  std::vector<std::string> ChooseOpenFiles(const std::string&, const std::string&, bool,
                                           const std::string&) override {
    return {};
  }
  ValuePromptAnswer PromptValue(const ValuePrompt&) override { return {}; }
  std::optional<std::vector<PromptRow>> PromptValues(const std::vector<PromptRow>&) override {
    return std::nullopt;
  }
  void ShowBreakpoint(std::unique_ptr<CPipelineResumePoint>) override {}
  bool ConfirmExternalProgram(const std::string&, PipelineOrigin) override { return false; }
};

// Before a command starts outside code (`what`: the command line or the text handed over): true
// when OutsideCodeNeedsConfirmation does not hold for the command's effective origin or the user
// confirms; otherwise false, with "\tError! <command> was not run (not confirmed): <what>" logged.
bool ConfirmOutsideCode(const CCommandBase& command, const std::string& what, CProcessingLog& log);
// The same question for a command a workspace's recalc pipeline brought (it may write files or
// start programs), asked through ConfirmCarriedCommand; refused, the Error! line names the command.
bool ConfirmCarriedCommand(const CCommandBase& command, CProcessingLog& log);

// While it lives, the thread's save-file question (ChooseSaveFile) asks about the files that files
// makes from the chosen path, the ones a save under that name writes (an XML graph's four files,
// the numbered graphs of a selection), rather than about the chosen file alone. A file written
// beside another names it (kw::core::PlannedFile): a link there is refused before anything is asked.
class ScopedSaveQuestionFiles {
 public:
  using Files = std::function<std::vector<kw::core::PlannedFile>(const std::string& chosen)>;
  // Files each written where it is named (a link there followed).
  using Paths = std::function<std::vector<std::string>(const std::string& chosen)>;
  explicit ScopedSaveQuestionFiles(Files files);
  explicit ScopedSaveQuestionFiles(const Paths& paths);
  ~ScopedSaveQuestionFiles();
  ScopedSaveQuestionFiles(const ScopedSaveQuestionFiles&) = delete;
  ScopedSaveQuestionFiles& operator=(const ScopedSaveQuestionFiles&) = delete;
  // The innermost of the thread (null: none).
  static const Files* Current();

 private:
  Files files_;
  ScopedSaveQuestionFiles* previous_ = nullptr;
};

// The process-wide implementations; never null. Set* installs one (not owned) and returns the
// previous one; nullptr restores the null (or, for the runner, the system) version.
IPipelineInteraction& PipelineInteraction();
IPipelineInteraction* SetPipelineInteraction(IPipelineInteraction* interaction);
IRunObserver& RunObserver();
IRunObserver* SetRunObserver(IRunObserver* observer);
IProcessRunner& ProcessRunner();
IProcessRunner* SetProcessRunner(IProcessRunner* runner);

}  // namespace kw::pipeline
