// Row filters: zero-lag second-order low/high-pass over runs of valid samples, FFT band filter,
// slope removal and centred moving windows.

#include "data/row_filter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "core/processing_log.h"
#include "core/strings.h"
#include "data/row.h"
#include "data/row_operation_helpers.h"
#include "data/sample_memory.h"
#include "data/zero_lag_filter.h"
#include "numerics/filter_design.h"
#include "numerics/real_fft.h"
#include "numerics/statistics.h"

using namespace kw::data;
using namespace kw::data::rowops;

namespace {

constexpr int32_t kSeveritySignal = 17;

void LogFormatted(CProcessingLog& log, int32_t severity, const char* format, const std::string& a,
                  const std::string& b = std::string()) {
  if (log.IsOff()) return;
  log.AddString(FormatStdString(format, a.c_str(), b.c_str()), severity);
}

void LogFilterWarning(CProcessingLog& log, const CRow& source) {
  LogFormatted(log, kSeveritySignal, "\t\t\tFILTER WARNING! Couldn't process %s in file %s.",
               source.signalName, source.fileName);
}

// A maximal stretch of frames [first, last] (1-based) of one component whose samples are not missing.
struct FrameRun {
  int32_t first = 0;
  int32_t last = 0;
  int32_t Length() const { return last - first + 1; }
};

std::vector<FrameRun> FindValidRuns(const CRow& row, int32_t component) {
  std::vector<FrameRun> runs;
  const int32_t frames = row.GetFrameCount();
  if (frames <= 0 || component < 0 || component >= row.componentsStored) return runs;
  const std::size_t stride = static_cast<std::size_t>(row.componentsStored);
  const float* values = row.samples.data() + component;
  const std::size_t n = static_cast<std::size_t>(frames);
  std::size_t i = 0;
  while (i < n) {
    const std::size_t first = ScanSamples(values, stride, i, n, false);
    if (first >= n) break;
    const std::size_t end = ScanSamples(values, stride, first, n, true);
    runs.push_back(FrameRun{static_cast<int32_t>(first + 1), static_cast<int32_t>(end)});
    i = end;
  }
  return runs;
}

// Result preparation of the Butterworth and FFT filters: a separate result becomes an all-missing copy
// of the source's shape (TARGET residuals -1, fifth floats 0).
void PrepareResult(CRow& result, const CRow& source, bool copyComponentCounts) {
  if (&result == &source) return;
  result.samples.assign(source.samples.size(), kMissing);
  if (copyComponentCounts) {
    result.componentsStored = source.componentsStored;
    result.componentsUsed = source.componentsUsed;
    result.reservedRate = source.reservedRate;
  }
  result.rate = source.rate;
  if (IsTarget(result))
    for (int32_t frame = 1; frame <= result.GetFrameCount(); ++frame)
      SetTargetFrameState(result, frame, false);
}

// PrepareResult for the zero-lag filter, which writes every sample of the runs it filters: a separate
// result other than a TARGET takes the source's shape, and only what no run will write is set missing
// here (the components not processed and any part frame at the end; the frames outside the runs
// are set as the runs are planned), so that a result row is written once rather than twice.
void PrepareButterworthResult(CRow& result, const CRow& source) {
  if (&result == &source) return;
  if (IsTarget(result) || source.componentsStored <= 0) {
    PrepareResult(result, source, true);
    return;
  }
  ResizeUnwritten(result.samples, source.samples.size());
  result.componentsStored = source.componentsStored;
  result.componentsUsed = source.componentsUsed;
  result.reservedRate = source.reservedRate;
  result.rate = source.rate;
  const std::size_t stride = static_cast<std::size_t>(source.componentsStored);
  const std::size_t processed = static_cast<std::size_t>(std::max(ProcessedComponents(source), 0));
  const std::size_t whole = result.samples.size() / stride * stride;
  float* out = result.samples.data();
  if (processed < stride)
    for (std::size_t frame = 0; frame < whole; frame += stride)
      std::fill(out + frame + processed, out + frame + stride, kMissing);
  std::fill(out + whole, out + result.samples.size(), kMissing);
}

bool HasAnyValidSample(const CRow& row) {
  const int32_t components = ProcessedComponents(row);
  const int32_t frames = row.GetFrameCount();
  for (int32_t c = 0; c < components; ++c)
    for (int32_t f = 1; f <= frames; ++f)
      if (row.GetValue(f, c) != kMissing) return true;
  return false;
}

void SetAllUsedMissing(CRow& result, const CRow& source) {
  const int32_t frames = source.GetFrameCount();
  for (int32_t f = 1; f <= frames; ++f)
    for (int32_t c = 0; c < result.componentsUsed; ++c) SetFrameMissing(result, f, c);
}

// ---- Zero-lag second-order filter ----

// What one row contributes to a batch: its kernel settings and the runs to filter. A row other than a
// TARGET is planned as one run a component over all its frames, not yet looked at for missing
// samples (whole); the kernel flags a component that holds one, whose runs of valid samples are
// planned and filtered after.
struct ButterworthPlan {
  ZeroLagSettings settings;
  std::vector<StridedRun> runs;
  bool whole = false;
  bool filteredAny = false;
};

// Plans the runs of valid samples of one component: the frames outside the runs of at least four
// samples are set missing in the result.
void PlanComponentRuns(CRow& result, const CRow& source, int32_t comp, std::vector<StridedRun>& runs) {
  int32_t nextUnwritten = 1;
  for (const FrameRun& run : FindValidRuns(source, comp)) {
    if (run.Length() < 4) continue;
    for (int32_t f = nextUnwritten; f < run.first; ++f) SetFrameMissing(result, f, comp);
    for (int32_t f = run.first; f <= run.last; ++f) SetTargetFrameState(result, f, true);
    const std::size_t offset = static_cast<std::size_t>(run.first - 1) * source.componentsStored + comp;
    runs.push_back(StridedRun{source.samples.data() + offset, result.samples.data() + offset,
                              source.componentsStored, run.Length()});
    nextUnwritten = run.last + 1;
  }
  // Frames after the last filtered run are missing too (also when filtering in place).
  for (int32_t f = nextUnwritten; f <= source.GetFrameCount(); ++f) SetFrameMissing(result, f, comp);
}

// Validates, designs and prepares one row; fills the plan with its runs. Returns 1 on an error,
// 0 otherwise. Frames outside the filtered runs are set missing as the filter defines.
int PlanButterworth(CRow& result, const CRow& source, const double* coefficients, int32_t kind, int32_t mode,
                    CProcessingLog& log, ButterworthPlan& plan) {
  const CProcessingStep step = LastStep(result);
  if (step.reflectedPoints < 0) {
    PrepareResult(result, source, true);  // a separate result is all missing
    LogFormatted(log, LOG_INFORMATION, "\tError! Not enough points are reflected for %s", source.signalName);
    return 1;
  }
  const bool lowPass = mode != kFilterModeHighPass;
  const float cutoff = step.cutoffFrequency;
  const float rate = step.samplingRate;
  SecondOrderCoefficients c;
  double maximum = 0.0;
  bool designed = true;
  if (coefficients) {
    c = {coefficients[0], coefficients[1], coefficients[2], coefficients[3], coefficients[4]};
    maximum = static_cast<float>(rate * 0.5f * std::pow(std::sqrt(2.0f) - 1.0f, 0.25f));
  } else {
    maximum = 0.98 * PassCorrectionFactor(step.bidirectionalPasses, kind) * rate / 2.0;
    designed = DesignSecondOrderFilter(step.bidirectionalPasses, kind, rate, mode, cutoff, c.a0, c.a1, c.a2,
                                       c.b1, c.b2);
  }
  if (cutoff > maximum || !designed) {
    PrepareResult(result, source, true);
    if (!log.IsOff())
      log.AddString(FormatStdString("\tError! maximum filter cutoff allowed for %s is less than %f",
                                    source.signalName.c_str(), maximum),
                    LOG_INFORMATION);
    return 1;
  }
  PrepareButterworthResult(result, source);
  plan.settings.coefficients = c;
  plan.settings.reflected = step.reflectedPoints;
  plan.settings.bufferSize = step.totalBufferSize;
  // The cut-off correction of a designed filter assumes this many forward-and-backward runs.
  plan.settings.passes = coefficients ? 1 : std::max(step.bidirectionalPasses, 1);
  plan.settings.removeTrend = lowPass;

  const int32_t components = ProcessedComponents(source);
  const int32_t frames = source.GetFrameCount();
  // A TARGET's frame states are set component by component as its runs are planned.
  plan.whole = !IsTarget(source) && !IsTarget(result) && frames >= 4;
  for (int32_t comp = 0; comp < components; ++comp) {
    if (plan.whole)
      plan.runs.push_back(StridedRun{source.samples.data() + comp, result.samples.data() + comp,
                                     source.componentsStored, frames});
    else
      PlanComponentRuns(result, source, comp, plan.runs);
  }
  plan.filteredAny = !plan.runs.empty();
  return 0;
}

void FinishButterworth(CRow& result, const CRow& source, bool filteredAny, CProcessingLog& log) {
  if (!HasAnyValidSample(source)) SetAllUsedMissing(result, source);
  if (!filteredAny) LogFilterWarning(log, source);
}

using SettingsKey = std::tuple<double, double, double, double, double, int, int, int, bool>;

SettingsKey KeyOf(const ZeroLagSettings& s) {
  const SecondOrderCoefficients& c = s.coefficients;
  return {c.a0, c.a1, c.a2, c.b1, c.b2, s.reflected, s.bufferSize, s.passes, s.removeTrend};
}

// ---- FFT filter ----

int32_t SmallestPowerOfTwo(int32_t atLeast) {
  int32_t v = 2;
  while (v < atLeast) v *= 2;
  return v;
}

// Filters one run (L >= 3) of values in place.
void FftFilterRun(std::vector<float>& values, float cutoff, float rate, bool lowPass) {
  const int32_t length = static_cast<int32_t>(values.size());
  const int32_t n = 2 * SmallestPowerOfTwo(length);
  float slope = 0.0f;
  float offset = 0.0f;
  if (lowPass) {
    slope = (values.back() - values.front()) / static_cast<float>(length - 1);
    offset = values.front();
  }
  const int32_t pad = (n - length) / 2;
  // Kept per thread: a filter transforms many runs, mostly of one length.
  thread_local std::vector<float> real;
  real.assign(static_cast<std::size_t>(n), 0.0f);
  for (int32_t i = 0; i < length; ++i)
    real[static_cast<std::size_t>(pad + i)] =
        values[static_cast<std::size_t>(i)] - static_cast<float>(i) * slope - offset;
  const int32_t reflected = std::min({pad, length - 1, 1000});
  const float d0 = real[static_cast<std::size_t>(pad)];
  const float dl = real[static_cast<std::size_t>(pad + length - 1)];
  for (int32_t k = 1; k <= reflected; ++k) {
    real[static_cast<std::size_t>(pad - k)] = 2.0f * d0 - real[static_cast<std::size_t>(pad + k)];
    real[static_cast<std::size_t>(pad + length - 1 + k)] =
        2.0f * dl - real[static_cast<std::size_t>(pad + length - 1 - k)];
  }
  int32_t first = n;  // first bin whose frequency reaches the cut-off
  for (int32_t l = 0; l < n; ++l) {
    const float frequency = l <= n / 2 ? static_cast<float>(l) * rate / static_cast<float>(n)
                                       : -static_cast<float>(n - l) * rate / static_cast<float>(n);
    if (frequency >= cutoff) {
      first = l;
      break;
    }
  }
  // Bins below the cut-off and their conjugate mirrors (l >= n - F + 1) form the low band; the
  // high-pass keeps exactly the others, so both results stay real. The transform is of a real series:
  // its half spectrum is all there is to mask.
  kw::numerics::RealFftBandFilter(real.data(), n, first, lowPass);
  for (int32_t i = 0; i < length; ++i)
    values[static_cast<std::size_t>(i)] =
        real[static_cast<std::size_t>(pad + i)] + static_cast<float>(i) * slope + offset;
}

// ---- Moving windows ----

enum class WindowStatistic { Average, Rms, Median };

// A window of sums sliding over the centres [centre, end): the sum (in double) of the present samples
// or their squares, and the count of missing ones.
struct SlidingSum {
  const float* x;
  std::size_t stride;
  int32_t half;
  bool squares;
  int32_t centre, end, missing = 0;
  double sum = 0.0;

