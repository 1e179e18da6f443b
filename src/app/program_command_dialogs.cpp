#include "app/program_command_dialogs.h"

#include "app/camera_view_dialog.h"
#include "dialogs/graph_export_dialog.h"
#include "dialogs/metric_table_dialog.h"
#include "dialogs/signal_filter_dialog.h"
#include "pipeline/command_dialogs.h"

namespace kw::app {

void InstallProgramCommandDialogs() {
  // The segment list stays empty until a model source exists.
  InstallCameraPerspectiveDialog(nullptr);
  kw::dialogs::InstallSignalFilterDialog();
  kw::dialogs::InstallMetricTableDialog();
  kw::dialogs::InstallGraphExportDialog();
}

void RemoveProgramCommandDialogs() { kw::pipeline::RemoveCommandDialogs(); }

}  // namespace kw::app
