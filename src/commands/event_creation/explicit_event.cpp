/*
 * Resolves a FRAME or TIME text to a 1-based point frame in each selected motion file and stores
 * the event there as a time. Execute recognises the EOF forms once, then works out the frame per
 * file, finds or makes the label and hands it to AddEventAtFrame, which repeats the file and frame
 * checks so that other callers can use it alone. The dialog functions copy the three texts out of
 * the command, let Accept correct them, and write them back.
 */
#include "commands/event_creation/explicit_event.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdlib>

#include "commands/event_creation/event_command_support.h"
#include "core/strings.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "expression/named_metrics.h"
#include "numerics/interpolation.h"
#include "pipeline/parameter_evaluation.h"
#include "pipeline/parameter_numbers.h"
#include "core/number_text.h"

namespace {

// A frame number as an int32 (beyond its range as the nearest end, which no file has).
int32_t ClampedFrame(int64_t frame) {
  // A plain cast of a huge EOF offset or time could wrap round to a valid frame number. Clamped to
  // INT32_MIN, it is refused by Execute as below 1.
  return static_cast<int32_t>(std::clamp<int64_t>(frame, INT32_MIN, INT32_MAX));
}

}  // namespace

CCommandEventExplicit::CCommandEventExplicit() {
  SetNames({"Event_Explicit", "Explicit"});
  Description =
      "Create event label at a specified POINT frame by specifying either the frame number (first frame=1) or time "
      "(first frame=0.0).";
  AddParameter("EVENT_NAME", PARAM_TEXT, "", false);
  AddParameter("FRAME", PARAM_TEXT, "", true);
  // FRAME and TIME may both be left empty as far as the declaration goes; Execute tests that one
  // of them is given (message 25039).
  AddParameter("TIME", PARAM_TEXT, "", true);
  // A frame (the first is 1), "EOF" or "EOF" with a whole offset, or an expression; a time from 0.
  DescribeNumber("FRAME", kw::pipeline::FrameNumber().OrExpression());
  DescribeNumber("TIME", kw::pipeline::RealNumber().AtLeast(0).OrExpression().OrWords("EOF*"));
}

bool CCommandEventExplicit::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

bool CCommandEventExplicit::EditParameters() {
  return kw::events::EditThroughDialog(*this, ReadExplicitEventDialogValues(*this), ApplyExplicitEventDialogValues);
}

bool CCommandEventExplicit::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  const std::vector<std::string> files = kw::events::SelectedNames();
  if (files.empty()) {
    log.AddMessage(21025);
    return true;
  }
  if (kw::events::RefusedGlobalEventNames(files, {GetValue("EVENT_NAME")})) return false;
  if (kw::events::RefuseWhileEditorPending(log, false)) return false;
  EventCommandSettings settings;
  settings.commandName = ScriptName();
  settings.eventName = GetValue("EVENT_NAME");
  // FRAME wins when both texts are given; TIME is read only when FRAME is empty.
  std::string text = GetValue("FRAME");
  const bool frameMode = !text.empty();
  if (!frameMode) {
    text = GetValue("TIME");
    if (text.empty()) {
      log.AddMessage(25039);
      return false;
    }
  }
  // The EOF form is recognised in either text, and its offset counts frames in both, so a TIME of
  // EOF-10 means ten frames, not ten seconds.
  const kw::core::FrameText fromEnd = kw::core::ReadFrameText(text);
  const bool endOfFile = fromEnd.kind == kw::core::FrameText::Kind::kFromEnd;
  const CProcessingStep step = kw::events::MakeProcessingStep(*this);

  bool placed = false;  // an event added, or found already at its frame, in some file
  for (const std::string& fileName : files) {
    log.AddMessageArg(24000, fileName);
    if (kw::events::IsGlobalName(fileName)) {
      log.AddMessage(25038);
      return false;
    }
    ZIdCapDataFile* file = kw::events::FindMotionFile(fileName);
    int32_t frame = -1;
    if (file == nullptr) {
      frame = -1;
    } else if (endOfFile) {
      frame = ClampedFrame(fromEnd.FrameIn(file->PointFrames()));
    } else {
      double value = 0.0;
      // Evaluated inside the loop with the file's name, because an expression can give a different
      // number in each file. An unfit number skips the file with its own error; text that is no
      // number becomes frame -1 and is reported by the range test below.
      const kw::core::NumberReading read = ReadFloatParameter(text, fileName, value);
      if (read == kw::core::NumberReading::kUnfit) {
        log.AddString(UnfitNumberLine(frameMode ? "FRAME" : "TIME", text) + "; no event was made.", LOG_ERROR);
        continue;
      }
      const float f = static_cast<float>(value);
      if (read == kw::core::NumberReading::kNotANumber) {
        frame = -1;
      } else if (!frameMode) {
        log.AddMessageArg(24060, FormatStdString("%f", f));
        // Time 0 is frame 1, hence the added 1: 0.5 s at 100 frames per second rounds to 50 and
        // gives frame 51. The sum is made in 64 bits, so a rounded value at the int32 limit cannot
        // overflow before it is clamped.
        frame = ClampedFrame(static_cast<int64_t>(RoundHalfAway(f * file->GetPointRate())) + 1);
      } else {
        frame = RoundHalfAway(f);
        log.AddMessageArg(24039, FormatStdString("%f", f));
      }
    }
    // Just the lower limit is tested here. A frame for which FrameTime answers a negative time is
    // turned away by AddEventAtFrame and logged with message 24038.
    if (frame < 1) {
      log.AddMessage(25040);
      continue;
    }
    CRow* label = kw::events::FindEventLabel(fileName, settings.eventName);
    // Remembered before the label is made, so that a label already in the file is kept even if it
    // is empty.
    const bool created = label == nullptr;
    if (created) label = kw::events::FindOrAddEventLabel(fileName, settings.eventName);
    if (label == nullptr) continue;
    const size_t before = label->samples.size();
    settings.eventFrame = frame;
    const int32_t result = AddEventAtFrame(fileName, *label, settings);
    if (result != -1) placed = true;
    if (result == -2) log.AddMessageArgInt(25041, settings.eventName, frame);
    else if (result == -1) log.AddMessageArgInt(24038, settings.eventName, frame);
    else log.AddMessageInt(24061, frame);
    // A label is made only for an event that was added.
    if (created && label->samples.empty()) {
      // The row must not be touched after its removal, so the continue also skips the history line
      // below.
      kw::events::RemoveEventLabelRow(*label);
      continue;
    }
    // An event that was already there (-2) leaves the count unchanged, so the label's history
    // gains no step.
    if (label->samples.size() != before) label->history.push_back(step);
  }
  kw::events::EventEditorState().Refresh();
  if (!placed) {
    log.AddString("\tError! No event " + settings.eventName + " was made: " + (frameMode ? "FRAME " : "TIME ") + text +
                      " gives no frame of the files.",
                  LOG_ERROR);
    return false;
  }
  return true;
}

