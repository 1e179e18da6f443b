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

// Marks a missing value: AssignNewerContacts compares force, centre of pressure and the
// transformed segment point with it by exact equality, so it must stay the same value their
// producers write.
constexpr float kNoForce = -999999.0f;

const CRow* LiveEventRow(CDataTable& table, const std::string& name) {
  return table.FindSignal(kRealTimeFileName, name, SignalTypes::EVENT_LABEL, false, "");
}

// The newest time of the row below the given one (strictly); false when it has none.
bool LatestEventBefore(const CRow& row, double limit, double& time) {
  // The scan runs from the back, so the result is the newest time only while the samples stand in
  // time order. Testing k before decrementing it keeps the unsigned index from wrapping on an
  // empty row.
  for (size_t k = row.samples.size(); k-- > 0;) {
    if (row.samples[k] < limit) {
      time = row.samples[k];
      return true;
    }
  }
  return false;
}

}  // namespace

// Must run before the pipeline pass: FindRealTimeEventSequence compares against these times to
// tell an event of this pass from an older one. A label without times is kept as kNoEventTime, so
// its first event counts as new, as does that of a label missing from the map.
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
  // The test is exact equality, so a last event written again at the same time does not complete
  // the sequence a second time.
  const auto seen = eventSnapshot_.find(last->signalName);
  if (seen != eventSnapshot_.end() && seen->second == newest) return false;
  double t = newest;
  const double finish = t;
  const CRow* later = last;
  // Walks back from the completing event. With A at 1 and 3 and B at 2 and 4, the sequence A, B
  // gives 3 to 4. With A only at 1, the B at 2 lies between 1 and 4, so there is no instance. A
  // sequence of one label skips the loop and start equals end.
  for (size_t k = sequence.size() - 1; k-- > 0;) {
    const CRow* row = LiveEventRow(table_, sequence[k]);
    double earlier = 0.0;
    if (row == nullptr || !LatestEventBefore(*row, t, earlier)) return false;
    // The later event must be the first of its label after the earlier one.
    for (const float x : later->samples)
      if (x > earlier && x < t) return false;
    t = earlier;
    later = row;
  }
  // An excluded label rejects the instance only strictly inside it; a time equal to the start or
  // finish does not, and a label without a row excludes nothing.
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

// Only the label's newest time is tested, with both bounds exclusive. The time is written even
// when it lies outside the range, so callers must go by the return value.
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
  // Index 0 is passed over, and the first segment whose name matches, ignoring case, wins.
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
  // The clamp keeps the index usable on three-component vectors, and the sign is reduced to
  // exactly 1 or -1.
  poses.anteriorIndex = std::clamp(ap, 0, 2);
  poses.anteriorSign = apSign < 0 ? -1 : 1;
  // A scale that is not above 0 becomes 1, so a caller can divide by it.
  poses.unitsPerMetre = forcePlatforms.captureUnitsPerMetre > 0.0f ? forcePlatforms.captureUnitsPerMetre : 1.0f;
  return true;
}

std::vector<std::string> CRealTimeEngine::LiveContactSegments(int32_t framesBack) const {
  if (framesBack < 0 || framesBack > 2) return {};
  return contactSegments_[static_cast<size_t>(framesBack)];
}

void CRealTimeEngine::AssignNewerContacts(const LinkModelBase& model) {
  const float threshold = MinimumForce();
  const int32_t axial = std::clamp(model.labAxialAxisIndex, 0, 2);
  // Turns the force so that a load along the lab's axial axis is positive: with the axis at -1, a
  // force of -800 counts as 800 against the threshold.
  const float sign = model.labAxialAxis[static_cast<size_t>(axial)] < 0.0f ? -1.0f : 1.0f;
  const float reach = model.GetSegmentToCopDistance();
  // framesBack 0 is the newest pose (index 4) with the newest sources, 1 the one before.
  for (size_t back = 0; back < 2; ++back) {
    const size_t pose = 4 - back;
    const std::vector<kw::models::RealTimeForceSample>& sources = recentSources[2 - back];
    std::vector<std::string>& names = contactSegments_[back];
    names.clear();
    for (const kw::models::RealTimeForceSample& source : sources) {
      std::string chosen;
      const bool loaded = source.enabled && source.force[0] != kNoForce && source.cop[0] != kNoForce &&
                          sign * source.force[static_cast<size_t>(axial)] >= threshold;
      // Starting at the reach makes it an exclusive limit; on equal distances the earlier segment
      // stays.
      float best = reach;
      for (size_t k = 1; loaded && k < model.segments.size(); ++k) {
        const CSegment_Base* segment = model.segments[k].get();
        // The negated comparison also rejects a NaN residual, which a plain test for below 0 would
        // let through.
        if (segment == nullptr || segment->kinematicOnly != 0 || !(segment->recentResiduals[pose] >= 0.0f)) continue;
        const std::array<float, 3> centre =
            TransformSegmentPoint(segment->recentRotations[pose].data(), segment->pointA.data(),
                                  segment->recentOrigins[pose].data(), segment->recentResiduals[pose]);
        if (centre[0] == kNoForce) continue;
        float d = 0.0f;
        for (size_t c = 0; c < 3; ++c) d += (centre[c] - source.cop[c]) * (centre[c] - source.cop[c]);
        d = std::sqrt(d);
        if (d < best) {
          best = d;
          chosen = segment->name;
        }
      }
      // Pushed even when empty, so that each name keeps the index of its force source.
      names.push_back(chosen);
    }
  }
}

// Frame numbers count from 1 within the window. At rate 100 with 300 buffered frames and a third
// recent number of 500, the window runs from 2.00 to 4.99 s: 2.00 gives 1 and 4.99 gives 300.
// Times outside the window are not clamped, so the result can be below 1 or above the frame count.
int32_t CRealTimeEngine::RealTimeTimeToFrame(double t) const {
  const double rate = FrameRate();
  const int32_t n = BufferedFrameCount();
  // The window ends at the third of the recent frames.
  const double latest = (recentNumbers_[2] - 1) / rate;
  return static_cast<int32_t>(std::floor(rate * (t - (latest - (n - 1) / rate)) + 0.5)) + 1;
}

}  // namespace kw::realtime
