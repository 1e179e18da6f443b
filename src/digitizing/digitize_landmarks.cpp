/*
 * Links digitizing points to pointer events of trials and makes landmarks from the pointer tip at
 * those events. A trial is first added to the model, then its events are found by scanning or
 * added by hand and handed to points, and last its landmarks are computed. The link is a trial
 * name and a zero-based event index stored in each point, so any change to the event list must be
 * followed by an update of those indexes. Open trials and their signals come from the global file
 * list and data table, while the links live in the model.
 */
#include "digitizing/digitize_landmarks.h"

#include "core/message_boxes.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "digitizing/pointer_landmarks.h"
#include "digitizing/pointer_signals.h"
#include "models/core/name_compare.h"
#include "models/hybrid/hybrid_model.h"
#include "numerics/missing_value.h"
#include "workspace/file_list.h"

namespace kw::digitizing {

namespace {

const CRow* Landmark(const ZIdCapDataFile& trial, const std::string& name) {
  return g_pDataTable != nullptr ? g_pDataTable->FindSignal(trial.GetFileName(), name, SignalTypes::LANDMARK, false, "")
                                 : nullptr;
}

// Reference k of the point: its LANDMARK signal in the trial, else its TARGET signal.
const CRow* ReferenceSignal(const CDigitizingPoint& point, const ZIdCapDataFile& trial, size_t k, CProcessingLog& log) {
  // A point with fewer than three markers yields null here without a log line of its own; the
  // caller still counts the point as failed.
  if (k >= point.trackingTargets.size()) return nullptr;
  const std::string& name = point.trackingTargets[k];
  if (point.trialName.empty()) {
    log.AddString(FormatStdString("\tError! %s: File/Event association not defined for Marker%d: %s", point.name.c_str(),
                                  static_cast<int>(k + 1), name.c_str()),
                  LOG_ERROR);
    return nullptr;
  }
  // A landmark wins over a target of the same name; the caller reads from the signal's type which
  // one was found.
  if (const CRow* landmark = Landmark(trial, name)) return landmark;
  if (const CRow* target = g_pDataTable->FindSignal(trial.GetFileName(), name, SignalTypes::TARGET, false, ""))
    return target;
  log.AddString(FormatStdString("\tError! %s: Couldn't find Marker%d: %s in %s", point.name.c_str(),
                                static_cast<int>(k + 1), name.c_str(), trial.GetFileName().c_str()),
                LOG_ERROR);
  return nullptr;
}

// The line of a landmark made or not; true when made.
bool Outcome(CProcessingLog& log, const std::string& name, bool created, int32_t frame) {
  // Passes created through, so a caller can log the line and fold the result into its own in one
  // expression.
  if (created) {
    log.AddString("Success: Create Landmark " + name, LOG_PLAIN);
  } else {
    log.AddString(FormatStdString("\tError! Could not create Landmark %s: the pointer tip or a marker is hidden around "
                                  "frame %d",
                                  name.c_str(), frame),
                  LOG_ERROR);
  }
  return created;
}

}  // namespace

ZIdCapDataFile* OpenTrial(const std::string& name) {
  if (g_pWorkspaceFileList == nullptr || name.empty()) return nullptr;
  return g_pWorkspaceFileList->FindFile(name);
}

bool ComputeTrialLandmarks(LinkModel_Hybrid& model, size_t trialIndex, CProcessingLog& log) {
  // An index past the list is treated like a trial that is not open, and both end in the same
  // error.
  ZIdCapDataFile* trial = trialIndex < model.digitizingFiles.size() ? OpenTrial(model.digitizingFiles[trialIndex]) : nullptr;
  if (trial == nullptr) {
    log.AddString("\tError! No Action Taken! Motion File doesn't exist", LOG_ERROR);
    return false;
  }
  // The trial stays active afterwards, even when a check below fails; the earlier active file is
  // not put back here.
  g_pWorkspaceFileList->SetActiveFile(trial);
  const std::string name = trial->GetFileName();
  const CRow* tip = Landmark(*trial, "Tip");
  if (tip == nullptr) {
    ShowMessageBox(FormatStdString("No Action Taken! Pointer Tip Landmark does not exist for file %s", name.c_str()),
                   nullptr, 0, kw::platform::MB_OK);
    log.AddString("\tError! No Action Taken! Pointer Tip Landmark does not exist for file " + name, LOG_ERROR);
    return false;
  }
  bool allMade = true;
  const CRow* offset = Landmark(*trial, "Tip_Offset2");
  // An offset of exactly zero on all three axes means the wand has no second offset, and no "_2"
  // landmarks are made.
  const bool secondOffset = !(model.digitizingWand.secondOffset == std::array<float, 3>{0.0f, 0.0f, 0.0f});
  // The model's points may grow while landmarks are made (they never do here), so walk by index.
  for (size_t p = 0; p < model.digitizingPoints.size(); ++p) {
    // A copy, because a reference into the vector would dangle if the vector grew during the loop.
    const CDigitizingPoint point = model.digitizingPoints[p];
    if (!EqualNoCase(point.trialName, name)) continue;
    // All three are looked up before the null test, so each marker that cannot be found gets its
    // own error line rather than just the first.
    const CRow* references[3] = {ReferenceSignal(point, *trial, 0, log), ReferenceSignal(point, *trial, 1, log),
                                 ReferenceSignal(point, *trial, 2, log)};
    const int32_t frame = GetEventFrame(trial, point.eventIndex);
    if (references[0] == nullptr || references[1] == nullptr || references[2] == nullptr) {
      allMade = false;
      continue;
    }
    // Frames count from 1: with 500 frames in the first marker, 500 passes while 0 and 501 are
    // refused.
    if (frame < 1 || frame > references[0]->GetFrameCount()) {
      log.AddString(FormatStdString("\tError! Could not create Landmark %s: its frame %d is not a frame of %s",
                                    point.name.c_str(), frame, name.c_str()),
                    LOG_ERROR);
      allMade = false;
      continue;
    }
    std::array<float, 3> means[3], tipMean{}, offsetMean{};
    bool averaged = AveragePositionAroundFrame(tip, frame, kPointerWindow, tipMean);
    // The call stands left of &&, so every marker is averaged even after one has failed, and a
    // single failure, the tip's included, rejects the point.
    for (int k = 0; k < 3; ++k) averaged = AveragePositionAroundFrame(references[k], frame, kPointerWindow, means[k]) && averaged;
    if (!averaged) {
      allMade = Outcome(log, point.name, false, frame) && allMade;
      continue;
    }
    std::string names[3];
    int32_t kinds[3];
    float positions[9];
    for (int k = 0; k < 3; ++k) {
      names[k] = references[k]->signalName;
      kinds[k] = references[k]->type == SignalTypes::TARGET ? SignalTypes::TARGET : SignalTypes::LANDMARK;
      // Three x, y, z triples in a row: the y of the second marker (k = 1, c = 1) lands in
      // positions[4].
      for (int c = 0; c < 3; ++c) positions[3 * k + c] = means[k][static_cast<size_t>(c)];
    }
    // Outcome must stand before && allMade. The other way round, one failed point would
    // short-circuit the expression and no later landmark would be created or logged.
    allMade = Outcome(log, point.name,
                      CreateLandmarkFromPointerTip(model, point.name, names, kinds, positions, tipMean.data(),
                                                   point.calibrationOnly),
                      frame) &&
              allMade;
    // Tried only after the main landmark, with the same markers and frame. If the offset tip
    // cannot be averaged, no line is logged and allMade keeps its value.
    if (offset != nullptr && secondOffset && AveragePositionAroundFrame(offset, frame, kPointerWindow, offsetMean))
      allMade = Outcome(log, point.name + "_2",
                        CreateLandmarkFromPointerTip(model, point.name + "_2", names, kinds, positions,
                                                     offsetMean.data(), point.calibrationOnly),
                        frame) &&
                allMade;
  }
  // The new landmarks must be in the model before it is built, and the pose follows the build.
  // This also runs when some points failed, so the landmarks that were made take effect. Messages
  // go to a scratch log and do not reach the caller's.
  CProcessingLog scratch;
  model.BuildModel(scratch);
  model.ComputePoseForFile(trial, scratch);
  return allMade;
}

std::vector<std::string> PointerTrialRows(const LinkModel_Hybrid& model, bool longNames) {
  std::vector<std::string> rows;
  for (const std::string& name : model.digitizingFiles) {
    // Each name gives exactly one row, opened or not, so a row number can serve as the trialIndex
    // of ComputeTrialLandmarks.
    const ZIdCapDataFile* trial = longNames ? nullptr : OpenTrial(name);
    rows.push_back(trial != nullptr ? trial->GetShortFileName() : name);
  }
  return rows;
}

std::vector<std::string> PointerEventLines(const ZIdCapDataFile& trial) {
  std::vector<std::string> lines;
  for (int32_t frame : PointerEventFrames(trial)) lines.push_back(FormatStdString("Frame %d", frame));
  return lines;
}

std::vector<std::string> DigitizingPointLines(const LinkModel_Hybrid& model, const ZIdCapDataFile* trial) {
  const std::vector<int32_t> frames = trial != nullptr ? PointerEventFrames(*trial) : std::vector<int32_t>();
  std::vector<std::string> lines;
  for (const CDigitizingPoint& point : model.digitizingPoints) {
    // The index is checked against the present events before it is used. With events at frames 40
    // and 95, index 1 shows "(Frame 95)", while index 2 shows the bare name.
    const bool held = trial != nullptr && EqualNoCase(point.trialName, trial->GetFileName()) && point.eventIndex >= 0 &&
                      point.eventIndex < static_cast<int32_t>(frames.size());
    lines.push_back(held ? FormatStdString("%s       (Frame %d)", point.name.c_str(),
                                           frames[static_cast<size_t>(point.eventIndex)])
                         : point.name);
  }
  return lines;
}

int32_t PointOfEvent(const LinkModel_Hybrid& model, const std::string& trial, int32_t eventIndex) {
  // A negative index is no event, so it is refused before it can be compared with the indexes the
  // points hold.
  if (eventIndex < 0) return -1;
  for (size_t i = 0; i < model.digitizingPoints.size(); ++i) {
    const CDigitizingPoint& point = model.digitizingPoints[i];
    if (point.eventIndex == eventIndex && EqualNoCase(point.trialName, trial)) return static_cast<int32_t>(i);
  }
  return -1;
}

void SelectPointEvent(LinkModel_Hybrid& model, size_t index, const std::string& trial, int32_t eventIndex) {
  std::vector<CDigitizingPoint>& points = model.digitizingPoints;
  if (index >= points.size()) return;
  CDigitizingPoint& point = points[index];
  // Selecting the same pair a second time releases it, so the call works as a toggle.
  if (point.eventIndex == eventIndex && point.trialName == trial) {
    point.eventIndex = kPointNotAssociated;
    point.trialName.clear();
    return;
  }
  // The swap must come before the point is overwritten below, since it hands over the old event.
  // If A holds event 2 and B event 5, giving A event 5 leaves B with 2. If A held none, B ends up
  // with none. Either way the event does not end up with two holders.
  for (size_t j = 0; j < points.size(); ++j) {
    if (j == index || points[j].eventIndex != eventIndex || points[j].trialName != trial) continue;
    points[j].eventIndex = point.eventIndex;
    points[j].trialName = point.trialName;
    break;
  }
  point.eventIndex = eventIndex;
  point.trialName = trial;
}

int32_t AddPointerTrials(LinkModel_Hybrid& model, const std::vector<std::string>& names) {
  int32_t added = 0;
  for (const std::string& name : names) {
    ZIdCapDataFile* trial = OpenTrial(name);
    // Names that do not open are skipped and not counted.
    if (trial == nullptr) continue;
    trial->m_PointerTrial = true;
    bool listed = false;
    for (const std::string& existing : model.digitizingFiles) listed = listed || EqualNoCase(existing, name);
    if (!listed) {
      model.digitizingFiles.push_back(name);
      ++added;
    }
    // Checked for listed trials too, so a trial that was assigned another model is moved to this
    // one even when the returned count is 0.
    if (trial->GetModelName() != model.GetName()) {
      model.AssignToMotionFile(*trial);
      trial->SetCalibrationFileName(model.GetName());
    }
  }
  return added;
}

bool ComputeWandPointerSignals(const LinkModel_Hybrid& model, ZIdCapDataFile& trial) {
  const CDigitizingWandConfig& wand = model.digitizingWand;
  // The same two markers are passed twice: to measure them in the trial, and to get their distance
  // in the model.
  return ComputePointerSignals(trial, wand.triggerMarkers[0], wand.triggerMarkers[1],
                               ModelTriggerDistance(model, wand.triggerMarkers[0], wand.triggerMarkers[1]));
}

PageProblem ScanSpringPointerEvents(LinkModel_Hybrid& model, ZIdCapDataFile& trial, CProcessingLog& log) {
  const CRow* tip = Landmark(trial, "Tip");
  // Both tip checks come before the first change, so a returned message means that selection,
  // signals and events are untouched.
  if (tip == nullptr) return "No Action Taken! Digitizing Pointer Tip Landmark does not exist";
  if (tip->IsComponentZeroAllMissing()) return "No Action Taken! Digitizing Pointer Tip Landmark does not contain any data";
  g_pWorkspaceFileList->SetSelection(trial.GetFileName(), false);
  // The order matters: the threshold test reads the pointer travel computed here, and the
  // assignment needs the events that test creates.
  ComputeWandPointerSignals(model, trial);
  CreateThresholdPointerEvents(kPointerThreshold, log);
  trial.m_PointerTrial = true;
  AssignPointerEventsToPoints(model, trial);
  return std::nullopt;
}

bool AddPointerEventAt(LinkModel_Hybrid& model, ZIdCapDataFile& trial, int32_t frame, CProcessingLog& log) {
  // When no event was added, the indexes must stay as they are, so nothing is shifted or assigned.
  if (!AddPointerEventAtFrame(trial, frame, log)) return false;
  // Shifting must precede assigning. With events at frames 40 and 95, one added at 60 takes index
  // 1, so the point holding 95 has to move from 1 to 2 first; otherwise it would silently refer to
  // frame 60.
  ShiftPointEventIndexes(model, trial, frame);
  AssignPointerEventsToPoints(model, trial);
  return true;
}

}  // namespace kw::digitizing
