// The static trial captured from the engine's newest live frames, as the model wizard captures it,
// read back: its frames, one marker's x in each (-999999 where it is missing; the marker named, or
// the trial's first) and the capture's warnings.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "realtime/realtime_engine.h"
#include "workspace/live_lock.h"

namespace kw::realtime::testing {

struct CapturedTrial {
  std::string error;  // empty when the trial was made and read back
  int32_t frames = 0;
  std::vector<std::string> labels;
  std::vector<float> x;
  std::vector<std::string> warnings;
};

inline CapturedTrial CaptureTrial(CRealTimeEngine& engine, std::string marker = {}) {
  CapturedTrial trial;
  std::string bytes;
  {
    const kw::workspace::LiveLockGuard live;
    if (!engine.capture.TrialBytes(engine.FrameRate(), engine.forcePlatforms.captureUnitsPerMetre, bytes, trial.error,
                                   &trial.warnings))
      return trial;
  }
  CDataTable table;
  C3DFile file(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &table,
               "live.c3d");
  if (!file.ReadSucceeded()) {
    trial.error = "the trial does not read back: " + file.GetReadError();
    return trial;
  }
  trial.frames = file.m_FrameCount;
  trial.labels = file.m_PointLabels;
  if (marker.empty() && file.m_PointLabels.size() > 1) marker = file.m_PointLabels[1];
  const CRow* row = table.FindSignal("live.c3d", marker, SignalTypes::TARGET, false, "");
  if (row == nullptr) {
    trial.error = "the trial has no marker " + marker;
    return trial;
  }
  for (int32_t f = 1; f <= trial.frames; ++f) trial.x.push_back(row->GetValue(f, 0));
  return trial;
}

}  // namespace kw::realtime::testing
