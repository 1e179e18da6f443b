/*
 * Rebuilds the link models of a workspace and then runs the recalc pipeline over its loaded motion
 * files, one file at a time. RecalcWorkspace drives the run: models go first, so that the
 * pipeline's commands meet models already built from current definitions, and then each file in
 * turn becomes the sole selection while the commands run in order. Success is judged from the log
 * and the data table, by counting new error entries and by checking whether a signal's row was
 * replaced. Pointers to files, rows and commands can go stale while commands run, so several steps
 * compare addresses without reading through them. The selection is put back before the graphs and
 * views are refreshed.
 */
#include "commands/model_based_data/workspace_recalc.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "models/core/link_model_base.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/interaction.h"
#include "pipeline/pipeline.h"
#include "platform/run_progress.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/mode_frame.h"
#include "workspace/file_list.h"
#include "workspace/model_signals.h"
#include "workspace/object_list.h"

namespace kw::models {

namespace {

// True from the start of a run to its end. The recalc pipeline can itself hold a Recalc command,
// and this flag makes such a nested call return at once instead of recursing.
bool g_recalcRunning = false;

// Counts the error entries from index mark onwards; warnings do not count. A caller notes
// log.entries.size() before a command: with a mark of 5 and entries 5 to 7 added, one of them an
// error, the result is 1.
size_t ErrorsSince(const CProcessingLog& log, size_t mark) {
  size_t errors = 0;
  for (size_t i = mark; i < log.entries.size(); ++i) errors += log.entries[i].severity == LOG_ERROR ? 1 : 0;
  return errors;
}

// The selection as the user left it, put back when the run ends.
class SelectionKeeper {
 public:
  // The names are copied as text, so later changes of the selection do not alter what will be
  // restored.
  explicit SelectionKeeper(CWorkspaceFileList& files) : files_(files), text_(files.GetSelectionText()) {
    for (int32_t i = 0; i < files.GetSelectedCount(); ++i) names_.push_back(files.GetSelectedName(i));
    active_ = files.GetActiveFile();
  }
  // The selection is restored first and the active file last, so the active file has the final
  // word over anything the selection calls leave behind.
  ~SelectionKeeper() {
    // This text stands for several selected files and names none of them, so the remembered names
    // are selected one by one instead.
    if (text_ == "MULTIPLE_SELECTION") {
      for (const std::string& name : names_) files_.SetSelection(name, true);
    } else {
      files_.SetSelection(text_, false);
    }
    // A command may have closed the file that was active. The remembered pointer is therefore only
    // compared with the open files and is handed on only when one of them matches.
    bool activeOpen = false;
    for (ZIdCapDataFile* file : files_.objectList.MotionFiles()) activeOpen = activeOpen || file == active_;
    if (activeOpen) files_.SetActiveFile(active_);
  }
  // A copy would restore the selection a second time, at the end of its own life.
  SelectionKeeper(const SelectionKeeper&) = delete;
  SelectionKeeper& operator=(const SelectionKeeper&) = delete;

