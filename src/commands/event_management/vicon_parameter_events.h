// Import_Vicon_Parameter_Events: the events of the EVENT group of a C3D file's parameters
// (EVENT:LABELS, CONTEXTS and TIMES) become times of the trial's "CONTEXT LABEL" event labels.
#pragma once

#include <memory>
#include <string>

#include "pipeline/command_base.h"

class CCommandImportViconParameterEvents : public CCommandBase {
 public:
  CCommandImportViconParameterEvents();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandImportViconParameterEvents>();
  }
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Event Management"; }
};
