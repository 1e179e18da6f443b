// Metric_Signal_Value_At_Event.

#include "commands/metric/value_at_event_metric.h"

#include <cmath>

#include "commands/event_creation/event_command_support.h"
#include "commands/metric/metric_support.h"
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

using namespace kw::metrics;

namespace {

// Mean and sample deviation of the values other than -999999 (-999999 when there are too few).
std::pair<float, float> MeanAndDeviation(const std::vector<float>& values) {
  SignalStatistics s;
  for (float v : values)
    if (v != kMissing) s.AddValue(v);
  s.Compute();
  return {s.count > 0 ? static_cast<float>(s.mean) : kMissing,
          s.count > 1 ? static_cast<float>(s.standardDeviation) : kMissing};
}

float SampleAt(const CRow& row, int32_t frame0, int32_t component) {
  const int64_t at = static_cast<int64_t>(frame0) * row.componentsStored + component;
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
  AddParameter("EVENT_NAME", PARAM_TEXT, "", false);
  AddParameter("GENERATE_MEAN_AND_STDDEV", PARAM_SWITCH, "TRUE", true);
  AddParameter("APPEND_TO_EXISTING_VALUES", PARAM_SWITCH, "FALSE", true);
  AddParameter("GENERATE_VECTOR_LENGTH_METRIC", PARAM_SWITCH, "FALSE", true);
  AddParameter("RETAIN_NO_DATA_VALUES", PARAM_SWITCH, "FALSE", true);
}

bool CCommandMetricSignalValueAtEvent::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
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
  if (list.empty() || CompareNoCase(list[0], "ALL") == 0) {
    for (int32_t c = 0; c < used; ++c) components.push_back(c);
    return components;
  }
  for (const std::string& entry : list) {
    const int32_t index = ComponentIndexFromLetter(entry);
    if (index >= 0 && index < used) components.push_back(index);
  }
  return components;
}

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
  int32_t components = 0;
  std::vector<std::string> fileNames;
  for (int32_t a = 0; files && a < files->GetSelectedCount(); ++a) {
    const std::string fileName = files->GetSelectedName(a);
    log.AddMessageArg(24000, fileName);
    // Rows are made only for open motion files.
    if (!OpenMotionFile(fileName)) continue;
    fileNames.push_back(fileName);
    CRow* metric = nullptr;
    for (size_t k = 0; k < signals.size(); ++k) {
      const CRow* signal = FindSelectedFileSignal(a, k, signals);
      if (!signal) {
        log.AddMessageArg(24016, kw::events::ResolvedSignalPath(log, k, signals));
        continue;
      }
      const std::vector<int32_t> selected = SelectComponents(componentList, *signal);
      const int32_t c = vectorLength ? 1 : static_cast<int32_t>(selected.size());
      components = c;
      const CRow* event = g_pDataTable->FindSignal(fileName, eventName, SignalTypes::EVENT_LABEL, false, "");
      bool existed = false;
      metric = FindMetric(fileName, name, folder);
      existed = metric != nullptr;
      if (!metric) metric = FindOrAddMetric(fileName, name, folder);
      if (!metric) continue;
      // Cleared before the event test, so a file that lost its event keeps no old values.
      if (!append) ResetMetric(*metric, c);
      if (!event) continue;
      if (append && (!existed || metric->componentsUsed != c)) {
        inconsistent = true;
        continue;
      }
      metric->componentsStored = metric->componentsUsed = c;
      for (float t : event->CopyComponentToArray(0)) {
        const int32_t f = signal->TimeToFrame(t) - 1;
        std::vector<float> values;
        bool missing = false;
        for (int32_t component : selected) {
          values.push_back(SampleAt(*signal, f, component));
          missing = missing || values.back() == kMissing;
        }
        if (selected.empty()) missing = SampleAt(*signal, f, 0) == kMissing;
        if (missing && !retain) continue;
        if (vectorLength) {
          double sum = 0.0;
          for (float v : values) sum += static_cast<double>(v) * v;
          metric->samples.push_back(missing ? kMissing : static_cast<float>(std::sqrt(sum)));
        } else {
          metric->samples.insert(metric->samples.end(), values.begin(), values.end());
        }
      }
      metric->history.push_back(step);
    }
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
  std::vector<std::vector<float>> pooled(static_cast<size_t>(std::max(components, 0)));
  for (const std::string& fileName : fileNames) {
    CRow* mean = FindOrAddMetric(fileName, name + "_MEAN", folder);
    CRow* deviation = FindOrAddMetric(fileName, name + "_STDDEV", folder);
    if (!mean || !deviation) continue;
    ResetMetric(*mean, components);
    ResetMetric(*deviation, components);
    const CRow* metric = FindMetric(fileName, name, folder);
    if (metric && metric->componentsStored == components) {
      for (int32_t k = 0; k < components; ++k) {
        std::vector<float> values;
        for (int32_t i = 0; i < metric->GetFrameCount(); ++i) values.push_back(SampleAt(*metric, i, k));
        pooled[static_cast<size_t>(k)].insert(pooled[static_cast<size_t>(k)].end(), values.begin(), values.end());
        const auto [m, s] = MeanAndDeviation(values);
        mean->samples.push_back(m);
        deviation->samples.push_back(s);
      }
      mean->history.push_back(step);
      deviation->history.push_back(step);
    }
    if (mean->GetFrameCount() == 0) mean->DeleteFromTable(*g_pDataTable);
    if (deviation->GetFrameCount() == 0) deviation->DeleteFromTable(*g_pDataTable);
  }
  for (const std::vector<float>& values : pooled) {
    const auto [m, s] = MeanAndDeviation(values);
    globalMean->samples.push_back(m);
    globalDeviation->samples.push_back(s);
  }
  globalMean->history.push_back(step);
  globalDeviation->history.push_back(step);
  return true;
}
