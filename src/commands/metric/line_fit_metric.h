// Metric_To_Fit_Signal_To_Line: a least-squares line y = A + B x of one signal component against
// another (the file's time by default) over each start/end event window, as six components per
// window: B, A, sigma A, sigma B, chi-square and Q.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pipeline/command_base.h"

struct LineFit {
  float b = 0.0f, a = 0.0f, sigmaA = 0.0f, sigmaB = 0.0f, chi2 = 0.0f, q = 0.0f;
};

// The fit summed in double, stored in single precision; Q is always 1. False, leaving the fit alone, when
// the lists differ in length.
bool FitLineLeastSquares(const std::vector<float>& x, const std::vector<float>& y, LineFit& fit);

class CCommandMetricFitSignalToLine : public CCommandBase {
 public:
  CCommandMetricFitSignalToLine();
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandMetricFitSignalToLine>();
  }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Metric"; }
};
