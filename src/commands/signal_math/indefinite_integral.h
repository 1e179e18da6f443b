// Indefinite_Integral: the running trapezoidal integral of every component of the selected signals
// over the ranges from START_AT_EVENT to END_AT_EVENT, each range starting from INITIAL_VALUE.
#pragma once

#include <memory>
#include <string>

#include "pipeline/command_base.h"

class CCommandSignalIndefiniteIntegral : public CCommandBase {
 public:
  CCommandSignalIndefiniteIntegral();
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Signal Math"; }
};
