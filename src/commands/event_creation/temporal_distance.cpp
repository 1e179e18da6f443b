/*
 * Derives gait timing and distance statistics from the event times of motion files and the
 * positions of the two foot segments. Reset empties the statistics, ComputeFromEvents adds the
 * values of one file and may be called for several, and ComputeSummary then turns the collected
 * values into means, speed and cadence. Within one file the strides of both sides are measured
 * first, because their summed direction is what step lengths are projected on. Times are recorded
 * even when lengths cannot be measured. The free functions at the end read treadmill speed and
 * direction from a number or an expression.
 */
#include "commands/event_creation/temporal_distance.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "commands/event_creation/event_command_support.h"
#include "commands/event_creation/event_sequences.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "expression/named_metrics.h"
#include "numerics/interpolation.h"
#include "numerics/vector3.h"
#include "workspace/file_list.h"
#include "workspace/workspace_model.h"
#include "pipeline/parameter_numbers.h"

KW_IMPLEMENT_DYNCREATE(CTemporalDistance, CObject)

using kw::events::kNoData;

namespace {

// Values below this length have no direction: no width or projection is taken from them.
constexpr float kShortest = 1e-7f;

using Instances = std::vector<std::pair<float, float>>;

// The single number of an expression (for the file, or none); false for anything else.
bool SingleNumber(const std::string& fileName, const std::string& text, float& value) {
  // Accepts exactly one component with exactly one value; a longer series or a vector is refused
  // rather than cut to its first element.
  bool flag = true;
  const CValueData result = EvaluateExpressionWithValues(fileName, "", nullptr, text, &flag);
  if (result.kind != CValueData::kNumber || result.values.size() != 1 || result.values[0].size() != 1) return false;
  value = static_cast<float>(result.values[0][0]);
  return true;
}

// An empty text and an expression without a single number both give 0. An expression that itself
// yields -999999 passes through, and ComputeFromEvents treats that as a speed without a value.
float EvaluateScalar(const std::string& fileName, const std::string& text) {
  if (text.empty()) return 0.0f;
  if (const std::optional<double> number = kw::pipeline::PlainNumberOf(text)) return static_cast<float>(*number);
  float value = 0.0f;
  return SingleNumber(fileName, text, value) ? value : 0.0f;
}

// Reads the processed ProxEndPos signals of the two foot segments of one file.
class FootPositions {
 public:
  // Holds a reference, so the file must outlive this object. The row slots start empty and last as
  // long as the object, one per side.
  explicit FootPositions(ZIdCapDataFile& file) : file_(file) {}
  // The proximal end of the segment at time t; x is -999999 when there is none.
  Vector3 At(const std::string& segment, float t) {
    // Nearest frame, counted from 1: at 100 frames per second, t = 1.23 gives frame 124.
    const int32_t frame = RoundHalfAway(file_.GetPointRate() * t) + 1;
    // Any name other than RFT uses the left slot, so only the two foot segments may be passed.
    CRow** slot = segment == "RFT" ? &right_ : &left_;
    float out[3];
    file_.GetProxEndPos(segment, frame, slot, out);
    return {out[0], out[1], out[2]};
  }

 private:
  ZIdCapDataFile& file_;
  CRow* right_ = nullptr;
  CRow* left_ = nullptr;
};

// x alone carries the mark for a missing position.
bool Valid(const Vector3& p) { return p.x != kNoData; }

}  // namespace

CTemporalDistance::CTemporalDistance() { Reset(); }

// Stores nothing, so results do not survive a trip through an archive.
void CTemporalDistance::Serialize(CArchive&) {}

// Leaves the analysis windows and the results set by ComputeSummary alone; those results hold
// their old values until the next summary.
void CTemporalDistance::Reset() {
  statureCount = 0;
  stature = 0.0f;
  for (SignalStatistics* block :
       {&rightStepLength, &leftStepLength, &strideLength, &strideWidth, &cycleTime, &rightCycleTime, &leftCycleTime,
        &rightStepTime, &leftStepTime, &rightStanceTime, &leftStanceTime, &rightSwingTime, &leftSwingTime,
        &rightTerminalDoubleSupportTime, &rightInitialDoubleSupportTime, &flightTime, &leftStepsPerMinute,
        &rightStepsPerMinute, &leftStridesPerMinute, &rightStridesPerMinute, &leftStrideLength, &rightStrideLength})
    block->Reset();
}

