// Merge_Data: the selected signals of each file written into one processed DERIVED or METRIC
// row, one after the other in time (APPEND_TO_END) or side by side (MERGE_AS_NEW_COMPONENTS).
#pragma once

#include <memory>
#include <string>

#include "pipeline/command_base.h"

class CCommandMergeData : public CCommandBase {
 public:
  CCommandMergeData();
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Signal Process"; }
};
