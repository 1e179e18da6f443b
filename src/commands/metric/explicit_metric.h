// Metric_Explicit: a METRIC row from a number, an expression or a "+"-list of values (one vector
// metric) in every selected file or in GLOBAL.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pipeline/command_base.h"

class CRow;

class CCommandMetricExplicit : public CCommandBase {
 public:
  CCommandMetricExplicit();
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandMetricExplicit>(); }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Metric"; }

  // Writes the components (frame k of component c = values[c][k]) into the METRIC row, emptied
  // first or made; null when no value is other than -999999.
  static CRow* StoreExplicitMetric(const std::string& fileName, const std::string& name, const std::string& folder,
                                   const std::vector<std::vector<float>>& values);
};
