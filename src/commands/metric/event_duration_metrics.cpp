// Metric_Frames_Between_Events and Metric_Time_Between_Events.

#include "commands/metric/event_duration_metrics.h"

#include <cmath>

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
#include "workspace/real_time_signals.h"

using namespace kw::metrics;

// Turns instances of an event sequence into samples of a METRIC row, either as a duration (seconds
// or whole frames) or as the difference between an end signal and a start signal. The batch path,
// Execute, walks the selected files, finds or empties the file's row, appends a value per instance
// and, after the last file, optionally derives mean and standard deviation. The live path,
// PrepareRealTime, asks the real-time engine for one sequence instance per call and appends to a
// row obtained through that engine. Both paths read the same parameters and subtract start from
// end, so a change to the arithmetic belongs in both.
CCommandMetricBetweenEventsBase::CCommandMetricBetweenEventsBase(bool inSeconds) : inSeconds_(inSeconds) {
  AddAliasedParameter({"RESULT_METRIC_NAME", "METRIC_NAME"}, "", PARAM_TEXT, false);
  AddAliasedParameter({"RESULT_METRIC_FOLDER", "METRIC_FOLDER"}, "PROCESSED", PARAM_TEXT, true);
  AddParameter("EVENT_SEQUENCE", PARAM_TEXT, "", false);
  AddParameter("EXCLUDE_EVENTS", PARAM_TEXT, "", false);
  AddParameter("GENERATE_MEAN_AND_STDDEV", PARAM_SWITCH, "TRUE", true);
  AddParameter("APPEND_TO_EXISTING_VALUES", PARAM_SWITCH, "FALSE", true);
}

// Passes false for inSeconds, which selects the rounded frame count in both Execute and
// PrepareRealTime.
CCommandMetricFramesBetweenEvents::CCommandMetricFramesBetweenEvents() : CCommandMetricBetweenEventsBase(false) {
  SetNames({"Metric_Frames_Between_Events", "Frames_Between_Events"});
  Description =
      "Stores the frame between events (or start and end of a sequence of events) as a metric.\n"
      "Note that events are always at the POINT RATE.";
}

CCommandMetricTimeBetweenEvents::CCommandMetricTimeBetweenEvents() : CCommandMetricBetweenEventsBase(true) {
  SetNames({"Metric_Time_Between_Events", "Time_Between_Events"});
  Description = "Creates a metric from the time between events (or between start and end of a sequence of events).";
  // Set for the seconds variant here; the frames constructor leaves the flag as the base class has
  // it.
  IsRealTimeCapable = true;
}

