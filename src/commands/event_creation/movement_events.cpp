/*
 * Looks for the start and the end of a movement by comparing a scalar signal, such as a speed,
 * with a threshold given as a metric name or as a number. Both commands share their parameters
 * through one base class. The onset command searches the signal itself: Execute calls
 * FindMovementOnsetEvent for each signal of a file and writes the latest time as the event. The
 * stop command instead hands its first signal to Generate_Metric and then to Event_Threshold, both
 * created by name.
 */
#include "commands/event_creation/movement_events.h"

#include <cmath>

#include "commands/event_creation/event_command_support.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "numerics/interpolation.h"
#include "pipeline/command_catalogue.h"

using kw::events::kNoData;

namespace {

// The first time of the file's label of that name; false when there is none.
bool FirstEventTime(const std::string& fileName, const std::string& name, float& time) {
  const CRow* label = kw::events::FindEventLabel(fileName, name);
  // A label without times counts as missing. The time is then left untouched, so a default set by
  // the caller survives.
  if (label == nullptr || label->samples.empty()) return false;
  time = label->samples[0];
  return true;
}

// Deletes by fixed names, labels first and then the unprocessed DERIVED signals, and only in the
// given file. Labels that are not there are skipped.
void DeleteTemporarySignals(const std::string& fileName) {
  for (const char* name : {"XXX_MAX", "XXX_START", "XXX_END"}) {
    if (CRow* label = kw::events::FindEventLabel(fileName, name)) DeleteEventLabel(*label);
  }
  for (const char* name : {"XXX_DISP", "XXX_VEL"})
    g_pDataTable->DeleteSignal(name, SignalTypes::DERIVED, fileName, false, "");
}

}  // namespace

// The flag only decides which event bounds the search at its end: MAX_VELOCITY_EVENT for the
// onset, STOP_AT_EVENT with the default STP for the stop.
CCommandEventMovementBase::CCommandEventMovementBase(bool onset) {
  IsHidden = true;
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddParameter("EVENT_NAME", PARAM_TEXT, "", false);
  AddParameter("THRESHOLD_METRIC", PARAM_TEXT, "", true);
  // Kept as text so that an empty value can mean not given, which both Execute methods test; the
  // number rule below still keeps it from being negative.
  AddParameter("THRESHOLD_ABSOLUTE_VEL", PARAM_TEXT, "", true);
  AddParameter("START_AT_EVENT", PARAM_TEXT, "", true);
  if (onset) AddParameter("MAX_VELOCITY_EVENT", PARAM_TEXT, "", true);
  else AddParameter("STOP_AT_EVENT", PARAM_TEXT, "STP", true);
  AddParameter("NOISE_RANGE_BUFFER", PARAM_INT, "8", true);
  DescribeNumber("THRESHOLD_ABSOLUTE_VEL", kw::pipeline::RealNumber().AtLeast(0));
  DescribeNumber("NOISE_RANGE_BUFFER", kw::pipeline::WholeNumber().AtLeast(0));
  AddParameter("DELETE_TEMPORARY_DATA", PARAM_SWITCH, "FALSE", true);
}

bool CCommandEventMovementBase::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  // The second check runs even when the first has failed, so one pass can report the problems of
  // both.
  bool ok = CheckSignalParameters(properties, log, true);
  CheckRequiredParameters(ok, log, properties, *this);
  return ok;
}

CCommandEventMovementOnset::CCommandEventMovementOnset() : CCommandEventMovementBase(true) {
  SetNames({"Movement_Onset"});
  Description = std::string("Calculates movement onset for a reaching task. ") +
                "Threshold in absolute value or metric value. " + "Use scalar signal such as TanVel.";
}

