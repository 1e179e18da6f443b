// Metric_From_C3D_Parameter copies numeric C3D parameters into METRIC rows; Remove_Metrics_By_Threshold
// removes the instances of metrics whose tested component lies outside thresholds.
#pragma once

#include <memory>
#include <string>

#include "pipeline/command_base.h"

// Both commands plug into the pipeline through CCommandBase: the constructor sets names and
// parameters, CheckParameters tests the properties handed to it, and Execute works on the current
// selection. CreateInstance returns a newly constructed object owned by the caller, so parameter
// values set on this one are not carried over. Neither class adds data members of its own.
class CCommandMetricFromParameter : public CCommandBase {
 public:
  CCommandMetricFromParameter();
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandMetricFromParameter>(); }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Metric"; }
};

class CCommandRemoveMetricByThreshold : public CCommandBase {
 public:
  CCommandRemoveMetricByThreshold();
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandRemoveMetricByThreshold>();
  }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Metric"; }
};
