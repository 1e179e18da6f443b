// Frames, times, frame and time texts and event-bounded windows of a motion file.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/number_text.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/motionfile/motion_file_services.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "numerics/interpolation.h"

namespace {
using kw::data::kMissing;

bool IsEof(const std::string& text) {
  return CompareNoCase(text, "EOF") == 0;
}

// The text as one plain number (the number rule's reading), or false.
bool PlainNumber(const std::string& text, double& value) {
  // kFits is the one reading accepted; whatever else ReadNumberIn reports leaves the text to the
  // caller's other branches.
  return kw::core::ReadNumberIn(text, kw::core::NumberPrecision::kDouble, value) == kw::core::NumberReading::kFits;
}

// The callers count in 64 bits, since a frame count times the samples per frame may exceed
// int32_t. A result past either end is held at that end instead of wrapping.
int32_t ClampedFrame(int64_t frame) {
  return static_cast<int32_t>(std::clamp<int64_t>(frame, INT32_MIN, INT32_MAX));
}

// The single number an expression text evaluates to for the file, or false.
bool EvaluateSingleNumber(const std::string& text, const std::string& path, double& value) {
  const MotionExpressionEvaluator& evaluate = kw::motionfile::ExpressionEvaluator();
  // With no evaluator set, an expression gives no number, and the callers return their own missing
  // value.
  if (!evaluate) return false;
  return evaluate(text, path, value);
}

// The frame after a rounded sample index; saturates instead of overflowing.
int32_t NextFrame(int32_t rounded) {
  // Sample indices start at 0 and frames at 1, hence the step of one.
  return rounded == INT32_MAX ? INT32_MAX : rounded + 1;
}

int32_t TruncateToInt(double value) {
  // Converting a double outside the int32_t range is undefined, so large values are caught first
  // and saturate by sign. The negated test also catches NaN, which gives INT32_MAX.
  if (!(std::fabs(value) < 2147483647.0)) return value < 0 ? INT32_MIN : INT32_MAX;
  return static_cast<int32_t>(value);
}
}  // namespace

// The 1-based frame, or analog sample, nearest to a time: at 100 Hz, 0.25 s gives index 25 and so
// frame 26; at an analog rate of 1000 Hz it gives sample 251.
int32_t ZIdCapDataFile::TimeToFrame(float time, bool analog) const {
  const float rate = analog ? GetAnalogRate() : GetPointRate();
  return NextFrame(RoundHalfAway(rate * time));
}

// True means that the label's row exists, not that it holds a time: a row without samples gives
// true and an empty list, so callers test both. The list is cleared first, also on failure.
bool ZIdCapDataFile::FindEventTimes(const std::string& name, std::vector<float>& times) {
  times.clear();
  if (m_pDataTable == nullptr || name.empty()) return false;
  CRow* row = m_pDataTable->FindSignal(m_FileName, name, SignalTypes::EVENT_LABEL, false, "");
  if (row == nullptr) return false;
  // Takes the first component of each stored sample: with two stored, {0.5, 9, 1.2, 9} gives 0.5
  // and 1.2. The fallback of 1 matters, as a stride of 0 would never end the loop.
  const size_t stride = row->componentsStored > 0 ? static_cast<size_t>(row->componentsStored) : 1;
  for (size_t i = 0; i < row->samples.size(); i += stride) times.push_back(row->samples[i]);
  return true;
}

// An event label goes before a frame number, so a label named "12" hides frame 12. A label without
// times falls through to the reading as a number. −999999 means no frame.
int32_t ZIdCapDataFile::EventTextToFrame(const std::string& text) {
  if (m_pDataTable == nullptr) return -999999;
  std::vector<float> times;
  if (FindEventTimes(text, times) && !times.empty())
    return NextFrame(RoundHalfAway(times.front() * GetPointRate()));
  const kw::core::FrameText frame = kw::core::ReadFrameText(text);
  if (frame.kind == kw::core::FrameText::Kind::kFrame) return ClampedFrame(frame.value);
  return -999999;
}

