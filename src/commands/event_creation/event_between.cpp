/*
 * Places one event in each chosen instance of an event sequence, for each selected motion file.
 * Execute reads the parameters, makes its refusals before any label is touched, then converts each
 * time range to frames, applies the offset and adds the time to the label. FinishEventLabel closes
 * each file by removing a label that stayed empty or recording the step. The Read and Apply
 * functions carry the same parameters to the dialog and back.
 */
#include "commands/event_creation/event_between.h"

#include "commands/event_creation/event_command_support.h"
#include "commands/event_creation/event_labels.h"
#include "commands/event_creation/event_sequence_controls.h"
#include "commands/event_creation/event_sequences.h"
#include "core/strings.h"
#include "data/motionfile/motion_file.h"
#include "numerics/interpolation.h"

CCommandEventBetween::CCommandEventBetween() {
  SetNames({"Event_Between"});
  Description = "Create an Event between two events.";
  AddParameter("NEW_EVENT_NAME", PARAM_TEXT, "", false);
  AddParameter("RANGE_INSTANCE", PARAM_INT, "0", true);
  AddParameter("EVENT_SEQUENCE", PARAM_TEXT, "", true);
  AddParameter("EXCLUDE_EVENTS", PARAM_TEXT, "", true);
  AddParameter("FRAME_OFFSET", PARAM_TEXT, "", true);
  AddParameter("TIME_OFFSET", PARAM_TEXT, "", true);
  AddParameter("PERCENT_OFFSET", PARAM_TEXT, "", true);
  kw::events::DescribeRangeOffsets(*this);
}

bool CCommandEventBetween::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

// The dialog works on a copy of the values; the command changes only through
// ApplyEventBetweenDialogValues.
bool CCommandEventBetween::EditParameters() {
  return kw::events::EditThroughDialog(*this, ReadEventBetweenDialogValues(*this), ApplyEventBetweenDialogValues);
}

bool CCommandEventBetween::Execute(CProcessingLog& log, bool) {
  const CProcessingStep step = kw::events::MakeProcessingStep(*this);
  if (!ParametersAccepted(*this, log)) return true;
  const std::string name = GetValue("NEW_EVENT_NAME");
  // This and the other refusals below return false before the file loop, so a refused run neither
  // creates nor changes a label.
  if (kw::events::RefusedGlobalEventNames(kw::events::SelectedNames(), {name})) return false;
  log.AddMessageArg(24149, name);
  std::string frameOffset = kw::pipeline::Trimmed(GetValue("FRAME_OFFSET"));
  const std::string timeOffset = kw::pipeline::Trimmed(GetValue("TIME_OFFSET"));
  const std::string percentOffset = kw::pipeline::Trimmed(GetValue("PERCENT_OFFSET"));
  // With no offset given at all, the event goes on the first frame of the instance, and the log
  // says so.
  if (frameOffset.empty() && timeOffset.empty() && percentOffset.empty()) {
    log.AddMessage(24250);
    frameOffset = "0";
  }
  std::vector<std::string> sequence, exclusions;
  GetListValue("EVENT_SEQUENCE", sequence);
  GetListValue("EXCLUDE_EVENTS", exclusions);
  // Only an empty sequence is filled in; a single label is passed on to the search as it stands.
  if (sequence.empty()) sequence = {"BOF", "EOF"};
  const int32_t rangeInstance = GetIntValue("RANGE_INSTANCE");
  if (kw::events::SelectionIsGlobal()) {
    log.AddMessage(25038);
    return false;
  }
  if (kw::events::RefuseWhileEditorPending(log, false)) return false;

  for (const std::string& fileName : kw::events::SelectedNames()) {
    ZIdCapDataFile* file = kw::events::FindMotionFile(fileName);
    log.AddMessageArg(24000, fileName);
    if (file == nullptr) continue;
    CRow* label = kw::events::FindOrAddEventLabel(fileName, name);
    if (label == nullptr) continue;
    // Remembered so that FinishEventLabel can tell whether this run changed the number of events.
    const size_t before = label->samples.size();
    const float rate = file->GetPointRate();
    const std::vector<std::pair<float, float>> instances = FindAllEventSequenceRanges(sequence, fileName, exclusions);
    const auto count = static_cast<int64_t>(instances.size());
    for (int64_t i = 1; i <= count; ++i) {
      // Zero takes all instances, a positive number counts from the first and a negative one from
      // the last. With 5 instances, -1 gives 5 - 1 + 1 = 5 and -2 gives 4; 7 matches none, and the
      // label gets no event from this run.
      const bool chosen = rangeInstance == 0 || rangeInstance == i || count + rangeInstance + 1 == i;
      if (!chosen) continue;
      const auto [a, b] = instances[static_cast<size_t>(i - 1)];
      // Evaluated anew for each instance, since a percentage depends on the length between a and
      // b.
      const int32_t offset = EvaluateRangeOffset(*file, a, b, frameOffset, timeOffset, percentOffset, log);
      const int64_t first = RoundHalfAway(a * rate) + 1;
      const int64_t last = RoundHalfAway(b * rate) + 1;
      // At 100 frames per second, a range of 0.5 to 1.0 s is frames 51 to 101. An offset of 10
      // gives frame 61 and -10 gives 91, while 60 gives 111, which is outside and creates nothing.
      // The sums are 64-bit, so a large offset cannot wrap around into the range.
      const int64_t frame = offset >= 0 ? first + offset : last + offset;
      if (frame > last || frame < first) {
        log.AddString(
            FormatStdString("\tInfo! No Event was created because Frame %lld is outside of a selected range",
                            static_cast<long long>(frame)),
            LOG_INFORMATION);
        continue;
      }
      const auto n = static_cast<int32_t>(frame);
      log.AddMessageInt(24061, n);
      const int32_t result = AddEventTime(*label, kw::events::FrameTime(*file, n), 0);
      // Both codes are only logged; the remaining instances are still processed.
      if (result == -2) log.AddMessageArgInt(25041, name, n);
      else if (result == -1) log.AddMessageArgInt(24038, name, n);
    }
    kw::events::FinishEventLabel(*label, before, step);
  }
  // The editor is refreshed once, after all files are finished.
  kw::events::EventEditorState().Refresh();
  return true;
}

