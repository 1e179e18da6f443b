// Metric_Signal_Value_At_Event: the value of a signal at each occurrence of an event as a METRIC
// row of each selected file (selected components or their vector length), with its own mean and
// standard-deviation rows per file and pooled in GLOBAL.
#pragma once

#include <map>

#include <memory>
#include <string>
#include <vector>

#include "pipeline/command_base.h"

class CRow;

class CCommandMetricSignalValueAtEvent : public CCommandBase {
 public:
  CCommandMetricSignalValueAtEvent();
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandMetricSignalValueAtEvent>();
  }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Metric"; }
  // The live signal's value at each new live event, appended to the live metric's window.
  void PrepareRealTime() override;

  // The components a list selects of a row: empty or "ALL" first gives all used ones; letters X,
  // Y, Z, R and digits give their index, kept when below the used count; other entries are dropped.
  static std::vector<int32_t> SelectComponents(const std::vector<std::string>& list, const CRow& row);

 private:
  // The time of the last live event handled, per signal and metric.
  // The stream time (the live time with its origin) of the event each signal and metric took last.
  std::map<std::string, double> lastHandled_;
};

// Metric_Signal_Values_In_Sequence: an expression's values at points inside each instance of an
// event sequence (percentages of the instance, time offsets or frame offsets), one frame per
// instance, with mean and deviation rows per file and a pooled mean in GLOBAL.
class CCommandMetricSignalValuesInSequence : public CCommandBase {
 public:
  CCommandMetricSignalValuesInSequence();
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandMetricSignalValuesInSequence>();
  }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Metric"; }
};