void CTemporalDistance::AddStatisticsValue(double value, SignalStatistics& block) { block.AddValue(value); }

void CTemporalDistance::ComputeFromEvents(ZIdCapDataFile& file, const std::string& rhs, const std::string& lhs,
                                          const std::string& rto, const std::string& lto, bool strict,
                                          const std::string& treadmillSpeed, const std::string& treadmillDirection) {
  const std::string fileName = file.GetFileName();
  const std::array<float, 3> direction = EvaluateDirectionText(treadmillDirection, fileName);
  const Vector3 d(direction[0], direction[1], direction[2]);
  // Without a model no lengths are measured, but times still are.
  const IWorkspaceLinkModel* model =
      g_pWorkspaceModelList != nullptr ? g_pWorkspaceModelList->FindWorkspaceModel(file.GetModelName()) : nullptr;
  const float speedValue = EvaluateTreadmillSpeed(file, treadmillSpeed);
  // A treadmill speed without a value is no speed to correct by: no lengths are measured then.
  const bool measure = model != nullptr && speedValue != kNoData;
  const float v = speedValue == kNoData ? 0.0f : speedValue;
  FootPositions positions(file);
  Vector3 directionSum(0.0f, 0.0f, 0.0f);
  bool directionKnown = false;
  // Finds the sequences and, if analysis windows are set, keeps those lying wholly inside one of
  // them. A window from 1.0 to 3.0 keeps 1.2 to 2.4 and drops 2.5 to 3.2. An empty window list
  // keeps everything.
  auto instances = [&](const std::vector<std::string>& names, const std::vector<std::string>& exclusions = {}) {
    Instances found = FindAllEventSequenceRanges(names, fileName, exclusions);
    if (windows.empty()) return found;
    std::erase_if(found, [&](const std::pair<float, float>& range) {
      return std::none_of(windows.begin(), windows.end(), [&](const std::pair<float, float>& w) {
        return range.first >= w.first && range.second <= w.second;
      });
    });
    return found;
  };
  auto timeIn = [&](const std::string& name, float a, float b, float& t) {
    return file.FindEventTimeInRange(name, a, b, false, t);
  };

  // Strides of one side, then the stance and swing outside strict mode.
  auto strides = [&](const std::string& hs, const std::string& to, const std::string& otherHs, const char* segment,
                     const char* otherSegment, SignalStatistics& sideCycle, SignalStatistics& sideStride,
                     SignalStatistics& stance, SignalStatistics& swing, bool heights) {
    // Strict mode accepts a stride only with the side's to event between its two hs events;
    // otherwise two hs events are enough.
    const Instances found = instances(strict ? std::vector<std::string>{hs, to, hs} : std::vector<std::string>{hs, hs});
    for (const auto& [t0, t1] : found) {
      const float duration = t1 - t0;
      AddStatisticsValue(duration, sideCycle);
      if (measure) {
        const Vector3 p0 = positions.At(segment, t0), p1 = positions.At(segment, t1);
        if (Valid(p0) && Valid(p1)) {
          // Moves the first position against the treadmill direction by the distance covered
          // during the stride. At speed 1.2 and a duration of 1.1 the shift is 1.32, so a foot
          // landing on the same spot in the room still gets a stride length of 1.32.
          const Vector3 start = p0 - d * (v * duration);
          const Vector3 stride = p1 - start;
          const float length = Vector3Norm(stride);
          AddStatisticsValue(length, strideLength);
          AddStatisticsValue(length, sideStride);
          // Set for the right side only, so the height enters once per measured right stride. The
          // sum becomes a mean in ComputeSummary.
          if (heights && model->GetSubjectHeight() != 0.0) {
            ++statureCount;
            stature += static_cast<float>(model->GetSubjectHeight());
          }
          float tOther = 0.0f;
          if (timeIn(otherHs, t0, t1, tOther) && model->FindSegmentIndex(otherSegment) != -1) {
            const Vector3 other = positions.At(otherSegment, tOther);
            if (Valid(other) && length >= kShortest) {
              const Vector3 w = (other - d * (v * (tOther - t0))) - start;
              Vector3 cross;
              // The cross product divided by the stride length is the distance of the other foot
              // from the line of the stride. A stride of (0, 1.4, 0) and w of (0.1, 0.7, 0) give
              // 0.14 / 1.4 = 0.1. The length check above keeps the division valid.
              CrossProduct3(stride, w, cross);
              AddStatisticsValue(Vector3Norm(cross) / length, strideWidth);
              // Adds whole vectors, so longer strides weigh more. Strides without a usable
              // position of the other foot do not count towards the direction.
              directionSum = directionSum + stride;
              directionKnown = true;
            }
          }
        }
      }
      float toeOff = 0.0f;
      // Splits the stride at the to event, so the two parts add up to its duration: 1.0, 1.62 and
      // 2.0 give a stance of 0.62 and a swing of 0.38.
      if (strict && timeIn(to, t0, t1, toeOff)) {
        AddStatisticsValue(toeOff - t0, stance);
        AddStatisticsValue(t1 - toeOff, swing);
      }
      AddStatisticsValue(duration, cycleTime);
    }
    // Outside strict mode both phases come from their own event pairs, so a phase counts even
    // where no full stride surrounds it.
    if (!strict) {
      for (const auto& [t0, t1] : instances({hs, to})) AddStatisticsValue(t1 - t0, stance);
      for (const auto& [t0, t1] : instances({to, hs})) AddStatisticsValue(t1 - t0, swing);
    }
  };
  // Both sides have to run before the steps below, which need the complete directionSum.
  strides(rhs, rto, lhs, "RFT", "LFT", rightCycleTime, rightStrideLength, rightStanceTime, rightSwingTime, true);
  strides(lhs, lto, rhs, "LFT", "RFT", leftCycleTime, leftStrideLength, leftStanceTime, leftSwingTime, false);

  // Steps: projected on the mean walking direction of this file's measured strides.
  auto steps = [&](const std::string& from, const std::string& to, const char* fromSegment, const char* toSegment,
                   SignalStatistics& time, SignalStatistics& length) {
    for (const auto& [t0, t1] : instances({from, to})) {
      const float duration = t1 - t0;
      AddStatisticsValue(duration, time);
      // The duration is already recorded at this point; only the length is skipped.
      if (!measure || !directionKnown) continue;
      const Vector3 p0 = positions.At(fromSegment, t0), p1 = positions.At(toSegment, t1);
      const float norm = Vector3Norm(directionSum);
      if (!Valid(p0) || !Valid(p1) || norm < kShortest) continue;
      const Vector3 step = p1 - (p0 - d * (v * duration));
      // The signed part of the step along the walking direction: a step of (0.1, 0.7, 0) on a sum
      // of (0, 2.8, 0) gives 1.96 / 2.8 = 0.7. A foot landing behind the other one gives a
      // negative length.
      AddStatisticsValue(DotProduct3(step, directionSum) / norm, length);
    }
  };
  // A step belongs to the side whose hs event ends it.
  steps(lhs, rhs, "LFT", "RFT", rightStepTime, rightStepLength);
  steps(rhs, lhs, "RFT", "LFT", leftStepTime, leftStepLength);

  for (const auto& [t0, t1] : instances({lhs, rto}, {rhs, lto})) AddStatisticsValue(t1 - t0, rightTerminalDoubleSupportTime);
  for (const auto& [t0, t1] : instances({rhs, lto}, {lhs, rto})) AddStatisticsValue(t1 - t0, rightInitialDoubleSupportTime);
  // Both orders of sides go into the same flightTime block.
  for (const auto& [t0, t1] : instances({rto, lhs}, {rhs, lto})) AddStatisticsValue(t1 - t0, flightTime);
  for (const auto& [t0, t1] : instances({lto, rhs}, {lhs, rto})) AddStatisticsValue(t1 - t0, flightTime);
}