// The time of a 1-based frame, so frame 1 is 0 s. The text is tried as a frame, then as a plain
// number, then as an expression; kMissing means that none of them named a frame.
float ZIdCapDataFile::FrameTextToTime(const std::string& text, float rate) {
  if (!(rate > 0.0f)) return kMissing;
  const kw::core::FrameText frame = kw::core::ReadFrameText(text);
  if (frame.kind != kw::core::FrameText::Kind::kNone) {
    int64_t samples = m_FrameCount;
    // At the analog rate the text counts samples, so EOF is the last sample: 100 frames of 10
    // samples at 1000 Hz give (1000 − 1) / 1000 = 0.999 s, against 0.99 s at a point rate of 100
    // Hz. The comparison is exact, so rate has to be the very value of GetAnalogRate.
    if (rate == GetAnalogRate()) samples *= m_AnalogSamplesPerFrame;
    return static_cast<float>(static_cast<double>(frame.FrameIn(samples)) - 1.0) / rate;
  }
  // A number that is no whole frame ("2.5") names no frame.
  double number = 0.0;
  if (PlainNumber(text, number)) return kMissing;
  double value = 0.0;
  if (!EvaluateSingleNumber(text, m_FileName, value)) return kMissing;
  // Frames start at 1, so an expression that comes to 0 names none. Other results are truncated,
  // not rounded: 7.9 is frame 7, or 0.06 s at 100 Hz.
  if (value == kMissing || value == 0.0) return kMissing;
  return static_cast<float>((std::trunc(value) - 1.0) / rate);
}

// Reads the text in the same order as FrameTextToTime but returns the number itself: a sample
// number when rate is the analog rate, otherwise a frame.
int32_t ZIdCapDataFile::FrameTextToFrame(const std::string& text, float rate) {
  if (!(rate > 0.0f)) return -999999;
  const kw::core::FrameText frame = kw::core::ReadFrameText(text);
  if (frame.kind != kw::core::FrameText::Kind::kNone) {
    int64_t last = m_FrameCount;
    if (rate == GetAnalogRate()) last *= m_AnalogSamplesPerFrame;
    return ClampedFrame(frame.FrameIn(last));
  }
  // A plain number that is no whole frame stops here; passed on as an expression, 2.5 could be
  // truncated to frame 2.
  double number = 0.0;
  if (PlainNumber(text, number)) return -999999;
  double value = 0.0;
  if (!EvaluateSingleNumber(text, m_FileName, value)) return -999999;
  // 0 tells an expression that was evaluated but named no frame from a text that could not be
  // evaluated, which gives −999999.
  if (value == kMissing || value == 0.0) return 0;
  return TruncateToInt(value);
}

// The limit takes part in the first test alone: a negative one other than kMissing refuses the
// text. The returned time is not clamped to it.
float ZIdCapDataFile::TimeTextToTime(const std::string& text, float limit) {
  if (limit < 0.0f && limit != kMissing) return kMissing;
  // The last frame's time, counted from 0 s at frame 1: 100 frames at 100 Hz end at 0.99 s.
  if (IsEof(text)) return static_cast<float>(static_cast<int64_t>(m_FrameCount) - 1) / GetPointRate();
  double number = 0.0;
  if (PlainNumber(text, number)) return kw::core::DoubleToFloat(number);
  double value = 0.0;
  if (!EvaluateSingleNumber(text, m_FileName, value)) return kMissing;
  if (value == kMissing || value == 0.0) return kMissing;
  return static_cast<float>(value);
}

int32_t ZIdCapDataFile::TimeTextToFrame(const std::string& text, float rate) {
  if (rate < 0.0f) return -999999;
  if (IsEof(text)) return m_FrameCount;
  double number = 0.0;
  // The number is in seconds: "1.5" at 100 Hz is index 150, frame 151.
  if (PlainNumber(text, number)) return NextFrame(RoundHalfAway(rate * kw::core::DoubleToFloat(number)));
  double value = 0.0;
  if (!EvaluateSingleNumber(text, m_FileName, value)) return -999999;
  if (value == kMissing) return -999999;
  // An expression of exactly 0 seconds is frame 1, like the number 0.
  return NextFrame(RoundHalfAway(rate * static_cast<float>(value)));
}

