// Metric_Compute_Gait_Signal_Stats: per signal, file and side, 24 values summarising a signal over
// the gait cycle (values at heel strike and toe off, and mean, extremes and their times in percent
// of the cycle for the support and swing phases), and the same pooled over files in GLOBAL.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pipeline/command_base.h"

// The signal lists of a script text read against a copy of the parameters, with the component
// list made as long as the names (an empty list one empty entry, a single entry repeated).
void GetSignalSelectionListsWithComponents(const CCommandProperties& properties, const std::string& scriptText,
                                           std::vector<std::string>& names, std::vector<std::string>& types,
                                           std::vector<std::string>& folders, std::vector<std::string>& components);

class CCommandMetricSignalStats : public CCommandBase {
 public:
  CCommandMetricSignalStats();
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandMetricSignalStats>(); }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Metric"; }
};
