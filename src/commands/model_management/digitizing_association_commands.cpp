/*
 * Two script commands tie a hybrid model's digitizing points or functional joints to one movement
 * trial, by storing the trial's name with an event index or a frame range in the model. Both find
 * the trial and the model from their parameters, check the listed items and frames before they
 * change a point or joint, and compute the landmarks only on request. A digitizing point refers to
 * a "?" event by its position in the trial, so code that adds or removes an event must also
 * renumber the other points of that trial. ReleasePreviousEvent does this for a removal, and the
 * digitizing Execute does it for an addition.
 */
#include "commands/model_management/digitizing_association_commands.h"

#include <cstdlib>

#include "commands/event_creation/event_labels.h"
#include "commands/model_building/model_command_support.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "digitizing/digitize_landmarks.h"
#include "digitizing/functional_joints_page.h"
#include "digitizing/pointer_landmarks.h"
#include "digitizing/pointer_signals.h"
#include "expression/named_metrics.h"
#include "models/core/name_compare.h"
#include "models/hybrid/hybrid_model.h"
#include "numerics/interpolation.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"
#include "core/number_text.h"

namespace kw::models {

namespace {

// Both constructors register these spellings as one aliased parameter. Both Execute methods read
// it back as CALIBRATION_FILE_NAME, so that spelling has to stay in the list.
const std::vector<std::string> kAssociationModelNames = {"CALIBRATION_FILE", "LINK_MODEL_NAME", "MODEL_NAME",
                                                         "CALIBRATION_FILE_NAME"};

// The model of an association command: the first model the value names, else the active model,
// else the workspace's only model.
IWorkspaceLinkModel* AssociationModel(const std::string& value) {
  // Only an empty name falls back to the active model. For a name that is given, the result of
  // WorkspaceModelNamed is returned as it is, so a misspelt name does not quietly pick another
  // model.
  const std::string name = FirstModelName(value);
  if (!name.empty()) return WorkspaceModelNamed(name);
  return ActiveOrSingleModel();
}

// The digitizing command calls this as soon as its model is known, the functional joint command
// only just before it computes a landmark.
void MakeActive(IWorkspaceLinkModel* model) {
  if (g_pWorkspaceModelList != nullptr) g_pWorkspaceModelList->currentModel = model;
}

// Null stands both for a missing data table and for a trial without the pointer event signal, so
// callers test the result before they use the row.
CRow* PointerEventRow(const ZIdCapDataFile& trial) {
  return g_pDataTable != nullptr ? g_pDataTable->FindSignal(trial.GetFileName(), kw::digitizing::kPointerEventName,
                                                            SignalTypes::EVENT_LABEL, false, "")
                                 : nullptr;
}

// The index of the trial's "?" event at the frame; -1 when none lies there.
int32_t EventAtFrame(const ZIdCapDataFile& trial, int32_t frame) {
  // The result is the zero-based position that a point keeps as its eventIndex. With events at
  // frames 40, 90 and 150, frame 90 gives 1 and frame 91 gives -1.
  const std::vector<int32_t> frames = kw::digitizing::PointerEventFrames(trial);
  for (size_t i = 0; i < frames.size(); ++i) {
    if (frames[i] == frame) return static_cast<int32_t>(i);
  }
  return -1;
}

// Takes the point's previous "?" event of the trial out when no other point of the trial holds
// it, moving the later events' points down one.
void ReleasePreviousEvent(LinkModel_Hybrid& model, size_t pointIndex, ZIdCapDataFile& trial) {
  CDigitizingPoint& point = model.digitizingPoints[pointIndex];
  // A negative index means the point holds no event. An index has meaning only within its own
  // trial, so a point tied to another trial has nothing to release here.
  if (point.eventIndex < 0 || !EqualNoCase(point.trialName, trial.GetFileName())) return;
  const int32_t previous = point.eventIndex;
  // Several points may share one event. If another point still uses it, the event stays and
  // nothing is renumbered; the caller then overwrites this point's index.
  for (size_t j = 0; j < model.digitizingPoints.size(); ++j) {
    const CDigitizingPoint& other = model.digitizingPoints[j];
    if (j != pointIndex && other.eventIndex == previous && EqualNoCase(other.trialName, trial.GetFileName())) return;
  }
  CRow* events = PointerEventRow(trial);
  // An index past the last event of the row has no time to read, so nothing is removed for it.
  if (events == nullptr || previous >= events->GetFrameCount()) return;
  // Row values are counted from 1 and event indices from 0, so index 2 is read with GetValue(3,
  // 0).
  RemoveEventTime(*events, events->GetValue(previous + 1, 0));
  point.eventIndex = kPointNotAssociated;
  // Closes the gap left by the removed event. If event 1 went, points at 2 and 3 become 1 and 2,
  // while a point at 0 and the points of other trials keep their index.
  for (CDigitizingPoint& other : model.digitizingPoints) {
    if (other.eventIndex > previous && EqualNoCase(other.trialName, trial.GetFileName())) --other.eventIndex;
  }
}

}  // namespace

// ===================== Associate_Digitizing_Landmarks_With_Files =====================

CCommandAssociateDigitizingLandmarks::CCommandAssociateDigitizingLandmarks() {
  SetNames({"Associate_Digitizing_Landmarks_With_Files"});
  Description = "Associates Digitizing Landmarks with a movement file.\n";
  AddAliasedParameter(kAssociationModelNames, "", PARAM_TEXT, true);
  // FILE_NAME and LANDMARKS default to empty text; Execute tests for that itself and stops with a
  // message.
  AddParameter("FILE_NAME", PARAM_TEXT, "", true);
  AddParameter("LANDMARKS", PARAM_TEXT, "", true);
  AddParameter("FRAME", PARAM_TEXT, "1", true);
  AddParameter("COMPUTE_LANDMARK", PARAM_SWITCH, "FALSE", true);
  // One frame for every landmark, or one for all of them.
  DescribeNumber("FRAME", kw::pipeline::FrameNumber().OrExpression().List());
}

bool CCommandAssociateDigitizingLandmarks::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

bool CCommandAssociateDigitizingLandmarks::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  // Refused parameters end the command with true, whereas the failures found further down return
  // false.
  if (!ParametersAccepted(*this, log)) return true;
  // AsHybrid gives null for a model of another kind, so such a model ends with the same message as
  // no model at all.
  LinkModel_Hybrid* model = AsHybrid(AssociationModel(GetValue("CALIBRATION_FILE_NAME")));
  if (model == nullptr) {
    log.AddMessage(25003);
    return false;
  }
  log.AddMessageArg(24010, model->GetName());
  MakeActive(model);
  std::vector<std::string> fileItems;
  GetListValue("FILE_NAME", fileItems);
  if (fileItems.empty()) {
    log.AddString("\tError! Processing aborted because No Movement Trial was specified", LOG_ERROR);
    return false;
  }
  std::vector<std::string> names;
  // One written item can expand to several files, so the limit of one trial is tested on the
  // expanded names and before a file is opened.
  ExpandFileNameListMotion(fileItems, names);
  if (names.size() > 1) {
    log.AddString("\tError! Processing aborted because Only one Movement Trial may be specified", LOG_ERROR);
    return false;
  }
  if (names.empty()) {
    log.AddMessageArg(26020, "");
    return false;
  }
  ZIdCapDataFile* trial = kw::digitizing::OpenTrial(names.front());
  g_pWorkspaceFileList->SetSelection(names.front(), false);
  if (trial == nullptr) {
    log.AddMessageArg(26020, names.front());
    return false;
  }
  // The trial's own file name, not the text of the script, is stored in the model and used in the
  // comparisons below.
  const std::string trialName = trial->GetFileName();
  // The comparison ignores case, so running the command again does not list the same trial twice.
  bool listed = false;
  for (const std::string& existing : model->digitizingFiles) listed = listed || EqualNoCase(existing, trialName);
  if (!listed) model->digitizingFiles.push_back(trialName);
  // From here on the trial stays assigned to the model, even if a check below returns false; only
  // the points wait until all checks have passed.
  model->AssignToMotionFile(*trial);
  trial->SetCalibrationFileName(model->GetName());