// On entry start and end hold the previous window, on success the next one, so repeated calls walk
// through the file. With starts 1, 3, 5 and ends 2, 4, 6, entering with 1 and 2 gives 3 and 4,
// then 5 and 6, then false.
bool ZIdCapDataFile::GetEventBoundedTimes(const std::string& startName, const std::string& endName,
                                          float& start, float& end) {
  if (m_pDataTable == nullptr) return false;
  std::vector<float> starts;
  std::vector<float> ends;
  const bool haveStart = FindEventTimes(startName, starts);
  const bool haveEnd = FindEventTimes(endName, ends);
  if (haveStart && haveEnd) {
    if (starts.empty() || ends.empty()) return false;
    float b = kMissing;
    size_t bIndex = starts.size() - 1;
    if (!(start < kMissing)) {
      b = starts.back();
      for (size_t i = 0; i < starts.size(); ++i) {
        if (starts[i] > start) {
          b = starts[i];
          bIndex = i;
          break;
        }
      }
    }
    // The last end is a fallback for when no end lies after both the old end and the new start;
    // the test below then decides whether it will do.
    float a = ends.back();
    for (float t : ends) {
      if (t > end && t > b) {
        a = t;
        break;
      }
    }
    // Refuses the fallbacks when they do not advance: a start no later than the old one, or an end
    // not after the start. This is what ends a walk over the windows.
    if (!(b > start) || !(a > b)) return false;
    start = b;
    end = a;
    // Moves the start to the last one before the end, so that the window is the shortest: starts
    // 1, 2, 5 with end 4 give 2 to 4, not 1 to 4.
    for (size_t i = bIndex + 1; i < starts.size(); ++i) {
      if (starts[i] < a) start = starts[i];
    }
    return true;
  }
  // Frame numbers in place of the labels (EOF and EOF-N counted back from the last frame) give the
  // frames from the first to the last, both included: one frame is a window.
  const kw::core::FrameText startFrame = kw::core::ReadFrameText(startName);
  const kw::core::FrameText endFrame = kw::core::ReadFrameText(endName);
  const auto frameOf = [&](const kw::core::FrameText& frame) {
    return frame.kind == kw::core::FrameText::Kind::kNone ? 0 : ClampedFrame(frame.FrameIn(m_FrameCount));
  };
  // A text that is no frame becomes 0, which the range test below refuses.
  const int32_t s = frameOf(startFrame);
  const int32_t e = frameOf(endFrame);
  if (1 <= s && 1 <= e && s <= e && e <= m_FrameCount) {
    const float rate = GetPointRate();
    const float ts = static_cast<float>(s - 1) / rate;
    const float te = static_cast<float>(e - 1) / rate;
    // Frame numbers name a single window. A second call computes the same times again, so exact
    // equality finds them and tells the caller that there is no further window.
    if (ts == start || te == end) return false;
    start = ts;
    end = te;
    return true;
  }
  // On failure a bound whose label was not found becomes kMissing, while one that was found keeps
  // its entry value.
  if (!haveStart) start = kMissing;
  if (!haveEnd) end = kMissing;
  return false;
}

// Without intermediates and exclusions this is the plain window between two labels, where frame
// numbers are accepted too. Otherwise both names are required and the sequence is searched in the
// order start, intermediates, end.
bool ZIdCapDataFile::GetEventSequenceTimes(const std::string& startName,
                                           const std::vector<std::string>& intermediates,
                                           const std::string& endName,
                                           const std::vector<std::string>& exclusions, float& start,
                                           float& end) {
  if (intermediates.empty() && exclusions.empty())
    return GetEventBoundedTimes(startName, endName, start, end);
  if (startName.empty() || endName.empty()) return false;
  std::vector<std::string> names;
  names.push_back(startName);
  names.insert(names.end(), intermediates.begin(), intermediates.end());
  names.push_back(endName);
  return FindEventSequenceTimes(start, end, names, exclusions, -1.0f);
}

bool ZIdCapDataFile::FindEventSequenceTimes(float& start, float& end, const std::vector<std::string>& names,
                                            const std::vector<std::string>& exclusions, float endOfFileTime) {
  const EventSequenceSearch& search = kw::motionfile::EventSequenceSearcher();
  // With no searcher set, start and end stay as they were.
  if (!search) return false;
  return search(0, start, names, m_FileName, exclusions, end, endOfFileTime);
}

// Gives the first match in stored order and leaves time unchanged when there is none. For events
// at 1.0 and 1.5 and the range 1.0 to 2.0, inclusive gives 1.0 and exclusive 1.5.
bool ZIdCapDataFile::FindEventTimeInRange(const std::string& name, float from, float to, bool inclusive,
                                          float& time) {
  if (m_pDataTable == nullptr) return false;
  std::vector<float> times;
  if (!FindEventTimes(name, times)) return false;
  for (float t : times) {
    const bool inside = inclusive ? (from <= t && t <= to) : (from < t && t < to);
    if (inside) {
      time = t;
      return true;
    }
  }
  return false;
}
