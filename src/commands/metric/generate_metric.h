// Generate_Metric: the legacy metric command whose METRIC_PROCESS chooses the statistic, pooling
// the samples of every file into GLOBAL for the minimum, maximum, mean and standard deviation. The
// other metric commands run it to make their "_MEAN" and "_STDDEV" rows.
#pragma once

#include <memory>
#include <string>

#include "pipeline/command_base.h"

class CCommandGenerateMetric : public CCommandBase {
 public:
  CCommandGenerateMetric();
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandGenerateMetric>(); }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Metric"; }
};
