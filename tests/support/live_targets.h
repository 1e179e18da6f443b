// One live target record, valid, as a stream or a plug-in gives it.
#pragma once

#include <string>

#include "data/motionfile/frame_records.h"

inline TargetDataV2 LiveTarget(const std::string& name, float x, float y, float z, float residual = 0.0f) {
  TargetDataV2 record;
  record.SetName(name);
  record.x = x;
  record.y = y;
  record.z = z;
  record.residual = residual;
  record.valid = 1;
  return record;
}
