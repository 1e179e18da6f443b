// Update_Force_Corners: the corners of force platforms and force-structure surfaces set to the
// standing-trial locations of a link model's landmarks, four landmarks per platform or surface.
#pragma once

#include "pipeline/command_base.h"

class CCommandUpdateForceCorners : public CCommandBase {
 public:
  CCommandUpdateForceCorners();

  std::unique_ptr<CCommandBase> CreateInstance() const override;
  std::string GetCategory() const override { return "Force"; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  // The corners of the real-time engine's live platforms set to the active model's landmark
  // locations; nothing is logged.
  void PrepareRealTime() override;
};