// To be called once after the last file: it divides stature in place and adds to the cadence
// blocks, so a second call without Reset would change both.
void CTemporalDistance::ComputeSummary() {
  auto compute = [](SignalStatistics& block) {
    if (block.count > 0) block.Compute();
  };
  for (SignalStatistics* block :
       {&strideLength, &strideWidth, &cycleTime, &rightCycleTime, &rightStepTime, &rightStanceTime, &rightSwingTime,
        &rightStepLength, &rightStrideLength, &leftCycleTime, &leftStepTime, &leftStanceTime, &leftSwingTime,
        &leftStepLength, &leftStrideLength})
    compute(*block);
  if (statureCount != 0) stature = stature / static_cast<float>(statureCount);
  for (SignalStatistics* block : {&rightTerminalDoubleSupportTime, &rightInitialDoubleSupportTime, &flightTime})
    compute(*block);

  // Together these four phases make up one cycle, for example 0.12 + 0.11 + 0.42 + 0.43 = 1.08. If
  // one of them has no values or adds up to 0, the mean of the measured strides is used instead,
  // or -999999 if there are none.
  const SignalStatistics* phases[] = {&rightInitialDoubleSupportTime, &rightTerminalDoubleSupportTime, &rightSwingTime,
                                      &leftSwingTime};
  bool fromPhases = true;
  for (const SignalStatistics* block : phases) fromPhases = fromPhases && block->count > 0 && block->sum != 0.0;
  if (fromPhases) {
    computedCycleTime = static_cast<float>(phases[0]->mean + phases[1]->mean + phases[2]->mean + phases[3]->mean);
  } else {
    computedCycleTime = cycleTime.count > 0 ? static_cast<float>(cycleTime.mean) : kNoData;
  }

  float s = 0.0f, q = 0.0f;
  // Mean stride length over mean cycle time: 1.4 and 1.12 give 1.25, and with a stature of 1.75
  // about 0.71 statures per second. Without strides both results are 0, and without a stature the
  // second one is.
  if (strideLength.count > 0 && cycleTime.count > 0) {
    s = static_cast<float>(std::fabs(strideLength.mean) / cycleTime.mean);
    if (stature != 0.0f) q = s / stature;
  }
  speed = std::fabs(s);
  staturesPerSecond = std::fabs(q);

  const std::pair<const SignalStatistics*, SignalStatistics*> cadences[] = {
      {&leftStepTime, &leftStepsPerMinute},
      {&rightStepTime, &rightStepsPerMinute},
      {&leftCycleTime, &leftStridesPerMinute},
      {&rightCycleTime, &rightStridesPerMinute}};
  for (const auto& [times, perMinute] : cadences) {
    // Converts each duration before averaging: 0.5 and 0.6 seconds give 120 and 100, with a mean
    // of 110, whereas 60 over the mean duration would give about 109.1. Durations of 0 are left
    // out because they have no rate.
    for (double x : times->values) {
      if (x != 0.0) AddStatisticsValue(60.0 / x, *perMinute);
    }
    compute(*perMinute);
  }
}

