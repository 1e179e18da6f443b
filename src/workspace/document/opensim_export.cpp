// File > Export > Export OpenSim Motion File (with and without clean-up): the inverse kinematics
// of a hybrid model writes the OpenSim motion and scale-set files while the model's OpenSim-export
// flag is set.
#include <array>
#include <memory>

#include "core/processing_log.h"
#include "core/program_messages.h"
#include "core/safe_write.h"
#include "core/strings.h"
#include "data/motionfile/motion_file.h"
#include "numerics/rotation.h"
#include "platform/user_interface.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/file_list.h"
#include "workspace/workspace_model.h"

using kw::document::ShowDocumentMessage;

namespace {
constexpr int32_t kInverseKinematics = 2;
constexpr const char* kNoModel = "No Action Taken! Link Model no active!";
// After "The segments of the model <name>".
constexpr const char* kSegmentsTakeTheChainsAxes =
    " do not all have the export's axes (x medio-lateral, y anterior-posterior, z axial), as when the model was "
    "made in another laboratory orientation: the export calibrates a copy of the model in them.";
constexpr const char* kSegmentsNotInTheChainsAxes =
    " do not all have the export's axes (x medio-lateral, y anterior-posterior, z axial), about which its joints "
    "turn: nothing was written. Export OpenSim Motion File exports a copy of the model calibrated in them.";

using Rotation = std::array<float, 9>;  // column by column: element (r, c) at 3c + r

Rotation LaboratoryRotation(const IWorkspaceLinkModel& model) {
  Rotation rotation{};
  if (model.FindBodySegmentRotation("ksx_lab_cal", rotation) ||
      model.FindBodySegmentRotation("ksx_lab", rotation)) {
    return rotation;
  }
  return {1, 0, 0, 0, 1, 0, 0, 0, 1};
}

// The first XYZ angle (degrees) of the foot's rotation expressed in the laboratory orientation;
// 0 when the model has no such foot.
float FootAngle(const IWorkspaceLinkModel& model, const Rotation& laboratory, const char* foot) {
  Rotation rotation{};
  if (!model.FindBodySegmentRotation(foot, rotation)) return 0.0f;
  Rotation local{};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      float sum = 0.0f;
      for (int k = 0; k < 3; ++k)
        sum += laboratory[static_cast<size_t>(3 * r + k)] * rotation[static_cast<size_t>(3 * c + k)];
      local[static_cast<size_t>(3 * c + r)] = sum;
    }
  }
  float x = 0.0f, y = 0.0f, z = 0.0f;
  MatrixToXYZAngles(local.data(), x, y, z);
  return x;
}

// Inverse kinematics over the default links, the OpenSim-export flag on, the feet measured in the
// laboratory orientation and the pelvis and feet adjusted.
void PrepareForExport(IWorkspaceLinkModel& model) {
  model.SetPoseMethod(kInverseKinematics);
  model.CreateDefaultIKLinks("default");
  model.AssignDefaultIKDegreesOfFreedom();
  CProcessingLog log;
  model.UpdateIKProperties(log);
  model.ClearIKFlag();
  model.SetOpenSimExport(true);
  g_pOpenSimExportModel = &model;
  const Rotation laboratory = LaboratoryRotation(model);
  model.SetFootAngles(FootAngle(model, laboratory, "RFT"), FootAngle(model, laboratory, "LFT"));
  model.AdjustPelvisAndFeetForExport();
}

// The selected files assigned to the model.
std::vector<ZIdCapDataFile*> SelectedFilesOf(const std::string& modelName) {
  std::vector<ZIdCapDataFile*> files;
  CWorkspaceFileList* list = g_pWorkspaceFileList;
  if (list == nullptr) return files;
  for (int32_t i = 0; i < list->GetSelectedCount(); ++i) {
    ZIdCapDataFile* file = list->GetSelectedFile(i);
    if (file != nullptr && CompareNoCase(file->GetModelName(), modelName) == 0) files.push_back(file);
  }
  return files;
}

// The files the model's recomputation poses, in its order: the loaded files of the object list
// that name the model.
std::vector<ZIdCapDataFile*> AssignedFilesOf(const std::string& modelName) {
  std::vector<ZIdCapDataFile*> files;
  CWorkspaceFileList* list = g_pWorkspaceFileList;
  if (list == nullptr) return files;
  for (int32_t i = 0; i < list->objectList.GetSize(); ++i) {
    auto* file = dynamic_cast<ZIdCapDataFile*>(list->objectList.GetAt(i));
    if (file != nullptr && file->IsLoaded() && file->GetModelName() == modelName) files.push_back(file);
  }
  return files;
}
}  // namespace