// Returns false just for a GLOBAL selection, where there are no events to measure. A file that
// can't be used is skipped and the command still returns true.
bool CCommandMetricBetweenEventsBase::Execute(CProcessingLog& log, bool haltOnError) {
  // Built once, because the same step is added to the history of each row that this run creates or
  // refills.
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
    if (!RangeEventsFound(ScriptName(), fileName, sequence, log)) {
      // Without append, a result from an earlier run would no longer match the file's events, so
      // it is removed. With append, the values gathered so far stay.
      if (!append) DeleteMetric(fileName, name, folderText);
      continue;
    }
    CRow* row = FindMetric(fileName, name, folderText);
    if (row && append) {
      // An instance adds exactly one number to the flat sample list, so appending to a row with
      // more components would shift values between components and frames.
      if (row->componentsUsed != 1) {
        log.AddString("\tWarning! Existing metric item must only have one element!", LOG_WARNING);
        continue;
      }
    } else {
      // Reached when there is no row yet or when append is off. An existing row is reused and
      // emptied, and the step goes into the history here, not when values are appended to a row
      // that already exists.
      if (!row) row = FindOrAddMetric(fileName, name, folderText);
      if (!row) continue;
      ResetMetric(*row, 1);
      row->history.push_back(step);
    }
    // An empty EVENT_SEQUENCE gives an empty list without searching the file; the row then gets no
    // samples.
    const auto instances = sequence.empty() ? std::vector<std::pair<float, float>>{}
                                            : SequenceInstances(*file, sequence, exclusions);
    const float rate = FilePointRate(*file);
    for (const auto& [s, e] : instances) {
      if (inSeconds_) {
        row->samples.push_back(e - s);
      } else {
        // Times are in seconds, so events at 0.50 and 1.25 with a point rate of 100 give 0.75 *
        // 100 = 75 frames. Rounding removes the small error that float subtraction can leave
        // before the count is stored.
        const float x = (e - s) * rate;
        row->samples.push_back(static_cast<float>(kw::commands::RoundToInt(x)));
      }
    }
    // Applies to the seconds variant alone; the frames variant keeps its row even when it has no
    // samples.
    if (instances.empty() && inSeconds_) {
      log.AddMessage(25080);
      if (!append) {
        // The path is read from the row for the message, so this has to come before the row is
        // deleted.
        log.AddMessageArg(25099, kw::commands::RowPath(log, *row));
        row->DeleteFromTable(*g_pDataTable);
      }
    }
  }
  // Runs once after the loop, when the rows of all selected files are final, because the
  // statistics are built from the metric by name and folder.
  if (generate) {
    if (inSeconds_)
      GenerateMeanAndStdDev({name}, folderText, log, haltOnError, GetMessageText(24049), GetMessageText(24050));
    else
      GenerateMeanAndStdDev({name}, folderText, log, haltOnError, "Generating Mean:", "Generating Standard Deviation:");
  }
  return true;
}

CCommandMetricVectorLengthInSequence::CCommandMetricVectorLengthInSequence() {
  SetNames({"Metric_Vector_Between_Events"});
  Description = "Creates a metric from the vector of a signal(s) value between a start and end event.";
  IsRealTimeCapable = true;
  AddAliasedParameter({"RESULT_METRIC_NAME", "METRIC_NAME"}, "", PARAM_TEXT, false);
  AddAliasedParameter({"RESULT_METRIC_FOLDER", "METRIC_FOLDER"}, "PROCESSED", PARAM_TEXT, true);
  AddParameter("GENERATE_VECTOR_LENGTH_METRIC", PARAM_SWITCH, "FALSE", true);
  // Declares the same three parameters for both ends, such as START_SIGNAL_TYPE and
  // END_SIGNAL_TYPE. ReadVectorEndSignal builds the names in the same way, so prefixes and
  // suffixes must agree in both places.
  for (const char* end : {"START", "END"}) {
    const std::string e = end;
    AddParameter(e + "_SIGNAL_TYPE", PARAM_TEXT, "", false);
    AddParameter(e + "_SIGNAL_NAME", PARAM_TEXT, "", false);
    AddParameter(e + "_SIGNAL_FOLDER", PARAM_TEXT, "ORIGINAL", true);
  }
  AddParameter("EVENT_SEQUENCE", PARAM_TEXT, "", false);
  AddParameter("EXCLUDE_EVENTS", PARAM_TEXT, "", false);
  AddParameter("GENERATE_MEAN_AND_STDDEV", PARAM_SWITCH, "TRUE", true);
  AddParameter("APPEND_TO_EXISTING_VALUES", PARAM_SWITCH, "FALSE", true);
  AddParameter("RETAIN_NO_DATA_VALUES", PARAM_SWITCH, "FALSE", true);
}

