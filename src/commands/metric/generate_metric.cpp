// Generate_Metric over the selection, per file and pooled in the GLOBAL entry.

#include "commands/metric/generate_metric.h"

#include <array>
#include <memory>
#include <vector>

#include "commands/event_creation/event_command_support.h"
#include "commands/metric/metric_statistics.h"
#include "commands/metric/metric_support.h"
#include "commands/signal_math/signal_command_support.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_signals.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"

using namespace kw::metrics;

namespace {

// Computes one chosen statistic of each selected signal within an event window and stores it as a
// metric row per file, then for some statistics again over all files of a workspace as a GLOBAL
// row. The process table ties the METRIC_PROCESS text to the statistic, its log heading and
// whether it is pooled. Execute collects the input signals while it goes through the files and
// uses them for the pooled pass. With several workspaces, a last pass combines their GLOBAL
// results. Stored rows are reset before computing and deleted if they end up empty.
struct Process {
  const char* name;
  WindowStatistic statistic;
  int32_t heading;
  bool pooled;  // one frame per file over every window, and a GLOBAL row
};

// The array size must match the number of entries. A shorter list would compile but leave entries
// with a null name, which FindProcess would then compare against.
constexpr std::array<Process, 7> kProcesses{{
    {"MINIMUM", WindowStatistic::Minimum, 24052, true},
    {"MAXIMUM", WindowStatistic::Maximum, 24051, true},
    {"MEAN", WindowStatistic::Mean, 24049, true},
    {"STANDARD_DEVIATION", WindowStatistic::StdDev, 24050, true},
    {"INTEGRATE", WindowStatistic::Integral, 24053, false},
    {"SUM", WindowStatistic::Sum, 24055, false},
    {"ROOT_MEAN_SQUARED", WindowStatistic::RootMeanSquared, 24054, false},
}};

// Case is ignored, so "mean" finds MEAN. The pointer refers to the constant table and stays valid,
// and null tells both callers that the text names no process.
const Process* FindProcess(const std::string& text) {
  for (const Process& p : kProcesses)
    if (CompareNoCase(text, p.name) == 0) return &p;
  return nullptr;
}

}  // namespace

CCommandGenerateMetric::CCommandGenerateMetric() {
  SetNames({"Generate_Metric"});
  IsHidden = true;
  Description =
      "(Legacy command, use Metric_* commands instead.)  Generate a metric (MINIMUM, MAXIMUM, MEAN, "
      "STANDARD_DEVIATION, INTEGRATE, ROOT_MEAN_SQUARED, SUM) from a signal.";
  AddAliasedParameter({"RESULT_METRIC_NAME", "METRIC_NAME"}, "", PARAM_TEXT, false);
  AddAliasedParameter({"APPLY_AS_SUFFIX_TO_SIGNAL_NAME", "APPEND_SUFFIX"}, "FALSE", PARAM_SWITCH, true);
  AddAliasedParameter({"RESULT_METRIC_FOLDER", "METRIC_FOLDER"}, "PROCESSED", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddParameter("METRIC_PROCESS", PARAM_TEXT, "", false);
  AddParameter("RANGE_START", PARAM_TEXT, "", true);
  AddParameter("RANGE_END", PARAM_TEXT, "", true);
}

bool CCommandGenerateMetric::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool ok = CheckSignalParameters(properties, log, false);
  const std::string process = properties.GetValue("METRIC_PROCESS");
  if (!FindProcess(process)) {
    log.AddString(FormatStdString("\tError! %s is not a valid metric process!", process.c_str()), LOG_INFORMATION);
    ok = false;
  }
  std::vector<std::string> signalNames, metricNames;
  properties.GetListValue("SIGNAL_NAMES", signalNames);
  properties.GetListValue("METRIC_NAME", metricNames);
  const bool suffix = properties.GetBoolValue("APPEND_SUFFIX");
  const char* problem = nullptr;
  // Only the first failing rule is reported. With the suffix switch on, exactly one name is
  // needed, because it is appended to every signal name; with it off, three signals need three
  // names.
  if (suffix && metricNames.size() != 1)
    problem = "\tError! There must be a METRIC_NAME specified when APPEND_SUFFIX is true for GENERATE_METRIC processing!";
  else if (metricNames.empty())
    problem = "\tError! METRIC_NAME must be specified for GENERATE_METRIC processing!";
  else if (!suffix && metricNames.size() != signalNames.size())
    problem =
        "\tError! There must be the same number of METRIC_NAME parameters as SIGNAL_NAMES for GENERATE_METRIC "
        "processing!";
  if (problem) {
    log.AddString(problem, LOG_INFORMATION);
    ok = false;
  }
  return ok;
}

