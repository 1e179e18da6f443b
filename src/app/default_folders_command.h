// Set_Default_Folders: writes the "Recent Folder" settings from folder paths or patterns that
// match exactly one existing folder, logging every step.
#pragma once

#include <memory>

#include "pipeline/command_base.h"

class CCommandSetDefaultFolders : public CCommandBase {
 public:
  CCommandSetDefaultFolders();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};
