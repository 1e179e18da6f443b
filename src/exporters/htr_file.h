// HTR (hierarchical translation and rotation) files of a segment hierarchy and its poses, the
// HTR-layout chain file of the FBX command and the rotation-matrix test animation, written into
// memory as the files' bytes (line ends "\n").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "exporters/tool_text.h"

namespace kw::exporters {

// One segment of an exported hierarchy (the first record is the root).
struct SkeletonSegmentRecord {
  int32_t parentIndex = 0;
  std::string name;
  std::string parentName;  // "LAB" for the root
  ToolVector baseTranslation{};  // metres, in the parent's calibration axes
  ToolVector baseRotation{};     // degrees
  ToolVector currentOrigin{};
  ToolMatrix currentOrientation = kToolIdentity;
};

// What the HTR writer reads of one model segment: its calibration pose and length, and its poses
// at the exported frames (first to last).
struct HtrSegmentData {
  ToolVector calibrationOrigin{};
  ToolMatrix calibrationRotation = kToolIdentity;  // rows: the segment's axes in the laboratory
  float length = 0.0f;
  std::vector<SegmentPose> frames;
};

struct HtrExport {
  std::vector<SkeletonSegmentRecord> records;  // the hierarchy; base translations are filled in
  std::vector<HtrSegmentData> segments;        // one per record
  float frameRate = 1.0f;
  bool studioMax = false;  // the 3ds Max orientation S(x, y, z) = (x, z, -y): Y up, bones along +Y
  int32_t frameCount = 0;  // frames of every segment's block
};

// The whole HTR file. Each segment's axes in it are the model's with Y and Z reversed, so that
// the bone runs from the segment's origin along +Z (+Y in the 3ds Max orientation), as the header
// says; the rotations compose in the header's EulerRotationOrder. A frame whose pose, or whose
// parent's pose, is missing is written as the missing line; every block has frameCount lines.
std::string WriteHtrFile(HtrExport& htr);

// One segment of the chain file of the FBX command.
struct FbxChainSegment {
  std::string name;
  ToolVector calibrationOrigin{};
  ToolVector distalEnd{};  // the far calibration end point
  float length = 0.0f;
};
// The chain RPV, RTH, RSK, RFT (each the parent of the next) in metres, with empty data blocks.
std::string WriteFbxChainFile(const std::vector<FbxChainSegment>& chain, int32_t frameCount, float frameRate);

// The rotation-matrix test animation: 100 frames of the chain RPV (turning about Z) and RTH.
std::string WriteRotationMatrixTestFile(float frameRate);

}  // namespace kw::exporters