  std::vector<std::string> landmarks;
  GetTrimmedListValue("LANDMARKS", landmarks);
  if (landmarks.empty()) {
    log.AddMessage(26022);
    return false;
  }
  std::vector<std::string> frames;
  GetTrimmedListValue("FRAME", frames);
  if (frames.empty()) {
    log.AddString("\tError! Processing aborted because No Frames were specified", LOG_ERROR);
    return false;
  }
  // Three landmarks accept either one frame, used for all three, or exactly three frames, matched
  // by position.
  if (frames.size() != 1 && frames.size() != landmarks.size()) {
    log.AddString("\tError! Processing aborted because the number of landmarks was different that the number of Frames",
                  LOG_ERROR);
    return false;
  }
  std::vector<std::pair<size_t, std::string>> pairs;  // point index, frame text
  // The loop goes on after an unknown landmark so that each one is reported in a single run; the
  // command stops after the loop.
  bool complete = true;
  for (size_t i = 0; i < landmarks.size(); ++i) {
    CDigitizingPoint* point = model->FindDigitizingPoint(landmarks[i]);
    if (point == nullptr) {
      log.AddString("\tError! The model " + model->GetName() + " has no digitizing point " + landmarks[i] +
                        ": no point was associated.",
                    LOG_ERROR);
      complete = false;
      continue;
    }
    // The subtraction relies on FindDigitizingPoint returning an element of digitizingPoints
    // itself. The index identifies the point in the duplicate test and in the renumbering below.
    const size_t index = static_cast<size_t>(point - model->digitizingPoints.data());
    // A point that is named twice keeps its first frame: landmarks A+B+A with frames 10+20+30 give
    // A frame 10 and B frame 20.
    bool kept = false;
    for (const auto& pair : pairs) kept = kept || pair.first == index;
    if (!kept) pairs.emplace_back(index, frames.size() == 1 ? frames.front() : frames[i]);
  }
  if (!complete) return false;
  if (pairs.empty()) {
    log.AddMessage(26054);
    return false;
  }
  const float rate = trial->GetPointRate();
  // Every frame is checked before any point changes.
  for (const auto& [index, frameText] : pairs) {
    const int32_t frame = trial->FrameTextToFrame(frameText, rate);
    // Frames count from 1. In a trial of 200 frames, 1 and 200 pass, while 0 and 201 end the
    // command.
    if (frame >= 1 && frame <= trial->m_FrameCount) continue;
    log.AddString(FormatStdString("\tError! The frame %s of the digitizing point %s is not a frame of %s (1 to %d): "
                                  "no point was associated.",
                                  frameText.c_str(), model->digitizingPoints[index].name.c_str(), trialName.c_str(),
                                  trial->m_FrameCount),
                  LOG_ERROR);
    return false;
  }
  trial->m_PointerTrial = true;
  for (const auto& [index, frameText] : pairs) {
    const int32_t frame = trial->FrameTextToFrame(frameText, rate);
    // The point's earlier event goes when it moves to another frame; an event is made only where
    // the trial has none, and the later events' points move up only when one was made.
    if (EventAtFrame(*trial, frame) != model->digitizingPoints[index].eventIndex ||
        !EqualNoCase(model->digitizingPoints[index].trialName, trialName))
      ReleasePreviousEvent(*model, index, *trial);
    // The position is looked up afresh, because the release above may have removed an event and
    // moved the later ones down.
    int32_t eventIndex = EventAtFrame(*trial, frame);
    if (eventIndex < 0) {
      // Messages from making the event go to this throwaway log and stay out of the command's own.
      CProcessingLog quiet;
      if (kw::digitizing::AddPointerEventAtFrame(*trial, frame, quiet)) {
        eventIndex = EventAtFrame(*trial, frame);
        // Makes room for the new event. If it landed at position 1, other points of this trial at
        // 1 and 2 become 2 and 3; the current point is left out because its index is set below.
        for (size_t j = 0; j < model->digitizingPoints.size(); ++j) {
          CDigitizingPoint& other = model->digitizingPoints[j];
          if (j != index && eventIndex >= 0 && other.eventIndex >= eventIndex && EqualNoCase(other.trialName, trialName))
            ++other.eventIndex;
        }
      }
    }
    // Without an event row the index becomes -999999; with a row but no event at the frame it is
    // still -1. Both are negative, so ReleasePreviousEvent later treats the point as holding no
    // event.
    if (PointerEventRow(*trial) == nullptr) eventIndex = -999999;
    CDigitizingPoint& point = model->digitizingPoints[index];
    point.trialName = trialName;
    point.eventIndex = eventIndex;
    log.AddMessageArg(26055, trialName);
    log.AddMessageInt(26056, eventIndex);
  }
  if (GetBoolValue("COMPUTE_LANDMARK")) {
    // The list's size serves as "not found", since no valid index can equal it.
    size_t trialIndex = model->digitizingFiles.size();
    for (size_t i = 0; i < model->digitizingFiles.size(); ++i) {
      if (EqualNoCase(model->digitizingFiles[i], trialName)) trialIndex = i;
    }
    if (trialIndex < model->digitizingFiles.size()) {
      // The call stands to the left of && so that it runs whatever complete holds.
      complete = kw::digitizing::ComputeTrialLandmarks(*model, trialIndex, log) && complete;
    } else {
      log.AddString("\tError! - Motion file not found as a digitizing trial.", LOG_ERROR);
      complete = false;
    }
  }
  return complete;
}

