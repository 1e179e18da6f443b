/*
 * Decides whether commands may run outside code or carried commands, holds the process-wide hooks
 * through which the pipeline engine reaches its surroundings, and lets a stopped pipeline
 * continue. Each accessor falls back to a static default while its pointer is null, so callers
 * never test for one. The confirmations go through the installed interaction and log a refusal
 * themselves. Save-question scopes form a chain per thread, while the hook pointers are shared by
 * the whole process.
 */
#include "pipeline/interaction.h"

#include <utility>

#include "core/strings.h"
#include "pipeline/command_base.h"
#include "pipeline/pipeline.h"
#include "pipeline/process_runner.h"

namespace kw::pipeline {

namespace {

NullPipelineInteraction g_nullInteraction;
IPipelineInteraction* g_interaction = nullptr;
IRunObserver g_nullObserver;
IRunObserver* g_observer = nullptr;
SystemProcessRunner g_systemRunner;
IProcessRunner* g_runner = nullptr;

}  // namespace

bool ConfirmOutsideCode(const CCommandBase& command, const std::string& what, CProcessingLog& log) {
  const PipelineOrigin origin = command.EffectiveOrigin();
  if (!OutsideCodeNeedsConfirmation(origin)) return true;
  if (PipelineInteraction().ConfirmExternalProgram(what, origin)) return true;
  log.AddString(FormatStdString("\tError! %s was not run (not confirmed): %s", command.ScriptName().c_str(), what.c_str()),
                LOG_ERROR);
  return false;
}

// The null interaction does not override this question. The base class passes it on to
// ConfirmExternalProgram, which answers false there, so a carried command needing confirmation is
// refused when no window is installed.
bool ConfirmCarriedCommand(const CCommandBase& command, CProcessingLog& log) {
  const PipelineOrigin origin = command.EffectiveOrigin();
  if (!OutsideCodeNeedsConfirmation(origin)) return true;
  const std::string text = Trimmed(command.GetScriptText());
  if (PipelineInteraction().ConfirmCarriedCommand(text, origin)) return true;
  log.AddString(FormatStdString("\tError! %s was not run (not confirmed): %s\n(from the workspace's recalc pipeline; it "
                                "may write files or start programs)",
                                command.ScriptName().c_str(), text.c_str()),
                LOG_ERROR);
  return false;
}

namespace {
thread_local ScopedSaveQuestionFiles* t_saveQuestionFiles = nullptr;
}  // namespace

// Scopes must end in reverse order of creation and on the thread that made them, because the
// destructor simply puts previous_ back.
ScopedSaveQuestionFiles::ScopedSaveQuestionFiles(Files files)
    : files_(std::move(files)), previous_(t_saveQuestionFiles) {
  t_saveQuestionFiles = this;
}
// An empty paths becomes an empty Files instead of a lambda around it, which would throw when
// called. The lambda holds its own copy of paths because it outlives the constructor's argument.
ScopedSaveQuestionFiles::ScopedSaveQuestionFiles(const Paths& paths)
    : ScopedSaveQuestionFiles(paths ? Files([paths](const std::string& chosen) {
        std::vector<kw::core::PlannedFile> files;
        for (std::string& path : paths(chosen)) files.push_back({std::move(path), {}});
        return files;
      })
                                    : Files()) {}
ScopedSaveQuestionFiles::~ScopedSaveQuestionFiles() { t_saveQuestionFiles = previous_; }
// Only the innermost scope counts: one made with an empty function yields null and hides the scope
// around it.
const ScopedSaveQuestionFiles::Files* ScopedSaveQuestionFiles::Current() {
  return t_saveQuestionFiles != nullptr && t_saveQuestionFiles->files_ ? &t_saveQuestionFiles->files_ : nullptr;
}

IPipelineInteraction& PipelineInteraction() { return g_interaction ? *g_interaction : g_nullInteraction; }

IPipelineInteraction* SetPipelineInteraction(IPipelineInteraction* interaction) {
  IPipelineInteraction* previous = g_interaction;
  g_interaction = interaction;
  return previous;
}

IRunObserver& RunObserver() { return g_observer ? *g_observer : g_nullObserver; }

IRunObserver* SetRunObserver(IRunObserver* observer) {
  IRunObserver* previous = g_observer;
  g_observer = observer;
  return previous;
}

IProcessRunner& ProcessRunner() { return g_runner ? *g_runner : g_systemRunner; }

IProcessRunner* SetProcessRunner(IProcessRunner* runner) {
  IProcessRunner* previous = g_runner;
  g_runner = runner;
  return previous;
}

CPipelineResumePoint::CPipelineResumePoint(CPipeline& pipeline, unsigned resumeIndex, const CProcessingLog& log,
                                           std::string message)
    : pipeline_(&pipeline),
      alive_(pipeline.AliveToken()),
      generation_(pipeline.CommandsGeneration()),
      resumeIndex_(resumeIndex),
      log_(log),
      message_(std::move(message)) {}

// The token is tested first because pipeline_ may dangle once the pipeline is gone; the short
// circuit keeps it from being dereferenced then.
bool CPipelineResumePoint::CanResume() const {
  return !alive_.expired() && pipeline_->CommandsGeneration() == generation_;
}

// True tells that the run was continued, not that its commands succeeded.
bool CPipelineResumePoint::Resume() {
  if (!CanResume()) return false;
  pipeline_->RunFrom(resumeIndex_, log_);
  return true;
}

}  // namespace kw::pipeline
