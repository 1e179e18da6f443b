// The metric statistics commands and their shared walk over files, signals and instances.

#include "commands/metric/metric_statistics.h"

#include "workspace/real_time_signals.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "commands/event_creation/event_command_support.h"
#include "commands/metric/metric_support.h"
#include "commands/signal_math/signal_command_support.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_signals.h"
#include "pipeline/result_signals.h"

using namespace kw::metrics;

void ComputeWindowStatistic(WindowStatistic statistic, ConstRowList rows, const std::string& startText,
                            const std::string& endText, CRow& result, size_t* beyond) {
  // The result is emptied first, so without rows the caller sees no samples and not those of an
  // earlier window.
  result.samples.clear();
  if (rows.empty()) return;
  // The first row decides the component count of the result; a negative count is treated as zero.
  const int32_t components = std::max(rows[0]->componentsUsed, 0);
  switch (statistic) {
    case WindowStatistic::Maximum:
      ComputeWindowMaximum(startText, rows, result, endText);
      break;
    case WindowStatistic::Minimum:
      ComputeWindowMinimum(startText, rows, result, endText);
      break;
    case WindowStatistic::Mean:
      ComputeWindowMean(startText, rows, result, endText);
      break;
    case WindowStatistic::Median:
      ComputeWindowMedian(startText, rows, result, endText);
      break;
    case WindowStatistic::StdDev:
      // The counter is handed on here, while the sum, RMS and integral branch adds its own count
      // at the end.
      ComputeWindowStdDevCounted(startText, rows, result, endText, beyond);
      // Only a frame in which every component has a deviation counts.
      if (std::find(result.samples.begin(), result.samples.end(), kMissing) != result.samples.end())
        result.samples.clear();
      break;
    case WindowStatistic::RootMeanSquared:
    case WindowStatistic::Sum:
    case WindowStatistic::Integral: {
      // These three read only the first row. Their values are taken in double from exact and
      // become floats in one place below, where those beyond a float's range are counted.
      CRow grouped;
      std::vector<double> exact;
      if (statistic == WindowStatistic::RootMeanSquared)
        ComputeWindowRms(startText, endText, grouped, *rows[0], &exact);
      else if (statistic == WindowStatistic::Sum)
        ComputeWindowSum(startText, endText, grouped, *rows[0], &exact);
      else
        ComputeWindowIntegral(endText, grouped, *rows[0], startText, &exact);
      // The services group their values by component; a frame needs every component of its window.
      result.componentsStored = result.componentsUsed = components;
      // A zero count must be caught before the remainder is taken. In both refused cases the
      // samples stay empty, which callers read as no value.
      if (components == 0 || grouped.samples.size() % static_cast<size_t>(components) != 0) break;
      const size_t windows = exact.size() / static_cast<size_t>(components);
      size_t past = 0;
      // Turns component order into frame order. With two windows and three components, exact holds
      // x1 x2 y1 y2 z1 z2, and the result becomes x1 y1 z1 x2 y2 z2.
      for (size_t w = 0; w < windows; ++w)
        for (size_t c = 0; c < static_cast<size_t>(components); ++c)
          result.samples.push_back(kw::commands::StoredFloat(exact[c * windows + w], past));
      // The count is added to the caller's total, not assigned, so the caller decides when to
      // start again from zero.
      if (beyond) *beyond += past;
      break;
    }
  }
  // Set once more after the switch, so the result leaves with the first row's count whichever
  // branch ran.
  result.componentsStored = result.componentsUsed = components;
}

int32_t WindowStatisticSamplesNeeded(WindowStatistic statistic) {
  // A deviation needs two values to differ and an integral needs an interval between two frames;
  // the other statistics have a value from a single frame.
  return statistic == WindowStatistic::StdDev || statistic == WindowStatistic::Integral ? 2 : 1;
}

