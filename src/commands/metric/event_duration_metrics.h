// The duration of every instance of an event sequence, from its first to its last event, as a
// METRIC row of each selected file: in frames at the point rate or in seconds.
#pragma once

#include <memory>
#include <string>

#include "pipeline/command_base.h"

class CCommandMetricBetweenEventsBase : public CCommandBase {
 public:
  explicit CCommandMetricBetweenEventsBase(bool inSeconds);
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Metric"; }
  // The duration of each live instance of the sequence that completed this frame, appended to
  // the live metric's window.
  void PrepareRealTime() override;

 private:
  bool inSeconds_;
};

class CCommandMetricFramesBetweenEvents : public CCommandMetricBetweenEventsBase {
 public:
  CCommandMetricFramesBetweenEvents();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandMetricFramesBetweenEvents>();
  }
};

class CCommandMetricTimeBetweenEvents : public CCommandMetricBetweenEventsBase {
 public:
  CCommandMetricTimeBetweenEvents();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandMetricTimeBetweenEvents>();
  }
};

// Metric_Vector_Between_Events: per instance of an event sequence, the end signal's value at the
// last event minus the start signal's value at the first (or that vector's length).
class CCommandMetricVectorLengthInSequence : public CCommandBase {
 public:
  CCommandMetricVectorLengthInSequence();
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandMetricVectorLengthInSequence>();
  }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Metric"; }
  // The vector of each live instance that completed this frame, appended to the live metric.
  void PrepareRealTime() override;
};
