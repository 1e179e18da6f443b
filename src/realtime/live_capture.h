// The newest live frames kept for a static trial captured from the stream: each marker's position
// and residual in the order its name first came, for at most kFrames frames, and the C3D bytes of
// a trial made of them (the markers in the stream's length units at the stream's rate).
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/motionfile/frame_records.h"

namespace kw::realtime {

class LiveCapture {
 public:
  static constexpr size_t kFrames = 250;
  // Markers beyond this many names are not kept (a stream naming new markers in every frame).
  static constexpr size_t kMarkers = 1024;

  // Keeps the frame's valid records (the oldest frame goes once kFrames are kept).
  void Keep(const std::vector<TargetDataV2>& records);
  void Clear();
  size_t FrameCount() const { return frames_.size(); }
  const std::vector<std::string>& Names() const { return names_; }

  // The kept frames as a C3D trial: POINT:UNITS from the units per metre (1000 "mm", 100 "cm",
  // else "m"), the rate as POINT:RATE. False with the reason when no frame or marker is kept.
  bool TrialBytes(float rate, float unitsPerMetre, std::string& bytes, std::string& error) const;

 private:
  std::vector<std::string> names_;
  std::unordered_map<std::string, size_t> columns_;
  // x, y, z and residual per marker; -999999 and -1 for a marker absent from the frame.
  std::deque<std::vector<std::array<float, 4>>> frames_;
};

}  // namespace kw::realtime
