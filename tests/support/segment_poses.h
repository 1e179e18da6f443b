// The per-frame segment poses a model gave a motion file, flattened for comparing two runs: for
// each frame and segment its residual, then (when it has a pose) its rotation and origin.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/motionfile/motion_file.h"

namespace kw::test {

inline std::vector<float> SegmentPoses(ZIdCapDataFile& file, size_t segments) {
  std::vector<float> poses;
  for (int32_t f = 1; f <= file.m_FrameCount; ++f) {
    for (int32_t s = 0; s < static_cast<int32_t>(segments); ++s) {
      poses.push_back(file.GetSegmentResidual(f, s));
      if (poses.back() == -999999.0f) continue;
      const float* r = file.GetSegmentRotation(f, s);
      const float* o = file.GetSegmentPosition(f, s);
      poses.insert(poses.end(), r, r + 9);
      poses.insert(poses.end(), o, o + 3);
    }
  }
  return poses;
}

}  // namespace kw::test
