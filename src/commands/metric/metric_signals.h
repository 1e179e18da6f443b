// Create_Metric_Signal and Create_Metric_Signal_By_Threshold: the values of one METRIC signal
// gathered over the files of each tag group into a DERIVED signal in GLOBAL (one frame per value,
// with the trial's target direction), and a "_MEAN" signal of each group's mean and mean ± SD.
#pragma once

#include <memory>
#include <string>

#include "pipeline/command_base.h"

class ZIdCapDataFile;

// The angle in degrees [0, 360) of the file's TARGET_POS metric seen from its START_POS metric;
// the tag group's index when either is missing.
float ComputeTargetDirection(const ZIdCapDataFile& file, int32_t group);

class CCommandCreateMetricSignal : public CCommandBase {
 public:
  explicit CCommandCreateMetricSignal(bool byThreshold = false);
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandCreateMetricSignal>(); }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Metric"; }

 private:
  bool byThreshold_;
};

class CCommandCreateMetricSignalByThreshold : public CCommandCreateMetricSignal {
 public:
  CCommandCreateMetricSignalByThreshold() : CCommandCreateMetricSignal(true) {}
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandCreateMetricSignalByThreshold>();
  }
};

// The upper alpha point of the F distribution with 2 and d degrees of freedom (exact for two
// numerator degrees); -999999 for d < 1 or alpha outside (0, 1).
double FCriticalValueTwoNumeratorDegrees(double alpha, double d);

// Create_Hand_Position_Error_Signal (errors along and across the line to the group's mean end
// position, with their deviations per group) and Create_Hand_Position_Error_Ellipse (principal
// variances, axes and the confidence and equal-frequency ellipses of the end positions per group).
class CCommandCreateHandPositionError : public CCommandBase {
 public:
  explicit CCommandCreateHandPositionError(bool ellipse = false);
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandCreateHandPositionError>(ellipse_);
  }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Metric"; }

 private:
  bool ellipse_;
};

class CCommandCreateHandPositionErrorEllipse : public CCommandCreateHandPositionError {
 public:
  CCommandCreateHandPositionErrorEllipse() : CCommandCreateHandPositionError(true) {}
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandCreateHandPositionErrorEllipse>();
  }
};
