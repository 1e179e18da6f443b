#include "calibration/tester_trials.h"

#include <memory>

#include "calibration/rod_identification.h"
#include "calibration/rod_segment.h"
#include "calibration/tester_evaluation.h"
#include "calibration/tester_model.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "models/core/model_results.h"
#include "calibration/tester_report.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/mode_frame.h"
#include "workspace/file_list.h"
#include "workspace/open_close.h"

namespace kw::calibration {

std::string QuorvinDeviceName(const std::string& trialPath) {
  return FormatStdString("%s_%s", trialPath.c_str(), "Quorvin Device");
}

LinkModel_Quorvin* FindQuorvinDevice(const ZIdCapDataFile& trial) {
  if (g_pWorkspaceModelList == nullptr) return nullptr;
  auto* model =
      dynamic_cast<LinkModel_Quorvin*>(g_pWorkspaceModelList->FindWorkspaceModel(QuorvinDeviceName(trial.GetFileName())));
  // A trial opened again is entered under another name: it keeps the model it was given.
  if (model == nullptr && IsQuorvinTrial(trial) && !trial.GetModelName().empty())
    model = dynamic_cast<LinkModel_Quorvin*>(g_pWorkspaceModelList->FindWorkspaceModel(trial.GetModelName()));
  return model;
}

bool IsQuorvinTrial(const ZIdCapDataFile& trial) {
  for (const std::string& tag : trial.m_Tags) {
    if (CompareNoCase(tag, kQuorvinTag) == 0) return true;
  }
  return false;
}

LinkModel_Quorvin* OpenQuorvinTrial(ZIdCapDataFile& trial, const std::string& path) {
  if (g_pWorkspaceModelList == nullptr || g_pDataTable == nullptr) return nullptr;
  const std::string name = QuorvinDeviceName(path);
  auto* model = dynamic_cast<LinkModel_Quorvin*>(g_pWorkspaceModelList->FindWorkspaceModel(name));
  if (model == nullptr) {
    std::string used;
    IWorkspaceLinkModel* added = AddModelWithCalibrationFile(std::make_unique<LinkModel_Quorvin>(g_pDataTable), name,
                                                             path, used, true, name);
    model = dynamic_cast<LinkModel_Quorvin*>(added);
    if (model == nullptr) return nullptr;
    g_pWorkspaceModelList->currentModel = model;
  }
  trial.SetModelName(model->GetName());
  trial.SetCalibrationFileName(model->GetName());
  if (!IsQuorvinTrial(trial)) trial.AddTag(kQuorvinTag);
  model->initializeModel();
  CProcessingLog log;
  if (CSegment_Quorvin* rod = model->RodSegment()) IdentifyRodMarkers(*rod, trial, &log);
  model->DefineTipLandmarks();
  model->BuildModel(log);
  model->AssignToMotionFile(trial);
  DetectQuorvinTestedPlatform(*model, trial);
  model->ComputePoseForFile(&trial, log);
  ComputeQuorvinForceWindow(*model, trial);
  ComputeQuorvinErrors(*model, trial);
  // A rod that could not be built has no pose and no results: the log says why.
  if (CSegment_Quorvin* rod = model->RodSegment(); rod != nullptr && !rod->isBuilt) {
    kw::models::ModelResults().Append(log);
    kw::models::ModelResults().Show();
  }
  RebuildQuorvinReportInTesterMode(&trial, model);
  return model;
}

void RecalcQuorvinDevice(ZIdCapDataFile* trial) {
  if (trial == nullptr) return;
  LinkModel_Quorvin* model = FindQuorvinDevice(*trial);
  if (model == nullptr) return;
  CProcessingLog log;
  model->BuildModel(log);
  model->RecomputeAssignedFiles(log);
  ComputeQuorvinForceWindow(*model, *trial);
  ComputeQuorvinErrors(*model, *trial);
  RebuildQuorvinReportInTesterMode(trial, model);
}

void SetQuorvinReportPortrait() { kw::document::Frame().SetPortraitPagesForMode(g_ApplicationMode); }

void SelectQuorvinTrial(ZIdCapDataFile* trial) {
  IModeFrame& frame = kw::document::Frame();
  frame.RefreshTesterPages(kModeQuorvin, trial);
  // A file that is no tester trial has no report: the tester's pages are only taken away.
  LinkModel_Quorvin* model = trial != nullptr ? FindQuorvinDevice(*trial) : nullptr;
  RebuildQuorvinReportInTesterMode(model != nullptr ? trial : nullptr, model);
  if (trial == nullptr) {
    // Back at frame 1 with nothing to play: the views redrawn, the bar emptied.
    frame.SetViewFrames(1, 1, 1, 0);
    frame.UpdateAllViews();
    frame.ResetAnimationControls();
    frame.SetTesterTrialShown(false);
    frame.SetVideoFile("");
    return;
  }
  frame.SetTesterTrialShown(true);
  if (g_pWorkspaceModelList != nullptr && g_pWorkspaceModelList->currentModel != nullptr)
    kw::document::TakeLaboratoryAxesOf(*g_pWorkspaceModelList->currentModel);
  // The whole trial is the play range; the slider stays where it was.
  const int32_t position = frame.AnimationSliderPosition();
  frame.SetViewFrames(1, trial->m_FrameCount, position, 0);
  frame.ResetAnimationControls();
  frame.SetPlaybackRange(1, trial->m_FrameCount);
  frame.SetAnimationSliderPosition(position);
  // The trial's own video: a motion file's path is no video to play.
  frame.SetVideoFile(trial->GetVideoFileName());
}

}  // namespace kw::calibration