bool CCommandEventMovementOnset::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  if (kw::events::RefusedGlobalEventNames(kw::events::SelectedNames(), {GetValue("EVENT_NAME")})) return false;
  if (kw::events::RefuseWhileEditorPending(log, false)) return false;
  const ResolvedSignals signals = kw::events::ResolveOwnSignals(*this, log);

  EventCommandSettings record;
  record.commandName = "Movement_Onset";
  record.eventName = GetValue("EVENT_NAME");
  record.onAscent = true;
  const CProcessingStep step = kw::events::MakeProcessingStep(*this);
  const std::string metricName = GetValue("THRESHOLD_METRIC");
  // A metric wins over the absolute value when both are given. Its value belongs to a file and is
  // therefore read later, inside the loop over the files.
  if (!metricName.empty()) {
    log.AddMessageArg(24236, metricName);
  } else {
    const std::string absolute = GetValue("THRESHOLD_ABSOLUTE_VEL");
    if (absolute.empty()) {
      log.AddMessage(24234);
      return false;
    }
    record.thresholdValue = GetDoubleValue("THRESHOLD_ABSOLUTE_VEL");
    log.AddMessageArg(24235, FormatStdString("%f", record.thresholdValue));
  }
  record.frameWindow = GetIntValue("NOISE_RANGE_BUFFER");
  record.startEventName = GetValue("START_AT_EVENT");
  record.endEventName = GetValue("MAX_VELOCITY_EVENT");
  const bool deleteTemporary = GetBoolValue("DELETE_TEMPORARY_DATA");

  // Set by the signal lookup. It does not stop the loop, so the remaining files are still handled
  // and only the final result tells of it.
  bool refused = false;
  for (const std::string& fileName : kw::events::SelectedNames()) {
    log.AddMessageArg(24000, fileName);
    if (kw::events::IsGlobalName(fileName)) {
      log.AddMessage(25038);
      return false;
    }
    std::optional<float> latest;
    bool anySignal = false;
    for (size_t k = 0; k < signals.size(); ++k) {
      const CRow* signal = kw::events::FindSearchedSignal(fileName, k, signals, log, refused);
      if (!metricName.empty()) {
        // The metric is looked up before the signal is tested, so a missing metric ends the run
        // even for a file that lacks the signal.
        const CRow* metric = g_pDataTable->FindSignal(fileName, metricName, SignalTypes::METRIC, true, "");
        if (metric == nullptr) {
          log.AddMessage(24237);
          return false;
        }
        record.thresholdValue = metric->samples.empty() ? kNoData : metric->samples[0];
      }
      if (signal == nullptr) continue;
      // The search reads component 0 only, so a signal with more components is turned down instead
      // of being judged by its first one.
      if (signal->componentsUsed != 1) {
        log.AddMessage(24238);
        return false;
      }
      anySignal = true;
      const std::optional<float> onset = FindMovementOnsetEvent(record, *signal, deleteTemporary);
      // Onsets of 1.20 s and 1.35 s in two signals give 1.35 s. A signal without an onset does not
      // count.
      if (onset && (!latest || *onset > *latest)) latest = onset;
    }
    // A file with none of the signals keeps the label it already has.
    if (!anySignal) continue;
    // The label is rewritten as a whole: the latest onset of the file's signals, or none.
    CRow* label = kw::events::FindEventLabel(fileName, record.eventName);
    if (label != nullptr) RemoveAllEventTimes(*label);
    // The pointer goes in by address, because the label may not exist yet and the lines below need
    // the one that was made.
    if (latest) kw::events::AddEventTimeToNamedLabel(fileName, record.eventName, *latest, 0, &label);
    if (label == nullptr) continue;
    // Old times were cleared and no new onset was found, so the empty row is removed instead of
    // staying as an event without times.
    if (label->samples.empty()) {
      kw::events::RemoveEventLabelRow(*label);
      continue;
    }
    // The former history is replaced, not extended, because none of the former times are left.
    label->history = {step};
  }
  kw::events::EventEditorState().Refresh();
  return !refused;
}

// Walks back from the end event to the last frame that is below the threshold and has a quiet
// stretch before it. No result means that the file is not loaded or that no such frame exists.
std::optional<float> FindMovementOnsetEvent(const EventCommandSettings& settings, const CRow& signal,
                                            bool deleteTemporary) {
  const std::string fileName = signal.fileName;
  ZIdCapDataFile* file = kw::events::FindMotionFile(fileName);
  if (file == nullptr) return std::nullopt;
  const float rate = signal.rate > 0.0f ? signal.rate : file->GetPointRate();
  float start = 0.0f;
  FirstEventTime(fileName, settings.startEventName, start);
  float endTime = 0.0f;
  const int64_t frames = signal.GetFrameCount();
  // Without an end event the search covers two seconds from the start, cut to the last frame. At
  // 100 frames per second with 150 frames and a start of 0, frame 201 is past the end, so the end
  // time becomes 1.49 s, which is frame 150.
  if (!FirstEventTime(fileName, settings.endEventName, endTime)) {
    endTime = start + 2.0f;
    if (RoundHalfAway(endTime * rate) + 1 > frames) endTime = static_cast<float>(frames - 1) / rate;
  }
  const int64_t end = RoundHalfAway(endTime * rate) + 1;
  const float threshold = settings.thresholdValue;
  const int64_t window = settings.frameWindow;
  std::optional<float> onset;
  // Frames count from 1, so the time t lies at frame t * rate + 1. Going backwards finds the rise
  // that leads to the peak, not an earlier small one.
  for (int64_t f = end + 1; f >= 2 && !onset; --f) {
    const float v = signal.GetValue(static_cast<int32_t>(f), 0);
    if (v == kNoData || !(v < threshold)) continue;
    bool quiet = true;
    // With a buffer of 8 and f at 41, frames 41 down to 34 must hold data and not exceed the
    // threshold; near the start the stretch is cut at frame 2. A buffer of 0 skips this test.
    for (int64_t k = f; k > f - window && k >= 2 && quiet; --k) {
      const float w = signal.GetValue(static_cast<int32_t>(k), 0);
      quiet = w != kNoData && !(w > threshold);
    }
    // The time f / rate belongs to frame f + 1, the one after the quiet frame: f = 41 at 100
    // frames per second gives 0.41 s, which is frame 42.
    if (quiet) onset = static_cast<float>(f) / rate;
  }
  if (deleteTemporary) DeleteTemporarySignals(fileName);
  return onset;
}

