// Metric_Signal_Value_At_Event.

#include "commands/metric/value_at_event_metric.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "commands/event_creation/event_command_support.h"
#include "commands/metric/metric_support.h"
#include "data/motionfile/motion_file.h"
#include "pipeline/parameter_evaluation.h"
#include "commands/signal_math/signal_command_support.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/signal_statistics.h"
#include "data/signal_types.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_signals.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"
#include "workspace/model_signals.h"
#include "workspace/real_time_signals.h"

using namespace kw::metrics;

namespace {

// Mean and sample deviation of the values other than -999999 (-999999 when there are too few).
std::pair<float, float> MeanAndDeviation(const std::vector<float>& values) {
  // Missing values are left out rather than averaged in: {2, 4, -999999} gives mean 3 and a
  // deviation from two values. One value gives a mean but a missing deviation, and an empty list
  // gives both missing.
  SignalStatistics s;
  for (float v : values)
    if (v != kMissing) s.AddValue(v);
  s.Compute();
  return {s.count > 0 ? static_cast<float>(s.mean) : kMissing,
          s.count > 1 ? static_cast<float>(s.standardDeviation) : kMissing};
}

// Takes a zero-based frame, while the row's TimeToFrame counts from 1, so callers subtract 1
// first. Samples lie frame after frame: with 3 stored components, frame 2 and component 1 are at
// index 2 * 3 + 1 = 7.
float SampleAt(const CRow& row, int32_t frame0, int32_t component) {
  const int64_t at = static_cast<int64_t>(frame0) * row.componentsStored + component;
  // The frame is tested by itself because a negative one can still give a valid index: frame -1
  // and component 1 in a row of one stored component come to 0.
  if (frame0 < 0 || at < 0 || at >= static_cast<int64_t>(row.samples.size())) return kMissing;
  return row.samples[static_cast<size_t>(at)];
}

}  // namespace

CCommandMetricSignalValueAtEvent::CCommandMetricSignalValueAtEvent() {
  SetNames({"Metric_Signal_Value_At_Event", "Signal_Value_At_Event"});
  Description = "Creates a metric from the value of a signal at an event.";
  IsRealTimeCapable = true;
  AddAliasedParameter({"RESULT_METRIC_NAME", "METRIC_NAME"}, "", PARAM_TEXT, false);
  AddAliasedParameter({"RESULT_METRIC_FOLDER", "METRIC_FOLDER"}, "PROCESSED", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddParameter("SIGNAL_COMPONENTS", PARAM_TEXT, "", true);
  DescribeNumber("SIGNAL_COMPONENTS", kw::pipeline::SignalComponents("ALL|X|Y|Z|R"));
  AddParameter("EVENT_NAME", PARAM_TEXT, "", false);
  AddParameter("GENERATE_MEAN_AND_STDDEV", PARAM_SWITCH, "TRUE", true);
  AddParameter("APPEND_TO_EXISTING_VALUES", PARAM_SWITCH, "FALSE", true);
  AddParameter("GENERATE_VECTOR_LENGTH_METRIC", PARAM_SWITCH, "FALSE", true);
  AddParameter("RETAIN_NO_DATA_VALUES", PARAM_SWITCH, "FALSE", true);
}

bool CCommandMetricSignalValueAtEvent::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  // The name count below is tested even after this fails, so one pass logs both problems.
  bool ok = CheckSignalParameters(properties, log, false);
  std::vector<std::string> names;
  properties.GetListValue("SIGNAL_NAME", names);
  if (names.size() > 1) {
    log.AddString("Only one SIGNAL_NAME is allowed for SIGNAL_VALUE_AT_EVENT command!", LOG_INFORMATION);
    ok = false;
  }
  return ok;
}

