// Metric_Golf_Swing_Plane: the least-squares plane of a point signal's path over the instances of
// an event sequence, as a METRIC of four values (unit normal a, b, c and offset d).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pipeline/command_base.h"

class CRow;

class CCommandMetricGolfSwingPlane : public CCommandBase {
 public:
  bool ReadsEventListGroups() const override { return true; }
  CCommandMetricGolfSwingPlane();
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandMetricGolfSwingPlane>(); }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Metric"; }

  // The coefficients as one frame of the METRIC row (emptied or made); null when none is a value.
  static CRow* StorePlaneMetric(const std::string& fileName, const std::string& folder, const std::string& name,
                                const std::vector<float>& coefficients);
};