namespace {

// What the frames of a metric's windows were, when too few: of the whole trial, or of its event
// windows (short of them, of the windows).
std::string WindowFramesText(size_t frames, size_t shortWindows, size_t windows, bool wholeTrial) {
  // The frame count is the largest among the short windows, hence "or fewer" when there are
  // several. With one frame, two short windows out of two read "each of its 2 event windows holds
  // one frame or fewer".
  if (wholeTrial) return FramesGivenText(frames);
  const std::string held = frames == 1 ? "one frame" : std::to_string(frames) + " frames";
  if (shortWindows == windows)
    return windows == 1 ? "its event window holds " + held
                        : "each of its " + std::to_string(windows) + " event windows holds " + held + " or fewer";
  // Reached when some windows did give a value, so the text also says that the short ones give
  // none.
  return std::to_string(shortWindows) + " of its " + std::to_string(windows) + " event windows hold " + held +
         " or fewer and give no value";
}

std::string GlobalComponentText(const CRow& row, const std::vector<int32_t>& components) {
  std::string text;
  for (int32_t k : components) text += row.GetComponentName(k) + " ";
  return text;
}

// The metric name of resolved signal k: the signal's own name plus the first entry with the
// suffix option, otherwise the entry at k (the first when the list is shorter).
std::string MetricNameFor(const std::vector<std::string>& metricNames, bool suffix, const std::string& signalName,
                          size_t k) {
  // With the suffix option, signal KNEE and entry _PEAK give KNEE_PEAK. Without it, names A and B
  // give the third signal A, which is how appended values of several signals can share one metric.
  if (metricNames.empty()) return {};
  if (suffix) return signalName + metricNames[0];
  return k < metricNames.size() ? metricNames[k] : metricNames[0];
}

}  // namespace

CCommandMetricBase::CCommandMetricBase() {
  // Either alias reaches the same parameter: the code below reads the list as METRIC_NAME, while
  // the check on result names refers to RESULT_METRIC_NAME.
  AddAliasedParameter({"RESULT_METRIC_NAME", "METRIC_NAME"}, "", PARAM_TEXT, false);
  AddAliasedParameter({"APPLY_AS_SUFFIX_TO_SIGNAL_NAME", "APPEND_SUFFIX"}, "FALSE", PARAM_SWITCH, true);
  AddAliasedParameter({"RESULT_METRIC_FOLDER", "METRIC_FOLDER"}, "PROCESSED", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalTypesAliases, "TARGET", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalComponentsAliases, "ALL_COMPONENTS", PARAM_TEXT, true);
  DescribeNumber("SIGNAL_COMPONENTS", kw::pipeline::SignalComponents("X|Y|Z|R|ALL_COMPONENTS"));
  AddParameter("EVENT_SEQUENCE", PARAM_TEXT, "", false);
  AddParameter("EXCLUDE_EVENTS", PARAM_TEXT, "", false);
  AddParameter("GENERATE_MEAN_AND_STDDEV", PARAM_SWITCH, "TRUE", true);
  AddParameter("APPEND_TO_EXISTING_VALUES", PARAM_SWITCH, "FALSE", true);
}

bool CCommandMetricBase::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  // Failures are collected instead of returned at once, so one run of the check can report several
  // problems.
  bool ok = CheckSignalParameters(properties, log, false);
  std::vector<std::string> signalNames, metricNames;
  properties.GetTrimmedListValue("SIGNAL_NAMES", signalNames);
  properties.GetTrimmedListValue("METRIC_NAME", metricNames);
  const bool suffix = properties.GetBoolValue("APPLY_AS_SUFFIX_TO_SIGNAL_NAME");
  const bool append = properties.GetBoolValue("APPEND_TO_EXISTING_VALUES");
  // The suffix is a single text joined to each signal's name, so exactly one entry is required. An
  // empty list also triggers the next error.
  if (suffix && metricNames.size() != 1) {
    log.AddString(
        "\tError! There must be a RESULT_METRIC_NAME specified when APPEND_SUFFIX is true for GENERATE_METRIC "
        "processing!",
        LOG_INFORMATION);
    ok = false;
  }
  if (metricNames.empty()) {
    log.AddString("\tError! RESULT_METRIC_NAME must be specified for GENERATE_METRIC processing!", LOG_INFORMATION);
    ok = false;
  }
  // Names pair with signals by position. Three signals with two names fail here, but pass with the
  // append option, where the third falls back to the first name.
  if (!suffix && !append && metricNames.size() != signalNames.size()) {
    log.AddString(
        "\tError! There must be the same number of METRIC_NAME parameters as SIGNAL_NAMES for GENERATE_METRIC "
        "processing!",
        LOG_INFORMATION);
    ok = false;
  }
  return ok;
}

