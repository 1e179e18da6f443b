/*
 * Places onset events in each selected file by running three searches on each resolved signal,
 * each into its own temporary label: threshold crossings, then local minima, then baseline
 * crossings. One settings record is rewritten between the searches, and the label filled by the
 * first bounds the other two, so their order is fixed. Each threshold crossing is then paired with
 * the latest minimum and the latest baseline crossing not after it, and the later of the two
 * becomes the event. The temporary labels are deleted before the next signal begins. Two further
 * functions carry the parameters to the dialog and back.
 */
#include "commands/event_creation/onset_event.h"

#include "commands/event_creation/event_command_support.h"
#include "commands/event_creation/event_labels.h"
#include "commands/event_creation/ranged_searches.h"
#include "core/strings.h"
#include "data/motionfile/motion_file.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/parameter_numbers.h"

using kw::events::kNoData;

namespace {

// The threshold or baseline of one file: a number or an expression; false (after its lines) when
// it has no value.
bool EvaluateLevel(const std::string& text, const std::string& fileName, int32_t messageId, CProcessingLog& log,
                   float& value) {
  // A plain number does not go through the expression evaluator. One equal to kNoData is logged as
  // DATA_NOT_FOUND and returns false, just like an expression that fails.
  if (const std::optional<double> number = kw::pipeline::PlainNumberOf(text)) {
    value = static_cast<float>(*number);
    log.AddMessageArg(messageId, value == kNoData ? std::string("DATA_NOT_FOUND") : FormatStdString("%f", value));
    return value != kNoData;
  }
  // The expression is evaluated with the file's name, so one script text may give a different
  // level in each file. This is why Execute calls this inside its file loop.
  if (!kw::events::EvaluateNumberOrExpression(text, fileName, value)) {
    log.AddMessageArg(24019, FormatStdString("%s Could Not Be Evaluated", text.c_str()));
    value = kNoData;
    return false;
  }
  log.AddMessageArg(messageId, text);
  log.AddMessageArg(24020, FormatStdString("%f", value));
  return true;
}

// The latest time of the list that is not after t; false when there is none.
bool LatestNotAfter(const std::vector<float>& times, float t, float& found) {
  // The list need not be sorted, since the whole of it is scanned. With times 0.2, 0.9, 0.5 and t
  // = 0.6 the result is 0.5. When nothing qualifies, found keeps the caller's value, so the return
  // value must be tested before found is used.
  bool any = false;
  for (float time : times) {
    // A time equal to t counts. The test of any comes before the comparison with found, so the
    // first match is taken whatever found held on entry.
    if (time <= t && (!any || time > found)) {
      found = time;
      any = true;
    }
  }
  return any;
}

}  // namespace

CCommandEventOnset::CCommandEventOnset() {
  SetNames({"Event_Onset", "Onset"});
  Description =
      "Place an event label at the last mimimum or last baseline value before a signal crosses a threshold value.";
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddParameter("EVENT_NAME", PARAM_TEXT, "", false);
  AddParameter("SELECT_X", PARAM_SWITCH, "TRUE", true);
  AddParameter("SELECT_Y", PARAM_SWITCH, "FALSE", true);
  AddParameter("SELECT_Z", PARAM_SWITCH, "FALSE", true);
  AddParameter("THRESHOLD", PARAM_TEXT, "0", false);
  AddParameter("THRESHOLD_INSTANCE", PARAM_TEXT, "0", true);
  AddParameter("BASELINE", PARAM_TEXT, "0", true);
  AddAliasedParameter({"FRAME_WINDOW", "RADIUS"}, "8", PARAM_INT, true);
  // Both direction switches default to FALSE, which Execute turns into a search in both
  // directions.
  AddParameter("ASCENDING", PARAM_SWITCH, "FALSE", true);
  AddParameter("DESCENDING", PARAM_SWITCH, "FALSE", true);
  AddParameter("START_AT_EVENT", PARAM_TEXT, "", true);
  AddParameter("END_AT_EVENT", PARAM_TEXT, "", true);
  AddParameter("FRAME_OFFSET", PARAM_TEXT, "0", true);
  // These two are text parameters that may hold a number or an expression, the two forms
  // EvaluateLevel takes. The instance, window and offset below must be whole numbers.
  DescribeNumber("THRESHOLD", kw::pipeline::RealNumber().OrExpression());
  DescribeNumber("BASELINE", kw::pipeline::RealNumber().OrExpression());
  DescribeNumber("THRESHOLD_INSTANCE", kw::pipeline::WholeNumber());
  DescribeNumber("FRAME_WINDOW", kw::pipeline::WholeNumber().AtLeast(0));
  DescribeNumber("FRAME_OFFSET", kw::pipeline::WholeNumber());
}

