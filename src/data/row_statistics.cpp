// Statistics across rows and within event-bounded windows.

#include "data/row_statistics.h"

#include <climits>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "data/row.h"
#include "data/row_operation_helpers.h"
#include "data/stored_float.h"
#include "data/workspace_services.h"
#include "numerics/interpolation.h"
#include "core/number_text.h"

using namespace kw::data;

namespace {

// Reduces signal rows to statistics, either frame by frame across several rows or over windows of
// frames. The frame-wise functions give a result as long as the first row. The windowed ones turn
// two texts into frame ranges through RowWindows, then either pool all rows and windows into one
// value per component (ComputePooled) or work out one value per component and window of a single
// row (ComputePerWindow). Missing samples are skipped throughout. Event windows come from the
// search held in this pointer, which has to be set through SetEventWindowSearch first; while it is
// null, event texts give no windows.
IEventWindowSearch* g_eventWindowSearch = nullptr;

// Upper bound on the windows taken from one search, in case a search never stops.
constexpr int kMaximumWindows = 1000000;

// A range of 1-based frames with both ends included. The ends may lie outside the row or be
// reversed, so code that walks a window clamps it first; {5, 0} then covers no frame.
struct FrameWindow {
  int32_t first;
  int32_t last;
};

// The rate at which a row's frames advance: the analog rate for a row at its file's analog rate,
// else the point rate.
float WindowRate(const CRow& row) {
  if (row.IsLengthConsistent()) {
    const float analog = row.GetFileAnalogRate();
    if (analog > 0.0f) return analog;
  }
  return row.GetFilePointRate();
}

// Time 0 is frame 1, hence the added one: at rate 100, time 0.25 gives 25 and so frame 26.
int32_t TimeToWindowFrame(float rate, float time) {
  const float product = rate * time;
  return 1 + RoundHalfAway(product);
}

// The windows of a row. Empty texts give the whole row; otherwise a row of no open file (the live
// table's rows) or at neither rate of its file takes integer texts as its frames, and every other
// row the event windows of its open file.
std::vector<FrameWindow> RowWindows(const CRow& row, const std::string& startText,
                                    const std::string& endText) {
  std::vector<FrameWindow> windows;
  if (startText.empty() || endText.empty()) {
    windows.push_back({1, row.GetFrameCount()});
    return windows;
  }
  IMotionFileInfo* file = FindOpenMotionFile(row.fileName);
  if (file == nullptr || (!row.IsPointRateSignal() && !row.IsLengthConsistent())) {
    const kw::core::FrameText firstFrame = kw::core::ReadFrameText(startText);
    const kw::core::FrameText lastFrame = kw::core::ReadFrameText(endText);
    const int frames = row.GetFrameCount();
    // A text that holds no frame becomes 0, which the test below uses as "not given". The clamp
    // keeps a huge 64-bit frame number from wrapping when it is narrowed to int.
    const int first = firstFrame.kind == kw::core::FrameText::Kind::kNone ? 0 : static_cast<int>(std::clamp<int64_t>(firstFrame.FrameIn(frames), INT32_MIN, INT32_MAX));
    const int last = lastFrame.kind == kw::core::FrameText::Kind::kNone ? 0 : static_cast<int>(std::clamp<int64_t>(lastFrame.FrameIn(frames), INT32_MIN, INT32_MAX));
    // One usable text is enough to take this path. With neither, a row of no open file ends up
    // without windows, while a row of an open file still goes on to the event search.
    if (first != 0 || last != 0) {
      windows.push_back({first, last});
      return windows;
    }
  }
  if (!file || !g_eventWindowSearch) return windows;
  const float rate = WindowRate(row);
  // Both times carry over from one search call to the next, so each call sees the window found
  // before it; -1 stands for "before the first window".
  float start = -1.0f;
  float end = -1.0f;
  while (static_cast<int>(windows.size()) < kMaximumWindows) {
    const float previousStart = start;
    const float previousEnd = end;
    if (!g_eventWindowSearch->GetEventBoundedTimes(endText, start, *file, startText, end)) break;
    // A search that hands back the same pair again would repeat that window up to the limit, so an
    // unchanged pair ends the list.
    if (start == previousStart && end == previousEnd) break;
    windows.push_back({TimeToWindowFrame(rate, start), TimeToWindowFrame(rate, end)});
  }
  return windows;
}

// Mean of the rows' rates, for example 150 for 100 and 200. A single row with rate 0 makes the
// whole result 0. The list must not be empty, as the sum is divided by its size; the callers
// return early in that case.
float RateOfRows(ConstRowList rows) {
  double sum = 0.0;
  for (const CRow* row : rows) {
    if (row->rate == 0.0f) return 0.0f;
    sum += row->rate;
  }
  return static_cast<float>(sum / static_cast<double>(rows.size()));
}

// Discards the old samples and fills every frame with the missing marker. componentsStored has to
// be set beforehand because it determines the size.
void PrepareFrameResult(CRow& result, int32_t frames) {
  result.samples.assign(
      static_cast<std::size_t>(frames) * static_cast<std::size_t>(std::max(result.componentsStored, 0)),
      kMissing);
}

// Statistics that merge the samples of all rows and windows into one value per component.
enum class Pooled { Maximum, Minimum, Mean, Median, StdDev };

// Calls add(component, value) for every valid sample of every row inside its windows; false when
// no row had a window.
template <typename Add>
bool ForEachWindowSample(ConstRowList rows, const std::string& startText, const std::string& endText, Add add) {
  bool found = false;
  for (const CRow* row : rows) {
    const std::vector<FrameWindow> windows = RowWindows(*row, startText, endText);
    // A window counts as found even if it holds no valid sample, so true does not promise that add
    // was called.
    found = found || !windows.empty();
    const int32_t frames = row->GetFrameCount();
    const size_t stored = static_cast<size_t>(std::max(row->componentsStored, 0));
    const float* samples = row->samples.data();
    // Bounding by the stored count keeps the inner loop from reading into the next frame. It also
    // keeps c below PooledComponents, which the callers use to size the arrays that add indexes.
    const int32_t components = std::min<int32_t>(row->componentsUsed, static_cast<int32_t>(stored));
    for (const FrameWindow& w : windows) {
      // Clamping to the row makes a window of -3 to 500 on a 200-frame row run from 1 to 200.
      // Windows that overlap pass their shared samples to add once each.
      const int32_t last = std::min(w.last, frames);
      for (int32_t f = std::max(w.first, 1); f <= last; ++f) {
        const float* frame = samples + static_cast<size_t>(f - 1) * stored;
        for (int32_t c = 0; c < components; ++c)
          if (frame[c] != kMissing) add(c, frame[c]);
      }
    }
  }
  return found;
}

// The widest row decides, so narrower rows simply contribute nothing to the higher components. An
// empty list gives 0.
int32_t PooledComponents(ConstRowList rows) {
  int32_t components = 0;
  for (const CRow* row : rows) components = std::max(components, row->componentsUsed);
  return components;
}

// A value beyond a float's range (a deviation can be) is stored as missing and counted in beyond,
// when given.
void ComputePooled(Pooled statistic, const std::string& startText, ConstRowList rows, CRow& result,
                   const std::string& endText, std::size_t* beyond = nullptr) {
  // Cleared before the rows are read, so result must not be one of the rows.
  result.samples.clear();
  const int32_t components = PooledComponents(rows);
  result.componentsStored = result.componentsUsed = components;
  std::vector<double> values(static_cast<size_t>(components), kMissing);
  std::vector<int32_t> counts(static_cast<size_t>(components), 0);
  if (statistic == Pooled::Median || statistic == Pooled::StdDev) {
    std::vector<SignalStatistics> statistics;
    CollectWindowStatistics(statistics, rows, startText, endText);
    for (size_t c = 0; c < statistics.size() && c < values.size(); ++c) {
      SignalStatistics& s = statistics[c];
      counts[c] = s.count;
      if (statistic == Pooled::Median) {
        values[c] = s.GetMedian();
      } else {
        // Compute has to run before standardDeviation is read. A deviation needs two values, so a
        // component with only one gets the missing marker.
        s.Compute();
        values[c] = s.count >= 2 ? s.standardDeviation : kMissing;
      }
    }
  } else {
    // The extremes and the mean need no stored values.
    double* value = values.data();
    int32_t* n = counts.data();
    if (statistic == Pooled::Mean) {
      // The values start out as the missing marker, which would otherwise be added into the sum.
      for (double& v : values) v = 0.0;
      ForEachWindowSample(rows, startText, endText, [&](int32_t c, float v) {
        value[c] += v;
        ++n[c];
      });
      for (size_t c = 0; c < values.size(); ++c) values[c] = counts[c] > 0 ? values[c] / counts[c] : kMissing;
    } else if (statistic == Pooled::Maximum) {
      ForEachWindowSample(rows, startText, endText, [&](int32_t c, float v) {
        // The first sample is taken unconditionally, so the initial marker never competes as an
        // extreme.
        if (n[c]++ == 0 || v > value[c]) value[c] = v;
      });
    } else {
      ForEachWindowSample(rows, startText, endText, [&](int32_t c, float v) {
        if (n[c]++ == 0 || v < value[c]) value[c] = v;
      });
    }
  }
  // Without any valid sample the result stays empty but keeps its component counts. If at least
  // one component has values, the others are stored as missing, so the result is one full frame.
  if (std::all_of(counts.begin(), counts.end(), [](int32_t n) { return n == 0; })) return;
  std::size_t past = 0;
  for (size_t c = 0; c < values.size(); ++c)
    result.samples.push_back(counts[c] > 0 ? kw::data::StoredFloat(values[c], past) : kMissing);
  if (beyond != nullptr) *beyond += past;
}

// Statistics that give a separate value for each window of a single row.
enum class PerWindow { Rms, Sum, Integral };

// Sampling rate of the integral; 0 when the row's file is not open.
float IntegralRate(const CRow& row) {
  if (!FindOpenMotionFile(row.fileName)) return 0.0f;
  return WindowRate(row);
}

void ComputePerWindow(PerWindow statistic, const std::string& startText, const std::string& endText,
                      CRow& result, const CRow& sourceRow, std::vector<double>* exact, std::size_t* beyond) {
  const CRow source = sourceRow;  // the result may be the source
  std::size_t past = 0;
  result.samples.clear();
  if (exact) exact->clear();
  result.componentsStored = result.componentsUsed = source.componentsUsed;
  // Only the integral depends on a rate; the 1 lets the other statistics pass the check below. An
  // integral without a positive rate leaves the result empty.
  const float rate = statistic == PerWindow::Integral ? IntegralRate(source) : 1.0f;
  if (rate <= 0.0f) return;
  const std::vector<FrameWindow> windows = RowWindows(source, startText, endText);
  for (int32_t c = 0; c < source.componentsUsed; ++c) {
    for (const FrameWindow& w : windows) {
      // A sum of floats can pass a float's range.
      double sum = 0.0;
      int32_t n = 0;
      const int32_t first = std::max(w.first, 1);
      const int32_t last = std::min(w.last, source.GetFrameCount());
      for (int32_t f = first; f <= last; ++f) {
        const float v = source.GetValue(f, c);
        if (statistic == PerWindow::Integral) {
          // Each step adds the trapezoid between a frame and the one before it, so the first frame
          // only serves as a left edge. Values 2, 4, 6 at rate 100 give (3 + 5) / 100 = 0.08. One
          // missing sample drops the intervals on both sides of it, and a one-frame window yields
          // nothing.
          if (f == first) continue;
          const float before = source.GetValue(f - 1, c);
          if (v == kMissing || before == kMissing) continue;
          sum += (static_cast<double>(before) + v) * 0.5;
        } else {
          if (v == kMissing) continue;
          // Widened before multiplying, so that squaring a large float cannot overflow. Values 3
          // and 4 give the root of 25 / 2, about 3.54.
          sum += statistic == PerWindow::Rms ? static_cast<double>(v) * v : v;
        }
        ++n;
      }
      // A window without usable samples adds no entry, so the result can hold fewer values than
      // components times windows.
      if (n == 0) continue;
      double value = sum;
      if (statistic == PerWindow::Rms)
        value = std::sqrt(sum / n);
      else if (statistic == PerWindow::Integral)
        value = sum / rate;
      result.samples.push_back(kw::data::StoredFloat(value, past));
      // Pushed together with the sample, so entry i of exact is the unrounded value behind sample
      // i.
      if (exact) exact->push_back(value);
    }
  }
  // Added to the caller's counter rather than assigned, so one counter can run over several calls.
  if (beyond) *beyond += past;
}

}  // namespace