std::vector<int32_t> CCommandMetricSignalValueAtEvent::SelectComponents(const std::vector<std::string>& list,
                                                                         const CRow& row) {
  std::vector<int32_t> components;
  const int32_t used = row.componentsUsed;
  // ALL is looked for in the first entry alone; an empty list means the same.
  if (list.empty() || CompareNoCase(list[0], "ALL") == 0) {
    for (int32_t c = 0; c < used; ++c) components.push_back(c);
    return components;
  }
  for (const std::string& entry : list) {
    // The order and repeats of the list carry over into the result, and so into the layout of each
    // metric frame.
    const int32_t index = ComponentIndexFromLetter(entry);
    if (index >= 0 && index < used) components.push_back(index);
  }
  return components;
}

// Works in two passes: the first fills one metric row per selected file, the second reads those
// rows back for the means and deviations. Rejected parameters still return true; a GLOBAL
// selection returns false.
bool CCommandMetricSignalValueAtEvent::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  const CProcessingStep step = kw::commands::MakeProcessingStep(*this);
  const ResolvedSignals signals = kw::events::ResolveOwnSignals(*this, log);
  std::vector<std::string> componentList;
  GetTrimmedListValue("SIGNAL_COMPONENTS", componentList);
  const std::string eventName = GetValue("EVENT_NAME");
  log.AddMessageArg(24149, eventName);
  const std::string name = GetValue("RESULT_METRIC_NAME");
  const std::string folder = GetValue("RESULT_METRIC_FOLDER");
  log.AddMessageArg(24025, "METRIC::" + folder + "::" + name);
  const bool generate = GetBoolValue("GENERATE_MEAN_AND_STDDEV");
  const bool append = GetBoolValue("APPEND_TO_EXISTING_VALUES");
  const bool vectorLength = GetBoolValue("GENERATE_VECTOR_LENGTH_METRIC");
  const bool retain = GetBoolValue("RETAIN_NO_DATA_VALUES");
  if (kw::events::SelectionIsGlobal()) {
    log.AddMessage(25038);
    return false;
  }
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  bool inconsistent = false;
  // Holds the width of the last signal found. The second pass sizes its summary rows by it and
  // skips metric rows stored with another width.
  int32_t components = 0;
  std::vector<std::string> fileNames;
  for (int32_t a = 0; files && a < files->GetSelectedCount(); ++a) {
    const std::string fileName = files->GetSelectedName(a);
    log.AddMessageArg(24000, fileName);
    // Rows are made only for open motion files.
    if (!OpenMotionFile(fileName)) continue;
    // Noted before the signal is looked up, so the second pass also visits files that got no
    // metric.
    fileNames.push_back(fileName);
    CRow* metric = nullptr;
    for (size_t k = 0; k < signals.size(); ++k) {
      const CRow* signal = FindSelectedFileSignal(a, k, signals);
      if (!signal) {
        log.AddMessageArg(24016, kw::events::ResolvedSignalPath(log, k, signals));
        continue;
      }
      const std::vector<int32_t> selected = SelectComponents(componentList, *signal);
      // A vector length is one value per event, however many components go into it.
      const int32_t c = vectorLength ? 1 : static_cast<int32_t>(selected.size());
      components = c;
      const CRow* event = g_pDataTable->FindSignal(fileName, eventName, SignalTypes::EVENT_LABEL, false, "");
      bool existed = false;
      metric = FindMetric(fileName, name, folder);
      // Must be noted before the row is created, because afterwards a new row can't be told from
      // an old one and the append test below needs the difference.
      existed = metric != nullptr;
      if (!metric) metric = FindOrAddMetric(fileName, name, folder);
      if (!metric) continue;
      // Cleared before the event test, so a file that lost its event keeps no old values.
      if (!append) ResetMetric(*metric, c);
      if (!event) continue;
      // Appending needs a row that was there before and has the same width. A mismatch in one file
      // also stops the summaries of all files further down.
      if (append && (!existed || metric->componentsUsed != c)) {
        inconsistent = true;
        continue;
      }
      metric->componentsStored = metric->componentsUsed = c;
      size_t beyond = 0;
      for (float t : event->CopyComponentToArray(0)) {
        // An event before the signal's first frame gives a negative index here, which SampleAt
        // answers with the missing value.
        const int32_t f = signal->TimeToFrame(t) - 1;
        std::vector<float> values;
        bool missing = false;
        for (int32_t component : selected) {
          values.push_back(SampleAt(*signal, f, component));
          missing = missing || values.back() == kMissing;
        }
        // With no component selected the loop above tests nothing, so component 0 tells whether
        // the frame holds data.
        if (selected.empty()) missing = SampleAt(*signal, f, 0) == kMissing;
        // One missing component drops the whole occurrence: (1, -999999, 3) adds nothing unless
        // no-data values are retained, and then all three are stored as they are.
        if (missing && !retain) continue;
        if (vectorLength) {
          // Summed in double, since the square of a large float can pass a float's range. Values
          // 3, 4 and 0 give 25 and a stored length of 5.
          double sum = 0.0;
          for (float v : values) sum += static_cast<double>(v) * v;
          metric->samples.push_back(missing ? kMissing : kw::commands::StoredFloat(std::sqrt(sum), beyond));
        } else {
          metric->samples.insert(metric->samples.end(), values.begin(), values.end());
        }
      }
      metric->history.push_back(step);
      // Reports once per signal and file how many lengths didn't fit a float, instead of once per
      // event.
      kw::commands::SayBeyondFloat(log, *metric, beyond);
    }
    // A row that was cleared above and got no value is removed, so a file without the event ends
    // with no metric rather than an empty one. Appended rows with older values stay.
    if (metric && metric->samples.empty()) metric->DeleteFromTable(*g_pDataTable);
  }
  if (inconsistent)
    log.AddString("\tInfo! No data appended because of an inconsistency in the number of components", LOG_INFORMATION);
  if (!generate || inconsistent) return true;

  CRow* globalMean = FindOrAddMetric("GLOBAL", name + "_MEAN", folder);
  CRow* globalDeviation = FindOrAddMetric("GLOBAL", name + "_STDDEV", folder);
  if (!globalMean || !globalDeviation) return true;
  ResetMetric(*globalMean, components);
  ResetMetric(*globalDeviation, components);
  // One list of values per component, gathered over all files for the GLOBAL rows.
  std::vector<std::vector<float>> pooled(static_cast<size_t>(std::max(components, 0)));
  for (const std::string& fileName : fileNames) {
    CRow* mean = FindOrAddMetric(fileName, name + "_MEAN", folder);
    CRow* deviation = FindOrAddMetric(fileName, name + "_STDDEV", folder);
    if (!mean || !deviation) continue;
    ResetMetric(*mean, components);
    ResetMetric(*deviation, components);
    // The row is looked up again and read whole, so after an append its summary covers the earlier
    // values as well as the new ones.
    const CRow* metric = FindMetric(fileName, name, folder);
    if (metric && metric->componentsStored == components) {
      for (int32_t k = 0; k < components; ++k) {
        std::vector<float> values;
        for (int32_t i = 0; i < metric->GetFrameCount(); ++i) values.push_back(SampleAt(*metric, i, k));
        // Values are pooled, not file means, so each value weighs the same: files with {1, 2, 3}
        // and {6} give a GLOBAL mean of 3, where the mean of the two file means would be 4.
        pooled[static_cast<size_t>(k)].insert(pooled[static_cast<size_t>(k)].end(), values.begin(), values.end());
        const auto [m, s] = MeanAndDeviation(values);
        mean->samples.push_back(m);
        deviation->samples.push_back(s);
      }
      mean->history.push_back(step);
      deviation->history.push_back(step);
    }
    // The summary rows were made before it was known whether the file has a usable metric; those
    // left without a frame are taken out again.
    if (mean->GetFrameCount() == 0) mean->DeleteFromTable(*g_pDataTable);
    if (deviation->GetFrameCount() == 0) deviation->DeleteFromTable(*g_pDataTable);
  }
  // A component without a value in any file still gets its entry, as the missing value, so the
  // GLOBAL rows keep their full width.
  for (const std::vector<float>& values : pooled) {
    const auto [m, s] = MeanAndDeviation(values);
    globalMean->samples.push_back(m);
    globalDeviation->samples.push_back(s);
  }
  globalMean->history.push_back(step);
  globalDeviation->history.push_back(step);
  return true;
}

