// Rename_Signals: the selected signals renamed one for one, or by appending one text to each old
// name, in the selected files, named files and, optionally, the calibration files of the selection.
#pragma once

#include <memory>
#include <string>

#include "pipeline/command_base.h"

class CCommandRenameSignal : public CCommandBase {
 public:
  CCommandRenameSignal();
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Signal/Data Management"; }
};
