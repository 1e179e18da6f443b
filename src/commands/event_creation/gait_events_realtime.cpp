// Automatic_Gait_Events on the live stream: force-source contacts of the feet and, where no
// platform sees a foot, kinematic heel strikes and toe offs from the five recent poses.
#include <algorithm>
#include <array>
#include <cmath>

#include "commands/event_creation/gait_events.h"
#include "data/row.h"
#include "pipeline/command_properties.h"
#include "workspace/real_time_signals.h"

namespace {

enum GaitLabel { kRon, kRoff, kLon, kLoff, kRhs, kRto, kLhs, kLto, kGaitLabels };
constexpr const char* kGaitLabelNames[kGaitLabels] = {"RON", "ROFF", "LON", "LOFF", "RHS", "RTO", "LHS", "LTO"};
// The toe-off speed, metres per second.
constexpr float kToeOffSpeed = 1.5f;

using kw::pipeline::EqualsNoCase;
using kw::workspace::LiveSegmentPoses;

bool PosesValid(const LiveSegmentPoses& poses) {
  for (const float e : poses.residuals)
    if (!(e >= 0.0f)) return false;
  return true;
}

// The step vector of frame k: the moving foot's origin in the reference foot's axes.
std::array<float, 3> StepVector(const LiveSegmentPoses& moving, const LiveSegmentPoses& reference, size_t k) {
  const std::array<float, 9>& r = reference.rotations[k];
  std::array<float, 3> d;
  for (size_t c = 0; c < 3; ++c) d[c] = moving.origins[k][c] - reference.origins[k][c];
  return {r[0] * d[0] + r[1] * d[1] + r[2] * d[2], r[3] * d[0] + r[4] * d[1] + r[5] * d[2],
          r[6] * d[0] + r[7] * d[1] + r[8] * d[2]};
}

float Length(const std::array<float, 3>& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// A heel strike at frame 3: the step length rose over frames 0 to 3 and fell at 4.
bool StepLengthPeaks(const LiveSegmentPoses& moving, const LiveSegmentPoses& reference) {
  float d[5];
  for (size_t k = 0; k < 5; ++k) d[k] = Length(StepVector(moving, reference, k));
  return d[0] < d[1] && d[1] < d[2] && d[2] < d[3] && d[3] > d[4];
}

// A toe off: the distal end moves slower than the limit over the first three intervals and
// faster over the last one. Intervals without time are skipped.
bool ToeLeaves(const LiveSegmentPoses& foot, const std::array<double, 5>& times) {
  float speed[4];
  for (size_t k = 0; k < 4; ++k) {
    const double dt = std::abs(times[k] - times[k + 1]);
    if (!(dt > 0.0)) return false;
    std::array<float, 3> d;
    for (size_t c = 0; c < 3; ++c) d[c] = foot.distalEnds[k][c] - foot.distalEnds[k + 1][c];
    speed[k] = static_cast<float>(Length(d) / dt);
  }
  const float limit = kToeOffSpeed * foot.unitsPerMetre;
  return speed[3] > limit && speed[0] < limit && speed[1] < limit && speed[2] < limit;
}

}  // namespace

void DetectRealTimeGaitEvents(IRealTimeSignals& engine, std::vector<std::string>& previous, bool& seenFrame) {
  const std::array<int32_t, 5> numbers = engine.RecentFrameNumbers();
  const std::array<double, 5> times = engine.RecentFrameTimes();
  const double rate = engine.FrameRate() > 0.0f ? engine.FrameRate() : 1.0;
  const int32_t buffered = engine.BufferedFrameCount();
  CRow* labels[kGaitLabels];
  float last[kGaitLabels];
  for (int k = 0; k < kGaitLabels; ++k) {
    labels[k] = kw::workspace::LiveEventLabel(engine, kGaitLabelNames[k]);
    if (labels[k] == nullptr) return;
    std::erase_if(labels[k]->samples, [&](float t) {
      return t - (numbers[4] - buffered) / rate < 0.5 / rate || t > times[4] + 0.5 / rate;
    });
    last[k] = labels[k]->samples.empty() ? -1.0f : labels[k]->samples.back();
  }
  const auto append = [&](int label, double t) { labels[label]->samples.push_back(static_cast<float>(t)); };
  const auto isFoot = [](const std::string& segment, const char* foot) { return EqualsNoCase(segment, foot); };

  bool hsR = true, hsL = true, toR = true, toL = true;
  const std::vector<std::string> current = engine.LiveContactSegments(0);
  const std::vector<std::string> previousFrame = engine.LiveContactSegments(1);
  const std::vector<std::string> older = engine.LiveContactSegments(2);
  const auto at = [](const std::vector<std::string>& list, size_t b) { return b < list.size() ? list[b] : std::string(); };
  // A platform just took (onset) or just lost (!onset) the foot at one of the two newest frames.
  const auto platformChange = [&](const char* foot, bool onset) {
    const size_t count = std::max({current.size(), previousFrame.size(), older.size()});
    for (size_t b = 0; b < count; ++b) {
      const std::string c = at(current, b), p = at(previousFrame, b), o = at(older, b);
      if (onset) {
        if (!c.empty() && p.empty()) {
          if (isFoot(c, foot)) return true;
        } else if (!p.empty() && o.empty() && isFoot(p, foot)) {
          return true;
        }
      } else {
        if (c.empty() && !p.empty()) {
          if (isFoot(p, foot)) return true;
        } else if (p.empty() && !o.empty() && isFoot(o, foot)) {
          return true;
        }
      }
    }
    return false;
  };
  if (seenFrame) {
    for (size_t b = 0; b < older.size(); ++b) {
      const std::string& o = older[b];
      const std::string p = b < previous.size() ? previous[b] : std::string();
      if (o != p) {
        int first = -1, same = -1, other = -1;
        double t = 0.0;
        if (o.empty()) {  // a contact ended: its last frame
          t = times[1];
          if (isFoot(p, "RFT")) first = kRoff, same = kRto, other = kRhs, toR = false;
          else if (isFoot(p, "LFT")) first = kLoff, same = kLto, other = kLhs, toL = false;
        } else if (p.empty()) {  // a contact began: its first frame
          t = times[2];
          if (isFoot(o, "RFT")) first = kRon, same = kRhs, other = kRto, hsR = false;
          else if (isFoot(o, "LFT")) first = kLon, same = kLhs, other = kLto, hsL = false;
        }
        if (first >= 0 && t - last[same] > 0.3 && t - last[other] > 0.15) {
          append(first, t);
          append(same, t);
        }
      }
      for (const std::string* segment : {&o, &p}) {
        if (isFoot(*segment, "RFT")) hsR = toR = false;
        if (isFoot(*segment, "LFT")) hsL = toL = false;
      }
    }
  }
  previous = older;
  seenFrame = true;

  LiveSegmentPoses right, left;
  const bool hasRight = engine.FindLiveSegment("RFT", right) && PosesValid(right);
  const bool hasLeft = engine.FindLiveSegment("LFT", left) && PosesValid(left);
  if (hasRight && hasLeft) {
    if (hsR && times[4] - last[kRhs] > 0.2 && StepLengthPeaks(right, left)) {
      // The right foot ahead of the left along the left foot's anterior axis.
      const std::array<float, 3> v = StepVector(right, left, 4);
      if (v[static_cast<size_t>(left.anteriorIndex)] * static_cast<float>(left.anteriorSign) > 0.0f &&
          !platformChange("RFT", true))
        append(kRhs, times[3]);
    }
    if (hsL && times[4] - last[kLhs] > 0.3 && StepLengthPeaks(left, right) && !platformChange("LFT", true))
      append(kLhs, times[3]);
  }
  if (hasRight && toR && times[4] - last[kRto] > 0.3 && ToeLeaves(right, times) && !platformChange("RFT", false))
    append(kRto, times[3]);
  if (hasLeft && toL && times[4] - last[kLto] > 0.3 && ToeLeaves(left, times) && !platformChange("LFT", false))
    append(kLto, times[3]);
}

void CCommandGaitLabeling::PrepareRealTime() {
  if (IRealTimeSignals* engine = kw::workspace::RealTimeSignals())
    DetectRealTimeGaitEvents(*engine, lastContactSegments_, seenFrame_);
}
