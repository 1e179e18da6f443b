/*
 * Turns the text of a command parameter into a number, a component index, a signal or a set of
 * time ranges, for one motion file. The text readers try a plain number or component name first
 * and evaluate the text as an expression only when that fails. They differ in what they accept of
 * the result: some need exactly one value, others take the first number, and one keeps the whole
 * signal. The range functions need the file to be registered in the workspace list; given an event
 * sequence, they collect its instances one by one, each search starting from the instance found
 * before.
 */
#include "pipeline/parameter_evaluation.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <tuple>

#include "core/number_text.h"
#include "core/strings.h"
#include "data/motionfile/motion_file_services.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "expression/named_metrics.h"
#include "pipeline/command_properties.h"
#include "pipeline/parameter_numbers.h"
#include "workspace/file_list.h"

using kw::pipeline::EqualsNoCase;

namespace {

// Fills sample positions that have no data, and is the value FrameTextToTime results are compared
// with to see that a frame text could not be turned into a time.
constexpr float kNoData = -999999.0f;
constexpr size_t kMaxInstances = 1000000;  // a finder that never ends is stopped here

// The registered motion file of that name, read in first when only indexed; null when none.
ZIdCapDataFile* RegisteredFile(const std::string& name) {
  int32_t index = 0;
  if (!g_pWorkspaceFileList || !g_pWorkspaceFileList->FindSortedName(name, index)) return nullptr;
  return g_pWorkspaceFileList->FindFile(name);
}

// Moves start and end on to the next instance; start is both input and output, and a negative
// start asks for the first one. Without an installed search only BOF, EOF is answered, and only
// once, because the first answer sets start to 0.
bool FindNextInstance(const std::string& file, const std::vector<std::string>& sequence,
                      const std::vector<std::string>& exclusions, float& start, float& end) {
  if (const EventSequenceSearch& search = kw::motionfile::EventSequenceSearcher())
    return search(0, start, sequence, file, exclusions, end, -1.0f);
  if (sequence.size() != 2 || !EqualsNoCase(sequence[0], "BOF") || !EqualsNoCase(sequence[1], "EOF")) return false;
  if (start >= 0) return false;  // the whole file is the only instance
  ZIdCapDataFile* motion = RegisteredFile(file);
  if (!motion) return false;
  const float rate = motion->GetPointRate();
  start = 0.0f;
  // Time runs from 0 at the first frame, so the end is one frame less than the count: 201 frames
  // at 100 per second end at 2.0. A file of one frame or none gives 0 and skips the division.
  end = motion->PointFrames() > 1 ? static_cast<float>(motion->PointFrames() - 1) / rate : 0.0f;
  return true;
}

// Every instance of the sequence, in order.
std::vector<std::pair<float, float>> AllInstances(const std::string& file, const std::vector<std::string>& sequence,
                                                  const std::vector<std::string>& exclusions) {
  std::vector<std::pair<float, float>> found;
  float start = -1.0f, end = -1.0f;
  // start and end carry over from one call to the next; resetting them inside the loop would find
  // the first instance again and again.
  while (found.size() < kMaxInstances && FindNextInstance(file, sequence, exclusions, start, end)) {
    if (!found.empty() && found.back() == std::make_pair(start, end)) break;  // no progress
    found.emplace_back(start, end);
  }
  return found;
}

// Rounds half away from zero (2.5 gives 3, -2.5 gives -3). NaN gives 0 and values beyond int stop
// at its limits, since casting them directly would be undefined.
int RoundToInt(double x) {
  if (std::isnan(x)) return 0;
  const double r = x >= 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5);
  if (r >= INT_MAX) return INT_MAX;
  if (r <= INT_MIN) return INT_MIN;
  return static_cast<int>(r);
}

// The single sample of a one-number result; false for anything else (a bare name that is no tag
// asks whether the file carries it, and gives no number of its own).
bool EvaluateScalar(const std::string& text, const std::string& fileName, double& value) {
  if (!fileName.empty() && kw::pipeline::IsUnknownBareName(text)) return false;
  bool flag = true;
  const CValueData result = EvaluateExpressionWithValues(fileName, "", nullptr, text, &flag);
  // Stricter than EvaluateNumberOrExpression: a result with several components or several samples
  // is refused here instead of giving its first number.
  if (result.kind != CValueData::kNumber || result.values.size() != 1 || result.values[0].size() != 1) return false;
  value = result.values[0][0];
  return true;
}

}  // namespace