// Returns the search that was set before, so a caller can put it back later. Nothing here deletes
// either one, so the search must outlive its use; null switches event windows off.
IEventWindowSearch* kw::data::SetEventWindowSearch(IEventWindowSearch* search) {
  return std::exchange(g_eventWindowSearch, search);
}

// Averages the rows frame by frame, with the first row fixing the frame and component counts. Each
// mean divides by the valid values only: 1, missing, 3 gives 2. A result that already has a
// component layout keeps it. Its samples are reset before the rows are read, so it must not be one
// of them.
void ComputeMeanSignal(ConstRowList rows, CRow& result) {
  if (rows.empty()) return;
  const int32_t frames = rows[0]->GetFrameCount();
  const int32_t components = rows[0]->componentsUsed;
  if (result.componentsStored <= 0) result.componentsStored = result.componentsUsed = components;
  PrepareFrameResult(result, frames);
  for (int32_t f = 1; f <= frames; ++f) {
    for (int32_t c = 0; c < components; ++c) {
      // Summed in double: many rows about a large offset lose whole units in a float sum.
      double sum = 0.0;
      int32_t k = 0;
      for (const CRow* row : rows) {
        const float v = row->GetValue(f, c);
        if (v != kMissing) {
          sum += v;
          ++k;
        }
      }
      result.SetValue(f, c, k > 0 ? static_cast<float>(sum / k) : kMissing);
    }
  }
  result.rate = RateOfRows(rows);
}

