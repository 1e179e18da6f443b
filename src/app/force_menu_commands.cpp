/*
 * Connects numeric command ids to the force editors and runs the edits they lead to. The two
 * functions ending in FromMenu follow the same path: check for an active file, run the dialog,
 * then execute under a wait cursor, returning false when nothing was executed. The handlers pass
 * in a fresh log and show it only after a true result. Frame handlers take the model-builder flag
 * from the frame's current mode, document handlers from g_ApplicationMode.
 */
#include "app/force_menu_commands.h"

#include <QApplication>

#include "app/application_modes.h"
#include "app/command_router.h"
#include "app/main_frame.h"
#include "app/menu_command_runs.h"
#include "calibration/ui/minimum_force_dialog.h"
#include "calibration/ui/tester_sheet.h"
#include "commands/force/fix_force_platform.h"
#include "commands/force/force_structure_parameters.h"
#include "core/message_boxes.h"
#include "core/processing_log.h"
#include "core/text_catalogue.h"
#include "datatree/ui/data_tree_bar.h"
#include "dialogs/force_platform_editor.h"
#include "dialogs/force_platform_fields.h"
#include "pipeline/command_dialogs.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/file_list.h"
#include "workspace/workspace_model.h"

namespace kw::app {

namespace {

// An active calibration file is enough on its own, so the editors also open when no motion file is
// active.
bool HasActiveFile() {
  return g_pWorkspaceFileList != nullptr &&
         (g_pWorkspaceFileList->GetActiveFile() != nullptr || g_pWorkspaceFileList->activeCalibrationFile != nullptr);
}

// The model of the active file, read in when it is only indexed.
void LoadModelOfActiveFile() {
  ZIdCapDataFile* file = g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->GetActiveFile() : nullptr;
  if (file == nullptr || g_pWorkspaceModelList == nullptr || file->GetModelName().empty()) return;
  IWorkspaceLinkModel* model = g_pWorkspaceModelList->FindWorkspaceModel(file->GetModelName());
  // The loader is a callable held by the file list's document and may be empty, so it is tested
  // before the call. A model that is already loaded is left as it is.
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
  // Accepting the editor with an empty list means removing every structure, so it is confirmed
  // first; any answer but Yes leaves without running the command.
  if (structures.items.empty() &&
      ShowMessageBox(GetMessageText(21034), nullptr, 0, kw::platform::MB_YESNO | kw::platform::MB_ICONQUESTION) !=
          kw::platform::IDYES)
    return false;
  // Qt stacks override cursors, so each set needs its restore. The early returns all come before
  // this point; one added between here and the restore would leave the wait cursor showing.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  CCommandModifyForceStructure command;
  CForceStructureParameterItems copy;
  CopyForceStructureParameterItems(structures, copy);
  WriteForceStructureCommandParameters(copy, command);
  command.calibrationFileOnly = modelBuilderMode;
  command.ExecuteWithinMemory(log, false);
  QApplication::restoreOverrideCursor();
  return true;
}

bool ModifyForcePlatformsFromMenu(bool modelBuilderMode, CProcessingLog& log) {
  if (!HasActiveFile()) {
    ShowInfoMessage(21025);
    return false;
  }
  ForcePlatformDialogValues values;
  values.directMode = values.readFileOnOpen = true;
  values.calibrationFile = modelBuilderMode;
  // The platforms as the editor loads them: the parameters Done leaves as they were are not
  // written again.
  kw::dialogs::ForcePlatformEditor loader(values);
  // In real time, or without a file to edit, the current parameters are not read here.
  if (g_ApplicationMode != kModeRealTime && kw::dialogs::ForcePlatformEditedFile(values.calibrationFile) != nullptr)
    loader.GetCurrentParameters();
  // Copied before the dialog runs, so it still holds the values from before the user's edits.
  const ForcePlatformDialogValues baseline = loader.values;
  if (!kw::pipeline::RunCommandDialog(values)) return false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  kw::dialogs::RunForcePlatformDirectMode(values, values.valuesFromFile ? &baseline : nullptr, log);
  QApplication::restoreOverrideCursor();
  return true;
}

void RegisterForceFrameCommands(CommandTarget& t, CMainFrame& frame) {
  // Shared by both platform ids. It holds the frame by reference, so the frame must outlive the
  // registered handlers. The model load and tree refresh run even after Cancel, whereas the
  // structure handler below returns early.
  const auto modifyPlatforms = [&frame](int) {
    CProcessingLog log;
    log.minimumSeverity = 1;
    if (ModifyForcePlatformsFromMenu(frame.CurrentMode() == MODE_MODEL_BUILDER, log)) ShowMenuRunLog(frame, log);
    LoadModelOfActiveFile();
    RefreshDataTree(frame);
  };
  t.On(32969, modifyPlatforms);
  // The calibration tester's tool bar: its platforms in the editor, and the platform locator's mode.
  t.On(33035, modifyPlatforms);
  t.On(33033, [&frame](int) { frame.SwitchToMode(MODE_TARVEL, false); });
  // The tester's sheet on its rod Dimensions page (the page refuses without a tester trial).
  t.On(33034, [](int) {
    kw::calibration::ui::CQuorvinSheet* sheet = kw::calibration::ui::QuorvinSheet();
    if (sheet == nullptr) return;
    sheet->show();
    sheet->raise();
    // If the page is not found, the sheet still comes to the front, on the page it already had.
    if (QWidget* page = sheet->PageByDialog(kw::calibration::ui::kQuorvinDimensionsDialog)) sheet->SetActivePage(*page);
  });
  t.On(33055, [&frame](int) {
    CProcessingLog log;
    log.minimumSeverity = 1;
    if (!ModifyForceStructuresFromMenu(frame.CurrentMode() == MODE_MODEL_BUILDER, log)) return;
    ShowMenuRunLog(frame, log);
    LoadModelOfActiveFile();
    RefreshDataTree(frame);
  });
}

// The frame is fetched through a function at each command rather than once at registration, and it
// may be null. The document is held by reference and must outlive the handlers.
void RegisterForceDocumentCommands(CommandTarget& t, CKestrovaDoc& doc, std::function<CMainFrame*()> frame,
                                   std::function<void()> afterCommand) {
  // The real-time tool bar's buttons open the Force menu's editors (in real time the platform
  // editor opens on the real-time engine's live platforms).
  t.On(33024, [frame, afterCommand](int) {
    CMainFrame* main = frame();
    CProcessingLog log;
    log.minimumSeverity = 1;
    // The edit stands first in the condition, so it runs even without a frame; only showing its
    // log needs one.
    if (ModifyForcePlatformsFromMenu(g_ApplicationMode == kModeModelBuilder, log) && main != nullptr)
      ShowMenuRunLog(*main, log);
    afterCommand();
  });
  t.On(33056, [frame, afterCommand](int) {
    CMainFrame* main = frame();
    CProcessingLog log;
    log.minimumSeverity = 1;
    if (ModifyForceStructuresFromMenu(g_ApplicationMode == kModeModelBuilder, log) && main != nullptr)
      ShowMenuRunLog(*main, log);
    afterCommand();
  });
  t.On(32873, [&doc, afterCommand](int) {
    doc.OnViewSegmentForceAssignments();
    afterCommand();
  });
  t.On(32828, [&doc, afterCommand](int) {
    doc.OnUseCorrectPlatformOrigin();
    afterCommand();
  });
  t.On(32829, [&doc, afterCommand](int) {
    doc.OnModifyObjectHeightOnPlatforms();
    afterCommand();
  });
  t.On(32868, [&doc, afterCommand](int) {
    doc.OnModifyMinimumPlatformValue();
    afterCommand();
  });
  t.On(33234, [frame, afterCommand](int) {
    CMainFrame* main = frame();
    kw::calibration::ui::ModifyQuorvinMinimumForce(main);
    afterCommand();
  });
  t.On(32872, [&doc, afterCommand](int) {
    doc.OnModifyCopDistanceToSegment();
    afterCommand();
  });
}

}  // namespace kw::app
