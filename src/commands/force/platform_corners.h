// Locate_Force_Platform_Corners: one force platform of each selected C3D file relocated from four
// landmarks whose places in the platform's own coordinate system are known; optionally the NDO
// file's force-plate block follows.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "pipeline/command_base.h"

class CCommandLocateForcePlatformCorners : public CCommandBase {
 public:
  CCommandLocateForcePlatformCorners();

  std::unique_ptr<CCommandBase> CreateInstance() const override;
  std::string GetCategory() const override { return "Force"; }
  // Validates and caches the landmark names, their platform coordinates, width and length.
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;

 private:
  std::array<std::string, 4> landmarks_;
  std::array<std::vector<float>, 4> coordinates_;
  float width_ = 0.0f;
  float length_ = 0.0f;
};
