/*
 * Removes and moves single event times or whole labels in the selected motion files, for two
 * script commands. Both commands turn away a GLOBAL selection and uncommitted editor changes
 * before they touch a label, then edit each file's label row in place. Rows that changed get one
 * processing step in their history, and the event editor is refreshed at the end. Deleting a whole
 * label takes a separate path through DeleteEventLabelInSelection, which makes its own checks,
 * removes the row and rewrites the file's event group.
 */
#include "commands/event_management/event_edit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "commands/event_creation/event_command_support.h"
#include "commands/event_creation/event_labels.h"
#include "commands/event_creation/event_sequences.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "pipeline/parameter_numbers.h"

namespace {

// The time of a 1-based point frame, the frame limited to the file's frames.
// True when a frame parameter of Event_Modify gives no frame: empty or 0, and the times are used.
bool NoFrameGiven(const CCommandProperties& command, const char* name) {
  // A text of blanks counts as empty, so a number is read only from a text that holds something.
  return kw::pipeline::Trimmed(command.GetValue(name)).empty() || kw::pipeline::NumberOf(command, name) == 0.0;
}

}  // namespace

// ============================== Event_Delete ==============================

CCommandEventDelete::CCommandEventDelete() {
  SetNames({"Event_Delete", "Delete_Event"});
  Description = "Remove an event label from the currently active file(s).";
  AddParameter("EVENT_NAME", PARAM_TEXT, "", false);
  AddParameter("EVENT_SEQUENCE", PARAM_TEXT, "", true);
  AddParameter("EXCLUDE_EVENTS", PARAM_TEXT, "", true);
  // The empty default is read as -1 by Execute, so leaving the time out and writing -1 mean the
  // same.
  AddParameter("TIME", PARAM_REAL, "", true);
  // -1 (the default's meaning) deletes the whole label.
  DescribeNumber("TIME", kw::pipeline::RealNumber().AtLeast(0).OrWords("-1"));
}

bool CCommandEventDelete::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

// Works in one of three ways. With neither a sequence nor a time, the whole labels go. With a
// time, that time is taken out of each named label and the sequence is ignored. Otherwise the
// times inside each range of the sequence go. For example, TIME 1.5 together with a sequence
// deletes at 1.5 s and leaves the ranges alone.
bool CCommandEventDelete::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  std::vector<std::string> names, sequence, exclusions;
  GetListValue("EVENT_NAME", names);
  GetListValue("EVENT_SEQUENCE", sequence);
  GetListValue("EXCLUDE_EVENTS", exclusions);
  const std::string timeText = GetValue("TIME");
  // -1 is the mark for no time given. It has an exact float value, so the comparisons with ==
  // below are reliable.
  const float time = timeText.empty() ? -1.0f : GetDoubleValue("TIME");
  if (sequence.empty() && time == -1.0f) {
    for (const std::string& name : names) {
      log.AddMessageArg(24251, name);
      DeleteEventLabelInSelection(log, name);
    }
    return true;
  }
  // A time or a trial's range deletes the trial's own events: GLOBAL's label has no time of it.
  if (kw::events::RefusedGlobalEventNames(kw::events::SelectedNames(), names)) return false;
  // Deleting under uncommitted editor changes would make the editor's undo wrong.
  if (kw::events::RefuseWhileEditorPending(log, true)) return false;

  const CProcessingStep step = kw::events::MakeProcessingStep(*this);
  // Rows that lost a time and still exist. They are plain pointers, used again after the loops, so
  // a row that is removed must leave this list first.
  std::vector<CRow*> touched;
  for (const std::string& fileName : kw::events::SelectedNames()) {
    ZIdCapDataFile* file = kw::events::FindMotionFile(fileName);
    if (file == nullptr) continue;
    if (time != -1.0f) {
      for (const std::string& name : names) {
        CRow* label = kw::events::FindEventLabel(fileName, name);
        if (label != nullptr && RemoveEventTime(*label, time)) touched.push_back(label);
      }
      continue;
    }
    // A tenth of a point frame: at 100 Hz, 0.1 / 100 = 0.001 s. Stored times this close to the
    // found one count as the same event.
    const float tolerance = 0.1f / file->GetPointRate();
    for (const auto& [start, end] : FindAllEventSequenceRanges(sequence, fileName, exclusions)) {
      for (const std::string& name : names) {
        // Looked up anew for each range, because an earlier range may have emptied the label and
        // removed its row.
        CRow* label = kw::events::FindEventLabel(fileName, name);
        if (label == nullptr) continue;
        const size_t before = label->samples.size();
        float t = 0.0f;
        // Each pass finds an event in the range, removes the stored times that match it and
        // searches again, until the range holds none.
        while (file->FindEventTimeInRange(name, start, end, true, t)) {
          bool removed = false;
          for (float value : kw::events::EventTimes(*label)) {
            if (std::fabs(value - t) < tolerance) removed = RemoveEventTime(*label, value) || removed;
          }
          // A found time that matches no stored time would be found again on the next pass, and
          // the loop would never end.
          if (!removed) break;
        }
        if (label->samples.empty()) {
          // An earlier range may have listed this row. It is taken out before the row is removed,
          // or the history loop at the end would write through a dead pointer.
          touched.erase(std::remove(touched.begin(), touched.end(), label), touched.end());
          kw::events::RemoveEventLabelRow(*label);
        } else if (label->samples.size() != before &&
                   std::find(touched.begin(), touched.end(), label) == touched.end()) {
          // Listed once however many ranges took times from it, so that one command leaves one
          // step in the history.
          touched.push_back(label);
        }
      }
    }
  }
  for (CRow* label : touched) label->history.push_back(step);
  kw::events::EventEditorState().Refresh();
  return true;
}

