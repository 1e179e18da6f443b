// Acclaim skeleton (.asf) and motion (.amc) files of a link model's lower body, written into
// memory as the files' bytes (line ends "\r\n"). Lengths in inches (metres times 39.4), angles in
// degrees, all in single precision. Each bone's "rx ry rz" compose, about its fixed axes in that
// order, to the segment's rotation relative to its parent in the skeleton's axes (M below). The
// root turns by the whole pelvis orientation, so the dummy bones from it (to each hip and to the
// waist) point where the pelvis holds those points, in the pelvis's own axes turned by M.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_names.h"
#include "exporters/tool_text.h"

namespace kw::exporters {

// The skeleton's name, one word after ":name" (blanks end it, and its readers trim the line).
inline constexpr kw::core::TextNameForm kAcclaimNameForm{"an Acclaim skeleton's :name line", " \t", true, true};
// The skeleton file's name, the rest of the motion's "# Skeleton file = " line.
inline constexpr kw::core::TextNameForm kAcclaimSkeletonFileForm{"an Acclaim motion's skeleton file line", "", true,
                                                                 true};

// One model segment as the Acclaim files read it.
struct AcclaimSegment {
  bool present = false;
  ToolVector proximalEnd{};  // calibration end points, laboratory, metres
  ToolVector distalEnd{};
  ToolMatrix calibrationRotation = kToolIdentity;  // rows: the segment's axes in the laboratory
  float length = 0.0f;
  std::vector<SegmentPose> frames;  // start to stop frame
};

struct AcclaimExport {
  std::string baseName;
  // The skeleton file's name as the motion file names it: the name the skeleton lies under (the
  // file a link there names); empty: baseName + ".asf".
  std::string skeletonFile;
  // The "Virtual Lab" segment's orientation (R1 = M · orientation), or none: R1 = M. R1 places the
  // root; the root's rotation carries every bone below it.
  bool hasVirtualLab = false;
  ToolMatrix labOrientation = kToolIdentity;
  AcclaimSegment pelvis;           // RPV
  std::array<AcclaimSegment, 3> right;  // RTH, RSK, RFT
  std::array<AcclaimSegment, 3> left;   // LTH, LSK, LFT
  AcclaimSegment lab;              // "Virtual Lab", else the model's laboratory segment
  std::vector<ToolVector> pelvisDistalEnd;  // RPV's distal end at each frame (missing: -999999)
  int32_t frameCount = 0;          // stop - start + 1 (none when below 1)

  bool RightChain() const { return right[0].present && right[1].present && right[2].present; }
  bool LeftChain() const { return left[0].present && left[1].present && left[2].present; }
};

// M maps a laboratory vector (x, y, z) to (-x, z, y).
inline constexpr ToolMatrix kAcclaimAxes{-1, 0, 0, 0, 0, 1, 0, 1, 0};

std::string WriteAsfFile(const AcclaimExport& acclaim);
std::string WriteAmcFile(const AcclaimExport& acclaim);

// The motion file with the line "# Skeleton file stamp = <hash of the skeleton's bytes>" after its
// skeleton line, and the check of a skeleton and a motion file against it.
std::string StampAcclaimMotion(std::string amc, std::string_view asf);
PairCheck CheckAcclaimPair(std::string_view asf, std::string_view amc);

}  // namespace kw::exporters