void CopyEventDialogValues::Accept() {
  eventName = kw::events::NormalisedEventName(eventName);
  newEventName = kw::events::NormalisedEventName(newEventName);
}

// The event name and event instance keep their defaults, because this command has no such
// parameters and the controls for them are hidden.
CopyEventDialogValues ReadEventBetweenDialogValues(const CCommandEventBetween& command) {
  CopyEventDialogValues values;
  values.windowTitle = "Create Event Within an Event Sequence";
  values.showEventCombo = false;
  values.showInstanceControls = false;
  values.showPercentOffset = false;  // the hidden percent offset comes back unchanged
  values.newEventName = command.GetValue("NEW_EVENT_NAME");
  values.frameOffset = command.GetValue("FRAME_OFFSET");
  values.timeOffset = command.GetValue("TIME_OFFSET");
  values.percentOffset = command.GetValue("PERCENT_OFFSET");
  values.rangeInstance = command.GetIntValue("RANGE_INSTANCE");
  command.GetListValue("EVENT_SEQUENCE", values.sequence);
  command.GetListValue("EXCLUDE_EVENTS", values.exclusions);
  return values;
}

// Writes back just what ReadEventBetweenDialogValues took from the command. The script text is
// refreshed last so that it reflects all the new values.
void ApplyEventBetweenDialogValues(CCommandEventBetween& command, const CopyEventDialogValues& values) {
  command.SetValue("FRAME_OFFSET", values.frameOffset);
  command.SetValue("TIME_OFFSET", values.timeOffset);
  command.SetValue("PERCENT_OFFSET", values.percentOffset);
  std::string name = values.newEventName;
  // Upper-cased on a local copy, as the dialog values are read-only here.
  MakeUpperLocale(name);
  command.SetValue("NEW_EVENT_NAME", name);
  command.SetIntListValue("RANGE_INSTANCE", {values.rangeInstance});
  command.SetListValue("EVENT_SEQUENCE", values.sequence);
  command.SetListValue("EXCLUDE_EVENTS", values.exclusions);
  command.RefreshScriptText();
}