void CKestrovaDoc::OnExportOpenSimMotion(CProcessingLog* shown) {
  CProcessingLog own;
  CProcessingLog& exportLog = shown != nullptr ? *shown : own;
  // No file is replaced without a line saying so.
  const kw::core::ScopedReplacedFileWatcher replaced([&exportLog](const std::string& path) {
    exportLog.AddMessageArg(kw::messages::kFileReplaced, path);
  });
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  const int32_t selected = files != nullptr ? files->GetSelectedCount() : 0;
  if (selected == 0) {
    ShowDocumentMessage("No Action Taken! There are no active files.", kw::platform::MB_OK);
    return;
  }
  if (selected > 1) {
    ShowDocumentMessage("No Action Taken! Only one active file can be exported at a time",
                        kw::platform::MB_OK);
    return;
  }
  ZIdCapDataFile* file = files->GetSelectedFile(0);
  IWorkspaceLinkModel* model = file != nullptr && g_pWorkspaceModelList != nullptr
                                   ? g_pWorkspaceModelList->FindWorkspaceModel(file->GetModelName())
                                   : nullptr;
  if (model == nullptr) {
    ShowDocumentMessage(kNoModel, kw::platform::MB_OK);
    return;
  }
  // The frame ranges come first (making the copy already recomputes the model's files): a cancel
  // there leaves everything as it was.
  const std::vector<ZIdCapDataFile*> exported = SelectedFilesOf(model->GetName());
  if (model->ChooseOpenSimFrameRanges(exported, exportLog) != IWorkspaceLinkModel::FrameRangeChoice::kChosen) return;
  std::unique_ptr<IWorkspaceLinkModel> copy = model->CopyToNewHybridModel();
  if (!copy) {
    model->SetOpenSimExport(false);
    ShowDocumentMessage("No Action Taken! The link model could not be copied for the export.",
                        kw::platform::MB_OK);
    return;
  }
  copy->TakeOpenSimFrameRanges(*model);
  if (!copy->HasStandardSegmentAxes()) {
    // The export's chain turns each joint about its segment's x axis, the medio-lateral one. A
    // model made in another laboratory orientation has its segments' x along the laboratory's:
    // its copy is calibrated again in the chain's axes (the model itself keeps its own).
    copy->TakeStandardSegmentAxes();
    CProcessingLog build;
    copy->BuildModel(build);
    exportLog.AddString("\tThe segments of the model " + model->GetName() + kSegmentsTakeTheChainsAxes, LOG_INFORMATION);
  }
  PrepareForExport(*copy);
  for (ZIdCapDataFile* file : exported) copy->RecomputeFile(*file, exportLog);

  // Clean-up: the model is current again and its files get their own poses back.
  g_pWorkspaceModelList->currentModel = model;
  g_pOpenSimExportModel = nullptr;
  CProcessingLog log;
  model->BuildModel(log);
  for (ZIdCapDataFile* assigned : SelectedFilesOf(model->GetName())) model->ComputePoseForFile(*assigned);
}

void CKestrovaDoc::OnExportOpenSimMotionNoCleanUp(CProcessingLog* shown) {
  IWorkspaceLinkModel* model =
      g_pWorkspaceModelList != nullptr ? g_pWorkspaceModelList->currentModel : nullptr;
  if (model == nullptr) {
    ShowDocumentMessage(kNoModel, kw::platform::MB_OK);
    return;
  }
  CProcessingLog own;
  CProcessingLog& log = shown != nullptr ? *shown : own;
  if (!model->HasStandardSegmentAxes()) {
    log.AddString("\tError! The segments of the model " + model->GetName() + kSegmentsNotInTheChainsAxes, LOG_ERROR);
    return;
  }
  const kw::core::ScopedReplacedFileWatcher replaced(
      [&log](const std::string& path) { log.AddMessageArg(kw::messages::kFileReplaced, path); });
  if (model->ChooseOpenSimFrameRanges(AssignedFilesOf(model->GetName()), log) !=
      IWorkspaceLinkModel::FrameRangeChoice::kChosen)
    return;
  const int32_t poseMethod = model->GetPoseMethod();
  PrepareForExport(*model);
  model->RecomputeAssignedFiles(log);
  model->SetOpenSimExport(false);
  model->SetPoseMethod(poseMethod);
  g_pOpenSimExportModel = nullptr;
}
