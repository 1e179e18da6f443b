// Evaluate_Expression: a new signal computed from an expression over the signals of each selected
// file (SIGNAL_TYPE::SIGNAL_FOLDER::SIGNAL_NAME references), stored under a chosen name, type and
// folder; an EVENT_LABEL result turns the returned times into event labels.
#pragma once

#include <memory>
#include <string>

#include "pipeline/command_base.h"

class CCommandEvaluateExpression : public CCommandBase {
 public:
  CCommandEvaluateExpression();
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Signal Math"; }
  // The newest live frame's value appended to the result's window in the live table.
  void PrepareRealTime() override;
};