 private:
  CWorkspaceFileList& files_;
  std::string text_;
  std::vector<std::string> names_;
  // Borrowed from the workspace; it may no longer point to an open file when the run ends.
  ZIdCapDataFile* active_ = nullptr;
};

// Builds every model again from its calibration trial and recomputes its assigned files, as
// Build_Model does for all models; the number rebuilt.
int RebuildModels(CWorkspaceFileList& files, CProcessingLog& log, bool& stopped) {
  int rebuilt = 0;
  for (IWorkspaceLinkModel* model : CWorkspaceModelList::Models(files.objectList)) {
    auto* base = dynamic_cast<LinkModelBase*>(model);
    // Models of another kind are passed over without a message and are not counted.
    if (base == nullptr) continue;
    // Asked before a model is touched, so a stop request lets the model under way finish all its
    // steps.
    if (kw::platform::RunProgress().StopRequested()) {
      stopped = true;
      return rebuilt;
    }
    kw::platform::RunProgress().Step("building model " + model->GetName());
    // A model without a static base needs no calibration trial and goes straight to the build.
    if (base->HasStaticBase()) {
      ZIdCapDataFile* calibration = files.FindCalibrationFileByPath(base->GetCalibrationFilePath());
      if (calibration == nullptr) {
        log.AddString("\tWarning! Recalc: the model " + model->GetName() + " was not rebuilt: its calibration trial " +
                          base->GetCalibrationFilePath() + " is not in the workspace.",
                      LOG_WARNING);
        // The skipped model keeps the state it had, and the remaining models are still rebuilt.
        continue;
      }
      base->CalibrateFromStaticTrial(*calibration);
      base->SetCalibrated(true);
    }
    // The calibration values must be in place before the build, and the landmarks before the files
    // are recomputed, because each step uses what the one before it left in the model.
    base->BuildModel(log);
    base->CalibrateLandmarks("", &log, false);
    base->RecomputeAssignedFiles(log);
    log.AddString("\tRecalc: the model " + model->GetName() +
                      " was built again with its current definitions and subject data, and its motion files recomputed.",
                  LOG_INFORMATION);
    ++rebuilt;
  }
  return rebuilt;
}

// Looks for the signal in the file's own table, or in the global table when the file has none.
// Null means no table, an empty name or no such row.
CRow* ModelSignalRow(const ZIdCapDataFile& file, const std::string& name) {
  CDataTable* table = file.m_pDataTable != nullptr ? file.m_pDataTable : g_pDataTable;
  if (table == nullptr || name.empty()) return nullptr;
  return table->FindSignal(file.GetFileName(), name, SignalTypes::LINK_MODEL_BASED, false, "");
}

// A model-based signal that its command could not compute again for the file loses its old values.
void RemoveFailedModelSignal(const std::string& name, const ZIdCapDataFile& file, RecalcSummary& summary,
                             CProcessingLog& log) {
  // The row is looked up afresh, because the failed command may have replaced the one seen before
  // it ran. The table is chosen by the same rule as in ModelSignalRow, so the row is deleted from
  // the table it was found in.
  CRow* row = ModelSignalRow(file, name);
  CDataTable* table = file.m_pDataTable != nullptr ? file.m_pDataTable : g_pDataTable;
  // With no row there are no old values to drop: the error is logged, but the signal is not listed
  // among the removed ones.
  if (row == nullptr || table == nullptr) {
    log.AddString("\tError! Recalc: " + name + " of " + file.GetFileName() + " could not be recalculated.", LOG_ERROR);
    return;
  }
  row->DeleteFromTable(*table);
  summary.removedSignals.push_back(name + " of " + file.GetFileName());
  log.AddString("\tError! Recalc: " + name + " of " + file.GetFileName() +
                    " could not be recalculated; its old values were removed.",
                LOG_ERROR);
}

// The commands of the recalc pipeline that a workspace file (or a library workspace) brought and
// that are not what the recalc pipeline is for (they may write files or start programs): each asks
// once per Recalc, by the rule outside code asks by; refused or unanswered, it is not run for any
// file.
class CarriedCommands {
 public:
  // A refusal is remembered just like a consent. With 12 motion files and one command that must
  // ask, the question comes once, at the first file, and the other 11 use the stored answer.
  bool MayRun(CCommandBase& command, CProcessingLog& log) {
    if (command.InRecalcPipeline) return true;
    const auto known = answers_.find(&command);
    if (known != answers_.end()) return known->second;
    const bool allowed = kw::pipeline::ConfirmCarriedCommand(command, log);
    answers_[&command] = allowed;
    return allowed;
  }