  double Term(float v) const {
    if (v == kMissing) return 0.0;
    return squares ? static_cast<double>(v) * v : static_cast<double>(v);
  }
  float At(int32_t f) const { return x[static_cast<std::size_t>(f) * stride]; }
  void Start() {
    for (int32_t f = centre - half; f <= centre + half; ++f) {
      missing += At(f) == kMissing;
      sum += Term(At(f));
    }
  }
  // Moves from the centre to the next one.
  void Step() {
    const float gone = At(centre - half), come = At(centre + half + 1);
    missing += (come == kMissing) - (gone == kMissing);
    sum += Term(come) - Term(gone);  // one addition in the chain of sums
    ++centre;
  }
};

// The window averages (or root mean squares) of terms t, every one present and finite, at the
// centres [first, end), written to out[centre * stride]; t has one element past the last window.
// Four stretches of centres slide side by side, four independent chains of additions.
void WindowSums(const double* t, int32_t first, int32_t end, int32_t half, double inverse, bool squares,
                float* out, std::size_t stride) {
  constexpr int kChains = 4;
  const int32_t length = end - first, part = length / kChains;
  int32_t start[kChains];
  double sum[kChains];
  for (int k = 0; k < kChains; ++k) {
    start[k] = first + k * part;
    sum[k] = 0.0;
    for (int32_t f = start[k] - half; f <= start[k] + half; ++f) sum[k] += t[f];
  }
  // The mean squares first; their roots in a pass of their own, which the compiler can vectorise.
  auto value = [&](double s) { return static_cast<float>(s * inverse); };
  for (int32_t j = 0; j < part; ++j) {
    for (int k = 0; k < kChains; ++k) {
      const int32_t c = start[k] + j;
      out[static_cast<std::size_t>(c) * stride] = value(sum[k]);
      sum[k] += t[c + half + 1] - t[c - half];
    }
  }
  // The rest of the last stretch.
  for (int32_t c = start[kChains - 1] + part; c < end; ++c) {
    out[static_cast<std::size_t>(c) * stride] = value(sum[kChains - 1]);
    sum[kChains - 1] += t[c + half + 1] - t[c - half];
  }
  if (!squares) return;
  if (stride == 1) {
    for (int32_t c = first; c < end; ++c) out[c] = std::sqrt(std::max(out[c], 0.0f));
  } else {
    for (int32_t c = first; c < end; ++c) {
      float& v = out[static_cast<std::size_t>(c) * stride];
      v = std::sqrt(std::max(v, 0.0f));
    }
  }
}

void MovingWindow(CRow& result, const CRow& source, int32_t window, WindowStatistic statistic) {
  if (window < 1) return;
  // In place the window reads a copy of the samples.
  const std::vector<float> copy = &result == &source ? source.samples : std::vector<float>();
  const std::vector<float>& values = &result == &source ? copy : source.samples;
  const int32_t stored = source.componentsStored;
  const int32_t used = std::min(source.componentsUsed, stored);
  if (&result != &source) {
    result.samples.resize(values.size());
    result.rate = source.rate;
  }
  std::fill(result.samples.begin(), result.samples.end(), 0.0f);
  result.componentsStored = stored;
  result.componentsUsed = source.componentsUsed;
  result.reservedRate = source.reservedRate;

  const int32_t frames =
      stored > 0 ? static_cast<int32_t>(values.size() / static_cast<std::size_t>(stored)) : 0;
  const int32_t half = window / 2;
  const float edge = result.type == SignalTypes::ANALOG ? 0.0f : kMissing;
  // The windows slide: a running sum (in double) and count of missing samples for the average and
  // RMS, a sorted copy of the window for the median.
  const int32_t width = 2 * half + 1;
  const std::size_t stride = static_cast<std::size_t>(stored);
  const bool target = IsTarget(result);
  std::vector<float> sorted;
  sorted.reserve(static_cast<std::size_t>(width));
  for (int32_t comp = 0; comp < used; ++comp) {
    for (int32_t k = 0; k < half && k < frames; ++k) {
      for (const int32_t f : {k + 1, frames - k}) {
        StoreIfPresent(result, f, comp, edge);
        SetTargetFrameState(result, f, false);
      }
    }
    if (frames < width) continue;
    const float* x = values.data() + comp;  // frame f (0-based) at x[f * stride]
    float* out = result.samples.data() + comp;
    if (statistic != WindowStatistic::Median) {
      // Running sums serve finite samples; an infinite or not-a-number sample would stay in them, so a
      // signal holding one sums every window afresh.
      const bool squares = statistic == WindowStatistic::Rms;
      thread_local std::vector<double> terms;
      terms.resize(static_cast<std::size_t>(frames) + 1);
      int32_t unusual = 0;  // missing or not finite
      for (int32_t f = 0; f < frames; ++f) {
        const float v = x[static_cast<std::size_t>(f) * stride];
        unusual += (v == kMissing) | !(v - v == 0.0f);
        terms[static_cast<std::size_t>(f)] = squares ? static_cast<double>(v) * v : static_cast<double>(v);
      }
      terms[static_cast<std::size_t>(frames)] = 0.0;    // read by the step past the last centre, never used
      const int32_t first = half, end = frames - half;  // the centres, 0-based
      if (unusual == 0) {
        WindowSums(terms.data(), first, end, half, 1.0 / window, squares, out, stride);
        continue;
      }
      bool finite = true;
      for (int32_t f = 0; f < frames; ++f) finite &= std::isfinite(x[static_cast<std::size_t>(f) * stride]);
      auto emit = [&](int32_t centre, double sum, int32_t missingCount) {
        float value = kMissing;
        if (missingCount == 0)
          value = squares ? static_cast<float>(std::sqrt(std::max(sum, 0.0) / window))
                          : static_cast<float>(sum / window);
        out[static_cast<std::size_t>(centre) * stride] = value;
        if (missingCount != 0 && target) SetTargetFrameState(result, centre + 1, false);
      };
      SlidingSum slide{x, stride, half, squares, first, end};
      for (int32_t centre = first; centre < end; ++centre) {
        if (!finite) {
          slide = SlidingSum{x, stride, half, squares, centre, end};
          slide.Start();
        } else if (centre == first) {
          slide.Start();
        } else {
          slide.Step();
        }
        emit(centre, slide.sum, slide.missing);
      }
      continue;
    }
    // The median: a sorted copy of the window slides with it.
    int32_t missing = 0;
    sorted.clear();
    for (int32_t f = 0; f < width; ++f) {
      const float v = x[static_cast<std::size_t>(f) * stride];
      missing += v == kMissing;
      sorted.insert(std::upper_bound(sorted.begin(), sorted.end(), v), v);
    }
    for (int32_t centre = half; centre < frames - half; ++centre) {  // 0-based
      if (centre > half) {
        const float gone = x[static_cast<std::size_t>(centre - half - 1) * stride];
        const float come = x[static_cast<std::size_t>(centre + half) * stride];
        missing += (come == kMissing) - (gone == kMissing);
        // A not-a-number sample has no place in the order: it is looked for one by one.
        auto it = std::lower_bound(sorted.begin(), sorted.end(), gone);
        if (it == sorted.end() || !(*it == gone))
          it = std::find_if(sorted.begin(), sorted.end(),
                            [gone](float v) { return v == gone || (std::isnan(v) && std::isnan(gone)); });
        if (it == sorted.end()) it = sorted.end() - 1;  // not reached: gone is in the window
        // The new sample takes the old one's place and moves to its own.
        std::size_t at = static_cast<std::size_t>(it - sorted.begin());
        sorted[at] = come;
        while (at > 0 && come < sorted[at - 1]) {
          sorted[at] = sorted[at - 1];
          sorted[--at] = come;
        }
        while (at + 1 < sorted.size() && sorted[at + 1] < come) {
          sorted[at] = sorted[at + 1];
          sorted[++at] = come;
        }
      }
      out[static_cast<std::size_t>(centre) * stride] =
          missing == 0 ? sorted[static_cast<std::size_t>(half)] : kMissing;
      if (missing != 0 && target) SetTargetFrameState(result, centre + 1, false);
    }
  }
}

}  // namespace

