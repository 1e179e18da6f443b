/*
 * Connects the program's commands and the data tree to the dialogs that serve them. Most of the
 * work is registration: a handler is stored for a type of request values, and running a request of
 * that type later shows the dialog. The handlers defined here read the workspace, the current
 * model and the active window when they run, not when they are installed. The dialogs that need
 * workspace data get it through a small adapter or through arguments built on the spot. A matching
 * function takes handlers down again and closes the insole display.
 */
#include "app/program_command_dialogs.h"

#include "app/camera_view_dialog.h"
#include "app/file_tags_dialog.h"
#include "commands/file_management/selection_tag_commands.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "datatree/tree_commands.h"
#include "dialogs/animation_export_dialogs.h"
#include "dialogs/event_dialogs.h"
#include "dialogs/ik_dialogs.h"
#include "dialogs/affine_landmark_dialog.h"
#include "dialogs/file_command_dialogs.h"
#include "dialogs/force_dialogs.h"
#include "dialogs/graph_export_dialog.h"
#include "dialogs/insole_display_window.h"
#include "dialogs/insole_import_dialogs.h"
#include "dialogs/output_signals_dialog.h"
#include "dialogs/matlab_exchange_dialogs.h"
#include "dialogs/polygon_export_dialog.h"
#include "dialogs/metric_table_dialog.h"
#include "dialogs/metric_command_dialogs.h"
#include "dialogs/model_signal_dialog.h"
#include "dialogs/signal_command_dialogs.h"
#include "dialogs/signal_filter_dialog.h"
#include "pipeline/command_dialogs.h"
#include "reports/ui/item_dialogs.h"
#include "reports/ui/report_view.h"
#include "view3d/dialogs/colour_map_dialog.h"
#include "view3d/dialogs/geometry_transform_dialog.h"
#include "workspace/model_item_dialogs.h"
#include "workspace/model_drawing.h"
#include "workspace/open_close.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"

#include <QApplication>

#include <algorithm>

namespace kw::app {

namespace {

// The Edit File Tags dialog's view of the workspace's motion files.
class WorkspaceFileTags : public IFileTagsWorkspace {
 public:
  // Returns copies of the names and tags, so later tag changes don't alter a list already handed
  // out. Calibration files are left out, and without a file list the result is empty.
  std::vector<TaggedFile> MotionFiles() override {
    std::vector<TaggedFile> files;
    if (g_pWorkspaceFileList == nullptr) return files;
    for (ZIdCapDataFile* file : g_pWorkspaceFileList->objectList.MotionFiles()) {
      if (!IsCalibrationFile(file)) files.push_back({file->GetFileName(), file->m_Tags});
    }
    return files;
  }
  void AddTag(const std::string& name, const std::string& tag) override {
    if (ZIdCapDataFile* file = Find(name)) {
      // A tag the file already has is not added a second time; an unknown file name changes
      // nothing.
      if (std::find(file->m_Tags.begin(), file->m_Tags.end(), tag) == file->m_Tags.end()) file->m_Tags.push_back(tag);
    }
  }
  void RemoveTag(const std::string& name, const std::string& tag) override {
    // Removes every entry equal to the tag; a tag that isn't there, or an unknown file, is no
    // error.
    if (ZIdCapDataFile* file = Find(name)) std::erase(file->m_Tags, tag);
  }
  bool AnyGraphUsesTags() override { return false; }
  void RebuildTagGraphs() override {}
  void RefreshTagViews() override {}

