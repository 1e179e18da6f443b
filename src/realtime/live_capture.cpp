#include "realtime/live_capture.h"

#include <cmath>

#include "importers/c3d_model.h"

namespace kw::realtime {

namespace {
constexpr float kNotCaptured = -999999.0f;
const std::array<float, 4> kNotSeen{kNotCaptured, kNotCaptured, kNotCaptured, -1.0f};
}  // namespace

void LiveCapture::Keep(const std::vector<TargetDataV2>& records) {
  std::vector<std::array<float, 4>> frame;
  if (frames_.size() >= kFrames) {
    frame = std::move(frames_.front());
    frames_.pop_front();
  }
  frame.assign(names_.size(), kNotSeen);
  for (const TargetDataV2& record : records) {
    if (record.valid == 0 || record.name[0] == '\0' || record.x == kNotCaptured) continue;
    const std::string name(record.name);
    auto found = columns_.find(name);
    if (found == columns_.end()) {
      if (names_.size() >= kMarkers) continue;
      found = columns_.emplace(name, names_.size()).first;
      names_.push_back(name);
      frame.push_back(kNotSeen);
    }
    frame[found->second] = {record.x, record.y, record.z, record.residual};
  }
  frames_.push_back(std::move(frame));
}

void LiveCapture::Clear() {
  names_.clear();
  columns_.clear();
  frames_.clear();
}

bool LiveCapture::TrialBytes(float rate, float unitsPerMetre, std::string& bytes, std::string& error) const {
  if (frames_.empty() || names_.empty()) {
    error = "no live frame with markers has arrived";
    return false;
  }
  kw::importers::c3d trial;
  const char* units = unitsPerMetre == 1000.0f ? "mm" : unitsPerMetre == 100.0f ? "cm" : "m";
  trial.SetPointLabels(names_, -1.0f, units);
  trial.SetPointRate(rate > 0.0f && std::isfinite(rate) ? rate : 1.0f);
  trial.EnsureDefaultGroups();
  trial.pointData.Reset(names_.size(), 4);
  trial.pointData.Resize(frames_.size());
  for (size_t f = 0; f < frames_.size(); ++f) {
    const std::vector<std::array<float, 4>>& kept = frames_[f];
    for (size_t m = 0; m < names_.size(); ++m) {
      const std::array<float, 4>& p = m < kept.size() ? kept[m] : kNotSeen;
      float* v = trial.pointData.At(m, f);
      for (size_t k = 0; k < 3; ++k) v[k] = p[k];
    }
    kw::importers::MarkMissingPoints(trial.pointData, f);
  }
  trial.SetFrameCount(static_cast<int32_t>(frames_.size()));
  return trial.WriteC3DBytes(bytes, error);
}

}  // namespace kw::realtime
