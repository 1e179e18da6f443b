// Metric_Compute_Volume_of_a_Convex_Hull_Across_Frames: the hull of the vertices pooled over the
// frames of each range (START_FRAME..END_FRAME, then each event-sequence instance) as one METRIC
// value per range.
#pragma once

#include <memory>
#include <string>

#include "pipeline/command_base.h"

class CCommandSignalMathConvexHullAcrossFrames : public CCommandBase {
 public:
  CCommandSignalMathConvexHullAcrossFrames();
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandSignalMathConvexHullAcrossFrames>();
  }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Metric"; }
};
