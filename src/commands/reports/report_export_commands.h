// Gives the report exports (the metric-table and graph exports of Reports/Interactive Graphs) to
// the command catalogue by script name; called at start-up before the catalogue is filled.
#pragma once

namespace kw::exporters {
void AddReportExportCommandFactories();
}  // namespace kw::exporters
