/*
 * Answers the model-assignment dialog from the open workspace. Models and files are named by
 * strings, and each call looks them up again in the document's object list or the process-wide
 * lists, so no model or file pointer is kept between calls. In the lookups by name, a missing list
 * or no match gives an empty result or no change. Assigning and clearing mark the document as
 * modified, while refreshing the segment lists and modeless dialogs is a separate step in
 * ActiveFileModelChanged. The remaining methods mostly pass requests on to the document, frame,
 * views or current model.
 */
#include "app/workspace_model_assignment.h"

#include "app/main_frame.h"
#include "core/message_boxes.h"
#include "core/paths.h"
#include "platform/user_interface.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/mode_frame.h"
#include "workspace/file_list.h"
#include "workspace/open_close.h"
#include "workspace/workspace_model.h"

namespace kw::app {

namespace {
// Null stands both for no file list and for no file of that name, so callers test the result once.
ZIdCapDataFile* FileNamed(const std::string& name) {
  return g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->FindFile(name) : nullptr;
}
}  // namespace

std::vector<AssignableModel> WorkspaceModelAssignment::Models() {
  std::vector<AssignableModel> models;
  for (IWorkspaceLinkModel* model : CWorkspaceModelList::Models(document_.m_ObjList)) {
    AssignableModel entry;
    entry.name = model->GetName();
    entry.shortName = NameWithoutFolder(entry.name);
    entry.hasStaticBase = model->HasStaticBase();
    entry.calibrationFilePath = model->GetCalibrationFilePath();
    models.push_back(std::move(entry));
  }
  return models;
}

std::string WorkspaceModelAssignment::ActiveModelName() {
  IWorkspaceLinkModel* model = CurrentLinkModel();
  return model != nullptr ? model->GetName() : std::string();
}

std::vector<AssignableFile> WorkspaceModelAssignment::Files() {
  std::vector<AssignableFile> files;
  CWorkspaceFileList* list = g_pWorkspaceFileList;
  if (list == nullptr) return files;
  // A registered name without a file is skipped, so the result can be shorter than the registered
  // count and its indices need not match the list's.
  for (int32_t i = 0; i < list->GetRegisteredFileCount(); ++i) {
    ZIdCapDataFile* file = list->FindFile(list->GetRegisteredNameAt(i));
    if (file == nullptr) continue;
    AssignableFile entry;
    entry.fullName = file->GetFileName();
    entry.shortName = NameWithoutFolder(entry.fullName);
    entry.assignedModelName = file->GetModelName();
    entry.calibrationFileName = file->GetCalibrationFileName();
    files.push_back(std::move(entry));
  }
  return files;
}

std::string WorkspaceModelAssignment::ActiveFileName() {
  CWorkspaceFileList* list = g_pWorkspaceFileList;
  // No list and no active file both give an empty string.
  return list != nullptr && list->GetActiveFile() != nullptr ? list->GetActiveFile()->GetFileName()
                                                             : std::string();
}

bool WorkspaceModelAssignment::LongFileNames() {
  return g_pMainFrame != nullptr && g_pMainFrame->LongFilenames();
}

// The models here do not expose their inverse-kinematics links yet.
std::vector<IkSegment> WorkspaceModelAssignment::IkSegments(const std::string& /*model*/) {
  return {};
}
void WorkspaceModelAssignment::SetDegreeOfFreedomClass(const std::string&, const std::string&, int) {}

std::string WorkspaceModelAssignment::FindCalibrationFileByPath(const std::string& path) {
  ZIdCapDataFile* file =
      g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->FindCalibrationFileByPath(path) : nullptr;
  return file != nullptr ? file->GetFileName() : std::string();
}

void WorkspaceModelAssignment::SetFileCalibration(const std::string& file,
                                                  const std::string& calibrationFile) {
  if (ZIdCapDataFile* motion = FileNamed(file)) motion->SetCalibrationFileName(calibrationFile);
}

void WorkspaceModelAssignment::AssignToMotionFile(const std::string& model, const std::string& file) {
  ZIdCapDataFile* motion = FileNamed(file);
  // Both sides are looked up before anything is changed, so an unknown model leaves the file's
  // model name as it was. The name stored is the model's own, not the text passed in.
  IWorkspaceLinkModel* linkModel =
      g_pWorkspaceModelList != nullptr ? g_pWorkspaceModelList->FindWorkspaceModel(model) : nullptr;
  if (motion == nullptr || linkModel == nullptr) return;
  motion->SetModelName(linkModel->GetName());
  linkModel->AssignToMotionFile(*motion);
  document_.SetModifiedFlag(true);
}

void WorkspaceModelAssignment::ClearFileAssignment(const std::string& file) {
  ZIdCapDataFile* motion = FileNamed(file);
  if (motion == nullptr) return;
  motion->SetModelName("");
  motion->SetCalibrationFileName("");
  document_.SetModifiedFlag(true);
}

// Brings the workspace into line after the active file's model has changed. Without an active file
// the views and dialogs are still refreshed; without a file list nothing happens.
void WorkspaceModelAssignment::ActiveFileModelChanged(bool unassigned) {
  CWorkspaceFileList* list = g_pWorkspaceFileList;
  if (list == nullptr) return;
  if (unassigned) list->activeCalibrationFile = nullptr;
  if (ZIdCapDataFile* active = list->GetActiveFile()) {
    // The file that is already active is set again. currentModel is cleared only after this call,
    // so it ends up null whatever SetActiveFile does with it.
    list->SetActiveFile(active);
    if (unassigned && g_pWorkspaceModelList != nullptr) g_pWorkspaceModelList->currentModel = nullptr;
  }
  kw::workspace::Views().RefreshSegmentLists();
  document_.UpdateModelessDialogs();
}

// A false result from RemoveFileFromWorkspace is reported to the user as motion files still being
// assigned. The message has been shown by the time this returns false, so the caller need not
// explain the refusal.
bool WorkspaceModelAssignment::CloseModel(const std::string& model) {
  if (RemoveFileFromWorkspace(model)) return true;
  ShowMessageBox("You cannot close a model with motion files assigned to it.", nullptr, 0,
                 kw::platform::MB_OK | kw::platform::MB_ICONINFORMATION);
  return false;
}

void WorkspaceModelAssignment::UpdateWorkspaceStatus() {
  kw::document::Frame().UpdateWorkspaceStatus();
}

void WorkspaceModelAssignment::SetDrawing3D(bool on) {
  document_.m_bSceneReady = on;
}

void WorkspaceModelAssignment::ShowStatus(const std::string& text) {
  kw::workspace::Views().SetStatusText(text);
}

int WorkspaceModelAssignment::ApplicationMode() {
  return g_ApplicationMode;
}

void WorkspaceModelAssignment::SwitchToMode(int mode) {
  document_.SwitchToMode(mode, false);
}

void WorkspaceModelAssignment::HideModelBuilderDialogs() {
  if (IWorkspaceLinkModel* model = CurrentLinkModel()) model->ShowHideModelBuilderDialogs(false);
}

void WorkspaceModelAssignment::OpenHelpTopic(const std::string& topic) {
  // Works on a copy, so programFolder keeps its text. Trailing slashes of either kind are dropped
  // because the address adds its own: "C:/App/" becomes "C:/App", then "C:/App/Help/" and so on.
  std::string folder = CKestrovaDoc::programFolder;
  while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  kw::platform::UserInterface().OpenAddress("open", folder + "/Help/Kestrova.chm::" + topic);
}

}  // namespace kw::app
