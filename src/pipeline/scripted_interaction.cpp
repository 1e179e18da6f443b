/*
 * Stands in for the user, the run observer and the process runner by swapping objects into the
 * pipeline's slots. Each constructor keeps the pointer its Set call returns and the destructor
 * puts that pointer back, so nested objects must be destroyed in reverse order of construction.
 * Questions are recorded first and then answered from the front of their queue, so records and
 * answers follow the order of the calls. Results and breakpoints are only stored.
 */
#include "pipeline/scripted_interaction.h"

namespace kw::pipeline {

namespace {

// Takes the oldest answer, or fallback once the queue is empty: {a, b} gives a, then b, then
// fallback on later calls. Callers name T where std::nullopt alone would deduce a type other than
// the queue's.
template <typename T>
T Next(std::deque<T>& queue, T fallback) {
  if (queue.empty()) return fallback;
  T value = std::move(queue.front());
  queue.pop_front();
  return value;
}

}  // namespace

ScriptedPipelineInteraction::ScriptedPipelineInteraction() : previous_(SetPipelineInteraction(this)) {}

ScriptedPipelineInteraction::~ScriptedPipelineInteraction() { SetPipelineInteraction(previous_); }

std::optional<std::string> ScriptedPipelineInteraction::EditText(const std::string& caption, const std::string&) {
  editCaptions.push_back(caption);
  return Next<std::optional<std::string>>(editAnswers, std::nullopt);
}

void ScriptedPipelineInteraction::ShowResults(const std::string& title, const CProcessingLog& log) {
  results.push_back({title, log});
}

std::vector<std::string> ScriptedPipelineInteraction::ChooseOpenFiles(const std::string& title, const std::string&,
                                                                      bool, const std::string&) {
  fileTitles.push_back(title);
  return Next<std::vector<std::string>>(fileAnswers, {});
}

std::string ScriptedPipelineInteraction::ChooseSaveFile(const std::string& title, const std::string&,
                                                        const std::string&) {
  saveTitles.push_back(title);
  std::string answer = Next<std::string>(saveAnswers, {});
  // A cancelled save adds no entry here, so saveQuestionFiles can be shorter than saveTitles and
  // the two must not be matched by index.
  if (!answer.empty()) {
    const ScopedSaveQuestionFiles::Files* files = ScopedSaveQuestionFiles::Current();
    std::vector<std::string> paths;
    if (files == nullptr) paths.push_back(answer);
    else
      for (const kw::core::PlannedFile& file : (*files)(answer)) paths.push_back(file.path);
    saveQuestionFiles.push_back(std::move(paths));
  }
  return answer;
}

ValuePromptAnswer ScriptedPipelineInteraction::PromptValue(const ValuePrompt& prompt) {
  valuePrompts.push_back(prompt);
  return Next<ValuePromptAnswer>(valueAnswers, {});
}

std::optional<std::vector<PromptRow>> ScriptedPipelineInteraction::PromptValues(const std::vector<PromptRow>& rows) {
  valuesPrompts.push_back(rows);
  std::optional<std::vector<PromptRow>> answer;
  if (!valuesAnswers.empty()) {
    answer.swap(valuesAnswers.front());
    valuesAnswers.pop_front();
  }
  return answer;
}

void ScriptedPipelineInteraction::ShowBreakpoint(std::unique_ptr<CPipelineResumePoint> point) {
  // Ownership moves in here: the resume point lives until it is taken out of breakpoints or this
  // object is destroyed.
  breakpoints.push_back(std::move(point));
}

bool ScriptedPipelineInteraction::ConfirmExternalProgram(const std::string& commandLine, PipelineOrigin) {
  confirmations.push_back(commandLine);
  return Next<bool>(confirmAnswers, false);
}

std::optional<bool> ScriptedPipelineInteraction::AskOkCancel(const std::string& text) {
  okCancelQuestions.push_back(text);
  return Next<std::optional<bool>>(okCancelAnswers, std::nullopt);
}

RecordingRunObserver::RecordingRunObserver() : previous_(SetRunObserver(this)) {}

RecordingRunObserver::~RecordingRunObserver() { SetRunObserver(previous_); }

ScriptedProcessRunner::ScriptedProcessRunner() : previous_(SetProcessRunner(this)) {}

ScriptedProcessRunner::~ScriptedProcessRunner() { SetProcessRunner(previous_); }

ProcessResult ScriptedProcessRunner::Run(const std::vector<std::string>& arguments, bool showWindow,
                                         const std::function<bool()>&) {
  // runs and showWindows grow together, so one index describes one call in both.
  runs.push_back(arguments);
  showWindows.push_back(showWindow);
  ProcessResult started;
  started.started = true;
  return Next<ProcessResult>(results, started);
}

}  // namespace kw::pipeline