// Only kFits counts, so a number too large for a double also gives false, and callers then go on
// to try the text as an expression.
bool ReadNumberText(const std::string& text, double& value) {
  return kw::core::ReadNumberIn(text, kw::core::NumberPrecision::kDouble, value) == kw::core::NumberReading::kFits;
}

bool EvaluateNumberOrExpression(const std::string& text, const std::string& fileName, double& value,
                                bool* expression) {
  if (expression) *expression = false;
  if (ReadNumberText(text, value)) return true;
  // Set before the evaluation, so the caller learns that the text was taken as an expression even
  // when false is returned.
  if (expression) *expression = true;
  if (!fileName.empty() && kw::pipeline::IsUnknownBareName(text)) return false;
  bool flag = true;
  const CValueData result = EvaluateExpressionWithValues(fileName, "", nullptr, text, &flag);
  if (result.kind != CValueData::kNumber || result.values.empty() || result.values[0].empty()) return false;
  if (result.values[0][0] == kMissingValue) return false;
  value = result.values[0][0];
  return true;
}

kw::core::NumberReading ReadFloatParameter(const std::string& text, const std::string& fileName, double& value) {
  using kw::core::NumberReading;
  const NumberReading read = kw::core::ReadNumberIn(text, kw::core::NumberPrecision::kSingle, value);
  // A plain number ends here whether it fits or not; only a text that is no number at all goes on
  // to be evaluated.
  if (read != NumberReading::kNotANumber) return read;
  if (!fileName.empty() && kw::pipeline::IsUnknownBareName(text)) return NumberReading::kNotANumber;
  bool flag = true;
  const CValueData result = EvaluateExpressionWithValues(fileName, "", nullptr, text, &flag);
  if (result.kind != CValueData::kNumber || result.values.empty() || result.values[0].empty()) return NumberReading::kNotANumber;
  if (result.values[0][0] == kMissingValue) return NumberReading::kNotANumber;
  value = result.values[0][0];
  // value is already assigned at this point, so after kUnfit from an expression it holds the
  // number that a float cannot.
  return kw::core::FitsPrecision(value, kw::core::NumberPrecision::kSingle) ? NumberReading::kFits : NumberReading::kUnfit;
}

std::string UnfitNumberLine(const std::string& name, const std::string& text) {
  return "\tError! " + name + " holds \"" + text + "\", which is not a number within a float's range";
}

// Reads the text on the first call and keeps the outcome, failure included. value_ has a meaning
// only while number_ is true, so Evaluate calls this before using it.
bool CNumberOrExpression::IsNumber() {
  if (!read_) {
    read_ = true;
    number_ = ReadNumberText(text_, value_);
  }
  return number_;
}

bool CNumberOrExpression::Evaluate(const std::string& fileName, double& value) {
  if (IsNumber()) {
    value = value_;
    return true;
  }
  return EvaluateNumberOrExpression(text_, fileName, value);
}