// ===================== Associate_Functional_Joints_With_Files =====================

CCommandAssociateFunctionalJoints::CCommandAssociateFunctionalJoints() {
  SetNames({"Associate_Functional_Joints_With_Files"});
  Description = "Associates functional joints with a movement file.\n";
  AddAliasedParameter(kAssociationModelNames, "", PARAM_TEXT, true);
  AddParameter("FILE_NAME", PARAM_TEXT, "", true);
  AddParameter("LANDMARKS", PARAM_TEXT, "", true);
  AddParameter("START_FRAME", PARAM_TEXT, "1", true);
  // With both defaults, 1 and EOF, a joint covers the whole trial.
  AddParameter("END_FRAME", PARAM_TEXT, "EOF", true);
  AddParameter("COMPUTE_LANDMARK", PARAM_SWITCH, "FALSE", true);
  // One frame per joint or one for all; an expression's value is kept in the trial by the command.
  DescribeNumbers({"START_FRAME", "END_FRAME"},
                  kw::pipeline::FrameNumber().OrExpression().List().RangeByCommand());
}

bool CCommandAssociateFunctionalJoints::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

namespace {

// A frame of START_FRAME or END_FRAME: "EOF" (end only), a whole number, or an expression rounded
// and kept within the trial; -999999, with the message, when none can be had.
int32_t JointFrame(const std::string& item, const ZIdCapDataFile& trial, const std::string& modelName, bool end,
                   CProcessingLog& log) {
  const int32_t frames = trial.m_FrameCount;
  // This shortcut applies to END_FRAME only; a start item goes on to the readers below.
  if (end && EqualNoCase(item, "EOF")) return frames;
  // A frame read here is only limited to the 32-bit range, not fitted to the trial, so the caller
  // can refuse one outside it. The result of an expression, in contrast, is fitted to the trial
  // below.
  if (const kw::core::FrameText frame = kw::core::ReadFrameText(item); frame.kind != kw::core::FrameText::Kind::kNone)
    return static_cast<int32_t>(std::clamp<int64_t>(frame.FrameIn(frames), INT32_MIN, INT32_MAX));
  bool flag = true;
  const CValueData value = EvaluateExpressionWithValues(trial.GetFileName(), modelName, nullptr, item, &flag);
  const char* which = end ? "End" : "Start";
  // The expression must give exactly one number; a series of values or a vector ends in the error
  // at the bottom.
  if (value.kind == CValueData::kNumber && value.values.size() == 1 && value.values.front().size() == 1) {
    const double v = value.values.front().front();
    // This test has to come before the clamp, which would otherwise turn the no-data value into
    // frame 1.
    if (v == -999999.0) {
      log.AddString(FormatStdString("\tError! Landmark aborted because the %s Frame = DATA_NOT_FOUND.", which), LOG_ERROR);
      return -999999;
    }
    // In a trial of 200 frames, 57.5 becomes 58, 350 becomes 200 and -3 becomes 1. The inner max
    // keeps the upper bound at 1 or more, as std::clamp requires, when the trial has no frames.
    return std::clamp(RoundHalfAwayD(v), 1, std::max(frames, 1));
  }
  log.AddString(end ? "\tError! Processing aborted because the End Frame could not be computed."
                    : "\tError! Landmark aborted because the Start Frame could not be computed.",
                LOG_ERROR);
  return -999999;
}

}  // namespace

