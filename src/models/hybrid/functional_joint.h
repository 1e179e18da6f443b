// The definition of one functional joint of a hybrid model: a joint centre (and optionally an
// axis) found from the motion of the other side's markers in the tracking segment's coordinates.
// It names the two sides (a segment, or lists of markers), the settings of the centre search and
// the motion file and frame range assigned to it. The centre search and the landmarks it writes
// are in digitizing/.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class RecordIo;

struct CFunctionalJoint {
  std::string name;
  // The segment whose coordinates the centre is sought in and that carries the landmark ("LAB":
  // the laboratory), and the segment whose markers move about the joint ("LAB": the laboratory).
  std::string trackingSegmentName;
  std::string otherSegmentName;
  bool useTrackingSegment = true;
  bool useOtherSegment = true;
  // Parallel lists per side: marker names, the folder, signal type id and processed flag of each
  // marker's signal. Only the names are stored; the rest is filled when a computation is prepared
  // (reading fills them with "ORIGINAL", TARGET and false).
  std::vector<std::string> otherMarkerNames;
  std::vector<std::string> otherMarkerFolders;
  std::vector<int32_t> otherMarkerTypes;
  std::vector<bool> otherMarkerProcessed;
  std::vector<std::string> trackingMarkerNames;
  std::vector<std::string> trackingMarkerFolders;
  std::vector<int32_t> trackingMarkerTypes;
  std::vector<bool> trackingMarkerProcessed;
  bool computeAxis = false;
  bool createRepresentativeLandmarks = false;
  float minimumHelicalAngle = 2.0f;  // degrees
  float searchRadius = 0.5f;
  float rateOfVolumeReduction = 0.8f;
  float axisDistance = 0.1f;
  int32_t approximateCombinations = 100000;
  int32_t iterations = 50;
  int32_t minimumValuesInRadius = 500;
  int32_t firstFrame = -1;  // 1-based, -1 unset
  int32_t lastFrame = -1;
  std::string motionFile;

  bool operator==(const CFunctionalJoint&) const = default;
  // The definition's records (both flavours). Reading keeps each name once (letter case
  // ignored), corrects settings out of range and gives the parallel lists their defaults.
  void Serialize(RecordIo& io, int version);
  // Gives each side's folder, type and flag lists one default entry per marker name.
  void FillMarkerDefaults();
};