// Returns true when the whole selection was gone through, even if no file had the label; the
// warning then lists the files searched. False means that the deletion was refused.
bool DeleteEventLabelInSelection(CProcessingLog& log, const std::string& eventName) {
  if (kw::events::EventEditorState().HasPendingEdits()) {
    log.AddMessage(24113);
    return false;
  }
  std::string searched;
  bool deleted = false;
  for (const std::string& fileName : kw::events::SelectedNames()) {
    if (kw::events::IsGlobalName(fileName)) {
      log.AddMessage(25038);
      return false;
    }
    searched += (searched.empty() ? "" : ", ") + fileName;
    CRow* label = kw::events::FindEventLabel(fileName, eventName);
    if (label == nullptr) continue;
    kw::events::RemoveEventLabelRow(*label);
    deleted = true;
    // Done after the row has gone, so the deleted label is no longer among the file's labels when
    // its group is rewritten.
    if (ZIdCapDataFile* file = kw::events::FindMotionFile(fileName)) kw::events::RewriteEventGroup(*file);
  }
  // The line before this one says every occurrence went: say so when there was none to delete.
  if (!deleted)
    log.AddString("\tWarning! No event label " + eventName + " was found, nothing was deleted, in " +
                      (searched.empty() ? std::string("no selected trial") : "the selected trials: " + searched) + ".",
                  LOG_WARNING);
  kw::events::EventEditorState().Refresh();
  return true;
}

// ============================== Event_Modify ==============================

CCommandEventModify::CCommandEventModify() {
  SetNames({"Event_Modify", "Modify_Event"});
  Description = "Move the events of a label from one frame or time to another.";
  AddParameter("EVENT_NAME", PARAM_TEXT, "", false);
  AddParameter("OLD_FRAME", PARAM_INT, "", true);
  AddParameter("NEW_FRAME", PARAM_INT, "", true);
  AddParameter("OLD_TIME", PARAM_REAL, "", true);
  AddParameter("NEW_TIME", PARAM_REAL, "", true);
  // 0 gives no frame or time: the other pair is used. A frame is one of the file's, EOF or EOF-N.
  for (const char* frame : {"OLD_FRAME", "NEW_FRAME"}) DescribeNumber(frame, kw::pipeline::FrameNumber().AtLeast(0));
  for (const char* time : {"OLD_TIME", "NEW_TIME"}) DescribeNumber(time, kw::pipeline::RealNumber().AtLeast(0));
}

bool CCommandEventModify::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

// Two frames take precedence over two times, and a half-given pair does not count. With OLD_FRAME
// 10, no NEW_FRAME, OLD_TIME 0.5 and NEW_TIME 0.7, the times are used.
bool CCommandEventModify::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  const std::string name = GetValue("EVENT_NAME");
  // A trial's frame or time moves the trial's own events: GLOBAL's label has no time of it.
  if (kw::events::RefusedGlobalEventNames(kw::events::SelectedNames(), {name})) return false;
  const auto oldTimeGiven = static_cast<float>(GetRealValue("OLD_TIME"));
  const auto newTimeGiven = static_cast<float>(GetRealValue("NEW_TIME"));
  const bool frames = !NoFrameGiven(*this, "OLD_FRAME") && !NoFrameGiven(*this, "NEW_FRAME");
  // 0 stands for a time not given, so an event at exactly 0 s cannot be named by its time here.
  if (!frames && (oldTimeGiven == 0.0f || newTimeGiven == 0.0f)) {
    log.AddMessage(25039);
    return false;
  }
  if (kw::events::RefuseWhileEditorPending(log, false)) return false;
  const CProcessingStep step = kw::events::MakeProcessingStep(*this);
  for (const std::string& fileName : kw::events::SelectedNames()) {
    log.AddMessageArg(24000, fileName);
    if (kw::events::IsGlobalName(fileName)) {
      log.AddMessage(25038);
      return false;
    }
    ZIdCapDataFile* file = kw::events::FindMotionFile(fileName);
    CRow* label = kw::events::FindEventLabel(fileName, name);
    // A file without the label has no event to move, and gets no empty label.
    if (file == nullptr || label == nullptr) {
      log.AddMessage(24133);
      continue;
    }
    // Frames are worked out for each file, since EOF is a different frame in files of different
    // length. A frame that cannot be worked out skips this file and the others go on.
    int64_t oldFrame = 0, newFrame = 0;
    if (frames && (!kw::pipeline::FrameOf(*this, "OLD_FRAME", fileName, file->PointFrames(), 0, oldFrame, log) ||
                   !kw::pipeline::FrameOf(*this, "NEW_FRAME", fileName, file->PointFrames(), 0, newFrame, log)))
      continue;
    const float oldTime = frames ? kw::events::FrameTime(*file, static_cast<int32_t>(oldFrame)) : oldTimeGiven;
    const float newTime = frames ? kw::events::FrameTime(*file, static_cast<int32_t>(newFrame)) : newTimeGiven;
    bool changed = false;
    for (float t : kw::events::EventTimes(*label)) {
      // The match is exact, with no tolerance as in the range deletion: an event slightly off the
      // old time stays where it is.
      if (t != oldTime) continue;
      changed = true;
      const int32_t result = MoveEventTime(*label, oldTime, newTime);
      // The duplicate is said at its frame, as the message names it.
      if (result == -2) log.AddMessageArgs(25041, name, std::to_string(file->TimeToFrame(newTime, false)));
      else if (result == -1) log.AddMessageArgs(24037, name, FormatStdString("%f", newTime));
    }
    if (changed) label->history.push_back(step);
    else log.AddMessage(24133);
  }
  kw::events::EventEditorState().Refresh();
  return true;
}