CCommandMetricSignalValuesInSequence::CCommandMetricSignalValuesInSequence() {
  SetNames({"Metric_Signal_Values_In_Sequence"});
  Description =
      "Get the values of a signal at a number of frames within an Event Sequence\n"
      "Frames Type : 1=Point Frames, 2=Data Frames, 3=Interpolate";
  AddParameter("RESULT_METRIC_NAME", PARAM_TEXT, "", false);
  AddParameter("RESULT_METRIC_FOLDER", PARAM_TEXT, "PROCESSED", true);
  AddParameter("EXPRESSION", PARAM_TEXT, "", false);
  // The three lists are alternatives: Execute uses percentages if there are any, else time
  // offsets, else frame offsets.
  AddParameter("PERCENT_LIST", PARAM_TEXT, "", true);
  AddParameter("TIME_OFFSET_LIST", PARAM_TEXT, "", true);
  AddParameter("FRAME_OFFSET_LIST", PARAM_TEXT, "", true);
  // Execute tests for 1 and 3; other numbers read the signal's own frames, as 2 does.
  AddParameter("USE_FRAMES_TYPE", PARAM_SWITCH, "1", true);
  DescribeNumber("USE_FRAMES_TYPE", kw::pipeline::WholeNumber().AtLeast(0));
  // Instances count from 1, and 0 takes all of them.
  AddParameter("SEQUENCE_INSTANCE", PARAM_TEXT, "0", true);
  DescribeNumber("PERCENT_LIST", kw::pipeline::RealNumber().List());
  DescribeNumber("TIME_OFFSET_LIST", kw::pipeline::RealNumber().List());
  DescribeNumber("FRAME_OFFSET_LIST", kw::pipeline::WholeNumber().List());
  DescribeNumber("SEQUENCE_INSTANCE", kw::pipeline::WholeNumber().OrExpression());
  AddParameter("EVENT_SEQUENCE", PARAM_TEXT, "", true);
  AddParameter("EXCLUDE_EVENTS", PARAM_TEXT, "", true);
  AddParameter("GENERATE_MEAN_AND_STDDEV", PARAM_SWITCH, "TRUE", true);
  AddParameter("APPEND_TO_EXISTING_VALUES", PARAM_SWITCH, "FALSE", true);
  AddParameter("RETAIN_NO_DATA_VALUES", PARAM_SWITCH, "TRUE", true);
}