// Doesn't stop at the first problem: each test logs its own line and clears ok, so the user sees
// all of them in one run.
bool CCommandMetricVectorLengthInSequence::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool ok = true;
  std::vector<std::string> sequence, start, end;
  properties.GetListValue("EVENT_SEQUENCE", sequence);
  properties.GetListValue("START_SIGNAL_NAME", start);
  properties.GetListValue("END_SIGNAL_NAME", end);
  if (sequence.size() < 2) {
    log.AddString("Error! - You must select at least a start and end event for the EVENT_SEQUENCE!", LOG_INFORMATION);
    ok = false;
  }
  if (start.size() > 1) {
    log.AddString("Error! - Only one START_SIGNAL_NAME is allowed for SIGNAL_VALUE_AT_EVENT command!", LOG_INFORMATION);
    ok = false;
  }
  if (end.size() > 1) {
    log.AddString("Error! - Only one END_SIGNAL_NAME is allowed for SIGNAL_VALUE_AT_EVENT command!", LOG_INFORMATION);
    ok = false;
  }
  return ok;
}

namespace {

// The start or end signal of Metric_Vector_Between_Events.
struct VectorEndSignal {
  SignalType type;
  std::string name, folder;
  // Taken from the folder text as the user typed it, while the folder member holds the normalized
  // form; FindSignal is given both.
  bool processed;
};

// The end argument is the parameter prefix, "START" or "END". The type is put in upper case before
// the lookup, so its spelling in the script may use either case.
VectorEndSignal ReadVectorEndSignal(const CCommandBase& command, const std::string& end) {
  const std::string folder = command.GetValue(end + "_SIGNAL_FOLDER");
  std::string type = command.GetValue(end + "_SIGNAL_TYPE");
  MakeUpper(type);
  return VectorEndSignal{SignalTypeFromName(type), command.GetValue(end + "_SIGNAL_NAME"), NormalizeFolderName(folder),
                         IsProcessedFolderName(folder)};
}

}  // namespace

