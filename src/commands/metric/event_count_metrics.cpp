// Metric_Event_Count and Metric_Event_Sequence_Count.

#include "commands/metric/event_count_metrics.h"

#include <algorithm>

#include "commands/event_creation/event_command_support.h"
#include "commands/metric/metric_support.h"
#include "commands/signal_math/signal_command_support.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/signal_types.h"
#include "workspace/file_list.h"

using namespace kw::metrics;

namespace {

// The start of a range always counts; the modes differ at its end. With events at 1, 2, 3 and 4
// and a range from 1 to 3, HalfOpen counts 2, Closed counts 3, and Open, which ignores the end,
// counts 4.
enum class End { HalfOpen, Closed, Open };

void DeclareNameAndFolder(CCommandBase& command) {
  command.AddAliasedParameter({"RESULT_METRIC_NAME", "METRIC_NAME"}, "", PARAM_TEXT, false);
  command.AddAliasedParameter({"RESULT_METRIC_FOLDER", "METRIC_FOLDER"}, "PROCESSED", PARAM_TEXT, true);
}

// The emptied result row of an open file, with the run's step; null when the table refuses it.
CRow* PrepareCountRow(const std::string& file, const std::string& name, const std::string& folder,
                      const CProcessingStep& step) {
  CRow* row = FindOrAddMetric(file, name, folder);
  if (!row) return nullptr;
  ResetMetric(*row, 1);
  row->history.push_back(step);
  return row;
}

// Leaves a single sample under GLOBAL in place of that of an earlier run; if the table refuses the
// row, the total is dropped without a message.
void WriteGlobalTotal(const std::string& name, const std::string& folder, const CProcessingStep& step,
                      int32_t total) {
  if (CRow* global = PrepareCountRow("GLOBAL", name, folder, step))
    global->samples.push_back(static_cast<float>(total));
}

}  // namespace

CCommandMetricEventCount::CCommandMetricEventCount() {
  SetNames({"Metric_Event_Count", "Event_Count"});
  Description = "Creates a metric containing the number of event that occur in a event sequence or time interval.";
  DeclareNameAndFolder(*this);
  AddParameter("EVENT_NAME", PARAM_TEXT, "", false);
  AddParameter("TIME_INTERVAL", PARAM_REAL, "", true);
  DescribeNumber("TIME_INTERVAL", kw::pipeline::RealNumber().Above(0));
  AddParameter("EVENT_SEQUENCE", PARAM_TEXT, "", true);
  AddParameter("EXCLUDE_EVENTS", PARAM_TEXT, "", true);
  AddParameter("GENERATE_COUNT_TOTAL_IN_GLOBAL", PARAM_SWITCH, "TRUE", true);
}

bool CCommandMetricEventCount::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool ok = true;
  CheckRequiredParameters(ok, log, properties, *this);
  return ok;
}

