/*
 * Copies chosen instances of one event into another event label of each selected trial, moved by
 * an offset. Execute first settles the kind of offset, the sequence and the instances for all
 * files, then works out the shift file by file, because it can depend on the point rate and on the
 * length of a range. Events are picked in two stages, the range and then the event within it, and
 * each one goes through AddEventAtFrameWithOffset. The dialog functions carry the same parameters
 * to the dialog and back, folding the start and end events into the sequence.
 */
#include "commands/event_management/event_copy.h"

#include "commands/event_creation/event_command_support.h"
#include "commands/event_creation/event_sequences.h"
#include "core/strings.h"
#include "data/motionfile/motion_file.h"
#include "numerics/interpolation.h"
#include "pipeline/parameter_numbers.h"

using kw::events::kNoDataInt;

namespace {

enum class OffsetMode { frames, time, percent };

// TIME_OFFSET as a number of frames: EOF the file's frames, a number or a one-number expression
// (other than 0) of seconds times the point rate; -999999 otherwise.
int32_t TimeOffsetFrames(ZIdCapDataFile& file, const std::string& text) {
  if (CompareNoCase(text, "EOF") == 0) return file.PointFrames();
  const float rate = file.GetPointRate();
  // A plain 0 passes here as no shift, while an expression that comes out as 0 is refused below.
  // At a rate of 100, a plain 0.25 gives 25 frames.
  if (const std::optional<double> number = kw::pipeline::PlainNumberOf(text))
    return RoundHalfAway(static_cast<float>(*number) * rate);
  float value = 0.0f;
  if (!kw::events::EvaluateNumberOrExpression(text, file.GetFileName(), value) || value == 0.0f) return kNoDataInt;
  return RoundHalfAway(value * rate);
}

// The n-th (n > 0) or (count + n + 1)-th (n < 0) of count, or every one (0): whether i (1-based) is chosen.
bool Chosen(int64_t i, int64_t count, int32_t instance) {
  // With count 5, instance 2 picks the second and -1 picks 5 - 1 + 1 = 5, the last. An instance
  // beyond the count, such as 6 or -6, matches no i, so nothing is chosen.
  if (instance == 0) return true;
  if (instance > 0) return i == instance;
  return i == count + instance + 1;
}

}  // namespace

CCommandEventCopy::CCommandEventCopy() {
  SetNames({"Event_Copy", "Copy_Event"});
  Description = std::string("Copy an Event and optionally offset the event by n frames.") +
                "\nEventInstance=0 -> copy all instances of the Event" +
                "\nEventInstance=n -> copy the nth instance of the Event" +
                "\nif n<1 count instances from last Event; e.g. -1 = last instance" +
                "\nCopy the instance of the event if it is between Start and End";
  AddParameter("EVENT_NAME", PARAM_TEXT, "", false);
  AddParameter("NEW_EVENT_NAME", PARAM_TEXT, "", false);
  // The default 0 for both instances means every event of every range.
  AddParameter("EVENT_INSTANCE", PARAM_INT, "0", true);
  AddParameter("RANGE_INSTANCE", PARAM_INT, "0", true);
  AddParameter("EVENT_SEQUENCE", PARAM_TEXT, "", true);
  AddParameter("EXCLUDE_EVENTS", PARAM_TEXT, "", true);
  AddParameter("START_AT_EVENT", PARAM_TEXT, "", true);
  AddParameter("END_AT_EVENT", PARAM_TEXT, "", true);
  AddParameter("FRAME_OFFSET", PARAM_TEXT, "", true);
  AddParameter("TIME_OFFSET", PARAM_TEXT, "", true);
  AddParameter("PERCENT_OFFSET", PARAM_TEXT, "", true);
  kw::events::DescribeRangeOffsets(*this);
}

bool CCommandEventCopy::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

bool CCommandEventCopy::EditParameters() {
  return kw::events::EditThroughDialog(*this, ReadEventCopyDialogValues(*this), ApplyEventCopyDialogValues);
}