bool CCommandEventOnset::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool ok = CheckSignalParameters(properties, log, true);
  CheckRequiredParameters(ok, log, properties, *this);
  // This check runs after the other two, so a user who forgot the component still sees their
  // messages as well.
  if (!properties.GetBoolValue("SELECT_X") && !properties.GetBoolValue("SELECT_Y") &&
      !properties.GetBoolValue("SELECT_Z")) {
    log.AddString("\tError! Either X, Y or Z must be selected for Onset processing!", LOG_INFORMATION);
    return false;
  }
  return ok;
}

bool CCommandEventOnset::EditParameters() {
  return kw::events::EditThroughDialog(*this, ReadOnsetDialogValues(*this), ApplyOnsetDialogValues);
}

bool CCommandEventOnset::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  if (kw::events::RefusedGlobalEventNames(kw::events::SelectedNames(), {GetValue("EVENT_NAME")})) return false;
  if (kw::events::RefuseWhileEditorPending(log, false)) return false;
  // The signals are resolved once for the whole run; the index k below refers to this list in
  // every file.
  const ResolvedSignals signals = kw::events::ResolveOwnSignals(*this, log);

  EventCommandSettings record;
  record.eventName = GetValue("EVENT_NAME");
  record.componentX = GetBoolValue("SELECT_X");
  record.componentY = GetBoolValue("SELECT_Y");
  record.componentZ = GetBoolValue("SELECT_Z");
  record.frameWindow = GetIntValue("FRAME_WINDOW");
  record.onAscent = GetBoolValue("ASCENDING");
  record.onDescent = GetBoolValue("DESCENDING");
  // With neither switch set both directions are searched. The two flags hold for the threshold and
  // the baseline search alike, as nothing below changes them.
  if (!record.onAscent && !record.onDescent) record.onAscent = record.onDescent = true;
  const std::string startName = GetValue("START_AT_EVENT");
  const std::string endName = GetValue("END_AT_EVENT");
  // The user's offset is kept out of the record, whose own frameOffset is set separately for the
  // searches. It is applied once, when the final event is added.
  const int32_t frameOffset = GetIntValue("FRAME_OFFSET");
  const int32_t thresholdInstance = GetIntValue("THRESHOLD_INSTANCE");
  const std::string thresholdText = GetValue("THRESHOLD");
  const std::string baselineText = GetValue("BASELINE");

  // A refused signal does not stop the loop. The flag is gathered over all files and only decides
  // the return value at the end.
  bool refused = false;
  for (const std::string& fileName : kw::events::SelectedNames()) {
    log.AddMessageArg(24000, fileName);
    // A GLOBAL name ends the whole run, not just this file; events already placed in earlier files
    // stay.
    if (kw::events::IsGlobalName(fileName)) {
      log.AddMessage(25038);
      return false;
    }
    float threshold = 0.0f, baseline = 0.0f;
    // A threshold or baseline without a value would find nothing meaningful: the file is passed over.
    if (!EvaluateLevel(thresholdText, fileName, 24071, log, threshold)) continue;
    if (!EvaluateLevel(baselineText, fileName, 24072, log, baseline)) continue;
    record.baselineValue = baseline;
    for (size_t k = 0; k < signals.size(); ++k) {
      log.AddMessageArg(24014, signals.names[k]);
      const CRow* signal = kw::events::FindSearchedSignal(fileName, k, signals, log, refused);
      if (signal == nullptr) continue;
      const CProcessingStep step = kw::events::MakeProcessingStep(*this);
      // The three searches write into temporary labels of free names.
      const std::string thresholdName = kw::events::FreeEventLabelName(fileName, "XXX_THRESH_XXX");
      CRow* crossings = kw::events::FindOrAddEventLabel(fileName, thresholdName);
      const std::string minimumName = kw::events::FreeEventLabelName(fileName, "XXX_MIN_XXX");
      CRow* minima = kw::events::FindOrAddEventLabel(fileName, minimumName);
      const std::string baselineName = kw::events::FreeEventLabelName(fileName, "XXX_BASELINE_XXX");
      CRow* baselines = kw::events::FindOrAddEventLabel(fileName, baselineName);
      // Null rows are skipped, so this also cleans up when only some of the three labels could be
      // created. Each path that leaves this signal from here on has to call it, or temporary
      // labels stay in the file.
      auto removeTemporaries = [&] {
        for (CRow* row : {crossings, minima, baselines})
          if (row != nullptr) DeleteEventLabel(*row);
      };
      if (crossings == nullptr || minima == nullptr || baselines == nullptr) {
        removeTemporaries();
        log.AddString("\tError! Processing aborted because Kestrova couldn't create intermediate event", LOG_ERROR);
        return false;
      }
      record.commandName = "Threshold";
      record.startEventName = startName;
      record.endEventName = endName;
      record.thresholdValue = threshold;
      // The instance the user asked for limits the threshold search only; it is replaced by -1
      // before the minimum and baseline searches.
      record.eventInstance = thresholdInstance;
      record.frameOffset = 1;
      // The record still holds what the baseline search of the previous signal left in it, with
      // ensureFramesBefore true. The fields of this search must therefore be set again for each
      // signal.
      record.ensureFramesBefore = record.ensureFramesAfter = false;
      FindThresholdCrossingEvents(*signal, record, *crossings);
      // The times are copied out of the label, so the pairing below works on a plain list while
      // the label itself serves as a bound for the next searches.
      const std::vector<float> thresholdTimes = kw::events::EventTimes(*crossings);
      // Without a crossing there is nothing to pair. Leaving here also means that no label named
      // EVENT_NAME is created for this signal.
      if (thresholdTimes.empty()) {
        log.AddTextFloat("\tInfo! No Event was found for Threshold =", threshold, LOG_INFORMATION);
        removeTemporaries();
        continue;
      }
      log.AddString(FormatStdString("\t\tInfo! %d threshold(s) found", static_cast<int>(thresholdTimes.size())),
                    LOG_INFORMATION);

      record.commandName = "Minimum";
      record.eventInstance = -1;
      record.startEventName = startName;
      // The first pass is bounded by the start event and the threshold crossings. The second has
      // the crossings at both ends, to reach the stretches from one crossing to the next. With a
      // start at 1.0 and crossings at 2.0 and 3.0, the stretches wanted are 1.0 to 2.0 and 2.0 to
      // 3.0. Both passes write into the same label.
      record.endEventName = thresholdName;
      FindLocalExtremumEvents(*signal, record, *minima);
      record.startEventName = thresholdName;
      FindLocalExtremumEvents(*signal, record, *minima);
      const std::vector<float> minimumTimes = kw::events::EventTimes(*minima);
      if (minimumTimes.empty()) log.AddString("\t\tInfo! Minimum was not found", LOG_INFORMATION);
      else log.AddString(FormatStdString("\t\tInfo! %d Minimum(s) found", static_cast<int>(minimumTimes.size())),
                         LOG_INFORMATION);

      record.commandName = "Threshold";
      // The baseline is found by the same crossing search, with the baseline put in place of the
      // threshold. The two passes are bounded as for the minima.
      record.thresholdValue = baseline;
      record.frameOffset = 0;
      record.ensureFramesBefore = true;
      record.startEventName = startName;
      record.endEventName = thresholdName;
      FindThresholdCrossingEvents(*signal, record, *baselines);
      record.startEventName = thresholdName;
      FindThresholdCrossingEvents(*signal, record, *baselines);
      const std::vector<float> baselineTimes = kw::events::EventTimes(*baselines);
      if (baselineTimes.empty()) log.AddString("\t\tInfo! No Baseline crossing was found", LOG_INFORMATION);
      else log.AddString(
          FormatStdString("\t\tInfo! %d Baseline Crossing(s) found", static_cast<int>(baselineTimes.size())),
          LOG_INFORMATION);

      CRow* label = kw::events::FindOrAddEventLabel(fileName, record.eventName);
      for (size_t i = 0; i < thresholdTimes.size() && label != nullptr; ++i) {
        const int k1 = static_cast<int>(i + 1);
        float minimum = 0.0f, crossing = 0.0f;
        // With minima at 0.40 and 1.10, one baseline crossing at 0.55 and threshold crossings at
        // 0.70 and 1.30, the first threshold gets 0.55 (later than 0.40) and the second gets 1.10
        // (later than 0.55).
        const bool hasMinimum = LatestNotAfter(minimumTimes, thresholdTimes[i], minimum);
        const bool hasCrossing = LatestNotAfter(baselineTimes, thresholdTimes[i], crossing);
        if (!hasMinimum && !hasCrossing) {
          log.AddString(FormatStdString("\t\tInfo! Threshold %d : No Event was added", k1), LOG_INFORMATION);
          continue;
        }
        // A missing side leaves the other as the candidate. With both present the later one wins,
        // and a tie goes to the baseline crossing.
        const float candidate = !hasCrossing ? minimum : (!hasMinimum || crossing >= minimum ? crossing : minimum);
        // Two threshold crossings with no minimum or baseline crossing between them yield the same
        // candidate; the second is then reported as already existing. The times in the log lines
        // are those before the frame offset.
        const int32_t result = AddEventTime(*label, candidate, frameOffset);
        if (result == 1) {
          log.AddString(FormatStdString("\t\tInfo! Threshold %d : Event added at %f", k1, candidate), LOG_INFORMATION);
        } else if (result == -1) {
          log.AddString(FormatStdString("\t\tInfo! Threshold %d : No Event was added because time exceeds range", k1),
                        LOG_INFORMATION);
        } else {
          log.AddString(FormatStdString("\t\tInfo! Threshold %d : No Event was added because time = %f already exists",
                                        k1, candidate),
                        LOG_INFORMATION);
        }
      }
      if (label != nullptr) {
        // The step is recorded before the test for emptiness, because the label may be gone after
        // it. A label left without any event is removed, while one that already held events stays
        // even if this run added none.
        label->history.push_back(step);
        if (label->samples.empty()) kw::events::RemoveEventLabelRow(*label);
      }
      removeTemporaries();
    }
  }
  // The editor is refreshed once, after all files have been changed.
  kw::events::EventEditorState().Refresh();
  return !refused;
}

