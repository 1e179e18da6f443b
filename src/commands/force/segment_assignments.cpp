/*
 * Assigns the force, centre of pressure and free moment signals of motion files to model segments,
 * and takes such assignments away again. Both commands turn their texts into a
 * CSegmentForceAssignment, look up whether its signals belong to a force platform or structure,
 * and apply it to the given frames and then to each window of an event sequence. The state they
 * share is the file's m_SegmentForceAssignments list, which removal shortens, splits or erases.
 * After a change by removal the model recomputes the file. Both Execute methods return true even
 * when a file is skipped, so the log is where failures show.
 */
#include "commands/force/segment_assignments.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "commands/force/force_command_support.h"
#include "core/number_text.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/force_assignments.h"
#include "data/motionfile/force_signals.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "expression/named_metrics.h"
#include "expression/value_data.h"
#include "force/segment_force_assignment.h"
#include "pipeline/command_dialogs.h"
#include "workspace/workspace_model.h"
#include "pipeline/parameter_numbers.h"

namespace kw::force {

// The order is fixed: type, folder and name for force, then COP, then free moment. SetSignals and
// the constructors address the entries by position; 2 and 5 are the force and COP names.
const std::array<const char*, 9> kSignalParameters = {
    "FORCE_SIGNAL_TYPE",      "FORCE_SIGNAL_FOLDER",      "FORCE_SIGNAL_NAME",
    "COP_SIGNAL_TYPE",        "COP_SIGNAL_FOLDER",        "COP_SIGNAL_NAME",
    "FREEMOMENT_SIGNAL_TYPE", "FREEMOMENT_SIGNAL_FOLDER", "FREEMOMENT_SIGNAL_NAME"};

}  // namespace kw::force

