#include "workspace/document/model_dialog_rules.h"

#include <cstdio>
#include <cstdlib>

#include "core/processing_log.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/mode_frame.h"
#include "workspace/file_list.h"
#include "workspace/open_close.h"
#include "workspace/workspace_model.h"

namespace kw::document {

std::string SubjectValueText(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%0.3f", value);
  return buffer;
}

std::string ApplySubjectMassTexts(IWorkspaceLinkModel& model, const std::string& massText,
                                  const std::string& heightText) {
  if (massText.empty()) return "Program requires total body bass to continue";
  model.SetSubjectMass(std::atof(massText.c_str()));
  const double height = heightText.empty() ? 0.0 : std::atof(heightText.c_str());
  model.SetSubjectHeight(height > 0.0 ? height : 1.0);
  return {};
}

IWorkspaceLinkModel* CalibrationIntervalModel() {
  if (g_pWorkspaceModelList == nullptr) return nullptr;
  // The bar is filled when it is shown: until then (a model made by a script) it names no model
  // of the workspace, and the active model is the one.
  IModeFrame& frame = Frame();
  if (frame.Exists(FrameWindow::ModelBar)) {
    const std::string named = frame.SelectedModelName();
    if (IWorkspaceLinkModel* model = named.empty() ? nullptr : g_pWorkspaceModelList->FindWorkspaceModel(named))
      return model;
  }
  return g_pWorkspaceModelList->currentModel;
}

std::string FrameNumberText(int frame) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%5d", frame);
  return buffer;
}

std::string ApplyCalibrationInterval(IWorkspaceLinkModel& model, const std::string& startText,
                                     const std::string& endText) {
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  ZIdCapDataFile* calibration =
      files != nullptr && files->GetActiveFile() != nullptr ? files->activeCalibrationFile : nullptr;
  if (startText.empty()) return "Program requires a start frame to continue";
  model.SetCalibrationStartFrame(std::atoi(startText.c_str()));
  if (endText.empty()) return "Program requires a end frame to continue";
  model.SetCalibrationEndFrame(std::atoi(endText.c_str()));
  if (calibration != nullptr) {
    IWorkspaceViews& views = kw::workspace::Views();
    views.ShowWaitCursor(true);
    model.CalibrateFromStaticTrial(*calibration);
    CProcessingLog log;
    model.BuildModel(log);
    model.RecomputeAssignedFiles(log);
    views.ShowWaitCursor(false);
  }
  return {};
}

}  // namespace kw::document