bool CCommandMetricBase::Execute(CProcessingLog& log, bool haltOnError) {
  if (!ParametersAccepted(*this, log)) return false;
  const CProcessingStep step = kw::commands::MakeProcessingStep(*this);
  // A heading of 0 means the command has none.
  if (const int32_t heading = HeadingMessage()) log.AddMessage(heading);
  const ResolvedSignals signals = kw::events::ResolveOwnSignals(*this, log);
  if (signals.size() == 0) {
    log.AddMessage(26013);
    return false;
  }
  std::vector<std::string> sequence, exclusions, metricNames, componentTexts;
  GetListValue("EVENT_SEQUENCE", sequence);
  GetListValue("EXCLUDE_EVENTS", exclusions);
  sequence = CompleteSequence(sequence);
  GetTrimmedListValue("METRIC_NAME", metricNames);
  const std::string folderText = GetValue("RESULT_METRIC_FOLDER");
  const bool generate = GetBoolValue("GENERATE_MEAN_AND_STDDEV");
  const bool append = GetBoolValue("APPEND_TO_EXISTING_VALUES");
  const bool suffix = GetBoolValue("APPLY_AS_SUFFIX_TO_SIGNAL_NAME");
  GetTrimmedListValue("SIGNAL_COMPONENTS", componentTexts);
  // Values added to those there may pool signals under one name; otherwise each signal has its own.
  if (!suffix && !append &&
      !ResultNamesFitSelection(*this, log, "RESULT_METRIC_NAME", metricNames, signals.size(),
                               ResultNameCount::kOnePerSignal, {folderText}))
    return false;
  // ALL_COMPONENTS takes each signal's own components.
  const bool allComponents = componentTexts.empty() || CompareNoCase(componentTexts[0], "ALL_COMPONENTS") == 0;
  // Stays empty for ALL_COMPONENTS, because the count is known only once a signal is found; the
  // list is then filled per signal.
  std::vector<int32_t> listed;
  if (!allComponents)
    for (const std::string& text : componentTexts) listed.push_back(ComponentIndexFromName(text));

  // Names whose means and deviations are generated after the walk, each held once even when many
  // files share it.
  std::vector<std::string> generated;
  bool anyFound = false;
  // These flags decide the result: the run fails only when some metric lacked samples and none was
  // made. A run that found no signals logs an error below but still returns true.
  bool anyMade = false, anyTooShort = false;
  const int32_t needed = SamplesNeeded();
  // From the file's first frame to its last: the whole trial.
  const bool wholeTrial = sequence.size() == 2 && CompareNoCase(sequence[0], "BOF") == 0 &&
                          CompareNoCase(sequence[1], "EOF") == 0;
  CRow scratch;
  for (const SelectionEntry& entry : AllSelectionEntries()) {
    ZIdCapDataFile* file = OpenMotionFile(entry.name);
    const bool global = IsGlobalEntry(entry.name);
    log.AddMessageArg(24000, entry.name);
    // Instances once per entry: the same for every signal.
    std::vector<std::pair<float, float>> instances;
    // Entries without a motion file skip the event check and count as found, so GLOBAL can go on
    // to its own branch.
    const bool eventsFound = !file || RangeEventsFound(ScriptName(), entry.name, sequence, log);
    if (file && eventsFound) instances = SequenceInstances(*file, sequence, exclusions);
    for (size_t k = 0; k < signals.size(); ++k) {
      const CRow* signal = FindSelectionEntrySignal(entry.workspace, entry.entry, k, signals);
      if (!signal) {
        log.AddMessageArg(24016, kw::events::ResolvedSignalPath(log, k, signals));
        continue;
      }
      // Set before the event and component checks, so the closing error appears only when no entry
      // held a selected signal.
      anyFound = true;
      const std::string metricName = MetricNameFor(metricNames, suffix, signal->signalName, k);
      // When the events are absent, a metric of an earlier run would be out of date and is
      // deleted; with append its earlier values are kept.
      if (!eventsFound) {
        if (!append) DeleteMetric(entry.name, metricName, folderText);
        continue;
      }
      if (generate) AddDistinctName(generated, metricName);
      const int32_t used = std::max(signal->componentsUsed, 0);
      std::vector<int32_t> components = listed;
      if (allComponents)
        for (int32_t c = 0; c < used; ++c) components.push_back(c);
      // An out-of-range component is reported but stays in the list. It fills its column with
      // missing values, so the metric keeps the width that was asked for.
      for (int32_t c : components)
        if (c < 0 || c >= used)
          log.AddString(FormatStdString("\tInfo! Component %d is out of range for signal : %s", c,
                                        signal->signalName.c_str()),
                        LOG_INFORMATION);
      const int32_t count = static_cast<int32_t>(components.size());
      CRow* metric = FindMetric(entry.name, metricName, folderText);
      // Appending frames of another width would shift the values already stored, so the signal is
      // skipped. An empty metric may still change its width.
      if (metric && append && metric->componentsStored != count && !metric->samples.empty()) {
        log.AddMessage(24107);
        continue;
      }
      if (!file && !global) {
        // Rows are made only for motion files and GLOBAL; a stale one is removed.
        log.AddMessage(25080);
        // In append mode a metric that already holds frames is spared.
        if (metric && !(append && metric->GetFrameCount() > 0)) metric->DeleteFromTable(*g_pDataTable);
        continue;
      }
      // Overwriting empties the existing metric; appending leaves it as it is. A new one is made
      // in the next step and also starts empty.
      if (metric && !append) ResetMetric(*metric, count);
      if (!metric) {
        metric = FindOrAddMetric(entry.name, metricName, folderText);
        if (!metric) continue;
        ResetMetric(*metric, count);
      }
      metric->componentsStored = metric->componentsUsed = count;
      // Records that an in-range component was copied, since frames made up purely of out-of-range
      // columns should not keep a metric alive.
      bool valueTaken = false;
      // Copies the chosen components in the order they were listed. For components 2 and 0 of a
      // scratch frame x y z, the metric receives z and then x.
      const auto appendScratch = [&]() {
        const int32_t stored = scratch.componentsStored;
        // Without stored components there is nothing to copy, and the division for the frame count
        // would be by zero.
        if (stored <= 0) return;
        const size_t frames = scratch.samples.size() / static_cast<size_t>(stored);
        for (size_t f = 0; f < frames; ++f)
          for (int32_t c : components) {
            float value = kMissing;
            if (c >= 0 && c < used) {
              const size_t at = f * static_cast<size_t>(stored) + static_cast<size_t>(c);
              if (at < scratch.samples.size()) value = scratch.samples[at];
              valueTaken = true;
            }
            metric->samples.push_back(value);
          }
      };
      const CRow* inputs[] = {signal};
      // GLOBAL has no events, so it needs no instances and is measured as one window with empty
      // limits.
      const bool hasRange = global || !instances.empty();
      // The windows that held frames, but fewer than the statistic needs, and gave no value.
      size_t windows = 0, tooShort = 0, shortFrames = 0;
      // Must run after the statistic, because it looks at the scratch row. A window counts as
      // short only if it held a frame, gave no value and had fewer frames than needed. With two
      // needed, a window of one frame counts; an empty one does not.
      const auto noteWindow = [&](int32_t frames) {
        ++windows;
        const int32_t stored = scratch.componentsStored;
        const bool value = stored > 0 && scratch.samples.size() >= static_cast<size_t>(stored);
        if (value || frames < 1 || frames >= needed) return;
        ++tooShort;
        // The largest short count is kept, so the message's "or fewer" holds for the other short
        // windows.
        shortFrames = std::max(shortFrames, static_cast<size_t>(frames));
      };
      if (!hasRange) {
        log.AddMessage(25080);
      } else {
        // The step is recorded once per signal, not once per window, and not at all when there was
        // nothing to measure.
        metric->history.push_back(step);
        if (global) {
          scratch = CRow();
          scratch.componentsStored = scratch.componentsUsed = used;
          ComputeStatistic(scratch, inputs, "", "");
          // Taking the count and resetting it in one move means the next window or signal reports
          // just its own values beyond the range.
          kw::commands::SayBeyondFloat(log, *metric, std::exchange(beyond_, 0));
          log.AddMessageArg(24014, kw::commands::RowPath(log, *signal));
          log.AddMessageArg(24034, GlobalComponentText(*signal, components));
          log.AddMessageArg(24025, kw::commands::RowPath(log, *metric));
          noteWindow(signal->GetFrameCount());
          appendScratch();
        } else {
          for (const auto& [start, end] : instances) {
            // A fresh row per window keeps the samples of the previous instance from being
            // appended twice when this one gives no value.
            scratch = CRow();
            scratch.componentsStored = scratch.componentsUsed = used;
            // Both frames belong to the window, so frames 10 to 14 count as five in the note
            // below.
            const int32_t first = TimeToMetricFrame(*file, start), last = TimeToMetricFrame(*file, end);
            ComputeStatistic(scratch, inputs, std::to_string(first), std::to_string(last));
            kw::commands::SayBeyondFloat(log, *metric, std::exchange(beyond_, 0));
            noteWindow(last - first + 1);
            appendScratch();
          }
        }
      }
      // A metric survives if it has frames and either a real component was read or append is on.
      // Asking only for component 5 of a three-component signal yields missing columns, so without
      // append the row is deleted.
      const bool keep = count > 0 && metric->GetFrameCount() > 0 && (valueTaken || append);
      const std::string path = MetricPath(entry.name, folderText, metricName);
      if (!keep && tooShort > 0) {
        // Frames were given: too few of them, not none.
        anyTooShort = true;
        log.AddString(TooFewSamplesLine(ScriptName(), kw::commands::RowPath(log, *signal), entry.name, needed,
                                        WindowFramesText(shortFrames, tooShort, windows, global || wholeTrial), path),
                      LOG_ERROR);
        // The row was created before the outcome was known, so it must be removed again when
        // nothing usable came of it.
        metric->DeleteFromTable(*g_pDataTable);
      } else if (!keep) {
        log.AddMessageArg(25067, path);
        metric->DeleteFromTable(*g_pDataTable);
      } else {
        anyMade = true;
        // The metric is kept here, but some windows gave no frame; its frame count is then lower
        // than the number of instances.
        if (tooShort > 0)
          log.AddString("\tWarning! " + ScriptName() + " of " + kw::commands::RowPath(log, *signal) + " in " +
                            entry.name + ": " +
                            TooFewSamplesReason(needed, WindowFramesText(shortFrames, tooShort, windows, false)) + ".",
                        LOG_WARNING);
      }
    }
  }
  // Runs after the walk, when the metrics of the entries are complete.
  if (generate && !generated.empty()) GenerateMeanAndStdDev(generated, folderText, log, haltOnError);
  if (!anyFound) log.AddString("\tError! No signal was found to create a metric!", LOG_ERROR);
  // A run whose every metric lacked samples made nothing.
  return anyMade || !anyTooShort;
}

