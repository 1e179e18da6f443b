#include "app/batch_run.h"

#include <algorithm>
#include <utility>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/headless_session.h"
#include "app/startup_rules.h"
#include "core/log_line_watch.h"
#include "core/processing_log.h"
#include "core/settings.h"
#include "core/strings.h"
#include "core/text_catalogue.h"
#include "models/core/model_results.h"
#include "pipeline/command_dialogs.h"
#include "pipeline/interaction.h"
#include "pipeline/output_paths.h"
#include "pipeline/pipeline.h"
#include "platform/program_folders.h"
#include "platform/user_interface.h"
#include "workspace/document/brevant_doc.h"
#include "workspace/document/document_globals.h"
#include "workspace/file_list.h"
#include "workspace/name_clash.h"
#include "workspace/open_close.h"
#include "platform/file_access.h"

namespace kw::app {

// Named rather than anonymous: the session's parts (BatchSession::Parts) hold these types.
namespace batch_parts {

// Where the run's lines go: the standard output, or a session's own printer.
BatchLinePrinter& LinePrinter() {
  static BatchLinePrinter printer;
  return printer;
}

void PrintLine(const std::string& text) {
  if (const BatchLinePrinter& printer = LinePrinter()) {
    printer(text);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// The lines of a log on the output as the log stores them (flushed, so that a run that is stopped
// has shown what it did), and at the end those stored some other way.
class LogPrinter {
 public:
  explicit LogPrinter(const CProcessingLog& log) : log_(log), watch_(log, &LogPrinter::Watched, this) {}
  ~LogPrinter() { PrintNew(); }
  LogPrinter(const LogPrinter&) = delete;
  LogPrinter& operator=(const LogPrinter&) = delete;
  void PrintNew() {
    printed_ = std::min(printed_, log_.entries.size());
    while (printed_ < log_.entries.size()) PrintLine(log_.entries[printed_++].text);
  }

 private:
  static void Watched(const CProcessingLog&, void* printer) { static_cast<LogPrinter*>(printer)->PrintNew(); }
  const CProcessingLog& log_;
  size_t printed_ = 0;
  kw::core::LogLineWatch watch_;
};

// Where a batch run's own lines go: into the log the run is writing (its printer shows them, and
// the log counts their "Error!" lines as it counts those of commands), or, while no log is
// open, onto the output and into a log of their own that is counted the same way.
class BatchOutput {
 public:
  void Say(const std::string& text) {
    if (current_ != nullptr) {
      current_->AddEntry(text, LOG_PLAIN);
      return;
    }
    PrintLine(text);
    outside_.AddEntry(text, LOG_PLAIN);
  }
  // The "Error!" lines said while no log was open, and those of the results windows shown (the
  // script's parse results among them).
  int ErrorLinesOutside() const { return outside_.ErrorLineCount() + shownErrors_; }
  // A results window's log, printed as the window would show it.
  void Show(const std::string& title, const CProcessingLog& log) {
    PrintLine(title + ":");
    for (const CProcessingLogEntry& entry : log.entries) PrintLine(entry.text);
    shownErrors_ += log.ErrorLineCount();
  }

  // A log of the run, printed as it is written; what the run says meanwhile goes into it.
  class Scope {
   public:
    Scope(BatchOutput& output, CProcessingLog& log) : output_(output), previous_(output.current_), printer_(log) {
      output.current_ = &log;
    }
    ~Scope() { output_.current_ = previous_; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    BatchOutput& output_;
    CProcessingLog* previous_;
    LogPrinter printer_;
  };

 private:
  CProcessingLog* current_ = nullptr;
  CProcessingLog outside_;
  int shownErrors_ = 0;
};

// Every prompt a batch run meets: one "Error!" line each.
class BatchPrompts {
 public:
  explicit BatchPrompts(BatchOutput& output) : output_(output) {}
  // A prompt a command asks names the command.
  void Unanswered(const std::string& what) {
    ++count;
    const std::string& command = kw::pipeline::RunningCommandName();
    const bool named = command.empty() || what.find(command) != std::string::npos;
    output_.Say("\tError! Batch run: " + what + (named ? std::string() : ", asked by " + command + ",") +
                " needs an answer, and no one can give one in a batch run; it was cancelled.");
  }
  // A file (or folder) a command asks for names the command and the parameter left empty that
  // names it, as the imports say it.
  void UnansweredFile(const std::string& what, bool folder = false) {
    NoteUnanswerableFileQuestion();
    const CCommandBase* command = kw::pipeline::RunningCommand();
    const std::string& asked = AskedFileParameter();
    const bool named = command != nullptr && !asked.empty() && command->Find(asked) != nullptr;
    const std::string parameter =
        named ? asked : command != nullptr ? EmptyFileParameter(*command, folder) : std::string();
    if (parameter.empty()) {
      Unanswered(what);
      return;
    }
    ++count;
    const bool folderParameter =
        (named && folder) || parameter.ends_with("FOLDER") || parameter.ends_with("DIRECTORY");
    output_.Say(NoFileLine(command->ScriptName(), parameter, "", folderParameter));
  }
  BatchOutput& Output() { return output_; }
  int count = 0;

 private:
  BatchOutput& output_;
};

// Message boxes into the run's log; a box that asks something is an unanswered prompt.
class BatchUserInterface : public kw::platform::IUserInterface {
 public:
  explicit BatchUserInterface(BatchPrompts& prompts) : prompts_(prompts) {}
  int ShowMessageBox(const kw::platform::MessageBoxRequest& request) override {
    const unsigned buttons = request.style & 0xF;
    if (buttons == kw::platform::MB_OK) {
      prompts_.Output().Say(request.text);
      return kw::platform::IDOK;
    }
    prompts_.Unanswered("the question \"" + request.text + "\"");
    return buttons == kw::platform::MB_YESNO ? kw::platform::IDNO : kw::platform::IDCANCEL;
  }
  bool OpenAddress(const std::string&, const std::string& address) override {
    prompts_.Output().Say("\tInfo! Batch run: " + address + " is not opened.");
    return false;
  }
  void Beep(unsigned) override {}
  bool PlaySoundFile(const std::string&) override { return true; }
  bool SetClipboardText(const std::string&) override { return false; }
  std::string GetClipboardText() override { return {}; }
  std::optional<std::string> BrowseForFolder(const std::string& title, const std::string&) override {
    prompts_.UnansweredFile("the folder choice \"" + title + "\"", true);
    return std::nullopt;
  }
  std::optional<std::string> PromptText(const std::string& title, const std::string&, const std::string&) override {
    prompts_.Unanswered("the prompt \"" + title + "\"");
    return std::nullopt;
  }

 private:
  BatchPrompts& prompts_;
};

// The pipeline's dialogs: each is an unanswered prompt; results windows go to the output.
class BatchPipelineInteraction : public kw::pipeline::IPipelineInteraction {
 public:
  explicit BatchPipelineInteraction(BatchPrompts& prompts) : prompts_(prompts) {}
  std::optional<std::string> EditText(const std::string& caption, const std::string&) override {
    prompts_.Unanswered("the text editor " + caption);
    return std::nullopt;
  }
  void ShowResults(const std::string& title, const CProcessingLog& log) override { prompts_.Output().Show(title, log); }
  std::vector<std::string> ChooseOpenFiles(const std::string& title, const std::string&, bool,
                                           const std::string&) override {
    prompts_.UnansweredFile("the file choice \"" + title + "\"");
    return {};
  }
  std::string ChooseSaveFile(const std::string& title, const std::string&, const std::string&) override {
    prompts_.UnansweredFile("the file choice \"" + title + "\"");
    return {};
  }
  kw::pipeline::ValuePromptAnswer PromptValue(const kw::pipeline::ValuePrompt& prompt) override {
    prompts_.Unanswered("the prompt \"" + prompt.prompt + "\"");
    return {};
  }
  std::optional<std::vector<kw::pipeline::PromptRow>> PromptValues(const std::vector<kw::pipeline::PromptRow>&) override {
    prompts_.Unanswered("the pipeline parameters' prompt");
    return std::nullopt;
  }
  void ShowBreakpoint(std::unique_ptr<kw::pipeline::CPipelineResumePoint> point) override {
    PrintLine("\tInfo! Batch run: the breakpoint \"" + point->Message() + "\" ends the run.");
  }
  bool ConfirmExternalProgram(const std::string& commandLine, kw::pipeline::PipelineOrigin) override {
    prompts_.Unanswered("the confirmation to start " + commandLine);
    return false;
  }
  bool ConfirmCarriedCommand(const std::string& commandText, kw::pipeline::PipelineOrigin) override {
    prompts_.Unanswered("the confirmation to run the recalc pipeline's command " + commandText);
    return false;
  }
  bool AnswersDialogs() const override { return false; }

 private:
  BatchPrompts& prompts_;
};

// The document's dialogs: each is an unanswered prompt, answered as Cancel.
class BatchDocumentDialogs : public IDocumentDialogs {
 public:
  explicit BatchDocumentDialogs(BatchPrompts& prompts) : prompts_(prompts) {}
  std::optional<std::string> ChooseSavePath(const std::string&) override { return NoFile("the workspace file choice"); }
  std::optional<std::string> ChooseNormalDataFile() override { return NoFile("the normal-data file choice"); }
  std::optional<std::string> ChooseReportTemplate(bool, const std::string&) override {
    return NoFile("the report template choice");
  }
  void ShowModelAssignment() override { prompts_.Unanswered("the window \"Assign Models to Motion Data\""); }
  void ShowModelAssignmentFor(const std::string&) override { ShowModelAssignment(); }
  std::optional<double> ChooseNumber(const std::string& caption, const std::string&, double) override {
    prompts_.Unanswered("the window \"" + caption + "\"");
    return std::nullopt;
  }
  std::optional<bool> ChooseCorrectOrigin(bool) override {
    prompts_.Unanswered("the force platform origin choice");
    return std::nullopt;
  }
  bool ChooseMinimumForce(MinimumForceDialog&) override {
    prompts_.Unanswered("the minimum force choice");
    return false;
  }
  bool ChooseC3DExport(C3DExportOptions&) override {
    prompts_.Unanswered("the window \"Export C3D File\"");
    return false;
  }
  std::vector<std::string> ChooseMotionFiles(const std::string& caption, int32_t, const std::string&) override {
    prompts_.UnansweredFile("the file choice \"" + caption + "\"");
    return {};
  }
  std::optional<std::string> ChooseModelFileToOpen(const ModelFileDialogRequest& request) override {
    return NoFile("the model file choice " + request.title);
  }
  std::optional<std::string> ChooseModelFileToSave(const ModelFileDialogRequest& request) override {
    return NoFile("the model file choice " + request.title);
  }
  std::optional<std::string> EnterModelName(const std::vector<std::string>&) override {
    return None("the window \"Enter Model Name\"");
  }
  std::optional<ModelCalibrationChoice> EnterModelNameAndCalibration(const std::vector<std::string>&) override {
    prompts_.Unanswered("the window \"Enter C3D Calibration File\"");
    return std::nullopt;
  }
  std::string InputString(const std::string& prompt, const std::string& initial) override {
    prompts_.Unanswered("the prompt \"" + prompt + "\"");
    return initial;
  }
  bool ModifySubjectMass(IWorkspaceLinkModel&) override {
    prompts_.Unanswered("the window \"Enter Body Mass and Height\"");
    return false;
  }
  void ModifyCalibrationFrameRange() override { prompts_.Unanswered("the window \"Subject Calibration Interval\""); }
  int32_t AskInteger(const std::string& prompt, int32_t initial) override {
    prompts_.Unanswered("the prompt \"" + prompt + "\"");
    return initial;
  }
  bool AskBoolean(const std::string& prompt, bool initial) override {
    prompts_.Unanswered("the prompt \"" + prompt + "\"");
    return initial;
  }

 private:
  std::optional<std::string> NoFile(const std::string& what) {
    prompts_.UnansweredFile(what);
    return std::nullopt;
  }
  std::optional<std::string> None(const std::string& what) {
    prompts_.Unanswered(what);
    return std::nullopt;
  }
  BatchPrompts& prompts_;
};

// What no one can answer in a batch run, installed while it lives: a command's own dialog and the
// "Filename Clash" question (answered as its first choice, ignore). A trial named on the command
// line that the script then uses as a calibration trial is taken as that trial, so that asks nothing.
class BatchQuestions {
 public:
  explicit BatchQuestions(BatchPrompts& prompts)
      : previousDialogs_(kw::pipeline::SetDialogNotShownReporter([&prompts](const std::string& command) {
          prompts.Unanswered(command.empty() ? std::string("a command's dialog") : "the dialog of " + command);
        })),
        previousClash_(kw::workspace::SetClashDialog([&prompts](const std::string& name) {
          prompts.Unanswered("the window \"Filename Clash\" for " + name);
          return std::optional<std::string>();
        })),
        previousTake_(kw::workspace::SetTakeOpenTrialAsCalibrationFile(true)) {}
  ~BatchQuestions() {
    kw::workspace::SetTakeOpenTrialAsCalibrationFile(previousTake_);
    kw::workspace::SetClashDialog(std::move(previousClash_));
    kw::pipeline::SetDialogNotShownReporter(std::move(previousDialogs_));
  }
  BatchQuestions(const BatchQuestions&) = delete;
  BatchQuestions& operator=(const BatchQuestions&) = delete;

 private:
  kw::pipeline::DialogNotShownReporter previousDialogs_;
  kw::workspace::ClashDialog previousClash_;
  bool previousTake_;
};

bool Readable(const std::string& path) { return kw::platform::WhyFileUnreadable(path).empty(); }

// The loaded script's commands that the catalogue does not know, each named in an "Error!" line.
void ReportUnknownCommands(const std::string& script, BatchOutput& output) {
  if (g_pMainPipeline == nullptr) return;
  for (const auto& command : g_pMainPipeline->Commands) {
    auto* text = dynamic_cast<const CCommandUnknown*>(command.get());
    if (text == nullptr || CompareNoCase(kw::pipeline::Trimmed(text->UnrecognisedText), "EXIT;") == 0) continue;
    output.Say("\tError! " + script + ": the command " + command->ScriptName() + " is not known; it is skipped.");
  }
}

// The run's trial starts as the selected and active file (as Select_Active_File makes it), so
// that a command without files of its own works on the trial that TRIAL_NAME and TRIAL_FOLDER
// name, not on the file named last.
void SelectRunTrial(const std::string& trial) {
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  ZIdCapDataFile* file = files != nullptr && !trial.empty() ? files->FindFile(trial) : nullptr;
  if (file == nullptr) return;
  files->selectedNames.clear();
  files->SelectFiles("", {file->GetFileName()});
  files->RebuildSelection(true, false);
  files->SetActiveFile(file);
}

}  // namespace batch_parts

using namespace batch_parts;

int BatchExitStatus(bool inputsRead, int errorLines, int unansweredPrompts) {
  if (!inputsRead) return kBatchUnreadable;
  return errorLines > 0 || unansweredPrompts > 0 ? kBatchLoggedErrors : kBatchSucceeded;
}

// What a batch run installs while it lives, and the headless session its scripts run in; each
// is taken back in the reverse order (the session ends while the run's user interface is in place).
struct BatchSession::Parts {
  struct PrinterScope {
    explicit PrinterScope(BatchLinePrinter print) : previous(std::exchange(LinePrinter(), std::move(print))) {}
    ~PrinterScope() { LinePrinter() = std::move(previous); }
    BatchLinePrinter previous;
  };
  struct UserInterfaceScope {
    explicit UserInterfaceScope(kw::platform::IUserInterface* ui) : previous(kw::platform::SetUserInterface(ui)) {}
    ~UserInterfaceScope() { kw::platform::SetUserInterface(previous); }
    kw::platform::IUserInterface* previous;
  };
  struct InteractionScope {
    explicit InteractionScope(kw::pipeline::IPipelineInteraction* interaction)
        : previous(kw::pipeline::SetPipelineInteraction(interaction)) {
      // A library index that is not trusted is rebuilt for the run only: the run writes no index.
      g_bWriteRebuiltIndexes = false;
    }
    ~InteractionScope() {
      kw::pipeline::SetPipelineInteraction(previous);
      g_bWriteRebuiltIndexes = true;
    }
    kw::pipeline::IPipelineInteraction* previous;
  };

  explicit Parts(BatchLinePrinter print)
      : printer(std::move(print)),
        prompts(output),
        ui(prompts),
        uiScope(&ui),
        dialogs(prompts),
        session(dialogs, kw::platform::ExecutableFolder()),
        interaction(prompts),
        interactionScope(&interaction),
        questions(prompts) {}

  PrinterScope printer;
  BatchOutput output;
  BatchPrompts prompts;
  BatchUserInterface ui;
  UserInterfaceScope uiScope;
  BatchDocumentDialogs dialogs;
  HeadlessSession session;
  BatchPipelineInteraction interaction;
  InteractionScope interactionScope;
  BatchQuestions questions;
};

BatchSession::BatchSession(BatchLinePrinter print) {
  // Settings are read, never written: the user's settings file stays as it was, also when many
  // runs go at once.
  kw::core::SetSettingsPersisted(false);
  CreateTextCatalogue();  // the messages of the command line's checks
  parts_ = std::make_unique<Parts>(std::move(print));
}

BatchSession::~BatchSession() {
  if (parts_ != nullptr && workspaceToExit_) parts_->session.LeaveWorkspaceToExit();
  parts_.reset();
  kw::core::SetSettingsPersisted(true);
}

void BatchSession::LeaveWorkspaceToExit() { workspaceToExit_ = true; }

HeadlessSession& BatchSession::Session() { return parts_->session; }

namespace {

// The files named, each once: a name that reaches a file named before it (the same name again, a
// link to it, or another path to it) is left out with a note.
std::vector<std::string> EachFileOnce(const std::vector<std::string>& files, BatchOutput& output) {
  std::vector<std::string> once;
  for (const std::string& name : files) {
    const auto same = std::find_if(once.begin(), once.end(), [&name](const std::string& earlier) {
      std::error_code error;
      return earlier == name || std::filesystem::equivalent(earlier, name, error);
    });
    if (same == once.end()) {
      once.push_back(name);
      continue;
    }
    output.Say(*same == name ? "\tInfo! Batch run: " + name + " is named more than once; it is opened once."
                             : "\tInfo! Batch run: " + name + " is the file " + *same +
                                   ", named before it; it is opened once.");
  }
  return once;
}

}  // namespace

bool BatchSession::OpenFiles(const std::vector<std::string>& named) {
  // What the models of a workspace read report (frames without a pose) opens the run's log.
  CProcessingLog opening;
  bool inputsRead = false;
  std::vector<std::string> files;
  {
    const BatchOutput::Scope printed(parts_->output, opening);
    files = EachFileOnce(named, parts_->output);
    const kw::models::NoticeLogScope notices(opening);
    inputsRead = parts_->session.OpenFiles(files) == static_cast<int>(files.size());
  }
  openingErrors_ += opening.ErrorLineCount();
  if (!inputsRead) PrintLine("\tError! Batch run: not every file named could be read.");
  if (trial_.empty() && !files.empty()) trial_ = files.front();
  return inputsRead;
}

int BatchSession::RunScript(const std::string& script) {
  const int promptsBefore = parts_->prompts.count;
  int errors = openingErrors_;
  openingErrors_ = 0;
  if (parts_->session.LoadScript(script) == 0) {
    PrintLine("\tError! Batch run: the script " + script + " holds no command; nothing was run.");
    return kBatchUnreadable;
  }
  ReportUnknownCommands(script, parts_->output);
  // The run's trial is the first file named: its name and folder name the outputs.
  CCommandProperties trial;
  if (!trial_.empty()) {
    kw::pipeline::AddTrialParameters(trial, trial_);
    SelectRunTrial(trial_);
  }
  CProcessingLog log;
  {
    const BatchOutput::Scope printed(parts_->output, log);
    // The script is one of the files the run reads: no output replaces it.
    const kw::pipeline::ScriptRunGuard reading(script);
    parts_->session.RunLoadedScript(&trial, log);
  }
  // Every "Error!" line gives 1: those of the commands, and those the library, the readers and the
  // plug-ins said in their messages, before, during or after the script.
  const int outside = parts_->output.ErrorLinesOutside();
  errors += log.ErrorLineCount() + outside - outsideCounted_;
  outsideCounted_ = outside;
  return BatchExitStatus(true, errors, parts_->prompts.count - promptsBefore);
}

int RunBatch(int argc, char** argv, bool workspaceToExit) {
  CreateTextCatalogue();  // the messages of the command line's checks
  const std::vector<std::string> args(argv, argv + argc);
  const CommandLine line = ParseCommandLine(args);
  if (!line.errors.empty() || line.script.empty() || !Readable(line.script)) {
    kw::core::SetSettingsPersisted(false);
    if (!line.errors.empty()) {
      for (const std::string& error : line.errors) PrintLine(error);
      PrintLine("\tError! Batch run: no script was named after -s (kestrova file... -s script --batch).");
    } else if (line.script.empty()) {
      PrintLine("\tError! Batch run: no script was named (kestrova file... -s script --batch).");
    } else {
      PrintLine("\tError! Batch run: the script " + line.script + " cannot be read.");
    }
    kw::core::SetSettingsPersisted(true);
    return kBatchUnreadable;
  }
  BatchSession run;
  if (workspaceToExit) run.LeaveWorkspaceToExit();
  if (!run.OpenFiles(line.files)) return kBatchUnreadable;
  return run.RunScript(line.script);
}

}  // namespace kw::app
