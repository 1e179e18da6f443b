/*
 * Brings the command factories of the engine's libraries together behind one call, so that a
 * program can set up the catalogue without naming the libraries itself. The work is done by the
 * libraries' own functions, called one after another with nothing passed between them here.
 */
#include "app/engine_commands.h"

#include "commands/data_management/data_management_commands.h"
#include "commands/event_creation/event_creation_commands.h"
#include "commands/event_management/event_management_commands.h"
#include "commands/file_management/file_management_commands.h"
#include "commands/file_open_import/file_open.h"
#include "commands/file_save_export/file_save_export_commands.h"
#include "commands/force/force_commands.h"
#include "commands/metric/dft_metric_commands.h"
#include "commands/metric/metric_commands.h"
#include "commands/model_based_data/compute_model_based_data.h"
#include "commands/model_building/model_building_commands.h"
#include "commands/model_management/model_management_commands.h"
#include "commands/other/other_commands.h"
#include "commands/reports/open_report_template.h"
#include "commands/reports/print_report_command.h"
#include "commands/reports/report_export_commands.h"
#include "commands/signal_filter/signal_filter_commands.h"
#include "commands/signal_math/signal_math_commands.h"
#include "commands/signal_process/signal_process_commands.h"
#include "plugins/plugin_commands.h"
#include "realtime/realtime_commands.h"

namespace kw::app {

// A library's commands join through its own line here, so a new library needs its header above and
// a call below. The function keeps no record of having run: calling it again runs all the
// registrations again. It returns nothing, so a caller learns of no failure from a result.
void AddEngineCommandFactories() {
  kw::commands::AddSignalMathCommandFactories();
  kw::commands::AddSignalFilterCommandFactories();
  kw::commands::AddSignalProcessCommandFactories();
  kw::commands::AddDftMetricCommandFactories();
  kw::commands::AddMetricCommandFactories();
  kw::commands::AddDataManagementCommandFactories();
  // The report commands are registered in separate steps: this one, the report exports and the
  // template opener at the end.
  kw::commands::reports::RegisterReportCommandFactories();
  kw::events::AddEventCreationCommandFactories();
  kw::events::AddEventManagementCommandFactories();
  kw::force::AddForceCommandFactories();
  kw::models::AddModelBuildingCommandFactories();
  kw::models::AddModelManagementCommandFactories();
  kw::models::AddModelBasedDataCommandFactories();
  kw::commands::AddOtherCommandFactories();
  kw::exporters::AddFileSaveExportCommandFactories();
  kw::exporters::AddReportExportCommandFactories();
  kw::files::AddFileManagementCommandFactories();
  kw::files::AddFileOpenImportCommandFactories();
  kw::plugins::AddPluginCommandFactories();
  kw::realtime::AddRealTimeCommandFactories();
  kw::reports::AddOpenReportTemplateFactory();
}

}  // namespace kw::app
