#include "app/force_menu_commands.h"

#include <QApplication>

#include "app/application_modes.h"
#include "app/command_router.h"
#include "app/main_frame.h"
#include "app/menu_command_runs.h"
#include "commands/force/force_structure_parameters.h"
#include "core/message_boxes.h"
#include "core/processing_log.h"
#include "core/text_catalogue.h"
#include "datatree/ui/data_tree_bar.h"
#include "pipeline/command_dialogs.h"
#include "workspace/file_list.h"
#include "workspace/workspace_model.h"

namespace kw::app {

namespace {

bool HasActiveFile() {
  return g_pWorkspaceFileList != nullptr &&
         (g_pWorkspaceFileList->GetActiveFile() != nullptr || g_pWorkspaceFileList->activeCalibrationFile != nullptr);
}

// The model of the active file, read in when it is only indexed.
void LoadModelOfActiveFile() {
  ZIdCapDataFile* file = g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->GetActiveFile() : nullptr;
  if (file == nullptr || g_pWorkspaceModelList == nullptr || file->GetModelName().empty()) return;
  IWorkspaceLinkModel* model = g_pWorkspaceModelList->FindWorkspaceModel(file->GetModelName());
  const auto& load = g_pWorkspaceFileList->document.loadIndexedModel;
  if (model != nullptr && !model->IsLoaded() && load) load(*model);
}

void RefreshDataTree(CMainFrame& frame) {
  if (frame.DataTreeBar() != nullptr) frame.DataTreeBar()->RefreshDataTree();
}

}  // namespace

bool ModifyForceStructuresFromMenu(bool modelBuilderMode, CProcessingLog& log) {
  if (!HasActiveFile()) {
    ShowMessageBox(FormatMessageText1(25002, "Warning!"), nullptr, 0,
                   kw::platform::MB_OK | kw::platform::MB_ICONINFORMATION);
    return false;
  }
  CForceStructureParameterItems structures;
  structures.loadCurrentAtStart = true;
  structures.useCalibrationFile = modelBuilderMode;
  if (!kw::pipeline::RunCommandDialog(structures)) return false;
  if (structures.items.empty() &&
      ShowMessageBox(GetMessageText(21034), nullptr, 0, kw::platform::MB_YESNO | kw::platform::MB_ICONQUESTION) !=
          kw::platform::IDYES)
    return false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  CCommandModifyForceStructure command;
  CForceStructureParameterItems copy;
  CopyForceStructureParameterItems(structures, copy);
  WriteForceStructureCommandParameters(copy, command);
  command.calibrationFileOnly = modelBuilderMode;
  command.Execute(log, false);
  QApplication::restoreOverrideCursor();
  return true;
}

void RegisterForceFrameCommands(CommandTarget& t, CMainFrame& frame) {
  t.On(33055, [&frame](int) {
    CProcessingLog log;
    log.minimumSeverity = 1;
    if (!ModifyForceStructuresFromMenu(frame.CurrentMode() == MODE_MODEL_BUILDER, log)) return;
    ShowMenuRunLog(frame, log);
    LoadModelOfActiveFile();
    RefreshDataTree(frame);
  });
}

}  // namespace kw::app