// Whatever concerns the whole command is checked before the file loop, so those early returns
// leave the labels unchanged. Inside the loop a problem passes over only the file at hand, and the
// command fails at the end only if no file yielded a copy.
bool CCommandEventCopy::Execute(CProcessingLog& log, bool) {
  EventCommandSettings settings;
  settings.commandName = ScriptName();
  const CProcessingStep step = kw::events::MakeProcessingStep(*this);
  if (!ParametersAccepted(*this, log)) return true;
  settings.eventName = GetValue("EVENT_NAME");
  settings.newEventName = GetValue("NEW_EVENT_NAME");
  if (kw::events::RefusedGlobalEventNames(kw::events::SelectedNames(), {settings.newEventName})) return false;
  log.AddMessageArgs(24145, settings.eventName, settings.newEventName);

  const std::string frameOffset = kw::pipeline::Trimmed(GetValue("FRAME_OFFSET"));
  const std::string timeOffset = kw::pipeline::Trimmed(GetValue("TIME_OFFSET"));
  const std::string percentOffset = kw::pipeline::Trimmed(GetValue("PERCENT_OFFSET"));
  OffsetMode mode = OffsetMode::frames;
  std::string offsetText;
  // The first offset that is not blank wins, in the order frames, time, percent; the others are
  // then ignored. Without any of them the command stops.
  if (!frameOffset.empty()) {
    offsetText = frameOffset;
    log.AddMessageArg(24146, offsetText);
  } else if (!timeOffset.empty()) {
    mode = OffsetMode::time;
    offsetText = timeOffset;
    log.AddMessageArg(25105, offsetText);
  } else if (!percentOffset.empty()) {
    mode = OffsetMode::percent;
    offsetText = percentOffset;
    log.AddMessageArg(25106, offsetText);
  } else {
    log.AddMessage(25104);
    return false;
  }

  std::vector<std::string> sequence, exclusions;
  GetListValue("EVENT_SEQUENCE", sequence);
  GetListValue("EXCLUDE_EVENTS", exclusions);
  // The start and end events count only when no sequence is given. One of them alone makes a
  // sequence of one item.
  if (sequence.empty()) {
    for (const char* name : {"START_AT_EVENT", "END_AT_EVENT"}) {
      const std::string item = kw::pipeline::Trimmed(GetValue(name));
      if (!item.empty()) sequence.push_back(item);
    }
  }
  // Remembered before the sequence is replaced, because the whole-file case skips the time test
  // further down.
  const bool wholeFile = sequence.empty();
  if (wholeFile) sequence = {"BOF", "EOF"};
  const int32_t eventInstance = GetIntValue("EVENT_INSTANCE");
  const int32_t rangeInstance = GetIntValue("RANGE_INSTANCE");
  log.AddMessageArg(25107, std::to_string(eventInstance));
  log.AddMessageArg(25108, std::to_string(rangeInstance));
  if (kw::events::SelectionIsGlobal()) {
    log.AddMessage(25038);
    return false;
  }
  // Must come before the first label is changed: the event editor's table would otherwise no
  // longer match the labels its pending edits refer to.
  if (kw::events::RefuseWhileEditorPending(log, false)) return false;

  // The events the copy made or found made already, and the trials that hold the event.
  size_t copied = 0, holding = 0;
  for (const std::string& fileName : kw::events::SelectedNames()) {
    ZIdCapDataFile* file = kw::events::FindMotionFile(fileName);
    if (file == nullptr) continue;
    log.AddMessageArg(24000, fileName);
    const float rate = file->GetPointRate();
    int32_t offset = 0;
    float percent = 0.0f;
    if (mode == OffsetMode::percent) {
      // The percentage is evaluated per file, since an expression may give another value in each.
      // It becomes frames only once a range is known.
      if (!kw::events::EvaluateNumberOrExpression(offsetText, fileName, percent) || percent < 0.0f ||
          percent > 100.0f) {
        log.AddString("\t\tWarning! Percent Offset must be a value from 0 to 100; the file was passed over: " +
                          offsetText,
                      LOG_WARNING);
        continue;
      }
    } else {
      offset = mode == OffsetMode::frames ? file->FrameTextToFrame(offsetText, rate) : TimeOffsetFrames(*file, offsetText);
      if (offset == kNoDataInt) {
        log.AddTextPair("\t\tWarning! Frame Offset = DATA_NOT_FOUND", offsetText, LOG_WARNING);
        continue;
      }
      log.AddMessageArg(24146, std::to_string(offset));
    }
    const CRow* source = kw::events::FindEventLabel(fileName, settings.eventName);
    if (source == nullptr) {
      log.AddString("\t\tWarning! " + fileName + " has no event " + settings.eventName + "; nothing was copied from it.",
                    LOG_WARNING);
      continue;
    }
    // Counted before the target label is sought; it serves only to choose the reason given when
    // nothing was copied.
    ++holding;
    // A copy of the times, taken before the target is touched. If both names lead to the same
    // label, events added for one range are not picked up as sources for the next.
    const std::vector<float> sourceTimes = kw::events::EventTimes(*source);
    CRow* target = kw::events::FindOrAddEventLabel(fileName, settings.newEventName);
    if (target == nullptr) {
      log.AddString("\t\tWarning! " + fileName + " cannot hold the event " + settings.newEventName +
                        "; nothing was copied to it.",
                    LOG_WARNING);
      continue;
    }
    // Taken after the label is found or made and before the first event is added, so
    // FinishEventLabel can compare with the state before the copy.
    const size_t before = target->samples.size();
    const std::vector<std::pair<float, float>> ranges = FindAllEventSequenceRanges(sequence, fileName, exclusions);
    const auto rangeCount = static_cast<int64_t>(ranges.size());
    for (int64_t r = 1; r <= rangeCount; ++r) {
      if (!Chosen(r, rangeCount, rangeInstance)) continue;
      const auto [start, end] = ranges[static_cast<size_t>(r - 1)];
      // Worked out anew for each range because it scales with the range's length: 1.0 s to 1.8 s
      // at a rate of 100 and 50 percent gives 40 frames.
      if (mode == OffsetMode::percent) offset = RoundHalfAway((end - start) * rate * percent / 100.0f);
      std::vector<float> inside;
      for (float t : sourceTimes) {
        // A range includes its start but not its end, so an event on the border of two adjoining
        // ranges belongs to the later one. The whole file takes every event, including one exactly
        // at its end.
        if (wholeFile || (start <= t && t < end)) inside.push_back(t);
      }
      const auto count = static_cast<int64_t>(inside.size());
      for (int64_t i = 1; i <= count; ++i) {
        // Instances are counted within the range, not the file: EVENT_INSTANCE -1 with
        // RANGE_INSTANCE 0 copies the last event of every range that has one.
        if (!Chosen(i, count, eventInstance)) continue;
        // Rounding puts the event on a whole frame before the shift: 0.25 s at a rate of 100 is
        // frame 26, and an offset of 10 makes it frame 36.
        settings.eventFrame = RoundHalfAway(inside[static_cast<size_t>(i - 1)] * rate) + 1;
        settings.eventFrameShift = offset;
        const int32_t frame = settings.eventFrame + offset;
        log.AddTextInt("\t\tNew Event Frame = ", frame, LOG_INFORMATION);
        const int32_t result = AddEventAtFrameWithOffset(fileName, *target, settings);
        if (result == -2) log.AddMessageArgInt(25041, settings.eventName, frame);
        else if (result == -1) log.AddMessageArgInt(24038, settings.eventName, frame);
        // An event found in place already (-2) counts as copied, so repeating the same copy does
        // not end as a failure.
        if (result == 1 || result == -2) ++copied;
      }
    }
    // Called even when no event was added to this file, as the target label may have been made
    // just above.
    kw::events::FinishEventLabel(*target, before, step);
  }
  // Pending edits were refused earlier, so this rebuilds the editor's list without first asking to
  // save them.
  kw::events::EventEditorState().Refresh();
  if (copied == 0)
    return CommandFailed(
        log, *this,
        "nothing was copied: " +
            (holding == 0 ? "no trial selected has the event " + settings.eventName
                          : "each event " + settings.eventName +
                                " of the trials selected lies outside its trial when moved, or outside the ranges and "
                                "instances chosen") +
            ".");
  return true;
}

