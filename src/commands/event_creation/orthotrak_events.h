// Event_Import_From_Orthotrak: the gait events an Orthotrak spreadsheet (the trial's path with
// ".xls") lists become occurrences of the labels RHS, RON, RTO, LHS, LON and LTO of the trial.
#pragma once

#include <memory>
#include <string>

#include "pipeline/command_base.h"

class CCommandEventImportFromOrthotrak : public CCommandBase {
 public:
  CCommandEventImportFromOrthotrak();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandEventImportFromOrthotrak>();
  }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override {
    return RequiredParametersGiven(log, properties, *this);
  }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Event Creation"; }
};
