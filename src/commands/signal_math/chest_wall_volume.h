// Compute_Volume_Of_Chest_Wall: frame by frame, the volume enclosed by two corresponding four-by-four
// grids of chest-wall markers (32 signals) as the sum of the convex-hull volumes of nine cells.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pipeline/command_base.h"

class CRow;

class CCommandSignalMathVolumeChestWall : public CCommandBase {
 public:
  CCommandSignalMathVolumeChestWall();
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Signal Math"; }

  // The volume of one cell at a frame: the convex hull of eight markers (numbered from 1);
  // -999999 when it cannot be computed or a marker number is below 1.
  static float Volume(int32_t frame, const std::vector<const CRow*>& markers, const int32_t (&corners)[8],
                      CProcessingLog& log);
};