bool CCommandMetricEventCount::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  const CProcessingStep step = kw::commands::MakeProcessingStep(*this);
  const std::string eventName = GetValue("EVENT_NAME");
  std::vector<std::string> sequence, exclusions;
  GetTrimmedListValue("EVENT_SEQUENCE", sequence);
  GetTrimmedListValue("EXCLUDE_EVENTS", exclusions);
  const float interval = GetDoubleValue("TIME_INTERVAL");
  const bool total = GetBoolValue("GENERATE_COUNT_TOTAL_IN_GLOBAL");
  const std::string name = GetValue("RESULT_METRIC_NAME");
  const std::string folder = GetValue("RESULT_METRIC_FOLDER");
  // A lone event name means from that event to the end of the file.
  if (sequence.size() == 1) sequence.push_back("EOF");
  // Checked before any row is touched, as counting needs the events of motion files.
  if (kw::events::SelectionIsGlobal()) {
    log.AddMessage(25038);
    return false;
  }
  // Decided before the next line fills in BOF and EOF, after which the sequence is never empty. An
  // EVENT_SEQUENCE therefore wins over TIME_INTERVAL, and with no sequence and an interval of 0
  // the whole file is one range.
  const bool intervals = sequence.empty() && interval != 0.0f;
  if (sequence.empty()) sequence = {"BOF", "EOF"};
  // An empty second name counts everything after the start; a sequence ending at EOF takes an
  // event on the last frame too.
  const End end = sequence.size() >= 2 && sequence[1].empty() ? End::Open
                  : CompareNoCase(sequence.back(), "EOF") == 0 ? End::Closed
                                                               : End::HalfOpen;
  int32_t sum = 0;
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  for (int32_t a = 0; files && a < files->GetSelectedCount(); ++a) {
    const std::string fileName = files->GetSelectedName(a);
    ZIdCapDataFile* file = OpenMotionFile(fileName);
    log.AddMessageArg(24000, fileName);
    if (!file) continue;
    CRow* row = PrepareCountRow(fileName, name, folder, step);
    if (!row) continue;
    const CRow* label = g_pDataTable->FindSignal(fileName, eventName, SignalTypes::EVENT_LABEL, false, "");
    if (label) {
      const std::vector<float> times = label->CopyComponentToArray(0);
      const auto count = [&](float lo, float hi, End mode) {
        return static_cast<int32_t>(std::count_if(times.begin(), times.end(), [&](float t) {
          return t >= lo && (mode == End::Open || t < hi || (mode == End::Closed && t == hi));
        }));
      };
      if (intervals) {
        // Time of the last frame, with the first at 0: 201 frames at 100 per second end at 2.0. An
        // interval of 0.75 then gives 0 to 0.75 and 0.75 to 1.5; the rest up to 2.0 is too short
        // and isn't counted. The max keeps a file without frames from giving a negative time.
        const float last = static_cast<float>(std::max(file->m_FrameCount - 1, 0)) / FilePointRate(*file);
        // Every whole interval up to the last frame counts, the last one included.
        if (interval > 0.0f)
          for (float lo = 0.0f, hi = interval; hi <= last; lo = hi, hi += interval) {
            // Half-open intervals share a boundary without counting an event twice: one at exactly
            // 0.75 belongs to the second interval.
            const int32_t n = count(lo, hi, End::HalfOpen);
            row->samples.push_back(static_cast<float>(n));
            sum += n;
          }
      } else {
        // Each instance of the sequence gives one sample, in the order in which SequenceInstances
        // returns them, counted with the end rule chosen above.
        for (const auto& [s, e] : SequenceInstances(*file, sequence, exclusions)) {
          const int32_t n = count(s, e, end);
          row->samples.push_back(static_cast<float>(n));
          sum += n;
          if (!log.IsOff()) log.AddString(FormatStdString("%s %d", "\t\tEvent_Count= ", n), LOG_INFORMATION);
        }
      }
    }
    // A row without samples means that the file lacks the event label or that no range was found,
    // and it is removed. A range without events is different: it has a sample of 0 and keeps the
    // row.
    if (row->GetFrameCount() == 0) row->DeleteFromTable(*g_pDataTable);
  }
  // Written once after the loop, so the total adds up the ranges of all selected files; it is
  // written even when the sum is 0.
  if (total) {
    WriteGlobalTotal(name, folder, step, sum);
    log.AddString(FormatStdString("%s %d", "\t\tGlobal_Event_Count= ", sum), LOG_INFORMATION);
  }
  return true;
}

CCommandMetricEventSequenceCount::CCommandMetricEventSequenceCount() {
  SetNames({"Metric_Event_Sequence_Count", "Event_Sequence_Count"});
  Description = "Creates a metric containing the number of event sequences.";
  DeclareNameAndFolder(*this);
  AddParameter("EVENT_SEQUENCE", PARAM_TEXT, "", false);
  AddParameter("EXCLUDE_EVENTS", PARAM_TEXT, "", false);
  AddParameter("GENERATE_COUNT_TOTAL_IN_GLOBAL", PARAM_SWITCH, "TRUE", true);
}

bool CCommandMetricEventSequenceCount::Execute(CProcessingLog& log, bool) {
  const CProcessingStep step = kw::commands::MakeProcessingStep(*this);
  std::vector<std::string> sequence, exclusions;
  GetTrimmedListValue("EVENT_SEQUENCE", sequence);
  GetTrimmedListValue("EXCLUDE_EVENTS", exclusions);
  const bool total = GetBoolValue("GENERATE_COUNT_TOTAL_IN_GLOBAL");
  const std::string name = GetValue("RESULT_METRIC_NAME");
  const std::string folder = GetValue("RESULT_METRIC_FOLDER");
  if (kw::events::SelectionIsGlobal()) {
    log.AddMessage(25038);
    return false;
  }
  int32_t sum = 0;
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  for (int32_t a = 0; files && a < files->GetSelectedCount(); ++a) {
    const std::string fileName = files->GetSelectedName(a);
    ZIdCapDataFile* file = OpenMotionFile(fileName);
    log.AddMessageArg(24000, fileName);
    if (!file) continue;
    CRow* row = PrepareCountRow(fileName, name, folder, step);
    if (!row) continue;
    // The number of instances is itself the value, one sample per file. An empty sequence, or one
    // without instances, gives 0 and the row stays, whereas Metric_Event_Count removes a row that
    // got no range. The names are used as given: a single name isn't completed with EOF here.
    const int32_t n =
        sequence.empty() ? 0 : static_cast<int32_t>(SequenceInstances(*file, sequence, exclusions).size());
    row->samples.push_back(static_cast<float>(n));
    sum += n;
  }
  if (total) WriteGlobalTotal(name, folder, step, sum);
  return true;
}
