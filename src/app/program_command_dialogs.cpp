#include "app/program_command_dialogs.h"

#include "app/camera_view_dialog.h"
#include "dialogs/signal_filter_dialog.h"
#include "pipeline/command_dialogs.h"
#include "reports/ui/report_view.h"

namespace kw::app {

void InstallProgramCommandDialogs() {
  // The segment list stays empty until a model source exists.
  InstallCameraPerspectiveDialog(nullptr);
  // The printer dialog of report printing and the decoder of report pictures.
  kw::reports::ui::InstallReportServices();
  kw::dialogs::InstallSignalFilterDialog();
}

void RemoveProgramCommandDialogs() {
  kw::reports::ui::RemoveReportServices();
  kw::pipeline::RemoveCommandDialogs();
}

}  // namespace kw::app