// Takes the deviation around the means in meanRow, which therefore have to be computed from the
// same rows beforehand.
void ComputeMeanAndStdDevSignal(ConstRowList rows, CRow& stdDevResult, const CRow& meanRow) {
  if (rows.empty()) return;
  const int32_t frames = rows[0]->GetFrameCount();
  const int32_t components = rows[0]->componentsUsed;
  const CRow mean = meanRow;  // the result may be the mean row
  if (stdDevResult.componentsStored <= 0)
    stdDevResult.componentsStored = stdDevResult.componentsUsed = components;
  PrepareFrameResult(stdDevResult, frames);
  for (int32_t f = 1; f <= frames; ++f) {
    for (int32_t c = 0; c < components; ++c) {
      const double centre = mean.GetValue(f, c);
      double sum = 0.0;
      int32_t k = 0;
      for (const CRow* row : rows) {
        const float v = row->GetValue(f, c);
        if (v != kMissing) {
          const double d = v - centre;
          sum += d * d;
          ++k;
        }
      }
      float value = kMissing;
      // Divides by k - 1, so a single value has no deviation and stays missing: 1, 2, 3 around 2
      // gives the root of 2 / 2 = 1. A sum of squares below 1e-15 is treated as rounding noise and
      // stored as exactly 0.
      if (k >= 2) value = std::fabs(sum) < 1e-15 ? 0.0f : static_cast<float>(std::sqrt(sum / (k - 1)));
      stdDevResult.SetValue(f, c, value);
    }
  }
  stdDevResult.rate = RateOfRows(rows);
}

