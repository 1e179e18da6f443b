#include "realtime/live_capture.h"

#include <algorithm>
#include <cmath>

#include "core/strings.h"
#include "importers/c3d_model.h"

namespace kw::realtime {

namespace {
constexpr float kNotCaptured = -999999.0f;
const std::array<float, 4> kNotSeen{kNotCaptured, kNotCaptured, kNotCaptured, -1.0f};
// The largest place taken (a source time or number beyond it counts as none).
constexpr double kMaxSlot = 1e15;
}  // namespace

void LiveCapture::Keep(const std::vector<TargetDataV2>& records, const Place& place, float rate) {
  const bool rated = rate > 0.0f && std::isfinite(rate);
  int64_t slot = 0;
  bool placed = true;
  if (place.number >= 0 && static_cast<double>(place.number) < kMaxSlot) {
    slot = place.number;
  } else if (place.sourceSeconds >= 0.0 && rated && place.sourceSeconds * rate < kMaxSlot) {
    slot = std::llround(place.sourceSeconds * rate);
  } else {
    placed = false;
    slot = frames_.empty() ? 0 : frames_.back().slot + 1;
  }
  const double arrival = place.arrivalSeconds;
  if (!placed && !frames_.empty() && rated && arrival >= 0.0 && lastArrival_ >= 0.0) {
    const double period = 1.0 / rate;
    const double dropped = arrival - lastArrival_ - period;
    if (dropped > kPauseSeconds && dropped > 2.0 * period) pauses_.push_back({frames_.back().slot, dropped});
  }
  lastArrival_ = arrival;
  // A source that numbers anew (or goes back in time) begins another capture.
  if (!frames_.empty() && slot < frames_.back().slot) {
    frames_.clear();
    pauses_.clear();
  }
  Frame frame;
  if (!frames_.empty() && slot == frames_.back().slot) {
    frame = std::move(frames_.back());
    frames_.pop_back();
  } else if (!frames_.empty() && slot - frames_.front().slot >= static_cast<int64_t>(kFrames)) {
    // The oldest frame goes (its storage is taken again).
    frame = std::move(frames_.front());
    frames_.pop_front();
  }
  while (!frames_.empty() && slot - frames_.front().slot >= static_cast<int64_t>(kFrames)) frames_.pop_front();
  while (!pauses_.empty() && (frames_.empty() || pauses_.front().slot < frames_.front().slot)) pauses_.pop_front();
  frame.slot = slot;
  frame.values.assign(names_.size(), kNotSeen);
  for (const TargetDataV2& record : records) {
    if (record.valid == 0 || record.name[0] == '\0' || record.x == kNotCaptured) continue;
    const std::string name(record.name);
    auto found = columns_.find(name);
    if (found == columns_.end()) {
      if (names_.size() >= kMarkers) continue;
      found = columns_.emplace(name, names_.size()).first;
      names_.push_back(name);
      frame.values.push_back(kNotSeen);
    }
    frame.values[found->second] = {record.x, record.y, record.z, record.residual};
  }
  frames_.push_back(std::move(frame));
}

void LiveCapture::Clear() {
  names_.clear();
  columns_.clear();
  frames_.clear();
  pauses_.clear();
  lastArrival_ = -1.0;
}

size_t LiveCapture::FrameCount() const {
  return frames_.empty() ? 0 : static_cast<size_t>(frames_.back().slot - frames_.front().slot + 1);
}

bool LiveCapture::TrialBytes(float rate, float unitsPerMetre, std::string& bytes, std::string& error,
                             std::vector<std::string>* warnings) const {
  if (frames_.empty() || names_.empty()) {
    error = "no live frame with markers has arrived";
    return false;
  }
  kw::importers::c3d trial;
  const char* units = unitsPerMetre == 1000.0f ? "mm" : unitsPerMetre == 100.0f ? "cm" : "m";
  trial.SetPointLabels(names_, -1.0f, units);
  trial.SetPointRate(rate > 0.0f && std::isfinite(rate) ? rate : 1.0f);
  trial.EnsureDefaultGroups();
  const size_t count = FrameCount();
  const int64_t first = frames_.front().slot;
  trial.pointData.Reset(names_.size(), 4);
  trial.pointData.Resize(count);
  auto kept = frames_.begin();
  for (size_t f = 0; f < count; ++f) {
    const bool here = kept != frames_.end() && kept->slot - first == static_cast<int64_t>(f);
    for (size_t m = 0; m < names_.size(); ++m) {
      const std::array<float, 4>& p = here && m < kept->values.size() ? kept->values[m] : kNotSeen;
      float* v = trial.pointData.At(m, f);
      for (size_t k = 0; k < 3; ++k) v[k] = p[k];
    }
    kw::importers::MarkMissingPoints(trial.pointData, f);
    if (here) ++kept;
  }
  trial.SetFrameCount(static_cast<int32_t>(count));
  if (!trial.WriteC3DBytes(bytes, error)) return false;
  if (warnings != nullptr)
    for (const Pause& pause : pauses_) {
      const int64_t frame = pause.slot - first + 1;
      warnings->push_back(FormatStdString(
          "Warning! The stream gave its frames no numbers, and none came for %.2f s after frame %lld of the captured "
          "trial: that time is not in the trial, whose frames from %lld on come %.2f s early.",
          pause.seconds + (rate > 0.0f ? 1.0 / rate : 0.0), static_cast<long long>(frame),
          static_cast<long long>(frame + 1), pause.seconds));
    }
  return true;
}

}  // namespace kw::realtime