bool CCommandMetricSignalValuesInSequence::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool ok = true;
  // The loop goes on after a failure, so every empty parameter is named in one pass.
  for (const char* name : {"EXPRESSION", "RESULT_METRIC_NAME", "RESULT_METRIC_FOLDER"}) {
    if (!properties.GetValue(name).empty()) continue;
    log.AddMessageArg(25118, name);
    ok = false;
  }
  return ok;
}

namespace {

// The rate of an evaluated signal from its length in the file; 0 when the length fits none.
float EvaluatedSignalRate(const CRow& signal, const ZIdCapDataFile& file) {
  // The rate follows from how many samples fall on each point frame. With 200 point frames at 100
  // Hz and 10 analog samples per frame, 200 samples give 100 Hz, 2000 give 1000 Hz, 800 give 4 *
  // 100 = 400 Hz, and 250 fit nothing and give 0.
  const float pointRate = FilePointRate(file);
  const int64_t frames = signal.GetFrameCount(), points = file.m_FrameCount, ratio = file.m_AnalogSamplesPerFrame;
  if (points <= 0) return 0.0f;
  if (frames == points) return pointRate;
  if (ratio > 0 && frames == points * ratio)
    return file.m_PointRate == 0.0f ? file.m_AnalogRate : static_cast<float>(ratio) * file.m_PointRate;
  // The second test keeps out an empty signal, whose remainder is 0 too.
  if (frames % points == 0 && frames / points > 1) return static_cast<float>(frames / points) * pointRate;
  return 0.0f;
}

}  // namespace

