/*
 * Derives gait events from the intervals in which foot segments are assigned to force platforms,
 * and optionally adds heel strikes and toe offs found by matching the motion of the feet. Execute
 * first checks that a file can give contacts, then DetectForcePlatformGaitEvents merges the
 * intervals and writes the ON and OFF labels. DetectPatternGaitEvents must run after that, because
 * it finds its pattern frame through those labels and finally snaps its own events onto them. The
 * steps pass their results to one another through the event labels, which they look up by file and
 * name.
 */
#include "commands/event_creation/gait_events.h"

#include <algorithm>
#include <cmath>

#include "commands/event_creation/event_command_support.h"
#include "commands/event_creation/target_patterns.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "force/segment_force_assignment.h"
#include "workspace/file_list.h"
#include "workspace/workspace_model.h"

using kw::events::kNoData;

namespace {

// Pairs a foot's segment name in the model with the letter that starts its event names: side "R"
// with "ON" gives RON.
struct Foot {
  const char* segment;
  const char* side;
};
constexpr Foot kFeet[] = {{"RFT", "R"}, {"LFT", "L"}};

using Intervals = std::vector<std::pair<int32_t, int32_t>>;

// Adds a contact and merges every interval it joins (those that share a frame with it).
void AddContact(Intervals& intervals, int32_t first, int32_t last) {
  // Sorting by first frame lets one pass merge everything, since an interval can then only join
  // the last merged one. 1..10 and 10..20 share frame 10 and become 1..20, while 1..10 and 11..20
  // stay apart. A foot that overlaps two platforms thus counts as one contact, with no ON or OFF
  // in between.
  intervals.emplace_back(first, last);
  std::sort(intervals.begin(), intervals.end());
  Intervals merged;
  for (const auto& interval : intervals) {
    if (!merged.empty() && interval.first <= merged.back().second) {
      // The larger end is kept because the next interval may lie wholly inside: 5..30 followed by
      // 10..20 must still end at 30.
      merged.back().second = std::max(merged.back().second, interval.second);
    } else {
      merged.push_back(interval);
    }
  }
  intervals = std::move(merged);
}

// The foot's end-point positions at frames first..last as a three-component TARGET row of the file.
CRow FootPositionRow(ZIdCapDataFile& file, const std::string& segment, const std::string& quantity,
                     int32_t first, int32_t last) {
  CRow row(file.GetFileName(), quantity, "", SignalTypes::TARGET, 0);
  row.componentsStored = row.componentsUsed = 3;
  // Without a source signal the row still gets three values per frame, filled with kNoData, so its
  // length always matches the frame range asked for.
  const CRow* source = g_pDataTable->FindSignal(file.GetFileName(), quantity, SignalTypes::KINETIC_KINEMATIC, true, segment);
  for (int32_t f = first; f <= last; ++f) {
    for (int32_t c = 0; c < 3; ++c) row.samples.push_back(source != nullptr ? source->GetValue(f, c) : kNoData);
  }
  return row;
}

// The pattern search of one foot and event kind: the pattern around the first contact event.
void MatchFootEvent(ZIdCapDataFile& file, const Foot& foot, const char* contact, const char* quantity,
                    const char* result, EventCommandSettings settings, const CProcessingStep& step) {
  const std::string fileName = file.GetFileName();
  // The contact labels must already be written: the frame comes from text such as RON, and a foot
  // without that event is left out.
  const int32_t frame = file.EventTextToFrame(std::string(foot.side) + contact);
  if (frame == kw::events::kNoDataInt) return;
  const int32_t frames = file.PointFrames();
  const int32_t radius = settings.patternRadius;
  // The pattern needs radius frames on both sides of the contact. With a radius of 8 in a file of
  // 200 frames, contacts at frames 9 to 191 are accepted; frame 9 gives the pattern 1..17.
  if (!(radius < frame && frame < frames - radius)) return;
  const CRow searched = FootPositionRow(file, foot.segment, quantity, 1, frames);
  const CRow pattern = FootPositionRow(file, foot.segment, quantity, frame - radius, frame + radius);
  // The pointer refers to a local row. As settings is passed by value, it never reaches the
  // caller's copy, which is used again for the next foot and event kind.
  settings.patternRow = &pattern;
  const std::string name = std::string(foot.side) + result;
  // Taken before the label is found or made, so that a new label without a match is removed, while
  // one that existed stays. The step enters the history only when the number of samples changed.
  const bool existed = kw::events::FindEventLabel(fileName, name) != nullptr;
  CRow* label = kw::events::FindOrAddEventLabel(fileName, name);
  if (label == nullptr) return;
  const size_t before = label->samples.size();
  MatchTargetPattern(*label, settings, searched);
  if (!existed && label->samples.empty()) kw::events::RemoveEventLabelRow(*label);
  else if (label->samples.size() != before) label->history.push_back(step);
}

// Moves each event of the label onto the first event of the contact label within the window (and
// not on the same frame); the others keep their times.
void SnapOnto(CRow& events, const CRow& contacts, float rate, int32_t window) {
  // Gives the nearest 1-based frame: 1 for the frame base and 0.5 for rounding before the
  // truncation. At 100 frames per second, 0.496 s gives 49.6 + 1.5 = 51.1, so frame 51. Comparing
  // frames rather than times avoids float differences between events on the same frame.
  auto frameOf = [rate](float t) { return static_cast<int64_t>(std::trunc(t * rate + 1.5f)); };
  const std::vector<float> targets = kw::events::EventTimes(contacts);
  for (float t : kw::events::EventTimes(events)) {
    for (float u : targets) {
      const int64_t ft = frameOf(t), fu = frameOf(u);
      // The limit is strict: with a window of 8, a contact 7 frames away attracts the event and
      // one 8 frames away does not. A window of 0 or 1 therefore moves nothing. The first contact
      // in the list that qualifies is taken, not the nearest.
      if (fu != ft && std::llabs(ft - fu) < window) {
        MoveEventTime(events, t, u);
        break;
      }
    }
  }
}

// Why the force platforms cannot give a file's contacts (no platform, no model, no foot segment
// on a platform); empty when they can.
std::string MissingContactInput(const ZIdCapDataFile& file) {
  const IWorkspaceLinkModel* model =
      g_pWorkspaceModelList != nullptr ? g_pWorkspaceModelList->FindWorkspaceModel(file.GetModelName()) : nullptr;
  if (model == nullptr)
    return "no model is assigned to the file (the contacts are the frames the model's feet spend on the platforms)";
  // The contacts are tested before the platform count, so a file that has contacts passes at once
  // and the later tests serve to choose the reason. Execute puts the returned text into its error
  // line, which is why it is a sentence fragment.
  const FootContacts contacts = CollectFootContacts(file.m_SegmentForceAssignments, *model);
  if (!contacts.left.empty() || !contacts.right.empty()) return {};
  if (file.m_ForceItems.used < 1) return "the file has no force platform";
  return "no segment of the model " + model->GetName() +
         " whose name starts with R or L is assigned to a force platform (is the model built, with its feet?)";
}

}  // namespace

