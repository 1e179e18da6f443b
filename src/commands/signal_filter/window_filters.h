// Average_Filter, Median_Filter and Moving_RMS: centred moving windows of NUM_WINDOW_FRAMES frames,
// members of the signal-math family.
#pragma once

#include <memory>

#include "commands/signal_math/signal_math_base.h"

class CCommandSignalWindowFilterBase : public CCommandSignalMathBase {
 public:
  enum class Statistic { Average, Median, Rms };
  explicit CCommandSignalWindowFilterBase(Statistic statistic);
  std::string GetCategory() const override { return "Signal Filter"; }
  bool ProcessSignal(CRow& result, const CRow& source, float, float, int32_t component,
                     CGenerateSignalParameters& settings, CProcessingLog& log) override;

 private:
  Statistic statistic_;
};

class CCommandSignalAverageFilter : public CCommandSignalWindowFilterBase {
 public:
  CCommandSignalAverageFilter();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
};

class CCommandSignalMedianFilter : public CCommandSignalWindowFilterBase {
 public:
  CCommandSignalMedianFilter();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
};

class CCommandSignalMovingRMS : public CCommandSignalWindowFilterBase {
 public:
  CCommandSignalMovingRMS();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
};
