// Metric_Frames_Between_Events and Metric_Time_Between_Events.

#include "commands/metric/event_duration_metrics.h"

#include "commands/event_creation/event_command_support.h"
#include "commands/metric/metric_support.h"
#include "commands/signal_math/signal_command_support.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "core/text_catalogue.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/signal_types.h"
#include "workspace/file_list.h"

using namespace kw::metrics;

CCommandMetricBetweenEventsBase::CCommandMetricBetweenEventsBase(bool inSeconds) : inSeconds_(inSeconds) {
  AddAliasedParameter({"RESULT_METRIC_NAME", "METRIC_NAME"}, "", PARAM_TEXT, false);
  AddAliasedParameter({"RESULT_METRIC_FOLDER", "METRIC_FOLDER"}, "PROCESSED", PARAM_TEXT, true);
  AddParameter("EVENT_SEQUENCE", PARAM_TEXT, "", false);
  AddParameter("EXCLUDE_EVENTS", PARAM_TEXT, "", false);
  AddParameter("GENERATE_MEAN_AND_STDDEV", PARAM_SWITCH, "TRUE", true);
  AddParameter("APPEND_TO_EXISTING_VALUES", PARAM_SWITCH, "FALSE", true);
}

CCommandMetricFramesBetweenEvents::CCommandMetricFramesBetweenEvents() : CCommandMetricBetweenEventsBase(false) {
  SetNames({"Metric_Frames_Between_Events", "Frames_Between_Events"});
  Description =
      "Stores the frame between events (or start and end of a sequence of events) as a metric.\n"
      "Note that events are always at the POINT RATE.";
}

CCommandMetricTimeBetweenEvents::CCommandMetricTimeBetweenEvents() : CCommandMetricBetweenEventsBase(true) {
  SetNames({"Metric_Time_Between_Events", "Time_Between_Events"});
  Description = "Creates a metric from the time between events (or between start and end of a sequence of events).";
  IsRealTimeCapable = true;
}

bool CCommandMetricBetweenEventsBase::Execute(CProcessingLog& log, bool haltOnError) {
  const CProcessingStep step = kw::commands::MakeProcessingStep(*this);
  std::vector<std::string> sequence, exclusions;
  GetTrimmedListValue("EVENT_SEQUENCE", sequence);
  GetTrimmedListValue("EXCLUDE_EVENTS", exclusions);
  const std::string name = GetValue("RESULT_METRIC_NAME");
  const std::string folderText = GetValue("RESULT_METRIC_FOLDER");
  const bool generate = GetBoolValue("GENERATE_MEAN_AND_STDDEV");
  const bool append = GetBoolValue("APPEND_TO_EXISTING_VALUES");
  if (inSeconds_) log.AddMessageArg(24021, "METRIC::" + folderText + "::" + name);
  if (kw::events::SelectionIsGlobal()) {
    log.AddMessage(25038);
    return false;
  }
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  for (int32_t a = 0; files && a < files->GetSelectedCount(); ++a) {
    const std::string fileName = files->GetSelectedName(a);
    ZIdCapDataFile* file = OpenMotionFile(fileName);
    log.AddMessageArg(24000, fileName);
    // Rows are made only for open motion files.
    if (!file) continue;
    CRow* row = FindMetric(fileName, name, folderText);
    if (row && append) {
      if (row->componentsUsed != 1) {
        log.AddString("\tWarning! Existing metric item must only have one element!", LOG_WARNING);
        continue;
      }
    } else {
      if (!row) row = FindOrAddMetric(fileName, name, folderText);
      if (!row) continue;
      ResetMetric(*row, 1);
      row->history.push_back(step);
    }
    const auto instances = sequence.empty() ? std::vector<std::pair<float, float>>{}
                                            : SequenceInstances(*file, sequence, exclusions);
    const float rate = FilePointRate(*file);
    for (const auto& [s, e] : instances) {
      if (inSeconds_) {
        row->samples.push_back(e - s);
      } else {
        const float x = (e - s) * rate;
        row->samples.push_back(static_cast<float>(kw::commands::RoundToInt(x)));
      }
    }
    if (instances.empty() && inSeconds_) {
      log.AddMessage(25080);
      if (!append) {
        log.AddMessageArg(25099, kw::commands::RowPath(log, *row));
        row->DeleteFromTable(*g_pDataTable);
      }
    }
  }
  if (generate) {
    if (inSeconds_)
      GenerateMeanAndStdDev({name}, folderText, log, haltOnError, GetMessageText(24049), GetMessageText(24050));
    else
      GenerateMeanAndStdDev({name}, folderText, log, haltOnError, "Generating Mean:", "Generating Standard Deviation:");
  }
  return true;
}