FootContacts CollectFootContacts(const std::vector<CSegmentForceAssignment>& assignments,
                                 const IWorkspaceLinkModel& model) {
  FootContacts contacts;
  for (const CSegmentForceAssignment& assignment : assignments) {
    // Entries without a segment (index below 1) or without a platform (number 0) are no contact.
    if (assignment.segmentIndex < 1 || assignment.platformNumber == 0) continue;
    const std::string name = model.GetSegmentName(assignment.segmentIndex);
    if (name.empty()) continue;
    // The first letter alone decides the side, in either case. Several segments of one side, on
    // one platform or more, therefore feed the same merged intervals.
    if (name[0] == 'R' || name[0] == 'r') AddContact(contacts.right, assignment.firstFrame, assignment.lastFrame);
    else if (name[0] == 'L' || name[0] == 'l') AddContact(contacts.left, assignment.firstFrame, assignment.lastFrame);
  }
  return contacts;
}

bool DetectForcePlatformGaitEvents(const CProcessingStep& step, const std::string& fileName,
                                   const std::vector<CSegmentForceAssignment>& assignments,
                                   const EventCommandSettings& settings, CProcessingLog&) {
  ZIdCapDataFile* file = kw::events::FindMotionFile(fileName);
  if (file == nullptr || g_pWorkspaceModelList == nullptr) return false;
  const IWorkspaceLinkModel* model = g_pWorkspaceModelList->FindWorkspaceModel(file->GetModelName());
  if (model == nullptr) return false;
  const FootContacts contacts = CollectFootContacts(assignments, *model);
  const float rate = file->GetPointRate();
  const int32_t frames = file->PointFrames();
  for (const auto& [side, intervals] : {std::pair<const char*, const Intervals*>{"L", &contacts.left},
                                        std::pair<const char*, const Intervals*>{"R", &contacts.right}}) {
    // Both labels are made before it is known whether there is anything to put in them; those
    // still empty are deleted after the intervals are processed.
    CRow* on = kw::events::FindOrAddEventLabel(fileName, std::string(side) + "ON");
    CRow* off = kw::events::FindOrAddEventLabel(fileName, std::string(side) + "OFF");
    // The step is recorded for both labels whether or not this run adds an event, unlike in
    // MatchFootEvent, which compares the sample counts.
    for (CRow* label : {on, off})
      if (label != nullptr) label->history.push_back(step);
    for (const auto& [first, last] : *intervals) {
      // A contact that starts on frame 1 or ends on the last frame was cut off by the recording,
      // so that end gets no event. In a file of 200 frames at 100 per second, contact 1..60 gives
      // just an OFF at 59 / 100 = 0.59 s, and 41..100 gives ON at 0.40 s and OFF at 0.99 s.
      if (on != nullptr && first != 1) AddEventTime(*on, static_cast<float>(first - 1) / rate, 0);
      if (off != nullptr && last != frames) AddEventTime(*off, static_cast<float>(last - 1) / rate, 0);
    }
    for (CRow* label : {on, off})
      if (label != nullptr && label->samples.empty()) label->DeleteFromTable(*g_pDataTable);
  }
  // Runs last because it reads the ON and OFF labels written above. It receives the window alone
  // and builds its own settings.
  if (settings.usePatternRecognition) DetectPatternGaitEvents(settings.frameWindow, step, *file, *model);
  return true;
}