void CCommandMetricBase::PrepareRealTime() {
  IRealTimeSignals* engine = kw::workspace::RealTimeSignals();
  // Without a real-time engine there is no live table to write to, so nothing is prepared.
  if (engine == nullptr) return;
  CProcessingLog log;  // nothing of it is shown
  const CProcessingStep step = kw::commands::MakeProcessingStep(*this);
  std::string text = GetScriptText();
  // The parameters are filled from the script text before the signals and lists are read from
  // them, so this order must stay.
  ParseCommandText(text, *this);
  const ResolvedSignals signals = kw::events::ResolveOwnSignals(*this, log);
  std::vector<std::string> sequence, exclusions, metricNames, componentTexts;
  GetListValue("EVENT_SEQUENCE", sequence);
  GetListValue("EXCLUDE_EVENTS", exclusions);
  GetTrimmedListValue("METRIC_NAME", metricNames);
  const std::string folder = NormalizeFolderName(GetValue("RESULT_METRIC_FOLDER"));
  const bool suffix = GetBoolValue("APPLY_AS_SUFFIX_TO_SIGNAL_NAME");
  GetTrimmedListValue("SIGNAL_COMPONENTS", componentTexts);
  // Both are needed to name and fill a live row; the problem goes to the engine because the local
  // log is not shown.
  if (metricNames.empty() || signals.size() == 0) {
    engine->ReportLine("Error! " + ScriptName() + ": the metric name and a signal are required.");
    return;
  }
  std::vector<int32_t> listed;
  // An empty list stands for all components and is filled below from each signal's own count.
  if (componentTexts.empty() || componentTexts[0] != "ALL_COMPONENTS")
    for (const std::string& entry : componentTexts) listed.push_back(ComponentIndexFromName(entry));
  // With a sequence, the window of the instance that completed this frame; none: no value.
  std::string startText, endText;
  bool measure = true;
  // Without a sequence the limits stay empty and a value is measured on this call.
  if (!sequence.empty()) {
    double s = -1.0, e = -1.0;
    measure = engine->FindRealTimeEventSequence(sequence, exclusions, s, e);
    if (measure) {
      const int32_t fs = engine->RealTimeTimeToFrame(s), fe = engine->RealTimeTimeToFrame(e);
      // Frames count from 1 and the end may not precede the start. An instance beginning at frame
      // 0 or lower gives no value, while one with equal frames is a valid window of one frame.
      measure = fs >= 1 && fe >= fs;
      startText = std::to_string(fs);
      endText = std::to_string(fe);
    }
  }
  CDataTable& table = engine->Table();
  const int32_t n = engine->BufferedFrameCount();
  CRow scratch;
  for (size_t k = 0; k < signals.size(); ++k) {
    const CRow* signal = kw::events::FindResolvedSignalIn(table, kRealTimeFileName, k, signals);
    if (signal == nullptr) continue;
    const int32_t used = std::max(signal->componentsUsed, 0);
    std::vector<int32_t> components = listed;
    if (components.empty())
      for (int32_t c = 0; c < used; ++c) components.push_back(c);
    const std::string metricName = MetricNameFor(metricNames, suffix, signal->signalName, k);
    CRow* metric = kw::workspace::LiveRow(*engine, metricName, SignalTypes::METRIC, true, folder,
                                          static_cast<int32_t>(components.size()));
    if (metric == nullptr) continue;
    // This and the recorded step come before the measure test, so they also happen in frames that
    // bring no new value.
    kw::workspace::KeepLiveWindow(*metric, n);
    kw::workspace::RecordLiveStep(*metric, step);
    if (!measure) continue;
    scratch = CRow();
    scratch.componentsStored = scratch.componentsUsed = used;
    const CRow* inputs[] = {signal};
    ComputeStatistic(scratch, inputs, startText, endText);
    beyond_ = 0;  // a live value beyond a float's range is missing, not said each frame
    const int32_t stored = scratch.componentsStored;
    // No frame is appended when the statistic gave nothing, so the live metric may hold fewer
    // frames than there were calls.
    if (stored <= 0 || scratch.samples.empty()) continue;
    std::vector<float> values;
    for (const int32_t c : components) {
      // Only the first scratch frame is read, so a call adds at most one frame per signal.
      // Out-of-range components become missing, which keeps the frame as wide as the row.
      const size_t at = static_cast<size_t>(c);
      values.push_back(c >= 0 && c < stored && at < scratch.samples.size() ? scratch.samples[at] : kMissing);
    }
    kw::workspace::AppendLiveFrame(*metric, values);
  }
}

