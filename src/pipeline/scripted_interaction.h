// Scripted versions of the pipeline's user interaction, for tests and headless runs: they
// record what was asked and answer from queues (an empty queue answers as Cancel would).
// Each installs itself on construction and restores the previous one on destruction.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pipeline/command_dialogs.h"
#include "pipeline/interaction.h"

namespace kw::pipeline {

class ScriptedPipelineInteraction : public IPipelineInteraction {
 public:
  ScriptedPipelineInteraction();
  ~ScriptedPipelineInteraction() override;
  ScriptedPipelineInteraction(const ScriptedPipelineInteraction&) = delete;
  ScriptedPipelineInteraction& operator=(const ScriptedPipelineInteraction&) = delete;

  std::deque<std::optional<std::string>> editAnswers;
  std::deque<std::vector<std::string>> fileAnswers;
  std::deque<std::string> saveAnswers;
  std::deque<ValuePromptAnswer> valueAnswers;
  std::deque<std::optional<std::vector<PromptRow>>> valuesAnswers;
  std::deque<bool> confirmAnswers;
  std::deque<std::optional<bool>> okCancelAnswers;  // none left: no user answers

  struct Shown {
    std::string title;
    CProcessingLog log;
  };
  std::vector<std::string> editCaptions;
  std::vector<Shown> results;
  std::vector<std::string> fileTitles;
  std::vector<std::string> saveTitles;
  // Of each save answered with a name, the files the question before replacing them would name
  // (ScopedSaveQuestionFiles, else the name alone).
  std::vector<std::vector<std::string>> saveQuestionFiles;
  std::vector<ValuePrompt> valuePrompts;
  std::vector<std::vector<PromptRow>> valuesPrompts;
  std::vector<std::unique_ptr<CPipelineResumePoint>> breakpoints;
  std::vector<std::string> confirmations;
  std::vector<std::string> okCancelQuestions;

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
  std::optional<bool> AskOkCancel(const std::string& text) override;

 private:
  IPipelineInteraction* previous_;
};

class RecordingRunObserver : public IRunObserver {
 public:
  RecordingRunObserver();
  ~RecordingRunObserver() override;
  RecordingRunObserver(const RecordingRunObserver&) = delete;
  RecordingRunObserver& operator=(const RecordingRunObserver&) = delete;

  std::vector<std::string> rows;
  std::vector<std::pair<std::string, std::string>> values;  // parameter name, value
  int updates = 0;
  int afterCommands = 0;

  void AddCommandRow(const std::string& commandName) override { rows.push_back(commandName); }
  void SetParameterValue(const std::string& value, const std::string& name) override {
    values.emplace_back(name, value);
  }
  void Update() override { ++updates; }
  void AfterCommand() override { ++afterCommands; }

 private:
  IRunObserver* previous_;
};

// The dialog of one model type, answered by a script: it records the values each time it is
// shown and answers from the queue (an empty queue answers Cancel). An answer edits the shown
// values and returns true for OK, false for Cancel.
template <class Model>
class ScriptedCommandDialog {
 public:
  ScriptedCommandDialog()
      : previous_(SetCommandDialog<Model>([this](Model& values) { return Answer(values); })) {}
  ~ScriptedCommandDialog() { SetCommandDialog<Model>(std::move(previous_)); }
  ScriptedCommandDialog(const ScriptedCommandDialog&) = delete;
  ScriptedCommandDialog& operator=(const ScriptedCommandDialog&) = delete;

  std::deque<std::function<bool(Model&)>> answers;
  std::vector<Model> shown;

  // Queues OK after the edit (none: OK on the values as shown).
  void Accept(std::function<void(Model&)> edit = {}) {
    answers.push_back([edit = std::move(edit)](Model& values) {
      if (edit) edit(values);
      return true;
    });
  }
  // Queues Cancel after the edit (a dialog may change its copy before Cancel).
  void Cancel(std::function<void(Model&)> edit = {}) {
    answers.push_back([edit = std::move(edit)](Model& values) {
      if (edit) edit(values);
      return false;
    });
  }

 private:
  bool Answer(Model& values) {
    shown.push_back(values);
    if (answers.empty()) return false;
    const std::function<bool(Model&)> answer = std::move(answers.front());
    answers.pop_front();
    return answer(values);
  }
  CommandDialog<Model> previous_;
};

// Records the programs it is asked to run and answers with the queued results (a started
// program with exit status 0 when none is queued).
class ScriptedProcessRunner : public IProcessRunner {
 public:
  ScriptedProcessRunner();
  ~ScriptedProcessRunner() override;
  ScriptedProcessRunner(const ScriptedProcessRunner&) = delete;
  ScriptedProcessRunner& operator=(const ScriptedProcessRunner&) = delete;

  std::deque<ProcessResult> results;
  std::vector<std::vector<std::string>> runs;
  std::vector<bool> showWindows;

  ProcessResult Run(const std::vector<std::string>& arguments, bool showWindow,
                    const std::function<bool()>& cancelled) override;

 private:
  IProcessRunner* previous_;
};

}  // namespace kw::pipeline