void DetectPatternGaitEvents(int32_t frameWindow, const CProcessingStep& step, ZIdCapDataFile& file,
                             const IWorkspaceLinkModel& model) {
  EventCommandSettings settings;
  settings.commandName = "TPR File";
  settings.patternTolerance = 20.0f;
  settings.patternRadius = frameWindow;
  // The event sits in the middle of the pattern of 2 * frameWindow + 1 frames: with a window of 8,
  // frame 9 of 17.
  settings.eventFrame = frameWindow + 1;
  settings.patternEventInstance = 1;
  const std::string fileName = file.GetFileName();
  // The vertical axis is taken from the model and indexes the components from 0 to 2; a value
  // outside that range sets no vertical flag below.
  const int32_t vertical = model.LaboratoryVerticalAxis();
  bool flags[3] = {false, false, false};
  for (const Foot& foot : kFeet) {
    const CRow* position = g_pDataTable->FindSignal(fileName, "ProxEndPos", SignalTypes::KINETIC_KINEMATIC, true,
                                                    foot.segment);
    if (position == nullptr) continue;
    float range[3];
    // The vertical range is set to 0 so that the foot's lift can never count as the direction of
    // largest travel.
    for (int32_t c = 0; c < 3; ++c)
      range[c] = c == vertical ? 0.0f : position->GetComponentMaximum(c) - position->GetComponentMinimum(c);
    // A component must exceed both others, so at most one is flagged and a tie flags none. Ranges
    // of 1.8, 0.1 and 0 with a vertical axis of 2 flag X here, and Z is added afterwards, so the
    // match uses X and Z.
    for (int32_t c = 0; c < 3; ++c) flags[c] = range[c] > range[(c + 1) % 3] && range[c] > range[(c + 2) % 3];
  }
  // The horizontal direction of largest travel and the vertical.
  if (vertical >= 0 && vertical < 3) flags[vertical] = true;
  settings.componentX = flags[0];
  settings.componentY = flags[1];
  settings.componentZ = flags[2];
  for (const Foot& foot : kFeet) {
    if (model.FindSegmentIndex(foot.segment) == -1) continue;
    // Heel strikes are matched on the segment's proximal end around the first ON, toe offs on its
    // distal end around the first OFF.
    MatchFootEvent(file, foot, "ON", "ProxEndPos", "HS", settings, step);
    MatchFootEvent(file, foot, "OFF", "DistEndPos", "TO", settings, step);
  }
  const float rate = file.GetPointRate();
  for (const Foot& foot : kFeet) {
    for (const auto& [kind, contact] : {std::pair<const char*, const char*>{"TO", "OFF"}, {"HS", "ON"}}) {
      // The labels are looked up again by name because the matching may have made or removed them.
      // A missing one of either kind leaves the pair alone.
      CRow* events = kw::events::FindEventLabel(fileName, std::string(foot.side) + kind);
      const CRow* contacts = kw::events::FindEventLabel(fileName, std::string(foot.side) + contact);
      // The same window serves as pattern radius and as snapping distance, so widening it also
      // lets events move further.
      if (events != nullptr && contacts != nullptr) SnapOnto(*events, *contacts, rate, frameWindow);
    }
  }
}

bool CheckGravityDirection(const CCommandProperties& properties, CProcessingLog& log, const std::string& noneText,
                           const std::string& manyText) {
  const int selected = (properties.GetBoolValue("SELECT_X") ? 1 : 0) + (properties.GetBoolValue("SELECT_Y") ? 1 : 0) +
                       (properties.GetBoolValue("SELECT_Z") ? 1 : 0);
  if (selected == 0) {
    log.AddString(noneText, LOG_INFORMATION);
    return false;
  }
  if (selected > 1) {
    log.AddString(manyText, LOG_INFORMATION);
    return false;
  }
  return true;
}

