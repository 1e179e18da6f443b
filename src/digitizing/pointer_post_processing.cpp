/*
 * Runs the pointer workflow behind its page: choose a trial and model, create events, turn events
 * into landmarks, and write those landmarks as markers into new trial files. The model and the
 * pointer trial are kept by name and looked up again for each operation, so a closed file shows up
 * as null. Three flags (setUpPointer, reloadLandmarks, computeSignals) ask for work that Refresh
 * carries out later. Creating landmarks fills the list "created", without which the writing and
 * assigning steps refuse to run. Those operations return a message on refusal and nothing on
 * success.
 */
#include "digitizing/pointer_post_processing.h"

#include <filesystem>

#include "core/processing_log.h"
#include "core/settings.h"
#include "core/strings.h"
#include "core/text_catalogue.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "digitizing/digitize_landmarks.h"
#include "digitizing/pointer_landmarks.h"
#include "digitizing/pointer_signals.h"
#include "models/core/model_results.h"
#include "models/core/name_compare.h"
#include "models/hybrid/hybrid_model.h"
#include "numerics/missing_value.h"
#include "workspace/c3d_export.h"
#include "workspace/file_list.h"
#include "workspace/open_close.h"

namespace kw::digitizing {

namespace {

using kw::numerics::kMissing;

constexpr const char* kNoModel = "No Action Taken! Link Model doesn't exist";
constexpr const char* kNoTrial = "No Action Taken! Motion File doesn't exist";
constexpr const char* kNothingCreated = "No Action Taken! No Landmarks were created.";

const CRow* FileSignal(const ZIdCapDataFile& file, const std::string& name, SignalType type) {
  return g_pDataTable != nullptr ? g_pDataTable->FindSignal(file.GetFileName(), name, type, false, "") : nullptr;
}

// Names differing in letter case count as one, so creating the same landmark again does not list
// it twice. The first spelling is kept.
void AddUnique(std::vector<std::string>& names, const std::string& name) {
  for (const std::string& existing : names) {
    if (EqualNoCase(existing, name)) return;
  }
  names.push_back(name);
}

}  // namespace

std::optional<std::string> SuffixedTrialPath(const std::string& path, const std::string& suffix) {
  if (suffix.empty()) return std::nullopt;
  const size_t folder = path.find_last_of("/\\");
  const size_t dot = path.find_last_of('.');
  // A dot counts as an extension only after the last folder separator. With suffix "_Pointer",
  // "data/walk.c3d" gives "data/walk_Pointer.c3d", while "data/a.b/walk" has no extension and
  // gives "data/a.b/walk_Pointer.c3d".
  const bool hasExtension = dot != std::string::npos && (folder == std::string::npos || dot > folder);
  const std::string output = (hasExtension ? path.substr(0, dot) : path) + suffix + ".c3d";
  if (EqualNoCase(output, path)) return std::nullopt;
  return output;
}

PointerPostProcessing::PointerPostProcessing() {
  suffix = GetProfileStdStringDefault(kPointerSection, "FileSuffix", "_Pointer");
}

// Null also when the named model is of another kind than the hybrid model, so callers must test
// the result even when modelName is set.
LinkModel_Hybrid* PointerPostProcessing::Model() const {
  if (g_pWorkspaceModelList == nullptr || modelName.empty()) return nullptr;
  return dynamic_cast<LinkModel_Hybrid*>(g_pWorkspaceModelList->FindWorkspaceModel(modelName));
}

ZIdCapDataFile* PointerPostProcessing::Trial() const { return OpenTrial(pointerTrial); }

int32_t PointerPostProcessing::EventCount() const {
  const ZIdCapDataFile* trial = Trial();
  return trial != nullptr ? static_cast<int32_t>(PointerEventFrames(*trial).size()) : 0;
}

void PointerPostProcessing::Activate() {
  ReadLandmarksIniFile(landmarks);
  ReadPointerDefinition(definition);
  // Must follow each reading of the definition, because it mirrors that definition's noGeometry.
  geometryMissing = definition.noGeometry;
}

void PointerPostProcessing::ComputeSignals() {
  ZIdCapDataFile* trial = Trial();
  LinkModel_Hybrid* model = Model();
  if (!computeSignals || trial == nullptr || definition.triggerMarkers.size() < 2) return;
  const std::optional<float> standing =
      model != nullptr ? CalibrationTriggerDistance(*model, definition.triggerMarkers[0], definition.triggerMarkers[1])
                       : std::nullopt;
  // The request is dropped only on success. While the trial, the trigger markers or the
  // computation fail, the flag stays set and the next call tries again.
  if (ComputePointerSignals(*trial, definition.triggerMarkers[0], definition.triggerMarkers[1], standing))
    computeSignals = false;
}

void PointerPostProcessing::Refresh() {
  if (g_pWorkspaceFileList == nullptr) return;
  // A trial that is no longer open is forgotten first, so that the workspace selection can take
  // its place.
  if (Trial() == nullptr) pointerTrial.clear();
  if (pointerTrial.empty()) pointerTrial = g_pWorkspaceFileList->GetSelectedName(0);
  // The averaging window is kept odd so that it can centre on the event frame: 4 becomes 5, and 5
  // stays.
  if (window % 2 == 0) ++window;
  if (modelName.empty()) {
    if (const ZIdCapDataFile* active = g_pWorkspaceFileList->GetActiveFile()) modelName = active->GetCalibrationFileName();
  }
  if (LinkModel_Hybrid* model = Model()) {
    // The model's own name replaces the one it was found by, because UpdateMovementTrials compares
    // names exactly.
    modelName = model->GetName();
    if (model->GetSubjectMass() < 1e-7) {
      model->AssumeSubjectMass(1.0);
      model->SetSubjectHeight(1.0);
    }
    if (setUpPointer) {
      // Set-up may change the tip name, so it works on a copy that is adopted on success. The flag
      // is cleared either way: a definition without geometry is not tried again on every refresh.
      // With no model open the flag is left set.
      PointerDefinition copy = definition;
      if (SetUpModelForPointer(*model, copy)) definition = copy;
      setUpPointer = false;
    }
  } else {
    // Clearing a name that finds no model lets the next refresh take the active file's calibration
    // trial instead.
    modelName.clear();
  }
  if (reloadLandmarks) {
    ReadLandmarksIniFile(landmarks);
    reloadLandmarks = false;
  }
  // Runs last, since it uses the trial and model settled above. Other pointer types get their
  // signals when events are created.
  if (EqualNoCase(definition.type, "SPRING")) ComputeSignals();
}

// A stored index can outlast its event, so one beyond the trial's present events is reported as
// -1, like no event.
int32_t PointerPostProcessing::EventOfLandmark(size_t landmark) const {
  if (landmark >= landmarks.size()) return -1;
  const int32_t event = landmarks[landmark].eventIndex;
  return event >= 0 && event < EventCount() ? event : -1;
}

void PointerPostProcessing::AssociateEvent(size_t index, int32_t eventIndex) {
  if (index >= landmarks.size()) return;
  CDigitizingPointerLandmark& landmark = landmarks[index];
  for (size_t j = 0; j < landmarks.size(); ++j) {
    // The other landmark holding this event takes over the present one's event and frame. If
    // landmark 0 has event 2 and landmark 3 has event 5, giving event 5 to landmark 0 leaves
    // landmark 3 with event 2.
    if (j == index || landmarks[j].eventIndex != eventIndex) continue;
    landmarks[j].eventIndex = landmark.eventIndex;
    landmarks[j].frame = landmark.frame;
    break;
  }
  landmark.eventIndex = eventIndex;
  landmark.frame = GetEventFrame(Trial(), eventIndex);
}

PointerProblem PointerPostProcessing::CreatePointerEvents(CProcessingLog& log) {
  if (Model() == nullptr) return kNoModel;
  ZIdCapDataFile* trial = Trial();
  if (trial == nullptr) return kNoTrial;
  g_pWorkspaceFileList->SetActiveFile(trial);
  g_pWorkspaceFileList->SetSelection(trial->GetFileName(), false);
  // The trial must already hold the tip signal under the name that the pointer set-up left in the
  // definition.
  if (FileSignal(*trial, definition.tipName, SignalTypes::LANDMARK) == nullptr)
    return "No Action Taken! Digitizing Pointer Tip Landmark does not exist";
  // Comes before the script so that pending trigger signals are in the trial when events are
  // sought.
  ComputeSignals();
  switch (RunPointerEventScript(log)) {
    case EventScriptResult::NotFound:
      // Without a script the built-in threshold makes the events. An empty result returns early,
      // before the flags are set and the page refreshed.
      CreateThresholdPointerEvents(kLegacyPointerThreshold, log);
      break;
    case EventScriptResult::Empty:
      return "No Ostrel Pointer Events were Created";
    case EventScriptResult::Ran:
    case EventScriptResult::Refused:
      break;
  }
  reloadLandmarks = true;
  setUpPointer = true;
  Refresh();
  return std::nullopt;
}

PointerProblem PointerPostProcessing::AddEvent(int32_t frame, CProcessingLog& log) {
  ZIdCapDataFile* trial = Trial();
  if (trial == nullptr) return kNoTrial;
  AddPointerEventAtFrame(*trial, frame, log);
  Refresh();
  return std::nullopt;
}

PointerProblem PointerPostProcessing::CreateLandmarksFromEvents(bool updatePose, CProcessingLog& log) {
  LinkModel_Hybrid* model = Model();
  if (model == nullptr) return kNoModel;
  ZIdCapDataFile* trial = Trial();
  if (trial == nullptr) return kNoTrial;
  if (EventCount() == 0) return "No Action Taken! No Event Labels Exist.";
  g_pWorkspaceFileList->SetActiveFile(trial);
  const CRow* tip = FileSignal(*trial, definition.tipName, SignalTypes::LANDMARK);
  if (tip == nullptr) return "No Action Taken! Pointer Tip Landmark does not exist";
  for (CDigitizingPointerLandmark& d : landmarks) {
    const CRow* references[3] = {nullptr, nullptr, nullptr};
    bool found = true;
    for (int k = 0; k < 3; ++k) {
      // A reference of kind 0 or without a name is treated like one not found. The loop goes on
      // after a miss, so the log names every missing reference of the landmark.
      if (d.referenceKinds[k] != 0 && !d.references[k].empty())
        references[k] = FileSignal(*trial, d.references[k], d.referenceKinds[k]);
      if (references[k] == nullptr) {
        found = false;
        log.AddString(FormatStdString("Warning: %s: Couldn't find Marker%d: %s\n", d.name.c_str(), k + 1,
                                      d.references[k].c_str()),
                      LOG_WARNING);
      }
    }
    const CRow* offset = nullptr;
    if (!d.secondName.empty()) {
      offset = FileSignal(*trial, definition.offsetName, SignalTypes::LANDMARK);
      // A missing offset point costs only the second landmark; the first is still created.
      if (offset == nullptr)
        log.AddString(FormatStdString("Warning: %s: Couldn't find the pointer tip offset: %s\n", d.secondName.c_str(),
                                      definition.offsetName.c_str()),
                      LOG_WARNING);
    }
    d.frame = GetEventFrame(trial, d.eventIndex);
    // The test of found comes first because references[0] may be null. A frame below 1 or past the
    // reference's end has no position to average.
    if (!found || d.frame < 1 || d.frame > references[0]->GetFrameCount()) continue;
    std::array<float, 3> means[3], tipMean{}, offsetMean{};
    bool averaged = AveragePositionAroundFrame(tip, d.frame, window, tipMean);
    for (int k = 0; k < 3; ++k) averaged = AveragePositionAroundFrame(references[k], d.frame, window, means[k]) && averaged;
    const bool offsetAveraged = offset != nullptr && AveragePositionAroundFrame(offset, d.frame, window, offsetMean);
    if (!averaged) {
      log.AddString("********* Failure ************* Could not create Landmark " + d.name, LOG_ERROR);
      continue;
    }
    float positions[9];
    // Three points one after another, x, y, z each, in the order of d.references: the y of the
    // second reference lands at index 4.
    for (int k = 0; k < 3; ++k)
      for (int c = 0; c < 3; ++c) positions[3 * k + c] = means[k][static_cast<size_t>(c)];
    const auto create = [&](const std::string& name, const std::array<float, 3>& point) {
      if (CreateLandmarkFromPointerTip(*model, name, d.references, d.referenceKinds, positions, point.data(), true)) {
        d.created = true;
        AddUnique(created, name);
        log.AddString("Success: Create Landmark " + name, LOG_SEPARATOR);
      } else {
        log.AddString("********* Failure ************* Could not create Landmark " + name, LOG_ERROR);
      }
    };
    create(d.name, tipMean);
    if (!d.secondName.empty() && offsetAveraged) create(d.secondName, offsetMean);
  }
  CProcessingLog modelLog;
  // The model is built once more after the loop, ahead of the optional recomputation of its
  // assigned files. Messages of both go to a local log, not to the caller's.
  model->BuildModel(modelLog);
  if (updatePose) model->RecomputeAssignedFiles(modelLog);
  return std::nullopt;
}

bool PointerPostProcessing::WriteLandmarksAsMarkers(ZIdCapDataFile& file, const std::string& path) const {
  auto* c3d = dynamic_cast<C3DFile*>(&file);
  if (c3d == nullptr || g_pDataTable == nullptr) return false;
  // The markers the trial lacks are added together: refused, the trial is not written.
  std::vector<std::string> missing;
  // Names whose landmark has no signal in this file are left out, here and in the copying below,
  // so a trial may receive fewer markers than were created.
  for (const std::string& name : created)
    if (FileSignal(file, name, SignalTypes::LANDMARK) != nullptr &&
        g_pDataTable->FindSignal(file.GetFileName(), name, SignalTypes::TARGET, false, "") == nullptr)
      missing.push_back(name);
  if (!missing.empty() && !kw::models::AddToTrialTogether(*c3d, "the markers of its landmarks", [&] {
        for (const std::string& name : missing) c3d->CreateEmptyTarget(false, name, GetMessageText(23025));
      }))
    return false;
  for (const std::string& name : created) {
    const CRow* landmark = FileSignal(file, name, SignalTypes::LANDMARK);
    if (landmark == nullptr) continue;
    CRow* target = g_pDataTable->FindSignal(file.GetFileName(), name, SignalTypes::TARGET, false, "");
    if (target == nullptr) continue;
    for (int32_t f = 1; f <= file.m_FrameCount; ++f) {
      // A marker that already bears the landmark's name is overwritten, and the change is made in
      // the open file before it is saved. Missing landmark frames are copied as missing, with
      // columns 3 and 4 left as they were.
      for (int c = 0; c < 3; ++c) target->SetValue(f, c, landmark->GetValue(f, c));
      if (landmark->GetValue(f, 0) != kMissing) {
        target->SetValue(f, 3, 0.0f);
        target->SetValue(f, 4, 0.0f);
      }
    }
  }
  c3d->UpdateParameterGroups();
  if (!c3d->SaveC3D(path)) return false;
  ReportC3DSaveWarnings(*c3d, nullptr);
  return true;
}

PointerProblem PointerPostProcessing::CreateStandingTrial(const std::string& newSuffix) {
  suffix = newSuffix;
  LinkModel_Hybrid* model = Model();
  if (model == nullptr) return kNoModel;
  if (created.empty()) return kNothingCreated;
  const std::optional<std::string> output = SuffixedTrialPath(modelName, suffix);
  if (!output) return "No Action Taken! The suffix must not be empty, and the new trial must not replace the standing trial.";
  // A workspace name no open file has, for the copy read from disk.
  std::string temporary;
  // Counts up until the name is free: for "stand.c3d" the first try is "stand.c3d.pointer0.c3d".
  // Working on this copy keeps the new markers out of the standing trial already open.
  for (int k = 0; temporary.empty() || OpenTrial(temporary) != nullptr; ++k)
    temporary = modelName + FormatStdString(".pointer%d.c3d", k);
  auto* copy = new C3DFile(modelName, g_pDataTable, temporary);
  g_pWorkspaceFileList->AddFileToWorkspace(copy);
  // The landmarks must be computed in the copy before they can be written as its markers.
  model->AssignToMotionFile(*copy);
  const bool written = WriteLandmarksAsMarkers(*copy, *output);
  // The active file is reset before the copy is removed, so that the workspace does not go on
  // pointing at it.
  if (g_pWorkspaceFileList->GetActiveFile() == copy) g_pWorkspaceFileList->SetActiveFile(nullptr);
  RemoveFileFromWorkspace(temporary);
  // A trial open under the output name is taken out of the workspace, since its contents may no
  // longer match the file on disk.
  if (OpenTrial(*output) != nullptr) RemoveFileFromWorkspace(*output);
  WriteProfileStdString(kPointerSection, "FileSuffix", suffix);
  if (!written) return "No Action Taken! The new standing trial " + *output + " could not be written.";
  return std::nullopt;
}

PointerProblem PointerPostProcessing::UpdateMovementTrials() {
  LinkModel_Hybrid* model = Model();
  if (model == nullptr) return kNoModel;
  if (created.empty()) return kNothingCreated;
  std::string failed;
  for (int32_t i = 0; i < g_pWorkspaceFileList->GetRegisteredFileCount(); ++i) {
    ZIdCapDataFile* file = g_pWorkspaceFileList->GetRegisteredFileAt(i);
    // Covers the files assigned to this model except the pointer trial. The model name is compared
    // exactly, the trial name without regard to case.
    if (file == nullptr || EqualNoCase(file->GetFileName(), pointerTrial) || file->GetModelName() != model->GetName())
      continue;
    const std::optional<std::string> output = SuffixedTrialPath(file->GetFileName(), suffix);
    // One failure does not stop the rest; the failed names are gathered into a single message.
    if (!output || !WriteLandmarksAsMarkers(*file, *output)) failed += "\n" + file->GetFileName();
  }
  if (!failed.empty()) return "These movement trials could not be written:" + failed;
  return std::nullopt;
}

PointerProblem PointerPostProcessing::AssignMovementTrials(const std::vector<std::string>& names) {
  LinkModel_Hybrid* model = Model();
  if (model == nullptr) return kNoModel;
  if (created.empty()) return kNothingCreated;
  // Nothing is assigned unless the pointer trial is open, and names of trials that are not open
  // are skipped.
  if (Trial() != nullptr) {
    for (const std::string& name : names) {
      ZIdCapDataFile* file = OpenTrial(name);
      if (file != nullptr && !EqualNoCase(name, pointerTrial)) model->AssignToMotionFile(*file);
    }
  }
  // This function does not refresh; the flags wait for the next Refresh.
  reloadLandmarks = setUpPointer = computeSignals = true;
  return std::nullopt;
}

PointerProblem PointerPostProcessing::CanSaveTemplate() const {
  if (Model() == nullptr) return kNoModel;
  if (created.empty()) return kNothingCreated;
  return std::nullopt;
}

void PointerPostProcessing::AdoptModel(const std::string& name) {
  modelName = name;
  // The list belongs to the previous model, so landmarks must be created again before anything can
  // be written.
  created.clear();
  // Read afresh because an earlier set-up may have changed the tip name in the definition.
  ReadPointerDefinition(definition);
  geometryMissing = definition.noGeometry;
  if (LinkModel_Hybrid* model = Model()) {
    PointerDefinition copy = definition;
    if (SetUpModelForPointer(*model, copy)) definition = copy;
    if (ZIdCapDataFile* trial = Trial()) {
      // Assigned after the set-up, so that the model already has its tip landmark when the trial
      // is given to it.
      model->AssignToMotionFile(*trial);
    }
  }
  reloadLandmarks = setUpPointer = computeSignals = true;
  Refresh();
}

}  // namespace kw::digitizing
