// The options of one C3D export (the export dialog, the Export_C3DFile command and the repair
// commands fill it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct C3DExportOptions {
  bool useOriginalStartFrame = false;
  bool truncatePointLabels = false;
  bool exportProcessedData = false;
  bool truncateParameterSection = false;
  bool exportJunkTargets = false;
  bool exportOldEventLabels = false;
  bool exportAllLandmarks = false;
  bool exportDigitizingLandmarks = false;
  bool exportFunctionalLandmarks = false;
  int32_t processorType = 1;  // 1 PC, 2 VAX, 3 SGI
  bool keepProcessorType = true;
  std::string startFrame;
  std::string endFrame;
  std::string sourceFileName;
  std::string newFileName;
  // Each: event name, TAB, frame, TAB, time.
  std::vector<std::string> eventLabels;
};
