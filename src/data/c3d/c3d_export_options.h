// The options of one C3D export (the export dialog, the Export_C3DFile command and the repair
// commands fill it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A parameter an export writes into the file it saves (only there: the file keeps its own
// section): kDelete removes it; the others replace it with the values, in the file's own format.
struct C3DParameterWrite {
  enum Kind { kDelete, kText, kInt16, kFloat, kBytes };
  int kind = kDelete;
  std::string group;
  std::string name;
  std::string description;
  std::vector<int> dimensions;  // none: a single value
  std::string characters;       // kText and kBytes: every value, in order
  std::vector<int16_t> ints;
  std::vector<float> floats;
};

// A POINT type group the export lists: POINT:<type>S holds the names (each once), and
// POINT:TYPE_GROUPS the group.
struct C3DPointTypeGroup {
  std::string type;
  std::vector<std::string> names;
};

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
  // Point data as floats (the scale negative) whatever the file holds.
  bool floatPoints = false;
  // Targets without any valid frame left out, whatever the file's setting.
  bool omitEmptyTargets = false;
  // Written before the standard groups are rewritten from the file: type groups, then writes.
  std::vector<C3DPointTypeGroup> pointTypeGroups;
  std::vector<C3DParameterWrite> parameterWrites;
  // After the standard groups: points relabelled in the section (old label, new label; the
  // point's data stay those of the old label), then further writes.
  std::vector<std::pair<std::string, std::string>> pointRelabels;
  std::vector<C3DParameterWrite> finalParameterWrites;
};