int32_t ButterworthFilterRows(std::span<const RowFilterJob> jobs, const double* coefficients, int32_t kind,
                              int32_t mode, CProcessingLog& log) {
  // Separate results are filled over the whole source: their storage is made at once.
  std::vector<std::pair<std::vector<float>*, std::size_t>> storage;
  for (const RowFilterJob& job : jobs)
    if (job.result && job.source && job.result != job.source)
      storage.emplace_back(&job.result->samples, job.source->samples.size());
  ReserveSampleArrays(storage);
  std::vector<ButterworthPlan> plans(jobs.size());
  std::vector<int> status(jobs.size(), 1);
  // The rows of one setting: the runs of valid samples, and the whole components with their job
  // and component.
  struct Group {
    ZeroLagSettings settings;
    std::vector<StridedRun> runs, whole;
    std::vector<std::pair<std::size_t, int32_t>> owners;
  };
  std::map<SettingsKey, Group> groups;
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    if (!jobs[j].result || !jobs[j].source) continue;
    ButterworthPlan& plan = plans[j];
    status[j] = PlanButterworth(*jobs[j].result, *jobs[j].source, coefficients, kind, mode, log, plan);
    if (status[j] != 0) continue;
    Group& group = groups[KeyOf(plan.settings)];
    group.settings = plan.settings;
    std::vector<StridedRun>& to = plan.whole ? group.whole : group.runs;
    to.insert(to.end(), plan.runs.begin(), plan.runs.end());
    if (plan.whole)
      for (int32_t comp = 0; comp < static_cast<int32_t>(plan.runs.size()); ++comp) group.owners.emplace_back(j, comp);
  }
  std::vector<unsigned char> missing;
  for (auto& [key, group] : groups) {
    missing.assign(group.whole.size(), 0);
    ZeroLagFilterRunsUnlessMissing(group.whole, group.settings, missing);
    // The components found to hold a missing sample: their runs of valid samples instead.
    std::vector<StridedRun> split;
    for (const auto& owner : group.owners) plans[owner.first].filteredAny = false;
    for (std::size_t w = 0; w < group.whole.size(); ++w) {
      const auto [j, comp] = group.owners[w];
      const std::size_t before = split.size();
      if (missing[w]) PlanComponentRuns(*jobs[j].result, *jobs[j].source, comp, split);
      plans[j].filteredAny |= !missing[w] || split.size() > before;
    }
    split.insert(split.end(), group.runs.begin(), group.runs.end());
    ZeroLagFilterRuns(split, group.settings);
  }
  int32_t errors = 0;
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    if (status[j] != 0) {
      ++errors;
      continue;
    }
    FinishButterworth(*jobs[j].result, *jobs[j].source, plans[j].filteredAny, log);
  }
  return errors;
}

