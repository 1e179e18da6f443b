// Metric_Compute_Temporal_Distance: the temporal and distance parameters of gait of the selected
// files as METRIC rows: pooled in GLOBAL, and per file (summaries and every cycle's value) when
// asked.
#pragma once

#include <functional>

#include <array>

#include <memory>
#include <string>

#include "data/signal_statistics.h"
#include "data/row.h"
#include "pipeline/command_base.h"

class CTemporalDistance;
class IRealTimeSignals;

class CCommandMetricComputeTemporalDistance : public CCommandBase {
 public:
  CCommandMetricComputeTemporalDistance();
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandMetricComputeTemporalDistance>();
  }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Metric"; }

  // The older three-part reference "TYPE::FOLDER::NAME"; empty unless all three are given.
  std::string GetTreadmillSpeedText() const;
  // The three-part reference, else "UNIT_VECTOR(x,y,z)" of the component parameters, else empty.
  std::string GetTreadmillDirectionText() const;

  void StoreMetricValue(const std::string& file, const std::string& name, float value, const std::string& folder);
  void StoreMetricSummary(const std::string& file, const std::string& name, SignalStatistics series,
                          const std::string& folder);
  void StoreMetricInstances(const std::string& file, const std::string& name, const SignalStatistics& series,
                            const std::string& folder);

  // The values of the cycle or step that ended on this live frame, appended to the rolling
  // "_Mean" rows of the live table.
  void PrepareRealTime() override;

 private:
  // The values and summaries of every selected family; instance rows instead with instances set.
  void StoreResults(const std::string& file, const CTemporalDistance& results, const std::string& folder,
                    bool instances);
  // Every selected family in the table's order: series by name, and the single values.
  void VisitResults(const CTemporalDistance& results, bool instances,
                    const std::function<void(const char*, const SignalStatistics&)>& series,
                    const std::function<void(const char*, float)>& value) const;
  // The foot positions at the last two of each of the four live gait events.
  void TrackRealTimeFootEvents(IRealTimeSignals& engine, const std::string& rhs, const std::string& rto,
                               const std::string& lhs, const std::string& lto);
  // RFHS, RFTO, LFHS, LFTO: owned by the command, in no table.
  std::array<std::unique_ptr<CRow>, 4> footEvents_;
  // The stream time (the live time with its origin) of each event taken last.
  std::array<double, 4> lastFootEvent_{-1.0e300, -1.0e300, -1.0e300, -1.0e300};
};