CCommandEventMovementStop::CCommandEventMovementStop() : CCommandEventMovementBase(false) {
  SetNames({"Movement_Stop"});
  Description = std::string("Calculates movement stop for a reaching task. ") +
                "Threshold in absolute value or metric value. " + "Use scalar signal such as TanVel.";
}

bool CCommandEventMovementStop::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  const ResolvedSignals signals = kw::events::ResolveOwnSignals(*this, log);
  std::string threshold = GetValue("THRESHOLD_METRIC");
  // The threshold travels on as text, since Event_Threshold is given either a metric name or a
  // number in the same parameter.
  if (threshold.empty()) threshold = GetValue("THRESHOLD_ABSOLUTE_VEL");
  if (threshold.empty()) {
    log.AddString("\tError! Processing was aborted because no Threshold Value was supplied.", LOG_INFORMATION);
    return false;
  }
  log.AddMessageArg(24071, threshold);
  const std::string startName = GetValue("START_AT_EVENT");
  const std::string stopName = GetValue("STOP_AT_EVENT");
  if (signals.size() == 0) {
    log.AddMessage(26013);
    return false;
  }
  // Only the first resolved signal is used; its type and folder fall back to 0 and unprocessed
  // when those lists are empty.
  const std::string name = signals.names[0];
  const std::string typeName = SignalTypeName(signals.types.empty() ? 0 : signals.types[0]);
  const bool processed = !signals.processed.empty() && signals.processed[0];

  bool ok = true;
  std::unique_ptr<CCommandBase> metric = kw::events::CreateCommandByName("Generate_Metric");
  if (metric == nullptr) {
    log.AddString("\tError! The command Generate_Metric is not available.", LOG_ERROR);
    return false;
  }
  metric->SetValue("SIGNAL_NAME", name);
  metric->SetValue("SIGNAL_TYPE", typeName);
  kw::events::SetParameterBool(*metric, "PROCESSED", processed);
  metric->SetValue("METRIC_PROCESS", "MAXIMUM");
  metric->SetValue("METRIC_NAME", name + "_MAX_XXX");
  kw::events::SetParameterBool(*metric, "APPEND_SUFFIX", false);
  metric->SetValue("RANGE_START", startName);
  metric->SetValue("RANGE_END", stopName);
  // Execute stands before the && so that it runs whatever ok holds, and an earlier failure still
  // shows in the result.
  ok = metric->Execute(log, false) && ok;

  std::unique_ptr<CCommandBase> crossing = kw::events::CreateCommandByName("Event_Threshold");
  if (crossing == nullptr) return false;
  crossing->SetValue("SIGNAL_NAME", name);
  crossing->SetValue("SIGNAL_TYPE", typeName);
  kw::events::SetParameterBool(*crossing, "PROCESSED", processed);
  // A scalar signal has its value in the first component, so only X is selected.
  kw::events::SetParameterBool(*crossing, "SELECT_X", true);
  kw::events::SetParameterBool(*crossing, "SELECT_Y", false);
  kw::events::SetParameterBool(*crossing, "SELECT_Z", false);
  kw::events::SetParameterInt(*crossing, "RADIUS", 5);
  kw::events::SetParameterInt(*crossing, "FRAME_OFFSET", -1);
  kw::events::SetParameterBool(*crossing, "ASCENDING", false);
  kw::events::SetParameterBool(*crossing, "DESCENDING", true);
  kw::events::SetParameterBool(*crossing, "ENSURE_RANGE_FRAMES_BEFORE_THRESHOLD_CROSSING", true);
  kw::events::SetParameterBool(*crossing, "ENSURE_RANGE_FRAMES_AFTER_THRESHOLD_CROSSING", true);
  crossing->SetValue("START_AT_EVENT", startName);
  crossing->SetValue("END_AT_EVENT", stopName);
  kw::events::SetParameterInt(*crossing, "EVENT_INSTANCE", 1);
  crossing->SetValue("THRESHOLD", threshold);
  crossing->SetValue("EVENT_NAME", "RTempDown_XXX");
  ok = crossing->Execute(log, false) && ok;
  return ok;
}