// Threshold and baseline are handed over as text, so an expression reaches the dialog as written
// and not as a number evaluated for some file.
OnsetDialogValues ReadOnsetDialogValues(const CCommandEventOnset& command) {
  OnsetDialogValues values;
  values.eventName = command.GetValue("EVENT_NAME");
  values.selectX = command.GetBoolValue("SELECT_X");
  values.selectY = command.GetBoolValue("SELECT_Y");
  values.selectZ = command.GetBoolValue("SELECT_Z");
  values.frameWindow = command.GetIntValue("FRAME_WINDOW");
  values.thresholdInstance = command.GetIntValue("THRESHOLD_INSTANCE");
  values.frameOffset = command.GetIntValue("FRAME_OFFSET");
  values.threshold = command.GetValue("THRESHOLD");
  values.baseline = command.GetValue("BASELINE");
  values.ascending = command.GetBoolValue("ASCENDING");
  values.descending = command.GetBoolValue("DESCENDING");
  values.startAtEvent = command.GetValue("START_AT_EVENT");
  values.endAtEvent = command.GetValue("END_AT_EVENT");
  return values;
}

// Writes back the same thirteen parameters that ReadOnsetDialogValues reads. The signal selection
// is not among them and keeps its values. A new field has to be added to both functions, or an
// edit would lose it.
void ApplyOnsetDialogValues(CCommandEventOnset& command, const OnsetDialogValues& values) {
  auto flag = [](bool on) { return std::string(on ? "TRUE" : "FALSE"); };
  command.SetValue("EVENT_NAME", values.eventName);
  command.SetValue("SELECT_X", flag(values.selectX));
  command.SetValue("SELECT_Y", flag(values.selectY));
  command.SetValue("SELECT_Z", flag(values.selectZ));
  command.SetIntListValue("FRAME_WINDOW", {values.frameWindow});
  command.SetIntListValue("THRESHOLD_INSTANCE", {values.thresholdInstance});
  command.SetValue("FRAME_OFFSET", std::to_string(values.frameOffset));
  command.SetValue("THRESHOLD", values.threshold);
  command.SetValue("BASELINE", values.baseline);
  command.SetValue("ASCENDING", flag(values.ascending));
  command.SetValue("DESCENDING", flag(values.descending));
  command.SetValue("START_AT_EVENT", values.startAtEvent);
  command.SetValue("END_AT_EVENT", values.endAtEvent);
  // Comes last, when all the values are in place.
  command.RefreshScriptText();
}