// For each file, finds the instances of the sequence, evaluates the expression, and stores the
// chosen points of an instance side by side as one frame. Summaries come from the finished row,
// and the pooled means are written after the last file.
bool CCommandMetricSignalValuesInSequence::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return false;
  const CProcessingStep step = kw::commands::MakeProcessingStep(*this);
  std::vector<std::string> sequence, exclusions;
  GetListValue("EVENT_SEQUENCE", sequence);
  GetListValue("EXCLUDE_EVENTS", exclusions);
  sequence = CompleteSequence(sequence);
  const std::string instanceText = GetValue("SEQUENCE_INSTANCE");
  std::vector<float> percents, offsets;
  std::vector<int> frameOffsets;
  GetDoubleListValue("PERCENT_LIST", percents);
  GetDoubleListValue("TIME_OFFSET_LIST", offsets);
  GetIntListValue("FRAME_OFFSET_LIST", frameOffsets);
  // Limits keep the points inside the instance: 120 percent reads its end and a negative offset
  // its start. Time and frame offsets past the end can't be limited here, as the length differs by
  // instance, and are skipped later.
  for (float& p : percents) p = std::clamp(p, 0.0f, 100.0f);
  for (float& o : offsets) o = std::max(o, 0.0f);
  for (int& d : frameOffsets) d = std::max(d, 0);
  const std::string expression = GetValue("EXPRESSION");
  const std::string name = GetValue("RESULT_METRIC_NAME");
  const std::string folder = GetValue("RESULT_METRIC_FOLDER");
  const bool generate = GetBoolValue("GENERATE_MEAN_AND_STDDEV");
  const bool append = GetBoolValue("APPEND_TO_EXISTING_VALUES");
  const int framesType = GetIntValue("USE_FRAMES_TYPE");
  // Lives across the file loop and grows to the widest row met; a narrower file adds to its
  // leading components alone.
  std::vector<SignalStatistics> pooled;
  for (const SelectionEntry& entry : AllSelectionEntries()) {
    ZIdCapDataFile* file = OpenMotionFile(entry.name);
    log.AddMessageArg(24000, entry.name);
    // Rows are made only for open motion files.
    if (!file) {
      log.AddMessage(25080);
      continue;
    }
    if (!RangeEventsFound(ScriptName(), entry.name, sequence, log)) {
      // Without the events, old values would pass for results of this run, so the row goes unless
      // values are being appended.
      if (!append) DeleteMetric(entry.name, name, folder);
      continue;
    }
    CRow* metric = FindMetric(entry.name, name, folder);
    if (!metric) {
      metric = FindOrAddMetric(entry.name, name, folder);
      if (!metric) continue;
      // A new row starts with one component even when appending; its real width is set once the
      // instances have been read.
      ResetMetric(*metric, 1);
    } else if (!append) {
      ResetMetric(*metric, 1);
    }
    // Evaluated anew for each file, because the instance may be given as an expression.
    const int n = EvaluateIntParameter(instanceText, entry.name, log);
    const std::vector<std::pair<float, float>> instances = SequenceInstances(*file, sequence, exclusions);
    std::unique_ptr<CRow> signal;
    if (instances.empty()) {
      log.AddMessage(25080);
    } else if (n < 0 || n > static_cast<int>(instances.size())) {
      log.AddMessageArg(25117, std::to_string(n));
    } else if (EvaluateSignalParameter(expression, entry.name, signal) == 0 && signal) {
      const float rate = EvaluatedSignalRate(*signal, *file);
      // A signal whose length fits no rate has no usable time axis, so it adds no frames.
      if (rate > 0.0f) {
        // Both rates must be in place before the lambdas below are called, since they turn event
        // times into frames and ownFrame divides by the point rate.
        signal->rate = rate;
        signal->pointRate = FilePointRate(*file);
        const int32_t c = signal->componentsUsed;
        const int32_t stored = signal->componentsStored;
        const auto valueAt = [&](int32_t g, int32_t j) {
          // Frames count from 1 here, unlike in SampleAt: frame 5, component 2 of a row with 3
          // stored components is at 4 * 3 + 2 = 14.
          const int64_t at = static_cast<int64_t>(g - 1) * stored + j;
          return at >= 0 && at < static_cast<int64_t>(signal->samples.size()) ? signal->samples[static_cast<size_t>(at)]
                                                                                : kMissing;
        };
        const auto frameOf = [&](float t) {
          return framesType == 1 ? signal->TimeToPointFrame(t) : signal->TimeToFrame(t);
        };
        // The signal's own frame of a frame of frameOf: at point frames, the one that begins the point
        // frame (a signal sampled faster than the points holds several in each).
        const auto ownFrame = [&](int32_t g) {
          // With points at 100 Hz and the signal at 1000 Hz, point frame 6 begins at 5 / 100 =
          // 0.05 s, which is the signal's frame 51.
          return framesType == 1 ? signal->TimeToFrame(static_cast<float>(g - 1) / signal->pointRate) : g;
        };
        std::vector<float> values;
        const auto appendAt = [&](float t) {
          if (framesType == 3) {
            int32_t lower = 0, upper = 0;
            float q = 0.0f;
            signal->TimeToBracketingFrames(t, lower, upper, q);
            for (int32_t j = 0; j < c; ++j) {
              const float a = valueAt(lower, j), b = valueAt(upper, j);
              // Both neighbours must be present, as blending with -999999 would give a number that
              // looks like data. Values 10 and 20 with a fraction of 0.25 give 12.5.
              values.push_back(a == kMissing || b == kMissing ? kMissing : a + (b - a) * q);
            }
          } else {
            const int32_t g = ownFrame(frameOf(t));
            for (int32_t j = 0; j < c; ++j) values.push_back(valueAt(g, j));
          }
        };
        // Frames are kept aside until all instances are read, because the row's width depends on
        // the longest of them.
        std::vector<std::vector<float>> frames;
        for (size_t i = 0; i < instances.size(); ++i) {
          if (n != 0 && static_cast<int>(i) + 1 != n) continue;
          const auto [ts, te] = instances[i];
          values.clear();
          if (!percents.empty()) {
            // From 1.0 s to 2.0 s, 25 percent reads 1.25 s. All components of one point come
            // before those of the next, so three percentages of a three-component signal make a
            // frame of 9 values.
            for (float x : percents) appendAt(ts + x * 0.01f * (te - ts));
          } else if (!offsets.empty()) {
            // An instance of 0.3 s with offsets 0.1, 0.2 and 0.5 gives two points, so frames of
            // one run can differ in width.
            for (float o : offsets)
              if (ts + o <= te) appendAt(ts + o);
          } else {
            // Offsets are added in the chosen kind of frame and converted to the signal's own
            // frame afterwards, so with type 1 they count point frames. Type 3 doesn't interpolate
            // here.
            const int32_t b = frameOf(ts), e = frameOf(te);
            for (int d : frameOffsets)
              if (b + d <= e)
                for (int32_t j = 0; j < c; ++j) values.push_back(valueAt(ownFrame(b + d), j));
          }
          // Skipped offsets append nothing: an instance they all skip gives no frame.
          if (values.empty() && c > 0) {
            log.AddString(FormatStdString("\tWarning! Instance %d (%.3f s to %.3f s) gave no value: every offset lies "
                                          "past its end.",
                                          static_cast<int>(i) + 1, static_cast<double>(ts), static_cast<double>(te)),
                          LOG_WARNING);
            continue;
          }
          frames.push_back(values);
        }
        // Every frame as wide as the widest instance; a shorter one is padded with missing values.
        size_t width = static_cast<size_t>(std::max(metric->componentsStored, c));
        for (const auto& f : frames) width = std::max(width, f.size());
        // Width is at least that of the row, so a filled row takes narrower frames and refuses
        // wider ones: a row of 6 pads frames of 3 but rejects frames of 9. An empty row takes any
        // width.
        if (!metric->samples.empty() && width != static_cast<size_t>(metric->componentsStored)) {
          log.AddString("\tError! Cannot append values because the existing metric item has a different number of "
                        "components.",
                        LOG_ERROR);
          // Dropping the frames and restoring the width leaves the stored values as they were.
          frames.clear();
          width = static_cast<size_t>(metric->componentsStored);
        }
        metric->componentsStored = metric->componentsUsed = static_cast<int32_t>(width);
        for (auto& f : frames) {
          f.resize(width, kMissing);
          metric->samples.insert(metric->samples.end(), f.begin(), f.end());
        }
      }
      metric->history.push_back(step);
    }
    if (!generate) continue;
    const int32_t components = std::max(metric->componentsStored, 1);
    if (pooled.size() < static_cast<size_t>(components)) pooled.resize(static_cast<size_t>(components));
    // The mean and deviation of the row computed here, never from expression text built from names.
    std::vector<float> means, deviations;
    for (int32_t k = 0; k < components; ++k) {
      std::vector<float> column;
      // Reads the whole row, so with append both the file's summary and the pool include values
      // from earlier runs.
      for (int32_t f = 0; f < metric->GetFrameCount(); ++f) column.push_back(SampleAt(*metric, f, k));
      for (float v : column)
        if (v != kMissing) pooled[static_cast<size_t>(k)].AddValue(v);
      const auto [m, s] = MeanAndDeviation(column);
      means.push_back(m);
      deviations.push_back(s);
    }
    for (const auto& [suffix, row] : {std::pair{"_MEAN", &means}, std::pair{"_STDDEV", &deviations}}) {
      CRow* out = FindOrAddMetric(entry.name, name + suffix, folder);
      if (!out) continue;
      // Summaries are replaced even when appending, because the means above already cover the full
      // row.
      ResetMetric(*out, components);
      out->samples = *row;
      out->history.push_back(step);
    }
  }
  if (generate) {
    CRow* global = FindOrAddMetric("GLOBAL", name + "_MEAN", folder);
    if (global) {
      if (!append || global->componentsStored != static_cast<int32_t>(pooled.size()))
        ResetMetric(*global, static_cast<int32_t>(pooled.size()));
      // Cleared whether or not the row was reset, so GLOBAL holds one frame of pooled means.
      global->samples.clear();
      for (SignalStatistics& s : pooled) {
        s.Compute();
        global->samples.push_back(s.count > 0 ? static_cast<float>(s.mean) : kMissing);
      }
      global->history.push_back(step);
    }
  }
  return true;
}

