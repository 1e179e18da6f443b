// Add_Graph_Annotation: an event marker on a template of the line graph whose first cell stands
// at a page, column and row; an entry for the same event label is replaced when it differs.
#pragma once

#include <memory>

#include "pipeline/command_base.h"

class CCommandReportAddGraphAnnotation : public CCommandBase {
 public:
  CCommandReportAddGraphAnnotation();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandReportAddGraphAnnotation>();
  }
  std::string GetCategory() const override { return "Reports/Interactive Graphs"; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};
