// The report command factories, registered once for the test binary before its tests run.
#pragma once

#include "commands/reports/print_report_command.h"

inline const bool kReportCommandsRegistered = [] {
  kw::commands::reports::RegisterReportCommandFactories();
  return true;
}();
