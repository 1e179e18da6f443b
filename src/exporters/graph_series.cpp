/*
 * Turns each graph line's signal selections into pairs of resampled curves, reports the lines left
 * without any, and reduces the curves to extremes and axis limits. The results build up in the
 * GraphLineSpec objects: collecting appends to their instance lists, the data check reads those
 * lists, and the range step stores extremes beside them. Collecting therefore has to run first,
 * and a second run on the same lines would add their curves again. Signals come from the global
 * data table and files from the global workspace list; without a table no curve is collected.
 */
#include "exporters/graph_series.h"

#include <algorithm>
#include <cmath>

#include "commands/event_creation/event_sequences.h"
#include "commands/event_creation/series_resampling.h"
#include "core/number_text.h"
#include "core/processing_log.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "exporters/export_columns.h"
#include "numerics/statistics.h"
#include "pipeline/parameter_numbers.h"
#include "pipeline/command_properties.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"

namespace kw::exporters {

namespace {

using kw::data::kMissing;

const CRow* FindAxisSignal(const std::string& file, const GraphAxisSelection& axis) {
  if (g_pDataTable == nullptr) return nullptr;
  return g_pDataTable->FindSignal(file, axis.name, SignalTypeFromName(axis.signalType),
                                  IsProcessedFolderName(axis.folder), NormalizeFolderName(axis.folder));
}

// Samples are stored frame by frame, so 12 samples of 3 components are 4 frames. The test for less
// than one component also prevents a division by zero.
int32_t FrameCount(const CRow& row) {
  return row.componentsStored < 1 ? 0 : static_cast<int32_t>(row.samples.size() / static_cast<size_t>(row.componentsStored));
}

// Frame indices first to last (from 0, inclusive) of the component.
std::vector<float> ReadSamples(const CRow& row, const std::string& component, int64_t first, int64_t last) {
  std::vector<float> values;
  if (last < first) return values;
  const int64_t c = ComponentNameToIndex(component);
  const int64_t stride = std::max(row.componentsStored, 1);
  values.reserve(static_cast<size_t>(last - first + 1));
  for (int64_t j = first; j <= last; ++j) {
    // Component 1 of 3 in frame index 4 is sample 1 + 3 * 4 = 13. An index outside the samples
    // yields a missing value instead of being skipped, so the list keeps one entry per requested
    // frame.
    const int64_t index = c + stride * j;
    values.push_back(c >= 0 && index >= 0 && index < static_cast<int64_t>(row.samples.size())
                         ? row.samples[static_cast<size_t>(index)]
                         : kMissing);
  }
  return values;
}

// False for an empty list too.
bool AnyValid(const std::vector<float>& values) {
  return std::any_of(values.begin(), values.end(), [](float v) { return v != kMissing && !std::isnan(v); });
}

// Adds the instance's curves when both have samples and valid points.
void AddInstance(GraphLineSpec& line, const std::vector<float>& x, const std::vector<float>& y) {
  if (x.empty() || y.empty()) return;
  std::vector<float> xCurve, yCurve;
  ResampleLinear(x, kGraphCurvePoints, true, xCurve);
  ResampleLinear(y, kGraphCurvePoints, false, yCurve);
  // Both curves are added or neither, so xInstances[i] and yInstances[i] belong to the same
  // instance. GraphLinesHaveData relies on this when it tests the Y list alone.
  if (!AnyValid(xCurve) || !AnyValid(yCurve)) return;
  line.xInstances.push_back(std::move(xCurve));
  line.yInstances.push_back(std::move(yCurve));
}

// Any spelling of GLOBAL comes back in capitals, which the exact comparison in
// CollectGraphSeriesCurves needs. Other owners are expanded as motion files first, and as models
// only when that gives no name.
std::vector<std::string> OwnerNames(const std::string& owner) {
  if (kw::pipeline::EqualsNoCase(owner, "GLOBAL")) return {"GLOBAL"};
  std::vector<std::string> names;
  ExpandFileNamesMotion(owner, names);
  if (names.empty()) ExpandFileNamesModels(owner, names);
  return names;
}

}  // namespace

float RescaleToPercent(float value, float minimum, float maximum) {
  const float range = maximum - minimum;
  if (range == 0.0f) return value;
  // With limits 10 and 30, 15 gives 5 * 100 / 20 = 25. Values outside the limits are not clamped:
  // 35 gives 125.
  return (value - minimum) * 100.0f / range;
}

std::string ColumnLetters(size_t column) {
  std::string letters;
  ++column;
  while (column > 0) {
    // The letters have no zero digit, hence the decrement before each one. Column 27 enters as 28,
    // drops to 27 and gives B with 1 left over; that drops to 0 and gives A, so the result is
    // "AB".
    --column;
    letters.insert(letters.begin(), static_cast<char>('A' + column % 26));
    column /= 26;
  }
  return letters;
}

void CollectGraphSeriesCurves(std::vector<GraphLineSpec>& series) {
  for (GraphLineSpec& line : series) {
    for (const std::string& name : OwnerNames(line.owners)) {
      ZIdCapDataFile* file = g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->FindFile(name) : nullptr;
      const CRow* x = FindAxisSignal(name, line.x);
      const CRow* y = FindAxisSignal(name, line.y);
      if (x == nullptr || y == nullptr) continue;
      if (name == "GLOBAL") {
        // The shorter signal sets the length, so X and Y cover the same frames. With no frames the
        // last index is -1, ReadSamples returns nothing and AddInstance drops the pair.
        const int64_t n = std::min(FrameCount(*x), FrameCount(*y));
        AddInstance(line, ReadSamples(*x, line.x.component, 0, n - 1), ReadSamples(*y, line.y.component, 0, n - 1));
        continue;
      }
      if (file == nullptr) continue;
      std::vector<std::string> sequence = line.eventSequence;
      // An empty sequence becomes BOF to EOF, and a single event runs from that event to EOF, so
      // the search below has at least two labels.
      if (sequence.empty()) sequence.push_back("BOF");
      if (sequence.size() == 1) sequence.push_back("EOF");
      const bool sameRate = x->rate == y->rate;
      // Declared outside the loop because each search is passed the start left by the one before;
      // resetting it inside would restart the search on each pass.
      float start = -1.0f, end = -1.0f;
      while (FindEventSequenceRanges(sequence, start, file->GetFileName(), line.excludedEvents, end, -1.0f)) {
        const int32_t f1 = x->TimeToFrame(start), f2 = x->TimeToFrame(end);
        const int32_t g1 = sameRate ? f1 : y->TimeToFrame(start), g2 = sameRate ? f2 : y->TimeToFrame(end);
        if (f1 == -999999 || g1 == -999999) continue;  // the file is not open
        // TimeToFrame counts frames from 1 and ReadSamples from 0: frames 1 to 50 are indices 0 to
        // 49.
        AddInstance(line, ReadSamples(*x, line.x.component, f1 - 1, f2 - 1),
                    ReadSamples(*y, line.y.component, g1 - 1, g2 - 1));
      }
    }
  }
}

bool GraphLinesHaveData(const std::vector<GraphLineSpec>& series, CProcessingLog& log) {
  // Settled before the loop because it decides the level of each message: a line without data is a
  // warning while another line has some, and an error when none has.
  const bool any = std::any_of(series.begin(), series.end(),
                               [](const GraphLineSpec& line) { return !line.yInstances.empty(); });
  for (size_t i = 0; i < series.size(); ++i) {
    const GraphLineSpec& line = series[i];
    if (!line.yInstances.empty()) continue;
    std::vector<std::string> owners = OwnerNames(line.owners);
    std::string why = "no file of its owners " + line.owners + " has " + line.y.signalType + "::" + line.y.folder +
                      "::" + line.y.name + " and " + line.x.signalType + "::" + line.x.folder + "::" + line.x.name +
                      " over its event range";
    // Events found in none of the files explain the gap better than the general reason, so they
    // replace it.
    const std::vector<std::string> absent = EventsNoFileHas(line.eventSequence, owners);
    if (!absent.empty()) {
      why = "no file of its owners " + line.owners + " has the event";
      for (size_t e = 0; e < absent.size(); ++e) why += (e == 0 ? " " : ", ") + absent[e];
    }
    log.AddString(std::string(any ? "\tWarning! " : "\tError! ") + "The graph's line " + std::to_string(i + 1) +
                      " has no data: " + why + ".",
                  any ? LOG_WARNING : LOG_ERROR);
  }
  if (!any) log.AddString("\tError! No line of the graph has data; no file was written.", LOG_ERROR);
  return any;
}

GraphAxisRanges ComputeGraphAxisRanges(std::vector<GraphLineSpec>& series) {
  std::vector<float> xMaxima, xMinima, yMaxima, yMinima;
  for (GraphLineSpec& line : series) {
    line.xMaximum = MaxOfRows(line.xInstanceMaxima, line.xInstances);
    xMaxima.push_back(line.xMaximum);
    line.xMinimum = MinOfRows(line.xInstanceMinima, line.xInstances);
    xMinima.push_back(line.xMinimum);
    const bool explicitRange = kw::pipeline::EqualsNoCase(line.y.range, "EXPLICIT");
    line.yMaximum = MaxOfRows(line.yInstanceMaxima, line.yInstances);
    // Only the value passed on to the axis changes; line.yMaximum keeps the extreme of the curves.
    // A text that is not a number falls back to that extreme. The limit still competes with the
    // other lines: an explicit 50 beside a line reaching 80 leaves the axis at 80.
    yMaxima.push_back(explicitRange && !line.y.maximum.empty()
                          ? kw::core::DoubleToFloat(kw::pipeline::PlainNumberOf(line.y.maximum).value_or(line.yMaximum))
                          : line.yMaximum);
    line.yMinimum = MinOfRows(line.yInstanceMinima, line.yInstances);
    // Tested apart from the maximum, so a line may fix one limit and take the other from its
    // curves.
    yMinima.push_back(explicitRange && !line.y.minimum.empty()
                          ? kw::core::DoubleToFloat(kw::pipeline::PlainNumberOf(line.y.minimum).value_or(line.yMinimum))
                          : line.yMinimum);
  }
  GraphAxisRanges ranges;
  // A line without curves brings a maximum of -999999 and a minimum of 1e9, which the extremes of
  // lines with data override.
  ranges.xMaximum = MaxOfValid(xMaxima);
  ranges.xMinimum = MinOfValid(xMinima);
  ranges.yMaximum = MaxOfValid(yMaxima);
  ranges.yMinimum = MinOfValid(yMinima);
  return ranges;
}

}  // namespace kw::exporters
