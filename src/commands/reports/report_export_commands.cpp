/*
 * Registers four export commands in one call, for metrics and for signals each in an ODT and an
 * XML form, using the factory helper shared with the event commands.
 */
#include "commands/reports/report_export_commands.h"

#include "commands/event_creation/event_command_support.h"
#include "commands/reports/graph_export_commands.h"
#include "commands/reports/metric_table_commands.h"

namespace kw::exporters {

void AddReportExportCommandFactories() {
  kw::events::AddCommandFactory<CCommandExportMetricsToODT>();
  kw::events::AddCommandFactory<CCommandExportXmlMetrics>();
  kw::events::AddCommandFactory<CCommandExportSignalsToODT>();
  kw::events::AddCommandFactory<CCommandExportXmlSignals>();
}

}  // namespace kw::exporters