// Evaluates without a file, so the expression cannot draw on the data of a particular one.
float EvaluateScalarText(const std::string& text) { return EvaluateScalar("", text); }

float EvaluateTreadmillSpeed(ZIdCapDataFile& file, const std::string& text) {
  return EvaluateScalar(file.GetFileName(), text);
}

bool TreadmillDirectionGiven(const std::string& text, const std::string& fileName) {
  // A blank text counts as given, since a default direction exists.
  if (kw::pipeline::Trimmed(text).empty()) return true;
  bool flag = true;
  const CValueData result = EvaluateExpressionWithValues(fileName, "", nullptr, text, &flag);
  if (result.kind != CValueData::kNumber || result.values.size() != 3) return false;
  bool nonZero = false;
  for (const auto& component : result.values) {
    // Each of the three components needs a finite first value that is not missing. A vector of
    // zeros is refused at the end because it points nowhere.
    if (component.empty() || component[0] == kNoData || !std::isfinite(component[0])) return false;
    nonZero = nonZero || component[0] != 0.0;
  }
  return nonZero;
}

std::array<float, 3> EvaluateDirectionText(const std::string& text, const std::string& fileName) {
  // The positive y axis, which stays in force when the text is empty, is a plain number or does
  // not evaluate to three components.
  std::array<float, 3> direction = {0.0f, 1.0f, 0.0f};
  // A plain number names no direction; an expression is evaluated.
  if (!text.empty() && !kw::pipeline::PlainNumberOf(text)) {
    bool flag = true;
    const CValueData result = EvaluateExpressionWithValues(fileName, "", nullptr, text, &flag);
    if (result.kind == CValueData::kNumber && result.values.size() == 3 && result.values[0].size() == 1 &&
        result.values[0][0] != kNoData && !result.values[1].empty() && !result.values[2].empty()) {
      for (int c = 0; c < 3; ++c) direction[static_cast<size_t>(c)] = static_cast<float>(result.values[static_cast<size_t>(c)][0]);
    }
  }
  // Unit length makes speed times duration a distance along this direction; (0, 2, 0) becomes (0,
  // 1, 0).
  NormalizeVector3Length(direction.data());
  return direction;
}