bool CCommandMetricVectorLengthInSequence::Execute(CProcessingLog& log, bool haltOnError) {
  // Refused parameters end the command before any row is touched, yet the result is true; false is
  // kept for the GLOBAL selection below.
  if (!ParametersAccepted(*this, log)) return true;
  const CProcessingStep step = kw::commands::MakeProcessingStep(*this);
  std::vector<std::string> sequence, exclusions;
  GetListValue("EVENT_SEQUENCE", sequence);
  GetListValue("EXCLUDE_EVENTS", exclusions);
  const std::string name = GetValue("RESULT_METRIC_NAME");
  const std::string folderText = GetValue("RESULT_METRIC_FOLDER");
  const bool lengthOnly = GetBoolValue("GENERATE_VECTOR_LENGTH_METRIC");
  const bool generate = GetBoolValue("GENERATE_MEAN_AND_STDDEV");
  const bool append = GetBoolValue("APPEND_TO_EXISTING_VALUES");
  const bool retain = GetBoolValue("RETAIN_NO_DATA_VALUES");
  const VectorEndSignal startId = ReadVectorEndSignal(*this, "START"), endId = ReadVectorEndSignal(*this, "END");
  if (kw::events::SelectionIsGlobal()) {
    log.AddString("WARNING!! Events don't have a meaning for GLOBAL workspaces.", LOG_INFORMATION);
    return false;
  }
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  for (int32_t a = 0; files && a < files->GetSelectedCount(); ++a) {
    const std::string fileName = files->GetSelectedName(a);
    ZIdCapDataFile* file = OpenMotionFile(fileName);
    log.AddMessageArg(24000, fileName);
    if (!file) continue;  // rows only for open motion files
    if (!RangeEventsFound(ScriptName(), fileName, sequence, log)) {
      if (!append) DeleteMetric(fileName, name, folderText);
      continue;
    }
    const CRow* start = g_pDataTable->FindSignal(fileName, startId.name, startId.type, startId.processed, startId.folder);
    const CRow* end = g_pDataTable->FindSignal(fileName, endId.name, endId.type, endId.processed, endId.folder);
    // A file without one of the two signals is passed over, and a metric it already has stays
    // unchanged.
    if (!start || !end) continue;
    if (start->componentsUsed != end->componentsUsed) {
      // Reported in the log, never in a box that would stop an unattended run.
      log.AddString("\tError! The start and end signals must contain the same number of components!", LOG_ERROR);
      continue;
    }
    const int32_t k = start->componentsUsed;
    // The width of one metric frame: a signal with 3 components gives t = 3, or t = 1 when just
    // the length is wanted.
    const int32_t t = lengthOnly ? 1 : k;
    CRow* row = FindMetric(fileName, name, folderText);
    if (row && append) {
      // Samples are appended to a flat list, so a different width would break the split into
      // frames for everything that follows.
      if (row->componentsUsed != t) {
        log.AddString("Existing metric item and signal must both have the same number of elements to append signal "
                      "values!",
                      LOG_INFORMATION);
        continue;
      }
    } else {
      if (!row) row = FindOrAddMetric(fileName, name, folderText);
      if (!row) continue;
      ResetMetric(*row, t);
      row->history.push_back(step);
    }
    // Frames count from 1 and samples lie frame after frame, componentsStored apart: frame 3,
    // component 1 with 4 stored components is index 2 * 4 + 1 = 9. An index outside the samples,
    // as frame 0 gives, reads as missing. The product is formed in 64 bits so that long recordings
    // don't overflow it.
    const auto sample = [](const CRow& r, int32_t frame, int32_t c) {
      const int64_t at = static_cast<int64_t>(frame - 1) * r.componentsStored + c;
      return at >= 0 && at < static_cast<int64_t>(r.samples.size()) ? r.samples[static_cast<size_t>(at)] : kMissing;
    };
    for (const auto& [ts, te] : SequenceInstances(*file, sequence, exclusions)) {
      // Each signal turns the time into a frame through its own row, so the two frame numbers may
      // be on different scales and must not be swapped.
      const int32_t fs = start->TimeToFrame(ts), fe = end->TimeToFrame(te);
      std::vector<float> v(static_cast<size_t>(k));
      bool missing = false;
      for (int32_t c = 0; c < k; ++c) {
        const float s = sample(*start, fs, c), e = sample(*end, fe, c);
        // Any missing component makes the instance no-data.
        missing = missing || s == kMissing || e == kMissing;
        v[static_cast<size_t>(c)] = e - s;
      }
      if (missing) {
        // Writes a whole frame of t missing marks, which keeps sample frames in step with the
        // instances. Without RETAIN_NO_DATA_VALUES the instance is dropped and later ones move up.
        if (retain) row->samples.insert(row->samples.end(), static_cast<size_t>(t), kMissing);
        continue;
      }
      if (lengthOnly) {
        // Summed in double and narrowed at the end; a difference of (3, 4, 0) gives sqrt(25) = 5.
        double sum = 0.0;
        for (float x : v) sum += static_cast<double>(x) * x;
        row->samples.push_back(static_cast<float>(std::sqrt(sum)));
      } else {
        row->samples.insert(row->samples.end(), v.begin(), v.end());
      }
    }
  }
  if (generate)
    GenerateMeanAndStdDev({name}, folderText, log, haltOnError, "Generating Mean:", "Generating Standard Deviation:");
  return true;
}

// Handles at most one instance per call. Without an engine, a live row or a found instance it
// returns with nothing appended.
void CCommandMetricBetweenEventsBase::PrepareRealTime() {
  IRealTimeSignals* engine = kw::workspace::RealTimeSignals();
  if (engine == nullptr) return;
  std::vector<std::string> sequence, exclusions;
  GetTrimmedListValue("EVENT_SEQUENCE", sequence);
  GetTrimmedListValue("EXCLUDE_EVENTS", exclusions);
  const std::string name = GetValue("RESULT_METRIC_NAME");
  if (name.empty() || sequence.empty()) {
    engine->ReportLine("Error! " + ScriptName() + ": the metric name and the event sequence are required.");
    return;
  }
  CRow* row = kw::workspace::LiveRow(*engine, name, SignalTypes::METRIC, true,
                                     NormalizeFolderName(GetValue("RESULT_METRIC_FOLDER")), 1);
  if (row == nullptr) return;
  // Done before the search, so the window is also looked after on calls that find no instance.
  kw::workspace::KeepLiveWindow(*row, engine->BufferedFrameCount());
  double s = -1.0, e = -1.0;
  if (!engine->FindRealTimeEventSequence(sequence, exclusions, s, e)) return;
  // Both times are narrowed before the subtraction, as the batch path also subtracts float times.
  const float duration = static_cast<float>(e) - static_cast<float>(s);
  if (inSeconds_) {
    row->samples.push_back(duration);
  } else {
    // Without a positive frame rate the factor is 1, so the stored number is the duration in
    // seconds, rounded.
    const float rate = engine->FrameRate() > 0.0f ? engine->FrameRate() : 1.0f;
    row->samples.push_back(static_cast<float>(kw::commands::RoundToInt(duration * rate)));
  }
}