 private:
  // Compares the whole name exactly, case included, and returns the first match. The names handed
  // out by MotionFiles come from the same GetFileName call, so they match here unchanged.
  static ZIdCapDataFile* Find(const std::string& name) {
    if (g_pWorkspaceFileList == nullptr) return nullptr;
    for (ZIdCapDataFile* file : g_pWorkspaceFileList->objectList.MotionFiles()) {
      if (file->GetFileName() == name) return file;
    }
    return nullptr;
  }
};

void InstallFileTagsDialog() {
  kw::pipeline::SetCommandDialog<FileTagsDialogValues>([](FileTagsDialogValues& values) {
    // Built afresh for each run and before the dialog, so it outlives the dialog that uses it. Its
    // tag changes go straight into the files' own tag lists; the handler's return value only
    // reports whether the dialog was accepted.
    WorkspaceFileTags workspace;
    CEditFileTagsDlg dialog(workspace, QApplication::activeWindow());
    dialog.currentTag = values.currentTag;
    return dialog.exec() == QDialog::Accepted;
  });
}

// "Map Colors to Signal Values" (from the menu or the data tree) and "Rotate / Scale Segments" on
// the active model.
void InstallModelItemDialogs() {
  kw::pipeline::SetCommandDialog<kw::workspace::ColourMapSignalPreset>([](kw::workspace::ColourMapSignalPreset& preset) {
    // Looks at the global file list on each call, so it can be passed on without holding a pointer
    // to the list. With no list, no path counts as a calibration file.
    auto isCalibration = [](const std::string& path) {
      return g_pWorkspaceFileList != nullptr && g_pWorkspaceFileList->FindCalibrationFileByPath(path) != nullptr;
    };
    CMapSegmentToColorMap dialog(kw::workspace::AsDrawableModel(GetCurrentModel()), g_pDataTable,
                                 QApplication::activeWindow(), isCalibration);
    // False means that the dialog couldn't be set up for this preset and was never run. Once it
    // has been run, the request counts as handled however the user closes it.
    if (!dialog.Initialize(preset)) return false;
    dialog.exec();
    return true;
  });
  // The data tree opens it on the signal it was asked from.
  kw::datatree::SetColourMapOpener([](const kw::datatree::DecodedItem& signal) {
    // The tree item is copied into the same preset type as the handler above was registered for,
    // so both ways in end at one dialog and one set of rules.
    kw::workspace::ColourMapSignalPreset preset;
    preset.processed = signal.processed;
    preset.name = signal.name;
    preset.folder = signal.folder;
    preset.type = signal.type;
    kw::pipeline::RunCommandDialog(preset);
  });
  kw::pipeline::SetCommandDialog<kw::workspace::SegmentGeometryRequest>([](kw::workspace::SegmentGeometryRequest& request) {
    CRotateScaleSegment dialog(kw::workspace::AsDrawableModel(GetCurrentModel()), request.segment,
                               QApplication::activeWindow());
    // The way the dialog is closed is ignored, and the request is reported as handled either way.
    dialog.exec();
    return true;
  });
}

// The insole import's two dialogs, and the data tree's "View PEDAR Graph" on the program's one
// insole display.
void InstallInsoleDialogs() {
  // The opener set after this ignores the tree item it is passed: whichever item is chosen, the
  // same display opens.
  kw::dialogs::InstallInsoleImportDialogs();
  kw::datatree::SetInsoleWindowOpener(
      [](const kw::datatree::DecodedItem&) { kw::dialogs::OpenInsoleDisplay(QApplication::activeWindow()); });
}

}  // namespace

// Has to run before the first command asks for one of these dialogs. No window needs to exist yet
// for the handlers defined above, since they look up their parent window only when they run.
void InstallProgramCommandDialogs() {
  // The segment list stays empty until a model source exists.
  InstallCameraPerspectiveDialog(nullptr);
  // The printer dialog of report printing and the decoder of report pictures.
  kw::reports::ui::InstallReportServices();
  // The balloon, picture, line-graph and graph-entity dialogs of the report commands.
  kw::reports::ui::InstallReportCommandDialogs();
  kw::dialogs::InstallSignalFilterDialog();
  kw::dialogs::InstallSignalCommandDialogs();
  kw::dialogs::InstallMetricCommandDialogs();
  kw::dialogs::InstallAnimationExportDialogs();
  kw::dialogs::InstallMetricTableDialog();
  kw::dialogs::InstallGraphExportDialog();
  kw::dialogs::InstallOutputSignalsDialog();
  kw::dialogs::InstallComputeModelBasedDataDialog();
  kw::dialogs::InstallFileCommandDialogs();
  kw::dialogs::InstallForceDialogs();
  InstallFileTagsDialog();
  InstallModelItemDialogs();
  kw::dialogs::InstallAffineLandmarkDialog();
  kw::dialogs::InstallEventCommandDialogs();
  kw::dialogs::InstallIKDialogs();
  kw::dialogs::InstallMatlabExchangeDialogs();
  InstallInsoleDialogs();
  kw::dialogs::InstallPolygonExportDialog();
}

// Undoes registrations made by InstallProgramCommandDialogs. The affine landmark dialog is reset
// by its own call, with null in place of a dialog.
void RemoveProgramCommandDialogs() {
  kw::models::SetAffineLandmarkDialog(nullptr);
  kw::reports::ui::RemoveReportServices();
  kw::reports::ui::RemoveReportCommandDialogs();
  kw::pipeline::RemoveCommandDialogs();
  // The tree's opener is emptied before the display is closed, so the tree can't open the display
  // again through it afterwards.
  kw::datatree::SetInsoleWindowOpener({});
  kw::dialogs::CloseInsoleDisplay();
}

}  // namespace kw::app
