// The metric statistics: one value per signal component and event-sequence instance (integral,
// maximum, mean, median, minimum, root mean square, standard deviation, sum), stored as METRIC
// rows, with the "_MEAN" and "_STDDEV" rows of Generate_Metric and, for the maximum and minimum,
// a workspace-wide extreme in the GLOBAL entry.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/row.h"
#include "data/row_statistics.h"
#include "pipeline/command_base.h"

// The statistics services of the signal data model in one signature: the window is two frame
// texts (both empty for the whole signal).
enum class WindowStatistic { Maximum, Minimum, Mean, Median, StdDev, RootMeanSquared, Sum, Integral };
// Writes one frame of the statistic into result (components as the first input row's used ones);
// empty when the statistic has no complete value. Pooled statistics may leave a component at
// -999999 when others have values; the per-window ones need every component. A value beyond a
// float's range is missing, counted in beyond when given.
void ComputeWindowStatistic(WindowStatistic statistic, ConstRowList rows, const std::string& startText,
                            const std::string& endText, CRow& result, size_t* beyond = nullptr);
// The samples a window must hold for the statistic to have a value: two for the standard deviation
// and the integral (a pair of frames), one for the others.
int32_t WindowStatisticSamplesNeeded(WindowStatistic statistic);

class CCommandMetricBase : public CCommandBase {
 public:
  CCommandMetricBase();
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Metric"; }
  // The statistic of each live signal appended to its live metric: over the whole buffer, or,
  // with an event sequence, over each live instance that completed this frame.
  void PrepareRealTime() override;

  // The subclass's statistic over frames start..end (decimal texts; both empty: the whole row).
  virtual void ComputeStatistic(CRow& result, ConstRowList inputs, const std::string& startText,
                                const std::string& endText) = 0;
  // The frames a window must hold for the statistic to have a value.
  virtual int32_t SamplesNeeded() const { return 1; }

 protected:
  // The heading line of the run (catalogue message id; 0 for none).
  virtual int32_t HeadingMessage() const { return 0; }
  // Metric_Maximum and Metric_Minimum: the GLOBAL extreme after the walk.
  void BuildGlobalExtreme(CProcessingLog& log, bool maximum);
  // The values of the last ComputeStatistic beyond a float's range, said by the walk.
  size_t beyond_ = 0;
};

template <WindowStatistic S>
class CCommandMetricStatistic : public CCommandMetricBase {
 public:
  void ComputeStatistic(CRow& result, ConstRowList inputs, const std::string& startText,
                        const std::string& endText) override {
    ComputeWindowStatistic(S, inputs, startText, endText, result, &beyond_);
  }
  int32_t SamplesNeeded() const override { return WindowStatisticSamplesNeeded(S); }
};

class CCommandMetricIntegrate : public CCommandMetricStatistic<WindowStatistic::Integral> {
 public:
  CCommandMetricIntegrate();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandMetricIntegrate>(); }
  int32_t HeadingMessage() const override { return 24053; }
};

class CCommandMetricMaximum : public CCommandMetricStatistic<WindowStatistic::Maximum> {
 public:
  CCommandMetricMaximum();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandMetricMaximum>(); }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  int32_t HeadingMessage() const override { return 24051; }
};

class CCommandMetricMean : public CCommandMetricStatistic<WindowStatistic::Mean> {
 public:
  CCommandMetricMean();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandMetricMean>(); }
  int32_t HeadingMessage() const override { return 24049; }
};

class CCommandMetricMedian : public CCommandMetricStatistic<WindowStatistic::Median> {
 public:
  CCommandMetricMedian();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandMetricMedian>(); }
};

class CCommandMetricMinimum : public CCommandMetricStatistic<WindowStatistic::Minimum> {
 public:
  CCommandMetricMinimum();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandMetricMinimum>(); }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  int32_t HeadingMessage() const override { return 24052; }
};

class CCommandMetricRootMeanSquared : public CCommandMetricStatistic<WindowStatistic::RootMeanSquared> {
 public:
  CCommandMetricRootMeanSquared();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandMetricRootMeanSquared>();
  }
  int32_t HeadingMessage() const override { return 24054; }
};

class CCommandMetricStdDev : public CCommandMetricStatistic<WindowStatistic::StdDev> {
 public:
  CCommandMetricStdDev();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandMetricStdDev>(); }
  int32_t HeadingMessage() const override { return 24050; }
};

class CCommandMetricSum : public CCommandMetricStatistic<WindowStatistic::Sum> {
 public:
  CCommandMetricSum();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandMetricSum>(); }
  int32_t HeadingMessage() const override { return 24055; }
};