// Adds to whatever statistics already holds and only ever grows the list, so repeated calls pool
// their samples; pass an empty list for a fresh start. True means that a window was found, even if
// all its samples were missing.
bool CollectWindowStatistics(std::vector<SignalStatistics>& statistics, ConstRowList rows,
                             const std::string& startText, const std::string& endText) {
  if (statistics.size() < static_cast<std::size_t>(PooledComponents(rows)))
    statistics.resize(static_cast<std::size_t>(PooledComponents(rows)));
  bool valid = false;
  const bool windows = ForEachWindowSample(rows, startText, endText, [&](int32_t c, float v) {
    statistics[static_cast<std::size_t>(c)].AddValue(v);
    valid = true;
  });
  return windows || valid;
}

void ComputeWindowMaximum(const std::string& startText, ConstRowList rows, CRow& result,
                          const std::string& endText) {
  ComputePooled(Pooled::Maximum, startText, rows, result, endText);
}

void ComputeWindowMinimum(const std::string& startText, ConstRowList rows, CRow& result,
                          const std::string& endText) {
  ComputePooled(Pooled::Minimum, startText, rows, result, endText);
}

void ComputeWindowMean(const std::string& startText, ConstRowList rows, CRow& result,
                       const std::string& endText) {
  ComputePooled(Pooled::Mean, startText, rows, result, endText);
}

void ComputeWindowMedian(const std::string& startText, ConstRowList rows, CRow& result,
                         const std::string& endText) {
  ComputePooled(Pooled::Median, startText, rows, result, endText);
}

void ComputeWindowStdDev(const std::string& startText, ConstRowList rows, CRow& result,
                         const std::string& endText) {
  ComputePooled(Pooled::StdDev, startText, rows, result, endText);
}

// Same as ComputeWindowStdDev, but also adds to beyond the number of deviations too large for a
// float, which that function leaves unreported.
void ComputeWindowStdDevCounted(const std::string& startText, ConstRowList rows, CRow& result, const std::string& endText,
                         std::size_t* beyond) {
  ComputePooled(Pooled::StdDev, startText, rows, result, endText, beyond);
}

void ComputeWindowRms(const std::string& startText, const std::string& endText, CRow& result,
                      const CRow& source, std::vector<double>* exact, std::size_t* beyond) {
  ComputePerWindow(PerWindow::Rms, startText, endText, result, source, exact, beyond);
}

void ComputeWindowSum(const std::string& startText, const std::string& endText, CRow& result,
                      const CRow& source, std::vector<double>* exact, std::size_t* beyond) {
  ComputePerWindow(PerWindow::Sum, startText, endText, result, source, exact, beyond);
}

// The end text comes first here, unlike in the RMS and sum functions. Both are plain strings, so
// swapped arguments still compile.
void ComputeWindowIntegral(const std::string& endText, CRow& result, const CRow& source,
                           const std::string& startText, std::vector<double>* exact, std::size_t* beyond) {
  ComputePerWindow(PerWindow::Integral, startText, endText, result, source, exact, beyond);
}
