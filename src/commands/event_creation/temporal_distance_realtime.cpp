// The temporal and distance parameters of the gait cycle or step that the live gait labels
// completed during this pass.
#include <cmath>
#include <optional>

#include "commands/event_creation/temporal_distance.h"
#include "data/row.h"
#include "numerics/vector3.h"
#include "workspace/real_time_signals.h"

namespace {

// The exact value that marks a missing foot coordinate; the comparison is for equality, so it must
// match the stored marker bit for bit.
constexpr float kNoFootPosition = -999999.0f;
constexpr float kShortestLive = 1e-7f;

// Frame f (1-based) of a foot row; none when missing.
std::optional<Vector3> FootFrame(const CRow& row, int32_t frame) {
  const Vector3 p(row.GetValue(frame, 0), row.GetValue(frame, 1), row.GetValue(frame, 2));
  // The x value alone decides whether the frame is missing.
  if (p.x == kNoFootPosition) return std::nullopt;
  return p;
}

}  // namespace

void CTemporalDistance::ComputeFromRealTimeEvents(IRealTimeSignals& engine, const CRow& leftFoot, const CRow& rightFoot,
                                                  const std::string& rhs, const std::string& lhs,
                                                  const std::string& rto, const std::string& lto, bool strict,
                                                  const std::string& treadmillSpeed,
                                                  const std::string& treadmillDirection, double subjectHeight) {
  const std::array<float, 3> direction = EvaluateDirectionText(treadmillDirection, "");
  const Vector3 d(direction[0], direction[1], direction[2]);
  const float speedValue = EvaluateScalarText(treadmillSpeed);
  // A speed text that evaluates to -999999 switches off every length and width of the pass, while
  // the times are still collected. An empty text gives 0, so positions are then used as they
  // stand.
  const bool measure = speedValue != -999999.0f;
  const float v = measure ? speedValue : 0.0f;
  Vector3 directionSum(0.0f, 0.0f, 0.0f);
  bool directionKnown = false;
  // Narrows the times to single precision and leaves t0 and t1 untouched when the sequence is not
  // found, so callers read them only after true.
  const auto instance = [&](const std::vector<std::string>& names, const std::vector<std::string>& exclusions,
                            float& t0, float& t1) {
    double s = -1.0, e = -1.0;
    if (!engine.FindRealTimeEventSequence(names, exclusions, s, e)) return false;
    t0 = static_cast<float>(s);
    t1 = static_cast<float>(e);
    return true;
  };
  const auto timeIn = [&](const std::string& name, float a, float b, float& t) {
    double time = 0.0;
    if (!engine.FindRealTimeEventTimeInRange(name, a, b, time)) return false;
    t = static_cast<float>(time);
    return true;
  };
  float t0 = 0.0f, t1 = 0.0f;

  const auto strides = [&](const std::string& hs, const std::string& to, const std::string& otherHs, const CRow& foot,
                           const CRow& otherFoot, SignalStatistics& sideCycle, SignalStatistics& sideStride,
                           SignalStatistics& stance, SignalStatistics& swing, bool heights) {
    if (instance(strict ? std::vector<std::string>{hs, to, hs} : std::vector<std::string>{hs, hs}, {}, t0, t1)) {
      const float duration = t1 - t0;
      AddStatisticsValue(duration, sideCycle);
      const std::optional<Vector3> p0 = FootFrame(foot, 1), p1 = FootFrame(foot, 2);
      if (measure && foot.GetFrameCount() == 2 && p0 && p1) {
        // The first strike is shifted back by the distance the belt ran. With d = (0, 1, 0), v =
        // 1.2, a duration of 1 s and both strikes at y = 0.5, start is at -0.7 and the stride is
        // 1.2 long.
        const Vector3 start = *p0 - d * (v * duration);
        const Vector3 stride = *p1 - start;
        const float length = Vector3Norm(stride);
        AddStatisticsValue(length, strideLength);
        AddStatisticsValue(length, sideStride);
        // Only the right-side call passes heights, so a pass adds the subject's height at most
        // once.
        if (heights && subjectHeight != 0.0) {
          ++statureCount;
          stature += static_cast<float>(subjectHeight);
        }
        float tOther = 0.0f;
        const std::optional<Vector3> other = FootFrame(otherFoot, otherFoot.GetFrameCount());
        if (timeIn(otherHs, t0, t1, tOther) && other && length >= kShortestLive) {
          const Vector3 w = (*other - d * (v * (tOther - t0))) - start;
          Vector3 cross;
          CrossProduct3(stride, w, cross);
          // Cross product over stride length is the other foot's distance from the stride line:
          // stride (0, 1.2, 0) and w (0.1, 0.6, 0) give 0.12 / 1.2 = 0.1.
          AddStatisticsValue(Vector3Norm(cross) / length, strideWidth);
          directionSum = directionSum + stride;
          directionKnown = true;
        }
      }
      float toeOff = 0.0f;
      // One toe off splits the stride, so stance and swing add up to it: strikes at 1.0 and 2.1
      // with toe off at 1.6 give 0.6 and 0.5.
      if (strict && timeIn(to, t0, t1, toeOff)) {
        AddStatisticsValue(toeOff - t0, stance);
        AddStatisticsValue(t1 - toeOff, swing);
      }
      AddStatisticsValue(duration, cycleTime);
    }
    // Without strict the two phases are searched as separate pairs, so either can be added in a
    // pass that completes no stride.
    if (!strict) {
      if (instance({hs, to}, {}, t0, t1)) AddStatisticsValue(t1 - t0, stance);
      if (instance({to, hs}, {}, t0, t1)) AddStatisticsValue(t1 - t0, swing);
    }
  };
  // Both sides must run before the steps, because they build directionSum. Both also feed
  // strideLength, strideWidth and cycleTime.
  strides(rhs, rto, lhs, rightFoot, leftFoot, rightCycleTime, rightStrideLength, rightStanceTime, rightSwingTime, true);
  strides(lhs, lto, rhs, leftFoot, rightFoot, leftCycleTime, leftStrideLength, leftStanceTime, leftSwingTime, false);

  // Steps: from the foot that struck first to the other, on the walking direction of this pass.
  const auto steps = [&](const std::string& from, const std::string& to, const CRow& fromFoot, const CRow& toFoot,
                         SignalStatistics& time, SignalStatistics& length) {
    if (!instance({from, to}, {}, t0, t1)) return;
    const float duration = t1 - t0;
    AddStatisticsValue(duration, time);
    // The step time is already stored here; the length also needs a walking direction from a
    // stride measured in this same pass.
    if (!measure || !directionKnown) return;
    const std::optional<Vector3> p0 = FootFrame(fromFoot, fromFoot.GetFrameCount());
    const std::optional<Vector3> p1 = FootFrame(toFoot, toFoot.GetFrameCount());
    const float norm = Vector3Norm(directionSum);
    if (!p0 || !p1 || norm < kShortestLive) return;
    const Vector3 step = *p1 - (*p0 - d * (v * duration));
    // Projection on the walking direction drops the sideways part: step (0.1, 0.6, 0) on (0, 2.4,
    // 0) gives 1.44 / 2.4 = 0.6.
    AddStatisticsValue(DotProduct3(step, directionSum) / norm, length);
  };
  // A step belongs to the foot that lands second, so left strike to right strike is the right
  // step.
  steps(lhs, rhs, leftFoot, rightFoot, rightStepTime, rightStepLength);
  steps(rhs, lhs, rightFoot, leftFoot, leftStepTime, leftStepLength);

  // The other two events are passed as exclusions, so that a pair spanning another phase is not
  // taken for this one.
  if (instance({lhs, rto}, {rhs, lto}, t0, t1)) AddStatisticsValue(t1 - t0, rightTerminalDoubleSupportTime);
  if (instance({rhs, lto}, {lhs, rto}, t0, t1)) AddStatisticsValue(t1 - t0, rightInitialDoubleSupportTime);
  if (instance({rto, lhs}, {rhs, lto}, t0, t1)) AddStatisticsValue(t1 - t0, flightTime);
  if (instance({lto, rhs}, {lhs, rto}, t0, t1)) AddStatisticsValue(t1 - t0, flightTime);
}
