/*
 * Finds event times in a signal, either where it crosses a threshold or where it has a local
 * maximum or minimum. Both searches look up the motion file, get their frame ranges from
 * SearchRanges, and walk each chosen component through each range. Hits are collected as times in
 * seconds, and AddChosen writes the wanted instances to the label, so instances are counted per
 * component and range. Frames are 1-based throughout, which is why times are computed from frame -
 * 1.
 */
#include "commands/event_creation/ranged_searches.h"

#include <cmath>
#include <memory>

#include "commands/event_creation/event_command_support.h"
#include "commands/event_creation/event_detection.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "numerics/interpolation.h"

using kw::events::kNoData;

namespace {

// Parallel lists: starts[i] belongs to ends[i], and both frames are part of the range.
struct FrameRanges {
  std::vector<int32_t> starts;
  std::vector<int32_t> ends;
};

// Components are stored interleaved: frame 3, component 1 with four stored components is sample (3
// - 1) * 4 + 1 = 9. Frames outside the signal give kNoData, so callers may ask beyond the ends.
float SampleAt(const CRow& signal, int64_t frame, int32_t component) {
  const int64_t index = (frame - 1) * signal.componentsStored + component;
  if (frame < 1 || index < 0 || index >= static_cast<int64_t>(signal.samples.size())) return kNoData;
  return signal.samples[static_cast<size_t>(index)];
}

// One range through a label of one event that exists only for this call.
void RangeWithTemporaryLabel(ZIdCapDataFile& file, const std::string& base, float time, bool isStart,
                             const std::string& otherName, bool analog, std::vector<int32_t>& starts,
                             std::vector<int32_t>& ends) {
  const std::string fileName = file.GetFileName();
  const std::string name = kw::events::FreeEventLabelName(fileName, base);
  auto row = std::make_unique<CRow>(fileName, name, "", SignalTypes::EVENT_LABEL, 0);
  row->componentsStored = row->componentsUsed = 1;
  row->samples.push_back(time);  // before it joins the table, so no EVENT group ever lists it
  // The table takes over the row only on success; if it refuses, the unique_ptr still frees the
  // row and no range is added.
  if (!g_pDataTable->AddSignal(row.get())) return;
  row.release();
  float s = -1.0f, e = -1.0f;
  const std::string& startName = isStart ? name : otherName;
  const std::string& endName = isStart ? otherName : name;
  if (file.GetEventBoundedTimes(startName, endName, s, e)) {
    starts.push_back(file.TimeToFrame(s, analog));
    ends.push_back(file.TimeToFrame(e, analog));
  }
  // Runs whether or not a range was found, so the label does not stay in the table.
  g_pDataTable->DeleteSignal(name, SignalTypes::EVENT_LABEL, fileName, false, "");
}

enum class RateClass { point, analog, neither };

// The point test comes first, so a signal that meets both tests counts as point rate.
RateClass RateOf(const CRow& signal) {
  if (signal.IsPointRateSignal()) return RateClass::point;
  if (signal.IsLengthConsistent()) return RateClass::analog;
  return RateClass::neither;
}

// The ranges of a search: those between the two events, the whole signal when both names are
// empty; false when there is none.
bool SearchRanges(const CRow& signal, const EventCommandSettings& settings, int32_t wholeLast, FrameRanges& ranges) {
  // With both names empty this call leaves the ranges untouched and empty, which leads to the
  // whole-signal case below. If a name was given but no range was found, the search ends instead
  // of widening to the whole signal.
  FindEventBoundedFrameRanges(signal, settings.startEventName, settings.endEventName, ranges.starts, ranges.ends);
  if (!ranges.starts.empty() && ranges.starts.size() == ranges.ends.size()) return true;
  ranges = {};
  if (!settings.startEventName.empty() || !settings.endEventName.empty() || wholeLast < 1) return false;
  ranges.starts.push_back(1);
  ranges.ends.push_back(wholeLast);
  return true;
}

// ChooseInstances works on integers, so it is given indices into the candidates rather than the
// times.
void AddChosen(CRow& label, const std::vector<float>& candidates, int32_t instance) {
  std::vector<int32_t> order(candidates.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
  for (int32_t i : ChooseInstances(order, instance)) AddEventTime(label, candidates[static_cast<size_t>(i)], 0);
}

}  // namespace

// The output lists are cleared only once the file is found and at least one name is given; before
// that they keep what the caller had in them. One name alone gives at most one range, closed by
// the last point frame or opened at time 0.
void FindEventBoundedFrameRanges(const CRow& signal, const std::string& startName, const std::string& endName,
                                 std::vector<int32_t>& startFrames, std::vector<int32_t>& endFrames) {
  ZIdCapDataFile* file = kw::events::FindMotionFile(signal.fileName);
  if (file == nullptr || g_pDataTable == nullptr) return;
  const bool analog = signal.IsLengthConsistent();
  if (startName.empty() && endName.empty()) return;
  startFrames.clear();
  endFrames.clear();
  if (!startName.empty() && !endName.empty()) {
    float s = -1.0f, e = -1.0f;
    // s and e carry the previous range into the next call, and -1 stands for no range yet.
    while (file->GetEventBoundedTimes(startName, endName, s, e)) {
      // Getting the same pair of frames twice in a row ends the loop, which would otherwise go on
      // adding that range.
      if (!startFrames.empty() && file->TimeToFrame(s, analog) == startFrames.back() &&
          file->TimeToFrame(e, analog) == endFrames.back())
        break;  // no progress
      startFrames.push_back(file->TimeToFrame(s, analog));
      endFrames.push_back(file->TimeToFrame(e, analog));
    }
    return;
  }
  if (!startName.empty()) {
    const float last = kw::events::FrameTime(*file, file->PointFrames());
    RangeWithTemporaryLabel(*file, "dummy_END_EVENT", last, false, startName, analog, startFrames, endFrames);
  } else {
    RangeWithTemporaryLabel(*file, "dummy_START_EVENT", 0.0f, true, endName, analog, startFrames, endFrames);
  }
}

// Returns 1 on every path, so the result does not tell whether events were found.
int32_t FindThresholdCrossingEvents(const CRow& signal, const EventCommandSettings& settings, CRow& label) {
  ZIdCapDataFile* file = kw::events::FindMotionFile(signal.fileName);
  if (file == nullptr) return 1;
  const RateClass rateClass = RateOf(signal);
  const int64_t ratio = file->AnalogSamplesPerFrame();
  const float rate = file->GetPointRate();
  const float threshold = settings.thresholdValue;
  int64_t window = settings.frameWindow;
  // The window is given in point frames: 5 frames at 10 analog samples per frame become 50
  // samples.
  if (rateClass == RateClass::analog) window *= ratio;
  FrameRanges ranges;
  if (!SearchRanges(signal, settings, signal.GetFrameCount(), ranges)) return 1;
  const bool before = settings.ensureFramesBefore, after = settings.ensureFramesAfter;
  const bool flags[4] = {settings.componentX, settings.componentY, settings.componentZ, settings.componentResidual};
  // A TARGET signal has one more component after the used ones, selected by the residual flag.
  const int32_t components = signal.componentsUsed + (signal.type == SignalTypes::TARGET ? 1 : 0);
  for (int32_t c = 0; c < components && c < 4; ++c) {
    if (!flags[c]) continue;
    for (size_t r = 0; r < ranges.starts.size(); ++r) {
      // The state starts afresh for each range, so its first sample is compared with 0 and not
      // with the sample before the range. afterCount starts past the window so that it cannot
      // match before a crossing.
      float prev = 0.0f;
      int64_t sinceCrossing = 0, spacing = 0, afterCount = window + 1;
      int64_t pending = -1;
      std::vector<float> candidates;
      for (int64_t f = ranges.starts[r]; f <= ranges.ends[r]; ++f) {
        const float cur = SampleAt(signal, f, c);
        // Reaching the threshold counts as crossing it. At threshold 20 the samples 18, 20, 17
        // rise at 20, but 17 is no fall because the sample before it was not above 20.
        const bool rising = cur >= threshold && prev < threshold;
        const bool falling = cur <= threshold && prev > threshold;
        const bool ascending = settings.onAscent && rising;
        const bool descending = settings.onDescent && !ascending && falling;
        const bool valid = (ascending || descending) && cur != kNoData && prev != kNoData;
        if (valid) {
          // Frames since the last counted crossing: crossings at 10 and 15 give a spacing of 5.
          spacing = sinceCrossing;
          sinceCrossing = 1;
          afterCount = 1;
          pending = f;
        } else if (rising || falling) {
          // A crossing in an unselected direction, or next to missing data, gives no event but
          // still breaks the quiet stretch that the enabled before or after check asks for.
          sinceCrossing = before ? 1 : sinceCrossing + 1;
          afterCount = after ? window + 1 : afterCount + 1;
        } else {
          ++sinceCrossing;
          ++afterCount;
        }
        bool accept = false;
        // With the after check, a crossing is accepted only when its window is complete: at frame
        // 10 with window 5 that happens at frame 14. Another selected crossing at 12 replaces the
        // pending one and restarts the count, and a range that ends too early yields nothing.
        if (before && after) accept = spacing >= window && afterCount == window;
        else if (before) accept = valid && spacing >= window;
        else if (after) accept = afterCount == window;
        else accept = valid && (spacing >= window || window == 1);
        if (accept && pending >= 1) {
          if (rateClass == RateClass::point) {
            // Uses pending, not f, because acceptance can come some frames after the crossing.
            candidates.push_back(static_cast<float>(pending - 1 + settings.frameOffset) / rate);
          } else if (rateClass == RateClass::analog && ratio > 0) {
            // Rounds up to a point frame: with ratio 10, sample 12 gives (11 + 9) / 10 = 2. The
            // offset is then added in point frames, also for analog signals.
            const int64_t pointIndex = (pending - 1 + ratio - 1) / ratio;  // ⌈(p − 1) ÷ R⌉
            candidates.push_back(static_cast<float>(pointIndex + settings.frameOffset) / rate);
          }
        }
        prev = cur;
      }
      AddChosen(label, candidates, settings.eventInstance);
    }
  }
  return 1;
}

void FindLocalExtremumEvents(const CRow& signal, const EventCommandSettings& settings, CRow& label) {
  ZIdCapDataFile* file = kw::events::FindMotionFile(signal.fileName);
  if (file == nullptr) return;
  const int64_t window = settings.frameWindow;
  if (window <= 0) return;
  // Any other command name searches for minima.
  const bool maximum = settings.commandName == "Event_Maximum";
  const int32_t wholeLast =
      signal.componentsStored > 0 ? static_cast<int32_t>(signal.samples.size() / signal.componentsStored) : 0;
  FrameRanges ranges;
  if (!SearchRanges(signal, settings, wholeLast, ranges)) return;
  const RateClass rateClass = RateOf(signal);
  const float rate = file->GetPointRate();
  const float analogRate = file->GetAnalogRate();
  const bool flags[3] = {settings.componentX, settings.componentY, settings.componentZ};
  for (int32_t c = 0; c < signal.componentsUsed && c < 3; ++c) {
    if (!flags[c]) continue;
    for (size_t r = 0; r < ranges.starts.size(); ++r) {
      std::vector<float> candidates;
      // The full window has to fit on both sides: range 1 to 100 with window 5 tests frames 6 to
      // 95, and a range shorter than 2 * window + 1 tests none. The window counts the signal's own
      // samples, without the analog scaling of the threshold search.
      for (int64_t f = ranges.starts[r] + window; f <= ranges.ends[r] - window; ++f) {
        const float v = SampleAt(signal, f, c);
        if (v == kNoData) continue;
        // Equal neighbours are allowed, but at least one must differ, so a flat stretch gives no
        // event. A short plateau can give several: 1, 3, 3, 1 with window 1 has maxima at frames 2
        // and 3.
        bool extremum = true, differs = false;
        for (int64_t k = f - window; k <= f + window && extremum; ++k) {
          if (k == f) continue;
          const float w = SampleAt(signal, k, c);
          // One missing sample inside the window is enough to reject the frame.
          if (w == kNoData || (maximum ? w > v : w < v)) extremum = false;
          else if (w != v) differs = true;
        }
        if (!extremum || !differs) continue;
        if (rateClass == RateClass::point) {
          candidates.push_back(static_cast<float>(f - 1) / rate);
        } else if (rateClass == RateClass::analog && analogRate > 0.0f) {
          const float t = static_cast<float>(f - 1) / analogRate;
          // Moves the time to the nearest point frame: sample 18 at 1000 Hz is 0.017 s, which at
          // 100 Hz is 2.7, so frame 3 and 0.02 s.
          candidates.push_back(static_cast<float>(RoundHalfAway(rate * t + 1.0f) - 1) / rate);
        }
      }
      AddChosen(label, candidates, settings.eventInstance);
    }
  }
}