int32_t AddEventAtFrame(const std::string& fileName, CRow& label, const EventCommandSettings& settings) {
  ZIdCapDataFile* file = kw::events::FindMotionFile(fileName);
  if (file == nullptr || settings.eventFrame < 1) return -1;
  const float t = kw::events::FrameTime(*file, settings.eventFrame);
  if (t < 0.0f) return -1;
  return AddEventTime(label, t, 0);
}

std::string ExplicitEventDialogValues::Accept(bool frameChosen) {
  if (frameChosen) {
    timeText.clear();
    const std::optional<double> number = kw::pipeline::PlainNumberOf(frameText);
    if (!number) return {};
    const auto f = static_cast<float>(*number);
    // Written as a negated comparison so that NaN is caught too. The limit keeps the cast to int32
    // below within range; larger values are left as typed, without a warning.
    if (!(std::fabs(f) < 2.0e9f)) return {};
    // Rounds halves away from zero. For 12.5, n is 13: the text becomes "13" and a warning is
    // returned, and a second OK then finds nothing to correct. For 0.4, n is 0 and the text
    // becomes "1".
    const auto n = static_cast<int32_t>(f < 0.0f ? f - 0.5f : f + 0.5f);
    if (n < 1) {
      frameText = "1";
      return FormatStdString("Warning! Frame = %d is less than 1; it will be set to 1", n);
    }
    if (f != static_cast<float>(n)) {
      frameText = std::to_string(n);
      return FormatStdString("Warning! Frame = %f will be rounded to %d", static_cast<double>(f), n);
    }
    return {};
  }
  frameText.clear();
  const std::optional<double> number = kw::pipeline::PlainNumberOf(timeText);
  // Unlike a frame, a negative time is not corrected, so the warning returns at each OK until the
  // text is changed.
  if (number && static_cast<float>(*number) < 0.0f) return FormatStdString("Warning! Time= %f is less than 0", *number);
  return {};
}

ExplicitEventDialogValues ReadExplicitEventDialogValues(const CCommandEventExplicit& command) {
  // The values follow the declaration order of the struct's fields; reordering those would
  // silently swap the texts.
  return {command.GetValue("EVENT_NAME"), command.GetValue("FRAME"), command.GetValue("TIME")};
}

void ApplyExplicitEventDialogValues(CCommandEventExplicit& command, const ExplicitEventDialogValues& values) {
  command.SetValue("EVENT_NAME", values.eventName);
  command.SetValue("FRAME", values.frameText);
  command.SetValue("TIME", values.timeText);
  command.RefreshScriptText();
}