// Fills starts, and the ends when EndTimes is set, with the explicit frame range and the instances
// of the sequence. False means that the file is not registered or that ranges overlap. A refused
// explicit range is only logged, so true can come with empty lists.
bool ComputeEventFrameRanges(EventRangeRequest request, CProcessingLog& log, std::vector<float>& starts) {
  ZIdCapDataFile* file = RegisteredFile(request.FileName);
  if (!file) return false;
  std::vector<float> localEnds;
  // The ends are needed for the overlap test even when the caller wants none, so a local list
  // stands in. A caller's list is cleared together with starts, and both must stay the same
  // length.
  std::vector<float>& ends = request.EndTimes ? *request.EndTimes : localEnds;
  starts.clear();
  ends.clear();
  bool explicitRange = false;
  if (!request.StartText.empty() && !request.EndText.empty()) {
    const float start = file->FrameTextToTime(request.StartText, request.Rate);
    const float end = file->FrameTextToTime(request.EndText, request.Rate);
    if (start == kNoData) log.AddString("\tWarning! Could not compute Start Frame= " + request.StartText, LOG_INFORMATION);
    if (end == kNoData) log.AddString("\tWarning! Could not compute End Frame= " + request.EndText, LOG_INFORMATION);
    // A frame before the first or past the last of the file is no frame of it: no range is taken.
    const float last = file->FrameTextToTime("EOF", request.Rate);
    // Half a frame of tolerance at both limits absorbs rounding in the times: at 100 frames per
    // second, times from -0.005 to 0.005 past the last frame are still taken.
    const float half = request.Rate > 0.0f ? 0.5f / request.Rate : 0.0f;
    bool inside = true;
    for (const auto& [text, time, which] : {std::tuple{request.StartText, start, "start"},
                                            std::tuple{request.EndText, end, "end"}}) {
      if (time == kNoData || (time >= -half && time <= last + half)) continue;
      log.AddString("\tError! The " + std::string(which) + " frame " + text + " is no frame of " + request.FileName +
                        " (frames 1 to " + std::to_string(file->FrameTextToFrame("EOF", request.Rate)) +
                        "); the range is not used.",
                    LOG_ERROR);
      inside = false;
    }
    if (start != kNoData && end != kNoData && inside) {
      starts.push_back(start);
      ends.push_back(end);
      explicitRange = true;
    }
  }
  if (!request.Sequence.empty()) {
    for (const auto& [s, e] : AllInstances(request.FileName, request.Sequence, request.Exclusions)) {
      if (!request.AllowOverlap && !starts.empty()) {
        const float s0 = starts.front(), e0 = ends.front();
        // Each instance is compared with the range at the front, which is the explicit one when it
        // was taken and otherwise the first instance. The comparisons are strict, so ranges may
        // touch: with 1.0 to 2.0 in front, 2.0 to 3.0 passes and 1.5 to 3.0 is refused.
        if ((s0 < s && s < e0) || (s0 < e && e < e0)) {
          log.AddString("\tError! There cannot be overlapping ranges of data", LOG_INFORMATION);
          starts.clear();
          ends.clear();
          return false;
        }
      }
      starts.push_back(s);
      ends.push_back(e);
    }
  }
  if (!explicitRange) return true;
  // The explicit range (held first) goes to its place in start order.
  size_t i = 1;
  while (i < starts.size() && !(starts[i] > starts[0])) ++i;
  // i is the first later position whose start is greater than the explicit one. With starts 3, 1,
  // 2, 5 it is 3; once the front is erased, 3 goes in at index 2, giving 1, 2, 3, 5. When i is 1
  // the range already stands in its place. Both lists get the same moves, to keep each end beside
  // its start.
  if (starts.size() >= 2 && i > 1) {
    const float s = starts.front(), e = ends.front();
    starts.erase(starts.begin());
    ends.erase(ends.begin());
    starts.insert(starts.begin() + static_cast<long>(i - 1), s);
    ends.insert(ends.begin() + static_cast<long>(i - 1), e);
  }
  return true;
}

// Lists the ranges of a sequence of at most two events, or the single range MinTime to MaxTime
// when the sequence is empty. An Instance that does not exist still returns true, with ranges left
// empty.
bool ListEventSequenceRanges(SequenceRangeRequest request, const std::string& fileName,
                             std::vector<std::pair<float, float>>& ranges) {
  ranges.clear();
  if (request.Sequence.size() > 2) return false;
  if (!RegisteredFile(fileName)) return false;
  std::vector<std::pair<float, float>> found;
  if (request.Sequence.empty()) {
    found.emplace_back(request.MinTime, request.MaxTime);
  } else {
    for (const auto& [s, e] : AllInstances(fileName, request.Sequence, request.Exclusions)) {
      const bool unbounded = request.MinTime < 0 && request.MaxTime < 0;
      // An instance must lie wholly inside the time limits. The filter runs before Instance is
      // applied, so Instance counts only the instances that passed it.
      if (unbounded || (s >= request.MinTime && e <= request.MaxTime)) found.emplace_back(s, e);
    }
  }
  const long count = static_cast<long>(found.size());
  const long n = request.Instance;
  if (n == 0) {
    ranges = found;
  } else if (std::labs(n) <= count) {
    // Positive numbers count from 1 at the front, negative ones from the back: of 5 instances, 2
    // picks index 1 and -1 picks index 4.
    ranges.push_back(found[static_cast<size_t>(n > 0 ? n - 1 : count + n)]);
  }
  return true;
}

// Gives 1 when the list selects the component, 0 when it names only others, and -1 when no item
// could be read as a component, which lets the caller tell an unusable list from one that leaves
// this component out.
int ComponentListSelects(const std::vector<std::string>& components, int index) {
  bool named = false;
  for (std::string item : components) {
    if (CompareNoCase(item, "ALL_COMPONENTS") == 0) return 1;
    const int value = kw::pipeline::ComponentOf(item);
    if (value < 0) continue;
    if (value == index) return 1;
    named = true;
  }
  return named ? 0 : -1;
}