// Gives back the result of AddEventTime, or -1 without a motion file, which Execute reports like
// any other -1.
int32_t AddEventAtFrameWithOffset(const std::string& fileName, CRow& label, const EventCommandSettings& settings) {
  ZIdCapDataFile* file = kw::events::FindMotionFile(fileName);
  if (file == nullptr) return -1;
  // Summed in 64 bits so that a large shift cannot overflow. Frame 1 is time 0, hence the
  // subtraction below: frame 36 at a rate of 100 becomes 0.35 s.
  const int64_t frame = static_cast<int64_t>(settings.eventFrame) + settings.eventFrameShift;
  return AddEventTime(label, static_cast<float>(frame - 1) / file->GetPointRate(), 0);
}

CopyEventDialogValues ReadEventCopyDialogValues(const CCommandEventCopy& command) {
  CopyEventDialogValues values;
  values.windowTitle = "Copy Event Label";
  values.eventName = command.GetValue("EVENT_NAME");
  values.newEventName = command.GetValue("NEW_EVENT_NAME");
  values.frameOffset = command.GetValue("FRAME_OFFSET");
  values.timeOffset = command.GetValue("TIME_OFFSET");
  values.percentOffset = command.GetValue("PERCENT_OFFSET");
  values.eventInstance = command.GetIntValue("EVENT_INSTANCE");
  values.rangeInstance = command.GetIntValue("RANGE_INSTANCE");
  values.showPercentOffset = true;
  command.GetListValue("EVENT_SEQUENCE", values.sequence);
  // The dialog has one list for the sequence, so the start and end events are appended to it in
  // that order; ApplyEventCopyDialogValues then stores them as part of EVENT_SEQUENCE.
  for (const char* name : {"START_AT_EVENT", "END_AT_EVENT"}) {
    const std::string item = kw::pipeline::Trimmed(command.GetValue(name));
    if (!item.empty()) values.sequence.push_back(item);
  }
  command.GetListValue("EXCLUDE_EVENTS", values.exclusions);
  return values;
}

void ApplyEventCopyDialogValues(CCommandEventCopy& command, const CopyEventDialogValues& values) {
  command.SetValue("EVENT_NAME", values.eventName);
  command.SetValue("FRAME_OFFSET", values.frameOffset);
  command.SetValue("TIME_OFFSET", values.timeOffset);
  command.SetValue("PERCENT_OFFSET", values.percentOffset);
  std::string name = values.newEventName;
  // Only the new name is put in upper case; the source name is stored as the dialog gave it.
  MakeUpperLocale(name);
  command.SetValue("NEW_EVENT_NAME", name);
  command.SetIntListValue("EVENT_INSTANCE", {values.eventInstance});
  command.SetIntListValue("RANGE_INSTANCE", {values.rangeInstance});
  command.SetListValue("EVENT_SEQUENCE", values.sequence);
  command.SetListValue("EXCLUDE_EVENTS", values.exclusions);
  // Cleared because the sequence now holds these events; left in place, they would be appended
  // again the next time the dialog opens.
  command.SetValue("START_AT_EVENT", "");
  command.SetValue("END_AT_EVENT", "");
  // Comes after all the values are set, so the script text is rebuilt from the final parameters.
  command.RefreshScriptText();
}