 private:
  // Keyed by the command's address, so two commands with the same script name are asked about
  // separately.
  std::map<const CCommandBase*, bool> answers_;
};

// Runs the recalc pipeline with only the file selected; the number of commands run.
int RunRecalcPipelineOnFile(CPipeline& pipeline, CWorkspaceFileList& files, ZIdCapDataFile& file,
                            RecalcSummary& summary, CarriedCommands& carried, CProcessingLog& log) {
  files.SetSelection(file.GetFileName(), false);
  pipeline.ResetForRun();
  // A command can change the pipeline's own command list. The loop ends as soon as this number
  // differs, since the index would then count through another list.
  const unsigned long long generation = pipeline.CommandsGeneration();
  int run = 0;
  while (pipeline.NextIndex < pipeline.Commands.size() && pipeline.CommandsGeneration() == generation) {
    const unsigned index = pipeline.NextIndex;
    CCommandBase* command = pipeline.Commands[index].get();
    // Copied now, because the command object may be gone by the time a failure is reported.
    const std::string name = command->ScriptName();
    if (!carried.MayRun(*command, log)) {
      // A refused command is stepped over and does not count as run.
      ++pipeline.NextIndex;
      continue;
    }
    // Confirmed once: the command does not ask again for itself (Call_EXE).
    const kw::pipeline::PipelineOrigin origin = command->Origin;
    command->Origin = kw::pipeline::PipelineOrigin::User;
    // A model-based signal of a file with a model is computed anew: its row is replaced by a new
    // one, so a row left as it was is stale.
    const bool modelSignal = CompareNoCase(name, kComputeModelBasedData) == 0 && !file.GetModelName().empty();
    // Read before the run for the same reason as the script name. It stays empty for other
    // commands, and for files without a model.
    const std::string result = modelSignal ? command->GetValue("RESULT_NAME") : std::string();
    const CRow* before = modelSignal ? ModelSignalRow(file, result) : nullptr;
    const size_t mark = log.entries.size();
    pipeline.RunCommand(log, index, false);
    // The origin is put back only while the same object still sits at its index; otherwise the
    // pointer may refer to a destroyed command.
    if (index < pipeline.Commands.size() && pipeline.Commands[index].get() == command) command->Origin = origin;
    ++run;
    // Errors logged during the run decide this, not a return value.
    const bool failed = ErrorsSince(log, mark) > 0;
    if (modelSignal) {
      const CRow* after = ModelSignalRow(file, result);
      // A signal counts as recomputed only if no error was logged and a row exists at a new
      // address. With no row before and one after, the test passes; an unchanged row is removed
      // even when nothing was reported.
      if (failed || after == nullptr || after == before) RemoveFailedModelSignal(result, file, summary, log);
    } else if (failed) {
      // Results of other commands are left in place; only model-based signals lose their old
      // values.
      log.AddString("\tError! Recalc: " + name + " failed for " + file.GetFileName() + ".", LOG_ERROR);
    }
    ++pipeline.NextIndex;
  }
  return run;
}

}  // namespace

RecalcSummary RecalcWorkspace(CProcessingLog& log) {
  RecalcSummary summary;
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  // Both refusals come before the flag is set and the progress begun, so they return an all-zero
  // summary with nothing to undo.
  if (g_recalcRunning) {
    log.AddString("\tError! Recalc cannot run inside a recalculation; it was skipped.", LOG_ERROR);
    return summary;
  }
  if (files == nullptr) {
    log.AddString("\tWarning! Recalc: there is no workspace to recalculate.", LOG_WARNING);
    return summary;
  }
  g_recalcRunning = true;
  kw::platform::IRunProgress& progress = kw::platform::RunProgress();
  progress.Begin("Recalc");
  log.AddString("Recalc model and event dependencies", LOG_SEPARATOR);
  const bool anyModel = !CWorkspaceModelList::Models(files->objectList).empty();
  {
    // The inner block ends the keeper's life before the refresh below, so graphs and views are
    // drawn with the user's own selection.
    SelectionKeeper keep(*files);
    summary.modelsRebuilt = RebuildModels(*files, log, summary.stopped);
    if (!anyModel) log.AddString("\tInfo! Recalc: the workspace has no model to build again.", LOG_INFORMATION);
    CPipeline* pipeline = g_pRecalcPipeline;
    std::vector<ZIdCapDataFile*> motionFiles;
    // The list is fixed before the first command runs. Calibration trials and files not yet loaded
    // are left out, and the total in the summary counts only what remains.
    for (ZIdCapDataFile* file : files->objectList.MotionFiles())
      if (file != nullptr && !IsCalibrationFile(file) && file->IsLoaded()) motionFiles.push_back(file);
    summary.filesToRecalculate = static_cast<int>(motionFiles.size());
    if (pipeline == nullptr || pipeline->Commands.empty()) {
      log.AddString("\tInfo! Recalc: the recalc pipeline holds no command, so no signal or event was recalculated.",
                    LOG_INFORMATION);
    } else if (motionFiles.empty()) {
      log.AddString("\tInfo! Recalc: the workspace has no motion file to recalculate.", LOG_INFORMATION);
    } else {
      // One object serves all files, which is what limits the questions to one per command and
      // run.
      CarriedCommands carried;
      // A stop during the model rebuild is already recorded in the summary, and then no file is
      // started.
      for (size_t i = 0; i < motionFiles.size() && !summary.stopped; ++i) {
        if (progress.StopRequested()) {
          summary.stopped = true;
          break;
        }
        ZIdCapDataFile& file = *motionFiles[i];
        progress.Step("motion file " + std::to_string(i + 1) + " of " + std::to_string(motionFiles.size()) + ": " +
                      file.GetFileName());
        const int run = RunRecalcPipelineOnFile(*pipeline, *files, file, summary, carried, log);
        summary.commandsRun += run;
        // A file counts as recalculated even if some of its commands failed; the failures are in
        // the log.
        ++summary.filesRecalculated;
        log.AddString("\tRecalc: " + file.GetFileName() + ": " + std::to_string(run) + " command(s) of the recalc pipeline run.",
                      LOG_INFORMATION);
      }
    }
  }
  if (summary.stopped) {
    log.AddString("\tWarning! Recalc was stopped after " + std::to_string(summary.modelsRebuilt) + " model(s) and " +
                      std::to_string(summary.filesRecalculated) + " of " + std::to_string(summary.filesToRecalculate) +
                      " motion file(s); the files after those keep their old values.",
                  LOG_WARNING);
  }
  // The refresh also follows a stopped run, since some models or files may already have changed.
  kw::workspace::RebuildReportGraphs();
  if (g_pDocument != nullptr) g_pDocument->UpdateModelessDialogs();
  kw::document::Frame().FillDataTree();
  kw::document::Frame().UpdateAllViews();
  progress.End();
  g_recalcRunning = false;
  return summary;
}

void AddRecalcCommandFactory() {
  SetCommandFactory("Recalc", [] { return std::make_unique<CCommandRecalc>(); });
}

}  // namespace kw::models

CCommandRecalc::CCommandRecalc() {
  SetNames({"Recalc"});
  Description = "Recalculate link model and event dependencies.";
}

// The result is true even when the recalculation was refused or logged errors, so a caller has to
// read the log for the outcome.
bool CCommandRecalc::Execute(CProcessingLog& log, bool) {
  kw::models::RecalcWorkspace(log);
  return true;
}