CCommandGaitLabeling::CCommandGaitLabeling() {
  SetNames({"Automatic_Gait_Events"});
  InRecalcPipeline = true;
  Description = "Place an event label at heel strike and toe off using automatic labeling.";
  IsRealTimeCapable = true;
  // The defaults select Z alone, which passes CheckGravityDirection as it stands; choosing another
  // axis means switching Z off as well.
  AddParameter("SELECT_X", PARAM_SWITCH, "FALSE", true);
  AddParameter("SELECT_Y", PARAM_SWITCH, "FALSE", true);
  AddParameter("SELECT_Z", PARAM_SWITCH, "TRUE", true);
  // Both names belong to one parameter: it is described below as FRAME_WINDOW and read elsewhere
  // in the code as RADIUS.
  AddAliasedParameter({"FRAME_WINDOW", "RADIUS"}, "8", PARAM_INT, true);
  AddParameter("USE_TPR", PARAM_SWITCH, "TRUE", true);
  // The pattern's radius in frames; its event frame is one past it.
  DescribeNumber("FRAME_WINDOW", kw::pipeline::WholeNumber().AtLeast(0).AtMost(32767));
}

bool CCommandGaitLabeling::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return CheckGravityDirection(
      properties, log,
      "\tError! Either X, Y or Z force plate gravity directional component must be selected for "
      "Automatic_Gait_Events processing!",
      "Error! Only one gravity directional component may be selected for Automatic_Gait_Events processing!");
}

bool CCommandGaitLabeling::EditParameters() {
  return kw::events::EditThroughDialog<GaitLabelsDialogValues, CCommandBase>(
      *this, ReadGaitLabelsDialogValues(*this, false), ApplyGaitLabelsDialogValues);
}

// Differs from EditParameters in the real-time flag, which makes ApplyGaitLabelsDialogValues leave
// USE_TPR and RADIUS untouched.
bool CCommandGaitLabeling::EditParametersDialog() {
  return kw::events::EditThroughDialog<GaitLabelsDialogValues, CCommandBase>(
      *this, ReadGaitLabelsDialogValues(*this, true), ApplyGaitLabelsDialogValues);
}

bool CCommandGaitLabeling::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  if (kw::events::RefuseWhileEditorPending(log, false)) return false;
  EventCommandSettings settings;
  settings.commandName = ScriptName();
  settings.frameWindow = GetIntValue("RADIUS");
  settings.usePatternRecognition = GetBoolValue("USE_TPR");
  settings.componentX = GetBoolValue("SELECT_X");
  settings.componentY = GetBoolValue("SELECT_Y");
  settings.componentZ = GetBoolValue("SELECT_Z");
  const CProcessingStep step = kw::events::MakeProcessingStep(*this);
  for (const std::string& fileName : kw::events::SelectedNames()) {
    log.AddMessageArg(24000, fileName);
    ZIdCapDataFile* file = kw::events::FindMotionFile(fileName);
    if (file == nullptr) continue;
    g_pWorkspaceFileList->SetActiveFile(file);
    // Checked beforehand because DetectForcePlatformGaitEvents reports a missing model merely by
    // returning false and does not report absent contacts. Here the reason is logged and the
    // remaining files are still processed.
    if (const std::string missing = MissingContactInput(*file); !missing.empty()) {
      log.AddEntry("\tError! " + ScriptName() + ": no gait events for " + fileName + ": " + missing + ".", LOG_ERROR);
      continue;
    }
    DetectForcePlatformGaitEvents(step, fileName, file->m_SegmentForceAssignments, settings, log);
  }
  kw::events::EventEditorState().Refresh();
  return true;
}

GaitLabelsDialogValues ReadGaitLabelsDialogValues(const CCommandBase& command, bool realTime) {
  GaitLabelsDialogValues values;
  values.selectX = command.GetBoolValue("SELECT_X");
  values.selectY = command.GetBoolValue("SELECT_Y");
  values.selectZ = command.GetBoolValue("SELECT_Z");
  values.usePatternRecognition = command.GetBoolValue("USE_TPR");
  values.frameWindow = command.GetIntValue("RADIUS");
  values.realTime = realTime;
  return values;
}

void ApplyGaitLabelsDialogValues(CCommandBase& command, const GaitLabelsDialogValues& values) {
  kw::events::SetParameterBool(command, "SELECT_X", values.selectX);
  kw::events::SetParameterBool(command, "SELECT_Y", values.selectY);
  kw::events::SetParameterBool(command, "SELECT_Z", values.selectZ);
  // The real-time dialog does not show these two values, and a command edited through it need not
  // have the parameters.
  if (!values.realTime) {
    kw::events::SetParameterBool(command, "USE_TPR", values.usePatternRecognition);
    command.SetIntListValue("RADIUS", {values.frameWindow});
  }
  // Comes after the parameters are set, so that the script text is refreshed with the new values.
  command.RefreshScriptText();
}
