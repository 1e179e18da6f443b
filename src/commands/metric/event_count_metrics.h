// Counts in the event labels of the selected files: events of one label per sequence instance or
// per time interval, and sequence instances per file; both with a total in GLOBAL.
#pragma once

#include <memory>
#include <string>

#include "pipeline/command_base.h"

class CCommandMetricEventCount : public CCommandBase {
 public:
  CCommandMetricEventCount();
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandMetricEventCount>(); }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Metric"; }
};

class CCommandMetricEventSequenceCount : public CCommandBase {
 public:
  CCommandMetricEventSequenceCount();
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandMetricEventSequenceCount>();
  }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Metric"; }
};