namespace {

using kw::force::kNoData;
using kw::force::kSignalParameters;

// Stands for "no frame given". FrameFromText stores it for an empty text and still returns true,
// so a caller cannot take success as proof of a real frame number.
constexpr int kNoFrame = -999999;

// START_FRAME and END_FRAME: empty, a frame, EOF, EOF-N or an expression for the file.
void DescribeFrames(CCommandBase& command) {
  const kw::pipeline::NumberRule frame = kw::pipeline::FrameNumber().OrExpression().EmptyAllowed();
  command.DescribeNumber("START_FRAME", frame);
  command.DescribeNumber("END_FRAME", frame);
}

// The frame of START_FRAME or END_FRAME in the file: -999999 for an empty text, the frame a frame,
// EOF or EOF-N names, else the first value of the expression for the file, rounded. False after an
// Error! naming the parameter and the text when it names no frame of the file.
bool FrameFromText(const CCommandBase& command, const char* name, const std::string& text, const ZIdCapDataFile& file,
                   bool fromNames, int& frame, CProcessingLog& log) {
  // Set before anything can fail, so a false return leaves no stale frame behind.
  frame = kNoFrame;
  // Trimmed first, so a text of blanks counts as empty.
  if (kw::pipeline::Trimmed(text).empty()) return true;
  int64_t named = 0;
  // Plain frames, EOF and EOF-N are tried first; any other text goes to the expression evaluator.
  // With 500 frames, EOF-10 names frame 490.
  if (const kw::core::FrameText read = kw::core::ReadFrameText(text); read.kind != kw::core::FrameText::Kind::kNone) {
    named = read.FrameIn(file.m_FrameCount);
  } else {
    bool flag = true;
    const CValueData result = fromNames ? EvaluateExpressionFromNames(nullptr, text, file.GetFileName(), "", &flag)
                                        : EvaluateExpressionWithValues(file.GetFileName(), "", nullptr, text, &flag);
    // A text result, an empty one or a value that is not finite leaves named at 0 for FrameOfTrial
    // to judge. The clamp comes before the cast because converting a double outside the range of
    // int64_t is undefined; 9e15 is still small enough for a double to hold whole numbers exactly.
    if (!result.IsText() && !result.values.empty() && !result.values[0].empty() && std::isfinite(result.values[0][0]))
      named = static_cast<int64_t>(std::clamp(std::round(result.values[0][0]), -9e15, 9e15));
  }
  if (!kw::pipeline::FrameOfTrial(command, name, named, file.m_FrameCount, file.GetFileName(), log)) return false;
  // The narrowing cast is made after FrameOfTrial has accepted the number for this file's frame
  // count.
  frame = static_cast<int>(named);
  return true;
}

// The windows of an event sequence in the file as frame ranges: trunc(time x rate + 1.5).
std::vector<std::pair<int, int>> EventWindows(ZIdCapDataFile& file, const std::vector<std::string>& sequence,
                                              const std::vector<std::string>& exclusions) {
  std::vector<std::pair<int, int>> windows;
  if (sequence.empty()) return windows;
  float start = -1.0f, end = -1.0f;
  const float rate = file.GetPointRate();
  while (file.FindEventSequenceTimes(start, end, sequence, exclusions, -1.0f)) {
    // The 1.5 is 1 because frames count from 1, plus 0.5 so that the truncation rounds. At 100
    // frames per second, time 0 gives frame 1 and 0.506 s gives 52.1, so frame 52.
    const std::pair<int, int> window{static_cast<int>(start * rate + 1.5f), static_cast<int>(end * rate + 1.5f)};
    // Pairs compare by first frame and then by last. After (10, 20), another (10, 20) ends the
    // loop, which would otherwise not finish, while (10, 30) is kept.
    if (!windows.empty() && window <= windows.back()) break;  // a search that does not move on
    windows.push_back(window);
  }
  return windows;
}

// The indices follow kSignalParameters, so s must come from SignalTexts or keep the same order.
void SetSignals(CSegmentForceAssignment& r, const std::array<std::string, 9>& s) {
  r.forceType = SignalTypeFromName(s[0]);
  r.forceFolder = s[1];
  r.forceName = s[2];
  r.copType = SignalTypeFromName(s[3]);
  r.copFolder = s[4];
  r.copName = s[5];
  r.freeMomentType = SignalTypeFromName(s[6]);
  r.freeMomentFolder = s[7];
  r.freeMomentName = s[8];
}

// Used when the record stands for a force item, whose platform or structure number then identifies
// the source. The types become -1, not the 0 that NamesNoSignal looks for, so a cleared record
// does not count there as one without signals.
void ClearSignals(CSegmentForceAssignment& r) {
  r.forceType = r.copType = r.freeMomentType = -1;
  r.forceFolder.clear();
  r.forceName.clear();
  r.copFolder.clear();
  r.copName.clear();
  r.freeMomentFolder.clear();
  r.freeMomentName.clear();
}

// A signal of the file with at least three components; logs why not.
bool CheckSignal(const ZIdCapDataFile& file, SignalType type, const std::string& folder, const std::string& name,
                 const char* missing, const char* kind, CProcessingLog& log) {
  const bool processed = IsProcessedFolderName(folder);
  const CRow* row = file.m_pDataTable ? file.m_pDataTable->FindSignal(file.GetFileName(), name, type, processed,
                                                                      FolderNameFromFlag(processed, folder))
                                      : nullptr;
  // Also taken when the file has no data table at all.
  if (row == nullptr) {
    log.AddString(missing, LOG_INFORMATION);
    return false;
  }
  if (row->componentsUsed < 3) {
    log.AddMessageArgs(25102, kind, name);
    return false;
  }
  return true;
}

// COP is checked only once the force has passed, so a missing force gives one message rather than
// two. The free moment is optional: an empty name is skipped, but a given one is checked even
// after an earlier failure because the call stands to the left of && ok.
bool SignalsPass(const ZIdCapDataFile& file, const CSegmentForceAssignment& r, CProcessingLog& log) {
  bool ok = CheckSignal(file, r.forceType, r.forceFolder, r.forceName,
                        "\tWarning! Force Signal does not exist, assignment not performed!", "Force", log);
  if (ok)
    ok = CheckSignal(file, r.copType, r.copFolder, r.copName, "\tWarning! COP signal doesn't exist, assignment not performed!",
                     "COP", log);
  if (!r.freeMomentName.empty())
    ok = CheckSignal(file, r.freeMomentType, r.freeMomentFolder, r.freeMomentName,
                     "\tWarning! Freemoment signal doesn't exist, assignment not performed!", "Free Moment", log) &&
         ok;
  return ok;
}

// The record over its own frames, then over every window of the sequence.
void AddForFramesAndWindows(ZIdCapDataFile& file, CSegmentForceAssignment record, const std::string& code,
                            const std::vector<std::pair<int, int>>& windows, CProcessingLog& log) {
  // The record is a copy, so its frames can be overwritten for each window. With frames 10 to 50
  // and windows (100, 150) and (200, 250), three assignments are handed over, the one for 10 to 50
  // first.
  file.AddSegmentForceAssignment(record, log, code);
  for (const auto& [first, last] : windows) {
    record.firstFrame = first;
    record.lastFrame = last;
    file.AddSegmentForceAssignment(record, log, code);
  }
}

std::array<std::string, 9> SignalTexts(const CCommandProperties& p) {
  std::array<std::string, 9> texts;
  for (size_t i = 0; i < 9; ++i) texts[i] = p.GetValue(kSignalParameters[i]);
  return texts;
}

// The dialog of both commands; false on Cancel.
bool RunSegmentDialog(CCommandBase& command, bool removeMode) {
  SegmentForceDialogValues v;
  v.removeMode = removeMode;
  v.caption = removeMode ? "Remove Segment Assignment to Force" : "Add/Modify Segment Assignment to Force";
  v.autoAssign = !removeMode && command.GetBoolValue("AUTO_ASSIGN");
  command.GetListValue("EVENT_SEQUENCE", v.eventSequence);
  command.GetListValue("EXCLUDE_EVENTS", v.excludeEvents);
  v.segment = command.GetValue("SEGMENT_NAME");
  v.startFrame = command.GetValue("START_FRAME");
  v.endFrame = command.GetValue("END_FRAME");
  v.signalTexts = SignalTexts(command);
  // Stores the edited values in the command's parameters. The lambda captures removeMode by value
  // and gets command and values as arguments, so it holds no reference to this function's locals.
  const auto write = [removeMode](CCommandBase& target, const SegmentForceDialogValues& edited) {
    // Automatic assignment has no use for a segment or frames, so these are emptied. The event
    // lists are left as they were, and the nine signals are stored in either case.
    if (!removeMode && edited.autoAssign) {
      target.SetValue("AUTO_ASSIGN", "TRUE");
      target.SetValue("SEGMENT_NAME", "");
      target.SetValue("START_FRAME", "");
      target.SetValue("END_FRAME", "");
    } else {
      // The removal command declares no AUTO_ASSIGN parameter, so it is left out there.
      if (!removeMode) target.SetValue("AUTO_ASSIGN", "FALSE");
      // The dialog gives the display name; the parameter keeps the model's segment name.
      target.SetValue("SEGMENT_NAME", kw::force::SegmentCodeOf(edited.segment));
      target.SetValue("START_FRAME", edited.startFrame);
      target.SetValue("END_FRAME", edited.endFrame);
      target.SetListValue("EVENT_SEQUENCE", edited.eventSequence);
      target.SetListValue("EXCLUDE_EVENTS", edited.excludeEvents);
    }
    for (size_t i = 0; i < 9; ++i) target.SetValue(kSignalParameters[i], edited.signalTexts[i]);
  };
  // After a cancelled dialog the script text is not refreshed.
  if (!kw::pipeline::EditWithCheckedDialog(command, v, write)) return false;
  command.RefreshScriptText();
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Assign_Segments_To_Force_And_COP

CCommandAddCustomForceAndCOP::CCommandAddCustomForceAndCOP() {
  SetNames({"Assign_Segments_To_Force_And_COP", "Add_Custom_Force_And_COP"});
  const char* defaults[9] = {"FORCE", "ORIGINAL", "", "COFP", "ORIGINAL", "", "FREEMOMENT", "ORIGINAL", ""};
  // The last argument is false for the force and COP names and true for the rest. These two are
  // also the ones CheckParameters insists on.
  for (size_t i = 0; i < 9; ++i) AddParameter(kSignalParameters[i], PARAM_TEXT, defaults[i], i != 2 && i != 5);
  AddParameter("AUTO_ASSIGN", PARAM_TEXT, "TRUE", true);
  AddParameter("SEGMENT_NAME", PARAM_TEXT, "", true);
  AddParameter("START_FRAME", PARAM_TEXT, "", true);
  AddParameter("END_FRAME", PARAM_TEXT, "", true);
  AddParameter("EVENT_SEQUENCE", PARAM_TEXT, "", true);
  AddParameter("EXCLUDE_EVENTS", PARAM_TEXT, "", true);
  DescribeFrames(*this);
}

std::unique_ptr<CCommandBase> CCommandAddCustomForceAndCOP::CreateInstance() const {
  return std::make_unique<CCommandAddCustomForceAndCOP>();
}

// Both names are looked at before returning, so two missing names give two messages. An empty free
// moment name is accepted, as SignalsPass skips it.
bool CCommandAddCustomForceAndCOP::CheckParameters(CCommandProperties& p, CProcessingLog& log) {
  const bool force = !p.GetValue("FORCE_SIGNAL_NAME").empty();
  const bool cop = !p.GetValue("COP_SIGNAL_NAME").empty();
  if (!force) log.AddMessage(24114);
  if (!cop) log.AddMessage(24115);
  return force && cop;
}

bool CCommandAddCustomForceAndCOP::EditParameters() {
  if (!kw::pipeline::HasCommandDialog<SegmentForceDialogValues>()) return EditParametersAsText();
  return RunSegmentDialog(*this, false);
}

bool CCommandAddCustomForceAndCOP::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  // Returns true although nothing was done.
  if (!ParametersAccepted(*this, log)) return true;
  const bool autoAssign = GetBoolValue("AUTO_ASSIGN");
  const std::array<std::string, 9> signals = SignalTexts(*this);
  const std::string segmentText = GetValue("SEGMENT_NAME");
  const std::string code = kw::force::SegmentCodeOf(segmentText);
  const std::string startText = GetValue("START_FRAME"), endText = GetValue("END_FRAME");
  std::vector<std::string> sequence, exclusions;
  GetListValue("EVENT_SEQUENCE", sequence);
  GetListValue("EXCLUDE_EVENTS", exclusions);

  const std::vector<std::string> names = kw::force::SelectedNames();
  if (names.empty()) {
    log.AddMessage(21025);
    return true;
  }
  for (const std::string& name : names) {
    ZIdCapDataFile* file = kw::force::FindOpenFile(name);
    if (file == nullptr) continue;
    log.AddMessageArg(24000, file->GetFileName());
    CSegmentForceAssignment record;
    // Three cases: automatic; neither frames nor events given, which leaves the record's default
    // frames and flags; and custom, where given frames or a sequence limit the assignment. In the
    // custom case an empty START_FRAME or END_FRAME leaves kNoFrame in the record.
    if (autoAssign) {
      record.autoFlag = true;
      record.modifiedFlag = true;
      log.AddMessage(24118);
    } else if (startText.empty() && endText.empty() && sequence.empty()) {
      log.AddMessage(24119);
    } else {
      record.customFlag = true;
      record.modifiedFlag = true;
      // A frame text that cannot be resolved skips this file only, since the same expression may
      // give a frame in the next one.
      if (!FrameFromText(*this, "START_FRAME", startText, *file, true, record.firstFrame, log) ||
          !FrameFromText(*this, "END_FRAME", endText, *file, true, record.lastFrame, log))
        continue;
    }
    SetSignals(record, signals);
    // Has to stand between SetSignals and ClearSignals: it needs the signal fields filled, and the
    // platform and structure numbers tested next decide whether those fields are kept.
    FindPlatformSignalsOfAssignment(*file, record);
    const bool forceItem = record.platformNumber != 0 || record.structureNumber != 0;
    bool failed = false;
    if (forceItem)
      ClearSignals(record);
    else
      failed = !SignalsPass(*file, record, log);
    if (failed) continue;
    IWorkspaceLinkModel* model = kw::force::ModelOfFile(*file);
    if (model == nullptr) {
      log.AddMessageArg(25015, file->GetFileName());
      continue;
    }
    record.segmentIndex = model->FindSegmentIndex(code);
    // For a platform or structure an automatic record is turned down with a message, while a
    // custom one is added even if its segment is unknown. For other signals it is the reverse:
    // automatic records are kept in the list, and a custom one needs a segment that exists and is
    // not kinematic only.
    if (forceItem) {
      if (record.autoFlag) {
        log.AddMessage(25103);
        continue;
      }
      // An empty code gives no warning, as leaving the segment out is then taken as intended.
      if (record.segmentIndex < 0 && !code.empty())
        log.AddString("\tWarning! Segment " + code +
                          " does not exist in the active model; the force is assigned to no segment.",
                      LOG_WARNING);
      AddForFramesAndWindows(*file, record, code, EventWindows(*file, sequence, exclusions), log);
    } else if (record.autoFlag) {
      // The same hand-over twice would be kept (and saved) twice.
      const auto& list = file->m_SegmentForceAssignments;
      const bool known = std::any_of(list.begin(), list.end(), [&record](const CSegmentForceAssignment& a) {
        return a.autoFlag && a.SameSource(record);
      });
      if (!known) file->m_SegmentForceAssignments.push_back(record);
      // Runs also when the record was already known, so repeating the command assigns the forces
      // again without lengthening the list.
      model->AssignForcesToFile(*file);
    } else if (record.segmentIndex < 0) {
      // Tested before IsSegmentKinematicOnly, so that a negative index is not passed to it.
      log.AddMessageArg(24116, code);
    } else if (model->IsSegmentKinematicOnly(record.segmentIndex)) {
      log.AddMessageArg(24117, code);
    } else {
      AddForFramesAndWindows(*file, record, code, EventWindows(*file, sequence, exclusions), log);
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Removal

namespace kw::force {

namespace {

bool IsForceItem(const CSegmentForceAssignment& a) { return a.platformNumber > 0 || a.structureNumber > 0; }

// The assignment with its force item's own signals in place of its signal fields.
CSegmentForceAssignment MakeForceItemForm(const CSegmentForceAssignment& a) {
  CSegmentForceAssignment form = a;
  // A structure number takes precedence; the platform number is then passed along as part of the
  // structure's signal name.
  const std::string name = a.structureNumber > 0 ? ForceStructureSignalName(a.structureNumber, a.platformNumber)
                                                 : ForcePlatformSignalName(a.platformNumber);
  form.copType = SignalTypes::COFP;
  form.forceType = SignalTypes::FORCE;
  form.freeMomentType = SignalTypes::FREEMOMENT;
  form.copFolder = form.forceFolder = form.freeMomentFolder = "ORIGINAL";
  form.copName = form.forceName = form.freeMomentName = name;
  return form;
}

// All nine fields must be unset. This is how a removal without signals is recognised, and it then
// applies to whatever the segment is assigned to.
bool NamesNoSignal(const CSegmentForceAssignment& r) {
  return r.forceType == 0 && r.copType == 0 && r.freeMomentType == 0 && r.forceFolder.empty() &&
         r.forceName.empty() && r.copFolder.empty() && r.copName.empty() && r.freeMomentFolder.empty() &&
         r.freeMomentName.empty();
}

// Names and folders compare without regard to case, types exactly. The first argument is expected
// in the form MakeForceItemForm returns.
bool SameSignals(const CSegmentForceAssignment& form, const CSegmentForceAssignment& r) {
  auto same = [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) == 0; };
  return same(form.forceName, r.forceName) && same(form.forceFolder, r.forceFolder) && same(form.copName, r.copName) &&
         same(form.copFolder, r.copFolder) && same(form.freeMomentName, r.freeMomentName) &&
         same(form.freeMomentFolder, r.freeMomentFolder) && form.forceType == r.forceType &&
         form.copType == r.copType && form.freeMomentType == r.freeMomentType;
}

// Without signals in r the segment alone decides. With signals, entries of any segment above index
// 0 can match, so the caller still has to compare the segment.
std::vector<CSegmentForceAssignment> CollectMatchingAssignments(const ZIdCapDataFile& file,
                                                                const CSegmentForceAssignment& r) {
  std::vector<CSegmentForceAssignment> candidates;
  const auto& list = file.m_SegmentForceAssignments;
  const bool all = NamesNoSignal(r);
  for (size_t i = 0; i < list.size(); ++i) {
    const CSegmentForceAssignment& a = list[i];
    const bool match = all ? a.segmentIndex == r.segmentIndex : a.segmentIndex > 0 && SameSignals(MakeForceItemForm(a), r);
    if (!match) continue;
    // Stored as a copy with its place in the list, so the frames seen before the removal stay
    // available while the list entries are being changed.
    candidates.push_back(a);
    candidates.back().listPosition = static_cast<int32_t>(i);
  }
  return candidates;
}

// Has to be called before the entry's frames or segment change. The flag makes it work once: for a
// platform entry of 1 to 500, removing 1 to 100 saves 1 to 500, and a later removal of 400 to 500
// leaves that saved range alone while the entry shrinks to 101 to 399.
void SaveOriginal(CSegmentForceAssignment& a) {
  if (!IsForceItem(a) || a.modifiedFlag) return;
  a.originalSegmentIndex = a.segmentIndex;
  a.originalFirstFrame = a.firstFrame;
  a.originalLastFrame = a.lastFrame;
  a.modifiedFlag = true;
}

// The first four values index the kinds table in RemoveSegmentForceAssignment and set the order of
// processing, so kNone must stay last.
enum class Overlap { kContained, kHead, kTail, kMiddle, kNone };

// Names the part of the entry that is to go; both ranges include their ends. For a removal of 100
// to 200, an entry of 120 to 180 is kContained, 150 to 300 is kHead and keeps 201 to 300, 50 to
// 150 is kTail and keeps 50 to 99, and 50 to 300 is kMiddle and is split in two.
Overlap KindOf(const CSegmentForceAssignment& e, int start, int end) {
  if (e.lastFrame < start || e.firstFrame > end) return Overlap::kNone;
  if (e.firstFrame >= start && e.lastFrame <= end) return Overlap::kContained;
  if (e.firstFrame >= start && end >= e.firstFrame && end < e.lastFrame) return Overlap::kHead;
  if (e.firstFrame < start && start <= e.lastFrame && end >= e.lastFrame) return Overlap::kTail;
  if (e.firstFrame < start && end < e.lastFrame) return Overlap::kMiddle;
  return Overlap::kNone;
}

}  // namespace

// Works in three steps: collect the matching entries, sort them by the way they overlap, then
// change the list. True means the list was changed, which the caller takes as the signal to
// recompute. r is a copy because its frames are clamped here.
bool RemoveSegmentForceAssignment(ZIdCapDataFile& file, CSegmentForceAssignment r, const IWorkspaceLinkModel* model,
                                  CProcessingLog& log) {
  auto& list = file.m_SegmentForceAssignments;
  if (list.empty()) {
    log.AddMessage(25112);
    return false;
  }
  r.firstFrame = std::max(r.firstFrame, 0);
  r.lastFrame = std::min(r.lastFrame, file.m_FrameCount);
  // 0 and 0 is what Execute passes when there is a sequence but no frame range. It is no error, so
  // nothing is logged.
  if (r.firstFrame == 0 && r.lastFrame == 0) return false;
  if (r.firstFrame > r.lastFrame) {
    log.AddMessage(25113);
    return false;
  }
  // A segment without any entry returns without a message, which keeps the log short when all
  // segments are visited.
  if (std::none_of(list.begin(), list.end(),
                   [&r](const CSegmentForceAssignment& a) { return a.segmentIndex == r.segmentIndex; }))
    return false;
  FindPlatformSignalsOfAssignment(file, r);
  // kinds points into this vector, so it must live as long as kinds and must not grow; const
  // ensures the latter.
  const std::vector<CSegmentForceAssignment> candidates = CollectMatchingAssignments(file, r);
  std::vector<std::vector<const CSegmentForceAssignment*>> kinds(4);
  for (const CSegmentForceAssignment& c : candidates) {
    // Needed for the match by signals, which also returns entries of other segments.
    if (c.segmentIndex != r.segmentIndex) continue;
    const Overlap kind = KindOf(c, r.firstFrame, r.lastFrame);
    if (kind != Overlap::kNone) kinds[static_cast<size_t>(kind)].push_back(&c);
  }
  if (std::all_of(kinds.begin(), kinds.end(), [](const auto& k) { return k.empty(); })) {
    log.AddMessage(25112);
    return false;
  }
  auto line = [&](const CSegmentForceAssignment& c, int from, int to) {
    const std::string segment = SegmentDisplayName(model ? model->GetSegmentName(c.segmentIndex) : std::string());
    log.AddRemoveAssignment(segment, r.forceName, from, to);
  };
  std::vector<size_t> deleted;
  // Each kind from the last list position to the first; positions are those of the list before
  // any deletion (deletions are made at the end, splits appended after every original entry).
  for (size_t kind = 0; kind < 4; ++kind) {
    for (auto it = kinds[kind].rbegin(); it != kinds[kind].rend(); ++it) {
      const CSegmentForceAssignment& c = **it;
      const size_t at = static_cast<size_t>(c.listPosition);
      // Fetched anew for each entry, since the push_back of a split may move the list's storage.
      // The position itself stays valid because splits go to the end.
      CSegmentForceAssignment& a = list[at];
      switch (static_cast<Overlap>(kind)) {
        case Overlap::kContained:
          line(c, c.firstFrame, c.lastFrame);
          // A platform or structure entry stays in the list without a segment, and its saved
          // original values stay with it. Other entries are erased.
          if (IsForceItem(a)) {
            SaveOriginal(a);
            a.segmentIndex = -1;
          } else {
            deleted.push_back(at);
          }
          break;
        case Overlap::kHead:
          line(c, c.firstFrame, r.lastFrame);
          SaveOriginal(a);
          a.firstFrame = r.lastFrame + 1;
          break;
        case Overlap::kTail:
          line(c, r.firstFrame, c.lastFrame);
          SaveOriginal(a);
          a.lastFrame = r.firstFrame - 1;
          break;
        case Overlap::kMiddle: {
          line(c, c.firstFrame, r.firstFrame);
          line(c, r.lastFrame, c.lastFrame);
          SaveOriginal(a);
          // Copied after SaveOriginal and before lastFrame changes, so the second part inherits
          // the saved originals and the old end. Removing 200 to 300 from 1 to 500 leaves 1 to 199
          // here and 301 to 500 in the copy.
          CSegmentForceAssignment rest = a;
          rest.firstFrame = r.lastFrame + 1;
          a.lastFrame = r.firstFrame - 1;
          list.push_back(rest);  // a reference into the list is not used after this
          break;
        }
        case Overlap::kNone:
          break;
      }
    }
  }
  // Sorting through reverse iterators gives descending positions, so an erase does not shift those
  // still to come. For positions 2 and 5, erasing 2 first would move the other entry to 4.
  std::sort(deleted.rbegin(), deleted.rend());
  for (size_t at : deleted) list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
  return true;
}

}  // namespace kw::force

CCommandDeleteSegmentAssignmentToForce::CCommandDeleteSegmentAssignmentToForce() {
  SetNames({"Remove_Segment_Assignment_To_Force_And_COP", "Delete_Segment_Assignment_To_Force_And_COP"});
  // Here the signals have no defaults, so a command without them removes by segment alone.
  for (size_t i = 0; i < 9; ++i) AddParameter(kSignalParameters[i], PARAM_TEXT, "", i != 2 && i != 5);
  AddParameter("SEGMENT_NAME", PARAM_TEXT, "", true);
  AddParameter("START_FRAME", PARAM_TEXT, "", true);
  AddParameter("END_FRAME", PARAM_TEXT, "", true);
  AddParameter("EVENT_SEQUENCE", PARAM_TEXT, "", true);
  AddParameter("EXCLUDE_EVENTS", PARAM_TEXT, "", true);
  DescribeFrames(*this);
}

std::unique_ptr<CCommandBase> CCommandDeleteSegmentAssignmentToForce::CreateInstance() const {
  return std::make_unique<CCommandDeleteSegmentAssignmentToForce>();
}

// The nine signal parameters are given together or not at all, the free moment included. With
// eight of them the command is refused; with none it is accepted, and a message is logged if a
// segment is named.
bool CCommandDeleteSegmentAssignmentToForce::CheckParameters(CCommandProperties& p, CProcessingLog& log) {
  int given = 0;
  for (const char* name : kSignalParameters) given += p.GetValue(name).empty() ? 0 : 1;
  if (given == 9) return true;
  if (given == 0) {
    if (!p.GetValue("SEGMENT_NAME").empty()) log.AddMessage(25116);
    return true;
  }
  log.AddMessage(25115);
  return false;
}

bool CCommandDeleteSegmentAssignmentToForce::EditParameters() {
  if (!kw::pipeline::HasCommandDialog<SegmentForceDialogValues>()) return EditParametersAsText();
  return RunSegmentDialog(*this, true);
}

bool CCommandDeleteSegmentAssignmentToForce::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  if (!ParametersAccepted(*this, log)) return true;
  const std::array<std::string, 9> signals = SignalTexts(*this);
  const std::string segmentText = GetValue("SEGMENT_NAME");
  const std::string code = kw::force::SegmentCodeOf(segmentText);
  std::string startText = GetValue("START_FRAME"), endText = GetValue("END_FRAME");
  std::vector<std::string> sequence, exclusions;
  GetListValue("EVENT_SEQUENCE", sequence);
  GetListValue("EXCLUDE_EVENTS", exclusions);
  // Without a sequence an empty limit means the start or the end of the file. With a sequence the
  // texts stay empty, so that the windows alone limit the removal.
  if (sequence.empty()) {
    if (startText.empty()) startText = "1";
    if (endText.empty()) endText = "EOF";
  }
  for (const std::string& name : kw::force::SelectedNames()) {
    ZIdCapDataFile* file = kw::force::FindOpenFile(name);
    if (file == nullptr) continue;
    log.AddMessageArg(24000, file->GetFileName());
    log.AddMessageArg(24043, segmentText.empty() ? std::string("Use All Segments") : code);
    CSegmentForceAssignment record;
    if (!startText.empty() && !endText.empty()) {
      if (!FrameFromText(*this, "START_FRAME", startText, *file, false, record.firstFrame, log) ||
          !FrameFromText(*this, "END_FRAME", endText, *file, false, record.lastFrame, log))
        continue;
    } else {
      // Marks the absence of a range; RemoveSegmentForceAssignment returns false for it without
      // touching the list.
      record.firstFrame = record.lastFrame = 0;
    }
    SetSignals(record, signals);
    IWorkspaceLinkModel* model = kw::force::ModelOfFile(*file);
    if (model == nullptr) {
      log.AddMessageArg(25015, file->GetFileName());
      continue;
    }
    std::vector<std::string> visited;
    if (segmentText.empty()) {
      for (int32_t i = 0; i < model->SegmentCount(); ++i) visited.push_back(model->GetSegmentName(i));
    } else {
      visited.push_back(code);
    }
    // Worked out once per file, as the windows do not depend on the segment.
    const std::vector<std::pair<int, int>> windows = EventWindows(*file, sequence, exclusions);
    for (const std::string& segment : visited) {
      const int32_t index = model->FindSegmentIndex(segment);
      // The index is tested first, so a negative one does not reach the model. The message is
      // limited to a single visited segment; in a run over several, the unsuitable ones are passed
      // over quietly.
      if (index < 0 || model->IsSegmentKinematicOnly(index) || segment == "LAB") {
        if (visited.size() == 1) log.AddMessageArg(24116, segment);
        continue;
      }
      // A fresh copy for each segment, because the window loop overwrites the frames.
      CSegmentForceAssignment r = record;
      r.segmentIndex = index;
      bool changed = false;
      if (sequence.empty() && r.firstFrame == 0 && r.lastFrame == 0) {
        r.firstFrame = 1;
        r.lastFrame = file->m_FrameCount;
        changed = kw::force::RemoveSegmentForceAssignment(*file, r, model, log);
      } else {
        changed = kw::force::RemoveSegmentForceAssignment(*file, r, model, log);
        for (const auto& [first, last] : windows) {
          r.firstFrame = first;
          r.lastFrame = last;
          // The call stands to the left of ||, so every window is processed even after an earlier
          // one has changed something.
          changed = kw::force::RemoveSegmentForceAssignment(*file, r, model, log) || changed;
        }
      }
      // The pose pipeline assigns the forces again around the changed entries.
      if (changed) model->RecomputeFile(*file, log);
    }
  }
  return true;
}