void CCommandMetricBase::BuildGlobalExtreme(CProcessingLog& log, bool maximum) {
  // Relies on the metrics the base Execute has just stored; it reads them back by name and
  // calculates nothing from the signals themselves.
  if (!ParametersAccepted(*this, log)) return;
  const ResolvedSignals signals = kw::events::ResolveOwnSignals(*this, log);
  std::vector<std::string> metricNames;
  GetTrimmedListValue("METRIC_NAME", metricNames);
  const std::string folderText = GetValue("RESULT_METRIC_FOLDER");
  const bool suffix = GetBoolValue("APPLY_AS_SUFFIX_TO_SIGNAL_NAME");
  // Each switch is registered only by its own command, so the flag must match the class that calls
  // this.
  if (!GetBoolValue(maximum ? "CREATE_GLOBAL_MAXIMUM" : "CREATE_GLOBAL_MINIMUM")) return;
  const std::vector<SelectionEntry> entries = AllSelectionEntries();
  for (size_t k = 0; k < signals.size(); ++k) {
    const std::string metricName =
        MetricNameFor(metricNames, suffix, k < signals.names.size() ? signals.names[k] : std::string(), k);
    const std::string globalName = metricName + (maximum ? "_MAX" : "_MIN");
    CRow* global = nullptr;
    std::vector<float> extremes;
    std::vector<std::string> sources;
    for (const SelectionEntry& entry : entries) {
      // GLOBAL is left out, so the extremes come from the metrics of the other entries and not
      // from a pooled one.
      if (IsGlobalEntry(entry.name)) continue;
      const CRow* metric = FindMetric(entry.name, metricName, folderText);
      if (!metric || metric->componentsStored <= 0) continue;
      const int32_t components = metric->componentsStored;
      // The output row is made when the first usable metric turns up, so a name that no entry
      // holds creates nothing. That first metric also sets the width, and metrics of another width
      // are passed over.
      if (!global) {
        global = FindOrAddMetric("GLOBAL", globalName, folderText);
        if (!global) break;
        ResetMetric(*global, components);
      }
      if (components != global->componentsStored) continue;
      // The resize fills with missing values the first time only; later entries have the same
      // width, so the extremes found so far are kept.
      extremes.resize(static_cast<size_t>(components), kMissing);
      sources.resize(static_cast<size_t>(components));
      for (int32_t f = 1; f <= metric->GetFrameCount(); ++f)
        for (int32_t c = 0; c < components; ++c) {
          const float v = metric->GetValue(f, c);
          // The row gathers the individual values during the walk; they are replaced by the
          // extremes at the end.
          global->samples.push_back(v);
          // Missing values never become an extreme.
          if (v == kMissing) continue;
          float& best = extremes[static_cast<size_t>(c)];
          // The comparison is strict, so on a tie the earlier entry stays the source. For maxima
          // 3, 7 and 7 in files A, B and C, the result is 7 from B.
          if (best == kMissing || (maximum ? v > best : v < best)) {
            best = v;
            sources[static_cast<size_t>(c)] = entry.name;
          }
        }
      // One history step is added per contributing entry and names the holders so far, so the last
      // step names the final ones. Reading sources[0] is possible because metrics without
      // components were skipped.
      std::string text = "! Component 1 : " + sources[0];
      for (int32_t c = 1; c < components; ++c)
        text += FormatStdString("\n! Component %d : %s", c + 1, sources[static_cast<size_t>(c)].c_str());
      text += "\n" + GetScriptText();
      CProcessingStep history = kw::commands::MakeProcessingStep(*this);
      history.scriptText = text;
      global->history.push_back(history);
    }
    if (global) {
      // The row ends as a single frame with one extreme per component; a component that had no
      // value at all stays missing.
      global->samples.assign(extremes.begin(), extremes.end());
    }
  }
}

