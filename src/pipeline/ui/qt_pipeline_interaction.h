// The Qt windows behind the pipeline engine's user interaction: the command text editor, the
// results window, the file-open dialog, the two prompts, the breakpoint window, the question
// before an outside program starts, and the dialogs of the pipeline layer's own commands.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "pipeline/command_dialogs.h"
#include "pipeline/interaction.h"
#include "pipeline/prompt_commands.h"

namespace kw::pipeline::ui {

class QtPipelineInteraction : public IPipelineInteraction {
 public:
  // Installs itself; the destructor restores the previous interaction.
  QtPipelineInteraction();
  ~QtPipelineInteraction() override;
  QtPipelineInteraction(const QtPipelineInteraction&) = delete;
  QtPipelineInteraction& operator=(const QtPipelineInteraction&) = delete;

  // Parent of the dialogs (default: the active window) and of the breakpoint windows.
  QPointer<QWidget> owner;
  // Called with the continued log after a breakpoint window resumed its pipeline.
  std::function<void(const CProcessingLog&)> resultsRefresher;

  std::optional<std::string> EditText(const std::string& caption, const std::string& text) override;
  void ShowResults(const std::string& title, const CProcessingLog& log) override;
  std::vector<std::string> ChooseOpenFiles(const std::string& title, const std::string& filter, bool singleFile,
                                           const std::string& startFolder) override;
  std::string ChooseSaveFile(const std::string& title, const std::string& filter,
                             const std::string& defaultExtension) override;
  ValuePromptAnswer PromptValue(const ValuePrompt& prompt) override;
  std::optional<std::vector<PromptRow>> PromptValues(const std::vector<PromptRow>& rows) override;
  void ShowBreakpoint(std::unique_ptr<CPipelineResumePoint> point) override;
  bool ConfirmExternalProgram(const std::string& commandLine, PipelineOrigin origin) override;
  bool ConfirmCarriedCommand(const std::string& commandText, PipelineOrigin origin) override;
  std::optional<bool> AskOkCancel(const std::string& text) override;

 private:
  QWidget* Parent() const;
  IPipelineInteraction* previous_;
  ScopedCommandDialog<MultiplePromptDefinitions> multiplePromptDialog_;
};

}  // namespace kw::pipeline::ui
