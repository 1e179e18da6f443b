// Signals and displays taken from a trial or a model: the start and target locations of KINARM
// trials (Get_KINARM_Target_Locations_From_Parameter) and the golf-swing displays of a model's
// segments (Highlight_Golf_Features).
#pragma once

#include <memory>
#include <string>

#include "pipeline/command_base.h"

class CCommandGetTargetLocationFromParameter : public CCommandBase {
 public:
  CCommandGetTargetLocationFromParameter();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandGetTargetLocationFromParameter>();
  }
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "File Management"; }
};

class CCommandHighlightGolfAxes : public CCommandBase {
 public:
  CCommandHighlightGolfAxes();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandHighlightGolfAxes>(); }
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Other"; }
};
