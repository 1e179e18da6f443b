// Metric_Cross_Product and Metric_Dot_Product: two METRIC vectors combined item by item (or every
// item with a single second one), by default divided by the second vector's length.
#pragma once

#include <memory>
#include <string>

#include "pipeline/command_base.h"

class CCommandMetricVectorProductBase : public CCommandBase {
 public:
  explicit CCommandMetricVectorProductBase(bool cross);
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Metric"; }

 private:
  bool cross_;
};

class CCommandMetricCrossProduct : public CCommandMetricVectorProductBase {
 public:
  CCommandMetricCrossProduct();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandMetricCrossProduct>(); }
};

class CCommandMetricDotProduct : public CCommandMetricVectorProductBase {
 public:
  CCommandMetricDotProduct();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandMetricDotProduct>(); }
};