bool CCommandAssociateFunctionalJoints::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  if (!ParametersAccepted(*this, log)) return true;
  std::vector<std::string> names;
  ExpandFileNamesMotion(GetValue("FILE_NAME"), names);
  ZIdCapDataFile* trial = names.empty() ? nullptr : kw::digitizing::OpenTrial(names.front());
  if (trial == nullptr) {
    log.AddString("\tError! Processing aborted because the Movement Trial was not found.", LOG_ERROR);
    return false;
  }
  IWorkspaceLinkModel* found = AssociationModel(GetValue("CALIBRATION_FILE_NAME"));
  if (found == nullptr) {
    log.AddMessage(25003);
    return false;
  }
  LinkModel_Hybrid* model = AsHybrid(found);
  if (model == nullptr) {
    log.AddString("\tError! " + found->GetName() + " is not a hybrid model: only hybrid models have functional joints.",
                  LOG_ERROR);
    return false;
  }
  std::vector<std::string> landmarks;
  GetListValue("LANDMARKS", landmarks);
  if (landmarks.empty()) {
    log.AddMessage(26022);
    return false;
  }
  std::vector<std::string> starts, ends;
  GetTrimmedListValue("START_FRAME", starts);
  GetTrimmedListValue("END_FRAME", ends);
  if (starts.empty()) starts = {"1"};
  if (ends.empty()) ends = {"EOF"};
  // A single item is repeated for each landmark, so the loop below can index all three lists
  // alike: START_FRAME=10 with three landmarks becomes 10, 10, 10.
  if (starts.size() == 1) starts.assign(landmarks.size(), starts.front());
  if (ends.size() == 1) ends.assign(landmarks.size(), ends.front());
  // Each joint takes the frames of its own items: lists of another length stop the run.
  if (starts.size() != landmarks.size() || ends.size() != landmarks.size()) {
    log.AddString("\tError! - Inconsistent number of start frames, end frames and landmarks specified!", LOG_ERROR);
    return false;
  }
  // Holds a joint that passed the checks with its frame range, so that the model is changed only
  // after the whole list has been read.
  struct Kept {
    std::string name;
    int32_t first;
    int32_t last;
  };
  std::vector<Kept> kept;
  const int32_t frames = trial->m_FrameCount;
  for (size_t i = 0; i < landmarks.size(); ++i) {
    // An unknown joint is skipped with a warning, unlike an unknown digitizing point, which stops
    // the other command.
    if (model->FindFunctionalJoint(landmarks[i]) == nullptr) {
      log.AddString(FormatStdString("%s %s %s", "\tWarning! Landmark ", landmarks[i].c_str(), " not found."),
                    LOG_INFORMATION);
      continue;
    }
    log.AddMessageArg(24000, trial->GetFileName());
    log.AddMessageArg(24010, model->GetName());
    const int32_t first = JointFrame(starts[i], *trial, model->GetName(), false, log);
    const int32_t last = JointFrame(ends[i], *trial, model->GetName(), true, log);
    // The -999999 marker is exempt because JointFrame has already logged a message for it.
    const auto outside = [frames](int32_t f) { return f != -999999 && (f < 1 || f > frames); };
    if (outside(first) || outside(last)) {
      log.AddString(FormatStdString("\tError! Landmark %s aborted because its frames %d to %d are not frames 1 to %d of "
                                    "the trial.",
                                    landmarks[i].c_str(), first, last, frames),
                    LOG_ERROR);
      continue;
    }
    kept.push_back({landmarks[i], first, last});
  }
  if (kept.empty()) {
    log.AddString("\tError! Processing aborted because No Landmarks were found", LOG_ERROR);
    return false;
  }
  if (names.size() > 1) {
    log.AddString("\tError! Processing aborted because Only one Movement Trial may be specified", LOG_ERROR);
    return false;
  }
  trial->m_FunctionalJointTrial = true;
  const std::string trialName = trial->GetFileName();
  bool listed = false;
  for (const std::string& existing : model->functionalJointFiles) listed = listed || EqualNoCase(existing, trialName);
  if (!listed) model->functionalJointFiles.push_back(trialName);
  model->AssignToMotionFile(*trial);
  trial->SetCalibrationFileName(model->GetName());
  const bool compute = GetBoolValue("COMPUTE_LANDMARK");
  for (const Kept& k : kept) {
    // The joint is looked up again by name, since the kept list holds names and not pointers into
    // the model.
    CFunctionalJoint* joint = model->FindFunctionalJoint(k.name);
    if (joint == nullptr) continue;
    joint->firstFrame = k.first;
    joint->lastFrame = k.last;
    joint->motionFile = trialName;
    if (compute) {
      MakeActive(model);
      // The computation receives a copy of the joint along with the model it may change, so its
      // input stays the same whatever happens to the model's own joint.
      const CFunctionalJoint copy = *joint;
      kw::digitizing::ComputeFunctionalJointLandmark(copy, log, *model);
    }
  }
  // Joints skipped above do not alter the result: the command succeeds once at least one joint was
  // kept.
  return true;
}

void AddDigitizingAssociationCommandFactories() {
  AddModelCommandFactory<CCommandAssociateDigitizingLandmarks>();
  AddModelCommandFactory<CCommandAssociateFunctionalJoints>();
}

}  // namespace kw::models
