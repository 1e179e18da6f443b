// The gait computation of the event commands behind the report's temporal-distance tables.
#pragma once

namespace kw::commands::reports {
// Installs it as the tables' computation (RegisterReportCommandFactories does so).
void InstallTemporalDistanceComputation();
}  // namespace kw::commands::reports
