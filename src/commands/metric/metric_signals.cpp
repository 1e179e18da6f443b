// Metric signals gathered over tag groups.

#include "commands/metric/metric_signals.h"

#include <cmath>

#include "commands/event_creation/event_command_support.h"
#include "commands/metric/metric_support.h"
#include "commands/signal_math/signal_command_support.h"
#include "core/processing_log.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/signal_statistics.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_signals.h"
#include "workspace/file_list.h"

using namespace kw::metrics;

float ComputeTargetDirection(const ZIdCapDataFile& file, int32_t group) {
  const CRow* start = FindMetric(file.GetFileName(), "START_POS", "");
  const CRow* target = FindMetric(file.GetFileName(), "TARGET_POS", "");
  if (!start || !target) return static_cast<float>(group);
  const auto at = [](const CRow& row, size_t i) { return i < row.samples.size() ? row.samples[i] : kMissing; };
  // Y is the second value of a frame holding X, Y, Z, else the first value of the second frame.
  const auto y = [&](const CRow& row) {
    return at(row, row.componentsStored >= 2 ? 1 : static_cast<size_t>(std::max(row.componentsStored, 1)));
  };
  const float dx = at(*target, 0) - at(*start, 0);
  const float dy = y(*target) - y(*start);
  if (dx == 0.0f) return dy > 0.0f ? 90.0f : (dy < 0.0f ? 270.0f : 0.0f);
  const float a = std::atan(dy / dx);
  if (dx > 0.0f && dy >= 0.0f) return static_cast<float>(a * 57.29577951308232);
  if (dx > 0.0f) return static_cast<float>(static_cast<float>(a + 6.283185307179586) * 180.0 / 3.141592653589793);
  return static_cast<float>((a + 3.141592653589793) * 180.0 / 3.141592653589793);
}

CCommandCreateMetricSignal::CCommandCreateMetricSignal(bool byThreshold) : byThreshold_(byThreshold) {
  SetNames({byThreshold ? "Create_Metric_Signal_By_Threshold" : "Create_Metric_Signal"});
  Description = byThreshold ? "Create a derived signal containing metrics. Inclusion in signal is determined by a "
                              "threshold value. signal_names = metric\n"
                            : "Create a derived signal containing metrics.\nsignal_names = metric\n";
  IsHidden = true;
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddParameter("DERIVED_SIGNAL_NAME", PARAM_TEXT, "", false);
  AddParameter("TAG_ORDER", PARAM_TEXT, "", false);
  if (byThreshold) {
    AddParameter("INCLUDE_METRICS_ABOVE_THRESHOLD", PARAM_SWITCH, "TRUE", true);
    AddParameter("THRESHOLD_VALUE", PARAM_REAL, "0", true);
  }
  AddParameter("CALCULATE_DIRECTION", PARAM_SWITCH, "FALSE", true);
}

bool CCommandCreateMetricSignal::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  std::vector<std::string> names;
  properties.GetListValue("SIGNAL_NAMES", names);
  if (CheckSignalParameters(properties, log, true) && !names.empty()) return true;
  log.AddString("\tError! SIGNAL_NAME must be specified for CREATE_METRIC_SIGNAL processing!", LOG_INFORMATION);
  return false;
}

