// Transform_Data_Coordinate_System (three-component signals re-expressed frame by frame from one
// segment's coordinate system into another's) and Remove_Slope (two components of a marker rotated
// about a START point so that the line to an END point lies along the first direction).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "pipeline/command_base.h"

class CRow;
class IWorkspaceLinkModel;
class ZIdCapDataFile;

class CCommandTransformDataCoordinateSystem : public CCommandBase {
 public:
  CCommandTransformDataCoordinateSystem();
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Signal Process"; }

  // x, y, z series of every tracking target of a segment over the file's point frames at the data
  // rate (a target the file lacks gives missing samples, so the series stay aligned with the names).
  static std::vector<std::array<std::vector<float>, 3>> CollectSegmentTargetSeries(
      const std::vector<std::string>& targets, ZIdCapDataFile& file, bool processed, float pointRate,
      float dataRate);
};

class CCommandRemoveSlope : public CCommandBase {
 public:
  CCommandRemoveSlope();
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  bool EditParameters() override { return false; }
  std::string GetCategory() const override { return "Signal Process"; }
};