// For each signal, looks at the newest live event and appends one frame when that event is new and
// the signal has reached it. Most of the tests below decide whether to wait for a later call or to
// drop the event for good.
void CCommandMetricSignalValueAtEvent::PrepareRealTime() {
  IRealTimeSignals* engine = kw::workspace::RealTimeSignals();
  if (engine == nullptr) return;
  CProcessingLog log;  // nothing of it is shown
  const CProcessingStep step = kw::commands::MakeProcessingStep(*this);
  std::string text = GetScriptText();
  ParseCommandText(text, *this);
  const ResolvedSignals signals = kw::events::ResolveOwnSignals(*this, log);
  const std::string eventName = GetValue("EVENT_NAME");
  const std::string name = GetValue("RESULT_METRIC_NAME");
  const std::string folderText = GetValue("RESULT_METRIC_FOLDER");
  if (eventName.empty() || name.empty()) {
    // Goes to the engine because the local log isn't shown.
    engine->ReportLine("Error! " + ScriptName() + ": the event and metric names are required.");
    return;
  }
  const bool vectorLength = GetBoolValue("GENERATE_VECTOR_LENGTH_METRIC");
  CDataTable& table = engine->Table();
  const int32_t n = engine->BufferedFrameCount();
  for (size_t k = 0; k < signals.size(); ++k) {
    const CRow* signal = kw::events::FindResolvedSignalIn(table, kRealTimeFileName, k, signals);
    if (signal == nullptr) continue;
    const int32_t used = std::max(signal->componentsUsed, 1);
    CRow* metric = kw::workspace::LiveRow(*engine, name, SignalTypes::METRIC, true, NormalizeFolderName(folderText),
                                          vectorLength ? 1 : used);
    if (metric == nullptr) continue;
    // Done before the event is looked up, so the window moves on in calls without an event too.
    kw::workspace::KeepLiveWindow(*metric, n);
    const CRow* event = table.FindSignal(kRealTimeFileName, eventName, SignalTypes::EVENT_LABEL, false, "");
    if (event == nullptr || event->samples.empty()) continue;
    const float t = event->samples.back();
    // The same event, also after the live times' origin moved on.
    const double at = static_cast<double>(t) + engine->LiveTimeOrigin();
    // Falls back to 1 so the tolerance below doesn't divide by zero.
    const double rate = engine->FrameRate() > 0.0f ? engine->FrameRate() : 1.0;
    // The line break keeps the two names apart, so AB with C and A with BC get different entries.
    // The start value lies before any stream time, which makes the first event count as new.
    double& handled = lastHandled_.try_emplace(signal->signalName + "\n" + name, -1.0e300).first->second;
    // A quarter of a frame, 0.0025 s at 100 Hz, absorbs the rounding of float times, so one event
    // isn't taken twice.
    if (std::abs(at - handled) < 0.25 / rate) continue;
    // An event newer than the signal's newest frame waits until the signal reaches it.
    const int32_t stored = std::max(signal->componentsStored, 1);
    const int32_t frames = static_cast<int32_t>(signal->samples.size()) / stored;
    const int32_t j = engine->RealTimeTimeToFrame(t);
    // Leaves the handled time alone, so the next call tries this event again.
    if (j > frames) continue;
    // Set before the remaining tests: an event older than the buffered signal, or one that falls
    // on a missing sample, is finished with and not tried again.
    handled = at;
    if (j < 1) continue;
    kw::workspace::RecordLiveStep(*metric, step);
    // Frames count from 1, and the two tests above keep j within 1 to the stored frame count, so
    // the pointer stays inside the samples.
    const float* values = &signal->samples[static_cast<size_t>(j - 1) * static_cast<size_t>(stored)];
    // The first component decides for the whole frame.
    if (values[0] == kMissing) continue;
    std::vector<float> appended;
    if (vectorLength) {
      double sum = 0.0;
      for (int32_t c = 0; c < used && c < stored; ++c) sum += static_cast<double>(values[c]) * values[c];
      size_t beyond = 0;  // a live length beyond a float's range is missing, not said each frame
      appended.push_back(kw::commands::StoredFloat(std::sqrt(sum), beyond));
    } else {
      // Fills up to the used count, because the live row was requested with that width.
      for (int32_t c = 0; c < used; ++c) appended.push_back(c < stored ? values[c] : kMissing);
    }
    kw::workspace::AppendLiveFrame(*metric, appended);
  }
}