bool CCommandCreateMetricSignal::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  const std::string lead = byThreshold_ ? "Warning! - " : "\tWarning! ";
  log.AddString(ScriptName(), LOG_INFORMATION);
  CProcessingStep step;
  step.name = ScriptName();
  const ResolvedSignals signals = kw::events::ResolveOwnSignals(*this, log);
  if (signals.size() > 1) log.AddString(lead + "Only the first metric is used for creating a signal.", LOG_INFORMATION);
  if (signals.size() == 0) {
    log.AddString(lead + "No signals processed!", LOG_INFORMATION);
    return true;
  }
  const std::string metricName = signals.names[0];
  std::vector<std::string> tags;
  GetListValue("TAG_ORDER", tags);
  const bool above = byThreshold_ && GetBoolValue("INCLUDE_METRICS_ABOVE_THRESHOLD");
  const float threshold = byThreshold_ ? GetDoubleValue("THRESHOLD_VALUE") : 0.0f;
  const std::string derivedName = GetValue("DERIVED_SIGNAL_NAME");
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (!files) return true;

  // The files of each group in sorted-name order.
  std::vector<std::vector<ZIdCapDataFile*>> groups(tags.size());
  for (size_t g = 0; g < tags.size(); ++g)
    for (int32_t i = 0; i < files->GetRegisteredFileCount(); ++i) {
      ZIdCapDataFile* file = OpenMotionFile(files->GetRegisteredNameAt(i));
      if (file && file->IsInFileSet(tags[g])) groups[g].push_back(file);
    }
  int32_t used = -1, stored = -1;
  for (const auto& group : groups)
    for (ZIdCapDataFile* file : group)
      if (const CRow* metric = FindMetric(file->GetFileName(), metricName, "")) {
        if (used < 0) {
          used = metric->componentsUsed;
          stored = metric->componentsStored;
        } else if (metric->componentsUsed != used || metric->componentsStored != stored) {
          log.AddString(lead + "Not all metrics contain the same number of elements", LOG_INFORMATION);
          return false;
        }
      }
  const int32_t m = std::max(used, 1), s = std::max(stored, 1);
  const auto prepare = [&](const std::string& name, int32_t componentsUsed, int32_t componentsStored) {
    bool created = false;
    CRow* row = kw::commands::FindOrAddRow("GLOBAL", name, SignalTypes::DERIVED, true, "", &created);
    if (!row) return row;
    if (created) {
      row->componentsUsed = componentsUsed;
      row->componentsStored = componentsStored;
    }
    row->samples.clear();
    row->history.assign(1, step);
    return row;
  };
  CRow* derived = prepare(derivedName, m + 1, s + 1);
  CRow* grouped = prepare(derivedName + "_MEAN", 3 * m + 1, 3 * s + 1);
  if (!derived || !grouped) return true;
  bool metMetric = false;
  for (int32_t e = 1; e < derived->componentsUsed && e <= m; ++e) {
    std::vector<std::pair<float, float>> all;
    for (size_t g = 0; g < groups.size(); ++g) {
      SignalStatistics values, directions;
      for (ZIdCapDataFile* file : groups[g]) {
        const CRow* metric = FindMetric(file->GetFileName(), metricName, "");
        if (!metric) continue;
        metMetric = true;
        const float direction = ComputeTargetDirection(*file, static_cast<int32_t>(g));
        for (int32_t k = 0; k < metric->GetFrameCount(); ++k) {
          const size_t at = static_cast<size_t>(k) * static_cast<size_t>(s) + static_cast<size_t>(e - 1);
          const float v = at < metric->samples.size() ? metric->samples[at] : kMissing;
          if (byThreshold_ && !(above ? v >= threshold : v <= threshold)) continue;
          all.emplace_back(direction, v);
          // Missing values never enter the group's statistics.
          if (v == kMissing) continue;
          values.AddValue(v);
          directions.AddValue(direction);
        }
      }
      values.Compute();
      directions.Compute();
      const int32_t frame = static_cast<int32_t>(g) + 1;
      if (values.count == 0) {
        grouped->SetValue(frame, e, kMissing);
        continue;
      }
      const float sd = values.count > 1 ? static_cast<float>(values.standardDeviation) : kMissing;
      const float mean = static_cast<float>(values.mean);
      grouped->SetValue(frame, 0, static_cast<float>(directions.mean));
      grouped->SetValue(frame, e, mean);
      grouped->SetValue(frame, m + e, sd == kMissing ? kMissing : mean + sd);
      grouped->SetValue(frame, 2 * m + e, sd == kMissing ? kMissing : mean - sd);
    }
    for (size_t k = 0; k < all.size(); ++k) {
      derived->SetValue(static_cast<int32_t>(k) + 1, 0, all[k].first);
      derived->SetValue(static_cast<int32_t>(k) + 1, e, all[k].second);
    }
  }
  if (!metMetric) {
    log.AddString(lead + "No signals processed!", LOG_INFORMATION);
    g_pDataTable->DeleteSignal(derivedName, SignalTypes::METRIC, "GLOBAL", true, "");
    g_pDataTable->DeleteSignal(derivedName + "_MEAN", SignalTypes::METRIC, "GLOBAL", true, "");
  }
  return true;
}