int CRow::ButterworthFilter(const double* coefficients, const CRow& source, int32_t kind, int32_t mode,
                            CProcessingLog& log) {
  const RowFilterJob job{this, &source};
  return ButterworthFilterRows(std::span<const RowFilterJob>(&job, 1), coefficients, kind, mode, log) ? 1 : 0;
}

int CRow::FftFilter(const CRow& source, int32_t mode, CProcessingLog& log) {
  const CProcessingStep step = LastStep(*this);
  PrepareResult(*this, source, true);
  const bool lowPass = mode != kFilterModeHighPass;
  const int32_t components = ProcessedComponents(source);
  const std::size_t stride = static_cast<std::size_t>(std::max(source.componentsStored, 1));
  bool lastComponentValid = false;
  std::vector<float> values;
  for (int32_t comp = 0; comp < components; ++comp) {
    const std::vector<FrameRun> runs = FindValidRuns(source, comp);
    lastComponentValid = !runs.empty();
    for (const FrameRun& run : runs) {
      if (run.Length() < 3) continue;
      values.resize(static_cast<std::size_t>(run.Length()));
      const std::size_t base =
          static_cast<std::size_t>(run.first - 1) * stride + static_cast<std::size_t>(comp);
      for (std::size_t i = 0; i < values.size(); ++i) values[i] = source.samples[base + i * stride];
      FftFilterRun(values, step.cutoffFrequency, step.samplingRate, lowPass);
      for (std::size_t i = 0; i < values.size(); ++i) samples[base + i * stride] = values[i];
      for (int32_t f = run.first; f <= run.last; ++f) SetTargetFrameState(*this, f, true);
    }
  }
  if (!lastComponentValid) LogFilterWarning(log, source);
  if (!HasAnyValidSample(source)) SetAllUsedMissing(*this, source);
  return 0;
}

