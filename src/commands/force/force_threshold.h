// Set_Force_Platform_Threshold: the program-wide minimum vertical force of the force platforms,
// optionally stored as the default, applied to the selected motion files.
#pragma once

#include "pipeline/command_base.h"

class CCommandSetForcePlatformThreshold : public CCommandBase {
 public:
  CCommandSetForcePlatformThreshold();

  std::unique_ptr<CCommandBase> CreateInstance() const override;
  std::string GetCategory() const override { return "Force"; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};