namespace {
template <typename Command>
void Name(Command& command, const char* name, const char* description) {
  // The derived constructors call this after the base constructor has registered the shared
  // parameters, so they add just a name, a description and their own switches.
  command.SetNames({name});
  command.Description = description;
}
}  // namespace

CCommandMetricIntegrate::CCommandMetricIntegrate() {
  Name(*this, "Metric_Integrate", "Integrates a signal and generates the value as a metric.");
}
CCommandMetricMaximum::CCommandMetricMaximum() {
  Name(*this, "Metric_Maximum", "Generates a Maximum value of a signal as a metric.");
  // Read by BuildGlobalExtreme after the per-file metrics are made; off by default, so no "_MAX"
  // row appears unless asked for.
  AddParameter("CREATE_GLOBAL_MAXIMUM", PARAM_SWITCH, "FALSE", true);
}
CCommandMetricMean::CCommandMetricMean() {
  Name(*this, "Metric_Mean", "Generates a Mean value of a signal as a metric.");
}
CCommandMetricMedian::CCommandMetricMedian() {
  Name(*this, "Metric_Median", "Generates a Median value of a signal as a metric.");
}
CCommandMetricMinimum::CCommandMetricMinimum() {
  Name(*this, "Metric_Minimum", "Generates a Minimum value of a signal as a metric.");
  // The counterpart for the smallest value, which ends in a "_MIN" row.
  AddParameter("CREATE_GLOBAL_MINIMUM", PARAM_SWITCH, "FALSE", true);
}
CCommandMetricRootMeanSquared::CCommandMetricRootMeanSquared() {
  Name(*this, "Metric_Root_Mean_Squared", "Generates a Root_Mean_Squared value of a signal as a metric.");
}
CCommandMetricStdDev::CCommandMetricStdDev() {
  Name(*this, "Metric_StdDev", "Generates a StdDev of a signal as a metric.");
}
CCommandMetricSum::CCommandMetricSum() {
  Name(*this, "Metric_Sum", "Generates a Sum of signal values as a metric.");
}

bool CCommandMetricMaximum::Execute(CProcessingLog& log, bool haltOnError) {
  // The global row is built from the stored metrics, so it is skipped when the base run fails. Its
  // own early exits do not change the result returned here.
  if (!CCommandMetricBase::Execute(log, haltOnError)) return false;
  BuildGlobalExtreme(log, true);
  return true;
}

bool CCommandMetricMinimum::Execute(CProcessingLog& log, bool haltOnError) {
  // As for the maximum, the per-file metrics must exist first; the false below selects the minimum
  // switch, comparison and suffix.
  if (!CCommandMetricBase::Execute(log, haltOnError)) return false;
  BuildGlobalExtreme(log, false);
  return true;
}
