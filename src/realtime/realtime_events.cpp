// The engine's searches over the live event labels: the latest instance of an event sequence
// that completed during this frame's pipeline pass, a label's newest time in a range, and the
// window frame of a time.
#include <algorithm>
#include <cmath>

#include "data/row.h"
#include "models/core/link_model_base.h"
#include "models/core/segment_base.h"
#include "models/core/segment_kinematics.h"
#include "data/signal_types.h"
#include "core/strings.h"
#include "pipeline/command_properties.h"
#include "realtime/realtime_engine.h"

namespace kw::realtime {

namespace {

const CRow* LiveEventRow(CDataTable& table, const std::string& name) {
  return table.FindSignal(kRealTimeFileName, name, SignalTypes::EVENT_LABEL, false, "");
}

// The newest time of the row below the given one (strictly); false when it has none.
bool LatestEventBefore(const CRow& row, double limit, double& time) {
  for (size_t k = row.samples.size(); k-- > 0;) {
    if (row.samples[k] < limit) {
      time = row.samples[k];
      return true;
    }
  }
  return false;
}

}  // namespace

void CRealTimeEngine::TakeEventSnapshot() {
  eventSnapshot_.clear();
  int32_t entry = 0;
  if (!table_.FindFileEntry(kRealTimeFileName, entry)) return;
  for (int32_t k = 0;; ++k) {
    const CRow* row = table_.GetSignalAt(entry, SignalTypes::EVENT_LABEL, k);
    if (row == nullptr) break;
    eventSnapshot_[row->signalName] = row->samples.empty() ? kNoEventTime : row->samples.back();
  }
}

bool CRealTimeEngine::FindRealTimeEventSequence(const std::vector<std::string>& sequence,
                                                const std::vector<std::string>& exclusions, double& start,
                                                double& end) {
  if (sequence.empty()) return false;
  const CRow* last = LiveEventRow(table_, sequence.back());
  if (last == nullptr || last->samples.empty()) return false;
  // Only a last event that arrived during this pass completes an instance.
  const float newest = last->samples.back();
  const auto seen = eventSnapshot_.find(last->signalName);
  if (seen != eventSnapshot_.end() && seen->second == newest) return false;
  double t = newest;
  const double finish = t;
  for (size_t k = sequence.size() - 1; k-- > 0;) {
    const CRow* row = LiveEventRow(table_, sequence[k]);
    if (row == nullptr || !LatestEventBefore(*row, t, t)) return false;
  }
  for (const std::string& name : exclusions) {
    const CRow* row = LiveEventRow(table_, name);
    if (row == nullptr) continue;
    for (const float x : row->samples)
      if (x > t && x < finish) return false;
  }
  start = t;
  end = finish;
  return true;
}

bool CRealTimeEngine::FindRealTimeEventTimeInRange(const std::string& label, double a, double b, double& time) {
  const CRow* row = LiveEventRow(table_, label);
  if (row == nullptr || row->samples.empty()) return false;
  time = row->samples.back();
  return a < time && time < b;
}

bool CRealTimeEngine::FindLiveSegment(const std::string& name, kw::workspace::LiveSegmentPoses& poses) {
  LinkModelBase* model = Model();
  if (model == nullptr) return false;
  CSegment_Base* segment = nullptr;
  for (size_t k = 1; k < model->segments.size() && segment == nullptr; ++k)
    if (model->segments[k] != nullptr && kw::pipeline::EqualsNoCase(model->segments[k]->name, name)) segment = model->segments[k].get();
  if (segment == nullptr) return false;
  for (size_t k = 0; k < 5; ++k) {
    poses.origins[k] = segment->recentOrigins[k];
    poses.rotations[k] = segment->recentRotations[k];
    poses.residuals[k] = segment->recentResiduals[k];
    poses.distalEnds[k] = TransformSegmentPointUnchecked(segment->recentRotations[k].data(), segment->pointB.data(),
                                                         segment->recentOrigins[k].data(), segment->recentResiduals[k]);
  }
  int axial = 0, axialSign = 0, ml = 0, mlSign = 0, ap = 0, apSign = 1;
  segment->GetAxisOrder(axial, axialSign, ml, mlSign, ap, apSign);
  poses.anteriorIndex = std::clamp(ap, 0, 2);
  poses.anteriorSign = apSign < 0 ? -1 : 1;
  poses.unitsPerMetre = forcePlatforms.captureUnitsPerMetre > 0.0f ? forcePlatforms.captureUnitsPerMetre : 1.0f;
  return true;
}

int32_t CRealTimeEngine::RealTimeTimeToFrame(double t) const {
  const double rate = FrameRate();
  const int32_t n = BufferedFrameCount();
  // The window ends at the third of the recent frames.
  const double latest = (recentNumbers_[2] - 1) / rate;
  return static_cast<int32_t>(std::floor(rate * (t - (latest - (n - 1) / rate)) + 0.5)) + 1;
}

}  // namespace kw::realtime
