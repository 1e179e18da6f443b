// Find_Representative_Signal: every instance of an event sequence of the selected signals in every
// selected file, compared at 101 points; the chosen one is copied into a GLOBAL P2D row.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pipeline/command_base.h"

class CCommandFindRepresentativeSignal : public CCommandBase {
 public:
  CCommandFindRepresentativeSignal();
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Signal Process"; }
};

namespace kw::datamanagement {

// The Pearson correlation of two curves over the points where both have a sample; 0 when fewer
// than two points are shared or either curve is flat there.
double CurveCorrelation(const std::vector<float>& a, const std::vector<float>& b);
// The curve whose sum of correlations with all the others is smallest (the first on a tie).
size_t ChooseRepresentative(const std::vector<std::vector<float>>& curves);

}  // namespace kw::datamanagement
