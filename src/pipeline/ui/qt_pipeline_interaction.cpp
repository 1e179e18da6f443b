/*
 * Answers the pipeline engine's requests to the user with Qt dialogs, file choosers and message
 * boxes. Each override first asserts that it runs on the interface thread, because Qt widgets may
 * be used only there. It then fills a dialog from plain std types, waits for it to close and
 * returns the result as std types again, so the engine needs no Qt. ShowBreakpoint differs: its
 * window is shown without waiting and takes over the resume point. The constructor and destructor
 * swap the object in and out as the current interaction.
 */
#include "pipeline/ui/qt_pipeline_interaction.h"

#include <QApplication>
#include <QFileDialog>

#include "controls/save_file_prompt.h"
#include "core/message_boxes.h"
#include "core/paths.h"
#include "pipeline/prompt_commands.h"
#include "pipeline/ui/pause_dialog.h"
#include "pipeline/ui/prompt_dialogs.h"
#include "pipeline/ui/text_dialogs.h"
#include "pipeline/ui/workshop_logic.h"
#include "platform_qt/interface_thread.h"

using kw::pipeline::ui::CEditTextDlg;
using kw::pipeline::ui::CProcessingResultsDlg;

namespace kw::pipeline::ui {

// The exchange returns the interaction installed before this one, and previous_ keeps it for the
// destructor.
QtPipelineInteraction::QtPipelineInteraction()
    : previous_(SetPipelineInteraction(this)),
      multiplePromptDialog_([](MultiplePromptDefinitions& rows) {
        // The lambda captures nothing, so setting owner has no effect on this dialog; its parent
        // is the window active at the time of the call.
        return EditMultiplePromptDefinitions(rows, QApplication::activeWindow());
      }) {}

// previous_ is a plain pointer and is put back unchecked, so nested interactions must be destroyed
// in the reverse order of their creation.
QtPipelineInteraction::~QtPipelineInteraction() { SetPipelineInteraction(previous_); }

// owner is a QPointer and turns null when its widget is deleted, after which the dialogs fall back
// to the active window. That may be null as well, and the dialog then has no parent.
QWidget* QtPipelineInteraction::Parent() const { return owner ? owner.data() : QApplication::activeWindow(); }

std::optional<std::string> QtPipelineInteraction::EditText(const std::string& caption, const std::string& text) {
  kw::platform::AssertInterfaceThread("The pipeline's dialogs");
  CEditTextDlg dialog(Parent());
  if (!caption.empty()) dialog.setWindowTitle(ToQt(caption));
  dialog.SetText(text);
  // Cancel gives nullopt, which callers can tell from a text that was emptied and accepted with
  // OK.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Text();
}

void QtPipelineInteraction::ShowResults(const std::string& title, const CProcessingLog& log) {
  kw::platform::AssertInterfaceThread("The pipeline's dialogs");
  CProcessingResultsDlg dialog(Parent());
  dialog.setWindowTitle(ToQt(title));
  dialog.AddMessages(log);
  dialog.exec();
}

std::vector<std::string> QtPipelineInteraction::ChooseOpenFiles(const std::string& title, const std::string& filter,
                                                                bool singleFile, const std::string& startFolder) {
  kw::platform::AssertInterfaceThread("The pipeline's dialogs");
  const QString qtFilter = ToQt(DialogFilterList(filter));
  std::vector<std::string> paths;
  // Cancel needs no flag of its own in either branch: the single-file chooser then returns an
  // empty path, which is skipped, and the other an empty list, so the result has no elements.
  if (singleFile) {
    const QString path = QFileDialog::getOpenFileName(Parent(), ToQt(title), ToQt(startFolder), qtFilter);
    if (!path.isEmpty()) paths.push_back(FromQt(path));
  } else {
    for (const QString& path : QFileDialog::getOpenFileNames(Parent(), ToQt(title), ToQt(startFolder), qtFilter)) {
      paths.push_back(FromQt(path));
    }
  }
  return paths;
}

std::string QtPipelineInteraction::ChooseSaveFile(const std::string& title, const std::string& filter,
                                                  const std::string& defaultExtension) {
  kw::platform::AssertInterfaceThread("The pipeline's dialogs");
  kw::controls::SaveFilePrompt prompt = kw::controls::PromptOf(kw::controls::SaveDialog::pipelineFile);
  prompt.title = ToQt(title);
  prompt.filter = ToQt(DialogFilterList(filter));
  prompt.defaultSuffix = ToQt(defaultExtension);
  // Without a current scope, prompt.writes stays as PromptOf set it.
  if (const ScopedSaveQuestionFiles::Files* files = ScopedSaveQuestionFiles::Current()) prompt.writes = *files;
  return FromQt(kw::controls::PromptSaveFile(Parent(), prompt));
}

ValuePromptAnswer QtPipelineInteraction::PromptValue(const ValuePrompt& prompt) {
  kw::platform::AssertInterfaceThread("The pipeline's dialogs");
  CCommandPromptGlobalParameterDlg dialog(prompt, Parent());
  // The result of exec() can be ignored because the answer itself tells whether the dialog was
  // closed with OK.
  dialog.exec();
  return dialog.Answer();
}

std::optional<std::vector<PromptRow>> QtPipelineInteraction::PromptValues(const std::vector<PromptRow>& rows) {
  kw::platform::AssertInterfaceThread("The pipeline's dialogs");
  CCommandPromptMultipleGlobalParameterDlg dialog(rows, Parent());
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // The dialog edits its own rows, so the caller's rows stay unchanged and the edited ones exist
  // only in the returned value.
  return dialog.rows;
}

void QtPipelineInteraction::ShowBreakpoint(std::unique_ptr<CPipelineResumePoint> point) {
  kw::platform::AssertInterfaceThread("The pipeline's dialogs");
  // Only owner serves as parent here. A Qt parent deletes its children, so falling back to the
  // active window, as Parent() does, could end this window together with a short-lived dialog.
  auto* window = new CPipelinePauseDlg(std::move(point), resultsRefresher, owner ? owner.data() : nullptr);
  window->show();
}

bool QtPipelineInteraction::ConfirmExternalProgram(const std::string& commandLine, PipelineOrigin origin) {
  kw::platform::AssertInterfaceThread("The pipeline's dialogs");
  const std::string source = origin == PipelineOrigin::Library         ? "A command stored in a library workspace"
                             : origin == PipelineOrigin::WorkspaceFile ? "A command stored in the workspace file"
                                                                       : "The pipeline";
  const std::string text = source + " wants to start this program:\n\n" + commandLine + "\n\nDo you want to run it?";
  // Only Yes starts the program; any other result of the box counts as a refusal.
  return ShowMessageBox(text, nullptr, 0, kw::platform::MB_YESNO | kw::platform::MB_ICONEXCLAMATION) ==
         kw::platform::IDYES;
}

bool QtPipelineInteraction::ConfirmCarriedCommand(const std::string& commandText, PipelineOrigin origin) {
  kw::platform::AssertInterfaceThread("The pipeline's dialogs");
  // Two wordings only: every origin other than Library is described as the workspace file.
  const std::string source = origin == PipelineOrigin::Library ? "The recalc pipeline of a library workspace"
                                                                : "The recalc pipeline of the workspace file";
  const std::string text = source + " holds this command, which may write files or start programs:\n\n" +
                           commandText + "\n\nDo you want to run it?";
  return ShowMessageBox(text, nullptr, 0, kw::platform::MB_YESNO | kw::platform::MB_ICONEXCLAMATION) ==
         kw::platform::IDYES;
}

// The optional returned here always holds a value. Cancel gives false and not nullopt, so a caller
// must look at the value and not just at whether there is one.
std::optional<bool> QtPipelineInteraction::AskOkCancel(const std::string& text) {
  kw::platform::AssertInterfaceThread("The pipeline's dialogs");
  return ShowMessageBox(text, nullptr, 0, kw::platform::MB_OKCANCEL | kw::platform::MB_ICONEXCLAMATION) ==
         kw::platform::IDOK;
}

}  // namespace kw::pipeline::ui
