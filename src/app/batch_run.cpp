#include "app/batch_run.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/document_adapter.h"
#include "app/kestrova_application.h"
#include "app/main_frame.h"
#include "app/startup_rules.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "kestrova_version.h"
#include "pipeline/interaction.h"
#include "pipeline/pipeline.h"
#include "pipeline/ui/shell_hooks.h"
#include "platform/user_interface.h"
#include "reports/ui/report_printer.h"

namespace kw::app {

namespace {

void PrintLine(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Every prompt a batch run meets: one "Error!" line each.
class BatchPrompts {
 public:
  void Unanswered(const std::string& what) {
    ++count;
    PrintLine("\tError! Batch run: " + what + " needs an answer, and no one can give one in a batch run; it was cancelled.");
  }
  int count = 0;
};

// Message boxes on the output; a box that asks something is an unanswered prompt.
class BatchUserInterface : public kw::platform::IUserInterface {
 public:
  explicit BatchUserInterface(BatchPrompts& prompts) : prompts_(prompts) {}
  int ShowMessageBox(const kw::platform::MessageBoxRequest& request) override {
    const unsigned buttons = request.style & 0xF;
    if (buttons == kw::platform::MB_OK) {
      PrintLine(request.text);
      return kw::platform::IDOK;
    }
    prompts_.Unanswered("the question \"" + request.text + "\"");
    return buttons == kw::platform::MB_YESNO ? kw::platform::IDNO : kw::platform::IDCANCEL;
  }
  bool OpenAddress(const std::string&, const std::string& address) override {
    PrintLine("\tInfo! Batch run: " + address + " is not opened.");
    return false;
  }
  void Beep(unsigned) override {}
  bool PlaySoundFile(const std::string&) override { return true; }
  bool SetClipboardText(const std::string&) override { return false; }
  std::string GetClipboardText() override { return {}; }
  std::optional<std::string> BrowseForFolder(const std::string& title, const std::string&) override {
    prompts_.Unanswered("the folder choice \"" + title + "\"");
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
  void ShowResults(const std::string& title, const CProcessingLog& log) override {
    PrintLine(title + ":");
    for (const CProcessingLogEntry& entry : log.entries) PrintLine(entry.text);
  }
  std::vector<std::string> ChooseOpenFiles(const std::string& title, const std::string&, bool,
                                           const std::string&) override {
    prompts_.Unanswered("the file choice \"" + title + "\"");
    return {};
  }
  std::string ChooseSaveFile(const std::string& title, const std::string&, const std::string&) override {
    prompts_.Unanswered("the file choice \"" + title + "\"");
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

 private:
  BatchPrompts& prompts_;
};

// Any other window that waits for an answer is closed as it opens.
class ModalWindowCloser {
 public:
  explicit ModalWindowCloser(BatchPrompts& prompts) {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [&prompts] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr) return;
      const QString title = modal->windowTitle().isEmpty() ? modal->objectName() : modal->windowTitle();
      prompts.Unanswered("the window \"" + title.toStdString() + "\"");
      if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
      } else {
        modal->close();
      }
    });
    timer_.start();
  }

 private:
  QTimer timer_;
};

bool Readable(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  std::ifstream in(path, std::ios::binary);
  return static_cast<bool>(in);
}

int ErrorLines(const CProcessingLog& log) {
  int errors = 0;
  for (const CProcessingLogEntry& entry : log.entries) errors += entry.severity == LOG_ERROR ? 1 : 0;
  return errors;
}

// The script's commands that the catalogue does not know, each named.
int ReportUnknownCommands(const std::string& script) {
  CPipeline pipeline;
  pipeline.LoadScriptFile(script);
  int unknown = 0;
  for (const auto& command : pipeline.Commands) {
    auto* text = dynamic_cast<const CCommandUnknown*>(command.get());
    if (text == nullptr || CompareNoCase(kw::pipeline::Trimmed(text->UnrecognisedText), "EXIT;") == 0) continue;
    PrintLine("\tError! " + script + ": the command " + command->ScriptName() + " is not known; it is skipped.");
    ++unknown;
  }
  return unknown;
}

}  // namespace

int BatchExitStatus(bool inputsRead, int errorLines, int unansweredPrompts) {
  if (!inputsRead) return kBatchUnreadable;
  return errorLines > 0 || unansweredPrompts > 0 ? kBatchLoggedErrors : kBatchSucceeded;
}

int RunBatch(int argc, char** argv) {
  // No window: the offscreen platform, whatever the display. Qt's notes about windows it cannot
  // raise there, and its other debug output and warnings, would only hide the log: the run's
  // own lines go to the output, and only Qt's critical and fatal messages to the error output.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
  });
  QApplication app(argc, argv);
  QApplication::setApplicationName(KESTROVA_APP_TITLE);
  QApplication::setApplicationVersion(KESTROVA_VERSION_STRING);
  BatchPrompts prompts;
  BatchUserInterface ui(prompts);
  kw::platform::SetUserInterface(&ui);
  const std::vector<std::string> args(argv, argv + argc);
  const CommandLine line = ParseCommandLine(args);
  int status = kBatchUnreadable;
  if (line.script.empty()) {
    PrintLine("\tError! Batch run: no script was named (kestrova file... -s script --batch).");
  } else if (!Readable(line.script)) {
    PrintLine("\tError! Batch run: the script " + line.script + " cannot be read.");
  } else {
    ProgramSession session;
    CKestrovaApp kestrova;
    CKestrovaApp::Options options;
    options.showWindow = false;
    options.runScript = false;
    options.document = &session.Adapter();
    options.frameCreated = [&session](CMainFrame& frame) { session.AttachFrame(frame); };
    BatchPipelineInteraction interaction(prompts);
    kw::pipeline::IPipelineInteraction* previous = nullptr;
    if (kestrova.InitInstance(args, options)) {
      previous = kw::pipeline::SetPipelineInteraction(&interaction);
      // Nothing asks where to print: every print is a PDF file beside the workspace or the trial.
      kw::reports::ui::InstallReportPrinting(kw::reports::ui::PrintingMode::kUnattended);
      ModalWindowCloser closer(prompts);
      bool inputsRead = line.errors.empty() && kestrova.OpenedFileCount() == static_cast<int>(line.files.size());
      if (!inputsRead) PrintLine("\tError! Batch run: not every file named could be read.");
      int errors = 0;
      if (inputsRead) {
        errors += ReportUnknownCommands(line.script);
        kw::pipeline::ui::ShellHooks& shell = kw::pipeline::ui::Shell();
        std::function<void(const CProcessingLog&)> keep = shell.pipelineRunLog;
        shell.pipelineRunLog = [&errors, keep](const CProcessingLog& log) {
          if (keep) keep(log);
          for (const CProcessingLogEntry& entry : log.entries) PrintLine(entry.text);
          errors += ErrorLines(log);
        };
        session.Adapter().RunScriptFileInWorkshop(line.script);
        shell.pipelineRunLog = keep;
      }
      status = BatchExitStatus(inputsRead, errors, prompts.count);
      kw::pipeline::SetPipelineInteraction(previous);
      kestrova.ExitInstance();
    }
  }
  kw::platform::SetUserInterface(nullptr);
  return status;
}

}  // namespace kw::app