bool CCommandGenerateMetric::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return false;
  const CProcessingStep step = kw::commands::MakeProcessingStep(*this);
  const ResolvedSignals signals = kw::events::ResolveOwnSignals(*this, log);
  const std::string processText = GetValue("METRIC_PROCESS");
  const Process* process = FindProcess(processText);
  if (!process) return false;
  std::vector<std::string> metricNames;
  GetListValue("METRIC_NAME", metricNames);
  const std::string folderText = GetValue("METRIC_FOLDER");
  const bool suffix = GetBoolValue("APPEND_SUFFIX");
  // The count of names is compared with the resolved selection, which can be checked only now. In
  // suffix mode one name serves any number of signals, so the test is skipped.
  if (!suffix && !ResultNamesFitSelection(*this, log, "RESULT_METRIC_NAME", metricNames, signals.size(),
                                          ResultNameCount::kOnePerSignal, {folderText}))
    return false;
  const std::string rangeStart = GetValue("RANGE_START");
  const std::string rangeEnd = GetValue("RANGE_END");
  // A fault in the window texts ends the run before any metric row has been touched, whereas a
  // lone start or end only leads to a warning.
  if (const std::string fault = WindowTextsFault(ScriptName(), rangeStart, rangeEnd); !fault.empty()) {
    log.AddString(fault, LOG_ERROR);
    return false;
  }
  if (const std::string lone = LoneWindowTextWarning(ScriptName(), rangeStart, rangeEnd); !lone.empty())
    log.AddString(lone, LOG_WARNING);
  // The heading compares the value as written.
  if (processText == process->name)
    log.AddMessage(process->heading);
  else
    log.AddString("", LOG_INFORMATION);

  // In suffix mode signal "Knee" with "_Max" gives "Knee_Max". Otherwise the k-th name belongs to
  // the k-th signal, and the last name is repeated if the list is too short.
  const auto metricNameFor = [&](const std::string& signalName, size_t k) {
    if (metricNames.empty()) return std::string();
    if (suffix) return signalName + metricNames[0];
    return k < metricNames.size() ? metricNames[k] : metricNames.back();
  };
  // EACH_KWO_WORKSPACE: each library workspace's GLOBAL metric name per signal, and for a deviation
  // the workspaces' means (rows outside the table).
  const bool eachWorkspace = g_pWorkspaceFileList && g_pWorkspaceFileList->eachWorkspaceMode;
  // An entry stays empty when no file supplied its signal, and the last pass skips such signals.
  std::vector<std::string> pooledNames(signals.size());
  std::vector<std::vector<std::unique_ptr<CRow>>> workspaceMeans(signals.size());
  for (int32_t w = 0; w < SelectionWorkspaceCount(); ++w) {
    // The collected signals start empty for each workspace, so a workspace's GLOBAL row draws on
    // its own files only.
    std::vector<std::vector<const CRow*>> pooled(signals.size());
    for (const SelectionEntry& entry : SelectionEntries(w)) {
      log.AddMessageArg(24000, entry.name);
      // A trial without the range's events makes no metric (the lines below say so per signal).
      WindowEventsFound(ScriptName(), entry.name, rangeStart, rangeEnd, log);
      for (size_t k = 0; k < signals.size(); ++k) {
        const CRow* signal = FindSelectionEntrySignal(entry.workspace, entry.entry, k, signals);
        // Without a signal in this entry, the name from the selection stands in, so that the log
        // line and the search for an old row still have a name to use.
        const std::string name = metricNameFor(signal ? signal->signalName : signals.names[k], k);
        const auto noMetric = [&] {
          log.AddString(FormatStdString("\tInfo! - No metrics generated for signal %s in the file %s!", name.c_str(),
                                        entry.name.c_str()),
                        LOG_INFORMATION);
        };
        // The lookup comes before the test for the signal and does not create a row. This way a
        // metric left from an earlier run is deleted when its signal is gone, and no empty row is
        // made.
        CRow* metric = FindMetric(entry.name, name, folderText);
        if (!signal) {
          noMetric();
          if (metric) metric->DeleteFromTable(*g_pDataTable);
          continue;
        }
        if (!metric) metric = FindOrAddMetric(entry.name, name, folderText);
        if (!metric) continue;
        // The reset gives the row the component count of this signal, which may differ from that
        // of an earlier run under the same name.
        ResetMetric(*metric, signal->componentsUsed);
        // The signal itself is collected, not its metric, so pooling works on samples: files with
        // {1, 3} and {5} give a mean of 3, not the 3.5 that averaging the file means would give. A
        // signal found in a GLOBAL entry is left out so that it does not mix with the files' data.
        if (!IsGlobalEntry(entry.name)) pooled[k].push_back(signal);
        const CRow* inputs[] = {signal};
        size_t beyond = 0;
        ComputeWindowStatistic(process->statistic, inputs, rangeStart, rangeEnd, *metric, &beyond);
        kw::commands::SayBeyondFloat(log, *metric, beyond);
        // A window that yields nothing must not leave an empty row behind, so the row is removed
        // and only a filled one gets a history step.
        if (metric->GetFrameCount() == 0 || metric->componentsStored <= 0) {
          noMetric();
          metric->DeleteFromTable(*g_pDataTable);
        } else {
          metric->history.push_back(step);
        }
      }
    }
    // The sum, integral and root mean square stop here with their per-file rows.
    if (!process->pooled) continue;
    const std::string globalEntry = WorkspaceGlobalName(w);
    for (size_t k = 0; k < signals.size(); ++k) {
      if (pooled[k].empty()) continue;
      // The first file that has the signal decides the name of the GLOBAL row and, below, its
      // component count.
      const std::string name = metricNameFor(pooled[k][0]->signalName, k);
      CRow* global = FindOrAddMetric(globalEntry, name, folderText);
      if (!global) continue;
      ResetMetric(*global, pooled[k][0]->componentsUsed);
      ComputeWindowStatistic(process->statistic, pooled[k], rangeStart, rangeEnd, *global);
      if (global->GetFrameCount() == 0 || global->componentsStored <= 0)
        global->DeleteFromTable(*g_pDataTable);
      else
        global->history.push_back(step);
      pooledNames[k] = name;
      if (eachWorkspace && process->statistic == WindowStatistic::StdDev) {
        // This row is owned by the pointer and never enters the data table. The deviation across
        // workspaces needs each workspace's mean, which the stored deviation row cannot supply.
        auto mean = std::make_unique<CRow>("TEMP_MEANS", name, "", SignalTypes::METRIC, 1);
        ResetMetric(*mean, pooled[k][0]->componentsUsed);
        ComputeWindowStatistic(WindowStatistic::Mean, pooled[k], rangeStart, rangeEnd, *mean);
        if (mean->GetFrameCount() > 0 && mean->componentsStored > 0) workspaceMeans[k].push_back(std::move(mean));
      }
    }
  }
  if (!eachWorkspace || !process->pooled) return true;
  // The current workspace's GLOBAL entry over the whole of the workspaces' GLOBAL metrics (the
  // deviation over their means).
  for (size_t k = 0; k < signals.size(); ++k) {
    // The pooled pass records a name even if its row was then deleted; the lookup below simply
    // finds no row for that workspace.
    if (pooledNames[k].empty()) continue;
    std::vector<const CRow*> inputs;
    // For workspace means of 10 and 14 the deviation is taken over those two numbers, so the
    // spread within each workspace does not enter it. The other statistics are applied to the
    // stored GLOBAL rows.
    if (process->statistic == WindowStatistic::StdDev) {
      for (const auto& mean : workspaceMeans[k]) inputs.push_back(mean.get());
    } else {
      for (int32_t w = 0; w < SelectionWorkspaceCount(); ++w) {
        if (const CRow* global = FindMetric(WorkspaceGlobalName(w), pooledNames[k], folderText)) inputs.push_back(global);
      }
    }
    if (inputs.empty()) continue;
    CRow* global = FindOrAddMetric("GLOBAL", pooledNames[k], folderText);
    if (!global) continue;
    ResetMetric(*global, inputs[0]->componentsUsed);
    ComputeWindowStatistic(process->statistic, inputs, "", "", *global);
    if (global->GetFrameCount() == 0 || global->componentsStored <= 0)
      global->DeleteFromTable(*g_pDataTable);
    else
      global->history.push_back(step);
  }
  return true;
}