// Only an empty text is logged; an expression without a single number gives 0 silently, the same
// result as a text of "0".
int EvaluateIntParameter(std::string text, const std::string& fileName, CProcessingLog& log) {
  if (text.empty()) {
    log.AddMessageArg(24066, text);
    return 0;
  }
  double value = 0;
  if (ReadNumberText(text, value)) return RoundToInt(value);
  if (!EvaluateScalar(text, fileName, value)) return 0;
  if (value == kNoData) return static_cast<int>(kNoData);
  return RoundToInt(value);
}

double EvaluateRealParameter(std::string text, const std::string& fileName, CProcessingLog& log) {
  if (text.empty()) {
    log.AddMessageArg(24066, text);
    return 0;
  }
  double value = 0;
  if (ReadNumberText(text, value)) return value;
  return EvaluateScalar(text, fileName, value) ? value : 0.0;
}

// An empty or unreadable text gives component 0. Component names are tried before expressions, so
// a name such as X is not looked up as a signal. Without a signal there is no upper limit to check
// against.
int EvaluateComponentParameter(std::string text, const CRow* signal, CProcessingLog& log) {
  const std::string fileName = signal ? signal->fileName : std::string();
  int index = 0;
  if (!text.empty()) {
    if (const int named = kw::pipeline::ComponentOf(text); named >= 0) {
      index = named;
    } else {
      double value = 0;
      if (EvaluateScalar(text, fileName, value)) index = value == kNoData ? static_cast<int>(kNoData) : RoundToInt(value);
    }
  }
  if (signal) {
    // A TARGET signal has a fixed limit here, whatever componentsStored says; other types are held
    // to the components they store.
    const bool missing = signal->type == SignalTypes::TARGET ? index >= 5 : index >= signal->componentsStored;
    if (missing) {
      log.AddMessageInt(24042, index);
      return -1;
    }
  }
  return index;
}

// Copies the frames between two times, both included, into one list per requested component. A
// component outside the signal keeps an empty list, so positions still match the request; false
// means that no component could be read or that the times are in reverse order.
bool ExtractComponentSamples(std::vector<std::vector<float>>& samples, const CRow& signal,
                             const std::vector<int>& components, float startTime, float endTime) {
  const int32_t f0 = signal.TimeToFrame(startTime);
  const int32_t f1 = signal.TimeToFrame(endTime);
  if (f0 > f1) return false;
  samples.assign(components.size(), {});
  const int limit = signal.type == SignalTypes::TARGET ? 4 : signal.componentsStored;
  const long long stride = signal.componentsStored;
  bool any = false;
  for (size_t i = 0; i < components.size(); ++i) {
    const int k = components[i];
    if (k < 0 || k >= limit) continue;
    any = true;
    for (long long f = f0; f <= f1; ++f) {
      // Samples are stored frame by frame and frames count from 1: with 3 components stored,
      // component 1 of frame 4 is at 1 + 3 * 3 = 10. Frames outside the stored data are filled
      // with kNoData, so every list that is filled has the same length.
      const long long position = k + (f - 1) * stride;
      const bool inside = position >= 0 && position < static_cast<long long>(signal.samples.size());
      samples[i].push_back(inside ? signal.samples[static_cast<size_t>(position)] : kNoData);
    }
  }
  return any;
}

// An expression that gives no number also returns 0 but leaves signal untouched, so the caller
// must look at signal to tell the outcomes apart.
int EvaluateSignalParameter(std::string text, const std::string& fileName, std::unique_ptr<CRow>& signal) {
  if (text.empty()) return 0;
  double number = 0;
  if (ReadNumberText(text, number)) return RoundToInt(number);
  bool flag = true;
  const CValueData result = EvaluateExpressionWithValues(fileName, "", nullptr, text, &flag);
  if (result.kind != CValueData::kNumber || result.values.empty() || result.values[0].empty()) return 0;
  size_t frames = 0;
  for (const auto& component : result.values) frames = std::max(frames, component.size());
  auto row = std::make_unique<CRow>(fileName, "XXXXX", "", SignalTypes::DERIVED, 1);  // PROCESSED
  const int32_t count = static_cast<int32_t>(result.values.size());
  row->componentsStored = count;
  row->componentsUsed = count;
  // The row is as long as the longest component. Components of 3 and 2 values give 6 samples, and
  // the last one, which has no value, stays kNoData.
  row->samples.assign(frames * result.values.size(), kNoData);
  for (size_t j = 0; j < result.values.size(); ++j) {
    for (size_t i = 0; i < result.values[j].size(); ++i) {
      row->samples[i * result.values.size() + j] = static_cast<float>(result.values[j][i]);
    }
  }
  signal = std::move(row);
  return 0;
}