void CRow::RemoveSlope(CProcessingLog& log, const CRow& source, const float* p1, const float* p2,
                       int32_t horizontal, int32_t vertical) {
  PrepareResult(*this, source, false);
  auto missingPoint = [&](const float* p) {
    return !p || p[0] == kMissing || p[1] == kMissing || p[horizontal] == kMissing || p[vertical] == kMissing;
  };
  const bool axesValid = horizontal >= 0 && horizontal <= 2 && vertical >= 0 && vertical <= 2;
  if (!axesValid || missingPoint(p1) || missingPoint(p2)) {
    LogFormatted(log, LOG_INFORMATION, "WARNING! Couldn't process %s in file %s.", source.signalName,
                 source.fileName);
    return;
  }
  const float dh = p2[horizontal] - p1[horizontal];
  const float theta = dh == 0.0f ? 1.5707964f : std::atan((p2[vertical] - p1[vertical]) / dh);
  const float cosTheta = std::cos(theta);
  const float sinTheta = std::sin(theta);
  const int32_t frames = GetFrameCount();
  if (frames == 0) {
    SetAllUsedMissing(*this, source);
    return;
  }
  for (int32_t f = 1; f <= frames; ++f) {
    const float h = source.GetValue(f, horizontal);
    const float v = source.GetValue(f, vertical);
    if (h == kMissing || v == kMissing) {
      // Missing positions stay missing rather than being rotated as numbers.
      SetFrameMissing(*this, f, horizontal);
      SetFrameMissing(*this, f, vertical);
      continue;
    }
    const float dx = h - p1[horizontal];
    const float dy = v - p1[vertical];
    SetValue(f, horizontal, cosTheta * dx + p1[horizontal] + sinTheta * dy);
    SetValue(f, vertical, p1[vertical] - sinTheta * dx + cosTheta * dy);
    // The rotated frame lies in the plane Z = 0 (also when Z is one of the two directions); its
    // fourth and fifth values (a TARGET's residual) are 0 where the row stores them.
    for (int32_t c = 2; c <= 4; ++c) StoreIfPresent(*this, f, c, 0.0f);
  }
}

void CRow::MovingAverage(const CRow& source, int32_t window) {
  MovingWindow(*this, source, window, WindowStatistic::Average);
}

void CRow::MovingRms(const CRow& source, int32_t window) {
  MovingWindow(*this, source, window, WindowStatistic::Rms);
}

void CRow::MovingMedian(const CRow& source, int32_t window) {
  MovingWindow(*this, source, window, WindowStatistic::Median);
}