// Follows the batch calculation for a single instance, but doesn't read RETAIN_NO_DATA_VALUES: an
// instance with missing data is left out whatever that switch says.
void CCommandMetricVectorLengthInSequence::PrepareRealTime() {
  IRealTimeSignals* engine = kw::workspace::RealTimeSignals();
  if (engine == nullptr) return;
  std::vector<std::string> sequence, exclusions;
  GetListValue("EVENT_SEQUENCE", sequence);
  GetListValue("EXCLUDE_EVENTS", exclusions);
  const std::string name = GetValue("RESULT_METRIC_NAME");
  // CheckParameters isn't called on this path, so the need for a start and an end event is tested
  // again here.
  if (name.empty() || sequence.size() < 2) {
    engine->ReportLine("Error! " + ScriptName() + ": the metric name and a start and end event are required.");
    return;
  }
  const bool lengthOnly = GetBoolValue("GENERATE_VECTOR_LENGTH_METRIC");
  const VectorEndSignal startId = ReadVectorEndSignal(*this, "START"), endId = ReadVectorEndSignal(*this, "END");
  CDataTable& table = engine->Table();
  // Both signals come from the engine's own table under the real-time file name, not from
  // g_pDataTable as in Execute.
  const CRow* start = table.FindSignal(kRealTimeFileName, startId.name, startId.type, startId.processed, startId.folder);
  const CRow* end = table.FindSignal(kRealTimeFileName, endId.name, endId.type, endId.processed, endId.folder);
  if (start == nullptr || end == nullptr || start->componentsUsed != end->componentsUsed) return;
  const int32_t k = std::max(start->componentsUsed, 1);
  // One frame of t components per instance.
  CRow* row = kw::workspace::LiveRow(*engine, name, SignalTypes::METRIC, true,
                                     NormalizeFolderName(GetValue("RESULT_METRIC_FOLDER")), lengthOnly ? 1 : k);
  if (row == nullptr) return;
  kw::workspace::KeepLiveWindow(*row, engine->BufferedFrameCount());
  double ts = -1.0, te = -1.0;
  if (!engine->FindRealTimeEventSequence(sequence, exclusions, ts, te)) return;
  const int32_t fs = engine->RealTimeTimeToFrame(ts), fe = engine->RealTimeTimeToFrame(te);
  // Frames count from 1, so a smaller number means that the event time has no frame to read.
  if (fs < 1 || fe < 1) return;
  std::vector<float> v(static_cast<size_t>(k));
  for (int32_t c = 0; c < k; ++c) {
    const float s = start->GetValue(fs, c), e = end->GetValue(fe, c);
    // The batch rule: an instance with a missing component gives no value.
    if (s == kMissing || e == kMissing) return;
    v[static_cast<size_t>(c)] = e - s;
  }
  if (lengthOnly) {
    double sum = 0.0;
    for (float x : v) sum += static_cast<double>(x) * x;
    // Shrinks v to a single element, matching the one component that the live row was requested
    // with when lengthOnly is set.
    v = {static_cast<float>(std::sqrt(sum))};
  }
  kw::workspace::AppendLiveFrame(*row, v);
}
